/*
 * Keeps the tracks of a timeline as a tree in which parents own their children and children point
 * back without owning. addChildTrack is where links are made, and it checks for cycles, a second
 * parent and excess depth before it changes anything. The destructor clears the back pointers, and
 * height relies on the depth limit to keep its recursion short.
 */
#include "platform/engine/timeline_track.h"

#include <fmt/format.h>

#include <algorithm>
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

TrackAsset::~TrackAsset() {
    // Children are shared and may outlive this track. Clearing the pointer keeps parentTrack from
    // dangling and lets the child be added to another track.
    for (const auto& child : m_children)
        child->m_parent = nullptr;
}

// Counts the levels of the subtree, this track included. A track holding one leaf and one group
// with a leaf gives max(1, 2) + 1 = 3.
int TrackAsset::height() const {
    int most = 0;
    for (const auto& child : m_children)
        most = std::max(most, child->height()); // bounded by kMaxTrackDepth
    return most + 1;
}

// A refused child leaves both tracks as they were, since every check comes before the first write.
void TrackAsset::addChildTrack(std::shared_ptr<TrackAsset> child) {
    if (child == nullptr)
        throw std::invalid_argument(fmt::format("track '{0}' is given a null child track", name()));
    // The walk up to the root does two jobs: it looks for the child among this track and its
    // ancestors, and it leaves depth one above the number of tracks on that path. The parent check
    // below cannot replace it, because a root that holds this track has no parent itself.
    int depth = 1;
    for (const TrackAsset* t = this; t != nullptr; t = t->m_parent, ++depth)
        if (t == child.get())
            throw std::invalid_argument(
                fmt::format("track '{0}' cannot hold '{1}', which holds it already", name(), child->name()));
    // This also refuses adding the same child twice to one track.
    if (child->m_parent != nullptr)
        throw std::invalid_argument(fmt::format("track '{0}' is already a child of '{1}'", child->name(),
                                                child->m_parent->name()));
    // depth - 1 is the level of this track. Under a root that is 1, so a child of height 63 just
    // fits at 64 and one of height 64 is refused at 65.
    if (depth - 1 + child->height() > kMaxTrackDepth)
        throw std::invalid_argument(fmt::format("track '{0}' under '{1}' would nest tracks deeper than {2}",
                                                child->name(), name(), kMaxTrackDepth));
    // Must come before the move below, which empties child.
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

} // namespace engine
