/*
 * Drives toggles alone, in groups and by simulated taps, and compares what their listeners report
 * with what state they end in. Listeners append entries such as "A=off" to one shared list in
 * firing order. Making a toggle can switch off others already in the group, so the tests that
 * build groups and then compare events clear the list first.
 */
#include "platform/engine/toggle.h"

#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class ToggleTest : public enginetest::UiTest {
protected:
    // The state is set silently and the group joined before the listener is attached, so building
    // a toggle records nothing for that toggle itself.
    Toggle& makeToggle(const std::string& name, bool on, ToggleGroup* group = nullptr) {
        Image& image = imageNode(name, nullptr, {0, 0}, {50, 50});
        Toggle* t = image.node().addComponent<Toggle>();
        t->setIsOnWithoutNotify(on);
        t->setGroup(group);
        t->onValueChanged().addListener([this, name](bool v) { events.push_back(name + (v ? "=on" : "=off")); });
        return *t;
    }
    ToggleGroup& makeGroup(bool allowSwitchOff) {
        ToggleGroup* g = Node::create("Group").addComponent<ToggleGroup>();
        g->setAllowSwitchOff(allowSwitchOff);
        return *g;
    }
    std::vector<std::string> events;
};

TEST_F(ToggleTest, ValueChangedFiresOnlyOnARealChange) {
    Toggle& t = makeToggle("T", false);
    struct Step {
        bool set;
        bool notify;
        std::vector<std::string> expected;
    };
    // The steps run in order on one toggle, so each depends on the state left by the one before.
    // The third turns it off silently; the fourth then asks for off with notification and records
    // nothing, because nothing changes.
    const Step steps[] = {
        {true, true, {"T=on"}}, {true, true, {}}, {false, false, {}}, {false, true, {}}, {true, true, {"T=on"}},
        {false, true, {"T=off"}},
    };
    for (const Step& s : steps) {
        events.clear();
        s.notify ? t.setIsOn(s.set) : t.setIsOnWithoutNotify(s.set);
        EXPECT_EQ(events, s.expected);
        EXPECT_EQ(t.isOn(), s.set);
    }
}

TEST_F(ToggleTest, GroupTurnsTheOthersOffEachFiring) {
    ToggleGroup& g = makeGroup(false);
    Toggle& a = makeToggle("A", true, &g);
    Toggle& b = makeToggle("B", false, &g);
    Toggle& c = makeToggle("C", false, &g);
    events.clear();
    b.setIsOn(true);
    // The toggle that loses its place reports before the one that takes it.
    EXPECT_EQ(events, (std::vector<std::string>{"A=off", "B=on"}));
    EXPECT_EQ(g.activeToggles(), (std::vector<Toggle*>{&b}));
    events.clear();
    // The last toggle on cannot be switched off.
    b.setIsOn(false);
    // The group refuses the request: b stays on, no listener fires, and no other toggle is turned
    // on in its place.
    EXPECT_TRUE(b.isOn());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(c.isOn());
}

TEST_F(ToggleTest, AllowSwitchOffLetsEveryToggleBeOff) {
    ToggleGroup& g = makeGroup(true);
    Toggle& a = makeToggle("A", true, &g);
    makeToggle("B", false, &g);
    events.clear();
    a.setIsOn(false);
    EXPECT_EQ(events, (std::vector<std::string>{"A=off"}));
    EXPECT_FALSE(g.anyTogglesOn());
}

TEST_F(ToggleTest, JoiningAGroupOnTurnsTheOthersOff) {
    ToggleGroup& g = makeGroup(false);
    Toggle& a = makeToggle("A", true, &g);
    // B is made on outside the group, so both can be on until setGroup below. The newcomer then
    // keeps its state and A gives way.
    Toggle& b = makeToggle("B", true);
    events.clear();
    b.setGroup(&g);
    EXPECT_EQ(events, (std::vector<std::string>{"A=off"}));
    EXPECT_EQ(g.activeToggles(), (std::vector<Toggle*>{&b}));
    b.setGroup(nullptr);
    EXPECT_EQ(g.toggles(), (std::vector<Toggle*>{&a}));
    // Disabling removes the toggle from the member list without forgetting its group; enabling
    // puts it back with no new setGroup call.
    a.setEnabled(false);
    EXPECT_TRUE(g.toggles().empty()) << "a disabled toggle leaves its group";
    a.setEnabled(true);
    EXPECT_EQ(g.toggles(), (std::vector<Toggle*>{&a}));
}

TEST_F(ToggleTest, AGroupWithoutSwitchOffStartsWithOneOn) {
    ToggleGroup& g = makeGroup(false);
    Toggle& a = makeToggle("A", false, &g);
    makeToggle("B", false, &g);
    // Both toggles were made off, so the group has to choose one itself; after the frame step it
    // is A, the first made.
    Engine::step(0.016f);
    EXPECT_EQ(g.activeToggles(), (std::vector<Toggle*>{&a}));
}

TEST_F(ToggleTest, ClickFlipsAndFadeShowsTheState) {
    addEventSystem();
    Toggle& t = makeToggle("T", false);
    Image& mark = imageNode("Mark", &t.node(), {0, 0}, {10, 10});
    // The mark covers the centre of the toggle, where the taps land. Not being a raycast target,
    // it leaves the toggle's own image to be hit.
    mark.setRaycastTarget(false);
    t.setGraphic(&mark);
    // With no transition the mark's alpha is exactly 1 or 0, so it can be compared without waiting
    // for a fade.
    t.setToggleTransition(Toggle::ToggleTransition::None);
    UiInputDriver driver;
    // Canvas point (0, 0) is screen point (400, 300), the middle of the 50 x 50 toggle.
    driver.tap(screen({0, 0}));
    EXPECT_TRUE(t.isOn());
    EXPECT_FLOAT_EQ(mark.canvasRenderer().alpha(), 1.0f);
    driver.tap(screen({0, 0}));
    EXPECT_FALSE(t.isOn());
    EXPECT_FLOAT_EQ(mark.canvasRenderer().alpha(), 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"T=on", "T=off"}));
}

} // namespace
