/*
 * Drawing a skeleton takes two passes over its slots. The first only counts vertices and picks
 * materials, and records the result as sub-mesh instructions holding slot ranges and a plain
 * pointer to the skeleton. The second goes back to that skeleton, computes world vertices into
 * reusable buffers, and copies them into a mesh. Both passes must skip the same slots, or the
 * recorded counts stop matching the geometry. A build starts with begin(), because addSubmesh
 * appends to whatever the buffers hold; the mesh pair at the end alternates the target mesh and
 * tracks material changes.
 */
#include "platform/skeletal/mesh_generator.h"

#include "platform/engine/mesh.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace skeletal {

// Instructions.

namespace {
// Gives an empty range: endSlot equals startSlot until the caller closes it. The skeleton's
// address is kept, so the skeleton must outlive each use of the instruction.
SubmeshInstruction submeshAt(const Skeleton& skeleton, int startSlot, int firstVertexIndex) {
    SubmeshInstruction submesh;
    submesh.skeleton = &skeleton;
    submesh.startSlot = submesh.endSlot = startSlot;
    submesh.firstVertexIndex = firstVertexIndex;
    return submesh;
}
} // namespace

void SkeletonRendererInstruction::clear() {
    submeshInstructions.clear();
    attachments.clear();
    rawVertexCount = 0;
    immutableTriangles = false;
    hasActiveClipping = false;
}

// Materials and skeleton pointers are not compared. Swapping one material for another without
// moving a split therefore counts as equal here; updateSharedMaterials is what notices it.
bool SkeletonRendererInstruction::geometryNotEqual(const SkeletonRendererInstruction& a,
                                                   const SkeletonRendererInstruction& b) {
    if (a.hasActiveClipping || b.hasActiveClipping)
        return true;
    if (a.rawVertexCount != b.rawVertexCount || a.immutableTriangles != b.immutableTriangles)
        return true;
    // Attachments are compared by pointer, so two separate attachments with identical geometry
    // still count as different.
    if (a.attachments != b.attachments)
        return true;
    if (a.submeshInstructions.size() != b.submeshInstructions.size())
        return true;
    for (size_t i = 0; i < a.submeshInstructions.size(); ++i) {
        const SubmeshInstruction& x = a.submeshInstructions[i];
        const SubmeshInstruction& y = b.submeshInstructions[i];
        if (x.rawVertexCount != y.rawVertexCount || x.rawTriangleCount != y.rawTriangleCount ||
            x.startSlot != y.startSlot || x.endSlot != y.endSlot || x.firstVertexIndex != y.firstVertexIndex ||
            x.forceSeparate != y.forceSeparate)
            return true;
    }
    return false;
}

void MeshGenerator::generateSkeletonRendererInstruction(SkeletonRendererInstruction& out, const Skeleton& skeleton,
                                                        const SlotMaterialMap* customSlotMaterials,
                                                        std::span<const Slot* const> separatorSlots,
                                                        bool generateMeshOverride, bool immutableTriangles) {
    out.clear();
    out.immutableTriangles = immutableTriangles;
    const auto slots = skeleton.drawOrder();
    SubmeshInstruction current = submeshAt(skeleton, 0, 0);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const Slot& slot = slots[static_cast<size_t>(i)];
        // Runs before slot i is counted, so out.rawVertexCount is exactly the first vertex of the
        // new sub-mesh. With attachments of 4, 4 and 6 vertices and materials A, A, B, the close
        // at slot 2 stores slots 0 to 2 with 8 vertices, and the next sub-mesh starts at slot 2
        // with firstVertexIndex 8.
        const auto close = [&](bool separate) {
            current.endSlot = i;
            out.submeshInstructions.push_back(current);
            current = submeshAt(skeleton, i, out.rawVertexCount);
            current.forceSeparate = separate;
        };
        // Separators are matched by address, so they must be slots of this very skeleton.
        const bool isSeparator = std::find(separatorSlots.begin(), separatorSlots.end(), &slot) != separatorSlots.end();
        // Tested before the attachment check, so a separator slot that draws nothing still splits.
        // With nothing drawn in the current sub-mesh there is no split, which avoids an empty one.
        if (isSeparator && current.rawVertexCount > 0)
            close(true);
        const auto& attachment = slot.attachment();
        if (!attachment || attachment->vertexCount() == 0)
            continue;
        // A map entry wins even when it holds a null material.
        std::shared_ptr<engine::Material> material = attachment->material();
        if (customSlotMaterials != nullptr)
            if (auto it = customSlotMaterials->find(&slot); it != customSlotMaterials->end())
                material = it->second;
        if (current.rawVertexCount > 0 && current.material != material)
            close(false);
        // The first drawn attachment decides the material; undrawn slots ahead of it simply stay
        // in the range.
        if (current.rawVertexCount == 0)
            current.material = std::move(material);
        current.rawVertexCount += attachment->vertexCount();
        current.rawTriangleCount += static_cast<int>(attachment->triangles().size());
        out.rawVertexCount += attachment->vertexCount();
        out.attachments.push_back(attachment);
    }
    current.endSlot = static_cast<int>(slots.size());
    // An empty tail, left when a separator closed the last drawn run, is dropped unless it would
    // be the only sub-mesh.
    if (current.rawVertexCount > 0 || out.submeshInstructions.empty())
        out.submeshInstructions.push_back(std::move(current));
}

// Ignores the attachments' own materials and any separators, but skips the same slots as the
// splitting version, so the attachment lists of both agree for one pose.
void MeshGenerator::generateSingleSubmeshInstruction(SkeletonRendererInstruction& out, const Skeleton& skeleton,
                                                     std::shared_ptr<engine::Material> material) {
    out.clear();
    SubmeshInstruction submesh = submeshAt(skeleton, 0, 0);
    submesh.endSlot = static_cast<int>(skeleton.drawOrder().size());
    for (const Slot& slot : skeleton.drawOrder()) {
        const auto& attachment = slot.attachment();
        if (!attachment || attachment->vertexCount() == 0)
            continue;
        submesh.rawVertexCount += attachment->vertexCount();
        submesh.rawTriangleCount += static_cast<int>(attachment->triangles().size());
        out.attachments.push_back(attachment);
    }
    submesh.material = std::move(material);
    out.rawVertexCount = submesh.rawVertexCount;
    out.submeshInstructions.push_back(std::move(submesh));
}

// Building.

void MeshGenerator::begin() {
    m_vertices.clear();
    m_uvs.clear();
    m_colors.clear();
    // Needs the old count, so it runs before the reset below. Clearing each list instead of the
    // outer vector keeps their storage for the next build.
    for (int i = 0; i < m_submeshCount; ++i)
        m_triangles[static_cast<size_t>(i)].clear();
    m_submeshCount = 0;
    m_attachmentOrder = 0;
}

// Takes one triangle list per call, even without a skeleton or drawn slots, so that list i belongs
// to the i-th sub-mesh added.
void MeshGenerator::addSubmesh(const SubmeshInstruction& submesh, bool updateTriangles) {
    if (m_submeshCount == static_cast<int>(m_triangles.size()))
        m_triangles.emplace_back();
    // Bound only after the possible emplace_back, which may move the lists and leave an earlier
    // reference dangling.
    std::vector<int32_t>& triangles = m_triangles[static_cast<size_t>(m_submeshCount)];
    triangles.clear();
    ++m_submeshCount;
    if (submesh.skeleton == nullptr)
        return;
    const Skeleton& skeleton = *submesh.skeleton;
    const auto slots = skeleton.drawOrder();
    const int end = std::min(submesh.endSlot, static_cast<int>(slots.size()));
    for (int i = std::max(submesh.startSlot, 0); i < end; ++i) {
        const Slot& slot = slots[static_cast<size_t>(i)];
        const auto& attachment = slot.attachment();
        if (!attachment || attachment->vertexCount() == 0)
            continue;
        const int count = attachment->vertexCount();
        // Counted over the whole mesh, not the sub-mesh: after two attachments of 4 vertices,
        // index 2 of the third becomes 10.
        const int32_t base = static_cast<int32_t>(m_vertices.size());
        m_worldScratch.resize(static_cast<size_t>(count));
        attachment->computeWorldVertices(slot.bone(), m_worldScratch);
        // The counter runs on across sub-meshes until begin(). With a spacing of 0.1 the third
        // drawn attachment gets z 0.2.
        const float z = settings.zSpacing * static_cast<float>(m_attachmentOrder++);
        const engine::Color32 color = (skeleton.color * slot.color()).toColor32();
        const auto uvs = attachment->uvs();
        for (int v = 0; v < count; ++v) {
            const engine::Vector2 p = m_worldScratch[static_cast<size_t>(v)];
            m_vertices.push_back({p.x, p.y, z});
            m_uvs.push_back(uvs[static_cast<size_t>(v)]);
            m_colors.push_back(color);
        }
        // Otherwise the list stays empty, and fillTriangles would hand the mesh empty lists.
        if (updateTriangles)
            for (int32_t index : attachment->triangles())
                triangles.push_back(base + index);
    }
}

// Does not call begin() itself, so without it the instruction is appended to the previous build.
void MeshGenerator::buildMeshWithArrays(const SkeletonRendererInstruction& instruction, bool updateTriangles) {
    for (const SubmeshInstruction& submesh : instruction.submeshInstructions)
        addSubmesh(submesh, updateTriangles);
}

// Filling.

void MeshGenerator::fillVertexData(engine::Mesh& mesh) const {
    mesh.setVertices(m_vertices);
    mesh.setColors32(m_colors);
    mesh.setUVs(0, std::span<const engine::Vector2>(m_uvs));
    mesh.recalculateBounds();
}

void MeshGenerator::fillTriangles(engine::Mesh& mesh) const {
    mesh.setSubMeshCount(std::max(m_submeshCount, 1));
    for (int i = 0; i < m_submeshCount; ++i)
        mesh.setTriangles(m_triangles[static_cast<size_t>(i)], i, false);
    if (m_submeshCount == 0)
        mesh.setTriangles({}, 0, false);
}

// Joining the lists needs no index shift, since the indices already count from the start of the
// whole mesh.
void MeshGenerator::fillTrianglesSingle(engine::Mesh& mesh) const {
    std::vector<int32_t> all;
    for (int i = 0; i < m_submeshCount; ++i)
        all.insert(all.end(), m_triangles[static_cast<size_t>(i)].begin(), m_triangles[static_cast<size_t>(i)].end());
    mesh.setSubMeshCount(1);
    mesh.setTriangles(std::move(all), 0, false);
}

void MeshGenerator::fillLateVertexData(engine::Mesh&) const {}

std::span<const int32_t> MeshGenerator::submeshTriangles(int submesh) const {
    if (submesh < 0 || submesh >= m_submeshCount)
        throw std::out_of_range("sub-mesh " + std::to_string(submesh) + " of " + std::to_string(m_submeshCount));
    return m_triangles[static_cast<size_t>(submesh)];
}

// The spans point into the vectors, so they are to be taken after the last addSubmesh, whose
// push_back calls may move the storage.
MeshGeneratorBuffers MeshGenerator::buffers() {
    return {vertexCount(), m_vertices, m_uvs, m_colors, this};
}

// The mesh pair.

void MeshRendererBuffers::initialize() {
    for (SmartMesh& smart : m_meshes) {
        if (smart.mesh)
            smart.mesh->clear();
        else
            smart.mesh = engine::Mesh::create();
        smart.mesh->markDynamic();
        smart.instructionUsed.clear();
    }
    m_initialized = true;
    // The first next() flips this to 0, so the first mesh is used first.
    m_used = 1;
    m_sharedMaterials.clear();
    m_materialsChanged = false;
}

// The returned instructionUsed is left as it was at that mesh's previous turn, not at the latest
// update, so a comparison against it describes what this mesh holds.
MeshRendererBuffers::SmartMesh& MeshRendererBuffers::next() {
    if (!m_initialized)
        initialize();
    m_used = 1 - m_used;
    return m_meshes[m_used];
}

bool MeshRendererBuffers::updateSharedMaterials(std::span<const SubmeshInstruction> submeshes) {
    bool same = submeshes.size() == m_sharedMaterials.size();
    // Compares pointers and stops at the first difference; the size test before it keeps the index
    // in range.
    for (size_t i = 0; same && i < submeshes.size(); ++i)
        same = submeshes[i].material == m_sharedMaterials[i];
    m_materialsChanged = !same;
    if (!same) {
        m_sharedMaterials.resize(submeshes.size());
        for (size_t i = 0; i < submeshes.size(); ++i)
            m_sharedMaterials[i] = submeshes[i].material;
    }
    return m_materialsChanged;
}

} // namespace skeletal
