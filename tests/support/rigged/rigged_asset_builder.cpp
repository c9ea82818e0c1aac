/*
 * Collects paths and engine objects in four tables and copies them into a data asset when build()
 * calls fill(). The folder constructor sends what it reads through the same add methods that a
 * test chains by hand, so fixture files and data made in code can be mixed in one builder. Adding
 * appends without looking for an earlier entry of the same path. The recording asset logs a lookup
 * first and then leaves the search itself to its base class.
 */
#include "tests/support/rigged/rigged_asset_builder.h"

#include "platform/engine/text_asset.h"
#include "platform/engine/texture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nh::test {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Throwing here keeps a missing fixture from passing as an empty one.
    if (!in)
        throw std::runtime_error("cannot read fixture " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::shared_ptr<engine::TextAsset> RecordingCubismDataAsset::findContentAtPath(std::string_view assetPath) const {
    // The path is noted before the search, so a lookup that finds nothing is recorded too.
    reads.push_back("content:" + std::string(assetPath));
    // The qualified name calls the base version directly; a plain call would be virtual and come
    // back here without end.
    return CubismDataAsset::findContentAtPath(assetPath);
}

std::shared_ptr<engine::Texture2D> RecordingCubismDataAsset::findTextureAtPath(std::string_view assetPath) const {
    reads.push_back("texture:" + std::string(assetPath));
    return CubismDataAsset::findTextureAtPath(assetPath);
}

RiggedAssetBuilder::RiggedAssetBuilder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting gives the tables the same order on every
    // machine.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string path = std::filesystem::relative(file, folder).generic_string();
        std::string content = readFile(file);
        if (endsWith(path, ".texture")) {
            std::istringstream size(content);
            int width = 0;
            int height = 0;
            size >> width >> height;
            // 8 is the length of ".texture", so "a.png.texture" holding "4 2" becomes the 4 x 2
            // texture "a.png".
            addTexture(path.substr(0, path.size() - 8), width, height);
        } else if (endsWith(path, ".bin")) {
            addBinary(path.substr(0, path.size() - 4), std::vector<std::uint8_t>(content.begin(), content.end()));
        } else {
            addText(path, content);
        }
    }
}

RiggedAssetBuilder& RiggedAssetBuilder::modelJsonPath(std::string path) {
    m_modelJsonPath = std::move(path);
    return *this;
}

RiggedAssetBuilder& RiggedAssetBuilder::addText(std::string path, std::string_view text) {
    m_texts.push_back({std::move(path), engine::TextAsset::create(text)});
    return *this;
}

RiggedAssetBuilder& RiggedAssetBuilder::addBinary(std::string path, std::vector<std::uint8_t> bytes) {
    m_binaries.push_back({std::move(path), engine::TextAsset::fromBytes(std::move(bytes))});
    return *this;
}

RiggedAssetBuilder& RiggedAssetBuilder::addTexture(std::string path, int width, int height) {
    auto texture = engine::Texture2D::create(width, height);
    // The name is set while path still holds its text; the next line moves it away.
    texture->setName(path);
    m_textures.push_back({std::move(path), std::move(texture)});
    return *this;
}

RiggedAssetBuilder& RiggedAssetBuilder::addMaterial(std::string path, std::shared_ptr<engine::Material> material) {
    m_materials.push_back({std::move(path), std::move(material)});
    return *this;
}

// The tables are copied, not moved, so one builder can build several assets.
void RiggedAssetBuilder::fill(l2dfixed::CubismDataAsset& asset) const {
    asset.m_modelJsonPath = m_modelJsonPath;
    asset.m_binaries = m_binaries;
    asset.m_texts = m_texts;
    asset.m_textures = m_textures;
    asset.m_materials = m_materials;
}

} // namespace nh::test
