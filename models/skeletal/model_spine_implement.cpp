/*
 * Runs a skeletal model behind the common implement interface: it loads the model from a data
 * asset, advances it, exchanges bone data with outside points, builds its mesh and can draw that
 * into a texture. The loaded model lives in m_dataCache, which onUpdateModel rebuilds when it is
 * missing or the asset has changed. A frame goes through onUpdateModel for animation and points,
 * then onLateUpdateModel, where the mesh facet fills and the graphic facet draws the result.
 * Points and equipment are kept by name and resolved to bones and slots on first use.
 */
#include "models/skeletal/model_spine_implement.h"

#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/mesh_generator.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "platform/skeletal/skeleton_shader.h"
#include "platform/skeletal/skin.h"
#include "util/miscellaneous_utility.h"

#include <algorithm>
#include <cmath>

namespace spinefixed {

const engine::Quaternion ModelSpineImplement::RotateNone = engine::Quaternion::identity();
// The flips are half turns, each mirroring one axis of the picture plane: this one takes (x, y) to
// (-x, y), the next to (x, -y). Both also negate z, which guideAngle does not read.
const engine::Quaternion ModelSpineImplement::RotateFlipX = engine::Quaternion::angleAxis(180.0f, {0.0f, 1.0f, 0.0f});
const engine::Quaternion ModelSpineImplement::RotateFlipY = engine::Quaternion::angleAxis(180.0f, {-1.0f, 0.0f, 0.0f});

namespace {

// Only the first material of the first atlas is considered; a missing asset, atlas or material on
// the way gives null.
std::shared_ptr<engine::Material> firstAtlasMaterial(const SpineDataAsset* asset) {
    if (asset == nullptr || !asset->skeletonDataAsset())
        return nullptr;
    const auto& atlases = asset->skeletonDataAsset()->atlasAssets();
    if (atlases.empty() || !atlases.front())
        return nullptr;
    const auto& materials = atlases.front()->materials();
    return materials.empty() ? nullptr : materials.front();
}

// The pointer leads into the vector, so it is valid only until an entry is added or the vector is
// cleared; callers finish with it before the next insertion.
template <class Status>
Status* findStatus(std::vector<std::pair<std::string, Status>>& dictionary, std::string_view key) {
    for (auto& [name, status] : dictionary)
        if (name == key)
            return &status;
    return nullptr;
}

} // namespace

// Mesh facet.

void ModelSpineImplement::MeshImplement::fill() {
    SpineNativeModel* model = m_owner.spineModel();
    if (model == nullptr)
        return;
    std::shared_ptr<engine::Mesh> mesh;
    const SpineNativeModel::MaterialArray* materials = nullptr;
    model->UpdateMesh(mesh, materials, false);
    // When the update yields no mesh or no material list, the previous one stays in use until
    // forget drops it.
    if (mesh)
        m_updatedMesh = std::move(mesh);
    if (materials != nullptr) {
        m_updatedMaterials.assign(materials->begin(), materials->end());
        m_hasMaterials = true;
    }
}

void ModelSpineImplement::MeshImplement::forget() {
    m_updatedMesh.reset();
    m_updatedMaterials.clear();
    m_hasMaterials = false;
}

// Graphic facet.

void ModelSpineImplement::GraphicImplement::reset(const ModelParameterSource& source) {
    SpineDataAsset* asset = m_owner.m_spineDataAsset.get();
    if (asset == nullptr)
        return;
    setResolution(asset->baseContract().getResolution(), asset->isAllTextureMipmap(),
                  engine::GraphicsFormat::R8G8B8A8_UNorm, asset->graphicDepth());
    placement(source);
}

void ModelSpineImplement::GraphicImplement::placement(const ModelParameterSource& source) {
    SpineDataAsset* asset = m_owner.m_spineDataAsset.get();
    if (asset == nullptr)
        return;
    const ModelAssetMeshBased::CommonContract& contract = asset->baseContract();
    // The flips are worked into the pivot, and the same pivot goes to the input rectangle and to
    // the output, so the two stay aligned.
    const engine::Vector2 pivot = MiscellaneousUtility::AsFlippedPivot(contract.rectPivot, source.flipX(), source.flipY());
    setInput(MiscellaneousUtility::rectAsPivot(pivot, contract.clipSize()),
             contract.resolutionScale * source.rendererScale());
    setOutput(contract.getResolution(), pivot, false, false, engine::Color::white());
}

// Draws the mesh facet's last result, so fill must run first. Each material is passed through or
// replaced by a substitute with the default shader, which gets the original's texture through a
// property block. Materials and blocks are paired by index.
void ModelSpineImplement::GraphicImplement::draw() {
    MeshImplement* facet = m_owner.m_meshImplement.get();
    if (facet == nullptr || !facet->updatedMesh())
        return;
    m_updatedMesh = facet->updatedMesh();
    if (const auto* materials = facet->updatedMaterials()) {
        const size_t count = materials->size();
        if (!m_hasMaterials || m_updatedMaterials.size() != count) {
            m_updatedMaterials.assign(count, nullptr);
            m_ropertyBlocks.assign(count, nullptr);
            m_hasMaterials = true;
        }
        // The pool of substitutes only grows here: after a frame with 5 materials, one with 3 uses
        // the first three and keeps the rest, so materials are not created anew each frame.
        if (m_substitutes.size() < count) {
            m_substitutes.resize(count);
            m_substituteBlocks.resize(count);
        }
        const std::shared_ptr<engine::Material> defaultMaterial = getSkeletonDefaultMaterial();
        const engine::Shader* defaultShader = defaultMaterial ? defaultMaterial->shader().get() : nullptr;
        for (size_t i = 0; i < count; ++i) {
            const std::shared_ptr<engine::Material>& material = (*materials)[i];
            const engine::Shader* shader = material ? material->shader().get() : nullptr;
            std::shared_ptr<engine::Texture> texture = material ? material->mainTexture() : nullptr;
            // A material stays as it is when it has no texture to carry over, when there is no
            // default material, or when its shader is already the default or the standard one.
            const bool keep = !texture || !defaultMaterial || defaultShader == shader ||
                              (shader != nullptr && shader->name() == skeletal::kStandardShaderName);
            if (keep) {
                m_updatedMaterials[i] = material;
                m_ropertyBlocks[i] = nullptr;
                continue;
            }
            if (!m_substitutes[i])
                m_substitutes[i] = engine::Material::create(defaultMaterial->shader());
            if (!m_substituteBlocks[i])
                m_substituteBlocks[i] = std::make_shared<engine::MaterialPropertyBlock>();
            // Only the texture is carried over; the original's other properties do not reach the
            // substitute.
            m_substituteBlocks[i]->setTexture(engine::Material::kMainTex, std::move(texture));
            m_updatedMaterials[i] = m_substitutes[i];
            m_ropertyBlocks[i] = m_substituteBlocks[i];
        }
    }
    if (m_updatedMesh && m_hasMaterials)
        drawRenderTexture(m_updatedMesh, &m_updatedMaterials, &m_ropertyBlocks);
}

// Implement.

ModelSpineImplement::ModelSpineImplement(SpineDataAsset& asset, std::shared_ptr<ModelParameterSource> source)
    : RuntimeModelImplement(std::move(source)), m_spineDataAsset(&asset) {
    m_dataCache = regenerateDataCache();
}

ModelSpineImplement::~ModelSpineImplement() = default;

// Builds a fresh model with the source's scale and flips, or returns null when the asset, its
// living skeleton data or the resulting skeleton is missing.
std::unique_ptr<ModelSpineImplement::DataCache> ModelSpineImplement::regenerateDataCache() {
    SpineDataAsset* asset = m_spineDataAsset.get();
    if (asset == nullptr)
        return nullptr;
    auto cache = std::make_unique<DataCache>();
    // The token is noted with the model built from it; onUpdateModel hands it back to the asset to
    // learn whether the content has changed.
    cache->aseetValidateFlag = asset->uniformFlag();
    if (!asset->skeletonDataAsset() || !asset->skeletonDataAsset()->isAlive())
        return nullptr;
    const ModelParameterSource& source = parameterSource();
    cache->spineModel = SpineNativeModel::loadModel(asset->skeletonDataAsset(), initialSkinName, separatorSlotNames,
                                                    asset->baseContract().resolutionScale * source.rendererScale());
    skeletal::Skeleton* skeleton = cache->spineModel->Skeleton();
    if (skeleton == nullptr)
        return nullptr;
    skeleton->flipX = source.flipX();
    skeleton->flipY = source.flipY();
    return cache;
}

RuntimeModelImplement::IMeshImplement* ModelSpineImplement::meshImplement() {
    if (!m_meshImplement)
        m_meshImplement = std::make_unique<MeshImplement>(*this);
    return m_meshImplement.get();
}

RuntimeModelImplement::ICanvasImplement* ModelSpineImplement::canvasImplement() {
    if (!m_graphicImplement) {
        // A new facet is reset at once, since reinitialize resets only one that already exists.
        m_graphicImplement = std::make_unique<GraphicImplement>(*this);
        m_graphicImplement->reset(parameterSource());
    }
    return m_graphicImplement.get();
}

void ModelSpineImplement::reinitialize() {
    clearRuntimeCache();
    m_dataCache = regenerateDataCache();
    if (m_graphicImplement)
        m_graphicImplement->reset(parameterSource());
}

// The stored bones belong to the skeleton in m_dataCache, so they are nulled along with it. enable
// goes back to true because a name missing from the old skeleton may exist in the new one.
void ModelSpineImplement::clearRuntimeCache() {
    for (auto& [key, status] : m_importDictionary) {
        status.bone = nullptr;
        status.enable = true;
    }
    for (auto& [key, status] : m_exportDictionary) {
        status.bone = nullptr;
        status.enable = true;
    }
    if (m_meshImplement)
        m_meshImplement->forget();
    if (m_graphicImplement)
        m_graphicImplement->clear();
    m_dataCache.reset();
}

void ModelSpineImplement::dispose() {
    clearRuntimeCache();
    if (m_graphicImplement)
        m_graphicImplement->dispose();
}

std::shared_ptr<engine::Texture> ModelSpineImplement::sourceTexture() const {
    const std::shared_ptr<engine::Material> material = firstAtlasMaterial(m_spineDataAsset.get());
    return material ? material->mainTexture() : nullptr;
}

engine::EventBase::ListenerId ModelSpineImplement::addGenerateMeshOverride(InstructionDelegate listener) {
    const engine::EventBase::ListenerId id = generateMeshOverride.addListener(std::move(listener));
    // This reaches only the present cache. removeGenerateMeshOverride switches mesh rendering on
    // again once no listener is left.
    if (disableRenderingOnOverride && m_dataCache)
        m_dataCache->enableMeshRender = false;
    return id;
}

bool ModelSpineImplement::removeGenerateMeshOverride(engine::EventBase::ListenerId id) {
    if (!generateMeshOverride.removeListener(id))
        return false;
    if (generateMeshOverride.listenerCount() == 0 && m_dataCache)
        m_dataCache->enableMeshRender = true;
    return true;
}

// Writes the clip rectangle as two triangles sharing the diagonal from corner 0 to corner 2. The
// uvs follow the order of the corners, so uv (0, 0) sits at (xMin, yMin). A rectangle from -100 to
// 100 with scale 0.01 spans -1 to 1.
void ModelSpineImplement::fillContractQuad(engine::Mesh& mesh, const ModelAssetMeshBased::CommonContract& contract,
                                           bool flipX, bool flipY, float scale) {
    const engine::Rect rect = contract.getClipRect(flipX, flipY);
    const float xMin = rect.xMin() * scale, xMax = rect.xMax() * scale;
    const float yMin = rect.yMin() * scale, yMax = rect.yMax() * scale;
    const engine::Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const engine::Color colors[4] = {engine::Color::white(), engine::Color::white(), engine::Color::white(),
                                     engine::Color::white()};
    mesh.clear();
    mesh.setVertices({{xMin, yMin, 0.0f}, {xMin, yMax, 0.0f}, {xMax, yMax, 0.0f}, {xMax, yMin, 0.0f}});
    mesh.setUVs(0, std::span<const engine::Vector2>(uvs));
    mesh.setColors(colors);
    mesh.setTriangles({0, 1, 2, 2, 3, 0});
}

int32_t ModelSpineImplement::roundUpToPowerOfTwo(int32_t value) { return engine::Mathf::nextPowerOfTwo(value); }

// One material is shared by all callers and made on first use. A failed shader lookup is not
// remembered, so each call tries and logs again; draw then keeps the original materials.
std::shared_ptr<engine::Material> ModelSpineImplement::getSkeletonDefaultMaterial() {
    if (!s_skeletonDefaultMaterial) {
        std::shared_ptr<engine::Shader> shader = engine::Shader::find(kDefaultShaderName);
        if (!shader) {
            engine::Log::error("Can't find Shader : Fixed/SpineDefault");
            return nullptr;
        }
        s_skeletonDefaultMaterial = engine::Material::create(std::move(shader));
    }
    return s_skeletonDefaultMaterial;
}

// Frame.

void ModelSpineImplement::onUpdateModel(float dt) {
    SpineDataAsset* asset = m_spineDataAsset.get();
    // A missing cache counts as changed, so a model whose data was not ready is tried again on
    // every update.
    if (!m_dataCache || (asset != nullptr && asset->isContentModified(m_dataCache->aseetValidateFlag)))
        reinitialize();
    if (!m_dataCache)
        return;
    // The points are handled after the model has advanced, so they work from this update's bones
    // rather than the last one's.
    m_dataCache->spineModel->update(dt * parameterSource().animationScale());
    synchronizeImportPoints();
    synchronizeExportPoints();
}

void ModelSpineImplement::onLateUpdateModel() {
    // Creates the mesh facet if nothing has asked for it yet, as the graphic facet draws from it;
    // fill comes before draw so the texture shows this frame's mesh.
    meshImplement();
    m_meshImplement->fill();
    if (m_graphicImplement)
        m_graphicImplement->draw();
}

// A flip goes straight to the living skeleton without a rebuild. The graphic facet is placed again
// because its pivot depends on the flips.
void ModelSpineImplement::onSourceFlipChanged() {
    if (SpineNativeModel* model = spineModel())
        model->setFlip(parameterSource().flipX(), parameterSource().flipY());
    if (m_graphicImplement)
        m_graphicImplement->placement(parameterSource());
}

void ModelSpineImplement::onVertexStatusChanged() {
    if (m_graphicImplement)
        m_graphicImplement->placement(parameterSource());
}

// Points.

bool ModelSpineImplement::rebindImportPoints(std::vector<PointSeeker> pointSeekers) {
    m_importDictionary.clear();
    for (PointSeeker& seeker : pointSeekers) {
        // Each status starts enabled and without a bone, so the name is looked up at the next
        // update. With a repeated name the last seeker wins.
        PointImportStatus status{std::move(seeker.function), true, nullptr};
        if (PointImportStatus* existing = findStatus(m_importDictionary, seeker.keyname))
            *existing = std::move(status);
        else
            m_importDictionary.emplace_back(std::move(seeker.keyname), std::move(status));
    }
    return true;
}

bool ModelSpineImplement::rebindExportPoints(std::vector<PointPutter> pointPutters) {
    m_exportDictionary.clear();
    for (PointPutter& putter : pointPutters) {
        // Unlike import points, a repeated name collects all its functions under one status, so
        // one bone can drive several targets.
        PointExportStatus* status = findStatus(m_exportDictionary, putter.keyname);
        if (status == nullptr)
            status = &m_exportDictionary.emplace_back(putter.keyname, PointExportStatus{}).second;
        status->functions.push_back(std::move(putter.function));
    }
    return true;
}

// Looks the bone up once and stores it through the reference into the status. A failed lookup
// clears enable, which saves the search on later frames until clearRuntimeCache or a rebind sets
// it again.
skeletal::Bone* ModelSpineImplement::bindBone(const std::string& key, bool& enable, skeletal::Bone*& bone) {
    if (!enable)
        return nullptr;
    if (bone != nullptr)
        return bone;
    SpineNativeModel* model = spineModel();
    skeletal::Skeleton* skeleton = model ? model->Skeleton() : nullptr;
    bone = skeleton ? skeleton->findBone(key) : nullptr;
    if (bone == nullptr)
        enable = false;
    return bone;
}

// Gives the signed angle in degrees from the x axis to the offset once the flips are applied: (0,
// 2) gives 90, (0, -2) gives -90, and (1, 1) with flipX turns into (-1, 1) and gives 135. Without
// flips, (-1, 0) gives -180, as y is not above 0.
float ModelSpineImplement::guideAngle(engine::Vector3 offset, bool flipX, bool flipY) {
    const engine::Quaternion q = (flipX ? RotateFlipX : RotateNone) * (flipY ? RotateFlipY : RotateNone);
    const engine::Vector3 v = q * offset;
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
    // An offset of almost no length has no direction, so it counts as 0 degrees instead of being
    // divided by.
    if (length < 1e-15)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const double cosine = std::clamp(double(v.x) / length, -1.0, 1.0);
    // A NaN offset gives a NaN angle (stored as given).
    const double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    return static_cast<float>(v.y > 0 ? degrees : -degrees);
}

void ModelSpineImplement::synchronizeImportPoints() {
    const bool flipX = parameterSource().flipX(), flipY = parameterSource().flipY();
    for (auto& [key, status] : m_importDictionary) {
        skeletal::Bone* bone = bindBone(key, status.enable, status.bone);
        if (bone == nullptr || !status.function)
            continue;
        engine::Vector3 position, scale{1.0f, 1.0f, 1.0f};
        engine::Quaternion rotation = engine::Quaternion::identity();
        status.function(position, rotation, scale);
        // The function's position is compared with the bone's world position, so both must be in
        // the same space. The rotation and scale it fills in are not used.
        const engine::Vector3 offset{position.x - bone->worldX(), position.y - bone->worldY(), position.z};
        const float angle = guideAngle(offset, flipX, flipY);
        // The angle replaces the bone's rotation rather than adding to it, and is held within
        // kGuideAngleLimit on both sides; NaN goes round the clamp.
        bone->setRotation(std::isnan(angle) ? angle : std::clamp(angle, -kGuideAngleLimit, kGuideAngleLimit));
    }
}

void ModelSpineImplement::synchronizeExportPoints() {
    for (auto& [key, status] : m_exportDictionary) {
        skeletal::Bone* bone = bindBone(key, status.enable, status.bone);
        if (bone == nullptr)
            continue;
        // Position and rotation are read from the bone's world values, while the scale is its own
        // scaleX and scaleY.
        const engine::Vector3 position{bone->worldX(), bone->worldY(), 0.0f};
        const engine::Quaternion rotation = engine::Quaternion::angleAxis(bone->worldRotationX(), {0.0f, 0.0f, 1.0f});
        const engine::Vector3 scale{bone->scaleX(), bone->scaleY(), 1.0f};
        for (const auto& function : status.functions)
            if (function)
                function(position, rotation, scale);
    }
}

// Equipment.

std::optional<ModelSpineImplement::EquipKey> ModelSpineImplement::parseEquipKey(std::string_view keyname) {
    // Splits slot@attachment:skin: "hand@sword:gold" gives slot hand, attachment sword and skin
    // gold. "hand" alone names both slot and attachment and leaves the skin empty. A second @, or
    // an empty part as in "hand@", gives nullopt.
    const size_t at = keyname.find('@');
    EquipKey key;
    if (at == std::string_view::npos) {
        key.slotName = keyname;
        key.templateAttachmentName = keyname;
    } else {
        const std::string_view rest = keyname.substr(at + 1);
        if (rest.find('@') != std::string_view::npos)
            return std::nullopt;
        key.slotName = keyname.substr(0, at);
        const size_t colon = rest.find(':');
        key.templateAttachmentName = rest.substr(0, colon);
        if (colon != std::string_view::npos)
            key.templateSkinName = rest.substr(colon + 1);
    }
    if (key.slotName.empty() || key.templateAttachmentName.empty())
        return std::nullopt;
    return key;
}

bool ModelSpineImplement::changeSpriteEquipment(const std::string& keyname, std::shared_ptr<engine::Sprite> sprite,
                                                std::shared_ptr<engine::Material> material) {
    std::optional<EquipKey> key = parseEquipKey(keyname);
    if (!key)
        return false;
    // A sprite that comes without a material borrows the first one of the model's atlas.
    if (!material)
        material = firstAtlasMaterial(m_spineDataAsset.get());
    return equip(key->slotName, sprite, std::move(material), false, key->templateAttachmentName, key->templateSkinName);
}

void ModelSpineImplement::rebindEquipSlots(const std::vector<EquipSlot>& equipSlots) {
    m_equipDictionary.clear();
    for (const EquipSlot& slot : equipSlots)
        if (findStatus(m_equipDictionary, slot.keyname) == nullptr)
            m_equipDictionary.emplace_back(slot.keyname, AttachmentEquipStatus{});
}

// Puts a sprite, or for a null sprite the template attachment itself, into a slot of the running
// skeleton. The template supplies the attachment that a sprite is mapped onto, so without one
// nothing can be equipped.
bool ModelSpineImplement::equip(const std::string& slotName, const std::shared_ptr<engine::Sprite>& sprite,
                                std::shared_ptr<engine::Material> material, bool applyPMA,
                                const std::string& templateAttachmentName, const std::string& templateSkinName) {
    // Slot and attachment together name the status, for example hand:sword, so two attachments of
    // one slot are tracked apart.
    const std::string statusKey = slotName + ":" + templateAttachmentName;
    AttachmentEquipStatus* status = findStatus(m_equipDictionary, statusKey);
    if (status == nullptr)
        status = &m_equipDictionary.emplace_back(statusKey, AttachmentEquipStatus{}).second;
    if (!status->enable)
        return false;
    SpineNativeModel* model = spineModel();
    skeletal::Skeleton* skeleton = model ? model->Skeleton() : nullptr;
    if (skeleton == nullptr)
        return false;
    // A negative index means the slot has not been resolved yet. A slot that is not found switches
    // the status off, so later calls for this key return false at once.
    if (status->slotIndex < 0) {
        status->slotIndex = skeleton->findSlotIndex(slotName);
        if (status->slotIndex < 0) {
            status->enable = false;
            return false;
        }
    }
    const int slotIndex = status->slotIndex;

    DataCache& cache = *m_dataCache;
    // The skeleton gets a skin of its own, filled from its present one, before anything is
    // replaced; otherwise the change would go into a skin that others may share. Later calls reuse
    // it, so earlier equipment stays.
    if (!cache.equipSkin) {
        cache.equipSkin = std::make_shared<skeletal::Skin>("equip");
        if (skeleton->skin)
            cache.equipSkin->copyAttachments(*skeleton->skin);
        skeleton->skin = cache.equipSkin;
    }
    const skeletal::SkeletonData& data = skeleton->data();
    std::shared_ptr<const skeletal::Skin> templateSkin =
        templateSkinName.empty() ? data.defaultSkin() : data.findSkin(templateSkinName);
    std::shared_ptr<const skeletal::Attachment> templateAttachment =
        templateSkin ? templateSkin->getAttachment(slotIndex, templateAttachmentName) : nullptr;
    // A named skin that is missing or lacks this attachment falls back to the default skin.
    if (!templateAttachment && data.defaultSkin())
        templateAttachment = data.defaultSkin()->getAttachment(slotIndex, templateAttachmentName);
    if (!templateAttachment) {
        status->enable = false;
        return false;
    }
    std::shared_ptr<const skeletal::Attachment> attachment =
        sprite ? std::shared_ptr<const skeletal::Attachment>(
                     templateAttachment->cloneRemappedForSprite(*sprite, std::move(material), applyPMA, true, false))
               : templateAttachment;
    status->attachment = attachment;
    // Stored under the template's name, so a lookup of that name in the skin now finds the new
    // attachment.
    cache.equipSkin->setAttachment(slotIndex, templateAttachmentName, std::move(attachment));
    skeleton->setSkin(cache.equipSkin);
    // Returning the slots to their setup pose makes them take up the new skin entry, but also
    // drops what the animation had set on them, so the state is applied again straight away.
    skeleton->setSlotsToSetupPose();
    if (skeletal::AnimationState* state = model->animationState())
        state->apply(*skeleton);
    return true;
}

} // namespace spinefixed
