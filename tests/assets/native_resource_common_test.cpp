// Loose images and their YAML settings files, fetched from the scripted native module: the settings
// table with each row's last-error text, the file question's failures, image decoding and the
// signed 64-bit number reader.

#include "assets/native_resource_common.h"

#include "assets/native_asset_manager.h"
#include "platform/engine/material.h"
#include "platform/engine/shader.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Bytes = std::vector<uint8_t>;
using Meta = NativeResourceCommon::NativeTextureMeta;

// Copies by length, so zero bytes inside a std::string survive. A string literal, in contrast,
// ends at its first zero byte.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Encodes a real image filled with one opaque colour. A size of 0 x 0 is also passed, to get an
// image without pixels.
Bytes pngOf(int width, int height) {
    auto texture = engine::Texture2D::create(width, height, engine::TextureFormat::RGBA32, false);
    texture->fill(engine::Color32{10, 20, 30, 255});
    return texture->encodeToPNG();
}

// A settings file with every key; fields replaces "{guid}", "{time}", "{mip}" and "{wrap}".
std::string metaText(std::string guid = "abc", std::string time = "1700000000", std::string mip = "1",
                     std::string wrap = "1") {
    // The values are pasted in unquoted, so an argument can change the YAML structure: "{a: 1}"
    // makes guid a mapping, "[1]" makes timeCreated a list, and "" leaves the value empty.
    return "fileFormatVersion: 2\n"
           "guid: " + guid + "\n"
           "timeCreated: " + time + "\n"
           "TextureImporter:\n"
           "  mipmaps:\n"
           "    enableMipMap: " + mip + "\n"
           "  textureSettings:\n"
           "    wrapMode: " + wrap + "\n";
}

// The settings text with one line (found by its start) replaced.
std::string replaceLine(const std::string& text, std::string_view start, std::string_view by) {
    // The start must occur in the text, since the first match is taken and a missing one ends in
    // an out-of-range exception. It should include the indentation, because whatever stands before
    // the match is kept.
    const size_t at = text.find(start);
    const size_t end = text.find('\n', at);
    // The rest begins at the line break, so the replacement needs none of its own. With "guid:"
    // and "other: 1", the line "guid: abc" becomes "other: 1".
    return text.substr(0, at) + std::string(by) + text.substr(end);
}

// Repeats the opening text and then the closing one: "[" and "]" at depth 3 give "[[[]]]", while
// "- " with an empty close gives "- - - ".
std::string nested(std::string_view open, std::string_view close, size_t depth) {
    std::string text;
    // Reserves the exact final size, as the rows use a depth of 100,000.
    text.reserve(depth * (open.size() + close.size()));
    for (size_t i = 0; i < depth; ++i)
        text += open;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Gives each test a fresh host and a valid 8 x 4 image at ui/a.png, so that a test has to script
// just the settings file or override the image.
class NativeResourceCommonTest : public ::testing::Test {
protected:
    // The host is a member and therefore constructed before this body runs, which already needs
    // the resolver.
    NativeResourceCommonTest() { resolver().files["ui/a.png"] = {.bytes = pngOf(8, 4)}; }
    static FakeResolver& resolver() { return AssetsHost::resolver(); }
    // The placeholder keeps a missing error apart from an error with an empty text.
    static std::string lastError() { return NativeAssetManager::lastError().value_or("<none>"); }
    // The texture of ui/a.png with the settings text at ui/a.meta.
    static std::shared_ptr<engine::Texture2D> loadWith(const std::string& settings, std::optional<Meta>& meta) {
        resolver().files["ui/a.meta"] = {.bytes = bytesOf(settings)};
        // Clears the text of the previous row, which would otherwise pass for an error of this
        // load.
        NativeAssetManager::setLastError(std::nullopt);
        return NativeResourceCommon::CreateTexture2DWithMeta("ui/a.png", "ui/a.meta", meta);
    }
    AssetsHost host;
};

// Loads the same valid image with different settings texts, so a failure can come only from the
// settings. The messages are compared in full, including the path or the key.
TEST_F(NativeResourceCommonTest, SettingsFilesAreReadOrRefusedWithTheirTexts) {
    struct Row {
        const char* name;
        std::string settings;
        std::string error; // empty: the settings are read
    };
    const std::string full = metaText();
    // The filler sits in a YAML comment after valid settings, so nothing but the size can cause
    // the refusal.
    const std::string oversized = full + "# " + std::string(NativeResourceCommon::kMaxMetaBytes, 'x') + "\n";
    std::string garbage;
    // 167 is odd, so the formula runs through the 256 byte values once in 256 steps, and twice in
    // 512. The bytes are the same on each run, which keeps the line and column in the expected
    // message stable.
    for (int i = 0; i < 512; ++i)
        garbage.push_back(char((i * 167 + 13) & 0xFF));
    // The rows go from the document as a whole to its root, then to missing keys, keys of the
    // wrong kind, numbers, and finally depth, stray commas and size. Nested keys are reported with
    // a lower-case "textureImporter." prefix, although the file's key is "TextureImporter".
    // Numbers are read from the scalar's text: "+12" and a quoted "  7 " pass, while
    // 9223372036854775808 is one more than the signed 64-bit maximum. A comma is fine inside a
    // plain scalar but refused where it leaves the parser without an end.
    const Row rows[] = {
        {"empty file", "", "YAML Documents Not Found:ui/a.meta"},
        {"white space only", " \n\t\n  ", "YAML Documents Not Found:ui/a.meta"},
        {"a comment only", "# nothing\n", "YAML Documents Not Found:ui/a.meta"},
        {"list root", "- a\n- b\n", "YAML Can Not Convert Document Root To Mapping:ui/a.meta"},
        {"scalar root", "just text\n", "YAML Can Not Convert Document Root To Mapping:ui/a.meta"},
        {"two documents, the first read", full + "---\n- second\n", ""},
        {"two documents, the first a list", "--- [1]\n---\n" + full,
         "YAML Can Not Convert Document Root To Mapping:ui/a.meta"},
        {"broken flow", "guid: [a, b\n",
         "YAML[YAML::ParserException]:yaml-cpp: error at line 2, column 1: end of sequence flow not found"
         "(ui/a.meta)"},
        {"guid missing", replaceLine(full, "guid:", "other: 1"), "YAML Scalar Key[guid] Not Found"},
        {"timeCreated missing", replaceLine(full, "timeCreated:", "other: 1"), "YAML Scalar Key[timeCreated] Not Found"},
        {"TextureImporter missing", "guid: a\ntimeCreated: 1\ntextureImporter: {}\n",
         "YAML Map Key[TextureImporter] Not Found"},
        {"mipmaps missing", replaceLine(full, "  mipmaps:", "  mipmap:"), "YAML Map Key[textureImporter.mipmaps] Not Found"},
        {"enableMipMap missing", replaceLine(full, "    enableMipMap:", "    EnableMipMap: 1"),
         "YAML Scalar Key[textureImporter.mipmaps.enableMipMap] Not Found"},
        {"textureSettings missing", replaceLine(replaceLine(full, "  textureSettings:", "  other:"), "    wrapMode:", "    x: 1"),
         "YAML Map Key[textureImporter.textureSettings] Not Found"},
        {"wrapMode missing", replaceLine(full, "    wrapMode:", "    wrap: 1"),
         "YAML Scalar Key[textureImporter.textureSettings.wrapMode] Not Found"},
        {"guid a mapping", metaText("{a: 1}"), "YAML Scalar Key[guid] Unexpected: Map"},
        {"timeCreated a list", metaText("abc", "[1]"), "YAML Scalar Key[timeCreated] Unexpected: Sequence"},
        {"TextureImporter a scalar", "guid: a\ntimeCreated: 1\nTextureImporter: 3\n",
         "YAML Map Key[TextureImporter] Unexpected: Scalar"},
        {"mipmaps a scalar", replaceLine(replaceLine(full, "  mipmaps:", "  mipmaps: 1"), "    enableMipMap:", "  x: 1"),
         "YAML Map Key[textureImporter.mipmaps] Unexpected: Scalar"},
        {"enableMipMap a mapping", metaText("abc", "1", "{on: 1}"),
         "YAML Scalar Key[textureImporter.mipmaps.enableMipMap] Unexpected: Map"},
        {"textureSettings a list", replaceLine(replaceLine(full, "  textureSettings:", "  textureSettings: [1]"),
                                               "    wrapMode:", "  x: 1"),
         "YAML Map Key[textureImporter.textureSettings] Unexpected: Sequence"},
        {"wrapMode a list", metaText("abc", "1", "1", "[0]"),
         "YAML Scalar Key[textureImporter.textureSettings.wrapMode] Unexpected: Sequence"},
        {"the first failing key ends the reading", "guid: [1]\n", "YAML Scalar Key[guid] Unexpected: Sequence"},
        {"timeCreated 12x", metaText("abc", "12x"),
         "YAML cannot convert number Key[timeCreated]:'12x' is not a decimal integer"},
        {"timeCreated +12", metaText("abc", "+12"), ""},
        {"timeCreated '  7 '", metaText("abc", "'  7 '"), ""},
        {"timeCreated past the range", metaText("abc", "9223372036854775808"),
         "YAML cannot convert number Key[timeCreated]:'9223372036854775808' is out of the signed 64-bit range"},
        {"wrapMode empty", metaText("abc", "1", "1", ""),
         "YAML cannot convert number Key[textureImporter.textureSettings.wrapMode]:'' is not a decimal integer"},
        {"flow nesting 100,000 deep", "guid: " + nested("[", "]", 100000) + "\n",
         "YAML[YAML::ParserException]:settings file nested more than 128 levels deep(ui/a.meta)"},
        {"block nesting 100,000 deep", nested("- ", "", 100000) + "x\n",
         "YAML[YAML::ParserException]:settings file nested more than 128 levels deep(ui/a.meta)"},
        {"explicit keys 100,000 deep", nested("? ", "", 100000) + "x\n",
         "YAML[YAML::ParserException]:settings file nested more than 128 levels deep(ui/a.meta)"},
        {"a comma where the document starts", ",x\n",
         "YAML[YAML::ParserException]:settings file does not parse to an end(ui/a.meta)"},
        {"a comma after a flow mapping", "{guid: a}, x\n",
         "YAML[YAML::ParserException]:settings file does not parse to an end(ui/a.meta)"},
        {"a comma after a quoted scalar", "'a',\n",
         "YAML[YAML::ParserException]:settings file does not parse to an end(ui/a.meta)"},
        {"commas inside a plain scalar", full + "other: a, b,\n", ""},
        {"past the size limit", oversized,
         "YAML[YAML::ParserException]:settings file of " + std::to_string(oversized.size()) +
             " bytes, more than 1048576(ui/a.meta)"},
        {"binary garbage", garbage,
         "YAML[YAML::ParserException]:yaml-cpp: error at line 2, column 44: unknown escape character: \xEF"
         "(ui/a.meta)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so settings from an earlier row cannot satisfy the check.
        std::optional<Meta> meta;
        std::shared_ptr<engine::Texture2D> texture = loadWith(row.settings, meta);
        if (row.error.empty()) {
            // Stops the test when a row that should load does not.
            ASSERT_TRUE(texture);
            ASSERT_TRUE(meta);
            EXPECT_EQ(lastError(), "<none>");
        } else {
            // Refused settings give neither a texture nor partly filled settings, even though the
            // image itself is valid.
            EXPECT_FALSE(texture);
            EXPECT_FALSE(meta);
            EXPECT_EQ(lastError(), row.error);
        }
    }
}

// Follows the values from the settings text to the texture and to the returned settings object.
// Zero turns the mip chain off, and the other values used, 1, 2 and -1, turn it on.
TEST_F(NativeResourceCommonTest, SettingsGiveTheTexturesMipChainAndWrapMode) {
    struct Row {
        std::string mip, wrap, time;
        bool mipChain;
        engine::TextureWrapMode mode;
        int64_t timeCreated;
    };
    // In the last row 4294967299 is 2^32 + 3; the low 32 bits leave 3, which is MirrorOnce. The
    // creation times cover both ends of the signed 64-bit range, and they keep their full width
    // where the wrap mode does not.
    const Row rows[] = {
        {"0", "0", "+12", false, engine::TextureWrapMode::Repeat, 12},
        {"2", "1", "'  7 '", true, engine::TextureWrapMode::Clamp, 7},
        {"-1", "2", "-9223372036854775808", true, engine::TextureWrapMode::Mirror, INT64_MIN},
        // Only the low 32 bits are the mode.
        {"1", "4294967299", "9223372036854775807", true, engine::TextureWrapMode::MirrorOnce, INT64_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mip + "/" + row.wrap);
        std::optional<Meta> meta;
        std::shared_ptr<engine::Texture2D> texture = loadWith(metaText("0f1e", row.time, row.mip, row.wrap), meta);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->hasMipChain(), row.mipChain);
        EXPECT_EQ(texture->wrapMode(), row.mode);
        // The image was encoded from an RGBA32 texture, so the format comes from the loader and
        // not from the source.
        EXPECT_EQ(texture->format(), engine::TextureFormat::ARGB32);
        EXPECT_EQ(texture->width(), 8);
        EXPECT_EQ(texture->height(), 4);
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->guid(), "0f1e");
        EXPECT_EQ(meta->timeCreated(), row.timeCreated);
        // The settings object reports the mip setting as a yes or no; the number -1 from the file
        // reads as true.
        EXPECT_EQ(meta->useMipMap(), row.mipChain);
    }
}

// Separates failures of the settings question from failures of the image. Settings come first, so
// a failing image still leaves the caller with the settings that were read.
TEST_F(NativeResourceCommonTest, FailedQuestionsAndImagesLeaveTheirTexts) {
    struct Row {
        const char* name;
        // An empty optional leaves the path out of the script, unlike an empty FileScript, which
        // is a known file without bytes or error.
        std::optional<FakeResolver::FileScript> settings; // none: the location is unknown (-1)
        std::optional<FakeResolver::FileScript> image;
        // Whether the settings output is filled although no texture comes back.
        bool metaRead;
        std::string error;
    };
    // The error text depends on what the module gave. An empty text is wrapped with the path, no
    // text gives the bare "Failed From Heuristic", and the module's own error is passed on
    // unchanged. An image without bytes or with undecodable ones sets no error, so "earlier"
    // remains. The corrupt image starts with a correct PNG signature, so looking at the signature
    // alone would not catch it.
    const Row rows[] = {
        {"settings question with an empty text", FakeResolver::FileScript{.plainResult = "", .answer = -1},
         std::nullopt, false, "Load[ui/a.meta]:Failed From Heuristic"},
        {"settings question with no text", std::nullopt, std::nullopt, false, "Failed From Heuristic"},
        {"settings question with the module's text", FakeResolver::FileScript{.errorResult = "no such file"},
         std::nullopt, false, "no such file"},
        {"image with no bytes and no error", FakeResolver::FileScript{.bytes = bytesOf(metaText())},
         FakeResolver::FileScript{}, true, "earlier"},
        {"corrupt image", FakeResolver::FileScript{.bytes = bytesOf(metaText())},
         FakeResolver::FileScript{.bytes = bytesOf("\x89PNG\r\n\x1a\n garbage")}, true, "earlier"},
        {"image question failing", FakeResolver::FileScript{.bytes = bytesOf(metaText())}, std::nullopt, true,
         "Failed From Heuristic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both paths are cleared first, because the fixture's image or the files of an earlier row
        // would otherwise answer for a row that leaves them unknown.
        resolver().files.erase("ui/a.meta");
        resolver().files.erase("ui/a.png");
        if (row.settings)
            resolver().files["ui/a.meta"] = *row.settings;
        if (row.image)
            resolver().files["ui/a.png"] = *row.image;
        // A known old text shows whether the load replaced the last error or left it alone. After
        // a null texture the last error can therefore belong to an earlier call.
        NativeAssetManager::setLastError("earlier");
        std::optional<Meta> meta;
        EXPECT_FALSE(NativeResourceCommon::CreateTexture2DWithMeta("ui/a.png", "ui/a.meta", meta));
        EXPECT_EQ(meta.has_value(), row.metaRead);
        EXPECT_EQ(lastError(), row.error);
    }
}

// Decodes bytes without a settings file. An image without pixels counts as a failure, the same as
// empty bytes or plain text.
TEST_F(NativeResourceCommonTest, ImagesDecodeOnlyWithPixels) {
    struct Row {
        const char* name;
        Bytes bytes;
        bool decoded;
    };
    const Row rows[] = {
        {"png", pngOf(3, 2), true},
        {"0 x 0 image", pngOf(0, 0), false},
        {"empty bytes", {}, false},
        {"text", bytesOf("not an image"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The last argument is the wrap mode as a number; 2 is expected to arrive as Mirror.
        std::shared_ptr<engine::Texture2D> texture =
            NativeResourceCommon::FetchTexture2DFromWWW(row.bytes, "x.png", true, 2);
        EXPECT_EQ(texture != nullptr, row.decoded);
        // A refused image has no texture to ask for its wrap mode.
        if (texture)
            EXPECT_EQ(texture->wrapMode(), engine::TextureWrapMode::Mirror);
    }
}

// The reader takes white space around the number and one sign directly before the digits. Spaces
// inside, a second sign, a hexadecimal prefix or a decimal point are refused.
TEST_F(NativeResourceCommonTest, NumbersAreSigned64BitDecimals) {
    struct Row {
        const char* text;
        std::optional<int64_t> value;
    };
    // The limits are tested on both sides: -9223372036854775808 is read, and -9223372036854775809,
    // one lower, is not. Twenty nines would not even fit into an unsigned 64-bit number, so the
    // overflow has to be noticed while reading and not from a wrapped result.
    const Row rows[] = {
        {"0", 0}, {"-0", 0}, {" \t42\r\n", 42}, {"+7", 7}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"- 1", std::nullopt},
        {"1 2", std::nullopt}, {"0x10", std::nullopt}, {"1.0", std::nullopt}, {"++1", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts empty for each row, because the check below relies on it being filled exactly
        // when no value is returned.
        std::string message;
        EXPECT_EQ(NativeResourceCommon::parseInt64(row.text, message), row.value);
        EXPECT_EQ(message.empty(), row.value.has_value());
    }
}

TEST_F(NativeResourceCommonTest, DirectMaterialNeedsARegisteredShader) {
    // The material can be built only from a shader known by name, so it is registered first.
    engine::Shader::add("UI/Tinted");
    std::shared_ptr<engine::Material> material = NativeResourceCommon::directMaterial("UI/Tinted");
    ASSERT_TRUE(material);
    // The material must use the registered shader itself, found under the same name.
    EXPECT_EQ(material->shader(), engine::Shader::find("UI/Tinted"));
    EXPECT_FALSE(NativeResourceCommon::directMaterial("UI/Missing"));
    // The missing name is part of the text, so the caller can report it without keeping it.
    EXPECT_EQ(lastError(), "Shader Not Found:UI/Missing");
    // The registry is shared beyond this test; emptying it keeps "UI/Tinted" from being found by
    // later ones.
    engine::Shader::resetRegistry();
}

} // namespace
