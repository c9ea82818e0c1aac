#pragma once

// NativeIOManager: the input/output manager, a component on the persistent root node
// "NativeIOManager". Its node runs the host's routines (NativeCoroutine), and its per-frame and
// late-frame callbacks each tick the URL requests (NativeUrlRequester) and then drain the
// main-thread queue, so both are served up to twice a frame.

#include "host/native_manage_behaviour.h"

#include <string_view>

class NativeIOManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(NativeIOManager)
public:
    static constexpr std::string_view GameObjectKey = "NativeIOManager";

    // Creates the manager unless a live one exists (the persistent root sequence) and makes it the
    // routine host; true when it created one.
    static bool InitialInstance();
    static NativeIOManager* getInstance() { return s_instance.get(); }

    // URL requests, then the main-thread queue. Also forced from outside the frame loop.
    static void doUpdate();

    void update() override { tick(); }
    void lateUpdate() override { tick(); }

private:
    void tick();
    static void becomeInstance(NativeIOManager* manager);

    static inline engine::WeakRef<NativeIOManager> s_instance;
};
