#pragma once

// l2dfixed::SeekerForCubismModel: a component beside a model host (scene or UI) that, while the
// host's implement is a rigged one (ModelLive2DImplement), is that implement's source of run-time
// options: its own options when overriding is switched on, else the asset's defaults (with the
// asset's change token). The host tells it of every new implement (IModelSeeker); it binds itself
// when it wakes and unbinds when destroyed.
//
// Ownership: the seeker holds its implement weakly, so an implement the host has let go of is never
// touched once freed; one still alive is released from the override when the seeker moves on.
// Its own change token never moves: options set while bound are not re-applied. Main thread only.

#include "models/core/model_controller.h"
#include "models/rigged/live2d_data_asset.h"
#include "platform/engine/component.h"
#include "util/uniform_mark.h"

#include <memory>

namespace l2dfixed {

class ModelLive2DImplement;

class SeekerForCubismModel final : public engine::Behaviour, public IModelSeeker, public ILive2dRuntimeConfigOverrider {
    ENGINE_OBJECT(SeekerForCubismModel)
public:
    SeekerForCubismModel() = default;

    void awake() override;
    void onDestroy() override { registerTarget(nullptr); }

    // IModelSeeker.
    void onRuntimeImplementChanged(IModelController& source) override;
    // ILive2dRuntimeConfigOverrider: the own mark and options when overriding, else the asset's.
    SystemUtility::UniformTag uniformFlag() override;
    Live2dRuntimeConfig config() override;

    // Leaves the current implement's override (when it is this seeker's), then becomes the new
    // one's source of options.
    void registerTarget(const std::shared_ptr<ModelLive2DImplement>& target);
    std::shared_ptr<ModelLive2DImplement> getRuntimeImplement() const { return m_target.lock(); }

    // Node-template settings.
    bool enableOverridedConfig() const { return m_enableOverridedConfig; }
    void setEnableOverridedConfig(bool value) { m_enableOverridedConfig = value; }
    Live2dDataAsset::RuntimeConfig& overridedConfigs() { return m_overridedConfigs; }

    // The bound implement's asset, or null.
    Live2dDataAsset* getAsset() const;
    SystemUtility::UniformTag getAssetUniformFlag() const;
    Live2dDataAsset::RuntimeConfig getAssetDefaultConfig() const;

private:
    static std::shared_ptr<ModelLive2DImplement> riggedImplementOf(IModelController& host);

    std::weak_ptr<ModelLive2DImplement> m_target;
    SystemUtility::UniformMark m_uniformFlag = SystemUtility::UniformMark::newMark;
    bool m_enableOverridedConfig = false;
    Live2dDataAsset::RuntimeConfig m_overridedConfigs = Live2dDataAsset::RuntimeConfig::defaulted();
};

} // namespace l2dfixed
