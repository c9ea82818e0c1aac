#pragma once

// spinefixed::ModelSpineImplement: the runtime implement of a skeletal model asset
// (SpineDataAsset), the same kind for the scene host and the UI host. It keeps a data cache with
// one SpineNativeModel, rebuilt when the asset's content tag goes stale (and tried again every
// frame while the skeleton data cannot be read), advances it by the frame time times the host's
// animation scale, turns bones towards guide nodes (imported points), reports bone poses to bone
// nodes (exported points), builds the mesh in the late frame and, for a UI host, prints it into a
// render texture (the graphic facet, a MeshGraphicPrinter).
//
// Imported points: a bone turns towards its guide by the angle between (1, 0) and the offset from
// the bone (turned 180 degrees about the up axis under flipX, about the left axis under flipY),
// clamped to +-25 degrees; the rotation shows from the next update. A later seeker of a key wins.
// Exported points: every putter of a key gets the bone's world position, world rotation about z
// and local scale, in order. A key without a bone is ignored until the cache is cleared.
//
// Equipment keys: "slot" (the template attachment named like the slot, in the default skin),
// "slot@attachment" (that template attachment in the default skin), "slot@attachment:skin" (the
// template looked up in that skin first, then in the default skin). An empty slot or attachment
// part, or a second "@", is refused (false). Equipped attachments go into a skin "equip" made from
// the current skin; a rebuilt cache shows none of them until equipped again.
//
// Graphic facet: materials whose shader is neither the default material's ("Fixed/SpineDefault")
// nor the runtime's standard skeleton shader are drawn with a substitute material on the default
// shader and a block carrying their main texture, each made once per material index.
//
// Mesh override: while disableRenderingOnOverride holds, adding a listener to generateMeshOverride
// clears the cache's enableMeshRender; removing the last listener sets it again. Nothing raises
// the event or reads the flag.
//
// Ownership: the host owns the implement; the implement refers to its asset weakly (a destroyed
// one counts as none). Main thread only.

#include "models/core/mesh_graphic_printer.h"
#include "models/core/runtime_model_implement.h"
#include "models/skeletal/spine_data_asset.h"
#include "models/skeletal/spine_native_model.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/object.h"
#include "platform/engine/quaternion.h"
#include "util/uniform_mark.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skeletal {
class Attachment;
class Bone;
class SkeletonRendererInstruction;
class Skin;
} // namespace skeletal

namespace spinefixed {

class ModelSpineImplement final : public RuntimeModelImplement {
public:
    static constexpr float kGuideAngleLimit = 25.0f;
    static constexpr std::string_view kDefaultShaderName = "Fixed/SpineDefault";
    static const engine::Quaternion RotateNone;
    static const engine::Quaternion RotateFlipX;
    static const engine::Quaternion RotateFlipY;

    using InstructionDelegate = engine::Delegate<void(const skeletal::SkeletonRendererInstruction&)>;

    struct PointImportStatus {
        std::function<void(engine::Vector3&, engine::Quaternion&, engine::Vector3&)> function;
        bool enable = true;
        skeletal::Bone* bone = nullptr;
    };
    struct PointExportStatus {
        std::vector<std::function<void(engine::Vector3, engine::Quaternion, engine::Vector3)>> functions;
        bool enable = true;
        skeletal::Bone* bone = nullptr;
    };
    struct AttachmentEquipStatus {
        bool enable = true;
        int slotIndex = -1;
        std::shared_ptr<const skeletal::Attachment> attachment;
    };
    struct EquipSlot {
        std::string keyname;
    };
    struct DataCache {
        SystemUtility::UniformTag aseetValidateFlag = SystemUtility::UniformTag::alwaysDirty;
        std::shared_ptr<SpineNativeModel> spineModel;
        engine::Matrix4x4 canvasPos = engine::Matrix4x4::identity();
        bool enableMeshRender = true;
        std::shared_ptr<skeletal::Skin> equipSkin;
    };
    // A parsed equipment key.
    struct EquipKey {
        std::string slotName;
        std::string templateAttachmentName;
        std::string templateSkinName; // empty: the default skin
    };

    class MeshImplement final : public RuntimeModelImplement::IMeshImplement {
    public:
        explicit MeshImplement(ModelSpineImplement& owner) : m_owner(owner) {}
        std::shared_ptr<engine::Mesh> updatedMesh() override { return m_updatedMesh; }
        const std::vector<std::shared_ptr<engine::Material>>* updatedMaterials() override {
            return m_hasMaterials ? &m_updatedMaterials : nullptr;
        }
        const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks() override { return nullptr; }
        // Builds the next mesh of the owner's model.
        void fill();
        void forget();
        void dispose() { forget(); }

    private:
        ModelSpineImplement& m_owner;
        std::shared_ptr<engine::Mesh> m_updatedMesh;
        std::vector<std::shared_ptr<engine::Material>> m_updatedMaterials;
        bool m_hasMaterials = false;
    };

    class GraphicImplement final : public MeshGraphicPrinter {
    public:
        explicit GraphicImplement(ModelSpineImplement& owner) : m_owner(owner) {}
        // The texture for the asset's resolution, mip state and depth, then placement.
        void reset(const ModelParameterSource& source);
        // The quad at the flipped pivot, drawn at resolutionScale x rendererScale.
        void placement(const ModelParameterSource& source);
        // Prints the owner's mesh with its materials (substituted where needed).
        void draw();
        // What the last draw used, per material index.
        const std::vector<std::shared_ptr<engine::Material>>& drawnMaterials() const { return m_updatedMaterials; }
        const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>& drawnBlocks() const { return m_ropertyBlocks; }

    private:
        ModelSpineImplement& m_owner;
        std::shared_ptr<engine::Mesh> m_updatedMesh;
        std::vector<std::shared_ptr<engine::Material>> m_updatedMaterials;
        std::vector<std::shared_ptr<engine::MaterialPropertyBlock>> m_ropertyBlocks;
        bool m_hasMaterials = false;
        // Made once per index and kept.
        std::vector<std::shared_ptr<engine::Material>> m_substitutes;
        std::vector<std::shared_ptr<engine::MaterialPropertyBlock>> m_substituteBlocks;
    };

    ModelSpineImplement(SpineDataAsset& asset, std::shared_ptr<ModelParameterSource> source);
    ~ModelSpineImplement() override;

    // Settings read when a cache is built.
    std::string initialSkinName;
    bool initialFlipX = false, initialFlipY = false;
    std::vector<std::string> separatorSlotNames;
    bool disableRenderingOnOverride = true;

    // RuntimeModelImplement.
    ModelDataAsset* sourceAsset() const override { return m_spineDataAsset.get(); }
    IMeshImplement* meshImplement() override;
    ICanvasImplement* canvasImplement() override;
    bool rebindImportPoints(std::vector<PointSeeker> pointSeekers) override;
    bool rebindExportPoints(std::vector<PointPutter> pointPutters) override;
    bool changeSpriteEquipment(const std::string& keyname, std::shared_ptr<engine::Sprite> sprite,
                               std::shared_ptr<engine::Material> material) override;
    void dispose() override;
    virtual void clearRuntimeCache();

    // The model.
    SpineNativeModel* spineModel() const { return m_dataCache ? m_dataCache->spineModel.get() : nullptr; }
    const DataCache* dataCache() const { return m_dataCache.get(); }
    void reinitialize();
    // Clears the equipment and adds a fresh status per key.
    void rebindEquipSlots(const std::vector<EquipSlot>& equipSlots);
    const std::vector<std::pair<std::string, AttachmentEquipStatus>>& equipStatuses() const { return m_equipDictionary; }
    const std::vector<std::pair<std::string, PointImportStatus>>& importStatuses() const { return m_importDictionary; }
    const std::vector<std::pair<std::string, PointExportStatus>>& exportStatuses() const { return m_exportDictionary; }
    GraphicImplement* graphicImplementIfMade() const { return m_graphicImplement.get(); }
    // The first atlas's first page texture; null when the asset, its data, atlas or page is missing.
    std::shared_ptr<engine::Texture> sourceTexture() const;

    // Mesh override listeners (see above). A null listener throws std::invalid_argument.
    engine::EventBase::ListenerId addGenerateMeshOverride(InstructionDelegate listener);
    // False for an id that is not listening.
    bool removeGenerateMeshOverride(engine::EventBase::ListenerId id);
    int generateMeshOverrideCount() const { return generateMeshOverride.listenerCount(); }

    // The late-frame step, for a driver that calls the implement directly.
    void lateUpdate() { lateUpdateModel(); }

    // The key's parts; none for a refused key.
    static std::optional<EquipKey> parseEquipKey(std::string_view keyname);
    // The material on "Fixed/SpineDefault", made once; null (with an error line on every call)
    // while the shader is missing.
    static std::shared_ptr<engine::Material> getSkeletonDefaultMaterial();
    // For tests: forgets that material, so the next one is made from the shader then registered.
    static void resetDefaultMaterialForTesting() { s_skeletonDefaultMaterial.reset(); }
    // The guide angle in degrees for an offset from the bone, under the flips, before the clamp.
    static float guideAngle(engine::Vector3 offset, bool flipX, bool flipY);
    // Refills mesh with the quad over the contract's clip rectangle at its pivot (flipped as
    // flipX and flipY say), in mesh units (clip pixels x scale): corners (xMin, yMin), (xMin, yMax),
    // (xMax, yMax), (xMax, yMin) with texture coordinates 0..1 over them, white, triangles
    // (0, 1, 2) and (2, 3, 0).
    static void fillContractQuad(engine::Mesh& mesh, const ModelAssetMeshBased::CommonContract& contract, bool flipX,
                                 bool flipY, float scale);
    // The smallest power of two not below value; 0 below 1; 2^30 above it.
    static int32_t roundUpToPowerOfTwo(int32_t value);

protected:
    void onUpdateModel(float dt) override;
    void onLateUpdateModel() override;
    void onSourceFlipChanged() override;
    void onVertexStatusChanged() override;
    void onAnimationConfigChanged() override {}

private:
    std::unique_ptr<DataCache> regenerateDataCache();
    skeletal::Bone* bindBone(const std::string& key, bool& enable, skeletal::Bone*& bone);
    void synchronizeImportPoints();
    void synchronizeExportPoints();
    bool equip(const std::string& slotName, const std::shared_ptr<engine::Sprite>& sprite,
               std::shared_ptr<engine::Material> material, bool applyPMA, const std::string& templateAttachmentName,
               const std::string& templateSkinName);

    std::vector<std::pair<std::string, PointImportStatus>> m_importDictionary;
    std::vector<std::pair<std::string, PointExportStatus>> m_exportDictionary;
    std::vector<std::pair<std::string, AttachmentEquipStatus>> m_equipDictionary;
    engine::WeakRef<SpineDataAsset> m_spineDataAsset;
    std::unique_ptr<DataCache> m_dataCache;
    std::unique_ptr<MeshImplement> m_meshImplement;
    std::unique_ptr<GraphicImplement> m_graphicImplement;
    engine::Event<const skeletal::SkeletonRendererInstruction&> generateMeshOverride;

    static inline std::shared_ptr<engine::Material> s_skeletonDefaultMaterial;
};

} // namespace spinefixed
