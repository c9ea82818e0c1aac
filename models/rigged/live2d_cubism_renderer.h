#pragma once

// The mesh of a rigged model: l2dfixed::Live2dCubismRendererControl builds one engine mesh from the
// model's drawables, and l2dfixed::Live2dCubismRuntimeRenderer holds the render state of one
// drawable.
//
// The mesh. Every drawn drawable (visible, opacity above the smallest positive float) in render
// order (a stable sort: equal orders keep drawable index order) adds its vertices, transformed by
// the mesh matrix with a depth step of -1e-5 per render order, its texture coordinates, one colour
// (1, 1, 1, opacity) per vertex and its triangles offset by the vertices before it. Sub-meshes
// split where the material instance (material and block, by identity) changes from one drawable
// to the next; one material and one property block per sub-mesh. A drawable whose texture has no
// material (a texture index outside the materials, or a texture the asset could not find) has the
// `none` instance: it adds its vertices but no triangles and starts no sub-mesh, so no sub-mesh
// carries a null material.
//
// Pages. There are two mesh pages, used in turn: every updateMesh advances the front page and
// rebuilds it only when it is dirty, and only the dirty parts (Indices: sub-meshes, triangles and
// materials; Vertices; Uvs; Colors). Drawable changes and a new mesh matrix dirty both pages, so
// each is rebuilt once after a change.
//
// Per-drawable meshes (for the masks) are cached until the drawable's vertices or the mesh matrix
// change (a flip, a new placement, colour or scale); a dropped one is destroyed through the engine (at the end of the frame while the game runs).
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "platform/engine/math.h"
#include "platform/rigmesh/core_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Mesh;
}

namespace l2dfixed {

class Live2dCubismCoreDrawable;
class Live2dCubismDrawableControl;
class Live2dCubismRuntimeMask;
class Live2dCubismRuntimeRenderer;

enum class Live2dCubismRenderDirtyMask : uint32_t { None = 0, Indices = 1, Vertices = 2, Uvs = 4, Colors = 8, All = 15 };

constexpr Live2dCubismRenderDirtyMask operator|(Live2dCubismRenderDirtyMask a, Live2dCubismRenderDirtyMask b) {
    return static_cast<Live2dCubismRenderDirtyMask>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr Live2dCubismRenderDirtyMask operator&(Live2dCubismRenderDirtyMask a, Live2dCubismRenderDirtyMask b) {
    return static_cast<Live2dCubismRenderDirtyMask>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr Live2dCubismRenderDirtyMask& operator|=(Live2dCubismRenderDirtyMask& a, Live2dCubismRenderDirtyMask b) {
    return a = a | b;
}

enum class RendererUpdateFlag : int32_t { None = 0, Mesh = 1, All = 2 };

class Live2dCubismRendererControl : public std::enable_shared_from_this<Live2dCubismRendererControl> {
public:
    using MaterialList = std::vector<std::shared_ptr<engine::Material>>;
    using BlockList = std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>;
    using RendererFetcher = std::function<std::shared_ptr<Live2dCubismRuntimeRenderer>(const Live2dCubismCoreDrawable&)>;

    struct MeshPage {
        Live2dCubismRenderDirtyMask dirtyMask = Live2dCubismRenderDirtyMask::All;
        std::shared_ptr<engine::Mesh> mesh;
        std::optional<MaterialList> materials;
        std::optional<BlockList> materialBlocks;
        // A page with a new dynamic mesh, fully dirty.
        static MeshPage create();
    };
    struct MaterialPair {
        std::shared_ptr<engine::Material> material;
        std::shared_ptr<engine::MaterialPropertyBlock> propertyBlock;
    };

    static constexpr int32_t kPageCount = 2;

    // A control over the drawables with one material instance per texture (a null definition gives
    // the `none` instance); the pages' meshes take the name when one is given. rendererFecher
    // receives the drawable-to-renderer callable (it holds the control weakly: null once it is gone).
    static std::shared_ptr<Live2dCubismRendererControl>
    create(std::shared_ptr<Live2dCubismDrawableControl> drawables, RendererFetcher& rendererFecher,
           const std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>>& materials,
           std::optional<std::string_view> name);
    ~Live2dCubismRendererControl();
    Live2dCubismRendererControl(const Live2dCubismRendererControl&) = delete;
    Live2dCubismRendererControl& operator=(const Live2dCubismRendererControl&) = delete;

    // Reads the drawables' changed data after a core update; another core model is ignored.
    void updateDrawables(const rigmesh::CoreModel* unmanagedModel);
    // Advances the front page and rebuilds it when it is dirty.
    RendererUpdateFlag updateMesh();

    // The front page's mesh, materials and blocks.
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_pages[m_frontPageIndex].mesh; }
    const std::optional<MaterialList>& materials() const { return m_pages[m_frontPageIndex].materials; }
    const std::optional<BlockList>& materialBlocks() const { return m_pages[m_frontPageIndex].materialBlocks; }
    const MeshPage& page(int32_t index) const { return m_pages[static_cast<size_t>(index)]; }

    // Keeps the matrix, notes whether it mirrors, and dirties both pages; a different matrix drops
    // every renderer's own mesh.
    void setMeshMatrix(const engine::Matrix4x4& meshMatrix);
    const engine::Matrix4x4& meshMatrix() const { return m_meshMatrix; }
    bool needInverseNormal() const { return m_needInverseNormal; }
    float depthOffset() const { return m_depthOffset; }
    int32_t frontPageIndex() const { return m_frontPageIndex; }
    int32_t nextPageIndex() const { return (m_frontPageIndex + 1) % kPageCount; }
    const std::shared_ptr<Live2dCubismDrawableControl>& control() const { return m_drawables; }

    // The renderer of the drawable (renderers made first when missing); null for a drawable of
    // another control.
    std::shared_ptr<Live2dCubismRuntimeRenderer> findRenderer(const Live2dCubismCoreDrawable& drawable);
    // The material instance at the drawable's texture index; `none` outside the materials.
    CubismDataAsset::MaterialInstance getMaterialDefine(const Live2dCubismCoreDrawable& drawable) const;
    const std::vector<CubismDataAsset::MaterialInstance>& indexMaterials() const { return m_indexMaterials; }
    void addMaskToAllPages(Live2dCubismRenderDirtyMask mask);
    // For a valid drawable index: the renderer there takes the mask; onAttached hears of it when the
    // renderer holds it afterwards.
    void attachMask(const std::shared_ptr<Live2dCubismRuntimeMask>& maskEntry, int32_t unmanagedIndex,
                    const std::function<void(const std::shared_ptr<Live2dCubismRuntimeMask>&)>& onAttached);

    void tryInitialRenderers();
    void ensureSortedRenderer();
    void tryInitialDynamicFlags(const rigmesh::CoreModel& unmanagedModel);
    static bool hasFlag(Live2dCubismRenderDirtyMask dirtyMask, Live2dCubismRenderDirtyMask entry) {
        return (dirtyMask & entry) == entry;
    }

    Live2dCubismRendererControl(std::shared_ptr<Live2dCubismDrawableControl> drawables,
                                const std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>>& materials);

private:
    RendererUpdateFlag updateMesh(engine::Mesh& mesh, std::optional<MaterialList>& materials,
                                  std::optional<BlockList>& materialBlocks, Live2dCubismRenderDirtyMask dirtyMask);

    std::shared_ptr<Live2dCubismDrawableControl> m_drawables;
    std::vector<CubismDataAsset::MaterialInstance> m_indexMaterials;
    MeshPage m_pages[kPageCount];
    std::vector<std::shared_ptr<Live2dCubismRuntimeRenderer>> m_renderers;
    bool m_renderersMade = false;
    std::vector<rigmesh::DynamicDrawableData> m_dynamicDrawableData;
    bool m_dynamicDataMade = false;
    int32_t m_frontPageIndex = 0;
    engine::Matrix4x4 m_meshMatrix = engine::Matrix4x4::identity();
    bool m_needInverseNormal = false;
    float m_depthOffset = -1e-5f;
    std::vector<std::shared_ptr<Live2dCubismRuntimeRenderer>> m_ordered;
    bool m_orderedMade = false;
};

class Live2dCubismRuntimeRenderer {
public:
    struct StaticDrawableData {
        std::vector<engine::Vector2> uvs;
        std::vector<int32_t> indices;
    };

    Live2dCubismRuntimeRenderer(std::weak_ptr<Live2dCubismRendererControl> owner,
                                std::shared_ptr<Live2dCubismCoreDrawable> drawable);
    ~Live2dCubismRuntimeRenderer();
    Live2dCubismRuntimeRenderer(const Live2dCubismRuntimeRenderer&) = delete;
    Live2dCubismRuntimeRenderer& operator=(const Live2dCubismRuntimeRenderer&) = delete;

    // Reads everything from the drawable again.
    void rebuildDrawData();
    bool isInitialed() const { return m_constantData.has_value(); }
    int32_t getRenderOrder();
    engine::Matrix4x4 getMeshMatrix() const;
    bool isVisible(bool includeOpacity) const;
    const CubismDataAsset::MaterialInstance& getDefaultMaterial() const { return m_defaultMaterial; }
    CubismDataAsset::MaterialInstance getMaskedMaterial() const;
    // The masked material when it has a material, else the default one.
    CubismDataAsset::MaterialInstance getCurrentMaterial();
    // Takes the changed data of the drawable; the dirty bits it causes. needResort is set when the
    // render order changed.
    Live2dCubismRenderDirtyMask updateDrawDataFrom(const rigmesh::DynamicDrawableData& dynamicData, bool& needResort);
    // Appends this drawable to the lists given (null lists are skipped); true.
    bool fillMeshProperties(std::vector<engine::Vector3>* vertices, std::vector<engine::Vector2>* uvs,
                            std::vector<engine::Color>* colors, std::vector<int32_t>* indices, int32_t indexBegin);
    // The drawable as a mesh of its own (no depth step; reversed winding when the matrix mirrors),
    // cached until its vertices or the mesh matrix change.
    std::shared_ptr<engine::Mesh> caculateVerticesMesh();
    void clearVerticesMeshCache();
    const std::vector<int32_t>& ensuredReversedIndices();
    // A renderer without mask takes one for its own drawable (true); otherwise whether it holds it.
    bool attachMask(const std::shared_ptr<Live2dCubismRuntimeMask>& mask);

    const std::shared_ptr<Live2dCubismCoreDrawable>& drawable() const { return m_drawable; }
    const std::shared_ptr<Live2dCubismRuntimeMask>& mask() const { return m_mask; }
    const std::vector<engine::Vector3>& vertices() const { return m_vertices; }
    float opacity() const { return m_opacity; }
    int32_t vertexCount() const { return static_cast<int32_t>(m_vertices.size()); }

    // Drawn: visible and an opacity above the smallest positive float.
    static bool isDrawnOpacity(float opacity);

private:
    void ensureInitialed() {
        if (!isInitialed())
            rebuildDrawData();
    }

    std::weak_ptr<Live2dCubismRendererControl> m_owner;
    std::shared_ptr<Live2dCubismCoreDrawable> m_drawable;
    std::optional<StaticDrawableData> m_constantData;
    CubismDataAsset::MaterialInstance m_defaultMaterial;
    std::vector<engine::Vector3> m_vertices;
    std::optional<std::vector<int32_t>> m_reversedIndices;
    int32_t m_renderOrder = 0;
    bool m_isVisiable = true;
    float m_opacity = 1.0f;
    std::shared_ptr<Live2dCubismRuntimeMask> m_mask;
    std::shared_ptr<engine::Mesh> m_verticesMeshCache;
};

} // namespace l2dfixed
