/*
 * Derives one visual state from the own flag, the canvas groups, the pointer and the selection,
 * and shows it on the target graphic. The six event handlers record what happened in three flags
 * and call evaluateAndTransition, which asks currentSelectionState for the state and passes it to
 * doStateTransition. The state itself is not stored, so it cannot disagree with the flags.
 * Selecting is a round trip: select() asks the event system, and m_hasSelection changes only when
 * onSelect or onDeselect arrives.
 */
#include "platform/engine/selectable.h"

#include "platform/engine/canvas.h"
#include "platform/engine/event_system.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"

namespace engine {

ENGINE_DEFINE_TYPE(Selectable, {.fullName = "engine.UI.Selectable",
                                .base = &Behaviour::staticType,
                                .interfaces = {&IPointerDownHandler::staticType, &IPointerUpHandler::staticType,
                                               &IPointerEnterHandler::staticType, &IPointerExitHandler::staticType,
                                               &ISelectHandler::staticType, &IDeselectHandler::staticType}})

void Selectable::registerMembers(MemberTable<Selectable>& table) {
    table.property("interactable", &Selectable::interactable, &Selectable::setInteractable);
    table.method("select", &Selectable::select);
}
ENGINE_DEFINE_MEMBERS(Selectable)

void Selectable::setInteractable(bool value) {
    if (m_interactable == value)
        return;
    m_interactable = value;
    // A control that stops being interactable gives up the selection, but only if its own node
    // holds it, so a selection elsewhere is left alone.
    if (!value)
        if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() == &node())
            system->setSelectedGameObject(nullptr);
    evaluateAndTransition();
}

bool Selectable::isInteractable() const {
    if (!m_interactable)
        return false;
    // With no canvas group at all the walk up the tree could find nothing, so the own flag
    // decides.
    if (!CanvasGroup::anyExists())
        return true;
    // The walk starts at the control's own node, so a group beside the control counts too.
    // Example: the parent's group is interactable and ignores its parents, the grandparent's group
    // is not interactable; the walk ends at the parent and the answer is true.
    for (const Node* n = &node(); n != nullptr; n = n->parent()) {
        bool stop = false;
        for (CanvasGroup* group : n->getComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            if (!group->interactable())
                return false;
            // Only noted here, not acted on at once, because a later group on the same node may
            // still turn interaction off.
            if (group->ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    return true;
}

void Selectable::setTransition(Transition transition) {
    if (m_transition == transition)
        return;
    m_transition = transition;
    // Instant, so the new transition shows the current state at once instead of fading into it.
    evaluateAndTransition(true);
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    if (m_targetGraphic.get() == graphic)
        return;
    m_targetGraphic = graphic;
    evaluateAndTransition(true);
}

// The cast gives null both for a missing graphic and for one that is not an image, so callers need
// a single null test.
Image* Selectable::image() const { return dynamic_cast<Image*>(m_targetGraphic.get()); }

void Selectable::setColors(const ColorBlock& colors) {
    m_colors = colors;
    evaluateAndTransition(true);
}

void Selectable::setSpriteState(SpriteState state) {
    m_spriteState = std::move(state);
    evaluateAndTransition(true);
}

// Nothing is re-evaluated: the new names take effect at the next state transition, and
// lastAnimationTrigger keeps the earlier name until then.
void Selectable::setAnimationTriggers(AnimationTriggers triggers) { m_animationTriggers = std::move(triggers); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    // Both flags are needed. Dragging out with the button held leaves m_pointerDown set but clears
    // m_pointerInside, so the control drops to selected or normal; moving back in shows it pressed
    // again.
    if (m_pointerDown && m_pointerInside)
        return SelectionState::Pressed;
    if (m_pointerInside)
        return SelectionState::Highlighted;
    if (m_hasSelection)
        return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::select() {
    EventSystem* system = EventSystem::current();
    // A request made while the event system is already selecting is dropped, not queued.
    if (system == nullptr || system->alreadySelecting())
        return;
    system->setSelectedGameObject(&node());
}

// The gate for derived controls, such as a slider before it moves its value. The handlers below do
// not use it, since they must track the pointer even while the control is not interactable.
bool Selectable::mayAct(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && isInteractable() && eventData.button == InputButton::Left;
}

void Selectable::onPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    // Only the selection depends on being interactable. The press is recorded either way, so a
    // control that becomes interactable while the button is held shows as pressed.
    if (isInteractable())
        select();
    m_pointerDown = true;
    evaluateAndTransition();
}

void Selectable::onPointerUp(PointerEventData& eventData) {
    // Releasing another button must not end a press made with the left one.
    if (eventData.button != InputButton::Left)
        return;
    m_pointerDown = false;
    evaluateAndTransition();
}

void Selectable::onPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    evaluateAndTransition();
}

void Selectable::onPointerExit(PointerEventData&) {
    m_pointerInside = false;
    evaluateAndTransition();
}

void Selectable::onSelect(PointerEventData*) {
    m_hasSelection = true;
    evaluateAndTransition();
}

void Selectable::onDeselect(PointerEventData*) {
    m_hasSelection = false;
    evaluateAndTransition();
}

void Selectable::onEnable() { evaluateAndTransition(true); }

// Clears the flags so that the next onEnable does not start from an old hover, press or selection.
// The look is reset directly here because evaluateAndTransition does nothing for an inactive
// control.
void Selectable::onDisable() {
    m_pointerDown = false;
    m_pointerInside = false;
    m_hasSelection = false;
    // Back to the look the control has without any transition.
    switch (m_transition) {
    // White without the colour multiplier, which is not necessarily the normal state's colour.
    case Transition::ColorTint: tint(Color::white(), true); break;
    case Transition::SpriteSwap:
        if (Image* img = image())
            img->setOverrideSprite(nullptr);
        break;
    case Transition::Animation:
    case Transition::None: break;
    }
}

void Selectable::evaluateAndTransition(bool instant) {
    // While inactive, setters and handlers only store their change; onEnable shows the result
    // later.
    if (!isActiveAndEnabled())
        return;
    doStateTransition(currentSelectionState(), instant);
}

void Selectable::tint(Color color, bool instant) {
    if (Graphic* g = targetGraphic())
        g->crossFadeColor(color, instant ? 0.0f : m_colors.fadeDuration, true, true);
}

// Picks the colour, sprite and trigger for the state together, then applies only the one the
// transition uses. The values set before the switch are the normal state's: its sprite stays null,
// which removes the override and brings back the image's own sprite.
void Selectable::doStateTransition(SelectionState state, bool instant) {
    Color color = m_colors.normalColor;
    std::shared_ptr<Sprite> sprite;
    const std::string* trigger = &m_animationTriggers.normalTrigger;
    switch (state) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted:
        color = m_colors.highlightedColor;
        sprite = m_spriteState.highlightedSprite;
        trigger = &m_animationTriggers.highlightedTrigger;
        break;
    case SelectionState::Pressed:
        color = m_colors.pressedColor;
        sprite = m_spriteState.pressedSprite;
        trigger = &m_animationTriggers.pressedTrigger;
        break;
    case SelectionState::Selected:
        color = m_colors.selectedColor;
        sprite = m_spriteState.selectedSprite;
        trigger = &m_animationTriggers.selectedTrigger;
        break;
    case SelectionState::Disabled:
        color = m_colors.disabledColor;
        sprite = m_spriteState.disabledSprite;
        trigger = &m_animationTriggers.disabledTrigger;
        break;
    }
    switch (m_transition) {
    // Example: a pressed red of 0.7843137 with a multiplier of 1.25 is shown as about 0.98.
    case Transition::ColorTint: tint(color * m_colors.colorMultiplier, instant); break;
    case Transition::SpriteSwap:
        if (Image* img = image())
            img->setOverrideSprite(std::move(sprite));
        break;
    case Transition::Animation: m_lastTrigger = *trigger; break;
    case Transition::None: break;
    }
}

// The clone must be a Selectable, as the cast is unchecked. Settings are copied and the target
// graphic goes through the remap, but pointer flags, selection and last trigger are left out
// because they describe this instance's current use.
void Selectable::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<Selectable&>(clone);
    c.m_interactable = m_interactable;
    c.m_transition = m_transition;
    c.m_targetGraphic = remap.mapAs(m_targetGraphic.get());
    c.m_colors = m_colors;
    c.m_spriteState = m_spriteState;
    c.m_animationTriggers = m_animationTriggers;
}

} // namespace engine
