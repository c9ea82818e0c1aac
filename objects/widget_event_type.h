#pragma once

// Config::WidgetEventType: the numbers by which the native module names the events of widgets and
// scene components. It crosses the boundary as a signed 32-bit number; any number may arrive, and
// one without a member (0, the custom events, or one outside 1 to 20) has no event on any node.
// The member names are the system's own, misspellings included. The enum is registered with the
// engine's reflection ("Config.WidgetEventType"), so a listener can keep it boxed among its context
// arguments.

#include "platform/engine/boxed_value.h"

#include <cstdint>

namespace Config {

enum class WidgetEventType : int32_t {
    ButtonClick = 1,
    ToggleValueChange = 2,
    ScrollValueChange = 3,
    ScrollRectXChange = 4,
    ScrollRectYChange = 5,
    InputFieldTextChange = 6,
    InputFieldEndEdit = 7,
    DigitalFormaterValueChange = 8,
    DigitalFormaterBoundReached = 9,
    DragDeliverActiveStatus = 10,
    DragDeliverDragMoved = 11,
    DragReceiverBeDroppedIn = 12,
    DragReceiverBeEnterd = 13,
    HoldKeptTrigger = 14,
    HoldKeptCounting = 15,
    TouchSeekStatus = 16,
    TouchSeekZoom = 17,
    SignalReceiverFirstReaction = 18,
    AxisSeekStatus = 19,
    AxisSeekValue = 20,
};

// The event type number of custom events (no member).
inline constexpr int32_t kCustomWidgetEventType = 0;

} // namespace Config

ENGINE_DECLARE_ENUM(Config::WidgetEventType)
