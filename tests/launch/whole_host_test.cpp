// The whole host through the fake native module, bound in-process and as the real libgame.so: every
// callback the host calls by name, and the default family table failing part way.

#include "launch/launcher.h"

#include "assets/bundle_fetcher.h"
#include "assets/extended_component_settings.h"
#include "assets/heuristic_invoke.h"
#include "host/external_kits.h"
#include "host/native_callbacks.h"
#include "objects/nv_object_index.h"
#include "objects/widget_event_table.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/ui_input_driver.h"
#include "services/interface_inspect.h"
#include "services/native_assembly.h"
#include "services/native_io_manager.h"
#include "tests/services/loopback_server.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/interface_status.h"
#include "host/main_entry.h"
#include "launch/launch_main.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "platform/java/desktop_activity.h"
#include "tests/launch/overlay_texts.h"
#include "tests/launch/process_start.h"
#include "tests/support/binding_name.h"
#include "tests/support/fake_game.h"
#include "tests/support/fake_game_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace {

using nh::test::FakeGame;
using NativeImplement::MainEntry;

enum class Binding { InProcess, Library };

using nh::test::bindingName;

using nh::test::overlayTexts;

// The host at its process start, with the shaders the launcher checks for, the module bound as the
// parameter says.
class WholeHostTest : public ::testing::TestWithParam<Binding> {
public:
    // The order matters: the launcher goes back to its process start first, then the activity and
    // the module source are set, which a later launch() relies on. Nothing is loaded here, as the
    // source is only a callable handed to the launcher.
    void SetUp() override {
        restart();
        m_activity = std::make_shared<java::DesktopActivity>();
        java::JavaPlayer::setCurrentActivity(m_activity);
        const Binding binding = GetParam();
        m_game = binding == Binding::Library ? &nh::test::loadedFakeGame() : &FakeGame::instance();
        // The binding is copied into the callable because it is a local, while m_game is read
        // through the fixture when the callable runs. The library case goes by path, and m_game
        // then points at the fake inside that loaded library, so calls are recorded where the test
        // looks for them.
        NativeLauncherUtilities::setModuleSource([binding, this] {
            return binding == Binding::Library ? NativeModule::fromLibrary(nh::test::fakeGameLibraryPath())
                                               : NativeModule::fromExports(m_game->exports());
        });
        // In a fresh fixture restart() ran while m_game was still null and skipped its own reset.
        // The fake is shared between tests, so what an earlier test recorded or exported has to be
        // cleared here.
        m_game->reset();
    }
    void TearDown() override { nh::test::endLaunchedHost(); }

    // Back to the process start: the engine, the launcher and the default table.
    void restart() {
        // Also called in the middle of a test for a second launch. It leaves the activity and the
        // module source alone, so the next launch() binds the same fake, whose recorded names
        // start empty again.
        nh::test::resetToProcessStart();
        if (m_game != nullptr)
            m_game->reset();
    }

    // The rows are moved into the fixture before they are handed over, so they live as long as the
    // test whatever the launcher keeps of them. A second call replaces the first table.
    void useTable(std::vector<Launcher::FamilyRegistration> rows) {
        m_table = std::move(rows);
        Launcher::setFamilyRegistrations(m_table);
    }

    // The launch component in the first scene starts the host as it wakes.
    void launch() { engine::Node::create("Launcher").addComponent<Main>(); }

    // Valid only once SetUp has chosen the fake, since the pointer is dereferenced unchecked.
    FakeGame& game() { return *m_game; }

    // Not owned. Null means that no binding has been chosen yet, which restart() tests for.
    FakeGame* m_game = nullptr;
    // The same object is the current activity of the Java player, so a test can reach the callback
    // listener the host put on it.
    std::shared_ptr<java::DesktopActivity> m_activity;
    // Storage for the rows last given to useTable.
    std::vector<Launcher::FamilyRegistration> m_table;
};

// Stands for the resource creator the default strategy had before start-up.
std::unique_ptr<ExtendedComponentSettings::AssetFetcher> creatorBeforeStartUp(std::string_view) { return nullptr; }

// Tells whether start-up has replaced the placeholder above. A missing creator gives false, and so
// does one that still holds a plain function pointer of the placeholder's type, because target()
// finds a callable by its exact type. A creator of another type gives true.
bool bundleFetchersInstalled() {
    const auto* creator =
        ExtendedComponentSettings::GetDefaultAssetStrategy().getLoaderCreator(engine::Texture::staticType());
    return creator != nullptr && creator->target<decltype(&creatorBeforeStartUp)>() == nullptr;
}

// The fifth row of the real table fails: the four asset families before it stay registered and
// nothing after it runs, the call gate is closed again as it was, the rest of start-up still
// happens, and the module's initial call is refused on the overlay.
TEST_P(WholeHostTest, FailingFifthFamilyKeepsTheFirstFourAndRefusesTheInitialCall) {
    // Copied out before useTable swaps the table, because both launches below are put together
    // from these rows.
    const std::vector<Launcher::FamilyRegistration> real(Launcher::familyRegistrations().begin(),
                                                         Launcher::familyRegistrations().end());
    // At least six rows are needed: index 4 is the one that fails, and index 5 onwards must exist
    // to show that later rows are skipped. It also keeps the iterator arithmetic below in range.
    ASSERT_GT(real.size(), 5u);
    // Pins the position, so a reordered table fails here and not in the comparisons that count on
    // four families before this one.
    EXPECT_EQ(real[4].family, "ExpAssetModify");

    // What the first four rows register by themselves.
    useTable({real.begin(), real.begin() + 4});
    // This first launch succeeds with four rows and gives the reference list for the failing
    // launch. Comparing with it avoids spelling out each registered name in the test.
    launch();
    const std::vector<std::string> firstFour = game().registeredNames();
    // Has to stop the test when empty, as back() on an empty vector is undefined.
    ASSERT_FALSE(firstFour.empty());
    EXPECT_EQ(firstFour.back(), "NativeInterface.AssetsInvoke.GetAssetParameterOfMixerGroupForAudio");

    // The reference names are already copied, so the fake can be reset. Without this the second
    // launch would start from the state the first one left.
    restart();
    std::vector<Launcher::FamilyRegistration> rows(real.begin(), real.begin() + 4);
    // Takes the place of real[4] under the same family name. The text it throws with is expected
    // again at the end of the first overlay line.
    rows.push_back({"ExpAssetModify",
                    [](Launcher::ImplementationObjects&) { throw std::runtime_error("broken family"); }});
    // The real rows from index 5 on follow the failing one. If the launcher went on after the
    // exception, their names would show up behind the first four and break the comparison.
    rows.insert(rows.end(), real.begin() + 5, real.end());
    useTable(rows);
    // Set after restart() and before launch(), so bundleFetchersInstalled() can tell a creator
    // installed by this launch from one that was there before.
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(),
                                                                          &creatorBeforeStartUp);
    // The starting state of the gate. With it known to be closed, the same check after the launch
    // shows that the failure did not leave it open.
    ASSERT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    launch();

    // Compares the whole list in order, so a missing name, an extra one and a changed order all
    // fail.
    EXPECT_EQ(game().registeredNames(), firstFour);
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    // From here on the checks cover start-up work other than the registration: the texture creator
    // was replaced, the main entry exists and its node can be found by name.
    EXPECT_TRUE(bundleFetchersInstalled());
    EXPECT_TRUE(MainEntry::instanceExist());
    EXPECT_NE(engine::Node::find("NativeInterface"), nullptr);
    // The order is part of the check: the registration failure is reported first, with the
    // exception's text, and the refused initial call second.
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"Register Interface Invoke Failed: broken family",
                                                        "Interface Initial Failed Or Launch Config Not Set!"}));
    engine::Engine::step(0.1f); // the main entry component starts and is refused once more
    const std::vector<std::string> texts = overlayTexts();
    // One line from the launch and one from the frame just run make two.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Interface Initial Failed Or Launch Config Not Set!"), 2);
    // The refusal happens on the host's side: among the calls the fake recorded there is none
    // whose name starts with this prefix.
    EXPECT_EQ(std::count_if(game().calls().begin(), game().calls().end(),
                            [](const std::string& call) { return call.starts_with("UnityInterface"); }),
              0);
    // The default strategy is reached through a static accessor and outlives this test, so the
    // texture creator is taken out again.
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(), nullptr);
}

// Callbacks.

// Every call of a callback that the module received, as "name(arguments)".
std::vector<std::string> s_received;
// The module's text answers by registered name (null for any other).
std::map<std::string, std::string, std::less<>> s_textAnswers;
// While set, a file-data question is answered with these bytes, pushed through the module's
// "PushExpectedContextBuffer", and a dependence question with an empty, complete list.
std::optional<std::vector<uint8_t>> s_fileBytes;
// The recorders are exported as plain function addresses and cannot capture anything, so they
// reach the fake through this pointer. It is set before the callbacks are exported.
FakeGame* s_game = nullptr;

// Writes one argument the way the expected rows spell it. Text is quoted, so the text "null"
// differs from a null pointer. Booleans become 0 or 1, and a negative buffer length counts as
// zero. Pointers are reduced to ptr or null because addresses change from run to run.
template <class T>
std::string shown(const T& value) {
    // The string, boolean and buffer types are picked out first. The pointer test comes after
    // them, and what is left goes to the stream.
    if constexpr (std::is_same_v<T, InterfaceRegister::StrZeroTrmt>)
        return value.ptr != nullptr ? '"' + std::string(value.ptr) + '"' : "null";
    else if constexpr (std::is_same_v<T, InterfaceRegister::NativeBool>)
        return std::to_string(int(value.value));
    else if constexpr (std::is_same_v<T, InterfaceRegister::StrBuff>)
        return "bytes(" + std::string(value.ptr != nullptr ? value.ptr : "", size_t(std::max(value.len, 0))) + ")";
    else if constexpr (std::is_pointer_v<T>)
        return value != nullptr ? "ptr" : "null";
    else {
        // Reached by the plain numbers, so an int32_t 5 and an int64_t 5 both read 5.
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

// The module's side of one callback: records the call with its registered name and arguments and
// gives the zero answer (a content block is consumed whole).
template <class Callback, class Signature = typename Callback::Signature>
struct Recorder;
// Splits the callback's signature into result and arguments, so that record has exactly the
// function type under which the host calls it.
template <class Callback, class R, class... Args>
struct Recorder<Callback, R(Args...)> {
    // A static member, so its address can be exported. There is one instance for each callback
    // type, which is how it knows its own registered name without being told at run time.
    static R record(Args... args) {
        std::string line(Callback::RegisteredName::view());
        line += '(';
        // Empty before the first argument and a comma afterwards: the arguments "hButton" and 1
        // give ("hButton",1), and no arguments give ().
        const char* separator = "";
        ((line += separator, line += shown(args), separator = ","), ...);
        // Stored before an answer is given, so a callback that the push below might set off is
        // listed after this one.
        s_received.push_back(line + ')');
        // The bytes do not travel in the return value. They are pushed back into the host during
        // the callback, with the callback's second argument passed on unchanged, and the result is
        // zero with or without a push. The buffer only points at s_fileBytes, which must stay set
        // until the call is over.
        if constexpr (std::is_same_v<Callback, InterfaceRegister::OnExpectUnresolvableFileDataCallback>) {
            if (s_fileBytes)
                s_game->call<int32_t(NhStrBuff, void*)>(
                    "NativeInterface.HeuristicInvoke.PushExpectedContextBuffer",
                    NhStrBuff{int32_t(s_fileBytes->size()), reinterpret_cast<const char*>(s_fileBytes->data())},
                    std::get<1>(std::tie(args...)));
            return 0;
        } else if constexpr (std::is_same_v<Callback, InterfaceRegister::OnExpectUnresolvableBundleDependencesCallback>)
            return InterfaceRegister::NativeBool(s_fileBytes.has_value());
        else if constexpr (std::is_same_v<Callback, InterfaceRegister::OnNetworkUrlResponceContentCallback>)
            return std::get<1>(std::tie(args...)).len;
        else if constexpr (std::is_same_v<R, const char*>) {
            // The map's transparent comparison finds the name without building a string. The
            // pointer returned belongs to the map entry, so an answer may be changed or cleared
            // only when the host is done with it.
            const auto it = s_textAnswers.find(Callback::RegisteredName::view());
            return it != s_textAnswers.end() ? it->second.c_str() : nullptr;
        } else if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// Takes the names from the list type itself, so a callback added to the host's list is expected by
// the test without an edit here.
template <class... Callbacks>
std::set<std::string> registeredNames(InterfaceRegister::CallbackList<Callbacks...>) {
    return {std::string(Callbacks::RegisteredName::view())...};
}

// Exports one recorder for each type in the list, under that type's registered name. The test
// calls it before launch(), so the host finds the callbacks when it binds the module.
template <class... Callbacks>
void exportRecorders(FakeGame& game, InterfaceRegister::CallbackList<Callbacks...>) {
    (game.exportCallback(std::string(Callbacks::RegisteredName::view()), &Recorder<Callbacks>::record), ...);
}

// One row: what the host is made to do, and the start of each call the module then receives, in
// order (a callback may be received more than once, as headers are).
struct Received : std::vector<std::string> {
    // Deliberately not explicit, so a row that expects a single call can give a bare string
    // literal in place of a list.
    Received(const char* one) : std::vector<std::string>{one} {}
    Received(std::initializer_list<std::string> calls) : std::vector<std::string>(calls) {}
};
// The action runs when the loop reaches the row, not when the table is built, so an action may
// rely on what the rows before it have left behind.
struct CallbackRow {
    // Shown by the scoped trace when a check of this row fails.
    const char* does;
    std::function<void(WholeHostTest& test)> act;
    // Compared as prefixes, so an entry may stop where the text is no longer predictable, as the
    // redirection entry does after "[u]Tex-.
    Received received;
};

// The part before the first parenthesis: "A.B(1,2)" gives "A.B". Text without a parenthesis comes
// back whole, since substr accepts npos as a length.
std::string_view calledName(std::string_view received) { return received.substr(0, received.find('(')); }

// Each callback of the host, called by its registered name through the module's exports.
TEST_P(WholeHostTest, EveryCallbackReachesTheModuleByItsName) {
    // The list outlives a test run, and this test runs once for each binding.
    s_received.clear();
    s_game = &game();
    // Has to come before launch(), and after SetUp, which resets the fake.
    exportRecorders(game(), InterfaceRegister::NativeCallbacks{});
    nh::test::LoopbackServer server;
    // The header and the five bytes of the body return in the last row, as "X-Tag","one" and as
    // the length 5.
    server.routes().Get("/tagged", [](const httplib::Request&, httplib::Response& response) {
        response.headers.emplace("X-Tag", "one");
        response.set_content("hello", "text/plain");
    });
    server.start();
    launch();
    // Stops here if start-up failed, as the rows below all need a running host.
    ASSERT_TRUE(Launcher::launchStatus().isInitialed);
    // A button in the middle of an 800 x 600 screen that sends its click with code "A".
    engine::Screen::setResolution(800, 600, false);
    engine::Node& canvas = engine::Node::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::GraphicRaycaster>();
    engine::Node& button = engine::Node::create("Button", &canvas);
    // Around the centre (400, 300) this covers x from 350 to 450 and y from 280 to 320, so the tap
    // in the first row lands on it.
    button.addComponent<engine::RectTransform>()->setSizeDelta({100, 40});
    button.addComponent<engine::CanvasRenderer>();
    button.addComponent<engine::Image>();
    button.addComponent<engine::Button>();
    // The first row expects this code as the sender of the event, and the component count row uses
    // it to name an object that exists.
    NvObjectIndex::specifyHandleCode(&button, "hButton");
    // The code "A" and the number 7 are stored with the handler and come back as the last two
    // arguments of the event.
    ASSERT_TRUE(NativeWidgetMethod::adjustWidgetEventHandlerAppend(button, Config::WidgetEventType::ButtonClick, "A", 7));
    // The first row taps without running a frame, so the layout is brought up to date here.
    engine::Canvas::forceUpdateCanvases();

    const CallbackRow rows[] = {
        {"a tap on the button", [](WholeHostTest&) { engine::UiInputDriver().tap({400, 300}); },
         R"(NativeInterface.EventsInvoke.OnWidgetEvent("hButton",1,null,0,"A",7))"},
        {"a bundle load of a redirectable asset",
         [](WholeHostTest&) {
             engine::BundleBuilder bundle("");
             bundle.entry("Assets/ArtResources/ui/atlas.png");
             // Two by two pixels of four bytes each take the 16 bytes given.
             bundle.object("engine.Texture2D", "ui/atlas.png", {{"format", "raw"}, {"width", 2}, {"height", 2}},
                           {std::vector<uint8_t>(16, 0x7f)});
             // From here the recorder pushes these bytes when it is asked for file data and
             // answers the dependence question with true.
             s_fileBytes = bundle.build();
             // The host carries this answer on: the next two expected calls have "ui.bundle" as
             // their first argument.
             s_textAnswers["NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetBundleLocation"] = "ui.bundle";
             // The module is asked with the leading "Assets/ArtResources/" removed and the
             // "::star" ending kept.
             auto fetcher = BundleFetcher::createAssetFetcher<engine::Texture2D>("Assets/ArtResources/ui/atlas.png::star");
             ASSERT_NE(fetcher, nullptr);
             // Ends when the progress reaches 1 or turns negative, and after ten frames in any
             // case, so a stuck load shows up as missing calls and does not hang the test.
             for (int frame = 0; frame < 10 && fetcher->GetProgress() >= 0.0f && fetcher->GetProgress() < 1.0f; ++frame)
                 engine::Engine::step(0.1f);
             fetcher->GetObject();
             fetcher->Dispose();
             // Both answers are withdrawn, so the later rows get the recorder's plain zero answers
             // again.
             s_textAnswers.clear();
             s_fileBytes.reset();
         },
         {R"(NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetBundleLocation("ui/atlas.png::star"))",
          R"(NativeInterface.HeuristicInvoke.OnExpectUnresolvableBundleDependences("ui.bundle",ptr))",
          R"(NativeInterface.HeuristicInvoke.OnExpectUnresolvableFileData("ui.bundle",ptr))",
          R"(NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetRedirection("[u]Tex-)"}},
        {"a sprite size asked for an unknown asset handle",
         [](WholeHostTest& test) {
             // The call gets the addresses of both floats. The recorder does not resolve the
             // handle, so the question ends in false once the module has been asked.
             float x = -1, y = -1;
             EXPECT_EQ((test.game().call<NhBool(NhStrZeroTrmt, NhTypeRef, NhTypeRef)>(
                           "NativeInterface.AssetsInvoke.GetAssetDimensionOfSprite", NhStrZeroTrmt{"[u]Gone"},
                           NhTypeRef{&x}, NhTypeRef{&y})),
                       0);
         },
         R"(NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetHandle("[u]Gone",null))"},
        {"a component count asked with an unknown type shortcut",
         [](WholeHostTest& test) {
             // The object "hButton" exists, so the unknown shortcut is what makes this call return
             // false.
             int32_t count = -1;
             EXPECT_EQ((test.game().call<NhBool(NhStrZeroTrmt, int32_t, int32_t, NhStrZeroTrmt, NhTypeRef)>(
                           "NativeInterface.ObjectsInvoke.FetchComponentCount", NhStrZeroTrmt{"hButton"}, 0, 0,
                           NhStrZeroTrmt{"dial"}, NhTypeRef{&count})),
                       0);
         },
         R"(NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut("dial"))"},
        {"a status request", [](WholeHostTest&) { LauncherInterface::ExternalKits::FetchSystemNativeStatus(4); },
         "NativeInterface.ExternalInvoke.ExternalFetchSystemStatus(4)"},
        {"a sign-in result from the Java layer",
         [](WholeHostTest& test) {
             // Goes in by method name, as the Java layer would call it. On the way to the module
             // "LOGIN_SUCCEED" loses its prefix and the empty Java value becomes a null text.
             test.m_activity->callbackListener()->invoke(
                 "callOnSignLoginCallback", java::Values{std::string("mode"), int32_t(0), std::string("key"),
                                                         std::string("stamp"), java::Value{}, std::string("player"),
                                                         std::string("LOGIN_SUCCEED")});
             // Gives the host a frame in which to deliver the result before the row is checked.
             engine::Engine::step(0.1f);
         },
         R"(NativeInterface.ExternalInvoke.ExternalOnSignValidateLoginCallback("mode",0,"key","stamp",null,"player","SUCCEED"))"},
        {"the core statistics", [](WholeHostTest&) { NativeInspector::FetchCurrentDebugCoreStat(2); },
         "NativeInterface.InspectInvoke.FetchCurrentDebugCoreStat(2)"},
        {"the call description", [](WholeHostTest&) { NativeInspector::FetchCurrentDebugCallDescription(); },
         "NativeInterface.InspectInvoke.FetchCurrentDebugCallDescription()"},
        {"the traced stack", [](WholeHostTest&) { NativeInspector::FetchGlobalTracedStack(true); },
         "NativeInterface.InspectInvoke.FetchGlobalTracedStack(1)"},
        {"the coroutines",
         [](WholeHostTest&) {
             // Only there to receive an answer. This row and the other list rows check the
             // question that reaches the module, not what the list holds.
             std::vector<NativeImplement::InspectInvoke::VelkCoroutineStatus> list;
             NativeInspector::FetchVelkActiveCorouineList(list);
         },
         "NativeInterface.InspectInvoke.FetchCurrentActivingVelkCoroutines()"},
        {"the spaces",
         [](WholeHostTest&) {
             std::vector<NativeImplement::InspectInvoke::VelkSpaceStatus> list;
             NativeInspector::FetchVelkActiveSpaceList(list);
         },
         "NativeInterface.InspectInvoke.FetchCurrentActivingVelkSpaces()"},
        {"an object's parameter keys",
         [](WholeHostTest&) {
             std::vector<int32_t> keys;
             NativeInspector::FetchObjectBinaryParamKeyList(std::string("[u]Go5"), keys);
         },
         R"(NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryKeys("[u]Go5"))"},
        {"an object's parameter data",
         [](WholeHostTest&) {
             std::vector<NativeImplement::InspectInvoke::BinaryParamData> data;
             NativeInspector::FetchObjectBinaryParamDataList(std::string("[u]Go5"), 12, data);
         },
         R"(NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryData("[u]Go5",12))"},
        {"an object's shortcut pairs",
         [](WholeHostTest&) {
             std::vector<NativeImplement::InspectInvoke::ShotcutPair> pairs;
             NativeInspector::FetchObjectShotcutPairList(std::string("[u]Go5"), pairs);
         },
         R"(NativeInterface.InspectInvoke.FetchEditorObjectCustomShotcutPairs("[u]Go5"))"},
        {"an object's working tags",
         [](WholeHostTest&) {
             // No object is given here, and the module sees that as a null text, where the rows
             // above pass "[u]Go5".
             std::vector<NativeImplement::InspectInvoke::CoactionWorkingTag> tags;
             NativeInspector::FetchObjectCoactionWorkingTags(std::nullopt, tags);
         },
         "NativeInterface.InspectInvoke.FetchEditorObjectCoactionWorkingTags(null)"},
        {"the application losing focus", [](WholeHostTest&) { engine::Engine::sendApplicationFocus(false); },
         "NativeInterface.SystemsInvoke.OnApplicationFocus(0)"},
        {"the application pausing", [](WholeHostTest&) { engine::Engine::sendApplicationPause(true); },
         "NativeInterface.SystemsInvoke.OnApplicationPause(1)"},
        {"a fatal message", [](WholeHostTest&) { Launcher::ShowFatalMessage("Title", "Content"); },
         R"(NativeInterface.SystemsInvoke.OnCriticalMessage("Title","Content"))"},
        {"a URL request to a loopback server",
         [&server](WholeHostTest& test) {
             // Kept in a variable because the request is given a bare pointer to its characters.
             const std::string url = server.url("/tagged");
             // The last argument is just a non-null value that is never dereferenced here; the
             // expected calls write pointers as ptr. The returned handle is needed afterwards to
             // recognise this request in the recorded lines.
             const NhStrBuff handle = test.game().call<NhStrBuff(NhStrZeroTrmt, NhStrBuff, NhStrBuff, NhBool, NhBool, int64_t, int64_t, int32_t,
                                        void*)>("NativeInterface.SystemsInvoke.NetworkUrlProgress",
                                                NhStrZeroTrmt{url.c_str()}, NhStrBuff{0, nullptr},
                                                NhStrBuff{0, nullptr}, NhBool(1), NhBool(1), int64_t(0), INT64_MAX,
                                                int32_t(0), reinterpret_cast<void*>(0x1234));
             // A request that never ends turns into a failed row after 20 seconds instead of a
             // hang.
             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             // Waits for the closing callback, which the row expects last, so the header, confirm
             // and content calls are in the list by then.
             while (std::none_of(s_received.begin(), s_received.end(),
                                 [](const std::string& line) { return line.find("Terminate(") != std::string::npos; }) &&
                    std::chrono::steady_clock::now() < until) {
                 // Network progress is driven by hand, without engine frames. The short sleep
                 // leaves time for the server to answer.
                 NativeIOManager::doUpdate();
                 std::this_thread::sleep_for(std::chrono::microseconds(200));
             }
             // Serials go on through the process: the request's own handle is written <request>.
             const std::string quoted = '"' + std::string(handle.ptr, size_t(handle.len)) + '"';
             // The search includes the quotes, so only a complete argument matches.
             // Header("h1","X-Tag" with the handle h1 becomes Header(<request>,"X-Tag".
             for (std::string& line : s_received)
                 if (const size_t at = line.find(quoted); at != std::string::npos)
                     line.replace(at, quoted.size(), "<request>");
         },
         {R"(NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader(<request>,"X-Tag","one",ptr))",
          R"(NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm(<request>,5,ptr,ptr))",
          R"(NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent(<request>,bytes(hello),5,ptr))",
          R"(NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate(<request>,0,null,null,5,ptr))"}},
    };
    // Gathers names over all rows for the closing comparison, which fails if a callback of the
    // host has no row.
    std::set<std::string> called;
    for (const CallbackRow& row : rows) {
        SCOPED_TRACE(row.does);
        // Drops what the launch or the row before has caused, so a row answers only for its own
        // calls.
        s_received.clear();
        row.act(*this);
        // Only for the failure message, which then lists what did arrive.
        std::string all;
        for (const std::string& line : s_received)
            all += line + "\n";
        // Index of the next expected call. A received line that does not match leaves it where it
        // is: a header other than X-Tag keeps it at 0, and the X-Tag line moves it to 1.
        size_t next = 0;
        for (const std::string& line : s_received) {
            called.emplace(calledName(line));
            // Looks at the name alone: a repeat with other arguments is accepted, but a callback
            // that the row does not mention at all fails.
            EXPECT_TRUE(std::any_of(row.received.begin(), row.received.end(),
                                    [&](const std::string& expected) { return calledName(expected) == calledName(line); }))
                << line;
            // The bound is tested first, because calls may still arrive after the last expected
            // one has been matched.
            if (next < row.received.size() && line.starts_with(row.received[next]))
                ++next;
        }
        // Equal only if the expected calls were all found in the given order.
        EXPECT_EQ(next, row.received.size()) << "received:\n" << all;
    }
    // The rows together call every callback of the host.
    EXPECT_EQ(called, registeredNames(InterfaceRegister::NativeCallbacks{}));
}

// Runs the tests above once for each binding, with bindingName supplying the ending of the test
// name.
INSTANTIATE_TEST_SUITE_P(Bindings, WholeHostTest, ::testing::Values(Binding::InProcess, Binding::Library), bindingName);

} // namespace
