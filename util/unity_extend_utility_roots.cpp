/*
 * Finds nodes by name outside the built scenes, destroys them, and creates parentless
 * replacements. A caller replacing a root must search before creating: a new persistent root
 * matches the same search at once, so a later search and destroy would take the new node too.
 */
#include "util/unity_extend_utility_roots.h"

#include "platform/engine/scene.h"

namespace UnityExtendUtility {

void NullableAutoDestroy(engine::Object* target) {
    if (engine::Object::isMissing(target))
        return;
    engine::Object::destroy(target);
}

void NullableAutoDestroy(const std::vector<engine::Node*>& targets) {
    // Entries may be null or already destroyed; each goes through the single-object overload,
    // which skips those.
    for (engine::Node* node : targets)
        NullableAutoDestroy(node);
}

std::vector<engine::Node*> FindDontDestroyGameObject(std::string_view rootObjectName, bool mustRoot) {
    std::vector<engine::Node*> found;
    for (engine::Node* node : engine::Node::allLoaded()) {
        if (node->name() != rootObjectName || node->scene().buildIndex() >= 0)
            continue;
        if (mustRoot && node->parent() != nullptr)
            continue;
        found.push_back(node);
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

} // namespace UnityExtendUtility
