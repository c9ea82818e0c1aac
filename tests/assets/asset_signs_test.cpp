// Source signs letter for letter, the number format, the contracts and the extra parameters.

#include "assets/asset_signs.h"

#include "host/interface_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace AI = NativeImplement::AssetsInvoke;
using engine::Rect;
using engine::Vector4;

// Checks helpers that only turn values into text, fractions or maps: source signs, number
// formatting, size and pivot contracts, and the parsing of "key:value" lists. Each test passes
// plain values in and compares the result, so no host, engine step or order between tests is
// involved. The sign texts matter most, because assets are recorded and found again by exactly
// this text: one changed character makes a later lookup miss.
TEST(AssetSigns, GoldenTable) {
    const Rect region(0, 0, 512, 256);
    const std::string md5 = InterfaceUtility::MD5String("ui/a.png.meta");
    // The rows pin what a sign leaves out as well as what it holds. Wrap value 0 writes
    // [wrap:repeat] while 1, 2 and 3 write nothing; a null bundle gives [Resources] but an empty
    // one gives [bundle:]; a font's size is absent, so 12 and 30 share "Fnt:Arial". A border
    // component of 0.001 is written, one of 0.000001 counts as no border.
    const std::pair<std::string, std::string> rows[] = {
        {AI::BundleEntrySoureSign("ui.bundle", "ui/button.png", AI::SpriteSignPrefix),
         "Spt:[bundle:ui.bundle]<ui/button.png>"},
        {AI::BundleEntrySoureSign("", "e", AI::PrefabSignPrefix), "Pfb:[bundle:]<e>"},
        {AI::BundleEntrySoureSign(std::nullopt, "e", AI::FontSignPrefix), "Fnt:[Resources]<e>"},
        {AI::Texture2DSourceParamSign("a.png", false, 1), "Tex:<a.png>"},
        {AI::Texture2DSourceParamSign("a.png", false, 2), "Tex:<a.png>"},
        {AI::Texture2DSourceParamSign("a.png", false, 0), "Tex:[wrap:repeat]<a.png>"},
        {AI::Texture2DSourceParamSign("a.png", true, 0), "Tex:[mipmap][wrap:repeat]<a.png>"},
        {AI::Texture2DSourceParamSign("a.png", true, 3), "Tex:[mipmap]<a.png>"},
        {AI::Texture2DSoureMetaSign("ui/a.png", "ui/a.png.meta"), "Tex:[meta:" + md5 + "]<ui/a.png>"},
        {AI::SpriteWithHandleParamSign("[u]Tex-5", region, Vector4()), "Spt:[tex:[u]Tex-5]{0,0,512,256}"},
        {AI::SpriteWithHandleParamSign("t", region, Vector4(0, 0, 0, 0.001f)),
         "Spt:[tex:t][border:{0,0,0,0.001}]{0,0,512,256}"},
        {AI::SpriteWithHandleParamSign("t", region, Vector4(0, 0, 0, 0.000001f)), "Spt:[tex:t]{0,0,512,256}"},
        {AI::SpriteWithHandleParamSign("t", Rect(-0.0f, 1.5f, 0.1f, 1234567.0f), Vector4(1, 2, 3, 4)),
         "Spt:[tex:t][border:{1,2,3,4}]{0,1.5,0.1,1234567}"},
        {AI::SpriteWithMetaSign("t", "a.meta", "star"), "Spt:[tex:t]<a.meta>:star"},
        {AI::FontSystemNameSign("Arial", 12), "Fnt:Arial"},
        {AI::FontSystemNameSign("Arial", 30), "Fnt:Arial"},
        {AI::Live2dSourceBundleSign("m", "a"), "L2d:[bld:m][ani:a]"},
        {AI::Live2dSourceBundleSign("m", ""), "L2d:[bld:m]"},
        {AI::SpineSourceBundleSign("m", "a"), "Spn:[bld:m][ani:a]"},
        {AI::TextureModelSourceBundleSign("m", ""), "Tmd:[bld:m]"},
        {AI::SpriteFramesSourceParamSign("p"), "FrSps:<p>"},
        {AI::ModelSourceParamSign("p"), "Mod:<p>"},
        {AI::AnimatorControllerSourceParamSign("p"), "AniCon:<p>"},
        {AI::AnimatorControlerSourceParamSign("p"), "AniCon:<p>"},
        {AI::AudioMixerSourceParamSign("p"), "Mixer:<p>"},
        {AI::AudioMixerGroupSourceParamSign("p"), "Mixer:<p>"},
        {AI::ScriptableSystemNameSign("p"), "Script:p"},
        {AI::PrefabSystemNameSign("p"), "Pfb:p"},
        {AI::MaterialParamSign("p"), "Mtl:p"},
        {AI::AudioSourceParamSign("p"), "Aud:p"},
    };
    for (const auto& [sign, expected] : rows)
        EXPECT_EQ(sign, expected);
    // The meta row is built with this same digest, so it would also match an empty one; the length
    // is therefore checked by itself.
    EXPECT_EQ(md5.size(), 32u);
}

TEST(AssetSigns, NumbersInTheGeneralFloatFormat) {
    // Seven significant digits are kept: 1/3 becomes 0.3333333, and 16777216, with eight digits,
    // turns into 1.677722e+07, while the seven-digit 1234567 in the table above stays plain.
    EXPECT_EQ(AI::FormatVector4(512, 0.25f, -3, 1e-7f), "{512,0.25,-3,1e-07}");
    EXPECT_EQ(AI::FormatVector4(0.1f, 1.0f / 3.0f, 16777216, 123456789.0f),
              "{0.1,0.3333333,1.677722e+07,1.234568e+08}");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Negative zero loses its sign, so two values that compare equal cannot produce two different
    // signs.
    EXPECT_EQ(AI::FormatVector4(nan, inf, -inf, -0.0f), "{nan,inf,-inf,0}");
    EXPECT_EQ(AI::FormatRect(Rect(1, 2, 3, 4)), "{1,2,3,4}");
}

TEST(AssetSigns, ContractsTurnTheTopLeftPivotIntoFractions) {
    // The pivot (50, 25) is measured from the top left of a 200 by 100 clip: x is 50/200 = 0.25,
    // and y is turned over to count from the bottom, 1 - 25/100 = 0.75. The scale is carried along
    // without changing the clip size.
    const auto mesh = AI::makeMeshBasedContract(200, 100, 50, 25, 2.0f);
    EXPECT_EQ(mesh.clipWidth, 200.0f);
    EXPECT_EQ(mesh.clipHeight, 100.0f);
    EXPECT_FLOAT_EQ(mesh.rectPivot.x, 0.25f);
    EXPECT_FLOAT_EQ(mesh.rectPivot.y, 0.75f);
    EXPECT_EQ(mesh.resolutionScale, 2.0f);

    // Here the scale does change the size, 200 * 0.5 = 100 and 100 * 0.5 = 50, but the pivot
    // fractions still come from the unscaled numbers.
    const auto texture = AI::makeTextureBasedContract(200, 100, 50, 25, 0.5f);
    EXPECT_EQ(texture.pixelWidth, 100.0f);
    EXPECT_EQ(texture.pixelHeight, 50.0f);
    EXPECT_FLOAT_EQ(texture.rectPivot.x, 0.25f);
    EXPECT_FLOAT_EQ(texture.rectPivot.y, 0.75f);
    EXPECT_EQ(texture.uvRect, Rect(0, 0, 1, 1));

    // Taken in floating point: no integer division, no overflow.
    const auto odd = AI::makeMeshBasedContract(3, std::numeric_limits<int32_t>::max(), 1,
                                               std::numeric_limits<int32_t>::min(), 1);
    EXPECT_FLOAT_EQ(odd.rectPivot.x, 1.0f / 3.0f);
    // The lowest int over the highest is about -1, so y lands near 2: a pivot outside the area is
    // accepted as long as it is finite.
    EXPECT_TRUE(std::isfinite(odd.rectPivot.y));

    // A zero width or height would be a divisor of the pivot, so both contracts refuse it on
    // either axis.
    EXPECT_THROW(AI::makeMeshBasedContract(0, 100, 0, 0, 1), std::invalid_argument);
    EXPECT_THROW(AI::makeMeshBasedContract(100, 0, 0, 0, 1), std::invalid_argument);
    EXPECT_THROW(AI::makeTextureBasedContract(0, 100, 0, 0, 1), std::invalid_argument);
    EXPECT_THROW(AI::makeTextureBasedContract(100, 0, 0, 0, 1), std::invalid_argument);
}

TEST(AssetSigns, ExtraParameters) {
    using Map = std::map<std::string, std::string>;
    // Items are split at commas and then at a colon, with the spaces around key and value dropped;
    // an item without a colon becomes a key with an empty value.
    EXPECT_EQ(AI::extractStringParams("a:1, b : 2 ,c"), (Map{{"a", "1"}, {"b", "2"}, {"c", ""}}));
    // Only the first colon separates, so the value may contain more of them.
    EXPECT_EQ(AI::extractStringParams("k: v:w "), (Map{{"k", "v:w"}}));
    // The trailing comma opens one more item, which is kept as an empty key with an empty value.
    EXPECT_EQ(AI::extractStringParams("a,"), (Map{{"a", ""}, {"", ""}}));
    // Empty text counts as no parameters at all, not as one empty item.
    EXPECT_EQ(AI::extractStringParams(""), std::nullopt);
    EXPECT_EQ(AI::extractStringParams(std::nullopt), std::nullopt);
    // A repeated key is an error; neither value wins silently.
    EXPECT_THROW(AI::extractStringParams("a:1,a:2"), std::invalid_argument);
    EXPECT_THROW(AI::extractStringParams(",,"), std::invalid_argument); // the empty key twice
}

} // namespace
