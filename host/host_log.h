#pragma once

// The one route of the host's log lines (the engine log). Tests capture it with setSink.

#include <functional>
#include <string_view>

namespace HostLog {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level level, std::string_view text)>;

// Replaces the route; an empty sink restores the default (the engine log).
void setSink(Sink sink);

void write(Level level, std::string_view text);
inline void info(std::string_view text) { write(Level::Info, text); }
inline void warning(std::string_view text) { write(Level::Warning, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

} // namespace HostLog
