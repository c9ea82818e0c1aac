// One button created by its registered entry point (locate the canvas by handle, the creation
// checks in mode Duplicate, the button with its image, colour tint, "<Text>" and "<Mount>" parts,
// the click binding, the handle in a host buffer) against what a module could do alone: the same
// parts as plain records it allocates, the handle text made and entered in a bare map. Each
// iteration destroys or frees what it built.

#include "bench/support/open_host.h"
#include "bench/support/ratio_main.h"
#include "entry/widgets/interface_object_create.h"
#include "host/frame_cache.h"
#include "objects/native_ui_manager.h"
#include "objects/native_widget_method.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"
#include "objects/widget_event_table.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using engine::Vector2;

using ImageButtonFn = StrBuff (*)(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                  FloatPoint2D, FloatPoint2D, NativeBool, StrZeroTrmt, uint32_t, int32_t,
                                  FloatPoint2D, FloatPoint2D, StrZeroTrmt, intptr_t);

struct Host {
    nh::bench::OpenHost open;
    Node* canvas = nullptr;
    ImageButtonFn createButton = nullptr;
    Host() {
        canvas = &Node::create("Canvas");
        canvas->addComponent<engine::RectTransform>();
        canvas->addComponent<engine::Canvas>();
        NvObjectIndex::specifyHandleCode(canvas, "hCanvas");
        ExpCanvasObjectCreate::s_implement = std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>();
        createButton = nh::bench::entryNamed<ImageButtonFn, ExpCanvasObjectCreate>("CreateImageButton");
    }
};
Host& host() {
    static Host s_host;
    return s_host;
}

void BM_CreateImageButtonByName(benchmark::State& state) {
    Host& h = host();
    for (auto _ : state) {
        const StrBuff handle = h.createButton(StrZeroTrmt{"hCanvas"}, 0, 0, StrZeroTrmt{nullptr}, FloatVector3D{0, 0, 0},
                                              StrZeroTrmt{"b"}, 2, FloatPoint2D{100, 40}, FloatPoint2D{0.5f, 0.5f},
                                              NativeBool(true), StrZeroTrmt{nullptr}, 0xFFFFFFFFu, 0,
                                              FloatPoint2D{0, 0}, FloatPoint2D{1, 1}, StrZeroTrmt{"A"}, 7);
        if (handle.ptr == nullptr) {
            state.SkipWithError("the button was not built");
            break;
        }
        Node* node = NvObjectIndex::findRegisteredHandle(std::string_view(handle.ptr, size_t(handle.len)));
        benchmark::DoNotOptimize(node);
        engine::Object::destroyImmediate(node);
        h.open.buffers.forceDetachCache();
    }
}
BENCHMARK(BM_CreateImageButtonByName);

void BM_PlainButtonRecords(benchmark::State& state) {
    // What a module could do alone: the button, its "<Text>" and "<Mount>" parts as plain records
    // it allocates (rectangles, colour, tint, the click binding), the handle text made and entered
    // in a bare map, then all of it freed.
    struct PlainRect {
        float pivot[2], anchorMin[2], anchorMax[2], size[2], position[2];
    };
    struct PlainPart {
        PlainRect rect;
        const char* name;
        bool text;
    };
    struct PlainButton {
        PlainRect rect;
        float color[4];
        int transition;
        PlainPart* parts[2];
        std::string clickCode;
        intptr_t clickContext;
    };
    std::unordered_map<std::string, PlainButton*> table;
    int64_t made = 0;
    for (auto _ : state) {
        auto* button = new PlainButton{{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}},
                                       {1, 1, 1, 1}, 1, {}, "A", 7};
        const char* names[2] = {"<Text>", "<Mount>"};
        for (int i = 0; i < 2; ++i)
            button->parts[i] = new PlainPart{{{0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {0, 0}}, names[i], i == 0};
        char handle[24];
        std::snprintf(handle, sizeof handle, "h%lld", static_cast<long long>(++made));
        auto entered = table.emplace(handle, button).first;
        benchmark::DoNotOptimize(entered->second);
        table.erase(entered);
        for (PlainPart* part : button->parts)
            delete part;
        delete button;
    }
}
BENCHMARK(BM_PlainButtonRecords);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 23).
    return nh::bench::runWithRatios(argc, argv, {{"BM_CreateImageButtonByName", "BM_PlainButtonRecords", 50.0}});
}
