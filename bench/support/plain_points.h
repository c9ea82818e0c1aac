#pragma once

// What a module could write without the host, the lean side of the rigged-model benchmarks: the
// drawables' vertex positions turned by the renderer matrix (read once as plain floats) into
// plain points it keeps from frame to frame.

#include "platform/engine/matrix4x4.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace nh::bench {

using PlainPoint = std::array<float, 3>;

// Drawables: count and vertexPositions (one span of x, y pairs per drawable).
template <class Drawables>
void copyPositionsThrough(const Drawables& drawables, const engine::Matrix4x4& matrix, std::vector<PlainPoint>& out) {
    float m[3][4];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = matrix.at(row, column);
    out.clear();
    for (int d = 0; d < drawables.count; ++d) {
        std::span<const float> xy = drawables.vertexPositions[static_cast<size_t>(d)];
        for (size_t v = 0; v + 1 < xy.size(); v += 2)
            out.push_back({m[0][0] * xy[v] + m[0][1] * xy[v + 1] + m[0][3], m[1][0] * xy[v] + m[1][1] * xy[v + 1] + m[1][3],
                           m[2][0] * xy[v] + m[2][1] * xy[v + 1] + m[2][3]});
    }
}

} // namespace nh::bench
