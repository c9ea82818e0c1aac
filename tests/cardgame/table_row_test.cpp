// The table row in a card-table scene built in code: the deal from unsorted orders with the control
// bar mirroring it, a reset during a deal, the gap under a carried card, the self-drag, the bar's
// element click moving the row, and a second deal after the bar is gone.

#include "tests/support/cardgame/card_table_fixture.h"

#include <string>
#include <vector>

namespace {

using cardtest::CardTableTest;
using cardtest::Heard;
using engine::Node;
using engine::RectTransform;
using engine::Vector3;

class TableRowTest : public cardtest::CardSceneTest {
protected:
    void SetUp() override {
        CardSceneTest::SetUp();
        Node& scene = Node::create("CardTable");
        scene.setActive(false);
        container = scene.addComponent<ManagerContainer>();
        row = scene.addComponent<DragCardReceiver>();
        row->receiverRange = {16, 3};
        row->deal = engine::AudioClip::create("deal", 1);
        row->pluck = engine::AudioClip::create("pluck", 1);
        scene.addComponent<ResourceReference>()->tableCardRoot = CardTableTest::tableCardTemplate();
        source = scene.addComponent<engine::AudioSource>();
        container->_audioSource = source;
        container->_dragCardReceiver = row;

        barNode = &Node::create("ControlScrollRoot", &scene);
        barNode->addComponent<RectTransform>();
        bar = &CardTableTest::addControlBar(*barNode);
        bar->elementSize = 40;
        bar->pageElementCount = 5;
        scene.setActive(true);
        frames(1);
    }
    void deal(std::vector<int32_t> ids, std::vector<int64_t> orders) { row->ResetTableCards(ids, orders); }
    // Cards 1 to count with the orders 0 to count - 1.
    void dealInOrder(int count) {
        std::vector<int32_t> ids;
        std::vector<int64_t> orders;
        for (int i = 0; i < count; ++i) {
            ids.push_back(i + 1);
            orders.push_back(i);
        }
        deal(ids, orders);
    }
    std::vector<int32_t> rowIds() const {
        std::vector<int32_t> out;
        for (TableCard* card : row->TableCards())
            out.push_back(card->fundId);
        return out;
    }
    int oneShots(const char* clip) const {
        int n = 0;
        for (const auto& call : source->callLog())
            n += call.kind == engine::AudioCall::Kind::PlayOneShot && call.clip->name() == clip;
        return n;
    }

    ManagerContainer* container = nullptr;
    DragCardReceiver* row = nullptr;
    engine::AudioSource* source = nullptr;
    Node* barNode = nullptr;
    ControlScrollManager* bar = nullptr;
};

TEST_F(TableRowTest, TheRowIsDealtInOrderWithTheBarMirroringIt) {
    EXPECT_EQ(container->scrollManager.get(), bar);
    row->startRoutine(DragCardReceiver::InitialTableCards(row));
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_ResetTableCards", ""}}));
    deal({30, 12, 7}, {300, 120, 70});
    frames(40); // 3 x 0.2 s, the 0.4 s tween and 0.5 s: 1.5 s of 0.8
    EXPECT_TRUE(row->performing());
    frames(40);
    EXPECT_FALSE(row->performing());
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{7, 12, 30}));
    EXPECT_EQ(oneShots("deal"), 3);
    EXPECT_EQ(bar->count(), 3);
    EXPECT_EQ(heard(), (std::vector<Heard>{{"<VelkInvoke>{``}U2V_DrawScrollElement", "7"},
                                           {"<VelkInvoke>{``}U2V_DrawTableCard", "7"},
                                           {"<VelkInvoke>{``}U2V_DrawScrollElement", "12"},
                                           {"<VelkInvoke>{``}U2V_DrawTableCard", "12"},
                                           {"<VelkInvoke>{``}U2V_DrawScrollElement", "30"},
                                           {"<VelkInvoke>{``}U2V_DrawTableCard", "30"}}));
    for (int i = 0; i < 3; ++i) {
        const Vector3 p = row->TableCards()[static_cast<size_t>(i)]->transform().localPosition();
        EXPECT_NEAR(p.x, row->GetExpectedPosition(i, 3, false).x, 1e-4f) << i;
        EXPECT_NEAR(p.y, row->GetExpectedPosition(i, 3, false).y, 1e-4f) << i;
    }
    EXPECT_EQ(bar->metrics().handleMaxX, 30.0f);
}

TEST_F(TableRowTest, AResetDuringADealStartsOverAndTheGapOpensUnderACarriedCard) {
    deal({1, 2, 3, 4}, {10, 20, 30, 40});
    frames(15); // two dealt
    deal({5, 6, 7}, {70, 50, 60});
    frames(80);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{6, 7, 5}));

    // Between cards 0 and 1: the gap at 1, the neighbours make room, the pluck sounds once.
    const float between = (row->GetExpectedPosition(0, 3, true).x + row->GetExpectedPosition(1, 3, true).x) / 2;
    row->OnCardEnter({between, 0, 0}, {400, 300});
    EXPECT_FALSE(bar->scrollRect->enabled()) << "the bar holds still under a carried card";
    row->OnCardStay({between, 0, 0}, {400, 300});
    row->OnCardStay({between, 0, 0}, {400, 300});
    EXPECT_EQ(row->lastTweeningIndex(), 1);
    EXPECT_EQ(oneShots("pluck"), 1);
    frames(20);
    const Vector3 left = row->TableCards()[0]->transform().localPosition();
    const TableRowLayout geometry{1.0f, 0.1f};
    EXPECT_NEAR(left.x, geometry.gapSlot(0, 1, 3).x, 1e-4f);
    EXPECT_EQ(left.z, -0.5f) << "the direct neighbour comes forward";
    row->OnCardExit();
    EXPECT_EQ(row->lastTweeningIndex(), -1);
    EXPECT_TRUE(bar->scrollRect->enabled());
    frames(20);
    EXPECT_NEAR(row->TableCards()[0]->transform().localPosition().z, 0.0f, 1e-6f);
}

TEST_F(TableRowTest, TheBarAndTheRowFollowEachOtherAndTheRowPlaysOnWithoutTheBar) {
    dealInOrder(12);
    frames(160);
    ASSERT_EQ(bar->count(), 12);
    EXPECT_EQ(bar->metrics().contentMaxX, 140.0f);
    // A click on element 6 brings it under the handle; the row follows the content.
    Node& element = bar->content->node().child(6);
    bar->OnElementClick(element);
    frames(20);
    EXPECT_NEAR(bar->content->localPosition().x, -20.0f, 1e-3f);
    EXPECT_NEAR(row->tableCardsRoot()->localPosition().x, -20.0f / 40.0f * row->tableCardDis(), 1e-4f);
    // The row moving (an edge scroll, a self-drag) moves the bar.
    row->SyncInRootPosition(40, 40); // one card to the right
    row->SyncOutScrollPosition();
    EXPECT_NEAR(bar->content->localPosition().x, 40.0f, 1e-3f);

    row->OnGameExit();
    engine::Object::destroyImmediate(barNode);
    EXPECT_TRUE(row->TableCards().empty());
    deal({9, 8}, {1, 2});
    frames(80);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{9, 8})) << "dealt without a bar";
    row->OnCardStay({0, 0, 0}, {400, 300});
    row->OnCardExit();
}

// The page buttons show only where the content can still go, and a page scroll lasts its time; a
// handle let go while moving coasts on with the row following it; the row scrolls itself while a
// card is carried at the screen's left edge.
TEST_F(TableRowTest, PageButtonsACoastingHandleAndTheEdgeScroll) {
    const auto button = [this](const char* name) {
        Node& n = Node::create(name, barNode);
        n.addComponent<RectTransform>();
        return n.addComponent<engine::Button>();
    };
    bar->leftButton = button("Left");
    bar->rightButton = button("Right");
    dealInOrder(12);
    frames(160);
    ASSERT_EQ(bar->metrics().contentMaxX, 140.0f);
    ASSERT_LT(row->TableCards().front()->transform().position().x, -row->hitPointNeighborMaxX());
    const float rootX = row->tableCardsRoot()->position().x;
    for (int i = 0; i < 5; ++i) {
        row->OnCardStay({0, 0, 0}, {100, 300}); // left of the 175-pixel border
        frames(1);
    }
    EXPECT_NEAR(row->tableCardsRoot()->position().x, rootX + 0.3f, 1e-4f) << "1, 2, ... 5 units per second";

    bar->ScrollPages(-3);
    frames(1, 0.25f);
    struct Page {
        int pages; // a right click, or a left one
        float contentX;
        bool left, right;
    };
    for (const Page& p : {Page{1, -60, true, true}, Page{1, -140, true, false}, Page{-1, 60, true, true},
                          Page{-1, 140, false, true}}) {
        SCOPED_TRACE(p.contentX);
        if (p.pages > 0)
            bar->OnRightClick();
        else
            bar->OnLeftClick();
        frames(1, 0.2f); // 200 units take 0.2 s, 80 take 0.08 s
        EXPECT_FALSE(bar->scrollTweenRunning());
        EXPECT_NEAR(bar->content->localPosition().x, p.contentX, 1e-3f);
        EXPECT_EQ(bar->leftButton->node().activeSelf(), p.left);
        EXPECT_EQ(bar->rightButton->node().activeSelf(), p.right);
    }

    engine::PointerEventData data;
    engine::Input::setMousePosition({100, 20});
    bar->OnHandleBeginDrag(data);
    for (int i = 1; i <= 5; ++i) {
        engine::Input::setMousePosition({100.0f + 4.0f * static_cast<float>(i), 20});
        bar->OnHandleDrag(data);
        frames(1);
    }
    bar->OnHandleEndDrag(data);
    const auto handleX = [this] { return barNode->child(1).transform().localPosition().x; }; // "Handle"
    const float released = bar->content->localPosition().x; // the handle moved, the content stays
    const float handleAtRelease = handleX();
    frames(5);
    const float handle = handleX();
    EXPECT_GT(handle, handleAtRelease + 1.0f) << "coasting on";
    EXPECT_NEAR(row->tableCardsRoot()->localPosition().x,
                (released - handle) / bar->elementSize * row->tableCardDis(), 1e-4f)
        << "the row follows the coasting handle";

}

// Six cards on each side of the gap make room, the rest of the row stays in its slots.
TEST_F(TableRowTest, SixCardsOnEachSideOfTheGapMakeRoom) {
    dealInOrder(15);
    frames(200);
    ASSERT_EQ(row->TableCards().size(), 15u);
    const float between = (row->GetExpectedPosition(6, 15, true).x + row->GetExpectedPosition(7, 15, true).x) / 2;
    row->OnCardEnter({between, 0, 0}, {400, 300});
    row->OnCardStay({between, 0, 0}, {400, 300});
    frames(20);
    ASSERT_EQ(row->lastTweeningIndex(), 7);
    const TableRowLayout geometry{1.0f, 0.1f};
    const auto x = [this](size_t i) { return row->TableCards()[i]->transform().localPosition().x; };
    EXPECT_NEAR(x(0), geometry.slot(0, 15).x, 1e-4f) << "seven to the left";
    EXPECT_NEAR(x(1), geometry.gapSlot(1, 7, 15).x, 1e-4f);
    EXPECT_NEAR(x(13), geometry.gapSlot(13, 7, 15).x, 1e-4f);
    EXPECT_NEAR(x(14), geometry.slot(14, 15).x, 1e-4f) << "seven to the right";
}

TEST_F(TableRowTest, BordersComeFromTheScreenAndTheCamera) {
    EXPECT_EQ(row->borders().left, 175.0f);
    EXPECT_EQ(row->borders().right, 625.0f);
    EXPECT_GT(row->hitPointLastCardMaxX(), 0.0f);
    EXPECT_FLOAT_EQ(row->hitPointNeighborMaxX(), row->hitPointLastCardMaxX() - row->tableCardDis());
    engine::Screen::setResolution(300, 600, false);
    frames(1);
    EXPECT_EQ(row->borders().left, 150.0f);
    EXPECT_EQ(row->borders().right, 150.0f);
}

// A row within reach goes back to where it was placed; a row wider than the reach stops with its
// end card at the border, or stays when both end cards are past it; the bar scrolls again after.
TEST_F(TableRowTest, TweenToExpectedAreaBringsTheRowBackIntoReach) {
    const auto lay = [&](int count) {
        for (int i = 0; i < count; ++i)
            row->AddTableCard(i + 1, i, i)->transform().setLocalPosition(row->GetExpectedPosition(i, count, false));
    };
    const auto tween = [&](float rootX) {
        row->tableCardsRoot()->setPosition({rootX, 0, 0});
        bar->scrollRect->setEnabled(false);
        row->startRoutine(DragCardReceiver::TweenToExpectedArea(row));
    };
    const float limit = row->hitPointLastCardMaxX();
    ASSERT_GT(limit, 0.0f);

    lay(2);
    tween(3);
    frames(5); // half of 0.2 s: linear
    EXPECT_NEAR(row->tableCardsRoot()->position().x, 1.5f, 1e-4f);
    EXPECT_FALSE(bar->scrollRect->enabled());
    frames(6);
    EXPECT_NEAR(row->tableCardsRoot()->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(bar->content->localPosition().x, 0.0f, 1e-3f) << "the bar follows the root";
    EXPECT_TRUE(bar->scrollRect->enabled());

    row->OnGameExit();
    const int wide = static_cast<int>(4 * limit / row->tableCardDis()) + 3;
    lay(wide);
    const float halfSpan = row->tableCardDis() * static_cast<float>(wide - 1) * 0.5f;
    ASSERT_GT(halfSpan, limit);
    struct Case {
        float rootX, expectedX;
    };
    for (const Case& c : {Case{halfSpan, halfSpan - limit}, Case{-halfSpan, limit - halfSpan}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.rootX);
        tween(c.rootX);
        frames(11);
        EXPECT_NEAR(row->tableCardsRoot()->position().x, c.expectedX, 1e-4f);
        EXPECT_TRUE(bar->scrollRect->enabled());
    }
}

} // namespace
