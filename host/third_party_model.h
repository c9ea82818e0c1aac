#pragma once

// LauncherInterface::ThirdPartyModel: the model factory that start-up stores among the launcher's
// running interfaces; the asset pipeline's model-instance loads call it to turn a loaded engine
// object into a model asset. Each operation makes a new asset, or gives null for a base object of
// the wrong kind (or none). extraParams may be null.
//
// The model types are only named here (forward declarations): they live above this layer.

#include <map>
#include <memory>
#include <string>

class ModelDataAsset;
struct MeshBasedCommonContract;    // ModelAssetMeshBased::CommonContract
struct TextureBasedCommonContract; // ModelAssetTextureBased::CommonContract

namespace engine {
class Object;
class RuntimeAnimatorController;
} // namespace engine

namespace LauncherInterface {

class ThirdPartyModel {
public:
    using ExtraParams = std::map<std::string, std::string, std::less<>>;

    virtual ~ThirdPartyModel() = default;

    // From a rigged-model data asset.
    virtual std::shared_ptr<ModelDataAsset> getLive2dAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                           const MeshBasedCommonContract& contract,
                                                           std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                           const ExtraParams* extraParams) = 0;
    // From a skeleton data asset of the skeletal runtime.
    virtual std::shared_ptr<ModelDataAsset> getSpineAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                          const MeshBasedCommonContract& contract,
                                                          std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                          const ExtraParams* extraParams) = 0;
    // From a texture of any kind.
    virtual std::shared_ptr<ModelDataAsset> getTextureModelAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                                 const TextureBasedCommonContract& contract,
                                                                 std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                                 const ExtraParams* extraParams) = 0;
};

} // namespace LauncherInterface
