/*
 * Checks the physics rig in stages: the angle and range maths, small chains worked out by hand,
 * files the reader must refuse, extreme and random files it may accept, and last the driver inside
 * a loaded model. The hand-worked tests share one path: setting and file build the JSON text,
 * LoadFrom parses it, ToRig binds ids to parameters through a fetcher, and Evaluate moves the
 * particles and writes the outputs. A rig keeps its particles between calls, so several tests run
 * one 60 s step to settle the chain before the step they measure.
 */
#include "models/rigged/live2d_cubism_physics.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/rigmesh/core_model.h"
#include "tests/models/rigged/rig_fixture.h"
#include "tests/support/finite_floats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using l2dfixed::CubismDataAsset;
using l2dfixed::Live2dCubismControler;
using l2dfixed::Live2dCubismModel;
using namespace l2dfixed::Physics;
using Json = nlohmann::json;
using Math = Live2dCubismPhysicsMath;

// A free-standing parameter.
class TestParameter final : public CubismDataAsset::IParameterInterface {
public:
    TestParameter(float min, float max, float value) : m_min(min), m_max(max), m_value(value) {}
    float value() const override { return m_value; }
    // Stores the value as given, without clamping it to the range, so that out-of-range and NaN
    // values reach the physics code. This also lets a test see when that code writes a clamped
    // value back.
    void setValue(float value) override { m_value = value; }
    float minimumValue() const override { return m_min; }
    float maximumValue() const override { return m_max; }
    // Zero whatever the range is, even for a range that does not contain zero.
    float defaultValue() const override { return 0.0f; }

private:
    float m_min, m_max, m_value;
};

TEST(PhysicsMathTest, NormaliseAndDirections) {
    // In the first row 15 lies halfway from the middle 0 to the end 30, so it maps to half of 10,
    // which is 5. With inverted true the sign is kept, with false it flips to -5. The row with an
    // empty range must give 0 rather than a division by zero, and the last row shows that swapped
    // limits count as the same range.
    struct Row {
        float min, max, value;
        bool inverted;
        float expected, valueAfter;
    } rows[] = {
        {-30, 30, 15, true, 5, 15}, {-30, 30, 15, false, -5, 15}, {-30, 30, 40, true, 10, 30},
        {-30, 30, -45, true, -10, -30}, {0, 0, 0, true, 0, 0}, {30, -30, 15, true, 5, 15},
    };
    for (const Row& row : rows) {
        TestParameter parameter(row.min, row.max, row.value);
        EXPECT_FLOAT_EQ(Math::Normalize(parameter, -10, 10, 0, row.inverted), row.expected) << row.value;
        // Normalize has a side effect on its parameter: 40 in -30..30 is written back as 30 and
        // -45 as -30, while values inside the range stay untouched.
        EXPECT_FLOAT_EQ(parameter.value(), row.valueAfter);
    }
    // The result is the angle of the second direction minus that of the first: +x is at 0 and +y
    // at Pi / 2, hence -Pi / 2.
    EXPECT_NEAR(Math::DirectionToRadian({0, 1}, {1, 0}), -Math::Pi / 2, 1e-6f);
    // The two directions lie just below and just above the -x axis, where atan2 jumps between -Pi
    // and Pi. The raw difference is almost 2 Pi; wrapped, it is the small turn of about -0.0002.
    float wrapped = Math::DirectionToRadian({-1, -0.0001f}, {-1, 0.0001f});
    EXPECT_LT(wrapped, 0.0f);
    EXPECT_GT(wrapped, -0.001f);
    EXPECT_NEAR(Math::GetAngleDiff(3.0f, -3.0f), 6.0f - Math::TwoPi, 1e-5f);
    // The same pair of directions as in the radian check, but here the sign is the opposite one:
    // +90, not -90. The two functions are not interchangeable through a change of unit.
    EXPECT_NEAR(Math::DirectionToDegrees({0, 1}, {1, 0}), 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Math::GetRangeValue(4, -2), 6.0f);
    // The middle of the range, whichever limit comes first: -2 + 6 / 2 = 1.
    EXPECT_FLOAT_EQ(Math::GetDefaultValue(4, -2), 1.0f);
    EXPECT_NEAR(Math::RadianToDegrees(Math::DegreesToRadian(30.0f)), 30.0f, 1e-4f);
}

// Wrapping is a remainder: every float returns at once, in [-Pi, Pi], and a non-finite angle gives 0.
TEST(PhysicsMathTest, AngleDifferencesOfAnySizeReturnAtOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    const struct {
        float q1, q2;
    } rows[] = {{1e9f, 0}, {-1e9f, 0}, {1e30f, 0}, {max, -max}, {max, 0}, {0, -1e30f}, {1e9f, 1e9f}};
    for (const auto& row : rows) {
        const float diff = Math::GetAngleDiff(row.q1, row.q2);
        SCOPED_TRACE(testing::Message() << row.q1 << " - " << row.q2 << " = " << diff);
        EXPECT_LE(std::fabs(diff), Math::Pi);
        // The expected value subtracts in double, because max - (-max) is infinite in float. The
        // remainder then picks the nearest multiple of 2 Pi, which bounds the result by Pi in both
        // directions.
        EXPECT_FLOAT_EQ(diff, float(std::remainder(double(row.q1) - double(row.q2), double(Math::TwoPi))));
    }
    EXPECT_EQ(Math::GetAngleDiff(inf, 0), 0.0f);
    EXPECT_EQ(Math::GetAngleDiff(0, -inf), 0.0f);
    // Infinity minus infinity is NaN, so this covers a difference that is not finite in another
    // way than the two checks before it.
    EXPECT_EQ(Math::GetAngleDiff(inf, inf), 0.0f);
    EXPECT_EQ(Math::GetAngleDiff(std::numeric_limits<float>::quiet_NaN(), 1), 0.0f);
    EXPECT_EQ(Math::DirectionToRadian({std::numeric_limits<float>::quiet_NaN(), 0}, {1, 0}), 0.0f);
}

// One setting over the given inputs and outputs, vertices of the given radii (mobility, delay and
// acceleration 1), position normalisation -1..1 and angle normalisation -90..90.
Json setting(Json inputs, Json outputs, std::initializer_list<float> radii) {
    // Every vertex gets the same position, since the chain is laid out from the radii alone. The
    // first radius belongs to the root; {0, 3, 2} puts the particles at y = 0, 3 and 5.
    Json vertices = Json::array();
    for (float radius : radii)
        vertices.push_back({{"Position", {{"X", 0}, {"Y", 0}}}, {"Mobility", 1}, {"Delay", 1}, {"Acceleration", 1},
                            {"Radius", radius}});
    return {{"Id", "S"},
            {"Input", std::move(inputs)},
            {"Output", std::move(outputs)},
            {"Vertices", std::move(vertices)},
            {"Normalization",
             {{"Position", {{"Minimum", -1}, {"Default", 0}, {"Maximum", 1}}},
              {"Angle", {{"Minimum", -90}, {"Default", 0}, {"Maximum", 90}}}}}};
}
// A weight of 100 is the full share: with reflect on, a value of 10 in -10..10 moves the root to x
// = 1 under the -1..1 normalisation. Reflect defaults to true so that root and parameter move with
// the same sign.
Json input(const char* id, const char* type, float weight = 100, bool reflect = true) {
    return {{"Source", {{"Target", "Parameter"}, {"Id", id}}}, {"Weight", weight}, {"Type", type}, {"Reflect", reflect}};
}
// The vertex must be at least 1 for an angle output, which measures the segment from the particle
// before it. A weight of 100 replaces the parameter's value, and a lower one blends with it.
Json output(const char* id, int vertex, float scale = 1, float weight = 100, const char* type = "Angle") {
    return {{"Destination", {{"Target", "Parameter"}, {"Id", id}}},
            {"VertexIndex", vertex},
            {"Scale", scale},
            {"Weight", weight},
            {"Type", type},
            {"Reflect", false}};
}
// The setting count is taken from the vector, because the reader refuses a count above the array's
// length. Gravity is given as (0, -1), yet the chains rest along +y, where the force on a particle
// is (0, 1).
std::string file(std::vector<Json> settings) {
    Json root = {{"Version", 3},
                 {"Meta", {{"PhysicsSettingCount", settings.size()}, {"EffectiveForces", {{"Gravity", {{"X", 0}, {"Y", -1}}}}}}},
                 {"PhysicsSettings", settings}};
    return root.dump();
}

struct Parameters {
    std::map<std::string, std::shared_ptr<TestParameter>> byId;
    // The returned function captures this, so the Parameters object must still exist when ToRig
    // calls it. An unknown id yields null, which is how the tests stand for a parameter the model
    // lacks.
    Live2dCubismPhysicsRig::ParamFetcher fetcher() {
        return [this](std::string_view id) -> ParameterRef {
            auto found = byId.find(std::string(id));
            return found == byId.end() ? nullptr : found->second;
        };
    }
};

TEST(PhysicsRigTest, TheChainLiesAlongYAndStartsAtRest) {
    // The vertices' own positions in the file do not place the chain: it starts at the origin.
    Json json = Json::parse(file({setting(Json::array({input("In", "X")}), Json::array({output("Out", 2)}), {0, 3, 2})}));
    json["PhysicsSettings"][0]["Vertices"][0]["Position"] = {{"X", 3}, {"Y", 4}};
    json["PhysicsSettings"][0]["Vertices"][1]["Position"] = {{"X", 7}, {"Y", -7}};
    auto parsed = Live2dCubismPhysics3Json::LoadFrom(json.dump());
    ASSERT_NE(parsed, nullptr);
    Parameters parameters;
    parameters.byId["In"] = std::make_shared<TestParameter>(-10, 10, 0);
    // Starts at 7, so that the 0 expected at the end can only come from a write by the rig.
    parameters.byId["Out"] = std::make_shared<TestParameter>(-10, 10, 7);
    auto rig = parsed->ToRig(parameters.fetcher());
    ASSERT_EQ(rig->SubRigs.size(), 1u);
    // A reference into the rig, so the checks after Evaluate read the moved particles without
    // fetching them again.
    const auto& particles = rig->SubRigs[0].Particles;
    ASSERT_EQ(particles.size(), 3u);
    EXPECT_EQ(particles[0].InitialPosition, (Vector2{0, 0}));
    EXPECT_EQ(particles[1].Position, (Vector2{0, 3}));
    // Radii add up along the chain: 3 + 2 = 5, with no trace of the positions (3, 4) and (7, -7)
    // set in the JSON.
    EXPECT_FLOAT_EQ(particles[2].Position.y, 5.0f);
    EXPECT_FLOAT_EQ(particles[2].InitialPosition.y, 5.0f);
    // Inputs at their middle: the chain stays along +y and the angle output computes 0.
    rig->Evaluate(60.0f);
    EXPECT_NEAR(particles[1].Position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(particles[2].Position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(parameters.byId["Out"]->value(), 0.0f, 1e-6f);
}

TEST(PhysicsRigTest, AThreeParticleChainFollowsItsRoot) {
    auto parsed = Live2dCubismPhysics3Json::LoadFrom(
        file({setting(Json::array({input("In", "X")}), Json::array({output("Out", 1)}), {0, 3, 2})}));
    Parameters parameters;
    parameters.byId["In"] = std::make_shared<TestParameter>(-10, 10, 0);
    parameters.byId["Out"] = std::make_shared<TestParameter>(-10, 10, 0);
    auto rig = parsed->ToRig(parameters.fetcher());
    auto& particles = rig->SubRigs[0].Particles;
    // One long step with the input at its middle leaves the chain at rest, so the hand calculation
    // for the next step can start from zero velocity and a known force direction.
    rig->Evaluate(60.0f);
    // The root moves to x = 1 (value 10 of -10..10 normalised to 1, reflected).
    parameters.byId["In"]->setValue(10.0f);
    rig->Evaluate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(particles[0].Position.x, 1.0f);
    // Worked by hand: delay 0.5, force (0, 1); d = (-1, 3) -> (0, 3.25), pulled back to radius 3.
    float len = std::sqrt(1.0f + 3.25f * 3.25f);
    // With len about 3.400, the pulled-back offset from the root is (-0.882, 2.867), so x is 1 -
    // 0.882 = 0.118. The 3.25 is the old y of 3 plus force 1 times the delay squared, 0.25.
    EXPECT_NEAR(particles[1].Position.x, 1.0f - 3.0f / len, 1e-4f);
    EXPECT_NEAR(particles[1].Position.y, 3.0f * 3.25f / len, 1e-4f);
    // Velocity is the distance moved divided by the delay of 0.5: x went from 0 to about 0.118,
    // giving about 0.235.
    EXPECT_NEAR(particles[1].Velocity.x, (1.0f - 3.0f / len) / 0.5f, 1e-3f);
    // The angle output: from (0, 1) to the first segment.
    float expected = std::atan2(particles[1].Position.y, particles[1].Position.x - 1.0f) - std::atan2(1.0f, 0.0f);
    // The segment (-0.882, 2.867) leans away from +y by atan(1 / 3.25), about 0.298 radians. The
    // output is in radians and is written unchanged because scale is 1 and weight 100.
    EXPECT_NEAR(parameters.byId["Out"]->value(), expected, 1e-5f);
}

// The root's translation (1, 0) is turned by 90 degrees in two assignments. The new x is 0, and y
// is then computed from that new x instead of the old one, so it is 0 as well. A true rotation
// would leave the root at distance 1 from the origin, so turning this into a proper rotation
// changes how rigs move.
TEST(PhysicsRigTest, TheTurnUsesTheNewX) {
    auto parsed = Live2dCubismPhysics3Json::LoadFrom(
        file({setting(Json::array({input("In", "X"), input("Turn", "Angle")}), Json::array(), {0, 1})}));
    Parameters parameters;
    parameters.byId["In"] = std::make_shared<TestParameter>(-10, 10, 10);   // x 1
    parameters.byId["Turn"] = std::make_shared<TestParameter>(-10, 10, 10); // 90 degrees
    auto rig = parsed->ToRig(parameters.fetcher());
    rig->Evaluate(1.0f / 60.0f);
    EXPECT_NEAR(rig->SubRigs[0].Particles[0].Position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(rig->SubRigs[0].Particles[0].Position.y, 0.0f, 1e-5f);
}

// When the gravity turns between two frames, a particle's direction turns by a fifth of it (the air
// resistance 5) before the step; a step almost without delay shows the turn alone, pulled back to the
// particle's radius 1.
TEST(PhysicsRigTest, AGravityTurnTurnsTheParticleByAFifth) {
    auto parsed = Live2dCubismPhysics3Json::LoadFrom(
        file({setting(Json::array({input("Turn", "Angle")}), Json::array(), {0, 1})}));
    ASSERT_NE(parsed, nullptr);
    Parameters parameters;
    parameters.byId["Turn"] = std::make_shared<TestParameter>(-10, 10, 0);
    auto rig = parsed->ToRig(parameters.fetcher());
    const auto& particle = rig->SubRigs[0].Particles[1];
    // Settles the particle under unturned gravity, so that the rig remembers this direction and
    // the next call sees a turn of 90 degrees.
    rig->Evaluate(60.0f);
    ASSERT_NEAR(particle.Position.x, 0.0f, 1e-6f);
    parameters.byId["Turn"]->setValue(10.0f); // 90 degrees
    // At this step length the force's share, which grows with the square of the delay, is far
    // below the tolerance of 1e-4.
    rig->Evaluate(1e-6f);
    // The turn by b = 90 / 5 degrees takes the new x: (0, 1) -> (-sin b, cos b - sin b sin b).
    const double b = 3.14159265 / 10;
    // With b = 18 degrees the turned point is (0.309, 0.856) apart from the sign of x; scaled back
    // to radius 1, x is about 0.340. A true rotation would give 0.309, so the tolerance tells the
    // two apart. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(particle.Position.x), std::sin(b) / std::hypot(std::sin(b), std::cos(b) - std::sin(b) * std::sin(b)),
                1e-4);
}

TEST(PhysicsRigTest, OutputRulesWeightsAndMissingParameters) {
    // An output whose vertex is below 1 or not below the particle count (2) stops the outputs.
    for (const int stop : {0, 2}) {
        SCOPED_TRACE(stop);
        auto parsed = Live2dCubismPhysics3Json::LoadFrom(file({
            setting(Json::array({input("Missing", "X"), input("In", "Angle")}),
                    Json::array({output("Half", 1, 1, 50), output("Gone", 1), output("Stop", stop),
                                 output("After", 1)}),
                    {0, 1}),
        }));
        ASSERT_NE(parsed, nullptr);
        Parameters parameters;
        parameters.byId["In"] = std::make_shared<TestParameter>(-10, 10, 5); // 45 degrees
        parameters.byId["Half"] = std::make_shared<TestParameter>(-10, 10, 1);
        parameters.byId["Stop"] = std::make_shared<TestParameter>(-10, 10, 3);
        parameters.byId["After"] = std::make_shared<TestParameter>(-10, 10, 3);
        auto rig = parsed->ToRig(parameters.fetcher());
        rig->Evaluate(60.0f);
        const auto& particles = rig->SubRigs[0].Particles;
        Vector2 offset{particles[1].Position.x - particles[0].Position.x,
                       particles[1].Position.y - particles[0].Position.y};
        float angle = Math::DirectionToRadian({0, 1}, offset);
        // The missing input comes first in the list, so an angle other than 0 also shows that the
        // rig carries on to the input behind it.
        EXPECT_NE(angle, 0.0f);
        // Weight 50 mixes half of the computed angle with half of the parameter's old value, 1.
        EXPECT_NEAR(parameters.byId["Half"]->value(), (angle + 1.0f) / 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(parameters.byId["Stop"]->value(), 3.0f);
        // This output is valid in itself, with vertex 1 and a parameter that exists. It keeps its
        // 3 because the rig leaves the loop at the bad output instead of skipping it.
        EXPECT_FLOAT_EQ(parameters.byId["After"]->value(), 3.0f);
        // Clamping records the extremes.
        Live2dCubismPhysicsOutput out = rig->SubRigs[0].Output[0];
        TestParameter small(-1, 1, 0);
        Live2dCubismPhysicsSubRig::UpdateOutputParameterValue(small, 5.0f, out);
        EXPECT_FLOAT_EQ(out.ValueExceededMaximum, 5.0f);
        // The 5 is recorded before clamping, then limited to 1 by the range, and weight 50 blends
        // it with the old 0 to 0.5.
        EXPECT_FLOAT_EQ(small.value(), 0.5f);
    }
}

TEST(PhysicsFileTest, RefusedFiles) {
    Json good = Json::parse(file({setting(Json::array({input("In", "X")}), Json::array({output("Out", 1)}), {0, 1})}));
    // The unedited file must load; otherwise the refusals below could come from a mistake in the
    // shared base and prove nothing about the single edit.
    EXPECT_NE(Live2dCubismPhysics3Json::LoadFrom(good.dump()), nullptr);
    // Applies one edit to a fresh copy of the good file, so that no row inherits the damage of
    // another.
    auto edited = [&](auto edit) {
        Json copy = good;
        edit(copy);
        return copy.dump();
    };
    // The numbers sit just outside what the types hold: 1e39 is above the largest float, about
    // 3.4e38, 1 << 40 does not fit a 32-bit int, and 1e-40 is below the smallest normal float,
    // about 1.18e-38. The delay rule covers each vertex, the root included, and an integer that
    // overflows is refused even in a count the name calls unused.
    struct Row {
        const char* what;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"not JSON", "{not json"},
        {"not an object", "[1, 2]"},
        {"count above the array", edited([](Json& j) { j["Meta"]["PhysicsSettingCount"] = 2; })},
        {"negative count", edited([](Json& j) { j["Meta"]["PhysicsSettingCount"] = -1; })},
        {"no settings with a count of 1", edited([](Json& j) { j.erase("PhysicsSettings"); })},
        {"no vertices", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"] = Json::array(); })},
        {"unknown input type", edited([](Json& j) { j["PhysicsSettings"][0]["Input"][0]["Type"] = "Z"; })},
        {"unknown output type", edited([](Json& j) { j["PhysicsSettings"][0]["Output"][0]["Type"] = "x"; })},
        {"overflowing number", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][0]["Radius"] = 1e39; })},
        {"overflowing integer", edited([](Json& j) { j["PhysicsSettings"][0]["Output"][0]["VertexIndex"] = 1LL << 40; })},
        {"overflowing unused count", edited([](Json& j) { j["Meta"]["TotalInputCount"] = 1LL << 40; })},
        {"a denormal delay", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][1]["Delay"] = 1e-40; })},
        {"a zero delay", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][1]["Delay"] = 0; })},
        {"a negative delay", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][1]["Delay"] = -1; })},
        {"a missing delay", edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][0].erase("Delay"); })},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Live2dCubismPhysics3Json::LoadFrom(row.text), nullptr) << row.what;
    // The accepted side of the delay limit: together with the refused 1e-40 it fixes the boundary
    // at the smallest normal float.
    EXPECT_NE(Live2dCubismPhysics3Json::LoadFrom(edited([](Json& j) {
                  j["PhysicsSettings"][0]["Vertices"][1]["Delay"] = std::numeric_limits<float>::min();
              })),
              nullptr)
        << "the smallest normal delay";
    // A wrong-typed field keeps its zero value.
    auto zero = Live2dCubismPhysics3Json::LoadFrom(
        edited([](Json& j) { j["PhysicsSettings"][0]["Vertices"][0]["Radius"] = "big"; }));
    ASSERT_NE(zero, nullptr);
    // A text where a number belongs is thus treated differently from a number out of range: the
    // field reads as 0 and the rest of the file still loads.
    EXPECT_FLOAT_EQ(zero->PhysicsSettings[0].Vertices[0].Radius, 0.0f);
    EXPECT_EQ(zero->Meta.PhysicsSettingCount, 1);
}

// Hostile but accepted files: every particle and every written parameter stays finite over 100
// steps, whatever the step length.
bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Runs one rig through mixed step lengths, carrying its state from step to step, so a bad value
// from one length would show up in the next. With inputs given, parameters whose id starts with
// "In" get new values before each step; with null they keep what they have. The ASSERT macros only
// leave this function, so a caller that wants to stop must check for a fatal failure itself.
void expectFiniteOver100Steps(Live2dCubismPhysicsRig& rig, Parameters& parameters, nh::test::FiniteFloats* inputs) {
    // Besides ordinary steps these include a denormal, zero, a negative one and one near the float
    // maximum. Seven lengths over 100 steps means that each comes up at least 14 times.
    const float steps[] = {60.0f, 1.0f / 60.0f, 1e-40f, 0.0f, 3e38f, -1.0f, 1e-30f};
    for (int step = 0; step < 100; ++step) {
        if (inputs != nullptr)
            for (auto& [id, parameter] : parameters.byId)
                if (id.rfind("In", 0) == 0)
                    parameter->setValue(inputs->chance(0.05) ? std::numeric_limits<float>::quiet_NaN() : inputs->next());
        rig.Evaluate(steps[step % std::size(steps)]);
        for (const auto& subRig : rig.SubRigs)
            for (const auto& particle : subRig.Particles) {
                ASSERT_TRUE(finite(particle.Position) && finite(particle.Velocity)) << "step " << step;
                ASSERT_TRUE(finite(particle.LastPosition) && finite(particle.Force)) << "step " << step;
            }
        // Inputs are left out of this check, since the loop above may have put NaN into them on
        // purpose.
        for (auto& [id, parameter] : parameters.byId)
            if (id.rfind("Out", 0) == 0)
                ASSERT_TRUE(std::isfinite(parameter->value())) << id << " at step " << step;
    }
}

TEST(PhysicsRigTest, ExtremeFiniteFilesStayFinite) {
    const float max = std::numeric_limits<float>::max();
    const float smallestNormal = std::numeric_limits<float>::min();
    Json base = Json::parse(file({setting(Json::array({input("In", "X"), input("Turn", "Angle")}),
                                          Json::array({output("OutAngle", 1), output("OutX", 2, 1, 100, "X")}),
                                          {0, 3, 2})}));
    // Returns a reference into the document, so that the edits in the rows change the file itself
    // and not a copy.
    auto vertex = [](Json& j, int i) -> Json& { return j["PhysicsSettings"][0]["Vertices"][i]; };
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
    } rows[] = {
        {"the smallest normal delay", [&](Json& j) { vertex(j, 1)["Delay"] = smallestNormal; }},
        {"the largest delay", [&](Json& j) { vertex(j, 1)["Delay"] = max; }},
        {"the largest radius", [&](Json& j) { vertex(j, 1)["Radius"] = max; vertex(j, 2)["Radius"] = max; }},
        {"the largest acceleration", [&](Json& j) { vertex(j, 2)["Acceleration"] = max; }},
        {"the largest mobility", [&](Json& j) { vertex(j, 1)["Mobility"] = -max; }},
        {"the largest input weights",
         [&](Json& j) { for (auto& in : j["PhysicsSettings"][0]["Input"]) in["Weight"] = max; }},
        {"the largest output scales and weights",
         [&](Json& j) { for (auto& out : j["PhysicsSettings"][0]["Output"]) { out["Scale"] = max; out["Weight"] = -max; } }},
        {"a normalisation of the whole range",
         [&](Json& j) { j["PhysicsSettings"][0]["Normalization"]["Position"] = {{"Minimum", -max}, {"Default", max}, {"Maximum", max}}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row edits its own copy, so one extreme is tested at a time and a failure points to
        // it by name.
        Json edited = base;
        row.edit(edited);
        auto parsed = Live2dCubismPhysics3Json::LoadFrom(edited.dump());
        ASSERT_NE(parsed, nullptr);
        Parameters parameters;
        // A narrow input range scales any value far past the float range.
        parameters.byId["In"] = std::make_shared<TestParameter>(-1e-38f, 1e-38f, 1e-38f);
        // The width of this range, max - (-max), is already too large for a float, so a plain
        // subtraction of the limits would give infinity.
        parameters.byId["Turn"] = std::make_shared<TestParameter>(-max, max, max);
        parameters.byId["OutAngle"] = std::make_shared<TestParameter>(-max, max, 0);
        parameters.byId["OutX"] = std::make_shared<TestParameter>(-max, max, 0);
        auto rig = parsed->ToRig(parameters.fetcher());
        expectFiniteOver100Steps(*rig, parameters, nullptr);
    }
}

// Random finite files the reader accepts: finite particles and outputs over 100 steps.
TEST(PhysicsRigTest, RandomAcceptedFilesStayFinite) {
    nh::test::FiniteFloats random(56);
    int accepted = 0;
    for (int n = 0; n < 2000; ++n) {
        Json settings = Json::array();
        const int settingCount = 1 + random.below(2);
        for (int s = 0; s < settingCount; ++s) {
            Json vertices = Json::array();
            // Between one and four vertices, so chains that consist of the root alone occur too.
            const int vertexCount = 1 + random.below(4);
            for (int v = 0; v < vertexCount; ++v)
                vertices.push_back({{"Position", {{"X", random.next()}, {"Y", random.next()}}},
                                    {"Mobility", random.next()},
                                    {"Delay", random.chance(0.8) ? std::fabs(random.next()) : random.next()},
                                    {"Acceleration", random.next()},
                                    {"Radius", random.next()}});
            const char* types[] = {"X", "Y", "Angle"};
            Json inputs = Json::array(), outputs = Json::array();
            for (int i = 0; i < 2; ++i) {
                inputs.push_back({{"Source", {{"Target", "Parameter"}, {"Id", "In" + std::to_string(i)}}},
                                  {"Weight", random.next()},
                                  {"Type", types[random.below(3)]},
                                  {"Reflect", random.chance(0.5)}});
                // The index runs from 0 to vertexCount inclusive, so both kinds of output that
                // stop the loop turn up among the valid ones.
                outputs.push_back({{"Destination", {{"Target", "Parameter"}, {"Id", "Out" + std::to_string(i)}}},
                                   {"VertexIndex", random.below(vertexCount + 1)},
                                   {"Scale", random.next()},
                                   {"Weight", random.next()},
                                   {"Type", types[random.below(3)]},
                                   {"Reflect", random.chance(0.5)}});
            }
            auto tuplet = [&] { return Json{{"Minimum", random.next()}, {"Default", random.next()}, {"Maximum", random.next()}}; };
            // Settings in one file share the ids In0, In1, Out0 and Out1, so with two settings
            // both sub-rigs read and write the same parameters.
            settings.push_back({{"Id", "S"},
                                {"Input", inputs},
                                {"Output", outputs},
                                {"Vertices", vertices},
                                {"Normalization", {{"Position", tuplet()}, {"Angle", tuplet()}}}});
        }
        Json root = {{"Version", 3},
                     {"Meta",
                      {{"PhysicsSettingCount", settingCount},
                       {"EffectiveForces", {{"Gravity", {{"X", random.next()}, {"Y", random.next()}}},
                                            {"Wind", {{"X", random.next()}, {"Y", random.next()}}}}}}},
                     {"PhysicsSettings", settings}};
        auto parsed = Live2dCubismPhysics3Json::LoadFrom(root.dump());
        // A refused file is no failure here. Many are expected, because a single negative delay is
        // enough, which is why four in five delays are made non-negative above.
        if (!parsed)
            continue;
        ++accepted;
        Parameters parameters;
        for (const char* id : {"In0", "In1", "Out0", "Out1"}) {
            float a = random.next(), b = random.next();
            // The limits are sorted, and starting at a puts the value on one end of its range.
            parameters.byId[id] = std::make_shared<TestParameter>(std::min(a, b), std::max(a, b), a);
        }
        auto rig = parsed->ToRig(parameters.fetcher());
        // Puts the whole file into the failure message, so that a failing case can be replayed
        // without the generator.
        SCOPED_TRACE(root.dump());
        expectFiniteOver100Steps(*rig, parameters, &random);
        // A failed assertion in the helper returns only from the helper; without this check the
        // loop would go on and report the following files too.
        if (testing::Test::HasFatalFailure())
            return;
    }
    // Without a lower bound the test would also pass if the reader refused every file.
    EXPECT_GT(accepted, 300);
}

// The driver inside a model.

class PhysicsControlTest : public ::testing::Test {
protected:
    // Loads a model whose physics file names one parameter it has and one it lacks, for both input
    // and output. The assertions stop a test before its body runs if the model or the rig could
    // not be made.
    void SetUp() override {
        nh::test::RigFolder f;
        f.spec.parameters = {{"In", -10, 10, 0}, {"Out", -10, 10, 0}};
        f.spec.parts = {{"P", 1}};
        f.extraFileReferences = R"(, "Physics": "rig.physics.json")";
        f.texts["chara/rig.physics.json"] =
            file({setting(Json::array({input("In", "X"), input("Absent", "X")}),
                          Json::array({output("Absent", 1), output("Out", 1)}), {0, 2})});
        model = f.load();
        ASSERT_NE(model, nullptr);
        physics = model->controler()->physicsControl();
        ASSERT_NE(physics, nullptr);
        ASSERT_NE(physics->rig(), nullptr);
    }
    // The members would otherwise live until the fixture is destroyed, after this count is taken,
    // so both pointers must be released first.
    void TearDown() override {
        physics.reset();
        model.reset();
        EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
    }
    std::shared_ptr<Live2dCubismModel> model;
    std::shared_ptr<l2dfixed::Live2dCubismPhysicsControl> physics;
};

TEST_F(PhysicsControlTest, TheFirstStepIsSixtySecondsLongAndSwitchingOnAgainRepeatsIt) {
    float now = Live2dCubismControler::getCurrentTime();
    // The last update time is set 60 s into the past at start, which makes the first step long
    // enough for the chain to settle.
    EXPECT_FLOAT_EQ(physics->lastUpdatedTime(), now - 60.0f);
    nh::test::advance(0.5f);
    physics->update();
    EXPECT_FLOAT_EQ(physics->lastUpdatedTime(), Live2dCubismControler::getCurrentTime());

    // Already on: nothing is re-initialised.
    physics->rig()->SubRigs[0].Particles[1].Position = {5, 5};
    // The position (5, 5) is a marker: a re-initialised chain would have the particle back at (0,
    // 2).
    model->controler()->enablePhysics(true);
    EXPECT_FLOAT_EQ(physics->rig()->SubRigs[0].Particles[1].Position.x, 5.0f);
    // Off: frozen, nothing written.
    model->controler()->enablePhysics(false);
    float before = physics->lastUpdatedTime();
    nh::test::advance(0.5f);
    physics->update();
    // The time does not move on while physics is off, so the pause is not counted as simulated
    // time.
    EXPECT_FLOAT_EQ(physics->lastUpdatedTime(), before);
    // On again: the chain is laid anew and the next step covers 60 s more.
    model->controler()->enablePhysics(true);
    // The marker position is gone, and the particle hangs at its radius of 2 below the root's
    // place in the file's order, at (0, 2).
    EXPECT_FLOAT_EQ(physics->rig()->SubRigs[0].Particles[1].Position.x, 0.0f);
    EXPECT_FLOAT_EQ(physics->rig()->SubRigs[0].Particles[1].Position.y, 2.0f);
    EXPECT_FLOAT_EQ(physics->lastUpdatedTime(), Live2dCubismControler::getCurrentTime() - 60.0f);
}

TEST_F(PhysicsControlTest, TheFrameStepWritesOutputsAndSkipsMissingParameters) {
    model->setParamFloat("In", 10.0f);
    nh::test::advance(1.0f / 60.0f);
    // The callback sets the input again during the frame, so the physics step in the same update
    // sees 10.
    model->update(nullptr, [this] { model->parameters()->findParameter("In")->setValue(10.0f); });
    // Written by physics after the save, and restored away after the frame.
    EXPECT_FLOAT_EQ(model->getParamFloat("Out"), 0.0f);
    const auto& subRig = physics->rig()->SubRigs[0];
    // An id that was not found keeps its slot with a null pointer, so the indices still match the
    // order in the file.
    EXPECT_EQ(subRig.Input[1].Source, nullptr);
    EXPECT_EQ(subRig.Output[0].Destination, nullptr);
    ASSERT_NE(subRig.Output[1].Destination, nullptr);
    // Proof that physics ran in this frame: In at 10 moved the root to x = 1. The 0 read from Out
    // could not show that, as it is also the value Out starts with.
    EXPECT_FLOAT_EQ(subRig.Particles[0].Position.x, 1.0f);
}

TEST(PhysicsAssetTest, WithoutPhysicsFileThereIsNoRig) {
    nh::test::RigFolder f;
    f.spec.parameters = {{"In", -10, 10, 0}};
    auto model = f.load();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->controler()->physicsControl()->rig(), nullptr);
    // The driver exists even without a rig, so its update must cope with a null one.
    model->controler()->physicsControl()->update();
    // With no physics file the asset returns null before it would need the fetcher, which is null
    // here as well.
    EXPECT_EQ(model->dataAsset()->createPhysicsRig(nullptr), nullptr);
}

} // namespace
