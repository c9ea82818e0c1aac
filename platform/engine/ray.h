#pragma once

#include "platform/engine/vector.h"

namespace engine {

// A half-line from origin along a unit direction (a zero direction stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    constexpr Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// A plane n . p + distance = 0 with a unit normal n.
struct Plane {
    Vector3 normal{0, 0, 1};
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::dot(normal, inPoint)) {}
    // The distance along the ray to the plane. False when the ray is parallel to the plane (the
    // direction's dot product with the normal within eight times the smallest positive float of
    // 0; enter is then 0) or the plane lies behind the origin (enter is then the negative distance).
    bool raycast(const Ray& ray, float& enter) const;
};

} // namespace engine
