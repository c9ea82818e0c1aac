/*
 * Turns a fade's linear progress into a half-cosine curve; 0.25 gives about 0.146.
 */
#include "platform/rigmesh/blend.h"

#include <cmath>
#include <numbers>

namespace rigmesh {

float ease(float x) {
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(x)));
}

} // namespace rigmesh
