#pragma once

// ExtendedComponentSettings: the component library's static settings.
//
// Assets by location key. A component asks an AssetLoaderStrategy (usually the default one,
// GetDefaultAssetStrategy) for an AssetFetcher of a key and asset type, polls it every frame
// (GetProgress, GetObject) and disposes it when done. A BundleFetcher is a counted view on one
// bundle record, whose watchers (UpdateCallback) hear when the bundle changes. The default
// strategy starts with fetchers over the engine's built-in resources (DefaultResourceFetcher, one
// shared request per path through ResourcePathLoader); start-up replaces its creators with
// bundle-backed ones.
//
// Also: the queue of actions run once on the next frame (OrderForUpdate, run by the SilentUpdator
// on the hidden root "StaticRoot"), the required shaders and their check, the build
// configuration, and the mask shader functions (mask_shader_settings.h). Main thread only.

#include "assets/mask_shader_settings.h"
#include "platform/engine/component.h"
#include "util/referable.h"
#include "util/registry_container.h"
#include "util/text_key_map.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class AssetBundle;
class AssetBundleRequest;
class Object;
class ResourceRequest;
class Shader;
class Type;
} // namespace engine

namespace ExtendedComponentSettings {

// Fetcher interfaces. Progress: negative for failed or not started, 0 up to below 1 while
// loading, 1 when done. Dispose gives back what the fetcher counts on; a second call does nothing,
// and destroying an undisposed fetcher disposes it.

class UpdateCallback {
public:
    virtual ~UpdateCallback() = default;
    // The bundle behind the bundle fetcher changed (its bundle or its progress).
    virtual void OnSourceUpdated() = 0;
    virtual void Dispose() {}
};
// The watchers of one bundle.
using UpdateCallbacks = SystemUtility::RegistryContainer<std::shared_ptr<UpdateCallback>>;

class AssetFetcher {
public:
    virtual ~AssetFetcher() = default;
    virtual bool IsLocation(std::string_view assetPath) const = 0;
    // The asset, or null while not loaded.
    virtual std::shared_ptr<engine::Object> GetObject() = 0;
    virtual float GetProgress() = 0;
    virtual void Dispose() = 0;
};

class BundleFetcher {
public:
    virtual ~BundleFetcher() = default;
    virtual bool IsIdentify(std::string_view identify) const = 0;
    virtual bool IsBundle(const engine::AssetBundle* assetBundle) const = 0;
    // The entry names, or nothing without a live bundle.
    virtual std::optional<std::vector<std::string>> listAssets() const = 0;
    // The engine's asynchronous load of one entry; null without a live bundle.
    virtual std::shared_ptr<engine::AssetBundleRequest> LoadAsset(std::string_view assetPath, const engine::Type& type) = 0;
    virtual float GetProgress() const = 0;
    // The bundle's watchers; null without a bundle record.
    virtual UpdateCallbacks* GetCallbacks() const = 0;
    virtual void Dispose() = 0;
};

// The fetcher's object when it is a T (or derived); null otherwise and for no fetcher.
template <class T>
std::shared_ptr<T> GetObject(AssetFetcher* source) {
    return source ? std::dynamic_pointer_cast<T>(source->GetObject()) : nullptr;
}

// Asset type to fetcher creator.
class AssetLoaderStrategy {
public:
    using AssetLoaderCreator = std::function<std::unique_ptr<AssetFetcher>(std::string_view locationKey)>;

    // Sets the type's creator, replacing any earlier one (a null creator removes it).
    void setLoaderCreator(const engine::Type& type, AssetLoaderCreator creator);
    template <class T>
    void setFetcherCreator(AssetLoaderCreator creator) {
        setLoaderCreator(T::staticType(), std::move(creator));
    }
    // The type's creator; else the engine object type's (no other base is tried); else null.
    const AssetLoaderCreator* getLoaderCreator(const engine::Type& type) const;
    // The creator's fetcher for the key; null without a creator.
    std::unique_ptr<AssetFetcher> fetcherForAsset(const engine::Type& type, std::string_view locationKey) const;
    template <class T>
    std::unique_ptr<AssetFetcher> fetcherForAsset(std::string_view locationKey) const {
        return fetcherForAsset(T::staticType(), locationKey);
    }

private:
    std::unordered_map<const engine::Type*, AssetLoaderCreator> m_creators;
};

// The default strategy: engine objects and sprites from the built-in resources at first.
AssetLoaderStrategy& GetDefaultAssetStrategy();
// For tests: the default strategy back to those first creators.
void resetDefaultAssetStrategyForTesting();

// One shared load from the built-in resources per path.
class ResourcePathLoader {
public:
    using Holder = SystemUtility::RetainableObject<std::shared_ptr<ResourcePathLoader>>;

    // The live holder of the path whatever type it was made for; else a new loader of (path,
    // type) in a new holder (count 0) whose release disposes the loader.
    static std::shared_ptr<Holder> require(std::string_view path, const engine::Type& type);
    template <class T>
    static std::shared_ptr<Holder> require(std::string_view path) {
        return require(path, T::staticType());
    }
    // Paths with a live holder.
    static size_t livePathCount();

    ResourcePathLoader(std::string path, const engine::Type& type) : m_path(std::move(path)), m_type(&type) {}

    const std::string& path() const { return m_path; }
    const engine::Type& type() const { return *m_type; }
    // The stored request while its progress is above 0; else a new engine request, stored (null
    // when the engine gives none).
    const std::shared_ptr<engine::ResourceRequest>& request();
    // The current request without issuing one.
    const std::shared_ptr<engine::ResourceRequest>& currentRequest() const { return m_request; }
    // Unloads the request's asset when it is live.
    void UnloadAsset();
    // Forgets the request and leaves the path table.
    void Dispose();

private:
    std::string m_path;
    const engine::Type* m_type;
    std::shared_ptr<engine::ResourceRequest> m_request;
};

// A fetcher of a built-in resource: one counted reference on the shared loader of its path.
class DefaultResourceFetcher final : public AssetFetcher {
public:
    DefaultResourceFetcher(std::string_view locationKey, const engine::Type& type);
    ~DefaultResourceFetcher() override = default;

    bool IsLocation(std::string_view assetPath) const override;
    std::shared_ptr<engine::Object> GetObject() override;
    // -1 without request, 1 when done, else min(progress x 0.98, 0.98).
    float GetProgress() override;
    void Dispose() override { m_target.dispose(); }

private:
    ResourcePathLoader* loader() const { return m_target.content().get(); }
    SystemUtility::Referable<std::shared_ptr<ResourcePathLoader>>::Retained m_target;
};

// Actions run once on the next frame.

// The component that runs them, on the hidden, never-saved, persistent root "StaticRoot".
class SilentUpdator final : public engine::Behaviour {
    ENGINE_OBJECT(SilentUpdator)
public:
    static constexpr std::string_view StaticRoot = "StaticRoot";

    // Makes sure a live updater exists: the node "StaticRoot" (created when missing) with its
    // updater component.
    static SilentUpdator& Initialize();
    static SilentUpdator* instance() { return s_myself.get(); }

    // Runs the actions queued before this call, in order; those they queue wait a frame. A
    // failing action is logged and the others still run.
    void update() override;

private:
    static inline engine::WeakRef<SilentUpdator> s_myself;
};

// Queues the action to run once on the next frame.
void OrderForUpdate(std::function<void()> action);
// Actions waiting.
size_t orderedCount();

enum class LibraryBuildConfiguration : int32_t { Release = 0, Debug = 1 };

// The minimum list, then the potential list, in the order the check reports them.
inline constexpr std::array<std::string_view, 2> kMinRequiredShaders = {
    "Custom/UI/Monochrome",
    "Custom/UI/SoftMask(LocalTransform)/Default",
};
inline constexpr std::array<std::string_view, 15> kPotentialRequiredShaders = {
    "Custom/Sprites/Default",
    "Custom/Sprites/GrabBlend",
    "Custom/Sprites/Fix",
    "Custom/UI/Default",
    "Custom/UI/ColorDislocation",
    "Custom/UI/Multiply",
    "Custom/UI/GrabBlend",
    "Custom/UI/TestStrokeShadow",
    "Custom/UI/White",
    "Custom/UI/SoftMask(LocalTransform)/GrabBlend",
    "Custom/UI/SoftMask(LocalTransform)/Monochrome",
    "Custom/UI/SoftMask(LocalTransform)/Multiply",
    "Custom/UI/SoftMask(UV)",
    "Custom/Unlit/Transparent Cutout Shadow",
    "Hidden/Custom/BlurEffectConeTap",
};

// Each required name (all 17: the flag does not narrow the table) with the shader found by that
// name, or null.
using RequiredShaders = std::vector<std::pair<std::string, std::shared_ptr<engine::Shader>>>;
RequiredShaders checkRequiredShaders(bool includePotential);

// True with nothing when every required shader is found; else false with one text
// "Shader \"{0}\" not found!" per missing name, in list order.
bool checkResourceIntegrity(std::optional<std::vector<std::string>>& errorDescList, bool includePotential);

// Release in this system.
constexpr LibraryBuildConfiguration getBuildConfiguration() { return LibraryBuildConfiguration::Release; }

} // namespace ExtendedComponentSettings
