/*
 * Turns an asset type and location key into a pollable fetcher, and runs queued actions once on a
 * later update. A strategy looks up a creator by type, and the built-in creators return fetchers
 * that hold a counted reference on a loader shared through a path table. Polling a fetcher is what
 * starts the engine load, since the loader requests nothing when it is built. The path table,
 * default strategy and action queue are function-local statics, created on first use. The shader
 * check stands apart and keeps no state.
 */
#include "assets/extended_component_settings.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "util/unity_extend_utility_nodes.h"

#include <algorithm>

#include <fmt/format.h>

namespace ExtendedComponentSettings {

RequiredShaders checkRequiredShaders(bool) {
    RequiredShaders table;
    // Room for 2 + 15 = 17 rows, so the table does not reallocate while it fills.
    table.reserve(kMinRequiredShaders.size() + kPotentialRequiredShaders.size());
    for (std::string_view name : kMinRequiredShaders)
        table.emplace_back(std::string(name), engine::Shader::find(name));
    for (std::string_view name : kPotentialRequiredShaders)
        table.emplace_back(std::string(name), engine::Shader::find(name));
    return table;
}

// The list stays empty until the first missing shader, so its presence doubles as the result: two
// missing names give two texts and false, none gives an empty optional and true.
bool checkResourceIntegrity(std::optional<std::vector<std::string>>& errorDescList, bool includePotential) {
    errorDescList.reset();
    for (const auto& [name, shader] : checkRequiredShaders(includePotential)) {
        if (shader != nullptr)
            continue;
        if (!errorDescList)
            errorDescList.emplace();
        errorDescList->push_back(fmt::format("Shader \"{0}\" not found!", name));
    }
    return !errorDescList.has_value();
}

} // namespace ExtendedComponentSettings

namespace ExtendedComponentSettings {

// Asset loader strategy.

void AssetLoaderStrategy::setLoaderCreator(const engine::Type& type, AssetLoaderCreator creator) {
    // Removing a type's creator does not leave the type without one: lookups then fall back to the
    // creator of the engine object type, if that is set.
    if (creator)
        m_creators[&type] = std::move(creator);
    else
        m_creators.erase(&type);
}

// Keys are the addresses of type objects, not names. The returned pointer refers into the map, so
// it must not be kept across a removal of that type or a reset of the strategy.
const AssetLoaderStrategy::AssetLoaderCreator* AssetLoaderStrategy::getLoaderCreator(const engine::Type& type) const {
    auto it = m_creators.find(&type);
    if (it == m_creators.end())
        it = m_creators.find(&engine::Object::staticType());
    return it == m_creators.end() ? nullptr : &it->second;
}

std::unique_ptr<AssetFetcher> AssetLoaderStrategy::fetcherForAsset(const engine::Type& type, std::string_view locationKey) const {
    const AssetLoaderCreator* creator = getLoaderCreator(type);
    return creator ? (*creator)(locationKey) : nullptr;
}

namespace {

AssetLoaderStrategy builtInStrategy() {
    AssetLoaderStrategy strategy;
    strategy.setFetcherCreator<engine::Object>([](std::string_view key) -> std::unique_ptr<AssetFetcher> {
        return std::make_unique<DefaultResourceFetcher>(key, engine::Object::staticType());
    });
    strategy.setFetcherCreator<engine::Sprite>([](std::string_view key) -> std::unique_ptr<AssetFetcher> {
        return std::make_unique<DefaultResourceFetcher>(key, engine::Sprite::staticType());
    });
    return strategy;
}

} // namespace

AssetLoaderStrategy& GetDefaultAssetStrategy() {
    // Built on the first call, so it does not depend on the initialisation order of other statics.
    // Callers share this one object, and a creator set through the reference affects later lookups
    // everywhere.
    static AssetLoaderStrategy s_defaultAssetStrategy = builtInStrategy();
    return s_defaultAssetStrategy;
}

// Assigns into the existing object, so references to the strategy stay valid while the creators
// set since are dropped.
void resetDefaultAssetStrategyForTesting() { GetDefaultAssetStrategy() = builtInStrategy(); }

// Shared resource loads.

namespace {

SystemUtility::TextKeyMap<std::weak_ptr<ResourcePathLoader::Holder>>& pathDict() {
    // Weak entries let the table find a live holder without keeping it alive; the fetchers' counts
    // decide how long a load lasts.
    static SystemUtility::TextKeyMap<std::weak_ptr<ResourcePathLoader::Holder>> s_pathDict;
    return s_pathDict;
}

} // namespace

std::shared_ptr<ResourcePathLoader::Holder> ResourcePathLoader::require(std::string_view path, const engine::Type& type) {
    auto& dict = pathDict();
    auto it = dict.find(path);
    if (it != dict.end()) {
        // An entry can outlive its holder, so finding the path is not enough; an expired one falls
        // through and gets a new loader.
        if (auto holder = it->second.lock())
            return holder;
    }
    // The release action is what ties the count to the table: when the holder releases its
    // content, Dispose drops the request and the path's entry.
    auto holder = SystemUtility::createRetainable(std::make_shared<ResourcePathLoader>(std::string(path), type),
        [](std::shared_ptr<ResourcePathLoader>& loader) { loader->Dispose(); });
    if (it != dict.end())
        it->second = holder;
    else
        dict.emplace(std::string(path), holder);
    return holder;
}

size_t ResourcePathLoader::livePathCount() {
    const auto& dict = pathDict();
    return static_cast<size_t>(std::count_if(dict.begin(), dict.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

const std::shared_ptr<engine::ResourceRequest>& ResourcePathLoader::request() {
    // A request still at progress 0 is not reused, so a poll at that stage issues another load.
    // Both GetObject and GetProgress of the fetcher come through here.
    if (m_request && m_request->progress() > 0.0f)
        return m_request;
    m_request = engine::Resources::loadAsync(m_path, *m_type);
    return m_request;
}

void ResourcePathLoader::UnloadAsset() {
    if (m_request && !engine::Object::isMissing(m_request->asset().get()))
        engine::Resources::unloadAsset(m_request->asset().get());
}

void ResourcePathLoader::Dispose() {
    m_request.reset();
    // Only this loader's own entry: a later loader of the path keeps its place.
    auto& dict = pathDict();
    auto it = dict.find(m_path);
    if (it == dict.end())
        return;
    // The lock fails when the holder is already being destroyed, and the content may be null when
    // it is being released; both count as this loader's own entry. A holder with another loader is
    // left in place.
    auto holder = it->second.lock();
    if (!holder || holder->content().get() == this || holder->content() == nullptr)
        dict.erase(it);
}

DefaultResourceFetcher::DefaultResourceFetcher(std::string_view locationKey, const engine::Type& type)
    : m_target(SystemUtility::retained(ResourcePathLoader::require(locationKey, type))) {}

bool DefaultResourceFetcher::IsLocation(std::string_view assetPath) const {
    const ResourcePathLoader* target = loader();
    return target != nullptr && target->path() == assetPath;
}

std::shared_ptr<engine::Object> DefaultResourceFetcher::GetObject() {
    ResourcePathLoader* target = loader();
    if (target == nullptr)
        return nullptr;
    const auto& request = target->request();
    return request ? request->asset() : nullptr;
}

float DefaultResourceFetcher::GetProgress() {
    ResourcePathLoader* target = loader();
    if (target == nullptr)
        return -1.0f;
    const auto& request = target->request();
    if (!request)
        return -1.0f;
    // Completion is tested before the scaling, so 1 is reported for a finished request alone. A
    // raw 0.5 gives 0.49, and a raw 1.0 that is not yet done gives 0.98.
    if (request->isDone())
        return 1.0f;
    return std::min(request->progress() * 0.98f, 0.98f);
}

// Next-frame actions.

namespace {

std::vector<std::function<void()>>& ordered() {
    static std::vector<std::function<void()>> s_ordered;
    return s_ordered;
}

} // namespace

SilentUpdator& SilentUpdator::Initialize() {
    // The weak reference reads null once the component is destroyed, and the lookup below then
    // reuses a surviving root node before creating one.
    if (SilentUpdator* live = s_myself.get())
        return *live;
    engine::Node* root = engine::Node::find(StaticRoot);
    if (root == nullptr)
        root = &UnityExtendUtility::AddRootGameObject(std::string(StaticRoot),
            engine::HideFlags::HideInHierarchy | engine::HideFlags::DontSave, true);
    SilentUpdator& updator = UnityExtendUtility::EnsureComponent<SilentUpdator>(*root);
    s_myself = &updator;
    return updator;
}

void SilentUpdator::update() {
    auto& queue = ordered();
    if (queue.empty())
        return;
    // The queue is emptied before anything runs, because an action may call OrderForUpdate and
    // growing the vector under the loop would invalidate it. With A and B queued and A queueing C,
    // this call runs A and B, and C waits.
    std::vector<std::function<void()>> actions = std::move(queue);
    queue.clear();
    for (auto& action : actions) {
        try {
            // Each action has its own try block, so a throw from one cannot drop those behind it.
            // An empty function also ends up here, as a logged std::bad_function_call.
            action();
        } catch (const std::exception& failure) {
            engine::Log::exception(failure, this);
        } catch (...) {
            engine::Log::unknownException(this);
        }
    }
}

void OrderForUpdate(std::function<void()> action) {
    // Makes sure something will drain the queue before the action goes in.
    SilentUpdator::Initialize();
    ordered().push_back(std::move(action));
}

size_t orderedCount() { return ordered().size(); }

} // namespace ExtendedComponentSettings

ENGINE_DEFINE_TYPE(ExtendedComponentSettings::SilentUpdator,
    {.fullName = "ExtendedComponentSettings.SilentUpdator", .base = &engine::Behaviour::staticType})
