#pragma once

// l2dfixed::ModelLive2DImplement: the runtime implement of a rigged model asset (Live2dDataAsset),
// the same type for the scene host and the UI host. It owns one Live2dCubismModel per host (its
// data cache), runs the model's frame step in the late-frame callback, hands the combined mesh to
// the host (mesh facet) and prints it into a render texture for a UI host (canvas facet), applies
// the run-time options and drives model parameters from bound import points.
//
// API for the hosts and the model factory:
//   Live2dDataAsset::createRendererImplement / createCanvasImplement(source)
//                             a new implement of the asset (none for a null source)
//   meshImplement()           the mesh facet, made on first use: updatedMesh, updatedMaterials,
//                             materialBlocks (null until the first late frame that built a mesh)
//   canvasImplement()         the graphic facet (a MeshGraphicPrinter), made on first use and
//                             reset then: texture() and vertexStream() for the UI host
//   lateUpdateModel()         the whole frame (updateModel's onUpdateModel does nothing):
//                             rebuild when the asset changed (or a failed build, every frame),
//                             run-time options, model step with the import points before the
//                             parameters are saved and the eye blink after, mesh, UI print
//   live2DModel()             the model in use, or null (animator behaviours play motions on it)
//   runtimeConfig() / overrideRuntimeConfig(overrider)
//                             the effective source of run-time options (overrider, else asset)
//   rebindImportPoints(seekers), getDatumPointOfBind()
//                             guide nodes, in model space through the renderer matrix
//   dispose()                 releases the model, the meshes' outputs and the render texture
//
// Data cache. Built on construction and rebuilt on the late frame after the asset reports a
// content change; a build that yields no model logs "Invalid Live2D DataAsset" (error, with the
// data asset as context) and leaves no cache, and is retried every late frame. Each rebuild drops
// the import points' bindings to the old model's parameters; the next frame binds the new model's.
//
// Mesh matrix: a model point is moved by the clip rectangle's centre, then scaled uniformly by
// resolutionScale x rendererScale (the model's pixels per unit applied first by the controller).
//
// Import points: the point's position, brought into model space by the inverse renderer matrix,
// gives the wanted value |position| (negative when x + y + z < 0), clamped to the parameter's
// range; the parameter follows it by a smooth-damp step (0.15 s, the frame's scaled delta time).
// A wanted value that is not finite leaves the binding and the parameter as they were.
//
// Ownership: the host owns the implement (RuntimeModelImplement's ownership rule); the implement
// refers to its asset and its overrider weakly (a destroyed one counts as none). Main thread only.

#include "models/core/mesh_graphic_printer.h"
#include "models/core/runtime_model_implement.h"
#include "models/rigged/live2d_cubism_renderer.h"
#include "models/rigged/live2d_data_asset.h"
#include "platform/engine/object.h"
#include "util/uniform_mark.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace l2dfixed {

class Live2dCubismCoreParameter;
class Live2dCubismModel;
class Live2dCustomizedControl;

class ModelLive2DImplement final : public RuntimeModelImplement {
public:
    // Smoothing time of the import points, in seconds.
    static constexpr float SmoothTime = 0.15f;

    struct DataCache {
        SystemUtility::UniformTag aseetValidateFlag = SystemUtility::UniformTag::alwaysDirty;
        SystemUtility::UniformTag configValidateFlag = SystemUtility::UniformTag::alwaysDirty;
        std::shared_ptr<Live2dCubismModel> live2DModel;
        std::shared_ptr<Live2dCustomizedControl> customize;
    };

    class MeshImplement final : public RuntimeModelImplement::IMeshImplement {
    public:
        explicit MeshImplement(ModelLive2DImplement& owner) : m_owner(owner) {}

        std::shared_ptr<engine::Mesh> updatedMesh() override { return m_updatedMesh; }
        const std::vector<std::shared_ptr<engine::Material>>* updatedMaterials() override {
            return m_updatedMaterials ? &*m_updatedMaterials : nullptr;
        }
        const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks() override {
            return m_materialBlocks ? &*m_materialBlocks : nullptr;
        }
        void Dispose() { clear(); }
        // The three outputs become null.
        void clear();
        // The controller's mesh request; None keeps the outputs, Mesh replaces the mesh, All all three.
        void fillMesh();

    private:
        ModelLive2DImplement& m_owner;
        std::shared_ptr<engine::Mesh> m_updatedMesh;
        std::optional<Live2dCubismRendererControl::MaterialList> m_updatedMaterials;
        std::optional<Live2dCubismRendererControl::BlockList> m_materialBlocks;
        // What the controller hands over each frame (kept, so steady frames reuse their storage).
        std::shared_ptr<engine::Mesh> m_fetchedMesh;
        std::optional<Live2dCubismRendererControl::MaterialList> m_fetchedMaterials;
        std::optional<Live2dCubismRendererControl::BlockList> m_fetchedBlocks;
    };

    class GraphicImplement final : public MeshGraphicPrinter {
    public:
        explicit GraphicImplement(ModelLive2DImplement& owner) : m_owner(owner) {}

        // Texture at the contract's resolution (closest powers of two with mips when every texture
        // of the asset is mipped), RGBA8, 16-bit depth; then tryUpdate.
        void reset(const ModelParameterSource& parameterSource);
        // The input rectangle around the flipped pivot and the white output quad.
        void tryUpdate(const ModelParameterSource& parameterSource);
        // Prints the mesh implement's mesh, when there is one.
        void draw();

    private:
        ModelLive2DImplement& m_owner;
    };

    struct PointParamTarget {
        std::shared_ptr<Live2dCubismCoreParameter> parameter; // may be null
        float lastValue = 0.0f;
        float velocity = 0.0f;

        explicit PointParamTarget(std::shared_ptr<Live2dCubismCoreParameter> parameter_);
    };

    struct PointImportStatus {
        decltype(PointSeeker::function) function;
        std::optional<PointParamTarget> target; // none until first synchronised
        bool enable = true;
    };
    using ImportDictionary = std::vector<std::pair<std::string, PointImportStatus>>;

    // Builds the data cache at once. source must not be null.
    ModelLive2DImplement(Live2dDataAsset& asset, std::shared_ptr<ModelParameterSource> source);
    ~ModelLive2DImplement() override;

    // RuntimeModelImplement.
    ModelDataAsset* sourceAsset() const override { return m_modelAsset.get(); }
    IMeshImplement* meshImplement() override { return &ensuredMeshImplement(); }
    ICanvasImplement* canvasImplement() override;
    engine::Vector3 getDatumPointOfBind() const override;
    bool rebindImportPoints(std::vector<PointSeeker> pointSeekers) override;
    void dispose() override;

    // The model in use, or null.
    std::shared_ptr<Live2dCubismModel> live2DModel() const;
    // The overrider when one is set (and alive), else the asset; null without either.
    ILive2dRuntimeConfigOverrider* runtimeConfig() const;
    ILive2dRuntimeConfigOverrider* overridedConfig() const;
    // A different overrider (null: none) is stored and its options applied at once.
    void overrideRuntimeConfig(ILive2dRuntimeConfigOverrider* overrider);
    // Applies the effective options when their change token no longer validates.
    void tryUpdateRuntimeConfig();

    // Drops the cache and builds it again (bindings of import points dropped too).
    void reinitialize();
    static void reinitialize(MeshImplement& target, const ModelParameterSource& parameterSource);
    static void reinitialize(GraphicImplement& target, const ModelParameterSource& parameterSource);
    static std::unique_ptr<DataCache> regenerateDataCache(const ModelParameterSource& source, Live2dDataAsset* modelAsset,
                                                          ILive2dRuntimeConfigOverrider* runtimeConfig);
    static engine::Matrix4x4 caculateMeshMatrix(const Live2dDataAsset& modelAsset, float rendererScale);
    // Releases and forgets the cache's model; whether a cache was given.
    static bool destroyDataCache(DataCache* dataCache);
    bool isDataCacheDirty() const;
    void clearRuntimeCache();
    const DataCache* dataCache() const { return m_dataCache.get(); }

    // The frame's steps.
    void doCustomizedAnimation() { synchronizeImportPoints(); }
    void doCustomizedDynamic();
    bool prepareKeyForPoint(std::string_view keyname, std::optional<PointParamTarget>& paramKey, bool enabled);
    void synchronizeImportPoints();
    static void synchronizeImportLocalTransform(Live2dCubismModel* targetModel, std::optional<PointParamTarget>& paramTarget,
                                                engine::Vector3 position, engine::Quaternion quaternion,
                                                engine::Vector3 scale);
    // Every binding forgets its parameter and is enabled again.
    void reactiveAllBindedPoints();
    const ImportDictionary& importDictionary() const { return m_importDictionary; }

    MeshImplement* meshImplementIfMade() const { return m_meshImplement.get(); }
    GraphicImplement* graphicImplementIfMade() const { return m_graphicImplement.get(); }

protected:
    void onLateUpdateModel() override;
    void onSourceFlipChanged() override;
    void onVertexStatusChanged() override;
    void onAnimationConfigChanged() override {}

private:
    MeshImplement& ensuredMeshImplement();

    ImportDictionary m_importDictionary;
    // Dictionaries replaced while the points were being synchronised, kept until that step ends.
    std::vector<ImportDictionary> m_retiredDictionaries;
    int m_synchronizing = 0;
    uint64_t m_dictionaryVersion = 0;
    std::unique_ptr<DataCache> m_dataCache;
    engine::WeakRef<Live2dDataAsset> m_modelAsset;
    ILive2dRuntimeConfigOverrider* m_overridedConfig = nullptr;
    engine::WeakRef<engine::Object> m_overriderObject; // set when the overrider is an engine object
    std::unique_ptr<MeshImplement> m_meshImplement;
    std::unique_ptr<GraphicImplement> m_graphicImplement;
    std::function<void()> m_beforeSave;
    std::function<void()> m_afterSaved;
};

} // namespace l2dfixed
