/*
 * Joins a kind prefix, optional bracketed options and a path or handle into one text, so that
 * equal load parameters lead to the same cache record. The functions here keep no state and need
 * no call order; a path or handle is copied into the text without a check that it exists. Floats
 * pass through one formatter, which the sprite signs reach by way of the vector and rectangle
 * texts. The model half turns integer pixel sizes and pivots into floats once zero sizes are
 * refused, and splits a parameter text into a map.
 */
#include "assets/asset_signs.h"

#include "host/interface_utility.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeImplement::AssetsInvoke {

namespace {

std::string number(float value) {
    if (value == 0.0f)
        value = 0.0f; // -0 and 0 are equal: one text
    // Seven significant digits: 0.5 gives 0.5, one third gives 0.3333333 and 16777216 gives
    // 1.677722e+07. Floats that differ only beyond the seventh digit therefore share a text.
    return fmt::format("{:.7g}", value);
}

// With prefix "L2d:", base "a" and animator "b" the result is L2d:[bld:a][ani:b]; with an empty
// animator it is L2d:[bld:a].
std::string modelSign(std::string_view prefix, std::string_view baseModelHandle,
                      std::string_view animatorHandle) {
    std::string sign = fmt::format("{0}[bld:{1}]", prefix, baseModelHandle);
    if (!animatorHandle.empty())
        sign += fmt::format("[ani:{0}]", animatorHandle);
    return sign;
}

// The result is a view into text, not a copy, so it is valid only while the caller's characters
// are.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    // Empty or all-blank text ends here, which guarantees that the search from the end below finds
    // a character.
    if (first == std::string_view::npos)
        return {};
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Has to run before the pivot divisions: a floating-point division by 0 would not fail but put an
// infinity or NaN into the contract. Negative values pass.
void requireSide(int32_t value, const char* operation, const char* name) {
    if (value == 0)
        throw std::invalid_argument(fmt::format("{0}: the {1} is 0", operation, name));
}

} // namespace

std::string FormatVector4(float x, float y, float z, float w) {
    // Doubled braces are fmt's escape for a literal brace, so (1, -0, 0.5, 2) becomes {1,0,0.5,2}.
    return fmt::format("{{{0},{1},{2},{3}}}", number(x), number(y), number(z), number(w));
}

std::string FormatRect(const engine::Rect& rect) {
    return FormatVector4(rect.xMin(), rect.yMin(), rect.width, rect.height);
}

std::string BundleEntrySoureSign(std::optional<std::string_view> bundleLoaction, std::string_view entryName,
                                 std::string_view signPrefix) {
    // The two tags keep a built-in entry apart from a bundle entry of the same name and prefix:
    // Tex:[Resources]<a> against Tex:[bundle:ui]<a>.
    if (!bundleLoaction)
        return fmt::format("{0}[Resources]<{1}>", signPrefix, entryName);
    return fmt::format("{0}[bundle:{1}]<{2}>", signPrefix, *bundleLoaction, entryName);
}

std::string Texture2DSourceParamSign(std::string_view resourcePath, bool useMipMap, int32_t warpMode) {
    // The options are appended in a fixed order, so one combination has one text: "a.png" with
    // mipmaps and wrap mode 0 gives Tex:[mipmap][wrap:repeat]<a.png>.
    std::string options;
    if (useMipMap)
        options += "[mipmap]";
    if (warpMode == 0)
        options += "[wrap:repeat]";
    return fmt::format("{0}{1}<{2}>", Textrue2DSignPrefix, options, resourcePath);
}

std::string Texture2DSoureMetaSign(std::string_view resourcePath, std::string_view metaFilePath) {
    return fmt::format("{0}[meta:{1}]<{2}>", Textrue2DSignPrefix, InterfaceUtility::MD5String(metaFilePath),
                       resourcePath);
}

std::string SpriteWithHandleParamSign(std::string_view textureHandle, const engine::Rect& region,
                                      const engine::Vector4& border) {
    const float squared =
        border.x * border.x + border.y * border.y + border.z * border.z + border.w * border.w;
    std::string borderPart;
    // A border of (0.000001,0,0,0) has the squared length 1e-12 and is left out, while (1,0,0,0)
    // is written. The negated comparison also writes a border that contains NaN, because NaN is
    // not below the limit.
    if (!(squared < 1e-10f))
        borderPart = fmt::format("[border:{0}]", FormatVector4(border.x, border.y, border.z, border.w));
    // A 64 by 64 region at the origin with a border of 1 on all sides reads
    // Spt:[tex:h][border:{1,1,1,1}]{0,0,64,64}.
    return fmt::format("{0}[tex:{1}]{2}{3}", SpriteSignPrefix, textureHandle, borderPart, FormatRect(region));
}

std::string SpriteWithMetaSign(std::string_view textureHandle, std::string_view metaPath,
                               std::string_view entryName) {
    return fmt::format("{0}[tex:{1}]<{2}>:{3}", SpriteSignPrefix, textureHandle, metaPath, entryName);
}

std::string FontSystemNameSign(std::string_view osName, int32_t /*defaultSize*/) {
    return fmt::format("{0}{1}", FontSignPrefix, osName);
}

// The three bundle model signs differ in their prefix alone, which keeps models of different kinds
// built from the same handles under separate keys.
std::string Live2dSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle) {
    return modelSign(Live2dSignPrefix, baseModelHandle, animatorHandle);
}
std::string SpineSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle) {
    return modelSign(SpineSignPrefix, baseModelHandle, animatorHandle);
}
std::string TextureModelSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle) {
    return modelSign(TextureModelSignPrefix, baseModelHandle, animatorHandle);
}

std::string SpriteFramesSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", SpriteFrameSignPrefix, resourcePath);
}
std::string ModelSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", ModelSignPrefix, resourcePath);
}
std::string AnimatorControllerSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", AnimatorControllerSignPrefix, resourcePath);
}
// The prefix equals that of AnimatorControllerSourceParamSign, so for one path both functions
// return the same key and address the same record.
std::string AnimatorControlerSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", AnimatorControlerSignPrefix, resourcePath);
}
std::string AudioMixerSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", AudioMixerSignPrefix, resourcePath);
}
// Shares its prefix value with AudioMixerSourceParamSign: a mixer and a group requested by the
// same path get one key.
std::string AudioMixerGroupSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}<{1}>", AudioMixerGroupSignPrefix, resourcePath);
}

std::string ScriptableSystemNameSign(std::string_view resourcePath) {
    return fmt::format("{0}{1}", ScriptableSignPrefix, resourcePath);
}
std::string PrefabSystemNameSign(std::string_view resourcePath) {
    return fmt::format("{0}{1}", PrefabSignPrefix, resourcePath);
}
std::string MaterialParamSign(std::string_view resourcePath) {
    return fmt::format("{0}{1}", MaterialSignPrefix, resourcePath);
}
std::string AudioSourceParamSign(std::string_view resourcePath) {
    return fmt::format("{0}{1}", AudioSignPrefix, resourcePath);
}

ModelAssetMeshBased::CommonContract makeMeshBasedContract(int32_t clipWidth, int32_t clipHeight,
                                                          int32_t pivotToLeft, int32_t pivotToTop,
                                                          float resolutionScale) {
    requireSide(clipWidth, "makeMeshBasedContract", "clip width");
    requireSide(clipHeight, "makeMeshBasedContract", "clip height");
    // A 200 by 100 canvas with the pivot 50 from the left and 25 from the top gives (50/200,
    // (100-25)/100) = (0.25, 0.75). Doubles hold every int32_t exactly and the subtraction cannot
    // overflow in them. Nothing is clamped, so a pivot outside the canvas gives a fraction outside
    // 0 to 1.
    const engine::Vector2 pivot(float(double(pivotToLeft) / double(clipWidth)),
                                float((double(clipHeight) - double(pivotToTop)) / double(clipHeight)));
    // The size stays unscaled here and resolutionScale is handed on as its own value, unlike in
    // makeTextureBasedContract, which multiplies its scale in.
    return ModelAssetMeshBased::CommonContract(float(clipWidth), float(clipHeight), pivot, resolutionScale);
}

ModelAssetTextureBased::CommonContract makeTextureBasedContract(int32_t pixelWidth, int32_t pixelHeight,
                                                                int32_t pivotToLeft, int32_t pivotToTop,
                                                                float extraScale) {
    requireSide(pixelWidth, "makeTextureBasedContract", "pixel width");
    requireSide(pixelHeight, "makeTextureBasedContract", "pixel height");
    const engine::Vector2 pivot(float(double(pivotToLeft) / double(pixelWidth)),
                                float((double(pixelHeight) - double(pivotToTop)) / double(pixelHeight)));
    // With a pixel width of 200 and an extraScale of 0.5 the contract's width is 100. The pivot
    // needs no scaling because it is a fraction of the size.
    return ModelAssetTextureBased::CommonContract(float(pixelWidth) * extraScale,
                                                  float(pixelHeight) * extraScale, pivot,
                                                  engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

std::optional<std::map<std::string, std::string>>
extractStringParams(std::optional<std::string_view> stringParams) {
    // Blank text is not empty: " " passes this test and yields one entry with an empty key and an
    // empty value.
    if (!stringParams || stringParams->empty())
        return std::nullopt;
    std::map<std::string, std::string> params;
    std::string_view rest = *stringParams;
    // One piece is handled per round: "a:1, b, c:2:3" gives a = "1", b = "" and c = "2:3".
    for (;;) {
        const size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        // The first colon separates key and value, so later colons stay in the value.
        const size_t colon = piece.find(':');
        std::string key(trimmed(piece.substr(0, colon)));
        // The case without a colon must be picked out, because npos + 1 wraps to 0 and would give
        // the whole piece as the value.
        std::string value(colon == std::string_view::npos ? std::string_view()
                                                          : trimmed(piece.substr(colon + 1)));
        // The key is copied, not moved, since the error text still needs it. Empty keys count too:
        // "a:1,,b:2," has two empty pieces and fails.
        if (!params.emplace(key, std::move(value)).second)
            throw std::invalid_argument(fmt::format("extractStringParams: the key '{0}' repeats", key));
        // Tested after the insertion so that the last piece, which has no comma behind it, is
        // still recorded.
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma the rest is empty, and the next round records it as an empty key.
        rest.remove_prefix(comma + 1);
    }
    return params;
}

} // namespace NativeImplement::AssetsInvoke
