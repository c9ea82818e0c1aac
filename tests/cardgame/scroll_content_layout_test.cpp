// The pooled grid: the script runtime's metrics and counts, scrolling through the scroll view, the
// cells drawn by item number, bad metrics, the bounded range, and no engine object made while a
// warm grid scrolls; and the same grid with the host launched, set, scrolled, grown and redrawn by a
// scripted script runtime through the entry points.

#include "cardgame/scroll_content_layout.h"
#include "tests/cardgame/card_scene_fixture.h"
#include "tests/cardgame/card_script_runtime.h"

#include "platform/engine/message.h"
#include "platform/engine/scroll_rect.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using cardtest::Heard;
using engine::Node;
using engine::RectTransform;

// Puts a pooled grid in a scroll view and checks which cells it places and which draw messages it
// sends. Tests send lists of texts to the grid node as messages, move the content and step frames;
// the grid then works out the range of visible items, takes cells from its pool and asks for each
// entering item to be drawn. Reading the heard messages also empties them, so each check covers
// what happened since the one before. The launched fixture adds a scripted runtime whose answers
// can change the grid while its draws are still going on.
class GridTest : public cardtest::CardSceneTest {
protected:
    // Without a binding the plain tests run on the fixture's default; the launched tests pass on
    // the binding of their case.
    explicit GridTest(std::optional<Binding> launched = std::nullopt) : CardSceneTest(launched) {}
    void SetUp() override {
        CardSceneTest::SetUp();
        Node& cell = Node::createTemplate("Cell");
        cell.addComponent<RectTransform>()->setSizeDelta({100, 50});

        Node& viewNode = Node::create("Scroll");
        viewNode.addComponent<RectTransform>()->setSizeDelta({300, 400});
        view = viewNode.addComponent<engine::ScrollRect>();
        // Unrestricted movement leaves the content where scrollTo puts it, instead of pulling it
        // back to the view's bounds.
        view->setMovementType(engine::ScrollRect::MovementType::Unrestricted);
        Node& contentNode = Node::create("Content", &viewNode);
        content = contentNode.addComponent<RectTransform>();
        // The content is stretched across the view and hangs from its top edge. A width delta of 0
        // therefore means the view's full 300, and a positive y is the distance scrolled down.
        content->setAnchorMin({0, 1});
        content->setAnchorMax({1, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({0, 0});
        view->setContent(content);

        gridNode = &Node::create("Grid");
        layout = gridNode->addComponent<ScrollContentLayout>();
        layout->cellPrefab = cell;
        layout->scroll = view;
    }
    void refresh(std::vector<std::string> texts) { engine::sendMessage(*gridNode, "V2U_Refresh", &texts); }
    void count(std::vector<std::string> texts) { engine::sendMessage(*gridNode, "V2U_RefreshOnCountChange", &texts); }
    void scrollTo(float y) {
        content->setAnchoredPosition({0, y});
        frames(1); // the scroll view reports the move in its late update
    }
    // Item numbers in messages start at 1, while cellOf, startIndex and endIndex count from 0:
    // item 19 is index 18.
    static std::vector<Heard> drawn(int from, int to) {
        std::vector<Heard> out;
        for (int i = from; i <= to; ++i)
            out.push_back({"<VelkInvoke>{`scope`}U2V_Cards_DrawCard", std::to_string(i)});
        return out;
    }

    engine::ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    Node* gridNode = nullptr;
    ScrollContentLayout* layout = nullptr;
};

TEST_F(GridTest, CellsFollowTheMetricsTheScrollAndTheCount) {
    // The count comes first; the last four texts are a cell of 100 by 50 with gaps of 10 and 5.
    // One column step is thus 110 and one row step 55.
    refresh({"20", "0", "0", "0", "0", "100", "50", "10", "5"}); // before the start: stored only
    EXPECT_TRUE(heard().empty());
    frames(1);
    // The last column needs no gap after it, so one gap is added to the width: (300 + 10) / (100 +
    // 10) is 2.8, which gives 2 columns.
    EXPECT_EQ(layout->singleCount(), 2) << "floor(310 / 110)";
    EXPECT_FLOAT_EQ(content->rect().height, 55 * 10 - 5);
    // Row 8 starts at 440, just below the 400-high view, and is filled as well. Nine rows of two
    // make 18 items.
    EXPECT_EQ(heard(), drawn(1, 18)) << "rows 0 to 8 of a 400-high view";
    // Index 3 is the second column of the second row: one step of 110 to the right and 55 down
    // from the first cell.
    EXPECT_EQ(layout->cellOf(3)->localPosition(), engine::Vector3(125 + 110, -25 - 55, 0));

    scrollTo(110); // two rows down
    EXPECT_EQ(heard(), drawn(19, 20));
    EXPECT_EQ(layout->startIndex(), 4);
    EXPECT_EQ(layout->cellOf(0), nullptr);
    EXPECT_EQ(layout->pooledCount(), 2) << "items 0 to 3 gave back 4 cells, 18 and 19 took 2";
    // Row 2 covers the offsets from 110 up to 165, so one unit more leaves the range at indexes 4
    // to 19.
    scrollTo(111);
    EXPECT_TRUE(heard().empty()) << "the same range does no work";
    scrollTo(0); // back up: items 0 to 3 enter before the range
    EXPECT_EQ(heard(), drawn(1, 4));
    scrollTo(110);
    EXPECT_EQ(heard(), drawn(19, 20));

    // At offset 110 the count of 20 had cut the range at index 19. With 30 items it reaches index
    // 21, so items 21 and 22 get cells and are drawn before the others are redrawn.
    count({"30"});
    EXPECT_FLOAT_EQ(content->rect().height, 55 * 15 - 5) << "the content grows with the count";
    std::vector<Heard> expected = drawn(21, 22);
    for (const Heard& h : drawn(5, 20))
        expected.push_back(h);
    EXPECT_EQ(heard(), expected) << "new items drawn, the others redrawn";
    count({"30"});
    // A text that is no number leaves the count alone, just as repeating the present count does.
    count({"x"});
    EXPECT_TRUE(heard().empty());

    refresh({"", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(layout->totalCount(), 30);
    EXPECT_EQ(layout->singleCount(), 2) << "every value kept, the layout rebuilt";
    // Rebuilding the layout does not redraw items that keep their cells; only entering items would
    // be announced, and none enters here.
    EXPECT_TRUE(heard().empty());
}

TEST_F(GridTest, BadMetricsEndTheReadingAndAHugeRangeIsCut) {
    frames(1);
    // The texts are applied in order until one fails, so the count of 10 is kept although the cell
    // height is not a finite number.
    refresh({"10", "0", "0", "0", "0", "100", "nan", "10", "5"});
    EXPECT_EQ(layout->totalCount(), 10) << "read before the bad text";
    EXPECT_EQ(layout->startIndex(), 0);
    refresh({"12", "0", "0", "0", "0", "100", "inf"});
    EXPECT_EQ(layout->totalCount(), 12);
    refresh({"12", "1"}); // too short: the values read stay
    // Drops the draws and log lines of the steps above, so the counts below belong to the huge
    // range alone.
    heard();
    logged.clear();

    // A row height of 1e-30 with no gap would fit practically all of the million items into the
    // view. The limit keeps the grid from making a cell for each of them.
    refresh({"1000000", "", "", "", "", "", "1e-30", "", "0"});
    EXPECT_EQ(layout->endIndex() - layout->startIndex() + 1, GridMetrics::kMaxCells);
    EXPECT_EQ(heard().size(), static_cast<size_t>(GridMetrics::kMaxCells) - 12) << "items 0 to 11 had cells";
    ASSERT_EQ(logged.size(), 1u);
}

TEST_F(GridTest, AWarmGridMakesNoEngineObjectWhileItScrolls) {
    refresh({"1000", "0", "0", "0", "0", "100", "50", "10", "5"});
    frames(1);
    // The way down and back fills the pool with as many cells as this view ever needs at once.
    for (int row = 0; row <= 20; ++row)
        scrollTo(55.0f * static_cast<float>(row));
    for (int row = 20; row >= 0; --row)
        scrollTo(55.0f * static_cast<float>(row));
    const size_t live = engine::detail::ObjectTable::instance().liveCount();
    // Goes twice as far as the warm-up did. The number of live objects must stay the same, because
    // it depends on the rows in view and not on the distance scrolled.
    for (int row = 0; row <= 40; ++row)
        scrollTo(55.0f * static_cast<float>(row));
    EXPECT_EQ(engine::detail::ObjectTable::instance().liveCount(), live);
    // Row 40 with two columns starts at index 80.
    EXPECT_EQ(layout->startIndex(), 80);
}

// Runs the grid with a scripted runtime. The first part of the parameter chooses the binding for
// the base fixture, the second the moment at which the runtime answers a message.
class GridLaunchedTest : public GridTest, public ::testing::WithParamInterface<cardtest::LaunchedCase> {
protected:
    GridLaunchedTest() : GridTest(std::get<0>(GetParam())) {}
    void SetUp() override {
        GridTest::SetUp();
        // The runtime takes the game, so it can be made only after the base set-up; that is why
        // the member is optional.
        runtime.emplace(game(), std::get<1>(GetParam()));
    }
    static std::vector<int> items(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }
    // The item numbers of the draws heard since the last call; each is scoped "scope" and came from
    // the cell its item has now (or, unchecked, had then).
    std::vector<int> draws(bool itemsKeepTheirCells = true) {
        std::vector<int> out;
        for (const cardtest::ScriptEvent& e : runtime->heard()) {
            EXPECT_EQ(e.name, "U2V_Cards_DrawCard");
            EXPECT_EQ(e.scope, "scope");
            const int item = std::stoi(e.content);
            const RectTransform* cell = layout->cellOf(item - 1);
            if (itemsKeepTheirCells)
                EXPECT_TRUE(cell != nullptr && e.source.get() == &cell->node()) << "item " << item << " from its cell";
            EXPECT_EQ(e.sourcePath, "Scroll/Content/Cell(Clone)");
            out.push_back(item);
        }
        return out;
    }
    // Every cell that is not parked belongs to an item of the range, and every item of it has one.
    void expectEveryPlacedCellInTheRange() {
        // Counting the placed cells finds one left on screen after its item went away, which the
        // loop over the range alone would miss. The range includes its end, hence the + 1.
        int placed = 0;
        for (const Node* child : content->node().children())
            placed += child->transform().localPosition() != ScrollContentLayout::invisiblePosition ? 1 : 0;
        EXPECT_EQ(placed, layout->endIndex() - layout->startIndex() + 1);
        for (int i = layout->startIndex(); i <= layout->endIndex(); ++i)
            EXPECT_NE(layout->cellOf(i), nullptr) << "item " << i + 1;
    }

    std::optional<cardtest::ScriptRuntime> runtime;
};

TEST_P(GridLaunchedTest, TheRuntimeSetsTheGridLoadsMoreAtItsEndAndRedraws) {
    bool loadedMore = false;
    runtime->answers["U2V_Cards_DrawCard"] = [&](const cardtest::ScriptEvent& e) {
        // Item 20 is drawn again when the count grows, so without the flag the runtime would
        // answer that redraw too.
        if (e.content == "20" && !loadedMore) { // the last item shown: ten more
            loadedMore = true;
            cardtest::sendThroughHost("Grid", "V2U_RefreshOnCountChange", {"30"});
        }
    };
    cardtest::sendThroughHost("Grid", "V2U_Refresh", {"20", "0", "0", "0", "0", "100", "50", "10", "5"});
    frames(1);
    EXPECT_EQ(draws(), items(1, 18));

    scrollTo(110);
    // Depending on the case, the answer comes during the draw or in the next update. One more
    // frame lets both reach the same state.
    frames(1); // the next update's answer
    std::vector<int> expected = items(19, 22);
    for (int item : items(5, 20))
        expected.push_back(item);
    EXPECT_EQ(draws(), expected) << "19 and 20 entered, 20 made the runtime load 21 to 30, 5 to 20 redrawn";
    EXPECT_EQ(layout->totalCount(), 30);
    EXPECT_EQ(layout->endIndex(), 21);
    expectEveryPlacedCellInTheRange();

    cardtest::sendThroughHost("Grid", "V2U_Refresh", std::vector<std::string>(9));
    frames(1);
    EXPECT_TRUE(draws().empty()) << "nine empty texts keep every value";
    EXPECT_EQ(layout->singleCount(), 2);
    EXPECT_FLOAT_EQ(content->rect().height, 55 * 15 - 5);

    // The content is 55 * 15 - 5 = 820 high, so 420 puts its end at the bottom of the view. Items
    // 15 to 22 already have cells, which leaves 23 to 30 to draw.
    scrollTo(420); // to the end: rows 7 to 14
    frames(1);
    EXPECT_EQ(draws(), items(23, 30));
    EXPECT_EQ(layout->totalCount(), 30) << "loaded once";
    expectEveryPlacedCellInTheRange();
    EXPECT_FALSE(runtime->waiting());
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

TEST_P(GridLaunchedTest, AnItemThatLostItsCellToAnAnswerIsNotDrawn) {
    // Items 19 and 20 enter in the same scroll, and the answer to 19 removes both while 20 may
    // still be waiting for its draw.
    runtime->answers["U2V_Cards_DrawCard"] = [](const cardtest::ScriptEvent& e) {
        if (e.content == "19") // the runtime has only ten items after all
            cardtest::sendThroughHost("Grid", "V2U_RefreshOnCountChange", {"10"});
    };
    cardtest::sendThroughHost("Grid", "V2U_Refresh", {"20", "0", "0", "0", "0", "100", "50", "10", "5"});
    frames(1);
    draws();
    scrollTo(110); // items 19 and 20 enter
    frames(1);
    std::vector<int> expected{19};
    // An answer given at once takes the cell of item 20 away before its turn, so no draw is sent
    // for it.
    if (std::get<1>(GetParam()) == cardtest::ScriptRuntime::Moment::NextUpdate)
        expected.push_back(20); // drawn before the answer came
    for (int item : items(5, 10))
        expected.push_back(item); // the items that stayed, redrawn
    // The cells of 19 and 20 have gone back to the pool, so the check that a message came from its
    // item's present cell is turned off.
    EXPECT_EQ(draws(false), expected);
    EXPECT_EQ(layout->endIndex(), 9);
    expectEveryPlacedCellInTheRange();
    // One more frame shows that no late draw follows for the items that were removed.
    frames(1);
    EXPECT_TRUE(draws().empty());
    EXPECT_FALSE(runtime->waiting());
}

INSTANTIATE_TEST_SUITE_P(Launched, GridLaunchedTest, cardtest::kLaunchedCases, cardtest::launchedCaseName);

} // namespace
