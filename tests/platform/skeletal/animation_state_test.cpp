/*
 * Plays two short animations on a test skeleton and checks entry times, mixing, queueing and the
 * order of events. The fixture owns an asset, a skeleton built from its data and an
 * AnimationState, whose listeners log each event as kind:animation. A step first advances the
 * state, which may start a queued entry or drop a mixed-out one, and then applies it to the
 * skeleton. Because both animations move linearly, expected poses can be worked out by hand: 90
 * degrees per second for the arm, 5 units per second for the root.
 */
#include "platform/skeletal/animation_state.h"

#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skin.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace skeletal;
using testing::ElementsAre;
using testing::IsEmpty;

// "wave" turns the arm 0 -> 90 degrees over 1 s; "slide" moves the root 0 -> 10 over 2 s and hides
// the hat from 1 s. Default mix 0.25 s; the clock steps in quarters, so every time is exact.
struct AnimationStateFixture : testing::Test {
    // Must stay the first member: members are initialized in order of declaration, and the next
    // two are built from it.
    std::shared_ptr<SkeletonDataAsset> asset = skeletal::test::makeAsset(skeletal::test::kSkeletonJson,
                                                                         skeletal::test::kAtlasJson, 0.25f);
    Skeleton skeleton{asset->getSkeletonData()};
    AnimationState state{asset->getAnimationStateData()};
    std::vector<std::string> events;

    AnimationStateFixture() {
        // Makes a listener for one kind of event. It keeps the bare char pointer, which is fine
        // for string literals since they live as long as the program.
        auto record = [this](const char* kind) {
            return [this, kind](TrackEntry& e) { events.push_back(std::string(kind) + ":" + e.animation()->name()); };
        };
        state.onStart().addListener(record("start"));
        state.onInterrupt().addListener(record("interrupt"));
        state.onEnd().addListener(record("end"));
        state.onComplete().addListener(record("complete"));
        state.onDispose().addListener(record("dispose"));
    }

    // Relies on the bone order of the test skeleton: the root at 0, the arm at 1.
    float armRotation() const { return skeleton.bones()[1].rotation(); }
    float rootX() const { return skeleton.bones()[0].x(); }
    std::string currentName() const {
        TrackEntry* e = state.current(0);
        return e ? e->animation()->name() : "-";
    }
    // One step of the clock, then the pose.
    void step(float dt = 0.25f) {
        // In this order the pose shows the new time. Applying first would leave it one step
        // behind.
        state.update(dt);
        state.apply(skeleton);
    }
};

// The expected state after one quarter-second step. A "-" in mixingFrom means that no mix is under
// way.
struct StepRow {
    std::string current;
    float trackTime;
    std::string mixingFrom;
    float armRotation;
    float rootX;
};

void expectSteps(AnimationStateFixture& f, const std::vector<StepRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        f.step();
        const StepRow& row = rows[i];
        // Also guards the pointer used below: an empty track reads as "-", which fails here and
        // leaves the helper. The calling test itself goes on.
        ASSERT_EQ(f.currentName(), row.current);
        TrackEntry* e = f.state.current(0);
        EXPECT_FLOAT_EQ(e->trackTime(), row.trackTime);
        EXPECT_EQ(e->mixingFrom() ? e->mixingFrom()->animation()->name() : "-", row.mixingFrom);
        EXPECT_NEAR(f.armRotation(), row.armRotation, 1e-4f);
        EXPECT_NEAR(f.rootX(), row.rootX, 1e-4f);
    }
}

TEST_F(AnimationStateFixture, AddWithDelayZeroStartsAMixBeforeThePreviousEnds) {
    TrackEntry& wave = state.setAnimation(0, "wave", false);
    TrackEntry& slide = state.addAnimation(0, "slide", false, 0);
    EXPECT_EQ(wave.mixDuration(), 0.0f); // nothing to mix from
    EXPECT_EQ(slide.mixDuration(), 0.25f);
    EXPECT_EQ(slide.delay(), 0.75f); // wave's end 1, less the mix 0.25
    EXPECT_EQ(wave.next(), &slide);
    // Root x is 10 plus slide's 5 per second; the arm eases back to its setup 0 over the mix.
    expectSteps(*this, {
                           {"wave", 0.25f, "-", 22.5f, 0},
                           {"wave", 0.5f, "-", 45, 0},
                           {"slide", 0, "wave", 67.5f, 0},   // the mix starts at 0
                           {"slide", 0.25f, "wave", 0, 1.25f}, // the mix is done
                           {"slide", 0.5f, "-", 0, 2.5f},    // wave is dropped
                       });
    // wave goes on playing while it is mixed out, so it reaches its end at 1 s in step 4, after
    // slide has started. It ends and is disposed in step 5, one step after the mix is complete.
    EXPECT_THAT(events, ElementsAre("start:wave", "interrupt:wave", "start:slide", "complete:wave", "end:wave",
                                    "dispose:wave"));
}

TEST_F(AnimationStateFixture, AddWithAPositiveDelayStartsAtThatTrackTime) {
    state.setAnimation(0, "wave", false);
    TrackEntry& slide = state.addAnimation(0, "slide", false, 0.5f);
    // A positive delay is used as given; no mix time is taken off.
    EXPECT_EQ(slide.delay(), 0.5f);
    expectSteps(*this, {
                           {"wave", 0.25f, "-", 22.5f, 0},
                           {"slide", 0, "wave", 45, 0},
                           {"slide", 0.25f, "wave", 0, 1.25f},
                       });
    // Once the entry has started, its delay has been used up.
    EXPECT_EQ(slide.delay(), 0.0f);
}

TEST_F(AnimationStateFixture, AnOvershootCarriesIntoTheNextEntry) {
    state.setAnimation(0, "wave", false);
    TrackEntry& slide = state.addAnimation(0, "slide", false, 0.6f);
    step(1.0f); // 0.4 s past the delay
    EXPECT_EQ(state.current(0), &slide);
    // The step of 1 s passes the 0.6 s delay by 0.4 s, and that remainder goes to the track time
    // and the mix time alike. The mix time may thus exceed the mix duration of 0.25 s.
    EXPECT_NEAR(slide.trackTime(), 0.4f, 1e-6f);
    EXPECT_NEAR(slide.mixTime(), 0.4f, 1e-6f);
}

TEST_F(AnimationStateFixture, AStepPastTheEndOfAMixPosesTheMixAtItsEnd) {
    state.setAnimation(0, "wave", false);
    state.addAnimation(0, "slide", false, 0);
    step();
    step();
    step(); // slide starts mixing from wave
    // The mix weight has to stop at 1. Unclamped it would be 0.4 / 0.25 = 1.6, and with wave held
    // at 90 degrees the arm would swing to 90 * (1 - 1.6) = -54.
    step(0.4f); // past the 0.25 s mix: all slide, with the arm back at its setup
    EXPECT_NEAR(armRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(rootX(), 2.0f, 1e-4f);
}

TEST_F(AnimationStateFixture, AnEmptyAnimationMixesTheCurrentOutToTheSetupPose) {
    skeleton.setSkin(asset->getSkeletonData()->findSkin("red")); // gives the hat
    const auto hat = skeleton.findSlot("hat")->attachment();
    ASSERT_NE(hat, nullptr);
    state.setAnimation(0, "slide", false);
    // Four quarter steps make 1 s, exactly the time at which the hat is hidden.
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_NEAR(rootX(), 5.0f, 1e-5f);
    EXPECT_EQ(skeleton.findSlot("hat")->attachment(), nullptr); // hidden from 1 s

    TrackEntry& empty = state.setEmptyAnimation(0, 0.5f);
    EXPECT_TRUE(empty.isEmptyAnimation());
    EXPECT_EQ(empty.animation()->name(), "<empty>");
    EXPECT_EQ(empty.mixDuration(), 0.5f);
    step(); // slide at 1.25 s (6.25) mixed halfway to 0; its slot returns to the setup attachment
    EXPECT_NEAR(rootX(), 3.125f, 1e-5f);
    EXPECT_EQ(skeleton.findSlot("hat")->attachment(), hat);
    // The mix reaches 0.5 of 0.5 s, so nothing of slide is left in the pose. The entry itself is
    // still attached until the next update.
    step();
    EXPECT_NEAR(rootX(), 0.0f, 1e-5f);
    step();
    EXPECT_EQ(empty.mixingFrom(), nullptr);
    // Moves the bone by hand. If the empty entry or a leftover of slide still wrote to the root,
    // the 3 would not survive the next step.
    skeleton.bones()[0].setPosition(3, 0);
    step(); // the empty entry animates nothing
    EXPECT_EQ(rootX(), 3.0f);
    // There is no complete:slide, because slide was dropped no later than 1.75 s into its 2 s.
    EXPECT_THAT(events, ElementsAre("start:slide", "interrupt:slide", "start:<empty>", "complete:<empty>",
                                    "end:slide", "dispose:slide"));
}

TEST_F(AnimationStateFixture, AQueuedEmptyAnimationCountsItsOwnMix) {
    state.setAnimation(0, "wave", false);
    TrackEntry& empty = state.addEmptyAnimation(0, 0.5f, 0);
    EXPECT_EQ(empty.mixDuration(), 0.5f);
    // wave's 1 s less the 0.5 s mix given here. The default mix of 0.25 s would have given 0.75.
    EXPECT_EQ(empty.delay(), 0.5f);
}

TEST_F(AnimationStateFixture, ALoopedEntrysTrackTimePassesItsEndWhileItsAnimationWraps) {
    TrackEntry& wave = state.setAnimation(0, "wave", true);
    step(0.75f);
    step(0.75f);
    EXPECT_EQ(wave.trackTime(), 1.5f);
    // The track time runs on to 1.5, while the animation time wraps at 1 s to 0.5, which puts the
    // arm at 45 degrees.
    EXPECT_EQ(wave.animationTime(), 0.5f);
    EXPECT_NEAR(armRotation(), 45.0f, 1e-4f);
    step(2.5f); // two loops at once report one complete
    EXPECT_EQ(wave.trackTime(), 4.0f);
    // 4.0 is a whole number of loops, so the arm is at the start of a loop and not held at 90
    // degrees.
    EXPECT_NEAR(armRotation(), 0.0f, 1e-4f);
    EXPECT_THAT(events, ElementsAre("start:wave", "complete:wave", "complete:wave"));
    // Queued behind a loop, delay 0 waits for the end of the loop it is in.
    TrackEntry& slide = state.addAnimation(0, "slide", false, 0);
    // At exactly 4.0 the entry counts as inside its fifth loop, which ends at 5. Less the 0.25 s
    // mix, this gives 4.75.
    EXPECT_EQ(slide.delay(), 4.75f);
}

TEST_F(AnimationStateFixture, ANonLoopingEntryHoldsItsEndAndCompletesOnce) {
    TrackEntry& wave = state.setAnimation(0, "wave", false);
    step(0.75f);
    step(0.75f);
    step(0.75f);
    EXPECT_EQ(wave.trackTime(), 2.25f);
    // The animation time is held at the end while the track time goes on, and the third step past
    // it raises no second complete.
    EXPECT_EQ(wave.animationTime(), 1.0f);
    EXPECT_NEAR(armRotation(), 90.0f, 1e-4f);
    EXPECT_THAT(events, ElementsAre("start:wave", "complete:wave"));
    EXPECT_EQ(wave.animationStart(), 0.0f);
    EXPECT_EQ(wave.animationEnd(), 1.0f);
}

TEST_F(AnimationStateFixture, TimeScaleScalesTrackTime) {
    TrackEntry& wave = state.setAnimation(0, "wave", false);
    wave.setTimeScale(2);
    step();
    // 0.25 s at double speed. A scale of 0 then freezes the entry at this time without removing
    // it.
    EXPECT_EQ(wave.trackTime(), 0.5f);
    EXPECT_NEAR(armRotation(), 45.0f, 1e-4f);
    wave.setTimeScale(0);
    step();
    EXPECT_EQ(wave.trackTime(), 0.5f);
}

TEST_F(AnimationStateFixture, ReplacingDropsTheQueueAndMixesTheCurrentOut) {
    state.setAnimation(0, "wave", false);
    state.addAnimation(0, "slide", false, 0);
    state.addAnimation(0, "wave", true, 0);
    events.clear();
    TrackEntry& slide = state.setAnimation(0, "slide", true);
    // The queued entries were never started, so they are disposed without an interrupt or end. The
    // current one is only interrupted, because it still has to be mixed out.
    EXPECT_THAT(events, ElementsAre("dispose:slide", "dispose:wave", "interrupt:wave", "start:slide"));
    EXPECT_EQ(slide.mixDuration(), 0.25f);
    EXPECT_EQ(slide.next(), nullptr);
    EXPECT_EQ(slide.mixingFrom()->animation()->name(), "wave");
    EXPECT_TRUE(slide.loop());
    events.clear();
    // The first step brings the mix to its full 0.25 s and the second drops wave.
    step();
    step();
    EXPECT_THAT(events, ElementsAre("end:wave", "dispose:wave"));
}

TEST_F(AnimationStateFixture, ReplacingDuringAMixDropsTheEntryBeingMixedOut) {
    state.setAnimation(0, "wave", false);
    state.setAnimation(0, "slide", false);
    events.clear();
    state.setAnimation(0, "wave", true);
    // Only one entry is mixed out at a time. The first wave ends at once to make room for slide,
    // and start:wave belongs to the new entry.
    EXPECT_THAT(events, ElementsAre("interrupt:slide", "end:wave", "dispose:wave", "start:wave"));
}

TEST_F(AnimationStateFixture, TracksGrowToTheHighestIndexAndApplyInOrder) {
    EXPECT_THAT(state.tracks(), IsEmpty());
    // With no entry on any track there is nothing to pose, which apply reports as false.
    EXPECT_FALSE(state.apply(skeleton));
    TrackEntry& upper = state.setAnimation(2, "wave", false);
    EXPECT_EQ(upper.trackIndex(), 2);
    // Starting on track 2 creates the tracks below it as well, with null entries.
    ASSERT_EQ(state.tracks().size(), 3u);
    EXPECT_EQ(state.tracks()[0], nullptr);
    EXPECT_EQ(state.tracks()[2], &upper);
    // Looking up a track outside the list, even a negative one, gives null, unlike setAnimation,
    // which throws for -1.
    EXPECT_EQ(state.current(5), nullptr);
    EXPECT_EQ(state.current(-1), nullptr);
    // Track 2 wins over track 0 on the arm; track 0's root translation stays.
    state.setAnimation(0, "slide", false);
    state.current(0)->setTimeScale(1);
    step(0.5f);
    EXPECT_NEAR(armRotation(), 45.0f, 1e-4f);
    EXPECT_NEAR(rootX(), 2.5f, 1e-4f);
}

TEST_F(AnimationStateFixture, BadArgumentsThrow) {
    EXPECT_THROW(state.setAnimation(-1, "wave", false), std::invalid_argument);
    EXPECT_THROW(state.setAnimation(0, "run", false), std::invalid_argument);
    EXPECT_THROW(state.addAnimation(0, std::shared_ptr<const Animation>(), false, 0), std::invalid_argument);
    // The arguments are refused before anything is started, so no listener hears of the attempt.
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(AnimationStateFixture, AnEntryAddedToAnEmptyTrackWaitsItsDelay) {
    TrackEntry& wave = state.addAnimation(0, "wave", false, 0.5f);
    // It becomes the current entry at once, although its time stands still until the delay has run
    // out.
    EXPECT_EQ(state.current(0), &wave);
    EXPECT_EQ(wave.mixDuration(), 0.0f);
    step();
    EXPECT_EQ(wave.trackTime(), 0.0f);
    EXPECT_EQ(armRotation(), 0.0f);
    step(0.5f); // 0.25 s of delay left, then 0.25 s of play
    EXPECT_EQ(wave.trackTime(), 0.25f);
    EXPECT_NEAR(armRotation(), 22.5f, 1e-4f);
}

TEST_F(AnimationStateFixture, AListenerMayPlayAnimationsWhoseEventsFollow) {
    state.onStart().addListener([this](TrackEntry& e) {
        // Without this condition the listener would call itself without end, since starting slide
        // raises a start event of its own.
        if (e.trackIndex() == 0)
            state.setAnimation(1, "slide", false);
    });
    state.setAnimation(0, "wave", false);
    // The recording listener was added first, in the fixture, so it logs wave before the nested
    // call produces slide's event.
    EXPECT_THAT(events, ElementsAre("start:wave", "start:slide"));
    ASSERT_NE(state.current(1), nullptr);
}

TEST_F(AnimationStateFixture, NonFiniteTimesStayDefined) {
    TrackEntry& wave = state.setAnimation(0, "wave", true);
    state.addAnimation(0, "slide", false, 0);
    // NaN compares false with everything and stays NaN when infinity is added, so a time spoilt
    // here cannot recover in the next step. The queued slide must not start because of it, and
    // apply must still work.
    step(std::numeric_limits<float>::quiet_NaN());
    step(std::numeric_limits<float>::infinity());
    EXPECT_EQ(state.current(0), &wave);
    EXPECT_TRUE(state.apply(skeleton));
}

} // namespace
