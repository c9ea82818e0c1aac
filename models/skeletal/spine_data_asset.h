#pragma once

// spinefixed::SpineDataAsset: the model asset of a skeletal model: the skeletal runtime's skeleton
// data asset with a mesh contract, an animator controller and the depth-buffer bits of the render
// texture a UI host prints into. Both create operations give a new ModelSpineImplement (one kind
// serves the scene and the UI host). The skeleton data asset is shared, never owned.
//
// spinefixed::NativeSettings: the mesh-generation settings every skeletal model instance carries
// (z spacing between attachments -0.0001).
// spinefixed::SeekerForSpineModel: a marker component node templates may carry.

#include "models/core/model_data_asset.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/skeletal/mesh_generator.h"

#include <memory>

namespace engine {
class RuntimeAnimatorController;
}
namespace skeletal {
class SkeletonDataAsset;
}

namespace spinefixed {

class SpineDataAsset final : public ModelAssetMeshBased {
    ENGINE_OBJECT(SpineDataAsset)
public:
    static constexpr int kDefaultGraphicDepth = 16;

    SpineDataAsset() = default;
    // A new asset: the skeleton data, the contract (content marked modified), the controller and
    // the depth.
    static std::shared_ptr<SpineDataAsset> create(std::shared_ptr<skeletal::SkeletonDataAsset> skeletonAsset,
                                                  const CommonContract& contract,
                                                  std::shared_ptr<engine::RuntimeAnimatorController> animatorController,
                                                  int graphicDepth);
    static int defaultGraphicDepth() { return kDefaultGraphicDepth; }

    std::shared_ptr<RuntimeModelImplement>
    createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<RuntimeModelImplement>
    createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return m_animatorController; }

    const std::shared_ptr<skeletal::SkeletonDataAsset>& skeletonDataAsset() const { return m_skeletonDataAsset; }
    int graphicDepth() const { return m_graphicDepth; }
    // True when every material of every atlas has a main texture with more than one mip level (a
    // material without one counts as not mipped).
    bool isAllTextureMipmap() const;

private:
    std::shared_ptr<skeletal::SkeletonDataAsset> m_skeletonDataAsset;
    int m_graphicDepth = kDefaultGraphicDepth;
    std::shared_ptr<engine::RuntimeAnimatorController> m_animatorController;
};

class NativeSettings {
public:
    using PostProcessVertices = engine::Event<skeletal::MeshGeneratorBuffers&>;

    static constexpr float kZSpacing = -0.0001f;
    // The runtime's default settings with the z spacing above.
    static skeletal::MeshGenerator::Settings myDefaultMeshSetting();

    bool singleSubmesh = false;
    bool immutableTriangles = false;
    skeletal::MeshGenerator::Settings meshSettings = myDefaultMeshSetting();
    skeletal::SlotMaterialMap customSlotMaterials;

    engine::EventBase::ListenerId addOnPostProcessVertices(PostProcessVertices::Listener listener) {
        return m_onPostProcessVertices.addListener(std::move(listener));
    }
    bool removeOnPostProcessVertices(engine::EventBase::ListenerId id) { return m_onPostProcessVertices.removeListener(id); }
    // Raises the event when it has listeners.
    void callOnPostProcessVertices(skeletal::MeshGeneratorBuffers& buffers) {
        if (m_onPostProcessVertices.listenerCount() > 0)
            m_onPostProcessVertices.invoke(buffers);
    }

private:
    PostProcessVertices m_onPostProcessVertices;
};

class SeekerForSpineModel final : public engine::Behaviour {
    ENGINE_OBJECT(SeekerForSpineModel)
};

} // namespace spinefixed
