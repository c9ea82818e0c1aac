// Moving a node by its handle through the registered entry point "ModifyNodePosition", against what
// a module could do alone: a bare std::unordered_map lookup of the same handle text to a plain
// node record, then its 3 position floats written.

#include "bench/support/indexed_nodes.h"
#include "bench/support/plain_nodes.h"
#include "bench/support/ratio_main.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/entry_point.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "tests/support/boundary/boundary_harness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using InterfaceRegister::FloatVector3D;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrZeroTrmt;
using NativeImplement::ObjectsInvoke::InterfaceObjectModify;

// The one entry point measured, registered under its own name on the modify object, with the
// wrapper every family uses.
struct PositionEntry : InterfaceRegister::EntryFamily<PositionEntry> {
    using Implement = InterfaceObjectModify;
    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;
    static std::span<const InterfaceRegister::Entry> entries() {
        static const InterfaceRegister::Entry table[] = {NH_ENTRY(ModifyNodePosition)};
        return table;
    }
};

using ModifyPositionFn = NativeBool (*)(StrZeroTrmt, int32_t, int32_t, FloatVector3D, NativeBool);

constexpr int kNodes = 1000;

using Scene = nh::bench::IndexedNodes;
Scene& scene() {
    static Scene s_scene(kNodes);
    return s_scene;
}

void BM_ModifyNodePositionEntry(benchmark::State& state) {
    nh::test::BoundaryHarness harness;
    PositionEntry::RegisterInterfaceInvoke(std::make_shared<InterfaceObjectModify>());
    auto move = harness.game().entry<NativeBool(StrZeroTrmt, int32_t, int32_t, FloatVector3D, NativeBool)>(
        "NativeInterface.ObjectsInvoke.ModifyNodePosition");
    const Scene& s = scene();
    float x = 0;
    for (auto _ : state)
        for (const std::string& key : s.keys)
            benchmark::DoNotOptimize(
                move(StrZeroTrmt{key.c_str()}, 0, 0, FloatVector3D{x += 1, 2, 3}, NativeBool(false)));
}
BENCHMARK(BM_ModifyNodePositionEntry)->Arg(0);

void BM_MapLookupAndWrite(benchmark::State& state) {
    const Scene& s = scene();
    nh::bench::PlainNodes plain(s.keys);
    float x = 0;
    for (auto _ : state)
        for (const std::string& key : s.keys) {
            nh::bench::PlainNode& node = plain.find(key);
            node.position[0] = x += 1;
            node.position[1] = 2;
            node.position[2] = 3;
            benchmark::DoNotOptimize(&node);
        }
}
BENCHMARK(BM_MapLookupAndWrite)->Arg(0);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_ModifyNodePositionEntry/0", "BM_MapLookupAndWrite/0", 15.0}});
}
