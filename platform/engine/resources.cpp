/*
 * Keeps a process-wide map from path to maker function and makes each asset on its first load. An
 * entry has only weak references to its asset, which is handed to AssetPool, so an asset that has
 * gone is made again by the next load. A request runs the same load when it completes.
 */
#include "platform/engine/resources.h"

#include "platform/engine/asset_pool.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

#include <fmt/format.h>

#include <map>

namespace engine {

namespace {

struct Resource {
    Resources::Maker maker;
    std::weak_ptr<Object> loaded;
    WeakRef<Object> loadedRef;
};

std::map<std::string, Resource, std::less<>>& store() {
    static auto* s_store = new std::map<std::string, Resource, std::less<>>(); // lives for the process
    return *s_store;
}

} // namespace

void ResourceRequest::complete(bool empty) {
    if (!empty)
        m_asset = Resources::load(m_path, *m_type);
}

// Replacing an entry also empties both weak references, so the next load calls the new maker.
void Resources::add(std::string path, Maker maker) { store()[std::move(path)] = Resource{std::move(maker), {}, {}}; }

bool Resources::remove(std::string_view path) {
    auto& s = store();
    auto it = s.find(path);
    if (it == s.end())
        return false;
    s.erase(it);
    return true;
}

void Resources::clear() { store().clear(); }

std::vector<std::string> Resources::paths() {
    std::vector<std::string> out;
    for (const auto& [path, resource] : store())
        out.push_back(path);
    return out;
}

std::shared_ptr<Object> Resources::load(std::string_view path, const Type& type) {
    auto& s = store();
    auto it = s.find(path);
    if (it == s.end())
        return nullptr;
    Resource& r = it->second;
    std::shared_ptr<Object> asset = r.loaded.lock();
    // Both references are needed: a caller's shared_ptr can keep the memory of a destroyed object,
    // and then lock() succeeds while loadedRef reads null.
    if (asset == nullptr || r.loadedRef.get() == nullptr) {
        asset = r.maker ? r.maker() : nullptr;
        if (asset == nullptr || !asset->isAlive()) {
            Log::warning(fmt::format("built-in resource '{0}' could not be made", path));
            return nullptr;
        }
        r.loaded = asset;
        r.loadedRef = asset.get();
        AssetPool::add(asset);
    }
    // The type is tested after making, so a load with the wrong type returns null yet leaves the
    // asset in place for later loads.
    return asset->type().isAssignableTo(type) ? asset : nullptr;
}

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string_view path, const Type& type) {
    return AsyncOperation::start(std::make_shared<ResourceRequest>(std::string(path), type));
}

bool Resources::unloadAsset(const Object* asset) {
    if (Object::isMissing(asset))
        return false;
    for (auto& [path, r] : store()) {
        if (r.loadedRef.get() != asset)
            continue;
        Object* object = r.loadedRef.get();
        // The entry is emptied before the destruction, so it no longer offers the dying object.
        r.loaded.reset();
        r.loadedRef.reset();
        Object::destroyImmediate(object);
        AssetPool::remove(object);
        return true;
    }
    return false;
}

} // namespace engine
