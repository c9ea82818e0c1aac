#pragma once

// engine::AssetBundle: a loaded asset bundle (bundle_format.h) and its requests.
//
// Loading. loadFromMemory and loadFromMemoryAsync copy the bytes. The whole bundle is checked
// before anything is made; a bundle that fails a check, or whose non-empty name equals that of a
// loaded bundle, is not loaded: the synchronous load answers null, the request finishes without a
// bundle, one error names the cause, and nothing is left behind.
//
// Entries. loadAsset(path, type) gives the first object at the path whose class is type or derived
// from it (the same object on every load while it lives); the objects of the entry and the inside
// objects they refer to are made first and linked second, so references may form any graph. An
// outside reference resolves against the bundles loaded at that moment (a nested load), or is null
// with a warning. Objects that fail to make leave nothing behind (the load answers null with an
// error). A load that needs an object that is still being made, through an outside reference to
// its own bundle or to bundles that refer back, or that nests deeper than 16 loads, fails whole
// with "object {id} needs itself to be made" (or the depth), and nothing that any load of the chain
// made stays loaded.
//
// Ownership. Loaded objects are shared assets kept in the asset pool (asset_pool.h); node
// templates (Node::createTemplate) are owned by the engine, and their shared pointer only tells the
// pool whether anyone holds them: keep a WeakRef<Node> to use one. unload(true) destroys every
// object loaded from the bundle (weak references read null); unload(false) leaves them alive and
// detached (the next load from a new bundle makes new objects).

#include "platform/engine/async_operation.h"
#include "platform/engine/object.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundle;
struct BundleContents;

class AssetBundleCreateRequest final : public AsyncOperation {
public:
    // The bundle once done; null while pending and for a failed load.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return m_bundle; }

    explicit AssetBundleCreateRequest(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

private:
    void complete(bool empty) override;
    std::vector<uint8_t> m_bytes;
    std::shared_ptr<AssetBundle> m_bundle;
};

class AssetBundleRequest final : public AsyncOperation {
public:
    enum class Scope { Entry, EntryWithSubAssets, All };

    // Once done: the asset (the first of allAssets) and every asset loaded; empty while pending.
    std::shared_ptr<Object> asset() const { return m_assets.empty() ? nullptr : m_assets.front(); }
    const std::vector<std::shared_ptr<Object>>& allAssets() const { return m_assets; }

    AssetBundleRequest(std::weak_ptr<AssetBundle> bundle, std::string path, const Type& type, Scope scope)
        : m_bundle(std::move(bundle)), m_path(std::move(path)), m_type(&type), m_scope(scope) {}

private:
    void complete(bool empty) override;
    std::weak_ptr<AssetBundle> m_bundle;
    std::string m_path;
    const Type* m_type;
    Scope m_scope;
    std::vector<std::shared_ptr<Object>> m_assets;
};

class AssetBundle final : public Object, public std::enable_shared_from_this<AssetBundle> {
    ENGINE_OBJECT(AssetBundle)
public:
    ~AssetBundle() override;

    // Loading.
    static std::shared_ptr<AssetBundle> loadFromMemory(std::span<const uint8_t> bytes);
    // Null under RequestFault::NoRequest; throws RequestStartError under ThrowOnStart.
    static std::shared_ptr<AssetBundleCreateRequest> loadFromMemoryAsync(std::span<const uint8_t> bytes);
    // Loaded bundles, in load order.
    static std::vector<std::shared_ptr<AssetBundle>> allLoadedAssetBundles();
    // The loaded bundle of that non-empty name, or null.
    static std::shared_ptr<AssetBundle> findLoaded(std::string_view name);
    static void unloadAllAssetBundles(bool unloadAllObjects);

    // Contents. The name starts as the manifest's and may be changed (setName).
    bool isLoaded() const { return m_contents != nullptr; }
    const std::vector<std::string>& dependencies() const;
    // Entry paths in manifest order.
    std::vector<std::string> getAllAssetNames() const;
    bool contains(std::string_view path) const;

    // Entries. Null (or empty) for an unknown path, no object of the class, an unloaded bundle.
    std::shared_ptr<Object> loadAsset(std::string_view path, const Type& type);
    template <class T>
    std::shared_ptr<T> loadAsset(std::string_view path) {
        return std::dynamic_pointer_cast<T>(loadAsset(path, T::staticType()));
    }
    // Every object of the entry of that class, main asset first.
    std::vector<std::shared_ptr<Object>> loadAssetWithSubAssets(std::string_view path, const Type& type);
    // Every object of the bundle of that class, in manifest order.
    std::vector<std::shared_ptr<Object>> loadAllAssets(const Type& type);
    // The same as requests (null under RequestFault::NoRequest).
    std::shared_ptr<AssetBundleRequest> loadAssetAsync(std::string_view path, const Type& type);
    std::shared_ptr<AssetBundleRequest> loadAssetWithSubAssetsAsync(std::string_view path, const Type& type);
    std::shared_ptr<AssetBundleRequest> loadAllAssetsAsync(const Type& type);

    // Unloading: the bundle leaves the loaded bundles and is destroyed; with unloadAllLoadedObjects
    // every object loaded from it is destroyed too.
    void unload(bool unloadAllLoadedObjects);

    // Made by loadFromMemory; public for make_shared only.
    struct Key {
        friend class AssetBundle;
        friend class AssetBundleCreateRequest;

    private:
        Key() = default;
    };
    AssetBundle(Key, std::unique_ptr<BundleContents> contents);

private:
    friend class AssetBundleRequest;
    friend class AssetBundleCreateRequest;
    friend class BundleLoad;
    // Checks and registers; null (with one error) when a check fails or the name is taken.
    static std::shared_ptr<AssetBundle> create(std::span<const uint8_t> bytes);
    std::vector<std::shared_ptr<Object>> load(const std::vector<size_t>& objects, const Type& type, bool all);
    std::vector<size_t> objectsOf(std::string_view path) const;
    std::vector<size_t> allObjects() const;

    std::unique_ptr<BundleContents> m_contents;
    // Per object: what was made from it (empty until loaded).
    std::vector<std::weak_ptr<Object>> m_made;
    std::vector<WeakRef<Object>> m_madeRefs;
    // Per object: being made by a load now (nested loads of this bundle see it too).
    std::vector<bool> m_making;
};

} // namespace engine
