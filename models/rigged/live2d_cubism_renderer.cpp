/*
 * Merges the drawables of a model into one mesh with a sub-mesh per run of equal materials, and
 * keeps that mesh current with as little rebuilding as the changes allow. updateDrawables copies
 * the model's changes into the per-drawable renderers and marks the result dirty on every mesh
 * page; updateMesh then moves to the next page and rebuilds what that page has missed. Renderers
 * are created lazily in drawable order, and a second list holds them in render order. Each
 * renderer can also give a separate mesh of its own drawable, cached until its vertices or the
 * mesh matrix change.
 */
#include "models/rigged/live2d_cubism_renderer.h"

#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_runtime_mask.h"
#include "platform/engine/mesh.h"
#include "util/unity_extend_utility_nodes.h"

#include <algorithm>
#include <limits>

namespace l2dfixed {

using DirtyMask = Live2dCubismRenderDirtyMask;

// The control.

Live2dCubismRendererControl::MeshPage Live2dCubismRendererControl::MeshPage::create() {
    MeshPage page;
    page.mesh = engine::Mesh::create();
    page.mesh->markDynamic();
    return page;
}

// The renderers are not made here, because they need weak_from_this(), which is still empty during
// construction; tryInitialRenderers makes them on first use.
Live2dCubismRendererControl::Live2dCubismRendererControl(
    std::shared_ptr<Live2dCubismDrawableControl> drawables,
    const std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>>& materials)
    : m_drawables(std::move(drawables)) {
    m_indexMaterials.reserve(materials.size());
    // A null define still takes a slot, since the list is looked up by texture index.
    for (const auto& define : materials)
        m_indexMaterials.push_back(define ? define->instanceOne() : CubismDataAsset::MaterialInstance::none);
    for (MeshPage& page : m_pages)
        page = MeshPage::create();
}

Live2dCubismRendererControl::~Live2dCubismRendererControl() {
    for (MeshPage& page : m_pages)
        UnityExtendUtility::NullableAutoDestroy(page.mesh.get());
}

std::shared_ptr<Live2dCubismRendererControl>
Live2dCubismRendererControl::create(std::shared_ptr<Live2dCubismDrawableControl> drawables, RendererFetcher& rendererFecher,
                                    const std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>>& materials,
                                    std::optional<std::string_view> name) {
    auto control = std::make_shared<Live2dCubismRendererControl>(std::move(drawables), materials);
    if (name)
        for (MeshPage& page : control->m_pages)
            page.mesh->setName(std::string(*name));
    // The fetcher holds the control weakly, so it does not keep it alive; once the control is gone
    // it returns null.
    std::weak_ptr<Live2dCubismRendererControl> weak = control;
    rendererFecher = [weak](const Live2dCubismCoreDrawable& drawable) -> std::shared_ptr<Live2dCubismRuntimeRenderer> {
        std::shared_ptr<Live2dCubismRendererControl> owner = weak.lock();
        return owner ? owner->findRenderer(drawable) : nullptr;
    };
    return control;
}

void Live2dCubismRendererControl::tryInitialRenderers() {
    if (m_renderersMade)
        return;
    // Set even when there are no drawables, so the attempt is made only once.
    m_renderersMade = true;
    m_renderers.clear();
    if (!m_drawables)
        return;
    m_renderers.reserve(m_drawables->drawableList().size());
    // m_renderers stays parallel to the drawable list: findRenderer, attachMask and
    // updateDrawables all index it by the drawable's position.
    for (const auto& drawable : m_drawables->drawableList())
        m_renderers.push_back(std::make_shared<Live2dCubismRuntimeRenderer>(weak_from_this(), drawable));
}

void Live2dCubismRendererControl::ensureSortedRenderer() {
    tryInitialRenderers();
    if (m_orderedMade)
        return;
    m_ordered = m_renderers;
    // getRenderOrder initialises a renderer on first use. Calling it on all of them first keeps
    // that loading out of the sort's comparisons.
    for (const auto& renderer : m_ordered)
        renderer->getRenderOrder();
    // Stable, so drawables with equal order keep their list order: orders 2, 1, 1 give drawables
    // 1, 2, 0.
    std::stable_sort(m_ordered.begin(), m_ordered.end(), [](const auto& a, const auto& b) {
        return a->getRenderOrder() < b->getRenderOrder();
    });
    m_orderedMade = true;
}

void Live2dCubismRendererControl::tryInitialDynamicFlags(const rigmesh::CoreModel& unmanagedModel) {
    if (m_dynamicDataMade)
        return;
    m_dynamicDrawableData = rigmesh::DynamicDrawableData::createFor(unmanagedModel);
    m_dynamicDataMade = true;
}

std::shared_ptr<Live2dCubismRuntimeRenderer> Live2dCubismRendererControl::findRenderer(const Live2dCubismCoreDrawable& drawable) {
    tryInitialRenderers();
    // An index means something only within its own control, so a drawable of another one is turned
    // away before the lookup.
    if (!drawable.checkOwner(m_drawables.get()))
        return nullptr;
    int32_t index = drawable.unmanagedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_renderers.size())
        return nullptr;
    return m_renderers[static_cast<size_t>(index)];
}

CubismDataAsset::MaterialInstance Live2dCubismRendererControl::getMaterialDefine(const Live2dCubismCoreDrawable& drawable) const {
    // The texture index comes from the model bytes: one outside the materials draws no triangles.
    int32_t index = drawable.textureIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_indexMaterials.size())
        return CubismDataAsset::MaterialInstance::none;
    return m_indexMaterials[static_cast<size_t>(index)];
}

// Each page has its own mask because only one page is rebuilt per updateMesh call; the others keep
// the flags until their turn.
void Live2dCubismRendererControl::addMaskToAllPages(DirtyMask mask) {
    for (MeshPage& page : m_pages)
        page.dirtyMask |= mask;
}

void Live2dCubismRendererControl::attachMask(const std::shared_ptr<Live2dCubismRuntimeMask>& maskEntry, int32_t unmanagedIndex,
                                             const std::function<void(const std::shared_ptr<Live2dCubismRuntimeMask>&)>& onAttached) {
    tryInitialRenderers();
    if (unmanagedIndex < 0 || static_cast<size_t>(unmanagedIndex) >= m_renderers.size())
        return;
    const auto& renderer = m_renderers[static_cast<size_t>(unmanagedIndex)];
    renderer->attachMask(maskEntry);
    // A renderer keeps its first mask, so the callback runs only if maskEntry is the one it now
    // holds. Attaching the same mask again runs it again.
    if (maskEntry && renderer->mask() == maskEntry && onAttached)
        onAttached(maskEntry);
}

void Live2dCubismRendererControl::setMeshMatrix(const engine::Matrix4x4& meshMatrix) {
    bool same = true; // exactly: a mask must follow the smallest move
    for (int i = 0; i < 16; ++i)
        same = same && meshMatrix.at(i % 4, i / 4) == m_meshMatrix.at(i % 4, i / 4);
    if (!same) // the drawables' own meshes (the masks') carry the matrix
        for (const auto& renderer : m_renderers)
            if (renderer)
                renderer->clearVerticesMeshCache();
    m_meshMatrix = meshMatrix;
    engine::Vector3 right = meshMatrix.multiplyVector(engine::Vector3::right());
    engine::Vector3 up = meshMatrix.multiplyVector(engine::Vector3::up());
    // Detects a mirroring matrix by the side its x and y axes turn to. Unmirrored axes (1, 0, 0)
    // and (0, 1, 0) have the cross product (0, 0, 1); with x flipped to (-1, 0, 0) it is (0, 0,
    // -1), and the dot product is negative. caculateVerticesMesh then reverses its triangles. The
    // flag changes only with the matrix, whose change has just dropped the cached meshes, so the
    // two stay in step.
    m_needInverseNormal = engine::Vector3::dot(engine::Vector3::cross(right, up), engine::Vector3::forward()) < 0.0f;
    addMaskToAllPages(DirtyMask::All);
}

void Live2dCubismRendererControl::updateDrawables(const rigmesh::CoreModel* unmanagedModel) {
    if (!m_drawables || !m_drawables->checkModel(unmanagedModel))
        return;
    tryInitialRenderers();
    // The records are created once and only refreshed afterwards, so they must exist before the
    // refresh below.
    tryInitialDynamicFlags(*unmanagedModel);
    rigmesh::DynamicDrawableData::refresh(m_dynamicDrawableData, *unmanagedModel);
    bool needResort = false;
    DirtyMask dirty = DirtyMask::None;
    size_t count = std::min(m_renderers.size(), m_dynamicDrawableData.size());
    for (size_t i = 0; i < count; ++i)
        dirty |= m_renderers[i]->updateDrawDataFrom(m_dynamicDrawableData[i], needResort);
    // Only the order is dropped; the next updateMesh sorts again through ensureSortedRenderer.
    if (needResort) {
        m_ordered.clear();
        m_orderedMade = false;
    }
    addMaskToAllPages(dirty);
}

RendererUpdateFlag Live2dCubismRendererControl::updateMesh() {
    tryInitialRenderers();
    // The page advances even if it turns out to have nothing to do. That is enough, because every
    // change is marked on all pages, so an unmarked page already shows the current state.
    m_frontPageIndex = nextPageIndex();
    MeshPage& page = m_pages[m_frontPageIndex];
    if (page.dirtyMask == DirtyMask::None)
        return RendererUpdateFlag::None;
    DirtyMask dirty = page.dirtyMask;
    page.dirtyMask = DirtyMask::None;
    return updateMesh(*page.mesh, page.materials, page.materialBlocks, dirty);
}

RendererUpdateFlag Live2dCubismRendererControl::updateMesh(engine::Mesh& mesh, std::optional<MaterialList>& materials,
                                                           std::optional<BlockList>& materialBlocks, DirtyMask dirtyMask) {
    ensureSortedRenderer();
    const bool rebuildIndices = hasFlag(dirtyMask, DirtyMask::Indices);
    // New indices are offsets into the vertex array, whose layout depends on which drawables are
    // visible and in what order, so they need the vertices rebuilt with them.
    const bool rebuildVertices = rebuildIndices || hasFlag(dirtyMask, DirtyMask::Vertices);
    const bool rebuildUvs = hasFlag(dirtyMask, DirtyMask::Uvs);
    const bool rebuildColors = hasFlag(dirtyMask, DirtyMask::Colors);

    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color> colors;
    std::vector<std::vector<int32_t>> triangleLists;
    MaterialList materialList;
    BlockList blockList;
    size_t vertexTotal = 0;
    // The total serves only to reserve memory; the offsets are counted again in the loop below.
    for (const auto& renderer : m_ordered)
        vertexTotal += renderer->isVisible(true) ? renderer->vertices().size() : 0;
    if (rebuildVertices)
        vertices.reserve(vertexTotal);
    if (rebuildUvs)
        uvs.reserve(vertexTotal);
    if (rebuildColors)
        colors.reserve(vertexTotal);

    CubismDataAsset::MaterialInstance last = CubismDataAsset::MaterialInstance::none;
    std::vector<int32_t>* current = nullptr;
    int32_t vertexOffset = 0;
    for (const auto& renderer : m_ordered) {
        if (!renderer->isVisible(true))
            continue;
        std::vector<int32_t>* triangles = nullptr;
        if (rebuildIndices) {
            CubismDataAsset::MaterialInstance instance = renderer->getCurrentMaterial();
            // A drawable without material adds its vertices only, wherever it stands.
            if (instance != CubismDataAsset::MaterialInstance::none) {
                // A new sub-mesh starts only where the material changes, so draw order is kept:
                // materials A, A, B, A give three sub-meshes A, B, A. A drawable without material
                // does not break a run. emplace_back may move the earlier lists, but current is
                // replaced at the same moment and never points to an old place.
                if (instance != last || current == nullptr) {
                    current = &triangleLists.emplace_back();
                    materialList.push_back(instance.material);
                    blockList.push_back(instance.propertyBlock);
                    last = instance;
                }
                triangles = current;
            }
        }
        renderer->fillMeshProperties(rebuildVertices ? &vertices : nullptr, rebuildUvs ? &uvs : nullptr,
                                     rebuildColors ? &colors : nullptr, triangles, vertexOffset);
        // Advances for drawables without material too, since their vertices are in the array.
        // After a first drawable of 4 vertices, index 0 of the second becomes 4.
        vertexOffset += renderer->vertexCount();
    }

    if (rebuildIndices) {
        // The engine's mesh keeps at least one sub-mesh.
        int subMeshes = std::max(1, static_cast<int>(triangleLists.size()));
        if (mesh.subMeshCount() != subMeshes)
            mesh.setSubMeshCount(subMeshes);
        // The old triangles are emptied before the vertices are replaced, so that no index points
        // past the end of a shorter array. The new ones are set last, when the vertices are in
        // place.
        for (int i = 0; i < mesh.subMeshCount(); ++i)
            mesh.setTriangles({}, i, false);
    }
    if (rebuildVertices)
        mesh.setVertices(std::move(vertices));
    if (rebuildIndices) {
        materials = std::move(materialList);
        materialBlocks = std::move(blockList);
    }
    if (rebuildUvs)
        mesh.setUVs(0, std::span<const engine::Vector2>(uvs));
    if (rebuildColors)
        mesh.setColors(colors);
    if (rebuildIndices) {
        for (size_t i = 0; i < triangleLists.size(); ++i)
            mesh.setTriangles(std::move(triangleLists[i]), static_cast<int>(i), true);
        if (triangleLists.empty())
            mesh.recalculateBounds();
        // Tells the caller that the material and block lists were replaced as well; Mesh, below,
        // means that only vertex data changed.
        return RendererUpdateFlag::All;
    }
    return dirtyMask == DirtyMask::None ? RendererUpdateFlag::None : RendererUpdateFlag::Mesh;
}

// One drawable.

Live2dCubismRuntimeRenderer::Live2dCubismRuntimeRenderer(std::weak_ptr<Live2dCubismRendererControl> owner,
                                                         std::shared_ptr<Live2dCubismCoreDrawable> drawable)
    : m_owner(std::move(owner)), m_drawable(std::move(drawable)) {}

Live2dCubismRuntimeRenderer::~Live2dCubismRuntimeRenderer() { clearVerticesMeshCache(); }

// Zero, negative values, NaN and the smallest denormal count as not drawn.
bool Live2dCubismRuntimeRenderer::isDrawnOpacity(float opacity) {
    return opacity > std::numeric_limits<float>::denorm_min();
}

void Live2dCubismRuntimeRenderer::rebuildDrawData() {
    StaticDrawableData data;
    if (m_drawable) {
        data.uvs = m_drawable->caculateVertexUvs();
        data.indices = m_drawable->caculateIndices();
        m_vertices = m_drawable->caculateVertexPositions();
        m_renderOrder = m_drawable->renderOrder();
        m_opacity = m_drawable->opacity();
    }
    // UVs and indices are read only here; updateDrawDataFrom later changes just positions, order,
    // opacity and visibility. The reversed indices and the cached mesh derive from the old data
    // and are dropped with it.
    m_constantData = std::move(data);
    m_reversedIndices.reset();
    m_isVisiable = true;
    std::shared_ptr<Live2dCubismRendererControl> owner = m_owner.lock();
    m_defaultMaterial = owner && m_drawable ? owner->getMaterialDefine(*m_drawable) : CubismDataAsset::MaterialInstance::none;
    clearVerticesMeshCache();
}

int32_t Live2dCubismRuntimeRenderer::getRenderOrder() {
    ensureInitialed();
    return m_renderOrder;
}

engine::Matrix4x4 Live2dCubismRuntimeRenderer::getMeshMatrix() const {
    std::shared_ptr<Live2dCubismRendererControl> owner = m_owner.lock();
    return owner ? owner->meshMatrix() : engine::Matrix4x4::identity();
}

bool Live2dCubismRuntimeRenderer::isVisible(bool includeOpacity) const {
    return m_isVisiable && (!includeOpacity || isDrawnOpacity(m_opacity));
}

CubismDataAsset::MaterialInstance Live2dCubismRuntimeRenderer::getMaskedMaterial() const {
    return m_mask ? m_mask->getMaskedMaterial() : CubismDataAsset::MaterialInstance::none;
}

CubismDataAsset::MaterialInstance Live2dCubismRuntimeRenderer::getCurrentMaterial() {
    ensureInitialed();
    CubismDataAsset::MaterialInstance masked = getMaskedMaterial();
    // The masked material wins only if it really has a material; otherwise the drawable falls back
    // to the one chosen by its texture index.
    return masked.material ? masked : m_defaultMaterial;
}

Live2dCubismRenderDirtyMask Live2dCubismRuntimeRenderer::updateDrawDataFrom(const rigmesh::DynamicDrawableData& dynamicData,
                                                                            bool& needResort) {
    // A first call reads everything from the drawable itself instead of the change record.
    // needResort can stay untouched, because sorting initialises the renderers beforehand.
    if (!isInitialed()) {
        rebuildDrawData();
        return DirtyMask::All;
    }
    if (!dynamicData.changed)
        return DirtyMask::None;
    DirtyMask result = DirtyMask::None;
    if (dynamicData.visibilityChanged) {
        m_isVisiable = dynamicData.visible;
        result = DirtyMask::All;
    }
    // The order decides both the place in the index lists and the depth of the vertices, so
    // everything is rebuilt.
    if (dynamicData.renderOrderChanged) {
        needResort = true;
        m_renderOrder = dynamicData.renderOrder;
        result = DirtyMask::All;
    }
    if (dynamicData.opacityChanged) {
        // updateMesh leaves undrawn drawables out, so crossing the threshold changes the layout of
        // all arrays: 0 to 0.3 needs All, while 0.5 to 0.3 only needs new colours. The test
        // compares with the old opacity, so it must run before m_opacity is overwritten.
        if (!isDrawnOpacity(m_opacity) || !isDrawnOpacity(dynamicData.opacity))
            result = DirtyMask::All;
        else
            result |= DirtyMask::Colors;
        m_opacity = dynamicData.opacity;
    }
    if (dynamicData.verticesChanged) {
        m_vertices = dynamicData.positions;
        clearVerticesMeshCache();
        result |= DirtyMask::Vertices;
    }
    return result;
}

// Appends to the arrays that are given and skips null ones, so that updateMesh can rebuild a part
// of the mesh. indexBegin is the number of vertices already placed by earlier drawables.
bool Live2dCubismRuntimeRenderer::fillMeshProperties(std::vector<engine::Vector3>* vertices, std::vector<engine::Vector2>* uvs,
                                                     std::vector<engine::Color>* colors, std::vector<int32_t>* indices,
                                                     int32_t indexBegin) {
    ensureInitialed();
    if (vertices != nullptr) {
        std::shared_ptr<Live2dCubismRendererControl> owner = m_owner.lock();
        engine::Matrix4x4 matrix = owner ? owner->meshMatrix() : engine::Matrix4x4::identity();
        // Separates the drawables in z by render order: with the fallback -1e-5, order 300 gives
        // -0.003. It is added after the matrix, so the matrix does not scale it.
        float depth = (owner ? owner->depthOffset() : -1e-5f) * static_cast<float>(m_renderOrder);
        for (const engine::Vector3& vertex : m_vertices) {
            engine::Vector3 point = matrix.multiplyPoint3x4(vertex);
            point.z += depth;
            vertices->push_back(point);
        }
    }
    if (uvs != nullptr)
        uvs->insert(uvs->end(), m_constantData->uvs.begin(), m_constantData->uvs.end());
    if (colors != nullptr)
        colors->insert(colors->end(), m_vertices.size(), engine::Color(1.0f, 1.0f, 1.0f, m_opacity));
    if (indices != nullptr) {
        for (int32_t index : m_constantData->indices)
            indices->push_back(index + indexBegin);
    }
    return true;
}

// Gives this drawable alone, moved by the mesh matrix but without the depth offset. The result is
// shared until clearVerticesMeshCache drops it, so fetch it again after an update instead of
// keeping it.
std::shared_ptr<engine::Mesh> Live2dCubismRuntimeRenderer::caculateVerticesMesh() {
    if (m_verticesMeshCache)
        return m_verticesMeshCache;
    ensureInitialed();
    std::shared_ptr<Live2dCubismRendererControl> owner = m_owner.lock();
    engine::Matrix4x4 matrix = owner ? owner->meshMatrix() : engine::Matrix4x4::identity();
    std::vector<engine::Vector3> positions;
    positions.reserve(m_vertices.size());
    for (const engine::Vector3& vertex : m_vertices)
        positions.push_back(matrix.multiplyPoint3x4(vertex));
    auto mesh = engine::Mesh::create();
    mesh->setVertices(std::move(positions));
    mesh->setUVs(0, std::span<const engine::Vector2>(m_constantData->uvs));
    bool reversed = owner && owner->needInverseNormal();
    mesh->setTriangles(reversed ? ensuredReversedIndices() : m_constantData->indices, 0, true);
    m_verticesMeshCache = mesh;
    return mesh;
}

void Live2dCubismRuntimeRenderer::clearVerticesMeshCache() {
    if (!m_verticesMeshCache)
        return;
    UnityExtendUtility::NullableAutoDestroy(m_verticesMeshCache.get());
    m_verticesMeshCache.reset();
}

const std::vector<int32_t>& Live2dCubismRuntimeRenderer::ensuredReversedIndices() {
    ensureInitialed();
    if (!m_reversedIndices) {
        std::vector<int32_t> reversed = m_constantData->indices;
        // Swapping the outer corners turns the winding: (0, 1, 2) becomes (2, 1, 0). Leftover
        // indices that form no full triangle stay as they are.
        for (size_t i = 0; i + 2 < reversed.size(); i += 3)
            std::swap(reversed[i], reversed[i + 2]);
        m_reversedIndices = std::move(reversed);
    }
    return *m_reversedIndices;
}

// The first accepted mask stays for good; a later call with another mask, or with null, returns
// false and changes nothing. Passing the held mask again returns true.
bool Live2dCubismRuntimeRenderer::attachMask(const std::shared_ptr<Live2dCubismRuntimeMask>& mask) {
    if (!m_mask) {
        if (mask && mask->checkDrawable(m_drawable.get())) {
            m_mask = mask;
            return true;
        }
        return false;
    }
    return m_mask == mask;
}

} // namespace l2dfixed
