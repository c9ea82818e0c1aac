#pragma once

// Constraints, as data: the engine keeps a constraint's settings and sources and moves nothing.
//   engine::IConstraint         what every kind shares; a lookup by this interface finds every kind
//   engine::ConstraintSource    a source transform (held weakly) and its weight
//   engine::PositionConstraint, RotationConstraint, ScaleConstraint, ParentConstraint,
//   AimConstraint, LookAtConstraint
//
// A source whose node is destroyed reads as a null transform; it stays in the list until removed.
// Weights are kept as given.

#include "platform/engine/component.h"

#include <vector>

namespace engine {

struct ConstraintSource {
    WeakRef<Transform> sourceTransform;
    float weight = 1.0f;
};

class IConstraint {
    ENGINE_INTERFACE(IConstraint)
public:
    virtual ~IConstraint() = default;

    // Settings.
    virtual bool constraintActive() const = 0;
    virtual void setConstraintActive(bool active) = 0;
    virtual bool locked() const = 0;
    virtual void setLocked(bool locked) = 0;
    virtual float weight() const = 0;
    virtual void setWeight(float weight) = 0;

    // Sources. An index outside 0 to sourceCount() - 1 throws std::out_of_range.
    virtual int sourceCount() const = 0;
    virtual ConstraintSource getSource(int index) const = 0;
    virtual void setSource(int index, ConstraintSource source) = 0;
    virtual std::vector<ConstraintSource> getSources() const = 0;
    virtual void setSources(std::vector<ConstraintSource> sources) = 0;
    // Appends; answers the new source's index.
    virtual int addSource(ConstraintSource source) = 0;
    virtual void removeSource(int index) = 0;
};

namespace detail {
// The shared implementation of the constraint kinds.
class ConstraintBehaviour : public Behaviour, public IConstraint {
public:
    bool constraintActive() const override { return m_active; }
    void setConstraintActive(bool active) override { m_active = active; }
    bool locked() const override { return m_locked; }
    void setLocked(bool locked) override { m_locked = locked; }
    float weight() const override { return m_weight; }
    void setWeight(float weight) override { m_weight = weight; }

    int sourceCount() const override { return static_cast<int>(m_sources.size()); }
    ConstraintSource getSource(int index) const override;
    void setSource(int index, ConstraintSource source) override;
    std::vector<ConstraintSource> getSources() const override { return m_sources; }
    void setSources(std::vector<ConstraintSource> sources) override { m_sources = std::move(sources); }
    int addSource(ConstraintSource source) override;
    void removeSource(int index) override;

    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    ConstraintBehaviour() = default;

private:
    size_t checkedIndex(int index) const;

    std::vector<ConstraintSource> m_sources;
    float m_weight = 1.0f;
    bool m_active = false;
    bool m_locked = false;
};
} // namespace detail

class PositionConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(PositionConstraint)
};
class RotationConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(RotationConstraint)
};
class ScaleConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(ScaleConstraint)
};
class ParentConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(ParentConstraint)
};
class AimConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(AimConstraint)
};
class LookAtConstraint final : public detail::ConstraintBehaviour {
    ENGINE_OBJECT(LookAtConstraint)
};

} // namespace engine
