#pragma once

// NativeImplement::AssetsInvoke: the static helpers behind every asset operation.
//
// Creation (cache or create). A request builds its source sign (assets/asset_signs.h); when the
// sign names a live object of the requested class (or a derived one), that object is used and
// nothing is loaded; otherwise the object is created or loaded, its class checked, recorded under
// the sign (a different object under the sign loses its sign and handles) and given its handle.
// Asynchronous requests start a numbered loading course (LoadMaintain) whose routine records its
// result under the sign only; the module fetches the handle later with the synchronous request,
// which finds the sign. Failures: the result (null, false), the last-error slot
// (NativeAssetManager::lastError), and for a refused expected handle of a new asset a raised
// failure that the entry point's boundary reports.
//
// Resolution. An operation that receives an asset handle turns it into an asset here: the handle
// is looked up in the registry and, when it is unknown or names an asset of another class, the
// native module is asked once for a replacement ("OnExpectUnresolvableAssetHandle"); during that
// question the module may load the asset through entry points and answer with its handle. The
// resolvers write no last-error text: a null result is for the caller to report. Without a live
// asset manager every resolver gives null.
//
// Main thread only. Every object comes back as a shared pointer (hold it while using it; node
// templates are the engine's: keep a WeakRef<Node> to use one).

#include "assets/asset_signs.h"
#include "assets/load_maintain.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/interface_register.h"
#include "host/native_coroutine.h"
#include "platform/engine/object.h"
#include "util/result_reference.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ModelDataAsset;

namespace engine {
class AssetBundle;
class Font;
class Sprite;
class Type;
} // namespace engine

namespace NativeImplement::AssetsInvoke {

using ObjectPtr = std::shared_ptr<engine::Object>;
// Creates or loads the object of one request; null when it cannot.
using CreateFunction = std::function<ObjectPtr()>;
// The output cell of an asynchronous load, and the routine that fills it over several frames.
using OutputCell = ResultRefenceGeneric<ObjectPtr>::ValueSource;
using LoadingFunction = std::function<NativeCoroutine::Routine(std::shared_ptr<OutputCell> output)>;

// Creation.

// Checks a fresh object and records it under the sign: false with "Can Not Create Or Load {0} As:
// {1}" (class name, sign; a text already in the slot stays) for no object, "Dismatch Source {0}
// As: {1}" for one of another class.
bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj);
// The same, then the handle: without an expected handle (null or empty) the object's first handle
// (or its default one, attached now); with one, that handle, attached now. A refused expected
// handle fails with "Created Asset({1}) Can't attach Expected Handle:{0}"; the object stays
// recorded. outResultHandle is nothing on false.
bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj, std::optional<std::string_view> expectHandle,
                         std::optional<std::string>& outResultHandle);
// Cache or create. A cached live object of the class with a handle is returned; an expected handle
// is attached to it when accepted (a refused one is not reported, the found handle is given).
// Otherwise createFor runs and its result goes through the five-argument RegisterNativeBasic.
ObjectPtr CreateNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                            const CreateFunction& createFor, std::optional<std::string_view> expectHandle,
                            std::optional<std::string>& outResultHandle);
template <class T>
std::shared_ptr<T> CreateUnityNative(const std::string& sourcingSign, const CreateFunction& createFor,
                                     std::optional<std::string_view> expectHandle,
                                     std::optional<std::string>& outResultHandle) {
    return std::dynamic_pointer_cast<T>(
        CreateNativeBasic(sourcingSign, T::staticType(), createFor, expectHandle, outResultHandle));
}

// The body of one loading course: loadingFor's routine runs to its end, then its output goes
// through the three-argument RegisterNativeBasic.
NativeCoroutine::Routine LoadForSourcingSign(std::string sourcingSign, const engine::Type& type,
                                             LoadingFunction loadingFor);
// Cache or start. A cached live object gives true when it is of the class and has a handle, else
// false, and starts nothing. Otherwise a course is started (its first step runs now) and given in
// outResultCourse; true. False without a course also when the course numbers are used up.
bool PendingNativeBasic(const std::string& sourcingSign, const engine::Type& type, LoadingFunction loadingFor,
                        std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse);
template <class T>
bool PendingUnityNative(const std::string& sourcingSign, LoadingFunction loadingFor,
                        std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse) {
    return PendingNativeBasic(sourcingSign, T::staticType(), std::move(loadingFor), outResultCourse);
}

// Bundle entries. Bundles load through BundleMaintain with the native supplier pair
// (BundleFetcher::nativeBundleMethod); entry names are relative to the forced entry prefix
// (Launcher::bundleEntryNameForcePrefix), which is put before them for the load but not into the
// sign. Every entry load leaves its bundle explicitly retained (BundleMaintain::forceRetain). A null
// bundle location selects the engine's built-in resources.

// The loaded bundle, loaded whole now when needed; null on failure, with the bundle's loading error
// in the last-error slot and printed as "({1}){0}" (critical when the failure trace is on).
std::shared_ptr<engine::AssetBundle> fetchLoadedBundle(const std::string& identify);
// The entry of class type (null when the bundle fails or has none).
ObjectPtr fetchEntryFromLoadedBundle(std::optional<std::string_view> bundleIdentify,
                                     std::string_view entryName, const engine::Type& type);
template <class T>
std::shared_ptr<T> fetchEntryFromLoadedBundle(std::optional<std::string_view> bundleIdentify,
                                              std::string_view entryName) {
    return std::dynamic_pointer_cast<T>(
        fetchEntryFromLoadedBundle(bundleIdentify, entryName, T::staticType()));
}
// A routine that puts the entry (or null) into output: the bundle loads stepwise within
// max(now + timeoutSec, 1) on the unscaled clock (tested again each frame), then the engine's
// request of the entry with its sub-assets is waited for.
NativeCoroutine::Routine asyncEntryFromLoadedBundle(std::optional<std::string> bundleIdentify,
                                                    std::string entryName, float timeoutSec,
                                                    const engine::Type& type,
                                                    std::shared_ptr<OutputCell> output);
// The synchronous bundle-entry request: clears the last-error slot, then cache or create under
// BundleEntrySoureSign. autoCreate has no effect (a miss always loads).
ObjectPtr FetchBundleEntry(std::optional<std::string_view> bundleLocation, std::string_view entryName,
                           std::string_view signprefix, bool autoCreate,
                           std::optional<std::string_view> expectHandle,
                           std::optional<std::string>& outResultHandle, const engine::Type& type);
template <class T>
std::shared_ptr<T> FetchBundleEntry(std::optional<std::string_view> bundleLocation,
                                    std::string_view entryName, std::string_view signprefix, bool autoCreate,
                                    std::optional<std::string_view> expectHandle,
                                    std::optional<std::string>& outResultHandle) {
    return std::dynamic_pointer_cast<T>(FetchBundleEntry(bundleLocation, entryName, signprefix, autoCreate,
                                                         expectHandle, outResultHandle, T::staticType()));
}
// The asynchronous bundle-entry request: cache or start under BundleEntrySoureSign (the last-error
// slot is not cleared).
bool AnsycBundleEntry(std::optional<std::string_view> bundleLocation, std::string_view entryName,
                      std::string_view signprefix, float timeoutSec,
                      std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse,
                      const engine::Type& type);
template <class T>
bool AnsycBundleEntry(std::optional<std::string_view> bundleLocation, std::string_view entryName,
                      std::string_view signprefix, float timeoutSec,
                      std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse) {
    return AnsycBundleEntry(bundleLocation, entryName, signprefix, timeoutSec, outResultCourse,
                            T::staticType());
}

// The handle as a host-owned buffer when there is an object and a non-empty handle; else
// StrBuff::Zero.
InterfaceRegister::StrBuff resultNativeHandle(const ObjectPtr& resultObj,
                                              const std::optional<std::string>& resultHandle);

// Resolution.

// The live object the handle names when it is of class type (or derived); else one question to the
// native module, and what the replacement names, without a further class test. Null for a null
// handle (nothing asked) and an empty answer.
ObjectPtr prepareCommonAsset(std::optional<std::string_view> handleName, const engine::Type& type);
// prepareCommonAsset for T, taken as T only when it is one. Used for engine::Object (any class),
// Texture2D, Font, Material, AudioClip, AudioMixerGroup, RuntimeAnimatorController, Node (templates),
// SpriteFrames and ModelDataAsset.
template <class T>
std::shared_ptr<T> prepareUnityAsset(std::optional<std::string_view> handleName) {
    return std::dynamic_pointer_cast<T>(prepareCommonAsset(handleName, T::staticType()));
}
std::shared_ptr<ModelDataAsset> prepareModelObjectAsset(std::optional<std::string_view> handleName);
// Never null: the font the handle names; else current when it is live and named "Arial"; else a new
// dynamic "Arial" of size 12, neither registered nor cached (keep it as current to get it back).
std::shared_ptr<engine::Font> prepareFontAsset(std::optional<std::string_view> handleName,
                                               const std::shared_ptr<engine::Font>& current);
// The sprite the handle names; a handle of a 2D texture gives the sprite of the whole texture
// (centred pivot), made once per handle text and cached under its sign. A handle of neither asks
// the native module once. Null for a null handle and anything else.
std::shared_ptr<engine::Sprite> prepareSpriteAsset(std::optional<std::string_view> handleName);
// The object when it is live and the registry knows it; else null. Object fetches use it before
// they report an asset's handle (NativeAssetManager::Assets()->ensureHandle).
template <class T>
std::shared_ptr<T> assetIfRegistered(const std::shared_ptr<T>& assetObject) {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (assets == nullptr || engine::Object::isMissing(assetObject.get()) ||
        !assets->isRegistered(assetObject.get()))
        return nullptr;
    return assetObject;
}

} // namespace NativeImplement::AssetsInvoke
