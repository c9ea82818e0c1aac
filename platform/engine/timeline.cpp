/*
 * Holds the data of a timeline and plays it against frame time. A playing director's update works
 * out the next time, clamped to the duration, and hands it to advance, which walks the asset's
 * time-ordered markers and notifies the signal receivers on its own node. Those receivers can call
 * back into the director or destroy it, so each control call raises a counter that advance
 * compares after every marker. Signals are matched by object identity, not by name.
 */
#include "platform/engine/timeline.h"

#include "platform/engine/timeline_track.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(TimelineAsset, {.fullName = "engine.Timeline.TimelineAsset", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(PlayableDirector, {.fullName = "engine.Playables.PlayableDirector", .base = &Behaviour::staticType})
ENGINE_DEFINE_TYPE(SignalAsset, {.fullName = "engine.Timeline.SignalAsset", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(SignalReceiver, {.fullName = "engine.Timeline.SignalReceiver", .base = &Behaviour::staticType})

// TimelineAsset.

TimelineAsset::TimelineAsset(std::string name, double durationSeconds) : m_duration(durationSeconds) {
    // The finite test is needed beside the sign test because NaN compares false with 0 and would
    // pass. A duration of 0 is accepted.
    if (!std::isfinite(durationSeconds) || durationSeconds < 0)
        throw std::invalid_argument(fmt::format("the timeline '{0}' cannot last {1} seconds", name, durationSeconds));
    setName(std::move(name));
}

std::shared_ptr<TimelineAsset> TimelineAsset::create(std::string name, double durationSeconds) {
    return std::make_shared<TimelineAsset>(std::move(name), durationSeconds);
}

void TimelineAsset::addTrack(std::shared_ptr<TrackAsset> track) {
    if (track == nullptr)
        throw std::invalid_argument(fmt::format("the timeline '{0}' is given a null track", name()));
    m_tracks.push_back(std::move(track));
}

void TimelineAsset::addSignalMarker(double seconds, std::shared_ptr<SignalAsset> signal) {
    if (signal == nullptr)
        throw std::invalid_argument(fmt::format("the timeline '{0}' is given a null signal", name()));
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument(fmt::format("the timeline '{0}' cannot mark {1} seconds", name(), seconds));
    // upper_bound finds the first marker later than the new one, so equal times keep their order
    // of adding: with markers at 1, 2 and 3, a second one at 2 goes in just before 3. advance
    // relies on this order to stop early.
    auto at = std::upper_bound(m_markers.begin(), m_markers.end(), seconds,
                               [](double t, const Marker& m) { return t < m.time; });
    m_markers.insert(at, Marker{seconds, std::move(signal)});
}

// PlayableDirector.

void PlayableDirector::setTime(double seconds) {
    // The time is not clamped here. With a duration of 2, a set time of 5 is pulled back to 2 by
    // the next playing update, which then stops without sending markers.
    m_time = seconds;
    m_fromStart = true;
    ++m_changes;
}

// Play does not rewind. A director holding at its end of 2 seconds sends the markers at 2 once
// more in the next update and stops again.
void PlayableDirector::play() {
    m_playing = true;
    m_paused = false;
    m_fromStart = true;
    ++m_changes;
}

void PlayableDirector::pause() {
    if (m_playing)
        m_paused = true;
    // Counted even if nothing was playing, so a call from a receiver ends the running advance
    // either way.
    ++m_changes;
}

// m_fromStart is left alone, so a marker that was sent just before the pause is not sent again.
void PlayableDirector::resume() {
    if (m_playing)
        m_paused = false;
    ++m_changes;
}

void PlayableDirector::stop() {
    m_playing = false;
    m_paused = false;
    ++m_changes;
}

void PlayableDirector::update() {
    if (state() != PlayState::Playing)
        return;
    const double end = duration();
    // With a duration of 2, a time of 1.95 and a frame of 0.1, the sum 2.05 becomes 2. Without an
    // asset the end is 0, so the time goes to 0 and the director stops.
    double to = m_time + static_cast<double>(Time::deltaTime());
    if (!(to < end)) // also a non-finite time
        to = end;
    advance(to);
}

// Sends the markers after the current time up to and including the target. From 1 to 2, a marker
// at 1 is sent only if play or setTime came since the last advance, and one at 2 is sent now.
void PlayableDirector::advance(double to) {
    const double from = m_time;
    const bool fromStart = m_fromStart;
    // Cleared before any receiver runs, so that a play or setTime called by a receiver can set it
    // again for the next update.
    m_fromStart = false;
    const uint64_t changes = m_changes;
    WeakRef<PlayableDirector> self(this);
    // A copy of the asset and its markers: a receiver may change or drop either.
    std::shared_ptr<TimelineAsset> asset = m_asset;
    if (asset != nullptr) {
        const std::vector<TimelineAsset::Marker> markers = asset->markers();
        for (const auto& marker : markers) {
            if (marker.time > to)
                break;
            if (marker.time < from || (marker.time == from && !fromStart))
                continue;
            m_time = marker.time;
            // Collected anew for each marker, so receivers added during an earlier marker are
            // found. The references are weak because one receiver's reaction may destroy another.
            std::vector<WeakRef<SignalReceiver>> receivers;
            for (SignalReceiver* r : node().getComponents<SignalReceiver>())
                receivers.emplace_back(r);
            for (const auto& ref : receivers)
                if (SignalReceiver* r = ref.get())
                    r->notify(marker.signal);
            // self is tested first, since m_changes must not be read once the director is
            // destroyed.
            if (!self || m_changes != changes)
                return; // destroyed, or the receivers took over the director
        }
    }
    // Replacing the asset does not raise m_changes, so the loop finishes the copied markers, while
    // duration() below is that of the asset now set.
    m_time = to;
    if (!(to < duration()))
        stop();
}

// The clone shares the asset and takes the time, but the playing and paused flags are not carried
// over.
void PlayableDirector::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<PlayableDirector&>(clone);
    c.m_asset = m_asset;
    c.m_time = m_time;
}

// SignalAsset.

SignalAsset::SignalAsset(std::string name) { setName(std::move(name)); }

std::shared_ptr<SignalAsset> SignalAsset::create(std::string name) {
    return std::make_shared<SignalAsset>(std::move(name));
}

// SignalReceiver.

SignalReceiver::Reaction& SignalReceiver::addReaction(std::shared_ptr<SignalAsset> signal) {
    if (!signal)
        throw std::invalid_argument(fmt::format("signal receiver '{0}': a reaction needs a signal", name()));
    // The event has its own allocation, so the returned reference stays valid when the vector
    // grows. Adding the same signal twice gives two separate reactions.
    m_reactions.push_back({std::move(signal), std::make_shared<Reaction>()});
    return *m_reactions.back().reaction;
}

void SignalReceiver::remove(const std::shared_ptr<SignalAsset>& signal) {
    std::erase_if(m_reactions, [&](const Entry& e) { return e.signal == signal; });
}

SignalReceiver::Reaction* SignalReceiver::getReactionAtIndex(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_reactions[static_cast<size_t>(index)].reaction.get();
}

std::shared_ptr<SignalAsset> SignalReceiver::getSignalAssetAtIndex(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_reactions[static_cast<size_t>(index)].signal;
}

// The active check is made once, before the first event, so a listener that disables the receiver
// does not hold back the remaining matches.
void SignalReceiver::notify(const std::shared_ptr<SignalAsset>& signal) {
    if (!signal || !isActiveAndEnabled())
        return;
    std::vector<std::shared_ptr<Reaction>> matching;
    for (const Entry& e : m_reactions)
        if (e.signal == signal)
            matching.push_back(e.reaction);
    for (auto& reaction : matching)
        reaction->invoke();
}

// Each reaction is rebuilt with an event of its own. Copying the entries would share the events,
// and a listener added to the clone would then also fire for the source.
void SignalReceiver::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<SignalReceiver&>(clone);
    c.m_reactions.clear();
    for (const Entry& e : m_reactions) {
        Reaction& copy = c.addReaction(e.signal);
        e.reaction->copyStoredListenersTo(copy, remap);
    }
}

} // namespace engine
