/*
 * Turns a rectangle of what a camera's target holds at the moment into encoded image bytes. The
 * source size is settled first, then the rectangle is clipped in floats and truncated to whole
 * pixels, and only then is the active render target switched for the read-back. Encoding starts
 * once the previous target is active again. Every early exit answers nullopt, so a caller never
 * receives a partial picture.
 */
#include "entry/nodes/camera_capture.h"

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture.h"
#include "platform/engine/vector_finite.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace NativeImplement::ObjectsInvoke {

namespace {

// Makes a target active for its life and puts back the one that was.
class ActiveTargetScope {
public:
    // The initializer reads the active target before the body replaces it; the other way round,
    // the destructor would put back the new target. A null target is passed on as it is, which is
    // the screen case of the main camera.
    explicit ActiveTargetScope(std::shared_ptr<engine::RenderTexture> target)
        : m_remembered(engine::RenderTexture::active()) {
        engine::RenderTexture::setActive(std::move(target));
    }
    ~ActiveTargetScope() { engine::RenderTexture::setActive(std::move(m_remembered)); }
    // A copy would restore the remembered target a second time, possibly over a later change.
    ActiveTargetScope(const ActiveTargetScope&) = delete;
    ActiveTargetScope& operator=(const ActiveTargetScope&) = delete;

private:
    std::shared_ptr<engine::RenderTexture> m_remembered;
};

} // namespace

std::optional<std::vector<uint8_t>> captureCameraPicture(engine::Camera& camera, engine::Vector2 start,
                                                         engine::Vector2 size, int32_t contentFormat) {
    std::shared_ptr<engine::RenderTexture> target = camera.targetTexture();
    float width = 0;
    float height = 0;
    if (target) {
        width = float(target->width());
        height = float(target->height());
    } else if (engine::Camera::main() == &camera) {
        width = float(engine::Screen::width());
        height = float(engine::Screen::height());
    } else {
        return std::nullopt;
    }
    // Tested before clipping because std::max(NaN, 0.0f) returns NaN.
    if (!engine::isFinite(start) || !engine::isFinite(size))
        return std::nullopt;
    // With width 100, start.x -10 and size.x 50 give left 0 and right 40, so the part outside is
    // cut off and not shifted in.
    const float left = std::max(start.x, 0.0f);
    const float bottom = std::max(start.y, 0.0f);
    const float right = std::min(start.x + size.x, width);
    const float top = std::min(start.y + size.y, height);
    // The negated form also refuses a NaN difference, and a rectangle wholly outside the source,
    // whose right minus left is negative.
    if (!(right - left > 0) || !(top - bottom > 0))
        return std::nullopt;
    const int32_t imageWidth = engine::checkedToInt32(right - left);
    const int32_t imageHeight = engine::checkedToInt32(top - bottom);
    // A clipped width of 0.6 passes the test above but truncates to 0 here.
    if (imageWidth <= 0 || imageHeight <= 0)
        return std::nullopt;

    std::vector<uint8_t> file;
    {
        std::shared_ptr<engine::Texture2D> image;
        {
            // Declared outside the try, so the returns inside both the try and the catch still run
            // its destructor.
            ActiveTargetScope scope(target);
            try {
                image =
                    engine::Texture2D::create(imageWidth, imageHeight, engine::TextureFormat::ARGB32, false);
                if (!image->readPixels(engine::Rect(left, bottom, float(imageWidth), float(imageHeight)), 0,
                                       0))
                    return std::nullopt;
                image->apply();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("capturing the camera picture failed: ") + e.what(), &camera);
                return std::nullopt;
            }
        }
        // This is outside the try, so an exception from an encoder reaches the caller, with the
        // earlier target already restored.
        file = contentFormat <= 0 ? image->encodeToJPG() : image->encodeToPNG();
    }
    // A returned value therefore holds at least one byte.
    if (file.empty())
        return std::nullopt;
    return file;
}

} // namespace NativeImplement::ObjectsInvoke
