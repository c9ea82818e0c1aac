/*
 * Shows a model asset as a UI graphic. Each update and late update first makes sure that a canvas
 * implement built from the current asset exists, then drives it and picks up its texture; when the
 * mesh is populated, the implement's vertex stream is fitted to the graphic's rectangle. That
 * fitting also yields m_localToContract, the matrix through which bound scene nodes and model
 * points exchange positions. A change of asset only drops the old implement, and the next frame or
 * the next call of runtimeImplement builds the new one.
 */
#include "models/model_graphic.h"

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

ENGINE_DEFINE_TYPE(ModelGraphic, {.fullName = "ModelGraphic", .base = &MaskableLayoutGraphic::staticType,
                                  .interfaces = {&IModelController::staticType}})

// Parameter source.

void ModelGraphic::ParameterSource::setFlipX(bool value) {
    // Only the graphic's field is written; the implement learns of it when its next updateModel
    // compares the parameters. The source is shared with the implement and can outlast the
    // graphic, so each accessor asks for the owner again.
    if (ModelGraphic* owner = m_owner.get())
        owner->m_flipX = value;
}
bool ModelGraphic::ParameterSource::flipX() const {
    const ModelGraphic* owner = m_owner.get();
    return owner != nullptr && owner->m_flipX;
}
void ModelGraphic::ParameterSource::setFlipY(bool value) {
    if (ModelGraphic* owner = m_owner.get())
        owner->m_flipY = value;
}
bool ModelGraphic::ParameterSource::flipY() const {
    const ModelGraphic* owner = m_owner.get();
    return owner != nullptr && owner->m_flipY;
}
void ModelGraphic::ParameterSource::setAnimationScale(float value) {
    if (ModelGraphic* owner = m_owner.get())
        owner->m_animationScale = value;
}
float ModelGraphic::ParameterSource::animationScale() const {
    const ModelGraphic* owner = m_owner.get();
    return owner != nullptr ? owner->m_animationScale : 1.0f;
}
void ModelGraphic::ParameterSource::setExpectColor(engine::Color value) {
    // The colour has no field of its own here: it is the graphic's own colour, set and read
    // through setColor and color.
    if (ModelGraphic* owner = m_owner.get())
        owner->setColor(value);
}
engine::Color ModelGraphic::ParameterSource::expectColor() const {
    const ModelGraphic* owner = m_owner.get();
    return owner != nullptr ? owner->color() : engine::Color::white();
}

// Host.

ModelGraphic::ModelGraphic() : m_parameterSource(std::make_shared<ParameterSource>(*this)) {
    m_onRuntimeImplementChanged.addListener([this](IModelController&) { relayModelSeekers(node(), *this); });
}

ModelGraphic::~ModelGraphic() {
    // onDisable and onDestroy set the id to 0 when they remove the listener, so this acts only if
    // neither of them has done so.
    if (m_renderListener != 0)
        engine::Camera::removeRenderListener(m_renderListener);
}

ModelDataAsset* ModelGraphic::liveAsset() const { return m_modelData.live(); }

std::shared_ptr<ModelDataAsset> ModelGraphic::modelAsset() const { return m_modelData.shared(); }

std::shared_ptr<RuntimeModelImplement> ModelGraphic::runtimeImplement() {
    // Asking can build the implement on the spot, and so fire the change event; the result is
    // still null without a live asset or when the asset gives no usable implement.
    tryPrepareRuntimeCache();
    return m_canvasImplement;
}

engine::EventBase::ListenerId ModelGraphic::addOnRuntimeImplementChanged(ImplementChanged::Listener listener) {
    return m_onRuntimeImplementChanged.addListener(std::move(listener));
}

bool ModelGraphic::removeOnRuntimeImplementChanged(engine::EventBase::ListenerId id) {
    return m_onRuntimeImplementChanged.removeListener(id);
}

void ModelGraphic::setModelAsset(std::shared_ptr<ModelDataAsset> dataAsset, bool updateToAnimatorIfExist) {
    // The animator step below does not depend on this result: it runs on request even when replace
    // reports no change.
    if (m_modelData.replace(std::move(dataAsset))) {
        setRuntimeCacheDirty();
    }
    if (updateToAnimatorIfExist)
        updateAnimationIfExist(true);
}

bool ModelGraphic::updateAnimationIfExist(bool isEnable) {
    return putAnimatorController(getComponent<engine::Animator>(), liveAsset(), isEnable);
}

void ModelGraphic::setOffsetForAnchor(bool value) {
    if (m_offsetByAnchor == value)
        return;
    m_offsetByAnchor = value;
    setVerticesDirty();
}

void ModelGraphic::clearDisplay() {
    // Without a texture of its own the graphic falls back to the white one in mainTexture, so
    // layout, vertices and material are all marked for rebuilding.
    m_mainTexture.reset();
    setLayoutDirty();
    setVerticesDirty();
    setMaterialDirty();
}

void ModelGraphic::setRuntimeCacheDirty() {
    clearDisplay();
    // Dropped before dispose, so that a dispose that reaches back into the host finds none.
    if (std::shared_ptr<RuntimeModelImplement> implement = std::exchange(m_canvasImplement, nullptr))
        implement->dispose();
}

RuntimeModelImplement::ICanvasImplement* ModelGraphic::getCanvasImplement() const {
    return m_canvasImplement ? m_canvasImplement->canvasImplement() : nullptr;
}

RuntimeModelImplement::IGraphicImplement* ModelGraphic::asGraphicImplement() const {
    return m_canvasImplement ? m_canvasImplement->graphicImplement() : nullptr;
}

std::shared_ptr<engine::Texture> ModelGraphic::mainTexture() const {
    if (m_mainTexture && m_mainTexture->isAlive())
        return m_mainTexture;
    return engine::Texture2D::whiteTexture();
}

void ModelGraphic::tryPrepareRuntimeCache() {
    ModelDataAsset* asset = liveAsset();
    // The cached implement is kept only while it was made from the asset that is live now. A
    // replaced asset fails the comparison and a dead one reads as null, and both lead to the
    // disposal below.
    if (m_canvasImplement && asset != nullptr && m_canvasImplement->sourceAsset() == asset)
        return;
    if (m_canvasImplement)
        setRuntimeCacheDirty();
    if (asset == nullptr)
        return;
    std::shared_ptr<RuntimeModelImplement> implement = asset->createCanvasImplement(m_parameterSource);
    if (!implement)
        return;
    // An implement without a canvas facet is of no use to a UI host. It has not been stored yet,
    // so it must be disposed of here or nothing in this class would do it.
    if (implement->canvasImplement() == nullptr) {
        implement->dispose();
        return;
    }
    // Stored before the steps below, so that a listener of the change event that calls
    // runtimeImplement gets this implement instead of starting another build. The order matters:
    // components and bind points come before the first update, which can then use them. That
    // update has a time step of 0, so it sets the model up without advancing time, and listeners
    // are told only after it.
    m_canvasImplement = implement;
    implement->installRequirements(node());
    rebindPointsForImplement(*implement);
    implement->updateModel(0.0f, &transform());
    m_onRuntimeImplementChanged.invoke(*this);
}

void ModelGraphic::rebindPointsForImplement(RuntimeModelImplement& implement) {
    // The callables live inside the implement, so they may hold it plainly; the graphic and the
    // bound nodes may go first and are held weakly.
    RuntimeModelImplement* model = &implement;
    // Each callable copies its pair, so later edits of the lists take effect only at the next
    // rebinding. The matrix, in contrast, is read through the host at call time and is as recent
    // as the last populated mesh.
    engine::WeakRef<ModelGraphic> host(*this);
    std::vector<RuntimeModelImplement::PointSeeker> seekers;
    for (const RuntimeModelImplement::keyScaledNodePair& pair : m_guideNodePairList)
        seekers.push_back({pair.key, [model, host, pair](engine::Vector3& position, engine::Quaternion& rotation,
                                                          engine::Vector3& scale) {
                               position = {};
                               rotation = engine::Quaternion::identity();
                               scale = {1.0f, 1.0f, 1.0f};
                               if (engine::Transform* node = pair.node.get()) {
                                   rotation = node->rotation();
                                   position = node->position();
                                   // World position to the graphic's local space, then to contract
                                   // space. If the graphic is gone, the world position is used as
                                   // it is.
                                   if (ModelGraphic* self = host.get())
                                       position = self->m_localToContract.multiplyPoint3x4(
                                           self->transform().inverseTransformPoint(position));
                               }
                               // Measured from the datum point and then scaled by axis: position
                               // (3, 2, 0) with datum (1, 0, 0) and scale (2, 1, 1) gives (4, 2,
                               // 0).
                               const engine::Vector3 offset = position - model->getDatumPointOfBind();
                               position = {offset.x * pair.scale.x, offset.y * pair.scale.y, offset.z * pair.scale.z};
                           }});
    std::vector<RuntimeModelImplement::PointPutter> putters;
    for (const RuntimeModelImplement::keyNodePair& pair : m_boneNodePairList)
        putters.push_back({pair.key, [model, host, pair](engine::Vector3 position, engine::Quaternion rotation,
                                                         engine::Vector3) {
                               engine::Transform* node = pair.node.get();
                               ModelGraphic* self = host.get();
                               if (node == nullptr || self == nullptr)
                                   return;
                               // The seeker's position path run backwards, without the pair scale:
                               // the datum is added back, the inverse matrix leads to the
                               // graphic's local space, and transformPoint leads from there to the
                               // world.
                               const engine::Vector3 local = self->m_localToContract.inverse().multiplyPoint3x4(
                                   position + model->getDatumPointOfBind());
                               node->setPosition(self->transform().transformPoint(local));
                               node->setRotation(self->transform().rotation() * rotation);
                               // The scale handed to the putter is ignored, and the node's own
                               // local scale is overwritten on every call.
                               node->setLocalScale({1.0f, 1.0f, 1.0f});
                           }});
    implement.rebindImportPoints(std::move(seekers));
    implement.rebindExportPoints(std::move(putters));
}

void ModelGraphic::tryUpdateMainTexture() {
    RuntimeModelImplement::ICanvasImplement* canvas = getCanvasImplement();
    std::shared_ptr<engine::Texture> texture = canvas ? canvas->texture() : nullptr;
    // A destroyed texture counts as none, so the graphic lets go of it and shows the white one.
    if (texture && !texture->isAlive())
        texture.reset();
    // Compared by identity, so a frame that keeps the same texture object requests no rebuild from
    // here.
    if (texture == m_mainTexture)
        return;
    setLayoutDirty();
    setVerticesDirty();
    setMaterialDirty();
    m_mainTexture = std::move(texture);
}

std::shared_ptr<RuntimeModelImplement> ModelGraphic::prepareFrame() {
    ModelDataAsset* asset = liveAsset();
    if (asset == nullptr) {
        if (m_canvasImplement)
            setRuntimeCacheDirty();
        return nullptr;
    }
    tryPrepareRuntimeCache();
    // A failed build is not remembered: update and lateUpdate each try again and log again for as
    // long as the asset gives no implement.
    if (!m_canvasImplement)
        engine::Log::error(fmt::format("model runtime implement miss for {0}!", asset->type().name()), this);
    return m_canvasImplement;
}

void ModelGraphic::update() {
    // The local shared pointer keeps the implement's memory valid for the whole block, even if a
    // hook makes the graphic drop it. The texture is fetched after this step and again after the
    // late one, since either may change it.
    if (std::shared_ptr<RuntimeModelImplement> implement = prepareFrame()) {
        implement->updateModel(engine::Time::deltaTime(), &transform());
        tryUpdateMainTexture();
    }
}

void ModelGraphic::lateUpdate() {
    if (std::shared_ptr<RuntimeModelImplement> implement = prepareFrame()) {
        implement->lateUpdateModel();
        tryUpdateMainTexture();
    }
}

void ModelGraphic::onCameraRender(engine::Camera& camera) {
    if (!m_canvasImplement || !isActiveAndEnabled())
        return;
    engine::Canvas* own = canvas();
    if (own == nullptr)
        return;
    engine::Canvas* root = own->rootCanvas() ? own->rootCanvas() : own;
    // The listener hears of every camera, but only one may count, or the rendering update would
    // run once per camera. That is the root canvas's own camera in ScreenSpaceCamera mode if it
    // has one, and the main camera in all other cases.
    engine::Camera* counted = root->renderMode() == engine::RenderMode::ScreenSpaceCamera && root->worldCamera()
                                  ? root->worldCamera()
                                  : engine::Camera::main();
    if (&camera == counted)
        m_canvasImplement->renderingUpdateModel();
}

void ModelGraphic::onEnable() {
    MaskableLayoutGraphic::onEnable();
    // An id of 0 means not registered, which prevents a second registration. The listener holds
    // the graphic weakly and does nothing once it is gone.
    if (m_renderListener == 0) {
        engine::WeakRef<ModelGraphic> self(*this);
        m_renderListener = engine::Camera::addRenderListener([self](engine::Camera& camera) {
            if (ModelGraphic* graphic = self.get())
                graphic->onCameraRender(camera);
        });
    }
}

void ModelGraphic::onDisable() {
    if (m_renderListener != 0)
        engine::Camera::removeRenderListener(std::exchange(m_renderListener, 0));
    MaskableLayoutGraphic::onDisable();
}

void ModelGraphic::onDestroy() {
    if (m_renderListener != 0)
        engine::Camera::removeRenderListener(std::exchange(m_renderListener, 0));
    // Unlike setRuntimeCacheDirty, this marks nothing for rebuilding.
    if (std::shared_ptr<RuntimeModelImplement> implement = std::exchange(m_canvasImplement, nullptr))
        implement->dispose();
    MaskableLayoutGraphic::onDestroy();
}

void ModelGraphic::onDidApplyAnimationProperties() {
    // Which property was applied is not looked at, so the implement is dropped in any case and the
    // next frame builds a new one.
    setRuntimeCacheDirty();
    MaskableLayoutGraphic::onDidApplyAnimationProperties();
}

// Size and mesh.

namespace {

// The bounds of the stream's positions; false for an empty stream.
bool streamBounds(const std::vector<engine::UIVertex>& stream, engine::Vector3& min, engine::Vector3& max) {
    if (stream.empty())
        return false;
    // The first vertex seeds both corners, so the result does not depend on a made-up starting
    // value; this is why an empty stream is turned away first.
    min = max = stream.front().position;
    for (const engine::UIVertex& vertex : stream) {
        min = engine::Vector3::min(min, vertex.position);
        max = engine::Vector3::max(max, vertex.position);
    }
    return true;
}

} // namespace

engine::Vector2 ModelGraphic::nativeSize() const {
    RuntimeModelImplement::IGraphicImplement* graphic = asGraphicImplement();
    engine::Vector3 min, max;
    // With no graphic facet or an empty stream the size is zero, and setNativeSize then applies
    // that zero to the rectangle.
    if (graphic == nullptr || !streamBounds(graphic->vertexStream(), min, max))
        return engine::Vector2::zero();
    return {max.x - min.x, max.y - min.y};
}

void ModelGraphic::setNativeSize() {
    const engine::Vector2 size = nativeSize();
    rectTransform().setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    rectTransform().setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
}

void ModelGraphic::onPopulateMesh(engine::VertexHelper& vh) {
    // Cleared before the facet is looked up, so a graphic without a model ends up with an empty
    // mesh instead of its previous one. The early returns below leave m_localToContract as the
    // last complete run set it.
    vh.clear();
    RuntimeModelImplement::IGraphicImplement* graphic = asGraphicImplement();
    if (graphic == nullptr)
        return;
    const std::vector<engine::UIVertex>& stream = graphic->vertexStream();
    vh.addUIVertexTriangleStream(stream);
    engine::Vector3 min, max;
    if (!streamBounds(stream, min, max))
        return;
    const float boundsWidth = max.x - min.x, boundsHeight = max.y - min.y;
    // A flat (or non-finite) stream has no bounds to fit: shown as it is.
    if (!(std::isfinite(boundsWidth) && std::isfinite(boundsHeight)) || boundsWidth == 0.0f || boundsHeight == 0.0f)
        return;
    const engine::Rect rect = rectTransform().rect();
    const engine::Vector3 boundsCenter = (min + max) * 0.5f;
    const engine::Vector3 offset = m_offsetByAnchor
                                       ? engine::Vector3{}
                                       : engine::Vector3{rect.center().x - boundsCenter.x, rect.center().y - boundsCenter.y, 0.0f};
    // The translation is the right-hand factor and so acts first. With bounds 0 to 8 in x and a
    // rectangle 200 wide centred on 0, the offset is -4 and the scale 25, so 0 goes to -100 and 8
    // to 100. With m_offsetByAnchor there is no shift, and the same points go to 0 and 200.
    const engine::Matrix4x4 local = engine::Matrix4x4::scale({rect.width / boundsWidth, rect.height / boundsHeight, 1.0f}) *
                                    engine::Matrix4x4::translate(offset);
    engine::UIVertex vertex;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        // The whole vertex is read and written back, so that only its position changes.
        vh.populateUIVertex(vertex, i);
        vertex.position = local.multiplyPoint3x4(vertex.position);
        vh.setUIVertex(vertex, i);
    }
    ModelDataAsset* asset = liveAsset();
    const engine::Vector2 dimension = asset != nullptr ? asset->getContract()->dimension() : engine::Vector2::zero();
    const float r = m_parameterSource->rendererScale();
    const engine::Matrix4x4 contract =
        engine::Matrix4x4::scale({dimension.x / boundsWidth * r, dimension.y / boundsHeight * r, r});
    // The inverse leads from the rectangle back to stream coordinates, and the contract scale then
    // makes the full bounds width equal to dimension.x * r. In the example above, with a dimension
    // of 400 and r of 0.01, the scale is 400 / 8 * 0.01 = 0.5, so a local x of 100 goes back to 8
    // and on to 4.
    m_localToContract = contract * local.inverse();
}
