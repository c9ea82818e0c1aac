/*
 * Checks the factory that wraps a loaded engine object in a model data asset. It has one operation
 * each for rigged, skeletal and texture objects, and an operation given an object of another kind,
 * a destroyed one or none returns null. The first test crosses a table of objects with all three
 * operations and then looks at the parts stored in the results. The second feeds texts for the
 * graphicDepth parameter to the skeletal operation and reads back the depth that the asset ends up
 * with.
 */
#include "models/instance_third_party_model.h"

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_data_asset.h"
#include "models/skeletal/spine_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A rigged data asset of a class derived from the runtime's.
class DerivedCubismAsset final : public l2dfixed::CubismDataAsset {};

// Both contracts differ from the defaulted ones, so a factory that dropped its argument would not
// pass the comparisons.
const ModelAssetMeshBased::CommonContract kMesh{300, 200, {0.5f, 0}, 2};
const ModelAssetTextureBased::CommonContract kQuad{64, 32, {0.5f, 0.5f}, {0, 0, 1, 1}};

enum class Made { None, Rigged, Skeletal, Texture };

// Sorts by dynamic_cast, so a derived class counts as its base. None stands for a null pointer and
// also for an asset of a class not listed here.
Made kindOf(const std::shared_ptr<ModelDataAsset>& asset) {
    if (!asset)
        return Made::None;
    if (dynamic_cast<l2dfixed::Live2dDataAsset*>(asset.get()))
        return Made::Rigged;
    if (dynamic_cast<spinefixed::SpineDataAsset*>(asset.get()))
        return Made::Skeletal;
    if (dynamic_cast<TextureModelDataAsset*>(asset.get()))
        return Made::Texture;
    return Made::None;
}

TEST(InstanceThirdPartyModelTest, EachOperationTakesItsOwnKindOfObject) {
    InstanceThirdPartyModel factory;
    struct Row {
        const char* name;
        // Held as the common base type, so the factory has to find out the kind at run time.
        std::shared_ptr<engine::Object> object;
        Made rigged, skeletal, texture; // what each operation makes of it
    } rows[] = {
        {"rigged", std::make_shared<l2dfixed::CubismDataAsset>(), Made::Rigged, Made::None, Made::None},
        {"derived rigged", std::make_shared<DerivedCubismAsset>(), Made::Rigged, Made::None, Made::None},
        {"skeleton", skeletal::test::makeAsset(), Made::None, Made::Skeletal, Made::None},
        {"texture", engine::Texture2D::create(4, 4), Made::None, Made::None, Made::Texture},
        {"render texture", engine::RenderTexture::create({.width = 8, .height = 8}), Made::None, Made::None, Made::Texture},
        {"another object", engine::Mesh::create(), Made::None, Made::None, Made::None},
        {"none", nullptr, Made::None, Made::None, Made::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kindOf(factory.getLive2dAsset(row.object, kMesh, nullptr, nullptr)), row.rigged);
        EXPECT_EQ(kindOf(factory.getSpineAsset(row.object, kMesh, nullptr, nullptr)), row.skeletal);
        EXPECT_EQ(kindOf(factory.getTextureModelAsset(row.object, kQuad, nullptr, nullptr)), row.texture);
    }
    // The parts go into the asset; every call makes a new one.
    auto data = std::make_shared<l2dfixed::CubismDataAsset>();
    auto controller = engine::RuntimeAnimatorController::create("c");
    // The operation returns the base asset type; the cast is needed to reach the members of the
    // rigged one.
    auto rigged = std::dynamic_pointer_cast<l2dfixed::Live2dDataAsset>(factory.getLive2dAsset(data, kMesh, controller, nullptr));
    ASSERT_NE(rigged, nullptr);
    EXPECT_EQ(rigged->baseContract(), kMesh);
    EXPECT_EQ(rigged->getAnimatorController(), controller);
    auto skeleton = skeletal::test::makeAsset();
    auto spine = std::dynamic_pointer_cast<spinefixed::SpineDataAsset>(factory.getSpineAsset(skeleton, kMesh, controller, nullptr));
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->skeletonDataAsset(), skeleton);
    EXPECT_EQ(spine->baseContract(), kMesh);
    EXPECT_EQ(spine->getAnimatorController(), controller);
    // The first asset is still alive here, so two equal pointers could only mean that it was
    // handed out again.
    EXPECT_NE(factory.getSpineAsset(skeleton, kMesh, controller, nullptr), spine);
    // A destroyed object gives none.
    engine::Object::destroyImmediate(skeleton.get());
    // The local shared_ptr keeps the pointer non-null after the destruction, so the factory must
    // look at the object's destroyed state and not only at the pointer.
    EXPECT_EQ(factory.getSpineAsset(skeleton, kMesh, nullptr, nullptr), nullptr);
}

TEST(InstanceThirdPartyModelTest, GraphicDepthComesFromTheExtraParameters) {
    InstanceThirdPartyModel factory;
    // The whole text has to be one decimal number that fits a 32-bit int; white space around it
    // and a single sign are accepted. Anything else gives the default 16 and not a partial result:
    // "24x" is not read as 24, and 2147483648, one above the largest int, is neither clamped nor
    // wrapped.
    struct Row {
        std::optional<std::string> value; // none: the key is missing
        // The smallest int is written as -2147483647 - 1 in the table because the literal
        // 2147483648 does not fit an int, and its negation would be of a wider type.
        int depth;
    } rows[] = {
        {"24", 24},          {"24x", 16},         {"", 16},           {" 24 ", 24},        {"+24", 24},
        {"-8", -8},          {"2147483648", 16},  {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"-2147483649", 16},
        {"+-24", 16},        {"2 4", 16},         {"0x18", 16},       {"\t24\n", 24},       {std::nullopt, 16},
    };
    for (const Row& row : rows) {
        // The unrelated key keeps the map from being empty, so the row without a value tests a
        // missing key, and its 8 must not be taken for the depth.
        InstanceThirdPartyModel::ExtraParams params{{"other", "8"}};
        if (row.value)
            params["graphicDepth"] = *row.value;
        auto made = std::dynamic_pointer_cast<spinefixed::SpineDataAsset>(
            factory.getSpineAsset(skeletal::test::makeAsset(), kMesh, nullptr, &params));
        // A text that can't be read costs only the depth; the asset is made all the same.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->graphicDepth(), row.depth) << (row.value ? "'" + *row.value + "'" : "missing");
    }
    // A null parameter pointer must be accepted and ends in the same default as a missing key.
    auto plain = std::dynamic_pointer_cast<spinefixed::SpineDataAsset>(
        factory.getSpineAsset(skeletal::test::makeAsset(), kMesh, nullptr, nullptr));
    EXPECT_EQ(plain->graphicDepth(), 16);
}

} // namespace
