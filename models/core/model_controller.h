#pragma once

// IModelController: what a model host (the scene host ModelRenderer, the UI host ModelGraphic)
// offers the native-module operations, the event adapters and the animator behaviours.
// IModelSeeker: a component on a host's node that follows the host; the host tells each one, in
// the node's component order, whenever it has built and bound a new implement.

#include "models/core/runtime_model_implement.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/type.h"

#include <memory>

namespace engine {
class Animator;
class Node;
} // namespace engine

class ModelDataAsset;

class IModelController {
    ENGINE_INTERFACE(IModelController)
public:
    using ImplementChanged = engine::Event<IModelController&>;

    virtual ~IModelController() = default;
    virtual RuntimeModelImplement::ModelParameterSource& parameterSource() = 0;
    // The implement of the current asset, built and bound on demand (null when the asset yields
    // none). Keep it as a std::weak_ptr: the host disposes of it when it lets it go.
    virtual std::shared_ptr<RuntimeModelImplement> runtimeImplement() = 0;
    // The asset; null when none is set or it was destroyed.
    virtual std::shared_ptr<ModelDataAsset> modelAsset() const = 0;
    virtual void setModelAsset(std::shared_ptr<ModelDataAsset> asset) = 0;
    // Listeners hear of each new implement, after it was bound, with the host.
    virtual engine::EventBase::ListenerId addOnRuntimeImplementChanged(ImplementChanged::Listener listener) = 0;
    virtual bool removeOnRuntimeImplementChanged(engine::EventBase::ListenerId id) = 0;
    // Puts the asset's animator controller (none when isEnable is false) on the node's animator;
    // false when the node has no animator.
    virtual bool updateAnimation(bool isEnable) = 0;
};

class IModelSeeker {
    ENGINE_INTERFACE(IModelSeeker)
public:
    virtual ~IModelSeeker() = default;
    virtual void onRuntimeImplementChanged(IModelController& source) = 0;
};

// What both hosts do alike.
// Tells every IModelSeeker on the node, in component order, of source's new implement (a seeker
// destroyed by an earlier one is skipped).
void relayModelSeekers(engine::Node& node, IModelController& source);
// Gives the animator the asset's controller (none when isEnable is false or there is no asset)
// when its controller is none or another; false without an animator.
bool putAnimatorController(engine::Animator* animator, ModelDataAsset* asset, bool isEnable);

// A host's model asset: a destroyed asset reads as none.
class ModelAssetSlot {
public:
    ModelDataAsset* live() const;
    std::shared_ptr<ModelDataAsset> shared() const { return live() != nullptr ? m_asset : nullptr; }
    // Takes the asset (a destroyed one counts as none); true when it differs from the live one,
    // so the host rebuilds. Setting none over a destroyed asset forgets it and answers false.
    bool replace(std::shared_ptr<ModelDataAsset> asset);

private:
    std::shared_ptr<ModelDataAsset> m_asset;
};
