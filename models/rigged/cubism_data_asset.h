#pragma once

// l2dfixed::CubismDataAsset: one whole rigged 2D mesh model as an asset: the path of its model
// description and path-keyed tables of text assets, binary assets, textures and authored materials,
// with a run-time cache (DataCache) that every lazy read fills.
//
// Paths. The tables are keyed by paths relative to the model's folder, without a root; a key
// matches by exact, case-sensitive equality and the first matching pair wins. Files are found in
// two ways:
//   - through the model description reader, made with "./" + m_modelJsonPath and loadAssetAtPath
//     as its loader: the reader's path must begin with "./" at position 0 (else nothing), which is
//     stripped; bytes and texts come from findContentAtPath (binaries before texts);
//   - directly, by the path as written in a file (motion and expression files, textures, the
//     display-info file).
//
// Caching. Everything read is kept for the asset's life; a lookup that found nothing (model
// description, parameter groups, display info, an animation name) is asked again next time. The
// materials and mask materials are made once per asset; each user takes its own property blocks
// from the block creators.
//
// Failure. Nothing raises for missing data: a missing file, texture, group or name gives null, and
// a texture that cannot be found leaves a null element in the material arrays.

#include "platform/engine/animation_curve.h"
#include "platform/engine/material.h"
#include "platform/engine/scriptable_asset.h"
#include "platform/rigmesh/blend.h"
#include "platform/rigmesh/expression.h"
#include "platform/rigmesh/model_description.h"
#include "platform/rigmesh/motion.h"
#include "platform/rigmesh/pose_file.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Shader;
class TextAsset;
class Texture2D;
} // namespace engine

namespace l2dfixed {

namespace Physics {
struct Live2dCubismPhysics3Json;
class Live2dCubismPhysicsRig;
} // namespace Physics

class CubismDataAsset : public engine::ScriptableAsset {
    ENGINE_OBJECT(CubismDataAsset)
public:
    // The root every path handed to the model description reader begins with.
    static constexpr std::string_view ConstantDirectoryRoot = "./";

    struct PathBinaryPair {
        std::string path;
        std::shared_ptr<engine::TextAsset> asset; // its bytes are used
    };
    struct PathTextPair {
        std::string path;
        std::shared_ptr<engine::TextAsset> asset;
    };
    struct PathTexturePair {
        std::string path;
        std::shared_ptr<engine::Texture2D> asset;
    };
    struct PathMaterialPair {
        std::string path;
        std::shared_ptr<engine::Material> asset;
    };

    // One model parameter (implemented by the model core's parameters).
    class IParameterInterface {
    public:
        virtual ~IParameterInterface() = default;
        virtual float value() const = 0;
        virtual void setValue(float value) = 0;
        virtual float minimumValue() const = 0;
        virtual float maximumValue() const = 0;
        virtual float defaultValue() const = 0;
    };
    // One model part (implemented by the model core's parts).
    class IPartInterface {
    public:
        virtual ~IPartInterface() = default;
        virtual float opacity() const = 0;
        virtual void setOpacity(float opacity) = 0;
    };

    // A material with a property block; equal when both refer to the same objects.
    struct MaterialInstance {
        std::shared_ptr<engine::Material> material;
        std::shared_ptr<engine::MaterialPropertyBlock> propertyBlock;
        static const MaterialInstance none;
        friend bool operator==(const MaterialInstance& a, const MaterialInstance& b) {
            return a.material == b.material && a.propertyBlock == b.propertyBlock;
        }
    };

    // A material and the maker of its per-user property blocks (may be null).
    class MaterialDefine {
    public:
        using PropertyBlockCreator = std::function<std::shared_ptr<engine::MaterialPropertyBlock>()>;
        MaterialDefine(std::shared_ptr<engine::Material> material, PropertyBlockCreator blockCreator)
            : m_material(std::move(material)), m_blockCreator(std::move(blockCreator)) {}
        const std::shared_ptr<engine::Material>& material() const { return m_material; }
        const PropertyBlockCreator& blockCreator() const { return m_blockCreator; }
        // The material with a new block of its own (null without a creator).
        MaterialInstance instanceOne() const;

    private:
        std::shared_ptr<engine::Material> m_material;
        PropertyBlockCreator m_blockCreator;
    };

    // The three mask materials of one texture.
    struct MaskMaterialDefine {
        std::shared_ptr<MaterialDefine> masker;
        std::shared_ptr<MaterialDefine> directMasked;
        std::shared_ptr<MaterialDefine> inverseMasked;
    };

    struct ExpressionDefine {
        std::shared_ptr<rigmesh::ExpressionData> data; // null when the file could not be read
    };

    // A motion of a group: its data with the description's fades, and the file's own fades here.
    class MotionDefine {
    public:
        // Keeps the data's current fades, writes the given ones into the data, then fixes its length.
        MotionDefine(std::shared_ptr<rigmesh::FadeMotionData> data, float fadeInTime, float fadeOutTime);
        const std::shared_ptr<rigmesh::FadeMotionData>& data() const { return m_data; }
        float fadeInTime() const { return m_fadeInTime; }
        float fadeOutTime() const { return m_fadeOutTime; }
        // The data's motion length becomes the largest key time over its curves (0 without curves).
        void fixMotionLength();
        // The largest key time of the curve, 0 without keys.
        static float maxCurveTime(const engine::AnimationCurve& curve);

    private:
        std::shared_ptr<rigmesh::FadeMotionData> m_data;
        float m_fadeInTime = 0.0f;
        float m_fadeOutTime = 0.0f;
    };

    // What the action control plays.
    struct AnimationDefine {
        struct Channel {
            std::string parameterId;
            rigmesh::BlendMode blendMode = rigmesh::BlendMode::Override;
            engine::AnimationCurve curve;
            float fadeInTime = -1.0f; // -1: the animation's own fade applies
            float fadeOutTime = -1.0f;
        };
        std::string groupName;
        std::string nativeName;
        float fadeInTime = 0.0f;
        float fadeOutTime = 0.0f;
        std::vector<Channel> channels;
        float actionLength = 0.0f;

        // Both need their source's data (null source or data: null).
        static std::shared_ptr<AnimationDefine> fromMotion(const MotionDefine* source, const std::string& groupName);
        static std::shared_ptr<AnimationDefine> fromExpression(const ExpressionDefine* source,
                                                               const std::string& groupName);
    };

    class ParamGroupDefine {
    public:
        explicit ParamGroupDefine(const std::vector<std::string>& paramNames);
        const std::vector<std::string>& paramNames() const { return m_paramNames; }

    private:
        std::vector<std::string> m_paramNames;
    };

    struct PosePartDefine {
        int32_t groupIndex = 0;
        int32_t partIndex = 0;
        std::vector<std::string> Link;
    };

    // The model description's "FileReferences"/"DisplayInfo", read by field name.
    struct LegacyContentsJson {
        struct SerializableFileReferences {
            std::string DisplayInfo;
        };
        SerializableFileReferences FileReferences;
        const std::string& fileReferences() const { return FileReferences.DisplayInfo; }
        // Null for text that is not a JSON object; a missing or wrong-typed field stays empty.
        static std::shared_ptr<LegacyContentsJson> fromJson(std::string_view text);
    };
    // The display-info file: "Parameters" of {"Id", "GroupId", "Name"}, read by field name.
    struct DisplayInfoJson {
        struct Parameter {
            std::string Id;
            std::string GroupId;
            std::string Name;
            const std::string& id() const { return Id; }
            const std::string& groupID() const { return GroupId; }
            const std::string& descName() const { return Name; }
        };
        std::vector<std::shared_ptr<Parameter>> Parameters;
        static std::shared_ptr<DisplayInfoJson> fromJson(std::string_view text);
    };

    struct DataCache {
        std::optional<std::string> name;
        std::shared_ptr<rigmesh::ModelDescription> model3Json;
        std::shared_ptr<LegacyContentsJson> legacyJson;
        std::map<std::string, std::shared_ptr<ExpressionDefine>, std::less<>> expressionDict;
        std::map<std::string, std::vector<std::shared_ptr<MotionDefine>>, std::less<>> motionDict;
        std::map<std::string, std::vector<std::shared_ptr<AnimationDefine>>, std::less<>> animationDict;
        std::shared_ptr<Physics::Live2dCubismPhysics3Json> physics3Json;
        std::optional<std::map<std::string, std::shared_ptr<ParamGroupDefine>, std::less<>>> paramGroupsDict;
        std::shared_ptr<const rigmesh::UserDataFile> userData3Json;
        std::optional<std::vector<std::shared_ptr<MaterialDefine>>> materials;
        std::optional<std::vector<MaskMaterialDefine>> maskMaterials;
        std::shared_ptr<DisplayInfoJson> displayInfoJson;
        std::map<std::string, std::shared_ptr<DisplayInfoJson::Parameter>, std::less<>> displayParamDict;
    };

    using ShaderCreator = std::function<std::shared_ptr<engine::Shader>()>;
    using MaterialInitialer = std::function<void(engine::Material&)>;

    CubismDataAsset() = default;

    // Serialised fields.
    std::string m_modelJsonPath;
    std::vector<PathBinaryPair> m_binaries;
    std::vector<PathTextPair> m_texts;
    std::vector<PathTexturePair> m_textures;
    std::vector<PathMaterialPair> m_materials;
    std::shared_ptr<engine::Material> m_preRenderMaterial;
    std::shared_ptr<engine::Material> m_preMaskMaterial;

    DataCache& ensuredCache();

    const std::string& modelName();
    // The model data bytes ("FileReferences"/"Moc"); null without a model description.
    rigmesh::ByteArray mocBuff();
    // Read once; null (asked again next time) while missing or unreadable.
    std::shared_ptr<rigmesh::ModelDescription> model3Json();
    std::vector<PathTexturePair> sourceTextures() const;
    std::vector<PathTextPair> sourceTexts() const;
    std::vector<PathBinaryPair> sourceBinaries() const;
    // One per "Textures" entry, in order (null elements for textures not found); empty without a
    // model description.
    const std::vector<std::shared_ptr<MaterialDefine>>& materials();
    const std::vector<MaskMaterialDefine>& maskMaterials();

    std::shared_ptr<ExpressionDefine> findExpressionDefine(std::string_view expressionName);
    // The motions of the group (null elements for motions that could not be read), or null.
    const std::vector<std::shared_ptr<MotionDefine>>* findMotionDefine(std::string_view groupName);
    // A negative index picks at random (the engine's shared random source) among the readable
    // definitions; an index at or past the length, or at an unreadable motion, gives null.
    std::shared_ptr<AnimationDefine> findAnimationDefine(std::string_view animationName, int32_t expectedIndex);
    std::shared_ptr<ParamGroupDefine> findParamGroupDefine(std::string_view paramGroupName);
    std::shared_ptr<DisplayInfoJson::Parameter> findParameterDisplayInfo(std::string_view paramId);

    rigmesh::ModelDescription::FileReferences fileReferences();
    const std::vector<rigmesh::ModelDescription::HitArea>* hitAreas();
    std::shared_ptr<const rigmesh::PoseFile> pose3Json();
    std::shared_ptr<const rigmesh::UserDataFile> userData3Json();
    // A new, initialised rig of the physics file (read once, asked again while missing), whose
    // parameters are found through the fetcher; null without a readable physics file.
    std::shared_ptr<Physics::Live2dCubismPhysicsRig>
    createPhysicsRig(std::function<std::shared_ptr<IParameterInterface>(std::string_view)> paramFetcher);

    // The model description reader's loader (see the header comment).
    rigmesh::LoadedAsset loadAssetAtPath(rigmesh::AssetType assetType, const std::string& joinedAssetPath);
    // Binaries first, then texts. Virtual so that a test can watch the reads.
    virtual std::shared_ptr<engine::TextAsset> findContentAtPath(std::string_view assetPath) const;
    virtual std::shared_ptr<engine::Texture2D> findTextureAtPath(std::string_view assetPath) const;
    // A texture under the path, else the text asset under it (binaries first), else null.
    std::shared_ptr<engine::Object> findAndyAtPath(std::string_view assetPath) const;
    std::shared_ptr<MaterialDefine> findMaterialAtPath(const std::string& assetPath);
    std::shared_ptr<MaterialDefine> createPreRenderMaterial(const std::string& assetPath,
                                                            const std::shared_ptr<engine::Material>& expectMaterial,
                                                            const ShaderCreator& shaderCreator,
                                                            const MaterialInitialer& materialInitialer);
    static std::shared_ptr<engine::MaterialPropertyBlock>
    createPreRenderTextrueBlock(const std::shared_ptr<engine::Texture2D>& texture);

    std::shared_ptr<LegacyContentsJson> legacyJson();
    std::shared_ptr<DisplayInfoJson> displayInfoJson();

    // Material set-ups.
    static void EnableNormalBlending(engine::Material& material);
    static void EnableMasked(engine::Material& material);
    static void EnableInvertedMasked(engine::Material& material);

private:
    std::shared_ptr<ExpressionDefine> loadExpression(std::string_view expressionName);
    std::shared_ptr<rigmesh::ExpressionData> loadExpressionAtPath(const std::string& assetPath) const;
    const std::vector<rigmesh::ModelDescription::MotionEntry>* findSerializableMotion(std::string_view groupName);
    std::vector<std::shared_ptr<MotionDefine>>
    loadMotions(const std::vector<rigmesh::ModelDescription::MotionEntry>& entries) const;
    void loadParamGroups();
    std::shared_ptr<Physics::Live2dCubismPhysics3Json> fetchPhysics3Json();
    std::vector<std::shared_ptr<MaterialDefine>> loadMainMaterials();
    std::vector<MaskMaterialDefine> createMaskMaterials();
    void preparedDispalyDict();

    std::unique_ptr<DataCache> m_dataCache;
};

} // namespace l2dfixed
