/*
 * Checks helpers that create and find nodes, fetch or add components, walk up the parents, and
 * destroy or dispose of objects. Much depends on timing: while playing, destruction waits for the
 * end of the frame, so the tests call Engine::step and look on both sides of it. Weak references
 * reveal when a node has gone, and a shared counter shows how many times a component was
 * destroyed. The animation and asset helpers are templates tried on small stand-alone types.
 */
#include "util/unity_extend_utility_nodes.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace nodestest {

// Counts its destructions.
class Counted : public engine::Behaviour {
    ENGINE_OBJECT(Counted)
public:
    // The count is one static shared by the whole program, so SetUp has to put it back to zero
    // before each test.
    static int& destroyed() {
        static int s_count = 0;
        return s_count;
    }
    void onDestroy() override { ++destroyed(); }
};
// Gives the component lookup a subclass to find when it is asked for the base type.
class Derived : public Counted {
    ENGINE_OBJECT(Derived)
};
class Manager : public engine::Behaviour {
    ENGINE_OBJECT(Manager)
};

// The controller slot of an animator, as the engine's animator will have it.
struct Controller {};
class FakeAnimator : public engine::Behaviour {
    ENGINE_OBJECT(FakeAnimator)
public:
    Controller* runtimeAnimatorController() const { return m_controller; }
    void setRuntimeAnimatorController(Controller* controller) {
        m_controller = controller;
        // Counts calls, not changes, so setting the same controller twice would show.
        ++sets;
    }
    int sets = 0;

private:
    Controller* m_controller = nullptr;
};

struct Fetcher {
    // Points to a counter outside the object, so the count can still be read once the object is
    // deleted.
    int* disposed;
    void dispose() { ++*disposed; }
};

} // namespace nodestest

ENGINE_DEFINE_TYPE(nodestest::Counted, {.fullName = "nodestest.Counted", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(nodestest::Derived, {.fullName = "nodestest.Derived", .base = &nodestest::Counted::staticType})
ENGINE_DEFINE_TYPE(nodestest::Manager, {.fullName = "nodestest.Manager", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(nodestest::FakeAnimator,
                   {.fullName = "nodestest.FakeAnimator", .base = &engine::Behaviour::staticType})

namespace {

using namespace engine;
using namespace nodestest;
using namespace UnityExtendUtility;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Shutting the engine down after each test keeps nodes and scenes from reaching the next one.
class NodesTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::destroyed() = 0; }
    void TearDown() override { Engine::shutdown(); }
};

TEST_F(NodesTest, PersistentRootSequenceKeepsTheOldRootUntilTheEndOfTheFrame) {
    Manager& first = ensurePersistentRoot<Manager>("NativeIOManager");
    Engine::step(0.016f);
    WeakRef<Node> oldRoot = first.node();

    // A second call with the same name makes a new root and does not reuse the first. The old one
    // is marked for destruction, so both are found until the frame ends.
    Manager& second = ensurePersistentRoot<Manager>("NativeIOManager");
    Node& newRoot = second.node();
    EXPECT_NE(&first, &second);
    EXPECT_THAT(FindDontDestroyGameObject("NativeIOManager", true), UnorderedElementsAre(oldRoot.get(), &newRoot));

    Engine::step(0.016f);
    EXPECT_FALSE(oldRoot);
    EXPECT_THAT(FindDontDestroyGameObject("NativeIOManager", true), ElementsAre(&newRoot));
    EXPECT_EQ(newRoot.hideFlags(), HideFlags::DontSave);
    // The root belongs to the persistent scene and has no parent, which lets it outlive scene
    // loads.
    EXPECT_EQ(&newRoot.scene(), &SceneManager::persistentScene());
    EXPECT_EQ(newRoot.parent(), nullptr);
}

TEST_F(NodesTest, AddRootGameObjectSurvivesSceneLoadsOnlyWhenAsked) {
    // The last argument decides whether the node is kept across scene loads. The name is shared on
    // purpose: the two nodes differ only in that choice and in their flags.
    WeakRef<Node> kept = AddRootGameObject("GUIManager", HideFlags::HideAndDontSave, true);
    WeakRef<Node> plain = AddRootGameObject("GUIManager", HideFlags::None, false);
    EXPECT_EQ(&plain->scene(), &SceneManager::activeScene());
    EXPECT_EQ(plain->hideFlags(), HideFlags::None);

    SceneManager::registerScene("Level", 1);
    // Loading replaces the active scene, which takes the plain node with it.
    ASSERT_TRUE(SceneManager::loadScene("Level"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(plain);
    EXPECT_EQ(kept->hideFlags(), HideFlags::HideAndDontSave);
}

TEST_F(NodesTest, FindDontDestroyGameObjectLooksOutsideTheBuiltScenesOnly) {
    Node& root = AddRootGameObject("NativeInterface", HideFlags::DontSave, true);
    Node& holder = AddRootGameObject("Holder", HideFlags::DontSave, true);
    Node& child = Node::create("NativeInterface", &holder);
    child.setActive(false);
    Node::create("NativeInterface"); // in the built "Main" scene: never found
    Node::create("nativeinterface", &holder); // the name is compared exactly

    // With true, root nodes alone are considered, so the child of the same name is left out. With
    // false, children count too, even inactive ones.
    EXPECT_THAT(FindDontDestroyGameObject("NativeInterface", true), ElementsAre(&root));
    EXPECT_THAT(FindDontDestroyGameObject("NativeInterface", false), UnorderedElementsAre(&root, &child));
    EXPECT_THAT(FindDontDestroyGameObject("Missing", false), IsEmpty());
}

TEST_F(NodesTest, FindDontDestroyGameObjectCoversScenesLoadedFromBundles) {
    // The callback creates the node while the scene loads. The scene is registered with a negative
    // index, unlike "Level" with 1, and its nodes are found even though they are not in the
    // persistent scene.
    SceneManager::registerScene("FromBundle", -3, [](Scene&) { Node::create("NativeUIManager"); });
    ASSERT_TRUE(SceneManager::loadScene("FromBundle"));
    std::vector<Node*> found = FindDontDestroyGameObject("NativeUIManager", true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->scene().name(), "FromBundle");
}

TEST_F(NodesTest, NullableAutoDestroyDestroysOnceAtTheEndOfTheFrame) {
    Node& node = Node::create("n");
    node.addComponent<Counted>();
    WeakRef<Node> ref = node;

    NullableAutoDestroy(&node);
    // Asking again in the same frame must not destroy the node twice, hence the count of 1 after
    // the step.
    NullableAutoDestroy(ref);
    EXPECT_TRUE(ref);
    EXPECT_EQ(Counted::destroyed(), 0);
    Engine::step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Counted::destroyed(), 1);

    NullableAutoDestroy(ref); // destroyed in an earlier frame
    NullableAutoDestroy(static_cast<Object*>(nullptr));
    Engine::step(0.016f);
    EXPECT_EQ(Counted::destroyed(), 1);
}

TEST_F(NodesTest, NullableAutoDestroyListSkipsMissingElements) {
    Node& a = Node::create("a");
    Node& b = Node::create("b");
    Counted* component = b.addComponent<Counted>();
    WeakRef<Node> gone = Node::create("gone");
    // Destroyed at once, so the reference is already empty when it goes into the list.
    Object::destroyImmediate(gone.get());

    // Mixes a live node, an expired reference, a null and a component. The two empty entries must
    // not stop the ones after them.
    std::vector<WeakRef<Object>> list = {WeakRef<Object>(&a), gone, nullptr, WeakRef<Object>(component)};
    NullableAutoDestroy(list);
    Engine::step(0.016f);
    EXPECT_EQ(Counted::destroyed(), 1);
    // Destroying a component leaves its node alive, so b is still a root while a is gone.
    EXPECT_THAT(SceneManager::activeScene().roots(), ElementsAre(&b));
}

TEST_F(NodesTest, NullableAutoDestroyInTheEditorOutsidePlayIsImmediate) {
    // Outside play no frame end can be waited for, so destruction takes effect inside the call,
    // and the checks below run without a step.
    Application::setEditor(true);
    Application::setPlaying(false);
    Node& parent = Node::create("parent");
    Node& child = Node::create("child", &parent);
    child.addComponent<Counted>();
    WeakRef<Node> parentRef = parent;
    WeakRef<Node> childRef = child;

    // The child goes with its parent; the list form must not touch it afterwards.
    std::vector<Node*> list = {&parent, &child};
    // These are raw pointers, so once the parent is destroyed the second one refers to a node that
    // no longer exists.
    NullableAutoDestroy(list);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Counted::destroyed(), 1);
}

TEST_F(NodesTest, EnsureComponentFindsDerivedOrAdds) {
    Node& node = Node::create("n");
    Derived* derived = node.addComponent<Derived>();
    // Derived satisfies a request for Counted, so it is returned and nothing is added.
    EXPECT_EQ(&EnsureComponent<Counted>(node), derived);
    Manager& added = EnsureComponent<Manager>(node);
    EXPECT_EQ(&EnsureComponent<Manager>(node), &added);
    // Derived and Manager make two, and the node already had one component. A duplicate from
    // either lookup would raise the count.
    EXPECT_EQ(node.componentCount(), 3);
}

TEST_F(NodesTest, EnsureComponentThrowsWhenTheNodeRefuses) {
    LogCapture log;
    Node& node = Node::create("plain");
    EXPECT_THROW(EnsureComponent<Behaviour>(node), std::logic_error); // abstract: cannot be added
}

TEST_F(NodesTest, ComponentInParent) {
    // grandparent (inactive, Counted) > parent (Manager) > node (inactive, Counted) > leaf
    Node& grandparent = Node::create("grandparent");
    grandparent.addComponent<Counted>();
    Node& parent = Node::create("parent", &grandparent);
    parent.addComponent<Manager>();
    Node& node = Node::create("node", &parent);
    Counted* own = node.addComponent<Counted>();
    Node& leaf = Node::create("leaf", &node);
    // Deactivated after the tree is built. The leaf then has an inactive parent, and with the
    // grandparent inactive too, the parent is inactive in the hierarchy though its own flag is
    // still set.
    node.setActive(false);
    grandparent.setActive(false);

    EXPECT_EQ(GetComponentInParentIncludeSelf<Counted>(&node), own);  // inactive self counts
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(&node), nullptr); // inactive grandparent does not
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(&leaf), own);  // the parent's own, though inactive
    // The search starts at node, which has no Manager, and goes on to parent. That ancestor counts
    // only if it is active in the hierarchy, which it is not yet.
    EXPECT_EQ(GetComponentInParentWithoutSelf<Manager>(&leaf), nullptr); // above the inactive parent
    // This makes parent active again, while node stays inactive through its own flag. The two
    // searches from node below therefore succeed.
    grandparent.setActive(true);
    EXPECT_EQ(GetComponentInParentWithoutSelf<Manager>(&node), parent.getComponent<Manager>());
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(&node), grandparent.getComponent<Counted>());
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(&grandparent), nullptr); // a root
    EXPECT_EQ(GetComponentInParentIncludeSelf<Counted>(nullptr), nullptr);
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(nullptr), nullptr);

    Object::destroy(&leaf); // destruction requested: the node is still there until the frame ends
    EXPECT_EQ(GetComponentInParentWithoutSelf<Counted>(&leaf), own);
}

TEST_F(NodesTest, GetTransformRoot) {
    Node& root = Node::create("root");
    Node& mid = Node::create("mid", &root);
    Node& leaf = Node::create("leaf", &mid);
    EXPECT_EQ(&GetTransformRoot(leaf), &root);
    // A node without a parent is its own root.
    EXPECT_EQ(&GetTransformRoot(root), &root);
    EXPECT_EQ(&GetTransformRoot(leaf.transform()), &root.transform());
}

TEST_F(NodesTest, NullableUpdateAnimation) {
    Controller walk, run;
    FakeAnimator* animator = Node::create("a").addComponent<FakeAnimator>();
    EXPECT_FALSE(NullableUpdateAnimation(static_cast<FakeAnimator*>(nullptr), &walk));

    EXPECT_TRUE(NullableUpdateAnimation(animator, &walk));
    EXPECT_EQ(animator->runtimeAnimatorController(), &walk);
    EXPECT_TRUE(NullableUpdateAnimation(animator, &walk)); // the same one: nothing changes
    // The second call returned true without calling the setter. True therefore means that the
    // animator has the controller, not that it changed.
    EXPECT_EQ(animator->sets, 1);
    EXPECT_TRUE(NullableUpdateAnimation(animator, &run));
    EXPECT_EQ(animator->runtimeAnimatorController(), &run);
    EXPECT_EQ(animator->sets, 2);
}

TEST_F(NodesTest, ClearAsset) {
    int disposed = 0;
    std::unique_ptr<Fetcher> slot;
    // An empty slot is reported as false, and nothing is disposed.
    EXPECT_FALSE(clearAsset(slot));
    EXPECT_EQ(disposed, 0);

    slot = std::make_unique<Fetcher>(Fetcher{&disposed});
    EXPECT_TRUE(clearAsset(slot));
    EXPECT_EQ(slot, nullptr);
    // The fetcher is disposed before the slot lets go of it, so the outside counter goes up by
    // one.
    EXPECT_EQ(disposed, 1);

    std::shared_ptr<Fetcher> shared = std::make_shared<Fetcher>(Fetcher{&disposed});
    EXPECT_TRUE(clearAsset(shared));
    // The first call emptied the slot, so the second finds nothing and the total stays at 2.
    EXPECT_FALSE(clearAsset(shared));
    EXPECT_EQ(disposed, 2);
}

} // namespace
