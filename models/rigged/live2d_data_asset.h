#pragma once

// l2dfixed::ILive2dRuntimeConfigOverrider: a source of a rigged model's run-time options, with a
// change token that moves whenever the options change.
//
// l2dfixed::Live2dDataAsset: the model asset of a rigged model: a mesh-based model asset wrapping a
// CubismDataAsset, an animator controller and the model's default run-time options. Both create
// operations make a new ModelLive2DImplement of the asset (none for a null parameter source).

#include "models/core/model_data_asset.h"
#include "models/rigged/live2d_runtime_config.h"
#include "util/uniform_mark.h"

#include <memory>

namespace engine {
class RuntimeAnimatorController;
}

namespace l2dfixed {

class CubismDataAsset;

class ILive2dRuntimeConfigOverrider {
public:
    virtual ~ILive2dRuntimeConfigOverrider() = default;
    virtual SystemUtility::UniformTag uniformFlag() = 0;
    virtual Live2dRuntimeConfig config() = 0;
};

class Live2dDataAsset final : public ModelAssetMeshBased, public ILive2dRuntimeConfigOverrider {
    ENGINE_OBJECT(Live2dDataAsset)
public:
    using RuntimeConfig = Live2dRuntimeConfig;
    using AutoEyeblinkConfig = Live2dAutoEyeblinkConfig;

    Live2dDataAsset() = default;
    // A new asset with the data asset, the contract (content marked modified) and the controller.
    static std::shared_ptr<Live2dDataAsset> create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                   const CommonContract& contract,
                                                   std::shared_ptr<engine::RuntimeAnimatorController> animatorController);

    // Implements (the same implement type for the scene and the UI host).
    std::shared_ptr<RuntimeModelImplement>
    createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<RuntimeModelImplement>
    createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return m_animatorController; }

    // Run-time options: the asset's own change token and its defaults.
    SystemUtility::UniformTag uniformFlag() override { return ModelDataAsset::uniformFlag(); }
    Live2dRuntimeConfig config() override { return m_defaultConfigs; }

    const std::shared_ptr<CubismDataAsset>& modelDataAsset() const { return m_cubismDataAsset; }
    const RuntimeConfig& defaultConfigs() const { return m_defaultConfigs; }
    // True when every texture of the data asset's table has more than one mip level (an entry
    // without texture counts as not mipped); true for an empty table or without data asset.
    bool isAllTextureMipmap() const;

private:
    std::shared_ptr<CubismDataAsset> m_cubismDataAsset;
    std::shared_ptr<engine::RuntimeAnimatorController> m_animatorController;
    RuntimeConfig m_defaultConfigs = RuntimeConfig::defaulted();
};

} // namespace l2dfixed
