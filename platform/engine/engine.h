#pragma once

// engine::Engine: the frame driver. engine::Time: the clocks it drives.
//
// Engine::step(dt) runs one frame, in this fixed order:
//   1. time        frame count + 1; unscaled frame time = dt; frame time = dt * time scale;
//                  game time += frame time; real time since start += dt
//   2. starts      start() of behaviours enabled since the last frame, in the order they were enabled
//   3. update      the colliders' pointer callbacks (physics2d.h), then
//                  update() of every active and enabled behaviour that has one (after its start),
//                  then the animators with a controller evaluate (animator.h), then audio
//                  playback of the playing sources by the unscaled frame time (audio.h), then the
//                  FramePhase::Update hooks
//   4. routines    pending asynchronous requests advance one frame (async_operation.h), then
//                  routines waiting for the next frame, for seconds, a condition, a routine or a request
//   5. late update lateUpdate(), as update, then the FramePhase::LateUpdate hooks
//   6. render      render hooks (Engine::addHook(FramePhase::Render)), then one GUI pass (imgui.h)
//                  over the screen size that runs onGUI() of each behaviour through Gui::runCallback
//   7. end of frame routines waiting for the end of the frame, then end-of-frame hooks
//   8. destruction objects passed to Object::destroy during the frame (and during this phase)
// A behaviour enabled during a phase joins the per-frame lists at its start in the next frame.
// Only behaviours that override a per-frame callback, animators with a controller and playing audio
// sources are walked (a stopped source or an animator without a controller costs nothing):
// a frame costs what has per-frame work, not the size of the scene. Nothing here reads the wall clock.

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

enum class FramePhase { Update, LateUpdate, Render, EndOfFrame };

class Time {
public:
    static float deltaTime();          // frame time in seconds, scaled (0 at time scale 0)
    static float unscaledDeltaTime();  // frame time in seconds as passed to step
    static double time();              // game time: sum of scaled frame times
    static double unscaledTime();      // sum of unscaled frame times
    static double realtimeSinceStartup(); // sum of the dt passed to step
    static float timeScale();
    static void setTimeScale(float scale); // a negative or non-finite scale throws std::invalid_argument
    static int64_t frameCount();       // frames stepped so far
};

class Engine {
public:
    // Runs one frame of dtSeconds (>= 0 and finite, else std::invalid_argument). Not re-entrant:
    // a step from inside a frame throws std::logic_error.
    static void step(float dtSeconds);
    static bool inFrame();

    // Subsystem hooks run in a phase of every frame, in the order added. A hook added while its
    // phase runs starts next frame. Failures are logged and the frame goes on.
    using HookId = uint64_t;
    static HookId addHook(FramePhase phase, std::function<void()> hook);
    static void removeHook(HookId id);
    // True while the hook is registered (shutdown removes every hook).
    static bool hasHook(HookId id);

    // Application events, sent to every active and enabled behaviour that overrides them.
    static void sendApplicationQuit();
    static void sendApplicationFocus(bool hasFocus);
    static void sendApplicationPause(bool paused);

    // Destroys every scene's nodes at once (with callbacks), stops every routine, removes every hook
    // and registered scene, restores the application settings, makes the screen the active render
    // target again, empties the log of executed draws and the immediate-mode GUI's state, and starts over with a fresh "Main" scene and clocks at zero. For tests and the end of a run. Refused (std::logic_error) in a frame.
    static void shutdown();

    // The run loop: steps frames of dtSeconds until Application::quit is asked for (then sends
    // onApplicationQuit and returns the exit code) or maxFrames frames ran (then returns nothing;
    // a negative maxFrames runs without limit).
    static std::optional<int> runUntilQuit(float dtSeconds, int64_t maxFrames = -1);
};

} // namespace engine
