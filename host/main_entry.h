#pragma once

// The interface runtime: it starts the native module, calls it once per engine frame and stops it.
//
// NativeImplement::MainEntry is the main entry component on the persistent root "NativeInterface";
// it owns at most one NativeImplement::NativeInterfaceMain, the running interface, which keeps the
// update serial and the per-update buffers. Every frame runs one native update; during it the
// native module calls the registered entry points on this thread as often as it likes.
//
//   state                           entered by                          frames do
//   no main entry component         process start; a forced stop        nothing
//   component, no running interface failed initial (after the retry at  nothing; focus and pause
//                                   the component's start), update      are not forwarded
//                                   failure, terminate
//   running                         a successful initial call           one update; buffers released
//                                                                       after productive updates
//   running in terminate mode       the overlay's terminate mode        updates; no release, no
//                                                                       serial advance
//
// A terminate always leaves the gate closed, the launcher uninitialised and the buffers freed; the
// native terminate function is called at most once per interface (every route clears the active
// flag first). Main thread only.

#include "host/frame_cache.h"
#include "host/launch_config.h"
#include "host/native_manage_behaviour.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace NativeImplement {

class NativeInterfaceMain {
public:
    explicit NativeInterfaceMain(RuntimeContextMode myMode);
    // Disposal: an interface that is still active is terminated first.
    ~NativeInterfaceMain();
    NativeInterfaceMain(const NativeInterfaceMain&) = delete;
    NativeInterfaceMain& operator=(const NativeInterfaceMain&) = delete;

    // The native module's initial call; false when it was refused, answered false or threw.
    bool InitialInterface();
    // One native update; false means the interface is over.
    bool UpdateInterFace(bool mainUpdate, float deltaTime);
    // Calls the native terminate and clean-up, closes the gate, marks the launcher uninitialised and
    // frees every buffer. Always true.
    bool TerminateInterface();

    bool actived() const { return m_actived; }
    int64_t interfaceUpdateSerial() const { return m_frameCaches.updateSerial(); }
    RuntimeContextMode mode() const { return m_myMode; }

    // Per-update buffers.
    FrameCacheList& frameCaches() { return m_frameCaches; }
    void tryDetachCache(int64_t considerSerial) { m_frameCaches.tryDetachCache(considerSerial); }
    void forceDetachCache() { m_frameCaches.forceDetachCache(); }

    // Clears the active flag and terminates, when still active.
    void terminateIfActive();

private:
    // Updates in a row without a productive one (none in terminate mode) after which the log warns,
    // once for the interface, that host buffers are not being released.
    static constexpr int64_t kUnproductiveUpdatesWarned = 600;

    RuntimeContextMode m_myMode;
    bool m_actived = false;
    int64_t m_unproductiveUpdates = 0;
    bool m_unproductiveWarned = false;
    FrameCacheList m_frameCaches; // holds the update serial
};

class MainEntry : public NativeManageBehaviour {
    ENGINE_OBJECT(MainEntry)
public:
    static constexpr std::string_view GameObjectKey = "NativeInterface";

    // The mode of the next interface; a write is ignored while an instance exists.
    static RuntimeContextMode contextMode() { return s_nextMode; }
    static void setContextMode(RuntimeContextMode mode);
    // Whether the component library is a debug build, which every successful initial call warns
    // of; start-up sets it from the library's build configuration (false until then).
    static bool componentLibraryDebug() { return s_componentLibraryDebug; }
    static void setComponentLibraryDebug(bool debug) { s_componentLibraryDebug = debug; }
    // For tests: no instance and the default mode of the next interface.
    static void resetForTesting();

    // The instance's running interface, or null when there is no live instance or none runs.
    static NativeInterfaceMain* mainInstance();
    static bool instanceExist() { return s_instance.get() != nullptr; }
    static MainEntry* instance() { return s_instance.get(); }
    // The running interface's serial; 0 when none runs.
    static int64_t interfaceUpdateSerial();

    // Creates the root "NativeInterface" (after destroying older ones) with the component and starts
    // the interface. Null when an instance exists already.
    static MainEntry* InitialInterface();
    // Starts an interface on the live instance when it has none.
    static void OnMainInitial();
    // Terminates the running interface and destroys the component (the node stays); false when
    // there was no instance.
    static bool TerminateInterface();
    static void OnDoUpdate(bool fromMain, float deltaTime);

    NativeInterfaceMain* runtime() const { return m_runtime.get(); }

    // Lifecycle.
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

private:
    void disposeRuntime();

    std::shared_ptr<NativeInterfaceMain> m_runtime;

    static inline engine::WeakRef<MainEntry> s_instance;
    static inline RuntimeContextMode s_nextMode = RuntimeContextMode::RegularSingle;
    static inline bool s_componentLibraryDebug = false;
};

} // namespace NativeImplement
