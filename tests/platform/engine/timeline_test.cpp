#include "platform/engine/timeline.h"

#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class TimelineTest : public enginetest::EngineTest {};

TEST_F(TimelineTest, DirectorTimeKeepsADoubleAndMovesOnlyWhenSet) {
    auto& d = *Node::create("cut").addComponent<PlayableDirector>();
    EXPECT_DOUBLE_EQ(d.duration(), 0.0);
    d.setPlayableAsset(TimelineAsset::create("Intro", 12.5));
    EXPECT_DOUBLE_EQ(d.duration(), 12.5);
    const double precise = 1.0 + 1e-12; // not a float
    d.setTime(precise);
    d.play();
    EXPECT_EQ(d.state(), PlayState::Playing);
    Engine::step(0.5f);
    EXPECT_EQ(d.time(), precise);
    d.pause();
    EXPECT_EQ(d.state(), PlayState::Paused);
    d.resume();
    EXPECT_EQ(d.state(), PlayState::Playing);
    d.stop();
    d.resume();
    EXPECT_EQ(d.state(), PlayState::Paused) << "resume does not start a stopped director";
    EXPECT_EQ(d.time(), precise);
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
    r.notify(opened);
    EXPECT_EQ(heard.size(), 2u) << "a disabled receiver ignores signals";
    EXPECT_THROW(r.addReaction(nullptr), std::invalid_argument);
}

} // namespace
