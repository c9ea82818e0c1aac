/*
 * Steps particle systems by hand with simulate() and checks the results against simple arithmetic.
 * A child node's system advances with its parent's, so one call moves both clocks. The curve test
 * covers a constant, a scaled curve and a blend between two constants.
 */
#include "platform/engine/particle_system.h"

#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class ParticleSystemTest : public enginetest::EngineTest {};

TEST_F(ParticleSystemTest, EmittedParticlesAgeMoveAndDieIncludingChildSystems) {
    Node& n = Node::create("fx");
    ParticleSystem* ps = n.addComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    ps->main().startLifetime = 1.0f;
    ps->main().startSpeed = 2.0f;
    ps->main().maxParticles = 3;
    ps->emit(5);
    EXPECT_EQ(ps->particleCount(), 3) << "capped at the maximum";
    Node& child = Node::create("sparks", &n);
    ParticleSystem* sparks = child.addComponent<ParticleSystem>();
    sparks->setParticles({Particle{.startLifetime = 2, .remainingLifetime = 2}});

    ps->simulate(0.25f);
    std::vector<Particle> out(5);
    EXPECT_EQ(ps->getParticles(out), 3);
    EXPECT_EQ(out.size(), 5u) << "a larger array keeps its size";
    // Speed 2 for 0.25 seconds moves a particle 0.5 along y.
    EXPECT_FLOAT_EQ(out[0].position.y, 0.5f);
    EXPECT_FLOAT_EQ(out[0].remainingLifetime, 0.75f);
    EXPECT_FLOAT_EQ(sparks->time(), 0.25);
    ps->simulate(0.75f);
    // The steps add up to 1.0, the whole lifetime, so these particles die; the child's particle
    // still has 1 of its 2 seconds left.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(sparks->particleCount(), 1);
}

TEST(MinMaxCurveTest, EvaluatesByMode) {
    MinMaxCurve constant(3.0f);
    EXPECT_EQ(constant.evaluate(0.7f), 3.0f);
    MinMaxCurve curve(2.0f, AnimationCurve::linear(0, 0, 1, 1));
    // The curve gives 0.25 and the multiplier 2 doubles it.
    EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 0.5f);
    MinMaxCurve range;
    range.mode = MinMaxCurve::Mode::TwoConstants;
    range.constantMin = 1;
    range.constantMax = 3;
    // The second argument is the blend: 1 + (3 - 1) * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(range.evaluate(0, 0.25f), 1.5f);
}

} // namespace
