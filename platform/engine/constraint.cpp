/*
 * Implements the source list that every constraint kind shares, and registers each kind with
 * Behaviour as base and IConstraint as interface. Access by index goes through checkedIndex, so a
 * bad index throws before the list is touched. Nothing here moves a transform.
 */
#include "platform/engine/constraint.h"

#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(IConstraint, {.fullName = "engine.Animations.IConstraint", .flags = TypeFlags::Interface})

#define ENGINE_DEFINE_CONSTRAINT(Class)                                                                              \
    ENGINE_DEFINE_TYPE(Class, {.fullName = "engine.Animations." #Class, .base = &Behaviour::staticType,             \
                               .interfaces = {&IConstraint::staticType}})
ENGINE_DEFINE_CONSTRAINT(PositionConstraint)
ENGINE_DEFINE_CONSTRAINT(RotationConstraint)
ENGINE_DEFINE_CONSTRAINT(ScaleConstraint)
ENGINE_DEFINE_CONSTRAINT(ParentConstraint)
ENGINE_DEFINE_CONSTRAINT(AimConstraint)
ENGINE_DEFINE_CONSTRAINT(LookAtConstraint)
#undef ENGINE_DEFINE_CONSTRAINT

namespace detail {

// With 3 sources, 0 to 2 pass and 3 or -1 throws. The check comes before the cast because a
// negative int would become a huge size_t.
size_t ConstraintBehaviour::checkedIndex(int index) const {
    if (index < 0 || index >= sourceCount())
        throw std::out_of_range(fmt::format("{0} '{1}' has no source {2} (it has {3})", type().name(), name(), index,
                                            sourceCount()));
    return static_cast<size_t>(index);
}

ConstraintSource ConstraintBehaviour::getSource(int index) const { return m_sources[checkedIndex(index)]; }

void ConstraintBehaviour::setSource(int index, ConstraintSource source) {
    m_sources[checkedIndex(index)] = std::move(source);
}

int ConstraintBehaviour::addSource(ConstraintSource source) {
    m_sources.push_back(std::move(source));
    return sourceCount() - 1;
}

void ConstraintBehaviour::removeSource(int index) {
    // Later sources move down by one: after removing index 0, the former source 1 is source 0, so
    // stored indices go stale.
    m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(checkedIndex(index)));
}

void ConstraintBehaviour::copyTo(Component& clone, const CloneMap& remap) const {
    // The reference cast throws std::bad_cast if the clone is not a constraint.
    auto& c = dynamic_cast<ConstraintBehaviour&>(clone);
    c.m_active = m_active;
    c.m_locked = m_locked;
    c.m_weight = m_weight;
    c.m_sources.clear();
    // A source inside the copied tree becomes its clone and one outside stays shared with the
    // original. A destroyed source is copied as null rather than dropped, so indices and weights
    // match the original's.
    for (const ConstraintSource& s : m_sources)
        c.m_sources.push_back({remap.mapAs(s.sourceTransform.get()), s.weight});
}

} // namespace detail

} // namespace engine
