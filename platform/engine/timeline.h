#pragma once

// Timelines: tracks are data (none is played); a playing director advances its time and sends the
// timeline's signal markers.
//   engine::TimelineAsset      a timeline asset: a name, a duration in seconds and its tracks
//   engine::PlayableDirector   plays a timeline: time, duration and play state
//   engine::SignalAsset        a marker asset that a timeline sends to receivers
//   engine::SignalReceiver     reactions, each a signal asset and an engine event without argument
//
// A playing director (played and not paused) advances its time in each frame's update by the scaled
// frame time; on reaching the duration it holds there and stops. Every signal marker passed on the
// way (time after the last advance's, up to the new time; a marker at the time a play or a set time
// started from counts) notifies each signal receiver on the director's node, in marker time order.
// While a marker's receivers run, the director's time reads as the marker's time; when they pause,
// stop, play or set the time, the advance ends there (a pause keeps the time at the marker, so the
// later markers are sent after resume). stop keeps the time; play starts from the current time.
// A receiver's notify raises, in order, the event of every reaction whose signal is the one given,
// over a snapshot: reactions added or removed by a listener take effect from the next notify. A
// receiver that is not active and enabled ignores notify.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"

#include <memory>
#include <vector>

namespace engine {

class TrackAsset;
class SignalAsset;

class TimelineAsset final : public Object {
    ENGINE_OBJECT(TimelineAsset)
public:
    // A negative or non-finite duration throws std::invalid_argument.
    TimelineAsset(std::string name, double durationSeconds);
    static std::shared_ptr<TimelineAsset> create(std::string name, double durationSeconds);
    double duration() const { return m_duration; }

    // Tracks, in order (timeline_track.h); null is refused with std::invalid_argument.
    const std::vector<std::shared_ptr<TrackAsset>>& tracks() const { return m_tracks; }
    void addTrack(std::shared_ptr<TrackAsset> track);

    // Signal markers, kept in time order (markers at one time in the order added). A null signal or
    // a negative or non-finite time throws std::invalid_argument.
    struct Marker {
        double time = 0.0;
        std::shared_ptr<SignalAsset> signal;
    };
    const std::vector<Marker>& markers() const { return m_markers; }
    void addSignalMarker(double seconds, std::shared_ptr<SignalAsset> signal);

private:
    double m_duration = 0.0;
    std::vector<std::shared_ptr<TrackAsset>> m_tracks;
    std::vector<Marker> m_markers;
};

enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector final : public Behaviour {
    ENGINE_OBJECT(PlayableDirector)
public:
    const std::shared_ptr<TimelineAsset>& playableAsset() const { return m_asset; }
    void setPlayableAsset(std::shared_ptr<TimelineAsset> asset) { m_asset = std::move(asset); }

    // Seconds, kept as given.
    double time() const { return m_time; }
    void setTime(double seconds);
    // The asset's duration; 0 without one.
    double duration() const { return m_asset ? m_asset->duration() : 0.0; }

    // Playing: play and resume play (resume only from paused), pause pauses a playing director,
    // stop stops it where it is.
    void play();
    void pause();
    void resume();
    void stop();
    PlayState state() const { return m_playing && !m_paused ? PlayState::Playing : PlayState::Paused; }
    bool isPaused() const { return m_paused; }

    void update() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void advance(double to);

    std::shared_ptr<TimelineAsset> m_asset;
    double m_time = 0.0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_fromStart = true;  // markers at the current time are still to be sent
    uint64_t m_changes = 0;   // play, pause, resume, stop and setTime count here
};

class SignalAsset final : public Object {
    ENGINE_OBJECT(SignalAsset)
public:
    explicit SignalAsset(std::string name = {});
    static std::shared_ptr<SignalAsset> create(std::string name = {});
};

class SignalReceiver final : public Behaviour {
    ENGINE_OBJECT(SignalReceiver)
public:
    using Reaction = Event<>;

    int count() const { return static_cast<int>(m_reactions.size()); }
    // Appends a reaction to signal (null is refused with std::invalid_argument) and answers its
    // event, which lives as long as the reaction.
    Reaction& addReaction(std::shared_ptr<SignalAsset> signal);
    // Removes every reaction to signal.
    void remove(const std::shared_ptr<SignalAsset>& signal);
    // The reaction's event and signal at an index; null outside 0 to count() - 1.
    Reaction* getReactionAtIndex(int index) const;
    std::shared_ptr<SignalAsset> getSignalAssetAtIndex(int index) const;

    void notify(const std::shared_ptr<SignalAsset>& signal);

    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    struct Entry {
        std::shared_ptr<SignalAsset> signal;
        std::shared_ptr<Reaction> reaction; // shared: a firing keeps it alive
    };
    std::vector<Entry> m_reactions;
};

} // namespace engine
