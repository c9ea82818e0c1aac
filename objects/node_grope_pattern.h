#pragma once

// The two numbers of a locator besides its key (see objects/objects_invoke.h): the match mode,
// which says whether the key is a handle or a node name, and the grope pattern, which says which
// part of the located node is meant. Both cross the boundary as plain 32-bit numbers; any number
// may arrive, so both enums hold every int32_t value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Config {

// WidgetName (1) is a node name; every other value, HandleCode (0) included, is a handle.
enum class NodeStringMatchMode : int32_t { HandleCode = 0, WidgetName = 1 };

// The parts the host registers under each number are built by the widget creators; a number
// without a built-in registration reaches a part only through the custom grope table.
enum class NodeGropePattern : int32_t {
    Self = 0, // the located node itself; never looked up in a table
    MountTrunk = 1, // "<Mount>"; a part registry without one answers with its own node
    Root = 2,
    MainText = 3,
    Background = 4,
    FillArea = 5,
    MountFill = 6,
    HandleArea = 7,
    MountHandle = 8,
    CheckMark = 9,
    UnheckMark = 10,
    Viewport = 11,
    Content = 12,
    HorizontalBar = 13,
    HorizontalArea = 14,
    HorizontalHandle = 15,
    VerticalBar = 16,
    VerticalArea = 17,
    VerticalHandle = 18,
    PlaceHolder = 19,
    Custom_Begin = 1000,
    Custom1 = 1001,
    Custom2 = 1002,
    Custom3 = 1003,
    Custom4 = 1004,
    Custom5 = 1005,
    Custom6 = 1006,
    Custom7 = 1007,
    Custom8 = 1008,
    Custom9 = 1009,
};

constexpr bool isWidgetName(NodeStringMatchMode mode) { return mode == NodeStringMatchMode::WidgetName; }

// The member name, letter for letter ("UnheckMark", "Custom_Begin"); nothing for a number
// without a member.
std::optional<std::string_view> memberName(NodeGropePattern pattern);
// The member name, or the number in decimal when it has none.
std::string memberNameOrNumber(NodeGropePattern pattern);

} // namespace Config
