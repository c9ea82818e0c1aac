/*
 * Turns a request for one entry of a bundle into a counted fetcher, so that requests for the same
 * path and type share one load. A request passes from the bundle record through a bundle fetcher
 * into the registry lookup, which finds a live loader or makes one. The load starts when the
 * record notifies its watchers or when a component polls progress, whichever finds the bundle live
 * first. Release runs the other way: the loader leaves the registry, then gives up its count on
 * the record.
 */
#include "assets/retained_assets.h"

#include "platform/engine/asset_bundle.h"
#include "platform/engine/type.h"

#include <fmt/format.h>

#include <algorithm>

namespace RetainedAssets {

bool isLiveBundle(const engine::AssetBundle* bundle) { return bundle != nullptr && bundle->isAlive() && bundle->isLoaded(); }

// Bundle sources.

bool BundleSource::isIdentify(std::string_view identify) const {
    auto live = bundle();
    return isLiveBundle(live.get()) && live->name() == identify;
}

std::unique_ptr<ExtendedComponentSettings::AssetFetcher> BundleSource::require(std::string_view assetPath, const engine::Type& type) {
    return RetainedAssetFetcher::require(retain(shared_from_this()), assetPath, type);
}

void BundleSource::notifyStatusUpdated() {
    for (const auto& callback : m_callbacks.ListEntries())
        callback->OnSourceUpdated();
}

std::unique_ptr<ExtendedComponentSettings::BundleFetcher> BundleSource::retain(const std::shared_ptr<BundleSource>& source) {
    if (!checkRetainable(source))
        return nullptr;
    return std::make_unique<BundleFetcher>(source);
}

// Bundle fetchers.

bool BundleFetcher::IsIdentify(std::string_view identify) const {
    const BundleSource* target = source();
    return target != nullptr && target->isIdentify(identify);
}

// Compares by address, not by name, so another bundle of the same name does not match. The
// argument is dereferenced for the live check and must be null or a valid object.
bool BundleFetcher::IsBundle(const engine::AssetBundle* assetBundle) const {
    const BundleSource* target = source();
    return target != nullptr && isLiveBundle(assetBundle) && target->bundle().get() == assetBundle;
}

std::optional<std::vector<std::string>> BundleFetcher::listAssets() const {
    const BundleSource* target = source();
    auto live = target ? target->bundle() : nullptr;
    // No live bundle gives nullopt, which callers can tell apart from a live bundle with an empty
    // list.
    if (!isLiveBundle(live.get()))
        return std::nullopt;
    return live->getAllAssetNames();
}

std::shared_ptr<engine::AssetBundleRequest> BundleFetcher::LoadAsset(std::string_view assetPath, const engine::Type& type) {
    const BundleSource* target = source();
    auto live = target ? target->bundle() : nullptr;
    if (!isLiveBundle(live.get()))
        return nullptr;
    return live->loadAssetAsync(assetPath, type);
}

float BundleFetcher::GetProgress() const {
    const BundleSource* target = source();
    return target ? target->progress() : -1.0f;
}

// The pointer leads into the record itself, so it must not be kept beyond the record's life.
ExtendedComponentSettings::UpdateCallbacks* BundleFetcher::GetCallbacks() const {
    BundleSource* target = source();
    return target ? &target->callbacks() : nullptr;
}

// Entry loaders.

BundleEntryLoader::BundleEntryLoader(std::unique_ptr<ExtendedComponentSettings::BundleFetcher> target, std::string path,
    const engine::Type& type)
    : m_target(std::move(target)), m_path(std::move(path)), m_targetType(&type) {}

// Once a request exists it is kept and never replaced. After Dispose no new one can start, but an
// earlier one is still returned.
const std::shared_ptr<engine::AssetBundleRequest>& BundleEntryLoader::preparedRequest() {
    if (!m_request && m_target)
        m_request = m_target->LoadAsset(m_path, *m_targetType);
    return m_request;
}

std::shared_ptr<engine::Object> BundleEntryLoader::loadedObject() const { return m_request ? m_request->asset() : nullptr; }

float BundleEntryLoader::caculateProgress() {
    if (!m_target)
        return -1.0f;
    const float bundleProgress = m_target->GetProgress();
    // The bundle fills the lower half: progress 0.6 reports 0.3. The negated test also sends NaN
    // this way, so no entry load starts on it.
    if (!(bundleProgress >= 1.0f))
        return bundleProgress * 0.5f;
    // Polling starts the load as a side effect, so it begins even if no notification came.
    const auto& request = preparedRequest();
    if (!request)
        return -1.0f;
    if (request->isDone())
        return 1.0f;
    // Request progress 0.5 reports 0.74. The cap is 0.98, so 1 appears only once the request is
    // done.
    return 0.5f + std::min(request->progress() * 0.48f, 0.48f);
}

void BundleEntryLoader::Dispose() {
    if (!m_target)
        return;
    // Emptying the member first makes a repeated or nested Dispose return at once. The registry is
    // reached through this fetcher, so the loader must unregister before the fetcher is disposed.
    std::unique_ptr<ExtendedComponentSettings::BundleFetcher> target = std::move(m_target);
    AssetBundleReference::unregisterLoader(*target, *this);
    target->Dispose();
}

// The loader registry.

namespace AssetBundleReference {

void LoaderRegistry::OnSourceUpdated() {
    // Live holders first: starting a load may not change the table, but a copy costs little.
    std::vector<std::shared_ptr<EntryLoaderHolder>> live;
    live.reserve(loaders.size());
    for (const auto& [key, reference] : loaders) {
        if (auto holder = reference.m_target.lock(); holder && holder->content())
            live.push_back(std::move(holder));
    }
    for (const auto& holder : live) {
        // Checked again because the list keeps the holders alive but not their content, which an
        // earlier load start may have released.
        if (const auto& loader = holder->content())
            loader->preparedRequest();
    }
}

// Path "a/b.png" with a type named "T" gives "a/b.png(T)", so one path asked for as two types gets
// two loaders.
std::string formatLoaderKey(std::string_view assetPath, const engine::Type& type) {
    return fmt::format("{0}({1})", assetPath, type.fullName());
}

std::shared_ptr<LoaderRegistry> findRegistry(const ExtendedComponentSettings::BundleFetcher& bundleHolder) {
    ExtendedComponentSettings::UpdateCallbacks* callbacks = bundleHolder.GetCallbacks();
    if (callbacks == nullptr)
        return nullptr;
    for (const auto& callback : callbacks->ListEntries()) {
        if (auto registry = std::dynamic_pointer_cast<LoaderRegistry>(callback))
            return registry;
    }
    return nullptr;
}

// Takes over the bundle fetcher on every path: it is disposed when no registry can be reached or a
// live loader is shared, and otherwise moves into the new loader.
std::shared_ptr<EntryLoaderHolder> ensureEntryLoader(std::unique_ptr<ExtendedComponentSettings::BundleFetcher> bundleHolder,
    std::string_view assetPath, const engine::Type& type) {
    if (!bundleHolder)
        return nullptr;
    std::shared_ptr<LoaderRegistry> registry = findRegistry(*bundleHolder);
    if (!registry) {
        ExtendedComponentSettings::UpdateCallbacks* callbacks = bundleHolder->GetCallbacks();
        if (callbacks == nullptr) {
            bundleHolder->Dispose();
            return nullptr;
        }
        registry = std::make_shared<LoaderRegistry>();
        // Joining the watchers is what lets later requests find this registry and what brings it
        // the bundle's notifications.
        callbacks->AddEntry(registry, registry->remover);
    }
    std::string key = formatLoaderKey(assetPath, type);
    auto found = registry->loaders.find(key);
    if (found != registry->loaders.end()) {
        // A key can outlast its loader, so both the weak pointer and the content are tested. A
        // stale entry falls through and is overwritten below.
        if (auto holder = found->second.m_target.lock(); holder && holder->content()) {
            // Only one count per shared loader rests on the bundle.
            bundleHolder->Dispose();
            return holder;
        }
    }
    // The loader keeps only the address of the type, which must therefore outlive it.
    auto loader = std::make_shared<BundleEntryLoader>(std::move(bundleHolder), std::string(assetPath), type);
    auto holder = SystemUtility::createRetainable(std::move(loader), [](std::shared_ptr<BundleEntryLoader>& released) { released->Dispose(); });
    // The table holds the holder weakly, so the caller must keep the returned pointer or count on
    // it.
    registry->loaders[std::move(key)] = EntryLoaderReference{holder};
    return holder;
}

bool unregisterLoader(ExtendedComponentSettings::BundleFetcher& bundleHolder, const BundleEntryLoader& source) {
    std::shared_ptr<LoaderRegistry> registry = findRegistry(bundleHolder);
    if (!registry)
        return true;
    auto found = registry->loaders.find(formatLoaderKey(source.path(), source.targetType()));
    if (found == registry->loaders.end())
        return true;
    auto holder = found->second.m_target.lock();
    // A holder whose loader is being released holds nothing any more.
    if (!holder || !holder->content() || holder->content().get() == &source)
        registry->loaders.erase(found);
    return true;
}

} // namespace AssetBundleReference

// Asset fetchers.

std::unique_ptr<ExtendedComponentSettings::AssetFetcher> RetainedAssetFetcher::require(
    std::unique_ptr<ExtendedComponentSettings::BundleFetcher> bundle, std::string_view path, const engine::Type& type) {
    auto holder = AssetBundleReference::ensureEntryLoader(std::move(bundle), path, type);
    if (!holder)
        return nullptr;
    return std::make_unique<RetainedAssetFetcher>(holder);
}

// Only the path is compared, so fetchers for the same path with different types both match.
bool RetainedAssetFetcher::IsLocation(std::string_view locationKey) const {
    const BundleEntryLoader* target = loader();
    return target != nullptr && target->path() == locationKey;
}

// Does not start a load, unlike GetProgress; it gives null until a request has been made.
std::shared_ptr<engine::Object> RetainedAssetFetcher::GetObject() {
    BundleEntryLoader* target = loader();
    return target ? target->loadedObject() : nullptr;
}

float RetainedAssetFetcher::GetProgress() {
    BundleEntryLoader* target = loader();
    return target ? target->caculateProgress() : -1.0f;
}

} // namespace RetainedAssets
