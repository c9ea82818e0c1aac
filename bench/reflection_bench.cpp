// The per-frame costs that value links and widget events pay. A property read by name (as the
// value synchronizer does every frame for every link: a checked dynamic read and a comparison with
// the last value) against the same read through a plain std::function; and an event firing over
// 16 listeners (snapshot included) against 16 calls of plain std::functions. Neither may allocate
// per call beyond the boxed value itself, so both stay within a small factor of the baseline. The
// limits leave room for how well the compiler inlines the baselines (measured: about 4 and 3).

#include "bench/support/ratio_main.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

class Gauge : public engine::Behaviour {
    ENGINE_OBJECT(Gauge)
public:
    static void registerMembers(engine::MemberTable<Gauge>& table) {
        table.property("alpha", &Gauge::alpha, &Gauge::setAlpha);
    }
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    void hear(int v) { m_heard += v; }
    float m_alpha = 0.5f;
    int m_heard = 0;
};

} // namespace

ENGINE_DEFINE_TYPE(Gauge, {.fullName = "bench.Gauge", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_MEMBERS(Gauge)

namespace {

void BM_PropertyByName(benchmark::State& state) {
    Gauge* gauge = engine::Node::create("g").addComponent<Gauge>();
    const engine::MemberInfo* alpha =
        engine::findProperty(Gauge::staticType(), "alpha", engine::BindingFlags::AllInstance);
    const engine::BoxedValue target(gauge);
    engine::BoxedValue cached = 0.25f;
    for (auto _ : state) {
        engine::BoxedValue v = alpha->getValue(target);
        benchmark::DoNotOptimize(v == cached);
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_PropertyByName);

void BM_PropertyDirect(benchmark::State& state) {
    Gauge* gauge = engine::Node::create("g").addComponent<Gauge>();
    std::function<engine::BoxedValue(Gauge*)> read = [](Gauge* g) { return engine::BoxedValue(g->alpha()); };
    benchmark::DoNotOptimize(read);
    engine::BoxedValue cached = 0.25f;
    for (auto _ : state) {
        engine::BoxedValue v = read(gauge);
        benchmark::DoNotOptimize(v == cached);
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_PropertyDirect);

void BM_EventInvoke(benchmark::State& state) {
    Gauge* gauge = engine::Node::create("g").addComponent<Gauge>();
    engine::Event<int> event;
    for (int i = 0; i < 16; ++i)
        event.addListener({gauge, &Gauge::hear});
    for (auto _ : state)
        event.invoke(1);
    benchmark::DoNotOptimize(gauge->m_heard);
    engine::Engine::shutdown();
}
BENCHMARK(BM_EventInvoke);

void BM_FunctionCalls(benchmark::State& state) {
    Gauge* gauge = engine::Node::create("g").addComponent<Gauge>();
    std::vector<std::function<void(int)>> calls(16, [gauge](int v) { gauge->hear(v); });
    benchmark::DoNotOptimize(calls);
    for (auto _ : state)
        for (auto& c : calls)
            c(1);
    benchmark::DoNotOptimize(gauge->m_heard);
    engine::Engine::shutdown();
}
BENCHMARK(BM_FunctionCalls);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_PropertyByName", "BM_PropertyDirect", 8.0},
                                     {"BM_EventInvoke", "BM_FunctionCalls", 6.0}});
}
