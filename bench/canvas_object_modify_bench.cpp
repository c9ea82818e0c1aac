// A score counter: the counting display's value set by its registered entry point every frame,
// the display located by handle, against what a module could do alone: a bare std::unordered_map
// lookup of the same handle to a plain record, its value stored and its text written anew with
// std::to_chars. 1,000 displays, each with a text that is rebuilt on change.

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

#include <charconv>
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

// What a module could keep alone: a plain display record per handle, its value and its text.
struct PlainDisplay {
    double value = 0;
    char text[32]{};
    int length = 0;
};

void BM_MapAndPlainText(benchmark::State& state) {
    Scene& s = scene();
    std::vector<PlainDisplay> displays(s.keys.size());
    std::unordered_map<std::string, PlainDisplay*> map;
    for (size_t i = 0; i < s.keys.size(); ++i)
        map.emplace(s.keys[i], &displays[i]);
    double score = 0;
    for (auto _ : state) {
        score += 1;
        for (const std::string& key : s.keys) {
            PlainDisplay* display = map.find(key)->second;
            if (display->value != score) {
                display->value = score;
                display->length = int(std::to_chars(display->text, display->text + sizeof display->text, score).ptr -
                                      display->text);
            }
            benchmark::DoNotOptimize(display);
        }
    }
}
BENCHMARK(BM_MapAndPlainText);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 10.4).
    return nh::bench::runWithRatios(argc, argv, {{"BM_FormaterValueByHandle", "BM_MapAndPlainText", 25.0}});
}
