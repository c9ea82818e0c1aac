// Loading courses: numbers from 1 that are never reused, listing while the routine runs, and
// courses that end at once or find no routine host.

#include "assets/load_maintain.h"

#include "assets/native_asset_manager.h"
#include "platform/engine/engine.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

namespace {

using nh::test::AssetsHost;

// Yields count times and then ends. With a count of 0 it finishes in its first step without
// waiting for a frame.
NativeCoroutine::Routine frames(int count) {
    for (int i = 0; i < count; ++i)
        co_yield engine::NextFrame{};
}

// Takes the numbers 1, 2 and 3 in turn. The third comes after both earlier courses have ended,
// which shows that an ended course does not give its number back.
TEST(LoadMaintain, NumbersGrowAcrossEndedCoursesAndOnlyRunningOnesAreListed) {
    AssetsHost host;
    LoadMaintain& loadings = *NativeAssetManager::Loadings();
    auto running = loadings.createCourse(frames(2));
    auto instant = loadings.createCourse(frames(0));
    EXPECT_EQ(running->handle(), 1);
    EXPECT_EQ(instant->handle(), 2);
    EXPECT_TRUE(running->isWorking());
    EXPECT_EQ(loadings.findCourse(1), running);
    EXPECT_FALSE(instant->isWorking()); // ended in its first step: never listed
    EXPECT_EQ(loadings.findCourse(2), nullptr);
    // Three steps are enough to run past the two yields of frames(2), so the course ends and drops
    // out of the list.
    for (int i = 0; i < 3; ++i)
        engine::Engine::step(0.1f);
    EXPECT_FALSE(running->isWorking());
    EXPECT_EQ(loadings.findCourse(1), nullptr);
    EXPECT_EQ(loadings.createCourse(frames(1))->handle(), 3);
    // Numbering starts at 1, so 0 and negative numbers belong to no course and find nothing.
    EXPECT_EQ(loadings.findCourse(0), nullptr);
    EXPECT_EQ(loadings.findCourse(-1), nullptr);
}

TEST(LoadMaintain, WithoutARoutineHostACourseIsNumberedButNotListed) {
    AssetsHost host;
    LoadMaintain& loadings = *NativeAssetManager::Loadings();
    engine::Behaviour* routineHost = NativeCoroutine::routineHost();
    // The host is taken away just for the creation and put back at once, so that the next course
    // is made under normal conditions.
    NativeCoroutine::setRoutineHost(nullptr);
    auto course = loadings.createCourse(frames(5));
    NativeCoroutine::setRoutineHost(routineHost);
    EXPECT_EQ(course->handle(), 1);
    EXPECT_FALSE(course->isWorking());
    EXPECT_EQ(loadings.workingCount(), 0u);
    // The course that could not run still used up number 1.
    EXPECT_EQ(loadings.createCourse(frames(5))->handle(), 2);
}

// Both objects are built by hand after the shutdown, so there is no manager to look a course up
// in. Asking for its state or finishing it must cope with that.
TEST(LoadMaintain, WithoutAManagerNoCourseWorks) {
    engine::Engine::shutdown();
    LoadMaintain loadings;
    LoadMaintain::LoadingCourse course(1);
    EXPECT_EQ(NativeAssetManager::Loadings(), nullptr);
    EXPECT_FALSE(course.isWorking());
    course.onFinished(); // nothing to remove from
    // A separate LoadMaintain counts from 1 by itself, without a manager.
    EXPECT_EQ(loadings.createCourse(frames(1))->handle(), 1);
    EXPECT_EQ(loadings.workingCount(), 0u); // no routine host either
}

} // namespace
