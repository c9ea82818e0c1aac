/*
 * Binds one rigged implement at a time and answers its requests for run-time options. awake and
 * onRuntimeImplementChanged both reduce a host to its rigged implement, or null, and pass it to
 * registerTarget, the one place where m_target changes. uniformFlag and config branch on the same
 * switch, so the change token and the options come from the same source.
 */
#include "models/rigged/seeker_for_cubism_model.h"

#include "models/rigged/model_live2d_implement.h"
#include "platform/engine/node.h"

ENGINE_DEFINE_TYPE(l2dfixed::SeekerForCubismModel,
                   {.fullName = "l2dfixed.SeekerForCubismModel", .base = &engine::Behaviour::staticType,
                    .interfaces = {&IModelSeeker::staticType}})

namespace l2dfixed {

std::shared_ptr<ModelLive2DImplement> SeekerForCubismModel::riggedImplementOf(IModelController& host) {
    return std::dynamic_pointer_cast<ModelLive2DImplement>(host.runtimeImplement());
}

void SeekerForCubismModel::awake() {
    std::shared_ptr<ModelLive2DImplement> target;
    for (engine::Component* component : node().getComponents(IModelController::staticType()))
        if (auto* host = dynamic_cast<IModelController*>(component)) {
            // The search ends at the first host, even when its implement is not rigged; the target
            // is then null and registerTarget only unbinds.
            target = riggedImplementOf(*host);
            break;
        }
    registerTarget(target);
}

void SeekerForCubismModel::onRuntimeImplementChanged(IModelController& source) { registerTarget(riggedImplementOf(source)); }

void SeekerForCubismModel::registerTarget(const std::shared_ptr<ModelLive2DImplement>& target) {
    // The old implement is reset only while it still takes its options from this seeker, so an
    // override installed since by another source stays in place.
    if (std::shared_ptr<ModelLive2DImplement> current = m_target.lock())
        if (current->runtimeConfig() == this && current->overridedConfig() != nullptr)
            current->overrideRuntimeConfig(nullptr);
    m_target = target;
    if (target && target->overridedConfig() != this)
        target->overrideRuntimeConfig(this);
}

SystemUtility::UniformTag SeekerForCubismModel::uniformFlag() {
    return m_enableOverridedConfig ? m_uniformFlag.tag() : getAssetUniformFlag();
}

Live2dRuntimeConfig SeekerForCubismModel::config() {
    return m_enableOverridedConfig ? m_overridedConfigs : getAssetDefaultConfig();
}

Live2dDataAsset* SeekerForCubismModel::getAsset() const {
    std::shared_ptr<ModelLive2DImplement> target = m_target.lock();
    return target ? dynamic_cast<Live2dDataAsset*>(target->sourceAsset()) : nullptr;
}

SystemUtility::UniformTag SeekerForCubismModel::getAssetUniformFlag() const {
    Live2dDataAsset* asset = getAsset();
    return asset != nullptr ? asset->ModelDataAsset::uniformFlag() : SystemUtility::UniformTag::alwaysDirty;
}

Live2dDataAsset::RuntimeConfig SeekerForCubismModel::getAssetDefaultConfig() const {
    Live2dDataAsset* asset = getAsset();
    // Without a bound asset the seeker's own options serve as the fallback, even with overriding
    // switched off.
    return asset != nullptr ? asset->defaultConfigs() : m_overridedConfigs;
}

} // namespace l2dfixed
