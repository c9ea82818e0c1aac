/*
 * Runs one rigged model for a host: loads it from the asset, steps it in the late frame, publishes
 * the resulting mesh and prints that mesh into a texture when a canvas facet exists. What belongs
 * to the loaded model sits in m_dataCache, which reinitialize drops and rebuilds; the facets and
 * the import bindings outlive it and are cleared or reset with it. onLateUpdateModel sets the
 * order: rebuild if needed, options, model step with its two hooks, mesh, print. Flip and scale
 * changes adjust the live model and the canvas in place, without a rebuild.
 */
#include "models/rigged/model_live2d_implement.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_customized_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/render_texture.h"
#include "util/miscellaneous_utility.h"

#include <algorithm>
#include <cmath>

namespace l2dfixed {

namespace {

constexpr int kDepthBits = 16;

} // namespace

// Mesh facet.

void ModelLive2DImplement::MeshImplement::clear() {
    // Both sets are dropped: a fetched mesh left here would keep the old model's output alive and
    // be passed to the next model's controller.
    m_updatedMesh = nullptr;
    m_updatedMaterials.reset();
    m_materialBlocks.reset();
    m_fetchedMesh = nullptr;
    m_fetchedMaterials.reset();
    m_fetchedBlocks.reset();
}

void ModelLive2DImplement::MeshImplement::fillMesh() {
    DataCache* cache = m_owner.m_dataCache.get();
    if (cache == nullptr || !cache->live2DModel)
        return;
    std::shared_ptr<Live2dCubismControler> controler = cache->live2DModel->controler();
    if (!controler)
        return;
    // The fetched fields go back to the controller on every call, while hosts read only the
    // updated ones. The flag decides what is copied across, so after Mesh the hosts still see the
    // earlier materials and blocks.
    switch (controler->fillMesh(m_fetchedMesh, m_fetchedMaterials, m_fetchedBlocks)) {
    case RendererUpdateFlag::None:
        break;
    case RendererUpdateFlag::Mesh:
        m_updatedMesh = m_fetchedMesh;
        break;
    case RendererUpdateFlag::All:
        m_updatedMesh = m_fetchedMesh;
        m_updatedMaterials = m_fetchedMaterials;
        m_materialBlocks = m_fetchedBlocks;
        break;
    }
}

// Graphic facet.

void ModelLive2DImplement::GraphicImplement::reset(const ModelParameterSource& parameterSource) {
    Live2dDataAsset* asset = m_owner.m_modelAsset.get();
    if (asset == nullptr)
        return;
    engine::Vector2 resolution = asset->baseContract().getResolution();
    const bool mipmap = asset->isAllTextureMipmap();
    if (mipmap)
        resolution = MiscellaneousUtility::ClosestPowerOfTwo(resolution);
    // The texture size is set only here; tryUpdate changes the rectangles and leaves the size
    // alone.
    setResolution(resolution, mipmap, engine::GraphicsFormat::R8G8B8A8_UNorm, kDepthBits);
    tryUpdate(parameterSource);
}

void ModelLive2DImplement::GraphicImplement::tryUpdate(const ModelParameterSource& parameterSource) {
    Live2dDataAsset* asset = m_owner.m_modelAsset.get();
    if (asset == nullptr)
        return;
    const ModelAssetMeshBased::CommonContract& contract = asset->baseContract();
    const engine::Vector2 pivot =
        MiscellaneousUtility::AsFlippedPivot(contract.rectPivot, parameterSource.flipX(), parameterSource.flipY());
    // The scale is the same product that caculateMeshMatrix uses; the two must stay equal, or the
    // printed rectangle no longer fits the mesh.
    setInput(MiscellaneousUtility::rectAsPivot(pivot, contract.clipSize()),
             contract.resolutionScale * parameterSource.rendererScale());
    // The output keeps the contract's own resolution, even when reset has rounded the texture to
    // powers of two.
    setOutput(contract.getResolution(), pivot, false, false, engine::Color::white());
}

void ModelLive2DImplement::GraphicImplement::draw() {
    MeshImplement* mesh = m_owner.m_meshImplement.get();
    if (mesh == nullptr)
        return;
    if (std::shared_ptr<engine::Mesh> updated = mesh->updatedMesh())
        drawRenderTexture(updated, mesh->updatedMaterials(), mesh->materialBlocks());
}

// Import points.

ModelLive2DImplement::PointParamTarget::PointParamTarget(std::shared_ptr<Live2dCubismCoreParameter> parameter_)
    : parameter(std::move(parameter_)), lastValue(parameter ? parameter->value() : 0.0f) {}

// The implement.

ModelLive2DImplement::ModelLive2DImplement(Live2dDataAsset& asset, std::shared_ptr<ModelParameterSource> source)
    : RuntimeModelImplement(std::move(source)), m_modelAsset(asset) {
    // Both hooks are built once and passed to every model update. They capture this, so they must
    // not be called after the implement is gone.
    m_beforeSave = [this] { doCustomizedAnimation(); };
    m_afterSaved = [this] { doCustomizedDynamic(); };
    reinitialize();
}

// The model is released explicitly because live2DModel() hands out shared pointers, and a caller
// may still hold one.
ModelLive2DImplement::~ModelLive2DImplement() { clearRuntimeCache(); }

RuntimeModelImplement::ICanvasImplement* ModelLive2DImplement::canvasImplement() {
    if (!m_graphicImplement) {
        m_graphicImplement = std::make_unique<GraphicImplement>(*this);
        // reinitialize resets only a canvas that already exists, so a new one has to catch up with
        // the current asset here.
        m_graphicImplement->reset(parameterSource());
    }
    return m_graphicImplement.get();
}

engine::Vector3 ModelLive2DImplement::getDatumPointOfBind() const {
    const engine::Vector3 datum = RuntimeModelImplement::getDatumPointOfBind();
    if (!m_dataCache || !m_dataCache->live2DModel || !m_dataCache->live2DModel->controler())
        return datum;
    return m_dataCache->live2DModel->controler()->rendererMatrix().multiplyPoint3x4(datum);
}

// Builds the new dictionary aside and then swaps it in. A repeated key keeps its first place but
// takes the last function: seekers A, B, A give A with the third function, then B. Each entry
// starts without a target, so the next synchronisation looks its parameter up.
bool ModelLive2DImplement::rebindImportPoints(std::vector<PointSeeker> pointSeekers) {
    ImportDictionary dictionary;
    dictionary.reserve(pointSeekers.size());
    for (PointSeeker& seeker : pointSeekers) {
        PointImportStatus status{std::move(seeker.function), std::nullopt, true};
        auto found = std::find_if(dictionary.begin(), dictionary.end(),
                                  [&](const auto& entry) { return entry.first == seeker.keyname; });
        if (found != dictionary.end())
            found->second = std::move(status);
        else
            dictionary.emplace_back(std::move(seeker.keyname), std::move(status));
    }
    // Moving the vector keeps its elements where they are, so the key and status references held
    // by synchronizeImportPoints stay valid until the counter is back at zero.
    if (m_synchronizing > 0) // a binding's function is running: its storage stays until the step ends
        m_retiredDictionaries.push_back(std::move(m_importDictionary));
    m_importDictionary = std::move(dictionary);
    // Tells a running synchronisation loop that the dictionary it walks has been replaced.
    ++m_dictionaryVersion;
    return true;
}

void ModelLive2DImplement::dispose() {
    clearRuntimeCache();
    if (m_graphicImplement)
        m_graphicImplement->dispose();
}

std::shared_ptr<Live2dCubismModel> ModelLive2DImplement::live2DModel() const {
    return m_dataCache ? m_dataCache->live2DModel : nullptr;
}

ILive2dRuntimeConfigOverrider* ModelLive2DImplement::overridedConfig() const {
    if (m_overridedConfig == nullptr)
        return nullptr;
    // The weak reference is asked before the raw pointer is handed out; once it is stale,
    // runtimeConfig falls back to the asset.
    if (m_overriderObject.isStale())
        return nullptr;
    return m_overridedConfig;
}

ILive2dRuntimeConfigOverrider* ModelLive2DImplement::runtimeConfig() const {
    if (ILive2dRuntimeConfigOverrider* overrider = overridedConfig())
        return overrider;
    return m_modelAsset.get();
}

void ModelLive2DImplement::overrideRuntimeConfig(ILive2dRuntimeConfigOverrider* overrider) {
    if (overrider == overridedConfig())
        return;
    m_overridedConfig = overrider;
    // Only an overrider that is also an engine::Object can be tracked. For any other the cast
    // gives null, and the caller must keep it alive until it is replaced.
    m_overriderObject.reset(dynamic_cast<engine::Object*>(overrider));
    tryUpdateRuntimeConfig();
}

void ModelLive2DImplement::tryUpdateRuntimeConfig() {
    if (!m_dataCache || !m_dataCache->live2DModel || !m_dataCache->customize)
        return;
    ILive2dRuntimeConfigOverrider* options = runtimeConfig();
    if (options == nullptr)
        return;
    const SystemUtility::UniformTag tag = options->uniformFlag();
    // This runs every late frame, so the tag is compared first and resetFromConfig is called only
    // after a change.
    if (m_dataCache->configValidateFlag.validate(tag))
        return;
    m_dataCache->configValidateFlag = tag;
    m_dataCache->customize->resetFromConfig(options->config());
}

void ModelLive2DImplement::reinitialize() {
    // The old model is released before the new one is loaded, and the bindings are dropped because
    // they hold the old model's parameters. If the build fails, m_dataCache stays null, which
    // makes the next late frame try again.
    clearRuntimeCache();
    // Bindings made for the old model's parameters are bound again to the new model's.
    reactiveAllBindedPoints();
    m_dataCache = regenerateDataCache(parameterSource(), m_modelAsset.get(), runtimeConfig());
    if (m_graphicImplement)
        m_graphicImplement->reset(parameterSource());
}

// Nothing to do for the mesh facet: clearRuntimeCache empties it and the next fillMesh fills it
// again.
void ModelLive2DImplement::reinitialize(MeshImplement&, const ModelParameterSource&) {}

void ModelLive2DImplement::reinitialize(GraphicImplement& target, const ModelParameterSource& parameterSource) {
    target.reset(parameterSource);
}

std::unique_ptr<ModelLive2DImplement::DataCache>
ModelLive2DImplement::regenerateDataCache(const ModelParameterSource& source, Live2dDataAsset* modelAsset,
                                          ILive2dRuntimeConfigOverrider* runtimeConfig) {
    if (modelAsset == nullptr)
        return nullptr;
    auto cache = std::make_unique<DataCache>();
    // The tag is read before loading, so a change reported after this point still shows up as a
    // modification in isDataCacheDirty.
    cache->aseetValidateFlag = modelAsset->uniformFlag();
    if (runtimeConfig != nullptr)
        cache->configValidateFlag = runtimeConfig->uniformFlag();
    const engine::Matrix4x4 meshMatrix = caculateMeshMatrix(*modelAsset, source.rendererScale());
    cache->live2DModel = Live2dCubismModel::loadModel(modelAsset->modelDataAsset(), meshMatrix, true);
    if (!cache->live2DModel) {
        engine::Log::error("Invalid Live2D DataAsset", modelAsset->modelDataAsset().get());
        return nullptr;
    }
    cache->customize = std::make_shared<Live2dCustomizedControl>(cache->live2DModel);
    cache->live2DModel->controler()->setRendererFlip(source.flipX(), source.flipY());
    // These options match the tag stored above, so the next tryUpdateRuntimeConfig does not apply
    // them again. Without a source the tag keeps its alwaysDirty default.
    if (runtimeConfig != nullptr)
        cache->customize->resetFromConfig(runtimeConfig->config());
    return cache;
}

engine::Matrix4x4 ModelLive2DImplement::caculateMeshMatrix(const Live2dDataAsset& modelAsset, float rendererScale) {
    const ModelAssetMeshBased::CommonContract& contract = modelAsset.baseContract();
    const engine::Rect clip = contract.getClipRect(false, false);
    const float s = contract.resolutionScale * rendererScale;
    // The right-hand matrix acts first. With a clip x of -1, a width of 4 and s = 3, a point at x
    // = 0 moves to 1 and is then scaled to 3.
    return engine::Matrix4x4::scale({s, s, s}) *
           engine::Matrix4x4::translate({clip.x + clip.width / 2.0f, clip.y + clip.height / 2.0f, 0.0f});
}

bool ModelLive2DImplement::destroyDataCache(DataCache* dataCache) {
    if (dataCache == nullptr)
        return false;
    if (dataCache->live2DModel) {
        dataCache->live2DModel->release();
        dataCache->live2DModel = nullptr;
    }
    return true;
}

// False without a cache or with a destroyed asset. The missing cache is tested separately in
// onLateUpdateModel, and a model whose asset is gone goes on running.
bool ModelLive2DImplement::isDataCacheDirty() const {
    const Live2dDataAsset* asset = m_modelAsset.get();
    return m_dataCache && asset != nullptr && asset->isContentModified(m_dataCache->aseetValidateFlag);
}

void ModelLive2DImplement::clearRuntimeCache() {
    if (m_dataCache && m_dataCache->live2DModel) {
        m_dataCache->live2DModel->release();
        m_dataCache->live2DModel = nullptr;
    }
    if (m_meshImplement)
        m_meshImplement->clear();
    if (m_graphicImplement)
        m_graphicImplement->clear();
    m_dataCache.reset();
}

void ModelLive2DImplement::doCustomizedDynamic() {
    if (m_dataCache && m_dataCache->customize)
        m_dataCache->customize->update(engine::Time::deltaTime());
}

// Tells whether the point should be synchronised, and looks its parameter up on first use.
bool ModelLive2DImplement::prepareKeyForPoint(std::string_view keyname, std::optional<PointParamTarget>& paramKey,
                                              bool enabled) {
    if (!enabled)
        return false;
    if (paramKey)
        return true;
    std::shared_ptr<Live2dCubismCoreParameter> parameter;
    if (std::shared_ptr<Live2dCubismModel> model = live2DModel())
        if (model->parameters())
            parameter = model->parameters()->findParameter(keyname);
    // The target is stored even when no parameter was found, so a name the model lacks is not
    // searched for again each frame. Otherwise the constructor takes the parameter's current
    // value, and the smoothing starts from there without a jump.
    paramKey.emplace(std::move(parameter));
    return true;
}

void ModelLive2DImplement::synchronizeImportPoints() {
    std::shared_ptr<Live2dCubismModel> model = live2DModel();
    if (!model || !model->controler())
        return;
    const engine::Matrix4x4 inverse = model->controler()->rendererMatrix().inverse();
    engine::Vector3 position;
    engine::Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 scale;
    // A counter and not a flag: if a point's function starts another synchronisation, the inner
    // one must not free dictionaries the outer one still refers to.
    ++m_synchronizing;
    const uint64_t version = m_dictionaryVersion;
    for (size_t i = 0; i < m_importDictionary.size(); ++i) {
        auto& [key, status] = m_importDictionary[i];
        if (!prepareKeyForPoint(key, status.target, status.enable))
            continue;
        if (status.function)
            status.function(position, rotation, scale);
        // The entry now belongs to a replaced dictionary, and the index means nothing in the new
        // one, so the loop ends before writing a value.
        if (version != m_dictionaryVersion)
            break; // the function bound other points; they are synchronised next frame
        synchronizeImportLocalTransform(model.get(), status.target, inverse.multiplyPoint3x4(position), rotation, scale);
    }
    if (--m_synchronizing == 0)
        m_retiredDictionaries.clear();
}

void ModelLive2DImplement::synchronizeImportLocalTransform(Live2dCubismModel*, std::optional<PointParamTarget>& paramTarget,
                                                           engine::Vector3 position, engine::Quaternion, engine::Vector3) {
    if (!paramTarget || !paramTarget->parameter)
        return;
    Live2dCubismCoreParameter& parameter = *paramTarget->parameter;
    // The distance from the origin is the value and the sum of the coordinates gives its sign: (0,
    // 3, -4) has length 5 and sum -1, so -5 is wanted, and a parameter minimum of -1 then raises
    // it to -1.
    float wanted = position.magnitude();
    if (position.x + position.y + position.z < 0.0f)
        wanted = -wanted;
    // Tested before the clamp: a NaN passes both comparisons below unchanged and would stay in
    // lastValue for good, and an infinity would be turned into a range limit.
    if (!std::isfinite(wanted))
        return;
    if (wanted > parameter.maximumValue())
        wanted = parameter.maximumValue();
    else if (wanted < parameter.minimumValue())
        wanted = parameter.minimumValue();
    // smoothDamp carries its speed from frame to frame in velocity. Once the value has arrived the
    // speed is zeroed, so the next move starts from rest.
    if (paramTarget->lastValue != wanted)
        paramTarget->lastValue = engine::Mathf::smoothDamp(paramTarget->lastValue, wanted, paramTarget->velocity,
                                                           SmoothTime, engine::Time::deltaTime());
    else
        paramTarget->velocity = 0.0f;
    parameter.setValue(paramTarget->lastValue);
}

// The functions stay bound. Dropping a target also drops its smoothed value and velocity, which
// belonged to the old model's parameter.
void ModelLive2DImplement::reactiveAllBindedPoints() {
    for (auto& [key, status] : m_importDictionary) {
        status.target.reset();
        status.enable = true;
    }
}

void ModelLive2DImplement::onLateUpdateModel() {
    if (!m_dataCache || isDataCacheDirty())
        reinitialize();
    if (!m_dataCache)
        return;
    // The local shared pointer keeps the model object alive through the update, even if a hook
    // clears the cache.
    if (std::shared_ptr<Live2dCubismModel> model = m_dataCache->live2DModel) {
        // Options go in before the step, so a change takes effect in the same frame.
        tryUpdateRuntimeConfig();
        model->update(m_beforeSave, m_afterSaved);
    }
    // The mesh is fetched after the model step and before the print, because draw reads what
    // fillMesh has published.
    ensuredMeshImplement().fillMesh();
    if (m_graphicImplement)
        m_graphicImplement->draw();
}

void ModelLive2DImplement::onSourceFlipChanged() {
    const ModelParameterSource& source = parameterSource();
    if (std::shared_ptr<Live2dCubismModel> model = live2DModel())
        if (model->controler())
            model->controler()->setRendererFlip(source.flipX(), source.flipY());
    // The flip also mirrors the pivot, so the canvas rectangles are worked out again.
    if (m_graphicImplement)
        m_graphicImplement->tryUpdate(source);
}

void ModelLive2DImplement::onVertexStatusChanged() {
    const ModelParameterSource& source = parameterSource();
    std::shared_ptr<Live2dCubismModel> model = live2DModel();
    Live2dDataAsset* asset = m_modelAsset.get();
    if (model && model->controler() && asset != nullptr) {
        // rendererScale is part of the mesh matrix, so the matrix is rebuilt here; the loaded
        // model and its parameters are kept.
        model->controler()->setRendererMatrix(caculateMeshMatrix(*asset, source.rendererScale()), true);
        model->controler()->setRendererFlip(source.flipX(), source.flipY());
    }
    if (m_graphicImplement)
        m_graphicImplement->tryUpdate(source);
}

ModelLive2DImplement::MeshImplement& ModelLive2DImplement::ensuredMeshImplement() {
    if (!m_meshImplement)
        m_meshImplement = std::make_unique<MeshImplement>(*this);
    return *m_meshImplement;
}

} // namespace l2dfixed
