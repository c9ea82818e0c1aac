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
                              public InterfaceRegister::ExpAssetFetch::Implement,
                              public InterfaceRegister::ExpAssetModify::Implement {
public:
    using NativeBool = InterfaceRegister::NativeBool;
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using StrBuff = InterfaceRegister::StrBuff;
    template <class T>
    using TypeRef = InterfaceRegister::TypeRef<T>;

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
