/*
 * Passes a host's new implement on to its seekers, keeps an animator's controller in step with the
 * asset, and tracks a model asset that may be destroyed while held.
 */
#include "models/core/model_controller.h"

#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/node.h"

ENGINE_DEFINE_TYPE(IModelController, {.fullName = "IModelController", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IModelSeeker, {.fullName = "IModelSeeker", .flags = engine::TypeFlags::Interface})

void relayModelSeekers(engine::Node& node, IModelController& source) {
    for (engine::Component* component : node.getComponents(IModelSeeker::staticType())) {
        engine::WeakRef<engine::Component> alive(component);
        if (alive)
            dynamic_cast<IModelSeeker&>(*component).onRuntimeImplementChanged(source);
    }
}

bool putAnimatorController(engine::Animator* animator, ModelDataAsset* asset, bool isEnable) {
    if (animator == nullptr)
        return false;
    std::shared_ptr<engine::RuntimeAnimatorController> controller =
        isEnable && asset != nullptr ? asset->getAnimatorController() : nullptr;
    // A controller that is already in place is not assigned again, while null over null is.
    if (animator->runtimeAnimatorController() == nullptr || animator->runtimeAnimatorController() != controller)
        animator->setRuntimeAnimatorController(std::move(controller));
    // True says that there is an animator, not that its controller changed.
    return true;
}

ModelDataAsset* ModelAssetSlot::live() const { return m_asset && m_asset->isAlive() ? m_asset.get() : nullptr; }

bool ModelAssetSlot::replace(std::shared_ptr<ModelDataAsset> asset) {
    if (asset && !asset->isAlive())
        asset.reset();
    // Comparing with live() makes a destroyed held asset equal to none, so passing null then asks
    // for no rebuild.
    if (asset.get() != live()) {
        m_asset = std::move(asset);
        return true;
    }
    if (!asset)
        m_asset.reset(); // forget a destroyed one
    return false;
}
