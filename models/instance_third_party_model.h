#pragma once

// InstanceThirdPartyModel: the host's model factory, stored by start-up among the launcher's
// running interfaces. Making it lets texture model assets make their implements.
//
//   getLive2dAsset        a rigged data asset (or one of a derived class) -> a rigged model asset
//   getSpineAsset         a skeleton data asset -> a skeletal model asset of depth 16, or of the
//                         decimal 32-bit integer under "graphicDepth" (a sign and surrounding white
//                         space allowed; anything else, or a value out of range, keeps 16)
//   getTextureModelAsset  any texture kind -> a texture model asset
// Anything else, a destroyed object or none gives none. Each call makes a new asset.

#include "host/third_party_model.h"

#include <string_view>

class InstanceThirdPartyModel final : public LauncherInterface::ThirdPartyModel {
public:
    static constexpr std::string_view kGraphicDepthKey = "graphicDepth";

    InstanceThirdPartyModel();
    // The depth the extra parameters ask for, else the skeletal asset's default.
    static int graphicDepthOf(const ExtraParams* extraParams);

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
