#include "platform/engine/timeline_track.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(PlayableAsset, {.fullName = "engine.Playables.PlayableAsset", .base = &Object::staticType,
                                   .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(AnimationPlayableAsset, {.fullName = "engine.Timeline.AnimationPlayableAsset",
                                            .base = &PlayableAsset::staticType})
ENGINE_DEFINE_TYPE(AudioPlayableAsset, {.fullName = "engine.Timeline.AudioPlayableAsset",
                                        .base = &PlayableAsset::staticType})
ENGINE_DEFINE_TYPE(ControlPlayableAsset, {.fullName = "engine.Timeline.ControlPlayableAsset",
                                          .base = &PlayableAsset::staticType})
ENGINE_DEFINE_TYPE(TrackAsset, {.fullName = "engine.Timeline.TrackAsset", .base = &Object::staticType,
                                .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(ActivationTrack, {.fullName = "engine.Timeline.ActivationTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(AnimationTrack, {.fullName = "engine.Timeline.AnimationTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(AudioTrack, {.fullName = "engine.Timeline.AudioTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(ControlTrack, {.fullName = "engine.Timeline.ControlTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(GroupTrack, {.fullName = "engine.Timeline.GroupTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(MarkerTrack, {.fullName = "engine.Timeline.MarkerTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(SignalTrack, {.fullName = "engine.Timeline.SignalTrack", .base = &TrackAsset::staticType})
ENGINE_DEFINE_TYPE(PlayableTrack, {.fullName = "engine.Timeline.PlayableTrack", .base = &TrackAsset::staticType})

bool TrackAsset::holds(const TrackAsset& track) const {
    if (&track == this)
        return true;
    for (const auto& child : m_children)
        if (child->holds(track))
            return true;
    return false;
}

void TrackAsset::addChildTrack(std::shared_ptr<TrackAsset> child) {
    if (child == nullptr)
        throw std::invalid_argument(fmt::format("track '{0}' is given a null child track", name()));
    if (child->holds(*this))
        throw std::invalid_argument(
            fmt::format("track '{0}' cannot hold '{1}', which holds it already", name(), child->name()));
    m_children.push_back(std::move(child));
}

} // namespace engine
