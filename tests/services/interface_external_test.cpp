// The account family through the fake native module: with the Java bridge as the kit, without a
// kit, and with a kit whose calls fail (the password never shows in the report).

#include "services/interface_external.h"

#include "host/gui_log.h"
#include "platform/engine/engine.h"
#include "platform/java/desktop_activity.h"
#include "services/application_extenal_interface.h"
#include "tests/services/services_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using nh::test::FakeGame;
using nh::test::ServicesHost;

using nh::test::textOrZero;

// The exported callbacks are plain function pointers without a context, so what they receive is
// kept in globals, which SetUp empties for each test.
std::vector<std::string> g_signIns;
std::vector<std::string> g_criticals;
// Makes a null pointer visible in the recorded line, where it would otherwise look like an empty
// text.
std::string orNull(NhStrZeroTrmt t) { return t.ptr ? t.ptr : "null"; }
// Joins the seven arguments in the order they arrive, so one string comparison checks both their
// values and their positions.
void recordSignIn(NhStrZeroTrmt mode, int32_t hasError, NhStrZeroTrmt key, NhStrZeroTrmt stamp, NhStrZeroTrmt keyword,
                  NhStrZeroTrmt name, NhStrZeroTrmt desc) {
    g_signIns.push_back(orNull(mode) + "," + std::to_string(hasError) + "," + orNull(key) + "," + orNull(stamp) + "," +
                        orNull(keyword) + "," + orNull(name) + "," + orNull(desc));
}
void recordCritical(NhStrZeroTrmt title, NhStrZeroTrmt content) { g_criticals.push_back(orNull(title) + "|" + orNull(content)); }

// Registers the external family alone, with a fresh implementation each time a host runs the row.
// The kit is not passed here but to the host, in start.
std::vector<Launcher::FamilyRegistration> externalRows() {
    return {{"ExpExternal", [](Launcher::ImplementationObjects&) {
                 InterfaceRegister::ExpExternal::RegisterInterfaceInvoke(
                     std::make_shared<NativeImplement::ExternalInvoke::InterfaceExternal>());
             }}};
}

// A kit whose platform calls all fail, as a missing Java method would.
class FailingKit final : public LauncherInterface::ExternalKits {
public:
    // The one call that answers. The empty entry in the middle shows whether list encoding keeps
    // empty items.
    std::optional<std::vector<std::string>> signValidateModes() override { return std::vector<std::string>{"a", "", "b"}; }
    std::optional<std::string> CallModuleFunctionWithKey(const std::optional<std::string>&,
                                                         const std::optional<std::vector<std::string>>&) override {
        fail();
    }
    void CallModuleSignValidateLogin(const std::optional<std::string>&, const std::optional<std::string>&,
                                     const std::optional<std::string>&,
                                     const std::optional<std::vector<std::string>>&) override {
        fail();
    }
    void CallModuleSignValidateLogout() override { fail(); }
    void CallModuleUpdateAccountStatus(const std::optional<std::string>&, const std::optional<std::string>&, int64_t,
                                       const std::optional<std::string>&, const std::optional<std::string>&) override {
        fail();
    }
    void OpenUrlInNewActivity(const std::optional<std::string>&) override { fail(); }
    void ShowPlatformMessageBox(const std::string&, const std::string&) override { fail(); }

private:
    // Being noreturn lets the overrides that have a result end in this call without a return
    // statement.
    [[noreturn]] static void fail() { throw java::JavaException("no such method"); }
};

// A test picks its kit by calling start, which builds the host around it. Entries are then called
// by name as the module would, and the outcome is read from the activity's calls, the recorded
// callbacks or the on-screen log.
class ExternalTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_signIns.clear();
        g_criticals.clear();
        // Has to come before start: a test that uses the bridge constructs it in start's argument,
        // and that throws while there is no current activity.
        java::JavaPlayer::setCurrentActivity(m_activity);
    }
    void TearDown() override {
        // The host goes first, so that it shuts down while the activity is still the current one.
        m_host.reset();
        java::JavaPlayer::setCurrentActivity(nullptr);
    }
    // A null kit is allowed and stands for a platform without account support. The callbacks are
    // exported once the host exists and before the test calls any entry.
    void start(std::shared_ptr<LauncherInterface::ExternalKits> kits) {
        m_host = std::make_unique<ServicesHost>(externalRows(), std::move(kits));
        FakeGame::instance().exportCallback("NativeInterface.ExternalInvoke.ExternalOnSignValidateLoginCallback",
                                            &recordSignIn);
        FakeGame::instance().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &recordCritical);
    }
    // Sig can't be deduced from the arguments, so every caller spells out the entry's full
    // signature, including the result type.
    template <class Sig, class... Args>
    static auto call(std::string_view function, Args... args) {
        return ServicesHost::call<Sig>("ExternalInvoke", function, args...);
    }
    // extra is a length and a pointer to zero-separated texts; length 0 with a null pointer means
    // no list at all.
    static void signIn(const char* mode, const char* user, const char* password, NhStrBuff extra) {
        call<void(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, NhStrBuff)>(
            "ExternalCallModuleSignValidateLogin", NhStrZeroTrmt{mode}, NhStrZeroTrmt{user}, NhStrZeroTrmt{password}, extra);
    }
    // Returns once the thread has ended, so the result is already queued and the test can rely on
    // the order of several reports.
    void reportFromJava(java::Values result) {
        std::thread javaThread([&] { m_activity->callbackListener()->invoke("callOnSignLoginCallback", result); });
        javaThread.join();
    }
    // Leaves out the lines that begin with "Interface Initial", so the expectations cover what the
    // test's own calls added. The order of GUILog is kept.
    static std::vector<std::pair<std::string, engine::Color>> overlay() {
        std::vector<std::pair<std::string, engine::Color>> out;
        for (const auto& line : GUILog::getAllItems())
            if (!line->text().starts_with("Interface Initial"))
                out.emplace_back(line->text(), line->color());
        return out;
    }

    std::shared_ptr<java::DesktopActivity> m_activity = std::make_shared<java::DesktopActivity>();
    // Null until start is called, so a test must call it before using any entry or reading the
    // host's log.
    std::unique_ptr<ServicesHost> m_host;
};

TEST_F(ExternalTest, SignInThroughTheBridgeReachesTheModuleMappedInJavasOrder) {
    start(std::make_shared<ApplicationExtenalInterface>());
    // The array is four bytes long, a, 0, b and the literal's own zero, and all four are passed.
    // The final zero ends the second item and doesn't open an empty third, so the activity sees
    // ["a","b"].
    const char extra[] = "a\0b";
    signIn("mode", "user", "secret", NhStrBuff{4, extra});
    // The last call is taken because constructing the bridge has already recorded one of its own.
    EXPECT_EQ(m_activity->callTexts().back(), "callSignValidateLogin(\"mode\",\"user\",\"secret\",[\"a\",\"b\"])");
    reportFromJava({std::string("mode"), 0, std::string("id"), std::string("stamp"), std::string("kw"),
                    std::string("Ada"), std::string("LOGIN_SUCCEED")});
    // Nulls arrive as null pointers in every text position, and the error 7 is passed on as 1.
    reportFromJava({java::Value{}, 7, java::Value{}, java::Value{}, java::Value{}, java::Value{},
                    std::string("LOGIN_CANCEL")});
    // Differs from the first report only in the letter case of its last text, which is therefore
    // delivered unmapped.
    reportFromJava({std::string("mode"), 0, std::string("id"), std::string("stamp"), std::string("kw"),
                    std::string("Ada"), std::string("Login_Succeed")});
    EXPECT_TRUE(g_signIns.empty()); // queued for the main thread
    // One engine step delivers everything queued so far, in the order reported.
    engine::Engine::step(0.1f);
    EXPECT_EQ(g_signIns, (std::vector<std::string>{"mode,0,id,stamp,kw,Ada,SUCCEED", "null,1,null,null,null,null,DO_NOTHING",
                                                   "mode,0,id,stamp,kw,Ada,Login_Succeed"}));
}

TEST_F(ExternalTest, EveryEntryForwardsToTheKit) {
    start(std::make_shared<ApplicationExtenalInterface>());
    m_activity->setFunctionAnswer("version", "7.1");
    // Four bytes, x, 0, 0, y, without the literal's final zero. They split into "x", "" and "y":
    // an empty item between two separators is kept, and the last item needs no zero after it.
    const char params[] = "x\0\0y";
    EXPECT_EQ(textOrZero(call<NhStrBuff(NhStrZeroTrmt, NhStrBuff)>(
                  "ExternalCallModuleFunctionWithKey", NhStrZeroTrmt{"version"}, NhStrBuff{4, params})),
              "7.1");
    // No answer was set for this key, so the result is the zero buffer. The empty argument list
    // reaches Java as null, not as an empty array.
    EXPECT_EQ(textOrZero(call<NhStrBuff(NhStrZeroTrmt, NhStrBuff)>(
                  "ExternalCallModuleFunctionWithKey", NhStrZeroTrmt{"none"}, NhStrBuff{0, nullptr})),
              "<zero>");
    // The bridge has no modes to offer, and the question never reaches the activity.
    EXPECT_EQ(textOrZero(call<NhStrBuff()>("ExternalGetModuleSignValidateMode")), "<zero>");
    call<void()>("ExternalCallModuleSignValidateLogout");
    // 1 << 40 is 1099511627776, too large for 32 bits, so the expected text below proves that the
    // identifier keeps its full width.
    call<void(NhStrZeroTrmt, NhStrZeroTrmt, int64_t, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "ExternalCallModuleUpdateAccountStatus", NhStrZeroTrmt{"eu"}, NhStrZeroTrmt{"owner"}, int64_t{1} << 40,
        NhStrZeroTrmt{nullptr}, NhStrZeroTrmt{"https://x"});
    call<void(NhStrZeroTrmt)>("ExternalCallOpenUrlInActivity", NhStrZeroTrmt{"https://y"});
    const auto calls = m_activity->callTexts();
    // The constructor's setCallbackListener at index 0, then five forwarded calls; the question
    // about modes adds none.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "callModuleFunctionWithKey(\"version\",[\"x\",\"\",\"y\"])");
    EXPECT_EQ(calls[2], "callModuleFunctionWithKey(\"none\",null)");
    EXPECT_EQ(calls[3], "callSignValidateLogout()");
    EXPECT_EQ(calls[4], "callModuleUpdateAccountStatus(\"eu\",\"owner\",1099511627776L,null,\"https://x\")");
    EXPECT_EQ(calls[5], "openUrlInNewActivity(\"https://y\")");
    EXPECT_TRUE(overlay().empty());
}

TEST_F(ExternalTest, WithoutAKitTheEntriesAnswerAndSignInIsAnsweredAtOnce) {
    start(nullptr);
    // The green and blue parts are 235/255 and 4/255 written as floats.
    const engine::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(textOrZero(call<NhStrBuff(NhStrZeroTrmt, NhStrBuff)>(
                  "ExternalCallModuleFunctionWithKey", NhStrZeroTrmt{"k"}, NhStrBuff{0, nullptr})),
              "<zero>");
    EXPECT_EQ(textOrZero(call<NhStrBuff()>("ExternalGetModuleSignValidateMode")), "<zero>");
    call<void()>("ExternalCallModuleSignValidateLogout");
    // These three entries do without a kit silently: zero buffers or no effect, and nothing on
    // screen.
    EXPECT_TRUE(overlay().empty());

    signIn("mode", "user", "secret", NhStrBuff{0, nullptr});
    // Checked without an engine step, because this answer doesn't go through the queue. Its error
    // is -1, and the mode is null although the caller gave one.
    EXPECT_EQ(g_signIns, std::vector<std::string>{"null,-1,null,null,null,null,External Kit Not Supported"});
    call<void(NhStrZeroTrmt, NhStrZeroTrmt, int64_t, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "ExternalCallModuleUpdateAccountStatus", NhStrZeroTrmt{"eu"}, NhStrZeroTrmt{"o"}, int64_t{1}, NhStrZeroTrmt{"n"},
        NhStrZeroTrmt{"u"});
    call<void(NhStrZeroTrmt)>("ExternalCallOpenUrlInActivity", NhStrZeroTrmt{"https://y"});
    // Three entries wrote one line each, so index 2 belongs to the sign-in, called first, and
    // index 0 to the address, called last.
    const auto lines = overlay(); // newest first
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].first, "Sign Validate Error: External Kit Not Supported");
    EXPECT_EQ(lines[2].second, yellow);
    EXPECT_EQ(lines[1].first, "Updaet Account Error: External Kit Not Supported");
    EXPECT_EQ(lines[1].second, yellow);
    EXPECT_EQ(lines[0].first, "Open Url: External Kit Not Supported");
    EXPECT_EQ(lines[0].second, grey);
}

TEST_F(ExternalTest, AFailingSignInReportsThePasswordMasked) {
    start(std::make_shared<FailingKit>());
    signIn("mode", "user", "hunter2", NhStrBuff{0, nullptr});
    // The kit's exception doesn't escape through the entry: it ends up as one critical message to
    // the module.
    ASSERT_EQ(g_criticals.size(), 1u);
    // The arguments are listed in order with the third one masked; the absent list leaves nothing
    // after the last comma. Only the start is compared, as more text may follow the exception's
    // message.
    EXPECT_TRUE(g_criticals[0].starts_with("Fatal|Interface Callback [ExternalCallModuleSignValidateLogin('mode','user',"
                                           "'******',)](java::JavaException)no such method"))
        << g_criticals[0];
    // The loop checks every entry for the password. The flag proves that the report was really
    // logged, since an empty log would also pass that check.
    bool logged = false;
    for (const engine::LogEntry& entry : m_host->log().entries()) {
        EXPECT_EQ(entry.message.find("hunter2"), std::string::npos) << entry.message;
        logged = logged || entry.message.find("'******'") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    // Other entries report their arguments as they are.
    call<void(NhStrZeroTrmt)>("ExternalCallOpenUrlInActivity", NhStrZeroTrmt{"https://y"});
    ASSERT_EQ(g_criticals.size(), 2u);
    EXPECT_TRUE(g_criticals[1].starts_with("Fatal|Interface Callback [ExternalCallOpenUrlInActivity('https://y')]"))
        << g_criticals[1];
    // A kit's modes cross as a zero-separated list.
    const NhStrBuff modes = call<NhStrBuff()>("ExternalGetModuleSignValidateMode");
    // Each item is followed by its own zero, the last one too: "a" takes two bytes, the empty item
    // one and "b" two, 5 in all. The lengths are given explicitly because the zeros would cut a
    // plain C string short.
    EXPECT_EQ(std::string(modes.ptr, static_cast<size_t>(modes.len)), std::string("a\0\0b\0", 5));
}

} // namespace
