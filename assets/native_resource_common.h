#pragma once

// NativeResourceCommon: loose image files and their YAML settings files, whose bytes the native
// module supplies through a file-data question (assets/heuristic_invoke.h). Every failure gives
// none and, where stated, leaves its text in the last-error slot (NativeAssetManager::lastError);
// nothing raises. Main thread only, inside the entry point that asked; the module answers the
// questions during the call.
//
// Settings files are UTF-8 YAML (invalid sequences read as U+FFFD). Every document is loaded, the
// first one is read, and its root must be a mapping. Keys are matched exactly and read in this
// order, the first failure ending the reading:
//
//   key                                           kind    prefix in error texts
//   guid                                          scalar  (none)
//   timeCreated                                   number  (none)
//   TextureImporter                               mapping (none)
//   TextureImporter/mipmaps                       mapping textureImporter.
//   TextureImporter/mipmaps/enableMipMap          number  textureImporter.mipmaps.
//   TextureImporter/textureSettings               mapping textureImporter.
//   TextureImporter/textureSettings/wrapMode      number  textureImporter.textureSettings.
//
// A number is a signed 64-bit decimal integer; surrounding white space and a leading sign are
// accepted. A YAML null (an empty value, "~", "null") is a scalar with the empty text. Node kinds
// are named as the reader names them ("Scalar", "Map", "Sequence", "Null").
//
// Limits. The reader recurses once per nesting level, so a settings file is refused before it is
// parsed when it is longer than kMaxMetaBytes or when its nesting may exceed kMaxMetaDepth levels.
// The depth is counted conservatively on the text: per line, flow brackets still open plus twice
// the indentation and the block indicators ("- ", "? ", ": ") of the line. The parser of some
// malformed texts never ends (a ',' where a document's node would start: ",x", "{a: 1},"), so a first
// pass counts its events and refuses a text that yields more than 4 per byte plus 16 ("settings file
// does not parse to an end"). All fail with "YAML[{0}]:{1}({2})" like any failure of the reader.

#include "platform/engine/texture.h"

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Material;
} // namespace engine

class NativeResourceCommon {
public:
    // Converts the bytes of one fetched file (the location given for reference) into an object;
    // T is nullable (a shared pointer or an optional), its empty value meaning none.
    template <class T>
    using FetchFromFunc = std::function<T(std::span<const uint8_t> content, std::string_view fromUrl)>;

    static constexpr size_t kMaxMetaBytes = size_t{1} << 20;
    static constexpr int kMaxMetaDepth = 128;

    // The common header of a settings file.
    class NativeMeta {
    public:
        virtual ~NativeMeta() = default;
        const std::string& guid() const { return m_guid; }
        int64_t timeCreated() const { return m_timeCreated; }
        // Reads "guid" and "timeCreated"; false with errorDesc on the first failure.
        virtual bool loadFrom(const YAML::Node& root, std::optional<std::string>& errorDesc);

    protected:
        std::string m_guid;
        int64_t m_timeCreated = 0;
    };

    // The settings of one texture: mip chain on by default, wrap mode 1 (clamp) by default.
    class NativeTextureMeta : public NativeMeta {
    public:
        bool useMipMap() const { return m_useMipMap != 0; }
        // The low 32 bits as the engine's wrap mode number.
        int32_t warpMode() const { return static_cast<int32_t>(static_cast<uint32_t>(m_warpMode)); }
        bool loadFrom(const YAML::Node& root, std::optional<std::string>& errorDesc) override;
        // New settings read from root; none with errorDesc when a key fails (errorDesc is reset first).
        static std::optional<NativeTextureMeta> createFrom(const YAML::Node& root,
                                                           std::optional<std::string>& errorDesc);

    private:
        int64_t m_useMipMap = 1;
        int64_t m_warpMode = 1;
    };

    // Files.
    // One file-data question for resourceUrl. Bytes (also none at all) go to fetchFrom, whose result
    // is returned and which alone decides about the last-error slot. A failed question sets the slot
    // to the module's text, or "Load[{0}]:Failed From Heuristic" when that text is empty; none.
    template <class T>
    static T createFromUrl(std::string_view resourceUrl, const FetchFromFunc<T>& fetchFrom) {
        std::optional<std::vector<uint8_t>> bytes = fetchBytes(resourceUrl);
        if (!bytes)
            return T{};
        return fetchFrom(*bytes, resourceUrl);
    }
    // A new ARGB32 texture (with a mip chain when useMipMap) decoded from content, with the wrap
    // mode; none when the decoder fails or the image has no pixels. No last-error text.
    static std::shared_ptr<engine::Texture2D> FetchTexture2DFromWWW(std::span<const uint8_t> content,
                                                                    std::string_view fromUrl, bool useMipMap,
                                                                    int32_t warpMode);
    // The first document's root mapping; none with "YAML[{0}]:{1}({2})" (failure type, message,
    // fromUrl), "YAML Documents Not Found:{0}" or "YAML Can Not Convert Document Root To Mapping:{0}".
    static std::optional<YAML::Node> FetchMetaFromWWW(std::span<const uint8_t> content, std::string_view fromUrl);

    // Textures.
    // A loose texture with these settings; none when the file or its decoding fails.
    static std::shared_ptr<engine::Texture2D> CreateTexture2DParamed(std::string_view resourcePath, bool useMipMap,
                                                                     int32_t warpMode);
    // A loose texture with the settings of its settings file. textureMeta is none unless the
    // settings were read (then it holds them, also when the texture fails afterwards).
    static std::shared_ptr<engine::Texture2D> CreateTexture2DWithMeta(std::string_view resourcePath,
                                                                      std::string_view metaPath,
                                                                      std::optional<NativeTextureMeta>& textureMeta);

    // Keys.
    // The child of the mapping under the first scalar key equal to key; none when there is none
    // (also for a node that is not a mapping).
    static std::optional<YAML::Node> findNode(const YAML::Node& mapping, std::string_view key);
    // The child of kind wanted (Scalar also takes Null); false with "YAML {0} Key[{1}{2}] Not Found"
    // or "YAML {0} Key[{1}{2}] Unexpected: {3}" in errorDesc. result is none on false.
    static bool storeNodeKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc, std::string_view key,
                             YAML::NodeType::value wanted, std::optional<YAML::Node>& result,
                             std::optional<std::string_view> rootRelate);
    static bool storeStringKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc, std::string_view key,
                               std::string& result, std::optional<std::string_view> rootRelate);
    // result is 0 unless the number parses; "YAML cannot convert number Key[{0}{1}]:{2}" otherwise.
    static bool storeNumberKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc, std::string_view key,
                               int64_t& result, std::optional<std::string_view> rootRelate);
    // The reader's name of a node kind.
    static std::string_view kindName(YAML::NodeType::value kind);
    // A signed 64-bit decimal integer (white space around it and a leading sign accepted); none with
    // outMessage for anything else or a value out of range.
    static std::optional<int64_t> parseInt64(std::string_view text, std::string& outMessage);

    // Materials.
    // A new material on the shader registered under the name; none with "Shader Not Found:{0}".
    static std::shared_ptr<engine::Material> directMaterial(std::string_view shaderName);

private:
    // The bytes of one file-data question; none with the last-error text set.
    static std::optional<std::vector<uint8_t>> fetchBytes(std::string_view resourceUrl);
};
