#pragma once

// engine::UiInputDriver: drives the UI through raw input and frames, as a player would, for tests
// and tools. Each gesture sets the pointer state (raw_input.h) and steps frames of frameSeconds
// (Engine::step), so the event system delivers the pointer events in its frames as it would for a
// device. The driver uses the primary mouse button and leaves it released after every gesture.
// It needs an enabled event system with an input module to have any effect. Main thread, outside
// a frame.

#include "platform/engine/math.h"

#include <string_view>
#include <vector>

namespace engine {

class InputField;

class UiInputDriver {
public:
    explicit UiInputDriver(float frameSeconds = 1.0f / 60.0f) : m_frameSeconds(frameSeconds) {}

    float frameSeconds() const { return m_frameSeconds; }

    // Single steps.
    void moveTo(Vector2 screenPoint);       // one frame with the pointer at the point
    void press(Vector2 screenPoint);        // moves there and presses, one frame
    void release();                         // releases where the pointer is, one frame
    void frames(int count);                 // steps without changing the input

    // Gestures.
    // Press and release at the point (two frames).
    void tap(Vector2 screenPoint);
    // Press at the point, keep it held for at least seconds, then release.
    void pressAndHold(Vector2 screenPoint, float seconds);
    // Press at the first point, move through the others (stepsPerSegment frames between two
    // points, moving evenly), release at the last. A path of one point is a tap; an empty path
    // does nothing.
    void drag(const std::vector<Vector2>& path, int stepsPerSegment = 4);
    // One frame with the wheel moved by delta over the point.
    void scroll(Vector2 screenPoint, Vector2 delta);

    // Text. The field's edit starts (as a tap on it would), the characters are typed one by one.
    void typeText(InputField& field, std::string_view text);
    // Types into the event system's selection when it is an input field; false otherwise.
    bool typeText(std::string_view text);
    // Ends the field's edit (its end-edit event fires when it was being edited).
    void endEdit(InputField& field);

private:
    void step();
    float m_frameSeconds;
};

} // namespace engine
