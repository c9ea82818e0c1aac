#pragma once

// NativeAssetManager: the single asset manager, a component on the persistent root node
// "NativeAssetManager". It keeps the host's last-error text, which object and asset operations
// write when they fail softly and the native module reads after a failed call.
//
// FIXME: the asset handle registry, the bundle maintenance and the loading courses join this
// component with the asset pipeline; its per-frame tick then runs the bundle maintenance.

#include "host/native_manage_behaviour.h"

#include <optional>
#include <string>
#include <string_view>

class NativeAssetManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(NativeAssetManager)
public:
    static constexpr std::string_view GameObjectKey = "NativeAssetManager";

    // Creates the manager unless a live one exists (the persistent root sequence); true when it
    // created one.
    static bool InitialInstance();
    // The instance, live or not (null once destroyed).
    static NativeAssetManager* getInstance() { return s_instance.get(); }

    // The prefix of every handle the host issues.
    static constexpr std::string_view objectHandlePrefix() { return "[u]"; }

    // The last-error slot; nothing when cleared.
    static const std::optional<std::string>& lastError() { return s_lastError; }
    static void setLastError(std::optional<std::string> error) { s_lastError = std::move(error); }

    // One maintenance tick when a live manager exists; also forced from outside the frame loop.
    static void doUpdate();

    void update() override;

private:
    static inline engine::WeakRef<NativeAssetManager> s_instance;
    static inline std::optional<std::string> s_lastError;
};
