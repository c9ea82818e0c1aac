/*
 * Tilts a card by its own motion and adds an idle sway, writing both as one local rotation. start
 * records the position so that the first step has a real point to measure from, and step stores it
 * again for the next frame. SetAlive cuts the motion input at once, while a routine fades the sway
 * through hangRotationNormalizedFactor, which step reads.
 */
#include "cardgame/drag_card_rotator.h"

#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ENGINE_DEFINE_TYPE(DragCardRotator, {.fullName = "DragCardRotator", .base = &engine::Behaviour::staticType})

void DragCardRotator::registerMembers(engine::MemberTable<DragCardRotator>& table) {
    table.field("dragRotationMax", &DragCardRotator::dragRotationMax)
        .field("dragRotationFactor", &DragCardRotator::dragRotationFactor)
        .field("rotationResistFactor", &DragCardRotator::rotationResistFactor)
        .field("hangRotationMax", &DragCardRotator::hangRotationMax)
        .field("hangRotationNormalizedFactor", &DragCardRotator::hangRotationNormalizedFactor)
        .field("t_hangleCycle", &DragCardRotator::t_hangleCycle);
}
ENGINE_DEFINE_MEMBERS(DragCardRotator)

void DragCardRotator::start() { position = transform().localPosition(); }

void DragCardRotator::update() { step(engine::Time::deltaTime()); }

void DragCardRotator::step(float dt) {
    const engine::Vector3 lp = transform().localPosition();
    engine::Vector2 v;
    if (alive && dt > 0)
        v = {(lp.x - position.x) / dt, (lp.y - position.y) / dt};
    // Speed pushes the angle and resistance pulls it back in proportion to its size, so steady
    // motion settles: with the defaults, 2 units per second gives 2 * 10 / 5 = 4 degrees.
    angle.x = std::clamp(angle.x + (v.y * dragRotationFactor - angle.x * rotationResistFactor) * dt, -dragRotationMax,
                         dragRotationMax);
    angle.y = std::clamp(angle.y + (-v.x * dragRotationFactor - angle.y * rotationResistFactor) * dt,
                         -dragRotationMax, dragRotationMax);
    angle.z = 0;
    t += dt;
    if (t > t_hangleCycle)
        t -= t_hangleCycle;
    const float p = t / t_hangleCycle * 2.0f * std::numbers::pi_v<float>;
    const float hang = hangRotationNormalizedFactor * hangRotationMax;
    // Sine and cosine make the sway circle: with the defaults it is (0, 10) at t = 0 and (10, 0)
    // at t = 1.25.
    transform().setLocalEulerAngles({hang * std::sin(p) + angle.x, hang * std::cos(p) + angle.y, angle.z});
    position = lp;
}

void DragCardRotator::SetAlive(bool value) {
    alive = value;
    // A fade still running would pull the factor against the new one.
    stopAllRoutines();
    startRoutine(TweenHangFactor(this, value ? 1.0f : 0.0f));
}

engine::Routine DragCardRotator::TweenHangFactor(engine::WeakRef<DragCardRotator> self, float value) {
    constexpr float kSpeed = 4.0f;
    if (value >= self->hangRotationNormalizedFactor) {
        while (self->hangRotationNormalizedFactor < value) {
            co_await engine::NextFrame{};
            self->hangRotationNormalizedFactor += kSpeed * engine::Time::deltaTime();
        }
    } else {
        while (self->hangRotationNormalizedFactor > value) {
            co_await engine::NextFrame{};
            self->hangRotationNormalizedFactor -= kSpeed * engine::Time::deltaTime();
        }
    }
    // The last frame's step can pass the target, so the exact value is written here.
    self->hangRotationNormalizedFactor = value;
}

void DragCardRotator::copyTo(engine::Component& clone, const CloneMap&) const {
    // The tilt, cycle time, last position and alive flag are left as the clone has them.
    auto& to = static_cast<DragCardRotator&>(clone);
    to.dragRotationMax = dragRotationMax;
    to.dragRotationFactor = dragRotationFactor;
    to.rotationResistFactor = rotationResistFactor;
    to.hangRotationMax = hangRotationMax;
    to.hangRotationNormalizedFactor = hangRotationNormalizedFactor;
    to.t_hangleCycle = t_hangleCycle;
}
