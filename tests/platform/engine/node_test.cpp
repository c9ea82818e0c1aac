/*
 * Covers the life of a node: its place in the tree, activity, component queries and rules,
 * destruction and copying. Recorder components write their callbacks to a shared list, and
 * takeCalls hands over that list and empties it, so a check sees just the calls since the last
 * one. Tests therefore call it once after their setup to drop the callbacks caused by adding
 * components. Destruction comes in two forms that the tests keep apart: destroy waits for the next
 * Engine::step, destroyImmediate acts within the call.
 */
#include "platform/engine/node.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace nodetest {

// Its type definition requires an Idle, so adding one of these brings an Idle to the node first.
class Needs : public engine::Behaviour {
    ENGINE_OBJECT(Needs)
};
// Flagged DisallowMultiple in its type definition: a second one on the same node is refused.
class Single : public engine::Behaviour {
    ENGINE_OBJECT(Single)
};
class Holder : public engine::Behaviour {
    ENGINE_OBJECT(Holder)
public:
    int value = 0;
    // A weak reference: it does not keep the node alive and reads as null once the node is gone.
    engine::WeakRef<engine::Node> target;
    // The clone must be a Holder, since the cast does not check it.
    void copyTo(Component& clone, const CloneMap& remap) const override {
        auto& c = static_cast<Holder&>(clone);
        c.value = value;
        // A target inside the copied tree is replaced by its copy; one outside stays as it is.
        // Copying the pointer directly would leave the clone pointing into the original tree.
        c.target = remap.mapAs(target.get());
    }
};

} // namespace nodetest

ENGINE_DEFINE_TYPE(nodetest::Needs, {.fullName = "nodetest.Needs",
                                     .base = &engine::Behaviour::staticType,
                                     .requiredComponents = {&enginetest::Idle::staticType}})
ENGINE_DEFINE_TYPE(nodetest::Single, {.fullName = "nodetest.Single",
                                      .base = &engine::Behaviour::staticType,
                                      .flags = engine::TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(nodetest::Holder, {.fullName = "nodetest.Holder", .base = &engine::Behaviour::staticType})

namespace {

using namespace engine;
using namespace nodetest;
using enginetest::EngineTest;
using enginetest::Idle;
using enginetest::Recorder;
using ::testing::ElementsAre;

using NodeTest = EngineTest;

// Names make a failed comparison of node lists readable, where pointers would not.
std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes)
        out.push_back(n->name());
    return out;
}

TEST_F(NodeTest, HierarchyAndSiblingIndex) {
    Node& root = Node::create("root");
    Node& a = Node::create("a", &root);
    Node& b = Node::create("b", &root);
    Node& c = Node::create("c", &root);
    EXPECT_EQ(&c.root(), &root);
    EXPECT_EQ(c.siblingIndex(), 2);
    // Moves c from the end to the front: a, b, c becomes c, a, b.
    c.setSiblingIndex(0);
    EXPECT_THAT(names(root.children()), ElementsAre("c", "a", "b"));
    c.setAsLastSibling();
    // The order is a, b, c again before this call; 99 stops at the last place, 2, which gives b,
    // c, a.
    a.setSiblingIndex(99); // clamped
    EXPECT_THAT(names(root.children()), ElementsAre("b", "c", "a"));
    b.setSiblingIndex(-5);
    EXPECT_THAT(names(root.children()), ElementsAre("b", "c", "a"));
    EXPECT_THROW(root.child(3), std::out_of_range);
    // Cycles are refused and change nothing.
    EXPECT_THROW(root.setParent(&a), HierarchyError);
    EXPECT_THROW(root.setParent(&root), HierarchyError);
    EXPECT_EQ(root.parent(), nullptr);
    // A node without a parent becomes the last root of its scene, here at index 1 behind the old
    // root.
    a.setParent(nullptr);
    EXPECT_EQ(SceneManager::activeScene().roots().back(), &a);
    EXPECT_EQ(a.siblingIndex(), 1);
    EXPECT_TRUE(b.isChildOf(root));
    EXPECT_FALSE(a.isChildOf(root));
}

TEST_F(NodeTest, ActivityPropagatesWithCallbacks) {
    Node& root = Node::create("root");
    Node& child = Node::create("child", &root);
    child.addComponent<Recorder>();
    takeCalls();
    root.setActive(false);
    // The node's own flag is untouched; being active in the hierarchy also takes active ancestors.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_THAT(takeCalls(), ElementsAre("child:onDisable"));
    // A component added to an inactive node wakes only when the node becomes active.
    Node& late = Node::create("late", &root);
    late.addComponent<Recorder>();
    EXPECT_TRUE(takeCalls().empty());
    root.setActive(true);
    // The child woke earlier, so it is only enabled again, while the late component goes through
    // awake first.
    EXPECT_THAT(takeCalls(), ElementsAre("child:onEnable", "late:awake", "late:onEnable"));
    // Moving under an inactive parent deactivates.
    Node& off = Node::create("off");
    off.setActive(false);
    // The child's own flag is still true; the inactive new parent is what disables it.
    child.setParent(&off);
    EXPECT_THAT(takeCalls(), ElementsAre("child:onDisable"));
}

TEST_F(NodeTest, FindAndEnumerate) {
    Node& a = Node::create("x");
    a.setActive(false);
    Node& holder = Node::create("holder");
    Node& b = Node::create("x", &holder);
    // The root named "x" comes first but is inactive, so the search passes over it.
    EXPECT_EQ(Node::find("x"), &b); // the first active one
    EXPECT_EQ(Node::find("missing"), nullptr);
    Node& kept = Node::create("kept");
    SceneManager::dontDestroyOnLoad(kept);
    // Inactive nodes are listed too, children follow their parent, and the persistent scene comes
    // last.
    EXPECT_THAT(names(Node::allLoaded()), ElementsAre("x", "holder", "x", "kept"));
    EXPECT_EQ(&kept.scene(), &SceneManager::persistentScene());
    EXPECT_EQ(&b.scene(), &SceneManager::activeScene());
}

TEST_F(NodeTest, ComponentQueriesInOrderAndByActivity) {
    Node& top = Node::create("top");
    Node& mid = Node::create("mid", &top);
    Node& low = Node::create("low", &mid);
    auto* topIdle = top.addComponent<Idle>();
    auto* lowIdle1 = low.addComponent<Idle>();
    auto* lowIdle2 = low.addComponent<Idle>();
    auto* midRec = mid.addComponent<Recorder>();
    EXPECT_EQ(low.getComponent<Idle>(), lowIdle1);
    EXPECT_THAT(low.getComponents<Idle>(), ElementsAre(lowIdle1, lowIdle2));
    EXPECT_EQ(low.getComponent<Transform>(), &low.transform());
    EXPECT_EQ(low.getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(top.getComponentInChildren<Recorder>(), midRec);
    // Downward searches start with the node itself and go from parent to child.
    EXPECT_THAT(top.getComponentsInChildren<Idle>(), ElementsAre(topIdle, lowIdle1, lowIdle2));
    EXPECT_EQ(low.getComponentInParent<Recorder>(), midRec);
    // Upward searches also start with the node itself, and keep the component order within a node.
    EXPECT_THAT(low.getComponentsInParent<Idle>(), ElementsAre(lowIdle1, lowIdle2, topIdle));
    EXPECT_EQ(lowIdle1->getComponentInParent<Recorder>(), midRec);
    mid.setActive(false);
    // The Recorder sits on mid, so switching mid off hides it from the default search.
    EXPECT_EQ(top.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(top.getComponentInChildren<Recorder>(IncludeInactive::Yes), midRec);
    EXPECT_EQ(low.getComponentInParent<Idle>(), topIdle); // low and mid are inactive now
    EXPECT_EQ(low.getComponentInParent<Idle>(IncludeInactive::Yes), lowIdle1);
    EXPECT_EQ(low.getComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(low.getComponent<Idle>(), lowIdle1); // own components whatever the activity
}

TEST_F(NodeTest, AddByTypeRequiredAndRefused) {
    LogCapture log;
    Node& n = Node::create("n");
    auto* needs = n.addComponent<Needs>();
    ASSERT_NE(needs, nullptr);
    // The transform, the required Idle and the Needs itself.
    ASSERT_EQ(n.componentCount(), 3);
    EXPECT_EQ(n.components()[1]->type().name(), "Idle"); // the required one first
    EXPECT_EQ(n.addComponent(*Type::find("nodetest.Single"))->type().name(), "Single");

    struct Row {
        const char* name;
        // A reference is enough, because type objects are static and outlive the table.
        const Type& type;
    };
    const Row refused[] = {
        {"second of a single class", Single::staticType()},
        {"second transform", Transform::staticType()},
        {"abstract", Behaviour::staticType()},
        {"not a component", Node::staticType()},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        // A refusal returns null and logs a warning; it does not throw, and the component count
        // stays as it was.
        EXPECT_EQ(n.addComponent(row.type), nullptr);
    }
    EXPECT_EQ(n.componentCount(), 4);
    EXPECT_EQ(log.count(LogLevel::Warning, "can not add component"), 4u);
    // A required component is not removed while needed.
    Object::destroyImmediate(n.getComponent<Idle>());
    EXPECT_NE(n.getComponent<Idle>(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "depends on it"), 1u);
    // The dependent component has to go first; after that the same request to remove the Idle
    // succeeds.
    Object::destroyImmediate(needs);
    Object::destroyImmediate(n.getComponent<Idle>());
    EXPECT_EQ(n.getComponent<Idle>(), nullptr);
    // The transform is never removed.
    Object::destroyImmediate(&n.transform());
    EXPECT_TRUE(n.transform().isAlive());
}

TEST_F(NodeTest, RemovingAComponentRunsItsCallbacks) {
    Node& n = Node::create("n");
    auto* r = n.addComponent<Recorder>();
    WeakRef<Recorder> ref(r);
    takeCalls();
    Object::destroy(r);
    // The component is still alive here, as destroy only marks it until the step.
    EXPECT_TRUE(ref);
    Engine::step(0.0f);
    EXPECT_FALSE(ref);
    auto calls = takeCalls();
    // The step may record other callbacks before these, so only the last two are compared.
    EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()), ElementsAre("n:onDisable", "n:onDestroy"));
    EXPECT_EQ(n.componentCount(), 1);

    // A behaviour that never woke (its node was never active) is removed without onDestroy.
    Node& asleep = Node::create("asleep");
    asleep.setActive(false);
    Object::destroyImmediate(asleep.addComponent<Recorder>());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(asleep.componentCount(), 1);

    // A behaviour destroyed at once knows it while it hears of it, and destroying itself again
    // inside its onDestroy runs that once.
    auto* again = n.addComponent<Recorder>();
    // Lives outside the callback, because the recorder is gone by the time the value is checked.
    bool requested = false;
    again->onDestroyed = [&requested](Recorder& self) {
        requested = self.isDestroyRequested();
        Object::destroyImmediate(&self);
    };
    takeCalls();
    Object::destroyImmediate(again);
    EXPECT_THAT(takeCalls(), ElementsAre("n:onDisable", "n:onDestroy"));
    EXPECT_TRUE(requested);
    EXPECT_EQ(n.componentCount(), 1);
}

TEST_F(NodeTest, TheCachedComponentSlotNeverOutlivesItsComponent) {
    Node& n = Node::create("n");
    Node& other = Node::create("other");
    auto* idle = n.addComponent<Idle>();
    auto* stranger = other.addComponent<Idle>();
    // Accepting it would let the slot outlive the component, since the other node's removals are
    // not seen here.
    n.setCachedComponent(stranger); // another node's component is ignored
    EXPECT_EQ(n.cachedComponent(), nullptr);
    n.setCachedComponent(idle);
    EXPECT_EQ(n.cachedComponent(), idle);

    Object::destroy(idle); // pending until the end of the frame: still on the node
    EXPECT_EQ(n.cachedComponent(), idle);
    Engine::step(0.0f);
    EXPECT_EQ(n.cachedComponent(), nullptr);

    // Immediate destruction must empty the slot as well, with no step in between.
    auto* second = n.addComponent<Idle>();
    n.setCachedComponent(second);
    Object::destroyImmediate(second);
    EXPECT_EQ(n.cachedComponent(), nullptr);
}

// Components have no name of their own: reading or setting it goes to the node, so the transform
// sees the change too.
TEST_F(NodeTest, ComponentsAnswerWithTheNodeName) {
    Node& n = Node::create("lamp");
    auto* idle = n.addComponent<Idle>();
    EXPECT_EQ(idle->name(), "lamp");
    idle->setName("light");
    EXPECT_EQ(n.name(), "light");
    EXPECT_EQ(n.transform().name(), "light");
}

TEST_F(NodeTest, MovingOutOfADyingSubtreeIsRefused) {
    LogCapture log;
    Node& parent = Node::create("parent");
    Node& child = Node::create("child", &parent);
    WeakRef<Node> childRef(child);
    // Runs while the parent is being torn down. The refusal is thrown out of this callback and
    // logged, and the destruction carries on.
    parent.addComponent<Recorder>()->onDestroyed = [&child](Recorder&) { child.setParent(nullptr); };
    Object::destroyImmediate(&parent);
    // The child died with its parent and did not escape to become a root, which the root count of
    // 0 confirms.
    EXPECT_FALSE(childRef);
    EXPECT_EQ(log.count(LogLevel::Exception, "being destroyed"), 1u);
    EXPECT_EQ(SceneManager::activeScene().rootCount(), 0);
}

// Adding a RectTransform turns the existing transform into one at the same address and with the
// same instance id. Pointers and weak references taken earlier stay valid, and the local position
// is kept. A second request is refused, as the node already has one.
TEST_F(NodeTest, RectTransformUpgradesInPlace) {
    Node& n = Node::create("n");
    n.transform().setLocalPosition({3, 4, 5});
    Transform* before = &n.transform();
    WeakRef<Transform> ref(n.transform());
    const int32_t id = before->instanceId();
    RectTransform* rect = n.addComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(static_cast<Transform*>(rect), before);
    EXPECT_EQ(ref.get(), before);
    EXPECT_EQ(rect->instanceId(), id);
    EXPECT_EQ(n.getComponent<RectTransform>(), rect);
    EXPECT_EQ(rect->type().name(), "RectTransform");
    EXPECT_EQ(rect->localPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(n.addComponent<RectTransform>(), nullptr);
}

TEST_F(NodeTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
    Node& original = Node::create("card");
    original.transform().setLocalPosition({1, 2, 3});
    Node& face = Node::create("face", &original);
    face.setActive(false);
    auto* holder = original.addComponent<Holder>();
    holder->value = 7;
    // Points inside the tree to be copied, while the second holder's target lies outside it; the
    // two cover both results of the remapping.
    holder->target = face;
    Node& outside = Node::create("outside");
    auto* holder2 = face.addComponent<Holder>();
    holder2->target = outside;

    Node& parent = Node::create("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    Node& copy = Node::instantiate(original, &parent);
    // The suffix goes on the top node of the copy only; the child is still called "face".
    EXPECT_EQ(copy.name(), "card(Clone)");
    EXPECT_EQ(copy.parent(), &parent);
    // With a parent given, the local position is kept, so the copy stands at (11, 2, 3) in the
    // world.
    EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
    ASSERT_EQ(copy.childCount(), 1);
    Node& copiedFace = copy.child(0);
    EXPECT_EQ(copiedFace.name(), "face");
    EXPECT_FALSE(copiedFace.activeSelf());
    auto* copiedHolder = copy.getComponent<Holder>();
    ASSERT_NE(copiedHolder, nullptr);
    EXPECT_NE(copiedHolder, holder);
    EXPECT_EQ(copiedHolder->value, 7);
    EXPECT_EQ(copiedHolder->target.get(), &copiedFace);
    EXPECT_EQ(copiedFace.getComponent<Holder>()->target.get(), &outside);
    EXPECT_TRUE(copiedHolder->isActiveAndEnabled());

    Node& rootCopy = Node::instantiate(face);
    EXPECT_EQ(rootCopy.parent(), nullptr);
    // Without a parent, the world position becomes the local one: the face sits at (0, 0, 0) under
    // a card at (1, 2, 3), so its copy is placed at (1, 2, 3).
    EXPECT_EQ(rootCopy.transform().position(), Vector3(1, 2, 3)); // world placement kept
    EXPECT_FALSE(rootCopy.activeSelf());
}

TEST_F(NodeTest, InstantiateRunsAwakeAfterTheWholeCopy) {
    Node& original = Node::create("o");
    Node::create("c", &original).addComponent<Recorder>();
    original.addComponent<Recorder>()->onAwake = [](Recorder& r) {
        enginetest::calls().push_back("children:" + std::to_string(r.node().childCount()));
    };
    // Drops the callbacks of the originals, which woke as soon as they were added.
    takeCalls();
    Node::instantiate(original);
    // The parent's component is woken and enabled before the child's, in tree order.
    EXPECT_THAT(takeCalls(), ElementsAre("o(Clone):awake", "o(Clone):onEnable", "c:awake", "c:onEnable"));
}

} // namespace
