/*
 * Turns the native module's GUI calls into overlay items and engine log lines. Incoming texts are
 * first read into optional strings, so that null stays distinct from empty. Layout calls then find
 * their area by name on each call, and items are built once their parent is known to exist. Log
 * texts may be shortened on the way to the overlay, which is done in UTF-16 so that lengths count
 * text units, with conversions in both directions.
 */
#include "host/gui_invoke.h"

#include "host/base_config.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace NativeImplement::GUIInvoke {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16; a malformed sequence gives one U+FFFD per byte that cannot start a sequence.
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // This is enough for any input: one to three bytes give one unit, four bytes give two, and a
    // bad byte gives one.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading byte's high bits give the sequence length, with 0 for a stray continuation
        // byte. For E2 82 AC the length is 3 and cp starts as 2, then becomes 0x82 and finally
        // 0x20AC.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point each length may encode, indexed by length, which rejects
        // overlong forms: C0 80 decodes to 0, below 0x80. Entry 0 is a filler, since a length of 0
        // is already invalid.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= kMin[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out.push_back(kReplacement);
            // Moving on by one byte lets a good character after a broken sequence survive: E2 82
            // 41 gives two replacements and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper ten bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(length);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate gives U+FFFD.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts as paired only when a low one follows directly; the extra
        // increment below then skips that second half. At the end of the text it falls through to
        // the replacement.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

int32_t IndexOfOrTail(std::u16string_view source, std::u16string_view key, int32_t startIndex) {
    auto length = static_cast<int32_t>(source.size());
    if (startIndex >= length)
        return length;
    // A negative start is raised to 0 before the cast, which would otherwise turn it into a huge
    // position.
    size_t found = source.find(key, static_cast<size_t>(std::max(startIndex, 0)));
    return found == std::u16string_view::npos ? length : static_cast<int32_t>(found);
}

std::string interceptedString(std::string_view source, std::string_view normalizedTail,
                              int32_t preferedLength, int32_t limitedLength, int32_t newlineLimit) {
    std::u16string text = toUtf16(source);
    const std::u16string_view newline = u"\n";
    int32_t end = IndexOfOrTail(text, newline, 0);
    // end is the position of a line break, which the cut leaves out. For "a\nb\nc\nd" with limits
    // 30, 100 and 2 it moves from 1 to 3 to 5, keeping three lines. Without further breaks next
    // stays at the text's length, and the falling newlineLimit ends the loop.
    if (end <= preferedLength && newlineLimit >= 1) {
        while (true) {
            int32_t next = IndexOfOrTail(text, newline, end + 1);
            if (next > preferedLength)
                break;
            --newlineLimit;
            end = next;
            if (newlineLimit <= 0)
                break;
        }
    }
    int32_t cut = std::min(end, limitedLength);
    // Returning source itself, not the converted text, keeps malformed bytes as they came; a
    // shortened text has them replaced by U+FFFD.
    if (cut >= static_cast<int32_t>(text.size()))
        return std::string(source);
    std::string out = toUtf8(std::u16string_view(text).substr(0, static_cast<size_t>(std::max(cut, 0))));
    // With a limit of 100, a single line of 150 units is cut inside and gets a space, while a
    // first line of 40 with more below gets a line break.
    out += end > limitedLength ? " " : "\n";
    out += normalizedTail;
    return out;
}

std::optional<std::string> normalizeForLog(const std::optional<std::string>& source, bool intercepted) {
    if (!intercepted)
        return source;
    if (!source)
        throw std::invalid_argument("the log text to shorten is null");
    return interceptedString(*source, "......", 30, 100, 2);
}

} // namespace NativeImplement::GUIInvoke

namespace NativeImplement::GUIInvoke {

namespace {

using InterfaceRegister::NativeBool;
using InterfaceRegister::StrZeroTrmt;

using InterfaceRegisterUtility::colorOf;

std::optional<std::string> read(StrZeroTrmt text) {
    return InterfaceRegisterUtility::ToString(text);
}

std::shared_ptr<GUIItemArea> firstArea(StrZeroTrmt name) {
    auto found = GUIItem::Find<GUIItemArea>(read(name));
    return found.empty() ? nullptr : found.front();
}

// Takes a callable rather than a finished item so that nothing is created when the parent is
// missing. The callable runs before this returns, so callers may capture their arguments by
// reference.
NativeBool placeUnder(StrZeroTrmt parent, NativeBool replace, const auto& make) {
    std::shared_ptr<GUIItemArea> area = firstArea(parent);
    if (!area)
        return false;
    std::shared_ptr<GUIItem> item = make();
    item->SetParent(area, replace);
    return true;
}

} // namespace

void InterfaceGUI::DebugLog(StrZeroTrmt content, int32_t logLevel, uint32_t color32,
                            NativeBool interceptedPrint) {
    if (logLevel < 0 || logLevel > 4)
        return;
    engine::Color color = colorOf(color32);
    std::optional<std::string> full = read(content);
    // Level 0 returns before the shortening, so a null content is accepted here even with
    // interceptedPrint set.
    if (logLevel == 0) {
        GUILog::create(full.value_or(std::string()), color);
        return;
    }
    // This can throw on a null content, so it comes before the first overlay or log call and a
    // failure leaves no partial output.
    std::string shown = normalizeForLog(full, interceptedPrint).value_or(std::string());
    std::string logged = full.value_or(std::string());
    switch (logLevel) {
    case 1:
        GUILog::create(std::move(shown), color);
        engine::Log::info(std::move(logged));
        break;
    case 2:
        GUIWarning::create(fmt::format("[WARN]{0}", shown), color);
        engine::Log::warning(std::move(logged));
        break;
    case 3:
        GUIError::create(fmt::format("[ERR]{0}", shown), color);
        engine::Log::error(std::move(logged));
        break;
    // The range check above leaves only level 4 for this branch.
    default:
        GUIFatal::create(fmt::format("[ASSERT]{0}", shown), color);
        engine::Log::error(std::move(logged));
        break;
    }
}

void InterfaceGUI::ShowFatalMessage(StrZeroTrmt title, StrZeroTrmt content) {
    std::string titleText = read(title).value_or(std::string());
    std::string contentText = read(content).value_or(std::string());
    engine::Log::error(contentText);
    // The launcher does not use the stack position it is given, so none is taken here.
    Launcher::ShowFatalMessage(titleText, contentText);
}

void InterfaceGUI::EnableDisplayStat(NativeBool isEnable) {
    GUIManager::setShowStat(isEnable);
}

NativeBool InterfaceGUI::CreateHorizontalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                                float height) {
    // The new area is not kept here; later calls look it up again by name.
    GUIItemArea::create(read(name), GUIItemArea::LayoutDirection::Horizontal, {xMin, yMin, width, height},
                        true);
    return true;
}

NativeBool InterfaceGUI::CreateVerticalLayout(StrZeroTrmt name, float xMin, float yMin, float width,
                                              float height) {
    GUIItemArea::create(read(name), GUIItemArea::LayoutDirection::Vertical, {xMin, yMin, width, height},
                        true);
    return true;
}

NativeBool InterfaceGUI::RemoveGUILayout(StrZeroTrmt name) {
    std::shared_ptr<GUIItemArea> area = firstArea(name);
    if (!area)
        return false;
    // The local shared pointer keeps the area alive until Detach has returned.
    area->Detach();
    return true;
}

NativeBool InterfaceGUI::ClearLayoutContent(StrZeroTrmt name) {
    std::shared_ptr<GUIItemArea> area = firstArea(name);
    if (!area)
        return false;
    area->RemoveAllChildren();
    return true;
}

NativeBool InterfaceGUI::Blank(StrZeroTrmt parent, StrZeroTrmt name, NativeBool removeDuplicated, float width,
                               float height) {
    return placeUnder(parent, removeDuplicated,
                      [&] { return GUIItemBlank::create(read(name), width, height); });
}

NativeBool InterfaceGUI::LableText(StrZeroTrmt parent, StrZeroTrmt name, NativeBool isReplace,
                                   StrZeroTrmt text, uint32_t color32, StrZeroTrmt fontName,
                                   int32_t fontSize) {
    return placeUnder(parent, isReplace, [&] {
        return GUIItemLable::create(read(name), read(text), colorOf(color32), read(fontName), fontSize);
    });
}

// No argument is read and no parent is looked up, so unlike LableText this answers true even when
// no area has the parent's name.
NativeBool InterfaceGUI::BoxText(StrZeroTrmt, StrZeroTrmt, NativeBool, StrZeroTrmt, uint32_t, StrZeroTrmt,
                                 int32_t) {
    return true;
}

NativeBool InterfaceGUI::ButtonText(StrZeroTrmt, StrZeroTrmt, NativeBool, StrZeroTrmt, uint32_t, StrZeroTrmt,
                                    int32_t, uint32_t, StrZeroTrmt) {
    return true;
}

NativeBool InterfaceGUI::ToggleText(StrZeroTrmt, StrZeroTrmt, NativeBool, StrZeroTrmt, uint32_t, StrZeroTrmt,
                                    int32_t, uint32_t, StrZeroTrmt) {
    return true;
}

} // namespace NativeImplement::GUIInvoke
