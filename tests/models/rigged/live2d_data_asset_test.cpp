/*
 * Creates data assets and checks what they report: the data, contract and options they start with,
 * a change token that goes stale when the contract is reset, and whether their textures count as
 * mipmapped. The third argument of create is null throughout and no parameter source is supplied,
 * so no model is built.
 */
#include "models/rigged/live2d_data_asset.h"

#include "models/rigged/cubism_data_asset.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using l2dfixed::CubismDataAsset;
using l2dfixed::Live2dDataAsset;
using Mode = Live2dDataAsset::AutoEyeblinkConfig::AnimationActiveMode;

// Taken by value so the pointers can be moved into the table. A null pointer still makes an entry,
// which is how a case gets a named slot with no texture in it.
std::shared_ptr<CubismDataAsset> withTextures(std::vector<std::shared_ptr<engine::Texture2D>> textures) {
    auto data = std::make_shared<CubismDataAsset>();
    for (auto& texture : textures)
        data->m_textures.push_back({"t.png", std::move(texture)});
    return data;
}

TEST(Live2dDataAssetTest, CreateStoresTheDataAssetContractAndDefaults) {
    auto data = std::make_shared<CubismDataAsset>();
    ModelAssetMeshBased::CommonContract contract = ModelAssetMeshBased::CommonContract::defaulted;
    contract.resolutionScale = 0.01f;
    auto asset = Live2dDataAsset::create(data, contract, nullptr);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->modelDataAsset(), data);
    EXPECT_EQ(asset->baseContract(), contract);
    EXPECT_EQ(asset->getAnimatorController(), nullptr);
    const auto& config = asset->defaultConfigs();
    EXPECT_TRUE(config.enablePhysics);
    EXPECT_EQ(config.eyeblinkBlendMode, rigmesh::BlendMode::Multiply);
    EXPECT_TRUE(config.enableAutoEyeblink);
    EXPECT_FLOAT_EQ(config.autoEyeblinkConfig.mean, 2.5f);
    EXPECT_FLOAT_EQ(config.autoEyeblinkConfig.maximumDeviation, 2.0f);
    EXPECT_FLOAT_EQ(config.autoEyeblinkConfig.timeScale, 10.0f);
    EXPECT_EQ(config.autoEyeblinkConfig.activeForAnimation, Mode::OnlyForLooped);
    EXPECT_FALSE(config.autoEyeblinkConfig.whiteListForAnimation.has_value());
    EXPECT_FALSE(config.autoEyeblinkConfig.blackListForAnimation.has_value());
    EXPECT_TRUE(asset->config().enablePhysics);
    // Without a parameter source the asset makes no implement.
    EXPECT_EQ(asset->createRendererImplement(nullptr), nullptr);
    EXPECT_EQ(asset->createCanvasImplement(nullptr), nullptr);
}

TEST(Live2dDataAssetTest, ChangeTokenIsTheAssetsOwn) {
    auto asset = Live2dDataAsset::create(std::make_shared<CubismDataAsset>(),
                                         ModelAssetMeshBased::CommonContract::defaulted, nullptr);
    l2dfixed::ILive2dRuntimeConfigOverrider& overrider = *asset;
    // The tag is a snapshot: it validates as long as the asset's current tag is unchanged, so a
    // holder notices a change by comparing the two.
    SystemUtility::UniformTag tag = overrider.uniformFlag();
    EXPECT_FALSE(asset->isContentModified(tag));
    EXPECT_TRUE(tag.validate(overrider.uniformFlag()));
    // The reset has to make the snapshot stale, otherwise its holder would go on using the old
    // contract.
    asset->resetContract(ModelAssetMeshBased::CommonContract::zero);
    EXPECT_FALSE(tag.validate(overrider.uniformFlag()));
}

TEST(Live2dDataAssetTest, IsAllTextureMipmapTable) {
    auto mipped = [] { return engine::Texture2D::create(8, 8, engine::TextureFormat::RGBA32, true); };
    auto plain = [] { return engine::Texture2D::create(8, 8, engine::TextureFormat::RGBA32, false); };
    // At 1 x 1 there is nothing to halve, so the texture has one level even with mipmaps
    // requested; 8 x 8 gives four (8, 4, 2, 1).
    auto tiny = [] { return engine::Texture2D::create(1, 1, engine::TextureFormat::RGBA32, true); };
    struct Case {
        const char* name;
        std::shared_ptr<CubismDataAsset> data;
        bool expected;
    };
    // One failing entry makes the answer false, and a missing texture fails. With no entries, or
    // no data asset, nothing can fail and the answer is true.
    const std::vector<Case> cases = {
        {"empty table", withTextures({}), true},
        {"all mipped", withTextures({mipped(), mipped()}), true},
        {"one without mips", withTextures({mipped(), plain()}), false},
        {"an entry without texture", withTextures({mipped(), nullptr}), false},
        {"a single mip level", withTextures({tiny()}), false},
        {"no data asset", nullptr, true},
    };
    for (const auto& c : cases) {
        auto asset = Live2dDataAsset::create(c.data, ModelAssetMeshBased::CommonContract::defaulted, nullptr);
        EXPECT_EQ(asset->isAllTextureMipmap(), c.expected) << c.name;
    }
}

} // namespace
