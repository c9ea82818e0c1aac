/*
 * Checks how a director's clock drives signals through a timeline. Each engine step advances a
 * playing director by the scaled frame time; markers it passes notify the receiver on the same
 * node, which raises the reactions registered for that signal. Listeners run inside the step, so
 * they may pause the director, remove reactions or destroy the node while the advance is still
 * going on, and the tests cover each of these cases.
 */
#include "platform/engine/timeline.h"

#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

class TimelineTest : public enginetest::EngineTest {};

TEST_F(TimelineTest, DirectorTimeKeepsADoubleAndAdvancesOnlyWhilePlaying) {
    auto& d = *Node::create("cut").addComponent<PlayableDirector>();
    EXPECT_DOUBLE_EQ(d.duration(), 0.0);
    d.setPlayableAsset(TimelineAsset::create("Intro", 12.5));
    EXPECT_DOUBLE_EQ(d.duration(), 12.5);
    // Floats near 1 are about 1e-7 apart, so storing the time as a float would lose the 1e-12 and
    // fail the comparisons below.
    const double precise = 1.0 + 1e-12; // not a float
    d.setTime(precise);
    d.play();
    EXPECT_EQ(d.state(), PlayState::Playing);
    Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(d.time(), precise + 0.5);
    d.pause();
    EXPECT_EQ(d.state(), PlayState::Paused);
    Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(d.time(), precise + 0.5);
    d.resume();
    EXPECT_EQ(d.state(), PlayState::Playing);
    // At scale 2, a step of 0.25 advances the director by 0.5. The scale is put back right after
    // so that later steps count at face value.
    Time::setTimeScale(2.0f);
    Engine::step(0.25f);
    Time::setTimeScale(1.0f);
    EXPECT_DOUBLE_EQ(d.time(), precise + 1.0) << "by the scaled frame time";
    // Stopping keeps the time where it was, as the check after the next step shows.
    d.stop();
    d.resume();
    EXPECT_EQ(d.state(), PlayState::Paused) << "resume does not start a stopped director";
    Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(d.time(), precise + 1.0);
    d.play();
    // Thirty steps add up to 15 seconds, more than the 12.5 of the asset, so the clock must hit
    // the end and pause there.
    for (int i = 0; i < 30; ++i)
        Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(d.time(), 12.5) << "it holds at the duration";
    EXPECT_EQ(d.state(), PlayState::Paused);
    EXPECT_THROW(TimelineAsset::create("bad", -1.0), std::invalid_argument);
}

TEST_F(TimelineTest, ReceiverRaisesTheReactionsOfTheSignalInOrder) {
    auto& r = *Node::create("pack").addComponent<SignalReceiver>();
    EXPECT_EQ(r.getReactionAtIndex(0), nullptr) << "no reaction at 0";
    auto entered = SignalAsset::create("TLPackEntered");
    auto opened = SignalAsset::create("TLOpenPerformed");
    std::vector<std::string> heard;
    r.addReaction(entered).addListener([&] { heard.push_back("entered 1"); });
    r.addReaction(opened).addListener([&] { heard.push_back("opened"); });
    SignalReceiver::Reaction& second = r.addReaction(entered);
    second.addListener([&] {
        heard.push_back("entered 2");
        // This removes both reactions to the signal, including the one now running, so the
        // receiver must not depend on its list staying unchanged while it fires. Only the reaction
        // to the other signal is left, hence the count of 1.
        r.remove(entered); // removed while it fires: the firing goes on
    });
    ASSERT_NE(r.getReactionAtIndex(0), nullptr);
    EXPECT_EQ(r.getReactionAtIndex(2), &second);
    EXPECT_EQ(r.getReactionAtIndex(3), nullptr);
    EXPECT_EQ(r.getReactionAtIndex(-1), nullptr);
    EXPECT_EQ(r.getSignalAssetAtIndex(1), opened);

    r.notify(entered);
    EXPECT_EQ(heard, (std::vector<std::string>{"entered 1", "entered 2"}));
    EXPECT_EQ(r.count(), 1);
    r.notify(entered);
    r.notify(nullptr);
    EXPECT_EQ(heard.size(), 2u);
    r.setEnabled(false);
    // The reaction to this signal is still registered, so the silence can only come from the
    // receiver being disabled.
    r.notify(opened);
    EXPECT_EQ(heard.size(), 2u) << "a disabled receiver ignores signals";
    EXPECT_THROW(r.addReaction(nullptr), std::invalid_argument);
}

TEST_F(TimelineTest, PassedMarkersNotifyTheReceiversAndAPauseHoldsAtItsMarker) {
    Node& pack = Node::create("pack");
    auto& d = *pack.addComponent<PlayableDirector>();
    auto& r = *pack.addComponent<SignalReceiver>();
    auto start = SignalAsset::create("start");
    auto entered = SignalAsset::create("TLPackEntered");
    auto sound = SignalAsset::create("sound");
    auto timeline = TimelineAsset::create("open", 2.0);
    // Markers are added out of order on purpose; they must fire by time, not by insertion.
    timeline->addSignalMarker(1.0, sound);
    timeline->addSignalMarker(0.5, entered);
    timeline->addSignalMarker(0.0, start);
    timeline->addSignalMarker(2.0, sound);
    EXPECT_THROW(timeline->addSignalMarker(-1.0, sound), std::invalid_argument);
    EXPECT_THROW(timeline->addSignalMarker(1.0, nullptr), std::invalid_argument);
    d.setPlayableAsset(timeline);
    std::vector<std::string> heard;
    // Recording the director's time inside the listener shows that it stands at the marker, not at
    // the end of the step.
    r.addReaction(start).addListener([&] { heard.push_back("start@" + std::to_string(d.time())); });
    r.addReaction(sound).addListener([&] { heard.push_back("sound@" + std::to_string(d.time())); });
    r.addReaction(entered).addListener([&] {
        heard.push_back("entered@" + std::to_string(d.time()));
        d.pause();
    });

    d.play();
    Engine::step(0.3f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start@0.000000"}));
    // The step would reach 0.3 + 0.9 = 1.2. The pause takes the time back to 0.5 and leaves the
    // marker at 1.0 for later.
    Engine::step(0.9f); // passes 0.5 and 1.0: the pause at 0.5 holds the rest
    EXPECT_EQ(heard.back(), "entered@0.500000");
    EXPECT_DOUBLE_EQ(d.time(), 0.5);
    Engine::step(1.0f);
    EXPECT_EQ(heard.size(), 2u) << "paused";
    d.resume();
    // Going from 0.5 to 1.5 fires the marker at 1.0 but not the one at 0.5 again. The next step
    // would reach 2.5, holds at 2.0 and still fires the marker lying exactly at the end.
    Engine::step(1.0f);
    Engine::step(1.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start@0.000000", "entered@0.500000", "sound@1.000000",
                                               "sound@2.000000"}));
    EXPECT_EQ(d.state(), PlayState::Paused) << "stopped at the end";
    d.setTime(0.0);
    d.play();
    Engine::step(0.1f);
    EXPECT_EQ(heard.back(), "start@0.000000") << "a replay sends the marker at its start again";
}

TEST_F(TimelineTest, AReceiverThatDestroysTheDirectorEndsTheAdvance) {
    Node& pack = Node::create("pack");
    auto& d = *pack.addComponent<PlayableDirector>();
    auto& r = *pack.addComponent<SignalReceiver>();
    auto done = SignalAsset::create("OpenFlowDone");
    auto timeline = TimelineAsset::create("open", 1.0);
    timeline->addSignalMarker(0.2, done);
    timeline->addSignalMarker(0.3, done);
    d.setPlayableAsset(timeline);
    int calls = 0;
    r.addReaction(done).addListener([&] {
        ++calls;
        // Destroys the node with both the director and the receiver while they are still on the
        // call stack. The step to 0.5 would also pass the marker at 0.3, so a single call shows
        // that the advance ended. The references d and r must not be used after this.
        Object::destroyImmediate(&pack);
    });
    d.play();
    Engine::step(0.5f);
    EXPECT_EQ(calls, 1);
}

} // namespace
