// The card table from a bundle: the record-typed template fields (the parts of a GroperHierarchy, the
// arcs of the hand, the mixer groups of the AudioMixerInitializer) read from bundle JSON, and the
// whole table scene as bundle templates, created through "NativeInterface.ObjectsInvoke.CreateBundleObject"
// in the launched host and played to "U2V_PlayerCardsInHands".

#include "cardgame/drag_card_receiver.h"
#include "cardgame/hand_cards.h"
#include "cardgame/scene_registry.h"
#include "cardgame/scene_utilities.h"
#include "cardgame/table_card.h"
#include "tests/cardgame/card_scene_fixture.h"
#include "tests/support/cardgame/card_table_bundle.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/asset_pool.h"
#include "platform/engine/audio.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using cardtest::Heard;
using cardtest::kMixer;
using cardtest::kSfx;
using cardtest::kTable;
using cardtest::kTableCard;
using cardtest::arc;
using cardtest::indexes;
using cardtest::part;
using cardtest::tableBundle;
using engine::bundleRef;
using engine::Node;
using engine::Vector3;
using nlohmann::json;
using Texts = std::vector<std::string>;

// Base of both suites here: the plain one runs against the boundary harness, the launched one
// passes a binding on to the scene fixture. Its own part is the teardown, since the mixer table
// and the loaded bundles live in static state that outlasts a test.
class CardBundleTest : public cardtest::CardSceneTest {
protected:
    explicit CardBundleTest(std::optional<Binding> launched = std::nullopt) : CardSceneTest(launched) {}
    void TearDown() override {
        // The mixer lookup and the bundles go first, while the engine is still up: the base
        // teardown ends in Engine::shutdown.
        AudioMixerInitializer::resetForTesting();
        engine::AssetBundle::unloadAllAssetBundles(true);
        CardSceneTest::TearDown();
    }
};

TEST_F(CardBundleTest, TheRecordFieldsOfTheTemplatesComeFromTheBundle) {
    auto bundle = engine::AssetBundle::loadFromMemory(tableBundle().build());
    ASSERT_NE(bundle, nullptr);
    auto card = bundle->loadAsset<Node>("Assets/Cards/TableCard");
    auto table = bundle->loadAsset<Node>("Assets/CardTable");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(table, nullptr) << (logged.empty() ? "" : logged[0]);

    // Held by reference into the template, so the card must stay loaded while the parts are read.
    const auto& parts = card->getComponent<GroperHierarchy>()->indexes;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].name, "Desc");
    // Compared by address: the reference must resolve to this very transform in the template, not
    // to an equal one.
    EXPECT_EQ(parts[1].target.get(), &card->child(0).child(0).child(0).transform());
    Node& instance = Node::instantiate(*card);
    // A copy that kept the template's pointers would still find a YearRoot, but the one under the
    // template; comparing with the instance's own child tells the two apart.
    EXPECT_EQ(instance.getComponent<GroperHierarchy>()->GetTarget("YearRoot"), &instance.child(0).child(0).child(1).transform())
        << "the parts follow the instance";

    const HandLayout& arcs = table->getComponent<HandCardManager>()->arcs;
    EXPECT_EQ(arcs.backMax, 8);
    EXPECT_EQ(arcs.front.center, Vector3(0, -13, -0.5f));
    EXPECT_EQ(arcs.back.maxExpandDegree, 40);
    // Covers the arc fields not checked one by one, as far as laying out three cards uses them.
    // The literal gives backMax, then the back arc (centre y -12), then the front arc (centre y
    // -13).
    EXPECT_EQ(arcs.placements(3), (HandLayout{8, {10, 40, {0, -12, 0}, 8}, {10, 40, {0, -13, -0.5f}, 8}}.placements(3)));

    const auto& refs = table->getComponent<AudioMixerInitializer>()->audioMixerRefs;
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].key, "sfx");
    // The mixer's path asked for as a group must yield the same object that the "sfx" reference
    // holds, not a second copy.
    auto sfx = bundle->loadAsset<engine::AudioMixerGroup>("Assets/Audio/Main.mixer");
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(refs[0].value.get(), sfx.get());
    // The lookup below is static, so it is asked only once an instance of the table is active.
    Node::instantiate(*table).setActive(true);
    EXPECT_EQ(AudioMixerInitializer::GetAudioMixerGroup("sfx"), sfx);
}

TEST_F(CardBundleTest, ABadRecordFieldLoadsNoTemplate) {
    struct Case {
        // Fields by component name, handed to tableBundle to spoil one record of the table.
        json tableExtra;
        std::string error;
    };
    // In order: a reference to an object of the wrong type, an array where a record is expected, a
    // node name the template lacks, and a reference to no object. The last one's number follows
    // from kTableCard being 4: 4 + 100 = 104.
    const std::vector<Case> cases{
        {{{"AudioMixerInitializer", {{"audioMixerRefs", json::array({json{{"key", "sfx"}, {"value", bundleRef(kMixer)}}})}}}},
         "field 'audioMixerRefs[0].value' refers to a AudioMixer, not a AudioMixerGroup"},
        {{{"HandCardManager", {{"arcs", {{"back", json::array({arc(-12, 0)})}}}}}}, "field 'arcs.back' is not a JSON object of HandArc fields"},
        {{{"GroperHierarchy", indexes({{"ControlScrollRoot", part(kTable, "ControlScroll")}})}},
         "field 'indexes[0].target': template 'CardTable' has no node \"ControlScroll\""},
        {{{"GroperHierarchy", indexes({{"ControlScrollRoot", part(kTableCard + 100, "ControlScrollRoot")}})}},
         "reference 104 names no object of the bundle"},
    };
    for (const Case& c : cases) {
        // The log sink appends for the whole test, so each case starts empty to make the count of
        // one below its own.
        logged.clear();
        // Taken before the bundle is loaded, so the comparison at the end covers the bundle's
        // objects as well as the failed template's.
        const size_t pooled = engine::AssetPool::count();
        // A case may fail at either stage, in loading the bundle or in loading the template; both
        // must leave one error line and no pooled object.
        if (auto bundle = engine::AssetBundle::loadFromMemory(tableBundle(c.tableExtra).build())) {
            EXPECT_EQ(bundle->loadAsset<Node>("Assets/CardTable"), nullptr) << c.error;
            bundle->unload(true);
        }
        // Exactly one line: a bad field must not set off follow-up errors.
        ASSERT_EQ(logged.size(), 1u) << c.error;
        EXPECT_NE(logged[0].find(c.error), std::string::npos) << logged[0];
        EXPECT_EQ(engine::AssetPool::count(), pooled) << "nothing of the load is left: " << c.error;
    }
}

// The launched host with the card table's templates from the bundle: the scene is made through the
// bundle creation entry point by the template's handle, and driven through the node message entry
// point, with the script runtime's answers in the module's next update.
class CardBundleLaunchedTest : public CardBundleTest {
protected:
    CardBundleLaunchedTest() : CardBundleTest(Binding::InProcess) {}
    void SetUp() override {
        // The base creates the host that game() reaches, so the hooks can be set only after it.
        CardBundleTest::SetUp();
        game().onWidgetEvent = [this](nh::test::FakeGame&, const nh::test::FakeGame::WidgetEvent& e) {
            const std::string code = e.code.value_or("");
            // Cuts the scope: "<VelkInvoke>{`scope`}U2V_X" is looked up as "U2V_X". Without a '}'
            // find gives npos, and npos + 1 wraps to 0, keeping the whole code. The answer is
            // copied into the queue, not called, so it never runs inside the event that asked for
            // it.
            if (auto it = answers.find(code.substr(code.find('}') + 1)); it != answers.end())
                pending.push_back(it->second);
        };
        game().onUpdate = [this](nh::test::FakeGame&, bool, float, int32_t& count) {
            // Answers queued while this loop runs are also given in the same update. Each is moved
            // out and popped before its call, because the call may append to the queue.
            while (!pending.empty()) {
                auto answer = std::move(pending.front());
                pending.pop_front();
                answer();
            }
            count = 1;
            return true;
        };
    }
    // Finds its receiver by node name, so the table must already be in the scene.
    void message(const char* method, const Texts& texts = {}) { cardtest::sendThroughHost("CardTable", method, texts); }

    std::map<std::string, std::function<void()>> answers;
    std::deque<std::function<void()>> pending;
};

TEST_F(CardBundleLaunchedTest, TheCardTableFromABundlePlaysToTheCardsInHand) {
    auto bundle = engine::AssetBundle::loadFromMemory(tableBundle().build());
    ASSERT_NE(bundle, nullptr);
    auto tableTemplate = bundle->loadAsset<Node>("Assets/CardTable");
    ASSERT_NE(tableTemplate, nullptr);
    // The creation call takes only plain values, so the template is tied to this code first and
    // named by the same string below.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(tableTemplate, "cardtable"));
    using namespace InterfaceRegister;
    using CreateFn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                             StrZeroTrmt, FloatVector3D, FloatVector3D, NativeBool);
    const StrBuff handle = nh::test::ServicesHost::call<CreateFn>(
        "ObjectsInvoke", "CreateBundleObject", StrZeroTrmt{""}, 1, 0, StrZeroTrmt{nullptr}, FloatVector3D{0, 0, 0},
        StrZeroTrmt{"CardTable"}, 2, StrZeroTrmt{"cardtable"}, FloatVector3D{0, 0, 0}, FloatVector3D{1, 1, 1},
        NativeBool(true));
    ASSERT_GT(handle.len, 0);
    Node* table = Node::find("CardTable");
    ASSERT_NE(table, nullptr);
    // The scene must hold a new instance, not the template itself.
    ASSERT_NE(table, tableTemplate.get());
    EXPECT_EQ(table->getComponent<engine::AudioSource>()->outputAudioMixerGroup(),
              bundle->loadAsset<engine::AudioMixerGroup>("Assets/Audio/Main.mixer"))
        << "routed through the mixer groups of the bundle";

    // Set before the start message, whose events would otherwise find no answer and stall the
    // opening.
    cardtest::answerTheOpening(answers, [this](const char* method, const Texts& texts) { message(method, texts); });
    message("V2U_StartGame");
    // 400 frames of 0.02 s are 8 s of game time.
    frames(400);
    // The shared list begins after the scene's creation event, so that one is put in front.
    std::vector<std::string> expected{"U2V_CreateScene"};
    expected.insert(expected.end(), cardtest::kOpeningToCardsInHand.begin(), cardtest::kOpeningToCardsInHand.end());
    EXPECT_EQ(codes(), expected);
    std::vector<int32_t> ids;
    for (TableCard* card : table->getComponent<DragCardReceiver>()->TableCards())
        ids.push_back(card->fundId);
    // The answer sends 30, 12, 7 with orders 300, 120, 70; the row stands by rising order.
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 12, 30}));
    auto* hands = table->getComponent<HandCardManager>();
    EXPECT_TRUE(hands->handCardOperatable);
    // Player 1's cards 5 and 6; player 2's card 8 is dealt but not shown.
    ASSERT_EQ(hands->displayed().size(), 2u);
    EXPECT_EQ(hands->arcs.backMax, 8);
    // The bundle gives the clips no sound (audio clips are not template fields a bundle sets): only
    // their warnings are logged.
    for (const std::string& line : logged)
        EXPECT_NE(line.find("null audio clip"), std::string::npos) << line;
}

} // namespace
