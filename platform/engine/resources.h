#pragma once

// engine::Resources: the engine's built-in resources, a store of assets by path that tests (and the
// launcher) fill. Each path holds a maker; the first load makes the asset, keeps it in the asset
// pool and gives the same object until it is unloaded (unloadAsset destroys it: weak references
// read null and the next load makes a new one) or swept as unused.

#include "platform/engine/async_operation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Type;

class ResourceRequest final : public AsyncOperation {
public:
    // Once done: the asset, or null when the path holds none of the class.
    const std::shared_ptr<Object>& asset() const { return m_asset; }

    ResourceRequest(std::string path, const Type& type) : m_path(std::move(path)), m_type(&type) {}

private:
    void complete(bool empty) override;
    std::string m_path;
    const Type* m_type;
    std::shared_ptr<Object> m_asset;
};

class Resources {
public:
    using Maker = std::function<std::shared_ptr<Object>()>;

    // The store. add replaces what the path held (a loaded asset of it stays alive, detached).
    static void add(std::string path, Maker maker);
    static bool remove(std::string_view path);
    static void clear();
    static std::vector<std::string> paths();

    // Loading: the asset of the path when its class is type or derived from it, else null.
    static std::shared_ptr<Object> load(std::string_view path, const Type& type);
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(load(path, T::staticType()));
    }
    // The same as a request (null under RequestFault::NoRequest).
    static std::shared_ptr<ResourceRequest> loadAsync(std::string_view path, const Type& type);

    // Destroys one loaded asset of the store; false when the object is not one.
    static bool unloadAsset(const Object* asset);
};

} // namespace engine
