#pragma once

// UnityExtendUtility: conversions between screen positions (pixels from the lower-left corner),
// world positions and a node's local space, aware of the UI canvas a node lies under and of the
// camera that renders it; and the helpers with which UI graphics decide whether a screen point hits
// an opaque pixel. Main thread only.
//
// An interpolation is a pair of fractions of a rectangle: (0, 0) its min corner, (1, 1) its max.

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphic.h"
#include "platform/engine/math.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

#include <optional>

namespace UnityExtendUtility {

// Canvas and camera lookup.

// The root canvas of the nearest canvas on the node's ancestors (the node itself left out); null
// when there is no canvas above.
engine::Canvas* GetRootParentCanvas(const engine::Node& node);
// The camera of that canvas when it renders in screen-space camera mode with a camera; null for
// overlay and world-space canvases and without a canvas.
engine::Camera* GetScreenSpaceCamera(const engine::Node& node);

// Conversions. A missing camera falls back to the main camera; with neither, they throw
// engine::MissingObjectError.

// On a node with a rectangle transform: the point of its rectangle's plane under the screen
// position, seen through GetScreenSpaceCamera (none: overlay), when the view ray meets the plane.
// Otherwise defaultCamera (or the main camera) converts (x, y, depth) to the world, depth being the
// distance from the camera to the projection of the transform's position (the origin without one)
// onto the line through the origin along the camera's forward axis.
engine::Vector3 ScreenPointToWorldPoint(engine::Vector2 screenPosition, const engine::Transform* transform,
                                        const engine::Camera* defaultCamera);
// On a rectangle transform whose plane the ray through forceCamera (none: overlay) meets: the local
// point (x, y, 0). Otherwise ScreenPointToWorldPoint (forceCamera as the default camera) in the
// transform's local space.
engine::Vector3 screenPointToLocal(const engine::Transform& transform, engine::Vector2 screenPosition,
                                   const engine::Camera* forceCamera);
engine::Vector3 screenPointToLocal(const engine::Node& node, engine::Vector2 screenPosition,
                                   const engine::Camera* forceCamera);
// On a node with a rectangle transform: through GetScreenSpaceCamera (none: the world point's x
// and y); defaultCamera is not used then. Otherwise defaultCamera (or the main camera) projects it.
engine::Vector2 WorldToScreenPosition(engine::Vector3 worldPoint, const engine::Transform* transform,
                                      const engine::Camera* defaultCamera);

// Screen-point hit tests.

// The pixel-adjusted rectangle for a present, non-world-space, pixel-perfect canvas with a scale
// factor other than 0; otherwise the rectangle transform's own rect().
engine::Rect getPixelAdjustedRect(const engine::Canvas* canvas, const engine::RectTransform& rectTransform);
// The screen point as fractions of getPixelAdjustedRect (not clamped); true on a hit of the plane.
// A missing rectangle gives (0, 0) and false. A miss of the plane, or a rectangle of width or
// height 0 or not finite, gives false and leaves interpolation as it was.
bool caculateRectInterpolationForLerp(const engine::Canvas* canvas, const engine::RectTransform* rectTransform,
                                      engine::Vector2 screenPoint, const engine::Camera* eventCamera,
                                      engine::Vector2& interpolation);
bool caculateRectInterpolationForLerp(const engine::Graphic& graphic, engine::Vector2 screenPoint,
                                      const engine::Camera* eventCamera, engine::Vector2& interpolation);
// The texture's bilinear colour at the point of spriteRect (pixels; the whole texture when not
// given) at interpolation, each fraction clamped to [0, 1]. An unreadable texture logs an error
// with the texture as context and gives opaque white.
engine::Color getLerpedPixelColor(const engine::Texture2D& texture, engine::Vector2 interpolation,
                                  const std::optional<engine::Rect>& spriteRect = {});

} // namespace UnityExtendUtility
