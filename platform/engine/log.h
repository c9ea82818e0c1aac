#pragma once

// engine::Log: the engine's log. Every entry has a level, a message and optionally a context object
// (the component or node it is about). Entries go to one sink: by default a printer to standard
// error ("[Warning] message (context: Name #-12)"); tests install a LogCapture to read them.
// Main thread only.

#include "platform/engine/object.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view logLevelName(LogLevel level); // "Info", "Warning", "Error", "Exception"

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    WeakRef<Object> context;       // null when none, or when the context was destroyed since
    int32_t contextId = 0;         // the context's instance number, 0 when none
    std::string contextName;       // the context's name when the entry was written
    std::string exceptionType;     // for Exception entries: the readable class name of the failure
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void info(std::string message, const Object* context = nullptr);
    static void warning(std::string message, const Object* context = nullptr);
    static void error(std::string message, const Object* context = nullptr);
    // A failure: the message is the exception's what(), exceptionType its readable class name.
    static void exception(const std::exception& failure, const Object* context = nullptr);
    // A failure whose exception is not a std::exception (caught with catch (...)).
    static void unknownException(const Object* context = nullptr);
    static void write(LogEntry entry);

    // Replaces the sink and returns the previous one. A null sink restores the default printer.
    static Sink setSink(Sink sink);
    // The default printer's text of an entry.
    static std::string format(const LogEntry& entry);
};

// A stable, readable (demangled) class name, e.g. "engine::MissingObjectError".
std::string readableTypeName(const std::type_info& type);

// The engine's stack-trace text: the calling thread's stack at the call, one frame per line
// (StackSymbolizer::frameText), innermost first, starting with the caller's frame; skipFrames more
// of the innermost frames are left out (a wrapper passes 1). At most 64 frames are looked at.
std::string stackTrace(int skipFrames = 0);

// Names code addresses from the debug information and symbol tables of the objects loaded in the
// process when it is made (libdw): a symbolizer made before a library is loaded does not know it.
// Not thread-safe; it allocates, so a crash handler uses it knowing that it may not return.
class StackSymbolizer {
public:
    StackSymbolizer();
    ~StackSymbolizer();
    StackSymbolizer(const StackSymbolizer&) = delete;
    StackSymbolizer& operator=(const StackSymbolizer&) = delete;

    // "function at file:line (object)", with what is known: the function (demangled, with the
    // functions inlined into it), the source place, the object file; the address in hex when none of
    // them is known. A return address is looked up one byte back, inside the call that it returns from.
    std::string frameText(void* address, bool returnAddress = true);

private:
    struct Resolver;
    std::unique_ptr<Resolver> m_resolver;
};

// Captures every log entry while it lives (the previous sink is restored afterwards).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return m_entries; }
    // Entries of one level whose message contains text.
    size_t count(LogLevel level, std::string_view text = {}) const;
    bool contains(std::string_view text) const;
    void clear() { m_entries.clear(); }

private:
    std::vector<LogEntry> m_entries;
    Log::Sink m_previous;
};

} // namespace engine
