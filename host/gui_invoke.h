#pragma once

// The native module's GUI entry points: the family InterfaceRegister::ExpGUI (group GUIInvoke,
// twelve entry points: debug log, fatal messages, the statistics switch, named layout areas of
// spacers and labels), its implementation NativeImplement::GUIInvoke::InterfaceGUI, and the
// shortening of long log texts. Registered by the launcher with
//   InterfaceRegister::ExpGUI::RegisterInterfaceInvoke(std::make_shared<NativeImplement::GUIInvoke::InterfaceGUI>());

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace InterfaceRegister {

// The overlay's entry points, "NativeInterface.GUIInvoke." + name, in slot order:
//   DebugLog            levels 0 to 4 (trace, info, warning, error, fatal): an overlay line in
//                       color32 (0xRRGGBBAA), prefixed "[WARN]", "[ERR]" or "[ASSERT]" from level 2
//                       up and shortened on request from level 1 up; levels 1 to 4 also go to the
//                       engine log in full; other levels do nothing. A null content gives an empty
//                       text but cannot be shortened (a reported failure; nothing is added).
//   ShowFatalMessage    the content to the engine log as an error, the red overlay line
//                       "[ASSERT]{0}:{1}", and, while a host configuration is stored, title and
//                       content to its fatal-message operation. A fatal message shown while one is
//                       being passed on (the native module answering the critical message with
//                       another) is shown but not passed on again, so the exchange always ends.
//   EnableDisplayStat   the statistics panel on or off.
//   Create*Layout       a scrolling root area of that name at the region; always true (another
//                       area of the same name may exist).
//   RemoveGUILayout     detaches the first area of that name with everything under it;
//   ClearLayoutContent  removes its children; both false when there is no such area.
//   Blank, LableText    an item under the first area named parent (false, and nothing made, when
//                       there is none); with the flag set it takes the place of the area's first
//                       child of the same name. Labels use the default label style whatever
//                       fontName and fontSize say.
//   BoxText, ButtonText, ToggleText   accepted and answered true; they make nothing.
struct ExpGUI : EntryFamily<ExpGUI> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void DebugLog(StrZeroTrmt content, int32_t logLevel, uint32_t color32,
                              NativeBool interceptedPrint) = 0;
        virtual void ShowFatalMessage(StrZeroTrmt title, StrZeroTrmt content) = 0;
        virtual void EnableDisplayStat(NativeBool isEnable) = 0;
        virtual NativeBool CreateHorizontalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                                  float height) = 0;
        virtual NativeBool CreateVerticalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                                float height) = 0;
        virtual NativeBool RemoveGUILayout(StrZeroTrmt name) = 0;
        virtual NativeBool ClearLayoutContent(StrZeroTrmt name) = 0;
        virtual NativeBool Blank(StrZeroTrmt parent, StrZeroTrmt name, NativeBool removeDuplicated,
                                 float width, float height) = 0;
        virtual NativeBool LableText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                     StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName,
                                     int32_t fontSize) = 0;
        virtual NativeBool BoxText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                   StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName,
                                   int32_t fontSize) = 0;
        virtual NativeBool ButtonText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                      StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName,
                                      int32_t fontSize, uint32_t signalID, StrZeroTrmt signalName) = 0;
        virtual NativeBool ToggleText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                      StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName,
                                      int32_t fontSize, uint32_t signalID, StrZeroTrmt signalName) = 0;
    };

    static constexpr std::string_view group = "GUIInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(DebugLog),
            NH_ENTRY(ShowFatalMessage),
            NH_ENTRY(EnableDisplayStat),
            NH_ENTRY(CreateHorizontalLayout),
            NH_ENTRY(CreateVerticalLayout),
            NH_ENTRY(RemoveGUILayout),
            NH_ENTRY(ClearLayoutContent),
            NH_ENTRY(Blank),
            NH_ENTRY(LableText),
            NH_ENTRY(BoxText),
            NH_ENTRY(ButtonText),
            NH_ENTRY(ToggleText),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::GUIInvoke {

// The GUI operations. Texts arrive as the native module passes them and are read during the call
// only; names compare exactly, and a null name finds only areas named null. Failures propagate
// to the entry points, which report them.
class InterfaceGUI final : public InterfaceRegister::ExpGUI::Implement, public InterfaceRegister::BoundaryTypes {
public:
    void DebugLog(StrZeroTrmt content, int32_t logLevel, uint32_t color32,
                  NativeBool interceptedPrint) override;
    void ShowFatalMessage(StrZeroTrmt title, StrZeroTrmt content) override;
    void EnableDisplayStat(NativeBool isEnable) override;
    NativeBool CreateHorizontalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                      float height) override;
    NativeBool CreateVerticalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                    float height) override;
    NativeBool RemoveGUILayout(StrZeroTrmt name) override;
    NativeBool ClearLayoutContent(StrZeroTrmt name) override;
    NativeBool Blank(StrZeroTrmt parent, StrZeroTrmt name, NativeBool removeDuplicated, float width,
                     float height) override;
    NativeBool LableText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                         uint32_t color32, StrZeroTrmt fontName, int32_t fontSize) override;
    NativeBool BoxText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                       uint32_t color32, StrZeroTrmt fontName, int32_t fontSize) override;
    NativeBool ButtonText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                          uint32_t color32, StrZeroTrmt fontName, int32_t fontSize, uint32_t signalID,
                          StrZeroTrmt signalName) override;
    NativeBool ToggleText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace, StrZeroTrmt text,
                          uint32_t color32, StrZeroTrmt fontName, int32_t fontSize, uint32_t signalID,
                          StrZeroTrmt signalName) override;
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
