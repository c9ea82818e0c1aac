/*
 * Checks how nodes and rectangles derive their placement from a parent, against values worked out
 * by hand. The node tests hang children under one turned and scaled parent, so a mistake in the
 * order of scale, turn and move changes the numbers. The rectangle tests use a 200 x 100 canvas
 * and read size, position and offsets back after anchors, pivot or parent change. Most comparisons
 * allow a small error, but those on Euler angles kept between reads are made on the bits.
 */
#include "platform/engine/transform.h"

#include "tests/platform/engine/recorder.h"

#include <array>
#include <bit>
#include <cstdint>

namespace {

using namespace engine;
using enginetest::EngineTest;

using TransformTest = EngineTest;

// The tolerance of 1e-4 on each component absorbs the float rounding that quarter turns and
// inverse scales leave behind.
void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
void expectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}
void expectNear(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.width, expected.width, 1e-4f);
    EXPECT_NEAR(actual.height, expected.height, 1e-4f);
}

// A parent at (10, 0, 0), turned 90 degrees about z, scaled by 2.
Node& makeParent() {
    Node& parent = Node::create("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 2});
    return parent;
}

TEST_F(TransformTest, ReparentKeepingWorldOrLocalValues) {
    struct Row {
        const char* name;
        WorldPositionStays stays;
        Vector3 local, world, localEuler, localScale;
    };
    // The parent maps (x, y) to (10 - 2y, 2x). Keeping world (12, 0) therefore needs local (0,
    // -1), with a turn of -90, read as 270, and a scale of 1/2 to cancel the parent's. Keeping
    // local (12, 0) instead moves the node to world (10, 24).
    const Row rows[] = {
        {"keep world", WorldPositionStays::Yes, {0, -1, 0}, {12, 0, 0}, {0, 0, 270}, {0.5f, 0.5f, 0.5f}},
        {"keep local", WorldPositionStays::No, {12, 0, 0}, {10, 24, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node& parent = makeParent();
        Node& child = Node::create("child");
        // The child is still a root here, so this sets its local position to the same value.
        child.transform().setPosition({12, 0, 0});
        child.setParent(&parent, row.stays);
        expectNear(child.transform().localPosition(), row.local);
        expectNear(child.transform().position(), row.world);
        expectNear(child.transform().localEulerAngles(), row.localEuler);
        expectNear(child.transform().localScale(), row.localScale);
        // And back to a root keeping the world values.
        const Vector3 world = child.transform().position();
        child.transform().setParent(nullptr);
        expectNear(child.transform().position(), world);
        expectNear(child.transform().localPosition(), world);
        // The child is a root again by now, so it needs its own destroy call.
        Object::destroyImmediate(&parent);
        Object::destroyImmediate(&child);
    }
}

TEST_F(TransformTest, ConversionsRoundTrip) {
    Node& parent = makeParent();
    Node& child = Node::create("child", &parent);
    child.transform().setLocalPosition({1, 0, 0});
    child.transform().setLocalScale({1, 3, 1});
    const Transform& t = child.transform();
    // Local (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and moved by 10 along x.
    expectNear(t.position(), {10, 2, 0});
    expectNear(t.lossyScale(), {2, 6, 2});
    // A point takes scale, turn and position; a vector drops the position; a direction drops the
    // scale too. The same input thus gives (10, 4, 0), (0, 2, 0) and (0, 1, 0).
    expectNear(t.transformPoint({1, 0, 0}), {10, 4, 0});
    expectNear(t.transformVector({1, 0, 0}), {0, 2, 0});
    expectNear(t.transformDirection({1, 0, 0}), {0, 1, 0});
    for (Vector3 p : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 7)}) {
        expectNear(t.inverseTransformPoint(t.transformPoint(p)), p);
        expectNear(t.inverseTransformVector(t.transformVector(p)), p);
        expectNear(t.inverseTransformDirection(t.transformDirection(p)), p);
    }
    // World angles are stored relative to the parent. Its own 90 degrees leave 0 for the child,
    // and a world turn of 0 needs -90, which reads back as 270.
    child.transform().setEulerAngles({0, 0, 90});
    expectNear(child.transform().localEulerAngles(), {0, 0, 0});
    child.transform().setRotation(Quaternion::identity());
    expectNear(child.transform().localEulerAngles(), {0, 0, 270});
    // Turns about z alone give the same result in either order, so only a turn about another axis
    // shows whether parent and local rotation are combined in the right order.
    const Quaternion tilt = Quaternion::euler(90, 0, 0); // does not commute with the parent's turn
    child.transform().setRotation(tilt);
    EXPECT_TRUE(child.transform().rotation() == tilt);
    child.transform().setPositionAndRotation({3, 4, 0}, Quaternion::identity());
    expectNear(child.transform().position(), {3, 4, 0});
    EXPECT_TRUE(child.transform().rotation() == Quaternion::identity());
    child.transform().setPosition({0, 0, 0});
    expectNear(child.transform().position(), {0, 0, 0});
    // From the parent at x = 10 the origin lies at (-10, 0); turning back by 90 degrees gives (0,
    // 10), and halving gives (0, 5).
    expectNear(child.transform().localPosition(), {0, 5, 0});
}

// Comparing bits is stricter than comparing floats: 0 and -0 count as different. The cast requires
// Vector3 to be exactly three floats with no padding.
std::array<uint32_t, 3> bitsOf(Vector3 v) { return std::bit_cast<std::array<uint32_t, 3>>(v); }

// Reads of the Euler angles are kept between turns: every way of turning a node, or its parent, must
// show in the next read, bit for bit the conversion of the rotation read.
TEST_F(TransformTest, EulerAnglesFollowEveryTurn) {
    Node& parent = makeParent();
    Node& child = Node::create("child", &parent);
    Transform& t = child.transform();
    const auto expectConverted = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int read = 0; read < 2; ++read) { // the first read converts, the second is kept
            EXPECT_EQ(bitsOf(t.localEulerAngles()), bitsOf(t.localRotation().eulerAngles()));
            EXPECT_EQ(bitsOf(t.eulerAngles()), bitsOf(t.rotation().eulerAngles()));
        }
    };
    expectConverted("as made");
    t.setLocalEulerAngles({10, 20, 30});
    expectConverted("local Euler angles");
    t.setLocalRotation(Quaternion::angleAxis(40, {1, 1, 0}));
    expectConverted("local rotation");
    t.setEulerAngles({0, 90, 0});
    expectConverted("world Euler angles");
    t.setRotation(Quaternion::angleAxis(-75, {0, 0, 1}));
    expectConverted("world rotation");
    // No setter of the child runs here. Its local angles stay, but its world angles must change on
    // the next read.
    parent.transform().setLocalEulerAngles({0, 45, 0});
    expectConverted("the parent turned");
    // The parent's 45 degree turn drops out, so the child's local or world rotation has to change
    // with it.
    child.setParent(nullptr);
    expectConverted("made a root");
    t.setLocalEulerAngles({0, 0, -330});
    expectConverted("beyond a turn");
    expectNear(t.localEulerAngles(), {0, 0, 30}); // the rotation read back, not the angles given
}

// A root rectangle of 200 x 100 around its centre: rect (-100, -50, 200, 100).
RectTransform& makeCanvas() {
    Node& canvas = Node::create("canvas");
    RectTransform& r = *canvas.addComponent<RectTransform>();
    // A root has no parent rectangle for its anchors to span, so the size delta is the whole size.
    r.setSizeDelta({200, 100});
    return r;
}

RectTransform& makeRectChild(RectTransform& parent) {
    Node& n = Node::create("rect", &parent.node());
    return *n.addComponent<RectTransform>();
}

TEST_F(TransformTest, RectangleAnchorPivotCases) {
    struct Row {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;
        Vector2 local, offsetMin, offsetMax;
    };
    // Size is the anchor span times the canvas size, plus the size delta: the stretched row gives
    // 200 - 20 by 100 - 10. The rectangle starts at minus pivot times size. The local position is
    // the anchor point plus the anchored position: top left is (-100, 50) + (5, -5) = (-95, 45).
    // The offsets are the distances of the two corners from their anchors, so the centred row has
    // offsetMin 10 - 25 = -15 and 20 - 20 = 0.
    const Row rows[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40},
         {-25, -20, 50, 40}, {10, 20}, {-15, 0}, {35, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10},
         {-90, -45, 180, 90}, {0, 0}, {10, 5}, {-10, -5}},
        {"top left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {30, 20},
         {0, -20, 30, 20}, {-95, 45}, {5, -25}, {35, -5}},
        {"bottom right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {40, 30},
         {-40, 0, 40, 30}, {90, -40}, {-50, 10}, {-10, 40}},
        {"horizontal stretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 30},
         {-100, -15, 200, 30}, {0, 0}, {0, -15}, {0, 15}},
    };
    RectTransform& canvas = makeCanvas();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform& r = makeRectChild(canvas);
        r.setAnchorMin(row.anchorMin);
        r.setAnchorMax(row.anchorMax);
        r.setPivot(row.pivot);
        r.setAnchoredPosition(row.anchored);
        r.setSizeDelta(row.sizeDelta);
        expectNear(r.rect(), row.rect);
        expectNear(r.localPosition().xy(), row.local);
        expectNear(r.offsetMin(), row.offsetMin);
        expectNear(r.offsetMax(), row.offsetMax);
        // Writing the local position back is a round trip through the anchored position.
        r.setLocalPosition(r.localPosition());
        expectNear(r.anchoredPosition(), row.anchored);
    }
}

TEST_F(TransformTest, RectangleSettersKeepTheRightThings) {
    RectTransform& canvas = makeCanvas();
    RectTransform& r = makeRectChild(canvas);
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 1});
    r.setPivot({0.25f, 0.5f});
    // Each offset setter moves one corner and leaves the other. The size delta is offsetMax minus
    // offsetMin, (-40, -60), which leaves 160 x 40. With pivot x at 0.25 the pivot lies 40 from
    // the left edge at -90, so at local x = -50.
    r.setOffsetMin({10, 20});
    r.setOffsetMax({-30, -40});
    expectNear(r.offsetMin(), {10, 20});
    expectNear(r.offsetMax(), {-30, -40});
    expectNear(r.sizeDelta(), {-40, -60});
    expectNear(r.rect(), {-40, -20, 160, 40});
    expectNear(r.localPosition().xy(), {-50, -10});

    RectTransform& s = makeRectChild(canvas);
    s.setAnchorMin({0, 0});
    s.setAnchorMax({0.5f, 1});
    // These anchors span 100 x 100 of the canvas. A width of 150 needs a delta of +50 and a height
    // of 20 one of -80; the anchors stay put.
    s.setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    s.setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 20);
    expectNear(s.sizeDelta(), {50, -80});
    expectNear(s.rect().size(), {150, 20});

    RectTransform& e = makeRectChild(canvas);
    // Each call anchors only its own axis to the named edge, so the second keeps the result of the
    // first. The left edge lands at -100 + 5 = -95 and the top at 50 - 10 = 40; the size of 60 x
    // 30 puts the opposite corner at (-35, 10).
    e.setInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    e.setInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 60);
    expectNear(e.anchorMin(), {0, 1});
    expectNear(e.anchorMax(), {0, 1});
    const auto corners = e.localCorners();
    expectNear(e.localPosition().xy() + corners[1].xy(), {-95, 40}); // top-left corner in the canvas
    expectNear(e.localPosition().xy() + corners[3].xy(), {-35, 10}); // bottom-right

    // A corner-anchored child follows its parent's size.
    RectTransform& c = makeRectChild(canvas);
    c.setAnchorMin({0, 1});
    c.setAnchorMax({0, 1});
    c.setPivot({0, 1});
    c.setAnchoredPosition({5, -5});
    // Widening the canvas to 400 moves its left edge from -100 to -200, so the child goes to -200
    // + 5 = -195 with none of its own setters called.
    canvas.setSizeDelta({400, 100});
    expectNear(c.localPosition().xy(), {-195, 45});
    // World corners go through the parent's placement.
    canvas.setLocalPosition({1000, 0, 0});
    // The pivot of c is its top-left corner, so corner 1 is its own position: 1000 - 195 = 805.
    expectNear(c.worldCorners()[1], {805, 45, 0});
}

// With no parent rectangle the anchors have nothing to span: the anchored position becomes the
// local position unchanged, and stretching adds no size. No size was set, so 100 x 100 is what a
// new rectangle starts with.
TEST_F(TransformTest, RectangleUnderAPlainParentIsAnchoredAtTheOrigin) {
    Node& plain = Node::create("plain");
    Node& n = Node::create("rect", &plain);
    RectTransform& r = *n.addComponent<RectTransform>();
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 1});
    r.setAnchoredPosition({7, 8});
    expectNear(r.localPosition().xy(), {7, 8});
    expectNear(r.rect().size(), {100, 100});
}

} // namespace
