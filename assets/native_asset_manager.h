#pragma once

// NativeAssetManager: the single asset manager, a component on the persistent root node
// "NativeAssetManager". It owns the asset handle registry (Assets), the bundle maintenance
// (Bundles; its tables are static, shared by every manager) and the loading courses (Loadings),
// runs the bundle maintenance's tick once per frame, and keeps the host's last-error
// text, which object and asset operations write when they fail softly and the native module reads
// after a failed call.
//
// The accessors answer for the live manager (null when there is none) and keep answering while the
// application quits, so that entry points the module calls while it terminates still reach them.
//
// Reporting: handleError and handleException write "(" + catcher + ")" + message into the
// last-error slot and print it (printAsError: a log warning, and a fatal overlay line when
// critical). The catcher is the name of the operation that caught the failure, passed by the
// caller as a text. None of them fails. Main thread only.

#include "host/native_manage_behaviour.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BundleMaintain;
class NativeAssets;
class LoadMaintain;

class NativeAssetManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(NativeAssetManager)
public:
    static constexpr std::string_view GameObjectKey = "NativeAssetManager";

    NativeAssetManager();
    ~NativeAssetManager() override;

    // Creates the manager unless a live one exists (the persistent root sequence); true when it
    // created one.
    static bool InitialInstance();
    // The instance, live or not (null once destroyed).
    static NativeAssetManager* getInstance() { return s_instance.get(); }

    // The live manager's registry, bundle maintenance and loading courses; null without a live
    // manager.
    static NativeAssets* Assets();
    static BundleMaintain* Bundles();
    static LoadMaintain* Loadings();

    // The prefix of every handle the host issues.
    static constexpr std::string_view objectHandlePrefix() { return "[u]"; }

    // The last-error slot; nothing when cleared.
    static const std::optional<std::string>& lastError() { return s_lastError; }
    static void setLastError(std::optional<std::string> error) { s_lastError = std::move(error); }
    // The slot emptied to be written in place: its storage is kept, so a text that fits costs no
    // allocation (errors written on a hot path).
    static std::string& rewriteLastError() {
        if (!s_lastError)
            s_lastError.emplace();
        s_lastError->clear();
        return *s_lastError;
    }

    // Reporting.
    // A log warning; when asCritical also a fatal overlay line (red 1, 0, 0.5).
    static void printAsError(const std::string& errorMessage, bool asCritical);
    // The last error becomes "({0}){1}" (catcher, message), then printAsError of it.
    static void handleError(std::string_view catcher, std::string_view message, bool asCritical);
    // With traceExpection, first the failure's text and stack as a white overlay line and a log
    // information; then handleError of "{0}:{1}" (the failure's type name, its message).
    static void handleException(std::string_view catcher, const std::exception& e, bool asCritical, bool traceExpection);
    static void handleException(std::string_view catcher, const std::exception_ptr& e, bool asCritical,
                                bool traceExpection);

    // One maintenance tick (BundleMaintain::tickAllUpdating) when a live manager exists; also forced
    // from outside the frame loop.
    static void doUpdate();

    // Checks that no bundle state is left over from an earlier manager ("Bundle Already Running"
    // goes to the engine log; the manager still ticks).
    void start() override;
    void update() override;

private:
    static inline engine::WeakRef<NativeAssetManager> s_instance;
    static inline std::optional<std::string> s_lastError;

    std::unique_ptr<NativeAssets> m_nativeAssets;
    std::unique_ptr<BundleMaintain> m_bundleMaintain;
    std::unique_ptr<LoadMaintain> m_loadMaintain;
};
