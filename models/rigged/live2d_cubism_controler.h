#pragma once

// l2dfixed::Live2dCubismControler: the controller of one rigged model instance. It binds itself to
// the model (through the model's rebind rule), builds the controls from the data asset, keeps the
// mesh and flip matrices and hands their product (flip x mesh) to the renderer control, answers the
// per-frame request for the combined mesh, and is the clock of every animation fade.
//
// The model owns its controller; the controller refers to its model weakly (model() is null once
// the model is gone).
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_renderer.h"
#include "platform/engine/math.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Mesh;
}

namespace l2dfixed {

class Live2dCubismModel;
class Live2dCubismAnimator;
class Live2dCubismParamGroupControl;
class Live2dCubismPhysicsControl;
class Live2dCubismMaskControl;

class Live2dCubismControler : public std::enable_shared_from_this<Live2dCubismControler> {
public:
    using RebindRuleForModel =
        std::function<bool(const std::shared_ptr<Live2dCubismModel>&, const std::shared_ptr<Live2dCubismControler>&)>;

    Live2dCubismControler(const std::shared_ptr<Live2dCubismModel>& model, std::shared_ptr<CubismDataAsset> dataAsset,
                          RebindRuleForModel rebindRule);

    // Makes a controller and binds it; only when the rule accepts it are the controls built and the
    // renderer matrix set. False when the rule refuses (the controller is then kept by no one).
    static bool initialForModel(const std::shared_ptr<Live2dCubismModel>& model, std::shared_ptr<CubismDataAsset> dataAsset,
                                RebindRuleForModel bindFunction, const engine::Matrix4x4& meshMartix,
                                bool scaleByPixelsPerUnit);
    // The rule with (model, this); true when it accepts and the model's controller is this one.
    bool rebindForModel();
    // Builds the controls from the data asset, in the order that fixes the asset's reads.
    void reloadFromAsset();

    // Stores the switch when it differs; switching on re-initialises the physics.
    void enablePhysics(bool isEnabled);

    // The renderer control holds flip x mesh; both need it (nothing is handed on without it).
    void setRendererFlip(bool flipX, bool flipY);
    // mesh = meshMartix x scale(unit), unit = the canvas pixels per unit when asked, else 1.
    void setRendererMatrix(const engine::Matrix4x4& meshMartix, bool scaleByPixelsPerUnit);
    // The masks' step, then the renderer control's mesh update; null outputs and None without a
    // renderer control.
    RendererUpdateFlag fillMesh(std::shared_ptr<engine::Mesh>& mesh,
                                std::optional<Live2dCubismRendererControl::MaterialList>& materials,
                                std::optional<Live2dCubismRendererControl::BlockList>& materialBlocks);
    // Right after the core evaluated the model: the renderer control reads the changed drawables.
    void onModelUpdated(const rigmesh::CoreModel* unmanageredModel);
    // The engine's scaled game time in seconds; one value for the whole frame.
    static float getCurrentTime();

    // The animator's and the physics control's steps of the model's frame; nothing until they exist.
    void updateCommanded();
    void updateDynamic();
    void ForceUpdateNow() {}

    const std::shared_ptr<CubismDataAsset>& dataAsset() const { return m_dataAsset; }
    std::shared_ptr<Live2dCubismModel> model() const { return m_model.lock(); }
    const std::shared_ptr<Live2dCubismRendererControl>& rendererControl() const { return m_renderers; }
    const Live2dCubismRendererControl::RendererFetcher& rendererFetcher() const { return m_rendererFetcher; }
    // flip x mesh, as the renderer control holds it (identity without one).
    engine::Matrix4x4 rendererMatrix() const;
    const engine::Matrix4x4& meshMatrix() const { return m_meshMatrix; }
    const engine::Matrix4x4& flipMatrix() const { return m_flipMatrix; }
    const std::shared_ptr<Live2dCubismParamGroupControl>& eyeBlinkGroup() const { return m_eyeBlinkControl; }
    // The animator, made on first request (null without a model); reloadFromAsset drops it.
    std::shared_ptr<Live2dCubismAnimator> animationControl();
    std::shared_ptr<Live2dCubismAnimator> ensuredAnimatior() { return animationControl(); }
    const std::shared_ptr<Live2dCubismPhysicsControl>& physicsControl() const { return m_physicsControl; }
    const std::shared_ptr<Live2dCubismMaskControl>& maskControl() const { return m_maskControl; }

private:
    void applyRendererMatrix();

    std::weak_ptr<Live2dCubismModel> m_model;
    std::shared_ptr<CubismDataAsset> m_dataAsset;
    RebindRuleForModel m_rebindRule;
    engine::Matrix4x4 m_meshMatrix = engine::Matrix4x4::identity();
    engine::Matrix4x4 m_flipMatrix = engine::Matrix4x4::identity();
    std::shared_ptr<Live2dCubismRendererControl> m_renderers;
    Live2dCubismRendererControl::RendererFetcher m_rendererFetcher;
    std::shared_ptr<Live2dCubismParamGroupControl> m_eyeBlinkControl;
    std::shared_ptr<Live2dCubismMaskControl> m_maskControl;
    std::shared_ptr<Live2dCubismPhysicsControl> m_physicsControl;
    std::shared_ptr<Live2dCubismAnimator> m_animationControl;
};

} // namespace l2dfixed
