#pragma once

// Test helpers for the engine tests: a behaviour that records its callbacks, and a fixture that
// starts every case from a fresh engine.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace enginetest {

// Every callback of every Recorder, as "node:callback".
inline std::vector<std::string>& calls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}

// Records all lifecycle callbacks; onX hooks let a case act inside a callback.
class Recorder : public engine::Behaviour {
    ENGINE_OBJECT(Recorder)
public:
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroyed;

    void awake() override { record("awake", onAwake); }
    void onEnable() override { record("onEnable", {}); }
    void start() override { record("start", onStart); }
    void update() override { record("update", onUpdate); }
    void lateUpdate() override { record("lateUpdate", onLateUpdate); }
    void onGUI() override { record("onGUI", {}); }
    void onDisable() override { record("onDisable", {}); }
    void onDestroy() override { record("onDestroy", onDestroyed); }
    void onApplicationQuit() override { record("quit", {}); }
    void onApplicationFocus(bool focus) override { record(focus ? "focus" : "unfocus", {}); }
    void onApplicationPause(bool paused) override { record(paused ? "pause" : "resume", {}); }

private:
    void record(const char* what, const std::function<void(Recorder&)>& hook) {
        calls().push_back(node().name() + ":" + what);
        if (hook)
            hook(*this);
    }
};

// A behaviour without per-frame callbacks.
class Idle : public engine::Behaviour {
    ENGINE_OBJECT(Idle)
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { calls().clear(); }
    void TearDown() override {
        engine::Engine::shutdown();
        calls().clear();
    }
    static std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        out.swap(calls());
        return out;
    }
};

} // namespace enginetest
