#pragma once

// engine::Input: the raw input state that components poll: the pointer (mouse) position and
// buttons, the wheel, touches and named axes. Headless: nothing reads a device; tests, tools and
// the UI input driver (ui_input_driver.h) set the state.
//
// Frames. A change made between frames belongs to the next frame: a button pressed before
// Engine::step reads as "down this frame" (getMouseButtonDown) during that step and as held after
// it; a change made inside a frame belongs to that frame. The wheel delta lasts one frame. A touch
// is Began in the frame it starts, Moved in a frame in which it moved, Stationary otherwise, Ended
// (or Canceled) in the frame it ends, and gone after that frame. Main thread only.

#include "platform/engine/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels
    Vector2 deltaPosition; // movement in this frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMouseButtonCount = 3;

    // Pointer.
    static Vector3 mousePosition(); // z is 0
    static void setMousePosition(Vector2 screenPoint);
    // Buttons 0 (primary), 1 (secondary), 2 (middle); other numbers read false and are refused
    // by the setter (std::out_of_range).
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static void setMouseButton(int button, bool held);
    static Vector2 mouseScrollDelta();
    static void setMouseScrollDelta(Vector2 delta); // for the frame it belongs to

    // Touches, in the order they began.
    static int touchCount();
    static Touch getTouch(int index); // std::out_of_range
    static std::vector<Touch> touches();
    // A second begin of a live finger, or a move or end of an unknown one, is refused
    // (std::invalid_argument).
    static void beginTouch(int fingerId, Vector2 position);
    static void moveTouch(int fingerId, Vector2 position);
    static void endTouch(int fingerId, bool canceled = false);

    // Named axes. The usual names ("Horizontal", "Vertical", "Mouse X", "Mouse Y",
    // "Mouse ScrollWheel", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel") exist at 0;
    // setAxis defines others. Reading a name that is not defined throws std::invalid_argument.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name) { return getAxis(name); }
    static void setAxis(std::string_view name, float value);

    // Everything back to the start state (no buttons, no touches, axes at 0, pointer at 0).
    static void reset();
};

} // namespace engine
