/*
 * Checks NativeModule, which passes calls on to a set of exported functions taken either from a
 * table in this process or from a shared library. The parameterised test runs one script against
 * both bindings of the fake game, which records calls, lookups and registrations and lets a test
 * supply handlers. Separate tests cover failed loading, the default library name and the reading
 * of a returned boolean. The last fixture tests the fake itself: it must notice when a buffer it
 * holds changes too early.
 */
#include "host/native_module.h"

#include "tests/support/fake_game.h"
#include "tests/support/fake_game_library.h"

#include <gtest/gtest.h>

#include <cstring>

using nh::test::FakeGame;

namespace {

// Only its address matters: the tests register it and compare it but do not call it.
void someEntryPoint() {}

// Both bindings of the fake module: in-process and the real libgame.so through the loader.
struct Binding {
    const char* name;
    // Both functions of a binding must lead to the same fake, because a test scripts it through
    // game and drives it through module. As functions they also put off loading the library until
    // a test asks for it.
    FakeGame& (*game)();
    NativeModule (*module)();
};

const Binding kBindings[] = {
    {"in-process", [] () -> FakeGame& { return FakeGame::instance(); },
     [] { return NativeModule::fromExports(FakeGame::instance().exports()); }},
    {"library", [] () -> FakeGame& { return nh::test::loadedFakeGame(); },
     [] { return NativeModule::fromLibrary(nh::test::fakeGameLibraryPath()); }},
};

// Lets GoogleTest print a parameter by its name instead of dumping the bytes of the struct.
void PrintTo(const Binding& binding, std::ostream* os) { *os << binding.name; }

class NativeModuleBinding : public ::testing::TestWithParam<Binding> {
protected:
    // The fake outlives each test, so handlers and records from an earlier one have to go first.
    void SetUp() override { game().reset(); }
    FakeGame& game() { return GetParam().game(); }
};

} // namespace

TEST_P(NativeModuleBinding, PassesTheSevenExportsThrough) {
    NativeModule module = GetParam().module();
    int initialMode = -1;
    // Captures a local by reference, so it may run only during this test. Its result is true only
    // if the null string arrives as null, which the call below checks.
    game().onInitial = [&](FakeGame&, int32_t mode, const char* param) {
        initialMode = mode;
        return param == nullptr;
    };
    // Writes through the reference, to show that the caller's own count variable is filled.
    game().onUpdate = [](FakeGame&, bool, float, int32_t& count) {
        count = 3;
        return true;
    };
    game().exportCallback("NativeInterface.EventsInvoke.OnWidgetEvent", &someEntryPoint);

    std::string name = "NativeInterface.GUIInvoke.DebugLog";
    module.RegisterInterfaceFunction(name.c_str(), &someEntryPoint);
    name.assign(name.size(), 'x'); // The module keeps its own copy of the name.
    module.RegisterInterfaceEmergency(nullptr);
    EXPECT_TRUE(module.UnityInterfaceInitial(NH_CONTEXT_POUR_ASYNC, NhStrZeroTrmt{nullptr}));
    int32_t count = 0;
    EXPECT_TRUE(module.UnityInterfaceInvokeOnce(true, 0.5f, &count));
    EXPECT_EQ(module.ObtainNativeFunction("NativeInterface.EventsInvoke.OnWidgetEvent"), &someEntryPoint);
    EXPECT_EQ(module.ObtainNativeFunction("NativeInterface.EventsInvoke.Missing"), nullptr);
    EXPECT_TRUE(module.RegisterInterfaceClear());
    EXPECT_TRUE(module.UnityInterfaceTerminate(true));

    // NH_CONTEXT_POUR_ASYNC reaches the game as the number 1.
    EXPECT_EQ(initialMode, 1);
    EXPECT_EQ(count, 3);
    // The list of registered names is a record that survives RegisterInterfaceClear, while find
    // sees only what is registered now.
    EXPECT_EQ(game().registeredNames(), std::vector<std::string>{"NativeInterface.GUIInvoke.DebugLog"});
    EXPECT_EQ(game().find("NativeInterface.GUIInvoke.DebugLog"), nullptr); // Cleared.
    EXPECT_EQ(game().lookups(), (std::vector<std::string>{"NativeInterface.EventsInvoke.OnWidgetEvent",
                                                          "NativeInterface.EventsInvoke.Missing"}));
    // Registrations and lookups are missing here because the fake keeps them in lists of their
    // own.
    EXPECT_EQ(game().calls(),
              (std::vector<std::string>{"RegisterInterfaceEmergency()", "UnityInterfaceInitial(1,null)",
                                        "UnityInterfaceInvokeOnce(1,0.5)", "RegisterInterfaceClear()",
                                        "UnityInterfaceTerminate(1)"}));
}

// GoogleTest allows only letters, digits and underscores in these names, so "in-process" with its
// hyphen can not be used as it is. The std::string makes the comparison one of text and not of
// pointers.
INSTANTIATE_TEST_SUITE_P(Bindings, NativeModuleBinding, ::testing::ValuesIn(kBindings),
                         [](const auto& info) { return std::string(info.param.name) == "library" ? "Library" : "InProcess"; });

TEST(NativeModule, LibraryAndInProcessModulesAreApart) {
    nh::test::loadedFakeGame().reset();
    FakeGame::instance().reset();
    // The module is a temporary, yet its registration stays with the library's own fake, which is
    // a different object from FakeGame::instance().
    NativeModule::fromLibrary(nh::test::fakeGameLibraryPath()).RegisterInterfaceFunction("a", &someEntryPoint);
    EXPECT_EQ(nh::test::loadedFakeGame().registrations().size(), 1u);
    EXPECT_TRUE(FakeGame::instance().registrations().empty());
}

TEST(NativeModule, MissingLibraryOrExportFailsEveryCall) {
    // Naming a library that does not exist is no error yet; the failure comes with the first call.
    NativeModule missing = NativeModule::fromLibrary("/nonexistent/libgame.so");
    // Runs twice because a failed load must fail the second call with the same message too.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            missing.RegisterInterfaceClear();
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::strstr(e.what(), "Native module /nonexistent/libgame.so can not be loaded"), nullptr);
        }
    }
    // Loading tells the loader's own reason, which names the file.
    const std::optional<std::string> reason = NativeModule::fromLibrary("/nonexistent/libgame.so").load();
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("/nonexistent/libgame.so"), std::string::npos) << *reason;
    // The C math library can be loaded but has none of the wanted exports, so this failure is
    // about a function and not about the file.
    NativeModule noExports = NativeModule::fromLibrary("libm.so.6");
    EXPECT_THROW(noExports.UnityInterfaceTerminate(true), std::runtime_error);
    // Every entry of the value-initialised table is null.
    NhModuleExports partial{};
    EXPECT_THROW(NativeModule::fromExports(partial).RegisterInterfaceClear(), std::runtime_error);
}

TEST(NativeModule, DefaultImportName) {
    EXPECT_EQ(NativeModule::fromLibrary().libraryPath(), "libgame.so");
    // A bare name gets ".so" added, while a name that already ends in it, with or without a path,
    // stays as it is.
    EXPECT_EQ(NativeModule::fromLibrary("libother").libraryPath(), "libother.so");
    EXPECT_EQ(NativeModule::fromLibrary("./x/libgame.so").libraryPath(), "./x/libgame.so");
}

namespace {
// Returns a value whose low byte is 0 in a wider register than the one-byte boolean.
uint32_t initialAnswering0x100(int32_t, NhStrZeroTrmt) { return 0x100; }
// The low byte of 0x101 is 1, so this has to read as true.
uint32_t terminateAnswering0x101(NhBool) { return 0x101; }
} // namespace

TEST(NativeModule, ReturnedBooleanReadsItsLowByteOnly) {
    NhModuleExports exports{};
    // The function really returns 32 bits but is called through a type that returns a one-byte
    // boolean. Of 0x100 only the low byte 0 may count; testing the whole register would give true.
    exports.UnityInterfaceInitial = reinterpret_cast<NhUnityInterfaceInitialFn>(reinterpret_cast<NhFunction>(&initialAnswering0x100));
    exports.UnityInterfaceTerminate = reinterpret_cast<NhUnityInterfaceTerminateFn>(reinterpret_cast<NhFunction>(&terminateAnswering0x101));
    NativeModule module = NativeModule::fromExports(exports);
    EXPECT_FALSE(module.UnityInterfaceInitial(0, NhStrZeroTrmt{nullptr}));
    EXPECT_TRUE(module.UnityInterfaceTerminate(true));
}

namespace {

// The in-process module with a held "host buffer" of three bytes that the test changes.
class FakeGameBufferCheck : public ::testing::Test {
protected:
    void SetUp() override { game.reset(); }
    // One update in which the module holds the buffer and reports `count` native updates.
    void updateHolding(int32_t count) {
        // Captures the fixture and the count, and is removed again after one update so that later
        // updates do not hold the buffer anew.
        game.onUpdate = [this, count](FakeGame& g, bool, float, int32_t& c) {
            // Holds a pointer to block itself, with length 3 and without the closing zero, so
            // later writes to block are visible to the fake.
            g.hold(NhStrBuff{3, block});
            c = count;
            return true;
        };
        update();
        game.onUpdate = nullptr;
    }
    void update() {
        int32_t count = 0;
        exports.UnityInterfaceInvokeOnce(NH_TRUE, 0, &count);
    }

    // Has to be declared before exports, whose initialiser uses it; members are initialised in
    // order of declaration.
    FakeGame& game = FakeGame::instance();
    NhModuleExports exports = game.exports();
    char block[4] = "abc";
};

} // namespace

TEST_F(FakeGameBufferCheck, ReportsABufferChangedWhileItMustStayValid) {
    updateHolding(1);
    block[0] = 'X'; // Changed while it must survive productive update 2.
    update();
    ASSERT_EQ(game.bufferFaults().size(), 1u);
    // updateHolding(1) was productive update 1, so the change is found when the next one starts.
    EXPECT_NE(game.bufferFaults()[0].find("at the start of productive update 2"), std::string::npos);
    block[1] = 'Y'; // Past its lifetime: no longer checked.
    update();
    EXPECT_EQ(game.bufferFaults().size(), 1u);
    // The fake has let the buffer go, which is why the second change adds no fault.
    EXPECT_EQ(game.heldBuffers(), 0u);
}

TEST_F(FakeGameBufferCheck, IdleUpdatesDoNotShortenTheLifetime) {
    updateHolding(0); // No native update: the next productive one must still see it.
    // Changes the buffer from inside the update and then reports one native update. The idle
    // update before did not advance the numbering, so this is productive update 1 and the change
    // is found at its end.
    game.onUpdate = [&](FakeGame&, bool, float, int32_t& c) {
        block[2] = 'Z';
        c = 1;
        return true;
    };
    update();
    ASSERT_EQ(game.bufferFaults().size(), 1u);
    EXPECT_NE(game.bufferFaults()[0].find("at the end of productive update 1"), std::string::npos);
}
