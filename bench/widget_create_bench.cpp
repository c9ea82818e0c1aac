// One button created by its registered entry point (locate the canvas by handle, the creation
// checks in mode Duplicate, the button with its image, colour tint, "<Text>" and "<Mount>" parts,
// the click binding, the handle in a host buffer) against the same nodes and components built
// directly on the engine. Each iteration destroys what it built.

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

#include <memory>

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

void BM_BuildSameButtonDirectly(benchmark::State& state) {
    Host& h = host();
    for (auto _ : state) {
        Node& node = Node::create("b", h.canvas);
        auto* button = node.addComponent<engine::Button>();
        auto* image = node.addComponent<engine::Image>();
        image->setColor(engine::Color(1, 1, 1, 1));
        button->setTransition(engine::Selectable::Transition::ColorTint);
        button->setTargetGraphic(image);
        auto* rect = node.getComponent<engine::RectTransform>();
        if (rect == nullptr)
            rect = node.addComponent<engine::RectTransform>();
        rect->setPivot({0.5f, 0.5f});
        rect->setAnchorMin({0.5f, 0.5f});
        rect->setAnchorMax({0.5f, 0.5f});
        rect->setSizeDelta({100, 40});
        rect->setAnchoredPosition({0, 0});
        NvGropeRoot& parts = NvGropeRoot::Ensure(node);
        for (const char* name : {"<Text>", "<Mount>"}) {
            Node& part = Node::create(name, &node);
            auto* partRect = part.addComponent<engine::RectTransform>();
            if (name[1] == 'T')
                part.addComponent<engine::Text>();
            partRect->setAnchorMin({0, 0});
            partRect->setAnchorMax({1, 1});
            partRect->setOffsetMin({0, 0});
            partRect->setOffsetMax({0, 0});
            parts.Append(name[1] == 'T' ? Config::NodeGropePattern::MainText : Config::NodeGropePattern::MountTrunk,
                         &part);
        }
        NativeWidgetMethod::adjustWidgetEventHandlerAppend(node, Config::WidgetEventType::ButtonClick, "A", 7);
        benchmark::DoNotOptimize(NvObjectIndex::ensureHandleCode(&node));
        engine::Object::destroyImmediate(&node);
    }
}
BENCHMARK(BM_BuildSameButtonDirectly);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv, {{"BM_CreateImageButtonByName", "BM_BuildSameButtonDirectly", 3.0}});
}
