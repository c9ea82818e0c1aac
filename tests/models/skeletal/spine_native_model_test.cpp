/*
 * Follows a skeleton from its asset to the mesh and materials that draw it. The asset tests wrap
 * test skeletons with a contract and a graphic depth and query the result. The model tests load a
 * SpineNativeModel from such a skeleton, advance its animation with update and ask UpdateMesh for
 * the geometry. UpdateMesh answers through reference arguments, so a pointer that is still null
 * means there was nothing new to hand out. Models loaded from one asset share its skeleton data,
 * which is why load counts and bone positions are compared between models.
 */
#include "models/skeletal/spine_data_asset.h"
#include "models/skeletal/spine_native_model.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skin.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace spinefixed;

namespace {

const ModelAssetMeshBased::CommonContract kContract{200, 100, {0.5f, 0.5f}, 1};

TEST(SpineDataAssetTest, CreateStoresItsPartsAndMarksTheContentModified) {
    auto skeleton = skeletal::test::makeAsset();
    auto asset = SpineDataAsset::create(skeleton, kContract, nullptr, 24);
    EXPECT_EQ(asset->skeletonDataAsset(), skeleton);
    EXPECT_EQ(asset->graphicDepth(), 24);
    EXPECT_EQ(asset->baseContract(), kContract);
    EXPECT_EQ(SpineDataAsset::defaultGraphicDepth(), 16);
    // A default-constructed asset takes its depth from the same default as the static getter, not
    // from zero.
    EXPECT_EQ(SpineDataAsset().graphicDepth(), 16);
    SystemUtility::UniformTag tag = asset->uniformFlag();
    // A tag just taken from the asset is up to date, so no change is reported against it.
    EXPECT_FALSE(asset->isContentModified(tag));
    // Two assets of one skeleton are distinct.
    EXPECT_NE(SpineDataAsset::create(skeleton, kContract, nullptr, 16), SpineDataAsset::create(skeleton, kContract, nullptr, 16));
}

TEST(SpineDataAssetTest, AllTexturesMippedOnlyWhenEveryPageHasAChain) {
    // The fixture's second page has one mip level.
    EXPECT_FALSE(SpineDataAsset::create(skeletal::test::makeAsset(), kContract, nullptr, 16)->isAllTextureMipmap());

    // The mip counts are full chains down to one pixel: 64 x 32 halves through 64, 32, 16, 8, 4,
    // 2, 1, which is 7 levels, and 16 x 16 gives 5.
    const char* mipped = R"({"pages": [
      {"name": "p0", "width": 64, "height": 32, "mipCount": 7, "regions": [
        {"name": "body", "x": 0, "y": 0, "width": 32, "height": 32},
        {"name": "head", "x": 32, "y": 16, "width": 16, "height": 16},
        {"name": "cloth", "x": 48, "y": 0, "width": 16, "height": 32}]},
      {"name": "p1", "width": 16, "height": 16, "mipCount": 5, "regions": [
        {"name": "hat", "x": 0, "y": 0, "width": 16, "height": 16}]}]})";
    auto skeleton = skeletal::test::makeAsset(skeletal::test::kSkeletonJson, mipped);
    auto asset = SpineDataAsset::create(skeleton, kContract, nullptr, 16);
    EXPECT_TRUE(asset->isAllTextureMipmap());
    // A material without a main texture counts as not mipped.
    skeleton->atlasAssets().front()->materials().front()->setMainTexture(nullptr);
    // The same asset answered true a moment ago, so the answer must come from the current
    // materials and not from a value stored at creation.
    EXPECT_FALSE(asset->isAllTextureMipmap());
}

TEST(NativeSettingsTest, DefaultsSpaceAttachmentsBackwards) {
    NativeSettings settings;
    EXPECT_FLOAT_EQ(settings.meshSettings.zSpacing, -0.0001f);
    EXPECT_FALSE(settings.singleSubmesh);
    EXPECT_FALSE(settings.immutableTriangles);
    EXPECT_TRUE(settings.customSlotMaterials.empty());
    int heard = 0;
    skeletal::MeshGeneratorBuffers buffers;
    // Calling with no listener must be harmless, both before the first one is added and after the
    // last one is removed. Of the three calls only the middle one is heard, hence the count of 1.
    settings.callOnPostProcessVertices(buffers);
    auto id = settings.addOnPostProcessVertices([&](skeletal::MeshGeneratorBuffers&) { ++heard; });
    settings.callOnPostProcessVertices(buffers);
    settings.removeOnPostProcessVertices(id);
    settings.callOnPostProcessVertices(buffers);
    EXPECT_EQ(heard, 1);
}

TEST(SpineNativeModelTest, SkinLookupByNameAndDefault) {
    auto data = skeletal::test::makeAsset()->getSkeletonData();
    ASSERT_TRUE(data);
    // The flag rules both the fallback and the default skin's own name. With false, "default"
    // gives none just like "missing"; with true, an empty or unknown name falls back to the
    // default skin. Other skins are found by name under either setting.
    struct Case {
        const char* name;
        bool allowDefault;
        const char* expected; // nullptr: none
    } cases[] = {
        {"", false, nullptr},       {"default", false, nullptr}, {"missing", false, nullptr},
        {"red", false, "red"},      {"missing", true, "default"}, {"", true, "default"},
        {"default", true, "default"}, {"blue", true, "blue"},
    };
    for (const Case& c : cases) {
        auto skin = SpineNativeModel::findSkinByName(*data, c.name, c.allowDefault);
        if (c.expected == nullptr)
            EXPECT_EQ(skin, nullptr) << c.name << " " << c.allowDefault;
        else
            EXPECT_TRUE(skin && skin->name() == c.expected) << c.name << " " << c.allowDefault;
    }
}

TEST(SpineNativeModelTest, LoadSetsTheSkinSeparatorsAndAFreshState) {
    std::vector<std::string> separators{"hat", "nope"};
    auto model = SpineNativeModel::loadModel(skeletal::test::makeAsset(), "red", separators, 1.0f);
    ASSERT_NE(model->Skeleton(), nullptr);
    ASSERT_NE(model->animationState(), nullptr);
    EXPECT_EQ(model->Skeleton()->skin->name(), "red");
    EXPECT_FALSE(model->Skeleton()->flipX);
    // An unknown separator name keeps its place as a null entry, so the slots stay in step with
    // the names: index 0 is "hat", index 1 is "nope". Code that walks the list must expect nulls.
    ASSERT_EQ(model->separatorSlots().size(), 2u);
    EXPECT_EQ(model->separatorSlots()[0], model->Skeleton()->findSlot("hat"));
    EXPECT_EQ(model->separatorSlots()[1], nullptr);
    // The test adds no listeners, so the one on start and the one on dispose come from loading the
    // model.
    EXPECT_EQ(model->animationState()->onStart().listenerCount(), 1);
    EXPECT_EQ(model->animationState()->onDispose().listenerCount(), 1);
    // The default skin's name gives no skin.
    EXPECT_EQ(SpineNativeModel::loadModel(skeletal::test::makeAsset(), "default", {}, 1.0f)->Skeleton()->skin, nullptr);
}

TEST(SpineNativeModelTest, AnotherScaleReloadsTheSharedData) {
    auto data = skeletal::test::makeAsset();
    auto first = SpineNativeModel::loadModel(data, "", {}, 1.0f);
    // The data is read once for the first model and reused while the scale stays 1. Asking for
    // scale 2 reads it again and raises the count to 2.
    EXPECT_EQ(data->loadCount(), 1);
    auto same = SpineNativeModel::loadModel(data, "", {}, 1.0f);
    EXPECT_EQ(data->loadCount(), 1);
    auto second = SpineNativeModel::loadModel(data, "", {}, 2.0f);
    EXPECT_EQ(data->loadCount(), 2);
    EXPECT_FLOAT_EQ(second->Skeleton()->findBone("arm")->x(), 20.0f);
    // The reload must not disturb models made earlier: the arm sits at 10 x 2 = 20 in the second
    // skeleton while the first still has it at 10.
    EXPECT_FLOAT_EQ(first->Skeleton()->findBone("arm")->x(), 10.0f);
}

TEST(SpineNativeModelTest, UnreadableDataGivesNoSkeleton) {
    auto model = SpineNativeModel::loadModel(skeletal::test::makeAsset("{not json"), "", {}, 1.0f);
    EXPECT_EQ(model->Skeleton(), nullptr);
    EXPECT_EQ(model->animationState(), nullptr);
    // A model without a skeleton must still accept the ordinary frame calls. Update does nothing
    // visible, and UpdateMesh leaves both arguments null.
    model->update(0.1f);
    std::shared_ptr<engine::Mesh> mesh;
    const SpineNativeModel::MaterialArray* materials = nullptr;
    model->UpdateMesh(mesh, materials, false);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(materials, nullptr);
    // A null asset ends the same way as unreadable data: a model object is returned, but it has no
    // skeleton.
    EXPECT_EQ(SpineNativeModel::loadModel(nullptr, "", {}, 1.0f)->Skeleton(), nullptr);
}

TEST(SpineNativeModelTest, UpdatePosesThenRecomputesTheWorldAroundTheWorldListeners) {
    auto model = SpineNativeModel::loadModel(skeletal::test::makeAsset(), "", {}, 1.0f);
    model->animationState()->setAnimation(0, "wave", false);
    std::vector<std::string> order;
    model->addUpdateLocal([&](SpineNativeModel& m) {
        order.push_back("local");
        // The pose is applied before the local listeners.
        EXPECT_NEAR(m.Skeleton()->findBone("arm")->rotation(), 45.0f, 1e-3f);
    });
    model->addUpdateWorld([&](SpineNativeModel& m) {
        order.push_back("world");
        // The arm is moved after the local listeners have run. Its world position can reach 30
        // within this update only if the world transforms are computed after the world listeners.
        m.Skeleton()->findBone("arm")->setPosition(30, 0);
    });
    model->addUpdateComplete([&](SpineNativeModel&) { order.push_back("complete"); });
    // One call runs the whole sequence: the pose, the local listeners, the world listeners, then
    // the complete listeners. The skeleton's own clock moves on by the same 0.5 seconds.
    model->update(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"local", "world", "complete"}));
    EXPECT_FLOAT_EQ(model->Skeleton()->time(), 0.5f);
    // The world listener's change shows in the same update.
    EXPECT_NEAR(model->Skeleton()->findBone("arm")->worldX(), 30.0f, 1e-4f);
}

TEST(SpineNativeModelTest, MeshesAlternateAndMaterialsComeOnlyWithNewTrianglesOrMaterials) {
    auto model = SpineNativeModel::loadModel(skeletal::test::makeAsset(), "", {}, 1.0f);
    // Entries 0 to 3 hold the steady frames, and entry 4 holds the call made after a slot has
    // changed.
    std::shared_ptr<engine::Mesh> meshes[5];
    const SpineNativeModel::MaterialArray* materials[5] = {};
    for (int i = 0; i < 4; ++i) {
        model->update(0.1f);
        model->UpdateMesh(meshes[i], materials[i], false);
        ASSERT_NE(meshes[i], nullptr);
    }
    // Two meshes take turns, so frame 2 gets the mesh of frame 0 back. A caller that keeps a mesh
    // for longer than one frame will see it rewritten.
    EXPECT_NE(meshes[0], meshes[1]);
    EXPECT_EQ(meshes[0], meshes[2]);
    EXPECT_EQ(meshes[1], meshes[3]);
    // Each mesh of the pair gets its triangles (and the materials) once; then the geometry repeats.
    EXPECT_NE(materials[0], nullptr);
    EXPECT_NE(materials[1], nullptr);
    // Null materials here mean "keep those you have", not "draw nothing": the mesh itself is still
    // returned and filled with new vertices.
    EXPECT_EQ(materials[2], nullptr);
    EXPECT_EQ(materials[3], nullptr);
    ASSERT_NE(materials[0], nullptr);
    EXPECT_EQ(materials[0]->size(), 1u); // body, head and cloth on one page; no hat without a skin
    EXPECT_GT(meshes[2]->vertices().size(), 0u);
    // Both meshes of the pair carry whole triangles over their own vertices.
    for (int i : {0, 1}) {
        const std::vector<int32_t> triangles = meshes[i]->getTriangles(0);
        EXPECT_FALSE(triangles.empty());
        EXPECT_EQ(triangles.size() % 3, 0u);
        for (int32_t index : triangles)
            EXPECT_LT(size_t(index), meshes[i]->vertices().size());
    }
    // Each drawn attachment lies one spacing behind the one before: the first at 0, the second at
    // -0.0001, the third at -0.0002. The last vertex belongs to the third.
    EXPECT_FLOAT_EQ(meshes[2]->vertices().back().z, -0.0001f * 2); // third drawn attachment
    // A slot hidden changes the geometry: the triangles of the mesh in turn are rebuilt.
    model->Skeleton()->findSlot("head")->setAttachment(nullptr);
    // No update runs before this call. The emptied slot alone is enough for UpdateMesh to notice
    // the change and hand out materials again.
    model->UpdateMesh(meshes[4], materials[4], false);
    EXPECT_NE(materials[4], nullptr);
}

} // namespace
