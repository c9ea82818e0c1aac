#pragma once

// ModelTextureImplement: the runtime implement of a TextureModelDataAsset, a flat quad. For a scene
// host it offers a four-vertex mesh in world units (model pixels × renderer scale) with one
// material on "Sprites/Default"; for a UI host the texture and the quad as a UI vertex stream in
// pixels. Both come from the asset's contract and the host's flips and expected colour.
//
// Caches: the cache is built on construction (none without an asset) and rebuilt at the next update
// once the asset's contract differs (field by field) from the one it was built from; the geometry is
// refilled in place on flip and vertex-status changes. The implement owns its cache's mesh and
// material: a replaced cache's are destroyed, and disposal destroys the current ones. A missing
// "Sprites/Default" shader leaves no material (the mesh is still offered). Main thread only.

#include "models/core/model_data_asset.h"
#include "models/core/runtime_model_implement.h"
#include "platform/engine/object.h"

#include <memory>
#include <optional>
#include <vector>

class ModelTextureImplement final : public RuntimeModelImplement,
                                    public RuntimeModelImplement::IMeshImplement,
                                    public RuntimeModelImplement::IGraphicImplement {
public:
    struct DataCache {
        std::shared_ptr<engine::Texture> texture;
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<std::shared_ptr<engine::Material>> materials;
        std::vector<engine::UIVertex> vertexStream;
        ModelAssetTextureBased::CommonContract contract = ModelAssetTextureBased::CommonContract::defaulted;
    };

    ModelTextureImplement(TextureModelDataAsset* dataAsset, std::shared_ptr<ModelParameterSource> source,
                          bool isCanvasMode);
    ~ModelTextureImplement() override;

    // Lets TextureModelDataAsset make this implement (done when the model factory is made).
    static void registerWithAsset();

    ModelDataAsset* sourceAsset() const override { return m_modelAsset.get(); }
    IMeshImplement* meshImplement() override { return this; }
    ICanvasImplement* canvasImplement() override { return this; }
    void dispose() override;

    // Facets: the cache's values, null (or empty) without a cache.
    std::shared_ptr<engine::Mesh> updatedMesh() override;
    const std::vector<std::shared_ptr<engine::Material>>* updatedMaterials() override;
    const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks() override { return nullptr; }
    const std::vector<engine::UIVertex>& vertexStream() override;
    std::shared_ptr<engine::Texture> texture() override;

    bool isCanvasMode() const { return m_isCanvasMode; }
    const DataCache* dataCache() const { return m_dataCache ? &*m_dataCache : nullptr; }

protected:
    void onUpdateModel(float dt) override;
    void onSourceFlipChanged() override { rebuildGeometry(); }
    void onVertexStatusChanged() override { rebuildGeometry(); }
    void onAnimationConfigChanged() override {}

private:
    static std::optional<DataCache> regenerateDataCache(const ModelParameterSource& source,
                                                        TextureModelDataAsset* modelAsset);
    static void reinitializeMesh(DataCache& dataCache, const TextureModelDataAsset& dataAsset,
                                 const ModelParameterSource& parameterSource);
    static void releaseCache(DataCache& dataCache);
    void rebuildGeometry();

    engine::WeakRef<TextureModelDataAsset> m_modelAsset;
    bool m_isCanvasMode = false;
    std::optional<DataCache> m_dataCache;
};
