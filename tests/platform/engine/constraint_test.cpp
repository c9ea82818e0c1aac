/*
 * Checks that constraint components can be found and driven through IConstraint alone, and that
 * their source lists behave as indexed lists. Sources are added, replaced and removed by index,
 * and each holds a weight and a reference that does not keep its transform alive.
 */
#include "platform/engine/constraint.h"

#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class ConstraintTest : public enginetest::EngineTest {};

TEST_F(ConstraintTest, EveryKindIsFoundThroughTheInterface) {
    Node& n = Node::create("rig");
    // A braced list is evaluated from left to right, so the array holds the components in the
    // order they were added. The lookups below must return that same order.
    Component* kinds[] = {n.addComponent<PositionConstraint>(), n.addComponent<RotationConstraint>(),
                          n.addComponent<ScaleConstraint>(),    n.addComponent<ParentConstraint>(),
                          n.addComponent<AimConstraint>(),      n.addComponent<LookAtConstraint>()};
    std::vector<IConstraint*> found = n.getComponents<IConstraint>();
    ASSERT_EQ(found.size(), 6u);
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(kinds[i]->type().name());
        // IConstraint is not compared as a Component directly, so the cast crosses from the
        // interface to the component side of the object.
        EXPECT_EQ(dynamic_cast<Component*>(found[i]), kinds[i]);
        EXPECT_EQ(n.getComponents(IConstraint::staticType())[i], kinds[i]);
    }
    IConstraint& c = *n.getComponent<IConstraint>();
    EXPECT_FALSE(c.constraintActive());
    c.setConstraintActive(true);
    c.setLocked(true);
    c.setWeight(0.25f);
    EXPECT_TRUE(c.constraintActive());
    EXPECT_TRUE(c.locked());
    EXPECT_FLOAT_EQ(c.weight(), 0.25f);
}

TEST_F(ConstraintTest, SourcesAppendedReplacedAndRemoved) {
    Node& n = Node::create("rig");
    Node& a = Node::create("a");
    Node& b = Node::create("b");
    IConstraint& c = *n.addComponent<AimConstraint>();
    EXPECT_EQ(c.addSource({a.transform(), 0.5f}), 0);
    EXPECT_EQ(c.addSource({b.transform(), 1.0f}), 1);
    EXPECT_EQ(c.sourceCount(), 2);
    EXPECT_EQ(c.getSource(1).sourceTransform.get(), &b.transform());
    c.setSource(0, {b.transform(), 0.75f});
    EXPECT_FLOAT_EQ(c.getSource(0).weight, 0.75f);
    // The later source moves down to index 0, which its weight of 1.0 shows.
    c.removeSource(0);
    ASSERT_EQ(c.sourceCount(), 1);
    EXPECT_FLOAT_EQ(c.getSource(0).weight, 1.0f);
    // One source is left, so -1 and 1 are the nearest indices outside the range.
    for (int bad : {-1, 1}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(c.getSource(bad), std::out_of_range);
        EXPECT_THROW(c.setSource(bad, {}), std::out_of_range);
        EXPECT_THROW(c.removeSource(bad), std::out_of_range);
    }
    c.setSources({{a.transform(), 0.1f}});
    ASSERT_EQ(c.getSources().size(), 1u);
    // The entry stays in the list with its weight, so indices do not shift when a source is
    // destroyed.
    Object::destroyImmediate(&a);
    EXPECT_EQ(c.getSource(0).sourceTransform.get(), nullptr) << "a destroyed source reads null";
    EXPECT_FLOAT_EQ(c.getSource(0).weight, 0.1f);
    c.setSources({});
    EXPECT_EQ(c.sourceCount(), 0);
}

} // namespace
