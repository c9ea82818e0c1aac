/*
 * Turns a left click, or a call to press from code or by name, into the click event, with both
 * routes meeting the same active and interactable check in press.
 */
#include "platform/engine/button.h"

namespace engine {

ENGINE_DEFINE_TYPE(Button, {.fullName = "engine.UI.Button", .base = &Selectable::staticType,
                            .interfaces = {&IPointerClickHandler::staticType}})

void Button::registerMembers(MemberTable<Button>& table) {
    table.method("press", &Button::press);
}
ENGINE_DEFINE_MEMBERS(Button)

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    m_onClick.invoke();
}

void Button::onPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    press();
}

// The cast relies on clone being a Button. Its own event receives the stored listeners, with remap
// passed along for the objects they refer to.
void Button::copyTo(Component& clone, const CloneMap& remap) const {
    Selectable::copyTo(clone, remap);
    m_onClick.copyStoredListenersTo(static_cast<Button&>(clone).m_onClick, remap);
}

} // namespace engine
