#pragma once

// l2dfixed::Live2dCubismMaskControl: the clipping masks of one rigged model. Masked drawables are
// grouped by their exact list of mask drawables into junctions (key: the mask drawables' indices
// joined by ","), one tile of the runtime's shared mask texture each. Every masked drawable gets a
// runtime mask holding its masked material instance: one instance (and property block) per
// junction, texture and inversion. Once per frame, before the model's mesh is refreshed, the mask
// drawables of every junction are drawn into its tile and the masked blocks get the new transform.
//
// Making the masks (once): all masks and junctions first; then the mask texture is made and the
// control added as its source (the texture asks the tile count once, every junction existing, and
// hands one tile per junction); then the masked instances write their properties. A model without
// masked drawables makes no texture and records nothing.
//
// Defined failures: a mask entry naming no drawable is skipped; a texture index outside the mask
// materials gives no material, and a mask renderer without material records no draw; a junction
// whose mask drawables have no extent (or a non-finite one) gets the scale 0.
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_renderer.h"
#include "models/rigged/live2d_cubism_runtime_mask.h"
#include "platform/engine/rect.h"
#include "platform/rigmesh/mask_texture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class CommandBuffer;
class MaterialPropertyBlock;
} // namespace engine

namespace l2dfixed {

class Live2dCubismCoreDrawable;
class Live2dCubismDrawableControl;
class Live2dCubismMaskControl;
class Live2dCubismMaskJunction;

class Live2dCubismMaskRenderer {
public:
    Live2dCubismMaskRenderer(Live2dCubismMaskJunction* owner, std::shared_ptr<Live2dCubismRuntimeRenderer> targetRenderer,
                             CubismDataAsset::MaterialInstance maskInstance)
        : m_owner(owner), m_targetRenderer(std::move(targetRenderer)), m_maskInstance(std::move(maskInstance)) {}

    // The junction's transform and tile into its block, then a draw of the target's own mesh with
    // the identity matrix, sub-mesh 0 and pass 0 (nothing without a material or a target).
    void addToCommandBuffer(engine::CommandBuffer& buffer);
    // The union of the per-drawable meshes' bounds; none when no renderer has a mesh.
    static std::optional<engine::Bounds> getBounds(const std::vector<Live2dCubismMaskRenderer>& renderers);

    const std::shared_ptr<Live2dCubismRuntimeRenderer>& targetRenderer() const { return m_targetRenderer; }
    const CubismDataAsset::MaterialInstance& maskInstance() const { return m_maskInstance; }

private:
    Live2dCubismMaskJunction* m_owner;
    std::shared_ptr<Live2dCubismRuntimeRenderer> m_targetRenderer;
    CubismDataAsset::MaterialInstance m_maskInstance;
};

class Live2dCubismMaskJunction {
public:
    Live2dCubismMaskJunction(Live2dCubismMaskControl* owner,
                             const std::vector<std::shared_ptr<Live2dCubismCoreDrawable>>& maskDrawables,
                             const Live2dCubismRendererControl::RendererFetcher& rendererFetcher);
    Live2dCubismMaskJunction(const Live2dCubismMaskJunction&) = delete;
    Live2dCubismMaskJunction& operator=(const Live2dCubismMaskJunction&) = delete;

    // The junction's instance for the drawable's texture and inversion, made on first request.
    CubismDataAsset::MaterialInstance getMaskedMaterial(const Live2dCubismCoreDrawable& drawable);
    void setMaskTile(const rigmesh::MaskTile& maskTile) { m_maskTile = maskTile; }
    const rigmesh::MaskTile& getMaskTile() const { return m_maskTile; }
    const rigmesh::MaskTransform& getTransform() const { return m_maskTransform; }
    void recalculateMaskTransform();
    void updateMaskProperties(engine::MaterialPropertyBlock& propertyBlock) const;
    // Every masked block of the junction.
    void updateAllMaskedProperties();
    void addToCommandBuffer(engine::CommandBuffer& buffer);

    const std::vector<Live2dCubismMaskRenderer>& maskRenderers() const { return m_maskRenderers; }
    const std::vector<CubismDataAsset::MaterialInstance>& makedMaterials() const { return m_makedMaterials; }

private:
    Live2dCubismMaskControl* m_owner;
    std::vector<Live2dCubismMaskRenderer> m_maskRenderers;
    rigmesh::MaskTile m_maskTile;
    rigmesh::MaskTransform m_maskTransform;
    std::map<int32_t, CubismDataAsset::MaterialInstance> m_directMakedDict;
    std::map<int32_t, CubismDataAsset::MaterialInstance> m_inverseMakedDict;
    std::vector<CubismDataAsset::MaterialInstance> m_makedMaterials;
};

class Live2dCubismMaskControl final : public rigmesh::MaskSource,
                                      public std::enable_shared_from_this<Live2dCubismMaskControl> {
public:
    static std::shared_ptr<Live2dCubismMaskControl> create(std::shared_ptr<Live2dCubismDrawableControl> drawables,
                                                           Live2dCubismRendererControl::RendererFetcher rendererFechter,
                                                           const std::vector<CubismDataAsset::MaskMaterialDefine>& maskMaterials);
    Live2dCubismMaskControl(std::shared_ptr<Live2dCubismDrawableControl> drawables,
                            Live2dCubismRendererControl::RendererFetcher rendererFechter,
                            std::vector<CubismDataAsset::MaskMaterialDefine> maskMaterials);
    ~Live2dCubismMaskControl() override;

    // The per-frame step: make the masks once, then record and execute the junctions' drawing.
    void UpdateMasks();
    void tryInitialMasks();
    std::shared_ptr<Live2dCubismRuntimeMask> createMask(const std::shared_ptr<Live2dCubismCoreDrawable>& drawable);
    // The drawables' indices as decimal text joined by ",".
    static std::string signDrawables(const std::vector<std::shared_ptr<Live2dCubismCoreDrawable>>& drawables);
    std::shared_ptr<CubismDataAsset::MaterialDefine> getMaskerMaterialFor(const Live2dCubismCoreDrawable& drawable) const;
    std::shared_ptr<CubismDataAsset::MaterialDefine> getMaskedMaterial(int32_t textureIndex, bool isInversed) const;
    // Made on first use (the control becomes its source).
    const std::shared_ptr<rigmesh::MaskTexture>& ensuredMaskTexture();
    const std::shared_ptr<engine::CommandBuffer>& ensuredCommandBuffer();
    void refreshCommandBuffer();
    const std::shared_ptr<Live2dCubismDrawableControl>& control() const { return m_drawables; }

    // The mask texture's source interface.
    int maskTileCount() override;
    void receiveMaskTiles(std::span<const rigmesh::MaskTile> tiles) override;
    void recordMasks(engine::CommandBuffer& buffer) override;

    const std::shared_ptr<rigmesh::MaskTexture>& maskTexture() const { return m_maskTexture; }
    const std::vector<std::shared_ptr<Live2dCubismRuntimeMask>>& masksByIndex() const { return m_masksByIndex; }
    const std::vector<std::shared_ptr<Live2dCubismMaskJunction>>& necessaryJunctions() const {
        return m_necessaryJunctions;
    }

private:
    std::shared_ptr<Live2dCubismDrawableControl> m_drawables;
    Live2dCubismRendererControl::RendererFetcher m_rendererFetcher;
    std::vector<CubismDataAsset::MaskMaterialDefine> m_maskMaterials;
    bool m_masksMade = false;
    std::vector<std::shared_ptr<Live2dCubismRuntimeMask>> m_masksByIndex;
    std::map<std::string, std::shared_ptr<Live2dCubismMaskJunction>, std::less<>> m_junctionDict;
    std::vector<std::shared_ptr<Live2dCubismMaskJunction>> m_necessaryJunctions;
    std::shared_ptr<rigmesh::MaskTexture> m_maskTexture;
    std::shared_ptr<engine::CommandBuffer> m_commandBuffer;
};

} // namespace l2dfixed
