/*
 * Checks when in a frame the coroutine queue is drained, and which manager hosts the routines. The
 * first InitialInstance creates the host and a second one answers false; once that host is
 * destroyed, a spare manager takes over during a later engine step. The engine is shared by the
 * tests, so each shuts it down before and after its own work.
 */
#include "services/native_io_manager.h"

#include "host/native_coroutine.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

namespace {

class LateQueuer : public engine::Behaviour {
    ENGINE_OBJECT(LateQueuer)
public:
    std::vector<std::string>* trace = nullptr;
    // Runs after the manager's update (it was enabled later) and before its late update.
    void update() override {
        // Captures the trace pointer by value, so the queued delegate does not depend on this
        // component when it runs.
        NativeCoroutine::asyncOrderInstantDelegate([t = trace] { t->push_back("queued in update"); });
    }
};

TEST(NativeIOManager, DrainsTheQueueInItsUpdateAndAgainInItsLateUpdate) {
    engine::Engine::shutdown();
    ASSERT_TRUE(NativeIOManager::InitialInstance());
    EXPECT_FALSE(NativeIOManager::InitialInstance());
    EXPECT_EQ(NativeCoroutine::routineHost(), NativeIOManager::getInstance());
    std::vector<std::string> trace;
    // Has to come after InitialInstance: the manager's update must already have passed when this
    // one queues, or the late update would find nothing left to run.
    auto* queuer = engine::Node::create("Queuer").addComponent<LateQueuer>();
    queuer->trace = &trace;
    engine::Engine::step(0.1f);
    // Queued during the frame's updates, run by the late update of the same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"queued in update"}));
    engine::Engine::shutdown();
}

TEST(NativeIOManager, AnotherManagerTakesOverWhenTheInstanceIsGone) {
    engine::Engine::shutdown();
    engine::LogCapture log;
    ASSERT_TRUE(NativeIOManager::InitialInstance());
    engine::Object::destroyImmediate(&NativeIOManager::getInstance()->node());
    EXPECT_EQ(NativeIOManager::getInstance(), nullptr);
    EXPECT_EQ(NativeCoroutine::routineHost(), nullptr);
    auto* spare = engine::Node::create("Spare").addComponent<NativeIOManager>();
    engine::Engine::step(0.1f);
    EXPECT_EQ(NativeIOManager::getInstance(), spare);
    EXPECT_EQ(NativeCoroutine::routineHost(), spare);
    // The takeover is logged once, with the instance id of the new manager.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "NativeIOManager: Reset Self" + std::to_string(spare->instanceId())),
              1u);
    engine::Engine::shutdown();
}

} // namespace

ENGINE_DEFINE_TYPE(LateQueuer, {.fullName = "Tests.LateQueuer", .base = &engine::Behaviour::staticType})
