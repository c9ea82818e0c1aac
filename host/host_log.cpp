#include "host/host_log.h"

#include <cstdio>

namespace HostLog {
namespace {

// FIXME: route to the engine log once the stand-in engine has one.
void defaultSink(Level level, std::string_view text) {
    const char* tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Sink& sink() {
    static Sink s_sink;
    return s_sink;
}

} // namespace

void setSink(Sink newSink) { sink() = std::move(newSink); }

void write(Level level, std::string_view text) {
    if (sink())
        sink()(level, text);
    else
        defaultSink(level, text);
}

} // namespace HostLog
