#pragma once

// engine::Toggle: an on/off selectable. engine::ToggleGroup: a set of toggles of which at most one
// is on.
//
// Value rule: setIsOn fires the value-changed event only when the state really changes (the
// without-notify form never fires). A click flips the state. The toggle's graphic (the check
// mark) shows the state: with the fade transition its alpha cross-fades (0.1 s, ignoring the time
// scale; at once while the toggle is inactive) to 1 when on and 0 when off; with none it is set at
// once.
//
// Groups: turning a toggle of a group on turns every other toggle of the group off, each firing
// its own event. A group that does not allow switching off keeps its last toggle on: turning it
// off is refused (no event). setGroup moves the toggle into the group (an on toggle then turns the
// others off). A group that does not allow switching off turns its first toggle on when it starts
// with none on.

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/selectable.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Toggle)
public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    class ToggleEvent : public Event<bool> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<Toggle>& table);

    // Value.
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    ToggleEvent& onValueChanged() { return m_onValueChanged; }

    // Look.
    ToggleTransition toggleTransition() const { return m_toggleTransition; }
    void setToggleTransition(ToggleTransition transition) { m_toggleTransition = transition; }
    Graphic* graphic() const { return m_graphic.get(); }
    // The new graphic shows the state from the next change (or enable) on.
    void setGraphic(Graphic* graphic) { m_graphic = graphic; }

    // Group.
    ToggleGroup* group() const { return m_group.get(); }
    void setGroup(ToggleGroup* group);

    void onPointerClick(PointerEventData& eventData) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void playEffect(bool instant);

    bool m_isOn = true;
    ToggleTransition m_toggleTransition = ToggleTransition::Fade;
    WeakRef<Graphic> m_graphic;
    WeakRef<ToggleGroup> m_group;
    ToggleEvent m_onValueChanged;
};

class ToggleGroup final : public Behaviour {
    ENGINE_OBJECT(ToggleGroup)
public:
    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void setAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }

    // The registered toggles that are on, in registration order.
    std::vector<Toggle*> activeToggles() const;
    bool anyTogglesOn() const { return !activeToggles().empty(); }
    // Every registered toggle, in registration order.
    std::vector<Toggle*> toggles() const;
    // Turns every other toggle off (each firing when notify).
    void notifyToggleOn(Toggle& toggle, bool notify = true);
    void setAllTogglesOff(bool notify = true);
    // Keeps one toggle on when switching off is not allowed (the first on, else the first).
    void ensureValidState();

    void start() override;

private:
    friend class Toggle;
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);

    std::vector<WeakRef<Toggle>> m_toggles;
    bool m_allowSwitchOff = false;
};

} // namespace engine
