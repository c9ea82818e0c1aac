#pragma once

// engine::AssetPool: the assets the engine has loaded (from bundles and built-in resources). The
// pool holds each one; the sweep (Application::unloadUnusedAssets) destroys every pooled asset that
// nothing else holds, repeating while freeing one frees others, and leaves assets flagged
// HideFlags::DontUnloadUnusedAsset. Node templates count as held while anyone holds them.

#include <cstddef>
#include <memory>

namespace engine {

class Object;

class AssetPool {
public:
    static void add(std::shared_ptr<Object> asset);
    // Drops the pool's hold (the asset is not destroyed).
    static void remove(const Object* asset);
    static bool contains(const Object* asset);
    static size_t count();
    // The sweep; returns how many assets it destroyed.
    static size_t sweep();
};

namespace detail {
// Engine::shutdown: unloads every bundle with its objects, empties the pool and the resource store.
void resetAssets();
} // namespace detail

} // namespace engine
