/*
 * Turns log calls into entries, hands each one to the single installed sink, and makes type names
 * and code addresses readable. The level methods build an entry with makeEntry and pass it to
 * Log::write, which calls the current sink; LogCapture installs a sink of its own and puts the old
 * one back when it dies. stackTrace collects raw addresses and has a shared StackSymbolizer turn
 * each into a line of text. The sink is shared state without a lock, while the shared symbolizer
 * is used under a mutex.
 */
#include "platform/engine/log.h"

#include <fmt/format.h>

// Selects the libdw backend of backward; it must be defined before the include, because the header
// picks its resolver from this macro.
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#include <cxxabi.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace {

void printEntry(const LogEntry& entry) { std::fprintf(stderr, "%s\n", Log::format(entry).c_str()); }

// The sink is allocated once and never deleted, so code that logs from static destructors at
// process exit still finds it alive.
Log::Sink& sink() {
    static Log::Sink* s_sink = new Log::Sink(printEntry);
    return *s_sink;
}

// The id and name are stored beside the weak reference, so the entry can still be formatted after
// the context is destroyed.
LogEntry makeEntry(LogLevel level, std::string message, const Object* context) {
    LogEntry entry;
    entry.level = level;
    entry.message = std::move(message);
    if (context != nullptr) {
        entry.contextId = context->instanceId();
        entry.contextName = context->name();
        entry.context.reset(const_cast<Object*>(context));
    }
    return entry;
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
    case LogLevel::Exception: return "Exception";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Info";
}

void Log::info(std::string message, const Object* context) { write(makeEntry(LogLevel::Info, std::move(message), context)); }
void Log::warning(std::string message, const Object* context) {
    write(makeEntry(LogLevel::Warning, std::move(message), context));
}
void Log::error(std::string message, const Object* context) { write(makeEntry(LogLevel::Error, std::move(message), context)); }

void Log::exception(const std::exception& failure, const Object* context) {
    LogEntry entry = makeEntry(LogLevel::Exception, failure.what(), context);
    // typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
    // passed as std::exception is still named as std::runtime_error.
    entry.exceptionType = readableTypeName(typeid(failure));
    write(std::move(entry));
}

void Log::unknownException(const Object* context) {
    LogEntry entry = makeEntry(LogLevel::Exception, "unknown failure", context);
    entry.exceptionType = "unknown";
    write(std::move(entry));
}

void Log::write(LogEntry entry) {
    // A copy, so that a sink that replaces itself while it runs stays alive for this call.
    Sink current = sink();
    current(entry);
}

Log::Sink Log::setSink(Sink newSink) {
    Sink previous = std::move(sink());
    // The move above leaves the stored function unspecified, so it is assigned in both cases. The
    // printer stands in for a null sink because calling an empty std::function in write would
    // throw.
    sink() = newSink ? std::move(newSink) : Sink(printEntry);
    return previous;
}

// A warning "low" about an object named Door with id -12 gives "[Warning] low (context: Door
// #-12)". An exception type, when set, goes before the message as "type: ".
std::string Log::format(const LogEntry& entry) {
    std::string text = fmt::format("[{0}] ", logLevelName(entry.level));
    if (!entry.exceptionType.empty())
        text += entry.exceptionType + ": ";
    text += entry.message;
    if (entry.contextId != 0)
        text += fmt::format(" (context: {0} #{1})", entry.contextName, entry.contextId);
    return text;
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, which is why the deleter is std::free. When
    // demangling fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

LogCapture::LogCapture() {
    // The sink holds this, which is why the class cannot be copied. Nested captures must end in
    // reverse order, since each one restores the sink that it found.
    m_previous = Log::setSink([this](const LogEntry& entry) { m_entries.push_back(entry); });
}

LogCapture::~LogCapture() { Log::setSink(std::move(m_previous)); }

// The match is a case-sensitive substring search; an omitted text is empty and is found in every
// message, so all entries of the level count.
size_t LogCapture::count(LogLevel level, std::string_view text) const {
    size_t n = 0;
    for (const LogEntry& e : m_entries)
        if (e.level == level && e.message.find(text) != std::string::npos)
            ++n;
    return n;
}

bool LogCapture::contains(std::string_view text) const {
    for (const LogEntry& e : m_entries)
        if (e.message.find(text) != std::string::npos)
            return true;
    return false;
}

namespace {

// The loader's counts of objects loaded and unloaded so far: they change when the set of loaded
// objects does.
std::pair<unsigned long long, unsigned long long> loadCounts() {
    std::pair<unsigned long long, unsigned long long> counts{0, 0};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            *static_cast<std::pair<unsigned long long, unsigned long long>*>(data) = {info->dlpi_adds, info->dlpi_subs};
            // A nonzero result stops the walk after the first object, which is enough because both
            // counters are totals for the whole process.
            return 1;
        },
        &counts);
    return counts;
}

} // namespace

// Must not be inlined: the loop below drops frame 0 as this function's own, and inlining would
// make it drop the caller instead.
__attribute__((noinline)) std::string stackTrace(int skipFrames) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // One symbolizer serves while the same objects are loaded: making one reads their symbols.
    static std::mutex s_mutex;
    static std::unique_ptr<StackSymbolizer> s_symbolizer;
    static std::pair<unsigned long long, unsigned long long> s_loadCounts;
    // Held to the end of the function, since frameText also runs on the shared symbolizer, which
    // is not thread-safe.
    std::lock_guard lock(s_mutex);
    // Both counters are compared because one load plus one unload leaves the number of loaded
    // objects unchanged while the set may differ.
    if (const auto counts = loadCounts(); !s_symbolizer || counts != s_loadCounts) {
        s_symbolizer = std::make_unique<StackSymbolizer>();
        s_loadCounts = counts;
    }
    // With 10 frames and skipFrames 1, frames 2 to 9 are written. A negative skipFrames counts as
    // 0, and skipping all the frames gives an empty text.
    std::string trace;
    // Frame 0 is this function.
    for (int i = 1 + std::max(skipFrames, 0); i < count; ++i) {
        if (!trace.empty())
            trace += '\n';
        trace += s_symbolizer->frameText(frames[i]);
    }
    return trace;
}

struct StackSymbolizer::Resolver {
    backward::TraceResolver resolver;
};

StackSymbolizer::StackSymbolizer() : m_resolver(std::make_unique<Resolver>()) {}

// Defined here, where Resolver is complete, because destroying the unique_ptr needs the full type.
StackSymbolizer::~StackSymbolizer() = default;

namespace {

// Adds nothing without a file name, and leaves out the line number when it is 0.
void appendPlace(std::string& text, const std::string& filename, unsigned line) {
    if (filename.empty())
        return;
    text += " at " + filename;
    if (line > 0)
        text += fmt::format(":{0}", line);
}

} // namespace

std::string StackSymbolizer::frameText(void* address, bool returnAddress) {
    // A return address points just past its call and may already belong to the next source line or
    // function. Null is left alone, as there is no byte before it.
    void* lookup = returnAddress && address != nullptr ? static_cast<char*>(address) - 1 : address;
    const backward::ResolvedTrace trace = m_resolver->resolver.resolve(backward::ResolvedTrace(backward::Trace(lookup, 0)));
    // The symbol's full name, unless the place is inside a function inlined into it.
    std::string text = !trace.object_function.empty() && trace.inliners.empty() ? trace.object_function
                       : !trace.source.function.empty()                          ? trace.source.function
                                                                                  : trace.object_function;
    appendPlace(text, trace.source.filename, trace.source.line);
    // Code of f inlined into g reads like "f at a.h:10, inlined into g at b.cpp:20".
    for (const backward::ResolvedTrace::SourceLoc& outer : trace.inliners) {
        text += ", inlined into " + outer.function;
        appendPlace(text, outer.filename, outer.line);
    }
    // Tested before the object file is added, so an unnamed address in a known object still shows
    // both. It prints the address passed in, not the one moved back a byte.
    if (text.empty())
        text = fmt::format("{0}", address);
    if (!trace.object_filename.empty())
        text += " (" + trace.object_filename + ")";
    return text;
}

} // namespace engine
