#pragma once

// SpritePivotForImage: moves the vertices of a simple or filled UI image by the offset between the
// centre of its sprite's rectangle and the sprite's pivot, scaled from sprite pixels to the image's
// rectangle, and can mirror the image about the node's origin on either axis. Sliced and tiled
// images, images without a sprite and a disabled component leave the mesh as it is; a sprite
// rectangle of zero width or height gives that axis no offset.

#include "platform/engine/graphic.h"
#include "platform/engine/reflection.h"

class SpritePivotForImage : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(SpritePivotForImage)
public:
    static void registerMembers(engine::MemberTable<SpritePivotForImage>& table);

    bool flipX() const { return m_flipX; }
    void setFlipX(bool value);
    bool flipY() const { return m_flipY; }
    void setFlipY(bool value);
    // Marks the vertices of the node's graphic dirty, when there is one.
    void setDirty();

    void modifyMesh(engine::VertexHelper& vh) override;
    void onEnable() override { setDirty(); }
    void onDisable() override { setDirty(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    bool m_flipX = false;
    bool m_flipY = false;
};
