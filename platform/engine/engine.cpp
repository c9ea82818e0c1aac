/*
 * Runs the engine's frame and keeps behaviours' lifecycles in step with it. Everything works on
 * the one EngineState that state() returns. Lifecycle::refresh wakes, enables and disables a
 * behaviour, and puts it in the callback lists; runStarts admits it to the per-frame lists once
 * started. Engine::step then advances the clocks and walks those lists and the frame hooks in a
 * fixed order, with deferred destruction last. Callbacks may add, remove or destroy while a walk
 * runs, so the walks work on counts, copies, weak references and holes. shutdown empties the state
 * and rebuilds the starting scenes.
 */
#include "platform/engine/engine.h"

#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_pool.h"
#include "platform/engine/audio.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/detail/engine_state.h"
#include "platform/engine/imgui.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/preferences.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace detail {

namespace {

// Takes the state as a parameter because it runs inside the initialiser of state(), which must not
// be entered again. The scene list must be empty on entry: active and persistent are picked as its
// front and back.
void initScenes(EngineState& s) {
    s.registeredScenes.emplace("Main", SceneEntry{0, {}});
    s.scenes.push_back(std::make_unique<Scene>("Main", 0));
    s.scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    s.active = s.scenes.front().get();
    s.persistent = s.scenes.back().get();
    s.templates = std::make_unique<Scene>(Scene::TemplateHolder{});
}

// Indexed by ListKind, as is kPerFrame, so the entries must keep the order of that enum.
constexpr uint32_t kListBits[kListKinds] = {kCallUpdate,          kCallLateUpdate,      kCallOnGUI,
                                            kCallApplicationQuit, kCallApplicationFocus, kCallApplicationPause};
constexpr bool kPerFrame[kListKinds] = {true, true, true, false, false, false};

// index is the behaviour's own record of its place in this list, negative when it is not listed; a
// second add is therefore ignored.
void listAdd(CallbackList& list, Behaviour& b, int32_t& index) {
    if (index >= 0)
        return;
    index = static_cast<int32_t>(list.items.size());
    list.items.push_back(&b);
}

void listRemove(CallbackList& list, int32_t& index) {
    if (index < 0)
        return;
    // Nulled and not erased, so running walks and the other stored indexes stay right: removing b
    // from [a, b, c] leaves [a, null, c], with c still at 2.
    list.items[static_cast<size_t>(index)] = nullptr;
    ++list.holes;
    index = -1;
}

// Calls fn(b) for each behaviour in the list when the walk began (and still in it); logs failures.
template <class F>
void listWalk(ListKind kind, F&& fn) {
    CallbackList& list = state().lists[kind];
    ++list.walking;
    // Fixed here, so behaviours added by a callback wait for the next walk. Items are read by
    // index because such an add may reallocate the vector.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list.items[i];
        if (b != nullptr)
            guarded(*b, [&] { fn(*b); });
    }
    --list.walking;
    // Comes after the decrement, or compact would refuse. In a nested walk of the same list the
    // count is still above zero, and compacting is left to the outer walk.
    Lifecycle::compact(kind);
}

void runHooks(FramePhase phase) {
    auto& hooks = state().hooks;
    // Hooks added while the phase runs are appended and start next frame.
    const size_t n = hooks.size();
    // Ids are gathered first and looked up again before each call, since a hook that adds or
    // removes hooks can move the vector's elements.
    std::vector<Engine::HookId> ids;
    ids.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (hooks[i].phase == phase)
            ids.push_back(hooks[i].id);
    for (Engine::HookId id : ids) {
        auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks.end())
            continue; // removed by an earlier hook
        std::function<void()> run = it->run; // a copy: the hook may remove itself
        try {
            run();
        } catch (const std::exception& e) {
            Log::exception(e);
        } catch (...) {
            Log::unknownException();
        }
    }
}

void runDestroyQueue() {
    auto& queue = state().destroyQueue;
    // Destroying an object can queue more, so batches are taken until none is left; swapping the
    // queue out keeps such additions from disturbing the loop over the batch.
    while (!queue.empty()) {
        std::vector<WeakRef<Object>> batch;
        batch.swap(queue);
        for (auto& ref : batch)
            if (Object* o = ref.get())
                Object::destroyImmediate(o);
    }
}

} // namespace

EngineState& state() {
    static EngineState* s_state = [] {
        auto* s = new EngineState(); // lives for the process
        initScenes(*s);
        return s;
    }();
    return *s_state;
}

void Lifecycle::addLists(Behaviour& b, bool perFrame) {
    auto& s = state();
    for (int k = 0; k < kListKinds; ++k)
        if (kPerFrame[k] == perFrame && (b.m_callbackMask & kListBits[k]) != 0)
            listAdd(s.lists[k], b, b.m_listIndex[k]);
}

void Lifecycle::removeLists(Behaviour& b) {
    auto& s = state();
    for (int k = 0; k < kListKinds; ++k)
        listRemove(s.lists[k], b.m_listIndex[k]);
}

void Lifecycle::compact(ListKind kind) {
    CallbackList& list = state().lists[kind];
    if (list.walking > 0 || list.holes == 0)
        return;
    size_t out = 0;
    for (Behaviour* b : list.items) {
        if (b == nullptr)
            continue;
        // Each survivor's stored index moves with it: [a, null, c] becomes [a, c] and c's index
        // goes from 2 to 1. Writing in place works because out never passes the read position.
        b->m_listIndex[kind] = static_cast<int32_t>(out);
        list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
}

// Moves a behaviour to the state its flags ask for, in order: stop routines, awake once, then
// enable or disable. awake depends on the node's activity alone, so a disabled behaviour on an
// active node still wakes.
void Lifecycle::refresh(Behaviour& b) {
    WeakRef<Behaviour> self(b);
    if (b.m_routineCount != 0 && (b.m_destroying || !b.node().activeInHierarchy()))
        stopRoutinesOf(b);
    if (!b.m_awoken && !b.m_destroying && b.node().activeInHierarchy()) {
        // Set before the call, so a refresh started from inside awake does not wake it twice.
        b.m_awoken = true;
        guarded(b, [&] { b.awake(); });
        if (!self)
            return;
    }
    // Worked out after awake, which may have changed the enabled flag or the node's activity.
    const bool want = !b.m_destroying && b.m_enabled && b.m_awoken && b.node().activeInHierarchy();
    if (want && !b.m_running) {
        // The flag and the lists change before onEnable runs, so if that callback disables the
        // behaviour, the nested refresh finds it running and can undo everything.
        b.m_running = true;
        addLists(b, false);
        if (b.m_started)
            addLists(b, true);
        else if (!b.m_startQueued) {
            // Keeps a behaviour that is switched off and on before its start from being queued
            // twice.
            b.m_startQueued = true;
            state().startQueue.push_back(self);
        }
        guarded(b, [&] { b.onEnable(); });
    } else if (!want && b.m_running) {
        b.m_running = false;
        removeLists(b);
        guarded(b, [&] { b.onDisable(); });
    }
}

void Lifecycle::runStarts() {
    auto& queue = state().startQueue;
    std::vector<WeakRef<Behaviour>> batch;
    // Behaviours queued by a start call go to the emptied queue and start next frame.
    batch.swap(queue);
    for (auto& ref : batch) {
        Behaviour* b = ref.get();
        if (b == nullptr)
            continue;
        // Cleared before the running check, so a behaviour disabled while it waited can queue
        // again when it is next enabled.
        b->m_startQueued = false;
        if (!b->m_running || b->m_started)
            continue;
        b->m_started = true;
        guarded(*b, [&] { b->start(); });
        // start may have destroyed or disabled the behaviour, so ref is tested before b is
        // touched.
        if (ref && b->m_running)
            addLists(*b, true);
    }
}

void Lifecycle::free(Object& object) {
    ObjectTable& table = ObjectTable::instance();
    const uint32_t slot = object.slot();
    // Read before releaseSlot, because ownership is recorded in the slot; an object the engine
    // does not own is left to its holder.
    const bool owned = slot != 0 && table.owned(slot);
    object.releaseSlot();
    if (owned) // the engine owned it: deleted here
        delete &object;
}

} // namespace detail

using detail::state;

// Time.

float Time::deltaTime() { return state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtime; }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0)
        throw std::invalid_argument(fmt::format("time scale must be finite and not negative, not {0}", scale));
    state().timeScale = scale;
}
int64_t Time::frameCount() { return state().frameCount; }

// Engine.

void Engine::step(float dtSeconds) {
    if (!std::isfinite(dtSeconds) || dtSeconds < 0)
        throw std::invalid_argument(fmt::format("frame time must be finite and not negative, not {0}", dtSeconds));
    auto& s = state();
    if (s.inFrame)
        throw std::logic_error("a frame is stepped from inside a frame");
    s.inFrame = true;
    // Clears the flag even when an exception leaves the frame. It is made after the nested-step
    // check, so a refused inner step does not clear the outer frame's flag.
    struct FrameGuard {
        ~FrameGuard() { state().inFrame = false; }
    } guard;

    // 1. Time.
    ++s.frameCount;
    s.unscaledDeltaTime = dtSeconds;
    // Only the scaled clock follows timeScale: a step of 0.02 at scale 0.5 adds 0.01 to time and
    // 0.02 to unscaledTime.
    s.deltaTime = dtSeconds * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += dtSeconds;
    s.realtime += dtSeconds;

    // 2. Starts.
    detail::Lifecycle::runStarts();
    // 3. Collider pointer callbacks, then update.
    detail::runColliderPointerEvents();
    detail::listWalk(detail::kListUpdate, [](Behaviour& b) { b.update(); });
    Animator::evaluateAll();
    AudioSource::advanceAll(dtSeconds);
    detail::runHooks(FramePhase::Update);
    // 4. Requests, then routines.
    detail::advanceRequests();
    detail::runRoutines();
    // 5. Late update.
    detail::listWalk(detail::kListLateUpdate, [](Behaviour& b) { b.lateUpdate(); });
    detail::runHooks(FramePhase::LateUpdate);
    // 6. Render.
    detail::runHooks(FramePhase::Render);
    Gui::beginPass({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    detail::listWalk(detail::kListOnGUI, [](Behaviour& b) { Gui::runCallback([&] { b.onGUI(); }); });
    Gui::endPass();
    // 7. End of frame.
    detail::runEndOfFrameRoutines();
    detail::runHooks(FramePhase::EndOfFrame);
    // 8. Deferred destruction.
    detail::runDestroyQueue();
}

bool Engine::inFrame() { return state().inFrame; }

std::optional<int> Engine::runUntilQuit(float dtSeconds, int64_t maxFrames) {
    // A negative maxFrames means no limit. Quit is tested before each step and again after the
    // loop, so a request made in the last allowed frame still counts.
    for (int64_t frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        if (Application::isQuitRequested())
            break;
        step(dtSeconds);
    }
    if (!Application::isQuitRequested())
        return std::nullopt;
    sendApplicationQuit();
    return Application::exitCode();
}

Engine::HookId Engine::addHook(FramePhase phase, std::function<void()> hook) {
    if (!hook)
        throw std::invalid_argument("a frame hook needs a function");
    auto& s = state();
    // Ids start at 1 and shutdown does not reset the counter, so an id kept from before a shutdown
    // never matches a newer hook.
    const HookId id = s.nextHookId++;
    s.hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::removeHook(HookId id) {
    auto& hooks = state().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const detail::Hook& h) { return h.id == id; }),
                hooks.end());
}

bool Engine::hasHook(HookId id) {
    auto& hooks = state().hooks;
    return std::any_of(hooks.begin(), hooks.end(), [id](const detail::Hook& h) { return h.id == id; });
}

void Engine::sendApplicationQuit() {
    detail::listWalk(detail::kListQuit, [](Behaviour& b) { b.onApplicationQuit(); });
    // Saved after the callbacks, so preferences they change are not missed.
    detail::savePreferencesOnQuit();
}
void Engine::sendApplicationFocus(bool hasFocus) {
    detail::listWalk(detail::kListFocus, [hasFocus](Behaviour& b) { b.onApplicationFocus(hasFocus); });
}
void Engine::sendApplicationPause(bool paused) {
    detail::listWalk(detail::kListPause, [paused](Behaviour& b) { b.onApplicationPause(paused); });
}

void Engine::shutdown() {
    auto& s = state();
    if (s.inFrame)
        throw std::logic_error("the engine is shut down from inside a frame");
    for (auto& scene : s.scenes) {
        // A copy, because destroying a root may change the scene's own list during the loop.
        std::vector<Node*> roots = scene->roots();
        for (Node* root : roots)
            Object::destroyImmediate(root);
    }
    if (s.templates) {
        std::vector<Node*> roots = s.templates->roots();
        for (Node* root : roots)
            Object::destroyImmediate(root);
    }
    detail::runDestroyQueue();
    detail::stopAllRoutines();
    detail::resetRequests();
    detail::resetAssets();
    detail::resetApplication();
    RenderTexture::setActive(nullptr);
    Graphics::clearExecutedLog(); // it holds the meshes, materials and textures it drew
    detail::resetGui();
    detail::resetPreferences();
    s.scenes.clear();
    s.registeredScenes.clear();
    s.startQueue.clear();
    s.hooks.clear();
    for (auto& list : s.lists) {
        list.items.clear();
        list.holes = 0;
    }
    s.deltaTime = s.unscaledDeltaTime = 0;
    s.time = s.unscaledTime = s.realtime = 0;
    s.timeScale = 1;
    s.frameCount = 0;
    // Comes last, once the old scenes are gone, and points active and persistent at the new ones.
    detail::initScenes(s);
}

} // namespace engine
