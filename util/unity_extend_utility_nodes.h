#pragma once

// UnityExtendUtility: helpers for scene nodes and their components. Main thread only.
//
// "Missing" means null or already destroyed (engine::Object::isMissing). A raw pointer must point
// at an object that is still in memory: a live object, or an asset whose owner keeps it; a scene
// object held across frames is passed as a WeakRef, which reads null once it is destroyed.
//
// The persistent-root sequence with which every manager singleton is made (ensurePersistentRoot):
//
//     NullableAutoDestroy(FindDontDestroyGameObject(name, true));   // older roots: end of frame
//     engine::Node& root = AddRootGameObject(name, engine::HideFlags::DontSave, true);
//     Manager& manager = EnsureComponent<Manager>(root);
//
// Until the end of that frame the older roots are still alive and found together with the new one.

#include "platform/engine/application.h"
#include "platform/engine/node.h"

#include <concepts>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace UnityExtendUtility {

// Transform constraints.

// A component that follows the transform it is given (none allowed).
class ITransformConstraintSource {
    ENGINE_INTERFACE(ITransformConstraintSource)
public:
    virtual ~ITransformConstraintSource() = default;
    virtual engine::Transform* constraintSource() const = 0;
    virtual void setConstraintSource(engine::Transform* source) = 0;
};

// A component that drives the transform it is given (none allowed).
class ITransformConstraintTarget {
    ENGINE_INTERFACE(ITransformConstraintTarget)
public:
    virtual ~ITransformConstraintTarget() = default;
    virtual engine::Transform* constraintTarget() const = 0;
    virtual void setConstraintTarget(engine::Transform* target) = 0;
};

// Destruction.

namespace detail {
template <class T>
engine::Object* asObject(T* pointer) {
    if constexpr (std::is_base_of_v<engine::Object, T>)
        return pointer;
    else
        return dynamic_cast<engine::Object*>(pointer);
}
template <class T>
engine::WeakRef<engine::Object> heldObject(T* pointer) {
    return asObject(pointer);
}
template <class T>
engine::WeakRef<engine::Object> heldObject(const engine::WeakRef<T>& reference) {
    return asObject(reference.get());
}
} // namespace detail

// Missing: nothing. In the editor while not playing: destroyed at once. Otherwise destroyed at the
// end of the current frame (twice in one frame destroys it once).
void NullableAutoDestroy(engine::Object* object);
template <class T>
void NullableAutoDestroy(T* object)
    requires(!std::is_same_v<std::remove_cv_t<T>, engine::Object>)
{
    NullableAutoDestroy(detail::asObject(object));
}
template <class T>
void NullableAutoDestroy(const engine::WeakRef<T>& object) {
    NullableAutoDestroy(object.get());
}
// Every element in order, missing ones skipped. Destroying at once (editor, not playing) walks
// weak references taken first, so an element freed with an earlier one (its child) is skipped.
template <std::ranges::input_range Objects>
    requires(!std::is_pointer_v<std::remove_cvref_t<Objects>>)
void NullableAutoDestroy(const Objects& objects);

// Roots that survive scene loads.

// Every loaded node, active or not, named exactly rootObjectName, whose scene is not built into
// the application (build index below 0: the persistent scene and scenes loaded from bundles);
// with mustRoot only those without a parent. Depth-first in scene and sibling order. Nodes whose
// destruction is requested for the end of the frame are still found.
std::vector<engine::Node*> FindDontDestroyGameObject(std::string_view rootObjectName, bool mustRoot);

// A new parentless node of that name in the active scene with those hide flags; moved to the
// persistent scene when isDontDestroy is set.
engine::Node& AddRootGameObject(std::string rootObjectName, engine::HideFlags hideFlags, bool isDontDestroy);

// Components.

// The node's first component of class T (or derived from T); a new T added when it has none.
// Throws std::logic_error when the node refuses the new component (a destroyed node, a class
// that allows one per node held through another form).
template <class T>
T& EnsureComponent(engine::Node& node);

// The first component T on the parent, whatever the parent's activity; else the engine's upward
// search from the parent that leaves out inactive nodes. Null for a missing node or a root. The
// node itself is never searched.
template <class T>
T* GetComponentInParentWithoutSelf(const engine::Node* node);
// The node's own first component T, whatever its activity; else GetComponentInParentWithoutSelf.
template <class T>
T* GetComponentInParentIncludeSelf(const engine::Node* node);

// The topmost ancestor; the node itself when it has no parent.
engine::Node& GetTransformRoot(engine::Node& node);
engine::Transform& GetTransformRoot(engine::Transform& transform);

// Animators: any animator class with a controller getter and setter.
template <class A>
concept AnimatorLike = requires(A& animator) {
    animator.runtimeAnimatorController();
    animator.setRuntimeAnimatorController(animator.runtimeAnimatorController());
};

// False for a missing animator, which is left alone. Otherwise the controller is set when the
// animator has none or another one; true.
template <AnimatorLike A, class Controller>
bool NullableUpdateAnimation(A* animator, Controller* controller);

// Asset slots: any pointer-like slot (raw, unique or shared pointer) to a fetcher with dispose().
template <class Slot>
concept DisposableSlot = requires(Slot& slot) {
    static_cast<bool>(slot);
    slot->dispose();
    slot = nullptr;
};

// When the slot holds a fetcher: disposed, the slot cleared, true. Otherwise false, unchanged.
template <DisposableSlot Slot>
bool clearAsset(Slot& slot);

// Templates.

template <std::ranges::input_range Objects>
    requires(!std::is_pointer_v<std::remove_cvref_t<Objects>>)
void NullableAutoDestroy(const Objects& objects) {
    if (engine::Application::isEditor() && !engine::Application::isPlaying()) {
        std::vector<engine::WeakRef<engine::Object>> held;
        for (const auto& object : objects)
            held.push_back(detail::heldObject(object));
        for (const auto& object : held)
            NullableAutoDestroy(object);
        return;
    }
    for (const auto& object : objects)
        NullableAutoDestroy(object);
}

template <class T>
T& EnsureComponent(engine::Node& node) {
    if (T* found = node.getComponent<T>())
        return *found;
    if (T* added = node.addComponent<T>())
        return *added;
    throw std::logic_error("EnsureComponent: node \"" + node.name() + "\" refused a new " +
                           T::staticType().name());
}

template <class T>
T* GetComponentInParentWithoutSelf(const engine::Node* node) {
    if (engine::Object::isMissing(node) || node->parent() == nullptr)
        return nullptr;
    const engine::Node* parent = node->parent();
    if (T* own = parent->getComponent<T>())
        return own;
    return parent->getComponentInParent<T>(engine::IncludeInactive::No);
}

template <class T>
T* GetComponentInParentIncludeSelf(const engine::Node* node) {
    if (engine::Object::isMissing(node))
        return nullptr;
    if (T* own = node->getComponent<T>())
        return own;
    return GetComponentInParentWithoutSelf<T>(node);
}

template <AnimatorLike A, class Controller>
bool NullableUpdateAnimation(A* animator, Controller* controller) {
    if (engine::Object::isMissing(detail::asObject(animator)))
        return false;
    auto* current = animator->runtimeAnimatorController();
    if (current == nullptr || current != controller)
        animator->setRuntimeAnimatorController(controller);
    return true;
}

template <DisposableSlot Slot>
bool clearAsset(Slot& slot) {
    if (!slot)
        return false;
    slot->dispose();
    slot = nullptr;
    return true;
}

// The persistent-root sequence for a manager component T on a root named rootObjectName: every
// older parentless root of that name is destroyed at the end of the frame, a fresh never-saved root
// that survives scene loads is made, and T is got or added on it.
template <class T>
T& ensurePersistentRoot(std::string rootObjectName) {
    NullableAutoDestroy(FindDontDestroyGameObject(rootObjectName, true));
    engine::Node& root = AddRootGameObject(std::move(rootObjectName), engine::HideFlags::DontSave, true);
    return EnsureComponent<T>(root);
}

} // namespace UnityExtendUtility
