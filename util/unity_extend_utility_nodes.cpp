/*
 * Registers the two constraint interface types and holds the node helpers that need no template:
 * destroying an object, finding nodes by name, making roots and climbing to the topmost node.
 * ensurePersistentRoot chains the first three, and there the search must come before the creation,
 * or the new root would be found and destroyed with the older ones.
 */
#include "util/unity_extend_utility_nodes.h"

#include "platform/engine/application.h"
#include "platform/engine/scene.h"

ENGINE_DEFINE_TYPE(UnityExtendUtility::ITransformConstraintSource,
                   {.fullName = "UnityExtendUtility.ITransformConstraintSource", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(UnityExtendUtility::ITransformConstraintTarget,
                   {.fullName = "UnityExtendUtility.ITransformConstraintTarget", .flags = engine::TypeFlags::Interface})

namespace UnityExtendUtility {

void NullableAutoDestroy(engine::Object* object) {
    if (engine::Object::isMissing(object))
        return;
    if (engine::Application::isEditor() && !engine::Application::isPlaying())
        engine::Object::destroyImmediate(object);
    else
        engine::Object::destroy(object);
}

namespace {

// Adds a node before its descendants and keeps descending below a match, so nested nodes of the
// same name are all collected.
void collectNamed(engine::Node& node, std::string_view name, std::vector<engine::Node*>& out) {
    if (node.name() == name)
        out.push_back(&node);
    for (engine::Node* child : node.children())
        collectNamed(*child, name, out);
}

} // namespace

std::vector<engine::Node*> FindDontDestroyGameObject(std::string_view rootObjectName, bool mustRoot) {
    std::vector<engine::Node*> found;
    for (engine::Scene* scene : engine::SceneManager::loadedScenes()) {
        // Index 0 already belongs to a built-in scene, so only negative indices pass.
        if (scene->buildIndex() >= 0)
            continue;
        for (engine::Node* root : scene->roots()) {
            if (mustRoot) {
                if (root->name() == rootObjectName)
                    found.push_back(root);
            } else {
                collectNamed(*root, rootObjectName, found);
            }
        }
    }
    return found;
}

engine::Node& AddRootGameObject(std::string rootObjectName, engine::HideFlags hideFlags, bool isDontDestroy) {
    engine::Node& node = engine::Node::create(std::move(rootObjectName));
    node.setHideFlags(hideFlags);
    if (isDontDestroy)
        engine::SceneManager::dontDestroyOnLoad(node);
    return node;
}

engine::Node& GetTransformRoot(engine::Node& node) { return node.root(); }

engine::Transform& GetTransformRoot(engine::Transform& transform) { return transform.root(); }

} // namespace UnityExtendUtility
