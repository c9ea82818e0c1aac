// One click of a bound button (its click event fired directly: the listener's relay, the root's
// and the source's handles, the callback looked up by name and called, to the callback's return)
// against what a module could do alone: the same callback called through a function pointer held in
// a plain listener record with the same arguments.

#include "bench/support/module_exports.h"
#include "bench/support/ratio_main.h"
#include "host/base_config.h"
#include "host/instance_main_config.h"
#include "host/interface_status.h"
#include "host/native_callbacks.h"
#include "objects/nv_object_index.h"
#include "objects/widget_event_table.h"
#include "platform/engine/button.h"
#include "platform/engine/node.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

int64_t g_calls = 0;

__attribute__((noinline)) NhBool onWidgetEvent(NhStrZeroTrmt handle, int32_t, NhStrZeroTrmt, double,
                                               NhStrZeroTrmt code, intptr_t context) {
    g_calls += context + (handle.ptr != nullptr) + (code.ptr != nullptr);
    return NH_TRUE;
}

NhBool otherCallback() { return NH_FALSE; }

// A module that exports every callback of the host and finds them by name in a plain hash table
// of names, as a C++ module keeps them; only the widget-event callback is ever called.
template <class... Callbacks>
std::unordered_map<std::string, NhFunction> exportTable(InterfaceRegister::CallbackList<Callbacks...>*) {
    std::unordered_map<std::string, NhFunction> table;
    (table.emplace(std::string(Callbacks::RegisteredName::view()), reinterpret_cast<NhFunction>(&otherCallback)), ...);
    table[std::string(InterfaceRegister::OnWidgetEventCallback::RegisteredName::view())] =
        reinterpret_cast<NhFunction>(&onWidgetEvent);
    return table;
}
const std::unordered_map<std::string, NhFunction>& exported() {
    static const auto s_table = exportTable(static_cast<InterfaceRegister::NativeCallbacks*>(nullptr));
    return s_table;
}

NhFunction findExported(const char* name) {
    auto it = exported().find(name);
    return it == exported().end() ? nullptr : it->second;
}

struct Host {
    std::shared_ptr<InstanceMainConfig> config;
    engine::Button* button = nullptr;
    Host() {
        config = std::make_shared<InstanceMainConfig>(InstanceMainConfig::InitialConfig{},
                                                      NativeModule::fromExports(nh::bench::moduleExports(&findExported)));
        NativeInterface::BaseConfig::RegisterMainFunctions(config);
        InterfaceRegister::InterfaceStatus::setMethodActive(true);
        engine::Node& root = engine::Node::create("Canvas");
        engine::Node& node = engine::Node::create("Button", &root);
        NvObjectIndex::specifyHandleCode(&node, "hButton");
        button = node.addComponent<engine::Button>();
        if (!NativeWidgetMethod::adjustWidgetEventHandlerAppend(node, Config::WidgetEventType::ButtonClick, "A", 7))
            throw std::runtime_error("the click is not bound");
    }
};
Host& host() {
    static Host s_host;
    return s_host;
}

void BM_BoundClick(benchmark::State& state) {
    engine::Button& button = *host().button;
    for (auto _ : state)
        button.onClick().invoke();
    benchmark::DoNotOptimize(g_calls);
}
BENCHMARK(BM_BoundClick);

void BM_PlainListenerCall(benchmark::State& state) {
    // What a module could do alone: a plain listener record (the button's handle, the code and the
    // context) and the callback called through a function pointer it holds.
    struct Listener {
        const char* handle;
        const char* code;
        intptr_t context;
        NhBool (*callback)(NhStrZeroTrmt, int32_t, NhStrZeroTrmt, double, NhStrZeroTrmt, intptr_t);
    };
    Listener listener{"hButton", "A", 7, &onWidgetEvent};
    benchmark::DoNotOptimize(listener);
    for (auto _ : state)
        benchmark::DoNotOptimize(listener.callback(NhStrZeroTrmt{listener.handle}, 1, NhStrZeroTrmt{nullptr}, 0.0,
                                                   NhStrZeroTrmt{listener.code}, listener.context));
    benchmark::DoNotOptimize(g_calls);
}
BENCHMARK(BM_PlainListenerCall);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 93).
    return nh::bench::runWithRatios(argc, argv, {{"BM_BoundClick", "BM_PlainListenerCall", 200.0}});
}
