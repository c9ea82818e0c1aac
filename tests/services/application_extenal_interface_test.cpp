/*
 * Drives the account bridge from both sides: calls made on it are read back as text from a desktop
 * activity that stands for Java, and sign-in results are reported through the listener the bridge
 * gave that activity. Results come from another thread and wait until
 * NativeCoroutine::updateDisposedCoroutine runs, so a test has to drain them before it looks. The
 * fixture sets the current activity before any bridge is built, because construction throws
 * without one. Tests that expect the module to answer also build a BoundaryHarness and export the
 * callback first.
 */
#include "services/application_extenal_interface.h"

#include "host/native_coroutine.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/java/desktop_activity.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class AccountBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::shutdown();
        java::JavaPlayer::setCurrentActivity(m_activity);
    }
    // The current activity is static and outlives the fixture, so it is cleared lest a later test
    // find this one's.
    void TearDown() override { java::JavaPlayer::setCurrentActivity(nullptr); }

    // Reports a sign-in result the way the Java layer does, from a thread of its own.
    void reportFromJava(java::Values result) {
        // The lambda holds result by reference, which the join below makes valid. Joining also
        // fixes the order of successive reports.
        std::thread javaThread([&] { m_activity->callbackListener()->invoke("callOnSignLoginCallback", result); });
        javaThread.join();
    }

    std::shared_ptr<java::DesktopActivity> m_activity = std::make_shared<java::DesktopActivity>();
    // Captures from before the test body starts, so it also sees what the bridge logs while it is
    // constructed.
    engine::LogCapture m_log;
};

// The values stand in the order of signInCallback's parameters. The keyword is a Java null, which
// has to reach the module as a null pointer and not as an empty text.
java::Values signInResult(int32_t hasError, std::string desc) {
    return {std::string("mode"), hasError, std::string("key"), std::string("stamp"), java::Value{},
            std::string("player"), std::move(desc)};
}

TEST_F(AccountBridgeTest, ConstructionHandsTheListenerToTheActivity) {
    ApplicationExtenalInterface bridge;
    EXPECT_EQ(m_activity->callTexts(),
              (std::vector<std::string>{"setCallbackListener(proxy(com.quindavel.base.SDKCallbackListener))"}));
    EXPECT_EQ(m_activity->callbackListener(), bridge.listener());
    // Construction is expected to leave exactly one matching error in the log, and the bridge
    // still works afterwards.
    EXPECT_EQ(m_log.count(engine::LogLevel::Error, "ApplicationExtenalInterface"), 1u);
    EXPECT_FALSE(bridge.signValidateModes().has_value());
}

TEST_F(AccountBridgeTest, WithoutAnActivityConstructionFails) {
    java::JavaPlayer::setCurrentActivity(nullptr);
    EXPECT_THROW(ApplicationExtenalInterface{}, java::JavaException);
}

TEST_F(AccountBridgeTest, KitCallsReachTheActivityMethods) {
    ApplicationExtenalInterface bridge;
    m_activity->setFunctionAnswer("version", "7");
    EXPECT_EQ(bridge.CallModuleFunctionWithKey("version", std::vector<std::string>{"a"}), std::optional<std::string>("7"));
    bridge.CallModuleSignValidateLogin("mode", "user", std::nullopt, std::nullopt);
    bridge.CallModuleSignValidateLogout();
    bridge.CallModuleUpdateAccountStatus("region", "owner", 42, "nick", "url");
    bridge.OpenUrlInNewActivity("https://example.org");
    bridge.ShowPlatformMessageBox("t", "c");
    const auto calls = m_activity->callTexts();
    // One call from the constructor, setCallbackListener at index 0, and six from this test. The
    // size is asserted because the lines below index into the list.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1], "callModuleFunctionWithKey(\"version\",[\"a\"])");
    EXPECT_EQ(calls[2], "callSignValidateLogin(\"mode\",\"user\",null,null)");
    EXPECT_EQ(calls[3], "callSignValidateLogout()");
    EXPECT_EQ(calls[4], "callModuleUpdateAccountStatus(\"region\",\"owner\",42L,\"nick\",\"url\")");
    EXPECT_EQ(calls[5], "openUrlInNewActivity(\"https://example.org\")");
    EXPECT_EQ(calls[6], "showPlatformMessageBox(\"t\",\"c\")");
}

// The exported callback is a plain function pointer and can't carry a context, so it reaches the
// running test's vector through this pointer. Each test that exports it must set the pointer
// before draining.
std::vector<std::string>* s_signIns = nullptr;
std::string orNull(NhStrZeroTrmt t) { return t.ptr ? t.ptr : "null"; }
void signInCallback(NhStrZeroTrmt mode, int32_t hasError, NhStrZeroTrmt key, NhStrZeroTrmt stamp,
                    NhStrZeroTrmt keyword, NhStrZeroTrmt name, NhStrZeroTrmt desc) {
    s_signIns->push_back(orNull(mode) + "," + std::to_string(hasError) + "," + orNull(key) + "," + orNull(stamp) +
                         "," + orNull(keyword) + "," + orNull(name) + "," + orNull(desc));
}
// Answers one status only, so that the same callback serves both the text case and the null case.
const char* statusCallback(int32_t statusType) { return statusType == 4 ? "Nick" : nullptr; }

TEST_F(AccountBridgeTest, SignInResultsReachTheModuleAtTheNextDrainInOrder) {
    nh::test::BoundaryHarness harness;
    std::vector<std::string> signIns;
    s_signIns = &signIns;
    harness.game().exportCallback("NativeInterface.ExternalInvoke.ExternalOnSignValidateLoginCallback", &signInCallback);
    ApplicationExtenalInterface bridge;
    reportFromJava(signInResult(0, "LOGIN_SUCCEED"));
    reportFromJava(signInResult(7, "LOGIN_CANCEL"));
    reportFromJava(signInResult(0, "login_succeed"));
    EXPECT_TRUE(signIns.empty());
    NativeCoroutine::updateDisposedCoroutine();
    // Any non-zero error becomes 1, as the 7 does. LOGIN_SUCCEED turns into SUCCEED and
    // LOGIN_CANCEL into DO_NOTHING, while the lower-case text passes unchanged: the match is
    // case-sensitive.
    EXPECT_EQ(signIns, (std::vector<std::string>{"mode,0,key,stamp,null,player,SUCCEED",
                                                 "mode,1,key,stamp,null,player,DO_NOTHING",
                                                 "mode,0,key,stamp,null,player,login_succeed"}));
}

TEST_F(AccountBridgeTest, StatusTextsComeFromTheModule) {
    nh::test::BoundaryHarness harness;
    harness.game().exportCallback("NativeInterface.ExternalInvoke.ExternalFetchSystemStatus", &statusCallback);
    ApplicationExtenalInterface bridge;
    EXPECT_EQ(bridge.FetchSystemNativeStatus(4), std::optional<std::string>("Nick"));
    EXPECT_EQ(bridge.FetchSystemNativeStatus(0), std::nullopt);
}

TEST_F(AccountBridgeTest, ResultsAfterTheBridgeIsGoneAreDropped) {
    nh::test::BoundaryHarness harness;
    std::vector<std::string> signIns;
    s_signIns = &signIns;
    harness.game().exportCallback("NativeInterface.ExternalInvoke.ExternalOnSignValidateLoginCallback", &signInCallback);
    auto bridge = std::make_unique<ApplicationExtenalInterface>();
    auto listener = bridge->listener();
    // Queued while the bridge lives and drained after it is gone, so the pending result must not
    // reach the module.
    reportFromJava(signInResult(0, "LOGIN_SUCCEED"));
    bridge.reset();
    NativeCoroutine::updateDisposedCoroutine();
    EXPECT_TRUE(signIns.empty());
    // The listener is held here and outlives the bridge. It still refuses a method name it doesn't
    // know.
    EXPECT_THROW(listener->invoke("somethingElse", {}), java::JavaException);
}

} // namespace
