#pragma once

// The overlay's side of the native module's GUI entry points: shortening of long log texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NativeImplement::GUIInvoke {

// With intercepted set, the shortened text (interceptedString(source, "......", 30, 100, 2));
// else the source unchanged. A null source with intercepted set is refused (std::invalid_argument).
std::optional<std::string> normalizeForLog(const std::optional<std::string>& source, bool intercepted);

// Shortens source to its first line, or to its first lines up to newlineLimit more while they end
// within preferedLength, at most limitedLength, followed by a separator and normalizedTail: one
// space when the first lines run past limitedLength and are cut there, else a line break. A source
// that needs no cut is returned unchanged. Lengths and positions count UTF-16 text units; a cut
// through a surrogate pair leaves U+FFFD in the result.
std::string interceptedString(std::string_view source, std::string_view normalizedTail,
                              int32_t preferedLength, int32_t limitedLength, int32_t newlineLimit);

// The position of the first key at or after startIndex, or the length of source when there is
// none or when startIndex is not below the length. Positions in UTF-16 text units.
int32_t IndexOfOrTail(std::u16string_view source, std::u16string_view key, int32_t startIndex);

} // namespace NativeImplement::GUIInvoke
