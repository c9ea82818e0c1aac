#pragma once

// Internal to platform/engine: the engine's process-wide state. No compatibility promise.

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

// A list of behaviours with one per-frame callback. Removal leaves a hole (O(1), order kept);
// holes are compacted when no walk is running.
struct CallbackList {
    std::vector<Behaviour*> items;
    size_t holes = 0;
    int walking = 0;
};

enum ListKind { kListUpdate, kListLateUpdate, kListOnGUI, kListQuit, kListFocus, kListPause, kListKinds };

struct Hook {
    Engine::HookId id;
    FramePhase phase;
    std::function<void()> run;
};

struct SceneEntry {
    int buildIndex;
    SceneManager::Builder builder;
};

struct EngineState {
    // Clocks.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    bool inFrame = false;

    // Scenes: the active one, then others, the persistent scene last.
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    // Node templates: roots that belong to no loaded scene and never wake.
    std::unique_ptr<Scene> templates;
    std::map<std::string, SceneEntry, std::less<>> registeredScenes;

    // Lifecycle.
    CallbackList lists[kListKinds];
    std::vector<WeakRef<Behaviour>> startQueue;
    std::vector<WeakRef<Object>> destroyQueue;

    std::vector<Hook> hooks;
    Engine::HookId nextHookId = 1;

};

EngineState& state();


// The colliders' pointer callbacks of one frame (physics2d.cpp).
void runColliderPointerEvents();

// The routine scheduler (routine.cpp).
void runRoutines();
void runEndOfFrameRoutines();
void stopRoutinesOf(const Behaviour& owner);
void stopAllRoutines();
// Restores the application settings' defaults (application.cpp).
void resetApplication();
// The immediate-mode GUI back to its start: no last pass, no pending presses, the default skin.
void resetGui();

// Runs a callback, logging a failure with the object as context (no context when the callback
// destroyed it).
template <class F>
void guarded(Object& context, F&& fn) {
    WeakRef<Object> ref(context);
    try {
        fn();
    } catch (const std::exception& e) {
        Log::exception(e, ref.get());
    } catch (...) {
        Log::unknownException(ref.get());
    }
}

} // namespace engine::detail

namespace engine::detail {

// The engine's access to private lifecycle state of objects, nodes and behaviours.
struct Lifecycle {
    // Brings a behaviour's lifecycle in line with its node's activity and its enabled flag (awake,
    // onEnable, onDisable, start queue, per-frame lists).
    static void refresh(Behaviour& b);
    static void addLists(Behaviour& b, bool perFrame);
    static void removeLists(Behaviour& b);
    static void compact(ListKind kind);
    static void markDestroyRequested(Object& o) { o.m_destroyRequested = true; }
    static void clearDestroyRequested(Object& o) { o.m_destroyRequested = false; }
    static bool& destroying(Behaviour& b) { return b.m_destroying; }
    static bool awoken(const Behaviour& b) { return b.m_awoken; }
    static bool started(const Behaviour& b) { return b.m_started; }
    static void runStarts();
    // The engine owns the scene object (a node or a component) from here on, marked in its
    // object-table slot.
    static void own(std::unique_ptr<Object> object) { ObjectTable::instance().setOwned(object.release()->slot()); }
    // Frees a scene object: leaves the table and, when the engine owns it, deletes it.
    static void free(Object& object);
    static void setEnabledRaw(Behaviour& b, bool enabled) { b.m_enabled = enabled; }
    static void setCallbackMask(Behaviour& b, uint32_t mask) { b.m_callbackMask = mask; }
    static uint32_t& routineCount(Behaviour& b) { return b.m_routineCount; }
};

} // namespace engine::detail
