#pragma once

// The UI graphic core.
//   engine::CanvasRenderer     what a UI graphic hands to drawing: mesh, materials, texture, the
//                              cross-fade colour, rectangle clipping
//   engine::IMeshModifier      a component that changes its graphic's vertices after generation
//   engine::IMaterialModifier  a component that changes its graphic's material for rendering
//   engine::Graphic            the base of UI graphics
//   engine::MaskableGraphic    a graphic that masks can clip
//
// Rebuild. A change marks a graphic dirty (vertices, layout or material) and queues it; the UI pass
// of each frame (late-update phase, see canvas.h) rebuilds every queued graphic that is active and
// enabled: for dirty vertices, onPopulateMesh fills a vertex helper, then every mesh-modifier
// component of the node modifies it in component order, and the result becomes the canvas
// renderer's mesh; for a dirty material, the material passes through every material-modifier
// component in component order and goes to the canvas renderer with the main texture.
// Graphic::rebuild() (or Canvas::forceUpdateCanvases()) does the same at once.
//
// Colour and cross-fades. color() is the graphic's own colour, written into its vertices.
// crossFadeColor/crossFadeAlpha fade the canvas renderer's colour instead (the two multiply when
// drawn), advanced each frame by the frame time (scaled, or unscaled when ignoring the time scale).
// Duration 0 or less, or an inactive graphic, sets the target at once. A new fade replaces a running
// one; a fade towards the colour the renderer has already stops the running one and starts none;
// disabling the graphic stops it where it is.

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/vertex_helper.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Mesh;
class RectTransform;
class Texture;

class CanvasRenderer final : public Component {
    ENGINE_OBJECT(CanvasRenderer)
public:
    // Mesh: the renderer's own mesh, made on first use and kept (graphics refill it).
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    Mesh& ensureMesh();
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    // Materials.
    int materialCount() const { return static_cast<int>(m_materials.size()); }
    void setMaterialCount(int count); // negative counts are 0
    void setMaterial(std::shared_ptr<Material> material, int index); // grows the count
    std::shared_ptr<Material> getMaterial(int index = 0) const; // null past the count
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }

    // The cross-fade colour, multiplied with the vertex colours when drawn.
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    float alpha() const { return m_color.a; }
    void setAlpha(float alpha) { m_color.a = alpha; }

    // Clipping by a rectangle mask, in the canvas's space.
    bool hasRectClipping() const { return m_hasClipping; }
    Rect clipRect() const { return m_clipRect; }
    void enableRectClipping(Rect rect) {
        m_hasClipping = true;
        m_clipRect = rect;
    }
    void disableRectClipping() { m_hasClipping = false; }
    bool cull() const { return m_cull; }
    void setCull(bool cull) { m_cull = cull; }

    // Drops the mesh's contents and the materials.
    void clear();

private:
    std::shared_ptr<Mesh> m_mesh;
    std::vector<std::shared_ptr<Material>> m_materials;
    std::shared_ptr<Texture> m_texture;
    Color m_color = Color::white();
    Rect m_clipRect;
    bool m_hasClipping = false;
    bool m_cull = false;
};

class IMeshModifier {
    ENGINE_INTERFACE(IMeshModifier)
public:
    virtual ~IMeshModifier() = default;
    virtual void modifyMesh(VertexHelper& vh) = 0;
    // A modifier whose answer is true is run by its graphic's rebuild also while it is disabled
    // (its node must still be active); the others only while active and enabled.
    virtual bool modifiesWhileDisabled() const { return false; }
};

class IMaterialModifier {
    ENGINE_INTERFACE(IMaterialModifier)
public:
    virtual ~IMaterialModifier() = default;
    // The material to render with instead of baseMaterial (which may be returned as it is).
    virtual std::shared_ptr<Material> getModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) = 0;
};

class Graphic : public Behaviour {
    ENGINE_OBJECT(Graphic)
public:
    // The UI layer's default material: a shared material on "UI/Default", or without a shader when
    // that shader is missing (made again once the shader exists).
    static std::shared_ptr<Material> defaultGraphicMaterial();

    // Colour.
    Color color() const { return m_color; }
    // A change marks the vertices dirty.
    void setColor(Color color) {
        if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b && color.a == m_color.a)
            return;
        m_color = color;
        setVerticesDirty();
    }

    // Material and texture.
    // The assigned material, else the default material.
    virtual std::shared_ptr<Material> material() const;
    virtual void setMaterial(std::shared_ptr<Material> material); // null: the default again
    bool hasCustomMaterial() const { return m_material != nullptr; }
    // The material after every material modifier on the node.
    std::shared_ptr<Material> materialForRendering() const;
    // The texture drawn; the default is the white texture.
    virtual std::shared_ptr<Texture> mainTexture() const;

    // Input.
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool value) { m_raycastTarget = value; }

    // Parts of the node.
    RectTransform& rectTransform() const;
    CanvasRenderer& canvasRenderer() const;
    // The nearest enabled canvas on this node or its ancestors (on inactive nodes too); null when none.
    Canvas* canvas() const;

    // Dirty marks and rebuild.
    void setAllDirty();
    // Virtual: a graphic that corrects its own settings whenever it is to be redrawn overrides it
    // (and calls this one).
    virtual void setVerticesDirty();
    void setLayoutDirty();
    void setMaterialDirty();
    bool isVerticesDirty() const { return m_verticesDirty; }
    bool isLayoutDirty() const { return m_layoutDirty; }
    bool isMaterialDirty() const { return m_materialDirty; }

    // Dirty listeners: called at once on every vertices, layout or material mark while the graphic
    // is active and enabled (also when it was dirty already), in the order added, over a snapshot:
    // a listener added during a call is first called on the next mark; one removed during a call is
    // not called again, even within that call. An id of 0 is never given out; removing an unknown
    // id does nothing.
    enum class DirtyKind { Vertices, Layout, Material };
    using DirtyCallbackId = uint64_t;
    DirtyCallbackId registerDirtyCallback(DirtyKind kind, std::function<void()> callback);
    void unregisterDirtyCallback(DirtyCallbackId id);
    size_t dirtyCallbackCount() const { return m_dirtyCallbacks.size(); }
    // For the layout system once it has laid the graphic out.
    void clearLayoutDirty() { m_layoutDirty = false; }
    // Rebuilds what is dirty now (see the header comment); a failing update keeps its mark.
    void rebuild();
    // Runs the graphic's own mesh generation into vh (cleared first), without any modifier.
    void populateMesh(VertexHelper& vh);
    // Runs the active and enabled mesh modifiers of the node (and the disabled ones that modify
    // while disabled) on vh, in component order, as a rebuild does; false when the graphic was destroyed by one of them (the rest are not run).
    bool applyMeshModifiers(VertexHelper& vh);
    // Rebuilds so far (for tests).
    int64_t geometryRebuildCount() const { return m_geometryRebuilds; }

    // Cross-fades (see the header comment).
    void crossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return m_fade.running; }

    // The size of the graphic's content, as the graphic defines it; the default does nothing.
    virtual void setNativeSize() {}
    // The rectangle snapped to whole screen pixels when the canvas is pixel perfect, else rect().
    Rect getPixelAdjustedRect() const;
    // A local point snapped to a whole screen pixel when the canvas is pixel perfect, else the point.
    Vector2 pixelAdjustPoint(Vector2 point) const;

    void onEnable() override;
    void onDisable() override;
    // A new size redraws the graphic and lays it out again.
    void onRectTransformDimensionsChange() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

    // Advances every running cross-fade by one frame (the UI pass calls it).
    static void advanceCrossFades();
    // Rebuilds every queued graphic (the UI pass calls it).
    static void rebuildQueued();

protected:
    Graphic() = default;
    // The graphic's own mesh; the default is one quad over the pixel-adjusted rectangle in color().
    virtual void onPopulateMesh(VertexHelper& vh);
    virtual void updateGeometry();
    virtual void updateMaterial();
    // Writes a setting and marks the vertices (and, with Layout::Yes, the layout) dirty when it changed.
    enum class Layout { No, Yes };
    template <class T>
    void setVertexProperty(T& member, T value, Layout layout = Layout::No) {
        if (member == value)
            return;
        member = std::move(value);
        if (layout == Layout::Yes)
            setLayoutDirty();
        setVerticesDirty();
    }

private:
    struct Fade {
        bool running = false;
        Color start;
        Color target;
        float duration = 0;
        float elapsed = 0;
        bool ignoreTimeScale = false;
        bool rgb = true;
        bool alpha = true;
    };
    // Queues the graphic for the next rebuild pass, once; the check inline, as every change of a
    // queued graphic makes it.
    void queue() {
        if (!m_queued)
            enqueue();
    }
    void enqueue();
    void applyFade(float t);
    // The callbacks registered for the kind; most graphics have none.
    void notifyDirty(DirtyKind kind) {
        if (!m_dirtyCallbacks.empty())
            runDirtyCallbacks(kind);
    }
    void runDirtyCallbacks(DirtyKind kind);

    struct DirtyCallback {
        DirtyCallbackId id;
        DirtyKind kind;
        std::function<void()> callback;
        bool removed = false;
    };
    // What a change of colour reads and writes first, together.
    Color m_color = Color::white();
    bool m_raycastTarget = true;
    bool m_verticesDirty = true;
    bool m_layoutDirty = true;
    bool m_materialDirty = true;
    bool m_queued = false;
    std::vector<std::shared_ptr<DirtyCallback>> m_dirtyCallbacks;
    std::shared_ptr<Material> m_material;
    int64_t m_geometryRebuilds = 0;
    Fade m_fade;
};

class MaskableGraphic : public Graphic {
    ENGINE_OBJECT(MaskableGraphic)
public:
    bool maskable() const { return m_maskable; }
    void setMaskable(bool value);
    // Enabled stencil masks on the ancestors (and this node), the depth of the stencil buffer.
    int stencilDepth() const;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    MaskableGraphic() = default;
    // Also applies the nearest rectangle mask's clipping.
    void updateMaterial() override;

private:
    bool m_maskable = true;
};

} // namespace engine
