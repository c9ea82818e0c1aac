#pragma once

// Source signs: the text keys under which the asset registry caches what the host created or
// loaded on the native module's request (NativeAssets, sign table). A sign names one asset by its
// kind prefix and its load parameters; signs never cross the boundary, so their number format only
// has to give the same text for equal values throughout a run. Also here: the two placement
// contracts built from the model entry points' integer canvas values, and the parser of their
// extra parameters.
//
// Texts that the native module may pass as null are taken as empty, except the bundle location of
// BundleEntrySoureSign, where null selects the built-in resources.

#include "models/core/model_data_asset.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace NativeImplement::AssetsInvoke {

// Kind prefixes (two pairs share a value).
inline constexpr std::string_view ScriptableSignPrefix = "Script:";
inline constexpr std::string_view PrefabSignPrefix = "Pfb:";
inline constexpr std::string_view FontSignPrefix = "Fnt:";
inline constexpr std::string_view MaterialSignPrefix = "Mtl:";
inline constexpr std::string_view AudioSignPrefix = "Aud:";
inline constexpr std::string_view Textrue2DSignPrefix = "Tex:";
inline constexpr std::string_view AnimatorControllerSignPrefix = "AniCon:";
inline constexpr std::string_view AnimatorControlerSignPrefix = "AniCon:";
inline constexpr std::string_view ModelSignPrefix = "Mod:";
inline constexpr std::string_view Live2dSignPrefix = "L2d:";
inline constexpr std::string_view SpineSignPrefix = "Spn:";
inline constexpr std::string_view TextureModelSignPrefix = "Tmd:";
inline constexpr std::string_view SpriteFrameSignPrefix = "FrSps:";
inline constexpr std::string_view AudioMixerSignPrefix = "Mixer:";
inline constexpr std::string_view AudioMixerGroupSignPrefix = "Mixer:";
inline constexpr std::string_view SpriteSignPrefix = "Spt:";

// Numbers. "{x,y,z,w}": each a 32-bit float in the general format (up to seven significant
// digits; 512 gives 512); -0 is written as 0, so equal values give equal texts.
std::string FormatVector4(float x, float y, float z, float w);
// FormatVector4 of x minimum, y minimum, width, height.
std::string FormatRect(const engine::Rect& rect);

// Signs.
// "{0}[bundle:{1}]<{2}>" (prefix, location, entry name without the forced entry prefix), or, for a
// null location, "{0}[Resources]<{1}>". An empty location is a bundle named by the empty text.
std::string BundleEntrySoureSign(std::optional<std::string_view> bundleLoaction, std::string_view entryName,
                                 std::string_view signPrefix);
// "Tex:" + options + "<path>": "[mipmap]" when mipmaps are wanted, then "[wrap:repeat]" for wrap
// mode 0 (repeat); the other wrap modes add nothing.
std::string Texture2DSourceParamSign(std::string_view resourcePath, bool useMipMap, int32_t warpMode);
// "Tex:[meta:" + MD5 of the settings file's path text (not its content) + "]<path>".
std::string Texture2DSoureMetaSign(std::string_view resourcePath, std::string_view metaFilePath);
// "Spt:[tex:handle]" + "[border:{l,b,r,t}]" (none when the border's squared length is below
// 1e-10) + the region's FormatVector4.
std::string SpriteWithHandleParamSign(std::string_view textureHandle, const engine::Rect& region,
                                      const engine::Vector4& border);
// "Spt:[tex:handle]<metaPath>:entryName".
std::string SpriteWithMetaSign(std::string_view textureHandle, std::string_view metaPath,
                               std::string_view entryName);
// "Fnt:" + the operating-system name; the size is not part of the sign.
std::string FontSystemNameSign(std::string_view osName, int32_t defaultSize);
// Prefix + "[bld:base]" + "[ani:animator]" (the latter only for a non-empty animator handle).
std::string Live2dSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle);
std::string SpineSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle);
std::string TextureModelSourceBundleSign(std::string_view baseModelHandle, std::string_view animatorHandle);
// Prefix + "<path>".
std::string SpriteFramesSourceParamSign(std::string_view resourcePath);
std::string ModelSourceParamSign(std::string_view resourcePath);
std::string AnimatorControllerSourceParamSign(std::string_view resourcePath);
std::string AnimatorControlerSourceParamSign(std::string_view resourcePath);
std::string AudioMixerSourceParamSign(std::string_view resourcePath);
std::string AudioMixerGroupSourceParamSign(std::string_view resourcePath);
// Prefix + path, without brackets.
std::string ScriptableSystemNameSign(std::string_view resourcePath);
std::string PrefabSystemNameSign(std::string_view resourcePath);
std::string MaterialParamSign(std::string_view resourcePath);
std::string AudioSourceParamSign(std::string_view resourcePath);

// Contracts. The pivot, given in pixels from the top-left corner, becomes fractions from the
// bottom-left corner, computed in floating point. A width or height of 0 fails
// (std::invalid_argument naming it).
ModelAssetMeshBased::CommonContract makeMeshBasedContract(int32_t clipWidth, int32_t clipHeight,
                                                          int32_t pivotToLeft, int32_t pivotToTop,
                                                          float resolutionScale);
// The size scaled by extraScale, the pivot on the unscaled size, the whole texture as uvRect.
ModelAssetTextureBased::CommonContract makeTextureBasedContract(int32_t pixelWidth, int32_t pixelHeight,
                                                                int32_t pivotToLeft, int32_t pivotToTop,
                                                                float extraScale);

// "key:value" pieces split at commas (empty pieces kept), key and value trimmed of white space; a
// piece without a colon is a key with the empty value. Nothing for a null or empty text; a key
// that repeats fails the whole text (std::invalid_argument naming it).
std::optional<std::map<std::string, std::string>>
extractStringParams(std::optional<std::string_view> stringParams);

} // namespace NativeImplement::AssetsInvoke
