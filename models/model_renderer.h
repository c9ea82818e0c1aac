#pragma once

// ModelRenderer: the scene host of a model asset. It requires a mesh filter and a mesh renderer
// (added with it) and is at most one per node. It asks its asset for a renderer-mode implement,
// drives it every frame and copies the implement's mesh, materials and per-material blocks into the
// node's filter and renderer.
//
// Frame order:
//   update       clear the display once when marked; without an asset let the implement go;
//                build the implement on demand (a miss logs "model runtime implement miss for {0}!"
//                with the asset's class name and the host as context); updateModel(frame time)
//   late update  the same steps (the miss is logged again), lateUpdateModel, then the mesh display
//   will render  the main camera: renderingUpdateModel; a camera whose culling mask holds the
//                node's layer: drawOnRenderer of an implement with a positive facet and no mesh facet
// The implement is let go of (disposed and dropped) when the asset changes, becomes none or is
// destroyed, on start, when animation wrote values into the host, on the editor reset and validate
// hooks, and when a new implement lacks both a mesh and a positive facet. It is rebuilt on next
// use: runtimeImplement() in the frame of an asset change already gives it bound, with the
// listeners told once.
//
// Clearing the display gives the filter one empty mesh that the host makes once and keeps, so a
// display cleared every frame makes nothing. Flip, colour and scale changes never rebuild: the
// implement's change check handles them. Main thread only.

#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "models/core/runtime_model_implement.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/render_callbacks.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class MeshFilter;
class MeshRenderer;
class Mesh;
} // namespace engine

class ModelRenderer final : public engine::Behaviour, public IModelController, public engine::IWillRenderObject {
    ENGINE_OBJECT(ModelRenderer)
public:
    // Flips and animation scale are the host's fields; renderer scale (0.01) and colour (white)
    // are the base's. Reads the defaults once the host is gone.
    class ParameterSource final : public RuntimeModelImplement::ModelParameterSource {
    public:
        explicit ParameterSource(ModelRenderer& owner) : m_owner(owner) {}
        void setFlipX(bool value) override;
        bool flipX() const override;
        void setFlipY(bool value) override;
        bool flipY() const override;
        void setAnimationScale(float value) override;
        float animationScale() const override;

    private:
        engine::WeakRef<ModelRenderer> m_owner;
    };

    ModelRenderer();

    // IModelController.
    RuntimeModelImplement::ModelParameterSource& parameterSource() override { return *m_parameterSource; }
    std::shared_ptr<RuntimeModelImplement> runtimeImplement() override;
    std::shared_ptr<ModelDataAsset> modelAsset() const override;
    void setModelAsset(std::shared_ptr<ModelDataAsset> asset) override { setModelAsset(std::move(asset), false); }
    engine::EventBase::ListenerId addOnRuntimeImplementChanged(ImplementChanged::Listener listener) override;
    bool removeOnRuntimeImplementChanged(engine::EventBase::ListenerId id) override;
    bool updateAnimation(bool isEnable) override { return updateAnimationIfExist(isEnable); }

    // Asset. A different asset (a destroyed one counts as none) lets the implement go and clears the
    // display; with updateToAnimatorIfExist the node's animator then gets the asset's controller.
    void setModelAsset(std::shared_ptr<ModelDataAsset> dataAsset, bool updateToAnimatorIfExist);
    // The node's animator (if any) gets the asset's controller (none when isEnable is false or
    // there is no asset) when its controller is none or another; false without an animator.
    bool updateAnimationIfExist(bool isEnable);

    // Display parameters.
    bool AnchorFlipX() const { return m_flipX; }
    void setAnchorFlipX(bool value) { m_flipX = value; }
    bool AnchorFlipY() const { return m_flipY; }
    void setAnchorFlipY(bool value) { m_flipY = value; }
    float animationScale() const { return m_animationScale; }
    void setAnimationScale(float value) { m_animationScale = value; }

    // Bound nodes and equipped sprites, as node templates set them. Changes apply when the implement
    // is next built.
    std::vector<RuntimeModelImplement::keyScaledNodePair>& guideNodePairList() { return m_guideNodePairList; }
    std::vector<RuntimeModelImplement::keyTramsformNodePair>& boneNodePairList() { return m_boneNodePairList; }
    std::vector<RuntimeModelImplement::keySpritePair>& equipSpritePairList() { return m_equipSpritePairList; }
    // Stores sprite and material in the first pair of that key and passes them to the implement;
    // false when no pair holds the key (none is added).
    bool modifySpriteEquip(const std::string& key, std::shared_ptr<engine::Sprite> sprite,
                           std::shared_ptr<engine::Material> material);

    // Cache and display.
    // Disposes of the implement (if any) and drops it.
    void setRuntimeCacheDirty();
    // The filter gets the host's one empty mesh, the renderer no materials.
    void clearDisplay();
    // The implement's mesh facet, or null.
    RuntimeModelImplement::IMeshImplement* getMeshImplement() const;

    // Lifecycle.
    void start() override { setRuntimeCacheDirty(); }
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onDidApplyAnimationProperties() override { setRuntimeCacheDirty(); }
    void onEditorReset() override { setRuntimeCacheDirty(); }
    void onEditorValidate() override { setRuntimeCacheDirty(); }
    void onWillRenderObject(engine::Camera& camera) override;

private:
    ModelDataAsset* liveAsset() const;
    // The display, asset and implement steps of update and late update; null when there is none.
    std::shared_ptr<RuntimeModelImplement> prepareFrame();
    void tryPrepareRuntimeCache();
    void rebindBoneNodesForImplement(RuntimeModelImplement& implement);
    void tryMeshDisplay(RuntimeModelImplement& implement);
    void relaySeekers();

    bool m_isDisplayDirty = true;
    std::shared_ptr<ParameterSource> m_parameterSource;
    std::shared_ptr<RuntimeModelImplement> m_rendererImplement;
    ImplementChanged m_onRuntimeImplementChanged;
    std::vector<RuntimeModelImplement::keyScaledNodePair> m_guideNodePairList;
    std::vector<RuntimeModelImplement::keyTramsformNodePair> m_boneNodePairList;
    std::vector<RuntimeModelImplement::keySpritePair> m_equipSpritePairList;
    ModelAssetSlot m_modelData;
    bool m_flipX = false;
    bool m_flipY = false;
    float m_animationScale = 1.0f;
    std::shared_ptr<engine::Mesh> m_emptyMesh;
};
