/*
 * Models audio playback as state and time, without producing sound. Playback calls on a source are
 * logged and switch it between stopped, playing and paused; a source that starts playing enters a
 * process-wide list of weak references. advanceAll walks that list once per frame, moves the
 * positions on by time and pitch, and lets go of sources that no longer play. The m_listed flag of
 * a source must agree with its presence in the list, because startPlaying relies on it to avoid a
 * second entry. Mixers are plain stores of named groups and parameters, which playback here does
 * not consult.
 */
#include "platform/engine/audio.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/detail/frame_hooks.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(AudioClip, {.fullName = "engine.AudioClip", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(AudioMixer, {.fullName = "engine.Audio.AudioMixer", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(AudioMixerGroup, {.fullName = "engine.Audio.AudioMixerGroup", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(AudioSource, {.fullName = "engine.AudioSource", .base = &Behaviour::staticType})

void AudioSource::registerMembers(MemberTable<AudioSource>& table) {
    // Makes volume reachable by name through the member table, reading and writing through the
    // ordinary accessors.
    table.property("volume", &AudioSource::volume, &AudioSource::setVolume);
}
ENGINE_DEFINE_MEMBERS(AudioSource)

namespace {

// The sources that are playing (or were, until the next walk drops them).
std::vector<WeakRef<AudioSource>>& playingList() {
    // Allocated and never freed, so the list stays usable while other static objects are being
    // destroyed.
    static auto* s_list = new std::vector<WeakRef<AudioSource>>(); // lives for the process
    return *s_list;
}

} // namespace

// AudioClip.

AudioClip::AudioClip(std::string name, float lengthSeconds) : m_length(lengthSeconds) {
    // Rejecting these lengths here lets setTime clamp to [0, length] and advance compare against
    // the length without checking it again. A length of 0 is allowed.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0)
        throw std::invalid_argument(fmt::format("the audio clip '{0}' cannot be {1} seconds long", name, lengthSeconds));
    setName(std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

// AudioMixerGroup.

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer& mixer) : m_mixer(mixer) { setName(std::move(name)); }

AudioMixer* AudioMixerGroup::audioMixer() const { return m_mixer.get(); }

// AudioMixer.

AudioMixer::AudioMixer(std::string name) {
    setName(std::move(name));
    // Added during construction, so groups() is never empty and its first entry is this one.
    addGroup("Master");
}

std::shared_ptr<AudioMixer> AudioMixer::create(std::string name) { return std::make_shared<AudioMixer>(std::move(name)); }

// Names are not checked for duplicates: a second group of the same name is added too, but
// findGroup keeps answering the first.
std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(std::string name) {
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), *this);
    m_groups.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(std::string_view name) const {
    for (auto& group : m_groups)
        if (group->name() == name)
            return group;
    return nullptr;
}

// The pointer leads into m_parameters and is good only until exposeParameter adds another entry,
// which may move the storage.
AudioMixer::Parameter* AudioMixer::findParameter(std::string_view name) {
    for (auto& p : m_parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

const AudioMixer::Parameter* AudioMixer::findParameter(std::string_view name) const {
    return const_cast<AudioMixer*>(this)->findParameter(name);
}

// Exposing a known name changes only the mixer's own value. A value given by setFloat stays in
// force until clearFloat drops it.
void AudioMixer::exposeParameter(std::string name, float mixerValue) {
    if (Parameter* p = findParameter(name)) {
        p->mixerValue = mixerValue;
        return;
    }
    m_parameters.push_back({std::move(name), mixerValue, std::nullopt});
}

bool AudioMixer::getFloat(std::string_view name, float& outValue) const {
    const Parameter* p = findParameter(name);
    if (p == nullptr)
        return false;
    // The set value wins over the mixer's own. Exposed at 0 and set to -10, the parameter reads
    // -10; after clearFloat it reads 0 again.
    outValue = p->setValue.value_or(p->mixerValue);
    return true;
}

bool AudioMixer::setFloat(std::string_view name, float value) {
    Parameter* p = findParameter(name);
    if (p == nullptr)
        return false;
    p->setValue = value;
    return true;
}

bool AudioMixer::clearFloat(std::string_view name) {
    Parameter* p = findParameter(name);
    if (p == nullptr)
        return false;
    p->setValue.reset();
    return true;
}

// AudioSource.

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Playback is reset even when the same clip is set again. The source may still be in the
    // playing list; the next walk drops it unless it plays again first.
    m_clip = std::move(clip);
    m_state = State::Stopped;
    m_time = 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::warning(fmt::format("AudioSource.time: {0} is not a playback position; it stays {1}", seconds, m_time),
                     this);
        return;
    }
    // With a clip of 3 seconds, 5 becomes 3 and -1 becomes 0. The state is left as it is, so a
    // playing source goes on from the new position.
    m_time = m_clip ? std::clamp(seconds, 0.0f, m_clip->length()) : 0.0f;
}

// Without a clip argument the source's current clip is logged. The entry shares ownership, so it
// keeps the clip alive until the log is cleared.
void AudioSource::record(AudioCall::Kind kind, std::shared_ptr<AudioClip> clip, float volumeScale) {
    m_calls.push_back({kind, clip ? std::move(clip) : m_clip, volumeScale});
}

void AudioSource::startPlaying() {
    m_state = State::Playing;
    // A source that stopped or paused since the last walk is still listed. A second entry would
    // advance it twice per frame.
    if (!m_listed) {
        m_listed = true;
        playingList().emplace_back(this);
    }
}

// The call is logged before any check, so the log also holds calls that started nothing. A missing
// clip is passed over silently, while a disabled source gives a warning.
void AudioSource::play() {
    record(AudioCall::Kind::Play);
    if (!m_clip)
        return;
    if (!isActiveAndEnabled()) {
        Log::warning("Can not play a disabled audio source", this);
        return;
    }
    m_time = 0.0f;
    startPlaying();
}

void AudioSource::pause() {
    record(AudioCall::Kind::Pause);
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void AudioSource::unPause() {
    record(AudioCall::Kind::UnPause);
    if (m_state == State::Paused)
        startPlaying();
}

void AudioSource::stop() {
    record(AudioCall::Kind::Stop);
    m_state = State::Stopped;
    m_time = 0.0f;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    // This check must come before record, which would replace a null clip with the source's own
    // and log the wrong one.
    if (!clip) {
        Log::warning("AudioSource.PlayOneShot was called with a null audio clip", this);
        return;
    }
    record(AudioCall::Kind::PlayOneShot, std::move(clip), volumeScale);
}

AudioSource* AudioSource::playClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 worldPosition, float volume) {
    if (!clip)
        return nullptr;
    Node& node = Node::create("One shot audio");
    node.transform().setPosition(worldPosition);
    auto* source = node.addComponent<AudioSource>();
    // Playback starts through the explicit play() below. With this off, a first enable that comes
    // later uses up the pending wake without starting the clip again.
    source->setPlayOnAwake(false);
    source->setClip(std::move(clip));
    source->setSpatialBlend(1.0f);
    source->setVolume(volume);
    source->m_destroyNodeWhenDone = true;
    source->play();
    if (!source->isPlaying()) // the node is not active (a scene being unloaded): nothing will end it
        Object::destroy(&node);
    return source;
}

// Only notes the wake. Playback waits for onEnable because play() refuses a source that is not
// active and enabled.
void AudioSource::awake() { m_wakePlayPending = true; }

void AudioSource::onEnable() {
    if (!m_wakePlayPending)
        return;
    // Cleared even when nothing is played, so disabling and enabling the source later does not
    // start the clip.
    m_wakePlayPending = false;
    if (m_playOnAwake && m_clip)
        play();
}

// Stops without logging, as no caller asked for it. m_listed is left alone because the list entry
// remains until the next walk.
void AudioSource::onDisable() {
    m_state = State::Stopped;
    m_time = 0.0f;
}

// Copies settings only. State, time, call log and m_destroyNodeWhenDone stay at the clone's own
// values, and m_listed must not be copied: the clone is not in the list, and startPlaying would
// then never add it. Clip and output are shared with the original.
void AudioSource::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<AudioSource&>(clone);
    c.m_clip = m_clip;
    c.m_output = m_output;
    c.m_loop = m_loop;
    c.m_playOnAwake = m_playOnAwake;
    c.m_mute = m_mute;
    c.m_bypassEffects = m_bypassEffects;
    c.m_volume = m_volume;
    c.m_pitch = m_pitch;
    c.m_spatialBlend = m_spatialBlend;
    c.m_dopplerLevel = m_dopplerLevel;
    c.m_spread = m_spread;
    c.m_rolloffMode = m_rolloffMode;
    c.m_minDistance = m_minDistance;
    c.m_maxDistance = m_maxDistance;
    c.m_priority = m_priority;
}

void AudioSource::advance(float unscaledDeltaTime) {
    if (!m_clip) {
        m_state = State::Stopped;
        return;
    }
    const float length = m_clip->length();
    // The comparison is false for NaN as well, so such a pitch gives a step of 0 just like a pitch
    // of 0 or less.
    const float step = m_pitch > 0.0f ? unscaledDeltaTime * m_pitch : 0.0f;
    float next = m_time + step;
    // The test for a zero step keeps a source that sits exactly at the clip's end playing while
    // time stands still.
    if (next < length || step == 0.0f) {
        m_time = next;
        return;
    }
    // Wrapping keeps the overshoot: with length 2, time 1.9 and step 0.25, next is 2.15 and
    // playback goes on at 0.15. An infinite step makes fmod give NaN, which restarts at 0. A clip
    // of length 0 cannot wrap and stops below, even when looping.
    if (m_loop && length > 0.0f) {
        next = std::fmod(next, length);
        m_time = std::isfinite(next) ? next : 0.0f;
        return;
    }
    m_state = State::Stopped;
    m_time = 0.0f;
    if (m_destroyNodeWhenDone)
        Object::destroy(&node());
}

size_t AudioSource::playingCount() {
    size_t count = 0;
    // The list can still hold destroyed, stopped or paused sources between walks, so each entry is
    // checked instead of taking the list's size.
    for (auto& ref : playingList())
        if (AudioSource* s = ref.get(); s && s->isPlaying())
            ++count;
    return count;
}

void AudioSource::advanceAll(float unscaledDeltaTime) {
    detail::walkListed(playingList(), [unscaledDeltaTime](AudioSource& s) {
        if (s.m_state == State::Playing)
            s.advance(unscaledDeltaTime);
        // Stopped or paused: listed again once it plays.
        s.m_listed = s.m_state == State::Playing;
        // Read after advance(), which may just have stopped the source, so the flag and the answer
        // given to the walk agree.
        return s.m_listed;
    });
}

} // namespace engine
