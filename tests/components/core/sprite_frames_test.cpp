/*
 * Checks frame-by-frame sprite playback at three levels: the arithmetic that moves a position by a
 * time step, the controllers that apply it to an Image or SpriteRenderer, and a small player
 * without a node. A position is a frame index plus the time spent in that frame; a step returns a
 * new position together with the completed loops and, under a limit, the time left over.
 * Controllers compare the resulting sprite with the one they last showed and announce only a
 * difference. The fixture records those announcements and the loop-over events, so many tests
 * clear the record after setting an asset, which itself shows the first sprite.
 */
#include "components/core/sprite_frame_controller.h"
#include "components/core/sprite_frames.h"

#include "platform/engine/application.h"
#include "platform/engine/image.h"
#include "platform/engine/renderer.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace engine;
using ObjectFrame::Progress;

// Each call makes a separate sprite, so the tests can tell frames apart by pointer although the
// pictures are alike.
std::shared_ptr<Sprite> makeSprite() { return Sprite::create(Texture2D::create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}); }

// Three frames of 1 s with sprites a, b, c (or the given durations).
struct Frames {
    // The struct keeps its own references to the sprites, so they outlive the asset when a test
    // releases it.
    std::shared_ptr<Sprite> a = makeSprite(), b = makeSprite(), c = makeSprite();
    std::shared_ptr<SpriteFrames> asset;
    explicit Frames(float d0 = 1, float d1 = 1, float d2 = 1) {
        asset = SpriteFrames::create(SpriteFrames::FrameList{{a, d0}, {b, d1}, {c, d2}});
    }
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SpriteFramesTest, TheListIsCopiedOnEveryReadAndWrite) {
    SpriteFrames::FrameList list{{nullptr, 1}};
    auto asset = SpriteFrames::create(list);
    // The asset copied the list when it was created, so this second entry stays local and the
    // count remains 1.
    list.push_back({nullptr, 2});
    EXPECT_EQ(asset->Count(), 1);
    SpriteFrames::FrameList read = asset->frameList();
    read.clear();
    EXPECT_EQ(asset->Count(), 1);
    EXPECT_EQ(SpriteFrames::create()->Count(), 0);
    asset->resetFrames(nullptr);
    EXPECT_EQ(asset->Count(), 0);
    // The asset is empty by now, so every index is out of range; reading one yields a blank frame
    // with no sprite and no duration.
    for (int32_t index : {-1, 0, 5}) {
        EXPECT_EQ((*asset)[index].sprite, nullptr);
        EXPECT_EQ((*asset)[index].durationTime, 0.0f);
    }
}

struct StepRow {
    const char* name;
    Progress from;
    float delta;
    Progress to;
    int32_t loops;
};

// With three frames of 1 s a cycle lasts 3 s. From (2, 0.5) a step of 1 reaches 3.5 s, which is
// one loop and 0.5 s into frame 0. Seven seconds are two loops and 1 s, and a time exactly on a
// boundary belongs to the next frame. The huge row expects frame 0 because 1e30f happens to be a
// multiple of 3, so its remainder is 0; another huge value may end in another frame.
TEST(SpriteFramesTest, UpdatedProgressTable) {
    Frames f;
    const StepRow rows[] = {
        {"wraps once", {2, 0.5f}, 1, {0, 0.5f}, 1},
        {"seven seconds", {0, 0}, 7, {1, 0}, 2},
        {"inside a frame", {1, 0.25f}, 0.5f, {1, 0.75f}, 0},
        {"negative step stays", {1, 0.25f}, -2, {1, -1.75f}, 0},
        {"index -1 is the last frame", {-1, 0}, 0.5f, {2, 0.5f}, 0},
        {"index -count is frame 0 without a loop", {-3, 0}, 0.5f, {0, 0.5f}, 0},
        {"index INT_MAX is reduced by division", {INT_MAX, 0}, 0.5f, {INT_MAX % 3, 0.5f}, INT_MAX / 3},
        {"huge step saturates the loops", {0, 0}, 1e30f, {0, std::fmod(1e30f, 3.0f)}, INT_MAX},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The 99 shows that the count is written even when the result is 0, and that it is set
        // rather than added to.
        int32_t loops = 99;
        Progress p = f.asset->getUpdatedProgress(row.from, row.delta, loops);
        EXPECT_EQ(p.currentIndex, row.to.currentIndex);
        EXPECT_FLOAT_EQ(p.alivedTime, row.to.alivedTime);
        EXPECT_EQ(loops, row.loops);
    }
}

// The refusal has to come before either output is written: both variables must still hold 7 after
// all the throws, so a caller's values survive a bad step.
TEST(SpriteFramesTest, NonFiniteStepsAreRefused) {
    Frames f;
    int32_t loops = 7;
    float rest = 7;
    for (float bad : {kNaN, kInf, -kInf}) {
        EXPECT_THROW(f.asset->getUpdatedProgress({0, 0}, bad, loops), std::invalid_argument);
        EXPECT_THROW(f.asset->limitedUpdatedProgress({0, 0}, bad, 1, -1, rest, loops), std::invalid_argument);
    }
    EXPECT_EQ(loops, 7);
    EXPECT_EQ(rest, 7);
}

// With a cycle of 0 s there is nothing to divide the step by. The count of -1 marks this case and
// cannot be confused with 0, which means that no loop was completed.
TEST(SpriteFramesTest, NoPositiveDurationGivesLoopCountMinusOne) {
    Frames zero(0, 0, 0);
    int32_t loops = 0;
    EXPECT_EQ(zero.asset->getUpdatedProgress({1, 0.5f}, 1, loops), Progress::begin);
    EXPECT_EQ(loops, -1);
    EXPECT_EQ(SpriteFrames::create()->getUpdatedProgress({1, 0}, 1, loops), Progress::begin);
    EXPECT_EQ(loops, -1);
}

// The terminal is the frame at whose end limited play stops, with -1 for the last frame. The final
// field is the part of the step that was not played.
struct LimitRow {
    const char* name;
    Progress from;
    float delta;
    int32_t limit;
    int32_t terminal;
    Progress to;
    int32_t loops;
    float unprogressed;
};

// A stopped position stays at the full duration of the terminal frame, such as (2, 1), instead of
// rolling over to (0, 0) as in free play. From (2, 0.5) a step of 1 uses 0.5 s to reach that end
// and hands back the other 0.5 s. With terminal 1 the end lies at 2 s, so 2.5 s also leaves 0.5 s
// and already counts as one loop. A limit of 0 plays nothing and returns the whole step.
TEST(SpriteFramesTest, LimitedProgressTable) {
    Frames f;
    const LimitRow rows[] = {
        {"limit 1 from (2, 0.5) by 1", {2, 0.5f}, 1, 1, -1, {2, 1}, 1, 0.5f},
        {"terminal 1 by 2.5", {0, 0}, 2.5f, 1, 1, {1, 1}, 1, 0.5f},
        {"limit 2 by 7", {0, 0}, 7, 2, -1, {2, 1}, 2, 1},
        {"first play is not over", {0, 0}, 2.5f, 1, -1, {2, 0.5f}, 0, 0},
        {"unlimited", {0, 0}, 7, -1, -1, {1, 0}, 2, 0},
        {"limit 0 jumps to the terminal end", {0, 0}, 0.5f, 0, 1, {1, 1}, 0, 0.5f},
        {"terminal past the count is the last", {0, 0}, 0.5f, 0, 9, {2, 1}, 0, 0.5f},
        {"terminal -count is frame 0", {0, 0}, 0.5f, 0, -3, {0, 1}, 0, 0.5f},
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE(row.name);
        int32_t loops = 99;
        float rest = 99;
        Progress p = f.asset->limitedUpdatedProgress(row.from, row.delta, row.limit, row.terminal, rest, loops);
        EXPECT_EQ(p.currentIndex, row.to.currentIndex);
        EXPECT_FLOAT_EQ(p.alivedTime, row.to.alivedTime);
        EXPECT_EQ(loops, row.loops);
        EXPECT_FLOAT_EQ(rest, row.unprogressed);
    }
    // A huge step: the loop count saturates, so the unprogressed time is finite and within the step.
    int32_t loops = 0;
    float rest = 0;
    EXPECT_EQ(f.asset->limitedUpdatedProgress({0, 0}, 1e30f, 1, -1, rest, loops), (Progress{2, 1}));
    EXPECT_EQ(loops, 1);
    EXPECT_GT(rest, 0.0f);
    EXPECT_LE(rest, 1e30f);
}

TEST(SpriteFramesTest, HelpersAtTheEdges) {
    // Out-of-range indices are clamped here: 3 becomes the last frame and INT_MIN the first. The
    // progress update above treats large indices differently and turns them into loops.
    EXPECT_EQ(ObjectFrame::toAbsoluteIndex(3, 3), 2);
    EXPECT_EQ(ObjectFrame::toAbsoluteIndex(-1, 3), 2);
    EXPECT_EQ(ObjectFrame::toAbsoluteIndex(-3, 3), 0);
    EXPECT_EQ(ObjectFrame::toAbsoluteIndex(INT_MIN, 3), 0);
    EXPECT_FALSE(ObjectFrame::isTerminatedByLimitLoop(-1, 0, -1, 0));
    EXPECT_TRUE(ObjectFrame::isTerminatedByLimitLoop(1, 0, -1, 0));
    EXPECT_FALSE(ObjectFrame::isTerminatedByLimitLoop(INT_MAX, 0, INT_MAX - 2, 0));
    Frames f;
    // Index 9 lies past the end, so all three durations count once, and the 0.5 s in the frame is
    // added: 3 + 0.5 = 3.5.
    EXPECT_FLOAT_EQ(f.asset->getDeltaTimeFromFirstFrame({9, 0.5f}), 3.5f);
    EXPECT_FLOAT_EQ(f.asset->getCycleDeltaTime(), 3);
    EXPECT_EQ(f.asset->getSprite({1, 0}), f.b);
    // Looking up a sprite does not clamp: one past the last frame gives null, not sprite c.
    EXPECT_EQ(f.asset->getSprite({3, 0}), nullptr);
    // A list whose elements may be no frames.
    std::vector<const Object*> mixed{nullptr, f.a.get()};
    EXPECT_EQ(ObjectFrame::getCycleTime(mixed), 0.0f);
}

// Controllers.

class SpriteFrameControllerTest : public enginetest::EngineTest {
protected:
    // Each call builds a new node and points m_image at its Image, while the announcement list and
    // the loop-over counter are shared by all controllers of a test. The listeners are attached
    // before any asset is set, so the first sprite is recorded too.
    SpriteFramesForImage& imageController() {
        Node& n = Node::create("frames");
        n.addComponent<RectTransform>();
        m_image = n.addComponent<Image>();
        auto* c = n.addComponent<SpriteFramesForImage>();
        c->onSpriteChanged().addListener([this](Sprite* s) { m_announced.push_back(s); });
        c->onLoopOver().addListener([this] { ++m_loopOvers; });
        return *c;
    }
    Image* m_image = nullptr;
    // Plain pointers without ownership, meant for comparing identity and order.
    std::vector<Sprite*> m_announced;
    int m_loopOvers = 0;
};

TEST_F(SpriteFrameControllerTest, SettingAnAssetShowsItsFirstSpriteAndTheSameAssetDoesNotRestart) {
    Frames f;
    SpriteFramesForImage& c = imageController();
    c.setSpriteFrames(f.asset);
    EXPECT_EQ(m_image->sprite(), f.a);
    c.setProgress({2, 0});
    c.setSpriteFrames(f.asset);
    EXPECT_EQ(c.progress().currentIndex, 2) << "the same asset again does not restart";
    c.setSpriteFrames(nullptr);
    EXPECT_EQ(m_image->sprite(), f.a) << "null keeps the last sprite on screen";
    EXPECT_FALSE(c.isFrameValid());
    EXPECT_TRUE(c.frameOrders().empty()) << "no asset reads as no frames";
    // The controller has no asset at this point, so writing a frame list makes it create one of
    // its own. The asset used earlier is not written to.
    c.setFrameOrders(f.asset->frameList());
    EXPECT_EQ(c.spriteFrames()->Count(), 3);
    EXPECT_NE(c.spriteFrames(), f.asset);
}

TEST_F(SpriteFrameControllerTest, StepsAnnounceOnlyRealChangesAndLoopOverOnlyUnderALimit) {
    Frames f;
    SpriteFramesForImage& c = imageController();
    c.setSpriteFrames(f.asset);
    m_announced.clear();
    float rest = -1;
    int32_t loops = -1;
    EXPECT_FALSE(c.progressByDeltaTime(0.5f, rest, loops, -1, -1));
    EXPECT_TRUE(m_announced.empty()) << "still the first sprite";
    // From (0, 0.5) a step of 3 s is one full cycle back to the same place. The frames passed on
    // the way are not announced; only the sprite at the end of the step counts.
    EXPECT_FALSE(c.progressByDeltaTime(3, rest, loops, -1, -1));
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(m_loopOvers, 0) << "never in unlimited play";
    EXPECT_TRUE(m_announced.empty()) << "back on the first sprite, which is shown";
    EXPECT_FALSE(c.progressByDeltaTime(1, rest, loops, -1, -1));
    EXPECT_EQ(m_announced, (std::vector<Sprite*>{f.b.get()}));

    // Only the position goes back to the start, while b remains on screen. The next step therefore
    // counts from 0 and reaches (2, 0.5).
    c.resetProgress(Progress::begin, false);
    EXPECT_EQ(m_announced, (std::vector<Sprite*>{f.b.get()})) << "a reset without display shows nothing";
    EXPECT_FALSE(c.progressByDeltaTime(2.5f, rest, loops, 1, -1));
    EXPECT_EQ(m_image->sprite(), f.c);
    // The result turns true when the limit ends the play. Half a second finishes frame 2, and the
    // other half comes back in rest.
    EXPECT_TRUE(c.progressByDeltaTime(1, rest, loops, 1, -1));
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(m_loopOvers, 1);
    EXPECT_FLOAT_EQ(rest, 0.5f);
    EXPECT_EQ(c.progress(), (Progress{2, 1}));

    EXPECT_TRUE(c.progressByDeltaTime(1, rest, loops, 0, -1));
    EXPECT_EQ(m_loopOvers, 1) << "a limit of 0 raises nothing";
    // The throw leaves the controller at (2, 1), so a bad step does not disturb playback.
    EXPECT_THROW(c.progressByDeltaTime(kNaN, rest, loops, 1, -1), std::invalid_argument);
    EXPECT_EQ(c.progress(), (Progress{2, 1}));

    m_announced.clear();
    c.resetProgress(Progress::begin, true);
    EXPECT_EQ(m_announced, (std::vector<Sprite*>{f.a.get()})) << "a reset with display shows the first sprite";
}

TEST_F(SpriteFrameControllerTest, InvalidOrZeroDurationAssets) {
    SpriteFramesForImage& c = imageController();
    float rest = 5;
    int32_t loops = 5;
    c.setSpriteFrames(SpriteFrames::create());
    // An asset without frames cannot be played: the step is not reported as over, and the outputs
    // are set to 0 instead of keeping the 5 they held.
    EXPECT_FALSE(c.progressByDeltaTime(1, rest, loops, 1, -1));
    EXPECT_EQ(rest, 0.0f);
    EXPECT_EQ(loops, 0);
    Frames zero(0, 0, 0);
    c.setSpriteFrames(zero.asset);
    // With frames but no duration the play counts as over at once. The position goes to the end of
    // the last frame, which is (2, 0) because that frame lasts 0 s, and the whole step comes back
    // without a loop-over event.
    EXPECT_TRUE(c.progressByDeltaTime(1, rest, loops, 2, -1));
    EXPECT_EQ(loops, -1);
    EXPECT_EQ(rest, 1.0f);
    EXPECT_EQ(c.progress(), (Progress{2, 0}));
    EXPECT_EQ(m_loopOvers, 0);
}

TEST_F(SpriteFrameControllerTest, AutoPlayStopsOnLoopAtBeginWithTheLastFrameShown) {
    Frames f;
    SpriteFramesForImage& c = imageController();
    c.setSpriteFrames(f.asset);
    c.setAutoPlaySpeedScale(2);
    c.setAutoPlayStopOnLoop(true);
    // At double speed each step of 0.4 s plays 0.8 s, so three steps reach 2.4 s, inside frame 2.
    // The fourth reaches 3.2 s, passes the end of the cycle and triggers the stop.
    for (int i = 0; i < 3; ++i)
        Engine::step(0.4f);
    EXPECT_EQ(m_image->sprite(), f.c);
    EXPECT_EQ(c.autoPlaySpeedScale(), 2.0f);
    Engine::step(0.4f);
    EXPECT_EQ(c.autoPlaySpeedScale(), 0.0f);
    EXPECT_EQ(c.progress(), Progress::begin);
    EXPECT_EQ(m_image->sprite(), f.c) << "the last frame stays on screen";
    EXPECT_EQ(m_loopOvers, 1);
    // The speed is now 0, so this step must not move on from the start position or replace the
    // sprite left on screen.
    Engine::step(0.4f);
    EXPECT_EQ(m_image->sprite(), f.c);
}

TEST_F(SpriteFrameControllerTest, AutoPlayOnASpriteRendererUsesRealTimeWhenAsked) {
    Frames f;
    Node& n = Node::create("renderer");
    auto* renderer = n.addComponent<SpriteRenderer>();
    auto* c = n.addComponent<SpriteFramesForSprite>();
    c->setSpriteFrames(f.asset);
    c->setAutoPlaySpeedScale(1);
    c->setAutoPlayUseRealtime(true);
    // A time scale of 0 freezes scaled time, so only real time can carry the play 1.5 s forward
    // into frame 1.
    Time::setTimeScale(0);
    Engine::step(1.5f);
    EXPECT_EQ(renderer->sprite(), f.b);
}

TEST_F(SpriteFrameControllerTest, AListenerMayDestroyTheNodeOrSetAnotherAssetMidStep) {
    Frames f;
    Frames other;
    {
        SpriteFramesForImage& c = imageController();
        c.setSpriteFrames(f.asset);
        Node* node = &c.node();
        // Added after the asset is set, since showing the first sprite is announced as well and
        // would destroy the node too early.
        c.onSpriteChanged().addListener([node](Sprite*) { Object::destroyImmediate(node); });
        float rest = 0;
        int32_t loops = 0;
        // The step stops at the end of frame 1 and announces b, which destroys the controller
        // during its own call. It must still return its result and write the outputs without
        // touching its members. Afterwards c refers to a dead object, so only local variables are
        // read.
        EXPECT_TRUE(c.progressByDeltaTime(3.5f, rest, loops, 1, 1));
        EXPECT_EQ(loops, 1);
    }
    SpriteFramesForImage& c = imageController();
    c.setSpriteFrames(f.asset);
    SpriteFramesForImage* self = &c;
    bool swapped = false;
    c.onSpriteChanged().addListener([&](Sprite*) {
        // Setting the other asset shows its first sprite and so calls this listener again; the
        // flag keeps that from recursing.
        if (!swapped) {
            swapped = true;
            self->setSpriteFrames(other.asset);
        }
    });
    // The swap in the listener therefore releases the old asset in the middle of the step, and the
    // step has to keep it alive for as long as it still reads from it.
    f.asset.reset(); // the controller holds the only reference
    float rest = 0;
    int32_t loops = 0;
    EXPECT_FALSE(c.progressByDeltaTime(1, rest, loops, -1, -1));
    EXPECT_EQ(c.spriteFrames(), other.asset);
    EXPECT_EQ(m_image->sprite(), other.a);
}

TEST_F(SpriteFrameControllerTest, AnimationWritesMakeTheNextAnnouncementAChange) {
    Frames f;
    SpriteFramesForImage& c = imageController();
    c.setSpriteFrames(f.asset);
    m_announced.clear();
    c.node().announceAnimatedProperties();
    EXPECT_EQ(c.expectedSprite(), nullptr);
    float rest = 0;
    int32_t loops = 0;
    // The step of 0.1 s stays in frame 0, but the announcement has cleared the expected sprite, so
    // a counts as new and is announced again.
    c.progressByDeltaTime(0.1f, rest, loops, -1, -1);
    EXPECT_EQ(m_announced, (std::vector<Sprite*>{f.a.get()}));
}

TEST(SpriteFrameAnimateTest, PlaysThroughTheFrames) {
    Frames f;
    SpriteFrameAnimate player = SpriteFrameAnimate::create(f.asset);
    EXPECT_EQ(player.sprite(), f.a);
    // 4.5 s are one cycle of 3 s and another 1.5 s, which lies in frame 1.
    EXPECT_EQ(player.update(4.5f), f.b);
    EXPECT_EQ(SpriteFrameAnimate::create(nullptr).update(1), nullptr);
}

} // namespace
