/*
 * Builds, reshapes, searches, copies and tears down the tree of scene nodes, and keeps each node's
 * active state in step with it. A root is listed in its scene and holds the scene pointer; a child
 * is listed in its parent and finds the scene by walking up. Changes of activity or parent end in
 * refreshActivity, which settles the flags of the subtree before the lifecycle code may run
 * callbacks. Such callbacks can destroy or move objects, so behaviours are gathered as weak
 * references first. Destruction and cloning work in phases for the same reason: the whole subtree
 * is marked or built before callbacks run.
 */
#include "platform/engine/node.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace engine {

ENGINE_DEFINE_TYPE(Node, {.fullName = "engine.Node", .base = &Object::staticType})

using detail::Lifecycle;
using detail::state;

namespace {

// From the back: a node is most often taken out of its list just after it was made, as the last one.
void eraseFromBack(std::vector<Node*>& list, Node* node) {
    // The node must be in the list: with no match, base() is begin() and there is nothing before
    // it to erase. base() of a reverse iterator points one past its element, hence the step back:
    // for B in [A, B, C] it points at C, and prev gives B.
    list.erase(std::prev(std::find(list.rbegin(), list.rend(), node).base()));
}

// A node's first child makes room for three in one block: a widget's node most often has a few
// parts, and the smallest block of the general heap holds three.
void appendChild(std::vector<Node*>& children, Node* child) {
    if (children.capacity() == 0)
        children.reserve(3);
    children.push_back(child);
}

// Puts a node before its descendants and siblings in list order; destroyNow relies on this to call
// parents before children.
void collectSubtree(Node& node, std::vector<Node*>& out) {
    out.push_back(&node);
    for (Node* child : node.children())
        collectSubtree(*child, out);
}

// The references are weak because the callers run callbacks while going through them, and one
// callback may destroy a behaviour that comes later.
void collectBehaviours(const std::vector<Node*>& nodes, std::vector<WeakRef<Behaviour>>& out) {
    for (Node* n : nodes)
        for (Component* c : n->components())
            if (auto* b = dynamic_cast<Behaviour*>(c))
                out.emplace_back(b);
}

} // namespace

Node::Node() = default;
Node::~Node() = default;

// Creation and lookup.

Node& Node::create(std::string name, Node* parent) {
    // Checked before anything is allocated or listed, so a refused call leaves no trace in the
    // hierarchy.
    if (parent != nullptr && (!parent->isAlive() || parent->m_destroying))
        throw MissingObjectError("a node is created under a destroyed parent");
    std::unique_ptr<Node> owned(new Node());
    Node& node = *owned;
    node.setName(std::move(name));
    Lifecycle::own(std::move(owned));
    // Plain nodes get a RectTransform object too; its m_isRect tells whether it counts as one.
    // This lets addComponentChecked upgrade the transform in place instead of replacing the first
    // component.
    std::unique_ptr<RectTransform> transform(new RectTransform());
    node.m_transform = transform.get();
    transform->m_node = &node;
    node.m_components.reserve(4); // the transform and the first few components, in one allocation
    node.m_components.push_back(transform.get());
    Lifecycle::own(std::move(transform));
    // Either m_parent or m_scene is set, not both: scene() climbs until the parent is null and
    // reads m_scene there.
    if (parent != nullptr) {
        node.m_parent = parent;
        appendChild(parent->m_children, &node);
    } else {
        node.m_scene = state().active;
        node.m_scene->m_roots.push_back(&node);
    }
    // m_activeSelf starts out true, so only the parent matters here. No refresh is needed, as the
    // new node has no behaviours and no children yet.
    node.m_activeInHierarchy = parent == nullptr || parent->m_activeInHierarchy;
    return node;
}

Node& Node::createTemplate(std::string name, Node* parent) {
    if (parent != nullptr && !parent->isTemplate())
        throw HierarchyError(fmt::format("template '{0}' is created under '{1}', which is no template", name,
                                         parent->name()));
    if (parent != nullptr)
        return create(std::move(name), parent);
    Scene& holder = *state().templates;
    // The new root first lands in the active scene and is then moved to the holder by hand. create
    // has marked it active, so the flag is cleared as well; plain assignments are enough while the
    // node has only its transform.
    Node& node = create(std::move(name), nullptr);
    auto& roots = node.m_scene->m_roots;
    eraseFromBack(roots, &node);
    node.m_scene = &holder;
    holder.m_roots.push_back(&node);
    node.m_activeInHierarchy = false;
    return node;
}

bool Node::isTemplate() const { return scene().holdsTemplates(); }

namespace {
// An inactive node hides its whole subtree, since nothing below it can be active in the hierarchy.
// A match deep under the first sibling wins over the second sibling itself.
Node* findIn(const std::vector<Node*>& nodes, std::string_view name) {
    for (Node* n : nodes) {
        if (!n->activeInHierarchy())
            continue;
        if (n->name() == name)
            return n;
        if (Node* found = findIn(n->children(), name))
            return found;
    }
    return nullptr;
}
} // namespace

Node* Node::find(std::string_view name) {
    for (Scene* scene : SceneManager::loadedScenes())
        if (Node* found = findIn(scene->roots(), name))
            return found;
    return nullptr;
}

std::vector<Node*> Node::allLoaded() {
    std::vector<Node*> out;
    for (Scene* scene : SceneManager::loadedScenes())
        for (Node* root : scene->roots())
            collectSubtree(*root, out);
    return out;
}

// Hierarchy.

Scene& Node::scene() const {
    const Node* n = this;
    while (n->m_parent != nullptr)
        n = n->m_parent;
    return *n->m_scene;
}

Node& Node::root() {
    Node* n = this;
    while (n->m_parent != nullptr)
        n = n->m_parent;
    return *n;
}

Node& Node::child(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range(fmt::format("child index {0} is outside 0..{1} of '{2}'", index, childCount() - 1, name()));
    return *m_children[static_cast<size_t>(index)];
}

bool Node::isChildOf(const Node& ancestor) const {
    for (const Node* n = this; n != nullptr; n = n->m_parent)
        if (n == &ancestor)
            return true;
    return false;
}

// Gives the live list, not a copy. The answer depends on m_parent, so fetch it before changing the
// parent.
std::vector<Node*>& Node::siblingList() { return m_parent != nullptr ? m_parent->m_children : scene().m_roots; }

int Node::siblingIndex() const {
    auto& list = const_cast<Node*>(this)->siblingList();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// The node is taken out first and the index applies to the shortened list. In [A, B, C, D], moving
// A to 2 leaves [B, C, D] and gives [B, C, A, D]; index 9 becomes 3, the end. Negative values are
// caught before the cast, which would turn them into huge ones and send the node to the end
// instead of the front.
void Node::setSiblingIndex(int index) {
    auto& list = siblingList();
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// The size is one past the last index, and setSiblingIndex clamps it once the node has been taken
// out.
void Node::setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingList().size())); }

// Only relinks the lists and pointers: callers check for cycles beforehand and refresh the
// activity afterwards. The scene and the sibling list are both found through the old parent, so
// they are read before m_parent changes. A node that becomes a root stays in the scene it was in.
void Node::setParentUnchecked(Node* parent) {
    Scene& oldScene = scene();
    auto& list = siblingList();
    eraseFromBack(list, this);
    m_parent = parent;
    if (parent != nullptr) {
        m_scene = nullptr;
        appendChild(parent->m_children, this);
    } else {
        m_scene = &oldScene;
        oldScene.m_roots.push_back(this);
    }
}

void Node::setParent(Node* parent, WorldPositionStays stays) {
    // Asking for the present parent changes nothing, so the node keeps its sibling index rather
    // than becoming the last child.
    if (parent == m_parent)
        return;
    if (m_destroying)
        throw MissingObjectError(fmt::format("'{0}' is moved while it is being destroyed", name()));
    if (parent != nullptr) {
        if (!parent->isAlive() || parent->m_destroying)
            throw MissingObjectError(fmt::format("'{0}' is moved under a destroyed node", name()));
        // isChildOf is also true for the node itself, so this one test covers both a node under
        // itself and a cycle through a descendant.
        if (parent->isChildOf(*this))
            throw HierarchyError(fmt::format("'{0}' cannot be moved under itself or its descendant '{1}'", name(),
                                             parent->name()));
    }
    Transform& t = *m_transform;
    const Vector2 oldSize = t.rectSize();
    // The world values must be read while the old parent is still in place; the setters then work
    // out local values against the new one.
    if (stays == WorldPositionStays::Yes) {
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        const Vector3 scale = t.lossyScale();
        setParentUnchecked(parent);
        t.setPosition(position);
        t.setRotation(rotation);
        // Local scale is the wanted world scale divided by the parent's, axis by axis: 2 under a
        // parent of 4 gives 0.5. An axis where the parent's scale is zero cannot be divided and
        // keeps its local value.
        Vector3 parentScale = parent != nullptr ? parent->transform().lossyScale() : Vector3::one();
        Vector3 local = t.localScale();
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f)
                local[i] = scale[i] / parentScale[i];
        t.setLocalScale(local);
    } else {
        setParentUnchecked(parent);
    }
    // Comes after the placement, so callbacks set off by the move find the node where it will
    // stay.
    refreshActivity();
    t.announceSizeChangeFrom(oldSize);
}

void Node::announceAnimatedProperties() { sendToBehaviours(&Behaviour::onDidApplyAnimationProperties); }

void Node::sendToBehaviours(void (Behaviour::*hook)()) {
    if (!m_activeInHierarchy || m_destroying)
        return;
    // The behaviours as they are now, held weakly (a hook may add, remove or destroy components):
    // the first few in place, the rest of a crowded node on the heap.
    constexpr size_t kInPlace = 8;
    WeakRef<Behaviour> inPlace[kInPlace];
    std::vector<WeakRef<Behaviour>> beyond;
    size_t count = 0;
    for (Component* c : m_components)
        if (Behaviour* b = c->asBehaviour()) {
            if (count < kInPlace)
                inPlace[count] = b;
            else
                beyond.emplace_back(b);
            ++count;
        }
    // With ten behaviours, 0 to 7 come from the array, and 8 and 9 are entries 0 and 1 of the
    // vector. Behaviours added by a hook are not in this snapshot and do not hear this call.
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = i < kInPlace ? inPlace[i].get() : beyond[i - kInPlace].get();
        if (b == nullptr || detail::Lifecycle::destroying(*b))
            continue;
        // Caught for each behaviour separately, so a standard exception from one hook does not
        // keep the others from being called.
        try {
            (b->*hook)();
        } catch (const std::exception& e) {
            Log::exception(e, b);
        }
    }
}

// Activity.

void Node::setActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    refreshActivity();
}

void Node::refreshActivity() {
    // First every flag of the subtree, then the callbacks: a callback sees a consistent hierarchy.
    std::vector<Node*> changed;
    auto walk = [&changed](auto& self, Node& n) -> void {
        // The walk goes downwards, so the parent's flag is already up to date when a child reads
        // it. A root has no parent to ask and is active by its own flag, unless its scene holds
        // templates.
        const bool now = n.m_activeSelf && (n.m_parent == nullptr ? !n.m_scene->m_holdsTemplates
                                                                    : n.m_parent->m_activeInHierarchy);
        // The nodes below depend on this flag and their own ones, so if this one is unchanged they
        // are too. Switching off P above an already inactive child C changes P and stops at C.
        if (now == n.m_activeInHierarchy)
            return; // the subtree below keeps its state
        n.m_activeInHierarchy = now;
        changed.push_back(&n);
        for (Node* c : n.m_children)
            self(self, *c);
    };
    walk(walk, *this);
    std::vector<WeakRef<Behaviour>> behaviours;
    collectBehaviours(changed, behaviours);
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.get())
            Lifecycle::refresh(*b);
}

// Components.

Component* Node::addComponent(const Type& type) {
    std::unique_ptr<Component> (*make)() = nullptr;
    return addComponentChecked(type, make);
}

// Refusals are checked from the cheapest to the ones with effects, and each logs a warning and
// returns null. A null make means the object comes from the type descriptor.
Component* Node::addComponentChecked(const Type& type, std::unique_ptr<Component> (*make)()) {
    auto refuse = [&](std::string_view why) -> Component* {
        Log::warning(fmt::format("can not add component {0} to '{1}': {2}", type.name(), name(), why), this);
        return nullptr;
    };
    if (!isAlive() || m_destroying)
        return refuse("the node is destroyed");
    if (!Component::staticType().isAssignableFrom(type))
        return refuse("it is not a component class");
    // The node already has its transform object, so this either upgrades it and returns it, or
    // refuses when it is a rect already.
    if (&type == &RectTransform::staticType()) {
        if (m_transform->m_isRect)
            return refuse("the node already has one");
        m_transform->upgradeToRect();
        return m_transform;
    }
    if (Transform::staticType().isAssignableFrom(type))
        return refuse("the node already has a transform");
    // The class and each of its bases that allows only one: a node holds one of its kind (so one
    // UI graphic, one layout group).
    for (const Type* kind = &type; kind != nullptr; kind = kind->base())
        if (hasFlag(kind->flags(), TypeFlags::DisallowMultiple) && getComponent(*kind) != nullptr)
            return refuse(fmt::format("the node already has a {0} and the class allows only one", kind->name()));
    if (make == nullptr && !type.canCreate())
        return refuse("the class cannot be created by type");
    // Required components go through the same checks, recursively, and are attached before this
    // one is made. If a later one is refused, those added earlier stay on the node.
    for (const Type* required : type.requiredComponents()) {
        if (getComponent(*required) != nullptr)
            continue;
        if (addComponent(*required) == nullptr)
            return refuse(fmt::format("its required component {0} could not be added", required->name()));
    }
    std::unique_ptr<Component> component;
    if (make != nullptr) {
        component = make();
    } else {
        std::unique_ptr<Object> object = type.create();
        // Its class tells what it is (the casts of getComponent rely on the same).
        if (object == nullptr || !object->type().isAssignableTo(Component::staticType()))
            return refuse("the class does not make a component");
        component.reset(static_cast<Component*>(object.release()));
    }
    return attach(std::move(component));
}

// The node pointer, the list entry, the ownership and the callback mask are all in place before
// refresh, because refresh may run awake, which can look up this component or its siblings.
Component* Node::attach(std::unique_ptr<Component> owned) {
    Component* component = owned.get();
    component->m_node = this;
    m_components.push_back(component);
    Lifecycle::own(std::move(owned));
    WeakRef<Component> ref(component);
    if (Behaviour* b = component->asBehaviour()) {
        Lifecycle::setCallbackMask(*b, b->engineCallbackMask());
        Lifecycle::refresh(*b);
    }
    return ref.get(); // null when its awake destroyed it
}

void Node::setCachedComponent(Component* component) {
    if (component == nullptr || (component->isAlive() && component->m_node == this))
        m_cachedComponent = component;
}

// Takes the component out of the cached slot, the node's list and the lifecycle lists before
// freeing it, so that none of them is left pointing at it.
void Node::removeComponent(Component& component) {
    if (m_cachedComponent == &component)
        m_cachedComponent = nullptr;
    auto it = std::find(m_components.begin(), m_components.end(), &component);
    if (it != m_components.end())
        m_components.erase(it);
    if (auto* b = dynamic_cast<Behaviour*>(&component))
        Lifecycle::removeLists(*b);
    Lifecycle::free(component);
}

Component* Node::getComponent(const Type& type) const {
    for (Component* c : m_components)
        if (type.isAssignableFrom(c->type()))
            return c;
    return nullptr;
}

std::vector<Component*> Node::getComponents(const Type& type) const {
    std::vector<Component*> out;
    for (Component* c : m_components)
        if (type.isAssignableFrom(c->type()))
            out.push_back(c);
    return out;
}

namespace {
// visit returns true to end the whole walk, and that result is passed up through each level.
// Without inactive nodes, the walk skips an inactive node together with its subtree.
template <class Visit>
bool walkDown(const Node& node, IncludeInactive includeInactive, Visit&& visit) {
    if (includeInactive == IncludeInactive::No && !node.activeInHierarchy())
        return false;
    if (visit(node))
        return true;
    for (Node* child : node.children())
        if (walkDown(*child, includeInactive, visit))
            return true;
    return false;
}
} // namespace

Component* Node::getComponentInChildren(const Type& type, IncludeInactive includeInactive) const {
    Component* found = nullptr;
    walkDown(*this, includeInactive, [&](const Node& n) { return (found = n.getComponent(type)) != nullptr; });
    return found;
}

std::vector<Component*> Node::getComponentsInChildren(const Type& type, IncludeInactive includeInactive) const {
    std::vector<Component*> out;
    // Returning false keeps the walk going, so matches are gathered from the whole subtree.
    walkDown(*this, includeInactive, [&](const Node& n) {
        for (Component* c : n.m_components)
            if (type.isAssignableFrom(c->type()))
                out.push_back(c);
        return false;
    });
    return out;
}

Component* Node::getComponentInParent(const Type& type, IncludeInactive includeInactive) const {
    for (const Node* n = this; n != nullptr; n = n->m_parent) {
        // Skips the node but keeps climbing: a node switched off by its own flag can still have
        // active ancestors.
        if (includeInactive == IncludeInactive::No && !n->m_activeInHierarchy)
            continue;
        if (Component* c = n->getComponent(type))
            return c;
    }
    return nullptr;
}

std::vector<Component*> Node::getComponentsInParent(const Type& type, IncludeInactive includeInactive) const {
    std::vector<Component*> out;
    for (const Node* n = this; n != nullptr; n = n->m_parent) {
        if (includeInactive == IncludeInactive::No && !n->m_activeInHierarchy)
            continue;
        for (Component* c : n->m_components)
            if (type.isAssignableFrom(c->type()))
                out.push_back(c);
    }
    return out;
}

// Destruction.

void Node::destroyNow() {
    // A callback may ask again to destroy a node of this subtree; the flag set below makes that
    // call return at once.
    if (m_destroying)
        return;
    std::vector<Node*> subtree;
    collectSubtree(*this, subtree);
    // The whole subtree is marked before the first callback, so create, setParent and addComponent
    // refuse to work on any of these nodes from inside one.
    for (Node* n : subtree) {
        n->m_destroying = true;
        Lifecycle::markDestroyRequested(*n);
    }
    // Callbacks: onDisable of every running behaviour, then onDestroy of every awoken one, parents
    // first. A callback may destroy other objects; those of this subtree are already under way.
    std::vector<WeakRef<Behaviour>> behaviours;
    collectBehaviours(subtree, behaviours);
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.get()) {
            Lifecycle::destroying(*b) = true;
            Lifecycle::refresh(*b);
        }
    // A second pass, so that no onDestroy runs before the disabling pass is through with the whole
    // subtree. The weak references drop behaviours that have gone in the meantime.
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.get(); b != nullptr && Lifecycle::awoken(*b))
            detail::guarded(*b, [&] { b->onDestroy(); });

    // Leave the hierarchy, then free the subtree as it is now, children before parents.
    auto& list = siblingList();
    eraseFromBack(list, this);
    m_parent = nullptr;
    m_scene = nullptr;
    auto freeTree = [](auto& self, Node& n) -> void {
        // The lists are swapped into locals, so the loops run over vectors that nothing reached
        // through the node can change.
        std::vector<Node*> children;
        children.swap(n.m_children);
        for (Node* c : children)
            self(self, *c);
        ComponentList components;
        components.swap(n.m_components);
        n.m_cachedComponent = nullptr;
        // Last added goes first, so the transform, added at creation, outlives the other
        // components.
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            if (auto* b = dynamic_cast<Behaviour*>(*it))
                Lifecycle::removeLists(*b);
            Lifecycle::free(**it);
        }
        n.m_transform = nullptr;
        Lifecycle::free(n);
    };
    freeTree(freeTree, *this);
}

// Cloning.

namespace {

class NodeCloneMap final : public Component::CloneMap {
public:
    // An object outside the copied subtree maps to itself, so a copy keeps pointing at the same
    // outside object as its original. Null is not in the map and comes back as null.
    Object* map(Object* original) const override {
        auto it = m_map.find(original);
        return it == m_map.end() ? original : it->second;
    }
    void add(const Object* original, Object* clone) { m_map.emplace(original, clone); }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

} // namespace

// Works in four steps: build an inactive copy, copy the component values, place the root, then
// activate it. The values wait for the second step because a component may refer to a node or
// component copied later, which the map knows only when the tree is complete.
Node& Node::instantiate(const Node& original, Node* parent, WorldPositionStays stays) {
    if (!original.isAlive())
        throw MissingObjectError("a destroyed node is instantiated");
    NodeCloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    auto copyNode = [&](auto& self, const Node& from, Node* under) -> Node& {
        Node& to = create(from.name(), under);
        to.m_activeSelf = under == nullptr ? false : from.m_activeSelf; // the root is activated last
        to.m_activeInHierarchy = false;
        to.m_layer = from.m_layer;
        to.m_tag = from.m_tag;
        to.m_isStatic = from.m_isStatic;
        to.setHideFlags(from.hideFlags());
        to.m_transform->copyValuesFrom(*from.m_transform);
        map.add(&from, &to);
        map.add(from.m_transform, to.m_transform);
        pairs.emplace_back(from.m_transform, to.m_transform);
        for (Component* c : from.m_components) {
            if (c == from.m_transform)
                continue;
            if (!c->type().canCreate()) {
                Log::warning(fmt::format("component {0} of '{1}' cannot be copied", c->type().name(), from.name()), c);
                continue;
            }
            std::unique_ptr<Object> object = c->type().create();
            // object keeps ownership until the cast has succeeded, so a created object that is no
            // component is destroyed when the loop moves on.
            auto* copy = dynamic_cast<Component*>(object.get());
            if (copy == nullptr)
                continue;
            object.release();
            if (auto* b = dynamic_cast<Behaviour*>(copy))
                Lifecycle::setEnabledRaw(*b, static_cast<Behaviour*>(c)->enabled());
            to.attach(std::unique_ptr<Component>(copy)); // inactive: no callbacks yet
            map.add(c, copy);
            pairs.emplace_back(c, copy);
        }
        for (Node* child : from.m_children)
            self(self, *child, &to);
        return to;
    };

    // Built as a separate root even when a parent is given. The parent may lie inside the
    // original, and linking the copy there at once would change child lists that the copying is
    // still going through.
    Node& root = copyNode(copyNode, original, nullptr);
    root.setName(original.name() + "(Clone)");
    // The root's transform is left out: it has its values from copyValuesFrom and is placed below.
    for (auto& [from, to] : pairs)
        if (from != original.m_transform)
            detail::guarded(*to, [&] { from->copyTo(*to, map); });

    // Placement.
    Transform& t = root.transform();
    const Transform& o = original.transform();
    // With no parent the world values are used whatever stays says, so a copy of a nested node
    // appears where the original is, not at its local offset from the origin.
    if (parent == nullptr || stays == WorldPositionStays::Yes) {
        const Vector3 position = o.position();
        const Quaternion rotation = o.rotation();
        const Vector3 scale = o.lossyScale();
        if (parent != nullptr)
            root.setParentUnchecked(parent);
        t.setPosition(position);
        t.setRotation(rotation);
        Vector3 parentScale = parent != nullptr ? parent->transform().lossyScale() : Vector3::one();
        // Unlike in setParent, an axis where the parent's scale is zero takes the original's world
        // scale unchanged.
        Vector3 local = scale;
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f)
                local[i] = scale[i] / parentScale[i];
        t.setLocalScale(local);
    } else {
        // The local values were already copied from the original's transform, so linking is
        // enough.
        root.setParentUnchecked(parent);
    }
    root.m_activeSelf = !original.m_activeSelf; // so that setActive below changes it
    // For an active original the flag goes from false to true, and the refresh reaches the whole
    // copy. For an inactive one it goes from true to false, and the refresh finds the root
    // inactive as before and calls nothing.
    root.setActive(original.m_activeSelf);
    return root;
}

} // namespace engine
