/*
 * Turns a loosely typed engine object into a model asset: each getter casts the object to the
 * class its model kind needs, gives null if that fails or the object is no longer alive, and
 * otherwise passes it on with the contract and the animator controller to that kind's create. Only
 * the skeletal getter looks at the extra parameters, from which graphicDepthOf takes one number.
 * The getters keep no state between calls.
 */
#include "models/instance_third_party_model.h"

#include "assets/native_resource_common.h"
#include "models/core/model_data_asset.h"
#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_data_asset.h"
#include "models/skeletal/spine_data_asset.h"
#include "models/model_texture_implement.h"
#include "platform/engine/animator.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/skeleton_data_asset.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

InstanceThirdPartyModel::InstanceThirdPartyModel() { ModelTextureImplement::registerWithAsset(); }

std::shared_ptr<ModelDataAsset>
InstanceThirdPartyModel::getLive2dAsset(const std::shared_ptr<engine::Object>& baseModel,
                                        const MeshBasedCommonContract& contract,
                                        std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                        const ExtraParams*) {
    // The pointer cast gives null for a null object as well as for one of another class, so one
    // test covers both. isAlive is asked separately because a shared pointer can still hold an
    // object that the engine has destroyed.
    auto data = std::dynamic_pointer_cast<l2dfixed::CubismDataAsset>(baseModel);
    if (!data || !data->isAlive())
        return nullptr;
    return l2dfixed::Live2dDataAsset::create(std::move(data), contract, std::move(animatorController));
}

int InstanceThirdPartyModel::graphicDepthOf(const ExtraParams* extraParams) {
    const int fallback = spinefixed::SpineDataAsset::defaultGraphicDepth();
    if (extraParams == nullptr)
        return fallback;
    auto found = extraParams->find(kGraphicDepthKey);
    if (found == extraParams->end())
        return fallback;
    std::string message;
    // Parsed as 64 bits so that the range test sees the real number: "4294967297" is rejected
    // here, where a plain narrowing to 32 bits would turn it into 1. The parser's message is
    // dropped, as a bad value only means the fallback.
    const std::optional<int64_t> value = NativeResourceCommon::parseInt64(found->second, message);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int>(*value);
}

std::shared_ptr<ModelDataAsset>
InstanceThirdPartyModel::getSpineAsset(const std::shared_ptr<engine::Object>& baseModel,
                                       const MeshBasedCommonContract& contract,
                                       std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                       const ExtraParams* extraParams) {
    auto skeleton = std::dynamic_pointer_cast<skeletal::SkeletonDataAsset>(baseModel);
    if (!skeleton || !skeleton->isAlive())
        return nullptr;
    return spinefixed::SpineDataAsset::create(std::move(skeleton), contract, std::move(animatorController),
                                              graphicDepthOf(extraParams));
}

std::shared_ptr<ModelDataAsset>
InstanceThirdPartyModel::getTextureModelAsset(const std::shared_ptr<engine::Object>& baseModel,
                                              const TextureBasedCommonContract& contract,
                                              std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                              const ExtraParams*) {
    // The cast goes to the base texture class, so the kind of texture is not looked at here.
    auto texture = std::dynamic_pointer_cast<engine::Texture>(baseModel);
    if (!texture || !texture->isAlive())
        return nullptr;
    return TextureModelDataAsset::create(std::move(texture), contract, std::move(animatorController));
}
