#pragma once

// The runtime's parameter blend modes and the sine easing of its fades.

#include <cstdint>

namespace rigmesh {

// How a value is blended into a parameter: replaces it, is added to it, or multiplies it.
enum class BlendMode : std::int32_t { Override = 0, Additive = 1, Multiply = 2 };

// Sine easing of a fade: 0 for x < 0, 1 for x > 1, else 0.5 - 0.5 cos(pi x), the cosine taken in
// double precision. A NaN stays NaN.
float ease(float x);

} // namespace rigmesh
