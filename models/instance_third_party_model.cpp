#include "models/instance_third_party_model.h"

#include "models/core/model_data_asset.h"
#include "models/model_texture_implement.h"
#include "platform/engine/animator.h"
#include "platform/engine/texture.h"

InstanceThirdPartyModel::InstanceThirdPartyModel() { ModelTextureImplement::registerWithAsset(); }

std::shared_ptr<ModelDataAsset> InstanceThirdPartyModel::getLive2dAsset(const std::shared_ptr<engine::Object>&,
                                                                        const MeshBasedCommonContract&,
                                                                        std::shared_ptr<engine::RuntimeAnimatorController>,
                                                                        const ExtraParams*) {
    return nullptr;
}

std::shared_ptr<ModelDataAsset> InstanceThirdPartyModel::getSpineAsset(const std::shared_ptr<engine::Object>&,
                                                                       const MeshBasedCommonContract&,
                                                                       std::shared_ptr<engine::RuntimeAnimatorController>,
                                                                       const ExtraParams*) {
    return nullptr;
}

std::shared_ptr<ModelDataAsset>
InstanceThirdPartyModel::getTextureModelAsset(const std::shared_ptr<engine::Object>& baseModel,
                                              const TextureBasedCommonContract& contract,
                                              std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                              const ExtraParams*) {
    auto texture = std::dynamic_pointer_cast<engine::Texture>(baseModel);
    if (!texture || !texture->isAlive())
        return nullptr;
    return TextureModelDataAsset::create(std::move(texture), contract, std::move(animatorController));
}
