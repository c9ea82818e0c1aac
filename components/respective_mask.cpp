/*
 * Renders a source graphic into a mask texture and gives the graphics below the parent's node
 * materials that sample it. The parent keeps one status with three ordered levels, Updated,
 * TransformDirty and GraphicDirty: setters and per-frame checks raise it, and tryUpdateDirty works
 * it off by redrawing the texture, then recomputing the matrix. That work runs in lateUpdate, and
 * also on demand when an element asks for its material or for a raycast answer. An element finds
 * its parent by walking up the node tree, owns the material made for it, and must be told of
 * changes because texture and matrix are written into that material once.
 */
#include "components/respective_mask.h"

#include "assets/mask_shader_settings.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/transform.h"
#include "util/modify_setters.h"
#include "util/unity_extend_utility_material.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"
#include "util/unity_extend_utility_nodes.h"
#include "util/unity_extend_utility_render.h"
#include "util/unity_extend_utility_screen.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

ENGINE_DEFINE_TYPE(RespectiveMaskParent, {.fullName = "RespectiveMaskParent", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(RespectiveMaskElement,
                   {.fullName = "RespectiveMaskElement", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IMaterialModifier::staticType, &engine::ICanvasRaycastFilter::staticType}})

namespace {

using Status = RespectiveMaskParent::MaterialDirtyStatus;

constexpr engine::Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

// Returns the holder itself by reference, so a caller can fill or clear the shared material in
// place. The holder is never deleted, so no static destructor touches an engine object at process
// exit.
std::shared_ptr<engine::Material>& mixMaterial() {
    static auto* s_mixMaterial = new std::shared_ptr<engine::Material>(); // lives for the process
    return *s_mixMaterial;
}

// The raycast test is on only for a threshold in (0, 1] (NaN switches it off).
bool hitTestOn(float threshold) { return threshold > 0.0f && threshold <= 1.0f; }

// A bitwise test treats a NaN as equal to the same NaN, but takes 0 and -0 as different. A
// mismatch of that kind costs no more than the full comparison that follows in
// checkTransformDirty.
bool sameBits(const engine::Matrix4x4& a, const engine::Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

engine::Matrix4x4 localMatrix(const engine::Transform& t) {
    return engine::Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

// The reset matters as much as the destruction: the users of these fields test for null to decide
// whether to create the object again.
template <class T>
void destroyOwned(std::shared_ptr<T>& object) {
    UnityExtendUtility::NullableAutoDestroy(object.get());
    object.reset();
}

} // namespace

// Parent: properties.

RespectiveMaskParent::~RespectiveMaskParent() { unregisterSource(); }

void RespectiveMaskParent::setBlitCacheLevel(MaskBlitMethod value) {
    SystemUtility::ModifyValueTo<MaskBlitMethod>(value, [this] { setDirtyTo(Status::GraphicDirty); }, m_blitCacheLevel);
}

// The source can't just be stored: callbacks and the faded alpha have to move from the old graphic
// to the new one, which resetMaskSource does.
void RespectiveMaskParent::setSourceImage(engine::MaskableGraphic* value) {
    if (value != m_sourceImage.get())
        resetMaskSource(value, m_showMaskGraphic);
}

// Passes the unchanged source through resetMaskSource, which undoes the state of the old flag and
// then applies the new one. Going from true to false skips the fade back to 1 and fades to 0;
// going from false to true does the reverse.
void RespectiveMaskParent::setShowMaskGraphic(bool value) {
    if (value != m_showMaskGraphic)
        resetMaskSource(m_sourceImage.get(), value);
}

void RespectiveMaskParent::setCustomMaskOutput(std::shared_ptr<engine::RenderTexture> value) {
    SystemUtility::ModifyClassTo<std::shared_ptr<engine::RenderTexture>>(
        std::move(value), [this] { setDirtyTo(Status::GraphicDirty); }, m_customMaskOutput);
}

// GraphicDirty is needed because the threshold also selects the texture format in
// UpdateRenderBuffer: a change from 0 to 0.5 calls for a different texture.
void RespectiveMaskParent::setAlphaHitTestMinimumThreshold(float value) {
    SystemUtility::ModifyValueTo<float>(value, [this] { setDirtyTo(Status::GraphicDirty); },
                                        m_alphaHitTestMinimumThreshold);
}

std::shared_ptr<engine::Texture> RespectiveMaskParent::sourceTexture() const {
    // This cache exists after a render through the source's own material, and then holds the
    // graphic as that material draws it; the direct path destroys it, which brings back the
    // graphic's main texture.
    if (m_maskerCached)
        return m_maskerCached;
    if (engine::MaskableGraphic* source = m_sourceImage.get())
        return source->mainTexture();
    return nullptr;
}

// Can only raise the level, so a TransformDirty request that arrives while a redraw is pending
// doesn't cancel the redraw.
void RespectiveMaskParent::setDirtyTo(MaterialDirtyStatus status) {
    if (m_meterialStatus < status)
        m_meterialStatus = status;
}

// The counterpart of setDirtyTo: it can only lower the level, and a status already below the given
// one stays.
void RespectiveMaskParent::clearDirtyTo(MaterialDirtyStatus status) {
    if (m_meterialStatus > status)
        m_meterialStatus = status;
}

// Parent: source.

void RespectiveMaskParent::unregisterSource() {
    if (engine::MaskableGraphic* source = m_sourceImage.get())
        for (engine::Graphic::DirtyCallbackId& id : m_sourceCallbacks)
            source->unregisterDirtyCallback(id);
    // The ids are cleared even when the source is already gone, so that an old id is not later
    // handed to a different graphic.
    for (engine::Graphic::DirtyCallbackId& id : m_sourceCallbacks)
        id = 0;
}

// Also called with the source already held, to register it afresh. The old graphic must be handled
// before the fields are overwritten, because its clean-up depends on the old source and the old
// flag.
void RespectiveMaskParent::resetMaskSource(engine::MaskableGraphic* graphic, bool showGraphic) {
    if (engine::MaskableGraphic* current = m_sourceImage.get()) {
        unregisterSource();
        // Tests the old flag: the alpha goes back to 1 only where this parent had hidden the
        // graphic.
        if (isActiveAndEnabled() && !m_showMaskGraphic)
            current->crossFadeAlpha(1.0f, 0.0f, true);
        current->setMaterialDirty();
    }
    m_sourceImage.reset(graphic);
    m_showMaskGraphic = showGraphic;
    if (graphic != nullptr) {
        using Kind = engine::Graphic::DirtyKind;
        const Kind kinds[3] = {Kind::Layout, Kind::Material, Kind::Vertices};
        // All three kinds lead to the same handler. The ids are kept so that unregisterSource can
        // remove them; the callbacks capture this and must not outlive the parent.
        for (int i = 0; i < 3; ++i)
            m_sourceCallbacks[i] = graphic->registerDirtyCallback(kinds[i], [this] { onSourceGraphicDirty(); });
        if (isActiveAndEnabled() && !showGraphic)
            graphic->crossFadeAlpha(0.0f, 0.0f, true);
        graphic->setMaterialDirty();
    }
}

// Parent: events.

void RespectiveMaskParent::awake() {
    // copyTo writes the source field directly, without callbacks, so the stored source goes
    // through the full reset here to get them.
    resetMaskSource(m_sourceImage.get(), m_showMaskGraphic);
    setDirtyTo(Status::GraphicDirty);
}

// The check has to run before the update: it tells the children while the status is still dirty,
// and tryUpdateDirty would already have set it to Updated.
void RespectiveMaskParent::lateUpdate() {
    checkingForUpdate();
    tryUpdateDirty();
    // A source that still has no mask texture, for example because its rect is empty, is
    // registered anew and tried a second time in the same frame. This repeats every frame until a
    // texture exists.
    if (engine::MaskableGraphic* source = m_sourceImage.get(); source != nullptr && m_maskingTextrue == nullptr) {
        resetMaskSource(source, m_showMaskGraphic);
        tryUpdateDirty();
    }
}

void RespectiveMaskParent::onDestroy() {
    unregisterSource();
    // Not destroyOwned, because the texture may be the custom output, which this parent does not
    // own.
    discardMaskTexture();
    destroyOwned(m_maskerMesh);
    destroyOwned(m_maskerCached);
    destroyOwned(m_pointerCached);
    destroyOwned(m_restoreMaterial);
}

// Copies settings only. Sharing the textures, mesh or restore material would leave two parents
// destroying the same objects.
void RespectiveMaskParent::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<RespectiveMaskParent&>(clone);
    c.m_blitCacheLevel = m_blitCacheLevel;
    c.m_sourceImage.reset(remap.mapAs(m_sourceImage.get()));
    c.m_showMaskGraphic = m_showMaskGraphic;
    c.m_customMaskOutput = m_customMaskOutput;
    c.m_alphaHitTestMinimumThreshold = m_alphaHitTestMinimumThreshold;
}

// Parent: the status machine.

void RespectiveMaskParent::checkingForUpdate() {
    if (!isActiveAndEnabled())
        return;
    if (m_sourceImage.get() != nullptr) {
        checkTransformDirty();
        if (m_meterialStatus > Status::Updated)
            setMaskStatusChangedForChildren();
    } else if (m_maskingTextrue != nullptr) {
        // The source is gone but its texture remains. A forced redraw finds no source and discards
        // the texture.
        setDirtyTo(Status::GraphicDirty);
    }
}

// Polls for movement by comparing matrices, so a change in any node between the source and the
// root canvas is noticed. The comparison is against the values stored by the last tryUpdateDirty.
void RespectiveMaskParent::checkTransformDirty() {
    if (m_meterialStatus >= Status::GraphicDirty)
        return; // no level is higher
    engine::Matrix4x4 forward;
    const bool mapped = computeMaskForward(forward);
    // The same product to the bit has the same inverse: nothing differs, whatever the level.
    if (mapped && sameBits(forward, m_lastMaskForward))
        return;
    Status level = Status::TransformDirty;
    if (engine::MaskableGraphic* source = m_sourceImage.get())
        if (auto* element = source->node().getComponent<RespectiveMaskElement>()) {
            // The search passes over a parent whose source is the element's own graphic, so for a
            // source below another mask it arrives at that outer mask.
            RespectiveMaskParent* outer = RespectiveMaskElement::FindDirectParent(*element, *element);
            if (outer != nullptr && outer != this)
                level = Status::GraphicDirty; // the source is masked itself: render it again
        }
    // Stops before the inverse is computed when the result could not raise the status any further.
    if (m_meterialStatus >= level)
        return;
    // The inverse decides, since that is what the element materials carry. A source without a
    // usable rect counts as the zero matrix, the same value tryUpdateDirty stores, so it does not
    // become dirty again each frame.
    if ((mapped ? forward.inverse() : engine::Matrix4x4::zero()) != m_lastMaterialMatrix)
        setDirtyTo(level);
}

// The source's own node is left out because it draws the mask and is not covered by it.
void RespectiveMaskParent::setMaskStatusChangedForChildren() {
    engine::MaskableGraphic* source = m_sourceImage.get();
    engine::Node* sourceNode = source != nullptr ? &source->node() : nullptr;
    for (RespectiveMaskElement* element : node().getComponentsInChildren<RespectiveMaskElement>())
        if (element->isActiveAndEnabled() && &element->node() != sourceNode)
            element->OnMaskParentChanged();
}

// Returns true when there was dirty work to do, even if no texture came out of it, and false when
// the status was already Updated.
bool RespectiveMaskParent::tryUpdateDirty() {
    engine::MaskableGraphic* source = m_sourceImage.get();
    switch (m_meterialStatus) {
    case Status::GraphicDirty:
        // resetMaskSource skips this fade while the component is inactive, so it is applied here
        // as well.
        if (source != nullptr && !m_showMaskGraphic)
            source->crossFadeAlpha(0.0f, 0.0f, true);
        UpdateRenderBuffer();
        // The status stays GraphicDirty here, so the next call tries to draw again.
        if (m_maskingTextrue == nullptr)
            return true;
        // Falls through on purpose: a redrawn texture needs a matrix computed from the same rect.
        m_meterialStatus = Status::TransformDirty;
        [[fallthrough]];
    case Status::TransformDirty: {
        engine::Matrix4x4 forward;
        const bool mapped = computeMaskForward(forward);
        // Both matrices are stored together: the forward one for the cheap bitwise check, the
        // inverse for the materials. Updating one alone would make checkTransformDirty miss or
        // repeat a change.
        m_lastMaskForward = mapped ? forward : engine::Matrix4x4::zero();
        m_lastMaterialMatrix = mapped ? forward.inverse() : engine::Matrix4x4::zero();
        m_meterialStatus = Status::Updated;
        return true;
    }
    case Status::Updated:
        if (source != nullptr && m_maskingTextrue == nullptr) {
            engine::Rect rect;
            // An empty rect has no texture by design, so the error is limited to a rect with a
            // non-zero width and height.
            if (fetchSourceRect(rect) && rect.width != 0.0f && rect.height != 0.0f)
                engine::Log::error(fmt::format("m_maskingTextrue not prepared {0}!", engine::stackTrace()), this);
        }
        return false;
    }
    return false;
}

// Parent: matrices.

bool RespectiveMaskParent::fetchSourceRect(engine::Rect& rect) const {
    // On false the caller's rect is left untouched. This happens without a source, or when its
    // transform is not a rect transform.
    engine::MaskableGraphic* source = m_sourceImage.get();
    if (source == nullptr)
        return false;
    engine::RectTransform* rectTransform = source->node().transform().asRectTransform();
    if (rectTransform == nullptr)
        return false;
    rect = rectTransform->rect();
    return true;
}

engine::Matrix4x4 RespectiveMaskParent::computeCanvasRelatedMatrix() const {
    engine::MaskableGraphic* source = m_sourceImage.get();
    if (source == nullptr)
        return engine::Matrix4x4::zero();
    engine::Canvas* canvas = source->canvas();
    if (canvas == nullptr)
        return engine::Matrix4x4::zero();
    // The root canvas lies on the source's node or above it, so its world-to-local matrix times the
    // source's local-to-world matrix is the product of the local matrices between the two: the
    // same matrix, without an inverse.
    const engine::Node* rootNode = &canvas->rootCanvas()->node();
    const engine::Node* n = &source->node();
    if (n == rootNode)
        return engine::Matrix4x4::identity();
    // Builds the product from the inside out. For a chain root, A, source it starts with the
    // source's local matrix and multiplies A's on the left, giving A x source. The root's own
    // matrix stays out because the loop stops there.
    engine::Matrix4x4 related = localMatrix(n->transform());
    for (n = n->parent(); n != nullptr && n != rootNode; n = n->parent())
        related = localMatrix(n->transform()) * related;
    return related;
}

// Maps the unit square onto the source's rect in root-canvas space, so the inverse turns a canvas
// position into mask coordinates from 0 to 1. Returns false, with forward untouched, when there is
// no rect.
bool RespectiveMaskParent::computeMaskForward(engine::Matrix4x4& forward) const {
    engine::Rect rect;
    if (!fetchSourceRect(rect))
        return false;
    // C x matrixFromPositiveOrtho(rect), whose columns are (w, 0, 0, 0), (0, h, 0, 0), (0, 0, 1, 0)
    // and (x, y, 0, 1): C's first two columns scaled, its last moved by them; no general product.
    const engine::Matrix4x4 c = computeCanvasRelatedMatrix();
    forward = c;
    // With C the identity, rect.x = -50 and width = 100, the first row becomes (100, 0, 0, -50): 0
    // goes to -50 and 1 goes to 50. The inverse takes x = 25 to (25 + 50) / 100 = 0.75.
    for (int row = 0; row < 4; ++row) {
        forward.at(row, 0) = c.at(row, 0) * rect.width;
        forward.at(row, 1) = c.at(row, 1) * rect.height;
        forward.at(row, 3) = c.at(row, 0) * rect.x + c.at(row, 1) * rect.y + c.at(row, 3);
    }
    return true;
}

// Computes the matrix from the current transforms, whereas m_lastMaterialMatrix holds the one from
// the last update.
engine::Matrix4x4 RespectiveMaskParent::computeMaskMatrix() const {
    engine::Matrix4x4 forward;
    return computeMaskForward(forward) ? forward.inverse() : engine::Matrix4x4::zero();
}

// Parent: rendering.

std::shared_ptr<engine::Material> RespectiveMaskParent::InstanceMixMaterial() {
    // One material serves all parents, so per-mask data must go through a property block or a
    // copy. It must be held by reference, or the new material would not reach the shared holder.
    std::shared_ptr<engine::Material>& material = mixMaterial();
    // The engine object can be destroyed while the pointer is still held, so a non-null pointer is
    // not enough.
    if (material != nullptr && material->isAlive())
        return material;
    material.reset();
    std::shared_ptr<engine::Shader> shader = ExtendedComponentSettings::monochromeFetcher()();
    // Nothing is cached on failure, so a later call asks for the shader again.
    if (shader == nullptr)
        return nullptr;
    material = engine::Material::create(std::move(shader));
    material->setVector("_MonoChannel", {0, 0, 0, 1});
    material->setVector("_Mono", {0.5f, 0.5f, 0.5f, 0.5f});
    material->setVector("_Dark", {0, 0, 0, 0});
    material->setVector("_Bright", {1, 1, 1, 1});
    material->setVector("_ClipRect", {0, 0, 1, 1});
    material->setFloat("_SrcBlend", 1.0f);
    material->setFloat("_DstBlend", 0.0f);
    return material;
}

void RespectiveMaskParent::resetMixMaterialForTesting() { mixMaterial().reset(); }

// Destroys the texture only if it was created here; a custom output is merely released. The flag
// is cleared too, or a custom output assigned next would count as owned.
void RespectiveMaskParent::discardMaskTexture() {
    if (m_ownsMaskTexture)
        UnityExtendUtility::NullableAutoDestroy(m_maskingTextrue.get());
    m_maskingTextrue.reset();
    m_ownsMaskTexture = false;
}

void RespectiveMaskParent::destroySourceCache() {
    destroyOwned(m_maskerCached);
    destroyOwned(m_pointerCached);
}

bool RespectiveMaskParent::checkForUsingSourceMaterial(const engine::Shader* sourceForRendering) const {
    if (m_sourceImage.get() == nullptr)
        return false;
    switch (m_blitCacheLevel) {
    case MaskBlitMethod::SourceMaterial:
        return true;
    case MaskBlitMethod::Auto: {
        if (sourceForRendering == nullptr)
            return false;
        const std::string& name = sourceForRendering->name();
        // The name has to be longer than the prefix: a shader named exactly like the prefix does
        // not qualify.
        return name.size() > kSourceShaderPrefix.size() && name.starts_with(kSourceShaderPrefix);
    }
    case MaskBlitMethod::Direct:
        return false;
    }
    return false;
}

// Draws the source in one of two ways: directly with the shared mix material, or first with its
// own material into a colour texture that the restore material then converts into the mask. When
// it can't draw, it leaves no mask texture, which tryUpdateDirty takes as the sign to stay dirty.
void RespectiveMaskParent::UpdateRenderBuffer() {
    engine::MaskableGraphic* source = m_sourceImage.get();
    engine::Rect rect;
    std::shared_ptr<engine::Material> mix;
    // The negated comparisons also reject a NaN size. The mix material comes last in the chain, so
    // it is not created for a source that can't be drawn.
    if (source == nullptr || source->canvas() == nullptr || !fetchSourceRect(rect) || !(rect.width > 0.0f) ||
        !(rect.height > 0.0f) || (mix = InstanceMixMaterial()) == nullptr) {
        discardMaskTexture();
        return;
    }
    // Rounded up so that the texture covers the whole rect: a width of 99.5 gives 100 pixels.
    // Growth to 100 then keeps the same texture.
    const int width = engine::Mathf::ceilToInt(rect.width);
    const int height = engine::Mathf::ceilToInt(rect.height);
    if (!engine::textureSizeFits(width, height)) {
        engine::Log::error(fmt::format("RespectiveMaskParent: a {0} x {1} mask is beyond the texture limits", width,
                                       height),
                           this);
        discardMaskTexture();
        return;
    }
    const engine::GraphicsFormat format =
        m_alphaHitTestMinimumThreshold > 0.0f ? engine::GraphicsFormat::R8G8_UNorm : engine::GraphicsFormat::R8_UNorm;

    if (m_customMaskOutput != nullptr) {
        // The custom output is used with whatever size and format it has. discardMaskTexture
        // clears the ownership flag, so this texture is never destroyed here.
        if (m_maskingTextrue != m_customMaskOutput) {
            discardMaskTexture();
            m_maskingTextrue = m_customMaskOutput;
        }
    } else {
        // A texture that is not owned at this point is a former custom output; it must be given up
        // before drawing, or the mask would still be written into it.
        if (m_maskingTextrue != nullptr &&
            (!m_ownsMaskTexture || m_maskingTextrue->width() != width || m_maskingTextrue->height() != height ||
             m_maskingTextrue->graphicsFormat() != format))
            discardMaskTexture();
        if (m_maskingTextrue == nullptr) {
            m_maskingTextrue = UnityExtendUtility::createRenderTextureAsResolution(
                {static_cast<float>(width), static_cast<float>(height)}, format, false, 0);
            m_ownsMaskTexture = true;
            destroySourceCache();
        }
    }

    // The CPU copy is merely marked stale. The slow read-back waits until a raycast needs the
    // pixels.
    m_pointerDirty = true;
    if (m_maskerMesh == nullptr) {
        m_maskerMesh = engine::Mesh::create();
        m_maskerMesh->markDynamic();
    }
    engine::MaterialPropertyBlock block;
    UnityExtendUtility::BlockProperty property = UnityExtendUtility::forSetting(block);
    UnityExtendUtility::rectTexture(property, rect, source->mainTexture());

    const engine::Matrix4x4 canvasRelated = computeCanvasRelatedMatrix();
    UnityExtendUtility::FillMesh(*source, canvasRelated, *m_maskerMesh, true, true);
    // Undoes the same canvasRelated matrix that was given to FillMesh, then projects the rect. The
    // two calls must keep using one matrix, or the drawing would shift against the mask.
    const engine::Matrix4x4 draw = UnityExtendUtility::matrixForProjectFrom(rect) * canvasRelated.inverse();

    std::shared_ptr<engine::Material> sourceMaterial = source->materialForRendering();
    if (checkForUsingSourceMaterial(sourceMaterial ? sourceMaterial->shader().get() : nullptr)) {
        if (m_maskerCached != nullptr && (m_maskerCached->width() != width || m_maskerCached->height() != height))
            destroyOwned(m_maskerCached);
        if (m_maskerCached == nullptr)
            m_maskerCached = UnityExtendUtility::createRenderTextureAsResolution(
                {static_cast<float>(width), static_cast<float>(height)}, engine::GraphicsFormat::R8G8B8A8_UNorm, true,
                16);
        UnityExtendUtility::DrawFrom(m_maskerCached, draw, m_maskerMesh, sourceMaterial, &block, kTransparent);
        if (m_restoreMaterial == nullptr || !m_restoreMaterial->isAlive()) {
            // A copy, because enabling the keyword on the shared mix material would change the
            // direct path of every parent.
            m_restoreMaterial = engine::Material::copyOf(*mix);
            m_restoreMaterial->enableKeyword(kRestoreKeyword);
            m_restoreMaterial->setVector("_RestoreBack", {0, 0, 0, 0});
        }
        UnityExtendUtility::DrawFrom(m_maskingTextrue, m_maskerCached, m_restoreMaterial);
    } else {
        UnityExtendUtility::DrawFrom(m_maskingTextrue, draw, m_maskerMesh, mix, &block, kTransparent);
        // The colour texture would be out of date from here on, and sourceTexture would go on
        // returning it.
        destroyOwned(m_maskerCached);
    }
}

// Parent: serving the elements.

std::shared_ptr<engine::Material> RespectiveMaskParent::createElementMaterial(
    const std::shared_ptr<engine::Material>& baseMaterial, const engine::Rect& elementRect) {
    (void)elementRect; // the mask matrix works in root-canvas space, the same for every element
    // Returning baseMaterial itself is the signal for "not masked"; UpdateFromMaterial relies on
    // that identity to avoid taking ownership of it. This test looks at the node's own active
    // flag.
    if (!node().activeSelf())
        return baseMaterial;
    // Brings texture and matrix up to date first, since an element may ask before this frame's
    // lateUpdate.
    tryUpdateDirty();
    if (m_maskingTextrue == nullptr)
        return baseMaterial;
    std::shared_ptr<engine::Shader> shader =
        ExtendedComponentSettings::softMaskReindicater()(baseMaterial ? baseMaterial->shader() : nullptr);
    if (shader == nullptr)
        return baseMaterial;
    // Works on a copy, so the base material keeps its shader and properties. The shader is passed
    // by copy here because it is still needed below.
    std::shared_ptr<engine::Material> material =
        baseMaterial ? engine::Material::copyOf(*baseMaterial) : engine::Material::create(shader);
    material->enableKeyword(kElementKeyword);
    material->setShader(std::move(shader));
    material->setTexture("_MaskTex", m_maskingTextrue);
    material->setVector("_MaskChannel", {1, 0, 0, 0});
    // The matrix is a snapshot. When the source moves, the element needs a new material, which is
    // why the parent notifies its children.
    material->setMatrix("_MaskUnexposedMatrix", m_lastMaterialMatrix);
    return material;
}

// True lets the hit through. The location is rejected only if the test is on, the mask exists, the
// point can be mapped into the source's rect and the pixel there is below the threshold.
bool RespectiveMaskParent::checkRaycastLocationOnMask(engine::Vector2 sp, const engine::Camera* eventCamera) {
    if (!node().activeSelf() || !hitTestOn(m_alphaHitTestMinimumThreshold))
        return true;
    tryUpdateDirty();
    engine::MaskableGraphic* source = m_sourceImage.get();
    engine::Vector2 interpolation;
    if (m_maskingTextrue == nullptr || source == nullptr ||
        !UnityExtendUtility::caculateRectInterpolationForLerp(*source, sp, eventCamera, interpolation))
        return true;
    const int width = m_maskingTextrue->width(), height = m_maskingTextrue->height();
    if (m_pointerCached != nullptr && (m_pointerCached->width() != width || m_pointerCached->height() != height))
        destroyOwned(m_pointerCached);
    if (m_pointerCached == nullptr) {
        m_pointerCached = engine::Texture2D::create(width, height, engine::TextureFormat::RGB24, false);
        m_pointerDirty = true;
    }
    if (m_pointerDirty) {
        m_pointerDirty = false;
        // readPixels takes its data from the active render target, so the mask is made active for
        // the read and the previous target is put back afterwards.
        std::shared_ptr<engine::RenderTexture> active = engine::RenderTexture::active();
        engine::RenderTexture::setActive(m_maskingTextrue);
        m_pointerCached->readPixels(engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0,
                                    false);
        engine::RenderTexture::setActive(std::move(active));
    }
    // The limit itself passes: with a threshold of 0.5, a red value of 0.5 is a hit and 0.49 is
    // not.
    return UnityExtendUtility::getLerpedPixelColor(*m_pointerCached, interpolation).r >= m_alphaHitTestMinimumThreshold;
}

void RespectiveMaskParent::applyElementComponentForChildren(const std::function<bool(engine::CanvasRenderer&)>& predicate) {
    tryUpdateDirty();
    engine::MaskableGraphic* source = m_sourceImage.get();
    for (engine::CanvasRenderer* renderer : node().getComponentsInChildren<engine::CanvasRenderer>()) {
        engine::Node& target = renderer->node();
        // Skips nodes that already have an element, so repeated calls add no duplicates, and skips
        // the source, which must not be masked by its own output.
        if (target.getComponent<RespectiveMaskElement>() != nullptr || (source != nullptr && &target == &source->node()))
            continue;
        // An empty predicate accepts every remaining renderer.
        if (predicate && !predicate(*renderer))
            continue;
        // The graphic may already have its material, so it is marked dirty to fetch one through
        // the new element.
        if (auto* element = target.addComponent<RespectiveMaskElement>())
            element->OnMaskParentChanged();
    }
}

// Element.

std::shared_ptr<engine::Material> RespectiveMaskElement::getModifiedMaterial(
    const std::shared_ptr<engine::Material>& baseMaterial) {
    if (!isActiveAndEnabled())
        return baseMaterial;
    // Runs on each request, so the returned material always replaces the one handed out before;
    // callers should not hold on to an old one.
    UpdateFromMaterial(baseMaterial);
    return m_expectedMaterial ? m_expectedMaterial : baseMaterial;
}

void RespectiveMaskElement::UpdateFromMaterial(const std::shared_ptr<engine::Material>& baseMaterial) {
    std::shared_ptr<engine::Material> made;
    if (RespectiveMaskParent* parent = FindDirectParent(*this, *this)) {
        engine::RectTransform* rect = node().transform().asRectTransform();
        made = parent->createElementMaterial(baseMaterial, rect != nullptr ? rect->rect() : engine::Rect());
        // The parent returned the base material unchanged. Keeping it would lead to destroying a
        // material that belongs to someone else on the next update.
        if (made == baseMaterial)
            made.reset(); // not made here: nothing to own
    }
    // The previous material is destroyed also when no new one was made, for example after the
    // element has left its mask.
    if (made != m_expectedMaterial)
        UnityExtendUtility::NullableAutoDestroy(m_expectedMaterial.get());
    m_expectedMaterial = std::move(made);
}

bool RespectiveMaskElement::isRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const {
    RespectiveMaskParent* parent = FindDirectParent(*this, *this);
    // Without a mask above, the element places no limit on raycasts.
    return parent == nullptr || parent->checkRaycastLocationOnMask(screenPoint, eventCamera);
}

// Returns the nearest parent component, starting at o's own node, or null at the top of the tree.
// With mask A above mask B, whose source is me's graphic, the search passes over B and returns A.
RespectiveMaskParent* RespectiveMaskElement::FindDirectParent(const engine::Component& o, const RespectiveMaskElement& me) {
    const engine::Graphic* own = me.node().getComponent<engine::Graphic>();
    for (engine::Node* n = &o.node(); n != nullptr; n = n->parent()) {
        RespectiveMaskParent* parent = n->getComponent<RespectiveMaskParent>();
        if (parent == nullptr)
            continue;
        // The null test on own is needed: for an element without a graphic, a parent without a
        // source would otherwise match null with null and be skipped.
        if (own != nullptr && parent->sourceImage() == own)
            continue; // its source is this element's graphic: look above its node
        return parent;
    }
    return nullptr;
}

// Creates nothing itself. Marking the graphic makes it request its material again, which leads
// back to getModifiedMaterial.
void RespectiveMaskElement::OnMaskParentChanged() {
    if (auto* graphic = node().getComponent<engine::Graphic>())
        graphic->setMaterialDirty();
}

// The element is the owner of the material made for it, so it must destroy it here; the parent
// keeps no list of what it handed out.
void RespectiveMaskElement::onDestroy() {
    UnityExtendUtility::NullableAutoDestroy(m_expectedMaterial.get());
    m_expectedMaterial.reset();
}
