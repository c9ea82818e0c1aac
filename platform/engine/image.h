#pragma once

// UI images.
//   engine::Image     shows a sprite: simple, sliced (nine-slice by the sprite's border), tiled or
//                     filled (by a fraction, from an origin)
//   engine::RawImage  shows any texture through a uv rectangle
//
// Meshes: simple, sliced and horizontally or vertically filled images build their real quads;
// tiled images and radial fills build the simple quad (the engine draws nothing, so the detail of
// their tiling and wedges is not kept). A fill amount of 0 builds nothing.

#include "platform/engine/graphic.h"
#include "platform/engine/layout_element.h"

#include <memory>

namespace engine {

class Sprite;
class Texture;

class Image final : public MaskableGraphic, public ILayoutElement {
    ENGINE_OBJECT(Image)
public:
    // Members found by name (reflection.h): "fillAmount".
    static void registerMembers(MemberTable<Image>& table);
    enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins by method: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 90
    // 0 bottom left, 1 top left, 2 top right, 3 bottom right; radial 180 0 bottom, 1 left, 2 top,
    // 3 right; radial 360 0 bottom, 1 right, 2 top, 3 left.

    // Sprite. A change marks everything dirty.
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_overrideSprite; }
    void setOverrideSprite(std::shared_ptr<Sprite> sprite);
    // The override sprite when set, else the sprite.
    const std::shared_ptr<Sprite>& activeSprite() const { return m_overrideSprite ? m_overrideSprite : m_sprite; }

    // How it is drawn. Changes mark the vertices dirty.
    // (Named so, since type() is the run-time class.)
    ImageType imageType() const { return m_type; }
    void setImageType(ImageType type);
    bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool value);
    bool fillCenter() const { return m_fillCenter; }
    void setFillCenter(bool value);
    FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod method); // keeps the fill origin; radial and unknown methods draw the whole rectangle
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount); // clamped to [0, 1]
    bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool value);
    int fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(int origin);
    bool useSpriteMesh() const { return m_useSpriteMesh; }
    void setUseSpriteMesh(bool value);
    float pixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void setPixelsPerUnitMultiplier(float value); // at least 0.01
    float alphaHitTestMinimumThreshold() const { return m_alphaHitTestMinimumThreshold; }
    void setAlphaHitTestMinimumThreshold(float value) { m_alphaHitTestMinimumThreshold = value; }

    // The active sprite's texture; without a sprite the material's main texture, else white.
    std::shared_ptr<Texture> mainTexture() const override;
    // Sprite pixels per canvas unit: the sprite's pixels per unit (100 without a sprite) over the
    // canvas's reference pixels per unit (100 without a canvas).
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixel size over pixelsPerUnit(); anchors collapse to the
    // minimum anchor. Without a sprite nothing changes.
    void setNativeSize() override;

    // Layout: preferred sizes are the sprite's size in canvas units (sliced and tiled: its borders);
    // 0 without a sprite. No minimum, no flexibility.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    Rect drawingRect() const;
    void populateSliced(VertexHelper& vh, const Sprite& sprite) const;
    void populateFilled(VertexHelper& vh, const Sprite& sprite) const;

    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_overrideSprite;
    ImageType m_type = ImageType::Simple;
    bool m_preserveAspect = false;
    bool m_fillCenter = true;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    int m_fillOrigin = 0;
    bool m_useSpriteMesh = false;
    float m_pixelsPerUnitMultiplier = 1.0f;
    float m_alphaHitTestMinimumThreshold = 0.0f;
};

class RawImage final : public MaskableGraphic {
    ENGINE_OBJECT(RawImage)
public:
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<Texture> texture); // a change marks the material dirty
    Rect uvRect() const { return m_uvRect; }
    void setUVRect(Rect rect); // a change marks the vertices dirty
    // The texture; without one the material's main texture, else white.
    std::shared_ptr<Texture> mainTexture() const override;
    // The texture's size times the uv rectangle's, rounded; anchors collapse to the minimum anchor.
    void setNativeSize() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

} // namespace engine
