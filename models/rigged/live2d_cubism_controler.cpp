/*
 * Ties one model instance to the controls built from its data asset and forwards the steps of a
 * frame to them. A controller first has to be accepted by the rebind rule, then builds its
 * controls, then receives its renderer matrix. After that the animator, physics, drawable and mesh
 * steps are separate entry points, each doing nothing for a control that does not exist. The mesh
 * and flip matrices live here, so either can change without the other being supplied again.
 */
#include "models/rigged/live2d_cubism_controler.h"

#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_mask_control.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_physics.h"
#include "models/rigged/live2d_value_blender.h"
#include "platform/engine/engine.h"

namespace l2dfixed {

Live2dCubismControler::Live2dCubismControler(const std::shared_ptr<Live2dCubismModel>& model,
                                             std::shared_ptr<CubismDataAsset> dataAsset, RebindRuleForModel rebindRule)
    : m_model(model), m_dataAsset(std::move(dataAsset)), m_rebindRule(std::move(rebindRule)) {}

bool Live2dCubismControler::initialForModel(const std::shared_ptr<Live2dCubismModel>& model,
                                            std::shared_ptr<CubismDataAsset> dataAsset, RebindRuleForModel bindFunction,
                                            const engine::Matrix4x4& meshMartix, bool scaleByPixelsPerUnit) {
    auto controler = std::make_shared<Live2dCubismControler>(model, std::move(dataAsset), std::move(bindFunction));
    // The controller must already be held by a shared_ptr at this point, since rebindForModel
    // calls shared_from_this. On refusal the local reference goes away and nothing has been built
    // yet.
    if (!controler->rebindForModel())
        return false;
    controler->reloadFromAsset();
    // Follows the reload because applyRendererMatrix hands nothing on until a renderer control
    // exists.
    controler->setRendererMatrix(meshMartix, scaleByPixelsPerUnit);
    return true;
}

bool Live2dCubismControler::rebindForModel() {
    std::shared_ptr<Live2dCubismModel> model = m_model.lock();
    if (!model || !m_rebindRule)
        return false;
    std::shared_ptr<Live2dCubismControler> self = shared_from_this();
    // Acceptance alone is not enough: the model must also report this very object as its
    // controller, so a rule that returns true without storing it still counts as a failure.
    return m_rebindRule(model, self) && model->controler() == self;
}

void Live2dCubismControler::reloadFromAsset() {
    // With the model gone or no asset, the controls from an earlier load stay as they are.
    std::shared_ptr<Live2dCubismModel> model = m_model.lock();
    if (!model || !m_dataAsset)
        return;
    // 1. The renderer control, with the fetcher the mask control reads the renderers through.
    m_rendererFetcher = nullptr;
    // Has to come before step 3, where the mask control takes its own copy of m_rendererFetcher.
    m_renderers = Live2dCubismRendererControl::create(model->drawables(), m_rendererFetcher, m_dataAsset->materials(),
                                                      m_dataAsset->modelName());
    // 2. The "EyeBlink" parameter group.
    m_eyeBlinkControl = model->parameters() ? Live2dCubismParamGroupControl::create(
                                                  *model->parameters(), *m_dataAsset,
                                                  Live2dCubismParamGroupControl::GroupKeyEyeblink)
                                            : nullptr;
    // 3. The mask control, from the drawables, the fetcher and the asset's mask materials.
    m_maskControl = Live2dCubismMaskControl::create(model->drawables(), m_rendererFetcher, m_dataAsset->maskMaterials());
    // 4. The physics control.
    m_physicsControl = Live2dCubismPhysicsControl::create(model->parameters(), *m_dataAsset);
    // 5. What was playing goes with the animator; the next request makes a new one.
    m_animationControl = nullptr;
}

std::shared_ptr<Live2dCubismAnimator> Live2dCubismControler::animationControl() {
    if (!m_animationControl) {
        std::shared_ptr<Live2dCubismModel> model = m_model.lock();
        if (!model)
            return nullptr;
        m_animationControl = Live2dCubismAnimator::create(model, m_dataAsset);
    }
    return m_animationControl;
}

void Live2dCubismControler::enablePhysics(bool isEnabled) {
    if (m_physicsControl)
        m_physicsControl->setEnabled(isEnabled);
}

void Live2dCubismControler::updateDynamic() {
    if (m_physicsControl)
        m_physicsControl->update();
}

// Reads the member and not animationControl(), so a frame never creates an animator that nobody
// requested.
void Live2dCubismControler::updateCommanded() {
    // Held while it runs: a callback inside may reload the controls.
    if (std::shared_ptr<Live2dCubismAnimator> animator = m_animationControl)
        animator->update();
}

void Live2dCubismControler::applyRendererMatrix() {
    // Both setters end here, so the renderer control gets the full product whichever factor
    // changed. The matrices are stored even when there is no control to take them.
    if (m_renderers)
        m_renderers->setMeshMatrix(m_flipMatrix * m_meshMatrix);
}

void Live2dCubismControler::setRendererFlip(bool flipX, bool flipY) {
    // Mirrors by negative scale: flipX alone gives (-1, 1, 1). The matrix is rebuilt from the
    // flags on each call, so passing the same flags twice does not flip back.
    m_flipMatrix = engine::Matrix4x4::scale({flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f});
    applyRendererMatrix();
}

void Live2dCubismControler::setRendererMatrix(const engine::Matrix4x4& meshMartix, bool scaleByPixelsPerUnit) {
    // Stays 1 when scaling is not asked for, the model is gone or it has no canvas information.
    // With 100 pixels per unit the mesh matrix becomes meshMartix x scale(100, 100, 100).
    float unit = 1.0f;
    if (scaleByPixelsPerUnit) {
        std::shared_ptr<Live2dCubismModel> model = m_model.lock();
        if (model && model->canvasInformation())
            unit = model->canvasInformation()->pixelsPerUnit;
    }
    m_meshMatrix = meshMartix * engine::Matrix4x4::scale({unit, unit, unit});
    applyRendererMatrix();
}

RendererUpdateFlag Live2dCubismControler::fillMesh(std::shared_ptr<engine::Mesh>& mesh,
                                                   std::optional<Live2dCubismRendererControl::MaterialList>& materials,
                                                   std::optional<Live2dCubismRendererControl::BlockList>& materialBlocks) {
    // The masks are brought up to date before the mesh and its property blocks are collected, so
    // the blocks returned below carry this frame's mask transform. The local shared_ptr keeps the
    // control alive during the call.
    if (std::shared_ptr<Live2dCubismMaskControl> masks = m_maskControl)
        masks->UpdateMasks();
    if (!m_renderers) {
        // The outputs are cleared so that a caller reusing its variables does not keep drawing an
        // earlier mesh.
        mesh = nullptr;
        materials.reset();
        materialBlocks.reset();
        return RendererUpdateFlag::None;
    }
    RendererUpdateFlag flag = m_renderers->updateMesh();
    mesh = m_renderers->mesh();
    materials = m_renderers->materials();
    materialBlocks = m_renderers->materialBlocks();
    return flag;
}

void Live2dCubismControler::onModelUpdated(const rigmesh::CoreModel* unmanageredModel) {
    if (m_renderers)
        m_renderers->updateDrawables(unmanageredModel);
}

float Live2dCubismControler::getCurrentTime() {
    return static_cast<float>(engine::Time::time());
}

engine::Matrix4x4 Live2dCubismControler::rendererMatrix() const {
    return m_renderers ? m_renderers->meshMatrix() : engine::Matrix4x4::identity();
}

} // namespace l2dfixed
