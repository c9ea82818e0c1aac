#pragma once

// Model assets: the abstract ModelDataAsset that every character model is loaded as, its two
// contract shapes (ModelAssetMeshBased for back ends with a mesh of their own, ModelAssetTextureBased
// for a flat textured quad), and the concrete TextureModelDataAsset.
//
// An asset is the factory of the runtime implements its hosts drive (createRendererImplement for a
// scene host, createCanvasImplement for a UI host; none from the bases), the source of the animator
// controller a host puts on its node, and the owner of a placement contract.
//
// Content versioning: an implement takes uniformFlag() when it builds its caches and later asks
// isContentModified(tag); resetContract and TextureModelDataAsset::create mark the content
// modified, so every tag taken before stops validating. A mark that never handed out a tag reports
// every tag modified.
//
// Each class registers its type under its own short name ("ModelDataAsset", "TextureModelDataAsset",
// ...), which the host's miss line and the asset pipeline's handle tags read (type().name()).
// Textures, skeleton data and rigged data an asset refers to are shared, never owned by it.

#include "models/core/runtime_model_implement.h"
#include "platform/engine/math.h"
#include "platform/engine/rect.h"
#include "platform/engine/scriptable_asset.h"
#include "util/uniform_mark.h"

#include <memory>

namespace engine {
class RuntimeAnimatorController;
class Texture;
} // namespace engine

class ModelDataAsset : public engine::ScriptableAsset {
    ENGINE_OBJECT(ModelDataAsset)
public:
    // A placement contract: the model's size in contract units (clip size or pixel size).
    class IContract {
    public:
        virtual ~IContract() = default;
        virtual engine::Vector2 dimension() const = 0;
    };

    // Implements, bound to the host's parameter source. Null when the asset has none for that host.
    virtual std::shared_ptr<RuntimeModelImplement>
    createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source);
    virtual std::shared_ptr<RuntimeModelImplement>
    createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source);
    // The controller a host puts on its node's animator (may be null).
    virtual std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() = 0;
    // A copy of the placement contract.
    virtual std::unique_ptr<IContract> getContract() const = 0;

    // Content versioning.
    // The current tag; a new one is made when the mark has none.
    SystemUtility::UniformTag uniformFlag() { return m_validateFlag.tag(); }
    bool isContentModified(SystemUtility::UniformTag uniformFlag) const { return !m_validateFlag.validate(uniformFlag); }
    void markContentModified() { m_validateFlag.setDirty(); }

protected:
    ModelDataAsset() = default;

    SystemUtility::UniformMark m_validateFlag;
};

// The placement contracts live at namespace scope so that lower layers can name them ahead
// (host/third_party_model.h); ModelAssetMeshBased::CommonContract and
// ModelAssetTextureBased::CommonContract are their names in use.

// The clip rectangle in model pixels, its anchor (fractions from the left and bottom edges) and
// the factor to the pixels of the render texture a UI host draws into.
struct MeshBasedCommonContract final : ModelDataAsset::IContract {
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    engine::Vector2 rectPivot;
    float resolutionScale = 0.0f;

    constexpr MeshBasedCommonContract() = default;
    constexpr MeshBasedCommonContract(float clipWidth_, float clipHeight_, engine::Vector2 rectPivot_, float resolutionScale_)
        : clipWidth(clipWidth_), clipHeight(clipHeight_), rectPivot(rectPivot_), resolutionScale(resolutionScale_) {}
    static const MeshBasedCommonContract zero;
    static const MeshBasedCommonContract defaulted;

    engine::Vector2 dimension() const override { return clipSize(); }
    engine::Vector2 clipSize() const { return {clipWidth, clipHeight}; }
    engine::Vector2 getResolution() const { return {clipWidth * resolutionScale, clipHeight * resolutionScale}; }
    // The clip (or resolution-sized) rectangle with the flipped pivot at the origin.
    engine::Rect getClipRect(bool flipX, bool flipY) const;
    engine::Rect getVertexRect(bool flipX, bool flipY) const;

    friend bool operator==(const MeshBasedCommonContract& a, const MeshBasedCommonContract& b) {
        return a.clipWidth == b.clipWidth && a.clipHeight == b.clipHeight && a.rectPivot == b.rectPivot &&
               a.resolutionScale == b.resolutionScale;
    }
};

// The quad in pixels, its anchor, and the part of the texture it shows (0..1).
struct TextureBasedCommonContract final : ModelDataAsset::IContract {
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    engine::Vector2 rectPivot;
    engine::Rect uvRect;

    constexpr TextureBasedCommonContract() = default;
    constexpr TextureBasedCommonContract(float pixelWidth_, float pixelHeight_, engine::Vector2 rectPivot_, engine::Rect uvRect_)
        : pixelWidth(pixelWidth_), pixelHeight(pixelHeight_), rectPivot(rectPivot_), uvRect(uvRect_) {}
    static const TextureBasedCommonContract defaulted;

    engine::Vector2 dimension() const override { return pixelSize(); }
    engine::Vector2 pixelSize() const { return {pixelWidth, pixelHeight}; }
    // The quad with the pivot at the origin; flips are the texture implement's.
    engine::Rect getVertexRect() const;

    friend bool operator==(const TextureBasedCommonContract& a, const TextureBasedCommonContract& b) {
        return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight && a.rectPivot == b.rectPivot &&
               a.uvRect == b.uvRect;
    }
};

class ModelAssetMeshBased : public ModelDataAsset {
    ENGINE_OBJECT(ModelAssetMeshBased)
public:
    using CommonContract = MeshBasedCommonContract;

    std::unique_ptr<IContract> getContract() const override { return std::make_unique<CommonContract>(m_commonContract); }
    const CommonContract& baseContract() const { return m_commonContract; }
    // Replaces the contract and marks the content modified.
    void resetContract(const CommonContract& canvasContract);

protected:
    ModelAssetMeshBased();

    CommonContract m_commonContract;
};

class ModelAssetTextureBased : public ModelDataAsset {
    ENGINE_OBJECT(ModelAssetTextureBased)
public:
    using CommonContract = TextureBasedCommonContract;

    std::unique_ptr<IContract> getContract() const override { return std::make_unique<CommonContract>(m_commonContract); }
    const CommonContract& baseContract() const { return m_commonContract; }
    // Replaces the contract and marks the content modified.
    void resetContract(const CommonContract& meshContract);

protected:
    ModelAssetTextureBased();

    CommonContract m_commonContract;
};

// A texture (or a part of it) shown as a flat quad. Its implements are the texture model's, which
// lives above this library: the models library fills the slot (setImplementMaker) when its model
// factory is made; until then both create operations give none.
class TextureModelDataAsset final : public ModelAssetTextureBased {
    ENGINE_OBJECT(TextureModelDataAsset)
public:
    using ImplementMaker = std::shared_ptr<RuntimeModelImplement> (*)(
        TextureModelDataAsset& asset, std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source,
        bool isCanvasMode);

    TextureModelDataAsset() = default;
    // A new asset with the texture, a copy of the contract and the controller; content marked modified.
    static std::shared_ptr<TextureModelDataAsset> create(std::shared_ptr<engine::Texture> texture,
                                                         const CommonContract& contract,
                                                         std::shared_ptr<engine::RuntimeAnimatorController> animatorController);

    std::shared_ptr<RuntimeModelImplement>
    createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<RuntimeModelImplement>
    createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override;
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return m_animatorController; }

    const std::shared_ptr<engine::Texture>& textureAsset() const { return m_textureAsset; }

    static void setImplementMaker(ImplementMaker maker) { s_implementMaker = maker; }

private:
    std::shared_ptr<engine::Texture> m_textureAsset;
    std::shared_ptr<engine::RuntimeAnimatorController> m_animatorController;
    static inline ImplementMaker s_implementMaker = nullptr;
};
