#include "platform/engine/asset_pool.h"

#include "platform/engine/asset_bundle.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Pooled {
    std::shared_ptr<Object> object;
    WeakRef<Object> ref; // reads null once the object is destroyed (a node template's memory may be gone)
};

using Pool = std::unordered_map<const Object*, Pooled>;

Pool& pool() {
    static auto* s_pool = new Pool(); // lives for the process: nothing is freed at exit
    return *s_pool;
}

} // namespace

void AssetPool::add(std::shared_ptr<Object> asset) {
    if (asset == nullptr || contains(asset.get()))
        return;
    // A stale entry at the same address (a node template destroyed since, whose memory was reused)
    // is replaced.
    const Object* key = asset.get();
    WeakRef<Object> ref(asset.get());
    pool().insert_or_assign(key, Pooled{std::move(asset), ref});
}

void AssetPool::remove(const Object* asset) {
    auto& p = pool();
    auto it = p.find(asset);
    if (it == p.end())
        return;
    Pooled dropped = std::move(it->second); // released after the erase: its destructor may free other assets
    p.erase(it);
}

bool AssetPool::contains(const Object* asset) {
    auto it = pool().find(asset);
    return it != pool().end() && it->second.ref.get() == asset;
}

size_t AssetPool::count() { return pool().size(); }

size_t AssetPool::sweep() {
    size_t freed = 0;
    for (bool again = true; again;) {
        again = false;
        Pool kept;
        std::vector<Pooled> dropped;
        Pool current;
        current.swap(pool());
        for (auto& [key, e] : current) {
            if (e.ref.get() == nullptr) {
                dropped.push_back(std::move(e));
                continue;
            }
            const bool pinned = (e.object->hideFlags() & HideFlags::DontUnloadUnusedAsset) != HideFlags::None;
            if (e.object.use_count() == 1 && !pinned) {
                Object::destroyImmediate(e.object.get());
                dropped.push_back(std::move(e));
                ++freed;
                again = true;
                continue;
            }
            kept.emplace(key, std::move(e));
        }
        pool().swap(kept);
        dropped.clear(); // frees them, which may leave others held by nothing: another round
    }
    return freed;
}

namespace detail {

void resetAssets() {
    AssetBundle::unloadAllAssetBundles(true);
    Resources::clear();
    Pool current;
    current.swap(pool());
    for (auto& [key, e] : current)
        if (Object* object = e.ref.get())
            Object::destroyImmediate(object);
    current.clear();
}

} // namespace detail

} // namespace engine
