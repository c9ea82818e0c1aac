// The system calls and the stored preferences through the fake native module, by registered name.

#include "services/interface_system.h"

#include "assets/native_asset_manager.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/native_coroutine.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/preferences.h"
#include "platform/engine/scene.h"
#include "tests/services/services_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using nh::test::FakeGame;
using nh::test::ServicesHost;

using nh::test::textOrZero;

// Exercises the system calls and the stored preferences by registered name, with a single
// InterfaceSystem object behind both families. Failures inside an entry point do not reach the
// caller as exceptions: they become "Interface Callback" reports, and functions with an NhBool
// answer give 0. Some effects are immediate, while quitting waits for a later engine step, so the
// tests step the engine by hand and look in between. The preference tests build on the same
// fixture and add short wrappers. This helper collects overlay lines by prefix, in the order the
// log lists them.
std::vector<std::string> overlayTexts(std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& line : GUILog::getAllItems())
        if (line->text().starts_with(prefix))
            out.push_back(line->text());
    return out;
}

// Counting the recorded calls, rather than asking whether there was one, is what exposes a second
// termination.
size_t terminateCalls() {
    const auto& calls = FakeGame::instance().calls();
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [](const std::string& c) { return c.starts_with("UnityInterfaceTerminate"); }));
}

// Both registrations receive the same object. Their order matters: the preference names must
// follow the system names in the slot list checked below.
std::vector<Launcher::FamilyRegistration> systemRows() {
    return {{"ExpSystem+ExpPreference", [](Launcher::ImplementationObjects&) {
                 auto system = std::make_shared<NativeImplement::SystemInvoke::InterfaceSystem>();
                 InterfaceRegister::ExpSystem::RegisterInterfaceInvoke(system);
                 InterfaceRegister::ExpPreference::RegisterInterfaceInvoke(system);
             }}};
}

class SystemTest : public ::testing::Test {
protected:
    // Static, so that the static wrappers in the derived preference fixture can use it without an
    // object.
    template <class Sig, class... Args>
    static auto call(std::string_view function, Args... args) {
        return ServicesHost::call<Sig>("SystemsInvoke", function, args...);
    }
    // A null pointer is passed on as null, which the tests of missing texts and keys rely on.
    static NhStrZeroTrmt text(const char* s) { return {s}; }
    std::vector<std::string> reports() const { return host.callbackReports(); }

    ServicesHost host{systemRows()};
};

TEST_F(SystemTest, RegisteredInSlotOrder) {
    std::vector<std::string> expected;
    // Names are compared letter for letter and the calls below use the same spellings, so a
    // renamed entry point must be changed in both places.
    for (const char* name :
         {"ExitApplicationAsCode", "OpenUrlInBrowser", "DiconnectNativeModuleAsError", "SlientLog",
          "GetLastestObjectError", "GarbageCollectionForceCollect", "ForceRoutineAsyncSystem",
          "TemporaryStringForInterface", "PreferenceDeleteAll", "PreferenceSave", "PreferenceHasKey",
          "PreferenceDeleteKey", "PreferenceGetFloat", "PreferenceSetFloat", "PreferenceGetInteger",
          "PreferenceSetInteger", "PreferenceGetString", "PreferenceSetString", "PreferenceGetBuffer",
          "PreferenceSetBuffer"})
        expected.push_back(std::string("NativeInterface.SystemsInvoke.") + name);
    EXPECT_EQ(FakeGame::instance().registeredNames(), expected);
}

TEST_F(SystemTest, TerminateModeIsEnteredOnce) {
    ASSERT_FALSE(GUIManager::terminateMode());
    call<void(NhStrZeroTrmt)>("DiconnectNativeModuleAsError", text("lost state"));
    // The second call must leave no trace: the first reason holds, and the overlay and the error
    // log keep one line each.
    call<void(NhStrZeroTrmt)>("DiconnectNativeModuleAsError", text("again"));
    EXPECT_TRUE(GUIManager::terminateMode());
    EXPECT_EQ(overlayTexts("Enter"), std::vector<std::string>{"Enter Terminate Mode: lost state"});
    EXPECT_EQ(host.logged(engine::LogLevel::Error), std::vector<std::string>{"Enter Terminate Mode: lost state"});
    // The module stays connected: its updates go on.
    engine::Engine::step(0.1f);
    EXPECT_EQ(FakeGame::instance().productiveUpdates(), 1);
}

TEST_F(SystemTest, ExitQuitsWithTheCodeOnTheFrameAfterTheCallTerminatingOnce) {
    int updates = 0;
    // The exit calls come from inside the module's own update, so the module is still running when
    // they return. That is why the first step must end with neither a quit nor a termination.
    FakeGame::instance().onUpdate = [&](FakeGame& game, bool, float, int32_t& count) {
        if (++updates == 1) {
            // Two exit calls in one update: the first code holds, the module stops once.
            game.call<void(int32_t)>("NativeInterface.SystemsInvoke.ExitApplicationAsCode", 3);
            game.call<void(int32_t)>("NativeInterface.SystemsInvoke.ExitApplicationAsCode", 4);
        }
        count = 1;
        return true;
    };
    engine::Engine::step(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(engine::Application::isQuitRequested());
    EXPECT_EQ(terminateCalls(), 0u);
    // Each exit call leaves its own root node in the persistent scene, so two calls give two
    // nodes, and the second one must find the work already done.
    std::vector<engine::Node*> exiters;
    for (engine::Node* root : engine::SceneManager::persistentScene().roots())
        if (root->name() == "ApplicationExiter")
            exiters.push_back(root);
    ASSERT_EQ(exiters.size(), 2u);
    EXPECT_EQ(exiters[0]->hideFlags(), engine::HideFlags::HideAndDontSave);

    // On this frame the module updates once more, then the exiters act: code 3 from the first call
    // is kept, 4 is ignored, and the module is terminated once.
    engine::Engine::step(0.1f);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 3);
    EXPECT_EQ(terminateCalls(), 1u);
    EXPECT_EQ(updates, 2); // the module's update of that frame came before the exiter's
    // A further frame must neither update the stopped module nor terminate it again.
    engine::Engine::step(0.1f);
    EXPECT_EQ(terminateCalls(), 1u);
    EXPECT_EQ(updates, 2);
}

TEST_F(SystemTest, LogsErrorsTextsAndGarbageCollection) {
    call<void(NhStrZeroTrmt, NhBool)>("SlientLog", text("quiet"), NhBool{0});
    EXPECT_TRUE(host.log().entries().empty() || host.logged(engine::LogLevel::Info).empty());
    // The flag decides whether the text is logged. Comparing the whole list with one entry also
    // proves that "quiet" did not arrive late.
    call<void(NhStrZeroTrmt, NhBool)>("SlientLog", text("loud"), NhBool{1});
    EXPECT_EQ(host.logged(engine::LogLevel::Info), std::vector<std::string>{"loud"});

    EXPECT_EQ(textOrZero(call<NhStrBuff()>("GetLastestObjectError")), "<zero>");
    NativeAssetManager::setLastError("Widget Not Found 0:k");
    EXPECT_EQ(textOrZero(call<NhStrBuff()>("GetLastestObjectError")), "Widget Not Found 0:k");
    // Reading the error does not clear it, so a second read gives the same text.
    EXPECT_EQ(textOrZero(call<NhStrBuff()>("GetLastestObjectError")), "Widget Not Found 0:k");

    EXPECT_EQ(textOrZero(call<NhStrBuff(NhStrZeroTrmt)>("TemporaryStringForInterface", text(""))), "<zero>");
    // Null and empty text cannot be told apart in the result: both come back as the zero buffer.
    EXPECT_EQ(textOrZero(call<NhStrBuff(NhStrZeroTrmt)>("TemporaryStringForInterface", text(nullptr))),
              "<zero>");
    const NhStrBuff abc = call<NhStrBuff(NhStrZeroTrmt)>("TemporaryStringForInterface", text("abc"));
    ASSERT_EQ(abc.len, 3);
    // Compares four bytes although the length is 3, so the closing zero after "abc" is checked as
    // well.
    EXPECT_EQ(std::memcmp(abc.ptr, "abc", 4), 0);

    // The handler notes how many collections had happened when the sweep ran. A value of 0 means
    // that the sweep came before the collection, and -1 would mean that the handler was never
    // called.
    int gcAtSweep = -1;
    engine::Application::setUnloadUnusedAssetsHandler([&] { gcAtSweep = engine::Application::garbageCollectionCount(); });
    const int sweeps = engine::Application::unloadUnusedAssetsCount();
    call<void()>("GarbageCollectionForceCollect");
    EXPECT_EQ(engine::Application::unloadUnusedAssetsCount(), sweeps + 1);
    EXPECT_EQ(gcAtSweep, 0); // the sweep first
    EXPECT_EQ(engine::Application::garbageCollectionCount(), 1);
}

TEST_F(SystemTest, UrlsGoToTheEnginesRecordAndQueuedWorkRunsOutOfTurn) {
    // The address must arrive unchanged, with its semicolon and space, and is recorded by the
    // engine. The null address after it is reported and adds no record.
    call<void(NhStrZeroTrmt)>("OpenUrlInBrowser", text("https://example.org/?a=1;rm -rf"));
    call<void(NhStrZeroTrmt)>("OpenUrlInBrowser", text(nullptr));
    EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://example.org/?a=1;rm -rf"});
    EXPECT_EQ(reports(), std::vector<std::string>{"Interface Callback [OpenUrlInBrowser()](std::invalid_argument)The "
                                                  "address to open is null"});
    bool ran = false;
    // No engine step lies between queueing and the check, so the delegate must have run without
    // waiting for a frame.
    NativeCoroutine::asyncOrderInstantDelegate([&] { ran = true; });
    call<void()>("ForceRoutineAsyncSystem");
    EXPECT_TRUE(ran);
}

// Stored preferences.

class PreferenceEntryTest : public SystemTest {
protected:
    // The setters return nothing, so a refused write shows only in reports() or by reading the key
    // back.
    static void setInt(const char* key, int32_t v) { call<void(NhStrZeroTrmt, int32_t)>("PreferenceSetInteger", text(key), v); }
    static void setString(const char* key, const char* v) {
        call<void(NhStrZeroTrmt, NhStrZeroTrmt)>("PreferenceSetString", text(key), text(v));
    }
    static void setBuffer(const char* key, NhStrBuff v) { call<void(NhStrZeroTrmt, NhStrBuff)>("PreferenceSetBuffer", text(key), v); }
    static NhBool has(const char* key) { return call<NhBool(NhStrZeroTrmt)>("PreferenceHasKey", text(key)); }
    // The getters answer whether a value could be read and put the value itself in the slot. That
    // keeps an absent key distinct from a stored zero or empty text.
    static NhBool getString(const char* key, NhStrBuff* out) {
        return call<NhBool(NhStrZeroTrmt, NhTypeRef)>("PreferenceGetString", text(key), NhTypeRef{out});
    }
    static NhBool getBuffer(const char* key, NhStrBuff* out) {
        return call<NhBool(NhStrZeroTrmt, NhTypeRef)>("PreferenceGetBuffer", text(key), NhTypeRef{out});
    }
    static NhBool getFloat(const char* key, float* out) {
        return call<NhBool(NhStrZeroTrmt, NhTypeRef)>("PreferenceGetFloat", text(key), NhTypeRef{out});
    }
    static NhBool getInt(const char* key, int32_t* out) {
        return call<NhBool(NhStrZeroTrmt, NhTypeRef)>("PreferenceGetInteger", text(key), NhTypeRef{out});
    }
    // No real buffer has a negative length, so a length of -7 proves that the slot was not
    // written.
    static constexpr NhStrBuff kMark{-7, "mark"};
};

TEST_F(PreferenceEntryTest, ValuesByKindAndAbsentKeysLeaveTheSlot) {
    call<void(NhStrZeroTrmt, float)>("PreferenceSetFloat", text("volume"), 0.25f);
    setInt("runs", 12);
    setString("name", "Ada");
    float f = -1.0f;
    int32_t i = -1;
    NhStrBuff s = kMark;
    EXPECT_EQ(getFloat("volume", &f), 1);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(getInt("runs", &i), 1);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(getString("name", &s), 1);
    EXPECT_EQ(textOrZero(s), "Ada");
    // Another kind's reader gives that kind's default.
    EXPECT_EQ(getFloat("runs", &f), 1);
    // The slot held 0.25 before, so 0 shows that the default was really written. The integer 12 is
    // not converted.
    EXPECT_EQ(f, 0.0f);
    // Absent keys: false, slots as they were; a null slot on a present key: true.
    f = -1.0f;
    s = kMark;
    // Keys are case-sensitive: "Volume" is absent although "volume" is stored.
    EXPECT_EQ(getFloat("Volume", &f), 0);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(getString("nobody", &s), 0);
    EXPECT_EQ(s.len, kMark.len);
    EXPECT_EQ(getFloat("volume", nullptr), 1);
    call<void(NhStrZeroTrmt)>("PreferenceDeleteKey", text("volume"));
    EXPECT_EQ(has("volume"), 0);
    EXPECT_EQ(has("runs"), 1);
    call<void()>("PreferenceDeleteAll");
    EXPECT_EQ(has("runs"), 0);
    // Absent keys and readers of another kind are ordinary outcomes and must not be reported.
    EXPECT_TRUE(reports().empty());
}

TEST_F(PreferenceEntryTest, BuffersAreStoredAsBase64Text) {
    // The zero byte at the front shows that the length counts, not a terminator. Bytes 00 fb ff
    // split into the six-bit values 0, 15, 47 and 63, giving "APv/"; the single byte 61 left over
    // gives "YQ" and two padding signs.
    const char bytes[] = {'\x00', '\xfb', '\xff', 'a'};
    setBuffer("blob", NhStrBuff{4, bytes});
    NhStrBuff s = kMark;
    EXPECT_EQ(getString("blob", &s), 1);
    EXPECT_EQ(textOrZero(s), "APv/YQ==");
    NhStrBuff b = kMark;
    EXPECT_EQ(getBuffer("blob", &b), 1);
    ASSERT_EQ(b.len, 4);
    EXPECT_EQ(std::memcmp(b.ptr, bytes, 4), 0);
    EXPECT_EQ(b.ptr[4], 0); // the host's closing byte, not counted
    // Any text entry is decoded.
    setString("text", "Zm9v");
    EXPECT_EQ(getBuffer("text", &b), 1);
    EXPECT_EQ(textOrZero(b), "foo");
}

TEST_F(PreferenceEntryTest, EmptyAndNullValues) {
    setString("empty", "");
    NhStrBuff s = kMark;
    // An empty value counts as present. Only the answer of 1 tells it from an absent key, because
    // the buffer itself is all zero.
    EXPECT_EQ(getString("empty", &s), 1);
    EXPECT_EQ(s.len, 0);
    EXPECT_EQ(s.ptr, nullptr);
    setString("null", nullptr); // the empty text
    s = kMark;
    EXPECT_EQ(getString("null", &s), 1);
    EXPECT_EQ(s.ptr, nullptr);
    // Length 0 with a valid pointer is an empty buffer and is stored. A null pointer with length
    // 3, further down, is refused and must not create the key.
    setBuffer("emptyBuffer", NhStrBuff{0, ""});
    s = kMark;
    EXPECT_EQ(getBuffer("emptyBuffer", &s), 1);
    EXPECT_EQ(s.len, 0);
    EXPECT_EQ(s.ptr, nullptr);
    // Checked before the failing calls, so that the two reports counted later belong to them
    // alone.
    EXPECT_TRUE(reports().empty());

    setBuffer("nullBuffer", NhStrBuff{3, nullptr});
    EXPECT_EQ(has("nullBuffer"), 0);
    // Storing this text succeeds, since any text is a valid string entry. Only reading it as a
    // buffer fails, on the trailing line break, and leaves the slot alone.
    setString("notBase64", "Zm9v\n");
    s = kMark;
    EXPECT_EQ(getBuffer("notBase64", &s), 0);
    EXPECT_EQ(s.len, kMark.len);
    const auto failures = reports();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "Interface Callback [PreferenceSetBuffer('nullBuffer',)](std::invalid_argument)The buffer "
                           "to store is null");
    EXPECT_TRUE(failures[1].starts_with("Interface Callback [PreferenceGetBuffer('notBase64',TypeRef<StrBuff>("))
        << failures[1];
    EXPECT_NE(failures[1].find("(Base64::DecodeError)Invalid Base64"), std::string::npos) << failures[1];
}

TEST_F(PreferenceEntryTest, ANullKeyFailsEveryEntryPoint) {
    float f = -1.0f;
    NhStrBuff s = kMark;
    call<void(NhStrZeroTrmt, float)>("PreferenceSetFloat", text(nullptr), 1.0f);
    setInt(nullptr, 1);
    setString(nullptr, "v");
    setBuffer(nullptr, NhStrBuff{1, "v"});
    EXPECT_EQ(has(nullptr), 0);
    call<void(NhStrZeroTrmt)>("PreferenceDeleteKey", text(nullptr));
    EXPECT_EQ(getFloat(nullptr, &f), 0);
    EXPECT_EQ(getString(nullptr, &s), 0);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(s.len, kMark.len);
    const auto failures = reports();
    // Eight calls with a null key were made above, and each must leave exactly one report.
    ASSERT_EQ(failures.size(), 8u);
    for (const std::string& failure : failures)
        EXPECT_NE(failure.find("(std::invalid_argument)The preference key is null"), std::string::npos) << failure;
    // A refused write must not even mark the store as changed, or a later save would have work to
    // do for nothing.
    EXPECT_FALSE(engine::Preferences::hasUnsavedChanges());
}

TEST_F(PreferenceEntryTest, KeysThatAreNotUtf8AreRefusedAndNothingIsStored) {
    // This key is what most of the refused keys would shrink to if they were cut at the first bad
    // byte. The value 7 read back at the end rules that out.
    setInt("k", 7);
    setString("k\xc3\xa4", "umlaut"); // well-formed UTF-8 beyond ASCII is a key like any other
    // A stray continuation byte, a lead byte without its follower, a surrogate, an overlong form,
    // a byte that is never UTF-8.
    const char* const refused[] = {"k\x80", "k\x81", "k\xc3", "k\xed\xa0\x80", "k\xc0\xaf", "\xff"};
    for (const char* key : refused) {
        // Prints the bytes in escaped form, since the raw key could not be shown as text.
        SCOPED_TRACE(testing::PrintToString(std::string(key)));
        setInt(key, 1);
        setString(key, "v");
        setBuffer(key, NhStrBuff{1, "v"});
        call<void(NhStrZeroTrmt, float)>("PreferenceSetFloat", text(key), 1.0f);
        EXPECT_EQ(has(key), 0);
        int32_t i = -1;
        EXPECT_EQ(getInt(key, &i), 0);
        EXPECT_EQ(i, -1);
        call<void(NhStrZeroTrmt)>("PreferenceDeleteKey", text(key));
    }
    const auto failures = reports();
    // Seven calls for each of the six keys make 42 reports. The readers count too: answering 0 is
    // not enough, the refusal must also be reported.
    EXPECT_EQ(failures.size(), 7 * std::size(refused)) << "each call reported";
    for (const std::string& failure : failures)
        EXPECT_NE(failure.find("(std::invalid_argument)The preference key is not valid UTF-8"), std::string::npos) << failure;
    // If bad bytes were replaced by U+FFFD, "k\x80" and "k\x81" would both turn into this key and
    // overwrite each other's value.
    EXPECT_EQ(has("k\xef\xbf\xbd"), 0) << "no key under the replacement character";
    int32_t i = -1;
    EXPECT_EQ(getInt("k", &i), 1);
    EXPECT_EQ(i, 7) << "the valid key beside them is untouched";
    NhStrBuff s = kMark;
    EXPECT_EQ(getString("k\xc3\xa4", &s), 1);
    EXPECT_EQ(textOrZero(s), "umlaut");
    // The reads of well-formed keys since the last count must have added no report.
    EXPECT_EQ(reports().size(), failures.size());
}

TEST_F(PreferenceEntryTest, SaveWritesTheStoreAndAFailedSaveIsReportedAndKept) {
    // Gives the store an unsaved change to write.
    setInt("runs", 1);
    // Throws only in the middle of the write, so the save has already begun when it fails.
    engine::Preferences::setSaveHook([](engine::PreferenceSaveStep step) {
        if (step == engine::PreferenceSaveStep::MidWrite)
            throw std::runtime_error("disk full");
    });
    call<void()>("PreferenceSave");
    ASSERT_EQ(reports(), std::vector<std::string>{"Interface Callback [PreferenceSave()](std::runtime_error)disk full"});
    // A save that breaks off must not leave a file under the final name.
    EXPECT_FALSE(std::filesystem::exists(host.persistentDirectory() / engine::Preferences::kFileName));
    // The hook has to go first, or the second save would fail in the same way. Nothing is set
    // again in between, so the retry writes what the failed save kept.
    engine::Preferences::setSaveHook(nullptr);
    call<void()>("PreferenceSave");
    EXPECT_TRUE(std::filesystem::exists(host.persistentDirectory() / engine::Preferences::kFileName));
    EXPECT_FALSE(engine::Preferences::hasUnsavedChanges());
}

} // namespace
