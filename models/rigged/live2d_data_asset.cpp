/*
 * Assembles a rigged model's asset from its parts, builds run-time implements from that asset plus
 * a parameter source, and reports whether its textures are mipmapped. The implements receive the
 * asset itself by reference.
 */
#include "models/rigged/live2d_data_asset.h"

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/model_live2d_implement.h"
#include "platform/engine/texture.h"

ENGINE_DEFINE_TYPE(l2dfixed::Live2dDataAsset,
                   {.fullName = "l2dfixed.Live2dDataAsset", .base = &ModelAssetMeshBased::staticType})

namespace l2dfixed {

std::shared_ptr<Live2dDataAsset> Live2dDataAsset::create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                         const CommonContract& contract,
                                                         std::shared_ptr<engine::RuntimeAnimatorController> animatorController) {
    auto asset = std::make_shared<Live2dDataAsset>();
    // A null data asset or controller is stored as it is; isAllTextureMipmap therefore tests for a
    // missing data asset before it reads the table.
    asset->m_cubismDataAsset = std::move(dataAsset);
    asset->resetContract(contract);
    asset->m_animatorController = std::move(animatorController);
    return asset;
}

std::shared_ptr<RuntimeModelImplement>
Live2dDataAsset::createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    if (!source)
        return nullptr;
    // The source is moved on only after the null test, since the local pointer is empty from here
    // on.
    return std::make_shared<ModelLive2DImplement>(*this, std::move(source));
}

std::shared_ptr<RuntimeModelImplement>
Live2dDataAsset::createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) {
    if (!source)
        return nullptr;
    return std::make_shared<ModelLive2DImplement>(*this, std::move(source));
}

bool Live2dDataAsset::isAllTextureMipmap() const {
    if (!m_cubismDataAsset) {
        return true;
    }
    for (const auto& entry : m_cubismDataAsset->m_textures) {
        // A mip count of 1 is the base level alone, so 1 fails and 2 passes; the first failing
        // entry settles the answer.
        if (!entry.asset || entry.asset->mipmapCount() <= 1) {
            return false;
        }
    }
    return true;
}

} // namespace l2dfixed
