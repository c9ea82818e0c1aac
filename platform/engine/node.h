#pragma once

// engine::Node: a scene node. It has a name, an own active flag and an active-in-hierarchy state,
// a layer, a tag, a static flag, hide flags, a parent and ordered children, its transform (always
// the first component) and further components in the order they were added.
//
// Ownership: the engine owns nodes and components; a node lives in one scene (the scene of its
// root). Create nodes with Node::create or Node::instantiate and end them with Object::destroy
// (end of frame) or Object::destroyImmediate. Hold WeakRef<Node> across frames. Nodes and components
// take their memory from the engine's scene blocks (detail/scene_memory.h).
//
// Index: creation and lookup; hierarchy; activity and flags; components; cloning.

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Scene;

// A change of the hierarchy that would make a cycle or is otherwise refused.
class HierarchyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Node final : public Object, public detail::SceneMemory {
    ENGINE_OBJECT(Node)
public:
    ~Node() override;

    // Creation and lookup.
    // A new active node, a root of the active scene (or the last child of parent), at the local origin.
    static Node& create(std::string name = "New Node", Node* parent = nullptr);
    // A node template (what bundles hold and Node::instantiate copies): a root of the engine's
    // template holder (Scene::holdsTemplates), or a child of another template. Templates keep their
    // own active flags but are never active in the hierarchy, so their components never wake; they
    // are not found by find or allLoaded and stay until destroyed.
    static Node& createTemplate(std::string name, Node* parent = nullptr);
    // True for a node of the template holder.
    bool isTemplate() const;
    // The first node of that exact name that is active in the hierarchy, searched depth-first
    // through the loaded scenes (active scene first, the persistent scene last); null when none.
    static Node* find(std::string_view name);
    // Every node of every loaded scene, active or not, depth-first in scene and sibling order.
    static std::vector<Node*> allLoaded();

    // Hierarchy.
    Scene& scene() const;
    Node* parent() const { return m_parent; }
    // Re-parents this node (null: a root of its current scene), as the last child. Throws
    // HierarchyError when parent is this node or one of its descendants.
    void setParent(Node* parent, WorldPositionStays stays = WorldPositionStays::Yes);
    const std::vector<Node*>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Node& child(int index) const; // throws std::out_of_range
    Node& root();
    bool isChildOf(const Node& ancestor) const; // true for the node itself, as for its ancestors
    // The index among the siblings (the scene's roots for a root).
    int siblingIndex() const;
    // Moves among the siblings; an index past the end (or negative) is clamped to the ends.
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // Activity and flags.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    bool isStatic() const { return m_isStatic; }
    void setStatic(bool value) { m_isStatic = value; }

    // Components.
    using ComponentList = std::vector<Component*, detail::SceneAllocator<Component*>>;
    Transform& transform() const { return *m_transform; }
    const ComponentList& components() const { return m_components; }
    int componentCount() const { return static_cast<int>(m_components.size()); }

    // Adds a component of class T (default-constructed) and returns it; the components it requires
    // are added first when missing. Returns null when the add is refused: a second component of a
    // class that disallows several (Transform, RectTransform, ...), or of a kind whose base class
    // does (a second UI graphic, a second layout group), a destroyed node. A refusal is
    // logged as a warning. Adding a RectTransform to a node with a plain transform upgrades it.
    template <class T>
    T* addComponent();
    // The same by descriptor; also refused for a type that is not a creatable component class.
    Component* addComponent(const Type& type);

    // The first component whose class is T, derived from T or implementing T; null when none.
    template <class T>
    T* getComponent() const;
    Component* getComponent(const Type& type) const;
    template <class T>
    std::vector<T*> getComponents() const;
    std::vector<Component*> getComponents(const Type& type) const;
    // This node, then its descendants depth-first; inactive nodes are skipped unless asked.
    template <class T>
    T* getComponentInChildren(IncludeInactive includeInactive = IncludeInactive::No) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(IncludeInactive includeInactive = IncludeInactive::No) const;
    Component* getComponentInChildren(const Type& type, IncludeInactive includeInactive = IncludeInactive::No) const;
    std::vector<Component*> getComponentsInChildren(const Type& type,
                                                    IncludeInactive includeInactive = IncludeInactive::No) const;
    // This node, then its ancestors upwards; inactive nodes are skipped unless asked.
    template <class T>
    T* getComponentInParent(IncludeInactive includeInactive = IncludeInactive::No) const;
    template <class T>
    std::vector<T*> getComponentsInParent(IncludeInactive includeInactive = IncludeInactive::No) const;
    Component* getComponentInParent(const Type& type, IncludeInactive includeInactive = IncludeInactive::No) const;
    std::vector<Component*> getComponentsInParent(const Type& type,
                                                  IncludeInactive includeInactive = IncludeInactive::No) const;

    // One component pointer kept for the layer above, for a lookup it makes on every call (the
    // first component of one class it owns). The engine never reads it; it clears it when that
    // component leaves the node and when the node is destroyed, so a set slot always names a
    // component of this node. Setting a component of another node, or a destroyed one, is ignored.
    Component* cachedComponent() const { return m_cachedComponent; }
    void setCachedComponent(Component* component);

    // Announces that animation has written values into this node's components: every behaviour of
    // the node hears onDidApplyAnimationProperties (component.h). Animation and tests call it.
    void announceAnimatedProperties();

    // Cloning.
    // A copy of original's whole subtree: the copied root is named original's name followed by
    // "(Clone)", every component is copied through Component::copyTo. parent null: a root of the active scene. With WorldPositionStays::Yes the
    // copy keeps the original's world placement, else its local values under parent. Awake and
    // onEnable run after the whole copy is built.
    static Node& instantiate(const Node& original, Node* parent = nullptr,
                             WorldPositionStays stays = WorldPositionStays::No);

private:
    friend struct detail::Lifecycle;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    Node();

    void destroyNow() override;
    Component* attach(std::unique_ptr<Component> component);
    Component* addComponentChecked(const Type& type, std::unique_ptr<Component> (*make)());
    std::vector<Node*>& siblingList();
    void setParentUnchecked(Node* parent);
    void refreshActivity();
    void removeComponent(Component& component);
    // Runs hook on every behaviour of this node when the node is active in the hierarchy; a failure
    // is logged with the behaviour as context, a behaviour destroyed meanwhile is skipped.
    void sendToBehaviours(void (Behaviour::*hook)());

    template <class T>
    static T* castIf(Component* c) {
        if (c == nullptr)
            return nullptr;
        // A final component class has no subclasses: only its own type is assignable to it.
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return &c->type() == &T::staticType() ? static_cast<T*>(c) : nullptr;
        if (!c->type().isAssignableTo(T::staticType()))
            return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    template <class T, class List>
    static std::vector<T*> castAll(const List& all) {
        std::vector<T*> out; // most asks find none or one: no room made before a match
        for (Component* c : all)
            if (T* t = castIf<T>(c))
                out.push_back(t);
        return out;
    }

    // First, beside the object's own fields: what a lookup by handle reads next.
    RectTransform* m_transform = nullptr;
    Component* m_cachedComponent = nullptr;
    Scene* m_scene = nullptr; // set on roots only; children answer their root's
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    ComponentList m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isStatic = false;
    bool m_destroying = false;
};

// Templates.

template <class T>
T* Node::addComponent() {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a component class");
    static_assert(std::is_same_v<typename T::EngineSelf, T>, "the component class must use ENGINE_OBJECT");
    std::unique_ptr<Component> (*make)() = nullptr;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        make = [] { return std::unique_ptr<Component>(new T()); };
    // What the add gives is the component it made of exactly this class (or, for RectTransform, the
    // node's upgraded transform), or null.
    return static_cast<T*>(addComponentChecked(T::staticType(), make));
}

template <class T>
T* Node::getComponent() const {
    for (Component* c : m_components)
        if (T* t = castIf<T>(c))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
    return castAll<T>(m_components);
}

template <class T>
T* Node::getComponentInChildren(IncludeInactive includeInactive) const {
    return castIf<T>(getComponentInChildren(T::staticType(), includeInactive));
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(IncludeInactive includeInactive) const {
    return castAll<T>(getComponentsInChildren(T::staticType(), includeInactive));
}

template <class T>
T* Node::getComponentInParent(IncludeInactive includeInactive) const {
    return castIf<T>(getComponentInParent(T::staticType(), includeInactive));
}

template <class T>
std::vector<T*> Node::getComponentsInParent(IncludeInactive includeInactive) const {
    return castAll<T>(getComponentsInParent(T::staticType(), includeInactive));
}

template <class T>
T* Component::getComponent() const {
    return m_node->getComponent<T>();
}
template <class T>
std::vector<T*> Component::getComponents() const {
    return m_node->getComponents<T>();
}
template <class T>
T* Component::getComponentInChildren(IncludeInactive includeInactive) const {
    return m_node->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent(IncludeInactive includeInactive) const {
    return m_node->getComponentInParent<T>(includeInactive);
}

} // namespace engine
