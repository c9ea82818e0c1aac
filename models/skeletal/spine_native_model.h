#pragma once

// spinefixed::SpineNativeModel: one instance of a skeletal model without any scene component: the
// skeleton and animation state made from the runtime's skeleton data asset, a mesh generator and a
// pair of meshes used in turn. The skeletal implement makes one per data cache, advances it every
// frame (update) and asks it for the next mesh every late frame (UpdateMesh); the animator
// behaviours play animations on its animation state.
//
// Loading (loadModel): a data asset read at another scale is cleared and set to the new scale
// first (for every user of the asset); when the data cannot be read the model has no skeleton and
// no animation state. The skin is the named one when it is not the default skin (none otherwise).
//
// UpdateMesh: the materials are given out only when the triangles of the mesh in turn were rebuilt
// (its last instruction's geometry differs) or the shared materials changed; the mesh always.
// Pointers given out stay valid until the next UpdateMesh. Main thread only.

#include "models/skeletal/spine_data_asset.h"
#include "platform/engine/engine_event.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/mesh_generator.h"
#include "platform/skeletal/skeleton.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Mesh;
} // namespace engine
namespace skeletal {
class SkeletonData;
class SkeletonDataAsset;
class Skin;
} // namespace skeletal

namespace spinefixed {

class SpineNativeModel {
public:
    using ModelEvent = engine::Event<SpineNativeModel&>;
    using MaterialArray = std::vector<std::shared_ptr<engine::Material>>;

    // A model of the data asset (none for a null asset), initialised; never null.
    static std::shared_ptr<SpineNativeModel> loadModel(std::shared_ptr<skeletal::SkeletonDataAsset> dataAsset,
                                                       std::string_view skinName,
                                                       std::span<const std::string> separatorSlotNames, float scale);
    explicit SpineNativeModel(std::shared_ptr<skeletal::SkeletonDataAsset> dataAsset);
    SpineNativeModel(const SpineNativeModel&) = delete;
    SpineNativeModel& operator=(const SpineNativeModel&) = delete;

    // Advances the skeleton's clock and the animation state by dt, poses and recomputes the world
    // transform. Nothing without a skeleton.
    void update(float dt);
    // The next mesh of the pair (null without a skeleton) and, when due, the shared materials.
    void UpdateMesh(std::shared_ptr<engine::Mesh>& mesh, const MaterialArray*& materials, bool preferSingle);

    // The named skin (not the default one unless allowDefaultSkin; then the default when the name
    // is not found); null otherwise.
    std::shared_ptr<const skeletal::Skin> findSkinByName(std::string_view skinName, bool allowDefaultSkin) const;
    static std::shared_ptr<const skeletal::Skin> findSkinByName(const skeletal::SkeletonData& data,
                                                                std::string_view skinName, bool allowDefaultSkin);

    void setFlip(bool flipX, bool flipY);

    skeletal::Skeleton* Skeleton() const { return m_skeleton.get(); }
    skeletal::AnimationState* AnimationState() const { return m_animationState.get(); }
    skeletal::AnimationState* animationState() const { return m_animationState.get(); }
    const std::shared_ptr<skeletal::SkeletonDataAsset>& dataAsset() const { return m_dataAsset; }
    NativeSettings& settings() { return m_settings; }
    const std::vector<const skeletal::Slot*>& separatorSlots() const { return m_separatorSlots; }

    // The bone-update events (nothing in the host listens).
    engine::EventBase::ListenerId addUpdateLocal(ModelEvent::Listener l) { return UpdateLocal.addListener(std::move(l)); }
    bool removeUpdateLocal(engine::EventBase::ListenerId id) { return UpdateLocal.removeListener(id); }
    engine::EventBase::ListenerId addUpdateWorld(ModelEvent::Listener l) { return UpdateWorld.addListener(std::move(l)); }
    bool removeUpdateWorld(engine::EventBase::ListenerId id) { return UpdateWorld.removeListener(id); }
    engine::EventBase::ListenerId addUpdateComplete(ModelEvent::Listener l) { return UpdateComplete.addListener(std::move(l)); }
    bool removeUpdateComplete(engine::EventBase::ListenerId id) { return UpdateComplete.removeListener(id); }

    // Disposal releases nothing.
    void dispose() {}

private:
    void initialize(std::string_view skinName, std::span<const std::string> separatorSlotNames, float scale);

    ModelEvent UpdateLocal;
    ModelEvent UpdateWorld;
    ModelEvent UpdateComplete;
    std::shared_ptr<skeletal::SkeletonDataAsset> m_dataAsset;
    NativeSettings m_settings;
    skeletal::SkeletonRendererInstruction m_currentInstructions;
    skeletal::MeshGenerator m_meshGenerator;
    skeletal::MeshRendererBuffers m_rendererBuffers;
    std::vector<const skeletal::Slot*> m_separatorSlots;
    std::unique_ptr<skeletal::Skeleton> m_skeleton;
    std::unique_ptr<skeletal::AnimationState> m_animationState;
};

} // namespace spinefixed
