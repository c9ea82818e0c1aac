/*
 * Finds or makes the engine object behind an asset request, and turns handles back into objects. A
 * synchronous request goes from its sign to a registry lookup and, on a miss, through a creation
 * callback, a class check, the record and the handle. An asynchronous one makes the same lookup
 * but leaves the work to a loading course, which records its result without asking for a handle.
 * The paths share the manager's registry and its single last-error slot, so the order in which
 * that slot is cleared, filled and tested matters. Creation throws when no manager is running,
 * whereas handle resolution returns null.
 */
#include "assets/assets_invoke.h"

#include "assets/bundle_fetcher.h"
#include "assets/bundle_maintain.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/font.h"
#include "platform/engine/resources.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeImplement::AssetsInvoke {

namespace {

// The registry for an operation that creates or records: without a live manager it fails.
NativeAssets& requireAssets() {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (assets == nullptr)
        throw std::logic_error("NativeAssetManager Is Not Running");
    return *assets;
}

bool isKindOf(const engine::Object& object, const engine::Type& type) {
    return NativeAssets::isKindOf(object, type);
}

bool hasExpected(std::optional<std::string_view> expectHandle) {
    return expectHandle && !expectHandle->empty();
}

} // namespace

// Creation.

bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj) {
    if (engine::Object::isMissing(resultObj.get())) {
        // A loader may already have stored a more exact reason, as fetchLoadedBundle does, and
        // this general text must not replace it. A text left by an earlier request would also
        // stay, which is why FetchBundleEntry clears the slot first.
        if (!NativeAssetManager::lastError())
            NativeAssetManager::setLastError(
                fmt::format("Can Not Create Or Load {0} As: {1}", type.name(), sourcingSign));
        return false;
    }
    if (!isKindOf(*resultObj, type)) {
        // Any earlier text is replaced here, because an object did arrive and its class is the
        // reason for this failure.
        NativeAssetManager::setLastError(
            fmt::format("Dismatch Source {0} As: {1}", type.name(), sourcingSign));
        return false;
    }
    // Reached only by a live object of the right class, so a failed load leaves the existing
    // record under the sign as it was.
    requireAssets().replaceSourced(sourcingSign, resultObj);
    return true;
}

bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj, std::optional<std::string_view> expectHandle,
                         std::optional<std::string>& outResultHandle) {
    // Reset before any exit, so a caller's old handle cannot be taken for the result of a failed
    // call.
    outResultHandle.reset();
    if (!RegisterNativeBasic(sourcingSign, type, resultObj))
        return false;
    NativeAssets& assets = requireAssets();
    if (!hasExpected(expectHandle)) {
        outResultHandle = assets.ensureHandle(resultObj);
        return true;
    }
    // The object was recorded above and remains so when this throws. The placeholders are
    // numbered: the object's own handle, passed second, is printed first. Asking for it through
    // ensureHandle can itself attach the default handle.
    if (!assets.attachHandleCode(resultObj, *expectHandle))
        throw std::runtime_error(fmt::format("Created Asset({1}) Can't attach Expected Handle:{0}",
                                             *expectHandle,
                                             assets.ensureHandle(resultObj).value_or(std::string())));
    outResultHandle = std::string(*expectHandle);
    return true;
}

ObjectPtr CreateNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                            const CreateFunction& createFor, std::optional<std::string_view> expectHandle,
                            std::optional<std::string>& outResultHandle) {
    outResultHandle.reset();
    NativeAssets& assets = requireAssets();
    std::optional<std::string> foundHandle;
    ObjectPtr found = assets.findBySourceSign(sourcingSign, foundHandle);
    // All three conditions are needed to reuse a record. A dead object, one of another class or
    // one without a handle counts as a miss, and a successful creation then replaces it under the
    // sign.
    if (!engine::Object::isMissing(found.get()) && isKindOf(*found, type) && foundHandle) {
        // If the object was found as "h1" and "h2" is expected, an accepted attachment returns
        // "h2" and a refused one returns "h1". Callers must therefore read outResultHandle and not
        // assume that they got the handle they asked for.
        if (hasExpected(expectHandle) && *expectHandle != *foundHandle &&
            assets.attachHandleCode(found, *expectHandle))
            outResultHandle = std::string(*expectHandle);
        else
            outResultHandle = std::move(foundHandle);
        return found;
    }
    // An empty callback is treated like a failed load: the null goes through RegisterNativeBasic,
    // which sets the error text.
    ObjectPtr created = createFor ? createFor() : nullptr;
    if (!RegisterNativeBasic(sourcingSign, type, created, expectHandle, outResultHandle))
        return nullptr;
    return created;
}

// The sign and the loader are taken by value because the coroutine outlives the call that starts
// it. The type is held by reference and must live until the course ends.
NativeCoroutine::Routine LoadForSourcingSign(std::string sourcingSign, const engine::Type& type,
                                             LoadingFunction loadingFor) {
    // The cell is shared with the inner routine, which writes into it while this one is suspended.
    // It starts as null, so a missing loader ends as a load failure.
    auto output = std::make_shared<OutputCell>(nullptr);
    if (loadingFor)
        co_yield loadingFor(output);
    // The returned bool is dropped: a failure shows in the last-error slot and in the absence of a
    // record under the sign. The registry is looked up at this moment, not when the course began.
    RegisterNativeBasic(sourcingSign, type, output->content());
}

bool PendingNativeBasic(const std::string& sourcingSign, const engine::Type& type, LoadingFunction loadingFor,
                        std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse) {
    outResultCourse.reset();
    NativeAssets& assets = requireAssets();
    std::optional<std::string> foundHandle;
    ObjectPtr found = assets.findBySourceSign(sourcingSign, foundHandle);
    // A live object settles the request even when it does not fit: a wrong class or a missing
    // handle returns false and no load starts, where CreateNativeBasic would create a new object.
    // True without a course means the asset is ready, and true with a course means it has to be
    // waited for.
    if (!engine::Object::isMissing(found.get()))
        return isKindOf(*found, type) && foundHandle;
    LoadMaintain* loadings = NativeAssetManager::Loadings();
    if (loadings == nullptr)
        throw std::logic_error("NativeAssetManager Is Not Running");
    outResultCourse = loadings->createCourse(LoadForSourcingSign(sourcingSign, type, std::move(loadingFor)));
    return outResultCourse != nullptr;
}

// Bundle entries.

namespace {
// Gives an asynchronous load its own characters, since the caller's view may be gone by a later
// frame. Null stays null and does not become empty text, because the two select different sources.
std::optional<std::string> copied(std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}
std::string forcedEntryName(std::string_view entryName) {
    return Launcher::bundleEntryNameForcePrefix() + std::string(entryName);
}
// Turns an object of another class into null. An asynchronous load of the wrong class is therefore
// handled as "Can Not Create Or Load", while the synchronous path hands the object on and gets
// "Dismatch Source".
ObjectPtr ofKind(ObjectPtr asset, const engine::Type& type) {
    return asset && isKindOf(*asset, type) ? std::move(asset) : nullptr;
}
} // namespace

std::shared_ptr<engine::AssetBundle> fetchLoadedBundle(const std::string& identify) {
    if (std::shared_ptr<engine::AssetBundle> bundle =
            BundleMaintain::directLoadBundle(identify, BundleFetcher::nativeBundleMethod()))
        return bundle;
    std::optional<std::string> error;
    BundleMaintain::lastLoadingError(identify, error);
    // Without an error text the slot is left alone, and RegisterNativeBasic later fills in its
    // general message if the slot is still empty.
    if (error && !error->empty()) {
        NativeAssetManager::setLastError(*error);
        // An error "bad header" for the bundle "ui" prints as (ui)bad header. The slot gets the
        // text without the bundle name.
        NativeAssetManager::printAsError(fmt::format("({1}){0}", *error, identify),
                                         Launcher::traceExpectionLog());
    }
    return nullptr;
}

ObjectPtr fetchEntryFromLoadedBundle(std::optional<std::string_view> bundleIdentify,
                                     std::string_view entryName, const engine::Type& type) {
    // Built-in resources take the entry name as given: the forced prefix and the retention below
    // apply to bundles alone.
    if (!bundleIdentify)
        return engine::Resources::load(entryName, type);
    const std::string identify(*bundleIdentify);
    std::shared_ptr<engine::AssetBundle> bundle = fetchLoadedBundle(identify);
    if (!bundle)
        return nullptr;
    // Comes after the null test, so a bundle that failed to load is not retained on this path, and
    // before the load, so it is retained even when the entry turns out to be absent.
    BundleMaintain::forceRetain(identify, true);
    return bundle->loadAsset(forcedEntryName(entryName), type);
}

NativeCoroutine::Routine asyncEntryFromLoadedBundle(std::optional<std::string> bundleIdentify,
                                                    std::string entryName, float timeoutSec,
                                                    const engine::Type& type,
                                                    std::shared_ptr<OutputCell> output) {
    // Set first so that each early co_return below leaves null as the result.
    output->setContent(nullptr);
    if (!bundleIdentify) {
        std::shared_ptr<engine::ResourceRequest> request = engine::Resources::loadAsync(entryName, type);
        if (!request)
            co_return;
        // A request that is already done is not yielded, and the routine goes on within the same
        // step.
        if (!request->isDone())
            co_yield std::shared_ptr<engine::AsyncOperation>(request);
        output->setContent(ofKind(request->asset(), type));
        co_return;
    }
    const BundleMaintain::BundleLoadResult loading =
        BundleMaintain::coroutineLoadBundle(*bundleIdentify, BundleFetcher::nativeBundleMethod(), timeoutSec);
    // Placed before the first wait, so the retention is requested even if the load later fails or
    // the course is dropped while waiting.
    BundleMaintain::forceRetain(*bundleIdentify, true);
    // Checks once per frame. The loop counts no time itself; the limit was handed to the bundle
    // load above.
    while (!loading.isDone())
        co_yield engine::NextFrame{};
    // A finished load is not necessarily a successful one, so the bundle is looked up by name, and
    // a miss ends the routine with the null output.
    std::shared_ptr<engine::AssetBundle> bundle = BundleMaintain::findByIdentify(*bundleIdentify);
    if (!bundle)
        co_return;
    std::shared_ptr<engine::AssetBundleRequest> request =
        bundle->loadAssetWithSubAssetsAsync(forcedEntryName(entryName), type);
    if (!request)
        co_return;
    if (!request->isDone())
        co_yield std::shared_ptr<engine::AsyncOperation>(request);
    output->setContent(ofKind(request->asset(), type));
}

ObjectPtr FetchBundleEntry(std::optional<std::string_view> bundleLocation, std::string_view entryName,
                           std::string_view signprefix, bool /*autoCreate*/,
                           std::optional<std::string_view> expectHandle,
                           std::optional<std::string>& outResultHandle, const engine::Type& type) {
    // Must precede the load: RegisterNativeBasic keeps a text it finds in the slot, so an old one
    // would be reported as the reason for this failure.
    NativeAssetManager::setLastError(std::nullopt);
    const std::string sign = BundleEntrySoureSign(bundleLocation, entryName, signprefix);
    // Capturing by reference is sound here because CreateNativeBasic runs the callback before it
    // returns, if it runs it at all.
    return CreateNativeBasic(
        sign, type, [&] { return fetchEntryFromLoadedBundle(bundleLocation, entryName, type); }, expectHandle,
        outResultHandle);
}

bool AnsycBundleEntry(std::optional<std::string_view> bundleLocation, std::string_view entryName,
                      std::string_view signprefix, float timeoutSec,
                      std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse,
                      const engine::Type& type) {
    const std::string sign = BundleEntrySoureSign(bundleLocation, entryName, signprefix);
    // Location and entry name are captured as owned copies because the load continues after this
    // call returns. The type is still captured by reference and must outlive the course. The
    // lambda is no coroutine itself: it passes these values into the parameters of
    // asyncEntryFromLoadedBundle, which keeps its own copies.
    LoadingFunction loading = [location = copied(bundleLocation), entry = std::string(entryName), timeoutSec,
                               &type](std::shared_ptr<OutputCell> output) {
        return asyncEntryFromLoadedBundle(location, entry, timeoutSec, type, std::move(output));
    };
    return PendingNativeBasic(sign, type, std::move(loading), outResultCourse);
}

InterfaceRegister::StrBuff resultNativeHandle(const ObjectPtr& resultObj,
                                              const std::optional<std::string>& resultHandle) {
    // A missing object, a missing handle and an empty handle give the same zero result, so the
    // receiver cannot tell them apart.
    if (resultObj == nullptr || !resultHandle || resultHandle->empty())
        return InterfaceRegister::StrBuff::Zero;
    return InterfaceRegisterUtility::mallocBuff(*resultHandle);
}

// Resolution.

ObjectPtr prepareCommonAsset(std::optional<std::string_view> handleName, const engine::Type& type) {
    // The manager is asked directly and not through requireAssets, because resolving without one
    // has to give null where creating throws.
    NativeAssets* assets = NativeAssetManager::Assets();
    if (!handleName || assets == nullptr)
        return nullptr;
    std::string handle(*handleName);
    return assets->findHeuristicHandled(handle, type);
}

std::shared_ptr<ModelDataAsset> prepareModelObjectAsset(std::optional<std::string_view> handleName) {
    return prepareUnityAsset<ModelDataAsset>(handleName);
}

std::shared_ptr<engine::Font> prepareFontAsset(std::optional<std::string_view> handleName,
                                               const std::shared_ptr<engine::Font>& current) {
    // A null handle skips the lookup, and an unresolvable one falls through to the same fallback
    // below.
    if (handleName) {
        if (std::shared_ptr<engine::Font> font = prepareUnityAsset<engine::Font>(handleName);
            !engine::Object::isMissing(font.get()))
            return font;
    }
    // The name is tested so that a live font of another name is not returned in place of the one
    // that could not be resolved.
    if (!engine::Object::isMissing(current.get()) && current->name() == "Arial")
        return current;
    return engine::Font::createDynamicFontFromOSFont("Arial", 12);
}

std::shared_ptr<engine::Sprite> prepareSpriteAsset(std::optional<std::string_view> handleName) {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (!handleName || assets == nullptr)
        return nullptr;
    std::string handle(*handleName);
    ObjectPtr found = assets->findHandled(handle);
    // Two classes are acceptable here, which the single class test of prepareCommonAsset cannot
    // express, so the lookup and the question are made separately. A null result fails both casts
    // and leads to the question as well.
    if (!std::dynamic_pointer_cast<engine::Sprite>(found) &&
        !std::dynamic_pointer_cast<engine::Texture2D>(found)) {
        if (!NativeAssets::forceHeuristicHandled(handle))
            return nullptr;
        // The lookup is repeated because the module may have loaded the asset or answered with
        // another handle during the question.
        found = assets->findHandled(handle);
    }
    std::shared_ptr<engine::Texture2D> texture = std::dynamic_pointer_cast<engine::Texture2D>(found);
    // Without a texture the object is either the wanted sprite or, after the question, something
    // else, which the cast turns into null.
    if (!texture)
        return std::dynamic_pointer_cast<engine::Sprite>(found);
    const engine::Rect region(0.0f, 0.0f, float(texture->width()), float(texture->height()));
    // The key holds the handle text and the region, {0,0,256,128} for a 256 by 128 texture. If the
    // handle later names a texture of another size, a new sprite is made.
    const std::string sign = SpriteWithHandleParamSign(handle, region, engine::Vector4());
    std::optional<std::string> ignoredHandle;
    // A repeated call with the same key finds the recorded sprite and does not run the callback.
    // The sprite gets a handle of its own in the registry, which is not needed here and is
    // dropped.
    return CreateUnityNative<engine::Sprite>(
        sign,
        [&]() -> ObjectPtr { return engine::Sprite::create(texture, region, engine::Vector2(0.5f, 0.5f)); },
        std::nullopt, ignoredHandle);
}

} // namespace NativeImplement::AssetsInvoke
