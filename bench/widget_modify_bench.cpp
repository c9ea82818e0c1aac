// A widget changed and read back through registered entry points against the bare work:
//   ModifyGraphicColor by handle (locate, the node's first graphic, the colour write) against what
//   a module could do alone: a std::unordered_map lookup of the same handle text to a plain record
//   and its 4 colour bytes written; it allocates nothing.
//   FetchSliderGeneral with all seven out-values (locate, two readers, seven binders, two node
//   handles in host buffers) against what a module could do alone: a bare map lookup of the same
//   handle text to a plain slider record, its five values and its two stored handle texts copied
//   into buffers of its own, written into the same slots.

#include "bench/support/open_host.h"
#include "bench/support/ratio_main.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/frame_cache.h"
#include "host/interface_register_utility.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/slider.h"
#include "tests/support/allocations/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using namespace InterfaceRegister;
using engine::Node;

using GraphicColorFn = NativeBool (*)(StrZeroTrmt, int32_t, int32_t, uint32_t, NativeBool, NativeBool);
using SliderGeneralFn = NativeBool (*)(StrZeroTrmt, int32_t, int32_t, TypeRef<float>, TypeRef<float>,
                                       TypeRef<NativeBool>, TypeRef<float>, TypeRef<int32_t>, TypeRef<StrBuff>,
                                       TypeRef<StrBuff>);

struct Host {
    nh::bench::OpenHost open;
    GraphicColorFn graphicColor = nullptr;
    SliderGeneralFn sliderGeneral = nullptr;
    engine::Image* image = nullptr;
    engine::Slider* slider = nullptr;
    std::unordered_map<std::string, Node*> bareTable;
    std::string fillHandle, handleHandle;

    Host() {
        Node& canvas = Node::create("Canvas");
        canvas.addComponent<engine::RectTransform>();
        canvas.addComponent<engine::Canvas>();
        // Filler nodes so that the handle table is not trivially small.
        for (int i = 0; i < 200; ++i) {
            Node& filler = Node::create("filler", &canvas);
            NvObjectIndex::specifyHandleCode(&filler, "filler" + std::to_string(i));
            bareTable.emplace("filler" + std::to_string(i), &filler);
        }
        Node& imageNode = Node::create("image", &canvas);
        image = imageNode.addComponent<engine::Image>();
        NvObjectIndex::specifyHandleCode(&imageNode, "hImage");
        bareTable.emplace("hImage", &imageNode);
        Node& sliderNode = Node::create("slider", &canvas);
        slider = sliderNode.addComponent<engine::Slider>();
        Node& fill = Node::create("<FillMount>", &sliderNode);
        fill.addComponent<engine::RectTransform>();
        Node& handle = Node::create("<HandleMount>", &sliderNode);
        handle.addComponent<engine::RectTransform>();
        slider->setFillRect(fill.transform().asRectTransform());
        slider->setHandleRect(handle.transform().asRectTransform());
        NvObjectIndex::specifyHandleCode(&sliderNode, "hSlider");
        bareTable.emplace("hSlider", &sliderNode);
        fillHandle = std::string(*NvObjectIndex::ensureHandleCode(&fill));
        handleHandle = std::string(*NvObjectIndex::ensureHandleCode(&handle));
        ExpCanvasObjectModify::s_implement = std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectModify>();
        ExpCanvasObjectDetail::s_implement = std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>();
        graphicColor = nh::bench::entryNamed<GraphicColorFn, ExpCanvasObjectModify>("ModifyGraphicColor");
        sliderGeneral = nh::bench::entryNamed<SliderGeneralFn, ExpCanvasObjectDetail>("FetchSliderGeneral");
    }
};
Host& host() {
    static Host s_host;
    return s_host;
}

uint32_t colorOf(int64_t i) { return 0x10203000u | uint32_t(i & 0xFF); }

void BM_ModifyGraphicColorByName(benchmark::State& state) {
    Host& h = host();
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.graphicColor(StrZeroTrmt{"hImage"}, 0, 0, colorOf(++i), NativeBool(true),
                                                NativeBool(true)));
}
BENCHMARK(BM_ModifyGraphicColorByName);

// A module's own record of a graphic.
struct PlainGraphic {
    uint8_t color[4]{};
};

void BM_HashMapLookupAndColorWrite(benchmark::State& state) {
    Host& h = host();
    std::vector<PlainGraphic> graphics(h.bareTable.size());
    std::unordered_map<std::string, PlainGraphic*> table;
    size_t at = 0;
    for (const auto& [key, node] : h.bareTable)
        table.emplace(key, &graphics[at++]);
    const std::string key = "hImage";
    int64_t i = 0;
    for (auto _ : state) {
        PlainGraphic* graphic = table.find(key)->second;
        const uint32_t color = colorOf(++i);
        std::memcpy(graphic->color, &color, sizeof color);
        benchmark::DoNotOptimize(graphic);
    }
}
BENCHMARK(BM_HashMapLookupAndColorWrite);

struct SliderSlots {
    float minValue = 0, maxValue = 0, value = 0;
    NativeBool whole;
    int32_t direction = 0;
    StrBuff fill, handle;
};

void BM_FetchSliderGeneralByName(benchmark::State& state) {
    Host& h = host();
    SliderSlots s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.sliderGeneral(StrZeroTrmt{"hSlider"}, 0, 0, {&s.minValue}, {&s.maxValue},
                                                 {&s.whole}, {&s.value}, {&s.direction}, {&s.fill}, {&s.handle}));
        benchmark::ClobberMemory();
        h.open.buffers.forceDetachCache();
    }
}
BENCHMARK(BM_FetchSliderGeneralByName);

void BM_PlainSliderFiveReadsTwoTexts(benchmark::State& state) {
    // What a module could keep alone: a plain slider record with its two part handles, found by
    // handle text in a bare map, its five values and the two texts copied into its own buffers.
    struct PlainSlider {
        float minValue = 0, maxValue = 1, value = 0.5f;
        bool whole = false;
        int32_t direction = 0;
        std::string fill, handle;
    };
    Host& h = host();
    PlainSlider slider;
    slider.fill = h.fillHandle;
    slider.handle = h.handleHandle;
    std::unordered_map<std::string, PlainSlider*> table;
    for (const auto& entry : h.bareTable)
        table.emplace(entry.first, &slider);
    SliderSlots s;
    char fillText[64], handleText[64];
    for (auto _ : state) {
        const PlainSlider& found = *table.find("hSlider")->second;
        s.minValue = found.minValue;
        s.maxValue = found.maxValue;
        s.whole = NativeBool(found.whole);
        s.value = found.value;
        s.direction = found.direction;
        std::memcpy(fillText, found.fill.c_str(), found.fill.size() + 1);
        std::memcpy(handleText, found.handle.c_str(), found.handle.size() + 1);
        s.fill = {int32_t(found.fill.size()), fillText};
        s.handle = {int32_t(found.handle.size()), handleText};
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSliderFiveReadsTwoTexts);

} // namespace

int main(int argc, char** argv) {
    Host& h = host();
    h.graphicColor(StrZeroTrmt{"hImage"}, 0, 0, 0xFFFFFFFFu, NativeBool(true), NativeBool(true));
    nh::test::startCountingAllocations();
    for (int i = 0; i < 100; ++i)
        h.graphicColor(StrZeroTrmt{"hImage"}, 0, 0, colorOf(i), NativeBool(true), NativeBool(true));
    const long allocations = nh::test::stopCountingAllocations();
    std::printf("allocations in 100 colour changes by handle: %ld\n", allocations);
    if (allocations != 0) {
        std::printf("FAILED: a colour change by handle allocates\n");
        return 1;
    }
    // The colour change is near 5 to 8 times its lean baseline (the goal is 2), the slider fetch
    // near 9; the limits leave room for a loaded machine.
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_ModifyGraphicColorByName", "BM_HashMapLookupAndColorWrite", 15.0},
                                     {"BM_FetchSliderGeneralByName", "BM_PlainSliderFiveReadsTwoTexts", 25.0}});
}
