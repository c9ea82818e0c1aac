/*
 * Turns the settings of the two image graphics into quads, a texture and layout sizes. Each setter
 * compares first and marks the graphic dirty on a real change; the rebuild of Graphic later calls
 * onPopulateMesh, which chooses between sliced, filled and single-quad drawing. All quads made
 * here go through addQuad, so corner order and winding agree. The active sprite (override before
 * plain) drives texture, uvs, aspect and preferred sizes alike, and pixelsPerUnit converts its
 * pixels to canvas units. Nothing is drawn or resized by a plain setter; only setNativeSize
 * touches the rectangle.
 */
#include "platform/engine/image.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_DEFINE_TYPE(ILayoutElement, {.fullName = "engine.UI.ILayoutElement", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(Image, {.fullName = "engine.UI.Image", .base = &MaskableGraphic::staticType,
                           .interfaces = {&ILayoutElement::staticType}})

void Image::registerMembers(MemberTable<Image>& table) {
    // Registered with the setter, not the field, so a write by name is clamped and marks the
    // vertices dirty like a direct call.
    table.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}
ENGINE_DEFINE_MEMBERS(Image)

ENGINE_DEFINE_TYPE(RawImage, {.fullName = "engine.UI.RawImage", .base = &MaskableGraphic::staticType})

namespace {

// One quad from a rectangle and a uv rectangle, in the given colour.
void addQuad(VertexHelper& vh, Rect r, Rect uv, Color32 c) {
    // The quad's indices count from the vertices already in the helper, which lets a sliced image
    // add up to nine quads to one mesh.
    auto start = vh.currentVertCount();
    // Corners run bottom left, top left, top right, bottom right; the triangles below depend on
    // this order.
    vh.addVert({r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin(), 0, 0});
    vh.addVert({r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax(), 0, 0});
    vh.addVert({r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax(), 0, 0});
    vh.addVert({r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin(), 0, 0});
    // Both triangles share the diagonal from bottom left to top right and wind the same way;
    // reversing one would make half the quad face backwards.
    vh.addTriangle(start, start + 1, start + 2);
    vh.addTriangle(start + 2, start + 3, start);
}

// The anchors have to meet first: with no distance between them, the size delta is the size itself
// and not an addition to the anchored span.
void collapseAnchors(RectTransform& rt, Vector2 size) {
    rt.setAnchorMax(rt.anchorMin());
    rt.setSizeDelta(size);
}

std::shared_ptr<Texture> materialTextureOrWhite(const Graphic& g) {
    // Only an assigned material is asked for a texture; the shared default material is passed
    // over, and a custom material without a texture also ends at white.
    if (g.hasCustomMaterial())
        if (auto t = g.material()->mainTexture())
            return t;
    return Texture2D::whiteTexture();
}

} // namespace

// Image.

void Image::setSprite(std::shared_ptr<Sprite> sprite) {
    // Compared by pointer, so changes inside the same sprite object are not noticed here. A new
    // sprite can change texture, uvs and preferred size, hence all three marks.
    if (sprite == m_sprite)
        return;
    m_sprite = std::move(sprite);
    setAllDirty();
}

// Null takes the override away and the plain sprite shows again, through activeSprite().
void Image::setOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_overrideSprite)
        return;
    m_overrideSprite = std::move(sprite);
    setAllDirty();
}

// These setters leave the work to setVertexProperty, which drops equal values and marks only the
// vertices, not the layout or the material.
void Image::setImageType(ImageType type) { setVertexProperty(m_type, type); }
void Image::setPreserveAspect(bool value) { setVertexProperty(m_preserveAspect, value); }
void Image::setFillCenter(bool value) { setVertexProperty(m_fillCenter, value); }
void Image::setFillClockwise(bool value) { setVertexProperty(m_fillClockwise, value); }
void Image::setFillOrigin(int origin) { setVertexProperty(m_fillOrigin, origin); }
void Image::setUseSpriteMesh(bool value) { setVertexProperty(m_useSpriteMesh, value); }

void Image::setFillMethod(FillMethod method) {
    if (method == m_fillMethod)
        return;
    m_fillMethod = method;
    setVerticesDirty();
}

void Image::setFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.5 on a full image is 1 against 1 and
    // causes no rebuild.
    amount = Mathf::clamp01(amount);
    if (amount == m_fillAmount)
        return;
    m_fillAmount = amount;
    setVerticesDirty();
}

void Image::setPixelsPerUnitMultiplier(float value) {
    // NaN becomes 1, and zero or negative values become 0.01, since populateSliced divides by
    // this. A stored NaN would also differ from itself and mark the vertices dirty on every call.
    value = std::max(0.01f, std::isnan(value) ? 1.0f : value);
    if (value == m_pixelsPerUnitMultiplier)
        return;
    m_pixelsPerUnitMultiplier = value;
    setVerticesDirty();
}

std::shared_ptr<Texture> Image::mainTexture() const {
    if (const auto& s = activeSprite())
        return s->texture();
    return materialTextureOrWhite(*this);
}

float Image::pixelsPerUnit() const {
    // For example, a sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64
    // sprite pixels cover 32 canvas units.
    float spritePixelsPerUnit = activeSprite() ? activeSprite()->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / reference;
}

void Image::setNativeSize() {
    const auto& s = activeSprite();
    if (!s)
        return;
    float ppu = pixelsPerUnit();
    // A sprite of 128 by 64 pixels at 2 pixels per unit becomes 64 by 32. The pixels-per-unit
    // multiplier plays no part, as it only scales sliced borders.
    collapseAnchors(rectTransform(), s->rect().size() / ppu);
    setAllDirty();
}

float Image::preferredWidth() const {
    const auto& s = activeSprite();
    if (!s)
        return 0;
    // Border x is the left and z the right side. Borders of 10 and 14 pixels at 1 pixel per unit
    // ask for 24 units, the width at which the middle column vanishes.
    if (m_type == ImageType::Sliced || m_type == ImageType::Tiled)
        return (s->border().x + s->border().z) / pixelsPerUnit();
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const auto& s = activeSprite();
    if (!s)
        return 0;
    // Border y is the bottom and w the top side.
    if (m_type == ImageType::Sliced || m_type == ImageType::Tiled)
        return (s->border().y + s->border().w) / pixelsPerUnit();
    return s->rect().height / pixelsPerUnit();
}

// Fits the sprite's aspect into the rectangle by changing one side and sharing the difference out
// by the pivot. A 50 by 50 sprite in a 200 by 100 rectangle gets width 100; with pivot 0.5, x
// moves by half of the freed 100, which centres it.
Rect Image::drawingRect() const {
    Rect r = getPixelAdjustedRect();
    const auto& s = activeSprite();
    if (!m_preserveAspect || !s)
        return r;
    Vector2 size = s->rect().size();
    Vector2 pivot = rectTransform().pivot();
    float spriteRatio = size.x / size.y;
    // The check avoids dividing by a height of zero.
    float rectRatio = r.height != 0 ? r.width / r.height : 0.0f;
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::onPopulateMesh(VertexHelper& vh) {
    const auto& s = activeSprite();
    if (!s) {
        MaskableGraphic::onPopulateMesh(vh);
        return;
    }
    // Clearing before the choice matters for a fill amount of 0, where populateFilled adds nothing
    // and the mesh must end up empty.
    vh.clear();
    // A sliced image whose sprite has no border falls through to the single quad at the end, as
    // tiled images do.
    if (m_type == ImageType::Sliced && s->border() != Vector4::zero()) {
        populateSliced(vh, *s);
        return;
    }
    if (m_type == ImageType::Filled) {
        populateFilled(vh, *s);
        return;
    }
    addQuad(vh, drawingRect(), s->uvRect(), color().toColor32());
}

void Image::populateSliced(VertexHelper& vh, const Sprite& sprite) const {
    Rect r = getPixelAdjustedRect();
    // Border in canvas units: 20 pixels at 2 pixels per unit and multiplier 1 give 10, with
    // multiplier 2 only 5.
    Vector4 border = sprite.border() / (pixelsPerUnit() * m_pixelsPerUnitMultiplier);
    // Borders wider than the rectangle shrink in proportion, as they must meet in the middle.
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? r.width : r.height;
        float sum = axis == 0 ? border.x + border.z : border.y + border.w;
        // Width 30 with borders 20 and 40 gives k = 0.5, so they become 10 and 20 and the middle
        // is empty. The test for 0 matters when the size is negative and there is no border to
        // divide by.
        if (sum > size && sum != 0) {
            float k = size / sum;
            if (axis == 0) {
                border.x *= k;
                border.z *= k;
            } else {
                border.y *= k;
                border.w *= k;
            }
        }
    }
    Rect outer = sprite.uvRect();
    float tw = static_cast<float>(sprite.texture()->width());
    float th = static_cast<float>(sprite.texture()->height());
    // The uv cuts use the unshrunk border in sprite pixels, so a shrunk corner still shows its
    // whole picture, only smaller.
    Vector4 b = sprite.border();
    // Four cut lines per axis make three columns and three rows; positions and uvs are paired by
    // index.
    float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    float us[4] = {outer.xMin(), outer.xMin() + b.x / tw, outer.xMax() - b.z / tw, outer.xMax()};
    float vs[4] = {outer.yMin(), outer.yMin() + b.y / th, outer.yMax() - b.w / th, outer.yMax()};
    Color32 c = color().toColor32();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 1 && y == 1 && !m_fillCenter)
                continue;
            // Cells without area come from sides without a border or from a middle closed by
            // shrunken borders.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0)
                continue;
            addQuad(vh, Rect::minMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                    Rect::minMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), c);
        }
}

void Image::populateFilled(VertexHelper& vh, const Sprite& sprite) const {
    if (m_fillAmount <= 0.0f)
        return;
    Rect r = drawingRect();
    Rect uv = sprite.uvRect();
    float a = m_fillAmount;
    // Rectangle and uv are cut by the same fraction, so the sprite is cropped and not squeezed. At
    // width 200 and amount 0.25, origin 0 keeps the left 50 units with the first quarter of the
    // uvs, origin 1 the right 50 with the last quarter. Any origin other than 1 counts as 0.
    if (m_fillMethod == FillMethod::Horizontal) {
        if (m_fillOrigin == 1) {
            r.setXMin(r.xMax() - r.width * a);
            uv.setXMin(uv.xMax() - uv.width * a);
        } else {
            r.width *= a;
            uv.width *= a;
        }
    } else if (m_fillMethod == FillMethod::Vertical) {
        if (m_fillOrigin == 1) {
            r.setYMin(r.yMax() - r.height * a);
            uv.setYMin(uv.yMax() - uv.height * a);
        } else {
            r.height *= a;
            uv.height *= a;
        }
    }
    addQuad(vh, r, uv, color().toColor32());
}

void Image::copyTo(Component& clone, const CloneMap& remap) const {
    // The base copies its own part first. The cast relies on the clone being an Image; sprites are
    // shared, not duplicated, and a new setting has to be added to this list or clones lose it.
    MaskableGraphic::copyTo(clone, remap);
    auto& c = static_cast<Image&>(clone);
    c.m_sprite = m_sprite;
    c.m_overrideSprite = m_overrideSprite;
    c.m_type = m_type;
    c.m_preserveAspect = m_preserveAspect;
    c.m_fillCenter = m_fillCenter;
    c.m_fillMethod = m_fillMethod;
    c.m_fillAmount = m_fillAmount;
    c.m_fillClockwise = m_fillClockwise;
    c.m_fillOrigin = m_fillOrigin;
    c.m_useSpriteMesh = m_useSpriteMesh;
    c.m_pixelsPerUnitMultiplier = m_pixelsPerUnitMultiplier;
    c.m_alphaHitTestMinimumThreshold = m_alphaHitTestMinimumThreshold;
}

// RawImage.

void RawImage::setTexture(std::shared_ptr<Texture> texture) {
    if (texture == m_texture)
        return;
    m_texture = std::move(texture);
    // The mesh depends on the uv rectangle and not on the texture, so the vertices need no
    // rebuild.
    setMaterialDirty();
}

void RawImage::setUVRect(Rect rect) {
    if (rect == m_uvRect)
        return;
    m_uvRect = rect;
    setVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const {
    if (m_texture)
        return m_texture;
    return materialTextureOrWhite(*this);
}

void RawImage::setNativeSize() {
    if (!m_texture)
        return;
    // Whole pixels, halves to even as the engine rounds.
    Vector2 size{Mathf::round(m_texture->width() * m_uvRect.width), Mathf::round(m_texture->height() * m_uvRect.height)};
    collapseAnchors(rectTransform(), size);
    setAllDirty();
}

void RawImage::onPopulateMesh(VertexHelper& vh) {
    vh.clear();
    // The uv rectangle goes into the vertices as given, even outside 0 to 1; what shows there is
    // up to the texture's wrapping.
    addQuad(vh, getPixelAdjustedRect(), m_uvRect, color().toColor32());
}

void RawImage::copyTo(Component& clone, const CloneMap& remap) const {
    // As with Image, the base goes first and the texture is shared with the clone.
    MaskableGraphic::copyTo(clone, remap);
    auto& c = static_cast<RawImage&>(clone);
    c.m_texture = m_texture;
    c.m_uvRect = m_uvRect;
}

} // namespace engine
