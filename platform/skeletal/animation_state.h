#pragma once

// skeletal::AnimationState: tracks of animations applied to a skeleton, each track playing one
// entry, mixing out the one it replaced and holding a queue of entries to play next.
// skeletal::TrackEntry: one animation played on a track.
//
// Clock. update(dt) advances every track: the current entry's track time grows by dt times its time
// scale (after its own delay, if it has one, has run out); a queued entry starts once the entry
// before it reaches the queued entry's delay (in that entry's track time), taking the overshoot
// along; an entry that replaced another mixes it out linearly over its mix duration (dt seconds of
// mix time per update, not scaled) and then drops it. A non-looping entry holds its last pose; a
// looping one wraps its animation time while its track time grows on.
//
// Delays. addAnimation's delay, when positive, is the previous entry's track time at which the new
// entry starts. A delay of 0 or less counts from the end of the previous entry's animation (for a
// looping entry: the end of the loop it is in; for one already past its end: now), less the new
// entry's mix duration, plus the delay. On an empty track the entry starts at once, waiting a
// positive delay first.
//
// Applying. apply(skeleton) poses, track by track in index order (a later track wins where two
// animate the same value), every bone value and slot that the current entry or the entry it mixes
// out animates: a bone value is its setup value plus the linear mix of the two entries' key
// values (an entry without that timeline counts 0, so an entry mixing out alone returns the value
// to its setup pose); a slot shows the current entry's attachment key, or its setup attachment
// before the first key and while only the entry mixing out keys it. Values nothing animates are
// left as they are. An entry still in its delay is not applied.
//
// Events, raised on the state for every entry, at the end of the call that causes them (nested
// calls from a listener queue theirs behind):
//   call / moment                        events, in order
//   setAnimation on an empty track       start(new)
//   setAnimation on a playing track      dispose(each queued entry), interrupt(current),
//                                        [end, dispose](the entry it was mixing out), start(new)
//   a queued entry's delay is reached    interrupt(previous), [end, dispose](the entry the previous
//                                        was mixing out), start(next)
//   the current entry passes its end     complete(entry): once per update in which a loop ends, or
//                                        once for a non-looping entry
//   the update after a mix is done      end(mixed-out entry), dispose(mixed-out entry)
// An entry mixing out plays on (and reports complete) until it is dropped; the update that
// completes a mix keeps it, so that one apply poses the mix at its end. Destroying the state
// raises nothing.
//
// Lifetime of entries: the state owns them; a TrackEntry reference stays valid until the first
// update() after its dispose event (and for as long as the state lives when it is never disposed).

#include "platform/engine/engine_event.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace skeletal {

class Animation;
class AnimationStateData;
class Skeleton;

class TrackEntry {
public:
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    // Never null: an empty entry plays AnimationState::emptyAnimation().
    const std::shared_ptr<const Animation>& animation() const { return m_animation; }
    bool isEmptyAnimation() const;
    int trackIndex() const { return m_trackIndex; }
    bool loop() const { return m_loop; }
    // The next queued entry, or null.
    TrackEntry* next() const { return m_next; }
    // The entry this one is mixing out, or null.
    TrackEntry* mixingFrom() const { return m_mixingFrom; }

    // Times, in seconds.
    float animationStart() const { return m_animationStart; }
    float animationEnd() const { return m_animationEnd; }
    float trackTime() const { return m_trackTime; }
    // Where the animation is: track time from the animation start, wrapped when looping, else held
    // at the end.
    float animationTime() const;
    float delay() const { return m_delay; }
    void setDelay(float seconds) { m_delay = seconds; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }
    float mixDuration() const { return m_mixDuration; }
    float mixTime() const { return m_mixTime; }

private:
    friend class AnimationState;
    TrackEntry() = default;

    std::shared_ptr<const Animation> m_animation;
    int m_trackIndex = 0;
    bool m_loop = false;
    TrackEntry* m_next = nullptr;
    TrackEntry* m_mixingFrom = nullptr;
    float m_animationStart = 0, m_animationEnd = 0;
    float m_trackTime = 0;
    float m_delay = 0;
    float m_timeScale = 1;
    float m_mixDuration = 0, m_mixTime = 0;
    bool m_completed = false; // a non-looping entry reports complete once
    bool m_disposed = false;
};

class AnimationState {
public:
    using TrackEntryEvent = engine::Event<TrackEntry&>;

    // Null data throws std::invalid_argument.
    explicit AnimationState(std::shared_ptr<AnimationStateData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const std::shared_ptr<AnimationStateData>& data() const { return m_data; }
    // The animation of empty entries: "<empty>", no timelines, duration 0.
    static const std::shared_ptr<const Animation>& emptyAnimation();

    // Tracks: the current entry of each track index up to the highest used; null for an empty one.
    std::span<TrackEntry* const> tracks() const { return m_tracks; }
    TrackEntry* current(int trackIndex) const;

    // Playing. A negative track index or a null animation throws std::invalid_argument; a name the
    // skeleton data lacks throws std::invalid_argument naming it.
    TrackEntry& setAnimation(int trackIndex, std::shared_ptr<const Animation> animation, bool loop);
    TrackEntry& setAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackEntry& addAnimation(int trackIndex, std::shared_ptr<const Animation> animation, bool loop, float delay);
    TrackEntry& addAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    // The current entry mixes out to the setup pose over mixDuration seconds.
    TrackEntry& setEmptyAnimation(int trackIndex, float mixDuration);
    TrackEntry& addEmptyAnimation(int trackIndex, float mixDuration, float delay);

    // Clock and pose.
    void update(float dt);
    // False when no track had an entry to apply.
    bool apply(Skeleton& skeleton);

    // Events (see the table above).
    TrackEntryEvent& onStart() { return m_onStart; }
    TrackEntryEvent& onInterrupt() { return m_onInterrupt; }
    TrackEntryEvent& onEnd() { return m_onEnd; }
    TrackEntryEvent& onComplete() { return m_onComplete; }
    TrackEntryEvent& onDispose() { return m_onDispose; }

private:
    enum class EventKind { Start, Interrupt, End, Complete, Dispose };
    struct Pending {
        EventKind kind;
        TrackEntry* entry;
    };

    std::shared_ptr<const Animation> findAnimation(std::string_view name) const;
    TrackEntry& newEntry(int trackIndex, std::shared_ptr<const Animation> animation, bool loop, float mixDuration);
    TrackEntry& queue(int trackIndex, std::shared_ptr<const Animation> animation, bool loop, float delay,
                      bool mixWithDefault, float mixDuration);
    TrackEntry*& track(int trackIndex);
    void setCurrent(int trackIndex, TrackEntry& entry);
    void dispose(TrackEntry& entry);
    void endAndDispose(TrackEntry& entry);
    void updateTrack(TrackEntry& entry, float dt);
    void advance(TrackEntry& entry, float delta);
    void applyEntry(Skeleton& skeleton, TrackEntry& entry);
    void raise(EventKind kind, TrackEntry& entry) { m_pending.push_back({kind, &entry}); }
    void drain();

    std::shared_ptr<AnimationStateData> m_data;
    std::vector<TrackEntry*> m_tracks;
    std::vector<std::unique_ptr<TrackEntry>> m_entries; // every live entry
    std::vector<Pending> m_pending;
    bool m_draining = false;

    // Per-apply scratch, sized by the skeleton's bones and kept between calls.
    struct BoneMix {
        uint32_t stamp = 0; // m_applyStamp of the apply that last touched it
        bool fromRotate = false, toRotate = false, fromTranslate = false, toTranslate = false;
        float fromAngle = 0, toAngle = 0;
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
    };
    uint32_t m_applyStamp = 0;
    std::vector<BoneMix> m_boneMix;
    std::vector<int> m_touchedBones;
    std::vector<signed char> m_slotMode; // 0 untouched, 1 keyed by the current entry, 2 by the mixed-out one only
    std::vector<int> m_touchedSlots;

    TrackEntryEvent m_onStart, m_onInterrupt, m_onEnd, m_onComplete, m_onDispose;
};

} // namespace skeletal
