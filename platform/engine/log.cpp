#include "platform/engine/log.h"

#include <fmt/format.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

void printEntry(const LogEntry& entry) { std::fprintf(stderr, "%s\n", Log::format(entry).c_str()); }

Log::Sink& sink() {
    static Log::Sink* s_sink = new Log::Sink(printEntry);
    return *s_sink;
}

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
    return "Info";
}

void Log::info(std::string message, const Object* context) { write(makeEntry(LogLevel::Info, std::move(message), context)); }
void Log::warning(std::string message, const Object* context) {
    write(makeEntry(LogLevel::Warning, std::move(message), context));
}
void Log::error(std::string message, const Object* context) { write(makeEntry(LogLevel::Error, std::move(message), context)); }

void Log::exception(const std::exception& failure, const Object* context) {
    LogEntry entry = makeEntry(LogLevel::Exception, failure.what(), context);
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
    sink() = newSink ? std::move(newSink) : Sink(printEntry);
    return previous;
}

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
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](const LogEntry& entry) { m_entries.push_back(entry); });
}

LogCapture::~LogCapture() { Log::setSink(std::move(m_previous)); }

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

__attribute__((noinline)) std::string stackTrace(int skipFrames) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::string trace;
    // Frame 0 is this function.
    for (int i = 1 + std::max(skipFrames, 0); i < count; ++i) {
        if (!trace.empty())
            trace += '\n';
        trace += symbols ? symbols.get()[i] : fmt::format("{0}", frames[i]);
    }
    return trace;
}

} // namespace engine
