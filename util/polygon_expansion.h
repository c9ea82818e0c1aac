#pragma once

// Polygon border expansion and triangle subdivision on UI vertices.
//
// Expansion moves a polygon's corner outward (positive thickness) or inward (negative) so that a
// border of even thickness can be drawn along the polygon. Subdivision splits a triangle into
// (L + 1)^2 smaller ones, each wound like the source, so that a non-affine transformation can be
// applied per vertex without seams.
//
// The subdivision works on any UI vertex type with the engine's fields: `position`, `normal`
// (Vector3), `tangent`, `uv0` to `uv3` (Vector4) and `color` (Color32). A triangle stream is a
// std::vector of such vertices, three per triangle.

#include "platform/engine/math.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace UnityExtendUtility {

template <typename V>
concept UIVertexLike = requires(V v) {
    { v.position } -> std::convertible_to<engine::Vector3>;
    { v.normal } -> std::convertible_to<engine::Vector3>;
    { v.tangent } -> std::convertible_to<engine::Vector4>;
    { v.color } -> std::convertible_to<engine::Color32>;
    { v.uv0 } -> std::convertible_to<engine::Vector4>;
    { v.uv1 } -> std::convertible_to<engine::Vector4>;
    { v.uv2 } -> std::convertible_to<engine::Vector4>;
    { v.uv3 } -> std::convertible_to<engine::Vector4>;
};

// Border expansion.

// The distance of `point` from the line through the origin along `axis`; NaN for a zero axis.
float caculateDistanceToAxis(engine::Vector3 point, engine::Vector3 axis);

// The point on the bisector of the two axes that lies `distance` away from the line along
// `axis1`; the unscaled bisector when that distance cannot be measured (parallel or zero axes).
engine::Vector3 caculatePointSameInsideDistanceToAxises(float distance, engine::Vector3 axis1, engine::Vector3 axis2);

// The corner `target` (with neighbours `consecutive1` and `consecutive2`) moved so that it lies
// |thick| away from both edge lines: away from `insideFlat` (any point inside the polygon) for a
// positive `thick`, towards it for a negative one. Collinear edges leave the corner in place.
void caculatePolygonExpandBordPoint(engine::Vector3 insideFlat, engine::Vector3 target, engine::Vector3 consecutive1,
    engine::Vector3 consecutive2, float thick, engine::Vector3& output);

// Subdivision.

namespace detail {

inline float mix(float a, float b, float rate) { return a * (1.0f - rate) + b * rate; }
inline engine::Vector3 mix(engine::Vector3 a, engine::Vector3 b, float rate) {
    return {mix(a.x, b.x, rate), mix(a.y, b.y, rate), mix(a.z, b.z, rate)};
}
inline engine::Vector4 mix(engine::Vector4 a, engine::Vector4 b, float rate) {
    return {mix(a.x, b.x, rate), mix(a.y, b.y, rate), mix(a.z, b.z, rate), mix(a.w, b.w, rate)};
}
inline engine::Color32 mix(engine::Color32 a, engine::Color32 b, float rate) {
    auto channel = [rate](uint8_t x, uint8_t y) { return engine::channelToByte(mix(x / 255.0f, y / 255.0f, rate)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// 3 (L + 1)^2, refused when it does not fit the 32-bit count.
inline int64_t splitVertexCount(int32_t splitLevel) {
    if (splitLevel < 0)
        return 0;
    const int64_t side = int64_t(splitLevel) + 1;
    if (side * side > std::numeric_limits<int32_t>::max() / 3)
        throw std::invalid_argument("split level " + std::to_string(splitLevel) + " makes too many vertices");
    return 3 * side * side;
}

} // namespace detail

// Every attribute interpolated as begin (1 - rate) + end rate, the colour on channels in [0, 1];
// the rate is not clamped.
template <UIVertexLike V>
V caculateMiddleVertex(const V& vertexBegin, const V& vertexEnd, float middleRate) {
    V result = vertexBegin;
    result.position = detail::mix(vertexBegin.position, vertexEnd.position, middleRate);
    result.normal = detail::mix(vertexBegin.normal, vertexEnd.normal, middleRate);
    result.tangent = detail::mix(vertexBegin.tangent, vertexEnd.tangent, middleRate);
    result.color = detail::mix(vertexBegin.color, vertexEnd.color, middleRate);
    result.uv0 = detail::mix(vertexBegin.uv0, vertexEnd.uv0, middleRate);
    result.uv1 = detail::mix(vertexBegin.uv1, vertexEnd.uv1, middleRate);
    result.uv2 = detail::mix(vertexBegin.uv2, vertexEnd.uv2, middleRate);
    result.uv3 = detail::mix(vertexBegin.uv3, vertexEnd.uv3, middleRate);
    return result;
}

// The two ends of subdivision row `currentLevel`, with the edges vertex0-vertex1 and
// vertex0-vertex2 cut into splitLevel + 1 equal steps: vertex0 twice at level 0 or below, the far
// corners themselves at splitLevel + 1 or above.
template <UIVertexLike V>
void caculateTrapeWaist(V& vW1, V& vW2, const V& vertex0, const V& vertex1, const V& vertex2, int32_t currentLevel,
    int32_t splitLevel) {
    if (currentLevel <= 0) {
        vW1 = vertex0;
        vW2 = vertex0;
    } else if (int64_t(currentLevel) >= int64_t(splitLevel) + 1) {
        vW1 = vertex1;
        vW2 = vertex2;
    } else {
        const float rate = float(currentLevel) / float(int64_t(splitLevel) + 1);
        vW1 = caculateMiddleVertex(vertex0, vertex1, rate);
        vW2 = caculateMiddleVertex(vertex0, vertex2, rate);
    }
}

// Appends the triangle (vertex0, vertex1, vertex2) cut into (L + 1)^2 triangles, row by row from
// vertex0, each row from the vertex1 side to the vertex2 side, each wound like the source.
// Returns the number of vertices appended, 3 (L + 1)^2; a negative level appends nothing. A level
// whose count does not fit 32 bits is refused with std::invalid_argument before anything is
// appended.
template <UIVertexLike V>
int32_t appendSplitedTriangles(std::vector<V>& output, V vertex0, V vertex1, V vertex2, int32_t splitLevel) {
    const int64_t count = detail::splitVertexCount(splitLevel);
    if (count == 0)
        return 0;
    output.reserve(output.size() + static_cast<std::size_t>(count));
    const std::size_t before = output.size();
    V a1, a2, b1, b2;
    for (int32_t k = 0; k <= splitLevel; ++k) {
        caculateTrapeWaist(a1, a2, vertex0, vertex1, vertex2, k, splitLevel);
        caculateTrapeWaist(b1, b2, vertex0, vertex1, vertex2, k + 1, splitLevel);
        output.push_back(a1);
        output.push_back(b1);
        if (k >= 1) {
            V a = a1;
            V b = caculateMiddleVertex(b1, b2, 1.0f / float(k + 1));
            output.push_back(b);
            for (int32_t i = 0; i + 2 <= k; ++i) {
                V p = caculateMiddleVertex(a1, a2, float(i + 1) / float(k));
                V q = caculateMiddleVertex(b1, b2, float(i + 2) / float(k + 1));
                output.push_back(b);
                output.push_back(p);
                output.push_back(a);
                output.push_back(p);
                output.push_back(b);
                output.push_back(q);
                a = p;
                b = q;
            }
            output.push_back(b);
            output.push_back(a2);
            output.push_back(a);
            output.push_back(a2);
            output.push_back(b);
        }
        output.push_back(b2);
    }
    return static_cast<int32_t>(output.size() - before);
}

// Applies the triangle form to each complete group of three vertices of `triangleSource` in order
// (a trailing incomplete group is skipped) and returns the number of vertices appended.
// `triangleSource` may be `output` itself: only the vertices it held at the call are split.
template <UIVertexLike V>
int32_t appendSplitedTriangles(std::vector<V>& output, const std::vector<V>& triangleSource, int32_t splitLevel) {
    const std::size_t triangles = triangleSource.size() / 3;
    const int64_t perTriangle = detail::splitVertexCount(splitLevel);
    if (perTriangle != 0 && int64_t(triangles) > std::numeric_limits<int32_t>::max() / perTriangle)
        throw std::invalid_argument("splitting " + std::to_string(triangles) + " triangles at level " +
            std::to_string(splitLevel) + " makes too many vertices");
    int32_t appended = 0;
    for (std::size_t t = 0; t < triangles; ++t) {
        // Copies taken before appending, since the source may be the output.
        V v0 = triangleSource[3 * t];
        V v1 = triangleSource[3 * t + 1];
        V v2 = triangleSource[3 * t + 2];
        appended += appendSplitedTriangles(output, std::move(v0), std::move(v1), std::move(v2), splitLevel);
    }
    return appended;
}

} // namespace UnityExtendUtility
