#include "platform/engine/timeline.h"

#include "platform/engine/timeline_track.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(TimelineAsset, {.fullName = "engine.Timeline.TimelineAsset", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(PlayableDirector, {.fullName = "engine.Playables.PlayableDirector", .base = &Behaviour::staticType})
ENGINE_DEFINE_TYPE(SignalAsset, {.fullName = "engine.Timeline.SignalAsset", .base = &Object::staticType})
ENGINE_DEFINE_TYPE(SignalReceiver, {.fullName = "engine.Timeline.SignalReceiver", .base = &Behaviour::staticType})

// TimelineAsset.

TimelineAsset::TimelineAsset(std::string name, double durationSeconds) : m_duration(durationSeconds) {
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

// PlayableDirector.

void PlayableDirector::play() {
    m_playing = true;
    m_paused = false;
}

void PlayableDirector::pause() {
    if (m_playing)
        m_paused = true;
}

void PlayableDirector::resume() {
    if (m_playing)
        m_paused = false;
}

void PlayableDirector::stop() {
    m_playing = false;
    m_paused = false;
}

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

void SignalReceiver::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<SignalReceiver&>(clone);
    c.m_reactions.clear();
    for (const Entry& e : m_reactions) {
        Reaction& copy = c.addReaction(e.signal);
        e.reaction->copyStoredListenersTo(copy, remap);
    }
}

} // namespace engine
