#include "platform/engine/math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EulerCase {
    const char* name;
    Vector3 in;
    Vector3 readBack;
};

TEST(Quaternion, EulerReadsBackInZeroTo360) {
    const EulerCase cases[] = {
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"positive", {10, 20, 30}, {10, 20, 30}},
        {"negative wraps", {-10, -20, -30}, {350, 340, 330}},
        {"above 360 wraps", {370, 725, 400}, {10, 5, 40}},
        {"y only", {0, 270, 0}, {0, 270, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.readBack.x, 1e-3f);
        EXPECT_NEAR(e.y, c.readBack.y, 1e-3f);
        EXPECT_NEAR(e.z, c.readBack.z, 1e-3f);
    }
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::euler(90, 90, 90);
    Quaternion expected = Quaternion::angleAxis(90, Vector3::up()) * Quaternion::angleAxis(90, Vector3::right()) *
                          Quaternion::angleAxis(90, Vector3::forward());
    EXPECT_TRUE(q == expected);
    // z then x then y carries the right axis to the up axis... by hand: z90 sends x to y; x90 sends y to z;
    // y90 sends z to x.
    Vector3 v = q * Vector3::right();
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

} // namespace
} // namespace engine
