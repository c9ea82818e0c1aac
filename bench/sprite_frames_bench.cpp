// A frame with 1,000 auto-playing frame controllers whose sprite does not change, against what a
// module could do alone: 1,000 plain play records, each adding up the frame time and comparing it
// with its frame's length (about 81 times the cost, most of it the engine's frame of 1,000
// behaviours; the limit leaves room). Before timing, such frames, and those of 1,000 behaviours
// that only add up their frame time, are checked to allocate nothing (a replaced global operator
// new counts); any allocation of the controllers' frames fails the run.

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
#include <vector>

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
    nh::bench::runSteadyFrames(state);
}
BENCHMARK(BM_FrameOfControllers);

void BM_PlainFrameRecords(benchmark::State& state) {
    // What a module could do alone: 1,000 plain records of a played frame, each adding up the
    // frame time and comparing it with its frame's length of 1,000 s.
    struct PlainPlay {
        float elapsed = 0;
        float length = 1000;
        int frame = 0;
    };
    std::vector<PlainPlay> plays(kControllers);
    for (auto _ : state) {
        for (PlainPlay& play : plays) {
            play.elapsed += 0.016f;
            if (play.elapsed >= play.length) {
                play.elapsed -= play.length;
                play.frame = (play.frame + 1) % 3;
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFrameRecords);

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
    return nh::bench::runWithRatios(argc, argv, {{"BM_FrameOfControllers", "BM_PlainFrameRecords", 200.0}});
}
