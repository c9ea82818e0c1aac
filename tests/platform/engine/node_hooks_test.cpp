/*
 * Tests two notices that a node gives its behaviours: that animated properties were applied, and
 * that its rectangle changed size. The first goes to the behaviours of one active node. The second
 * also travels down to children whose size depends on the parent, whether or not the nodes between
 * have behaviours. Listeners count the calls, so the tests can tell a missing notice from a
 * repeated one. The last test follows a size change on to the mesh of an image, which is rebuilt
 * in a later engine step.
 */
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace hooktest {

// Counts the node hooks it hears; can destroy another behaviour from inside one.
class Listener : public engine::Behaviour {
    ENGINE_OBJECT(Listener)
public:
    int animated = 0;
    int resized = 0;
    // Not owned, and not cleared after use, so a test that sets it announces only once.
    engine::Behaviour* destroyOnHook = nullptr;
    void onDidApplyAnimationProperties() override {
        // Counted before the other behaviour is destroyed, so the call is on record whatever the
        // destruction sets off.
        ++animated;
        if (destroyOnHook != nullptr)
            engine::Object::destroyImmediate(destroyOnHook);
    }
    void onRectTransformDimensionsChange() override { ++resized; }
};

} // namespace hooktest

ENGINE_DEFINE_TYPE(hooktest::Listener, {.fullName = "hooktest.Listener", .base = &engine::Behaviour::staticType})

namespace {

using namespace engine;
using hooktest::Listener;

class NodeHooksTest : public enginetest::UiTest {};

TEST_F(NodeHooksTest, AnimatedPropertiesReachEveryBehaviourOfAnActiveNode) {
    Node& n = Node::create("n");
    Listener* a = n.addComponent<Listener>();
    Listener* b = n.addComponent<Listener>();
    b->setEnabled(false);
    n.announceAnimatedProperties();
    EXPECT_EQ(a->animated, 1);
    EXPECT_EQ(b->animated, 1) << "a disabled behaviour hears it too";

    n.setActive(false);
    n.announceAnimatedProperties();
    EXPECT_EQ(a->animated, 1) << "an inactive node hears nothing";
}

// The first listener removes the second while the node is still going through its behaviours. The
// third must be called all the same, and two listeners remain.
TEST_F(NodeHooksTest, ABehaviourDestroyedDuringTheAnnouncementIsSkipped) {
    Node& n = Node::create("n");
    Listener* a = n.addComponent<Listener>();
    Listener* b = n.addComponent<Listener>();
    Listener* c = n.addComponent<Listener>();
    a->destroyOnHook = b;
    n.announceAnimatedProperties();
    EXPECT_EQ(c->animated, 1);
    EXPECT_EQ(n.getComponents<Listener>().size(), 2u);
}

TEST_F(NodeHooksTest, SizeChangesReachTheNodeAndTheDescendantsWhoseSizeFollows) {
    RectTransform& parent = rectNode("parent", {0, 0}, {100, 100});
    // A size is the parent's size times the anchor span, plus the size delta. With anchors from 0
    // to 1 and a delta of 0, this node is as large as its parent.
    RectTransform& stretched = rectNode("stretched", &parent.node(), {0, 0}, {0, 0});
    stretched.setAnchorMin({0, 0});
    stretched.setAnchorMax({1, 1});
    RectTransform& grandchild = rectNode("grandchild", &stretched.node(), {0, 0}, {0, 0});
    grandchild.setAnchorMin({0, 0});
    // Half the parent's width: 50 at first, and 100 once the top node is 200 wide.
    grandchild.setAnchorMax({0.5f, 1});
    RectTransform& fixed = rectNode("fixed", &parent.node(), {0, 0}, {10, 10});
    // The listeners are added after the layout is set up, so that its size changes are not
    // counted.
    Listener* p = parent.node().addComponent<Listener>();
    Listener* s = stretched.node().addComponent<Listener>();
    Listener* g = grandchild.node().addComponent<Listener>();
    Listener* f = fixed.node().addComponent<Listener>();

    parent.setSizeDelta({200, 100});
    EXPECT_EQ(p->resized, 1);
    EXPECT_EQ(s->resized, 1);
    EXPECT_EQ(g->resized, 1);
    EXPECT_EQ(f->resized, 0) << "a fixed size does not follow the parent";

    // The same size again, a move and a new pivot all leave the width and height as they were.
    parent.setSizeDelta({200, 100});
    parent.setAnchoredPosition({5, 5});
    parent.setPivot({0, 0});
    EXPECT_EQ(p->resized, 1) << "no change of size, no call";

    // Only the height changes: the grandchild spans half the width and all the height.
    parent.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_EQ(p->resized, 2);
    EXPECT_EQ(g->resized, 2);

    fixed.setOffsetMax({30, 30});
    EXPECT_EQ(f->resized, 1);
    // Size changes travel down only: the parent does not hear of its child's.
    EXPECT_EQ(p->resized, 2);
}

// The listener sits on the child alone, so a notice that stopped at a node without behaviours
// would leave its count at 0.
TEST_F(NodeHooksTest, ANodeWithoutBehavioursPassesEachSizeChangeToItsChildren) {
    struct Setter {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*apply)(RectTransform&);
    };
    const Setter setters[] = {
        {"anchor min", [](RectTransform& r) { r.setAnchorMin({0.25f, 0}); }},
        {"anchor max", [](RectTransform& r) { r.setAnchorMax({0.75f, 1}); }},
        {"size delta", [](RectTransform& r) { r.setSizeDelta({30, 10}); }},
        {"offset min", [](RectTransform& r) { r.setOffsetMin({-40, 0}); }},
        {"offset max", [](RectTransform& r) { r.setOffsetMax({40, 0}); }},
    };
    RectTransform& root = rectNode("root", {0, 0}, {100, 100});
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        // New nodes for each setter, so that every one starts from the same rectangle.
        RectTransform& silent = rectNode("silent", &root.node(), {0, 0}, {20, 20});
        RectTransform& child = rectNode("child", &silent.node(), {0, 0}, {0, 0});
        child.setAnchorMax({1, 1});
        Listener* l = child.node().addComponent<Listener>();
        setter.apply(silent);
        EXPECT_EQ(l->resized, 1);
        // Takes the child and its listener along, so l must not be used after this.
        Object::destroyImmediate(&silent.node());
    }
}

TEST_F(NodeHooksTest, ANewParentOfAnotherSizeResizesAStretchedChild) {
    RectTransform& small = rectNode("small", {0, 0}, {10, 10});
    RectTransform& large = rectNode("large", {0, 0}, {50, 50});
    RectTransform& child = rectNode("child", &small.node(), {0, 0}, {0, 0});
    child.setAnchorMin({0, 0});
    child.setAnchorMax({1, 1});
    Listener* l = child.node().addComponent<Listener>();
    // Without keeping the world placement, the anchors and the zero size delta stay as they are,
    // so the width goes from 10 to the new parent's 50.
    child.setParent(&large, WorldPositionStays::No);
    EXPECT_EQ(l->resized, 1);
    EXPECT_EQ(child.rect().width, 50.0f);
}

TEST_F(NodeHooksTest, AGraphicRedrawsAfterItsRectangleChangesSize) {
    Image& image = imageNode("image", nullptr, {0, 0}, {10, 10});
    Engine::step(0.016f);
    // Fatal on purpose: without a first mesh of the old width, the later checks would prove
    // nothing.
    ASSERT_EQ(image.canvasRenderer().mesh()->bounds().size().x, 10.0f);
    image.rectTransform().setSizeDelta({40, 10});
    // The new size only marks the graphic; the mesh itself changes in the next step.
    EXPECT_TRUE(image.isVerticesDirty());
    EXPECT_TRUE(image.isLayoutDirty());
    Engine::step(0.016f);
    EXPECT_EQ(image.canvasRenderer().mesh()->bounds().size().x, 40.0f);
}

} // namespace
