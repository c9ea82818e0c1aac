/*
 * Turns a pattern number into its member name by table lookup, one table for each range of
 * numbers, with the decimal number as the fallback in memberNameOrNumber.
 */
#include "objects/node_grope_pattern.h"

#include <array>

namespace Config {
namespace {

// The position is the number, so the order must follow the enum: "CheckMark" stands at index 9 and
// answers for 9.
constexpr std::array<std::string_view, 20> kBuiltIn = {
    "Self",          "MountTrunk",     "Root",          "MainText",         "Background",
    "FillArea",      "MountFill",      "HandleArea",    "MountHandle",      "CheckMark",
    "UnheckMark",    "Viewport",       "Content",       "HorizontalBar",    "HorizontalArea",
    "HorizontalHandle", "VerticalBar", "VerticalArea",  "VerticalHandle",   "PlaceHolder",
};
constexpr std::array<std::string_view, 10> kCustom = {
    "Custom_Begin", "Custom1", "Custom2", "Custom3", "Custom4",
    "Custom5",      "Custom6", "Custom7", "Custom8", "Custom9",
};

} // namespace

std::optional<std::string_view> memberName(NodeGropePattern pattern) {
    const int32_t value = static_cast<int32_t>(pattern);
    if (value >= 0 && value < static_cast<int32_t>(kBuiltIn.size()))
        return kBuiltIn[static_cast<size_t>(value)];
    // Custom numbers are shifted down by 1000: 1003 reads index 3, "Custom3"; 1010 and the gap
    // from 20 to 999 fall through to nothing.
    if (value >= 1000 && value < 1000 + static_cast<int32_t>(kCustom.size()))
        return kCustom[static_cast<size_t>(value - 1000)];
    return std::nullopt;
}

std::string memberNameOrNumber(NodeGropePattern pattern) {
    if (std::optional<std::string_view> name = memberName(pattern))
        return std::string(*name);
    return std::to_string(static_cast<int32_t>(pattern));
}

} // namespace Config
