#pragma once
// Rigged-model data assets for tests, made from a fixture folder and from code.
//
// A fixture folder holds the model's files under their table paths: a file named "<path>.texture"
// holding "width height" is the texture "<path>" of that size; a file named "<path>.bin" is the
// binary "<path>"; every other file is the text "<path>". Model bytes are usually made in code
// (nh::test::writeRigMeshModel) and added with addBinary.
//
// RecordingCubismDataAsset notes every table lookup (texts and binaries as "content:<path>",
// textures as "texture:<path>"), in order, so a test can check what an asset reads and when.
#include "models/rigged/cubism_data_asset.h"
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
namespace nh::test {
class RecordingCubismDataAsset final : public l2dfixed::CubismDataAsset {
public:
    std::shared_ptr<engine::TextAsset> findContentAtPath(std::string_view assetPath) const override;
    std::shared_ptr<engine::Texture2D> findTextureAtPath(std::string_view assetPath) const override;
    mutable std::vector<std::string> reads;
};
class RiggedAssetBuilder {
public:
    RiggedAssetBuilder() = default;
    // Every file of the folder (sub-folders included), keyed by its path relative to the folder.
    explicit RiggedAssetBuilder(const std::filesystem::path& folder);
    RiggedAssetBuilder& modelJsonPath(std::string path);
    RiggedAssetBuilder& addText(std::string path, std::string_view text);
    RiggedAssetBuilder& addBinary(std::string path, std::vector<std::uint8_t> bytes);
    RiggedAssetBuilder& addTexture(std::string path, int width = 4, int height = 4);
    RiggedAssetBuilder& addMaterial(std::string path, std::shared_ptr<engine::Material> material);
    // Fills a new asset of type T (a CubismDataAsset) with the tables in the order they were added.
    template <typename T = l2dfixed::CubismDataAsset>
    std::shared_ptr<T> build() const {
        auto asset = std::make_shared<T>();
        fill(*asset);
        return asset;
    }
private:
    void fill(l2dfixed::CubismDataAsset& asset) const;
    std::string m_modelJsonPath;
    std::vector<l2dfixed::CubismDataAsset::PathBinaryPair> m_binaries;
    std::vector<l2dfixed::CubismDataAsset::PathTextPair> m_texts;
    std::vector<l2dfixed::CubismDataAsset::PathTexturePair> m_textures;
    std::vector<l2dfixed::CubismDataAsset::PathMaterialPair> m_materials;
};
} // namespace nh::test
