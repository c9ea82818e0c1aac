/*
 * Switches toggles on and off and keeps the toggles of a group consistent with each other. Value
 * changes by code or click go through Toggle::set, which stores the value, lets an active group
 * react, updates the graphic and then fires the event. The group answers by calling set on the
 * other toggles, so the two classes call each other, and the early return for an unchanged value
 * ends that exchange. Toggles register while enabled, and the group holds them by weak reference.
 */
#include "platform/engine/toggle.h"

#include "platform/engine/graphic.h"

#include <algorithm>

namespace engine {

ENGINE_DEFINE_TYPE(Toggle, {.fullName = "engine.UI.Toggle", .base = &Selectable::staticType,
                            .interfaces = {&IPointerClickHandler::staticType}})

void Toggle::registerMembers(MemberTable<Toggle>& table) {
    // Writing isOn by name goes through the notifying setter, so it fires the event like a direct
    // call.
    table.property("isOn", &Toggle::isOn, &Toggle::setIsOn);
    table.method("setIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}
ENGINE_DEFINE_MEMBERS(Toggle)
ENGINE_DEFINE_TYPE(ToggleGroup, {.fullName = "engine.UI.ToggleGroup", .base = &Behaviour::staticType,
                                 .flags = TypeFlags::DisallowMultiple})

namespace {
constexpr float kFadeSeconds = 0.1f;
}

// Toggle.

void Toggle::set(bool on, bool notify) {
    if (m_isOn == on)
        return;
    // Stored before the group is asked, so that anyTogglesOn already counts this toggle with its
    // new value.
    m_isOn = on;
    ToggleGroup* g = m_group.get();
    if (g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // If A is the only toggle on and is set off, the group finds none on and A goes back to
        // on, so the event test below fails. If B is turned on while A is on, A finds B on and may
        // go off, and A's event fires before B's.
        if (m_isOn || (!g->anyTogglesOn() && !g->allowSwitchOff())) {
            m_isOn = true;
            g->notifyToggleOn(*this, notify);
        }
    }
    playEffect(m_toggleTransition == ToggleTransition::None);
    if (m_isOn == on && notify)
        m_onValueChanged.invoke(m_isOn);
}

void Toggle::playEffect(bool instant) {
    Graphic* g = graphic();
    if (g == nullptr)
        return;
    g->crossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant || !isActiveAndEnabled() ? 0.0f : kFadeSeconds, true);
}

// An inactive toggle only stores the group here and registers later in onEnable. Setting the same
// group again moves an active toggle to the end of the registration order.
void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get())
        old->unregisterToggle(*this);
    m_group = group;
    if (group != nullptr && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (m_isOn)
            group->notifyToggleOn(*this);
    }
}

void Toggle::onPointerClick(PointerEventData& eventData) {
    if (!mayAct(eventData))
        return;
    setIsOn(!m_isOn);
}

// A toggle that was switched on while disabled had no effect on its group, so the others are
// turned off now. The graphic is set without a fade.
void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = m_group.get()) {
        g->registerToggle(*this);
        if (m_isOn && g->isActiveAndEnabled())
            g->notifyToggleOn(*this);
    }
    playEffect(true);
}

// Once unregistered, a disabled toggle no longer counts as the one that is on, and the group does
// not turn it off.
void Toggle::onDisable() {
    if (ToggleGroup* g = m_group.get())
        g->unregisterToggle(*this);
    Selectable::onDisable();
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = m_group.get())
        g->unregisterToggle(*this);
}

void Toggle::copyTo(Component& clone, const CloneMap& remap) const {
    Selectable::copyTo(clone, remap);
    auto& c = static_cast<Toggle&>(clone);
    // The fields are written directly, so copying fires no event and does not touch a group.
    // Registration is left to the clone's own onEnable.
    c.m_isOn = m_isOn;
    c.m_toggleTransition = m_toggleTransition;
    c.m_graphic = remap.mapAs(m_graphic.get());
    c.m_group = remap.mapAs(m_group.get());
    m_onValueChanged.copyStoredListenersTo(c.m_onValueChanged, remap);
}

// ToggleGroup.

void ToggleGroup::registerToggle(Toggle& toggle) {
    WeakRef<Toggle> ref = &toggle;
    // Both setGroup and onEnable register, so a toggle already listed keeps its place.
    if (std::find(m_toggles.begin(), m_toggles.end(), ref) == m_toggles.end())
        m_toggles.push_back(ref);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    const WeakRef<Toggle> ref = &toggle;
    // Also drops the references of toggles that no longer exist.
    std::erase_if(m_toggles, [&](const WeakRef<Toggle>& t) { return t == ref || !t; });
}

// Returns a new vector, so a loop over it is not upset when a listener registers or unregisters
// toggles on the way.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& ref : m_toggles)
        if (Toggle* t = ref.get())
            out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn())
            out.push_back(t);
    return out;
}

// The given toggle must already be on. Otherwise, in a group that does not allow switching off,
// the last of the others would refuse to go off.
void ToggleGroup::notifyToggleOn(Toggle& toggle, bool notify) {
    for (Toggle* t : toggles())
        if (t != &toggle) {
            if (notify)
                t->setIsOn(false);
            else
                t->setIsOnWithoutNotify(false);
        }
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool allow = m_allowSwitchOff;
    // Lifted for the loop, because Toggle::set would otherwise turn the last toggle back on. The
    // earlier setting is restored afterwards.
    m_allowSwitchOff = true;
    for (Toggle* t : toggles())
        notify ? t->setIsOn(false) : t->setIsOnWithoutNotify(false);
    m_allowSwitchOff = allow;
}

// With A off and B and C on, B stays on and C is turned off, even where switching off is allowed.
// An empty group is left as it is.
void ToggleGroup::ensureValidState() {
    std::vector<Toggle*> all = toggles();
    if (all.empty())
        return;
    std::vector<Toggle*> on = activeToggles();
    if (on.empty()) {
        if (!m_allowSwitchOff)
            all.front()->setIsOn(true);
        return;
    }
    if (on.size() > 1)
        notifyToggleOn(*on.front());
}

void ToggleGroup::start() { ensureValidState(); }

} // namespace engine
