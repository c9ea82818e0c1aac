/*
 * Replaces the active scene by name and moves root nodes to the persistent scene. The shared
 * engine state owns the scenes and the registered entries, each with a build index and an optional
 * builder. Loading empties the active scene, puts a fresh one in its place and lets the builder
 * fill it.
 */
#include "platform/engine/scene.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

using detail::state;

Scene& SceneManager::activeScene() { return *state().active; }
Scene& SceneManager::persistentScene() { return *state().persistent; }

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : state().scenes)
        out.push_back(scene.get());
    return out;
}

void SceneManager::registerScene(std::string name, int buildIndex, Builder builder) {
    state().registeredScenes[std::move(name)] = detail::SceneEntry{buildIndex, std::move(builder)};
}

bool SceneManager::loadScene(std::string_view name) {
    auto& s = state();
    auto entry = s.registeredScenes.find(name);
    if (entry == s.registeredScenes.end()) {
        Log::error(fmt::format("scene '{0}' can not be loaded: it is not registered", name));
        return false;
    }
    // A copy: the builder may register scenes again.
    const detail::SceneEntry loaded = entry->second;
    Scene* old = s.active;
    // Walks a copy, because destroying a root takes it out of m_roots.
    std::vector<Node*> roots = old->roots();
    for (Node* root : roots)
        Object::destroyImmediate(root);
    // Roots made by the destroy callbacks go with the old scene too.
    while (!old->m_roots.empty())
        Object::destroyImmediate(old->m_roots.front());
    old->m_loaded = false;
    auto fresh = std::make_unique<Scene>(std::string(name), loaded.buildIndex);
    Scene* scene = fresh.get();
    // The fresh scene takes over the old one's slot, which keeps the order of the list. The
    // assignment frees the old Scene, so references to it end here.
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [old](auto& p) { return p.get() == old; });
    *it = std::move(fresh);
    // Set before the builder runs, so activeScene() called from it gives the new scene.
    s.active = scene;
    if (loaded.builder) {
        // A std::exception from the builder is logged and the load still returns true, with
        // whatever was built so far.
        try {
            loaded.builder(*scene);
        } catch (const std::exception& e) {
            Log::exception(e);
        }
    }
    return true;
}

void SceneManager::dontDestroyOnLoad(Node& node) {
    if (!node.isAlive() || node.m_destroying) {
        Log::warning("a destroyed node can not be kept across scene loads");
        return;
    }
    if (node.parent() != nullptr) {
        Log::warning(fmt::format("only a root node can be kept across scene loads, not '{0}'", node.name()), &node);
        return;
    }
    Scene& from = node.scene();
    Scene& to = persistentScene();
    if (&from == &to)
        return;
    // Relies on a node without a parent being listed in its scene's roots.
    from.m_roots.erase(std::find(from.m_roots.begin(), from.m_roots.end(), &node));
    to.m_roots.push_back(&node);
    node.m_scene = &to;
}

} // namespace engine
