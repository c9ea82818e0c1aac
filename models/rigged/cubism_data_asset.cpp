/*
 * Turns the path-keyed tables of a rigged model asset into what a runtime needs: the parsed model
 * description, materials, motions, expressions, parameter groups, physics and display names.
 * Nearly every lookup starts at model3Json(), whose reader calls back into loadAssetAtPath(), and
 * then resolves the paths it lists against the tables. Results land in one DataCache created on
 * first use, so the first call of a getter does the parsing and later calls mostly read the cache.
 * Motions and expressions are finally flattened into AnimationDefine channels by
 * findAnimationDefine(). The cache is filled without a lock, so calls on one asset must not
 * overlap between threads.
 */
#include "models/rigged/cubism_data_asset.h"

#include "models/rigged/live2d_cubism_physics.h"

#include "platform/engine/random.h"
#include "platform/engine/shader.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/texture.h"
#include "platform/rigmesh/shaders.h"
#include "util/null_tolerant.h"

#include <nlohmann/json.hpp>

#include <algorithm>

ENGINE_DEFINE_TYPE(l2dfixed::CubismDataAsset, {.fullName = "l2dfixed.CubismDataAsset",
                                               .base = &engine::ScriptableAsset::staticType})

namespace l2dfixed {

namespace {

// A text field of a JSON object by name; a missing or wrong-typed field leaves the target as it is.
void readText(const nlohmann::json& object, const char* key, std::string& target) {
    // Works on the object's own iterator rather than operator[], which on a const object needs the
    // key to be present.
    auto found = object.find(key);
    if (found != object.end() && found->is_string())
        target = found->get<std::string>();
}

// The object parsed from the text, or null for text that is not a JSON object.
std::optional<nlohmann::json> parseObject(std::string_view text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next test catches. Valid JSON with another root, such as an array or a number, is
    // turned away there too.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// The file name without directory and without its last extension.
std::string stemOf(const std::string& path) {
    // Cutting the directory first keeps a dot in a folder name out of the extension search:
    // "v1.2/hero" gives "hero", not "v1". Only one extension goes per call, so
    // "a/hero.model3.json" gives "hero.model3", and a name that starts with its only dot becomes
    // empty.
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

void appendMaskedName(engine::Material& material) {
    material.setName(material.name() + "(Masked)");
}

} // namespace

// Both pointers are null, so an instance compares equal to this one exactly when it has neither a
// material nor a block.
const CubismDataAsset::MaterialInstance CubismDataAsset::MaterialInstance::none{};

// The material is shared by every instance of the define while the creator is run on each call.
// Two instances of a generated material therefore hold different blocks and compare unequal, and
// an authored material, which has no creator, comes with a null block.
CubismDataAsset::MaterialInstance CubismDataAsset::MaterialDefine::instanceOne() const {
    return MaterialInstance{m_material, m_blockCreator ? m_blockCreator() : nullptr};
}

CubismDataAsset::MotionDefine::MotionDefine(std::shared_ptr<rigmesh::FadeMotionData> data, float fadeInTime,
                                            float fadeOutTime)
    : m_data(std::move(data)) {
    // Without data the given fades are dropped and both kept fades stay 0.
    if (!m_data)
        return;
    // The data's own fades must be saved before the next two lines overwrite them. With 1.0 and
    // 0.5 in the data and 0.2 and 0.3 passed in, fadeInTime() and fadeOutTime() answer 1.0 and 0.5
    // while the data then carries 0.2 and 0.3. The data object is shared, not copied, so any other
    // holder sees the new fades and length.
    m_fadeInTime = m_data->fadeInTime;
    m_fadeOutTime = m_data->fadeOutTime;
    m_data->fadeInTime = fadeInTime;
    m_data->fadeOutTime = fadeOutTime;
    fixMotionLength();
}

void CubismDataAsset::MotionDefine::fixMotionLength() {
    if (!m_data)
        return;
    // Starting at 0 means the length never becomes negative, even if all keys lie before time 0.
    // Curves ending at 1.5, 3.0 and 0.8 give 3.0.
    float length = 0.0f;
    for (const engine::AnimationCurve& curve : m_data->parameterCurves)
        length = std::max(length, maxCurveTime(curve));
    m_data->motionLength = length;
}

float CubismDataAsset::MotionDefine::maxCurveTime(const engine::AnimationCurve& curve) {
    const auto& keys = curve.keys();
    if (keys.empty())
        return 0.0f;
    // Seeded with the first key rather than 0, so a curve with keys at -2 and -1 answers -1. Every
    // key is looked at, so the result does not depend on their order.
    float latest = keys.front().time;
    for (const engine::Keyframe& key : keys)
        latest = std::max(latest, key.time);
    return latest;
}

// Copies a motion into the form that gets played. The fades and the length are read from the data
// after the MotionDefine constructor has rewritten them, so they are the description's fades and
// the length measured from the curves.
std::shared_ptr<CubismDataAsset::AnimationDefine>
CubismDataAsset::AnimationDefine::fromMotion(const MotionDefine* source, const std::string& groupName) {
    if (source == nullptr || !source->data())
        return nullptr;
    const rigmesh::FadeMotionData& data = *source->data();
    auto define = std::make_shared<AnimationDefine>();
    define->groupName = groupName;
    define->nativeName = data.name;
    define->fadeInTime = data.fadeInTime;
    define->fadeOutTime = data.fadeOutTime;
    define->actionLength = data.motionLength;
    // The four lists are parallel, one element per parameter, and are cut to the shortest so that
    // no index runs past an end. With 5 ids, 5 curves, 4 fade-in times and 5 fade-out times, 4
    // channels are made and the fifth parameter is left out.
    size_t count = std::min({data.parameterIds.size(), data.parameterCurves.size(), data.parameterFadeInTimes.size(),
                             data.parameterFadeOutTimes.size()});
    define->channels.reserve(count);
    for (size_t i = 0; i < count; ++i)
        define->channels.push_back(Channel{data.parameterIds[i], rigmesh::BlendMode::Override, data.parameterCurves[i],
                                           data.parameterFadeInTimes[i], data.parameterFadeOutTimes[i]});
    return define;
}

// Expresses a still expression as an animation: each parameter becomes a curve with a single key
// at time 0 holding its value, which is why the action length is 0. The parameter's own blend mode
// is kept, whereas motion channels are all Override.
std::shared_ptr<CubismDataAsset::AnimationDefine>
CubismDataAsset::AnimationDefine::fromExpression(const ExpressionDefine* source, const std::string& groupName) {
    if (source == nullptr || !source->data)
        return nullptr;
    const rigmesh::ExpressionData& data = *source->data;
    auto define = std::make_shared<AnimationDefine>();
    define->groupName = groupName;
    define->nativeName = data.name;
    define->fadeInTime = 0.5f;
    define->fadeOutTime = 0.5f;
    define->actionLength = 0.0f;
    define->channels.reserve(data.parameters.size());
    for (const rigmesh::ExpressionParameter& parameter : data.parameters) {
        engine::AnimationCurve curve;
        curve.addKey(engine::Keyframe{0.0f, parameter.value});
        // The two -1 values leave the fading of each channel to the animation's 0.5 fades set
        // above.
        define->channels.push_back(Channel{parameter.id, parameter.blend, std::move(curve), -1.0f, -1.0f});
    }
    return define;
}

CubismDataAsset::ParamGroupDefine::ParamGroupDefine(const std::vector<std::string>& paramNames)
    : m_paramNames(SystemUtility::DoClone(paramNames)) {}

// Picks a single field out of the model description's text. An object without that field still
// gives a record, whose empty path displayInfoJson() takes to mean that there is no display-info
// file.
std::shared_ptr<CubismDataAsset::LegacyContentsJson> CubismDataAsset::LegacyContentsJson::fromJson(std::string_view text) {
    std::optional<nlohmann::json> parsed = parseObject(text);
    if (!parsed)
        return nullptr;
    auto record = std::make_shared<LegacyContentsJson>();
    auto references = parsed->find("FileReferences");
    if (references != parsed->end() && references->is_object())
        readText(*references, "DisplayInfo", record->FileReferences.DisplayInfo);
    return record;
}

std::shared_ptr<CubismDataAsset::DisplayInfoJson> CubismDataAsset::DisplayInfoJson::fromJson(std::string_view text) {
    std::optional<nlohmann::json> parsed = parseObject(text);
    if (!parsed)
        return nullptr;
    auto record = std::make_shared<DisplayInfoJson>();
    auto parameters = parsed->find("Parameters");
    // A file without a usable "Parameters" array still counts as read: the record is returned with
    // an empty list, so displayInfoJson() caches it and does not parse the text again.
    if (parameters == parsed->end() || !parameters->is_array())
        return record;
    for (const nlohmann::json& element : *parameters) {
        // An element that is not an object still adds a parameter with empty fields, so positions
        // in the list match those in the file's array.
        auto parameter = std::make_shared<Parameter>();
        if (element.is_object()) {
            readText(element, "Id", parameter->Id);
            readText(element, "GroupId", parameter->GroupId);
            readText(element, "Name", parameter->Name);
        }
        record->Parameters.push_back(std::move(parameter));
    }
    return record;
}

// Cache and model description.

CubismDataAsset::DataCache& CubismDataAsset::ensuredCache() {
    if (!m_dataCache)
        m_dataCache = std::make_unique<DataCache>();
    return *m_dataCache;
}

// Strips directory and extensions until nothing changes: "heroes/hero.model3.json" becomes
// "hero.model3", then "hero", and the next pass gives the same text and ends the loop. The name is
// cached as an optional, so an empty result also counts as computed.
const std::string& CubismDataAsset::modelName() {
    DataCache& cache = ensuredCache();
    if (!cache.name) {
        std::string name = m_modelJsonPath;
        while (!name.empty()) {
            std::string next = stemOf(name);
            if (next == name)
                break;
            name = std::move(next);
        }
        cache.name = std::move(name);
    }
    return *cache.name;
}

// Root of almost every lookup in this class. A failed load leaves the pointer null, so each later
// call tries again, and callers must test the result before using it.
std::shared_ptr<rigmesh::ModelDescription> CubismDataAsset::model3Json() {
    DataCache& cache = ensuredCache();
    if (!cache.model3Json) {
        // The reader lives in the cache of this asset, so it refers back to the asset without owning it.
        cache.model3Json = rigmesh::ModelDescription::load(
            std::string(ConstantDirectoryRoot) + m_modelJsonPath,
            [this](rigmesh::AssetType type, const std::string& path) { return loadAssetAtPath(type, path); });
    }
    return cache.model3Json;
}

rigmesh::ByteArray CubismDataAsset::mocBuff() {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    return description ? description->modelBytes() : nullptr;
}

// This getter and the next two return their list by value, so adding or removing entries in the
// result does not change the asset's table.
std::vector<CubismDataAsset::PathTexturePair> CubismDataAsset::sourceTextures() const {
    return SystemUtility::DoClone(m_textures);
}
std::vector<CubismDataAsset::PathTextPair> CubismDataAsset::sourceTexts() const {
    return SystemUtility::DoClone(m_texts);
}
std::vector<CubismDataAsset::PathBinaryPair> CubismDataAsset::sourceBinaries() const {
    return SystemUtility::DoClone(m_binaries);
}

rigmesh::ModelDescription::FileReferences CubismDataAsset::fileReferences() {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    return description ? description->fileReferences() : rigmesh::ModelDescription::FileReferences{};
}

// The pointer leads into the cached description, which outlives the local shared pointer because
// the cache holds it too. It must not be kept beyond the asset.
const std::vector<rigmesh::ModelDescription::HitArea>* CubismDataAsset::hitAreas() {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    return description ? &description->hitAreas() : nullptr;
}

std::shared_ptr<const rigmesh::PoseFile> CubismDataAsset::pose3Json() {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    return description ? description->pose() : nullptr;
}

// Only a successful read is stored. Without a description, without user-data text or after a
// failed parse the field stays null, and the next call goes through the same steps again.
std::shared_ptr<const rigmesh::UserDataFile> CubismDataAsset::userData3Json() {
    DataCache& cache = ensuredCache();
    if (!cache.userData3Json) {
        std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
        if (!description)
            return nullptr;
        std::optional<std::string> text = description->userDataText();
        if (text)
            cache.userData3Json = rigmesh::UserDataFile::read(*text);
    }
    return cache.userData3Json;
}

std::shared_ptr<Physics::Live2dCubismPhysics3Json> CubismDataAsset::fetchPhysics3Json() {
    DataCache& cache = ensuredCache();
    if (!cache.physics3Json) {
        std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
        if (!description)
            return nullptr;
        std::optional<std::string> text = description->physicsText();
        if (text)
            cache.physics3Json = Physics::Live2dCubismPhysics3Json::LoadFrom(*text);
    }
    return cache.physics3Json;
}

// The parsed physics file is shared through the cache, but ToRig() is called for each request,
// with the fetcher of that request.
std::shared_ptr<Physics::Live2dCubismPhysicsRig>
CubismDataAsset::createPhysicsRig(std::function<std::shared_ptr<IParameterInterface>(std::string_view)> paramFetcher) {
    std::shared_ptr<Physics::Live2dCubismPhysics3Json> file = fetchPhysics3Json();
    return file ? file->ToRig(std::move(paramFetcher)) : nullptr;
}

// Path lookup.

rigmesh::LoadedAsset CubismDataAsset::loadAssetAtPath(rigmesh::AssetType assetType, const std::string& joinedAssetPath) {
    // The root has to stand at position 0, not merely occur: "./tex/a.png" passes and becomes
    // "tex/a.png", while "models/./a.png" has it at position 7 and is refused.
    if (joinedAssetPath.find(ConstantDirectoryRoot) != 0)
        return std::monostate{};
    // A view into joinedAssetPath, so it must not be stored beyond this call.
    std::string_view path = std::string_view(joinedAssetPath).substr(ConstantDirectoryRoot.size());
    switch (assetType) {
    case rigmesh::AssetType::Bytes: {
        std::shared_ptr<engine::TextAsset> asset = findContentAtPath(path);
        if (!asset)
            return std::monostate{};
        return rigmesh::ByteArray(asset->bytes());
    }
    case rigmesh::AssetType::Text: {
        std::shared_ptr<engine::TextAsset> asset = findContentAtPath(path);
        if (!asset)
            return std::monostate{};
        return std::string(asset->text());
    }
    }
    // Another kind: the loader's answer can carry texts and bytes only, so a texture answers nothing.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(findAndyAtPath(path));
    if (!text)
        return std::monostate{};
    return std::string(text->text());
}

// Searches linearly, comparing keys as they stand, so a path must already be without "./". When
// both tables hold the same path, the binary entry hides the text entry.
std::shared_ptr<engine::TextAsset> CubismDataAsset::findContentAtPath(std::string_view assetPath) const {
    for (const PathBinaryPair& pair : m_binaries)
        if (pair.path == assetPath)
            return pair.asset;
    for (const PathTextPair& pair : m_texts)
        if (pair.path == assetPath)
            return pair.asset;
    return nullptr;
}

std::shared_ptr<engine::Texture2D> CubismDataAsset::findTextureAtPath(std::string_view assetPath) const {
    for (const PathTexturePair& pair : m_textures)
        if (pair.path == assetPath)
            return pair.asset;
    return nullptr;
}

std::shared_ptr<engine::Object> CubismDataAsset::findAndyAtPath(std::string_view assetPath) const {
    if (std::shared_ptr<engine::Texture2D> texture = findTextureAtPath(assetPath))
        return texture;
    return findContentAtPath(assetPath);
}

// Materials.

const std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>>& CubismDataAsset::materials() {
    DataCache& cache = ensuredCache();
    if (!cache.materials) {
        if (!model3Json()) {
            static const std::vector<std::shared_ptr<MaterialDefine>> s_none;
            return s_none;
        }
        cache.materials = loadMainMaterials();
    }
    return *cache.materials;
}

const std::vector<CubismDataAsset::MaskMaterialDefine>& CubismDataAsset::maskMaterials() {
    DataCache& cache = ensuredCache();
    if (!cache.maskMaterials) {
        if (!model3Json()) {
            static const std::vector<MaskMaterialDefine> s_none;
            return s_none;
        }
        cache.maskMaterials = createMaskMaterials();
    }
    return *cache.maskMaterials;
}

// Dereferences model3Json() without a test, so materials() has to check it first. One element is
// added per texture entry, found or not, which keeps list positions equal to texture indices.
std::vector<std::shared_ptr<CubismDataAsset::MaterialDefine>> CubismDataAsset::loadMainMaterials() {
    std::vector<std::shared_ptr<MaterialDefine>> defines;
    for (const std::string& texture : model3Json()->fileReferences().textures)
        defines.push_back(findMaterialAtPath(texture));
    return defines;
}

// Builds the mask set of each texture, again relying on the caller's check of model3Json(). A mask
// template, when assigned, supplies the shader of all three materials; otherwise the masker uses
// the mask shader and the two masked ones the unlit shader. For a texture that is not found the
// entry is still added with three null members, so indices stay in step with materials().
std::vector<CubismDataAsset::MaskMaterialDefine> CubismDataAsset::createMaskMaterials() {
    std::vector<MaskMaterialDefine> defines;
    for (const std::string& texture : model3Json()->fileReferences().textures) {
        MaskMaterialDefine define;
        define.masker = createPreRenderMaterial(texture, m_preMaskMaterial, rigmesh::maskShader, nullptr);
        define.directMasked = createPreRenderMaterial(texture, m_preMaskMaterial, rigmesh::unlitShader,
                                                      [](engine::Material& material) {
                                                          appendMaskedName(material);
                                                          EnableNormalBlending(material);
                                                          EnableMasked(material);
                                                      });
        define.inverseMasked = createPreRenderMaterial(texture, m_preMaskMaterial, rigmesh::unlitShader,
                                                       [](engine::Material& material) {
                                                           appendMaskedName(material);
                                                           EnableNormalBlending(material);
                                                           EnableInvertedMasked(material);
                                                       });
        defines.push_back(std::move(define));
    }
    return defines;
}

// An authored material is looked up under the texture's path and used as it is, without a creator
// for property blocks. Only a texture without such an entry gets a generated material.
std::shared_ptr<CubismDataAsset::MaterialDefine> CubismDataAsset::findMaterialAtPath(const std::string& assetPath) {
    for (const PathMaterialPair& pair : m_materials)
        if (pair.path == assetPath)
            return std::make_shared<MaterialDefine>(pair.asset, nullptr);
    return createPreRenderMaterial(assetPath, m_preRenderMaterial, rigmesh::unlitShader, EnableNormalBlending);
}

std::shared_ptr<CubismDataAsset::MaterialDefine>
CubismDataAsset::createPreRenderMaterial(const std::string& assetPath, const std::shared_ptr<engine::Material>& expectMaterial,
                                         const ShaderCreator& shaderCreator, const MaterialInitialer& materialInitialer) {
    // The texture is resolved first, so a path without one costs no shader or material.
    std::shared_ptr<engine::Texture2D> texture = findTextureAtPath(assetPath);
    if (!texture)
        return nullptr;
    std::shared_ptr<engine::Shader> shader = expectMaterial ? expectMaterial->shader() : nullptr;
    // The creator is asked only when no template was passed. A template that has no shader does
    // not fall back to it, and the result is null.
    if (!expectMaterial && shaderCreator)
        shader = shaderCreator();
    if (!shader)
        return nullptr;
    std::shared_ptr<engine::Material> material = engine::Material::create(shader);
    // Puts the path in front of the material's name, so "tex/a.png" and a material named "M" give
    // "(tex/a.png)M".
    material->setName("(" + assetPath + ")" + material->name());
    // The drawable template's properties stand in for the initialiser, for the mask materials too.
    if (m_preRenderMaterial)
        material->copyPropertiesFromMaterial(*m_preRenderMaterial);
    else if (materialInitialer)
        materialInitialer(*material);
    // Set after the template copy, so that the texture of this path is the one that remains.
    material->setMainTexture(texture);
    // The lambda captures the shared pointer by value, so the texture stays alive as long as the
    // creator does, and each call builds a separate block.
    return std::make_shared<MaterialDefine>(material, [texture] { return createPreRenderTextrueBlock(texture); });
}

std::shared_ptr<engine::MaterialPropertyBlock>
CubismDataAsset::createPreRenderTextrueBlock(const std::shared_ptr<engine::Texture2D>& texture) {
    auto block = std::make_shared<engine::MaterialPropertyBlock>();
    block->setTexture(engine::Material::kMainTex, texture);
    return block;
}

// Colour and alpha receive the same pair of blend factors.
void CubismDataAsset::EnableNormalBlending(engine::Material& material) {
    material.setInt("_SrcColor", 1);
    material.setInt("_DstColor", 10);
    material.setInt("_SrcAlpha", 1);
    material.setInt("_DstAlpha", 10);
}

void CubismDataAsset::EnableMasked(engine::Material& material) {
    material.setInt("cubism_MaskOn", 1);
    material.setShaderKeywords({"CUBISM_MASK_ON"});
}

// Keeps the mask switch on and adds the invert switch. The keyword is CUBISM_INVERT_ON in place of
// CUBISM_MASK_ON, not in addition to it.
void CubismDataAsset::EnableInvertedMasked(engine::Material& material) {
    material.setInt("cubism_MaskOn", 1);
    material.setInt("cubism_InvertOn", 1);
    material.setShaderKeywords({"CUBISM_INVERT_ON"});
}

// Expressions, motions and animations.

std::shared_ptr<CubismDataAsset::ExpressionDefine> CubismDataAsset::findExpressionDefine(std::string_view expressionName) {
    DataCache& cache = ensuredCache();
    auto found = cache.expressionDict.find(expressionName);
    if (found != cache.expressionDict.end())
        return found->second;
    std::shared_ptr<ExpressionDefine> define = loadExpression(expressionName);
    // A listed expression whose file cannot be read still gives a define, with null data, and that
    // define is cached. Only a name the description does not list is searched for again.
    if (define)
        cache.expressionDict.emplace(std::string(expressionName), define);
    return define;
}

std::shared_ptr<CubismDataAsset::ExpressionDefine> CubismDataAsset::loadExpression(std::string_view expressionName) {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    if (!description)
        return nullptr;
    const auto& entries = description->fileReferences().expressions;
    // Only entries that have a counterpart in the description's loaded expressions are considered:
    // with 3 entries and 2 expressions, the third name is not found. Of two entries with the same
    // name the first wins.
    size_t count = std::min(entries.size(), description->expressions().size());
    for (size_t i = 0; i < count; ++i)
        if (entries[i].name == expressionName)
            return std::make_shared<ExpressionDefine>(ExpressionDefine{loadExpressionAtPath(entries[i].file)});
    return nullptr;
}

std::shared_ptr<rigmesh::ExpressionData> CubismDataAsset::loadExpressionAtPath(const std::string& assetPath) const {
    std::shared_ptr<engine::TextAsset> asset = findContentAtPath(assetPath);
    if (!asset)
        return nullptr;
    std::shared_ptr<const rigmesh::ExpressionFile> file = rigmesh::ExpressionFile::read(asset->text());
    if (!file)
        return nullptr;
    return rigmesh::ExpressionData::create(*file, assetPath);
}

// The returned pointer leads into the cached description and stays usable while the asset keeps
// it. Null means that the group is not listed, which differs from a listed group with no motions.
const std::vector<rigmesh::ModelDescription::MotionEntry>*
CubismDataAsset::findSerializableMotion(std::string_view groupName) {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    if (!description)
        return nullptr;
    for (const rigmesh::ModelDescription::MotionGroup& group : description->fileReferences().motions)
        if (group.name == groupName)
            return &group.motions;
    return nullptr;
}

std::vector<std::shared_ptr<CubismDataAsset::MotionDefine>>
CubismDataAsset::loadMotions(const std::vector<rigmesh::ModelDescription::MotionEntry>& entries) const {
    // Sized up front with null elements, so skipping an unreadable file leaves a gap at its index
    // and later motions keep the indices the description gives them.
    std::vector<std::shared_ptr<MotionDefine>> motions(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        std::shared_ptr<engine::TextAsset> asset = findContentAtPath(entries[i].file);
        std::shared_ptr<const rigmesh::MotionFile> file = asset ? rigmesh::MotionFile::read(asset->text()) : nullptr;
        if (!file)
            continue;
        motions[i] = std::make_shared<MotionDefine>(rigmesh::FadeMotionData::create(*file, entries[i].file, 0.0f),
                                                    entries[i].fadeInTime, entries[i].fadeOutTime);
    }
    return motions;
}

const std::vector<std::shared_ptr<CubismDataAsset::MotionDefine>>*
CubismDataAsset::findMotionDefine(std::string_view groupName) {
    DataCache& cache = ensuredCache();
    auto found = cache.motionDict.find(groupName);
    if (found != cache.motionDict.end())
        return &found->second;
    const std::vector<rigmesh::ModelDescription::MotionEntry>* entries = findSerializableMotion(groupName);
    if (entries == nullptr)
        return nullptr;
    // The address stays valid when further groups are added, because std::map does not move its
    // elements on insertion.
    return &cache.motionDict.emplace(std::string(groupName), loadMotions(*entries)).first->second;
}

// Motion groups come before expressions, so an expression with the name of a motion group cannot
// be reached here, even if that group is empty. The full list is cached under the name and the
// index is applied afterwards, so one entry serves every index.
std::shared_ptr<CubismDataAsset::AnimationDefine> CubismDataAsset::findAnimationDefine(std::string_view animationName,
                                                                                     int32_t expectedIndex) {
    DataCache& cache = ensuredCache();
    auto found = cache.animationDict.find(animationName);
    if (found == cache.animationDict.end()) {
        std::vector<std::shared_ptr<AnimationDefine>> defines;
        if (const auto* motions = findMotionDefine(animationName)) {
            // An unreadable motion keeps its place as a null definition.
            for (const std::shared_ptr<MotionDefine>& motion : *motions)
                defines.push_back(AnimationDefine::fromMotion(motion.get(), std::string(animationName)));
        } else if (std::shared_ptr<ExpressionDefine> expression = findExpressionDefine(animationName)) {
            std::shared_ptr<AnimationDefine> define = AnimationDefine::fromExpression(expression.get(), std::string(animationName));
            // Nothing is cached for an expression without data, and the caller gets null each
            // time.
            if (!define)
                return nullptr;
            defines.push_back(std::move(define));
        } else {
            return nullptr;
        }
        found = cache.animationDict.emplace(std::string(animationName), std::move(defines)).first;
    }
    const std::vector<std::shared_ptr<AnimationDefine>>& defines = found->second;
    // Reached with an empty list when a motion group is listed without motions.
    if (defines.empty())
        return nullptr;
    if (expectedIndex < 0) {
        std::vector<size_t> readable;
        for (size_t i = 0; i < defines.size(); ++i)
            if (defines[i])
                readable.push_back(i);
        if (readable.empty())
            return nullptr;
        // The upper bound is inclusive, hence the minus one. For definitions A, null, C the
        // readable positions are 0 and 2, the pick is 0 or 1, and a pick of 1 returns C.
        int32_t pick = engine::Random::shared().rangeInclusive(0, static_cast<int32_t>(readable.size()) - 1);
        return defines[readable[static_cast<size_t>(pick)]];
    }
    // The cast cannot wrap, since negative indices were handled above. An expression has one
    // definition, so index 0 finds it and index 1 gives null.
    if (static_cast<size_t>(expectedIndex) < defines.size())
        return defines[static_cast<size_t>(expectedIndex)];
    return nullptr;
}

// Parameter groups.

void CubismDataAsset::loadParamGroups() {
    std::shared_ptr<rigmesh::ModelDescription> description = model3Json();
    if (!description || description->groups().empty())
        return;
    // The map is created only once there are groups to put in it, because findParamGroupDefine()
    // reads an unset optional as "not loaded yet" and tries again. If two groups share a name, the
    // later one replaces the earlier.
    auto& dict = ensuredCache().paramGroupsDict.emplace();
    for (const rigmesh::ModelDescription::Group& group : description->groups())
        dict[group.name] = std::make_shared<ParamGroupDefine>(group.ids);
}

std::shared_ptr<CubismDataAsset::ParamGroupDefine> CubismDataAsset::findParamGroupDefine(std::string_view paramGroupName) {
    DataCache& cache = ensuredCache();
    if (!cache.paramGroupsDict)
        loadParamGroups();
    if (!cache.paramGroupsDict)
        return nullptr;
    auto found = cache.paramGroupsDict->find(paramGroupName);
    return found == cache.paramGroupsDict->end() ? nullptr : found->second;
}

// Display info.

std::shared_ptr<CubismDataAsset::LegacyContentsJson> CubismDataAsset::legacyJson() {
    DataCache& cache = ensuredCache();
    if (!cache.legacyJson && model3Json()) {
        std::shared_ptr<engine::TextAsset> asset = findContentAtPath(m_modelJsonPath);
        if (asset && !asset->text().empty())
            cache.legacyJson = LegacyContentsJson::fromJson(asset->text());
    }
    return cache.legacyJson;
}

std::shared_ptr<CubismDataAsset::DisplayInfoJson> CubismDataAsset::displayInfoJson() {
    DataCache& cache = ensuredCache();
    if (!cache.displayInfoJson) {
        // The path comes from legacyJson(), so this chain needs the model description first, then
        // its text, then the display-info file. A break at any link gives null and leaves the
        // cache unset for the next call.
        std::shared_ptr<LegacyContentsJson> legacy = legacyJson();
        if (!legacy || legacy->fileReferences().empty())
            return nullptr;
        std::shared_ptr<engine::TextAsset> asset = findContentAtPath(legacy->fileReferences());
        if (asset && !asset->text().empty())
            cache.displayInfoJson = DisplayInfoJson::fromJson(asset->text());
    }
    return cache.displayInfoJson;
}

void CubismDataAsset::preparedDispalyDict() {
    DataCache& cache = ensuredCache();
    std::shared_ptr<DisplayInfoJson> info = displayInfoJson();
    // An already filled dictionary is left alone, so the entries are indexed once.
    if (!info || !cache.displayParamDict.empty())
        return;
    // The key is the parameter's id, and assignment through operator[] lets the last of several
    // equal ids win. Entries without an id all fall under the empty key.
    for (const std::shared_ptr<DisplayInfoJson::Parameter>& parameter : info->Parameters)
        cache.displayParamDict[parameter->Id] = parameter;
}

std::shared_ptr<CubismDataAsset::DisplayInfoJson::Parameter>
CubismDataAsset::findParameterDisplayInfo(std::string_view paramId) {
    // Has to run before the lookup, as nothing else fills the dictionary. If the display info is
    // missing, the dictionary stays empty and the search ends in null.
    preparedDispalyDict();
    DataCache& cache = ensuredCache();
    auto found = cache.displayParamDict.find(paramId);
    return found == cache.displayParamDict.end() ? nullptr : found->second;
}

} // namespace l2dfixed
