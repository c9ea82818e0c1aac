// Class shortcuts through the registered entry point and the unknown-shortcut callback.

#include "services/native_assembly.h"

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "tests/services/services_host.h"
#include "tests/support/unknown_shortcut_questions.h"

#include <gtest/gtest.h>

namespace shortcuttests {
// The two test types differ in one point that the cases below rest on: this one is registered with
// a module name, Dial without.
class Gauge : public engine::Behaviour {
    ENGINE_OBJECT(Gauge)
};
class Dial : public engine::Behaviour {
    ENGINE_OBJECT(Dial)
};
} // namespace shortcuttests
// The module name "shortcuttests" exists for the lookups only because this type carries it. Dial
// has none, so it can be found by its full name but by no module of its own.
ENGINE_DEFINE_TYPE(shortcuttests::Gauge, {.fullName = "shortcuttests.Gauge", .moduleName = "shortcuttests",
                                          .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(shortcuttests::Dial, {.fullName = "shortcuttests.Dial", .base = &engine::Behaviour::staticType})

namespace {

using nh::test::FakeGame;
using nh::test::ServicesHost;

// Registers this one interface family and no other, so the host offers just the entry points these
// tests call.
std::vector<Launcher::FamilyRegistration> assemblyRows() {
    return {{"ExpAssembly", [](Launcher::ImplementationObjects&) {
                 InterfaceRegister::ExpAssembly::RegisterInterfaceInvoke(
                     std::make_shared<NativeImplement::ReflectionInvoke::InterfaceReflection>());
             }}};
}

// Goes through the entry point by its registered name, as the native module would, and not
// straight to NativeAssembly. So a null argument or an exception takes the real route: the caller
// sees 0, and the failure shows up in the host's reports.
NhBool registerShortcut(const char* name, const char* module, const char* className) {
    return ServicesHost::call<NhBool(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "ReflectionInvoke", "AssemblyRegisterClassShortcut", NhStrZeroTrmt{name}, NhStrZeroTrmt{module},
        NhStrZeroTrmt{className});
}

// The module's unknown-shortcut callback: records the questions and runs the test's answer.
using Questions = nh::test::UnknownShortcutQuestions;

// The shortcut maps and the recorded questions outlive a single test, so both are reset around
// each one. The host is a member and therefore exists before SetUp exports the callback, and still
// exists while TearDown runs.
class AssemblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeAssembly::resetForTesting();
        Questions::reset();
        FakeGame::instance().exportCallback("NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut", &Questions::callback);
    }
    void TearDown() override { NativeAssembly::resetForTesting(); }
    std::vector<std::string> reports() const { return host.callbackReports(); }

    ServicesHost host{assemblyRows()};
};

// Two maps are checked, name to type and type to name, and they treat a repeat differently.
TEST_F(AssemblyTest, TheFirstRegistrationOfANameWinsAndTheReverseMapTakesTheLatest) {
    const engine::Type& gauge = shortcuttests::Gauge::staticType();
    EXPECT_EQ(registerShortcut("g", "", "shortcuttests.Gauge"), 1);
    // A second registration of "g" still answers 1 but changes nothing: "g" stays with Gauge, and
    // Dial gets no reverse name, as the nullopt below shows.
    EXPECT_EQ(registerShortcut("g", "", "shortcuttests.Dial"), 1);
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutType("g"), &gauge);
    EXPECT_EQ(registerShortcut("gauge", nullptr, "shortcuttests.Gauge"), 1);
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutType("gauge"), &gauge);
    // Gauge was registered as "g" and then as "gauge"; both names still lead to it, but the
    // reverse lookup gives the later one.
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutName(&gauge), std::optional<std::string>("gauge"));
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutName(&shortcuttests::Dial::staticType()), std::nullopt);
    // Names are compared with their case, so "G" is unknown although "g" is registered.
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutType("G"), nullptr);
    EXPECT_TRUE(reports().empty());
}

// Two kinds of failure are told apart: a class missing from a known module gives a quiet 0, while
// a module name that no type carries gives 0 and a report.
TEST_F(AssemblyTest, ModulesAreTheRegisteredTypesOfOneModuleName) {
    struct Case {
        const char* name;
        const char* module;
        const char* className;
        NhBool result;
        bool reported;
    };
    // The case name is also the shortcut name that gets registered. Each must therefore be unique,
    // or the lookup at the end of the loop would find the type of an earlier row.
    const Case kCases[] = {
        {"found by full name, whatever the module", "NoSuchModule", "shortcuttests.Dial", 1, false},
        {"blank: the host's own module, no such class", " \t", "Missing", 0, false},
        {"empty: the host's own module", "", "Missing", 0, false},
        {"a module of that name, no such class", "shortcuttests", "shortcuttests.Missing", 0, false},
        {"a null class name", "shortcuttests", nullptr, 0, false},
        {"an unknown module", "NoSuchModule", "Missing", 0, true},
        {"a pseudo-module name", "<executing>", "Missing", 0, true},
        {"a path is just an unknown name", "/tmp/evil.so", "Missing", 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t reportsBefore = reports().size();
        EXPECT_EQ(registerShortcut(c.name, c.module, c.className), c.result);
        // Reports pile up over the rows, so each row is judged by the growth since it began.
        EXPECT_EQ(reports().size(), reportsBefore + (c.reported ? 1 : 0));
        EXPECT_EQ(NativeAssembly::getRegisteredShotcutType(c.name) != nullptr, c.result != 0);
    }
    // Reads the report of the last row, which must stay last and stay a reported one.
    EXPECT_EQ(reports().back(), "Interface Callback [AssemblyRegisterClassShortcut('a path is just an unknown "
                                "name','/tmp/evil.so','Missing')](std::invalid_argument)No module of classes is named "
                                "\"/tmp/evil.so\"");
    // A null shortcut name is refused.
    EXPECT_EQ(registerShortcut(nullptr, "", "shortcuttests.Dial"), 0);
    EXPECT_TRUE(reports().back().find("The shortcut name is null") != std::string::npos);
}

// Asking leaves no memory of a failure: a name that stays unregistered is asked about again at the
// next resolution, and only a registration ends the questions.
TEST_F(AssemblyTest, AnUnknownShortcutIsAskedOncePerResolution) {
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("dial"), nullptr);
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("dial"), nullptr);
    EXPECT_EQ(Questions::asked, (std::vector<std::string>{"dial", "dial"}));

    // The module registers it from inside the callback: the resolution succeeds at once.
    Questions::answer = [](const char* name) { registerShortcut(name, "", "shortcuttests.Dial"); };
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("dial"), &shortcuttests::Dial::staticType());
    EXPECT_EQ(Questions::asked.size(), 3u);
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("dial"), &shortcuttests::Dial::staticType());
    EXPECT_EQ(Questions::asked.size(), 3u); // registered: not asked again

    // Stopped in an editor, nothing is asked.
    engine::Application::setPlaying(false);
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("other"), nullptr);
    EXPECT_EQ(Questions::asked.size(), 3u);
}

// While a name is being asked about, resolving the same name gives null at once; the guard is per
// name, so another name still gets its question.
TEST_F(AssemblyTest, AResolutionFromInsideItsOwnCallbackDoesNotAskAgain) {
    std::vector<const engine::Type*> inner;
    Questions::answer = [&](const char* name) {
        inner.push_back(NativeAssembly::tryGetTypeOfShotcut(name)); // would recurse without end
        registerShortcut(name, "", "shortcuttests.Gauge");
        inner.push_back(NativeAssembly::tryGetTypeOfShotcut(name));
        inner.push_back(NativeAssembly::tryGetTypeOfShotcut("another")); // another name is asked
    };
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("gauge"), &shortcuttests::Gauge::staticType());
    EXPECT_EQ(Questions::asked, (std::vector<std::string>{"gauge", "another"}));
    // In order: "gauge" gives null, then Gauge once registered; the question about "another" adds
    // null and Gauge twice, as its third step finds itself registered; last comes the outer result
    // for "another". That makes 1 + 1 + 3 + 1 = 6.
    ASSERT_EQ(inner.size(), 6u); // "another" ran the same steps one level down
    EXPECT_EQ(inner[0], nullptr);
    EXPECT_EQ(inner[1], &shortcuttests::Gauge::staticType());
    // Afterwards the same name may be asked again.
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("another"), &shortcuttests::Gauge::staticType());
}

// Exporting null replaces the callback set by the fixture, so the question itself fails; the
// caller gets null and a warning, not an exception.
TEST_F(AssemblyTest, AFailedCallbackIsReportedAndResolvesNothing) {
    FakeGame::instance().exportCallback("NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut", nullptr);
    EXPECT_EQ(NativeAssembly::tryGetTypeOfShotcut("dial"), nullptr);
    bool reported = false;
    for (const std::string& w : host.logged(engine::LogLevel::Warning))
        reported = reported || w.starts_with("Interface Invoke [OnAssemblyUnknownShortcut()]");
    EXPECT_TRUE(reported);
}

} // namespace
