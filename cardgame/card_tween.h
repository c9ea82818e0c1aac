#pragma once

// The cards' constant-speed tween with overshoot detection: each axis moves at (target - start) /
// time and takes the target, arriving, in the frame where the rest would be zero or change sign
// (or is not a number). A track stops moving in the frame where all its axes arrived.

#include "platform/engine/vector.h"

namespace engine {
class Transform;
}

struct CardTweenTrack {
    engine::Vector3 target;
    engine::Vector3 speed;
    engine::Vector3 sign;
    bool moving = true;

    static CardTweenTrack make(engine::Vector3 from, engine::Vector3 to, float time);
    // One frame of dt seconds from value; value is written, moving cleared when all axes arrived.
    void step(engine::Vector3& value, float dt);
};

// One frame of a track on a transform's local position or local scale: the value is read, stepped
// and written back, all only while the track moves.
void stepLocalPosition(CardTweenTrack& track, engine::Transform& transform, float dt);
void stepLocalScale(CardTweenTrack& track, engine::Transform& transform, float dt);

// The same on one number (a hand card's z angle).
struct CardTweenAxis {
    float target = 0, speed = 0, sign = 0;
    bool moving = true;

    static CardTweenAxis make(float from, float to, float time);
    void step(float& value, float dt);
};
