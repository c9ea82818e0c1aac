#pragma once

// engine::Button: a selectable that raises its click event when clicked (a press and release on
// it with the primary pointer button) or invoked, while it is active and interactable.

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Button)
public:
    class ButtonClickedEvent : public Event<> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<Button>& table);

    ButtonClickedEvent& onClick() { return m_onClick; }

    // Clicks the button in code: the click event fires when the button is active and interactable.
    void press();

    void onPointerClick(PointerEventData& eventData) override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    ButtonClickedEvent m_onClick;
};

} // namespace engine
