#pragma once

// What a module could write without the host, the lean side of the mesh-building benchmarks: plain
// vertices (position, colour, texture coordinate) and triangle indices in arrays it keeps from one
// frame to the next, filled quad by quad.

#include <cmath>
#include <cstdint>
#include <vector>

namespace nh::bench {

struct PlainVertex {
    float position[3];
    uint8_t color[4];
    float uv[2];
};

struct PlainMesh {
    std::vector<PlainVertex> vertices;
    std::vector<uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    // Four corners in order around the quad, and its two triangles.
    void addQuad(const float (&corners)[4][3], const uint8_t (&color)[4]) {
        static constexpr float kUv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const auto first = static_cast<uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{corners[i][0], corners[i][1], corners[i][2]},
                                {color[0], color[1], color[2], color[3]},
                                {kUv[i][0], kUv[i][1]}});
        for (uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            indices.push_back(first + corner);
    }
};

// A rotation from Euler angles in degrees (z, then x, then y), and a vector turned by it.
struct PlainRotation {
    float x, y, z, w;

    static PlainRotation fromDegrees(const float (&degrees)[3]) {
        constexpr float kHalfRadians = 3.14159265f / 360.0f;
        const float cx = std::cos(degrees[0] * kHalfRadians), sx = std::sin(degrees[0] * kHalfRadians);
        const float cy = std::cos(degrees[1] * kHalfRadians), sy = std::sin(degrees[1] * kHalfRadians);
        const float cz = std::cos(degrees[2] * kHalfRadians), sz = std::sin(degrees[2] * kHalfRadians);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                cy * cx * cz + sy * sx * sz};
    }
    void turn(const float (&v)[3], float (&out)[3]) const {
        const float t[3] = {2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0])};
        out[0] = v[0] + w * t[0] + (y * t[2] - z * t[1]);
        out[1] = v[1] + w * t[1] + (z * t[0] - x * t[2]);
        out[2] = v[2] + w * t[2] + (x * t[1] - y * t[0]);
    }
};

} // namespace nh::bench
