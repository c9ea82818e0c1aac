/*
 * Registers the asset types, turns placement contracts into rectangles around their pivot, and
 * hands out runtime implements. The base class yields none; TextureModelDataAsset forwards both
 * create operations to one static maker function, telling it which kind of host is asking.
 * Changing a contract through resetContract also marks the content modified, which is how
 * implements holding an older tag learn that their caches are out of date.
 */
#include "models/core/model_data_asset.h"

#include "platform/engine/animator.h"
#include "platform/engine/texture.h"
#include "util/miscellaneous_utility.h"

ENGINE_DEFINE_TYPE(ModelDataAsset, {.fullName = "ModelDataAsset", .base = &engine::ScriptableAsset::staticType,
                                    .flags = engine::TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(ModelAssetMeshBased, {.fullName = "ModelAssetMeshBased", .base = &ModelDataAsset::staticType,
                                         .flags = engine::TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(ModelAssetTextureBased, {.fullName = "ModelAssetTextureBased",
                                            .base = &ModelDataAsset::staticType, .flags = engine::TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(TextureModelDataAsset, {.fullName = "TextureModelDataAsset",
                                           .base = &ModelAssetTextureBased::staticType})

std::shared_ptr<RuntimeModelImplement>
ModelDataAsset::createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource>) {
    return nullptr;
}

std::shared_ptr<RuntimeModelImplement>
ModelDataAsset::createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource>) {
    return nullptr;
}

const MeshBasedCommonContract MeshBasedCommonContract::zero{0.0f, 0.0f, {0.0f, 0.0f}, 0.0f};
const MeshBasedCommonContract MeshBasedCommonContract::defaulted{1.0f, 1.0f, {0.5f, 0.5f}, 1.0f};

// With a 200x100 clip and pivot x 0.25 the rectangle spans x -50 to 150; flipX moves the pivot to
// 0.75 and the span to -150 to 50.
engine::Rect MeshBasedCommonContract::getClipRect(bool flipX, bool flipY) const {
    return MiscellaneousUtility::rectAsPivot(MiscellaneousUtility::AsFlippedPivot(rectPivot, flipX, flipY), clipSize());
}

// Same placement as getClipRect but in render texture pixels: a resolutionScale of 2 doubles both
// the size and the offset from the pivot.
engine::Rect MeshBasedCommonContract::getVertexRect(bool flipX, bool flipY) const {
    return MiscellaneousUtility::rectAsPivot(MiscellaneousUtility::AsFlippedPivot(rectPivot, flipX, flipY),
                                             getResolution());
}

// Starts from a 1x1 contract, not the all-zero one, so the rectangles have an area before any
// contract is set.
ModelAssetMeshBased::ModelAssetMeshBased() : m_commonContract(CommonContract::defaulted) {}

// An equal contract is not filtered out: each call invalidates the tags taken before it.
void ModelAssetMeshBased::resetContract(const CommonContract& canvasContract) {
    m_commonContract = canvasContract;
    markContentModified();
}

// A unit quad around its centre, -0.5 to 0.5 on both axes, showing the whole texture.
const TextureBasedCommonContract TextureBasedCommonContract::defaulted{
    1.0f, 1.0f, {0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}};

engine::Rect TextureBasedCommonContract::getVertexRect() const {
    return MiscellaneousUtility::rectAsPivot(rectPivot, pixelSize());
}

ModelAssetTextureBased::ModelAssetTextureBased() : m_commonContract(CommonContract::defaulted) {}

void ModelAssetTextureBased::resetContract(const CommonContract& meshContract) {
    m_commonContract = meshContract;
    markContentModified();
}

std::shared_ptr<TextureModelDataAsset>
TextureModelDataAsset::create(std::shared_ptr<engine::Texture> texture, const CommonContract& contract,
                              std::shared_ptr<engine::RuntimeAnimatorController> animatorController) {
    auto asset = std::make_shared<TextureModelDataAsset>();
    asset->m_textureAsset = std::move(texture);
    asset->m_commonContract = contract;
    // The contract was written straight to the field, bypassing resetContract, so the mark has to
    // be set here.
    asset->markContentModified();
    asset->m_animatorController = std::move(animatorController);
    return asset;
}

std::shared_ptr<RuntimeModelImplement>
TextureModelDataAsset::createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    // The maker is shared by all texture assets; false asks for the scene host's implement, and
    // createCanvasImplement passes true.
    return s_implementMaker ? s_implementMaker(*this, std::move(source), false) : nullptr;
}

std::shared_ptr<RuntimeModelImplement>
TextureModelDataAsset::createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    return s_implementMaker ? s_implementMaker(*this, std::move(source), true) : nullptr;
}
