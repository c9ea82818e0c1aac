#pragma once

// NativeUIManager: the widget-name cache's manager, a component on the persistent root node
// "NativeUIManager".
//
// FIXME: the name cache (findObject and its trimming in the per-frame tick) joins this component
// with the node lookup.

#include "host/native_manage_behaviour.h"

#include <string_view>

class NativeUIManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(NativeUIManager)
public:
    static constexpr std::string_view GameObjectKey = "NativeUIManager";

    // Creates the manager unless a live one exists (the persistent root sequence); true when it
    // created one.
    static bool InitialInstance();
    static NativeUIManager* getInstance() { return s_instance.get(); }

private:
    static inline engine::WeakRef<NativeUIManager> s_instance;
};
