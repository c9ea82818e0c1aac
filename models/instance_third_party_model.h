#pragma once

// InstanceThirdPartyModel: the host's model factory, stored by start-up among the launcher's
// running interfaces. Making it lets texture model assets make their implements.
//
// FIXME: the rigged and skeletal models answer none until their model assets join.

#include "host/third_party_model.h"

class InstanceThirdPartyModel final : public LauncherInterface::ThirdPartyModel {
public:
    InstanceThirdPartyModel();

    std::shared_ptr<ModelDataAsset> getLive2dAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                   const MeshBasedCommonContract& contract,
                                                   std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                   const ExtraParams* extraParams) override;
    std::shared_ptr<ModelDataAsset> getSpineAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                  const MeshBasedCommonContract& contract,
                                                  std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                  const ExtraParams* extraParams) override;
    // A texture model of any texture kind (2D or render texture); none for another object.
    std::shared_ptr<ModelDataAsset> getTextureModelAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                         const TextureBasedCommonContract& contract,
                                                         std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                         const ExtraParams* extraParams) override;
};
