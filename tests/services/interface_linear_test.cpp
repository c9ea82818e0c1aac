// Vector maths through the registered names: hand-worked rotations, the angle thresholds, opposite,
// zero and non-finite vectors, angles near plus and minus 90 degrees, and failures without reports.

#include "services/interface_linear.h"

#include "tests/services/services_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nh::test::ServicesHost;

// Checks two vector entry points by calling them through their registered names: one finds the
// Euler angles that turn one direction onto another, the other turns a vector by such angles. The
// function here builds the registration row that the fixture hands to its host, so the names exist
// before a test body runs. The NhBool answer tells whether there is a result, and the result
// itself goes to an output slot. Tests preset that slot to kMark, so a slot left alone can be told
// from a written one.
std::vector<Launcher::FamilyRegistration> linearRows() {
    return {{"ExpLinear", [](Launcher::ImplementationObjects&) {
                 InterfaceRegister::ExpLinear::RegisterInterfaceInvoke(
                     std::make_shared<NativeImplement::LinearInvoke::InterfaceLinear>());
             }}};
}

constexpr NhFloatVector3D kMark{-7.0f, -7.0f, -7.0f};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LinearTest : public ::testing::Test {
protected:
    static NhBool fromTo(NhFloatVector3D from, NhFloatVector3D to, NhFloatVector3D* out) {
        return ServicesHost::call<NhBool(NhFloatVector3D, NhFloatVector3D, NhTypeRef)>(
            "LinearInvoke", "CalculateRotationFromToVector", from, to, NhTypeRef{out});
    }
    static NhBool turn(NhFloatVector3D begin, NhFloatVector3D euler, NhFloatVector3D* out) {
        return ServicesHost::call<NhBool(NhFloatVector3D, NhFloatVector3D, NhTypeRef)>(
            "LinearInvoke", "CalculateVectorByRotation", begin, euler, NhTypeRef{out});
    }
    // The tolerance is absolute and per component, so 0 demands exact equality. Angles are
    // compared as plain numbers: 0 and 360 would count as far apart.
    static void expectNear(NhFloatVector3D actual, NhFloatVector3D expected, float tolerance) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    ServicesHost host{linearRows()};
};

TEST_F(LinearTest, EulerAnglesOfTheShortestArc) {
    // Sine and cosine of 89.9 degrees, so (0, s, c) stops 0.1 degree short of +y. The pitch to it
    // is -89.9, which comes back as 270.1, while (0, -s, c) gives 89.9 directly.
    const float s = std::sin(89.9f * 3.14159265f / 180.0f), c = std::cos(89.9f * 3.14159265f / 180.0f);
    struct Case {
        const char* name;
        NhFloatVector3D from, to, euler;
        float tolerance;
    };
    const Case kCases[] = {
        {"x to y", {1, 0, 0}, {0, 1, 0}, {0, 0, 90}, 1e-4f},
        {"the same direction", {0, 2, 0}, {0, 5, 0}, {0, 0, 0}, 0.0f},
        {"lengths do not matter", {3, 0, 0}, {0, 0.5f, 0}, {0, 0, 90}, 1e-4f},
        {"x to -y: -90 made positive", {1, 0, 0}, {0, -1, 0}, {0, 0, 270}, 1e-3f},
        {"z to y: pitch up to the pole", {0, 0, 1}, {0, 1, 0}, {270, 0, 0}, 1e-3f},
        {"z to -y: pitch down to the pole", {0, 0, 1}, {0, -1, 0}, {90, 0, 0}, 1e-3f},
        {"z to nearly y", {0, 0, 1}, {0, s, c}, {270.1f, 0, 0}, 2e-3f},
        {"z to nearly -y", {0, 0, 1}, {0, -s, c}, {89.9f, 0, 0}, 2e-3f},
        // Opposite directions turn about right x from (up x from along the x axis).
        {"z to -z about the y axis", {0, 0, 1}, {0, 0, -1}, {0, 180, 0}, 1e-3f},
        {"x to -x about the z axis", {1, 0, 0}, {-1, 0, 0}, {0, 0, 180}, 1e-3f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NhFloatVector3D out = kMark;
        EXPECT_EQ(fromTo(c.from, c.to, &out), 1);
        expectNear(out, c.euler, c.tolerance);
        // The result turns from onto to.
        NhFloatVector3D back = kMark;
        EXPECT_EQ(turn(c.from, out, &back), 1);
        // A turn keeps the length of from, so the expected end is to, rescaled. For {3, 0, 0} onto
        // {0, 0.5, 0} that is 0.5 / 0.5 * 3, giving {0, 3, 0}.
        const float fromLength = std::hypot(c.from.x, c.from.y, c.from.z);
        const float toLength = std::hypot(c.to.x, c.to.y, c.to.z);
        expectNear(back, {c.to.x / toLength * fromLength, c.to.y / toLength * fromLength, c.to.z / toLength * fromLength},
                   2e-3f * fromLength);
    }
}

TEST_F(LinearTest, AnglesArePositiveByTheThresholds) {
    using NativeImplement::LinearInvoke::InterfaceLinear;
    // The pairs bracket both limits: -0.005729578 stays as it is but -0.01 gains 360, and
    // 359.99426 stays but 359.995 loses 360. Angles a hair below zero therefore remain slightly
    // negative instead of jumping to almost 360.
    const std::pair<float, float> kAngles[] = {
        {-0.001f, -0.001f}, {-0.005729578f, -0.005729578f}, {-0.01f, 359.99f}, {-90.0f, 270.0f},
        {-180.0f, 180.0f},  {359.99426f, 359.99426f},       {359.995f, 359.995f - 360.0f}, {180.0f, 180.0f},
    };
    for (const auto& [raw, expected] : kAngles)
        EXPECT_FLOAT_EQ(InterfaceLinear::normalizeAngle(raw), expected) << raw;
    // Through the entry point, a turn of -30 degrees about z comes back as 330.
    const float a = -30.0f * 3.14159265f / 180.0f;
    NhFloatVector3D out = kMark;
    EXPECT_EQ(fromTo({1, 0, 0}, {std::cos(a), std::sin(a), 0}, &out), 1);
    EXPECT_NEAR(out.z, 330.0f, 1e-3f);
}

TEST_F(LinearTest, VectorsTurnedByEulerAngles) {
    struct Case {
        NhFloatVector3D begin, euler, end;
    };
    // The last two rows fix the order. With {90, 90, 0}, x turned about x stays put and then goes
    // to -z about y; turning about y first would end at +y instead.
    const Case kCases[] = {
        {{1, 0, 0}, {0, 90, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 0, 90}, {0, 1, 0}},
        {{0, 0, 1}, {90, 0, 0}, {0, -1, 0}},
        {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}},
        {{0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
        // z first, then x, then y.
        {{1, 0, 0}, {90, 90, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 90, 90}, {0, 1, 0}},
    };
    for (const Case& c : kCases) {
        NhFloatVector3D out = kMark;
        EXPECT_EQ(turn(c.begin, c.euler, &out), 1);
        expectNear(out, c.end, 1e-5f);
    }
    // A null slot only drops the result; the answer is still 1.
    EXPECT_EQ(turn({1, 0, 0}, {0, 90, 0}, nullptr), 1);
    EXPECT_EQ(fromTo({1, 0, 0}, {0, 1, 0}, nullptr), 1);
}

TEST_F(LinearTest, ZeroAndNonFiniteVectorsAnswerFalseWithoutAReport) {
    const NhFloatVector3D kInvalid[] = {{0, 0, 0}, {kNaN, 0, 1}, {0, INFINITY, 0}, {0, 0, -INFINITY}};
    for (const NhFloatVector3D& v : kInvalid) {
        NhFloatVector3D out = kMark;
        EXPECT_EQ(fromTo(v, {0, 1, 0}, &out), 0);
        // A bad vector is refused in either position, and neither refusal may touch the slot.
        EXPECT_EQ(fromTo({0, 1, 0}, v, &out), 0);
        EXPECT_EQ(out.x, kMark.x);
        if (v.x == 0 && v.y == 0 && v.z == 0)
            continue; // a zero vector turns to zero
        EXPECT_EQ(turn(v, {0, 0, 0}, &out), 0);
        EXPECT_EQ(turn({1, 0, 0}, v, &out), 0);
        EXPECT_EQ(out.x, kMark.x);
    }
    // Refusing such input is an ordinary answer, not a failure, so no "Interface Callback" entry
    // may appear. Other warnings are tolerated.
    EXPECT_TRUE(host.logged(engine::LogLevel::Warning).empty() ||
                std::none_of(host.log().entries().begin(), host.log().entries().end(),
                             [](const engine::LogEntry& e) { return e.message.starts_with("Interface Callback"); }));
}

} // namespace
