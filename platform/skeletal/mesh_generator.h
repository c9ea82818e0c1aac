#pragma once

// Mesh generation for skeletons: what to draw (SkeletonRendererInstruction), the geometry
// (MeshGenerator) and the two meshes a renderer uses in turn (MeshRendererBuffers).
//
// Instructions. A renderer instruction lists, in slot draw order, the attachments that will be
// drawn and splits them into sub-meshes: one per run of slots drawn with one material (the
// attachment's atlas page material, or a custom material given for the slot), split also before
// every separator slot. Slots without an attachment draw nothing but stay in their sub-mesh's slot
// range. An instruction has at least one sub-mesh (an empty one, without material, when nothing is
// drawn).
//
// Geometry. Vertices follow the draw order: positions are the attachments' world vertices with
// z = settings.zSpacing x the attachment's place in the draw (0 for the first drawn attachment);
// colours are the skeleton's colour times the slot's; uvs are the attachments'. Triangle indices
// count from the first vertex of the whole mesh. The generator's buffers are reused from call to
// call; only the z spacing of the settings is used, the others are stored for callers.
//
// Clipping is not supported: no slot clips, so every instruction's hasActiveClipping is false and
// callers always take the path without clipping.

#include "platform/engine/math.h"

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {
class Material;
class Mesh;
} // namespace engine

namespace skeletal {

class Attachment;
class Skeleton;
class Slot;

// Materials that replace a slot's attachment material.
using SlotMaterialMap = std::unordered_map<const Slot*, std::shared_ptr<engine::Material>>;

struct SubmeshInstruction {
    const Skeleton* skeleton = nullptr;
    int startSlot = 0;        // draw-order index of the first slot
    int endSlot = 0;          // one past the last
    int firstVertexIndex = 0; // in the whole mesh
    int rawVertexCount = 0;
    int rawTriangleCount = 0; // triangle indices (3 per triangle)
    std::shared_ptr<engine::Material> material;
    bool forceSeparate = false; // begun at a separator slot
};

class SkeletonRendererInstruction {
public:
    std::vector<SubmeshInstruction> submeshInstructions;
    // Every drawn attachment, in draw order.
    std::vector<std::shared_ptr<const Attachment>> attachments;
    int rawVertexCount = 0;
    bool immutableTriangles = false;
    bool hasActiveClipping = false; // always false: clipping is not supported

    void clear();
    // True when the two would give different vertex or triangle layouts: the attachment lists, the
    // counts or the sub-mesh ranges differ.
    static bool geometryNotEqual(const SkeletonRendererInstruction& a, const SkeletonRendererInstruction& b);
};

// The generator's buffers, for a listener that post-processes vertices before they reach a mesh.
// Valid until the generator's next begin().
struct MeshGeneratorBuffers {
    int vertexCount = 0;
    std::span<engine::Vector3> vertexBuffer;
    std::span<engine::Vector2> uvBuffer;
    std::span<engine::Color32> colorBuffer;
    class MeshGenerator* meshGenerator = nullptr;
};

class MeshGenerator {
public:
    struct Settings {
        bool useClipping = true;
        float zSpacing = 0;
        bool pmaVertexColors = true;
        bool tintBlack = false;
        bool calculateTangents = false;
        bool addNormals = false;
        bool immutableTriangles = false;
        static Settings defaultSettings() { return {}; }
    };

    Settings settings;

    // Instructions. customSlotMaterials may be null. The attachment list is always filled, so
    // generateMeshOverride changes nothing (it is taken for callers that pass it).
    static void generateSkeletonRendererInstruction(SkeletonRendererInstruction& out, const Skeleton& skeleton,
                                                    const SlotMaterialMap* customSlotMaterials,
                                                    std::span<const Slot* const> separatorSlots,
                                                    bool generateMeshOverride, bool immutableTriangles = false);
    // One sub-mesh over every slot, drawn with material.
    static void generateSingleSubmeshInstruction(SkeletonRendererInstruction& out, const Skeleton& skeleton,
                                                 std::shared_ptr<engine::Material> material);

    // Building. begin() empties the buffers (keeping their storage); addSubmesh appends one
    // sub-mesh's vertices (and, with updateTriangles, its triangles) from its skeleton's current
    // pose; buildMeshWithArrays adds every sub-mesh of an instruction.
    void begin();
    void addSubmesh(const SubmeshInstruction& submesh, bool updateTriangles = true);
    void buildMeshWithArrays(const SkeletonRendererInstruction& instruction, bool updateTriangles);

    // Filling a mesh. fillVertexData writes positions, colours and uvs (channel 0) and the bounds;
    // fillTriangles one triangle list per sub-mesh; fillTrianglesSingle all triangles as one
    // sub-mesh; fillLateVertexData adds nothing (this generator makes no normals or tangents).
    void fillVertexData(engine::Mesh& mesh) const;
    void fillTriangles(engine::Mesh& mesh) const;
    void fillTrianglesSingle(engine::Mesh& mesh) const;
    void fillLateVertexData(engine::Mesh& mesh) const;

    // Buffers.
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    int submeshCount() const { return m_submeshCount; }
    std::span<const engine::Vector3> vertices() const { return m_vertices; }
    std::span<const engine::Vector2> uvs() const { return m_uvs; }
    std::span<const engine::Color32> colors() const { return m_colors; }
    std::span<const int32_t> submeshTriangles(int submesh) const; // std::out_of_range past the count
    MeshGeneratorBuffers buffers();

private:
    std::vector<engine::Vector3> m_vertices;
    std::vector<engine::Vector2> m_uvs;
    std::vector<engine::Color32> m_colors;
    std::vector<std::vector<int32_t>> m_triangles; // the first m_submeshCount are in use
    int m_submeshCount = 0;
    int m_attachmentOrder = 0;
    std::vector<engine::Vector2> m_worldScratch;
};

// Two meshes used in turn, each with the instruction it was last built from, and the shared
// material array of the last update.
class MeshRendererBuffers {
public:
    struct SmartMesh {
        std::shared_ptr<engine::Mesh> mesh;
        SkeletonRendererInstruction instructionUsed;
    };

    // Makes the two meshes (again: cleared, with no instruction used).
    void initialize();
    // The other mesh than last time (initializing first when needed).
    SmartMesh& next();
    // Takes the sub-meshes' materials as the shared materials; true when the array changed.
    bool updateSharedMaterials(std::span<const SubmeshInstruction> submeshes);
    bool materialsChangedInLastUpdate() const { return m_materialsChanged; }
    const std::vector<std::shared_ptr<engine::Material>>& sharedMaterials() const { return m_sharedMaterials; }

private:
    SmartMesh m_meshes[2];
    bool m_initialized = false;
    int m_used = 1;
    std::vector<std::shared_ptr<engine::Material>> m_sharedMaterials;
    bool m_materialsChanged = false;
};

} // namespace skeletal
