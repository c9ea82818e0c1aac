// A score counter: the counting display's value set by its registered entry point every frame,
// the display located by handle, against a bare std::unordered_map lookup of the same handle plus
// the same resetValue on the display. 1,000 displays, each with a text that is rebuilt on change.

#include "bench/support/open_host.h"
#include "bench/support/ratio_main.h"
#include "components/digital_format.h"
#include "entry/nodes/interface_extended_object.h"
#include "host/frame_cache.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace InterfaceRegister;
using engine::Node;

constexpr int kDisplays = 1000;

using ValueFn = NativeBool (*)(StrZeroTrmt, int32_t, int32_t, double, NativeBool);

struct Scene {
    nh::bench::OpenHost open;
    std::vector<std::string> keys;
    std::unordered_map<std::string, DigitalCountableFormater*> map;
    ValueFn setValue = nullptr;

    Scene() {
        Node& canvas = Node::create("Canvas");
        canvas.addComponent<engine::RectTransform>();
        canvas.addComponent<engine::Canvas>();
        for (int i = 0; i < kDisplays; ++i) {
            Node& node = Node::create("score" + std::to_string(i), &canvas);
            node.addComponent<engine::RectTransform>();
            node.addComponent<engine::CanvasRenderer>();
            node.addComponent<engine::Text>();
            auto* display = node.addComponent<DigitalCountableFormater>();
            keys.emplace_back(*NvObjectIndex::ensureHandleCode(&node));
            map.emplace(keys.back(), display);
        }
        ExpExtendedCanvasObjectModify::s_implement =
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>();
        setValue = nh::bench::entryNamed<ValueFn, ExpExtendedCanvasObjectModify>("ModifyDigitalFormaterValue");
    }
};
Scene& scene() {
    static Scene s_scene;
    return s_scene;
}

void BM_FormaterValueByHandle(benchmark::State& state) {
    Scene& s = scene();
    double score = 0;
    for (auto _ : state) {
        score += 1;
        for (const std::string& key : s.keys)
            benchmark::DoNotOptimize(s.setValue(StrZeroTrmt{key.c_str()}, 0, 0, score, NativeBool(true)));
    }
}
BENCHMARK(BM_FormaterValueByHandle);

void BM_MapAndResetValue(benchmark::State& state) {
    Scene& s = scene();
    double score = 0;
    for (auto _ : state) {
        score += 1;
        for (const std::string& key : s.keys) {
            DigitalCountableFormater* display = s.map.find(key.c_str())->second;
            display->resetValue(score, true);
            benchmark::DoNotOptimize(display);
        }
    }
}
BENCHMARK(BM_MapAndResetValue);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_FormaterValueByHandle", "BM_MapAndResetValue", 3.0}});
}
