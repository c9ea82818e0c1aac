/*
 * Computes where the vertices of rectangles and meshes lie in the world and which part of a
 * texture they show. The constructors do the work that does not depend on a bone: texture
 * coordinates for both kinds, and the turned corners of a rectangle. computeWorldVertices then
 * only applies the bone's transform to stored points, writing into the caller's buffer. Showing a
 * sprite instead builds a new attachment through the same constructors and leaves the source as it
 * was.
 */
#include "platform/skeletal/attachment.h"

#include "platform/engine/mathf.h"
#include "platform/engine/sprite.h"
#include "platform/skeletal/skeleton.h"

#include <cmath>

namespace skeletal {

namespace {

// Both triangles share the diagonal from vertex 0 to vertex 2. The indices rely on the corner
// order used in the RegionAttachment constructor.
constexpr int32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// In double, saturated: never inf or NaN for finite bones.
engine::Vector2 toWorld(const Bone& bone, engine::Vector2 local) {
    // The bone's matrix has rows (a, b) and (c, d), followed by its world position. With a 0, b
    // -1, c 1, d 0 and position (10, 5), local (2, 3) becomes (7, 7). The product of two finite
    // floats cannot overflow a double, so only the final narrowing needs saturating.
    return {engine::saturatedFloat(double(bone.a()) * local.x + double(bone.b()) * local.y + bone.worldX()),
            engine::saturatedFloat(double(bone.c()) * local.x + double(bone.d()) * local.y + bone.worldY())};
}

// (u, v) as fractions of rect, into rect's coordinates.
engine::Vector2 into(engine::Rect rect, engine::Vector2 fraction) {
    // For the rect (0, 0.5, 0.25, 0.5) the fraction (1, 1) gives (0.25, 1). Fractions are not
    // clamped.
    return {rect.x + fraction.x * rect.width, rect.y + fraction.y * rect.height};
}

} // namespace

Attachment::Attachment(AttachmentType type, std::string name, std::string regionName,
                       std::shared_ptr<engine::Material> material, bool premultipliedAlpha)
    : m_type(type), m_name(std::move(name)), m_regionName(std::move(regionName)), m_material(std::move(material)),
      m_premultipliedAlpha(premultipliedAlpha) {}

RegionAttachment::RegionAttachment(std::string name, std::string regionName, std::shared_ptr<engine::Material> material,
                                   Placement placement, engine::Rect uvRect, bool premultipliedAlpha)
    : Attachment(AttachmentType::Region, std::move(name), std::move(regionName), std::move(material),
                 premultipliedAlpha),
      m_placement(placement) {
    // Half sizes put the corners around the origin, so the rotation turns the rectangle about its
    // own centre; x and y are added afterwards. A 4 x 2 rectangle turned by 90 degrees at (10, 0)
    // has its bottom-left corner (-2, -1) moved to about (11, -2).
    const float hw = placement.width * 0.5f, hh = placement.height * 0.5f;
    const float r = placement.rotation * kDegreesToRadians;
    const float cs = std::cos(r), sn = std::sin(r);
    const engine::Vector2 corners[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
    for (int i = 0; i < 4; ++i)
        m_offsets[i] = {engine::saturatedFloat(double(corners[i].x) * cs - double(corners[i].y) * sn + placement.x),
                        engine::saturatedFloat(double(corners[i].x) * sn + double(corners[i].y) * cs + placement.y)};
    // Listed in the same order as corners, so each uv belongs to the offset of the same index. The
    // uvs are not rotated, which makes the picture turn with the rectangle.
    const engine::Vector2 fractions[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        m_uvs[i] = into(uvRect, fractions[i]);
}

// The span refers to a constant array shared by all region attachments, so it outlives this
// object.
std::span<const int32_t> RegionAttachment::triangles() const {
    return kQuadTriangles;
}

// Writes four entries without checking the size of out; the caller must provide them.
void RegionAttachment::computeWorldVertices(const Bone& bone, std::span<engine::Vector2> out) const {
    for (int i = 0; i < 4; ++i)
        out[i] = toWorld(bone, m_offsets[i]);
}

// meshAsLinked has no effect on a rectangle. Name and region name are kept, while the constructor
// recomputes corners and uvs for the new size and sprite.
std::shared_ptr<Attachment> RegionAttachment::cloneRemappedForSprite(const engine::Sprite& sprite,
                                                                     std::shared_ptr<engine::Material> material,
                                                                     bool premultiplyAlpha, bool meshAsLinked,
                                                                     bool keepRegionSize) const {
    // Starting from a copy keeps position and rotation; at most the size is replaced. A 64 x 32
    // sprite at 100 pixels per unit becomes 0.64 x 0.32.
    Placement placement = m_placement;
    if (!keepRegionSize) {
        const engine::Rect rect = sprite.rect();
        placement.width = rect.width / sprite.pixelsPerUnit();
        placement.height = rect.height / sprite.pixelsPerUnit();
    }
    return std::make_shared<RegionAttachment>(name(), regionName(), std::move(material), placement, sprite.uvRect(),
                                              premultiplyAlpha);
}

MeshAttachment::MeshAttachment(std::string name, std::string regionName, std::shared_ptr<engine::Material> material,
                               std::shared_ptr<const Geometry> geometry, engine::Rect uvRect, bool premultipliedAlpha,
                               std::shared_ptr<const MeshAttachment> linkedParent)
    : Attachment(AttachmentType::Mesh, std::move(name), std::move(regionName), std::move(material),
                 premultipliedAlpha),
      m_geometry(std::move(geometry)), m_linkedParent(std::move(linkedParent)) {
    // Reads m_geometry because the geometry parameter has been moved from by now; it must not be
    // null. The mapped uvs are stored per attachment, since meshes sharing one geometry can have
    // different uvRects.
    m_uvs.reserve(m_geometry->regionUVs.size());
    for (engine::Vector2 uv : m_geometry->regionUVs)
        m_uvs.push_back(into(uvRect, uv));
}

// out needs room for as many entries as the geometry has vertices.
void MeshAttachment::computeWorldVertices(const Bone& bone, std::span<engine::Vector2> out) const {
    const auto& vertices = m_geometry->vertices;
    for (size_t i = 0; i < vertices.size(); ++i)
        out[i] = toWorld(bone, vertices[i]);
}

// keepRegionSize has no effect here, since the vertices are taken over unchanged in both branches.
std::shared_ptr<Attachment> MeshAttachment::cloneRemappedForSprite(const engine::Sprite& sprite,
                                                                   std::shared_ptr<engine::Material> material,
                                                                   bool premultiplyAlpha, bool meshAsLinked,
                                                                   bool keepRegionSize) const {
    // lock() gives null when no shared_ptr owns this mesh, where shared_from_this() would throw.
    // The clone then still shares the geometry but reports no linkedParent.
    if (meshAsLinked) {
        // A clone of a linked clone links to the first mesh, as the clone itself does.
        auto parent = m_linkedParent ? m_linkedParent : weak_from_this().lock();
        return std::make_shared<MeshAttachment>(name(), regionName(), std::move(material), m_geometry, sprite.uvRect(),
                                                premultiplyAlpha, std::move(parent));
    }
    // Copies the geometry, so the clone has its own and no parent, even when this mesh is itself a
    // linked clone.
    return std::make_shared<MeshAttachment>(name(), regionName(), std::move(material),
                                            std::make_shared<Geometry>(*m_geometry), sprite.uvRect(),
                                            premultiplyAlpha);
}

} // namespace skeletal
