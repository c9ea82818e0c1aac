// The dragged card on its own, with a stand-in drop target in place of the table row: it tells the
// target when it comes into the receiving area (strictly inside), every frame it stays, when it
// leaves and where it is released; released outside, it tells its owner and goes.

#include "cardgame/drag_card.h"
#include "cardgame/scene_registry.h"
#include "tests/support/cardgame/card_table_fixture.h"

#include "platform/engine/reflection.h"

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vector2;
using engine::Vector3;

class StandInDropTarget final : public engine::Behaviour, public CardDropTarget {
    ENGINE_OBJECT(StandInDropTarget)
public:
    Vector3 receiverCentre() const override { return {0, 0, 0}; }
    Vector2 receiverSize() const override { return {4, 2}; }
    const engine::Plane& receiverPlane() const override { return m_plane; }
    void OnCardEnter(Vector3, Vector2) override { told.push_back("enter"); }
    void OnCardStay(Vector3, Vector2) override { told.push_back("stay"); }
    void OnCardExit() override { told.push_back("exit"); }
    void OnCardDrop(DragCard& card, Vector3 hit) override {
        told.push_back("drop " + std::to_string(card.fundId) + " at " + std::to_string(static_cast<int>(hit.x)));
    }

    std::vector<std::string> told;

private:
    engine::Plane m_plane{{0, 0, -1}, {0, 0, 0}};
};

} // namespace

ENGINE_DEFINE_TYPE(StandInDropTarget, {.fullName = "test.StandInDropTarget",
                                       .base = &engine::Behaviour::staticType,
                                       .interfaces = {&CardDropTarget::staticType}})

namespace {

class DragCardTest : public cardtest::CardSceneTest {
protected:
    void SetUp() override {
        CardSceneTest::SetUp();
        Node& scene = Node::create("Desk");
        scene.addComponent<ManagerContainer>();
        target = scene.addComponent<StandInDropTarget>();
    }
    DragCard& drag(int32_t id) {
        Node& copy = Node::instantiate(cardtest::CardTableTest::dragCardTemplate());
        DragCard& card = *copy.getComponent<DragCard>();
        card.fundId = id;
        card.onDropCancelled = [this] { target->told.push_back("cancelled"); };
        return card;
    }
    void pointerAt(Vector3 world) {
        const Vector3 screen = camera->worldToScreenPoint(world);
        engine::Input::setMousePosition({screen.x, screen.y});
        frames(1);
    }

    StandInDropTarget* target = nullptr;
};

TEST_F(DragCardTest, ItTellsItsDropTargetAloneAndGoesWhenReleasedOutside) {
    DragCard& card = drag(5);
    pointerAt({1.5f, 0.5f, 0}); // the card starts, then hovers inside
    EXPECT_EQ(heard(), (std::vector<cardtest::Heard>{{"<VelkInvoke>{``}U2V_DrawDraggingCard", "5"}}));
    pointerAt({1.5f, 0.5f, 0});
    pointerAt({2.5f, 0.5f, 0}); // right of the area, 4 wide
    pointerAt({-1.5f, -0.5f, 0});
    card.OnDrop();
    EXPECT_EQ(target->told, (std::vector<std::string>{"enter", "stay", "stay", "exit", "enter", "stay", "drop 5 at -1"}));

    target->told.clear();
    engine::WeakRef<DragCard> outside(&drag(6));
    pointerAt({0, 1.5f, 0}); // above the area, 2 high
    outside->OnDrop();
    EXPECT_EQ(target->told, (std::vector<std::string>{"cancelled"}));
    EXPECT_FALSE(outside) << "a card released outside goes";
}

} // namespace
