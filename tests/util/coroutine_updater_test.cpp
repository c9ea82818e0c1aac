/*
 * Checks how a CoroutineUpdater keeps at most one current routine for its owner. A Refresher
 * starts routines through its updater, each routine logs its progress frame by frame, and the
 * tests compare that log with what the handles report. Reorder and Stop end the routine the
 * updater still holds, while FreeCurrent and a change of owner only let go of it and leave it
 * running.
 */
#include "util/coroutine_updater.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace updatertest {

// Refreshes through its updater slot; each refresh counts frames and records its progress.
class Refresher : public engine::Behaviour {
    ENGINE_OBJECT(Refresher)
public:
    std::vector<std::string> log;
    // Empty until ensureUpdater first fills it; later calls for the same owner return the same
    // updater, with the routine it holds.
    std::optional<UnityExtendUtility::CoroutineUpdater> m_updater;

    void refresh(std::string name, int frames) {
        UnityExtendUtility::ensureUpdater(*this, m_updater).Reorder(run(std::move(name), frames));
    }

private:
    // The name is taken by value because the routine outlives the call that started it: a
    // reference would dangle after the first co_await.
    engine::Routine run(std::string name, int frames) {
        for (int i = 0; i < frames; ++i) {
            log.push_back(name + ":" + std::to_string(i));
            co_await engine::NextFrame{};
        }
        log.push_back(name + ":done");
        // Lets go of the finished routine, so that lastCoroutine is empty and a later refresh has
        // nothing to stop.
        UnityExtendUtility::ensureUpdater(*this, m_updater).FreeCurrent();
    }
};

} // namespace updatertest

ENGINE_DEFINE_TYPE(updatertest::Refresher, {.fullName = "updatertest.Refresher", .base = &engine::Behaviour::staticType})

namespace {

using namespace engine;
using updatertest::Refresher;
using UnityExtendUtility::CoroutineUpdater;
using ::testing::ElementsAre;

class CoroutineUpdaterTest : public ::testing::Test {
protected:
    // The refresher reference belongs to the engine's scene and must not be used after this.
    void TearDown() override { Engine::shutdown(); }
    Refresher& refresher = *Node::create("r").addComponent<Refresher>();
};

TEST_F(CoroutineUpdaterTest, ReorderStopsTheRunningRoutine) {
    // The routine runs at once up to its first co_await, so "one:0" is logged before any step.
    refresher.refresh("one", 3);
    Engine::step(0.1f);
    refresher.refresh("two", 1); // "one" is stopped before "two" starts
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_THAT(refresher.log, ElementsAre("one:0", "one:1", "two:0", "two:done"));
    EXPECT_FALSE(refresher.m_updater->lastCoroutine()); // freed by its own last step
}

TEST_F(CoroutineUpdaterTest, StopThenRestart) {
    refresher.refresh("one", 5);
    // Copied before Stop, which empties the updater's own handle; the copy still tells whether the
    // routine ended.
    RoutineHandle first = refresher.m_updater->lastCoroutine();
    refresher.m_updater->Stop();
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(refresher.m_updater->lastCoroutine());
    Engine::step(0.1f);
    refresher.refresh("two", 1);
    Engine::step(0.1f);
    EXPECT_THAT(refresher.log, ElementsAre("one:0", "two:0", "two:done"));
}

TEST_F(CoroutineUpdaterTest, ReorderAfterFreeCurrentStopsNothing) {
    CoroutineUpdater& updater = UnityExtendUtility::ensureUpdater(refresher, refresher.m_updater);
    refresher.refresh("one", 2);
    RoutineHandle first = updater.lastCoroutine();
    updater.FreeCurrent();
    refresher.refresh("two", 2);
    EXPECT_TRUE(first.isRunning());
    EXPECT_EQ(&UnityExtendUtility::ensureUpdater(refresher, refresher.m_updater), &updater);
    // Both routines advance in each step, in the order they were started, hence the interleaved
    // log.
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_THAT(refresher.log, ElementsAre("one:0", "two:0", "one:1", "two:1", "one:done", "two:done"));
}

TEST_F(CoroutineUpdaterTest, EnsureForAnotherOwnerDropsWithoutStopping) {
    Refresher& other = *Node::create("o").addComponent<Refresher>();
    refresher.refresh("one", 2);
    RoutineHandle first = refresher.m_updater->lastCoroutine();

    // The slot held an updater for refresher, so asking for another owner replaces it. The old
    // routine stays with refresher and logs "one:1" in the next step.
    CoroutineUpdater& fresh = CoroutineUpdater::ensure(refresher.m_updater, other);
    EXPECT_EQ(fresh.owner(), &other);
    EXPECT_FALSE(fresh.lastCoroutine());
    EXPECT_TRUE(first.isRunning());
    Engine::step(0.1f);
    EXPECT_THAT(refresher.log, ElementsAre("one:0", "one:1"));
}

TEST_F(CoroutineUpdaterTest, ReorderOnADestroyedOwnerThrows) {
    std::optional<CoroutineUpdater> slot;
    CoroutineUpdater& updater = CoroutineUpdater::ensure(slot, refresher);
    Object::destroyImmediate(&refresher.node());
    updater.Stop(); // nothing to stop, nothing to reach
    EXPECT_THROW(updater.Reorder([]() -> Routine { co_return; }()), MissingObjectError);
}

} // namespace
