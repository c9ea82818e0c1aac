#pragma once

// engine::Sprite: a rectangle of a 2D texture shown as a 2D image, with a pivot, a border for
// nine-slicing and a pixels-per-unit scale. Shared asset (std::shared_ptr).

#include "platform/engine/math.h"
#include "platform/engine/object.h"

#include <memory>

namespace engine {

class Texture2D;

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

class Sprite final : public Object {
    ENGINE_OBJECT(Sprite)
public:
    // rect: in texture pixels, inside the texture; pivot: fractions of rect; border: left, bottom,
    // right, top in pixels (each >= 0, left + right <= width, bottom + top <= height);
    // pixelsPerUnit > 0. Anything else throws std::invalid_argument naming the value, as does a
    // missing texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, uint32_t extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::Tight,
                                          Vector4 border = Vector4::zero());

    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    Rect textureRect() const { return m_rect; }
    // The pivot in texture pixels (the rectangle's corner plus the fractions of its size), so that a
    // centred pivot is (rect.x + width / 2, rect.y + height / 2); and as fractions of the rectangle.
    Vector2 pivot() const { return {m_rect.x + m_pivot.x * m_rect.width, m_rect.y + m_pivot.y * m_rect.height}; }
    Vector2 normalizedPivot() const { return m_pivot; }
    Vector4 border() const { return m_border; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    uint32_t extrude() const { return m_extrude; }
    SpriteMeshType meshType() const { return m_meshType; }
    // The rectangle in texture coordinates (0..1).
    Rect uvRect() const;
    // In world units, centred on the pivot.
    Bounds bounds() const;

    // Only through create (the key is private).
    class Key {
        friend class Sprite;
        Key() = default;
    };
    Sprite(Key, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
           SpriteMeshType meshType, Vector4 border);

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    Vector4 m_border;
    float m_pixelsPerUnit = 100.0f;
    uint32_t m_extrude = 0;
    SpriteMeshType m_meshType = SpriteMeshType::Tight;
};

} // namespace engine
