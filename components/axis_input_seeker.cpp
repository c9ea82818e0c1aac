/*
 * Polls weighted input axes each frame and turns their sum into begin, change and end events.
 * m_lastValue is the state that links one frame to the next: zero means idle, so update and
 * onDisable both read it to decide which events are due.
 */
#include "components/axis_input_seeker.h"

#include "platform/engine/raw_input.h"
#include "platform/engine/survives.h"

ENGINE_DEFINE_TYPE(AxisInputSeeker, {.fullName = "AxisInputSeeker", .base = &engine::Behaviour::staticType})

void AxisInputSeeker::registerMembers(engine::MemberTable<AxisInputSeeker>& table) {
    table.field("m_lastValue", &AxisInputSeeker::m_lastValue);
}
ENGINE_DEFINE_MEMBERS(AxisInputSeeker)

void AxisInputSeeker::update() {
    float sum = 0.0f;
    // Opposite inputs can cancel: 1 * 0.5 plus -1 * 0.5 gives 0, which counts as idle.
    for (const InputSource& source : m_inputSources)
        sum += engine::Input::getAxis(source.name) * source.weight;
    if (sum == m_lastValue)
        return;
    if (m_lastValue == 0.0f && (!engine::raiseEvent(m_onOperating, *this, true) || !isActiveAndEnabled()))
        return;
    // Stored before onChanged, so that a listener disabling the seeker at a nonzero sum lets
    // onDisable raise the closing pair.
    m_lastValue = sum;
    if (!engine::raiseEvent(m_onChanged, *this, sum) || !isActiveAndEnabled())
        return;
    if (sum == 0.0f)
        engine::raiseEvent(m_onOperating, *this, false);
}

void AxisInputSeeker::onDisable() {
    if (m_lastValue == 0.0f)
        return;
    m_lastValue = 0.0f;
    // Both are raised, whatever the first one's listeners do to this seeker.
    const auto operating = m_onOperating;
    engine::raiseEvent(m_onChanged, *this, 0.0f);
    operating->invoke(false);
}

void AxisInputSeeker::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<AxisInputSeeker&>(clone);
    c.m_inputSources = m_inputSources;
    m_onOperating->copyStoredListenersTo(*c.m_onOperating, remap);
    m_onChanged->copyStoredListenersTo(*c.m_onChanged, remap);
}
