#pragma once

// The UI canvas.
//   engine::Canvas            the root of UI drawing: render mode, sorting, pixel perfect, camera
//   engine::CanvasScaler      the scale factor of a root canvas
//   engine::GraphicRaycaster  pointer hit settings of a canvas
//   engine::CanvasGroup       alpha and input switches for a subtree
//   engine::RectTransformUtility  projections between the screen and rectangle planes
//
// Root canvases. A canvas with no canvas on any ancestor node is a root canvas. In the screen-space
// modes (overlay, or camera mode without a camera, which behaves as overlay) the engine places its
// rectangle over the screen: pivot (0.5, 0.5) at the screen centre, no rotation, size = screen size /
// scale factor, local scale = scale factor, so that world units are screen pixels. In camera mode
// with a camera, the rectangle faces the camera at planeDistance and is scaled to fill its view.
// World-space canvases keep the rectangle they are given. Nested canvases take the root's scale
// factor.
//
// The UI pass, once per frame in the late-update phase: every enabled scaler sets its canvas's scale
// factor, every root canvas's rectangle is placed, the will-render-canvases listeners run (the
// layout system), then every queued graphic is rebuilt (graphic.h). Canvas::forceUpdateCanvases()
// runs the same at once.

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/ray.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
    ENGINE_OBJECT(Canvas)
public:
    // Rendering.
    RenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(RenderMode mode) { m_renderMode = mode; }
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void setWorldCamera(Camera* camera) { m_worldCamera = camera; }
    float planeDistance() const { return m_planeDistance; }
    void setPlaneDistance(float distance) { m_planeDistance = distance; }
    bool pixelPerfect() const;
    void setPixelPerfect(bool value) { m_pixelPerfect = value; }
    int targetDisplay() const { return m_targetDisplay; }
    void setTargetDisplay(int display) { m_targetDisplay = display; }
    // The camera mode uses worldCamera when set; otherwise the canvas draws as an overlay.
    bool rendersWithCamera() const { return m_renderMode == RenderMode::ScreenSpaceCamera && worldCamera(); }

    // Sorting.
    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }
    bool overrideSorting() const { return m_overrideSorting; }
    void setOverrideSorting(bool value) { m_overrideSorting = value; }
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void setSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }

    // Scale. Non-positive or non-finite factors are refused with a warning (the factor stays).
    float scaleFactor() const;
    void setScaleFactor(float factor);
    float referencePixelsPerUnit() const;
    void setReferencePixelsPerUnit(float value);

    // Hierarchy.
    bool isRootCanvas() const { return rootCanvas() == this; }
    // The outermost canvas on this node and its ancestors (itself when it is outermost).
    Canvas* rootCanvas() const;
    // The nearest canvas on an ancestor node, this node left out; null when none.
    Canvas* parentCanvas() const;
    // The size in pixels that a screen-space root canvas covers: the camera's pixel size in camera
    // mode, else the screen's.
    Vector2 renderingDisplaySize() const;
    // Places the rectangle of a screen-space root canvas (see the header comment); other canvases
    // are left alone.
    void updateRootRect();

    // Every enabled canvas, in the order they were enabled.
    static std::vector<Canvas*> enabledCanvases();

    // The UI pass.
    static void forceUpdateCanvases();
    using Listener = std::function<void()>;
    using ListenerId = uint64_t;
    static ListenerId addWillRenderCanvasesListener(Listener listener);
    static void removeWillRenderCanvasesListener(ListenerId id);

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    WeakRef<Camera> m_worldCamera;
    float m_planeDistance = 100.0f;
    bool m_pixelPerfect = false;
    int m_targetDisplay = 0;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    std::string m_sortingLayerName = "Default";
    float m_scaleFactor = 1.0f;
    float m_referencePixelsPerUnit = 100.0f;
};

class CanvasScaler final : public Behaviour {
    ENGINE_OBJECT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode() const { return m_scaleMode; }
    void setUiScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    float referencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void setReferencePixelsPerUnit(float value) { m_referencePixelsPerUnit = value; }
    // Constant pixel size.
    float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor) { m_scaleFactor = factor; }
    // Scale with screen size.
    Vector2 referenceResolution() const { return m_referenceResolution; }
    void setReferenceResolution(Vector2 resolution) { m_referenceResolution = resolution; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void setScreenMatchMode(ScreenMatchMode mode) { m_screenMatchMode = mode; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void setMatchWidthOrHeight(float value) { m_matchWidthOrHeight = value; }
    // Constant physical size.
    Unit physicalUnit() const { return m_physicalUnit; }
    void setPhysicalUnit(Unit unit) { m_physicalUnit = unit; }
    float fallbackScreenDPI() const { return m_fallbackScreenDPI; }
    void setFallbackScreenDPI(float dpi) { m_fallbackScreenDPI = dpi; }
    float defaultSpriteDPI() const { return m_defaultSpriteDPI; }
    void setDefaultSpriteDPI(float dpi) { m_defaultSpriteDPI = dpi; }
    // World space.
    float dynamicPixelsPerUnit() const { return m_dynamicPixelsPerUnit; }
    void setDynamicPixelsPerUnit(float value) { m_dynamicPixelsPerUnit = value; }

    // The scale factor for a screen of that size and density (dpi 0: the fallback density):
    //   constant pixel size    scaleFactor
    //   scale with screen size match: 2 ^ lerp(log2(w / refW), log2(h / refH), clamp01(match));
    //                          expand: min(w / refW, h / refH); shrink: max(w / refW, h / refH)
    //   constant physical size dpi / (2.54 per cm, 25.4 per mm, 1 per inch, 72 per point, 6 per pica)
    float computeScaleFactor(Vector2 screenSize, float dpi) const;
    // The canvas's reference pixels per unit: referencePixelsPerUnit, times the unit's dots per inch
    // over defaultSpriteDPI in constant-physical-size mode.
    float computeReferencePixelsPerUnit() const;
    // Writes both into the canvas (a root screen-space canvas; world space takes dynamicPixelsPerUnit).
    // Settings that give no positive, finite factor leave the canvas as it is, with one warning
    // until the settings give a usable factor again.
    void handle();

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void applyTo(Canvas& canvas, float factor, float pixelsPerUnit);

    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    float m_referencePixelsPerUnit = 100.0f;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{800, 600};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
    Unit m_physicalUnit = Unit::Points;
    float m_fallbackScreenDPI = 96.0f;
    float m_defaultSpriteDPI = 96.0f;
    float m_dynamicPixelsPerUnit = 1.0f;
    bool m_reportedUnusable = false;
};

class GraphicRaycaster final : public BaseRaycaster {
    ENGINE_OBJECT(GraphicRaycaster)
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    bool ignoreReversedGraphics() const { return m_ignoreReversedGraphics; }
    void setIgnoreReversedGraphics(bool value) { m_ignoreReversedGraphics = value; }
    BlockingObjects blockingObjects() const { return m_blockingObjects; }
    void setBlockingObjects(BlockingObjects value) { m_blockingObjects = value; }
    int32_t blockingMask() const { return m_blockingMask; }
    void setBlockingMask(int32_t mask) { m_blockingMask = mask; }
    // The canvas on this node (required).
    Canvas& canvas() const;
    // The camera that pointer positions are read through: the canvas's camera in camera and world
    // modes, null for an overlay.
    Camera* eventCamera() const override;
    // UiRaycast::raycast of this raycaster.
    void raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    bool m_ignoreReversedGraphics = true;
    BlockingObjects m_blockingObjects = BlockingObjects::None;
    int32_t m_blockingMask = -1;
};

template <class>
class MemberTable;

class CanvasGroup final : public Behaviour {
    ENGINE_OBJECT(CanvasGroup)
public:
    // Members found by name (reflection.h): "alpha".
    static void registerMembers(MemberTable<CanvasGroup>& table);
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = Mathf::clamp01(alpha); }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool value) { m_interactable = value; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void setBlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void setIgnoreParentGroups(bool value) { m_ignoreParentGroups = value; }
    // The product of the enabled groups' alphas from node upwards, up to and including the first
    // group that ignores its parents.
    static float effectiveAlpha(const Node& node);
    // Whether any canvas group exists (made and not yet freed): the walks up for groups are
    // needed only then.
    static bool anyExists() { return s_count != 0; }
    void copyTo(Component& clone, const CloneMap& remap) const override;

    CanvasGroup() { ++s_count; }
    ~CanvasGroup() override { --s_count; }

private:
    static inline int s_count = 0;
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

namespace RectTransformUtility {

// The ray of a screen point: the camera's, or for no camera (an overlay) the line through
// (x, y, -100) along +z.
Ray screenPointToRay(const Camera* camera, Vector2 screenPoint);
// The world point where that ray meets the rectangle's plane; false when it does not.
bool screenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& outWorld);
// The same in the rectangle's local space (x and y).
bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& outLocal);
// The screen point of a world point: the camera's projection, or x and y for no camera.
Vector2 worldToScreenPoint(const Camera* camera, Vector3 world);
// Whether the screen point lies inside the rectangle (false when it misses the plane).
bool rectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
// rect's local rectangle with its corners snapped to whole pixels of the canvas's screen (a
// pixel-perfect screen-space canvas); rect() otherwise.
Rect pixelAdjustRect(const RectTransform& rect, const Canvas* canvas);
// A local point of rect snapped to a whole pixel in the same way; the point itself otherwise.
Vector2 pixelAdjustPoint(Vector2 point, const RectTransform& rect, const Canvas* canvas);

} // namespace RectTransformUtility

} // namespace engine
