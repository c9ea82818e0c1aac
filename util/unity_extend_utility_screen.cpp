/*
 * Converts between screen, world and local positions and tests screen points against UI rectangles
 * and texture pixels. Rectangle transforms are handled through the plane of their rectangle; other
 * transforms go through a given camera or the main one. Hit testing takes two steps:
 * caculateRectInterpolationForLerp turns a screen point into fractions of a rectangle, and
 * getLerpedPixelColor turns such fractions into a texture colour. No state is kept between calls.
 */
#include "util/unity_extend_utility_screen.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "util/miscellaneous_utility.h"
#include "util/unity_extend_utility_nodes.h"

#include <cmath>
#include <string>

namespace UnityExtendUtility {

namespace {

const engine::Camera& cameraOrMain(const engine::Camera* camera, const char* operation) {
    if (!engine::Object::isMissing(camera))
        return *camera;
    if (const engine::Camera* main = engine::Camera::main())
        return *main;
    throw engine::MissingObjectError(std::string(operation) + ": no camera given and no main camera");
}

// The cast is valid because isRectTransform is asked first; null tells callers to take the
// plain-transform path.
const engine::RectTransform* rectOf(const engine::Transform& transform) {
    return transform.isRectTransform() ? static_cast<const engine::RectTransform*>(&transform) : nullptr;
}

} // namespace

// Canvas and camera lookup.

engine::Canvas* GetRootParentCanvas(const engine::Node& node) {
    // The search starts above the node, so a node that itself carries the topmost canvas gets
    // null.
    engine::Canvas* canvas = GetComponentInParentWithoutSelf<engine::Canvas>(&node);
    return canvas != nullptr ? canvas->rootCanvas() : nullptr;
}

engine::Camera* GetScreenSpaceCamera(const engine::Node& node) {
    engine::Canvas* canvas = GetRootParentCanvas(node);
    // The null returned here is passed on as the camera argument of RectTransformUtility, where it
    // means overlay.
    if (canvas == nullptr || canvas->renderMode() != engine::RenderMode::ScreenSpaceCamera)
        return nullptr;
    return canvas->worldCamera();
}

// Conversions.

engine::Vector3 ScreenPointToWorldPoint(engine::Vector2 screenPosition, const engine::Transform* transform,
                                        const engine::Camera* defaultCamera) {
    // A destroyed transform can have a pointer that is not null; turning it into null lets the
    // plain null tests below cover both cases.
    if (engine::Object::isMissing(transform))
        transform = nullptr;
    if (transform != nullptr) {
        if (const engine::RectTransform* rect = rectOf(*transform)) {
            engine::Vector3 world;
            if (engine::RectTransformUtility::screenPointToWorldPointInRectangle(
                    *rect, screenPosition, GetScreenSpaceCamera(transform->node()), world))
                return world;
        }
    }
    const engine::Camera& camera = cameraOrMain(defaultCamera, "ScreenPointToWorldPoint");
    const engine::Vector3 p = transform != nullptr ? transform->position() : engine::Vector3::zero();
    const engine::Vector3 f = camera.transform().forward();
    const float ff = engine::Vector3::dot(f, f);
    // Projects p onto the line through the origin along f. Dividing by ff keeps this right when f
    // is not of unit length, and the guard avoids dividing by nearly zero. With p = (3, 0, 10), f
    // = (0, 0, 1) and the camera at (0, 0, -5), q is (0, 0, 10) and depth is 15.
    const engine::Vector3 q = ff < engine::kEqualSqrDistance ? engine::Vector3::zero()
                                                               : f * (engine::Vector3::dot(p, f) / ff);
    const float depth = engine::Vector3::distance(camera.transform().position(), q);
    return camera.screenToWorldPoint({screenPosition.x, screenPosition.y, depth});
}

engine::Vector3 screenPointToLocal(const engine::Transform& transform, engine::Vector2 screenPosition,
                                   const engine::Camera* forceCamera) {
    if (const engine::RectTransform* rect = rectOf(transform)) {
        engine::Vector2 local;
        if (engine::RectTransformUtility::screenPointToLocalPointInRectangle(*rect, screenPosition, forceCamera, local))
            return {local.x, local.y, 0.0f};
    }
    // After a missed plane this call tries the rectangle once more, now through the canvas camera,
    // and uses forceCamera only if that misses too.
    return transform.inverseTransformPoint(ScreenPointToWorldPoint(screenPosition, &transform, forceCamera));
}

engine::Vector3 screenPointToLocal(const engine::Node& node, engine::Vector2 screenPosition,
                                   const engine::Camera* forceCamera) {
    return screenPointToLocal(node.transform(), screenPosition, forceCamera);
}

engine::Vector2 WorldToScreenPosition(engine::Vector3 worldPoint, const engine::Transform* transform,
                                      const engine::Camera* defaultCamera) {
    if (!engine::Object::isMissing(transform) && transform->isRectTransform())
        return engine::RectTransformUtility::worldToScreenPoint(GetScreenSpaceCamera(transform->node()), worldPoint);
    return cameraOrMain(defaultCamera, "WorldToScreenPosition").worldToScreenPoint(worldPoint).xy();
}

// Screen-point hit tests.

engine::Rect getPixelAdjustedRect(const engine::Canvas* canvas, const engine::RectTransform& rectTransform) {
    // The engine's adjustment keeps rect() itself for world-space, unscaled or not pixel-perfect canvases.
    return engine::RectTransformUtility::pixelAdjustRect(rectTransform, engine::Object::isMissing(canvas) ? nullptr : canvas);
}

bool caculateRectInterpolationForLerp(const engine::Canvas* canvas, const engine::RectTransform* rectTransform,
                                      engine::Vector2 screenPoint, const engine::Camera* eventCamera,
                                      engine::Vector2& interpolation) {
    if (engine::Object::isMissing(rectTransform)) {
        interpolation = engine::Vector2::zero();
        return false;
    }
    engine::Vector2 local;
    if (!engine::RectTransformUtility::screenPointToLocalPointInRectangle(*rectTransform, screenPoint, eventCamera,
                                                                          local))
        return false;
    const engine::Rect r = getPixelAdjustedRect(canvas, *rectTransform);
    // A rectangle without area (or a broken one) has no fractions: a miss, not a hit at infinity.
    if (!(std::isfinite(r.width) && std::isfinite(r.height)) || r.width == 0.0f || r.height == 0.0f)
        return false;
    const engine::Vector2 pivot = rectTransform->pivot();
    // The local point is measured from the pivot, so adding size times pivot moves the zero point
    // to the min corner. With width 200, pivot.x 0.5 and local.x 50 the fraction is (50 + 100) /
    // 200 = 0.75. A point outside the rectangle gives a fraction below 0 or above 1 and still
    // returns true.
    interpolation = {(local.x + r.width * pivot.x) / r.width, (local.y + r.height * pivot.y) / r.height};
    return true;
}

bool caculateRectInterpolationForLerp(const engine::Graphic& graphic, engine::Vector2 screenPoint,
                                      const engine::Camera* eventCamera, engine::Vector2& interpolation) {
    return caculateRectInterpolationForLerp(graphic.canvas(), &graphic.rectTransform(), screenPoint, eventCamera,
                                            interpolation);
}

engine::Color getLerpedPixelColor(const engine::Texture2D& texture, engine::Vector2 interpolation,
                                  const std::optional<engine::Rect>& spriteRect) {
    const float width = static_cast<float>(texture.width());
    const float height = static_cast<float>(texture.height());
    const engine::Rect area = spriteRect.value_or(engine::Rect{0.0f, 0.0f, width, height});
    const engine::Vector2 p = MiscellaneousUtility::LerpedPoint(area, interpolation);
    try {
        // p is in pixels of the whole texture, so it is divided by the texture's size, not the
        // sprite's. For a texture 256 wide, a sprite at x 64 with width 128 and a fraction of 0.5,
        // p.x is 128 and the sampled coordinate is 0.5.
        return texture.getPixelBilinear(p.x / width, p.y / height);
    } catch (const engine::TextureNotReadableError& failure) {
        engine::Log::error(std::string("Using alphaHitTestMinimumThreshold greater than 0 on an Image whose sprite "
                                       "texture cannot be read. ") +
                               failure.what() + " Also make sure to disable sprite packing for this sprite.",
                           &texture);
        // White has alpha 1, so a caller comparing alpha with a threshold of up to 1 counts the
        // point as a hit.
        return engine::Color::white();
    }
}

} // namespace UnityExtendUtility
