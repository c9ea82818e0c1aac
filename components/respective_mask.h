#pragma once

// Soft masks. RespectiveMaskParent renders the alpha of one UI graphic, its mask source, into a
// render texture of the source rectangle's size (the mask texture) whenever the source changes;
// each masked graphic below it carries a RespectiveMaskElement, a material modifier that swaps the
// graphic's shader for its soft-mask variant (ExtendedComponentSettings) and hands it the mask
// texture, the channel to read ("_MaskChannel", red) and the matrix from root-canvas space into
// the mask's unit square ("_MaskUnexposedMatrix"). The parent can hide its source (faded to alpha
// 0 at once) and restrict raycasts of its elements to where the mask's red value reaches a
// threshold. Masks nest: a source may itself be masked by an outer parent.
//
// Pending work is a status, raised by changes and worked off in the parent's late-frame callback
// (or at once when an element asks for its material or a raycast): GraphicDirty renders the mask
// again, TransformDirty recomputes the matrix. The mask texture has one 8-bit channel while the
// raycast threshold is 0 (or outside (0, 1], which switches the test off) and two above it. A
// custom output, when set, becomes the mask texture: it is rendered into and let go, never
// destroyed. The component destroys what it made itself (the own mask texture, the mesh, the
// cached source texture, the CPU copy and its restore material) when it is destroyed; each element
// keeps only the material it made last.

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/material.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/mesh.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/rect.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class RespectiveMaskElement;

class RespectiveMaskParent : public engine::Behaviour {
    ENGINE_OBJECT(RespectiveMaskParent)
public:
    // How the source is drawn into the mask.
    enum class MaskBlitMethod : int32_t { Auto = 0, Direct = 1, SourceMaterial = 2 };
    // Pending work, ordered by the work it asks for.
    enum class MaterialDirtyStatus : int32_t { Updated = 0, TransformDirty = 1, GraphicDirty = 2 };

    // Shader names and properties used here.
    static constexpr std::string_view kSourceShaderPrefix = "Custom/UI/";
    static constexpr std::string_view kRestoreKeyword = "RESTORE_SRC_ALPHA_BLEND";
    static constexpr std::string_view kElementKeyword = "USE_UNEXPOSED_MATRIX";

    ~RespectiveMaskParent() override;

    // Properties.
    MaskBlitMethod blitCacheLevel() const { return m_blitCacheLevel; }
    void setBlitCacheLevel(MaskBlitMethod value);
    engine::MaskableGraphic* sourceImage() const { return m_sourceImage.get(); }
    void setSourceImage(engine::MaskableGraphic* value);
    bool showMaskGraphic() const { return m_showMaskGraphic; }
    void setShowMaskGraphic(bool value);
    const std::shared_ptr<engine::RenderTexture>& customMaskOutput() const { return m_customMaskOutput; }
    void setCustomMaskOutput(std::shared_ptr<engine::RenderTexture> value);
    float alphaHitTestMinimumThreshold() const { return m_alphaHitTestMinimumThreshold; }
    void setAlphaHitTestMinimumThreshold(float value);
    // The mask texture, or null.
    const std::shared_ptr<engine::RenderTexture>& activingTexture() const { return m_maskingTextrue; }
    // The cached source texture, else the source graphic's main texture, else null.
    std::shared_ptr<engine::Texture> sourceTexture() const;
    // The CPU copy of the mask for raycasts, or null.
    const std::shared_ptr<engine::Texture2D>& alphaHitTexture() const { return m_pointerCached; }

    MaterialDirtyStatus materialStatus() const { return m_meterialStatus; }
    const engine::Matrix4x4& lastMaterialMatrix() const { return m_lastMaterialMatrix; }
    const std::shared_ptr<engine::Mesh>& maskerMesh() const { return m_maskerMesh; }
    // Raises the status to the level (when lower) / lowers it to the level (when higher).
    void setDirtyTo(MaterialDirtyStatus status);
    void clearDirtyTo(MaterialDirtyStatus status);

    // The mix material that writes the mask, made once per process from the monochrome shader;
    // null (and tried again next time) while that shader is missing.
    static std::shared_ptr<engine::Material> InstanceMixMaterial();
    // For tests: forgets the mix material, so the next one is made from the shader then registered.
    static void resetMixMaterialForTesting();

    // For the elements.
    // A new soft-mask material for the base material, or the base material itself when there is no
    // mask or no soft-mask shader for it.
    std::shared_ptr<engine::Material> createElementMaterial(const std::shared_ptr<engine::Material>& baseMaterial,
                                                            const engine::Rect& elementRect);
    // False only where the mask's red value under the screen point is below the threshold.
    bool checkRaycastLocationOnMask(engine::Vector2 sp, const engine::Camera* eventCamera);
    // Adds an element to every canvas renderer's node at or below this node that has none, is not
    // the source's node and passes the predicate (when given), and tells it.
    void applyElementComponentForChildren(const std::function<bool(engine::CanvasRenderer&)>& predicate = {});

    // Steps (public so that the status machine can be driven step by step).
    void resetMaskSource(engine::MaskableGraphic* graphic, bool showGraphic);
    void checkingForUpdate();
    void checkTransformDirty();
    void setMaskStatusChangedForChildren();
    // True when it rendered or recomputed (or found nothing to render into).
    bool tryUpdateDirty();
    void UpdateRenderBuffer();
    bool checkForUsingSourceMaterial(const engine::Shader* sourceForRendering) const;
    // Source-local positions into root-canvas space; the zero matrix without a source or canvas.
    engine::Matrix4x4 computeCanvasRelatedMatrix() const;
    // Root-canvas positions into the mask's unit square; the zero matrix without a source.
    engine::Matrix4x4 computeMaskMatrix() const;

    // Events.
    void awake() override;
    void lateUpdate() override;
    void onDidApplyAnimationProperties() override { setDirtyTo(MaterialDirtyStatus::GraphicDirty); }
    void onRectTransformDimensionsChange() override { setDirtyTo(MaterialDirtyStatus::TransformDirty); }
    void onDestroy() override;
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

private:
    void onSourceGraphicDirty() { setDirtyTo(MaterialDirtyStatus::GraphicDirty); }
    void unregisterSource();
    void discardMaskTexture();
    void destroySourceCache();
    bool fetchSourceRect(engine::Rect& rect) const;
    // C x O; false (forward untouched) without a source or its rectangle.
    bool computeMaskForward(engine::Matrix4x4& forward) const;

    MaskBlitMethod m_blitCacheLevel = MaskBlitMethod::Auto;
    engine::WeakRef<engine::MaskableGraphic> m_sourceImage;
    bool m_showMaskGraphic = false;
    std::shared_ptr<engine::RenderTexture> m_customMaskOutput;
    float m_alphaHitTestMinimumThreshold = 0.0f;
    MaterialDirtyStatus m_meterialStatus = MaterialDirtyStatus::Updated;
    engine::Matrix4x4 m_lastMaterialMatrix = engine::Matrix4x4::zero();
    std::shared_ptr<engine::RenderTexture> m_maskingTextrue;
    std::shared_ptr<engine::Mesh> m_maskerMesh;
    std::shared_ptr<engine::RenderTexture> m_maskerCached;
    bool m_pointerDirty = true;
    std::shared_ptr<engine::Texture2D> m_pointerCached;

    bool m_ownsMaskTexture = false;
    std::shared_ptr<engine::Material> m_restoreMaterial; // the mix material's copy, made once
    engine::Graphic::DirtyCallbackId m_sourceCallbacks[3] = {0, 0, 0};
    // The product whose inverse m_lastMaterialMatrix is: an exactly equal product has that inverse.
    engine::Matrix4x4 m_lastMaskForward = engine::Matrix4x4::zero();
};

class RespectiveMaskElement : public engine::Behaviour,
                              public engine::IMaterialModifier,
                              public engine::ICanvasRaycastFilter {
    ENGINE_OBJECT(RespectiveMaskElement)
public:
    // The material step: while active and enabled the parent's soft-mask material (when it made one),
    // else the base material.
    std::shared_ptr<engine::Material> getModifiedMaterial(const std::shared_ptr<engine::Material>& baseMaterial) override;
    void UpdateFromMaterial(const std::shared_ptr<engine::Material>& baseMaterial);
    // A hit without a parent, else the parent's mask decides.
    bool isRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;

    // The nearest parent on o's node or an ancestor, passing over a parent whose source is me's own
    // graphic (the search goes on above that parent's node); null when there is none.
    static RespectiveMaskParent* FindDirectParent(const engine::Component& o, const RespectiveMaskElement& me);
    RespectiveMaskParent* findDirectParent() const { return FindDirectParent(*this, *this); }
    // Marks the material of the UI graphic on the node dirty, when there is one.
    virtual void OnMaskParentChanged();

    const std::shared_ptr<engine::Material>& expectedMaterial() const { return m_expectedMaterial; }

    void awake() override { OnMaskParentChanged(); }
    void onDestroy() override;

private:
    std::shared_ptr<engine::Material> m_expectedMaterial; // made by the parent for this element
};
