#pragma once

// The hand's geometry, apart from the scene.
//   placements   where each displayed card goes: the first backMax cards on the back arc, the rest
//                on the front arc, fanned from left (positive angle) to right, each later card 0.01
//                nearer the camera; the separator's sorting order backMax + 1 lies between the arcs
//   flyInRow     the row a dealt hand flies into, centred on x = 0 at z = -1
//   MathHelper   SmoothLerp: smoothstep between two values

#include "platform/engine/record.h"
#include "platform/engine/vector.h"

#include <vector>

struct HandArc {
    float maxSpaceDegree = 0;  // between neighbours
    float maxExpandDegree = 0; // the whole fan at most
    engine::Vector3 center;
    float radius = 0;
};
ENGINE_DECLARE_RECORD(HandArc)

struct HandPlacement {
    engine::Vector3 position;
    float zRotation = 0;
    int sortingOrder = 0;
    friend bool operator==(const HandPlacement&, const HandPlacement&) = default;
};

struct HandLayout {
    int backMax = 0; // a negative value counts as 0
    HandArc back, front;

    // One placement per card of a hand of count cards.
    std::vector<HandPlacement> placements(int count) const;
    // The spread of k cards on an arc: maxSpaceDegree x (k - 1), at most maxExpandDegree.
    static float spread(const HandArc& arc, int k);
    static std::vector<engine::Vector3> flyInRow(int count, float cardWidth, float spaceWidth);
};
ENGINE_DECLARE_RECORD(HandLayout)

struct MathHelper {
    static engine::Vector3 SmoothLerp(engine::Vector3 start, engine::Vector3 end, float normalized);
    static float SmoothLerp(float start, float end, float normalized);
};
