#pragma once

// The overlay's side of the native module's GUI entry points: the implementation of the twelve
// operations (debug log, fatal messages, the statistics switch, named layout areas of spacers and
// labels) and the shortening of long log texts.

#include "host/interface_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NativeImplement::GUIInvoke {

// The GUI operations. Texts arrive as the native module passes them and are read during the call
// only; names compare exactly, and a null name finds only areas named null. Failures propagate
// (the entry points report them).
class InterfaceGUI {
public:
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using NativeBool = InterfaceRegister::NativeBool;

    virtual ~InterfaceGUI() = default;

    // Log levels 0 to 4 (trace, info, warning, error, fatal): an overlay line in color32
    // (0xRRGGBBAA), prefixed "[WARN]", "[ERR]" or "[ASSERT]" from level 2 up and shortened on request
    // from level 1 up; levels 1 to 4 also go to the engine log in full. Other levels do nothing.
    // A null content gives an empty text, but cannot be shortened (a failure; nothing is added).
    virtual void DebugLog(StrZeroTrmt content, int32_t logLevel, uint32_t color32,
                          NativeBool interceptedPrint);
    // The content to the engine log as an error; the red overlay line "[ASSERT]{0}:{1}"; and, while a
    // host configuration is stored, title and content to its fatal-message operation.
    virtual void ShowFatalMessage(StrZeroTrmt title, StrZeroTrmt content);
    virtual void EnableDisplayStat(NativeBool isEnable);

    // A scrolling root area of that name at the region (another of the same name may exist).
    virtual NativeBool CreateHorizontalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                              float height);
    virtual NativeBool CreateVerticalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                            float height);
    // The first area of that name, with everything under it / only its content; false when none.
    virtual NativeBool RemoveGUILayout(StrZeroTrmt name);
    virtual NativeBool ClearLayoutContent(StrZeroTrmt name);
    // An item under the first area named parent (false, and nothing made, when there is none); with
    // the flag set it takes the place of the area's first child of the same name.
    virtual NativeBool Blank(StrZeroTrmt parent, StrZeroTrmt name, NativeBool removeDuplicated, float width,
                             float height);
    // fontName and fontSize are accepted; labels use the default label style.
    virtual NativeBool LableText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                                 uint32_t color32, StrZeroTrmt fontName, int32_t fontSize);
    // Accepted and answered true; they make nothing.
    virtual NativeBool BoxText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                               uint32_t color32, StrZeroTrmt fontName, int32_t fontSize);
    virtual NativeBool ButtonText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                  StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName, int32_t fontSize,
                                  uint32_t signalID, StrZeroTrmt signalName);
    virtual NativeBool ToggleText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                  StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName, int32_t fontSize,
                                  uint32_t signalID, StrZeroTrmt signalName);
};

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
