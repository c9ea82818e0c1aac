// The card game reached the way the native module reaches it: the node message entry point
// "NativeInterface.ObjectsInvoke.ModifyNodeSendMessage" with a zero-separated list, in-process and
// through the real library.

#include "assets/native_asset_manager.h"
#include "cardgame/game_initializer.h"
#include "cardgame/pack_opening.h"

#include "launch/launcher.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "tests/services/services_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace InterfaceRegister;
using nh::test::ServicesHost;
using SendFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, StrBuff, int32_t);

// Copies the launcher's registrations into a vector of their own, the form in which the host's
// constructor is given them.
std::vector<Launcher::FamilyRegistration> allFamilies() {
    const auto rows = Launcher::familyRegistrations();
    return {rows.begin(), rows.end()};
}

// Every test here runs once for each binding, with a new host each time.
class EntryPathTest : public ::testing::TestWithParam<ServicesHost::Binding> {
protected:
    void SetUp() override { host = std::make_unique<ServicesHost>(allFamilies(), nullptr, GetParam()); }
    // The host is destroyed first, so the registrations are emptied only once it is gone.
    void TearDown() override {
        host.reset();
        Launcher::setFamilyRegistrations({});
    }
    // Calls the entry point with the list's explicit length, so 0 bytes inside it do not end it.
    // The buffer points into the caller's string, which outlives the call. A keyMatch of 1 looks
    // the node up by name, 0 by handle.
    static bool send(const char* key, const char* method, const std::string& list, int32_t options = 1,
                     int32_t keyMatch = 1) {
        return ServicesHost::call<SendFn>("ObjectsInvoke", "ModifyNodeSendMessage", StrZeroTrmt{key}, keyMatch, 0,
                                          StrZeroTrmt{method}, StrBuff{static_cast<int32_t>(list.size()), list.data()},
                                          options);
    }
    std::unique_ptr<ServicesHost> host;
};

TEST_P(EntryPathTest, TheDeckIsFilledByNameAndUnknownMethodsAnswerTrue) {
    engine::Node::create("GameInitializer").addComponent<GameInitializer>();
    engine::Node& deckNode = engine::Node::create("Deck");
    auto* deck = deckNode.addComponent<DeckManager>();
    // The count of 5 is needed because a string built from the bare literal would stop at the
    // first 0. The literal is split so that "\0" followed by "1" is not read as one octal escape.
    // The last entry counts even without a closing 0.
    EXPECT_TRUE(send("Deck", "SetOriginalCards", std::string("3\0" "1\0" "2", 5)));
    EXPECT_EQ(deck->GetCardIdList(), (std::vector<int32_t>{3, 1, 2}));
    // Taken as a baseline, so that the checks below measure only the lines their own calls add.
    const size_t errors = host->logged(engine::LogLevel::Error).size();
    EXPECT_TRUE(send("Deck", "NoSuchMethod", "", 1));
    EXPECT_EQ(host->logged(engine::LogLevel::Error).size(), errors) << "option 1: no receiver is no failure";
    EXPECT_TRUE(send("Deck", "NoSuchMethod", "", 0));
    EXPECT_EQ(host->logged(engine::LogLevel::Error).size(), errors + 1) << "option 0: one error line";
    // A missing node answers false, whereas a missing method on a node that exists answers true.
    EXPECT_FALSE(send("NoSuchNode", "SetOriginalCards", "4"));
    EXPECT_EQ(deck->GetCardIdList().size(), 3u);
    // The cards are added to those already there, one at a time: 9 is in the list before "x"
    // fails, and it stays.
    EXPECT_TRUE(send("Deck", "SetOriginalCards", std::string("9\0x", 3))) << "a failure inside still answers true";
    EXPECT_EQ(deck->GetCardIdList(), (std::vector<int32_t>{3, 1, 2, 9}));
}

TEST_P(EntryPathTest, AStaleHandleAnswersFalseWithTheLocatorsText) {
    engine::Node::create("GameInitializer").addComponent<GameInitializer>();
    engine::Node& deckNode = engine::Node::create("Deck");
    deckNode.addComponent<DeckManager>();
    // The handle is copied into a string while the node exists, because it is used again after the
    // node is destroyed.
    const std::string handle(*NvObjectIndex::ensureHandleCode(&deckNode));
    constexpr int32_t byHandle = 0;
    // Succeeding with the live node first shows that the later false comes from its destruction
    // and not from a malformed handle.
    EXPECT_TRUE(send(handle.c_str(), "SetOriginalCards", "1", 1, byHandle));
    engine::Object::destroyImmediate(&deckNode);
    // Cleared so that the text read below can only come from the send that follows.
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_FALSE(send(handle.c_str(), "SetOriginalCards", "1", 1, byHandle));
    EXPECT_EQ(NativeAssetManager::lastError().value_or("(none)"), "Widget Not Found Self:" + handle);
}

INSTANTIATE_TEST_SUITE_P(Bindings, EntryPathTest,
                         ::testing::Values(ServicesHost::Binding::InProcess, ServicesHost::Binding::Library));

} // namespace
