/*
 * Checks how skeleton and atlas JSON is read into shared data. One table of faulty inputs goes
 * through a single parameterised test that pins the logged reason, and the remaining tests check
 * values, scaling, interpolation and the life of the loaded data. Reading happens on request, not
 * on creation, so the scale and the log capture are put in place before getSkeletonData() is
 * called. Data that was read is cached until clear(), a failed read is not, and skeletons keep the
 * data they were built from alive.
 */
#include "platform/skeletal/skeleton_data.h"

#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_shader.h"
#include "platform/skeletal/skin.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace skeletal;
using skeletal::test::kAtlasJson;
using skeletal::test::kSkeletonJson;
using skeletal::test::makeAsset;

// A skeleton with one bone "root" and one slot "s" on it, plus extra JSON members.
std::string oneSlot(const std::string& extra) {
    // The extra text is pasted right before the closing brace, so it has to bring its own leading
    // comma.
    return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}])" + extra + "}";
}

// The members with defaults come last so that a row can leave them out. Initialisation is by
// position, so a row that gives a scale has to spell out the atlas as well.
struct RefusalRow {
    const char* name;
    std::string skeleton;
    std::string reason;
    std::string atlas = kAtlasJson;
    float scale = 1.0f;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalRow. Without it a failing row would be shown as a dump of its bytes.
void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class SkeletonDataRefusalTest : public testing::TestWithParam<RefusalRow> {};

TEST_P(SkeletonDataRefusalTest, LogsTheReasonAndGivesNoData) {
    const RefusalRow& row = GetParam();
    auto asset = makeAsset(row.skeleton, row.atlas);
    asset->setScale(row.scale);
    // The capture starts after the asset is made and before the first request, which is when the
    // read and its error message happen.
    engine::LogCapture log;
    EXPECT_EQ(asset->getSkeletonData(), nullptr);
    // The animation state data depends on the skeleton data, so it is refused too. This request
    // may log again, which is why the checks below ask for at least one entry and look at the
    // first.
    EXPECT_EQ(asset->getAnimationStateData(), nullptr);
    EXPECT_FALSE(asset->isLoaded());
    // The count covers successful reads; a refused one leaves it at 0.
    EXPECT_EQ(asset->loadCount(), 0);
    // An assertion that ends the test, because the first entry is read right after it.
    ASSERT_GE(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    // The whole line; the parser's own words follow "not JSON (".
    EXPECT_THAT(log.entries()[0].message, testing::StartsWith("Skeleton data asset \"hero\" could not be read: " + row.reason));
    if (row.reason.back() != '(')
        EXPECT_EQ(log.entries()[0].message, "Skeleton data asset \"hero\" could not be read: " + row.reason);
}

// Reasons name either a JSON path such as bones[0].x or the item by name. 1e39 exceeds the largest
// float, about 3.4e38, by itself; 1e10 fits but gives 1e40 at scale 1e30, so range is judged after
// scaling too. The one rule that a parent is listed earlier also rules out cycles and
// self-parents. Four uv numbers are 2 uvs; with 3 vertices the valid indices are 0 to 2. A region
// at x 8 with width 16 ends at 24, past its 16-pixel page.
const RefusalRow kRefusals[] = {
    {"NotJson", R"({"bones": [)", "not JSON ("},
    {"SectionOfWrongShape", R"({"bones": {"name": "root"}})", "bones is not an array"},
    {"BoneNotAnObject", R"({"bones": [3]})", "bones[0] is not an object"},
    {"TextForNumber", R"({"bones": [{"name": "root", "x": "1"}]})", "bones[0].x is not a number"},
    {"NumberPastFloat", R"({"bones": [{"name": "root", "x": 1e39}]})", "bones[0].x is not a finite float"},
    {"NumberPastFloatAfterScale", R"({"bones": [{"name": "root", "y": 1e10}]})", "bones[0].y is not a finite float",
     kAtlasJson, 1e30f},
    {"ScaleNotFinite", kSkeletonJson, "the scale nan is not finite", kAtlasJson,
     std::numeric_limits<float>::quiet_NaN()},
    {"UnknownParent", R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "hip"}]})",
     "bone \"arm\": parent \"hip\" is unknown or listed after it"},
    {"ParentListedAfterChild", R"({"bones": [{"name": "arm", "parent": "root"}, {"name": "root"}]})",
     "bone \"arm\": parent \"root\" is unknown or listed after it"},
    {"BonesNamingEachOther", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
     "bone \"a\": parent \"b\" is unknown or listed after it"},
    {"BoneItsOwnParent", R"({"bones": [{"name": "a", "parent": "a"}]})",
     "bone \"a\": parent \"a\" is unknown or listed after it"},
    {"TwoBonesOfOneName", R"({"bones": [{"name": "root"}, {"name": "root"}]})", "two bones are named \"root\""},
    {"TwoSlotsOfOneName", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}, {"name": "s", "bone": "root"}]})",
     "two slots are named \"s\""},
    {"TwoSkinsOfOneName", oneSlot(R"(, "skins": [{"name": "red"}, {"name": "red"}])"), "two skins are named \"red\""},
    {"SlotOnUnknownBone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "hip"}]})",
     "slot \"s\": bone \"hip\" is unknown"},
    {"SkinEntryForUnknownSlot", oneSlot(R"(, "skins": [{"name": "red", "attachments": {"t": {"body": {}}}}])"),
     "skin \"red\": slot \"t\" is unknown"},
    {"RegionTheAtlasLacks", oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"sword": {}}}}])"),
     "attachment \"sword\": region \"sword\" is in no atlas"},
    {"MeshUvCountDiffers",
     oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "region": "body",
        "vertices": [0, 0, 1, 0, 1, 1], "uvs": [0, 0, 1, 0], "triangles": [0, 1, 2]}}}}])"),
     "mesh \"m\": 2 uvs for 3 vertices"},
    {"MeshTrianglesNotTriples",
     oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "region": "body",
        "vertices": [0, 0, 1, 0, 1, 1], "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1]}}}}])"),
     "mesh \"m\": 2 triangle indices, not a multiple of 3"},
    {"MeshTriangleNamesVertexPastCount",
     oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "region": "body",
        "vertices": [0, 0, 1, 0, 1, 1], "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 3]}}}}])"),
     "mesh \"m\": a triangle names vertex 3 of 3"},
    {"MeshWithoutTriangles",
     oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "region": "body",
        "vertices": [0, 0, 1, 0, 1, 1], "uvs": [0, 0, 1, 0, 1, 1]}}}}])"),
     "skins[0].attachments.s.m.triangles is missing"},
    {"MeshTriangleNegative",
     oneSlot(R"(, "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "region": "body",
        "vertices": [0, 0, 1, 0, 1, 1], "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, -1]}}}}])"),
     "mesh \"m\": a triangle names vertex -1 of 3"},
    {"TimelineOfUnknownBone", oneSlot(R"(, "animations": [{"name": "a", "bones": {"hip": {}}}])"),
     "animation \"a\": bone \"hip\" is unknown"},
    {"TimelineOfUnknownSlot", oneSlot(R"(, "animations": [{"name": "a", "slots": {"t": {}}}])"),
     "animation \"a\": slot \"t\" is unknown"},
    {"KeyTimesNotIncreasing",
     oneSlot(R"(, "animations": [{"name": "a", "bones": {"root": {"rotate": [{"time": 1}, {"time": 1}]}}}])"),
     "animation \"a\", bone \"root\" rotate: key times do not increase"},
    {"AttachmentKeyTimesGoingBack",
     oneSlot(R"(, "animations": [{"name": "a", "slots": {"s": {"attachment": [{"time": 1}, {"time": 0.5}]}}}])"),
     "animation \"a\", slot \"s\" attachment: key times do not increase"},
    {"AtlasRegionOutsideItsPage", kSkeletonJson,
     "atlas \"hero-atlas\": region \"big\" lies outside its page \"p\"",
     R"({"pages": [{"name": "p", "width": 16, "height": 16, "regions": [{"name": "big", "x": 8, "y": 0, "width": 16, "height": 16}]}]})"},
    {"AtlasPageOfNegativeWidth", kSkeletonJson, "atlas \"hero-atlas\": pages[0].width is out of range",
     R"({"pages": [{"name": "p", "width": -16, "height": 16, "regions": []}]})"},
    {"AtlasNotAnObject", kSkeletonJson, "atlas \"hero-atlas\": the atlas is not an object", R"([{"pages": []}])"},
};

// The row name becomes part of the test name, so it has to be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, SkeletonDataRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST(SkeletonDataAssetTest, ReadsBonesSlotsSkinsAndAnimationsAtTheAssetScale) {
    auto asset = makeAsset();
    // Set before the first request, since the scale is applied while the JSON is read.
    asset->setScale(2.0f);
    auto data = asset->getSkeletonData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(asset->loadCount(), 1);
    EXPECT_EQ(data->scale(), 2.0f);
    ASSERT_EQ(data->bones().size(), 2u);
    EXPECT_EQ(data->bones()[1].parentIndex, 0);
    EXPECT_EQ(data->bones()[1].x, 20.0f); // 10 at scale 2
    ASSERT_EQ(data->slots().size(), 4u);
    EXPECT_EQ(data->slots()[1].color, (engine::Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(data->findSlotIndex("hat"), 2);
    // An unknown slot gives -1, whereas unknown skins and animations give null.
    EXPECT_EQ(data->findSlotIndex("sword"), -1);
    ASSERT_NE(data->defaultSkin(), nullptr);
    EXPECT_EQ(data->defaultSkin()->name(), "default");
    EXPECT_EQ(data->findSkin("blue")->name(), "blue");
    EXPECT_EQ(data->findSkin("green"), nullptr);

    // Attachments are looked up by slot index and name. The cast checks the kind as well: an entry
    // without a type is read as a region.
    auto body = std::dynamic_pointer_cast<const RegionAttachment>(data->defaultSkin()->getAttachment(0, "body"));
    ASSERT_NE(body, nullptr);
    // Width 20 at scale 2. The uvs below are unaffected by the scale, as they are fractions of the
    // page.
    EXPECT_EQ(body->width(), 40.0f);
    EXPECT_EQ(body->material(), asset->atlasAssets()[0]->materials()[0]);
    // The body region is the left half of the 64 x 32 page.
    EXPECT_EQ(body->uvs()[0], (engine::Vector2{0, 0}));
    EXPECT_EQ(body->uvs()[2], (engine::Vector2{0.5f, 1}));
    auto cloth = std::dynamic_pointer_cast<const MeshAttachment>(data->defaultSkin()->getAttachment(3, "cloth"));
    ASSERT_NE(cloth, nullptr);
    // Mesh vertices are scaled like sizes: (10, 20) becomes (20, 40).
    EXPECT_EQ(cloth->geometry().vertices[2], (engine::Vector2{20, 40}));
    // Region fractions into the cloth region (x 48..64, y 0..32 of 64 x 32).
    EXPECT_EQ(cloth->uvs()[1], (engine::Vector2{1, 0}));
    // A mesh's uvs are given within its region and stored within the page: fraction 0 lands on 48
    // / 64 = 0.75, fraction 1 on 64 / 64 = 1.
    EXPECT_EQ(cloth->uvs()[0], (engine::Vector2{0.75f, 0}));

    auto slide = data->findAnimation("slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 2.0f);
    // Time 1 is halfway between the keys at 0 and 2, so x is 5 in the JSON's units. The keys were
    // scaled at load, so the result needs no further scaling.
    EXPECT_EQ(Animation::translationAt(slide->boneTimelines()[0], 1.0f), (engine::Vector2{10, 0})); // 5 at scale 2
    EXPECT_EQ(data->findAnimation("run"), nullptr);
    // Without a duration, the last key's time.
    auto undated = makeAsset(oneSlot(R"(, "animations": [{"name": "a", "bones": {"root": {"rotate": [{"time": 0}, {"time": 1.5}]}}}])"));
    ASSERT_NE(undated->getSkeletonData(), nullptr);
    EXPECT_EQ(undated->getSkeletonData()->findAnimation("a")->duration(), 1.5f);

    // Linear between the two keys around the time, the first value before them, the last after.
    const BoneTimeline threeKeys{0, {{0, 0}, {1, 90}, {3, 30}}, {}};
    // Worked by hand: 0.5 is half of 0 to 90, so 45. Time 2 is halfway from 90 to 30, so 60, and
    // 2.5 is three quarters of the way, 90 - 45 = 45. Times -1 and 4 fall outside the keys and are
    // clamped to the first and last value.
    const struct {
        float time, angle;
    } samples[] = {{-1, 0}, {0, 0}, {0.5f, 45}, {1, 90}, {2, 60}, {2.5f, 45}, {3, 30}, {4, 30}};
    for (const auto& s : samples)
        EXPECT_FLOAT_EQ(Animation::rotationAt(threeKeys, s.time), s.angle) << s.time;
    EXPECT_EQ(asset->getAnimationStateData()->defaultMix(), 0.2f);
    // The state data refers to the same object that the asset caches, not to a second read.
    EXPECT_EQ(asset->getAnimationStateData()->skeletonData(), data);
}

TEST(SkeletonDataAssetTest, AtlasPagesHaveMaterialsOnTheStandardShaderWithTheirMipCounts) {
    auto atlas = skeletal::test::makeAtlas();
    const auto& materials = atlas->materials();
    ASSERT_EQ(materials.size(), 2u);
    // Compared by pointer: the pages share the one standard shader object instead of each making
    // its own.
    EXPECT_EQ(materials[0]->shader(), standardShader());
    EXPECT_EQ(materials[0]->shader()->name(), "Skeletal/Skeleton");
    EXPECT_EQ(materials[0]->name(), "p0");
    ASSERT_NE(materials[0]->mainTexture(), nullptr);
    EXPECT_EQ(materials[0]->mainTexture()->width(), 64);
    // A full chain for 64 x 32 halves the longer side down to 1: 64, 32, 16, 8, 4, 2, 1, which is
    // 7 levels. The second page gives no count and gets 1.
    EXPECT_EQ(materials[0]->mainTexture()->mipmapCount(), 7);
    EXPECT_EQ(materials[1]->mainTexture()->mipmapCount(), 1);
    // A region's page number follows the order of the pages, so it also indexes the materials
    // list.
    EXPECT_EQ(atlas->atlas()->findRegion("hat")->page, 1);
}

TEST(SkeletonDataAssetTest, AFailedReadIsRetriedOnTheNextRequest) {
    auto asset = makeAsset(R"({"bones": [)");
    engine::LogCapture log;
    EXPECT_EQ(asset->getSkeletonData(), nullptr);
    EXPECT_EQ(asset->getSkeletonData(), nullptr);
    // Two requests give two error lines: the failure is not remembered, so each request parses the
    // text again and reports it again.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Skeleton data asset \"hero\" could not be read"), 2u);
}

TEST(SkeletonDataAssetTest, AnUnreadableAtlasLogsOnItsOwnRequest) {
    auto atlas = AtlasAsset::create("bad", R"({"pages": [{"name": "p", "width": 0, "height": 4}]})");
    engine::LogCapture log;
    EXPECT_EQ(atlas->atlas(), nullptr);
    // Asking for the materials triggers its own read attempt and yields an empty list, which
    // together with the atlas request accounts for the two log entries counted below.
    EXPECT_TRUE(atlas->materials().empty());
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Atlas asset \"bad\" could not be read: pages[0].width is out of range"),
              2u);
}

TEST(SkeletonDataAssetTest, ClearingAfterAScaleChangeReloadsWhileEarlierSkeletonsKeepTheirData) {
    auto asset = makeAsset();
    // Held by pointer so that it can be destroyed before the end of the test, when the lifetime of
    // the old data is checked.
    auto before = std::make_unique<Skeleton>(asset->getSkeletonData());
    // A weak pointer watches the data without keeping it alive; a shared one here would make the
    // last check fail.
    std::weak_ptr<const SkeletonData> oldData = asset->getSkeletonData();

    asset->setScale(0.5f);
    EXPECT_EQ(asset->getSkeletonData()->scale(), 1.0f); // a scale change alone reloads nothing
    asset->clear();
    EXPECT_FALSE(asset->isLoaded());
    // This request performs the second read, now at scale 0.5, and the load count goes to 2.
    auto after = std::make_unique<Skeleton>(asset->getSkeletonData());
    EXPECT_EQ(asset->loadCount(), 2);
    EXPECT_FALSE(oldData.expired()); // the earlier skeleton holds it

    // The arm bone and the body region follow the new scale; the earlier skeleton is unchanged.
    EXPECT_EQ(after->findBone("arm")->worldX(), 5.0f);
    // No world update was called on either skeleton: construction already computes the world
    // transforms, 10 * 0.5 = 5 for the new one and 10 for the old.
    EXPECT_EQ(before->findBone("arm")->worldX(), 10.0f);
    // The static cast relies on the fixture's body slot holding a region attachment; a mesh there
    // would make it undefined behaviour.
    auto width = [](Skeleton& s) {
        return static_cast<const RegionAttachment&>(*s.findSlot("body")->attachment()).width();
    };
    EXPECT_EQ(width(*after), 10.0f);
    EXPECT_EQ(width(*before), 20.0f);
    // Dropping the asset must not disturb the old skeleton, which has its own share in the data.
    asset.reset();
    EXPECT_EQ(width(*before), 20.0f);
    before.reset();
    // clear() had already let go of the asset's share, so the old skeleton was the last owner. A
    // cycle or a forgotten reference inside the data would keep it from expiring.
    EXPECT_TRUE(oldData.expired());
}

} // namespace
