#pragma once

// UnityExtendUtility: the helpers for persistent root nodes, the nodes that survive scene loads
// and are never saved (the host's manager nodes, the overlay and the main entry node).
//
// The persistent root sequence (ensurePersistentRoot) is the one rule for all of them: destroy
// every older parentless node of that name outside the built scenes (at the end of the frame),
// create a fresh never-saved root that survives scene loads, and get or add the component on it.
// Until the end of the frame the older roots and the new one are found together.

#include "platform/engine/node.h"

#include <string>
#include <string_view>
#include <vector>

namespace UnityExtendUtility {

// Missing (null or destroyed): nothing. Otherwise destroyed at the end of the current frame;
// twice in one frame destroys it once.
void NullableAutoDestroy(engine::Object* target);
void NullableAutoDestroy(const std::vector<engine::Node*>& targets);

// Every loaded node, active or not, whose name is exactly rootObjectName and whose scene is not a
// built scene (build index below 0: the persistent scene, scenes from bundles); with mustRoot set,
// only nodes without a parent.
std::vector<engine::Node*> FindDontDestroyGameObject(std::string_view rootObjectName, bool mustRoot);

// A new parentless node in the active scene with those hide flags; moved to the persistent scene
// when isDontDestroy is set.
engine::Node& AddRootGameObject(std::string rootObjectName, engine::HideFlags hideFlags, bool isDontDestroy);

// The node's first component of type T (or derived from T), else a new T added to it. Throws
// std::runtime_error when the engine refuses the add.
template <class T>
T& EnsureComponent(engine::Node& node) {
    if (T* existing = node.getComponent<T>())
        return *existing;
    if (T* added = node.addComponent<T>())
        return *added;
    throw std::runtime_error("EnsureComponent: the node \"" + node.name() + "\" refused a " +
                             T::staticType().name());
}

// The persistent root sequence for a manager component T on a root named rootObjectName.
template <class T>
T& ensurePersistentRoot(std::string rootObjectName) {
    NullableAutoDestroy(FindDontDestroyGameObject(rootObjectName, true));
    engine::Node& root = AddRootGameObject(std::move(rootObjectName), engine::HideFlags::DontSave, true);
    return EnsureComponent<T>(root);
}

} // namespace UnityExtendUtility
