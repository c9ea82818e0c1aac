#pragma once

// engine::Camera: a view of the scene through a perspective or orthographic projection.
//
// Conventions. The camera looks along its node's forward (+z); camera space looks down -z
// (worldToCameraMatrix = scale(1, 1, -1) * inverse(TRS(position, rotation, 1))); projections are
// OpenGL-style (clip z from -1 at the near plane to 1 at the far plane). Screen points are pixels
// from the lower-left corner of the screen (the target texture's size when there is one, else the
// screen's (Screen)) with z the distance in world units in front of the camera along its forward axis.
// Viewport points are the same as fractions of the camera's pixel rectangle. The conversions are
// exact inverses of each other up to float rounding.
//
// Rendering. Once per frame (the render phase) every enabled camera on an active node renders, in
// order of depth: the render listeners hear of it, then every enabled renderer whose layer is in
// the culling mask tells the components on its node that implement IWillRenderObject. With a
// solid-colour clear, the target texture's pixels (the screen buffer's without a target,
// render_texture.h) are cleared to the background colour.
// Nothing is drawn.
//
// Image effects. When enabled behaviours on the camera's node implement IImageEffect, the render
// clears into a temporary frame of the camera's pixel size instead, and after the renderers the frame
// passes through every enabled effect in component order, each into a new temporary, the last into
// the target texture (null: the screen); every temporary goes back to the pool. A failing effect is
// logged and the chain goes on from its destination.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ray.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

class IImageEffect {
    ENGINE_INTERFACE(IImageEffect)
public:
    virtual ~IImageEffect() = default;
    // Writes the effect of source into destination (null: the screen).
    virtual void onRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };

class Camera final : public Behaviour {
    ENGINE_OBJECT(Camera)
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Cameras.
    // The first enabled camera on an active node tagged "MainCamera" (in the order they were
    // enabled); null when none.
    static Camera* main();
    static std::vector<Camera*> allCameras(); // enabled cameras on active nodes
    // The camera that is rendering right now; null outside a render.
    static Camera* current();

    // Projection.
    bool orthographic() const { return m_orthographic; }
    void setOrthographic(bool value) { m_orthographic = value; }
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size) { m_orthographicSize = size; }
    float fieldOfView() const { return m_fieldOfView; } // vertical, degrees
    void setFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float nearClipPlane() const { return m_near; }
    void setNearClipPlane(float distance) { m_near = distance; }
    float farClipPlane() const { return m_far; }
    void setFarClipPlane(float distance) { m_far = distance; }
    // Width / height of the pixel rectangle unless set; resetAspect goes back to that.
    float aspect() const;
    void setAspect(float aspect) { m_aspect = aspect; }
    void resetAspect() { m_aspect = 0.0f; }
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    // Output.
    Rect rect() const { return m_viewport; } // normalised viewport rectangle
    void setRect(Rect viewport) { m_viewport = viewport; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    const std::shared_ptr<RenderTexture>& targetTexture() const { return m_targetTexture; }
    void setTargetTexture(std::shared_ptr<RenderTexture> texture) { m_targetTexture = std::move(texture); }
    int targetDisplay() const { return m_targetDisplay; }
    void setTargetDisplay(int display) { m_targetDisplay = display; }
    float depth() const { return m_depth; }
    void setDepth(float depth) { m_depth = depth; }
    int32_t cullingMask() const { return m_cullingMask; }
    void setCullingMask(int32_t mask) { m_cullingMask = mask; }
    bool rendersLayer(int layer) const;
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void setClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color) { m_backgroundColor = color; }
    TransparencySortMode transparencySortMode() const { return m_sortMode; }
    void setTransparencySortMode(TransparencySortMode mode) { m_sortMode = mode; }
    Vector3 transparencySortAxis() const { return m_sortAxis; }
    void setTransparencySortAxis(Vector3 axis) { m_sortAxis = axis; }

    // Conversions.
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    // The ray from the near plane through the screen point (z is ignored): from the camera's
    // position outwards in perspective, along forward in orthographic projection.
    Ray screenPointToRay(Vector3 screen) const;
    Ray viewportPointToRay(Vector3 viewport) const;

    // Rendering.
    // Renders this camera now (see the header comment); refused (false) when not active and enabled.
    bool render();
    // Renders every camera, as the frame does.
    static void renderAll();
    int64_t renderCount() const { return m_renderCount; }
    using RenderListener = std::function<void(Camera&)>;
    using ListenerId = uint64_t;
    // Listeners may add or remove listeners while called; a removed one is not called again.
    static ListenerId addRenderListener(RenderListener listener);
    static void removeRenderListener(ListenerId id);

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void runImageEffects(const std::vector<WeakRef<Component>>& effects, std::shared_ptr<RenderTexture> frame);
    // The camera-space point of a viewport point at a distance in front of the camera.
    Vector3 viewportToCameraSpace(Vector3 viewport) const;

    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_aspect = 0.0f;
    Rect m_viewport{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> m_targetTexture;
    int m_targetDisplay = 0;
    float m_depth = 0.0f;
    int32_t m_cullingMask = -1;
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    TransparencySortMode m_sortMode = TransparencySortMode::Default;
    Vector3 m_sortAxis{0, 0, 1};
    int64_t m_renderCount = 0;
};

} // namespace engine
