// A frame with 1,000 auto-playing frame controllers whose sprite does not change, against a frame
// with 1,000 behaviours that only add up their frame time (a controller steps its frames: about 12
// times the cost; the limit leaves room). Before timing, such frames are checked to allocate
// nothing (a replaced global operator new counts); any allocation fails the run.

#include "tests/support/allocations/allocation_counter.h"
#include "bench/support/engine_frames.h"
#include "bench/support/ratio_main.h"
#include "components/core/sprite_frame_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/texture.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class Accumulator : public engine::Behaviour {
    ENGINE_OBJECT(Accumulator)
public:
    void update() override { m_time += engine::Time::deltaTime(); }
    float m_time = 0;
};

} // namespace

ENGINE_DEFINE_TYPE(Accumulator, {.fullName = "bench.Accumulator", .base = &engine::Behaviour::staticType})

namespace {

constexpr int kControllers = 1000;

// 1,000 controllers playing three frames of 1,000 s each: no sprite changes for a long while.
void buildControllers() {
    auto texture = engine::Texture2D::create(4, 4);
    SpriteFrames::FrameList list;
    for (int i = 0; i < 3; ++i)
        list.push_back({engine::Sprite::create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}), 1000.0f});
    auto frames = SpriteFrames::create(list);
    for (int i = 0; i < kControllers; ++i) {
        engine::Node& n = engine::Node::create("frames");
        n.addComponent<engine::SpriteRenderer>();
        auto* c = n.addComponent<SpriteFramesForSprite>();
        c->setSpriteFrames(frames);
        c->setAutoPlaySpeedScale(1);
    }
    engine::Engine::step(0.016f); // starts
    engine::Engine::step(0.016f);
}

void buildAccumulators() {
    for (int i = 0; i < kControllers; ++i)
        engine::Node::create("plain").addComponent<Accumulator>();
    engine::Engine::step(0.016f);
    engine::Engine::step(0.016f);
}


void BM_FrameOfControllers(benchmark::State& state) {
    buildControllers();
    for (auto _ : state)
        engine::Engine::step(0.016f);
    engine::Engine::shutdown();
}
BENCHMARK(BM_FrameOfControllers);

void BM_FrameOfAccumulators(benchmark::State& state) {
    buildAccumulators();
    for (auto _ : state)
        engine::Engine::step(0.016f);
    engine::Engine::shutdown();
}
BENCHMARK(BM_FrameOfAccumulators);

} // namespace

int main(int argc, char** argv) {
    const long plain = nh::bench::allocationsOfTenFrames(buildAccumulators);
    const long playing = nh::bench::allocationsOfTenFrames(buildControllers);
    std::printf("allocations in ten frames: %ld with 1,000 playing controllers, %ld with plain behaviours\n",
                playing, plain);
    if (playing != 0) {
        std::printf("FAILED: frames of auto-playing controllers allocate\n");
        return 1;
    }
    return nh::bench::runWithRatios(argc, argv, {{"BM_FrameOfControllers", "BM_FrameOfAccumulators", 25.0}});
}
