#pragma once

// engine::Scene: a loaded scene and its ordered root nodes. engine::SceneManager: the active
// scene, the persistent scene and scene loading.
//
// At start the active scene is "Main" (build index 0). The persistent scene ("DontDestroyOnLoad",
// build index -1) holds the roots moved there with SceneManager::dontDestroyOnLoad: they stay
// when another scene is loaded. Loading a scene destroys every root of the active scene at once
// (with their onDisable/onDestroy callbacks), makes a fresh scene of that name the active one, and
// runs the builder registered for the name. Loading is immediate, also inside callbacks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
namespace detail {
struct Lifecycle;
}

class Scene {
public:
    Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}
    // The engine's holder of node templates (Node::createTemplate): not loaded, not listed among the
    // loaded scenes, and its nodes are never active in the hierarchy.
    struct TemplateHolder {};
    explicit Scene(TemplateHolder) : m_name(""), m_buildIndex(-1), m_loaded(false), m_holdsTemplates(true) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    // The index among the scenes built into the application; below 0 for others.
    int buildIndex() const { return m_buildIndex; }
    bool isLoaded() const { return m_loaded; }
    bool holdsTemplates() const { return m_holdsTemplates; }
    const std::vector<Node*>& roots() const { return m_roots; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }

private:
    friend class Node;
    friend class SceneManager;
    friend struct detail::Lifecycle;
    std::string m_name;
    int m_buildIndex;
    bool m_loaded = true;
    bool m_holdsTemplates = false;
    std::vector<Node*> m_roots;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static Scene& activeScene();
    static Scene& persistentScene();
    // Loaded scenes: the active scene first, the persistent scene last.
    static std::vector<Scene*> loadedScenes();

    // Makes a scene loadable by name with a build index (>= 0 for built-in scenes, < 0 for others,
    // such as scenes from bundles). A builder runs on the fresh scene each time it is loaded.
    // Registering a name again replaces its entry. "Main" is registered with index 0 at start.
    static void registerScene(std::string name, int buildIndex, Builder builder = {});
    // Loads the named scene in place of the active one. Returns false (and logs an error) for a
    // name that is not registered; nothing changes then.
    static bool loadScene(std::string_view name);
    // Moves a root node (with its subtree) to the persistent scene. A node with a parent is refused
    // with a warning, as is a destroyed one.
    static void dontDestroyOnLoad(Node& node);
};

} // namespace engine
