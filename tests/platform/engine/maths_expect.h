#pragma once

// Tolerant expectations on maths values, printing both sides on failure.

#include "platform/engine/matrix4x4.h"

#include <gtest/gtest.h>

namespace engine::testing {

inline void expectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

inline void expectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.at(row, column), expected.at(row, column), tolerance)
                << "entry (" << row << ", " << column << ")\n"
                << actual;
}

// Every entry exactly 0, as a singular matrix inverts.
inline void expectZero(const Matrix4x4& m) {
    for (float entry : m.m)
        EXPECT_EQ(entry, 0.0f) << m;
}

} // namespace engine::testing
