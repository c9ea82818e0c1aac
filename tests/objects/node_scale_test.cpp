/*
 * Turns a wanted world scale into a local one, checked on a chain of three nodes: each axis is
 * divided by the parent's world scale, which already includes the grandparent's.
 */
#include "objects/node_scale.h"

#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Node;
using engine::Vector3;

class NodeScaleTest : public enginetest::EngineTest {};

TEST_F(NodeScaleTest, EachAxisIsDividedByTheParentsWorldScaleAndAZeroParentAxisKeepsTheLocalValue) {
    Node& grand = Node::create("grand");
    grand.transform().setLocalScale({2, 1, 1});
    Node& parent = Node::create("parent", &grand);
    parent.transform().setLocalScale({1, 2, 1}); // world (2, 2, 1)
    Node& child = Node::create("child", &parent);
    child.transform().setLocalScale({5, 5, 5});
    // The axes are 4/2, 1/2 and 3/1; the child's own 5 plays no part here.
    EXPECT_EQ(NativeWidgetMethod::localScaleForGlobal(child.transform(), {4, 1, 3}), Vector3(2, 0.5f, 3));

    // x cannot be divided by 0, so the child's local 5 stays, while y and z are divided by 1.
    parent.transform().setLocalScale({0, 1, 1}); // world (0, 1, 1)
    EXPECT_EQ(NativeWidgetMethod::localScaleForGlobal(child.transform(), {4, 1, 3}), Vector3(5, 1, 3));

    // A root takes the world scale as given, NaN included.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 root = NativeWidgetMethod::localScaleForGlobal(grand.transform(), {nan, 1, 2});
    EXPECT_TRUE(std::isnan(root.x));
    EXPECT_EQ(root.z, 2.0f);
}

} // namespace
