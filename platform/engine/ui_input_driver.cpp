/*
 * Turns gestures into writes to the shared Input state, each followed by an engine frame that lets
 * the UI see the change. The longer gestures are built from the single steps, so tap, hold and
 * drag all begin with press() and end with release(). Text entry takes another path: it calls the
 * InputField directly, without stepping a frame.
 */
#include "platform/engine/ui_input_driver.h"

#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/input_field.h"
#include "platform/engine/raw_input.h"

#include <cmath>

namespace engine {

void UiInputDriver::step() { Engine::step(m_frameSeconds); }

void UiInputDriver::moveTo(Vector2 screenPoint) {
    Input::setMousePosition(screenPoint);
    step();
}

void UiInputDriver::press(Vector2 screenPoint) {
    Input::setMousePosition(screenPoint);
    Input::setMouseButton(0, true);
    step();
}

void UiInputDriver::release() {
    Input::setMouseButton(0, false);
    step();
}

void UiInputDriver::frames(int count) {
    for (int i = 0; i < count; ++i)
        step();
}

void UiInputDriver::tap(Vector2 screenPoint) {
    press(screenPoint);
    release();
}

void UiInputDriver::pressAndHold(Vector2 screenPoint, float seconds) {
    press(screenPoint);
    // The deadline is taken after the press frame, so that frame does not count towards the hold.
    // Unscaled time keeps the length independent of the time scale. Zero or negative seconds skip
    // the loop, leaving a plain tap.
    const double until = Time::unscaledTime() + static_cast<double>(seconds);
    // Frames until the hold has lasted the time (a small tolerance for float sums).
    while (Time::unscaledTime() + 1e-6 < until)
        step();
    release();
}

void UiInputDriver::drag(const std::vector<Vector2>& path, int stepsPerSegment) {
    if (path.empty())
        return;
    // At least one step is needed for a segment to reach its end point.
    if (stepsPerSegment < 1)
        stepsPerSegment = 1;
    press(path.front());
    for (size_t i = 1; i < path.size(); ++i)
        for (int s = 1; s <= stepsPerSegment; ++s) {
            // Starting s at 1 avoids repeating the previous point: from x = 0 to x = 8 in 4 steps,
            // the pointer visits 2, 4, 6 and 8.
            const float t = static_cast<float>(s) / static_cast<float>(stepsPerSegment);
            moveTo(path[i - 1] + (path[i] - path[i - 1]) * t);
        }
    release();
}

void UiInputDriver::scroll(Vector2 screenPoint, Vector2 delta) {
    Input::setMousePosition(screenPoint);
    Input::setMouseScrollDelta(delta);
    step();
}

void UiInputDriver::typeText(InputField& field, std::string_view text) {
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() != &field.node())
        system->setSelectedGameObject(&field.node());
    field.activateInputField();
    field.typeText(text);
}

bool UiInputDriver::typeText(std::string_view text) {
    EventSystem* system = EventSystem::current();
    // A missing event system, an empty selection or a node without an InputField all end as a null
    // field, and nothing is typed.
    Node* selected = system ? system->currentSelectedGameObject() : nullptr;
    InputField* field = selected ? selected->getComponent<InputField>() : nullptr;
    if (field == nullptr)
        return false;
    field->activateInputField();
    field->typeText(text);
    return true;
}

void UiInputDriver::endEdit(InputField& field) { field.deactivateInputField(); }

} // namespace engine
