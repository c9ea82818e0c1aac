/*
 * These tests drive audio sources step by step: the fixture builds a source, calls such as play
 * and pause set its state, and Engine::step moves time on. The results are read back from the
 * source's position, its playing and paused flags, and a log of the calls it received. Later tests
 * cover one-shot sounds, mixer parameters, and settings reached directly or through reflection.
 * Step lengths are chosen against the fixture's 2-second clip, so changing that length breaks the
 * expected positions.
 */
#include "platform/engine/audio.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace engine;

class AudioTest : public enginetest::EngineTest {
protected:
    // An active source with a 2-second clip, not playing on wake.
    AudioSource& source() {
        Node& n = Node::create("speaker");
        auto* s = n.addComponent<AudioSource>();
        // The clip is set after the component has been added to an active node. Playing on wake is
        // on by default, but at that moment there was no clip to play, so the source starts out
        // stopped.
        s->setClip(clip);
        return *s;
    }
    // GoogleTest builds a new fixture for each test, so a test has its own clip, shared by all the
    // sources it makes through source().
    std::shared_ptr<AudioClip> clip = AudioClip::create("Chime", 2.0f);
};

// Covers all twelve pairs of three states and four calls. Each row gets a fresh source, brings it
// to the starting state, makes one call, and then checks flags, position and log.
TEST_F(AudioTest, PlayPauseUnpauseAndStopFromEachState) {
    enum class From { Stopped, Playing, Paused };
    enum class Call { Play, Pause, UnPause, Stop };
    struct Row {
        const char* name;
        From from;
        Call call;
        bool playing;
        bool paused;
        float time; // after the call, the source having played 0.5 s before it when not stopped
    };
    const Row rows[] = {
        {"play from stopped", From::Stopped, Call::Play, true, false, 0.0f},
        {"play from playing restarts", From::Playing, Call::Play, true, false, 0.0f},
        {"play from paused restarts", From::Paused, Call::Play, true, false, 0.0f},
        {"pause from stopped", From::Stopped, Call::Pause, false, false, 0.0f},
        {"pause from playing", From::Playing, Call::Pause, false, true, 0.5f},
        {"pause from paused", From::Paused, Call::Pause, false, true, 0.5f},
        {"unpause from stopped stays stopped", From::Stopped, Call::UnPause, false, false, 0.0f},
        {"unpause from playing", From::Playing, Call::UnPause, true, false, 0.5f},
        {"unpause from paused resumes", From::Paused, Call::UnPause, true, false, 0.5f},
        {"stop from stopped", From::Stopped, Call::Stop, false, false, 0.0f},
        {"stop from playing", From::Playing, Call::Stop, false, false, 0.0f},
        {"stop from paused", From::Paused, Call::Stop, false, false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AudioSource& s = source();
        // A paused row also has to play first, which is why it pauses at 0.5 s rather than at
        // zero.
        if (row.from != From::Stopped) {
            s.play();
            Engine::step(0.5f);
        }
        if (row.from == From::Paused)
            s.pause();
        // Drops the play and pause made during setup, so the single entry expected below can only
        // come from the row's own call.
        s.clearCallLog();
        switch (row.call) {
        case Call::Play: s.play(); break;
        case Call::Pause: s.pause(); break;
        case Call::UnPause: s.unPause(); break;
        case Call::Stop: s.stop(); break;
        }
        EXPECT_EQ(s.isPlaying(), row.playing);
        EXPECT_EQ(s.isPaused(), row.paused);
        EXPECT_FLOAT_EQ(s.time(), row.time);
        // A call is logged even when it changes nothing, such as pausing a stopped source. The
        // assertion must come before the index below, and its failure ends the whole test, not
        // just this row.
        ASSERT_EQ(s.callLog().size(), 1u);
        EXPECT_EQ(s.callLog()[0].clip, clip);
        // Only a playing source moves on.
        Engine::step(0.25f);
        // For example, unpausing from paused goes from 0.5 to 0.75, while pausing from playing
        // stays at 0.5.
        EXPECT_FLOAT_EQ(s.time(), row.time + (row.playing ? 0.25f : 0.0f));
        // Removes the row's node at once, so a source left playing does not run on into the next
        // row. The reference s must not be used after this.
        Object::destroyImmediate(&s.node());
    }
}

TEST_F(AudioTest, ClipEndStopsOrWrapsAndPitchScalesTheAdvance) {
    AudioSource& once = source();
    AudioSource& looping = source();
    looping.setLoop(true);
    AudioSource& fast = source();
    fast.setPitch(2.0f);
    AudioSource& still = source();
    still.setPitch(0.0f);
    AudioSource& notANumber = source();
    // The setter takes NaN without complaint; what matters is that it never reaches the position.
    // The float comparison below would fail if it did, since NaN equals nothing.
    notANumber.setPitch(std::numeric_limits<float>::quiet_NaN());
    for (AudioSource* s : {&once, &looping, &fast, &still, &notANumber})
        s->play();
    Time::setTimeScale(0.0f); // playback runs on unscaled time

    Engine::step(0.75f);
    // 0.75 s at pitch 2 advances the position by 1.5 s.
    EXPECT_FLOAT_EQ(fast.time(), 1.5f);
    EXPECT_FLOAT_EQ(still.time(), 0.0f);
    EXPECT_TRUE(still.isPlaying());
    EXPECT_FLOAT_EQ(notANumber.time(), 0.0f);
    Engine::step(0.75f);
    EXPECT_FALSE(fast.isPlaying()) << "3 s of a 2 s clip";
    EXPECT_FLOAT_EQ(fast.time(), 0.0f);
    EXPECT_TRUE(once.isPlaying());
    // Real time is now 2.5 s. The plain source has passed its 2 s end, so it stops and rewinds to
    // zero, while the looping one keeps the remainder, 2.5 - 2 = 0.5.
    Engine::step(1.0f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FLOAT_EQ(once.time(), 0.0f);
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_FLOAT_EQ(looping.time(), 0.5f);
    // The count spans all sources: five were started, and the two that ran past their end no
    // longer count.
    EXPECT_EQ(AudioSource::playingCount(), 3u) << "looping, still and notANumber";
}

TEST_F(AudioTest, TimeIsClampedToTheClipAndNonFiniteValuesAreIgnored) {
    AudioSource& s = source();
    s.setTime(1.25f);
    EXPECT_FLOAT_EQ(s.time(), 1.25f);
    s.setTime(5.0f);
    EXPECT_FLOAT_EQ(s.time(), 2.0f);
    s.setTime(-1.0f);
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    s.setTime(1.0f);
    LogCapture log;
    s.setTime(std::numeric_limits<float>::infinity());
    s.setTime(std::numeric_limits<float>::quiet_NaN());
    // Infinity is ignored rather than clamped to the clip's end, so the earlier 1.0 survives both
    // calls, each with its own warning.
    EXPECT_FLOAT_EQ(s.time(), 1.0f);
    EXPECT_EQ(log.count(LogLevel::Warning, "AudioSource.time"), 2u);
    s.setClip(nullptr);
    s.setTime(1.0f);
    EXPECT_FLOAT_EQ(s.time(), 0.0f) << "no clip, no position";
}

TEST_F(AudioTest, PlayNeedsAClipAndAnActiveSource) {
    AudioSource& s = source();
    s.setClip(nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.setClip(clip);
    s.setEnabled(false);
    // Capturing starts only now, so the message checked below belongs to the disabled source and
    // not to the earlier play without a clip.
    LogCapture log;
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.contains("disabled audio source"));
    s.setEnabled(true);
    s.play();
    Engine::step(0.5f);
    s.node().setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "a source that is switched off stops";
}

TEST_F(AudioTest, PlayOnWakeAtTheFirstActivation) {
    Node& n = Node::create("music");
    // Switching the node off first holds back the wake, which leaves room to set clips and flags
    // before the activation that triggers it.
    n.setActive(false);
    auto* wakes = n.addComponent<AudioSource>();
    wakes->setClip(clip);
    auto* quiet = n.addComponent<AudioSource>();
    quiet->setClip(clip);
    quiet->setPlayOnAwake(false);
    auto* empty = n.addComponent<AudioSource>();
    n.setActive(true);
    EXPECT_TRUE(wakes->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(empty->isPlaying());
    // Stopped explicitly, so if it were playing after the second activation, that activation must
    // have started it.
    wakes->stop();
    n.setActive(false);
    n.setActive(true);
    EXPECT_FALSE(wakes->isPlaying()) << "only the first wake plays";
}

TEST_F(AudioTest, OneShotChangesNeitherClipTimeNorPlaying) {
    AudioSource& s = source();
    auto click = AudioClip::create("Click", 0.1f);
    s.playOneShot(click, 0.5f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.clip(), clip);
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    ASSERT_EQ(s.callLog().size(), 1u);
    EXPECT_EQ(s.callLog()[0].kind, AudioCall::Kind::PlayOneShot);
    EXPECT_EQ(s.callLog()[0].clip, click);
    EXPECT_FLOAT_EQ(s.callLog()[0].volumeScale, 0.5f);
    LogCapture log;
    // A null clip gives a warning and no log entry, so the count stays at the one from the first
    // shot.
    s.playOneShot(nullptr);
    EXPECT_EQ(s.callLog().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(AudioTest, ClipAtPointLivesForTheClipLengthInUnscaledTime) {
    EXPECT_EQ(AudioSource::playClipAtPoint(nullptr, {1, 2, 3}), nullptr);
    // The refused call must not leave its helper node behind.
    EXPECT_EQ(Node::find("One shot audio"), nullptr);

    Time::setTimeScale(0.0f);
    AudioSource* s = AudioSource::playClipAtPoint(clip, {1, 2, 3}, 0.25f);
    ASSERT_NE(s, nullptr);
    // The node is destroyed by the engine, so the test watches it through a weak reference; s is
    // not touched after the last step.
    WeakRef<Node> node(s->node());
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->transform().position(), Vector3(1, 2, 3));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), clip);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    Engine::step(1.0f);
    Engine::step(0.9f);
    EXPECT_TRUE(node) << "1.9 s of 2";
    // 1.0 + 0.9 + 0.1 reaches the 2 s length, although the time scale is zero.
    Engine::step(0.1f);
    EXPECT_FALSE(node) << "gone once the clip has played";
}

TEST_F(AudioTest, MixerParametersExposedAndNot) {
    auto mixer = AudioMixer::create("Main");
    auto music = mixer->addGroup("Music");
    auto effects = mixer->addGroup("Effects");
    // Two groups were added, but the mixer already had "Master", which stays first.
    ASSERT_EQ(mixer->groups().size(), 3u);
    EXPECT_EQ(mixer->groups()[0]->name(), "Master");
    EXPECT_EQ(mixer->findGroup("Effects"), effects);
    EXPECT_EQ(music->audioMixer(), mixer.get());
    mixer->exposeParameter("MusicVolume", -6.0f);

    // A marker value: a failed getFloat must leave the output argument as it was.
    float value = 42.0f;
    EXPECT_FALSE(mixer->getFloat("Unknown", value));
    EXPECT_FALSE(mixer->setFloat("Unknown", 1.0f));
    EXPECT_FALSE(mixer->clearFloat("Unknown"));
    EXPECT_FLOAT_EQ(value, 42.0f);
    ASSERT_TRUE(mixer->getFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0f);
    // Written through one group and read through the other, which shows that both reach the same
    // mixer.
    EXPECT_TRUE(music->audioMixer()->setFloat("MusicVolume", -20.0f));
    ASSERT_TRUE(effects->audioMixer()->getFloat("MusicVolume", value)) << "parameters belong to the mixer";
    EXPECT_FLOAT_EQ(value, -20.0f);
    EXPECT_TRUE(mixer->clearFloat("MusicVolume"));
    ASSERT_TRUE(mixer->getFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0f) << "back to the mixer's own value";

    mixer.reset();
    EXPECT_EQ(music->audioMixer(), nullptr) << "a group holds its mixer weakly";
}

TEST_F(AudioTest, SettingsKeepWhatTheyAreGivenAndVolumeIsFoundByName) {
    AudioSource& s = source();
    // No range check is made: even a number that names no rolloff mode comes back unchanged, as
    // does an infinite distance.
    s.setRolloffMode(static_cast<AudioRolloffMode>(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(static_cast<int32_t>(s.rolloffMode()), std::numeric_limits<int32_t>::min());
    s.setMinDistance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isinf(s.minDistance()));

    const MemberInfo* volume = findProperty(AudioSource::staticType(), "volume", BindingFlags::AllInstance);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(&volume->valueType(), &typeOf<float>());
    // The source is boxed as an Object reference, so the property set by name writes to this very
    // instance.
    volume->setValue(BoxedValue(static_cast<Object*>(&s)), BoxedValue(0.5f));
    EXPECT_FLOAT_EQ(s.volume(), 0.5f);
}

TEST(AudioClipTest, RefusesLengthsThatAreNotTimes) {
    EXPECT_THROW(AudioClip::create("bad", -1.0f), std::invalid_argument);
    // NaN needs its own case, because a plain test for "less than zero" is false for it. Zero is a
    // valid length.
    EXPECT_THROW(AudioClip::create("bad", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_FLOAT_EQ(AudioClip::create("empty", 0.0f)->length(), 0.0f);
}

} // namespace
