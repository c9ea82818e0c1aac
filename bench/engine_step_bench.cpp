// The cost of one frame against the size of the scene. Every run has the same 64 behaviours with a
// per-frame callback; BM_Step/N adds N idle nodes (each with a behaviour that has no per-frame
// callback, half of them under a parent). The frame must not grow with them.

#include "bench/support/engine_frames.h"
#include "bench/support/ratio_main.h"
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

class Still : public engine::Behaviour {
    ENGINE_OBJECT(Still)
};

} // namespace

ENGINE_DEFINE_TYPE(Spinner, {.fullName = "bench.Spinner", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(Still, {.fullName = "bench.Still", .base = &engine::Behaviour::staticType})

namespace {

void BM_Step(benchmark::State& state) {
    const int64_t idle = state.range(0);
    for (int i = 0; i < 64; ++i)
        engine::Node::create("spinner").addComponent<Spinner>();
    engine::Node* parent = nullptr;
    for (int64_t i = 0; i < idle; ++i) {
        engine::Node& n = engine::Node::create("idle", (i % 2 == 1) ? parent : nullptr);
        n.addComponent<Still>();
        if (i % 2 == 0)
            parent = &n;
    }
    nh::bench::runSteadyFrames(state);
}
BENCHMARK(BM_Step)->Arg(0)->Arg(100000);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_Step/100000", "BM_Step/0", 1.5}});
}
