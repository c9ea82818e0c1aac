#pragma once

// ModelGraphic: the UI host of a model asset. A maskable UI graphic (its own layout element) that
// asks its asset for a canvas-mode implement, drives it every frame, shows the implement's
// texture as its main texture (the UI layer's white texture without one) and fills its mesh from
// the implement's vertex stream, fitted into its rectangle.
//
// Frame order:
//   update       without an asset let the implement go; build it on demand (a miss logs "model
//                runtime implement miss for {0}!" with the asset's class name); updateModel(frame
//                time); take the implement's texture
//   late update  the same steps, then lateUpdateModel (the back end builds and prints its mesh)
//                and the texture again
//   camera       while the main camera renders (the canvas's own camera when the root canvas
//                renders in screen-space-camera mode): renderingUpdateModel
// The implement is let go of (disposed and dropped) when the asset changes, becomes none or is
// destroyed, when animation wrote values into the graphic, when a new implement lacks the canvas
// facet, and on destruction. Unlike the scene host, start does not let it go.
//
// Mesh fit: the stream's bounds are moved onto the rectangle's centre (not with isOffsetForAnchor),
// then scaled to the rectangle's size; localToContract maps the graphic's local positions back to
// the model's contract space, through which guide and bone nodes are bound. A stream whose bounds
// have a width or height of 0 (or not finite) is shown as it is and the mapping keeps its value.
// The graphic's colour is the model's expected colour. Main thread only.

#include "components/core/maskable_layout_graphic.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "models/core/runtime_model_implement.h"
#include "platform/engine/camera.h"
#include "platform/engine/matrix4x4.h"

#include <memory>
#include <vector>

namespace engine {
class Texture;
}

class ModelGraphic final : public MaskableLayoutGraphic, public IModelController {
    ENGINE_OBJECT(ModelGraphic)
public:
    // Flips and animation scale are the graphic's fields, the colour its UI colour; renderer scale
    // is the base's. Reads the defaults once the graphic is gone.
    class ParameterSource final : public RuntimeModelImplement::ModelParameterSource {
    public:
        explicit ParameterSource(ModelGraphic& owner) : m_owner(owner) {}
        void setFlipX(bool value) override;
        bool flipX() const override;
        void setFlipY(bool value) override;
        bool flipY() const override;
        void setAnimationScale(float value) override;
        float animationScale() const override;
        void setExpectColor(engine::Color value) override;
        engine::Color expectColor() const override;

    private:
        engine::WeakRef<ModelGraphic> m_owner;
    };

    ModelGraphic();
    ~ModelGraphic() override;

    // IModelController.
    RuntimeModelImplement::ModelParameterSource& parameterSource() override { return *m_parameterSource; }
    std::shared_ptr<RuntimeModelImplement> runtimeImplement() override;
    std::shared_ptr<ModelDataAsset> modelAsset() const override;
    void setModelAsset(std::shared_ptr<ModelDataAsset> asset) override { setModelAsset(std::move(asset), false); }
    engine::EventBase::ListenerId addOnRuntimeImplementChanged(ImplementChanged::Listener listener) override;
    bool removeOnRuntimeImplementChanged(engine::EventBase::ListenerId id) override;
    bool updateAnimation(bool isEnable) override { return updateAnimationIfExist(isEnable); }

    void setModelAsset(std::shared_ptr<ModelDataAsset> dataAsset, bool updateToAnimatorIfExist);
    bool updateAnimationIfExist(bool isEnable);

    // Display parameters.
    bool CanvasFlipX() const { return m_flipX; }
    void setCanvasFlipX(bool value) { m_flipX = value; }
    bool CanvasFlipY() const { return m_flipY; }
    void setCanvasFlipY(bool value) { m_flipY = value; }
    float animationScale() const { return m_animationScale; }
    void setAnimationScale(float value) { m_animationScale = value; }
    int renderTargetDepth() const { return m_renderTargetDepth; }
    void setRenderTargetDepth(int value) { m_renderTargetDepth = value; }
    bool isOffsetForAnchor() const { return m_offsetByAnchor; }
    // A different value marks the vertices dirty.
    void setOffsetForAnchor(bool value);

    // Bound nodes, as node templates set them; changes apply when the implement is next built.
    std::vector<RuntimeModelImplement::keyScaledNodePair>& guideNodePairList() { return m_guideNodePairList; }
    std::vector<RuntimeModelImplement::keyNodePair>& boneNodePairList() { return m_boneNodePairList; }
    const engine::Matrix4x4& localToContract() const { return m_localToContract; }

    // Cache and display.
    // Main texture none, layout, vertices and material dirty, the implement disposed and dropped.
    void setRuntimeCacheDirty();
    // Main texture none, layout, vertices and material dirty.
    void clearDisplay();
    RuntimeModelImplement::ICanvasImplement* getCanvasImplement() const;
    RuntimeModelImplement::IGraphicImplement* asGraphicImplement() const;
    std::shared_ptr<engine::Texture> getDefaultIrregularTexture() const { return nullptr; }

    // Graphic and layout.
    std::shared_ptr<engine::Texture> mainTexture() const override;
    engine::Vector2 preferredSize() const override { return nativeSize(); }
    void setNativeSize() override;
    // The size of the bounds of the implement's vertex stream; (0, 0) without one.
    engine::Vector2 nativeSize() const;

    // Lifecycle.
    void update() override;
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onDidApplyAnimationProperties() override;

protected:
    void onPopulateMesh(engine::VertexHelper& vh) override;

private:
    ModelDataAsset* liveAsset() const;
    std::shared_ptr<RuntimeModelImplement> prepareFrame();
    void tryPrepareRuntimeCache();
    void tryUpdateMainTexture();
    void rebindPointsForImplement(RuntimeModelImplement& implement);
    void onCameraRender(engine::Camera& camera);

    std::shared_ptr<engine::Texture> m_mainTexture;
    engine::Matrix4x4 m_localToContract = engine::Matrix4x4::identity();
    std::shared_ptr<ParameterSource> m_parameterSource;
    std::shared_ptr<RuntimeModelImplement> m_canvasImplement;
    ImplementChanged m_onRuntimeImplementChanged;
    std::vector<RuntimeModelImplement::keyScaledNodePair> m_guideNodePairList;
    std::vector<RuntimeModelImplement::keyNodePair> m_boneNodePairList;
    ModelAssetSlot m_modelData;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_offsetByAnchor = false;
    float m_animationScale = 1.0f;
    int m_renderTargetDepth = 16;
    engine::Camera::ListenerId m_renderListener = 0;
};
