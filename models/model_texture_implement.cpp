/*
 * Turns one texture into a quad, kept both as a mesh with a material for the scene and as a vertex
 * stream for the UI. Both forms live in one DataCache, which the accessors read and which the
 * constructor fills from the asset. A changed asset contract replaces the whole cache in
 * onUpdateModel, while rebuildGeometry refills just the quad inside it. After dispose the cache is
 * empty and the accessors give null or an empty stream.
 */
#include "models/model_texture_implement.h"

#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"

#include <fmt/format.h>

namespace {

// vertexStream returns a reference, so the empty result needs storage that outlives the call.
const std::vector<engine::UIVertex> kNoVertices;

} // namespace

ModelTextureImplement::ModelTextureImplement(TextureModelDataAsset* dataAsset,
                                             std::shared_ptr<ModelParameterSource> source, bool isCanvasMode)
    : RuntimeModelImplement(std::move(source)), m_modelAsset(dataAsset), m_isCanvasMode(isCanvasMode) {
    // Without an asset the cache stays empty, and onUpdateModel does not fill an empty cache
    // later.
    m_dataCache = regenerateDataCache(parameterSource(), m_modelAsset.get());
}

ModelTextureImplement::~ModelTextureImplement() { dispose(); }

void ModelTextureImplement::registerWithAsset() {
    TextureModelDataAsset::setImplementMaker(
        [](TextureModelDataAsset& asset, std::shared_ptr<ModelParameterSource> source,
           bool isCanvasMode) -> std::shared_ptr<RuntimeModelImplement> {
            return std::make_shared<ModelTextureImplement>(&asset, std::move(source), isCanvasMode);
        });
}

// Can be called repeatedly: the destructor calls it again after an explicit dispose and finds no
// cache.
void ModelTextureImplement::dispose() {
    if (m_dataCache) {
        releaseCache(*m_dataCache);
        m_dataCache.reset();
    }
}

std::shared_ptr<engine::Mesh> ModelTextureImplement::updatedMesh() { return m_dataCache ? m_dataCache->mesh : nullptr; }

// The pointer leads into the cache, so it must not be kept across a dispose or an update that
// replaces the cache.
const std::vector<std::shared_ptr<engine::Material>>* ModelTextureImplement::updatedMaterials() {
    return m_dataCache ? &m_dataCache->materials : nullptr;
}

const std::vector<engine::UIVertex>& ModelTextureImplement::vertexStream() {
    return m_dataCache ? m_dataCache->vertexStream : kNoVertices;
}

std::shared_ptr<engine::Texture> ModelTextureImplement::texture() {
    return m_dataCache ? m_dataCache->texture : nullptr;
}

void ModelTextureImplement::onUpdateModel(float) {
    TextureModelDataAsset* asset = m_modelAsset.get();
    // Compares the contract with the copy taken at the last build. Flips, colour and scale are not
    // looked at here; they enter through reinitializeMesh.
    if (asset == nullptr || !m_dataCache || asset->baseContract() == m_dataCache->contract)
        return;
    std::optional<DataCache> rebuilt = regenerateDataCache(parameterSource(), asset);
    // Once the old mesh and materials are destroyed, users must fetch the new ones through the
    // accessors.
    releaseCache(*m_dataCache);
    m_dataCache = std::move(rebuilt);
}

// Keeps the mesh object, materials, texture and stored contract, so a filter that already shows
// the mesh needs no new assignment.
void ModelTextureImplement::rebuildGeometry() {
    TextureModelDataAsset* asset = m_modelAsset.get();
    if (asset != nullptr && m_dataCache)
        reinitializeMesh(*m_dataCache, *asset, parameterSource());
}

std::optional<ModelTextureImplement::DataCache>
ModelTextureImplement::regenerateDataCache(const ModelParameterSource& source, TextureModelDataAsset* modelAsset) {
    if (modelAsset == nullptr)
        return std::nullopt;
    DataCache cache;
    cache.contract = modelAsset->baseContract();
    cache.texture = modelAsset->textureAsset();
    // Without the shader the material list is empty, not null; the mesh and the UI stream are
    // still built.
    if (std::shared_ptr<engine::Shader> shader = engine::Shader::find("Sprites/Default")) {
        auto material = engine::Material::create(std::move(shader));
        material->setMainTexture(cache.texture);
        cache.materials.push_back(std::move(material));
    }
    reinitializeMesh(cache, *modelAsset, source);
    if (!cache.mesh) {
        releaseCache(cache);
        return std::nullopt;
    }
    return cache;
}

void ModelTextureImplement::reinitializeMesh(DataCache& dataCache, const TextureModelDataAsset& dataAsset,
                                             const ModelParameterSource& parameterSource) {
    const bool flipX = parameterSource.flipX();
    const bool flipY = parameterSource.flipY();
    const engine::Color color = parameterSource.expectColor();
    const float rendererScale = parameterSource.rendererScale();

    const engine::Rect rect = dataCache.contract.getVertexRect();
    const engine::Rect& uv = dataCache.contract.uvRect;
    // Corners run from the minimum point up, across and down, and the texture coordinates follow
    // the same order, so one index serves both arrays.
    const engine::Vector2 corners[4] = {
        {rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
    const engine::Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    constexpr int kTriangles[6] = {0, 1, 2, 2, 3, 0};

    // UI quad, in pixels.
    const engine::Color32 color32 = color.toColor32();
    engine::UIVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = engine::UIVertex::simpleVert();
        // A flip mirrors about the model's origin, not the rectangle's centre: x from 0 to 100
        // becomes 0 to -100. Texture coordinates stay with their corners, so the picture turns
        // with the shape.
        quad[i].position = {flipX ? -corners[i].x : corners[i].x, flipY ? -corners[i].y : corners[i].y, 0.0f};
        quad[i].uv0 = {uvs[i].x, uvs[i].y, 0.0f, 0.0f};
        quad[i].color = color32;
    }
    dataCache.vertexStream.clear();
    // The stream has no index list, so shared corners are repeated: six vertices in the order 0,
    // 1, 2, 2, 3, 0.
    for (int index : kTriangles)
        dataCache.vertexStream.push_back(quad[index]);

    // Mesh, in world units, refilled in place.
    const float sx = flipX ? -rendererScale : rendererScale;
    const float sy = flipY ? -rendererScale : rendererScale;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> meshUvs;
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({sx * corners[i].x, sy * corners[i].y, 0.0f});
        meshUvs.push_back(uvs[i]);
    }
    const engine::Color colors[4] = {color, color, color, color};
    if (!dataCache.mesh) {
        dataCache.mesh = engine::Mesh::create();
        dataCache.mesh->markDynamic();
    }
    engine::Mesh& mesh = *dataCache.mesh;
    // Vertices go in before the triangles, whose indices refer to them.
    mesh.setVertices(std::move(vertices));
    mesh.setUVs(0, std::span<const engine::Vector2>(meshUvs));
    mesh.setColors(colors);
    mesh.setTriangles({std::begin(kTriangles), std::end(kTriangles)});
    mesh.setName(fmt::format("(TextureModel){0}", dataAsset.name()));
}

// Destroys what the cache itself created. The texture came from the asset and is left alone.
void ModelTextureImplement::releaseCache(DataCache& dataCache) {
    if (dataCache.mesh)
        engine::Object::destroy(dataCache.mesh.get());
    for (const auto& material : dataCache.materials)
        engine::Object::destroy(material.get());
    dataCache.mesh.reset();
    dataCache.materials.clear();
}
