// Start-up, the frame loop and the forced stop, through the fake native module bound in-process
// and as the real libgame.so.

#include "launch/launcher.h"
#include "host/entry_signature.h"
#include "host/failure_report.h"
#include "host/frame_cache.h"
#include "host/gui_item.h"

#include "assets/extended_component_settings.h"
#include "assets/native_asset_manager.h"
#include "host/entry_signature.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_register_utility.h"
#include "host/interface_status.h"
#include "host/main_entry.h"
#include "host/native_callbacks.h"
#include "host/native_coroutine.h"
#include "launch/launch_main.h"
#include "tests/launch/overlay_texts.h"
#include "tests/launch/registered_names.h"
#include "objects/custom_pending.h"
#include "objects/custom_widget_call.h"
#include "objects/nv_object_index.h"
#include "objects/native_ui_manager.h"
#include "cardgame/scene_utilities.h"
#include "services/native_assembly.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "platform/java/desktop_activity.h"
#include "services/native_io_manager.h"
#include "tests/support/boundary/probe_family.h"
#include "tests/support/binding_name.h"
#include "tests/support/editor_config.h"
#include "tests/support/fake_game.h"
#include "tests/support/fake_game_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

namespace {

using nh::test::FakeGame;
using NativeImplement::MainEntry;

// The LauncherTest cases run once with each value: with the exports of the FakeGame linked into
// the test, and with a library loaded from its path. Cases that remove an export skip Library,
// since they need an export table they can edit.
enum class Binding { InProcess, Library };

using nh::test::overlayTexts;

size_t countOf(const std::vector<std::string>& texts, std::string_view text) {
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// Matches the start of a recorded call, unlike countOf, which wants the whole text.
// "UnityInterfaceTerminate" therefore also counts "UnityInterfaceTerminate(1)", and arguments that
// vary, such as the frame time, can be left out.
size_t countCalls(const FakeGame& game, std::string_view prefix) {
    return static_cast<size_t>(std::count_if(game.calls().begin(), game.calls().end(),
                                             [&](const std::string& c) { return c.starts_with(prefix); }));
}

std::vector<std::string> rootNames(engine::Scene& scene) {
    std::vector<std::string> out;
    for (engine::Node* root : scene.roots())
        out.push_back(root->name());
    return out;
}

// The process-start state of the launcher, with the default family table.
void resetLauncher() {
    // The empty list below does not mean "no families": it selects the default table. A test that
    // wants its own rows must set them after this call.
    Launcher::resetProcessForTesting();
    Launcher::setFamilyRegistrations({});
}

// The probe family stands in for a family of the table; a failing row stands for a family whose
// registration fails.
const Launcher::FamilyRegistration kProbeRow{"ExpProbe",
                                             [](Launcher::ImplementationObjects&) { nh::test::registerProbeFamily(); }};
// The exception leaves the row's function during start-up, just where a real registration would
// fail.
const Launcher::FamilyRegistration kFailingRow{
    "ExpBroken", [](Launcher::ImplementationObjects&) { throw std::runtime_error("broken family"); }};

// Launcher, engine, activity and module source are process-wide, so SetUp builds them from nothing
// and TearDown takes them down again. Otherwise one case, or the same case under the other
// binding, would inherit what the last one left.
class LauncherTest : public ::testing::TestWithParam<Binding> {
protected:
    void SetUp() override {
        engine::Engine::shutdown();
        resetLauncher();
        m_activity = std::make_shared<java::DesktopActivity>();
        java::JavaPlayer::setCurrentActivity(m_activity);
        // Both shader lists are present by default, so start-up's resource check puts no lines on
        // the overlay. A test of that check removes shaders from here.
        for (auto name : ExtendedComponentSettings::kMinRequiredShaders)
            engine::Shader::add(std::string(name));
        for (auto name : ExtendedComponentSettings::kPotentialRequiredShaders)
            engine::Shader::add(std::string(name));
        // The test has to script and read the same FakeGame that the host will be bound to, so
        // this choice and the module source below must follow the same parameter.
        m_game = GetParam() == Binding::Library ? &nh::test::loadedFakeGame() : &FakeGame::instance();
        m_game->reset();
        const Binding binding = GetParam();
        // The host asks this function for the module when it binds, so it must be set before the
        // launch. It captures the fixture, which is why TearDown clears it.
        NativeLauncherUtilities::setModuleSource([binding, this] {
            return binding == Binding::Library ? NativeModule::fromLibrary(nh::test::fakeGameLibraryPath())
                                               : NativeModule::fromExports(m_game->exports());
        });
        useTable({kProbeRow});
    }
    void TearDown() override {
        // Quitting comes first, so that a host still running makes its terminate call while the
        // nodes, the module source and the fake game are all still there.
        engine::Engine::sendApplicationQuit();
        engine::Engine::shutdown();
        NativeLauncherUtilities::setModuleSource(nullptr);
        java::JavaPlayer::setCurrentActivity(nullptr);
        resetLauncher();
    }

    // The fixture holds the rows, so they last through the launch and until TearDown has put the
    // default table back. Another call replaces the earlier rows.
    void useTable(std::vector<Launcher::FamilyRegistration> rows) {
        m_table = std::move(rows);
        Launcher::setFamilyRegistrations(m_table);
    }

    // The launch component in the first scene; it starts the host as it wakes.
    Main& launch(bool enabled = true) {
        engine::Node& node = engine::Node::create("Launcher");
        // The node is inactive while the component is added, which leaves time to set its enabled
        // flag before it wakes. Activating the node then wakes it, and the whole start-up runs
        // inside that call, so a test sees the result as soon as launch returns.
        node.setActive(false);
        Main* main = node.addComponent<Main>();
        main->setEnabled(enabled);
        node.setActive(true);
        return *main;
    }

    FakeGame& game() { return *m_game; }
    // Null while no interface is running, even if the main entry component is still there; tests
    // check MainEntry::instanceExist for the component itself.
    NativeImplement::NativeInterfaceMain* runtime() { return MainEntry::mainInstance(); }

    FakeGame* m_game = nullptr;
    std::shared_ptr<java::DesktopActivity> m_activity;
    std::vector<Launcher::FamilyRegistration> m_table;
    // A member, so it is already capturing when SetUp and the launch run.
    engine::LogCapture m_log;
};

// GoogleTest finds this by the argument's type and uses it to print the parameter by name in its
// messages.
void PrintTo(Binding binding, std::ostream* out) { *out << (binding == Binding::Library ? "Library" : "InProcess"); }

using nh::test::bindingName;

// Start-up.

TEST_P(LauncherTest, DefaultStartUpCallsTheInitialFunctionWithPourAsync) {
    launch();
    // The emergency function is bound before anything else, so the module has a way to report
    // trouble by the time the initial call comes.
    EXPECT_EQ(game().calls().front(), "RegisterInterfaceEmergency()");
    EXPECT_EQ(countOf(game().calls(), "UnityInterfaceInitial(1,null)"), 1u);
    EXPECT_NE(game().emergency(), nullptr);
    EXPECT_TRUE(Launcher::launchStatus().isInitialed);
    EXPECT_TRUE(InterfaceRegister::InterfaceStatus::methodActive());
    ASSERT_NE(runtime(), nullptr);
    // The initial call itself takes serial 1; productive updates count on from there.
    EXPECT_EQ(MainEntry::interfaceUpdateSerial(), 1);
    EXPECT_FALSE(GUIManager::terminateMode());
    // The streamed front() is evaluated only if the expectation fails, so it is not reached with
    // an empty list.
    EXPECT_TRUE(overlayTexts().empty()) << overlayTexts().front();

    LauncherInterface::MainConfig* config = Launcher::mainConfig();
    ASSERT_NE(config, nullptr);
    const Launcher::ResourcePathDirection roots = config->resourceDirection();
    EXPECT_EQ(roots.assetRoot, "");
    EXPECT_EQ(roots.configRoot, "config/");
    EXPECT_EQ(roots.scriptRoot, "VelkScripts/");
    EXPECT_EQ(roots.coreLaunchConfig, std::optional<std::string>(""));
    EXPECT_EQ(Launcher::bundleEntryNameForcePrefix(), "Assets/ArtResources/");
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kSleepSystemSetting);
    EXPECT_EQ(engine::Application::targetFrameRate(), -1) << "the platform's default rate";
    // The probe family stood in the table and was registered.
    EXPECT_NE(game().find("NativeInterface.ProbeInvoke.Add"), nullptr);
    // The account bridge handed its listener to the activity, the kits and the model are stored.
    ASSERT_NE(m_activity->callbackListener(), nullptr);
    EXPECT_EQ(m_activity->callbackListener()->interfaceName(), "com.quindavel.base.SDKCallbackListener");
    EXPECT_NE(Launcher::runningInterfaces().externalKits, nullptr);
    EXPECT_NE(Launcher::runningInterfaces().thirdPartyModel, nullptr);
    // Even a start that succeeds logs one error with this text.
    EXPECT_EQ(m_log.count(engine::LogLevel::Error, "ApplicationExtenalInterface"), 1u);
}

// The registered names of the default table, in order, as the families' tables list them.
const std::vector<std::string>& goldenRegisteredNames() {
    static const std::vector<std::string> names = namesOfSection("entry points");
    return names;
}

// The argument serves only to deduce the callback types. The pack expands in list order, so the
// result can be compared with the listed section element by element.
template <class... Callbacks>
std::vector<std::string> callbackNames(InterfaceRegister::CallbackList<Callbacks...>) {
    return {std::string(Callbacks::RegisteredName::c_str())...};
}

TEST(RegisteredNamesTest, TheListsHoldEveryEntryPointAndCallbackOnce) {
    const std::vector<std::string>& entries = goldenRegisteredNames();
    // The number has to change together with the list: adding or dropping an entry point fails
    // here. The set in the next check has fewer elements than the list if a name appears twice.
    EXPECT_EQ(entries.size(), 309u);
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), entries.size());
    EXPECT_EQ(callbackNames(InterfaceRegister::NativeCallbacks{}), namesOfSection("callbacks"));
}

TEST_P(LauncherTest, DefaultTableRegistersTheFamiliesInTheirRowsInSlotOrder) {
    // Takes out the probe row that SetUp put in; with it the names would not equal the default
    // list.
    Launcher::setFamilyRegistrations({});
    launch();
    EXPECT_EQ(game().registeredNames(), goldenRegisteredNames());
    EXPECT_EQ(countOf(game().calls(), "UnityInterfaceInitial(1,null)"), 1u);
}

// Every name the module receives at start-up, from every family of the build, has its descriptor
// in the registration index, beside the very function the module got.
TEST_P(LauncherTest, EveryRegisteredNameHasADescriptor) {
    Launcher::setFamilyRegistrations({});
    // Extra families are registered during start-up, so this has to come before the launch.
    InterfaceRegister::addExtraFamily(&nh::test::registerProbeFamily);
    launch();
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(game().registrations().size(), 12u);
    EXPECT_NE(game().find("NativeInterface.ProbeInvoke.EchoText"), nullptr) << "the added family reaches the module";
    for (const FakeGame::Registration& registration : game().registrations()) {
        const InterfaceRegister::RegisteredEntry* entry = InterfaceRegister::findRegisteredEntry(registration.name);
        ASSERT_NE(entry, nullptr) << registration.name;
        EXPECT_NE(entry->signature, nullptr) << registration.name;
        // Compares the function's address, so a descriptor of the right name but for another
        // function fails.
        EXPECT_EQ(entry->function, registration.function) << registration.name;
    }
}

TEST_P(LauncherTest, StartUpCreatesTheEventSystemOnlyWhenTheSceneHasNone) {
    // Two starts in one test: each pass repeats the clean-up of SetUp, because a second start is
    // refused while the first is still initialised.
    for (bool sceneHasOne : {false, true}) {
        SCOPED_TRACE(sceneHasOne ? "scene with an event system" : "scene without");
        engine::Engine::shutdown();
        resetLauncher();
        useTable({kProbeRow});
        game().reset();
        if (sceneHasOne)
            engine::Node::create("Input").addComponent<engine::EventSystem>();
        launch();
        std::vector<std::string> active = rootNames(engine::SceneManager::activeScene());
        // The scene's own event system sits on a node named "Input", so in that pass no root named
        // "EventSystem" may appear. In the other pass start-up adds exactly one.
        EXPECT_EQ(std::count(active.begin(), active.end(), "EventSystem"), sceneHasOne ? 0 : 1);
        ASSERT_NE(engine::EventSystem::current(), nullptr);
        if (!sceneHasOne) {
            auto* input = engine::EventSystem::current()->getComponent<engine::StandaloneInputModule>();
            ASSERT_NE(input, nullptr);
            EXPECT_TRUE(input->forceModuleActive());
        }
        // The manager roots, the overlay and the main entry survive scene loads.
        EXPECT_EQ(rootNames(engine::SceneManager::persistentScene()),
                  (std::vector<std::string>{"GUIManager", "NativeAssetManager", "NativeUIManager", "NativeIOManager",
                                            "NativeInterface"}));
        for (engine::Node* root : engine::SceneManager::persistentScene().roots())
            EXPECT_EQ(root->hideFlags(), engine::HideFlags::DontSave) << root->name();
        // Ends the running interface before the next pass shuts the engine down.
        engine::Engine::sendApplicationQuit();
    }
}

// What start-up has done when a row of the family table runs, and when the native module's
// initial call comes.
struct StartUpMoment {
    // Stays 0 when there is no event system at that moment; the test requires another value before
    // it compares creation orders.
    int32_t eventSystemNode = 0;
    std::vector<std::pair<std::string, int32_t>> persistentRoots; // name, creation order
    size_t registeredNames = 0;
    bool bundleFetchersInstalled = false;
    NativeImplement::RuntimeContextMode contextMode = NativeImplement::RuntimeContextMode::RegularSingle;
    bool mainEntryExists = false;
    bool customEventRouteExists = false;
};
// Filled by the first row, the last row and the initial call, in that order. The rows' functions
// capture nothing, so they reach this list, and the game below, through file-level variables.
std::vector<StartUpMoment> s_moments;

// Stands for the built-in resource creator the default strategy had before start-up.
std::unique_ptr<ExtendedComponentSettings::AssetFetcher> resourceCreatorBeforeStartUp(std::string_view) {
    // Never needs to make anything: takeMoment looks for it in the strategy to tell whether
    // start-up has replaced it.
    return nullptr;
}

// Reads the host's state without changing it, so it can be taken in the middle of start-up. The
// test calls it from inside rows, from the module's initial call and after the launch.
StartUpMoment takeMoment(FakeGame& game) {
    StartUpMoment moment;
    if (engine::EventSystem* events = engine::EventSystem::current())
        moment.eventSystemNode = events->node().instanceId();
    for (engine::Node* root : engine::SceneManager::persistentScene().roots())
        moment.persistentRoots.emplace_back(root->name(), root->instanceId());
    moment.registeredNames = game.registrations().size();
    const auto* creator =
        ExtendedComponentSettings::GetDefaultAssetStrategy().getLoaderCreator(engine::Texture::staticType());
    // target gives null when the stored callable is of another type, so this is true once
    // something else has replaced the plain function. It tells types apart and not addresses:
    // another plain function with the same signature would still count as not installed.
    moment.bundleFetchersInstalled =
        creator != nullptr && creator->target<decltype(&resourceCreatorBeforeStartUp)>() == nullptr;
    moment.contextMode = MainEntry::contextMode();
    moment.mainEntryExists = MainEntry::instanceExist();
    moment.customEventRouteExists = CustomPendingCollection::customEventCall() != nullptr;
    return moment;
}

FakeGame* s_momentGame = nullptr;

// The steps of start-up happen in their order: the event system, the three managers, every family
// of the table, the bundle fetchers, the context mode, the main entry node with the initial call,
// and the route of the scene components' custom events last.
TEST_P(LauncherTest, StartUpRunsItsStepsInOrder) {
    // The list outlives a test and this one runs under both bindings, so moments of the earlier
    // run must go before they are indexed by position.
    s_moments.clear();
    s_momentGame = &game();
    std::vector<Launcher::FamilyRegistration> rows;
    rows.push_back({"ExpFirst", [](Launcher::ImplementationObjects&) { s_moments.push_back(takeMoment(*s_momentGame)); }});
    // Puts the default table back first, so that the loop copies its rows and not the probe row of
    // SetUp. The copy goes between a first and a last row that record the state around them.
    Launcher::setFamilyRegistrations({});
    for (const Launcher::FamilyRegistration& row : Launcher::familyRegistrations())
        rows.push_back(row);
    // One less for the recording row in front. It is taken before the last recording row is added,
    // so it counts the default families alone.
    const size_t families = rows.size() - 1;
    rows.push_back({"ExpLast", [](Launcher::ImplementationObjects&) { s_moments.push_back(takeMoment(*s_momentGame)); }});
    useTable(rows);
    // Placed before the launch so that the recorded moments can tell "not yet replaced" from
    // "replaced by the bundle fetchers".
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(),
                                                                          &resourceCreatorBeforeStartUp);
    game().exportWidgetEventRecorder();
    engine::Node& sender = engine::Node::create("sender");
    NvObjectIndex::specifyHandleCode(&sender, "hSender");
    auto* call = sender.addComponent<CustomWidgetCall>();
    // Runs inside the module's initial call. It takes the third moment and then sends an event at
    // a time when the route for custom events is still missing.
    game().onInitial = [call](FakeGame& game, int32_t, const char*) {
        s_moments.push_back(takeMoment(game));
        CustomWidgetCall::sendForSpecifiedComponent(call, std::nullopt, "Early", "dropped");
        return true;
    };

    launch();
    const StartUpMoment after = takeMoment(game());
    CustomWidgetCall::sendForSpecifiedComponent(call, std::nullopt, "Late", "kept");

    ASSERT_EQ(s_moments.size(), 3u);
    const StartUpMoment& first = s_moments[0];
    const StartUpMoment& last = s_moments[1];
    const StartUpMoment& initial = s_moments[2];
    // Before the first family: the event system, then the three managers in their order, nothing
    // registered.
    ASSERT_NE(first.eventSystemNode, 0);
    std::vector<std::string> managerNames;
    // Starts from the event system's id, so the first manager must come after it and each later
    // manager after the one before.
    int32_t previous = first.eventSystemNode;
    for (const auto& [name, order] : first.persistentRoots) {
        // The overlay's node is persistent too, but its place in the order is not part of this
        // check.
        if (name == "GUIManager")
            continue;
        managerNames.push_back(name);
        EXPECT_LT(order, previous) << name; // nodes made at run time are numbered downwards
        previous = order;
    }
    EXPECT_EQ(managerNames, (std::vector<std::string>{"NativeAssetManager", "NativeUIManager", "NativeIOManager"}));
    EXPECT_EQ(first.registeredNames, 0u);
    // After the last family: every family registered, nothing later done yet.
    EXPECT_GT(families, 0u);
    // The two recording rows register nothing, so the count equals the default list exactly.
    EXPECT_EQ(last.registeredNames, goldenRegisteredNames().size());
    for (const StartUpMoment* moment : {&first, &last}) {
        // Neither moment may show a later step: seeing one here would mean it had moved ahead of
        // the families.
        EXPECT_FALSE(moment->bundleFetchersInstalled);
        EXPECT_EQ(moment->contextMode, NativeImplement::RuntimeContextMode::RegularSingle);
        EXPECT_FALSE(moment->mainEntryExists);
        EXPECT_FALSE(moment->customEventRouteExists);
    }
    // The initial call: fetchers, context mode and main entry in place, the route not yet.
    EXPECT_TRUE(initial.bundleFetchersInstalled);
    EXPECT_EQ(initial.contextMode, NativeImplement::RuntimeContextMode::PourAsync);
    EXPECT_TRUE(initial.mainEntryExists);
    EXPECT_FALSE(initial.customEventRouteExists);
    EXPECT_EQ(countOf(game().calls(), "UnityInterfaceInitial(1,null)"), 1u);
    EXPECT_TRUE(after.customEventRouteExists);
    // The event sent before the route was dropped; the one after reached the module.
    ASSERT_EQ(game().widgetEvents().size(), 1u);
    // Without a target list the code is just the prefix and the event's name. With one, the list
    // stands between them in braces, as the test of the route shows.
    EXPECT_EQ(game().widgetEvents()[0].code, std::optional<std::string>("<VelkInvoke>Late"));
    EXPECT_EQ(game().widgetEvents()[0].text, std::optional<std::string>("kept"));

    // The strategy outlives the test, so the creator is taken out again for the tests that follow.
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(), nullptr);
    s_momentGame = nullptr;
}

TEST_P(LauncherTest, OlderPersistentRootsAreReplaced) {
    // A root with a manager's name left over from before. Start-up must replace it, but must not
    // touch the node of the same name below "Holder", which is followed by the second weak
    // reference.
    engine::Node& staleNode = engine::Node::create("NativeIOManager");
    engine::SceneManager::dontDestroyOnLoad(staleNode);
    engine::WeakRef<engine::Node> stale(staleNode);
    engine::WeakRef<engine::Node> child(engine::Node::create("NativeIOManager", &engine::Node::create("Holder")));
    launch();
    // A weak reference turns false once its node is gone, so this shows that the destruction is
    // only requested during the launch; the step then carries it out.
    EXPECT_TRUE(stale); // destroyed at the end of the frame
    engine::Engine::step(0.1f);
    EXPECT_FALSE(stale);
    EXPECT_TRUE(child); // not a root: left alone
    ASSERT_NE(NativeIOManager::getInstance(), nullptr);
    EXPECT_EQ(NativeCoroutine::routineHost(), NativeIOManager::getInstance());
    // With the managers in place, asking for an initial instance again answers false.
    EXPECT_FALSE(NativeIOManager::InitialInstance());
    EXPECT_FALSE(NativeAssetManager::InitialInstance());
    EXPECT_FALSE(NativeUIManager::InitialInstance());
}

// Launch components whose own type fails the self-check: one does not see Main's private
// property, the other has its own of the wrong type.
class MainWithoutChecker : public Main {
    ENGINE_OBJECT(MainWithoutChecker)
};
class MainWithNumberChecker : public Main {
    ENGINE_OBJECT(MainWithNumberChecker)
public:
    int32_t numberChecker() const { return 0; }
    // Uses the name that the self-check looks up, but the getter returns a number. The check
    // therefore finds a property and fails on its type, where the other component fails because it
    // finds none.
    static void registerMembers(engine::MemberTable<MainWithNumberChecker>& table) {
        table.property("propertyChecker", &MainWithNumberChecker::numberChecker);
    }
};

template <class T>
void launchAs() {
    // As a template it gives one plain function per component type, which the rows below can
    // store. The node is active, so the component wakes and starts up as soon as it is added.
    engine::Node::create("Launcher").addComponent<T>();
}

TEST_P(LauncherTest, ReflectionSelfCheckFailureStopsStartUp) {
    struct Row {
        const char* name;
        void (*launch)();
        const char* line;
    };
    for (const Row& row : {Row{"missing", &launchAs<MainWithoutChecker>, "System Reflection Property Check Failed"},
                           Row{"not text", &launchAs<MainWithNumberChecker>,
                               "System Reflection Property Type Unmatched"}}) {
        SCOPED_TRACE(row.name);
        engine::Engine::shutdown();
        resetLauncher();
        useTable({kProbeRow});
        game().reset();
        // The line is checked by the increase in its count, so the result does not depend on what
        // the overlay holds already.
        const size_t before = countOf(overlayTexts(), row.line);
        row.launch();
        EXPECT_EQ(countOf(overlayTexts(), row.line), before + 1);
        EXPECT_NE(GUIManager::instance(), nullptr);
        EXPECT_TRUE(game().calls().empty());
        EXPECT_FALSE(MainEntry::instanceExist());
        // The prefix is set from the configuration during a normal start. That it is still empty
        // shows that the self-check ends start-up before that step.
        EXPECT_EQ(Launcher::bundleEntryNameForcePrefix(), "");
    }
}

TEST_P(LauncherTest, DisabledLaunchComponentOnlyLogs) {
    launch(false);
    const auto lines = GUILog::getAllItems();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->text(), "Native Launcher Is Disabled!");
    EXPECT_EQ(lines[0]->rank(), GUILogRank::Log);
    EXPECT_EQ(lines[0]->color(), engine::Color(1, 0.92156863f, 0.015686275f, 1));
    // The overlay is made even for a disabled component, which is how the line can be shown. The
    // module is left alone: not even the emergency binding is called.
    EXPECT_NE(GUIManager::instance(), nullptr);
    EXPECT_TRUE(game().calls().empty());
    EXPECT_FALSE(MainEntry::instanceExist());
}

TEST_P(LauncherTest, MissingLibraryFailsTheEmergencyBindingAndNothingStarts) {
    // Replaces the source set by SetUp, under both bindings, so the start fails the same way in
    // each.
    NativeLauncherUtilities::setModuleSource([] { return NativeModule::fromLibrary("/nonexistent/libgame.so"); });
    launch();
    const auto texts = overlayTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("(std::runtime_error)")) << texts[0];
    EXPECT_NE(texts[0].find("/nonexistent/libgame.so"), std::string::npos) << texts[0];
    // The first item is the newest, and here the only one.
    EXPECT_EQ(GUILog::getAllItems()[0]->rank(), GUILogRank::Fatal);
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    // The emergency binding comes before the managers are made, so its failure leaves none of
    // them. The overlay exists already and shows the error.
    EXPECT_EQ(NativeIOManager::getInstance(), nullptr);
    EXPECT_FALSE(MainEntry::instanceExist());
    EXPECT_NE(GUIManager::instance(), nullptr);
}

TEST_P(LauncherTest, TheCustomEventRouteIsInstalledLastAlsoWhenStartingFailed) {
    EXPECT_EQ(CustomPendingCollection::customEventCall(), nullptr);
    game().exportWidgetEventRecorder();
    launch();
    ASSERT_NE(CustomPendingCollection::customEventCall(), nullptr);
    engine::Node& sender = engine::Node::create("sender");
    NvObjectIndex::specifyHandleCode(&sender, "hSender");
    CustomWidgetCall::sendForSpecifiedComponent(sender.addComponent<CustomWidgetCall>(), "a;b", "Open", "x");
    // The separator in "a;b" becomes a comma and the list is quoted, so "a;b" and "Open" give
    // "<VelkInvoke>{`a,b`}Open". The last argument "x" travels apart as the event's text.
    EXPECT_EQ(game().widgetEvents(),
              (std::vector<FakeGame::WidgetEvent>{{"hSender", 0, "x", 0, "<VelkInvoke>{`a,b`}Open", 0}}));

    // Cleared by hand so that the check at the end cannot pass on the route left by the first
    // start.
    CustomPendingCollection::setCustomEventCall(nullptr);
    engine::Engine::sendApplicationQuit();
    engine::Engine::shutdown();
    resetLauncher();
    NativeLauncherUtilities::setModuleSource([] { return NativeModule::fromLibrary("/nonexistent/libgame.so"); });
    launch();
    EXPECT_FALSE(MainEntry::instanceExist());
    // The start failed at its first binding, yet the route is in place: installing it does not
    // depend on the result of the steps before.
    EXPECT_NE(CustomPendingCollection::customEventCall(), nullptr);
}

TEST_P(LauncherTest, MissingShadersAreShownAndStartUpGoesOn) {
    engine::Shader::remove("Custom/UI/Monochrome");
    engine::Shader::remove("Hidden/Custom/BlurEffectConeTap");
    launch();
    const auto texts = overlayTexts();
    // Three lines are compared, in order: the heading and then one for each missing shader. More
    // lines may follow them.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Extended component resource check failed!");
    EXPECT_EQ(texts[1], "Shader \"Custom/UI/Monochrome\" not found!");
    EXPECT_EQ(texts[2], "Shader \"Hidden/Custom/BlurEffectConeTap\" not found!");
    EXPECT_EQ(countOf(game().calls(), "UnityInterfaceInitial(1,null)"), 1u);
}

TEST_P(LauncherTest, RegistrationFailurePartWayRefusesTheInitialCall) {
    // The probe row before the failure shows that its names stay registered; the row after it
    // fails the test if it runs at all.
    useTable({kProbeRow, kFailingRow, {"ExpNever", [](Launcher::ImplementationObjects&) {
                                           ADD_FAILURE() << "a row after the failure ran";
                                       }}});
    launch();
    EXPECT_NE(game().find("NativeInterface.ProbeInvoke.EchoText"), nullptr);
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    // The main entry is created in spite of the failure. It finds the gate closed, shows the
    // second message and makes no initial call.
    EXPECT_TRUE(MainEntry::instanceExist());
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"Register Interface Invoke Failed: broken family",
                                                        "Interface Initial Failed Or Launch Config Not Set!"}));
    engine::Engine::step(0.1f); // the main entry starts and tries once more
    EXPECT_EQ(countOf(overlayTexts(), "Interface Initial Failed Or Launch Config Not Set!"), 2u);
    // Both attempts are stopped inside the host, so the module sees neither an initial call nor an
    // update.
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInitial"), 0u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 0u);
}

// The reset puts every process-wide state of the host back to its start, whatever a run left.
TEST_P(LauncherTest, ResetPutsTheHostBackToItsStart) {
    InterfaceRegister::addExtraFamily(&nh::test::registerProbeFamily);
    launch();
    engine::Engine::step(1.0f / 60.0f);
    ASSERT_NE(runtime(), nullptr);
    // From here each piece of state is moved away from its starting value, and the requirements
    // among these lines confirm that it really moved. Without that the expectations after the
    // reset could pass with a reset that does nothing.
    GUIManager::setTerminateMode(true);
    GUIManager::setShowStat(true);
    GUIFatal::create("left over", engine::Color::red());
    InterfaceRegisterUtility::interfaceExpectionHandlers.add([](const std::exception_ptr&, std::string_view) {});
    // The action must be dropped by the reset and not run later; if it ever runs, it fails the
    // test.
    NativeCoroutine::asyncOrderInstantDelegate([] { ADD_FAILURE() << "a queued action survived the reset"; });
    Launcher::setBundleUnloadRelative(true);
    MainEntry::setContextMode(NativeImplement::RuntimeContextMode::WithoutService);
    NativeAssetManager::setLastError("left over");
    ASSERT_TRUE(NvObjectIndex::ensureHandleCode(&engine::Node::create("handled")).has_value());
    ASSERT_GT(NvObjectIndex::registeredCount(), 0u);
    engine::Node::create("mixers").addComponent<AudioMixerInitializer>();
    ASSERT_TRUE(AudioMixerInitializer::hasMap());
    CustomPendingStuffer::initialCustomPending();
    ASSERT_NE(CustomPendingCollection::customEventCall(), nullptr);
    ASSERT_NE(NativeAssembly::registerShotcut(std::string("Go"), std::nullopt, std::string("Main")), nullptr);

    Launcher::resetProcessForTesting();

    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    EXPECT_EQ(Launcher::mainConfig(), nullptr);
    EXPECT_FALSE(Launcher::bundleUnloadRelative());
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    EXPECT_EQ(NativeInterface::BaseConfig::mainFunctions(), nullptr);
    EXPECT_FALSE(GUIManager::terminateMode());
    EXPECT_FALSE(GUIManager::showStat());
    EXPECT_EQ(GUIManager::instance(), nullptr);
    EXPECT_TRUE(GUILog::getAllItems().empty());
    EXPECT_TRUE(GUIItem::getRootItems().empty());
    EXPECT_TRUE(InterfaceRegisterUtility::interfaceExpectionHandlers.empty());
    EXPECT_TRUE(InterfaceRegister::registeredEntries().empty());
    EXPECT_EQ(NativeImplement::FrameCacheList::running(), nullptr);
    EXPECT_EQ(NativeImplement::CoTaskBuffCache::debugSummary().blocks, 0);
    EXPECT_EQ(MainEntry::instance(), nullptr);
    EXPECT_EQ(MainEntry::contextMode(), NativeImplement::RuntimeContextMode::RegularSingle);
    EXPECT_EQ(NativeCoroutine::routineHost(), nullptr);
    EXPECT_TRUE(engine::SceneManager::activeScene().roots().empty());
    EXPECT_TRUE(engine::SceneManager::persistentScene().roots().empty());
    EXPECT_EQ(NativeAssetManager::lastError(), std::nullopt);
    EXPECT_EQ(NvObjectIndex::registeredCount(), 0u);
    EXPECT_FALSE(AudioMixerInitializer::hasMap());
    EXPECT_EQ(CustomPendingCollection::customEventCall(), nullptr);
    EXPECT_EQ(NativeAssembly::getRegisteredShotcutType("Go"), nullptr);
    // Gives a queued action that survived the reset its chance to run and report itself.
    NativeCoroutine::updateDisposedCoroutine();
    // Started again, the host registers its own families only: the extra family is gone.
    game().reset();
    Launcher::setFamilyRegistrations({});
    launch();
    EXPECT_EQ(game().find("NativeInterface.ProbeInvoke.Add"), nullptr);
    EXPECT_NE(game().find("NativeInterface.GUIInvoke.DebugLog"), nullptr);
}

TEST_P(LauncherTest, SecondStartWhileInitialisedIsRefused) {
    launch();
    // The main configuration is valid here, so the refusal comes from the host being initialised
    // already.
    EXPECT_THROW(Launcher::InitialGameSystem(Launcher::runningInterfaces().mainConfig, nullptr, nullptr),
                 std::logic_error);
    Launcher::TerminateGameSystemForce(true);
    // After the stop the host may start again, but a missing main configuration is refused with
    // the same kind of exception.
    EXPECT_THROW(Launcher::InitialGameSystem(nullptr, nullptr, nullptr), std::logic_error);
}

TEST_P(LauncherTest, MissingKitsAndModelAreWarnings) {
    launch(); // provides the three interfaces
    const Launcher::NativeLaunchInterfaces stored = Launcher::runningInterfaces();
    struct Row {
        bool kits, model;
        std::optional<std::string> desc;
    };
    // With both missing, only the model is named: there is one description, and the model's text
    // wins over the kits' text.
    for (const Row& row : {Row{true, true, std::nullopt}, Row{false, true, "External Kits Not Set"},
                           Row{true, false, "Third party model not set"}, Row{false, false, "Third party model not set"}}) {
        Launcher::NativeLaunchInterfaces config{stored.mainConfig, row.kits ? stored.externalKits : nullptr,
                                                row.model ? stored.thirdPartyModel : nullptr};
        // Starts with old text so that the row with nothing missing proves that the description is
        // cleared and not merely left alone.
        std::optional<std::string> desc = "stale";
        EXPECT_TRUE(Launcher::checkLaunchConfig(config, desc));
        EXPECT_EQ(desc, row.desc);
        // A missing main configuration outranks the warnings: the check answers false, and its
        // text replaces whatever the row would have given.
        config.mainConfig = nullptr;
        EXPECT_FALSE(Launcher::checkLaunchConfig(config, desc));
        EXPECT_EQ(desc, std::optional<std::string>("Native Main Function Method Not Defined"));
    }
}

TEST_P(LauncherTest, RestartAfterAForcedStopShowsMissingInterfacesAsWarnings) {
    launch();
    // Taken before the stop, because the restart needs the same configuration afterwards.
    auto config = Launcher::runningInterfaces().mainConfig;
    Launcher::TerminateGameSystemForce(true);
    Launcher::InitialGameSystem(config, nullptr, nullptr);
    // Missing kits and model do not prevent the restart. The overlay shows one line, which names
    // the model only, and the module gets its second initial call.
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"Interface Initial Detected Warnings: Third party model not set"}));
    EXPECT_EQ(GUILog::getAllItems()[0]->rank(), GUILogRank::Warning);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInitial"), 2u);
    EXPECT_NE(runtime(), nullptr);
}

// The frame loop.

TEST_P(LauncherTest, BuffersLiveUntilTheProductiveUpdateAfterTheirOwn) {
    // Each call makes one buffer through the probe family and hands it to the module to check.
    auto makeBuffer = [](FakeGame& g) {
        // The game keeps the buffer and checks it later, so a release that comes too early shows
        // up in bufferFaults.
        g.hold(g.call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText", NhStrZeroTrmt{"buffer"}));
    };
    // What each update reports as its count. The 0 makes the second update unproductive: the
    // serial stays and nothing is released.
    std::vector<int32_t> counts = {1, 0, 1, 1};
    size_t frame = 0;
    game().onInitial = [&](FakeGame& g, int32_t, const char*) {
        makeBuffer(g);
        return true;
    };
    game().onUpdate = [&](FakeGame& g, bool, float, int32_t& count) {
        makeBuffer(g);
        count = counts.at(frame++);
        return true;
    };
    launch();
    ASSERT_NE(runtime(), nullptr);
    // (serial after the frame, buffers held after the frame)
    std::vector<std::pair<int64_t, size_t>> timeline;
    timeline.emplace_back(MainEntry::interfaceUpdateSerial(), runtime()->frameCaches().size());
    for (size_t i = 0; i < counts.size(); ++i) {
        engine::Engine::step(0.1f);
        timeline.emplace_back(MainEntry::interfaceUpdateSerial(), runtime()->frameCaches().size());
    }
    // The initial call's buffer gives (1, 1). The first update adds one and releases that one: (2,
    // 1). The second reports 0, so its buffer piles up: (2, 2). The third adds one and releases
    // the first update's: (3, 2). The fourth releases those of the second and third together and
    // keeps its own: (4, 1).
    EXPECT_EQ(timeline, (std::vector<std::pair<int64_t, size_t>>{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 1}}));
    EXPECT_TRUE(game().bufferFaults().empty()) << game().bufferFaults().front();
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce(1,"), 4u);
}

TEST_P(LauncherTest, UpdatesGetTheFrameTimeScaledByTheTimeScale) {
    struct Row {
        float timeScale;
        float expected;
    };
    // Each step lasts 0.1 s, so a scale of 2 hands over 0.2. A scale of 0 hands over 0, but the
    // update is still called, as the count of received values shows.
    const Row rows[] = {{1.0f, 0.1f}, {0.0f, 0.0f}, {2.0f, 0.2f}};
    std::vector<float> received;
    game().onUpdate = [&](FakeGame&, bool, float deltaTime, int32_t&) {
        received.push_back(deltaTime);
        return true;
    };
    launch();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timeScale);
        engine::Time::setTimeScale(row.timeScale);
        engine::Engine::step(0.1f);
        ASSERT_FALSE(received.empty());
        EXPECT_FLOAT_EQ(received.back(), row.expected);
    }
    EXPECT_EQ(received.size(), std::size(rows));
    // The scale is engine-wide and would otherwise slow or speed up later tests.
    engine::Time::setTimeScale(1.0f);
}

TEST_P(LauncherTest, TerminateModeStopsReleasingAfterTheUpdateThatEnteredIt) {
    int frame = 0;
    game().onUpdate = [&](FakeGame& g, bool, float, int32_t& count) {
        g.hold(g.call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText", NhStrZeroTrmt{"x"}));
        // The mode changes in the middle of the second update, after that update has made its
        // buffer.
        if (++frame == 2)
            GUIManager::setTerminateMode(true); // what the disconnect-as-error entry point does
        count = 1;
        return true;
    };
    launch();
    std::vector<int64_t> serials;
    for (int i = 0; i < 4; ++i) {
        engine::Engine::step(0.1f);
        serials.push_back(MainEntry::interfaceUpdateSerial());
    }
    // The serial is 1 after the initial call. The first update makes it 2, and the second still
    // makes it 3 although it entered terminate mode; after that it stands still while the updates
    // go on.
    EXPECT_EQ(serials, (std::vector<int64_t>{2, 3, 3, 3}));
    // The buffers of the second, third and fourth updates. The second update still released the
    // first one's buffer; nothing has been released since.
    EXPECT_EQ(runtime()->frameCaches().size(), 3u); // piled up since terminate mode
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 4u);
    Launcher::TerminateGameSystemForce(false);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_TRUE(game().bufferFaults().empty());
}

TEST_P(LauncherTest, InitialFalseIsTriedOnceMoreAtStartAndTerminatesNothing) {
    // The module declines to start. Unlike a failed call, this sets terminate mode and closes the
    // gate for further calls.
    game().onInitial = [](FakeGame&, int32_t, const char*) { return false; };
    launch();
    EXPECT_EQ(runtime(), nullptr);
    EXPECT_TRUE(GUIManager::terminateMode());
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    // One line comes from the launch and one from the first step, when the main entry starts. The
    // second step adds none, so there is no third try.
    EXPECT_EQ(countOf(overlayTexts(), "Interface Terminated By Initial"), 2u);
    EXPECT_EQ(m_log.count(engine::LogLevel::Warning, "Interface Terminated By Initial"), 2u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInitial"), 2u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 0u);
    // The module never accepted the start, so there is nothing for it to terminate.
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate"), 0u);
}

TEST_P(LauncherTest, UpdateFalseTerminatesOnceAndNoFurtherUpdateRuns) {
    int frame = 0;
    game().onUpdate = [&](FakeGame&, bool, float, int32_t& count) {
        count = 1;
        // The third update answers false. The loop below makes six steps, so three of them would
        // show an update that ran after the end.
        return ++frame < 3;
    };
    launch();
    for (int i = 0; i < 6; ++i)
        engine::Engine::step(0.1f);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 3u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate"), 1u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_EQ(countCalls(game(), "RegisterInterfaceClear()"), 1u);
    // Terminate comes before the clean-up.
    const auto& calls = game().calls();
    // The positions in the call list are compared: terminate has to stand before the clear, while
    // the module can still use what it got.
    EXPECT_LT(std::find(calls.begin(), calls.end(), "UnityInterfaceTerminate(1)"),
              std::find(calls.begin(), calls.end(), "RegisterInterfaceClear()"));
    EXPECT_EQ(countOf(overlayTexts(), "Interface Terminated By Update"), 1u);
    EXPECT_TRUE(GUIManager::terminateMode());
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    // The component stays on its node after the interface has ended; only the running instance is
    // gone.
    EXPECT_TRUE(MainEntry::instanceExist());
    EXPECT_EQ(runtime(), nullptr);
    // A forced stop after that end makes no terminate call.
    Launcher::TerminateGameSystemForce(true);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate"), 1u);
}

TEST_P(LauncherTest, ThrownUpdateIsShownAndTerminates) {
    if (GetParam() == Binding::Library)
        GTEST_SKIP() << "a module that lacks an export is built in-process only";
    // A copy, so the fake game's own table keeps the function and later tests are not affected.
    NhModuleExports exports = game().exports();
    exports.UnityInterfaceInvokeOnce = nullptr; // the call fails inside the host
    NativeLauncherUtilities::setModuleSource([exports] { return NativeModule::fromExports(exports); });
    launch();
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    const auto texts = overlayTexts();
    // Two steps but one line: the failed update ended the interface, so the second step does not
    // try again.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("Interface Update Failed: ")) << texts[0];
    // An update that throws does not enter terminate mode, whereas one that answers false does.
    // Both lead to one terminate call.
    EXPECT_FALSE(GUIManager::terminateMode());
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_EQ(runtime(), nullptr);
}

TEST_P(LauncherTest, ThrownInitialLeavesTheGateOpenAndThrownTerminateStillCleansUp) {
    if (GetParam() == Binding::Library)
        GTEST_SKIP() << "a module that lacks an export is built in-process only";
    struct Row {
        const char* name;
        bool initialMissing;
    };
    for (const Row& row : {Row{"initial", true}, Row{"terminate", false}}) {
        SCOPED_TRACE(row.name);
        engine::Engine::shutdown();
        resetLauncher();
        useTable({kProbeRow});
        game().reset();
        // Each row takes away one function, so exactly one of the two calls fails inside the host
        // while the rest of the run is normal.
        NhModuleExports exports = game().exports();
        if (row.initialMissing)
            exports.UnityInterfaceInitial = nullptr;
        else
            exports.UnityInterfaceTerminate = nullptr;
        NativeLauncherUtilities::setModuleSource([exports] { return NativeModule::fromExports(exports); });
        const size_t linesBefore = GUILog::getAllItems().size();
        launch();
        if (row.initialMissing) {
            EXPECT_EQ(runtime(), nullptr);
            // An initial call that throws leaves the gate open; one that answers false closes it.
            EXPECT_TRUE(InterfaceRegister::InterfaceStatus::methodActive());
            ASSERT_GT(GUILog::getAllItems().size(), linesBefore);
            // Items are listed newest first, so index 0 is the line this launch has just added.
            const std::string newest = GUILog::getAllItems()[0]->text();
            EXPECT_TRUE(newest.starts_with("Interface Initial Failed: ")) << newest;
        } else {
            ASSERT_NE(runtime(), nullptr);
            // Quitting makes the terminate call, which fails here. The checks after it show that
            // the gate is closed and the launch status cleared all the same.
            engine::Engine::sendApplicationQuit();
            EXPECT_TRUE(GUILog::getAllItems()[0]->text().starts_with("Interface Terminate Failed: "));
            EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
            EXPECT_FALSE(Launcher::launchStatus().isInitialed);
            EXPECT_EQ(m_log.count(engine::LogLevel::Warning, "Interface Terminate Failed: "), 1u);
        }
        engine::Engine::sendApplicationQuit();
    }
}

TEST_P(LauncherTest, PrivateDataPathFollowsTheResourcePattern) {
    EXPECT_EQ(Launcher::privateDataPath(), engine::Application::dataPath()); // no configuration yet
    launch();
    EXPECT_EQ(Launcher::privateDataPath(), "jar:file://" + engine::Application::dataPath() + "!/assets");
}

// In editor mode the private data lies beside the project's "Assets" folder.
TEST_P(LauncherTest, PrivateDataPathInEditorModeIsTheProjectFolder) {
    const engine::StandardPaths saved = engine::Application::paths();
    // Stored directly, without a launch: the path depends on the stored configuration, not on a
    // running host.
    Launcher::storeRunningInterfaces({std::make_shared<nh::test::EditorConfig>(), nullptr, nullptr});
    // A closing "/Assets" is cut off, with exact case and only if something stands before it. A
    // trailing slash means that the path no longer ends in the folder's name, so it is kept whole.
    const std::pair<std::string, std::string> rows[] = {
        {"/work/game/Assets", "/work/game"},
        {"/Assets", "/Assets"}, // nothing before the folder: kept whole
        {"/work/game/assets", "/work/game/assets"},
        {"/work/game/Assets/", "/work/game/Assets/"},
    };
    for (const auto& [dataPath, expected] : rows) {
        engine::StandardPaths paths = saved;
        paths.dataPath = dataPath;
        engine::Application::setPaths(paths);
        EXPECT_EQ(Launcher::privateDataPath(), expected) << dataPath;
    }
    // The paths are shared by the whole process, so they are put back for later tests.
    engine::Application::setPaths(saved);
}

TEST_P(LauncherTest, MessageBoxGoesThroughTheStoredKit) {
    NativeLauncherUtilities::showMessageBox("before", "start-up"); // no kit: nothing
    launch();
    NativeLauncherUtilities::showMessageBox("Title", "Content");
    EXPECT_EQ(m_activity->callTexts().back(), "showPlatformMessageBox(\"Title\",\"Content\")");
    EXPECT_EQ(m_activity->calls().size(), 2u); // the listener, then the box
}

TEST_P(LauncherTest, ForcedStopFromInsideAnUpdateEndsTheInterfaceSafely) {
    game().onUpdate = [](FakeGame&, bool, float, int32_t& count) {
        // The stop arrives while the host is still inside the update call, so the host has to come
        // back through its own update code after the interface has ended.
        Launcher::TerminateGameSystemForce(false); // what the exit helper does, here mid-update
        count = 1;
        return true;
    };
    launch();
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    // The second step makes no further update, and the stop together with the interrupted update
    // still gives a single terminate call.
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 1u);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_FALSE(MainEntry::instanceExist());
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
}

TEST_P(LauncherTest, QuitTerminatesTheRunningInterface) {
    launch();
    engine::Engine::step(0.1f);
    engine::Engine::sendApplicationQuit();
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_EQ(countCalls(game(), "RegisterInterfaceClear()"), 1u);
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    // The engine is stepped once more after the quit to show that the ended interface gets no
    // further update.
    engine::Engine::step(0.1f);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 1u);
}

void focusCallback(NhBool focus);
void pauseCallback(NhBool pause);
// The exported callbacks are plain functions with no captured state, so they record what they
// receive here.
std::vector<std::string> s_focusPause;
void focusCallback(NhBool focus) { s_focusPause.push_back("focus " + std::to_string(int(focus))); }
void pauseCallback(NhBool pause) { s_focusPause.push_back("pause " + std::to_string(int(pause))); }

TEST(LauncherFocus, FocusAndPauseReachTheModuleOnlyWhileItRuns) {
    // This test does not use the LauncherTest fixture, so it sets up and takes down the engine,
    // activity and module source itself, in the same order.
    engine::Engine::shutdown();
    resetLauncher();
    auto activity = std::make_shared<java::DesktopActivity>();
    java::JavaPlayer::setCurrentActivity(activity);
    FakeGame& game = FakeGame::instance();
    game.reset();
    game.exportCallback("NativeInterface.SystemsInvoke.OnApplicationFocus", &focusCallback);
    game.exportCallback("NativeInterface.SystemsInvoke.OnApplicationPause", &pauseCallback);
    NativeLauncherUtilities::setModuleSource([&] { return NativeModule::fromExports(game.exports()); });
    const Launcher::FamilyRegistration rows[] = {kProbeRow};
    Launcher::setFamilyRegistrations(rows);
    // The first start is declined, so the host exists but is not running when the first focus
    // change arrives.
    game.onInitial = [](FakeGame&, int32_t, const char*) { return false; };
    engine::Node::create("Launcher").addComponent<Main>();
    engine::Engine::sendApplicationFocus(false); // not started: nothing
    game.onInitial = nullptr;
    // With the handler gone the module accepts, so this second attempt brings the interface up and
    // the next two changes are passed on.
    MainEntry::OnMainInitial();
    engine::Engine::sendApplicationFocus(true);
    engine::Engine::sendApplicationPause(true);
    Launcher::TerminateGameSystemForce(true);
    engine::Engine::step(0.1f);
    engine::Engine::sendApplicationPause(false); // ended: nothing
    // Four changes were sent; the ones before the start and after the stop are dropped and not
    // kept for later.
    EXPECT_EQ(s_focusPause, (std::vector<std::string>{"focus 1", "pause 1"}));
    engine::Engine::shutdown();
    NativeLauncherUtilities::setModuleSource(nullptr);
    java::JavaPlayer::setCurrentActivity(nullptr);
}

// The forced stop.

TEST_P(LauncherTest, ForcedStopTwiceTerminatesOnce) {
    launch();
    engine::Engine::step(0.1f);
    // Ends the interface at once, although the component itself goes with the next step.
    Launcher::TerminateGameSystemForce(false);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate(1)"), 1u);
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    engine::Engine::step(0.1f); // the main entry component goes; its node stays
    EXPECT_FALSE(MainEntry::instanceExist());
    EXPECT_NE(engine::Node::find("NativeInterface"), nullptr);
    Launcher::TerminateGameSystemForce(false);
    // The module stopped already: the host calls its terminate at most once per start.
    EXPECT_EQ(countCalls(game(), "UnityInterfaceTerminate"), 1u);
    engine::Engine::step(0.1f);
    EXPECT_EQ(countCalls(game(), "UnityInterfaceInvokeOnce"), 1u);
}

TEST_P(LauncherTest, FatalMessageIsShownAndSentWhileCallsAreOpen) {
    std::vector<std::string> received;
    // The callback must convert to a plain function pointer and so cannot capture the local list.
    // It reaches the list through this static pointer, which is set anew on each run.
    static std::vector<std::string>* s_received;
    s_received = &received;
    game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage",
                          +[](NhStrZeroTrmt title, NhStrZeroTrmt content) {
                              s_received->push_back(std::string(title.ptr) + "|" + content.ptr);
                          });
    launch();
    Launcher::ShowFatalMessage("Title", "Content");
    // The title and the content are joined by a colon behind the "[ASSERT]" mark.
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"[ASSERT]Title:Content"}));
    if (GetParam() == Binding::InProcess)
        EXPECT_EQ(received, (std::vector<std::string>{"Title|Content"}));
}

TEST_P(LauncherTest, EmergencyReportsAreShownAndLogged) {
    struct Row {
        int32_t type;
        const char* title;
        const char* detail;
        const char* line;
    };
    // The line is made of the type in brackets, the title, a colon and the detail. A null text
    // leaves its place empty: type 7 with no detail ends in "Title:".
    const Row rows[] = {
        {7, "Title", nullptr, "Interface Inner [7]Title:"},
        {3, nullptr, "Detail", "Interface Inner [3]:Detail"},
    };
    launch();
    ASSERT_NE(game().emergency(), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // On the main thread the report is shown before the call returns, so the overlay can be
        // checked right away.
        game().emergency()(row.type, NhStrZeroTrmt{row.title}, NhStrZeroTrmt{row.detail});
        EXPECT_EQ(countOf(overlayTexts(), row.line), 1u);
        EXPECT_EQ(m_log.count(engine::LogLevel::Warning, row.line), 1u);
    }
    EXPECT_EQ(overlayTexts().size(), 2u);
    // From another thread the report waits for the main thread's next drain.
    std::thread other([&] { game().emergency()(1, NhStrZeroTrmt{"A"}, NhStrZeroTrmt{"B"}); });
    // The thread has finished before the overlay is read, so the unchanged count of 2 means that
    // the report is waiting and not merely late. The step then shows it.
    other.join();
    EXPECT_EQ(overlayTexts().size(), 2u);
    engine::Engine::step(0.1f);
    EXPECT_EQ(countOf(overlayTexts(), "Interface Inner [1]A:B"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bindings, LauncherTest, ::testing::Values(Binding::InProcess, Binding::Library), bindingName);

// The vertical-sync routine.

class FrameRateHost : public engine::Behaviour {
    // Does nothing of its own: it is there to carry the routine, which needs a component to run
    // on.
    ENGINE_OBJECT(FrameRateHost)
};

TEST(VerticalSyncRoutine, CountFollowsTheRefreshRateAndTheTarget) {
    struct Row {
        const char* name;
        bool vSyncOn;
        int target;
        int minCount;
        int refreshRate;
        int expected;
    };
    // The count is the refresh rate divided by the target, rounded down: 60 / 30 = 2, and 144 / 30
    // = 4.8 gives 4. Without a target the start count is used, but at least 1. A target of 0 gives
    // 0, and a count that is already 0 is left alone.
    const Row rows[] = {
        {"target 30 on 60 Hz", true, 30, 1, 60, 2},
        {"target 60 on 60 Hz", true, 60, 1, 60, 1},
        {"target 30 on 144 Hz rounds down", true, 30, 1, 144, 4},
        {"no target keeps the start count", true, -1, 3, 60, 3},
        {"no target and no start count", true, -1, 0, 60, 1},
        {"target 0 turns it off", true, 0, 2, 60, 0},
        {"vertical sync off: nothing changes", false, 30, 1, 60, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Also ends the routine of the row before, which would otherwise go on adjusting the same
        // global count.
        engine::Engine::shutdown();
        engine::Screen::setResolution(engine::Screen::width(), engine::Screen::height(), true, row.refreshRate);
        engine::QualitySettings::setVSyncCount(row.vSyncOn ? 1 : 0);
        engine::Application::setTargetFrameRate(row.target);
        auto* host = engine::Node::create("Host").addComponent<FrameRateHost>();
        host->startRoutine(Main::UpdateFrameRates(row.minCount));
        engine::Engine::step(0.1f);
        EXPECT_EQ(engine::QualitySettings::vSyncCount(), row.expected);
    }
}

TEST(VerticalSyncRoutine, OnceOffItStaysOffAndALowerRefreshRateRecomputes) {
    engine::Engine::shutdown();
    engine::QualitySettings::setVSyncCount(1);
    engine::Application::setTargetFrameRate(0);
    auto* host = engine::Node::create("Host").addComponent<FrameRateHost>();
    host->startRoutine(Main::UpdateFrameRates(1));
    engine::Engine::step(0.1f);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    // A valid target alone does not bring vertical sync back: while the count is 0 the routine
    // leaves it there.
    engine::Application::setTargetFrameRate(30);
    engine::Engine::step(0.1f);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    // Something else turns it on again: the routine adjusts from the lowest rate seen.
    engine::QualitySettings::setVSyncCount(1);
    // The screen now runs at 120 Hz, which taken alone would give 120 / 30 = 4. The routine keeps
    // to the lower rate it saw before.
    engine::Screen::setResolution(engine::Screen::width(), engine::Screen::height(), true, 120);
    engine::Engine::step(0.1f);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 2); // 60 (lowest seen) / 30
    engine::Engine::shutdown();
}

} // namespace

// Both components name Main as their base, so they start the host as it does. Only
// MainWithNumberChecker gets a member definition, which is how its registerMembers comes into use;
// the other has no property of its own.
ENGINE_DEFINE_TYPE(MainWithoutChecker, {.fullName = "Tests.MainWithoutChecker", .base = &Main::staticType})
ENGINE_DEFINE_TYPE(MainWithNumberChecker, {.fullName = "Tests.MainWithNumberChecker", .base = &Main::staticType})
ENGINE_DEFINE_MEMBERS(MainWithNumberChecker)
ENGINE_DEFINE_TYPE(FrameRateHost, {.fullName = "Tests.FrameRateHost", .base = &engine::Behaviour::staticType})
