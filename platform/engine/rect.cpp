/*
 * Tests rectangles against points and each other, converts points to fractions, and prints Rect
 * and Bounds.
 */
#include "platform/engine/rect.h"

#include <algorithm>
#include <ostream>

namespace engine {
namespace {

// Orders each axis separately: x 5 with width -3 has edges 5 and 2, and becomes x 2 with width 3.
Rect normalised(const Rect& r) {
    return Rect::minMaxRect(std::min(r.xMin(), r.xMax()), std::min(r.yMin(), r.yMax()), std::max(r.xMin(), r.xMax()),
                            std::max(r.yMin(), r.yMax()));
}

} // namespace

bool Rect::contains(Vector2 p, bool allowInverse) const {
    const Rect r = allowInverse ? normalised(*this) : *this;
    return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
}

bool Rect::overlaps(const Rect& other, bool allowInverse) const {
    const Rect a = allowInverse ? normalised(*this) : *this;
    const Rect b = allowInverse ? normalised(other) : other;
    // A zero-width rectangle strictly inside another still overlaps it: for 5..5 against 0..10,
    // both 10 > 5 and 0 < 5 hold.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

Vector2 Rect::pointToNormalized(const Rect& r, Vector2 p) {
    return {Mathf::inverseLerp(r.x, r.xMax(), p.x), Mathf::inverseLerp(r.y, r.yMax(), p.y)};
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}

} // namespace engine
