#pragma once

// The asset entry points of group "AssetsInvoke", all served by one implementation object,
// NativeImplement::AssetsInvoke::InterfaceAssets. Assets are named by handles (see
// assets/assets_invoke.h for how a handle is resolved; an unknown handle asks the native module
// once). Outputs are written only when the call succeeds; a null output is not wanted.
//
// Registered by the launcher with
//   auto assets = objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>();
//   InterfaceRegister::ExpAssetBundle::RegisterInterfaceInvoke(assets);
//   InterfaceRegister::ExpAsyncBundle::RegisterInterfaceInvoke(assets);
//   InterfaceRegister::ExpAssetNative::RegisterInterfaceInvoke(assets);
//   InterfaceRegister::ExpAssetFetch::RegisterInterfaceInvoke(assets);
//   InterfaceRegister::ExpAssetModify::RegisterInterfaceInvoke(assets);

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace InterfaceRegister {

// Bundles and their entries by name.
//   PreloadAssetBundle            loads the bundle now (finishing a stepwise load) and retains it.
//   RelaseAssetBundle             drops the retain and unloads the bundle when nothing references it
//                                 (with recursion, its dependences by the same rule).
//   AssetBundleAsynchronousLoad   starts or joins the stepwise load (120 seconds) and retains.
//   AssetBundleAsynchronousStatus true while the stepwise load runs; lastError gets its error text.
//   UnloadAssetBundles            keeps the listed bundles retained, unloads every other bundle that
//                                 nothing references; always true.
//   FetchBundle<Kind>             the entry's handle (a reappointed handle when the registry takes
//                                 it); StrBuff::Zero with the last-error text on failure. autoCreate
//                                 has no effect.
// A null bundle location fails the first four (reported, zero value); for a fetch it selects the
// engine's built-in resources.
struct ExpAssetBundle : EntryFamily<ExpAssetBundle> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool PreloadAssetBundle(StrZeroTrmt bundleLocation) = 0;
        virtual NativeBool RelaseAssetBundle(StrZeroTrmt bundleLocation, NativeBool recursion) = 0;
        virtual void AssetBundleAsynchronousLoad(StrZeroTrmt bundleLocation) = 0;
        virtual NativeBool AssetBundleAsynchronousStatus(StrZeroTrmt bundleLocation, TypeRef<StrBuff> lastError) = 0;
        virtual NativeBool UnloadAssetBundles(StrBuff reserveBundleLocations) = 0;
#define NH_ASSET_BUNDLE_FETCH(name)                                                                             \
    virtual StrBuff name(StrZeroTrmt bundleLocation, StrZeroTrmt entryName, NativeBool autoCreate,              \
                         StrZeroTrmt reappointHandle) = 0;
        NH_ASSET_BUNDLE_FETCH(FetchBundleAnyScriptable)
        NH_ASSET_BUNDLE_FETCH(FetchBundlePrefabSource)
        NH_ASSET_BUNDLE_FETCH(FetchBundleFont)
        NH_ASSET_BUNDLE_FETCH(FetchBundleTexture)
        NH_ASSET_BUNDLE_FETCH(FetchBundleSprite)
        NH_ASSET_BUNDLE_FETCH(FetchBundleAudio)
        NH_ASSET_BUNDLE_FETCH(FetchBundleMaterial)
        NH_ASSET_BUNDLE_FETCH(FetchBundleSpriteFrames)
        NH_ASSET_BUNDLE_FETCH(FetchBundleModel)
        NH_ASSET_BUNDLE_FETCH(FetchBundleAnimatorController)
        NH_ASSET_BUNDLE_FETCH(FetchBundleMixerGroupForAudio)
        NH_ASSET_BUNDLE_FETCH(FetchBundleTimeline)
        NH_ASSET_BUNDLE_FETCH(FetchBundleSignal)
#undef NH_ASSET_BUNDLE_FETCH
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(PreloadAssetBundle),
            NH_ENTRY(RelaseAssetBundle),
            NH_ENTRY(AssetBundleAsynchronousLoad),
            NH_ENTRY(AssetBundleAsynchronousStatus),
            NH_ENTRY(UnloadAssetBundles),
            NH_ENTRY(FetchBundleAnyScriptable),
            NH_ENTRY(FetchBundlePrefabSource),
            NH_ENTRY(FetchBundleFont),
            NH_ENTRY(FetchBundleTexture),
            NH_ENTRY(FetchBundleSprite),
            NH_ENTRY(FetchBundleAudio),
            NH_ENTRY(FetchBundleMaterial),
            NH_ENTRY(FetchBundleSpriteFrames),
            NH_ENTRY(FetchBundleModel),
            NH_ENTRY(FetchBundleAnimatorController),
            NH_ENTRY(FetchBundleMixerGroupForAudio),
            NH_ENTRY(FetchBundleTimeline),
            NH_ENTRY(FetchBundleSignal),
        };
        return table;
    }
};

// Entries loaded over frames as numbered loading courses, under the sign of their synchronous twin
// (FetchBundle<Kind>), which finds the recorded asset once the course has ended.
//   CheckAsyncCourseWorking  true while the numbered course runs; false for ended and unknown numbers.
//   AsyncBundle<Kind>        0 when the sign already names a live asset of the class, -1 when it
//                            names another class (nothing started), else the new course's number.
//                            timeoutSec limits the bundle's own load.
struct ExpAsyncBundle : EntryFamily<ExpAsyncBundle> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool CheckAsyncCourseWorking(int32_t courseHandle) = 0;
#define NH_ASYNC_BUNDLE_LOAD(name) \
    virtual int32_t name(StrZeroTrmt bundleLocation, StrZeroTrmt entryName, float timeoutSec) = 0;
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleAnyScriptable)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundlePrefabSource)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleFont)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleTexture)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleSprite)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleAudio)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleMaterial)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleSpriteFrames)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleModel)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleAnimatorController)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleMixerGroupForAudio)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleTimeline)
        NH_ASYNC_BUNDLE_LOAD(AsyncBundleSignal)
#undef NH_ASYNC_BUNDLE_LOAD
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(CheckAsyncCourseWorking),
            NH_ENTRY(AsyncBundleAnyScriptable),
            NH_ENTRY(AsyncBundlePrefabSource),
            NH_ENTRY(AsyncBundleFont),
            NH_ENTRY(AsyncBundleTexture),
            NH_ENTRY(AsyncBundleSprite),
            NH_ENTRY(AsyncBundleAudio),
            NH_ENTRY(AsyncBundleMaterial),
            NH_ENTRY(AsyncBundleSpriteFrames),
            NH_ENTRY(AsyncBundleModel),
            NH_ENTRY(AsyncBundleAnimatorController),
            NH_ENTRY(AsyncBundleMixerGroupForAudio),
            NH_ENTRY(AsyncBundleTimeline),
            NH_ENTRY(AsyncBundleSignal),
        };
        return table;
    }
};

// Asset caches and assets made from loose files and from assets that already have handles. Every
// load answers the asset's handle (a reappointed handle when the registry takes it) or StrBuff::Zero
// with the last-error text; an asset already made under the load's source sign is answered again,
// and what is not in the sign (font size, other wrap modes than repeat, canvas numbers, extra
// parameters) does not tell cached assets apart. All but CheckCachedAsset and
// FetchNativeSpriteFramesAllWeight clear the last-error slot first.
//   RelaseAssetCaches                 forgets every source sign with its asset's handles except those
//                                     of the listed handles' assets; a null or empty list forgets all.
//   CheckCachedAsset                  true when the handle names a live asset (nothing is asked).
//   LoadNativeOSFont                  a dynamic font over an operating-system font, by name.
//   LoadNativeTexture                 a loose image file with mip chain and wrap mode flags.
//   LoadNativeTextureWithMeta         a loose image file with the settings of its YAML settings file.
//   LoadNativeSprite                  a sprite cut from a texture (rectangle and border in pixels,
//                                     centred pivot, 100 pixels per unit, tight mesh); an unknown
//                                     texture answers Zero with no text, a rectangle or border the
//                                     engine refuses fails the call (reported).
//   LoadNativeSpriteWithMeta          loads the texture as LoadNativeTextureWithMeta does, then answers
//                                     the sprite registered under the texture, settings file and
//                                     entry name; nothing registers such sprites yet, so Zero.
//   CreateNativeSpriteFrames          an empty sprite-frame sequence, one per name.
//   ModifyNativeSpriteFrameEntry      appends a frame (kept frames with appendOrReset, else none
//                                     first); a duration of 0 or less adds none; false without a
//                                     sequence. A frame's sprite handle may name a texture (its
//                                     whole-texture sprite) or nothing (a frame without a sprite).
//   FetchNativeSpriteFramesAllWeight  the sum of the frame durations; 0 without a sequence.
//   LoadNativeModelFrom<Kind>Bundle   a model made by the launcher's model factory from the asset the
//                                     base handle names and an optional animator controller, placed
//                                     on a canvas of canvasW x canvasH pixels with the anchor in
//                                     pixels from the left and the top; a canvas side of 0 or extra
//                                     parameters repeating a key fail the call (reported).
struct ExpAssetNative : EntryFamily<ExpAssetNative> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void RelaseAssetCaches(StrBuff reserveHandles) = 0;
        virtual NativeBool CheckCachedAsset(StrZeroTrmt assetHandle) = 0;
        virtual StrBuff LoadNativeOSFont(StrZeroTrmt reappointHandle, StrZeroTrmt fontName, int32_t defaultSize) = 0;
        virtual StrBuff LoadNativeTexture(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation, int32_t useMipMap,
                                          int32_t wrapMode) = 0;
        virtual StrBuff LoadNativeTextureWithMeta(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation,
                                                  StrZeroTrmt metaPath) = 0;
        virtual StrBuff LoadNativeSprite(StrZeroTrmt reappointHandle, StrZeroTrmt textureHandle, float xMin, float yMin,
                                         float width, float heigth, float borderLeft, float borderBottom,
                                         float borderRight, float borderTop) = 0;
        virtual StrBuff LoadNativeSpriteWithMeta(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation,
                                                 StrZeroTrmt metaPath, StrZeroTrmt entryName) = 0;
        virtual StrBuff CreateNativeSpriteFrames(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation) = 0;
        virtual NativeBool ModifyNativeSpriteFrameEntry(StrZeroTrmt spriteFrameHandle, NativeBool appendOrReset,
                                                        float durationScale, StrZeroTrmt assetSprite) = 0;
        virtual float FetchNativeSpriteFramesAllWeight(StrZeroTrmt spriteFramesHandle) = 0;
#define NH_ASSET_NATIVE_MODEL(name)                                                                             \
    virtual StrBuff name(StrZeroTrmt reappointHandle, StrZeroTrmt assetBaseModel, StrZeroTrmt assetAnimatorControler, \
                         int32_t canvasW, int32_t canvasH, int32_t anchorX, int32_t anchorY, float canvasScale,   \
                         StrZeroTrmt stringParams) = 0;
        NH_ASSET_NATIVE_MODEL(LoadNativeModelFromLive2dBundle)
        NH_ASSET_NATIVE_MODEL(LoadNativeModelFromSpineBundle)
        NH_ASSET_NATIVE_MODEL(LoadNativeModelFromTextureBundle)
#undef NH_ASSET_NATIVE_MODEL
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(RelaseAssetCaches),
            NH_ENTRY(CheckCachedAsset),
            NH_ENTRY(LoadNativeOSFont),
            NH_ENTRY(LoadNativeTexture),
            NH_ENTRY(LoadNativeTextureWithMeta),
            NH_ENTRY(LoadNativeSprite),
            NH_ENTRY(LoadNativeSpriteWithMeta),
            NH_ENTRY(CreateNativeSpriteFrames),
            NH_ENTRY(ModifyNativeSpriteFrameEntry),
            NH_ENTRY(FetchNativeSpriteFramesAllWeight),
            NH_ENTRY(LoadNativeModelFromLive2dBundle),
            NH_ENTRY(LoadNativeModelFromSpineBundle),
            NH_ENTRY(LoadNativeModelFromTextureBundle),
        };
        return table;
    }
};

// Queries; neither writes the last-error slot.
//   GetAssetDimensionOfSprite            a sprite's (or a texture's whole-texture sprite's) size in
//                                        texture pixels; false without a sprite.
//   GetAssetParameterOfMixerGroupForAudio the current value of an exposed parameter of the group's
//                                        mixer; false without group, mixer or parameter.
struct ExpAssetFetch : EntryFamily<ExpAssetFetch> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool GetAssetDimensionOfSprite(StrZeroTrmt assetSprite, TypeRef<float> xSizeOut,
                                                     TypeRef<float> ySizeOut) = 0;
        virtual NativeBool GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                                 TypeRef<float> valueOut) = 0;
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(GetAssetDimensionOfSprite),
            NH_ENTRY(GetAssetParameterOfMixerGroupForAudio),
        };
        return table;
    }
};

// Changes of the exposed parameters of the mixer behind a group (the parameters are the mixer's:
// two groups of one mixer share them); each answers what the mixer answers, false without group,
// mixer or parameter. Neither writes the last-error slot.
struct ExpAssetModify : EntryFamily<ExpAssetModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                   StrZeroTrmt parameterKey) = 0;
        virtual NativeBool ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                    StrZeroTrmt parameterKey, float value) = 0;
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ClearAssetParameterOfMixerGroupForAudio),
            NH_ENTRY(ModifyAssetParameterOfMixerGroupForAudio),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::AssetsInvoke {

class InterfaceAssets final : public InterfaceRegister::ExpAssetBundle::Implement,
                              public InterfaceRegister::ExpAsyncBundle::Implement,
                              public InterfaceRegister::ExpAssetNative::Implement,
                              public InterfaceRegister::ExpAssetFetch::Implement,
                              public InterfaceRegister::ExpAssetModify::Implement,
                              public InterfaceRegister::BoundaryTypes {
public:
    // ExpAssetBundle
    NativeBool PreloadAssetBundle(StrZeroTrmt bundleLocation) override;
    NativeBool RelaseAssetBundle(StrZeroTrmt bundleLocation, NativeBool recursion) override;
    void AssetBundleAsynchronousLoad(StrZeroTrmt bundleLocation) override;
    NativeBool AssetBundleAsynchronousStatus(StrZeroTrmt bundleLocation, TypeRef<StrBuff> lastError) override;
    NativeBool UnloadAssetBundles(StrBuff reserveBundleLocations) override;
#define NH_ASSET_BUNDLE_FETCH(name)                                                                             \
    StrBuff name(StrZeroTrmt bundleLocation, StrZeroTrmt entryName, NativeBool autoCreate,                      \
                 StrZeroTrmt reappointHandle) override;
    NH_ASSET_BUNDLE_FETCH(FetchBundleAnyScriptable)
    NH_ASSET_BUNDLE_FETCH(FetchBundlePrefabSource)
    NH_ASSET_BUNDLE_FETCH(FetchBundleFont)
    NH_ASSET_BUNDLE_FETCH(FetchBundleTexture)
    NH_ASSET_BUNDLE_FETCH(FetchBundleSprite)
    NH_ASSET_BUNDLE_FETCH(FetchBundleAudio)
    NH_ASSET_BUNDLE_FETCH(FetchBundleMaterial)
    NH_ASSET_BUNDLE_FETCH(FetchBundleSpriteFrames)
    NH_ASSET_BUNDLE_FETCH(FetchBundleModel)
    NH_ASSET_BUNDLE_FETCH(FetchBundleAnimatorController)
    NH_ASSET_BUNDLE_FETCH(FetchBundleMixerGroupForAudio)
    NH_ASSET_BUNDLE_FETCH(FetchBundleTimeline)
    NH_ASSET_BUNDLE_FETCH(FetchBundleSignal)
#undef NH_ASSET_BUNDLE_FETCH

    // ExpAsyncBundle
    NativeBool CheckAsyncCourseWorking(int32_t courseHandle) override;
#define NH_ASYNC_BUNDLE_LOAD(name) int32_t name(StrZeroTrmt bundleLocation, StrZeroTrmt entryName, float timeoutSec) override;
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleAnyScriptable)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundlePrefabSource)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleFont)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleTexture)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleSprite)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleAudio)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleMaterial)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleSpriteFrames)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleModel)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleAnimatorController)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleMixerGroupForAudio)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleTimeline)
    NH_ASYNC_BUNDLE_LOAD(AsyncBundleSignal)
#undef NH_ASYNC_BUNDLE_LOAD

    // ExpAssetNative (interface_assets_native.cpp)
    void RelaseAssetCaches(StrBuff reserveHandles) override;
    NativeBool CheckCachedAsset(StrZeroTrmt assetHandle) override;
    StrBuff LoadNativeOSFont(StrZeroTrmt reappointHandle, StrZeroTrmt fontName, int32_t defaultSize) override;
    StrBuff LoadNativeTexture(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation, int32_t useMipMap,
                              int32_t wrapMode) override;
    StrBuff LoadNativeTextureWithMeta(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation,
                                      StrZeroTrmt metaPath) override;
    StrBuff LoadNativeSprite(StrZeroTrmt reappointHandle, StrZeroTrmt textureHandle, float xMin, float yMin, float width,
                             float heigth, float borderLeft, float borderBottom, float borderRight,
                             float borderTop) override;
    StrBuff LoadNativeSpriteWithMeta(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation, StrZeroTrmt metaPath,
                                     StrZeroTrmt entryName) override;
    StrBuff CreateNativeSpriteFrames(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation) override;
    NativeBool ModifyNativeSpriteFrameEntry(StrZeroTrmt spriteFrameHandle, NativeBool appendOrReset, float durationScale,
                                            StrZeroTrmt assetSprite) override;
    float FetchNativeSpriteFramesAllWeight(StrZeroTrmt spriteFramesHandle) override;
#define NH_ASSET_NATIVE_MODEL(name)                                                                                  \
    StrBuff name(StrZeroTrmt reappointHandle, StrZeroTrmt assetBaseModel, StrZeroTrmt assetAnimatorControler,          \
                 int32_t canvasW, int32_t canvasH, int32_t anchorX, int32_t anchorY, float canvasScale,                \
                 StrZeroTrmt stringParams) override;
    NH_ASSET_NATIVE_MODEL(LoadNativeModelFromLive2dBundle)
    NH_ASSET_NATIVE_MODEL(LoadNativeModelFromSpineBundle)
    NH_ASSET_NATIVE_MODEL(LoadNativeModelFromTextureBundle)
#undef NH_ASSET_NATIVE_MODEL

    // ExpAssetFetch
    NativeBool GetAssetDimensionOfSprite(StrZeroTrmt assetSprite, TypeRef<float> xSizeOut,
                                         TypeRef<float> ySizeOut) override;
    NativeBool GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                     TypeRef<float> valueOut) override;

    // ExpAssetModify
    NativeBool ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey) override;
    NativeBool ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                        float value) override;
};

} // namespace NativeImplement::AssetsInvoke
