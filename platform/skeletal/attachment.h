#pragma once

// skeletal::Attachment: what a slot shows. Two kinds:
// - RegionAttachment: a rectangle of an atlas region, width x height, centred on (x, y) in its
//   bone's space and turned by rotation (degrees); four vertices in the order bottom-left,
//   top-left, top-right, bottom-right and the triangles (0, 1, 2), (2, 3, 0).
// - MeshAttachment: vertices in its bone's space, uvs (as fractions of its region, kept, and in
//   the page's texture coordinates) and triangles into its own vertices.
//
// Attachments are immutable and shared (std::shared_ptr<const Attachment>) by the skins, slots
// and renderer instructions that show them; each carries the material it is drawn with (its atlas
// page's, or the one given to cloneRemappedForSprite).

#include "platform/engine/math.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Material;
class Sprite;
} // namespace engine

namespace skeletal {

class Bone;

enum class AttachmentType { Region, Mesh };

class Attachment {
public:
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Identity.
    AttachmentType type() const { return m_type; }
    // The name under which a skin holds it.
    const std::string& name() const { return m_name; }
    // The atlas region it was made from.
    const std::string& regionName() const { return m_regionName; }
    const std::shared_ptr<engine::Material>& material() const { return m_material; }
    // Whether the texture it draws from has premultiplied alpha (recorded for renderers; the
    // headless engine does not change pixels).
    bool premultipliedAlpha() const { return m_premultipliedAlpha; }

    // Geometry.
    virtual int vertexCount() const = 0;
    virtual std::span<const engine::Vector2> uvs() const = 0;
    virtual std::span<const int32_t> triangles() const = 0;
    // World positions of the vertices under bone's world transform; out holds vertexCount().
    virtual void computeWorldVertices(const Bone& bone, std::span<engine::Vector2> out) const = 0;

    // A copy that draws sprite: uvs into the sprite's texture rectangle and the given material.
    // A region takes the sprite's size in world units (its rectangle over its pixels per unit)
    // unless keepRegionSize; a mesh keeps its vertices, and with meshAsLinked shares its
    // vertices and triangles with this mesh (linkedParent() tells).
    virtual std::shared_ptr<Attachment> cloneRemappedForSprite(const engine::Sprite& sprite,
                                                               std::shared_ptr<engine::Material> material,
                                                               bool premultiplyAlpha = true, bool meshAsLinked = true,
                                                               bool keepRegionSize = false) const = 0;

protected:
    Attachment(AttachmentType type, std::string name, std::string regionName,
               std::shared_ptr<engine::Material> material, bool premultipliedAlpha);

private:
    AttachmentType m_type;
    std::string m_name;
    std::string m_regionName;
    std::shared_ptr<engine::Material> m_material;
    bool m_premultipliedAlpha = false;
};

class RegionAttachment final : public Attachment {
public:
    struct Placement {
        float x = 0, y = 0, rotation = 0, width = 0, height = 0;
    };
    // uvRect: the region in texture coordinates.
    RegionAttachment(std::string name, std::string regionName, std::shared_ptr<engine::Material> material,
                     Placement placement, engine::Rect uvRect, bool premultipliedAlpha = false);

    const Placement& placement() const { return m_placement; }
    float x() const { return m_placement.x; }
    float y() const { return m_placement.y; }
    float rotation() const { return m_placement.rotation; }
    float width() const { return m_placement.width; }
    float height() const { return m_placement.height; }
    // The four corners in the bone's space.
    std::span<const engine::Vector2> offsets() const { return m_offsets; }

    int vertexCount() const override { return 4; }
    std::span<const engine::Vector2> uvs() const override { return m_uvs; }
    std::span<const int32_t> triangles() const override;
    void computeWorldVertices(const Bone& bone, std::span<engine::Vector2> out) const override;
    std::shared_ptr<Attachment> cloneRemappedForSprite(const engine::Sprite& sprite,
                                                       std::shared_ptr<engine::Material> material,
                                                       bool premultiplyAlpha = true, bool meshAsLinked = true,
                                                       bool keepRegionSize = false) const override;

private:
    Placement m_placement;
    engine::Vector2 m_offsets[4];
    engine::Vector2 m_uvs[4];
};

class MeshAttachment final : public Attachment, public std::enable_shared_from_this<MeshAttachment> {
public:
    // The shape: bone-local vertices, uvs as fractions of the region, triangles. Checked by the
    // caller (the skeleton data reader refuses bad meshes).
    struct Geometry {
        std::vector<engine::Vector2> vertices;
        std::vector<engine::Vector2> regionUVs;
        std::vector<int32_t> triangles;
    };
    MeshAttachment(std::string name, std::string regionName, std::shared_ptr<engine::Material> material,
                   std::shared_ptr<const Geometry> geometry, engine::Rect uvRect, bool premultipliedAlpha = false,
                   std::shared_ptr<const MeshAttachment> linkedParent = nullptr);

    const Geometry& geometry() const { return *m_geometry; }
    const std::shared_ptr<const Geometry>& sharedGeometry() const { return m_geometry; }
    // The mesh whose geometry this one shares (a linked clone of a mesh held by a shared_ptr), or
    // null.
    const std::shared_ptr<const MeshAttachment>& linkedParent() const { return m_linkedParent; }

    int vertexCount() const override { return static_cast<int>(m_geometry->vertices.size()); }
    std::span<const engine::Vector2> uvs() const override { return m_uvs; }
    std::span<const int32_t> triangles() const override { return m_geometry->triangles; }
    void computeWorldVertices(const Bone& bone, std::span<engine::Vector2> out) const override;
    std::shared_ptr<Attachment> cloneRemappedForSprite(const engine::Sprite& sprite,
                                                       std::shared_ptr<engine::Material> material,
                                                       bool premultiplyAlpha = true, bool meshAsLinked = true,
                                                       bool keepRegionSize = false) const override;

private:
    std::shared_ptr<const Geometry> m_geometry;
    std::vector<engine::Vector2> m_uvs;
    std::shared_ptr<const MeshAttachment> m_linkedParent;
};

} // namespace skeletal
