/*
 * Builds a skeleton and its animation state from a shared data asset, advances the pose over time
 * and turns it into a mesh with a material list. loadModel runs initialize, which creates both
 * objects or neither, so the later methods test for null before they work. update moves the pose
 * forward, and UpdateMesh generates geometry from the pose it finds, so update has to come first
 * for a new pose to show. The instruction and the mesh generator are members reused by successive
 * UpdateMesh calls.
 */
#include "models/skeletal/spine_native_model.h"

#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "platform/skeletal/skin.h"

namespace spinefixed {

SpineNativeModel::SpineNativeModel(std::shared_ptr<skeletal::SkeletonDataAsset> dataAsset)
    : m_dataAsset(std::move(dataAsset)) {}

// The constructor just stores the asset and initialize is private, so a model constructed directly
// has no skeleton. This is the way to get one that can animate.
std::shared_ptr<SpineNativeModel> SpineNativeModel::loadModel(std::shared_ptr<skeletal::SkeletonDataAsset> dataAsset,
                                                              std::string_view skinName,
                                                              std::span<const std::string> separatorSlotNames,
                                                              float scale) {
    auto model = std::make_shared<SpineNativeModel>(std::move(dataAsset));
    model->initialize(skinName, separatorSlotNames, scale);
    return model;
}

// Both objects are created after the last early return, so a failed load leaves m_skeleton and
// m_animationState null together. Separator slots are appended without clearing the list, which
// relies on a single run per model.
void SpineNativeModel::initialize(std::string_view skinName, std::span<const std::string> separatorSlotNames,
                                  float scale) {
    if (!m_dataAsset || !m_dataAsset->isAlive())
        return;
    // The comparison is exact. Loading one asset with scales 1, 2 and 1 in turn clears it at each
    // change, and the data is then fetched again below.
    if (m_dataAsset->scale() != scale) {
        m_dataAsset->clear();
        m_dataAsset->setScale(scale);
    }
    std::shared_ptr<const skeletal::SkeletonData> data = m_dataAsset->getSkeletonData();
    if (!data)
        return;
    std::shared_ptr<skeletal::AnimationStateData> stateData = m_dataAsset->getAnimationStateData();
    if (!stateData)
        return;
    m_skeleton = std::make_unique<skeletal::Skeleton>(data);
    m_skeleton->flipX = false;
    m_skeleton->flipY = false;
    m_animationState = std::make_unique<skeletal::AnimationState>(stateData);
    m_rendererBuffers.initialize();
    m_skeleton->setSkin(findSkinByName(*data, skinName, false));
    // The slots belong to this model's skeleton, so they can be looked up once it exists and would
    // have to be looked up again if it were replaced.
    for (const std::string& name : separatorSlotNames)
        m_separatorSlots.push_back(m_skeleton->findSlot(name));
    // A fresh state on the same data, with listeners that do nothing.
    m_animationState = std::make_unique<skeletal::AnimationState>(stateData);
    // The event addresses are taken after the state was replaced, because the events are members
    // of the state object; listeners added to the earlier one would have gone with it.
    for (skeletal::AnimationState::TrackEntryEvent* event :
         {&m_animationState->onStart(), &m_animationState->onInterrupt(), &m_animationState->onEnd(),
          &m_animationState->onComplete(), &m_animationState->onDispose()})
        event->addListener([](skeletal::TrackEntry&) {});
}

// The default skin is recognised by pointer, not by its name. Naming it explicitly gives null with
// allowDefaultSkin false and the skin itself with true. An empty name skips the search and counts
// as not found.
std::shared_ptr<const skeletal::Skin> SpineNativeModel::findSkinByName(const skeletal::SkeletonData& data,
                                                                       std::string_view skinName,
                                                                       bool allowDefaultSkin) {
    std::shared_ptr<const skeletal::Skin> named = skinName.empty() ? nullptr : data.findSkin(skinName);
    if (allowDefaultSkin)
        return named ? named : data.defaultSkin();
    return named && named != data.defaultSkin() ? named : nullptr;
}

// Searches the data the skeleton refers to, not what the asset would hand out now.
std::shared_ptr<const skeletal::Skin> SpineNativeModel::findSkinByName(std::string_view skinName,
                                                                       bool allowDefaultSkin) const {
    if (!m_skeleton)
        return nullptr;
    return findSkinByName(m_skeleton->data(), skinName, allowDefaultSkin);
}

// Stores absolute values, so repeating a call does not toggle anything. A loaded model starts with
// both flags false.
void SpineNativeModel::setFlip(bool flipX, bool flipY) {
    if (!m_skeleton)
        return;
    m_skeleton->flipX = flipX;
    m_skeleton->flipY = flipY;
}

// The order matters: clocks first, then the animation pose, then the local listeners, whose bone
// changes are picked up by the world transform that follows.
void SpineNativeModel::update(float dt) {
    if (!m_skeleton || !m_animationState)
        return;
    m_skeleton->update(dt);
    m_animationState->update(dt);
    m_animationState->apply(*m_skeleton);
    if (UpdateLocal.listenerCount() > 0)
        UpdateLocal.invoke(*this);
    m_skeleton->updateWorldTransform();
    // World listeners run with computed world values and may change bones again, so a second pass
    // follows them. Without listeners that pass is saved.
    if (UpdateWorld.listenerCount() > 0) {
        UpdateWorld.invoke(*this);
        m_skeleton->updateWorldTransform();
    }
    // Runs after the last world transform of this update; bone changes made here are not
    // recomputed until a later one.
    if (UpdateComplete.listenerCount() > 0)
        UpdateComplete.invoke(*this);
}

void SpineNativeModel::UpdateMesh(std::shared_ptr<engine::Mesh>& mesh, const MaterialArray*& materials,
                                  bool preferSingle) {
    // Cleared before the skeleton test, so an early return cannot leave the caller with results of
    // a previous call.
    mesh = nullptr;
    materials = nullptr;
    if (!m_skeleton)
        return;
    // Moves on to the other mesh of the pair, so it is called once per UpdateMesh. instructionUsed
    // describes what this particular mesh was last filled from, normally two calls ago.
    skeletal::MeshRendererBuffers::SmartMesh& smartMesh = m_rendererBuffers.next();
    bool updateTriangles = false;
    if (preferSingle || m_settings.singleSubmesh) {
        std::shared_ptr<engine::Material> material;
        // The whole skeleton gets the first page material of the first atlas. If the asset, the
        // atlas or its pages are absent, the material stays null and generation goes on.
        if (m_dataAsset && !m_dataAsset->atlasAssets().empty() && m_dataAsset->atlasAssets().front()) {
            const auto& pageMaterials = m_dataAsset->atlasAssets().front()->materials();
            if (!pageMaterials.empty())
                material = pageMaterials.front();
        }
        skeletal::MeshGenerator::generateSingleSubmeshInstruction(m_currentInstructions, *m_skeleton, material);
        // Each mesh is compared with its own last instruction. If the geometry changes between
        // calls 4 and 5, call 5 rebuilds the triangles of one mesh and call 6 those of the other.
        updateTriangles = skeletal::SkeletonRendererInstruction::geometryNotEqual(m_currentInstructions,
                                                                                 smartMesh.instructionUsed);
        // Copied on every call, so a change made through settings() takes effect at the next
        // UpdateMesh.
        m_meshGenerator.settings = m_settings.meshSettings;
        m_meshGenerator.begin();
        if (m_currentInstructions.hasActiveClipping)
            m_meshGenerator.addSubmesh(m_currentInstructions.submeshInstructions.front(), updateTriangles);
        else
            m_meshGenerator.buildMeshWithArrays(m_currentInstructions, updateTriangles);
    } else {
        std::span<const skeletal::Slot* const> separators(m_separatorSlots);
        skeletal::MeshGenerator::generateSkeletonRendererInstruction(m_currentInstructions, *m_skeleton,
                                                                     &m_settings.customSlotMaterials, separators,
                                                                     false, m_settings.immutableTriangles);
        updateTriangles = skeletal::SkeletonRendererInstruction::geometryNotEqual(m_currentInstructions,
                                                                                 smartMesh.instructionUsed);
        m_meshGenerator.settings = m_settings.meshSettings;
        m_meshGenerator.begin();
        if (m_currentInstructions.hasActiveClipping) {
            for (const skeletal::SubmeshInstruction& submesh : m_currentInstructions.submeshInstructions)
                m_meshGenerator.addSubmesh(submesh, updateTriangles);
        } else {
            m_meshGenerator.buildMeshWithArrays(m_currentInstructions, updateTriangles);
        }
    }
    skeletal::MeshGeneratorBuffers buffers = m_meshGenerator.buffers();
    // Runs between generating the vertices and copying them to the mesh, so that edits to the
    // buffers reach the mesh.
    m_settings.callOnPostProcessVertices(buffers);

    engine::Mesh& target = *smartMesh.mesh;
    m_meshGenerator.fillVertexData(target);
    // Has to precede the test of materialsChangedInLastUpdate below, which refers to this very
    // update.
    m_rendererBuffers.updateSharedMaterials(m_currentInstructions.submeshInstructions);
    if (updateTriangles) {
        if (preferSingle)
            m_meshGenerator.fillTrianglesSingle(target);
        else
            m_meshGenerator.fillTriangles(target);
        materials = &m_rendererBuffers.sharedMaterials();
    } else if (m_rendererBuffers.materialsChangedInLastUpdate()) {
        materials = &m_rendererBuffers.sharedMaterials();
    }
    if (preferSingle)
        m_meshGenerator.fillLateVertexData(target);
    mesh = smartMesh.mesh;
    // Recorded last: the comparison above needed the old value, and m_currentInstructions is
    // overwritten by the next call.
    smartMesh.instructionUsed = m_currentInstructions;
}

} // namespace spinefixed
