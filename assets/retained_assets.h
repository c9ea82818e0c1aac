#pragma once

// RetainedAssets: keeps a bundle loaded while anything uses an asset from it, and lets every
// component that asks for the same entry of the same bundle share one asynchronous entry load.
//
// Ownership chain: a component holds a RetainedAssetFetcher (an AssetFetcher), which counts on
// the shared holder of a BundleEntryLoader; the loader owns a BundleFetcher, which counts on the
// bundle record (a BundleSource). So the record keeps one count per shared loader while any
// component holds a fetcher for one of its entries. The record's watchers include one
// LoaderRegistry, which maps "{path}({type full name})" to its shared loader weakly and starts
// every loader's entry load the moment the record's bundle arrives. Nothing here fails: missing
// sources, bundles or loaders give null, false or -1. Main thread only.

#include "assets/extended_component_settings.h"
#include "util/referable.h"
#include "util/text_key_map.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class AssetBundleRequest;
class Object;
class Type;
} // namespace engine

namespace RetainedAssets {

// True for a bundle that exists and is not unloaded.
bool isLiveBundle(const engine::AssetBundle* bundle);

// A counted bundle record; its content is the record itself. Owned by std::shared_ptr.
class BundleSource : public SystemUtility::Referable<BundleSource*>, public std::enable_shared_from_this<BundleSource> {
public:
    BundleSource() : Referable(this) {}
    ~BundleSource() override = default;

    virtual std::shared_ptr<engine::AssetBundle> bundle() const { return m_bundle; }
    void setBundle(std::shared_ptr<engine::AssetBundle> bundle) { m_bundle = std::move(bundle); }
    // 1 for a plain source.
    virtual float progress() const { return 1.0f; }
    // True when the bundle is live and its engine name equals the identify.
    virtual bool isIdentify(std::string_view identify) const;

    // An asset fetcher for the entry, over a new counted bundle fetcher on this source; null when
    // no loader can be made.
    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> require(std::string_view assetPath, const engine::Type& type);
    template <class T>
    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> require(std::string_view assetPath) {
        return require(assetPath, T::staticType());
    }
    // Tells every watcher (OnSourceUpdated), walking a copy of the registry.
    void notifyStatusUpdated();
    ExtendedComponentSettings::UpdateCallbacks& callbacks() { return m_callbacks; }

    // A new bundle fetcher counting on the source; null for no source or one without content.
    static std::unique_ptr<ExtendedComponentSettings::BundleFetcher> retain(const std::shared_ptr<BundleSource>& source);
    static BundleSource* getSource(const std::shared_ptr<BundleSource>& source) { return source ? source->content() : nullptr; }
    static bool checkRetainable(const std::shared_ptr<BundleSource>& source) { return getSource(source) != nullptr; }

protected:
    std::shared_ptr<engine::AssetBundle> m_bundle;
    ExtendedComponentSettings::UpdateCallbacks m_callbacks;
};

// A counted view on a bundle source.
class BundleFetcher final : public ExtendedComponentSettings::BundleFetcher {
public:
    explicit BundleFetcher(const std::shared_ptr<BundleSource>& source) : m_target(SystemUtility::retained(source)) {}

    bool IsIdentify(std::string_view identify) const override;
    bool IsBundle(const engine::AssetBundle* assetBundle) const override;
    std::optional<std::vector<std::string>> listAssets() const override;
    std::shared_ptr<engine::AssetBundleRequest> LoadAsset(std::string_view assetPath, const engine::Type& type) override;
    // The source's progress; -1 without source.
    float GetProgress() const override;
    ExtendedComponentSettings::UpdateCallbacks* GetCallbacks() const override;
    void Dispose() override { m_target.dispose(); }

private:
    BundleSource* source() const { return m_target.content(); }
    SystemUtility::Referable<BundleSource*>::Retained m_target;
};

// One shared asynchronous load of an entry (path, type) of a bundle.
class BundleEntryLoader {
public:
    BundleEntryLoader(std::unique_ptr<ExtendedComponentSettings::BundleFetcher> target, std::string path, const engine::Type& type);

    const std::string& path() const { return m_path; }
    const engine::Type& targetType() const { return *m_targetType; }
    ExtendedComponentSettings::BundleFetcher* bundleFetcher() const { return m_target.get(); }

    // The entry load, started on first need: asked of the bundle fetcher again while it gives
    // none (its bundle not loaded yet).
    const std::shared_ptr<engine::AssetBundleRequest>& preparedRequest();
    // The asset of the entry load as the engine gives it now; null without a load.
    std::shared_ptr<engine::Object> loadedObject() const;
    // -1 without bundle fetcher; b x 0.5 while the bundle's progress b is below 1; then -1
    // without an entry load, 1 when it is done, else 0.5 + min(p x 0.48, 0.48).
    float caculateProgress();
    // Leaves the bundle's loader registry and disposes the bundle fetcher.
    void Dispose();

private:
    std::unique_ptr<ExtendedComponentSettings::BundleFetcher> m_target;
    std::string m_path;
    const engine::Type* m_targetType;
    std::shared_ptr<engine::AssetBundleRequest> m_request;
};

// The counted holder of a shared loader; its last release disposes the loader.
using EntryLoaderHolder = SystemUtility::RetainableObject<std::shared_ptr<BundleEntryLoader>>;

namespace AssetBundleReference {

struct EntryLoaderReference {
    std::weak_ptr<EntryLoaderHolder> m_target;
};

// The shared loaders of one bundle, among its watchers.
class LoaderRegistry final : public ExtendedComponentSettings::UpdateCallback {
public:
    // Starts the entry load of every loader still alive.
    void OnSourceUpdated() override;

    SystemUtility::TextKeyMap<EntryLoaderReference> loaders;
    std::optional<ExtendedComponentSettings::UpdateCallbacks::Remover> remover;
};

// "{0}({1})": the entry path and the type's full name.
std::string formatLoaderKey(std::string_view assetPath, const engine::Type& type);
// The shared loader holder of the entry: a live one shares (and the bundle fetcher passed in is
// released at once), else a new loader takes the bundle fetcher; null without a bundle fetcher.
std::shared_ptr<EntryLoaderHolder> ensureEntryLoader(std::unique_ptr<ExtendedComponentSettings::BundleFetcher> bundleHolder,
    std::string_view assetPath, const engine::Type& type);
// Removes the loader's key from the bundle's registry when the key's holder is gone or holds
// this loader; true.
bool unregisterLoader(ExtendedComponentSettings::BundleFetcher& bundleHolder, const BundleEntryLoader& source);
// The bundle's loader registry, or null.
std::shared_ptr<LoaderRegistry> findRegistry(const ExtendedComponentSettings::BundleFetcher& bundleHolder);

} // namespace AssetBundleReference

// What a component holds: one counted reference on a shared loader.
class RetainedAssetFetcher final : public ExtendedComponentSettings::AssetFetcher {
public:
    // Shares or creates the entry loader and returns a fetcher counting on it; null when no loader
    // comes back.
    static std::unique_ptr<ExtendedComponentSettings::AssetFetcher> require(
        std::unique_ptr<ExtendedComponentSettings::BundleFetcher> bundle, std::string_view path, const engine::Type& type);

    explicit RetainedAssetFetcher(const std::shared_ptr<EntryLoaderHolder>& holder) : m_target(SystemUtility::retained(holder)) {}

    bool IsLocation(std::string_view locationKey) const override;
    std::shared_ptr<engine::Object> GetObject() override;
    float GetProgress() override;
    void Dispose() override { m_target.dispose(); }

private:
    BundleEntryLoader* loader() const { return m_target.content().get(); }
    SystemUtility::Referable<std::shared_ptr<BundleEntryLoader>>::Retained m_target;
};

} // namespace RetainedAssets
