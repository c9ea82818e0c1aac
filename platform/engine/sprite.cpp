/*
 * Builds sprites from a rectangle of a texture and derives their texture coordinates and
 * world-space bounds. create checks its arguments and throws before a sprite is constructed; the
 * constructor only stores them. uvRect and bounds rely on those checks when they divide by the
 * texture size and the pixels per unit.
 */
#include "platform/engine/sprite.h"

#include "platform/engine/texture.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_DEFINE_TYPE(Sprite, {.fullName = "engine.Sprite", .base = &Object::staticType})

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType,
                                       Vector4 border) {
    if (!texture)
        throw std::invalid_argument("a sprite needs a texture");
    // NaN makes each range comparison below false, so it would pass them; it has to be caught
    // here.
    bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                  std::isfinite(rect.height);
    if (!finite || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height()))
        throw std::invalid_argument(fmt::format("the sprite rectangle ({0}, {1}, {2}, {3}) lies outside the {4} x {5} "
                                                "texture '{6}'",
                                                rect.x, rect.y, rect.width, rect.height, texture->width(),
                                                texture->height(), texture->name()));
    // Written as a negated comparison so that NaN is refused too; infinity passes it and needs the
    // second test.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        throw std::invalid_argument(fmt::format("a sprite's pixels per unit must be positive, not {0}", pixelsPerUnit));
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        throw std::invalid_argument("the sprite pivot is not finite");
    // The negated form also refuses NaN; an infinite side fails the sums against the finite
    // rectangle.
    if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0) || border.x + border.z > rect.width ||
        border.y + border.w > rect.height)
        throw std::invalid_argument(fmt::format("the sprite border ({0}, {1}, {2}, {3}) does not fit the {4} x {5} "
                                                "rectangle",
                                                border.x, border.y, border.z, border.w, rect.width, rect.height));
    return std::make_shared<Sprite>(Key(), std::move(texture), rect, pivot, pixelsPerUnit, extrude, meshType, border);
}

Sprite::Sprite(Key, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
               SpriteMeshType meshType, Vector4 border)
    : m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot), m_border(border), m_pixelsPerUnit(pixelsPerUnit),
      m_extrude(extrude), m_meshType(meshType) {}

// A 64-pixel-wide rectangle at x = 32 in a 256-pixel-wide texture gives x 0.125 and width 0.25.
Rect Sprite::uvRect() const {
    float w = static_cast<float>(m_texture->width());
    float h = static_cast<float>(m_texture->height());
    return {m_rect.x / w, m_rect.y / h, m_rect.width / w, m_rect.height / h};
}

// The centre is the way from the pivot to the rectangle's middle. A 200 x 100 rectangle at 100
// pixels per unit measures 2 x 1; pivot (0, 0) puts the centre at (1, 0.5), pivot (0.5, 0.5) at
// the origin.
Bounds Sprite::bounds() const {
    Vector2 size = m_rect.size() / m_pixelsPerUnit;
    Vector2 centre = Vector2(0.5f - m_pivot.x, 0.5f - m_pivot.y);
    return Bounds(Vector3(centre.x * size.x, centre.y * size.y, 0), Vector3(size.x, size.y, 0.0f));
}

} // namespace engine
