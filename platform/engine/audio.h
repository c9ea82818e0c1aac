#pragma once

// Audio, as data: the engine makes no sound; it keeps what a sound system would play and how far it got.
//   engine::AudioClip        a sound asset: a name and a length in seconds
//   engine::AudioMixer       a mixer asset: groups and exposed float parameters
//   engine::AudioMixerGroup  an output of a mixer that sources route to
//   engine::AudioSource      a behaviour that plays a clip
//
// Assets are shared (std::shared_ptr); a group holds its mixer weakly, so a group whose mixer is
// gone answers null for its mixer.
//
// Playback of a source, by call and state (rows: the call; columns: the state before it):
//
//   call      | stopped             | playing              | paused
//   play      | playing from 0 (*)  | playing from 0       | playing from 0
//   pause     | stopped             | paused               | paused
//   unpause   | stopped             | playing              | playing, from where it was
//   stop      | stopped, time 0     | stopped, time 0      | stopped, time 0
//   (*) without a clip, or on a source that is not active and enabled, play starts nothing.
//
// A playing source advances once per frame (engine.h: after the behaviours' update, after the
// animators) by the unscaled frame time times its pitch; a pitch of 0 or less, or one that is not a
// number, does not advance. At the clip's end a looping source wraps and any other stops (time 0).
// Only playing sources are walked: stopped and paused ones cost nothing per frame. A source that
// stops being active and enabled stops playing.
//
// Every play, pause, unpause, stop and one-shot call is kept in the source's call log for tests.
// Enumeration settings (the roll-off mode) store any 32-bit number unchanged.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioClip final : public Object {
    ENGINE_OBJECT(AudioClip)
public:
    // A negative or non-finite length throws std::invalid_argument.
    AudioClip(std::string name, float lengthSeconds);
    static std::shared_ptr<AudioClip> create(std::string name, float lengthSeconds);

    float length() const { return m_length; } // seconds

private:
    float m_length = 0.0f;
};

class AudioMixerGroup : public Object {
    ENGINE_OBJECT(AudioMixerGroup)
public:
    // Made by AudioMixer::addGroup.
    AudioMixerGroup(std::string name, AudioMixer& mixer);

    // The mixer this group belongs to; null once the mixer is gone.
    AudioMixer* audioMixer() const;

private:
    WeakRef<AudioMixer> m_mixer;
};

class AudioMixer final : public Object {
    ENGINE_OBJECT(AudioMixer)
public:
    // A mixer with one group, "Master".
    explicit AudioMixer(std::string name);
    static std::shared_ptr<AudioMixer> create(std::string name);

    // Groups, in the order added; the first is "Master".
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return m_groups; }
    std::shared_ptr<AudioMixerGroup> addGroup(std::string name);
    // The first group of that name; null when none.
    std::shared_ptr<AudioMixerGroup> findGroup(std::string_view name) const;

    // Exposed parameters. exposeParameter makes a parameter with the mixer's own value (the value it
    // has while nothing is set; exposing a name again changes that value). The others answer false,
    // changing nothing, for a name that is not exposed. setFloat keeps any value as given;
    // clearFloat drops the value set so the parameter follows the mixer's own value again.
    void exposeParameter(std::string name, float mixerValue);
    bool getFloat(std::string_view name, float& outValue) const;
    bool setFloat(std::string_view name, float value);
    bool clearFloat(std::string_view name);

private:
    struct Parameter {
        std::string name;
        float mixerValue = 0.0f;
        std::optional<float> setValue;
    };
    Parameter* findParameter(std::string_view name);
    const Parameter* findParameter(std::string_view name) const;

    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::vector<Parameter> m_parameters;
};

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// One call of a source's call log.
struct AudioCall {
    enum class Kind { Play, Pause, UnPause, Stop, PlayOneShot };
    Kind kind = Kind::Play;
    std::shared_ptr<AudioClip> clip; // the one-shot clip, else the source's clip at the call
    float volumeScale = 1.0f;        // one-shot calls only
};

class AudioSource final : public Behaviour {
    ENGINE_OBJECT(AudioSource)
public:
    static void registerMembers(MemberTable<AudioSource>& table);

    // Clip and position.
    // Setting the clip stops playback and puts the time back to 0.
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void setClip(std::shared_ptr<AudioClip> clip);
    // The playback position in seconds, in [0, clip length]; 0 without a clip. A value outside is
    // clamped; a non-finite one is ignored with a warning.
    float time() const { return m_time; }
    void setTime(float seconds);

    // Playback (see the table in the header comment).
    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    // Starts a voice of clip on top of what the source plays; it changes neither the clip, the time
    // nor isPlaying. A null clip does nothing (logged).
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Makes a root node "One shot audio" at worldPosition with a fully 3D source that plays clip at
    // volume, and destroys the node once the clip has played through (its length in unscaled
    // time). A null clip does nothing and answers null; else the new source.
    static AudioSource* playClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 worldPosition, float volume = 1.0f);

    // Settings. Values are kept as given.
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    // Plays the clip when the source first becomes active and enabled after waking.
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool value) { m_playOnAwake = value; }
    bool mute() const { return m_mute; }
    void setMute(bool mute) { m_mute = mute; }
    bool bypassEffects() const { return m_bypassEffects; }
    void setBypassEffects(bool bypass) { m_bypassEffects = bypass; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    float pitch() const { return m_pitch; }
    void setPitch(float pitch) { m_pitch = pitch; }
    // Null: the default output.
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return m_output; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { m_output = std::move(group); }
    float spatialBlend() const { return m_spatialBlend; } // 0 fully 2D, 1 fully 3D
    void setSpatialBlend(float blend) { m_spatialBlend = blend; }
    float dopplerLevel() const { return m_dopplerLevel; }
    void setDopplerLevel(float level) { m_dopplerLevel = level; }
    float spread() const { return m_spread; } // degrees
    void setSpread(float degrees) { m_spread = degrees; }
    AudioRolloffMode rolloffMode() const { return m_rolloffMode; }
    void setRolloffMode(AudioRolloffMode mode) { m_rolloffMode = mode; }
    float minDistance() const { return m_minDistance; }
    void setMinDistance(float distance) { m_minDistance = distance; }
    float maxDistance() const { return m_maxDistance; }
    void setMaxDistance(float distance) { m_maxDistance = distance; }
    int priority() const { return m_priority; } // 0 highest, 256 lowest by convention
    void setPriority(int priority) { m_priority = priority; }

    // Tests.
    const std::vector<AudioCall>& callLog() const { return m_calls; }
    void clearCallLog() { m_calls.clear(); }
    // Sources that are playing now, for tests and benchmarks.
    static size_t playingCount();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

    // Advances every playing source by one frame (the frame driver calls it).
    static void advanceAll(float unscaledDeltaTime);

private:
    enum class State { Stopped, Playing, Paused };
    void record(AudioCall::Kind kind, std::shared_ptr<AudioClip> clip = nullptr, float volumeScale = 1.0f);
    void startPlaying();
    void advance(float unscaledDeltaTime);

    std::shared_ptr<AudioClip> m_clip;
    std::shared_ptr<AudioMixerGroup> m_output;
    std::vector<AudioCall> m_calls;
    float m_time = 0.0f;
    State m_state = State::Stopped;
    bool m_listed = false;            // in the list of playing sources
    bool m_wakePlayPending = false;   // awoken, the first enable has not come yet
    bool m_destroyNodeWhenDone = false;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_mute = false;
    bool m_bypassEffects = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_spatialBlend = 0.0f;
    float m_dopplerLevel = 1.0f;
    float m_spread = 0.0f;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
    int m_priority = 128;
};

} // namespace engine
