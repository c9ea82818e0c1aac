#pragma once

// DragCardRotator: the dragged card's tilt, which follows its motion (velocity from the change of
// its local position; zero with a frame time of 0 or while not alive), and its idle sway over a
// cycle, faded in and out by TweenHangFactor at 4 per second.

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

namespace engine {
template <class C>
class MemberTable;
} // namespace engine

class DragCardRotator final : public engine::Behaviour {
    ENGINE_OBJECT(DragCardRotator)
public:
    static void registerMembers(engine::MemberTable<DragCardRotator>& table);

    float dragRotationMax = 20, dragRotationFactor = 10, rotationResistFactor = 5;
    float hangRotationMax = 10, hangRotationNormalizedFactor = 1, t_hangleCycle = 5;
    float t = 0;
    engine::Vector3 angle;
    engine::Vector3 position;
    bool alive = true;

    void SetAlive(bool value);
    static engine::Routine TweenHangFactor(engine::WeakRef<DragCardRotator> self, float value);

    // One tilt-and-sway step of dt seconds (update runs it with the frame time).
    void step(float dt);

    void start() override;
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};
