// The cost of idle audio sources and animators in a frame. Every run has the same 64 behaviours
// with a per-frame callback and one playing source and one animator with a controller;
// BM_Frame/N adds N nodes with a stopped audio source (with a clip) and an animator without a
// controller. Idle ones must cost nothing per frame.

#include "bench/support/engine_frames.h"
#include "bench/support/ratio_main.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Behaviour {
    ENGINE_OBJECT(Spinner)
public:
    void update() override { m_angle += engine::Time::deltaTime(); }
    float m_angle = 0;
};

} // namespace

ENGINE_DEFINE_TYPE(Spinner, {.fullName = "bench.Spinner", .base = &engine::Behaviour::staticType})

namespace {

void BM_Frame(benchmark::State& state) {
    const int64_t idle = state.range(0);
    auto clip = engine::AudioClip::create("loop", 10.0f);
    auto controller = engine::RuntimeAnimatorController::create("walk");
    controller->addState(controller->addLayer("Base"), "Walk", 1.0f);
    for (int i = 0; i < 64; ++i)
        engine::Node::create("spinner").addComponent<Spinner>();
    engine::Node& busy = engine::Node::create("busy");
    auto* playing = busy.addComponent<engine::AudioSource>();
    playing->setClip(clip);
    playing->setLoop(true);
    playing->play();
    busy.addComponent<engine::Animator>()->setRuntimeAnimatorController(controller);
    for (int64_t i = 0; i < idle; ++i) {
        engine::Node& n = engine::Node::create("idle");
        auto* source = n.addComponent<engine::AudioSource>();
        source->setClip(clip); // stopped: play on wake came before the clip
        n.addComponent<engine::Animator>();
    }
    nh::bench::runSteadyFrames(state);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(10000);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_Frame/10000", "BM_Frame/0", 1.5}});
}
