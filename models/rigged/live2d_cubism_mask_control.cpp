/*
 * Renders the clipping masks of a model into a mask texture and tells the masked drawables where
 * to find them. Masked drawables with the same list of mask drawables share one junction, which
 * owns the mask renderers, a tile of the texture and the transform that fits the masks into it.
 * The first update builds the junctions and then the texture, with the control registered as its
 * source; the texture asks for a tile count and hands back the tiles. Later updates only record
 * the command buffer again and execute it. Mask and masked property blocks must carry the same
 * tile and transform, or the clipping would not line up.
 */
#include "models/rigged/live2d_cubism_mask_control.h"

#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"

#include <algorithm>
#include <cmath>

namespace l2dfixed {

namespace {

// These names must match the properties the mask shaders declare. Mask renderers write only the
// tile and the transform; masked materials also get the texture.
constexpr const char* kMaskTexture = "cubism_MaskTexture";
constexpr const char* kMaskTile = "cubism_MaskTile";
constexpr const char* kMaskTransform = "cubism_MaskTransform";

} // namespace

// Runtime masks.

std::shared_ptr<Live2dCubismRuntimeMask> Live2dCubismRuntimeMask::create(Live2dCubismMaskControl*,
                                                                         std::shared_ptr<Live2dCubismCoreDrawable> drawable,
                                                                         std::shared_ptr<Live2dCubismRuntimeRenderer> renderer,
                                                                         std::shared_ptr<Live2dCubismMaskJunction> belongJunction) {
    auto mask = std::make_shared<Live2dCubismRuntimeMask>(std::move(drawable));
    mask->m_renderer = renderer;
    mask->m_junction = belongJunction;
    // Kept out of the constructor because it calls shared_from_this, which works only once a
    // shared_ptr owns the mask. It also reads the renderer and junction set just above.
    mask->initialStatus();
    return mask;
}

void Live2dCubismRuntimeMask::initialStatus() {
    if (std::shared_ptr<Live2dCubismRuntimeRenderer> renderer = m_renderer.lock())
        renderer->attachMask(shared_from_this());
    std::shared_ptr<Live2dCubismMaskJunction> junction = m_junction.lock();
    // The instance comes from the junction's cache, so it may be shared with other masked
    // drawables. Without a junction or a drawable the mask keeps the none instance.
    m_maskedInstance = junction && m_drawable ? junction->getMaskedMaterial(*m_drawable) : CubismDataAsset::MaterialInstance::none;
}

// Mask renderers.

void Live2dCubismMaskRenderer::addToCommandBuffer(engine::CommandBuffer& buffer) {
    // A renderer without material, target or owner is skipped, and the other masks of the junction
    // are still drawn.
    if (!m_maskInstance.material || !m_targetRenderer || m_owner == nullptr)
        return;
    std::shared_ptr<engine::Mesh> mesh = m_targetRenderer->caculateVerticesMesh();
    if (!mesh)
        return;
    // Written at each recording, because the junction recalculates its transform just before and
    // the tile may have been assigned since the last one.
    if (m_maskInstance.propertyBlock) {
        m_maskInstance.propertyBlock->setVector(kMaskTransform, m_owner->getTransform().toVector());
        m_maskInstance.propertyBlock->setVector(kMaskTile, m_owner->getMaskTile().toVector());
    }
    // The mesh is drawn with the identity matrix; its place in the texture comes from the tile and
    // transform in the property block.
    buffer.drawMesh(std::move(mesh), engine::Matrix4x4::identity(), m_maskInstance.material, 0, 0,
                    m_maskInstance.propertyBlock.get());
}

// Joins the boxes of the meshes that exist. An empty optional means there was no mesh at all,
// which the caller must tell apart from a box of zero size.
std::optional<engine::Bounds> Live2dCubismMaskRenderer::getBounds(const std::vector<Live2dCubismMaskRenderer>& renderers) {
    std::optional<engine::Bounds> bounds;
    for (const Live2dCubismMaskRenderer& renderer : renderers) {
        if (!renderer.m_targetRenderer)
            continue;
        std::shared_ptr<engine::Mesh> mesh = renderer.m_targetRenderer->caculateVerticesMesh();
        if (!mesh)
            continue;
        // The first mesh seeds the box, so no default box can widen the result.
        if (bounds)
            bounds->encapsulate(mesh->bounds());
        else
            bounds = mesh->bounds();
    }
    return bounds;
}

// Junctions.

Live2dCubismMaskJunction::Live2dCubismMaskJunction(Live2dCubismMaskControl* owner,
                                                   const std::vector<std::shared_ptr<Live2dCubismCoreDrawable>>& maskDrawables,
                                                   const Live2dCubismRendererControl::RendererFetcher& rendererFetcher)
    : m_owner(owner) {
    m_maskRenderers.reserve(maskDrawables.size());
    for (const auto& drawable : maskDrawables) {
        // The drawables are dereferenced unchecked, which relies on createMask having erased the
        // null ones.
        std::shared_ptr<Live2dCubismRuntimeRenderer> target = rendererFetcher ? rendererFetcher(*drawable) : nullptr;
        CubismDataAsset::MaterialInstance instance;
        // When the texture index has no masker material the instance stays at its default, but the
        // renderer is still added and its mesh still counts towards the bounds.
        if (std::shared_ptr<CubismDataAsset::MaterialDefine> masker = owner->getMaskerMaterialFor(*drawable))
            instance = masker->instanceOne();
        m_maskRenderers.emplace_back(this, std::move(target), std::move(instance));
    }
}

// Cached by texture index and inversion. Two plain drawables with texture 2 receive the same
// instance, while an inverted one with texture 2 gets its own from the other dictionary.
CubismDataAsset::MaterialInstance Live2dCubismMaskJunction::getMaskedMaterial(const Live2dCubismCoreDrawable& drawable) {
    int32_t key = drawable.textureIndex();
    bool inverted = drawable.isInverted();
    auto& dict = inverted ? m_inverseMakedDict : m_directMakedDict;
    auto found = dict.find(key);
    if (found != dict.end())
        return found->second;
    CubismDataAsset::MaterialInstance instance;
    if (std::shared_ptr<CubismDataAsset::MaterialDefine> define = m_owner->getMaskedMaterial(key, inverted)) {
        instance = define->instanceOne();
        if (instance.propertyBlock)
            updateMaskProperties(*instance.propertyBlock);
        // Listed so that updateAllMaskedProperties can reach the block later; at this moment the
        // texture and the final tile may still be missing from it.
        m_makedMaterials.push_back(instance);
    }
    // An instance left empty by a failed lookup is stored too, so the same key is not looked up
    // again.
    dict.emplace(key, instance);
    return instance;
}

void Live2dCubismMaskJunction::recalculateMaskTransform() {
    std::optional<engine::Bounds> bounds = Live2dCubismMaskRenderer::getBounds(m_maskRenderers);
    if (!bounds) {
        // Resets the offset as well, so nothing of an earlier frame's fit remains when no mask has
        // a mesh.
        m_maskTransform = {};
        m_maskTransform.scale = 0.0f;
        return;
    }
    engine::Vector3 min = bounds->min();
    engine::Vector3 max = bounds->max();
    float width = max.x - min.x;
    float height = max.y - min.y;
    // The longer side sets one scale for both axes, so the masks fit without distortion. Bounds
    // from (-1, 0) to (3, 2) give width 4 and height 2, hence side 4, offset (1, 1) and scale
    // 0.25.
    float side = std::max(width, height);
    m_maskTransform.offset = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    // No extent (or a non-finite one): nothing to fit, the scale is 0.
    m_maskTransform.scale = (std::isfinite(side) && side > 0.0f) ? 1.0f / side : 0.0f;
}

void Live2dCubismMaskJunction::updateMaskProperties(engine::MaterialPropertyBlock& propertyBlock) const {
    // The texture may not exist yet while the masks are made; the control writes every block again
    // once it is there.
    if (const std::shared_ptr<rigmesh::MaskTexture>& texture = m_owner->maskTexture())
        propertyBlock.setTexture(kMaskTexture, texture->texture());
    propertyBlock.setVector(kMaskTile, m_maskTile.toVector());
    propertyBlock.setVector(kMaskTransform, m_maskTransform.toVector());
}

void Live2dCubismMaskJunction::updateAllMaskedProperties() {
    for (const CubismDataAsset::MaterialInstance& instance : m_makedMaterials)
        if (instance.propertyBlock)
            updateMaskProperties(*instance.propertyBlock);
}

void Live2dCubismMaskJunction::addToCommandBuffer(engine::CommandBuffer& buffer) {
    // Comes first because both the mask blocks and the masked blocks below read m_maskTransform.
    // The masks move with the model, so a transform from the previous frame would no longer fit
    // them.
    recalculateMaskTransform();
    for (Live2dCubismMaskRenderer& renderer : m_maskRenderers)
        renderer.addToCommandBuffer(buffer);
    updateAllMaskedProperties();
}

// The control.

std::shared_ptr<Live2dCubismMaskControl>
Live2dCubismMaskControl::create(std::shared_ptr<Live2dCubismDrawableControl> drawables,
                                Live2dCubismRendererControl::RendererFetcher rendererFechter,
                                const std::vector<CubismDataAsset::MaskMaterialDefine>& maskMaterials) {
    return std::make_shared<Live2dCubismMaskControl>(std::move(drawables), std::move(rendererFechter), maskMaterials);
}

Live2dCubismMaskControl::Live2dCubismMaskControl(std::shared_ptr<Live2dCubismDrawableControl> drawables,
                                                 Live2dCubismRendererControl::RendererFetcher rendererFechter,
                                                 std::vector<CubismDataAsset::MaskMaterialDefine> maskMaterials)
    : m_drawables(std::move(drawables)), m_rendererFetcher(std::move(rendererFechter)),
      m_maskMaterials(std::move(maskMaterials)) {}

Live2dCubismMaskControl::~Live2dCubismMaskControl() = default;

void Live2dCubismMaskControl::UpdateMasks() {
    tryInitialMasks();
    // A model without masked drawables ends here each frame and never creates a texture or a
    // command buffer.
    if (!m_maskTexture || m_necessaryJunctions.empty())
        return;
    refreshCommandBuffer();
    engine::Graphics::executeCommandBuffer(*m_commandBuffer);
}

void Live2dCubismMaskControl::tryInitialMasks() {
    if (m_masksMade)
        return;
    // Set before any work, so the nested maskTileCount call returns from tryInitialMasks at once
    // and does not build everything a second time.
    m_masksMade = true; // the texture's tile-count request comes back in here
    m_junctionDict.clear();
    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> drawables;
    if (m_drawables)
        drawables = m_drawables->drawables();
    // One slot for each drawable, so that indices agree with the drawable list; null and unmasked
    // drawables keep a null entry.
    m_masksByIndex.assign(drawables.size(), nullptr);
    for (size_t i = 0; i < drawables.size(); ++i)
        if (drawables[i])
            m_masksByIndex[i] = createMask(drawables[i]);
    // All junctions exist: now the texture, which asks for the tile count and hands out the tiles,
    // then every masked block gets the texture and its tile.
    if (m_necessaryJunctions.empty())
        return;
    // Must wait until the loop above is done, since the tile count is the number of junctions at
    // the time the texture asks.
    ensuredMaskTexture();
    for (const auto& junction : m_necessaryJunctions)
        junction->updateAllMaskedProperties();
}

std::shared_ptr<Live2dCubismRuntimeMask>
Live2dCubismMaskControl::createMask(const std::shared_ptr<Live2dCubismCoreDrawable>& drawable) {
    if (!drawable || !drawable->isMasked())
        return nullptr;
    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> masks = drawable->caculateMasks();
    // Nulls go before the key is made, so the key describes exactly the drawables the junction
    // will hold.
    std::erase(masks, nullptr);
    std::string key = signDrawables(masks);
    // A reference into the dictionary: a new key inserts a null pointer, and the assignment below
    // fills that same entry.
    std::shared_ptr<Live2dCubismMaskJunction>& junction = m_junctionDict[key];
    if (!junction) {
        junction = std::make_shared<Live2dCubismMaskJunction>(this, masks, m_rendererFetcher);
        // The position in this list decides which tile a junction receives, so its order must not
        // change once tiles are handed out.
        m_necessaryJunctions.push_back(junction);
    }
    std::shared_ptr<Live2dCubismRuntimeRenderer> renderer = m_rendererFetcher ? m_rendererFetcher(*drawable) : nullptr;
    return Live2dCubismRuntimeMask::create(this, drawable, std::move(renderer), junction);
}

// The key keeps the order of the list: masks 3 and 5 give "3,5", while 5 and 3 give "5,3" and so a
// separate junction.
std::string Live2dCubismMaskControl::signDrawables(const std::vector<std::shared_ptr<Live2dCubismCoreDrawable>>& drawables) {
    std::string key;
    for (size_t i = 0; i < drawables.size(); ++i) {
        // Without the separator the lists 1, 23 and 12, 3 would both read "123" and wrongly share
        // a junction.
        if (i > 0)
            key += ',';
        key += drawables[i] ? std::to_string(drawables[i]->unmanagedIndex()) : std::string();
    }
    return key;
}

std::shared_ptr<CubismDataAsset::MaterialDefine>
Live2dCubismMaskControl::getMaskerMaterialFor(const Live2dCubismCoreDrawable& drawable) const {
    int32_t index = drawable.textureIndex();
    // The negative test has to come before the cast, which would turn -1 into a huge index. A null
    // result means that no material exists for this texture.
    if (index < 0 || static_cast<size_t>(index) >= m_maskMaterials.size())
        return nullptr;
    return m_maskMaterials[static_cast<size_t>(index)].masker;
}

std::shared_ptr<CubismDataAsset::MaterialDefine> Live2dCubismMaskControl::getMaskedMaterial(int32_t textureIndex,
                                                                                            bool isInversed) const {
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= m_maskMaterials.size())
        return nullptr;
    const CubismDataAsset::MaskMaterialDefine& define = m_maskMaterials[static_cast<size_t>(textureIndex)];
    return isInversed ? define.inverseMasked : define.directMasked;
}

const std::shared_ptr<rigmesh::MaskTexture>& Live2dCubismMaskControl::ensuredMaskTexture() {
    if (!m_maskTexture) {
        // Set before the control is added: the texture asks for the tile count from inside addSource.
        m_maskTexture = rigmesh::MaskTexture::create();
        // Manual rendering is chosen because UpdateMasks records and executes the command buffer
        // itself.
        m_maskTexture->setRendersManually(true);
        // Needs the control to be owned by a shared_ptr, as create() arranges; this could not be
        // done from the constructor.
        m_maskTexture->addSource(shared_from_this());
    }
    return m_maskTexture;
}

const std::shared_ptr<engine::CommandBuffer>& Live2dCubismMaskControl::ensuredCommandBuffer() {
    if (!m_commandBuffer)
        m_commandBuffer = std::make_shared<engine::CommandBuffer>();
    return m_commandBuffer;
}

void Live2dCubismMaskControl::refreshCommandBuffer() {
    engine::CommandBuffer& buffer = *ensuredCommandBuffer();
    // The buffer object is reused from frame to frame, so without clearing it the draws of earlier
    // frames would pile up.
    buffer.clear();
    if (m_maskTexture)
        m_maskTexture->record(buffer);
}

int Live2dCubismMaskControl::maskTileCount() {
    // Builds the junctions if the count is asked for before the first update. When the question
    // comes from inside tryInitialMasks, this returns at once and the finished list is counted.
    tryInitialMasks();
    return static_cast<int>(m_necessaryJunctions.size());
}

void Live2dCubismMaskControl::receiveMaskTiles(std::span<const rigmesh::MaskTile> tiles) {
    // Tile i goes to junction i. With 2 tiles for 3 junctions the third keeps the tile it had, and
    // surplus tiles are ignored.
    size_t count = std::min(tiles.size(), m_necessaryJunctions.size());
    for (size_t i = 0; i < count; ++i)
        m_necessaryJunctions[i]->setMaskTile(tiles[i]);
}

void Live2dCubismMaskControl::recordMasks(engine::CommandBuffer& buffer) {
    // Each junction refits its transform while recording, so the masked blocks are current once
    // this loop ends.
    for (const auto& junction : m_necessaryJunctions)
        junction->addToCommandBuffer(buffer);
}

} // namespace l2dfixed
