/*
 * Carries a model from its asset to the node's filter and renderer, holding at most one implement
 * at a time in m_rendererImplement. Both frame steps go through prepareFrame, which relies on
 * tryPrepareRuntimeCache to reuse or build that implement; late update then copies its output to
 * the components. Dropping goes through setRuntimeCacheDirty, so an old implement is disposed
 * before the next one is stored. Calls into the implement may reach back into the host, so methods
 * hold it in a local shared pointer and look at the member again afterwards where it matters.
 */
#include "models/model_renderer.h"

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <utility>

ENGINE_DEFINE_TYPE(ModelRenderer,
                   {.fullName = "ModelRenderer", .base = &engine::Behaviour::staticType,
                    .interfaces = {&IModelController::staticType, &engine::IWillRenderObject::staticType},
                    .flags = engine::TypeFlags::DisallowMultiple,
                    .requiredComponents = {&engine::MeshFilter::staticType, &engine::MeshRenderer::staticType}})

void ModelRenderer::ParameterSource::setFlipX(bool value) {
    // The source is handed to implements as a shared pointer and can outlive the host, so a write
    // after the host is gone is dropped.
    if (ModelRenderer* owner = m_owner.get())
        owner->m_flipX = value;
}
bool ModelRenderer::ParameterSource::flipX() const {
    const ModelRenderer* owner = m_owner.get();
    return owner != nullptr && owner->m_flipX;
}
void ModelRenderer::ParameterSource::setFlipY(bool value) {
    if (ModelRenderer* owner = m_owner.get())
        owner->m_flipY = value;
}
bool ModelRenderer::ParameterSource::flipY() const {
    const ModelRenderer* owner = m_owner.get();
    return owner != nullptr && owner->m_flipY;
}
void ModelRenderer::ParameterSource::setAnimationScale(float value) {
    if (ModelRenderer* owner = m_owner.get())
        owner->m_animationScale = value;
}
float ModelRenderer::ParameterSource::animationScale() const {
    const ModelRenderer* owner = m_owner.get();
    // 1 is also the initial value of the host's field, so losing the host does not stop or speed
    // up an animation left at its default.
    return owner != nullptr ? owner->m_animationScale : 1.0f;
}

ModelRenderer::ModelRenderer() : m_parameterSource(std::make_shared<ParameterSource>(*this)) {
    // The event is a member of the host, so capturing this plainly cannot leave a listener behind
    // that outlives it.
    m_onRuntimeImplementChanged.addListener([this](IModelController&) { relaySeekers(); });
}

ModelDataAsset* ModelRenderer::liveAsset() const { return m_modelData.live(); }

std::shared_ptr<ModelDataAsset> ModelRenderer::modelAsset() const { return m_modelData.shared(); }

// More than a getter: it may build an implement and tell the listeners before it returns. The
// result is null without an asset or when the build fails.
std::shared_ptr<RuntimeModelImplement> ModelRenderer::runtimeImplement() {
    tryPrepareRuntimeCache();
    return m_rendererImplement;
}

engine::EventBase::ListenerId ModelRenderer::addOnRuntimeImplementChanged(ImplementChanged::Listener listener) {
    return m_onRuntimeImplementChanged.addListener(std::move(listener));
}

bool ModelRenderer::removeOnRuntimeImplementChanged(engine::EventBase::ListenerId id) {
    return m_onRuntimeImplementChanged.removeListener(id);
}

void ModelRenderer::setModelAsset(std::shared_ptr<ModelDataAsset> dataAsset, bool updateToAnimatorIfExist) {
    if (m_modelData.replace(std::move(dataAsset))) {
        // The filter may still show a mesh that belonged to the implement dropped here, so the
        // display is cleared at once instead of at the next late update.
        setRuntimeCacheDirty();
        clearDisplay();
    }
    // Outside the change check, so passing the same asset again still brings the animator up to
    // date.
    if (updateToAnimatorIfExist)
        updateAnimationIfExist(true);
}

bool ModelRenderer::updateAnimationIfExist(bool isEnable) {
    return putAnimatorController(getComponent<engine::Animator>(), liveAsset(), isEnable);
}

bool ModelRenderer::modifySpriteEquip(const std::string& key, std::shared_ptr<engine::Sprite> sprite,
                                      std::shared_ptr<engine::Material> material) {
    for (RuntimeModelImplement::keySpritePair& pair : m_equipSpritePairList) {
        if (pair.key != key)
            continue;
        // The pair is written even without an implement, because tryPrepareRuntimeCache replays
        // the list into the next one it builds.
        pair.sprite = sprite;
        pair.material = material;
        if (std::shared_ptr<RuntimeModelImplement> implement = m_rendererImplement)
            implement->changeSpriteEquipment(key, std::move(sprite), std::move(material));
        return true;
    }
    return false;
}

void ModelRenderer::setRuntimeCacheDirty() {
    // Dropped before dispose, so that a dispose that reaches back into the host finds none.
    std::shared_ptr<RuntimeModelImplement> implement = std::exchange(m_rendererImplement, nullptr);
    if (implement)
        implement->dispose();
}

void ModelRenderer::clearDisplay() {
    if (!m_emptyMesh)
        m_emptyMesh = engine::Mesh::create();
    if (auto* filter = getComponent<engine::MeshFilter>())
        filter->setSharedMesh(m_emptyMesh);
    if (auto* renderer = getComponent<engine::MeshRenderer>())
        renderer->setSharedMaterials({});
}

// Does not build anything, unlike runtimeImplement, so it gives null until a frame step or that
// call has made an implement.
RuntimeModelImplement::IMeshImplement* ModelRenderer::getMeshImplement() const {
    return m_rendererImplement ? m_rendererImplement->meshImplement() : nullptr;
}

void ModelRenderer::tryPrepareRuntimeCache() {
    ModelDataAsset* asset = liveAsset();
    // Comparing the source asset catches an implement left from another asset. This early return
    // makes the call cheap enough for several uses per frame.
    if (m_rendererImplement && asset != nullptr && m_rendererImplement->sourceAsset() == asset)
        return;
    setRuntimeCacheDirty();
    if (asset == nullptr)
        return;
    std::shared_ptr<RuntimeModelImplement> implement = asset->createRendererImplement(m_parameterSource);
    if (!implement)
        return;
    // With neither facet there is nothing to display. The member stays null, so the next call
    // tries the build again.
    if (implement->meshImplement() == nullptr && implement->positiveImplement() == nullptr) {
        implement->dispose();
        return;
    }
    // Stored before the steps below, so a callback or listener that asks for runtimeImplement gets
    // this one instead of starting a second build. The local pointer keeps it alive if such a call
    // drops it.
    m_rendererImplement = implement;
    implement->installRequirements(node());
    rebindBoneNodesForImplement(*implement);
    // Runs over a copy, so the loop stays valid if equipping a sprite leads to a change of the
    // list.
    for (const RuntimeModelImplement::keySpritePair& pair : std::vector(m_equipSpritePairList))
        implement->changeSpriteEquipment(pair.key, pair.sprite, pair.material);
    // A step of zero time brings the model up to date without advancing it. It comes after the
    // nodes and sprites are bound and before the listeners are told.
    implement->updateModel(0.0f, &transform());
    m_onRuntimeImplementChanged.invoke(*this);
}

void ModelRenderer::rebindBoneNodesForImplement(RuntimeModelImplement& implement) {
    // The callables live inside the implement, so they may hold it plainly; the host and the bound
    // nodes may go first and are held weakly.
    RuntimeModelImplement* model = &implement;
    engine::WeakRef<engine::Transform> host(transform());
    std::vector<RuntimeModelImplement::PointSeeker> seekers;
    // Seekers carry node positions into the model. Each captures its pair by value, so later edits
    // of the list do not reach an implement already built.
    for (const RuntimeModelImplement::keyScaledNodePair& pair : m_guideNodePairList)
        seekers.push_back({pair.key, [model, host, pair](engine::Vector3& position, engine::Quaternion& rotation,
                                                          engine::Vector3& scale) {
                               // Defaults come first because the node may be gone. The model then
                               // gets the host's origin: with a datum point of (0, 2, 0) and a
                               // pair scale of 1 the result is (0, -2, 0).
                               position = {};
                               rotation = engine::Quaternion::identity();
                               scale = {1.0f, 1.0f, 1.0f};
                               if (engine::Transform* node = pair.node.get()) {
                                   rotation = node->rotation();
                                   position = node->position();
                                   if (engine::Transform* self = host.get())
                                       position = self->inverseTransformPoint(position);
                               }
                               // The pair's scale stretches the offset from the datum point, not
                               // the scale output. A host at (10, 0, 0), unrotated and unscaled,
                               // and a node at (13, 1, 0) give the local position (3, 1, 0); with
                               // datum (1, 0, 0) and pair scale 2 the result is (4, 2, 0).
                               const engine::Vector3 offset = position - model->getDatumPointOfBind();
                               position = {offset.x * pair.scale.x, offset.y * pair.scale.y, offset.z * pair.scale.z};
                           }});
    std::vector<RuntimeModelImplement::PointPutter> putters;
    // Putters go the other way, from the model to scene nodes. The model's scale argument is left
    // unnamed because it is not used.
    for (const RuntimeModelImplement::keyTramsformNodePair& pair : m_boneNodePairList)
        putters.push_back({pair.key, [model, host, pair](engine::Vector3 position, engine::Quaternion rotation,
                                                         engine::Vector3) {
                               engine::Transform* node = pair.node.get();
                               engine::Transform* self = host.get();
                               // Without the host there is no space to convert from, so the node
                               // stays where it was.
                               if (node == nullptr || self == nullptr)
                                   return;
                               // With the identity here, the node ends up with the host's own
                               // rotation.
                               if (pair.ingoreRotation)
                                   rotation = engine::Quaternion::identity();
                               // Adds the datum point back before going to world space: position
                               // (3, 1, 0) with datum (1, 0, 0) and an unrotated, unscaled host at
                               // (10, 0, 0) puts the node at (14, 1, 0).
                               node->setPosition(self->transformPoint(position + model->getDatumPointOfBind()));
                               node->setRotation(self->rotation() * rotation);
                               node->setLocalScale({1.0f, 1.0f, 1.0f});
                           }});
    implement.rebindImportPoints(std::move(seekers));
    implement.rebindExportPoints(std::move(putters));
}

void ModelRenderer::relaySeekers() { relayModelSeekers(node(), *this); }

std::shared_ptr<RuntimeModelImplement> ModelRenderer::prepareFrame() {
    // Set at construction and reset here, so the components start out empty even if no implement
    // can be built.
    if (m_isDisplayDirty) {
        clearDisplay();
        m_isDisplayDirty = false;
    }
    ModelDataAsset* asset = liveAsset();
    if (asset == nullptr) {
        setRuntimeCacheDirty();
        return nullptr;
    }
    tryPrepareRuntimeCache();
    if (!m_rendererImplement)
        engine::Log::error(fmt::format("model runtime implement miss for {0}!", asset->type().name()), this);
    return m_rendererImplement;
}

void ModelRenderer::update() {
    if (std::shared_ptr<RuntimeModelImplement> implement = prepareFrame())
        implement->updateModel(engine::Time::deltaTime(), &transform());
}

void ModelRenderer::lateUpdate() {
    if (std::shared_ptr<RuntimeModelImplement> implement = prepareFrame()) {
        implement->lateUpdateModel();
        // lateUpdateModel may have led to this implement being dropped or replaced; its mesh must
        // then not reach the filter.
        if (implement == m_rendererImplement)
            tryMeshDisplay(*implement);
    }
}

void ModelRenderer::tryMeshDisplay(RuntimeModelImplement& implement) {
    RuntimeModelImplement::IMeshImplement* facet = implement.meshImplement();
    std::shared_ptr<engine::Mesh> mesh = facet ? facet->updatedMesh() : nullptr;
    const auto* materials = facet ? facet->updatedMaterials() : nullptr;
    // An implement with just a positive facet also ends here, which keeps the filter empty while
    // onWillRenderObject draws it.
    if (!mesh || materials == nullptr) {
        clearDisplay();
        return;
    }
    if (auto* filter = getComponent<engine::MeshFilter>())
        filter->setSharedMesh(std::move(mesh));
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->setSharedMaterials(*materials);
    // Slots beyond the block list get null, which removes a block left from an earlier frame. With
    // three materials and one block, slot 0 gets the block and slots 1 and 2 are cleared.
    if (const auto* blocks = facet->materialBlocks())
        for (size_t i = 0; i < materials->size(); ++i)
            renderer->setPropertyBlock(i < blocks->size() ? (*blocks)[i].get() : nullptr, static_cast<int>(i));
}

void ModelRenderer::onWillRenderObject(engine::Camera& camera) {
    if (std::shared_ptr<RuntimeModelImplement> implement = m_rendererImplement; implement && &camera == engine::Camera::main())
        implement->renderingUpdateModel();
    // Read again, because renderingUpdateModel may have changed the member.
    std::shared_ptr<RuntimeModelImplement> implement = m_rendererImplement;
    const int layer = node().layer();
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined. For layer 5 and mask 0x20, the shift leaves 1, so the node is in the
    // mask.
    const bool inMask = layer >= 0 && layer < 32 && ((static_cast<uint32_t>(camera.cullingMask()) >> layer) & 1u) != 0;
    if (implement && inMask && implement->meshImplement() == nullptr)
        if (RuntimeModelImplement::IPositiveImplement* positive = implement->positiveImplement())
            positive->drawOnRenderer(transform());
}

void ModelRenderer::onDestroy() {
    setRuntimeCacheDirty();
    if (m_emptyMesh) {
        // Another mesh in the filter is left alone; the host's own is taken out before it is
        // destroyed.
        if (auto* filter = getComponent<engine::MeshFilter>(); filter && filter->sharedMesh() == m_emptyMesh)
            filter->setSharedMesh(nullptr);
        engine::Object::destroy(m_emptyMesh.get());
        m_emptyMesh.reset();
    }
}
