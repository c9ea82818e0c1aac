/*
 * Exercises the Spine model implement end to end, from a contract and skeleton data to the bones,
 * skins, meshes and UI graphic that come out. Most cases share a fixture that makes a source, an
 * asset and an implement, then drives frames by calling updateModel and afterwards
 * lateUpdateModel, which together yield the mesh. Rebinding points or equipping sprites acts on
 * the data cache the implement holds, and that cache is rebuilt when the asset's contract is
 * reset. The default material and the shader registry are shared by the whole process, so cases
 * that depend on them set or reset them first. Static helpers such as the guide angle, key parsing
 * and contract quad are checked with tables.
 */
#include "models/skeletal/model_spine_implement.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/mesh_generator.h"
#include "platform/skeletal/skin.h"
#include "tests/models/skeletal/spine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace spinefixed;
using spinetest::PlainSource;

namespace {

// Members are built in declaration order, and each depends on those above it: the asset needs the
// source to create the implement, and implement is only a reference into the object that made
// owns. The static_cast is unchecked, so the asset has to return a ModelSpineImplement here.
struct SpineImplementTest : ::testing::Test {
    // The default material is static and would outlive the test, so it is dropped after each one
    // to keep a later test from seeing an earlier material.
    void TearDown() override { ModelSpineImplement::resetDefaultMaterialForTesting(); }
    std::shared_ptr<PlainSource> source = std::make_shared<PlainSource>();
    std::shared_ptr<SpineDataAsset> asset = spinetest::makeSpineAsset();
    std::shared_ptr<RuntimeModelImplement> made = asset->createRendererImplement(source);
    ModelSpineImplement& implement = static_cast<ModelSpineImplement&>(*made);

    // Looks the bone up through the current model on every call, so it follows a rebuilt skeleton.
    // Do not hold the returned reference across a rebuild. The name has to exist, as the pointer
    // is dereferenced unchecked.
    skeletal::Bone& bone(const char* name) { return *implement.spineModel()->Skeleton()->findBone(name); }
    std::shared_ptr<engine::Sprite> sprite() {
        return engine::Sprite::create(engine::Texture2D::create(8, 8), {0, 0, 8, 8}, {0.5f, 0.5f});
    }
    // Reads the attachment the slot displays now, which is what equipment changes. Like bone(), it
    // needs a live model and a known slot name.
    std::shared_ptr<const skeletal::Attachment> shown(const char* slot) {
        return implement.spineModel()->Skeleton()->findSlot(slot)->attachment();
    }
};

// No update runs before the first checks, so the model must already exist when the constructor
// returns.
TEST_F(SpineImplementTest, BuildsItsCacheOnConstructionAtTheContractScale) {
    ASSERT_NE(implement.spineModel(), nullptr);
    EXPECT_EQ(implement.sourceAsset(), asset.get());
    // resolutionScale 1 x rendererScale 1.
    EXPECT_FLOAT_EQ(asset->skeletonDataAsset()->scale(), 1.0f);
    // Without a source no implement is made, and the caller gets null instead of an object.
    EXPECT_EQ(SpineDataAsset().createCanvasImplement(nullptr), nullptr);

    // A model built under a flip takes it from the source.
    auto flipped = std::make_shared<PlainSource>();
    // Only fy is set, so the two checks below also catch swapped axes.
    flipped->fy = true;
    auto madeFlipped = asset->createRendererImplement(flipped);
    const skeletal::Skeleton* skeleton = static_cast<ModelSpineImplement&>(*madeFlipped).spineModel()->Skeleton();
    EXPECT_FALSE(skeleton->flipX);
    EXPECT_TRUE(skeleton->flipY);
}

// The angle is that of the offset in the XY plane, in degrees, after a flip negates its axis. For
// example (-10, 0) under flipX becomes (10, 0) and gives 0, while (10, 0) under flipX gives -180.
// Straight back is reported as -180 and not 180, a zero offset gives 0, and z is ignored, as (0,
// 0, 5) shows.
TEST(SpineGuideAngleTest, AngleTowardsTheGuideUnderTheFlips) {
    struct Case {
        engine::Vector3 offset;
        bool flipX, flipY;
        float expected;
    } cases[] = {
        {{0, 10, 0}, false, false, 90},    {{0, -10, 0}, false, false, -90},  {{10, 0, 0}, false, false, 0},
        {{0, 0, 0}, false, false, 0},      {{-10, 0, 0}, false, false, -180}, {{-10, 0, 0}, true, false, 0},
        {{10, 0, 0}, true, false, -180},   {{0, 10, 0}, false, true, -90},    {{10, 10, 0}, false, false, 45},
        {{0, 0, 5}, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ModelSpineImplement::guideAngle(c.offset, c.flipX, c.flipY), c.expected, 1e-3f)
            << c.offset.x << "," << c.offset.y << " flipX " << c.flipX << " flipY " << c.flipY;
}

// A getter writes the guide position, the bone's offset to it becomes an angle, and that angle is
// held to a limit before it is set as the bone's rotation.
TEST_F(SpineImplementTest, GuidesTurnTheirBoneWithinTheLimitFromTheNextUpdateOn) {
    engine::Vector3 guide{10, 10, 0}; // the arm sits at (10, 0)
    int calls = 0;
    // The lambda captures guide by reference, so assigning to guide below changes what the next
    // update reads without binding again.
    implement.rebindImportPoints({{"arm", [&](engine::Vector3& p, engine::Quaternion&, engine::Vector3&) { p = guide; }},
                                  {"nobone", [&](engine::Vector3&, engine::Quaternion&, engine::Vector3&) { ++calls; }}});
    struct Step {
        engine::Vector3 guide;
        float rotation;
    } steps[] = {{{10, 10, 0}, 25}, {{10, -10, 0}, -25}, {{20, 0, 0}, 0}, {{10, 0, 0}, 0}, {{15, 1, 0}, 11.309932f}};
    // Offsets are taken from the arm at (10, 0). Guide (10, 10) gives offset (0, 10), 90 degrees,
    // held to 25; (10, -10) gives -90, held to -25. Guide (15, 1) gives offset (5, 1), and
    // atan(1/5) is 11.31 degrees, inside the limit and so used as it is.
    for (const Step& step : steps) {
        guide = step.guide;
        implement.updateModel(0.0f, nullptr);
        EXPECT_NEAR(bone("arm").rotation(), step.rotation, 1e-3f) << step.guide.x << "," << step.guide.y;
    }
    EXPECT_EQ(calls, 0); // a key without a bone is never called
    // Index 1 is the second binding: a key without a bone keeps its status entry, but disabled.
    EXPECT_FALSE(implement.importStatuses()[1].second.enable);
    // The world pose shows the rotation after the next update.
    guide = {10, 10, 0};
    // The rotation is written after this frame's world transform has been computed, so one update
    // sets it and a second one carries it into worldRotationX.
    implement.updateModel(0.0f, nullptr);
    implement.updateModel(0.0f, nullptr);
    EXPECT_NEAR(bone("arm").worldRotationX(), 25.0f, 1e-3f);
    // Mirrored under flipX (the arm now sits at (-10, 0)): a point further left is straight ahead,
    // and one a little above it turns the bone up.
    source->fx = true;
    // The arm is at (-10, 0), so the offset is (-10, 1). Flipping x makes it (10, 1), and
    // atan(1/10) is 5.71 degrees.
    guide = {-20, 1, 0};
    implement.updateModel(0.0f, nullptr);
    implement.updateModel(0.0f, nullptr);
    EXPECT_NEAR(bone("arm").worldX(), -10.0f, 1e-4f);
    EXPECT_NEAR(bone("arm").rotation(), 5.7105932f, 1e-3f);
}

// Import points are keyed by name, so two getters for "arm" collapse into one status holding the
// later getter. Export points differ: there all the putters of a key are kept.
TEST_F(SpineImplementTest, ALaterSeekerOfAKeyWins) {
    std::vector<std::string> heard;
    implement.rebindImportPoints(
        {{"arm", [&](engine::Vector3&, engine::Quaternion&, engine::Vector3&) { heard.push_back("first"); }},
         {"arm", [&](engine::Vector3&, engine::Quaternion&, engine::Vector3&) { heard.push_back("second"); }}});
    implement.updateModel(0.0f, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
    EXPECT_EQ(implement.importStatuses().size(), 1u);

    // A new binding replaces the old one.
    implement.rebindImportPoints({});
    implement.updateModel(0.0f, nullptr);
    EXPECT_TRUE(implement.importStatuses().empty());
    // Still one entry, from the update before the rebinding: the replaced getter is no longer
    // called.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(SpineImplementTest, EveryBoneNodeOfAKeyGetsThePoseInListOrder) {
    std::vector<std::string> heard;
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
    auto putter = [&](const char* name) {
        // The name is captured by value because the parameter is gone once putter returns; the
        // rest are captured by reference. Both putters write the same position, rotation and
        // scale, so the checks below see what the last one received.
        return RuntimeModelImplement::PointPutter{"arm", [&, name](engine::Vector3 p, engine::Quaternion r, engine::Vector3 s) {
                                                      heard.push_back(name);
                                                      position = p, rotation = r, scale = s;
                                                  }};
    };
    implement.rebindExportPoints({putter("a"), putter("b")});
    bone("arm").setRotation(30);
    bone("arm").setScale(2, 3);
    implement.spineModel()->Skeleton()->updateWorldTransform();
    implement.updateModel(0.0f, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(position.x, 10.0f, 1e-4f);
    // The skeleton is flat, so the pose handed out is filled up to three dimensions: z is 0 in the
    // position and 1 in the scale, and the rotation turns about z.
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_NEAR(rotation.eulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(scale, (engine::Vector3{2, 3, 1}));
}

// Resetting the contract makes the cache stale, and the next update replaces the model before it
// advances time. Bound points survive that and are tied to the new skeleton, while the equip skin
// is dropped with the old cache.
TEST_F(SpineImplementTest, AStaleTagRebuildsTheModelAndStatusesRebind) {
    int seen = 0;
    implement.rebindExportPoints({{"arm", [&](engine::Vector3, engine::Quaternion, engine::Vector3) { ++seen; }}});
    implement.updateModel(0.1f, nullptr);
    ASSERT_TRUE(implement.changeSpriteEquipment("head", sprite(), nullptr));
    asset->resetContract(spinetest::kContract);
    implement.updateModel(0.1f, nullptr);
    // The old model would stand at 0.2 after two steps of 0.1; the new one has only taken the
    // second.
    EXPECT_FLOAT_EQ(implement.spineModel()->Skeleton()->time(), 0.1f); // a new model
    // One call per update, the second of them with a bone of the rebuilt skeleton.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(implement.dataCache()->equipSkin, nullptr);
    // Equipment is not shown by the new model until equipped again.
    EXPECT_EQ(shown("head")->material(), asset->skeletonDataAsset()->atlasAssets()[0]->materials()[0]);
    EXPECT_EQ(shown("head"), asset->skeletonDataAsset()->getSkeletonData()->defaultSkin()->getAttachment(1, "head"));
}

TEST(SpineImplementLoadTest, UnreadableDataLeavesNoCacheAndIsTriedEveryFrame) {
    auto source = std::make_shared<PlainSource>();
    auto asset = SpineDataAsset::create(skeletal::test::makeAsset("{broken"), spinetest::kContract, nullptr, 16);
    // Capture has to start before the implement is created, since construction already tries to
    // read the data.
    engine::LogCapture log;
    auto implement = asset->createCanvasImplement(source);
    auto& spine = static_cast<ModelSpineImplement&>(*implement);
    EXPECT_EQ(spine.spineModel(), nullptr);
    for (int i = 0; i < 3; ++i) {
        implement->updateModel(0.1f, nullptr);
        implement->lateUpdateModel();
    }
    // One failed attempt in construction plus one in each of the three updates makes four.
    // lateUpdateModel does not try again.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "could not be read"), 4u);
    EXPECT_EQ(implement->meshImplement()->updatedMesh(), nullptr);
    EXPECT_FALSE(spine.changeSpriteEquipment("head", nullptr, nullptr));
    // Without skeleton data at all: no cache either.
    auto none = SpineDataAsset::create(nullptr, spinetest::kContract, nullptr, 16)->createRendererImplement(source);
    none->updateModel(0.1f, nullptr);
    EXPECT_EQ(static_cast<ModelSpineImplement&>(*none).spineModel(), nullptr);
}

// The accepted form is slot, then optionally @attachment, then optionally :skin. Leaving out the
// attachment reuses the slot name, so "head" means attachment "head" in slot "head". A trailing
// colon is accepted, but an @ with no attachment after it, or a second @, refuses the whole key.
TEST(SpineEquipKeyTest, KeyFormsAndRefusals) {
    struct Case {
        const char* key;
        bool accepted;
        const char* slot;
        const char* attachment;
        const char* skin;
    } cases[] = {
        {"head", true, "head", "head", ""},
        {"head@cap", true, "head", "cap", ""},
        {"head@cap:red", true, "head", "cap", "red"},
        {"head@cap:", true, "head", "cap", ""},
        {"", false, "", "", ""},
        {"@cap", false, "", "", ""},
        {"head@", false, "", "", ""},
        {"head@:red", false, "", "", ""},
        {"head@cap@x", false, "", "", ""},
    };
    for (const Case& c : cases) {
        auto key = ModelSpineImplement::parseEquipKey(c.key);
        ASSERT_EQ(key.has_value(), c.accepted) << c.key;
        // A refused key holds no value, so its fields must not be read.
        if (!key)
            continue;
        EXPECT_EQ(key->slotName, c.slot) << c.key;
        EXPECT_EQ(key->templateAttachmentName, c.attachment) << c.key;
        EXPECT_EQ(key->templateSkinName, c.skin) << c.key;
    }
}

// Equipping a slot again overwrites its entry in the equip skin and reuses its status, so three
// calls on two slots leave two statuses.
TEST_F(SpineImplementTest, EquippingReplacesPerSlotAndKeepsOneStatusPerSlot) {
    auto first = sprite(), second = sprite();
    ASSERT_TRUE(implement.changeSpriteEquipment("head", first, nullptr));
    // Holding the first attachment keeps it alive, so the second clone cannot land on the same
    // address and the comparison below is reliable.
    auto shownFirst = shown("head");
    ASSERT_TRUE(implement.changeSpriteEquipment("head", second, nullptr));
    EXPECT_NE(shown("head"), shownFirst);
    EXPECT_EQ(implement.dataCache()->equipSkin->getAttachment(1, "head"), shown("head"));
    ASSERT_TRUE(implement.changeSpriteEquipment("body", first, nullptr));
    ASSERT_EQ(implement.equipStatuses().size(), 2u);
    // Statuses keep the order in which slots were first equipped, not slot order: head has slot
    // index 1 and still comes before body with index 0.
    EXPECT_EQ(implement.equipStatuses()[0].first, "head:head");
    EXPECT_EQ(implement.equipStatuses()[0].second.slotIndex, 1);
    EXPECT_EQ(implement.equipStatuses()[1].first, "body:body");
    EXPECT_EQ(implement.equipStatuses()[1].second.slotIndex, 0);
    EXPECT_EQ(implement.spineModel()->Skeleton()->skin->name(), "equip");
    // Without a sprite the template itself is shown; a material given is used for the clone.
    ASSERT_TRUE(implement.changeSpriteEquipment("head", nullptr, nullptr));
    EXPECT_EQ(shown("head"), asset->skeletonDataAsset()->getSkeletonData()->defaultSkin()->getAttachment(1, "head"));
    auto material = engine::Material::create(engine::Shader::find("Sprites/Default"));
    ASSERT_TRUE(implement.changeSpriteEquipment("body", first, material));
    EXPECT_EQ(shown("body")->material(), material);
}

// The template is looked up in the skin the key names and then in the default skin. Passing no
// sprite shows the template itself, which lets these checks compare pointers to see which skin it
// came from.
TEST_F(SpineImplementTest, TemplatesComeFromTheNamedSkinThenTheDefault) {
    // "hat" exists only in the red and blue skins; "head" in default and red.
    ASSERT_TRUE(implement.changeSpriteEquipment("hat@hat:blue", nullptr, nullptr));
    EXPECT_EQ(shown("hat"), asset->skeletonDataAsset()->getSkeletonData()->findSkin("blue")->getAttachment(2, "hat"));
    // A template found nowhere disables the slot key for good.
    EXPECT_FALSE(implement.changeSpriteEquipment("hat@cap", sprite(), nullptr));
    EXPECT_FALSE(implement.changeSpriteEquipment("hat@cap:red", nullptr, nullptr));
    ASSERT_TRUE(implement.changeSpriteEquipment("head@head:red", nullptr, nullptr));
    EXPECT_EQ(shown("head"), asset->skeletonDataAsset()->getSkeletonData()->findSkin("red")->getAttachment(1, "head"));
    // An unknown skin name is not an error by itself: the lookup falls through to the default
    // skin, which has a body attachment.
    ASSERT_TRUE(implement.changeSpriteEquipment("body@body:nosuchskin", nullptr, nullptr));
    EXPECT_FALSE(implement.changeSpriteEquipment("tail", sprite(), nullptr));
    EXPECT_FALSE(implement.changeSpriteEquipment("head@cap@x", sprite(), nullptr));
    EXPECT_FALSE(implement.changeSpriteEquipment("head@missing", sprite(), nullptr));
}

// The model hands over materials only when they change, so the facet has to remember the last set
// for the steady frames in between.
TEST_F(SpineImplementTest, MeshFacetKeepsTheLastMaterialsAndDisposeReleasesEverything) {
    auto* facet = implement.meshImplement();
    implement.updateModel(0.1f, nullptr);
    implement.lateUpdateModel();
    ASSERT_NE(facet->updatedMesh(), nullptr);
    ASSERT_NE(facet->updatedMaterials(), nullptr);
    EXPECT_EQ(facet->updatedMaterials()->size(), 1u);
    for (int i = 0; i < 3; ++i) {
        implement.updateModel(0.1f, nullptr);
        implement.lateUpdateModel();
        EXPECT_EQ(facet->updatedMaterials()->size(), 1u); // the model gives none on a steady frame
    }
    EXPECT_EQ(facet->materialBlocks(), nullptr);
    implement.dispose();
    // The facet pointer is still used after dispose, so dispose empties the facet without
    // destroying it.
    EXPECT_EQ(facet->updatedMesh(), nullptr);
    EXPECT_EQ(implement.spineModel(), nullptr);
}

TEST_F(SpineImplementTest, MeshOverrideListenersTurnMeshRenderingOffUntilTheLastLeaves) {
    // The same delegate is registered twice below, so a registration is identified by its id and
    // not by the function.
    const ModelSpineImplement::InstructionDelegate listener([](const skeletal::SkeletonRendererInstruction&) {});
    ASSERT_TRUE(implement.disableRenderingOnOverride);
    ASSERT_TRUE(implement.dataCache()->enableMeshRender);
    const auto first = implement.addGenerateMeshOverride(listener);
    EXPECT_FALSE(implement.dataCache()->enableMeshRender);
    const auto second = implement.addGenerateMeshOverride(listener);
    // An id that was not handed out is refused with false and leaves the listeners alone.
    EXPECT_FALSE(implement.removeGenerateMeshOverride(second + 100));
    EXPECT_TRUE(implement.removeGenerateMeshOverride(first));
    EXPECT_FALSE(implement.dataCache()->enableMeshRender); // one still listens
    EXPECT_FALSE(implement.removeGenerateMeshOverride(first));
    EXPECT_TRUE(implement.removeGenerateMeshOverride(second));
    EXPECT_TRUE(implement.dataCache()->enableMeshRender);
    EXPECT_EQ(implement.generateMeshOverrideCount(), 0);
    // Without the flag adding leaves rendering on; removing the last still sets it.
    implement.disableRenderingOnOverride = false;
    const auto third = implement.addGenerateMeshOverride(listener);
    EXPECT_TRUE(implement.dataCache()->enableMeshRender);
    EXPECT_TRUE(implement.removeGenerateMeshOverride(third));
    EXPECT_TRUE(implement.dataCache()->enableMeshRender);
    // An empty delegate is rejected before it is stored, which is why the count stays 0.
    EXPECT_THROW(implement.addGenerateMeshOverride({}), std::invalid_argument);
    EXPECT_EQ(implement.generateMeshOverrideCount(), 0);
}

// The listener list lives in the implement and not in the cache. With a null cache there is no
// enableMeshRender to switch, so adding and removing must cope without it.
TEST(SpineMeshOverrideTest, WithoutACacheListenersAreStillKept) {
    auto source = std::make_shared<PlainSource>();
    auto asset = SpineDataAsset::create(nullptr, spinetest::kContract, nullptr, 16);
    auto made = asset->createRendererImplement(source);
    auto& implement = static_cast<ModelSpineImplement&>(*made);
    ASSERT_EQ(implement.dataCache(), nullptr);
    const auto id = implement.addGenerateMeshOverride([](const skeletal::SkeletonRendererInstruction&) {});
    EXPECT_EQ(implement.generateMeshOverrideCount(), 1);
    EXPECT_TRUE(implement.removeGenerateMeshOverride(id));
}

// The rectangle is the contract's size shifted by its pivot, flipped, then scaled. In the last
// case pivot (0.25, 1) on 200 by 100 gives x from -50 to 150 and y from -100 to 0, and flipY turns
// y into 0 to 100.
TEST(SpineContractQuadTest, TheClipRectangleAtThePivotInMeshUnits) {
    struct Case {
        ModelAssetMeshBased::CommonContract contract;
        bool flipX, flipY;
        float scale;
        engine::Rect expected; // xMin, yMin, width, height
    } cases[] = {
        {{200, 100, {0.5f, 0.5f}, 1}, false, false, 1, {-100, -50, 200, 100}},
        {{200, 100, {0, 0}, 2}, false, false, 0.01f, {0, 0, 2, 1}}, // resolutionScale is not the mesh's
        {{200, 100, {0, 0}, 1}, true, false, 0.01f, {-2, 0, 2, 1}},
        {{200, 100, {0.25f, 1}, 1}, false, true, 1, {-50, 0, 200, 100}},
    };
    auto mesh = engine::Mesh::create();
    // A mesh with more in it is refilled in place.
    mesh->setVertices(std::vector<engine::Vector3>(7));
    mesh->setSubMeshCount(2);
    for (const Case& c : cases) {
        ModelSpineImplement::fillContractQuad(*mesh, c.contract, c.flipX, c.flipY, c.scale);
        const engine::Rect& r = c.expected;
        // Corners run lower left, upper left, upper right, lower right of the final rectangle. A
        // flip therefore moves the quad without reversing its winding, and one index list serves
        // all cases.
        const std::vector<engine::Vector3> corners = {
            {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
        ASSERT_EQ(mesh->vertexCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(mesh->vertices()[i].x, corners[i].x, 1e-5f) << "case " << (&c - cases) << " corner " << i;
            EXPECT_NEAR(mesh->vertices()[i].y, corners[i].y, 1e-5f) << "case " << (&c - cases) << " corner " << i;
            EXPECT_EQ(mesh->vertices()[i].z, 0.0f);
        }
    }
    EXPECT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->getTriangles(0), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh->uv2D(0), (std::vector<engine::Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    ASSERT_EQ(mesh->colors32().size(), 4u);
    EXPECT_EQ(mesh->colors32()[2], engine::Color::white().toColor32());
    // The last quad spans x from -50 to 150, so its centre is 50; bounds left from an earlier quad
    // would differ.
    EXPECT_NEAR(mesh->bounds().center.x, 50.0f, 1e-4f); // bounds of the last quad
    engine::Object::destroyImmediate(mesh.get());
}

// Zero and negative input give 0, and exact powers are returned unchanged. Above 1 << 30 the next
// power, 2^31, does not fit an int32_t, so the result stays at 1 << 30.
TEST(SpinePowerOfTwoTest, RoundsUpAndSaturates) {
    const struct {
        int32_t in, out;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {(1 << 30) + 1, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelSpineImplement::roundUpToPowerOfTwo(c.in), c.out) << c.in;
}

TEST_F(SpineImplementTest, SourceTextureIsTheFirstAtlasPage) {
    auto page = asset->skeletonDataAsset()->atlasAssets()[0]->materials()[0];
    ASSERT_NE(page->mainTexture(), nullptr);
    EXPECT_EQ(implement.sourceTexture(), page->mainTexture());
    // No atlas, an unreadable atlas, no skeleton data: none.
    auto source2 = std::make_shared<PlainSource>();
    const std::shared_ptr<SpineDataAsset> without[] = {
        SpineDataAsset::create(skeletal::SkeletonDataAsset::create("bare", skeletal::test::kSkeletonJson, {}, 0.2f),
                               spinetest::kContract, nullptr, 16),
        SpineDataAsset::create(skeletal::test::makeAsset(skeletal::test::kSkeletonJson, "{broken"), spinetest::kContract,
                               nullptr, 16),
        SpineDataAsset::create(nullptr, spinetest::kContract, nullptr, 16),
    };
    engine::LogCapture log;
    for (const auto& other : without) {
        auto made2 = other->createRendererImplement(source2);
        EXPECT_EQ(static_cast<ModelSpineImplement&>(*made2).sourceTexture(), nullptr);
    }
    // An asset that is gone counts as none.
    engine::Object::destroyImmediate(asset.get());
    EXPECT_EQ(implement.sourceTexture(), nullptr);
}

// Adds the UI graphic to the base fixture. SetUp runs after the members are constructed, so the
// implement already exists when the default shader is registered; the shader is needed only once a
// substitute material is made.
struct SpineGraphicTest : SpineImplementTest {
    void SetUp() override { engine::Shader::add(std::string(ModelSpineImplement::kDefaultShaderName)); }
    // Runs one whole frame in the required order: update advances the model, late update builds
    // the mesh and hands it to the graphic.
    void frame() {
        implement.updateModel(0.1f, nullptr);
        implement.lateUpdateModel();
    }
    ModelSpineImplement::GraphicImplement& graphic() {
        // The graphic is created on demand by canvasImplement(), so this call must come before the
        // dereference below.
        implement.canvasImplement();
        return *implement.graphicImplementIfMade();
    }
};

TEST_F(SpineGraphicTest, TheTextureFollowsTheContractAndDepth) {
    auto deep = spinetest::makeSpineAsset(24);
    auto made2 = deep->createCanvasImplement(source);
    auto* canvas = made2->canvasImplement();
    auto texture = std::dynamic_pointer_cast<engine::RenderTexture>(canvas->texture());
    ASSERT_NE(texture, nullptr);
    // The contract's resolution; the atlases are not all mipped: no mips.
    EXPECT_EQ(texture->width(), 200);
    EXPECT_EQ(texture->height(), 100);
    EXPECT_EQ(texture->mipmapCount(), 1);
    EXPECT_EQ(texture->depth(), 24);
    // Asking again returns the same canvas, so its texture is not created twice.
    EXPECT_EQ(canvas == made2->canvasImplement(), true);
}

TEST_F(SpineGraphicTest, TheQuadSitsAtThePivotFlippedWithTheSource) {
    // Pivot at the lower left corner; flipX moves it to the lower right.
    auto corner = SpineDataAsset::create(skeletal::test::makeAsset(), {200, 100, {0, 0}, 1}, nullptr, 16);
    auto flipped = std::make_shared<PlainSource>();
    flipped->fx = true;
    auto made2 = corner->createCanvasImplement(flipped);
    // Called for its effect: it makes the graphic and fills its vertex stream, without any update
    // having run.
    made2->canvasImplement();
    const std::vector<engine::UIVertex>& stream =
        static_cast<ModelSpineImplement&>(*made2).graphicImplementIfMade()->vertexStream();
    ASSERT_FALSE(stream.empty());
    // Both corners start from a real vertex. Starting from zero would pull the origin into the box
    // and could hide a misplaced quad.
    engine::Vector3 low = stream[0].position, high = stream[0].position;
    for (const engine::UIVertex& v : stream) {
        low = engine::Vector3::min(low, v.position);
        high = engine::Vector3::max(high, v.position);
    }
    EXPECT_EQ(low, (engine::Vector3{-200, 0, 0}));
    EXPECT_EQ(high, (engine::Vector3{0, 100, 0}));
}

// Which material is drawn depends on the page's current shader, examined again each frame, so
// changing the shader on the page takes effect with the next frame. Drawn materials and drawn
// blocks are parallel lists by index, with a null block where the page is drawn as it is.
TEST_F(SpineGraphicTest, StandardAndDefaultShadersDrawAsTheyAreOthersThroughOneSubstitutePerIndex) {
    auto& printer = graphic();
    frame();
    ASSERT_EQ(printer.drawnMaterials().size(), 1u);
    // The atlas page is on the runtime's standard shader: kept.
    auto page = asset->skeletonDataAsset()->atlasAssets()[0]->materials()[0];
    EXPECT_EQ(printer.drawnMaterials()[0], page);
    EXPECT_EQ(printer.drawnBlocks()[0], nullptr);
    // Another shader: a substitute on the default shader with the page texture in a block, made once.
    page->setShader(engine::Shader::find("Sprites/Default"));
    frame();
    auto substitute = printer.drawnMaterials()[0];
    ASSERT_NE(substitute, page);
    EXPECT_EQ(substitute->shader()->name(), ModelSpineImplement::kDefaultShaderName);
    ASSERT_NE(printer.drawnBlocks()[0], nullptr);
    EXPECT_EQ(printer.drawnBlocks()[0]->getTexture(engine::Material::kMainTex), page->mainTexture());
    // The count is taken once the substitute exists; if it is unchanged after five more frames,
    // the substitute is reused and not made anew.
    const size_t materials = engine::Material::liveCount();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(printer.drawnMaterials()[0], substitute);
    EXPECT_EQ(engine::Material::liveCount(), materials);
    // On the default shader itself, or without a main texture: kept.
    page->setShader(engine::Shader::find(ModelSpineImplement::kDefaultShaderName));
    frame();
    EXPECT_EQ(printer.drawnMaterials()[0], page);
}

TEST_F(SpineGraphicTest, TheLateFrameForwarderBuildsAndPrintsTheMesh) {
    auto& printer = graphic();
    implement.updateModel(0.1f, nullptr);
    // Goes through lateUpdate() and not lateUpdateModel(), to show that the forwarder alone
    // reaches both the mesh and the graphic.
    implement.lateUpdate();
    ASSERT_NE(implement.meshImplement()->updatedMesh(), nullptr);
    EXPECT_EQ(printer.drawnMaterials().size(), 1u);
}

// Failure is not remembered, so each call looks again and logs again. Success is: the two calls
// after the shader is added return one material and the error count stays at 2.
TEST(SpineDefaultMaterialTest, AMissingShaderIsReportedOnEveryCall) {
    // A material cached earlier would be returned without looking for the shader, so the cache is
    // cleared before the shader is removed.
    ModelSpineImplement::resetDefaultMaterialForTesting();
    engine::Shader::remove(ModelSpineImplement::kDefaultShaderName);
    engine::LogCapture log;
    EXPECT_EQ(ModelSpineImplement::getSkeletonDefaultMaterial(), nullptr);
    EXPECT_EQ(ModelSpineImplement::getSkeletonDefaultMaterial(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Can't find Shader : Fixed/SpineDefault"), 2u);
    engine::Shader::add(std::string(ModelSpineImplement::kDefaultShaderName));
    auto material = ModelSpineImplement::getSkeletonDefaultMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(ModelSpineImplement::getSkeletonDefaultMaterial(), material);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    // There is no fixture here to clear the static material, so the test does it by hand.
    ModelSpineImplement::resetDefaultMaterialForTesting();
}

TEST_F(SpineImplementTest, WithoutTheDefaultShaderEveryMaterialDrawsUnchanged) {
    // Registered shaders stay registered between tests, and the graphic tests add this one, so it
    // is removed explicitly to make the result independent of test order.
    engine::Shader::remove(ModelSpineImplement::kDefaultShaderName);
    engine::LogCapture log;
    implement.canvasImplement();
    auto page = asset->skeletonDataAsset()->atlasAssets()[0]->materials()[0];
    page->setShader(engine::Shader::find("Sprites/Default"));
    implement.updateModel(0.1f, nullptr);
    implement.lateUpdateModel();
    // The page is on a shader that would normally get a substitute. With no default material to
    // build one from, the page itself is drawn.
    EXPECT_EQ(implement.graphicImplementIfMade()->drawnMaterials()[0], page);
    EXPECT_GE(log.count(engine::LogLevel::Error, "Can't find Shader : Fixed/SpineDefault"), 1u);
}

} // namespace
