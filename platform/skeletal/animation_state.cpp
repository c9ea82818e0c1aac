/*
 * Plays animations on numbered tracks and poses a skeleton from them. Play calls and the clock
 * change the tracks at once but only queue their events; each such public call ends by draining
 * that queue to the listeners. One vector owns the entries, while tracks, queue links and mix
 * links are plain pointers into it, so a disposed entry is only marked and is freed at the start
 * of the next update. Applying reads the entries' times without moving them, so a frame updates
 * first and applies after.
 */
#include "platform/skeletal/animation_state.h"

#include "platform/engine/mathf.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skeleton_data_asset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace skeletal {

// TrackEntry.

bool TrackEntry::isEmptyAnimation() const {
    return m_animation == AnimationState::emptyAnimation();
}

float TrackEntry::animationTime() const {
    const float length = m_animationEnd - m_animationStart;
    if (m_loop) {
        // A loop of zero length has no remainder to take: fmod by 0 gives NaN. Otherwise, with an
        // animation from 0 to 2 and track time 5, looping gives 1 and not looping gives 2.
        if (length == 0)
            return m_animationStart;
        return m_animationStart + std::fmod(m_trackTime, length);
    }
    return std::min(m_animationStart + m_trackTime, m_animationEnd);
}

// AnimationState.

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data) : m_data(std::move(data)) {
    if (!m_data)
        throw std::invalid_argument("an animation state is made from null animation state data");
}

AnimationState::~AnimationState() = default;

const std::shared_ptr<const Animation>& AnimationState::emptyAnimation() {
    // One instance serves the whole process, which lets isEmptyAnimation compare pointers instead
    // of contents.
    static const std::shared_ptr<const Animation> s_empty = std::make_shared<Animation>("<empty>", 0.0f,
                                                                                         std::vector<BoneTimeline>{},
                                                                                         std::vector<SlotTimeline>{});
    return s_empty;
}

TrackEntry* AnimationState::current(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(m_tracks.size()))
        return nullptr;
    return m_tracks[static_cast<size_t>(trackIndex)];
}

std::shared_ptr<const Animation> AnimationState::findAnimation(std::string_view name) const {
    auto animation = m_data->skeletonData()->findAnimation(name);
    if (!animation)
        throw std::invalid_argument("the skeleton data has no animation \"" + std::string(name) + "\"");
    return animation;
}

TrackEntry*& AnimationState::track(int trackIndex) {
    if (trackIndex < 0)
        throw std::invalid_argument("track index " + std::to_string(trackIndex) + " is negative");
    // Growing fills the gap with null tracks and may move the array, so a reference returned
    // earlier must not be used after a call with a higher index.
    if (trackIndex >= static_cast<int>(m_tracks.size()))
        m_tracks.resize(static_cast<size_t>(trackIndex) + 1, nullptr);
    return m_tracks[static_cast<size_t>(trackIndex)];
}

TrackEntry& AnimationState::newEntry(int trackIndex, std::shared_ptr<const Animation> animation, bool loop,
                                     float mixDuration) {
    if (!animation)
        throw std::invalid_argument("a null animation is played on track " + std::to_string(trackIndex));
    // The constructor is private to this class and its friend, so std::make_unique could not call
    // it.
    auto entry = std::unique_ptr<TrackEntry>(new TrackEntry());
    entry->m_trackIndex = trackIndex;
    entry->m_loop = loop;
    // The duration must be read before the next line moves the animation pointer away.
    entry->m_animationEnd = animation->duration();
    entry->m_animation = std::move(animation);
    entry->m_mixDuration = mixDuration;
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

void AnimationState::dispose(TrackEntry& entry) {
    // The memory stays until the next update because the Dispose event just being queued, and
    // callers holding the reference, still point at the entry. Cutting the links keeps it from
    // leading to entries that may be freed at another time.
    entry.m_disposed = true;
    entry.m_next = nullptr;
    entry.m_mixingFrom = nullptr;
    raise(EventKind::Dispose, entry);
}

void AnimationState::endAndDispose(TrackEntry& entry) {
    raise(EventKind::End, entry);
    dispose(entry);
}

// Makes the entry current and the old one its mixing-out entry. With A playing, setting B makes B
// mix out A; setting C then ends A and makes C mix out B, so a chain of mixes is at most one deep.
// Nothing here calls a listener, which keeps the slot reference valid throughout.
void AnimationState::setCurrent(int trackIndex, TrackEntry& entry) {
    TrackEntry*& slot = track(trackIndex);
    TrackEntry* from = slot;
    slot = &entry;
    if (from != nullptr) {
        raise(EventKind::Interrupt, *from);
        // Only one entry mixes out at a time: the one the interrupted entry was mixing out goes.
        if (TrackEntry* older = from->m_mixingFrom) {
            from->m_mixingFrom = nullptr;
            endAndDispose(*older);
        }
        // When the new entry came from the queue, the old one still links to it; an entry mixing
        // out must not have a queue.
        from->m_next = nullptr;
    }
    entry.m_mixingFrom = from;
    entry.m_mixTime = 0;
    raise(EventKind::Start, entry);
}

TrackEntry& AnimationState::setAnimation(int trackIndex, std::shared_ptr<const Animation> animation, bool loop) {
    TrackEntry* current = track(trackIndex);
    // Made before the queue is cleared, so a null animation throws with the current entry and its
    // queue untouched. With nothing to mix out, the mix duration is 0.
    TrackEntry& entry = newEntry(trackIndex, std::move(animation), loop, current ? m_data->defaultMix() : 0.0f);
    if (current != nullptr) {
        for (TrackEntry* queued = current->m_next; queued != nullptr;) {
            // Read first, since dispose clears the link.
            TrackEntry* after = queued->m_next;
            dispose(*queued);
            queued = after;
        }
        current->m_next = nullptr;
    }
    setCurrent(trackIndex, entry);
    drain();
    return entry;
}

TrackEntry& AnimationState::setAnimation(int trackIndex, std::string_view animationName, bool loop) {
    return setAnimation(trackIndex, findAnimation(animationName), loop);
}

// Appends to the end of the track's queue. mixWithDefault replaces the given mix duration with the
// default one, or with 0 on an empty track.
TrackEntry& AnimationState::queue(int trackIndex, std::shared_ptr<const Animation> animation, bool loop, float delay,
                                  bool mixWithDefault, float mixDuration) {
    TrackEntry* last = track(trackIndex);
    while (last != nullptr && last->m_next != nullptr)
        last = last->m_next;
    if (mixWithDefault)
        mixDuration = last ? m_data->defaultMix() : 0.0f;
    TrackEntry& entry = newEntry(trackIndex, std::move(animation), loop, mixDuration);
    if (last == nullptr) {
        // The entry becomes current and raises Start now, even with a positive delay; updateTrack
        // then holds back its clock and apply skips it until the delay has run out.
        entry.m_delay = delay;
        setCurrent(trackIndex, entry);
    } else {
        // Turns a relative delay into a track time of the previous entry. For a loop of length 2
        // at track time 5, the current loop ends at 6; a mix of 0.2 and a delay of -0.5 give 5.3.
        // The result is fixed here and does not follow later changes to either entry. One already
        // passed makes the new entry start in the next update.
        if (delay <= 0) {
            const float length = last->m_animationEnd - last->m_animationStart;
            const float t = last->m_trackTime;
            float end;
            if (last->m_loop && length > 0)
                end = length * (1.0f + std::floor(t / length)); // the end of the loop it is in
            else
                end = std::max(length, t);
            delay += end - entry.m_mixDuration;
        }
        entry.m_delay = delay;
        last->m_next = &entry;
    }
    drain();
    return entry;
}

TrackEntry& AnimationState::addAnimation(int trackIndex, std::shared_ptr<const Animation> animation, bool loop,
                                         float delay) {
    return queue(trackIndex, std::move(animation), loop, delay, true, 0.0f);
}

TrackEntry& AnimationState::addAnimation(int trackIndex, std::string_view animationName, bool loop, float delay) {
    return addAnimation(trackIndex, findAnimation(animationName), loop, delay);
}

TrackEntry& AnimationState::setEmptyAnimation(int trackIndex, float mixDuration) {
    TrackEntry& entry = setAnimation(trackIndex, emptyAnimation(), false);
    // Replaces the default mix duration that setAnimation chose. On an empty track it has no
    // effect, as there is nothing to mix out.
    entry.m_mixDuration = mixDuration;
    return entry;
}

TrackEntry& AnimationState::addEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    // The mix duration goes through queue because it counts in a relative delay: after an
    // animation of length 2, a mix of 0.5 with delay 0 starts at 1.5 and is done at 2, at normal
    // speed.
    return queue(trackIndex, emptyAnimation(), false, delay, false, mixDuration);
}

// Clock.

void AnimationState::update(float dt) {
    // Entries disposed since the last update are freed here, so that a reference a call returned
    // stays valid until the next update even when a listener disposed of it.
    std::erase_if(m_entries, [](const std::unique_ptr<TrackEntry>& e) { return e->m_disposed; });
    // Events are only queued inside this loop, so no listener can add a track and move the array
    // while it is walked. Starting a queued entry merely replaces the pointer of the track being
    // updated.
    for (TrackEntry* entry : m_tracks)
        if (entry != nullptr)
            updateTrack(*entry, dt);
    drain();
}

void AnimationState::advance(TrackEntry& entry, float delta) {
    const float before = entry.m_trackTime;
    entry.m_trackTime += delta;
    const float length = entry.m_animationEnd - entry.m_animationStart;
    // With length 1, going from 0.5 to 3.5 takes the loop count from 0 to 3 and raises one
    // Complete. A loop of zero length raises none, while a non-looping entry of zero length, such
    // as the empty animation, completes on its first advance.
    if (entry.m_loop) {
        // Compared as loop counts, so one update that passes many loops reports one complete.
        if (length > 0 && std::floor(entry.m_trackTime / length) > std::floor(before / length))
            raise(EventKind::Complete, entry);
    } else if (!entry.m_completed && entry.m_trackTime >= length) {
        entry.m_completed = true;
        raise(EventKind::Complete, entry);
    }
}

void AnimationState::updateTrack(TrackEntry& entry, float dt) {
    float delta = dt * entry.m_timeScale;
    // The delay runs in the entry's scaled time, and what is left of the step goes to the track: a
    // delay of 0.3 with a delta of 0.5 leaves 0.2 to play. Until then the return also holds back
    // the entry's mix and its queue.
    if (entry.m_delay > 0) {
        entry.m_delay -= delta;
        if (entry.m_delay > 0)
            return;
        delta = -entry.m_delay;
        entry.m_delay = 0;
    }

    // The entry being mixed out plays on until the mix is done; it is dropped in the update after
    // the one that completed the mix, so that one apply poses the mix at its end.
    if (TrackEntry* from = entry.m_mixingFrom) {
        // Tested before this step's time is added: with a mix of 0.2 and steps of 0.1, the second
        // update reaches 0.2 and the third drops the entry.
        if (entry.m_mixTime >= entry.m_mixDuration) {
            entry.m_mixingFrom = nullptr;
            endAndDispose(*from);
        } else {
            // Uses the old entry's own time scale, so slowing the new entry slows neither the old
            // one nor the mix.
            advance(*from, dt * from->m_timeScale);
            entry.m_mixTime += dt;
        }
    }

    advance(entry, delta);

    // Queued entries whose delay the track time has reached start, carrying the overshoot.
    TrackEntry* current = &entry;
    // A loop, because one long step may run through several short entries; each becomes current in
    // turn and raises its events. The negated test also stops on NaN.
    while (TrackEntry* next = current->m_next) {
        const float overshoot = current->m_trackTime - next->m_delay;
        if (!(overshoot >= 0))
            break;
        // The overshoot is in the old entry's scaled time. At scale 2, passing the delay by 0.6
        // means 0.3 real seconds, which the next entry multiplies by its own scale. A scale of 0
        // has no such conversion and carries nothing over.
        const float seconds = current->m_timeScale == 0 ? 0.0f : overshoot / current->m_timeScale;
        next->m_delay = 0;
        next->m_trackTime = seconds * next->m_timeScale;
        setCurrent(current->m_trackIndex, *next);
        // Must follow setCurrent, which resets the mix time to 0.
        next->m_mixTime = seconds;
        current = next;
    }
}

// Pose.

bool AnimationState::apply(Skeleton& skeleton) {
    // True means that an entry was applied, even an empty animation that moved nothing.
    bool applied = false;
    for (TrackEntry* entry : m_tracks) {
        if (entry == nullptr || entry->m_delay > 0)
            continue;
        applyEntry(skeleton, *entry);
        applied = true;
    }
    return applied;
}

void AnimationState::applyEntry(Skeleton& skeleton, TrackEntry& entry) {
    const auto bones = skeleton.bones();
    const auto slots = skeleton.slots();
    // Elements added here have stamp 0, which is never the current stamp. Old elements carry an
    // earlier stamp, so records of past passes are told apart without clearing the array for every
    // track.
    m_boneMix.resize(bones.size());
    if (++m_applyStamp == 0) { // wrapped: no mix may keep a stamp that reads as current
        for (BoneMix& mix : m_boneMix)
            mix.stamp = 0;
        m_applyStamp = 1;
    }
    m_slotMode.assign(slots.size(), 0);
    m_touchedBones.clear();
    m_touchedSlots.clear();

    auto boneMix = [&](int index) -> BoneMix* {
        if (index < 0 || index >= static_cast<int>(bones.size()))
            return nullptr; // a timeline of other skeleton data
        BoneMix& mix = m_boneMix[static_cast<size_t>(index)];
        // First touch in this pass: the record is reset and the bone listed once. Later timelines
        // of the same bone, from either entry, add to the same record, so both sides of the mix
        // meet there.
        if (mix.stamp != m_applyStamp) {
            mix = BoneMix{};
            mix.stamp = m_applyStamp;
            m_touchedBones.push_back(index);
        }
        return &mix;
    };
    auto gather = [&](const TrackEntry& source, bool isCurrent) {
        const float time = source.animationTime();
        for (const BoneTimeline& timeline : source.m_animation->boneTimelines()) {
            BoneMix* mix = boneMix(timeline.boneIndex);
            if (mix == nullptr)
                continue;
            // The flags tell a value keyed as 0 from one not keyed; a bone value that neither
            // entry keys is not written at all.
            if (!timeline.rotate.empty()) {
                (isCurrent ? mix->toRotate : mix->fromRotate) = true;
                (isCurrent ? mix->toAngle : mix->fromAngle) = Animation::rotationAt(timeline, time);
            }
            if (!timeline.translate.empty()) {
                const engine::Vector2 t = Animation::translationAt(timeline, time);
                (isCurrent ? mix->toTranslate : mix->fromTranslate) = true;
                (isCurrent ? mix->toX : mix->fromX) = t.x;
                (isCurrent ? mix->toY : mix->fromY) = t.y;
            }
        }
        for (const SlotTimeline& timeline : source.m_animation->slotTimelines()) {
            if (timeline.slotIndex < 0 || timeline.slotIndex >= static_cast<int>(slots.size()))
                continue;
            signed char& mode = m_slotMode[static_cast<size_t>(timeline.slotIndex)];
            if (mode == 0)
                m_touchedSlots.push_back(timeline.slotIndex);
            // The current entry's claim on a slot wins over the mixed-out one's, whichever is
            // gathered first.
            mode = isCurrent ? 1 : (mode == 1 ? 1 : 2);
        }
    };

    const TrackEntry* from = entry.m_mixingFrom;
    float alpha = 1.0f;
    if (from != nullptr) {
        // A mix duration of 0 gives alpha 1 at once. The old entry is still gathered, so that
        // values it alone had keyed return to setup.
        alpha = entry.m_mixDuration > 0 ? std::min(1.0f, entry.m_mixTime / entry.m_mixDuration) : 1.0f;
        gather(*from, false);
    }
    gather(entry, true);

    for (int index : m_touchedBones) {
        const BoneMix& mix = m_boneMix[static_cast<size_t>(index)];
        Bone& bone = bones[static_cast<size_t>(index)];
        const BoneData& setup = bone.data();
        if (mix.fromRotate || mix.toRotate) {
            const float a = mix.fromRotate ? mix.fromAngle : 0.0f, b = mix.toRotate ? mix.toAngle : 0.0f;
            // With setup 10, from 30, to -10 and alpha 0.25 this gives 10 + 30 - 10 = 30. The sum
            // starts from the setup value, not the bone's present one, so repeated applies do not
            // add up. Doubles keep the difference of two large floats from overflowing before the
            // result is brought back to float.
            bone.setRotation(engine::saturatedFloat(double(setup.rotation) + a + (double(b) - a) * alpha));
        }
        if (mix.fromTranslate || mix.toTranslate) {
            const float ax = mix.fromTranslate ? mix.fromX : 0.0f, bx = mix.toTranslate ? mix.toX : 0.0f;
            const float ay = mix.fromTranslate ? mix.fromY : 0.0f, by = mix.toTranslate ? mix.toY : 0.0f;
            bone.setPosition(engine::saturatedFloat(double(setup.x) + ax + (double(bx) - ax) * alpha),
                             engine::saturatedFloat(double(setup.y) + ay + (double(by) - ay) * alpha));
        }
    }

    // Attachments cannot be blended, so the current entry's key takes effect from the start of a
    // mix, whatever alpha is.
    const float time = entry.animationTime();
    auto setupAttachment = [&](const Slot& slot) {
        const std::string& name = slot.data().attachmentName;
        return name.empty() ? nullptr : skeleton.getAttachment(slot.index(), name);
    };
    for (const SlotTimeline& timeline : entry.m_animation->slotTimelines()) {
        if (timeline.slotIndex < 0 || timeline.slotIndex >= static_cast<int>(slots.size()))
            continue;
        Slot& slot = slots[static_cast<size_t>(timeline.slotIndex)];
        const AttachmentKey* key = Animation::attachmentAt(timeline, time);
        // No key means the time is before the first one, hence the setup attachment; a key without
        // a name clears the slot.
        if (key == nullptr)
            slot.setAttachment(setupAttachment(slot));
        else
            slot.setAttachment(key->name ? skeleton.getAttachment(slot.index(), *key->name) : nullptr);
    }
    // Slots keyed only by the entry mixing out go to their setup attachment as soon as the mix
    // begins; that entry's attachment keys are not evaluated.
    for (int index : m_touchedSlots)
        if (m_slotMode[static_cast<size_t>(index)] == 2) {
            Slot& slot = slots[static_cast<size_t>(index)];
            slot.setAttachment(setupAttachment(slot));
        }
}

// Events.

void AnimationState::drain() {
    // A play call made by a listener returns here, and the outer loop below delivers its events
    // after those already queued.
    if (m_draining)
        return;
    m_draining = true;
    // Listeners may play animations, which queue more events behind these.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        // Copied, because a listener that plays an animation can grow m_pending and move its
        // elements; the index and the size read anew each pass allow for the same growth.
        const Pending pending = m_pending[i];
        switch (pending.kind) {
        case EventKind::Start: m_onStart.invoke(*pending.entry); break;
        case EventKind::Interrupt: m_onInterrupt.invoke(*pending.entry); break;
        case EventKind::End: m_onEnd.invoke(*pending.entry); break;
        case EventKind::Complete: m_onComplete.invoke(*pending.entry); break;
        case EventKind::Dispose: m_onDispose.invoke(*pending.entry); break;
        }
    }
    m_pending.clear();
    m_draining = false;
}

} // namespace skeletal
