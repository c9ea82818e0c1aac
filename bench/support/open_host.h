#pragma once

// The host as the entry-point benchmarks call it: its main functions registered against a module
// that answers every call (module_exports.h) or a given one, calls open, the frame's host buffers
// running and the UI manager made. And an entry point of a family looked up by its registered function name.

#include "bench/support/module_exports.h"
#include "host/base_config.h"
#include "host/entry_point.h"
#include "host/frame_cache.h"
#include "host/instance_main_config.h"
#include "host/interface_status.h"
#include "objects/native_ui_manager.h"

#include <memory>
#include <utility>
#include <string_view>

namespace nh::bench {

struct OpenHost {
    std::shared_ptr<InstanceMainConfig> config;
    NativeImplement::FrameCacheList buffers;

    // module: the answering module of module_exports.h unless another is given.
    explicit OpenHost(NativeModule module = NativeModule::fromExports(moduleExports())) {
        config = std::make_shared<InstanceMainConfig>(InstanceMainConfig::InitialConfig{}, std::move(module));
        NativeInterface::BaseConfig::RegisterMainFunctions(config);
        InterfaceRegister::InterfaceStatus::setMethodActive(true);
        NativeImplement::FrameCacheList::setRunning(&buffers);
        NativeUIManager::InitialInstance();
    }
};

// The family's entry point of that name as its function type; null when the family has none.
template <class Fn, class Family>
Fn entryNamed(std::string_view name) {
    for (const InterfaceRegister::Entry& entry : Family::entries())
        if (entry.name == name)
            return reinterpret_cast<Fn>(entry.function);
    return nullptr;
}

} // namespace nh::bench
