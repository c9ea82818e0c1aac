/*
 * Shifts and mirrors the vertices of an image's mesh so that the sprite's pivot comes to lie where
 * the centre of its rectangle was. The setters and the enable and disable hooks only mark the
 * graphic dirty; the work happens in modifyMesh, which reads flags, sprite and rectangle afresh on
 * each call and stores nothing.
 */
#include "components/core/sprite_pivot_for_image.h"

#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"

#include <cmath>

ENGINE_DEFINE_TYPE(SpritePivotForImage, {.fullName = "SpritePivotForImage", .base = &engine::Behaviour::staticType,
                                         .interfaces = {&engine::IMeshModifier::staticType}})

void SpritePivotForImage::registerMembers(engine::MemberTable<SpritePivotForImage>& table) {
    table.field("m_flipX", &SpritePivotForImage::m_flipX, engine::Access::Private)
        .field("m_flipY", &SpritePivotForImage::m_flipY, engine::Access::Private)
        .property("flipX", &SpritePivotForImage::flipX, &SpritePivotForImage::setFlipX)
        .property("flipY", &SpritePivotForImage::flipY, &SpritePivotForImage::setFlipY)
        .method("setDirty", &SpritePivotForImage::setDirty);
}
ENGINE_DEFINE_MEMBERS(SpritePivotForImage)

void SpritePivotForImage::setFlipX(bool value) {
    // An unchanged value returns early, which avoids a needless mesh rebuild.
    if (value == m_flipX)
        return;
    m_flipX = value;
    setDirty();
}

void SpritePivotForImage::setFlipY(bool value) {
    if (value == m_flipY)
        return;
    m_flipY = value;
    setDirty();
}

void SpritePivotForImage::setDirty() {
    if (engine::Graphic* g = getComponent<engine::Graphic>())
        g->setVerticesDirty();
}

void SpritePivotForImage::modifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled())
        return;
    const engine::Image* image = getComponent<engine::Image>();
    if (image == nullptr)
        return;
    const auto kind = image->imageType();
    if (kind != engine::Image::ImageType::Simple && kind != engine::Image::ImageType::Filled)
        return;
    const engine::Sprite* sprite = image->activeSprite().get();
    if (sprite == nullptr)
        return;
    const engine::Rect r = sprite->rect();
    const engine::Vector2 pivot = sprite->pivot();
    // The offset is a fraction of the sprite's size. For a rectangle at x 0, 100 wide, with the
    // pivot at 25, ox is (50 - 25) / 100 = 0.25, which moves the vertices of a 200 wide image by
    // 50.
    const float ox = r.width != 0.0f ? (r.x + r.width * 0.5f - pivot.x) / r.width : 0.0f;
    const float oy = r.height != 0.0f ? (r.y + r.height * 0.5f - pivot.y) / r.height : 0.0f;
    // The tolerance is also a fraction: on an image 1000 wide it ignores shifts up to 0.1. A set
    // flip still needs the loop, even with no offset.
    if (std::abs(ox) <= 0.0001f && std::abs(oy) <= 0.0001f && !m_flipX && !m_flipY)
        return;
    const engine::Rect own = image->rectTransform().rect();
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        engine::UIVertex v = vh.vertex(i);
        v.position.x = ox * own.width + v.position.x;
        v.position.y = oy * own.height + v.position.y;
        // Mirroring follows the shift, so the shift is mirrored too: x = 10 moved by 50 becomes
        // -60. In the other order it would be 40.
        if (m_flipX)
            v.position.x = -v.position.x;
        if (m_flipY)
            v.position.y = -v.position.y;
        vh.setUIVertex(v, i);
    }
}

void SpritePivotForImage::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& c = static_cast<SpritePivotForImage&>(clone);
    c.m_flipX = m_flipX;
    c.m_flipY = m_flipY;
}
