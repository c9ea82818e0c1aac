#pragma once

// engine::isFinite for vectors: true when no component is NaN or infinite.

#include "platform/engine/vector.h"

#include <cmath>

namespace engine {

inline bool isFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace engine
