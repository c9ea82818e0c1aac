/*
 * Turns the native module's calls about bundles, bundle entries, loading courses, sprite sizes and
 * mixer parameters into calls on the asset layer. Each call first converts its native texts, then
 * goes to BundleMaintain for whole bundles, or to FetchBundleEntry and AnsycBundleEntry for
 * entries. One table of asset kinds generates both the synchronous and the asynchronous entry
 * calls, so both build an entry's source sign with the same prefix. An asynchronous load answers a
 * course number, which is polled until the course ends; the synchronous twin then finds the asset
 * under that sign. Outputs go through a collector and reach the caller only when it is committed.
 */
#include "assets/interface_assets.h"

#include "assets/assets_invoke.h"
#include "assets/bundle_fetcher.h"
#include "assets/bundle_maintain.h"
#include "components/core/sprite_frames.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/scriptable_asset.h"
#include "platform/engine/texture.h"
#include "platform/engine/timeline.h"
#include "host/interface_register_utility.h"
#include "host/native_utility.h"
#include "platform/engine/audio.h"
#include "platform/engine/sprite.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace NativeImplement::AssetsInvoke {

namespace {

// The mixer behind the group the handle names; null without group or mixer.
engine::AudioMixer* mixerOfGroup(InterfaceRegister::StrZeroTrmt assetMixerGroup) {
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(assetMixerGroup);
    if (!handle)
        return nullptr;
    std::shared_ptr<engine::AudioMixerGroup> group = prepareUnityAsset<engine::AudioMixerGroup>(*handle);
    // The missing test must come first because group is dereferenced right after it. audioMixer()
    // may itself give null, so callers test the result once for all three cases: no handle, no
    // group, no mixer.
    return engine::Object::isMissing(group.get()) ? nullptr : group->audioMixer();
}

// Seconds. It bounds only the whole-bundle load of AssetBundleAsynchronousLoad; the AsyncBundle
// calls pass on the caller's timeoutSec instead.
constexpr float kAsynchronousLoadLimitSec = 120.0f;

// The bundle location of the bundle entry points; a null one fails the call.
std::string bundleText(InterfaceRegister::StrZeroTrmt bundleLocation, const char* operation) {
    std::optional<std::string> location = InterfaceRegisterUtility::ToString(bundleLocation);
    // Thrown before the caller touches BundleMaintain, so a null location changes no retain and
    // starts no load.
    if (!location)
        throw std::invalid_argument(std::string(operation) + ": a null bundle location");
    // The move takes the text out of the optional; a plain return of *location would copy it,
    // since it names a part of a local and not the local itself.
    return std::move(*location);
}

// One synchronous entry fetch of the class under the prefix: the handle, or StrBuff::Zero.
InterfaceRegister::StrBuff fetchEntry(InterfaceRegister::StrZeroTrmt bundleLocation,
                                      InterfaceRegister::StrZeroTrmt entryName, bool autoCreate,
                                      InterfaceRegister::StrZeroTrmt reappointHandle, std::string_view signPrefix,
                                      const engine::Type& type) {
    const InterfaceRegisterUtility::NativeText location =
        InterfaceRegisterUtility::ToText(bundleLocation);
    const InterfaceRegisterUtility::NativeText entryText = InterfaceRegisterUtility::ToText(entryName);
    // A null entry name becomes an empty one, while location and expected stay optional, so that a
    // null bundle location can still select the built-in resources.
    const std::string_view entry = entryText.value_or("");
    const InterfaceRegisterUtility::NativeText expected =
        InterfaceRegisterUtility::ToText(reappointHandle);
    // Starts as nothing and goes through the fetch to resultNativeHandle, which forms the answer
    // from the asset and the handle together.
    std::optional<std::string> handle;
    ObjectPtr asset = FetchBundleEntry(location, entry, signPrefix, autoCreate, expected, handle, type);
    return resultNativeHandle(asset, handle);
}

// One asynchronous entry load of the class under the prefix: 0 for a live asset of the class under
// the sign, -1 for one of another class, else the started course's number.
int32_t startEntryCourse(InterfaceRegister::StrZeroTrmt bundleLocation, InterfaceRegister::StrZeroTrmt entryName,
                         float timeoutSec, std::string_view signPrefix, const engine::Type& type) {
    const InterfaceRegisterUtility::NativeText location =
        InterfaceRegisterUtility::ToText(bundleLocation);
    const InterfaceRegisterUtility::NativeText entryText = InterfaceRegisterUtility::ToText(entryName);
    const std::string_view entry = entryText.value_or("");
    NativeAssets* assets = NativeAssetManager::Assets();
    // Unlike CheckAsyncCourseWorking, which answers false without a manager, a load cannot start
    // without one and fails the call.
    if (assets == nullptr)
        throw std::logic_error("NativeAssetManager Is Not Running");
    // The sign is made of location, entry and prefix but not of the class. AnimatorController,
    // Timeline and Signal share one prefix, so an entry recorded as a TimelineAsset is also found
    // by AsyncBundleSignal for the same bundle and name; the kind test below then answers -1.
    ObjectPtr cached = assets->findBySourceSign(BundleEntrySoureSign(location, entry, signPrefix));
    // A recorded asset that is missing counts as not recorded, so a new course is started for it.
    if (!engine::Object::isMissing(cached.get()))
        return NativeAssets::isKindOf(*cached, type) ? 0 : -1;
    std::shared_ptr<LoadMaintain::LoadingCourse> course;
    // A refused start and a start that gives no course both answer -1, the same value as an asset
    // of another class; the caller cannot tell these apart by the number.
    if (!AnsycBundleEntry(location, entry, signPrefix, timeoutSec, course, type) || !course)
        return -1;
    // This is the number CheckAsyncCourseWorking takes.
    return course->handle();
}

// A null key is handed to the mixer as an empty name, so the mixer's own answer decides the
// result.
std::string keyText(InterfaceRegister::StrZeroTrmt parameterKey) {
    return InterfaceRegisterUtility::ToString(parameterKey).value_or(std::string());
}

} // namespace

// Bundles.

InterfaceAssets::NativeBool InterfaceAssets::PreloadAssetBundle(StrZeroTrmt bundleLocation) {
    const std::string location = bundleText(bundleLocation, "PreloadAssetBundle");
    if (!fetchLoadedBundle(location))
        return false;
    // Retained only after the load succeeded: a failed preload leaves the retain state as it was.
    BundleMaintain::forceRetain(location, true);
    return true;
}

InterfaceAssets::NativeBool InterfaceAssets::RelaseAssetBundle(StrZeroTrmt bundleLocation, NativeBool recursion) {
    const std::string location = bundleText(bundleLocation, "RelaseAssetBundle");
    // The retain goes first, since it would otherwise still hold the bundle during the unload
    // below. It stays dropped even when the unload answers false.
    BundleMaintain::forceRetain(location, false);
    return BundleMaintain::unloadUnreferedBundle(location, recursion);
}

void InterfaceAssets::AssetBundleAsynchronousLoad(StrZeroTrmt bundleLocation) {
    const std::string location = bundleText(bundleLocation, "AssetBundleAsynchronousLoad");
    BundleMaintain::coroutineLoadBundle(location, BundleFetcher::nativeBundleMethod(), kAsynchronousLoadLimitSec);
    // Retained without waiting for the outcome, unlike PreloadAssetBundle. Whether the load
    // succeeded is learned later through AssetBundleAsynchronousStatus, and RelaseAssetBundle
    // drops the retain.
    BundleMaintain::forceRetain(location, true);
}

InterfaceAssets::NativeBool InterfaceAssets::AssetBundleAsynchronousStatus(StrZeroTrmt bundleLocation,
                                                                          TypeRef<StrBuff> lastError) {
    const std::string location = bundleText(bundleLocation, "AssetBundleAsynchronousStatus");
    NativeUtility::ValueRefBindCollector collector;
    auto error = NativeUtility::src(collector, lastError);
    std::shared_ptr<engine::AssetBundle> bundle;
    std::optional<std::string> errorText;
    // Only the state and the error text are passed on; the bundle is received because the call
    // demands a place for it.
    const bool working = BundleMaintain::getCoroutineLoadStatus(location, bundle, errorText);
    // Without an error an empty text is written, so a text left in the caller's output by an
    // earlier poll does not survive.
    error.binded = errorText.value_or(std::string());
    collector.commitAllRegistered();
    // False alone does not tell a finished load from a failed one; the caller has to look at
    // lastError as well.
    return working;
}

InterfaceAssets::NativeBool InterfaceAssets::UnloadAssetBundles(StrBuff reserveBundleLocations) {
    // A null list counts as an empty one: no bundle is reserved.
    const std::vector<std::string> reserved =
        InterfaceRegisterUtility::ToZeroTrmtList(reserveBundleLocations).value_or(std::vector<std::string>{});
    // The set folds repeated locations into one, and its transparent comparison allows lookups by
    // string_view without building a string.
    return BundleMaintain::unloadAllUnreferedBundles(std::set<std::string, std::less<>>(reserved.begin(), reserved.end()));
}

// The asset kinds of the bundle fetch and the asynchronous bundle load, one row each: the operation
// names' suffix, the sign prefix both use, the class fetched and the class a course loads.
#define NH_ASSET_KINDS(X)                                                                                    \
    X(AnyScriptable, ScriptableSignPrefix, engine::ScriptableAsset, engine::ScriptableAsset)                 \
    X(PrefabSource, PrefabSignPrefix, engine::Node, engine::Node)                                            \
    X(Font, FontSignPrefix, engine::Font, engine::Font)                                                      \
    X(Texture, Textrue2DSignPrefix, engine::Texture2D, engine::Texture)                                      \
    X(Sprite, SpriteSignPrefix, engine::Sprite, engine::Sprite)                                              \
    X(Audio, AudioSignPrefix, engine::AudioClip, engine::AudioClip)                                          \
    X(Material, MaterialSignPrefix, engine::Material, engine::Material)                                      \
    X(SpriteFrames, SpriteFrameSignPrefix, SpriteFrames, SpriteFrames)                                       \
    X(Model, ModelSignPrefix, ModelDataAsset, ModelDataAsset)                                                \
    X(AnimatorController, AnimatorControllerSignPrefix, engine::RuntimeAnimatorController,                   \
      engine::RuntimeAnimatorController)                                                                     \
    X(MixerGroupForAudio, AudioMixerGroupSignPrefix, engine::AudioMixerGroup, engine::AudioMixerGroup)       \
    X(Timeline, AnimatorControllerSignPrefix, engine::TimelineAsset, engine::TimelineAsset)                  \
    X(Signal, AnimatorControllerSignPrefix, engine::SignalAsset, engine::SignalAsset)

// The row Font, for example, becomes FetchBundleFont, which calls fetchEntry with FontSignPrefix
// and engine::Font::staticType(). A new row also needs its FetchBundle and AsyncBundle names in
// the header, in the Implement lists, the entry tables and the InterfaceAssets declarations.
#define NH_ASSET_BUNDLE_FETCH(suffix, prefix, Class, CourseClass)                                            \
    InterfaceAssets::StrBuff InterfaceAssets::FetchBundle##suffix(                                           \
        StrZeroTrmt bundleLocation, StrZeroTrmt entryName, NativeBool autoCreate,                            \
        StrZeroTrmt reappointHandle) {                                                                       \
        return fetchEntry(bundleLocation, entryName, autoCreate, reappointHandle, prefix,                    \
                          Class::staticType());                                                              \
    }
NH_ASSET_KINDS(NH_ASSET_BUNDLE_FETCH)
#undef NH_ASSET_BUNDLE_FETCH

// Courses.

InterfaceAssets::NativeBool InterfaceAssets::CheckAsyncCourseWorking(int32_t courseHandle) {
    LoadMaintain* loadings = NativeAssetManager::Loadings();
    if (loadings == nullptr)
        return false;
    std::shared_ptr<LoadMaintain::LoadingCourse> course = loadings->findCourse(courseHandle);
    // An unknown number gives no course and so reads as not working, which ends a caller's polling
    // loop just as a finished course does.
    return course && course->isWorking();
}

// Uses the fourth column where the fetch uses the third. They differ only in the Texture row: the
// course loads engine::Texture, while FetchBundleTexture asks for engine::Texture2D.
#define NH_ASYNC_BUNDLE_LOAD(suffix, prefix, Class, CourseClass)                                             \
    int32_t InterfaceAssets::AsyncBundle##suffix(StrZeroTrmt bundleLocation, StrZeroTrmt entryName,          \
                                                 float timeoutSec) {                                         \
        return startEntryCourse(bundleLocation, entryName, timeoutSec, prefix, CourseClass::staticType());   \
    }
NH_ASSET_KINDS(NH_ASYNC_BUNDLE_LOAD)
#undef NH_ASYNC_BUNDLE_LOAD
#undef NH_ASSET_KINDS

// Sprite sizes and mixer parameters.

InterfaceAssets::NativeBool InterfaceAssets::GetAssetDimensionOfSprite(StrZeroTrmt assetSprite,
                                                                      TypeRef<float> xSizeOut,
                                                                      TypeRef<float> ySizeOut) {
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(assetSprite);
    if (!handle)
        return false;
    std::shared_ptr<engine::Sprite> sprite = prepareSpriteAsset(*handle);
    if (engine::Object::isMissing(sprite.get()))
        return false;
    NativeUtility::ValueRefBindCollector collector;
    // Binds both outputs to one vector, x to xSizeOut and y to ySizeOut: a sprite rectangle 64
    // wide and 32 high gives 64 and 32. The rectangle's position is not reported.
    auto size = NativeUtility::vec(collector, xSizeOut, ySizeOut);
    const engine::Rect rect = sprite->rect();
    size.binded = engine::Vector2(rect.width, rect.height);
    collector.commitAllRegistered();
    return true;
}

InterfaceAssets::NativeBool InterfaceAssets::GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                  StrZeroTrmt parameterKey,
                                                                                  TypeRef<float> valueOut) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    if (mixer == nullptr)
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::solo(collector, valueOut);
    // Returning before the commit leaves valueOut as the caller had it when the mixer does not
    // know the parameter.
    if (!mixer->getFloat(keyText(parameterKey), value.binded))
        return false;
    collector.commitAllRegistered();
    return true;
}

InterfaceAssets::NativeBool InterfaceAssets::ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                    StrZeroTrmt parameterKey) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    // The null test comes first, so without a mixer the key is not even converted.
    return mixer != nullptr && mixer->clearFloat(keyText(parameterKey));
}

InterfaceAssets::NativeBool InterfaceAssets::ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                     StrZeroTrmt parameterKey,
                                                                                     float value) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    return mixer != nullptr && mixer->setFloat(keyText(parameterKey), value);
}

} // namespace NativeImplement::AssetsInvoke
