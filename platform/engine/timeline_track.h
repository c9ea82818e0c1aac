#pragma once

// The parts of a timeline asset, as data (nothing is played):
//   engine::TrackAsset     the base of the eight track kinds: a mute flag, clips, markers and (for a
//                          group track) child tracks
//   ActivationTrack, AnimationTrack, AudioTrack, ControlTrack, GroupTrack, MarkerTrack, SignalTrack,
//   PlayableTrack          the track kinds, each its own class
//   engine::PlayableAsset  the base of the three clip kinds: AnimationPlayableAsset,
//                          AudioPlayableAsset (an audio clip, looped or not), ControlPlayableAsset
// A clip places a clip asset on its track (start and duration in seconds); a marker places a signal.
// Shared assets (std::shared_ptr); a timeline asset holds its tracks (TimelineAsset::tracks).

#include "platform/engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class SignalAsset;

class PlayableAsset : public Object {
    ENGINE_OBJECT(PlayableAsset)
protected:
    PlayableAsset() = default;
};

class AnimationPlayableAsset final : public PlayableAsset {
    ENGINE_OBJECT(AnimationPlayableAsset)
public:
    AnimationPlayableAsset() = default;
};

class AudioPlayableAsset final : public PlayableAsset {
    ENGINE_OBJECT(AudioPlayableAsset)
public:
    AudioPlayableAsset() = default;
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void setClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

private:
    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
};

class ControlPlayableAsset final : public PlayableAsset {
    ENGINE_OBJECT(ControlPlayableAsset)
public:
    ControlPlayableAsset() = default;
};

struct TimelineClip {
    std::string displayName;
    double start = 0.0;    // seconds, kept as given
    double duration = 0.0; // seconds, kept as given
    std::shared_ptr<PlayableAsset> asset;
};

struct TimelineMarker {
    double time = 0.0; // seconds, kept as given
    std::shared_ptr<SignalAsset> signal;
};

class TrackAsset : public Object {
    ENGINE_OBJECT(TrackAsset)
public:
    bool muted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }

    const std::vector<TimelineClip>& clips() const { return m_clips; }
    void addClip(TimelineClip clip) { m_clips.push_back(std::move(clip)); }
    const std::vector<TimelineMarker>& markers() const { return m_markers; }
    void addMarker(TimelineMarker marker) { m_markers.push_back(std::move(marker)); }
    // Child tracks (group tracks). Tracks form a tree at most kMaxTrackDepth tracks deep: a track
    // that already has a parent, this track or one above it, and a child that would make the tree
    // deeper are refused with std::invalid_argument.
    static constexpr int kMaxTrackDepth = 64;
    const std::vector<std::shared_ptr<TrackAsset>>& childTracks() const { return m_children; }
    void addChildTrack(std::shared_ptr<TrackAsset> child);
    // The track this one is a child of, or null.
    TrackAsset* parentTrack() const { return m_parent; }

    ~TrackAsset() override;

protected:
    TrackAsset() = default;

private:
    int height() const; // 1 for a track without children

    TrackAsset* m_parent = nullptr; // cleared when the parent goes
    bool m_muted = false;
    std::vector<TimelineClip> m_clips;
    std::vector<TimelineMarker> m_markers;
    std::vector<std::shared_ptr<TrackAsset>> m_children;
};

#define ENGINE_TIMELINE_TRACK(Name)                                                                                  \
    class Name final : public TrackAsset {                                                                           \
        ENGINE_OBJECT(Name)                                                                                          \
    public:                                                                                                          \
        Name() = default;                                                                                            \
    };
ENGINE_TIMELINE_TRACK(ActivationTrack)
ENGINE_TIMELINE_TRACK(AnimationTrack)
ENGINE_TIMELINE_TRACK(AudioTrack)
ENGINE_TIMELINE_TRACK(ControlTrack)
ENGINE_TIMELINE_TRACK(GroupTrack)
ENGINE_TIMELINE_TRACK(MarkerTrack)
ENGINE_TIMELINE_TRACK(SignalTrack)
ENGINE_TIMELINE_TRACK(PlayableTrack)
#undef ENGINE_TIMELINE_TRACK

} // namespace engine
