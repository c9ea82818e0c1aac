/*
 * Checks two guards of the timeline and animator classes: which tracks may hang under which, and
 * which controller an override controller may wrap. A refused link shows up as
 * std::invalid_argument. The first test grows one tree step by step, so its later checks depend on
 * the links made before them.
 */
#include "platform/engine/timeline_track.h"

#include "platform/engine/animator.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(TimelineTrackTest, TracksFormATreeOfBoundedDepth) {
    auto root = std::make_shared<GroupTrack>();
    auto child = std::make_shared<GroupTrack>();
    root->addChildTrack(child);
    EXPECT_EQ(child->parentTrack(), root.get());
    EXPECT_THROW(child->addChildTrack(root), std::invalid_argument);    // a cycle
    EXPECT_THROW(child->addChildTrack(child), std::invalid_argument);   // itself
    EXPECT_THROW(std::make_shared<GroupTrack>()->addChildTrack(child), std::invalid_argument); // two parents
    EXPECT_THROW(root->addChildTrack(nullptr), std::invalid_argument);

    // Top down, the chain stops at the depth limit.
    std::shared_ptr<TrackAsset> last = child;
    // Root and child already make two levels. Each pass adds one more, so the loop ends with
    // kMaxTrackDepth levels and last at the bottom.
    int depth = 2;
    for (; depth < TrackAsset::kMaxTrackDepth; ++depth) {
        auto next = std::make_shared<ActivationTrack>();
        last->addChildTrack(next);
        last = next;
    }
    EXPECT_THROW(last->addChildTrack(std::make_shared<AudioTrack>()), std::invalid_argument);
    // Bottom up too: a tall tree cannot go under another track.
    auto top = std::make_shared<GroupTrack>();
    // Although top is itself a root, the full-depth chain under root would sit one level too low.
    EXPECT_THROW(top->addChildTrack(root), std::invalid_argument);

    // A child outliving its parent no longer names it.
    auto orphan = std::make_shared<MarkerTrack>();
    // The temporary group dies at the end of this statement, while orphan lives on.
    std::make_shared<GroupTrack>()->addChildTrack(orphan);
    EXPECT_EQ(orphan->parentTrack(), nullptr);
}

TEST(TimelineTrackTest, AnOverrideControllerOverridesAPlainController) {
    auto plain = RuntimeAnimatorController::create("plain");
    plain->addFloat("speed", 1);
    auto first = std::make_shared<AnimatorOverrideController>("first");
    first->setRuntimeAnimatorController(plain);
    EXPECT_EQ(first->parameters().size(), 1u);
    auto second = std::make_shared<AnimatorOverrideController>("second");
    // An override controller is refused as the base of another, so overrides do not chain.
    EXPECT_THROW(second->setRuntimeAnimatorController(first), std::invalid_argument);
    EXPECT_THROW(first->setRuntimeAnimatorController(first), std::invalid_argument);
    // Null is accepted and detaches the base, which takes the parameter it supplied with it.
    first->setRuntimeAnimatorController(nullptr);
    EXPECT_TRUE(first->parameters().empty());
}

} // namespace
