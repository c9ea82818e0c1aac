/*
 * Builds tweens and advances them by a frame's time. The make functions fix speed and direction
 * sign once from start, target and duration. A step adds speed times dt to the value the caller
 * passes in, so a track holds no current position of its own. The transform versions share one
 * template that takes the getter and setter as parameters.
 */
#include "cardgame/card_tween.h"

#include "platform/engine/transform.h"

namespace {

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// One axis: true when it arrived (took the target).
bool stepAxis(float& value, float target, float speed, float sign, float dt) {
    const float next = value + speed * dt;
    // With value 0, target 10, speed 50 and dt 0.25, next is 12.5 and the rest is -2.5, so value
    // becomes exactly 10. The negated test makes a NaN count as arrival too.
    if (!((target - next) * sign > 0)) {
        value = target;
        return true;
    }
    value = next;
    return false;
}

template <engine::Vector3 (engine::Transform::*Get)() const, void (engine::Transform::*Set)(engine::Vector3)>
void stepOn(CardTweenTrack& track, engine::Transform& transform, float dt) {
    if (!track.moving)
        return;
    engine::Vector3 value = (transform.*Get)();
    track.step(value, dt);
    (transform.*Set)(value);
}

} // namespace

CardTweenTrack CardTweenTrack::make(engine::Vector3 from, engine::Vector3 to, float time) {
    CardTweenTrack t;
    t.target = to;
    t.speed = (to - from) / time;
    t.sign = {signOf(t.speed.x), signOf(t.speed.y), signOf(t.speed.z)};
    return t;
}

void CardTweenTrack::step(engine::Vector3& value, float dt) {
    if (!moving)
        return;
    // All three axes are stepped before the test, since calls chained with && would skip the later
    // ones. An axis that arrived earlier overshoots again and is put back on its target.
    const bool x = stepAxis(value.x, target.x, speed.x, sign.x, dt);
    const bool y = stepAxis(value.y, target.y, speed.y, sign.y, dt);
    const bool z = stepAxis(value.z, target.z, speed.z, sign.z, dt);
    if (x && y && z)
        moving = false;
}

void stepLocalPosition(CardTweenTrack& track, engine::Transform& transform, float dt) {
    stepOn<&engine::Transform::localPosition, &engine::Transform::setLocalPosition>(track, transform, dt);
}

void stepLocalScale(CardTweenTrack& track, engine::Transform& transform, float dt) {
    stepOn<&engine::Transform::localScale, &engine::Transform::setLocalScale>(track, transform, dt);
}

CardTweenAxis CardTweenAxis::make(float from, float to, float time) {
    CardTweenAxis t;
    t.target = to;
    t.speed = (to - from) / time;
    t.sign = signOf(t.speed);
    return t;
}

void CardTweenAxis::step(float& value, float dt) {
    if (moving && stepAxis(value, target, speed, sign, dt))
        moving = false;
}
