// A sprite renderer's colour changed by its registered entry point, the node located by handle
// (10,000 indexed nodes), against a bare std::unordered_map lookup of the same handle text to a
// plain node record, its 4 colour bytes written.

#include "bench/support/open_host.h"
#include "bench/support/plain_nodes.h"
#include "bench/support/ratio_main.h"
#include "entry/nodes/common_object_modify.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/frame_cache.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/color.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace InterfaceRegister;
using engine::Node;

// One benchmark iteration walks all of these nodes, so a reported time covers 10,000 colour writes
// on both sides and the ratio compares equal work.
constexpr int kNodes = 10000;

template <class T>
using TF = TypeFetcher<T>;
using SpriteFn = NativeBool (*)(StrZeroTrmt, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<uint32_t>,
                                TF<StrZeroTrmt>, TF<int32_t>, TF<NativeBool>, TF<NativeBool>, TF<int32_t>,
                                TF<FloatPoint2D>, TF<int32_t>, TF<float>, TF<int32_t>, TF<int32_t>);

// The open host is declared first, so it is constructed before the constructor body creates nodes
// and is destroyed after the other members.
struct Host {
    nh::bench::OpenHost open;
    std::vector<std::string> keys;
    std::unordered_map<std::string, Node*> map;
    SpriteFn modify = nullptr;
    Host() {
        for (int i = 0; i < kNodes; ++i) {
            Node& node = Node::create("node" + std::to_string(i));
            node.addComponent<engine::SpriteRenderer>();
            // The handle text is copied into keys, which later supplies the C strings for the
            // entry point and the keys of the plain records.
            keys.emplace_back(*NvObjectIndex::ensureHandleCode(&node));
            map.emplace(keys.back(), &node);
        }
        ExpCommonObjectModify::s_implement = std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectModify>();
        modify = nh::bench::entryNamed<SpriteFn, ExpCommonObjectModify>("ModifySpriteRendererBasic");
    }
};
// Built on the first call and kept until exit, because the library may run a benchmark function
// several times and each new Host would add another 10,000 nodes. Both benchmarks call it before
// their timed loop.
Host& host() {
    static Host s_host;
    return s_host;
}

void BM_SpriteColourByName(benchmark::State& state) {
    Host& h = host();
    uint32_t color = 0x10203040u;
    for (auto _ : state)
        for (const std::string& key : h.keys) {
            // A new value for each write means a node is not handed the colour it got on the
            // previous pass: the first node gets 0x10203041, then 0x10205751 one pass later.
            ++color;
            // Only the colour fetcher carries a pointer, to a local that outlives the call; the
            // others are default-constructed.
            benchmark::DoNotOptimize(h.modify(StrZeroTrmt{key.c_str()}, 0, 0, NativeBool(false), TF<StrZeroTrmt>{},
                                              TF<uint32_t>{&color}, TF<StrZeroTrmt>{}, TF<int32_t>{}, TF<NativeBool>{},
                                              TF<NativeBool>{}, TF<int32_t>{}, TF<FloatPoint2D>{}, TF<int32_t>{},
                                              TF<float>{}, TF<int32_t>{}, TF<int32_t>{}));
        }
}
BENCHMARK(BM_SpriteColourByName);

void BM_SpriteColourByMap(benchmark::State& state) {
    Host& h = host();
    // The records are built from the same handle texts before timing starts, so only lookup and
    // write are measured.
    nh::bench::PlainNodes plain(h.keys);
    uint32_t color = 0x10203040u;
    for (auto _ : state)
        for (const std::string& key : h.keys) {
            ++color;
            nh::bench::PlainNode& node = plain.find(key);
            std::memcpy(node.color, &color, sizeof color);
            // Passing the record's address to the barrier keeps the compiler from dropping the
            // colour write.
            benchmark::DoNotOptimize(&node);
        }
}
BENCHMARK(BM_SpriteColourByMap);

} // namespace

// The limit leaves room for a loaded machine, where the plain records, which stay in cache, keep
// their speed better; the goal is 2.
int main(int argc, char** argv) {
    // The strings must match the names of the functions registered above, so renaming a benchmark
    // means changing them here too.
    return nh::bench::runWithRatios(argc, argv, {{"BM_SpriteColourByName", "BM_SpriteColourByMap", 25.0}});
}
