// The card game's start-up: the outgoing callable bound to the host's custom-event sender by name,
// the scene registry and its named parts.

#include "cardgame/game_initializer.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"

#include "host/gui_manager.h"
#include "objects/custom_pending.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Node;
using Event = nh::test::FakeGame::WidgetEvent;

// The boundary harness stands in for the game, and its recorder keeps the widget events that come
// out of the host, so the tests compare what the game would receive.
class SceneBootstrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder is exported before the start-up call, so that it is there when the sender
        // is installed.
        harness.game().exportWidgetEventRecorder();
        CustomPendingStuffer::initialCustomPending();
    }
    void TearDown() override {
        // The sender is shared by the whole process. It is cleared here so that the next test does
        // not start with this one's, and the engine is shut down after it.
        CustomPendingCollection::setCustomEventCall(nullptr);
        engine::Engine::shutdown();
    }
    const std::vector<Event>& events() { return harness.game().widgetEvents(); }

    nh::test::BoundaryHarness harness;
};

TEST_F(SceneBootstrapTest, TheInitializerBindsTheSenderAndEventsCarryTheScopeText) {
    Node& scene = Node::create("scene");
    // Adding the initializer is enough to bring up the instance, its controller and a bound
    // velkCall. The sends below rely on all three.
    scene.addComponent<GameInitializer>();
    GameInstance* instance = GameInstance::Instance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->u2vController(), nullptr);
    EXPECT_TRUE(instance->u2vController()->velkCall);

    Node& card = Node::create("card");
    // The handle code registered for the node is what the recorded events carry as their source.
    // Without this line the code "hCard" could not appear in them.
    NvObjectIndex::specifyHandleCode(&card, "hCard");
    U2VController::send(card.transform(), "", "U2V_DrawTableCard", "12");
    U2VController::send(card.transform(), "scope", "U2V_HandCardPlaySuccess", "12");
    // A send without content reaches the recorder as an absent text, not as an empty one. The
    // scope stands between backticks in the event's code, and an empty scope leaves the pair with
    // nothing between them.
    U2VController::send(card.transform(), "", "U2V_CreateScene");
    EXPECT_EQ(events(), (std::vector<Event>{{"hCard", 0, "12", 0, "<VelkInvoke>{``}U2V_DrawTableCard", 0},
                                            {"hCard", 0, "12", 0, "<VelkInvoke>{`scope`}U2V_HandCardPlaySuccess", 0},
                                            {"hCard", 0, std::nullopt, 0, "<VelkInvoke>{``}U2V_CreateScene", 0}}));

    // Without an installed sender the send does nothing; without velkCall it fails.
    CustomPendingCollection::setCustomEventCall(nullptr);
    // The two missing pieces behave differently. With velkCall bound but no sender installed, the
    // send returns quietly and the count stays at 3. With velkCall itself empty, or the whole
    // instance gone, it throws.
    U2VController::send(card.transform(), "", "U2V_CreateScene");
    EXPECT_EQ(events().size(), 3u);
    instance->u2vController()->velkCall = nullptr;
    EXPECT_THROW(U2VController::send(card.transform(), "", "U2V_CreateScene"), std::logic_error);
    engine::Object::destroyImmediate(&scene);
    EXPECT_EQ(GameInstance::Instance(), nullptr) << "a gone instance reads as absent";
    EXPECT_THROW(U2VController::send(card.transform(), "", "U2V_CreateScene"), std::logic_error);
}

TEST_F(SceneBootstrapTest, TerminateModeDropsTheEventsWithALine) {
    std::vector<std::string> lines;
    // The sink writes into a local list, so the earlier sink is put back before the list goes out
    // of scope.
    auto previous = engine::Log::setSink([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    Node::create("scene").addComponent<GameInitializer>();
    Node& table = Node::create("table");
    GUIManager::setTerminateMode(true);
    U2VController::send(table.transform(), "scope", "U2V_HandCardPlayFail", "7");
    // Terminate mode is a static switch, so it is turned off right after the one send, before the
    // checks.
    GUIManager::setTerminateMode(false);
    engine::Log::setSink(previous);
    EXPECT_TRUE(events().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Ignore Widget Event\"<VelkInvoke>{`scope`}U2V_HandCardPlayFail\" While Terminate Mode!");
}

TEST_F(SceneBootstrapTest, ASecondContainerIsRefusedWhileTheFirstLives) {
    std::vector<std::string> errors;
    auto previous = engine::Log::setSink([&](const engine::LogEntry& e) { errors.push_back(e.message); });
    Node& first = Node::create("first");
    // The node is inactive while the table position and the resources are added, so the container
    // wakes with both present.
    first.setActive(false);
    auto* container = first.addComponent<ManagerContainer>();
    container->tablePosition = {1, 2, 3};
    auto* resources = first.addComponent<ResourceReference>();
    first.setActive(true);
    EXPECT_EQ(ManagerContainer::Instance(), container);
    EXPECT_EQ(container->Resources(), resources);
    float enter = 0;
    // The ray starts at z = -7 and runs along +z. The desk lies at the z of tablePosition, 3, so
    // the distance is 3 - (-7) = 10.
    EXPECT_TRUE(container->DeskPlane().raycast(engine::Ray({5, 5, -7}, {0, 0, 1}), enter));
    EXPECT_FLOAT_EQ(enter, 10.0f) << "the desk is the plane z = 3";

    Node::create("second").addComponent<ManagerContainer>();
    EXPECT_EQ(ManagerContainer::Instance(), container);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "More than one ManagerContainer");

    engine::Object::destroyImmediate(&first);
    // The refusal holds while the first container lives. After its destruction the next one to
    // wake becomes the instance.
    auto* third = Node::create("third").addComponent<ManagerContainer>();
    EXPECT_EQ(ManagerContainer::Instance(), third) << "a gone container is replaced";
    engine::Log::setSink(previous);
}

TEST_F(SceneBootstrapTest, NamedPartsFollowTheirTemplateAndTheLaterNameWins) {
    Node& prefab = Node::create("prefab");
    prefab.setActive(false);
    Node& ui = Node::create("UIRoot", &prefab);
    (void)ui;
    Node& other = Node::create("Other", &prefab);
    auto* groper = prefab.addComponent<GroperHierarchy>();
    // The same name is registered twice, first for Other and then for the real UIRoot, child 0.
    // The later entry must win.
    groper->AddTarget("UIRoot", &other.transform());
    groper->AddTarget("UIRoot", &prefab.child(0).transform());
    // Instantiating points the stored targets at the copy's own children. If they still led to the
    // template, the comparison with the copy's child 0 would fail.
    Node& copy = Node::instantiate(prefab);
    copy.setActive(true);
    auto* copied = copy.getComponent<GroperHierarchy>();
    ASSERT_NE(copied->GetTarget("UIRoot"), nullptr);
    EXPECT_EQ(&copied->GetTarget("UIRoot")->node(), &copy.child(0)) << "the copy's own part";
    // GetTarget answers an unknown name with null, while RequireTarget throws, so the first suits
    // optional parts and the second those that must exist.
    EXPECT_EQ(copied->GetTarget("Desc"), nullptr);
    EXPECT_THROW(copied->RequireTarget("Desc"), std::runtime_error);
}

TEST_F(SceneBootstrapTest, TheHealthBarsLastSlotIsHalfASpriteFromItsLeftEdge) {
    // The container comes first because the bar registers itself with it. The check follows one
    // engine step.
    Node::create("container").addComponent<ManagerContainer>();
    Node& bar = Node::create("bar");
    auto* rect = bar.addComponent<engine::RectTransform>();
    rect->setSizeDelta({200, 20});
    rect->setPosition({500, 40, 0});
    auto* image = bar.addComponent<engine::Image>();
    auto texture = engine::Texture2D::create(30, 10);
    image->setSprite(engine::Sprite::create(texture, engine::Rect(0, 0, 30, 10), {0.5f, 0.5f}));
    auto* health = bar.addComponent<HealthBar>();
    engine::Engine::step(0.02f);
    EXPECT_EQ(ManagerContainer::Instance()->healthBar.get(), health);
    const engine::Vector3 slot = health->GetLastSlotPosition();
    // The bar is 200 wide and centred on x = 500, so its left edge is at 400. Half of the 30-pixel
    // sprite is 15, which puts the slot at 415, at the bar's own height.
    EXPECT_FLOAT_EQ(slot.x, 500 - 100 + 15);
    EXPECT_FLOAT_EQ(slot.y, 40);
}

} // namespace
