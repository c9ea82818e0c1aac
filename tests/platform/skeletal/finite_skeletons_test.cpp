// Random and extreme finite skeleton files that the reader accepts: bones, attachments and
// animations of any finite values give finite world vertices over 100 steps of their animation.

#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data.h"
#include "tests/platform/skeletal/skeletal_fixture.h"
#include "tests/support/finite_floats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace skeletal;
using Json = nlohmann::json;

// Root > b1 > b2 > b3, a region on b3 and a mesh on b2, one animation turning and moving every bone.
Json skeletonFile(const std::function<float()>& value) {
    // Parents come before their children. The calls of value() stand in braced lists, which are
    // evaluated left to right, so the same sequence of numbers gives the same file.
    Json bones = Json::array({{{"name", "root"}}});
    // The bones form a chain so that their transforms multiply. Two scales of 1e30 already make
    // 1e60, far beyond the float range.
    for (int i = 1; i <= 3; ++i)
        bones.push_back({{"name", "b" + std::to_string(i)},
                         {"parent", i == 1 ? "root" : "b" + std::to_string(i - 1)},
                         {"x", value()},
                         {"y", value()},
                         {"rotation", value()},
                         {"scaleX", value()},
                         {"scaleY", value()}});
    // Keys at 0, 1 and 2 s span the whole animation.
    Json rotate = Json::array(), translate = Json::array();
    for (int k = 0; k < 3; ++k) {
        rotate.push_back({{"time", k}, {"angle", value()}});
        translate.push_back({{"time", k}, {"x", value()}, {"y", value()}});
    }
    Json timelines = Json::object();
    // The arrays are copied for each bone, so all four turn and move by the same keys and their
    // effects add up along the chain.
    for (const char* bone : {"root", "b1", "b2", "b3"})
        timelines[bone] = {{"rotate", rotate}, {"translate", translate}};
    // The mesh has three vertices: six coordinates, six uvs and one triangle. Only positions and
    // sizes come from value(); uvs and indices stay valid, so the file tests number ranges and not
    // structure.
    return {{"bones", bones},
            {"slots", Json::array({{{"name", "body"}, {"bone", "b3"}, {"attachment", "body"}},
                                   {{"name", "cloth"}, {"bone", "b2"}, {"attachment", "cloth"}}})},
            {"skins", Json::array({{{"name", "default"},
                                    {"attachments",
                                     {{"body", {{"body", {{"x", value()}, {"y", value()}, {"rotation", value()},
                                                          {"width", value()}, {"height", value()}}}}},
                                      {"cloth", {{"cloth", {{"type", "mesh"},
                                                            {"vertices", {value(), value(), value(), value(), value(), value()}},
                                                            {"uvs", {0, 0, 1, 0, 1, 1}},
                                                            {"triangles", {0, 1, 2}}}}}}}}}})},
            {"animations", Json::array({{{"name", "move"}, {"duration", 2}, {"bones", timelines}}})}};
}

// Loads the file, plays its animation for 100 steps and checks every world vertex; false when
// the reader refused the file.
bool playsFinite(const Json& file) {
    auto asset = skeletal::test::makeAsset(file.dump());
    std::shared_ptr<const SkeletonData> data = asset->getSkeletonData();
    // A refused file is no failure here. The caller decides how many refusals it accepts.
    if (!data)
        return false;
    Skeleton skeleton(data);
    AnimationState state(asset->getAnimationStateData());
    // Looped, because 100 steps of 0.1 s last 10 s and the animation only 2 s: it plays about five
    // times.
    state.setAnimation(0, data->findAnimation("move"), true);
    std::vector<engine::Vector2> vertices;
    for (int step = 0; step < 100; ++step) {
        state.update(0.1f);
        state.apply(skeleton);
        // apply changes the bones' local values, and the vertices below depend on the world
        // transforms, which must be recomputed in between.
        skeleton.updateWorldTransform();
        for (const Slot& slot : skeleton.slots()) {
            const auto& attachment = slot.attachment();
            if (!attachment)
                continue;
            // Sized per attachment, as the buffer is shared by the region and the mesh.
            vertices.resize(static_cast<size_t>(attachment->vertexCount()));
            attachment->computeWorldVertices(slot.bone(), vertices);
            for (engine::Vector2 v : vertices) {
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << file.dump() << " at step " << step;
                // The failure is already recorded. Leaving now avoids printing the whole file
                // again for each further vertex; true still means that the file was accepted.
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    return true;
            }
        }
    }
    return true;
}

TEST(FiniteSkeletonsTest, ExtremeValuesGiveFiniteVertices) {
    const float max = std::numeric_limits<float>::max();
    // The large values overflow when added or multiplied, and the smallest normal float underflows
    // in products. Files made from these must also be accepted, since a refusal returns false and
    // fails the test.
    const float values[] = {max, -max, 3e38f, 1e30f, std::numeric_limits<float>::min()};
    for (float extreme : values) {
        SCOPED_TRACE(extreme);
        // Counts the calls for the alternating case: the first value is positive, the second
        // negative, and so on.
        int i = 0;
        // Every number at the extreme, then alternating with its negation.
        EXPECT_TRUE(playsFinite(skeletonFile([&] { return extreme; })));
        EXPECT_TRUE(playsFinite(skeletonFile([&] { return ++i % 2 ? extreme : -extreme; })));
    }
}

TEST(FiniteSkeletonsTest, RandomAcceptedFilesGiveFiniteVertices) {
    nh::test::FiniteFloats random(56);
    int accepted = 0;
    // Stops at the first failing file, so the report holds one example instead of many.
    for (int n = 0; n < 1000 && !testing::Test::HasFailure(); ++n)
        accepted += playsFinite(skeletonFile([&] { return random.next(); })) ? 1 : 0;
    // Refused files check nothing, so more than half must get through for the test to mean
    // something. After an early stop this may fail as well; the vertex failure is then the one to
    // look at.
    EXPECT_GT(accepted, 500);
}

} // namespace
