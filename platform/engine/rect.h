#pragma once

// Rect: x, y, width and height. Negative sizes are allowed: xMax is x + width whatever its sign.
// Bounds: an axis-aligned box as centre and extents (half sizes).

#include "platform/engine/vector.h"

#include <iosfwd>

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect minMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static constexpr Rect zero() { return {}; }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // The edges: for a negative size the "min" edge is the larger number, as the engine keeps it.
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Setting an edge keeps the opposite edge where it was.
    constexpr void setXMin(float v) { float mx = xMax(); x = v; width = mx - x; }
    constexpr void setYMin(float v) { float my = yMax(); y = v; height = my - y; }
    constexpr void setXMax(float v) { width = v - x; }
    constexpr void setYMax(float v) { height = v - y; }
    constexpr void setCenter(Vector2 c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
    constexpr void setSize(Vector2 s) { width = s.x; height = s.y; }
    constexpr void setPosition(Vector2 p) { x = p.x; y = p.y; }

    // Inside when xMin <= p.x < xMax and yMin <= p.y < yMax. With allowInverse, a rectangle with a
    // negative size is tested as its normalised form.
    bool contains(Vector2 p, bool allowInverse = false) const;
    // Open overlap test (touching edges do not overlap); allowInverse as for contains.
    bool overlaps(const Rect& other, bool allowInverse = false) const;
    // The point at the given fractions of the rectangle (0,0 = min corner), and the reverse.
    static constexpr Vector2 normalizedToPoint(const Rect& r, Vector2 t) {
        return {r.x + r.width * Mathf::clamp01(t.x), r.y + r.height * Mathf::clamp01(t.y)};
    }
    static Vector2 pointToNormalized(const Rect& r, Vector2 p);
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Rect& r);

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void setSize(Vector3 s) { extents = s * 0.5f; }
    constexpr void setMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    constexpr void encapsulate(Vector3 p) { setMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
    constexpr void encapsulate(const Bounds& b) {
        encapsulate(b.center - b.extents);
        encapsulate(b.center + b.extents);
    }
    constexpr void expand(float amount) { extents = extents + Vector3(amount, amount, amount) * 0.5f; }
    // Inclusive on every face.
    constexpr bool contains(Vector3 p) const {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    constexpr bool intersects(const Bounds& b) const {
        Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Bounds& b);

} // namespace engine
