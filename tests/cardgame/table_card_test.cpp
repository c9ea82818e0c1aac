// A table card's tween, highlight and year display, and the dragged card's tilt and sway.

#include "cardgame/card_tween.h"
#include "cardgame/drag_card_rotator.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"
#include "tests/cardgame/card_scene_fixture.h"

#include "platform/engine/boxed_value.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using cardtest::Heard;
using engine::Node;
using engine::Vector3;

// Follows a table card's motion and look, from bare arithmetic up to whole nodes. The tween tracks
// are stepped by hand on plain values; the card tests build a node tree, wake it in one go and
// then step frames of 0.02 seconds, reading positions, sprites and alpha in between. The last test
// moves a dragged node to see its tilt follow the velocity and its sway fade in and out. Starting
// a new tween or fade replaces the one under way, and several tests rest on that rule.
TEST(CardTween, AxesArriveExactlyWithoutOvershootAndEachAtItsOwnSpeed) {
    Vector3 value{0, 0, 0};
    // Each axis gets its own speed, distance over time: 4 per second for x and -8 for y. x goes
    // 0.4, 0.8 and then to 1 instead of 1.2.
    CardTweenTrack track = CardTweenTrack::make(value, {1, -2, 0}, 0.25f);
    int frames = 0;
    // The limit of 100 ends the loop with a failed count if a track never stops.
    while (track.moving && frames < 100) {
        track.step(value, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "0.1, 0.2, then 0.3 passes 0.25 and lands";
    EXPECT_EQ(value, Vector3(1, -2, 0));
    // x is already at its target, while y still has 2 to go and z has 1. The track counts as
    // moving until its last axis has arrived.
    CardTweenTrack sideways = CardTweenTrack::make(value, {1, 0, 1}, 0.25f);
    frames = 0;
    while (sideways.moving && frames < 100) {
        sideways.step(value, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "x arrives at once, y and z take the time";
    EXPECT_EQ(value, Vector3(1, 0, 1));

    CardTweenAxis still = CardTweenAxis::make(5, 5, 1);
    float angle = 5;
    still.step(angle, 0.1f);
    EXPECT_FALSE(still.moving) << "no distance arrives at once";
    CardTweenAxis turn = CardTweenAxis::make(-10, -12, 1);
    angle = -10;
    turn.step(angle, 0.5f);
    EXPECT_FLOAT_EQ(angle, -11.0f) << "a small turn takes the tween's time";
    // No comparison with NaN is true, so a tween that only waited to pass its target would go on
    // for ever.
    CardTweenAxis bad = CardTweenAxis::make(0, std::nanf(""), 1);
    angle = 0;
    bad.step(angle, 0.1f);
    EXPECT_FALSE(bad.moving) << "a NaN target ends the tween";
}

class TableCardTest : public cardtest::CardSceneTest {
protected:
    // A table card with "UIRoot" (a canvas) whose first child carries the UI controller, "Desc"
    // and "YearRoot".
    TableCard& makeCard(int32_t id) {
        Node& card = Node::create("TableCard");
        // The tree stays inactive until its parts, the named targets and the id are set, so the
        // card never wakes half built.
        card.setActive(false);
        Node& uiRoot = Node::create("UIRoot", &card);
        uiRoot.addComponent<engine::RectTransform>();
        uiRoot.addComponent<engine::Canvas>();
        Node& face = Node::create("Face", &uiRoot);
        face.addComponent<engine::RectTransform>();
        auto* ui = face.addComponent<TableCardUIController>();
        Node& hint = Node::create("Hint", &face);
        hint.addComponent<engine::RectTransform>();
        ui->dropHintBack = hint.addComponent<engine::Image>();
        // Starts disabled, so the highlight test can tell that the state change is what enables
        // it.
        ui->dropHintBack->setEnabled(false);
        // Two separate sprites, so that comparing them tells an accepted drop from a refused one.
        ui->dropOKBack = engine::Sprite::create(engine::Texture2D::create(2, 2), engine::Rect(0, 0, 2, 2), {0.5f, 0.5f});
        ui->dropErrorBack = engine::Sprite::create(engine::Texture2D::create(2, 2), engine::Rect(0, 0, 2, 2), {0.5f, 0.5f});
        // The order of creation matters: Hint, Desc and YearRoot become children 0, 1 and 2 of the
        // face, and the tests reach them by those indexes.
        Node& desc = Node::create("Desc", &face);
        desc.addComponent<engine::RectTransform>();
        desc.addComponent<engine::Text>()->setText("a description");
        Node& year = Node::create("YearRoot", &face);
        year.addComponent<engine::RectTransform>();
        // Starts fully transparent, so an alpha of 1 later on proves that the year was shown.
        year.addComponent<engine::CanvasGroup>()->setAlpha(0);
        auto* groper = card.addComponent<GroperHierarchy>();
        groper->AddTarget("UIRoot", &uiRoot.transform());
        groper->AddTarget("Desc", &desc.transform());
        groper->AddTarget("YearRoot", &year.transform());
        auto* table = card.addComponent<TableCard>();
        table->fundId = id;
        card.setActive(true);
        return *table;
    }
};

TEST_F(TableCardTest, DrawsWhenItStartsAndTheLastTweenWins) {
    TableCard& card = makeCard(12);
    // Set after the card woke but before its first frame, which is still early enough because the
    // card reads it when it starts.
    card.initShowYear = true;
    frames(1);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_DrawTableCard", "12"}}));
    ASSERT_NE(card.cardUI(), nullptr);
    EXPECT_TRUE(card.cardUI()->node().getComponent<TableCardUIController>()->valueFace()) << "the year shown at once";

    card.TweenTo({10, 0, 0}, {2, 2, 2}, 0.4f);
    frames(5); // 0.1 s
    // The scale goes from 1 to 2 in 0.4 seconds. After 0.1 seconds it has covered a quarter of the
    // distance: 1 + 0.25.
    EXPECT_NEAR(card.transform().localScale().x, 1.25f, 1e-4f) << "a quarter of the way at constant speed";
    card.TweenTo({0, 1, 0}, {1, 1, 1}, 0.2f);
    // 20 frames are 0.4 seconds, longer than the 0.3 the first tween had left. Had it gone on
    // running, it would have pulled the card towards (10, 0, 0).
    frames(20);
    EXPECT_EQ(card.transform().localPosition(), Vector3(0, 1, 0)) << "the first tween stopped";
    EXPECT_EQ(card.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(card.tweening());

    const auto all = engine::BindingFlags::AllInstance;
    const engine::MemberInfo* id = engine::findField(TableCard::staticType(), "fundId", all);
    const engine::MemberInfo* order = engine::findField(TableCard::staticType(), "cardOrder", all);
    ASSERT_TRUE(id != nullptr && order != nullptr);
    // The boxed values have the exact types of the fields, 32 bits for the id and 64 for the
    // order.
    id->setValue(engine::box(&card), engine::box(int32_t{40}));
    order->setValue(engine::box(&card), engine::box(int64_t{400}));
    EXPECT_EQ(card.fundId, 40) << "the template's fields by name";
    EXPECT_EQ(card.cardOrder, 400);

    // Even with a duration of 0 the position is not written inside the call, so a caller that
    // reads it straight away still gets the old one.
    card.TweenTo({3, 3, 3}, {1, 1, 1}, 0.0f);
    EXPECT_EQ(card.transform().localPosition(), Vector3(0, 1, 0)) << "an instant tween waits one frame";
    frames(1);
    EXPECT_EQ(card.transform().localPosition(), Vector3(3, 3, 3));
}

// A card whose "UIRoot" has no child has no card UI; its year waits for one.
TEST_F(TableCardTest, AUiRootWithoutAChildLeavesTheCardWithoutItsUi) {
    Node& node = Node::create("TableCard");
    node.setActive(false);
    Node& uiRoot = Node::create("UIRoot", &node);
    uiRoot.addComponent<engine::RectTransform>();
    node.addComponent<GroperHierarchy>()->AddTarget("UIRoot", &uiRoot.transform());
    auto* card = node.addComponent<TableCard>();
    node.setActive(true);
    frames(1);
    EXPECT_EQ(card->cardUI(), nullptr);
    // With no UI to show the year on, the request is kept in the flag instead of being lost or
    // failing.
    card->ShowYear();
    EXPECT_TRUE(card->initShowYear);
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_F(TableCardTest, TheHighlightShowsTheDropAndTheYearFadesIn) {
    TableCard& card = makeCard(7);
    frames(1);
    auto& ui = *card.cardUI()->node().getComponent<TableCardUIController>();
    card.SetCardUIState(TableCardUIController::State::DropOk);
    EXPECT_TRUE(ui.dropHintBack->enabled());
    EXPECT_EQ(ui.dropHintBack->sprite(), ui.dropOKBack);
    // 30 frames are 0.6 seconds, enough for the fade to end, so the alpha can be compared with
    // exactly 1.
    frames(30); // the year's 0.5-second fade
    auto& year = *card.cardUI()->node().child(2).getComponent<engine::CanvasGroup>();
    EXPECT_EQ(year.alpha(), 1.0f);
    // The description is emptied once the year is shown, so the two texts do not appear together.
    EXPECT_EQ(card.cardUI()->node().child(1).getComponent<engine::Text>()->text(), "");
    card.SetCardUIState(TableCardUIController::State::DropError);
    EXPECT_EQ(ui.dropHintBack->sprite(), ui.dropErrorBack);
    // Going back to normal hides the hint image again.
    card.SetCardUIState(TableCardUIController::State::Normal);
    EXPECT_FALSE(ui.dropHintBack->enabled());
}

TEST_F(TableCardTest, TheRotatorTiltsWithMotionAndStaysFiniteWithoutFrameTime) {
    Node& node = Node::create("Dragged");
    auto* rotator = node.addComponent<DragCardRotator>();
    // One frame at the starting position comes first, so the moves below are measured from a known
    // place.
    frames(1);
    node.transform().setLocalPosition({5, 0, 0});
    // Dividing a move of 5 by a time of 0 would give an infinite velocity, and the angle would
    // carry it on into the node's rotation.
    rotator->step(0.0f); // no frame time: no velocity
    EXPECT_TRUE(std::isfinite(rotator->angle.x) && std::isfinite(rotator->angle.y));
    EXPECT_EQ(rotator->angle.y, 0.0f);
    node.transform().setLocalPosition({10, 0, 0});
    rotator->step(0.02f); // 250 units per second to the right: tilt clamped to -20
    EXPECT_EQ(rotator->angle.y, -20.0f);

    // At 4 per second a full fade takes 0.25 seconds, or 12.5 frames. After 10 frames the factor
    // is about 0.2, and after 20 it has stopped at exactly 0.
    rotator->SetAlive(false);
    frames(10); // 4 per second: 0.2 s is not enough to reach 0
    EXPECT_GT(rotator->hangRotationNormalizedFactor, 0.0f);
    frames(10);
    EXPECT_EQ(rotator->hangRotationNormalizedFactor, 0.0f);
    rotator->SetAlive(true);
    frames(20);
    EXPECT_EQ(rotator->hangRotationNormalizedFactor, 1.0f);
    // Turns around every two frames, while each fade is still on its way. If an earlier fade kept
    // running, it would push the factor back up and the final 0 would not hold.
    rotator->SetAlive(false);
    frames(2);
    rotator->SetAlive(true);
    frames(2);
    rotator->SetAlive(false); // the last call wins: the earlier fades stop
    frames(30);
    EXPECT_EQ(rotator->hangRotationNormalizedFactor, 0.0f);
}

} // namespace
