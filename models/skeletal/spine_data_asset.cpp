/*
 * Puts together the skeletal model asset and makes the runtime implements that hosts run from it.
 * A host passes its parameter source to one of the two create operations, and each call gives a
 * separate implement tied to this asset. The skeleton data is shared between them, and the mip
 * query walks it afresh on each call, so no cached answer can go stale.
 */
#include "models/skeletal/spine_data_asset.h"

#include "models/skeletal/model_spine_implement.h"
#include "platform/engine/material.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skeleton_data_asset.h"

ENGINE_DEFINE_TYPE(spinefixed::SpineDataAsset,
                   {.fullName = "spinefixed.SpineDataAsset", .base = &ModelAssetMeshBased::staticType})
ENGINE_DEFINE_TYPE(spinefixed::SeekerForSpineModel,
                   {.fullName = "spinefixed.SeekerForSpineModel", .base = &engine::Behaviour::staticType})

namespace spinefixed {

std::shared_ptr<SpineDataAsset> SpineDataAsset::create(std::shared_ptr<skeletal::SkeletonDataAsset> skeletonAsset,
                                                       const CommonContract& contract,
                                                       std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                       int graphicDepth) {
    auto asset = std::make_shared<SpineDataAsset>();
    asset->m_skeletonDataAsset = std::move(skeletonAsset);
    asset->resetContract(contract);
    asset->m_animatorController = std::move(animatorController);
    asset->m_graphicDepth = graphicDepth;
    return asset;
}

std::shared_ptr<RuntimeModelImplement>
SpineDataAsset::createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    // Without a parameter source there is no implement, so callers must be ready for null.
    if (!source)
        return nullptr;
    return std::make_shared<ModelSpineImplement>(*this, std::move(source));
}

std::shared_ptr<RuntimeModelImplement>
SpineDataAsset::createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    if (!source)
        return nullptr;
    // The same class as for the renderer; what differs for a UI host is that it uses the
    // implement's canvas facet.
    return std::make_shared<ModelSpineImplement>(*this, std::move(source));
}

bool SpineDataAsset::isAllTextureMipmap() const {
    // With no skeleton data, no atlases or only null atlases, nothing contradicts the claim and
    // the answer is true.
    if (!m_skeletonDataAsset)
        return true;
    for (const std::shared_ptr<skeletal::AtlasAsset>& atlas : m_skeletonDataAsset->atlasAssets()) {
        if (!atlas)
            continue;
        for (const std::shared_ptr<engine::Material>& material : atlas->materials()) {
            std::shared_ptr<engine::Texture> texture = material ? material->mainTexture() : nullptr;
            // One failing material settles the answer: mip counts 5 and 1 give false, as does a
            // destroyed texture.
            if (!texture || !texture->isAlive() || texture->mipmapCount() <= 1)
                return false;
        }
    }
    return true;
}

// Returned by value as the initializer of meshSettings, so each NativeSettings can be tuned
// without touching the others. Only zSpacing departs from the runtime's defaults.
skeletal::MeshGenerator::Settings NativeSettings::myDefaultMeshSetting() {
    skeletal::MeshGenerator::Settings settings = skeletal::MeshGenerator::Settings::defaultSettings();
    settings.zSpacing = kZSpacing;
    return settings;
}

} // namespace spinefixed
