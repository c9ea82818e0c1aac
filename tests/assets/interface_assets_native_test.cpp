// The native asset entry points by registered name: cache release and test, operating-system
// fonts, loose textures with flags or settings files, sprites cut from textures, sprite-frame
// sequences and model loads through the launcher's model factory.

#include "assets/interface_assets.h"

#include "assets/asset_signs.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/core/sprite_frames.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;
using Bytes = std::vector<uint8_t>;
namespace AI = NativeImplement::AssetsInvoke;

using nh::test::textOrZero;
// A view made from a plain literal ends at its first 0 byte, so this suits the texts used here;
// bytes with a 0 inside would need an explicit length.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Encodes a picture of one colour with the engine itself, so the load under test gets a real PNG
// of the wanted size. The tests look at sizes and settings, not at the pixels.
Bytes pngOf(int width, int height) {
    auto texture = engine::Texture2D::create(width, height, engine::TextureFormat::RGBA32, false);
    texture->fill(engine::Color32{200, 100, 50, 255});
    return texture->encodeToPNG();
}

// The CRC-32 that PNG uses for its chunks, computed bit by bit: the register starts with all bits
// set and is inverted at the end. Speed does not matter here, as only 17 bytes are summed.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the lowest bit from 0 gives a mask: a 1 becomes all ones and lets the
        // polynomial through, a 0 stays 0 and leaves the plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares width x height (its checksum mended) over a 1 x 1 image's data.
Bytes pngDeclaring(uint32_t width, uint32_t height) {
    // Starts from a valid file, so the declared size is the only thing that is wrong with the
    // result.
    Bytes png = pngOf(1, 1);
    // Signature (8), IHDR length (4) and type (4): the width starts at 16, the checksum at 29.
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the highest byte first. For a width of 100000, which is
        // 0x000186A0, the four rounds write 00, 01, 86 and A0 to positions 16 to 19; the height
        // follows at 20 to 23.
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
    // position 12, ending just before 29. Left as it was, it would no longer match, and a decoder
    // could refuse the file for that instead of for its size.
    const uint32_t crc = crc32(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

// The smallest settings text the loader accepts here. The indentation carries the YAML nesting,
// and timeCreated has to be present even though the tests never look at its value. metaText(0, 1)
// gives no mip chain and clamp, metaText(1, 0) a mip chain and repeat.
std::string metaText(int mip, int wrap) {
    return "guid: 1f\ntimeCreated: 1\nTextureImporter:\n  mipmaps:\n    enableMipMap: " + std::to_string(mip) +
           "\n  textureSettings:\n    wrapMode: " + std::to_string(wrap) + "\n";
}

// A model factory that makes texture-backed models from materials (the stand-in for model data)
// and from textures, and records what it was given.
class TestModelFactory final : public LauncherInterface::ThirdPartyModel {
public:
    std::shared_ptr<ModelDataAsset> getLive2dAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                   const MeshBasedCommonContract& contract,
                                                   std::shared_ptr<engine::RuntimeAnimatorController> animator,
                                                   const ExtraParams* extraParams) override {
        // Both rigged kinds are handled alike, so the record does not tell which of the two was
        // called; the tests see the difference in the sign and the returned handle.
        return meshModel(baseModel, contract, std::move(animator), extraParams);
    }
    std::shared_ptr<ModelDataAsset> getSpineAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                  const MeshBasedCommonContract& contract,
                                                  std::shared_ptr<engine::RuntimeAnimatorController> animator,
                                                  const ExtraParams* extraParams) override {
        return meshModel(baseModel, contract, std::move(animator), extraParams);
    }
    std::shared_ptr<ModelDataAsset> getTextureModelAsset(const std::shared_ptr<engine::Object>& baseModel,
                                                         const TextureBasedCommonContract& contract,
                                                         std::shared_ptr<engine::RuntimeAnimatorController> animator,
                                                         const ExtraParams* extraParams) override {
        // Counted before the type check, so a refused base model counts as a call too. An
        // unchanged count therefore proves that the answer came from the cache.
        ++calls;
        textureContract = contract;
        // Copied because the pointer is only lent for the call. A null pointer becomes an unset
        // optional, which keeps "no parameters" apart from an empty set.
        extra = extraParams ? std::optional<ExtraParams>(*extraParams) : std::nullopt;
        auto texture = std::dynamic_pointer_cast<engine::Texture>(baseModel);
        if (!texture)
            return nullptr;
        // The parameter hides the field of the same name, so a texture model leaves the recorded
        // animator as the last rigged call set it.
        return TextureModelDataAsset::create(texture, contract, std::move(animator));
    }

    // These fields describe the latest calls and are never cleared. Rigged calls set meshContract
    // and animator, texture calls set textureContract, and both kinds set calls and extra.
    int calls = 0;
    std::optional<MeshBasedCommonContract> meshContract;
    std::optional<TextureBasedCommonContract> textureContract;
    std::optional<ExtraParams> extra;
    std::shared_ptr<engine::RuntimeAnimatorController> animator;

private:
    std::shared_ptr<ModelDataAsset> meshModel(const std::shared_ptr<engine::Object>& baseModel,
                                              const MeshBasedCommonContract& contract,
                                              std::shared_ptr<engine::RuntimeAnimatorController> controller,
                                              const ExtraParams* extraParams) {
        ++calls;
        meshContract = contract;
        // Recorded before the controller is moved into the new asset below; after the move the
        // parameter would be empty.
        animator = controller;
        extra = extraParams ? std::optional<ExtraParams>(*extraParams) : std::nullopt;
        // Rigged models accept a material as their base and nothing else, so handing over a
        // texture is the way a test provokes a null result.
        if (!std::dynamic_pointer_cast<engine::Material>(baseModel))
            return nullptr;
        // The model gets a small texture and default measures of its own. What the entry point
        // computed is checked in the recorded contract, not in this asset.
        return TextureModelDataAsset::create(engine::Texture2D::create(2, 2), TextureBasedCommonContract::defaulted,
                                             std::move(controller));
    }
};

class InterfaceAssetsNativeTest : public ::testing::TestWithParam<AssetsHost::Binding> {
protected:
    // The native row is added to the heuristic rows so that the native entry points are
    // registered. The image is 8 x 4 pixels, and the sprite tests choose their rectangles against
    // that size.
    InterfaceAssetsNativeTest() : host(nh::test::withNativeRow(nh::test::heuristicRows()), GetParam()) {
        resolver().files["ui/a.png"] = {.bytes = pngOf(8, 4)};
        resolver().files["ui/a.meta"] = {.bytes = bytesOf(metaText(0, 1))};
        resolver().files["ui/b.meta"] = {.bytes = bytesOf(metaText(1, 0))};
        // The running interfaces are read, changed in one field and stored back, so the others
        // stay as the host set them.
        Launcher::NativeLaunchInterfaces interfaces = Launcher::runningInterfaces();
        interfaces.thirdPartyModel = factory;
        Launcher::storeRunningInterfaces(interfaces);
    }
    static FakeResolver& resolver() { return AssetsHost::resolver(); }
    static NativeAssets& assets() { return *NativeAssetManager::Assets(); }
    // Gives an empty slot a text of its own, so that "no error" can be compared like any message.
    static std::string lastError() { return NativeAssetManager::lastError().value_or("<none>"); }
    static size_t fileQuestions() { return resolver().count(Question::FileData); }
    // The cast gives null for an asset of another class, so a result that is not null proves both
    // that the handle is known and that its type is right.
    template <class T>
    static std::shared_ptr<T> named(const std::string& handle) {
        return std::dynamic_pointer_cast<T>(assets().findHandled(handle));
    }

    // The buffer lists the handles to keep, not those to drop.
    static void releaseCaches(NhStrBuff reserve) {
        AssetsHost::call<void(NhStrBuff)>("AssetsInvoke", "RelaseAssetCaches", reserve);
    }
    static bool cached(const std::string& handle) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt)>("AssetsInvoke", "CheckCachedAsset",
                                                      NhStrZeroTrmt{handle.c_str()}) != 0;
    }
    // The entry point takes the reappointed handle first, while this helper puts it last so that
    // it can be left out. The texture, sprite, frame and model helpers below swap it in the same
    // way.
    static std::string font(const char* name, int32_t size, const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, int32_t)>(
            "AssetsInvoke", "LoadNativeOSFont", NhStrZeroTrmt{reappoint}, NhStrZeroTrmt{name}, size));
    }
    // The flags travel as plain integers: any nonzero mip asks for a mip chain, and wrap is 0 for
    // repeat, 1 for clamp and 2 for mirror.
    static std::string texture(const char* location, int32_t mip, int32_t wrap, const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, int32_t, int32_t)>(
            "AssetsInvoke", "LoadNativeTexture", NhStrZeroTrmt{reappoint}, NhStrZeroTrmt{location}, mip,
            wrap));
    }
    static std::string textureWithMeta(const char* location, const char* meta, const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt)>(
            "AssetsInvoke", "LoadNativeTextureWithMeta", NhStrZeroTrmt{reappoint}, NhStrZeroTrmt{location},
            NhStrZeroTrmt{meta}));
    }
    // The rectangle is x, y, width and height. The first and third border values lie along the
    // width. The call takes eight separate floats, so the arrays are spread out in this order.
    static std::string sprite(const char* textureHandle, std::array<float, 4> rect, std::array<float, 4> border = {},
                              const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, float, float, float, float,
                                                     float, float, float, float)>(
            "AssetsInvoke", "LoadNativeSprite", NhStrZeroTrmt{reappoint}, NhStrZeroTrmt{textureHandle},
            rect[0], rect[1], rect[2], rect[3], border[0], border[1], border[2], border[3]));
    }
    static std::string frames(const char* name, const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt)>(
            "AssetsInvoke", "CreateNativeSpriteFrames", NhStrZeroTrmt{reappoint}, NhStrZeroTrmt{name}));
    }
    // With append false the sequence is emptied before the frame is added, so a duration of 0 then
    // simply clears it. True means that the sequence was found, not that a frame was added.
    static bool modifyFrames(const std::string& handle, bool append, float duration, const char* spriteHandle) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhBool, float, NhStrZeroTrmt)>(
                   "AssetsInvoke", "ModifyNativeSpriteFrameEntry", NhStrZeroTrmt{handle.c_str()}, NhBool(append),
                   duration, NhStrZeroTrmt{spriteHandle}) != 0;
    }
    static float weight(const std::string& handle) {
        return AssetsHost::call<float(NhStrZeroTrmt)>("AssetsInvoke", "FetchNativeSpriteFramesAllWeight",
                                                      NhStrZeroTrmt{handle.c_str()});
    }
    // The kind completes the name: "Spine" calls "LoadNativeModelFromSpineBundle". The four
    // integers are the canvas width and height and the anchor, which the entry point turns into a
    // pivot.
    static std::string model(const char* kind, const char* base, const char* animator, int32_t w, int32_t h,
                             int32_t ax, int32_t ay, float scale = 1.0f, const char* params = nullptr,
                             const char* reappoint = nullptr) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, int32_t,
                                                     int32_t, int32_t, int32_t, float, NhStrZeroTrmt)>(
            "AssetsInvoke", std::string("LoadNativeModelFrom") + kind + "Bundle", NhStrZeroTrmt{reappoint},
            NhStrZeroTrmt{base}, NhStrZeroTrmt{animator}, w, h, ax, ay, scale, NhStrZeroTrmt{params}));
    }

    // Declared before the host, so it exists when the constructor's body registers it and is
    // released only after the host has been destroyed.
    std::shared_ptr<TestModelFactory> factory = std::make_shared<TestModelFactory>();
    AssetsHost host;
};

TEST_P(InterfaceAssetsNativeTest, CacheReleaseKeepsOnlyTheListedAssets) {
    struct Row {
        const char* name;
        std::string list; // texts each ended by a 0 byte; "<zero>": the null buffer
        bool textureKept;
    };
    // The explicit length of 11 counts "tex" and "nobody" with their closing 0 bytes, 4 + 7.
    // Without it the string would stop at the first 0 byte and the list would lose its second
    // name.
    const Row rows[] = {
        {"null list", "<zero>", false},
        {"empty list", "", false},
        {"the texture's handle and an unknown one", std::string("tex\0nobody\0", 11), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string tex = texture("ui/a.png", 1, 0, "tex");
        const std::string fnt = font("Arial", 12);
        ASSERT_EQ(tex, "tex");
        ASSERT_TRUE(cached(tex));
        ASSERT_TRUE(cached(fnt));
        // Keeps two cases apart: the null buffer has no pointer at all, whereas the empty list has
        // a valid pointer and a length of 0.
        const NhStrBuff list = row.list == "<zero>" ? NhStrBuff{0, nullptr}
                                                    : NhStrBuff{static_cast<int32_t>(row.list.size()), row.list.data()};
        releaseCaches(list);
        EXPECT_EQ(cached(tex), row.textureKept);
        // The release has to act on both ways to an asset. If only the handle were dropped, the
        // next load would still find the old texture by its sign.
        EXPECT_EQ(assets().findBySourceSign(AI::Texture2DSourceParamSign("ui/a.png", true, 0)) != nullptr,
                  row.textureKept);
        EXPECT_FALSE(cached(fnt));
        EXPECT_EQ(assets().findBySourceSign(AI::FontSystemNameSign("Arial", 12)), nullptr);
        const size_t questions = fileQuestions();
        // Asked without a handle this time, so "tex" can come back only from the kept texture; a
        // new one gets a default handle.
        const std::string again = texture("ui/a.png", 1, 0);
        EXPECT_EQ(again == "tex", row.textureKept);
        EXPECT_EQ(fileQuestions(), questions + (row.textureKept ? 0 : 1)) << "a forgotten texture loads again";
        // Empties the cache for the next row, which needs the handle "tex" free and has to load
        // the file once more.
        releaseCaches(NhStrBuff{0, nullptr});
    }
    EXPECT_FALSE(cached("nobody"));
    NativeAssetManager::setLastError("kept");
    EXPECT_FALSE(cached("nobody"));
    EXPECT_EQ(lastError(), "kept") << "the cache test leaves the slot alone";
}

TEST_P(InterfaceAssetsNativeTest, TexturesBySignOfLocationAndFlags) {
    const std::string clamped = texture("ui/a.png", 1, 1);
    ASSERT_NE(clamped, "<zero>");
    EXPECT_EQ(fileQuestions(), 1u);
    EXPECT_EQ(texture("ui/a.png", 1, 1), clamped) << "cached: no second question";
    EXPECT_EQ(texture("ui/a.png", 1, 2), clamped) << "mirror after clamp: the one texture";
    EXPECT_EQ(fileQuestions(), 1u);
    // The request for mirror got the texture made for clamp, so the wrap mode is still the first
    // caller's. Which of the two is asked for first decides how the texture looks.
    auto first = named<engine::Texture2D>(clamped);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(first->hasMipChain());

    const std::string noMip = texture("ui/a.png", 0, 1);
    EXPECT_NE(noMip, clamped);
    EXPECT_FALSE(named<engine::Texture2D>(noMip)->hasMipChain());
    const std::string repeat = texture("ui/a.png", 0, 0);
    EXPECT_NE(repeat, noMip);
    EXPECT_EQ(named<engine::Texture2D>(repeat)->wrapMode(), engine::TextureWrapMode::Repeat);
    // One question for each separate texture: mip chain with clamp, no mip chain with clamp, and
    // no mip chain with repeat. The three share a file, but each load reads it again.
    EXPECT_EQ(fileQuestions(), 3u);
    EXPECT_EQ(texture("ui/a.png", 7, 0, "mine"), "mine") << "any nonzero flag is a mip chain; the handle is taken";
    // Flags 7 and 1 lead to one texture, so the sign holds whether a mip chain is wanted and not
    // the number that was passed.
    EXPECT_EQ(named<engine::Texture2D>("mine"), named<engine::Texture2D>(texture("ui/a.png", 1, 0)));
}

TEST_P(InterfaceAssetsNativeTest, ImagesThatDoNotDecodeAnswerZeroWithTheCreationText) {
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const Row rows[] = {
        {"corrupt bytes", bytesOf("\x89PNG\r\n\x1a\nnot really")},
        {"0 x 0 image", pngOf(0, 0)},
        {"header declaring 100000 x 1", pngDeclaring(100000, 1)},
        {"no bytes", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one location and one set of flags, hence one sign. A failed load that
        // left something in the cache would answer for the rows after it.
        resolver().files["bad.png"] = {.bytes = row.bytes};
        EXPECT_EQ(texture("bad.png", 1, 0), "<zero>");
        EXPECT_EQ(lastError(), "Can Not Create Or Load Texture2D As: Tex:[mipmap][wrap:repeat]<bad.png>");
    }
    // Here the file itself is missing, so the resolver has already written a text; the creation
    // failure that follows does not overwrite it.
    EXPECT_EQ(texture("missing.png", 0, 1), "<zero>");
    EXPECT_EQ(lastError(), "Failed From Heuristic") << "the file question's text comes first";
}

TEST_P(InterfaceAssetsNativeTest, TexturesWithSettingsFilesBySignOfTheSettingsPath) {
    // One image with two settings files gives two textures, because the settings path is part of
    // the sign.
    const std::string a = textureWithMeta("ui/a.png", "ui/a.meta");
    const std::string b = textureWithMeta("ui/a.png", "ui/b.meta");
    ASSERT_NE(a, "<zero>");
    ASSERT_NE(b, "<zero>");
    EXPECT_NE(a, b);
    EXPECT_FALSE(named<engine::Texture2D>(a)->hasMipChain());
    EXPECT_EQ(named<engine::Texture2D>(a)->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(named<engine::Texture2D>(b)->hasMipChain());
    EXPECT_EQ(named<engine::Texture2D>(b)->wrapMode(), engine::TextureWrapMode::Repeat);
    // The sign holds the settings path, not its content: a changed file is not read again.
    resolver().files["ui/a.meta"] = {.bytes = bytesOf(metaText(1, 2))};
    const size_t questions = fileQuestions();
    // The file now asks for a mip chain and mirror, yet the old texture is returned and neither
    // file is read. New settings take effect only once the texture has left the cache.
    EXPECT_EQ(textureWithMeta("ui/a.png", "ui/a.meta"), a);
    EXPECT_EQ(fileQuestions(), questions);

    // Without timeCreated the settings cannot be read. The parser's message stays in the slot, so
    // the caller learns the missing key and not just that no texture was made.
    resolver().files["ui/c.meta"] = {.bytes = bytesOf("guid: 1\n")};
    EXPECT_EQ(textureWithMeta("ui/a.png", "ui/c.meta"), "<zero>");
    EXPECT_EQ(lastError(), "YAML Scalar Key[timeCreated] Not Found");
}

TEST_P(InterfaceAssetsNativeTest, FontsBySystemName) {
    const std::string small = font("Noto Sans", 12);
    ASSERT_NE(small, "<zero>");
    // The second call gets the font that was made for size 12, so the size matters only for the
    // first load of a name.
    EXPECT_EQ(font("Noto Sans", 20), small) << "the size is not in the sign";
    auto loaded = named<engine::Font>(small);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), "Noto Sans");
    EXPECT_NE(font("Arial", 20, "body"), small);
    EXPECT_TRUE(cached("body"));
}

TEST_P(InterfaceAssetsNativeTest, SpritesCutFromTextures) {
    const std::string tex = texture("ui/a.png", 0, 1, "atlas");
    const std::string plain = sprite("atlas", {0, 0, 4, 4});
    ASSERT_NE(plain, "<zero>");
    auto cut = named<engine::Sprite>(plain);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->texture(), named<engine::Texture2D>(tex));
    EXPECT_EQ(cut->rect(), (engine::Rect{0, 0, 4, 4}));
    // The entry point has no arguments for pivot, scale or mesh type; these three checks fix the
    // values it fills in.
    EXPECT_EQ(cut->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(cut->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(cut->meshType(), engine::SpriteMeshType::Tight);
    // The border takes part in the sign, so a rounding remnant such as 0.000001 has to count as 0,
    // or the same cut would be made twice.
    EXPECT_EQ(sprite("atlas", {0, 0, 4, 4}, {0.000001f, 0, 0, 0}), plain) << "a tiny border is no border";
    const std::string bordered = sprite("atlas", {0, 0, 4, 4}, {1, 0, 1, 2});
    EXPECT_NE(bordered, plain);
    EXPECT_EQ(named<engine::Sprite>(bordered)->border(), engine::Vector4(1, 0, 1, 2));

    // A texture resolved as a sprite and cut whole share one sign and one sprite.
    const std::string seq = frames("walk");
    // The frame is given the texture's handle and not a sprite's. The texture is then turned into
    // a sprite that covers all of it, which for 8 x 4 pixels equals the cut {0, 0, 8, 4} made
    // below.
    ASSERT_TRUE(modifyFrames(seq, false, 0.5f, "atlas"));
    std::shared_ptr<engine::Sprite> whole = named<SpriteFrames>(seq)->frameList().at(0).sprite;
    ASSERT_TRUE(whole);
    EXPECT_EQ(named<engine::Sprite>(sprite("atlas", {0, 0, 8, 4})), whole);

    // The old text shows that the call empties the slot: had it merely written nothing, "earlier"
    // would still be there.
    NativeAssetManager::setLastError("earlier");
    EXPECT_EQ(sprite("nobody", {0, 0, 1, 1}), "<zero>");
    EXPECT_EQ(lastError(), "<none>") << "an unknown texture writes no text";
    // A handle the cache does not know is put to the game side before the call gives up, so the
    // last handle asked for is this one.
    EXPECT_EQ(resolver().asked(Question::AssetHandle).back(), "nobody");

    const size_t reports = host.reports().size();
    // Starting at 4 with a width of 8, the cut would end at 12 while the texture ends at 8. In the
    // next case the borders need 3 + 3 = 6 of a width of 4. NaN compares false with every number,
    // so a plain range comparison may let it through.
    EXPECT_EQ(sprite("atlas", {4, 0, 8, 4}), "<zero>") << "outside the texture";
    EXPECT_EQ(sprite("atlas", {0, 0, 4, 4}, {3, 0, 3, 0}), "<zero>") << "borders wider than the sprite";
    EXPECT_EQ(sprite("atlas", {NAN, 0, 4, 4}), "<zero>");
    EXPECT_EQ(host.reports().size(), reports + 3) << "the engine's refusals are reported";
}

TEST_P(InterfaceAssetsNativeTest, SpriteWithSettingsLoadsItsTextureAndFindsNoSprite) {
    NativeAssetManager::setLastError("earlier");
    // "sheet" is the handle for the texture that is loaded on the way, and "idle_0" names the
    // sprite wanted from it. The answer is zero because no sprite is cached for that name, which
    // does not count as an error and leaves no text.
    const NhStrBuff result = AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "AssetsInvoke", "LoadNativeSpriteWithMeta", NhStrZeroTrmt{"sheet"}, NhStrZeroTrmt{"ui/a.png"},
        NhStrZeroTrmt{"ui/a.meta"}, NhStrZeroTrmt{"idle_0"});
    EXPECT_EQ(textOrZero(result), "<zero>");
    EXPECT_EQ(lastError(), "<none>");
    EXPECT_TRUE(cached("sheet")) << "the texture was loaded under the given handle";
    EXPECT_EQ(textureWithMeta("ui/a.png", "ui/a.meta"), "sheet");

    // A sprite cached under the texture's handle, the settings path and the entry is found.
    const std::string cut = sprite("sheet", {0, 0, 4, 4}, {}, "idle");
    ASSERT_NE(cut, "<zero>");
    // The sign is put together by hand from the texture's handle, the settings path and the entry
    // name. The sprite keeps its handle "idle", which is what the repeated call then returns.
    NativeAssetManager::Assets()->replaceSourced("Spt:[tex:sheet]<ui/a.meta>:idle_0", named<engine::Sprite>(cut));
    const NhStrBuff found = AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "AssetsInvoke", "LoadNativeSpriteWithMeta", NhStrZeroTrmt{"sheet"}, NhStrZeroTrmt{"ui/a.png"},
        NhStrZeroTrmt{"ui/a.meta"}, NhStrZeroTrmt{"idle_0"});
    EXPECT_EQ(textOrZero(found), "idle");
}

TEST_P(InterfaceAssetsNativeTest, SpriteFrameSequences) {
    const std::string tex = texture("ui/a.png", 0, 1, "atlas");
    const std::string seq = frames("walk", "walk");
    ASSERT_EQ(seq, "walk");
    // The sequence is found by its name without repeating the handle, so a caller can ask for it
    // again without creating a second one.
    EXPECT_EQ(frames("walk"), seq) << "one name, one sequence";
    EXPECT_NE(frames("run"), seq);

    // The last two fields are what the sequence should hold after the step.
    struct Step {
        bool append;
        float duration;
        const char* spriteHandle;
        size_t frames;
        float weight;
    };
    // The steps work on one sequence, so their order matters. The weight is the sum of the
    // durations: 0.25, then 0.25 + 0.5 = 0.75, and 1.75 after another 1.0. Durations that are 0,
    // negative or NaN add nothing and leave the sum alone.
    const Step steps[] = {
        {true, 0.25f, "atlas", 1, 0.25f},
        {true, 0.5f, nullptr, 2, 0.75f},      // a frame without a sprite
        {true, 0.0f, "atlas", 2, 0.75f},      // no frame, the others kept
        {true, -1.0f, "atlas", 2, 0.75f},
        {true, NAN, "atlas", 2, 0.75f},
        {true, 1.0f, "atlas", 3, 1.75f},
        {false, 0.0f, nullptr, 0, 0.0f},      // emptied
        {false, 2.0f, "atlas", 1, 2.0f},      // replaced by one frame
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frames);
        // True in every row, also where no frame is added, because the handle names a sequence
        // each time.
        EXPECT_TRUE(modifyFrames(seq, step.append, step.duration, step.spriteHandle));
        EXPECT_EQ(named<SpriteFrames>(seq)->frameList().size(), step.frames);
        EXPECT_FLOAT_EQ(weight(seq), step.weight);
    }
    EXPECT_TRUE(named<SpriteFrames>(seq)->frameList().at(0).sprite);
    // A modification clears the last error first, whatever its outcome.
    for (const std::string& handle : {seq, std::string("nothing")}) {
        // Set anew for each handle, since the call before has already emptied the slot.
        NativeAssetManager::setLastError("earlier");
        EXPECT_EQ(modifyFrames(handle, true, 0.0f, nullptr), handle == seq);
        EXPECT_EQ(lastError(), "<none>") << handle;
    }
    EXPECT_FALSE(modifyFrames("nothing", true, 1.0f, "atlas"));
    EXPECT_FALSE(modifyFrames(tex, true, 1.0f, "atlas")) << "a texture is no sequence";
    // Asking for the weight only reads: an unknown handle gives 0, and the error slot stays as it
    // is, unlike with a modification.
    NativeAssetManager::setLastError("kept");
    EXPECT_EQ(weight("nothing"), 0.0f);
    EXPECT_EQ(lastError(), "kept");
}

TEST_P(InterfaceAssetsNativeTest, ModelsFromTheLaunchersFactory) {
    // The factory accepts a material as the base of a rigged model, so no real model data is
    // needed. The handles attached here are what the entry points look the objects up by.
    auto base = engine::Material::create(nullptr);
    assets().attachHandleCode(base, "hero.model");
    auto controller = std::make_shared<engine::RuntimeAnimatorController>();
    assets().attachHandleCode(controller, "hero.ctrl");
    texture("ui/a.png", 0, 1, "atlas");

    const std::string hero = model("Live2d", "hero.model", "hero.ctrl", 200, 400, 50, 100, 1.5f, "eyes:blink, mouth");
    ASSERT_NE(hero, "<zero>") << lastError();
    ASSERT_TRUE(factory->meshContract);
    EXPECT_EQ(factory->meshContract->clipWidth, 200.0f);
    EXPECT_EQ(factory->meshContract->clipHeight, 400.0f);
    // The anchor is divided by the canvas and its height is turned over: 50 / 200 = 0.25 and 1 -
    // 100 / 400 = 0.75. The canvas itself is passed on unscaled, with the scale in a field of its
    // own.
    EXPECT_EQ(factory->meshContract->rectPivot, engine::Vector2(0.25f, 0.75f));
    EXPECT_EQ(factory->meshContract->resolutionScale, 1.5f);
    EXPECT_EQ(factory->animator, controller);
    ASSERT_TRUE(factory->extra);
    // The text is split at commas, and each part at its colon. The blank before "mouth" is
    // dropped, and a key without a colon gets an empty value.
    EXPECT_EQ(*factory->extra, (LauncherInterface::ThirdPartyModel::ExtraParams{{"eyes", "blink"}, {"mouth", ""}}));
    EXPECT_TRUE(named<ModelDataAsset>(hero));
    // The model is known by its base and controller, so other canvas numbers return the first
    // model with its first measures, and the factory is not asked again.
    EXPECT_EQ(model("Live2d", "hero.model", "hero.ctrl", 10, 10, 0, 0), hero) << "canvas numbers are not in the sign";
    EXPECT_EQ(factory->calls, 1);
    // The kind is part of the sign, so the same material gives a second model. The empty
    // controller text arrives as no controller, and the missing parameters as a null pointer.
    EXPECT_NE(model("Spine", "hero.model", "", 100, 100, 0, 0), hero);
    EXPECT_EQ(factory->animator, nullptr);
    EXPECT_FALSE(factory->extra);

    const std::string flat = model("Texture", "atlas", nullptr, 64, 32, 16, 8, 2.0f);
    ASSERT_NE(flat, "<zero>");
    ASSERT_TRUE(factory->textureContract);
    // Unlike the rigged kinds, a texture model has the scale multiplied into its size: 64 x 2 =
    // 128 and 32 x 2 = 64. The pivot comes from the unscaled numbers, 16 / 64 = 0.25 and 1 - 8 /
    // 32 = 0.75.
    EXPECT_EQ(factory->textureContract->pixelWidth, 128.0f);
    EXPECT_EQ(factory->textureContract->pixelHeight, 64.0f);
    EXPECT_EQ(factory->textureContract->rectPivot, engine::Vector2(0.25f, 0.75f));
    EXPECT_EQ(factory->textureContract->uvRect, (engine::Rect{0, 0, 1, 1}));

    EXPECT_EQ(model("Live2d", "atlas", nullptr, 100, 100, 0, 0), "<zero>") << "a texture is no rigged model";
    // Without a controller the sign has no "[ani:...]" part; compare the last check of this test.
    EXPECT_EQ(lastError(), "Can Not Create Or Load ModelDataAsset As: L2d:[bld:atlas]");

    const size_t reports = host.reports().size();
    // The pivot is a division by the canvas size, so a width of 0 has no meaningful result. The
    // call is refused and reported. Both rows use a controller that has not been used with that
    // kind before, so no cached model fits.
    EXPECT_EQ(model("Live2d", "hero.model", nullptr, 0, 100, 0, 0), "<zero>") << "a canvas width of 0";
    EXPECT_EQ(model("Spine", "hero.model", "x", 100, 100, 0, 0, 1.0f, "a:1,a:2"), "<zero>") << "a key twice";
    EXPECT_EQ(host.reports().size(), reports + 2);

    Launcher::NativeLaunchInterfaces interfaces = Launcher::runningInterfaces();
    interfaces.thirdPartyModel = nullptr;
    Launcher::storeRunningInterfaces(interfaces);
    // The Spine model above was made without a controller, so this pair is new to the cache and
    // the missing factory is really reached. A cached model would have been returned without one.
    EXPECT_EQ(model("Spine", "hero.model", "hero.ctrl", 100, 100, 0, 0), "<zero>") << "no factory";
    EXPECT_EQ(lastError(), "Can Not Create Or Load ModelDataAsset As: Spn:[bld:hero.model][ani:hero.ctrl]");
}

// Each test runs once for every binding in the list, with a new fixture and so with a new host and
// factory each time.
INSTANTIATE_TEST_SUITE_P(Bindings, InterfaceAssetsNativeTest, nh::test::kAssetsBindings, nh::test::bindingName);

} // namespace
