#include "platform/engine/asset_pool.h"

#include "platform/engine/asset_bundle.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Pooled {
    std::shared_ptr<Object> object;
    WeakRef<Object> ref; // reads null once the object is destroyed (a node template's memory may be gone)
};

std::vector<Pooled>& pool() {
    static auto* s_pool = new std::vector<Pooled>(); // lives for the process: nothing is freed at exit
    return *s_pool;
}

} // namespace

void AssetPool::add(std::shared_ptr<Object> asset) {
    if (asset == nullptr || contains(asset.get()))
        return;
    WeakRef<Object> ref(asset.get());
    pool().push_back({std::move(asset), ref});
}

void AssetPool::remove(const Object* asset) {
    auto& p = pool();
    auto it = std::find_if(p.begin(), p.end(), [asset](const Pooled& e) { return e.object.get() == asset; });
    if (it == p.end())
        return;
    Pooled dropped = std::move(*it); // released after the erase: its destructor may free other assets
    p.erase(it);
}

bool AssetPool::contains(const Object* asset) {
    const auto& p = pool();
    return std::any_of(p.begin(), p.end(), [asset](const Pooled& e) { return e.object.get() == asset; });
}

size_t AssetPool::count() { return pool().size(); }

size_t AssetPool::sweep() {
    size_t freed = 0;
    for (bool again = true; again;) {
        again = false;
        std::vector<Pooled> kept;
        std::vector<Pooled> dropped;
        std::vector<Pooled> current;
        current.swap(pool());
        for (Pooled& e : current) {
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
            kept.push_back(std::move(e));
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
    std::vector<Pooled> current;
    current.swap(pool());
    for (Pooled& e : current)
        if (Object* object = e.ref.get())
            Object::destroyImmediate(object);
    current.clear();
}

} // namespace detail

} // namespace engine
