/*
 * Creates canvases, buttons and labels the way the game does, by calling registered names across
 * the boundary, and checks what appears in the scene and what is sent back. SetUp brings up the
 * harness, registers the calls and builds a root canvas whose handle is the parent of nearly every
 * widget here. Each creation returns a handle as text, empty on failure; locate turns it into a
 * node, and later calls use it as a parent. Clicks come from a simulated input driver and end up
 * in the fake game's event list. The registration must come before the first call by name.
 */
#include "entry/widgets/interface_object_create.h"

#include "assets/native_asset_manager.h"
#include "host/gui_manager.h"
#include "host/launcher.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "objects/widget_create.h"
#include "objects/widget_event_table.h"
#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/image.h"
#include "platform/engine/text.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/entry/widgets/lable_signatures.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace InterfaceRegister;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using engine::Node;
using engine::Vector2;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;
namespace OI = NativeImplement::ObjectsInvoke;

// Accepts null as well as a string, so a test can pass a null argument across the boundary and
// keep it apart from an empty one.
StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
// Gives a readable marker when no error is set, so a failed comparison prints something instead of
// reading an empty optional.
std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

using RootCanvasFn = StrBuff(StrZeroTrmt, StrZeroTrmt, int32_t, FloatPoint2D, NativeBool, int32_t, FloatPoint2D, int32_t);
using nh::test::ImageLableFn;
using nh::test::TextLableFn;
using ImageButtonFn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                              FloatPoint2D, FloatPoint2D, NativeBool, StrZeroTrmt, uint32_t, int32_t, FloatPoint2D,
                              FloatPoint2D, StrZeroTrmt, intptr_t);
// The match mode in which the parent string is taken as a handle. It is the same value locate uses
// below.
constexpr int32_t kByHandle = 0;
constexpr int32_t kMount = int32_t(NodeGropePattern::MountTrunk);

// An 800 x 600 screen with an event system; the module builds a root overlay canvas of that
// reference resolution (scale 1) through the registered names.
class WidgetCreateByNameTest : public enginetest::UiTest, public ::testing::WithParamInterface<BoundaryHarness::Binding> {
protected:
    // The order matters: the harness and the event recorder come first, then the manager and the
    // registered calls, then the camera, and last the canvas, which is already created through a
    // registered name.
    void SetUp() override {
        UiTest::SetUp();
        harness = std::make_unique<BoundaryHarness>(GetParam());
        game().exportWidgetEventRecorder();
        NativeUIManager::InitialInstance();
        ExpCanvasObjectCreate::RegisterInterfaceInvoke(std::make_shared<OI::InterfaceObjectCreate>());
        addEventSystem();
        Node& camera = Node::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        // The parent is null because a root canvas needs none, unlike the widgets in the tests
        // below.
        canvasHandle = textOf(game().call<RootCanvasFn>("NativeInterface.ObjectsInvoke.CreateRootCanvas", text(nullptr),
                                                        text("hud"), 2, FloatPoint2D{800, 600}, NativeBool(true), 0,
                                                        FloatPoint2D{0.5f, 0.5f}, 5));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty canvas handle.
        ASSERT_FALSE(canvasHandle.empty());
    }
    // Undoes SetUp backwards. The base goes first while the harness still exists, so whatever that
    // teardown sets off still finds the game; the launcher's state is reset last, ready for the
    // next test.
    void TearDown() override {
        UiTest::TearDown();
        harness.reset();
        Launcher::resetForTesting();
    }
    FakeGame& game() { return harness->game(); }

    // Wraps the long argument list of the registered call. The order differs from the parameters
    // here: expect goes before the position and name after it. textMax is the upper anchor of the
    // label, and expect is the handle the caller would like the widget to have, null for no wish.
    StrBuff button(const char* parent, int32_t match, int32_t pattern, const char* name, const char* code,
                   intptr_t context, FloatVector3D position = {0, 0, 0}, FloatPoint2D size = {100, 40},
                   FloatPoint2D textMax = {1, 1}, int32_t mode = 2, const char* expect = nullptr) {
        return game().call<ImageButtonFn>("NativeInterface.ObjectsInvoke.CreateImageButton", text(parent), match,
                                          pattern, text(expect), position, text(name), mode, size,
                                          FloatPoint2D{0.5f, 0.5f}, NativeBool(true), text(nullptr), 0xFFFFFFFFu, 0,
                                          FloatPoint2D{0, 0}, textMax, text(code), context);
    }
    // The common case: default size and position on the canvas's mount, which puts the button at
    // the middle of the screen, where the taps land.
    StrBuff onCanvas(const char* name, const char* code, intptr_t context) {
        return button(canvasHandle.c_str(), kByHandle, kMount, name, code, context);
    }
    // Goes through the module's own lookup, so the tests resolve a handle just as a creation call
    // resolves its parent.
    Node* locate(const std::string& handle, NodeGropePattern pattern) {
        return OI::prepareObjectLocate(std::string_view(handle), NodeStringMatchMode(0), pattern);
    }

    // Built in SetUp and dropped in TearDown, so each test starts with a fresh harness for its
    // binding.
    std::unique_ptr<BoundaryHarness> harness;
    engine::UiInputDriver driver;
    std::string canvasHandle;
};

TEST_P(WidgetCreateByNameTest, AButtonOnTheCanvasMountSendsItsClickWithCodeAndContext) {
    const std::string handle = textOf(onCanvas("ok", "A", 7));
    ASSERT_FALSE(handle.empty());
    // The new button hangs under the canvas's mount part, not under the canvas node itself.
    EXPECT_EQ(locate(handle, NodeGropePattern::Self)->parent(), locate(canvasHandle, NodeGropePattern::MountTrunk));
    driver.tap(screen({0, 0}));
    ASSERT_EQ(game().widgetEvents().size(), 1u);
    // The whole event is compared: the handle must be the one creation returned, and the code and
    // context must come back unchanged.
    EXPECT_EQ(game().widgetEvents()[0], (FakeGame::WidgetEvent{handle, 1, std::nullopt, 0, "A", 7}));
}

// A null code means no click handler is attached. The context of 9 alone must not cause an event.
TEST_P(WidgetCreateByNameTest, AButtonWithANullCodeSendsNothing) {
    const std::string handle = textOf(onCanvas("quiet", nullptr, 9));
    ASSERT_FALSE(handle.empty());
    driver.tap(screen({0, 0}));
    EXPECT_TRUE(game().widgetEvents().empty());
}

TEST_P(WidgetCreateByNameTest, ButtonPartsAndTheirAnchors) {
    // The second value ends the label's anchors at half height, so with zero offsets it covers the
    // lower 100 x 20 of the 100 x 40 button. The mount keeps the full area in both rounds.
    for (FloatPoint2D textMax : {FloatPoint2D{1, 1}, FloatPoint2D{1, 0.5f}}) {
        const std::string handle =
            textOf(button(canvasHandle.c_str(), kByHandle, kMount, "b", nullptr, 0, {0, 0, 0}, {100, 40}, textMax));
        ASSERT_FALSE(handle.empty());
        Node* self = locate(handle, NodeGropePattern::Self);
        Node* label = locate(handle, NodeGropePattern::MainText);
        Node* mount = locate(handle, NodeGropePattern::MountTrunk);
        ASSERT_NE(self, nullptr);
        EXPECT_NE(self->getComponent<engine::Button>(), nullptr);
        EXPECT_NE(self->getComponent<engine::Image>(), nullptr);
        ASSERT_EQ(self->childCount(), 2);
        EXPECT_EQ(label->name(), "<Text>");
        EXPECT_EQ(mount->name(), "<Mount>");
        EXPECT_EQ(label->parent(), self);
        EXPECT_NE(label->getComponent<engine::Text>(), nullptr);
        auto* textRect = label->getComponent<engine::RectTransform>();
        EXPECT_EQ(textRect->anchorMin(), Vector2(0, 0));
        EXPECT_EQ(textRect->anchorMax(), textMax.toVector2());
        EXPECT_EQ(textRect->offsetMin(), Vector2(0, 0));
        EXPECT_EQ(textRect->offsetMax(), Vector2(0, 0));
        auto* mountRect = mount->getComponent<engine::RectTransform>();
        EXPECT_EQ(mountRect->anchorMin(), Vector2(0, 0));
        EXPECT_EQ(mountRect->anchorMax(), Vector2(1, 1));
        auto* rect = self->getComponent<engine::RectTransform>();
        EXPECT_EQ(rect->sizeDelta(), Vector2(100, 40));
        auto* image = self->getComponent<engine::Image>();
        EXPECT_EQ(self->getComponent<engine::Button>()->targetGraphic(), image);
    }
}

// A null, an empty and an unknown parent must all fail alike, for a button and for a text label.
// The node count shows that nothing is built and then left behind.
TEST_P(WidgetCreateByNameTest, WidgetsNeedAParentAndBuildNothingWithout) {
    const size_t before = Node::allLoaded().size();
    for (const char* parent : {static_cast<const char*>(nullptr), "", "nobody"}) {
        EXPECT_EQ(textOf(button(parent, kByHandle, 0, "b", "A", 1)), "");
        // rfind from position 0 finds the text only at the very start, so this is a prefix check;
        // what follows the colon may vary.
        EXPECT_EQ(lastError().rfind("Widget Not Found Self:", 0), 0u) << lastError();
        EXPECT_EQ(textOf(game().call<TextLableFn>("NativeInterface.ObjectsInvoke.CreateTextLable", text(parent),
                                                  kByHandle, 0, text(nullptr), FloatVector3D{0, 0, 0}, text("t"), 2,
                                                  FloatPoint2D{10, 10}, FloatPoint2D{0.5f, 0.5f}, text(nullptr), 0, 14,
                                                  text("x"), 0xFFFFFFFFu, 1.0f, 4, 0, NativeBool(false), 0)),
                  "");
    }
    EXPECT_EQ(Node::allLoaded().size(), before);
}

TEST_P(WidgetCreateByNameTest, LabelsTakeTheirSettingsAndAnUnresolvedFontGivesTheDefault) {
    // The font name is empty and resolves to nothing, so the label falls back to Arial. The colour
    // 0xFF0000FF is red, green, blue, alpha from the highest byte, hence opaque red.
    const std::string textHandle = textOf(game().call<TextLableFn>(
        "NativeInterface.ObjectsInvoke.CreateTextLable", text(canvasHandle.c_str()), kByHandle, kMount, text(nullptr),
        FloatVector3D{10, 20, 0}, text("title"), 2, FloatPoint2D{200, 30}, FloatPoint2D{0, 1}, text(""), 1, 18,
        text("Hello"), 0xFF0000FFu, 1.5f, 4, 0, NativeBool(false), 0));
    ASSERT_FALSE(textHandle.empty());
    Node* label = locate(textHandle, NodeGropePattern::Self);
    auto* t = label->getComponent<engine::Text>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "Hello");
    EXPECT_EQ(t->fontSize(), 18);
    ASSERT_NE(t->font(), nullptr);
    EXPECT_EQ(t->font()->name(), "Arial");
    EXPECT_EQ(t->color(), engine::Color(1, 0, 0, 1));
    auto* rect = label->getComponent<engine::RectTransform>();
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    EXPECT_EQ(rect->sizeDelta(), Vector2(200, 30));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 20));

    // The sprite name does not resolve either. The label is still created, without a sprite but
    // with its colour kept: 0x00FF0080 gives (0, 255, 0, 128).
    const std::string imageHandle = textOf(game().call<ImageLableFn>(
        "NativeInterface.ObjectsInvoke.CreateImageLable", text(canvasHandle.c_str()), kByHandle, kMount, text(nullptr),
        FloatVector3D{0, 0, 0}, text("icon"), 2, FloatPoint2D{32, 32}, FloatPoint2D{0.5f, 0.5f}, text("no-sprite"),
        0x00FF0080u, text(nullptr), 0, NativeBool(true), NativeBool(true), 0, 1.0f));
    ASSERT_FALSE(imageHandle.empty());
    auto* image = locate(imageHandle, NodeGropePattern::Self)->getComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(image->color(), engine::Color32(0, 255, 0, 128).toColor());
}

// The bad size is stored as given instead of being refused. The two taps, one at the centre and
// one far from it, then take hit testing past a rectangle that has no usable bounds.
TEST_P(WidgetCreateByNameTest, NonFiniteGeometryIsStoredAndFramesRunClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string handle = textOf(button(canvasHandle.c_str(), kByHandle, kMount, "odd", "A", 1,
                                             FloatVector3D{nan, inf, 0}, FloatPoint2D{inf, nan}));
    ASSERT_FALSE(handle.empty());
    auto* rect = locate(handle, NodeGropePattern::Self)->getComponent<engine::RectTransform>();
    EXPECT_TRUE(std::isinf(rect->sizeDelta().x));
    EXPECT_TRUE(std::isnan(rect->sizeDelta().y));
    driver.tap(screen({0, 0}));
    driver.tap(screen({-300, 200}));
}

// The click handler replaces the very button that is sending the click. The old button must live
// until it has called its remaining handlers, then be gone, with the new one found under the same
// name.
TEST_P(WidgetCreateByNameTest, ARecreationInsideTheClickReplacesTheFiringButtonAtTheEndOfTheFrame) {
    const std::string first = textOf(onCanvas("ok", "A", 1));
    Node* old = locate(first, NodeGropePattern::Self);
    ASSERT_NE(old, nullptr);
    // A second handler behind the first. The recreation happens while A is being handled, so B
    // arrives only if the old button survives that.
    ASSERT_TRUE(NativeWidgetMethod::adjustWidgetEventHandlerAppend(*old, Config::WidgetEventType::ButtonClick, "B", 2));
    // A weak reference becomes null when the node is destroyed, so it can be checked afterwards
    // where the raw pointer could not be used.
    const engine::WeakRef<Node> oldRef = old;
    std::string second;
    // Reacts to code A only, so neither B nor the new button's N starts another recreation.
    game().onWidgetEvent = [&](FakeGame&, const FakeGame::WidgetEvent& e) {
        if (e.code == "A")
            second = textOf(button(canvasHandle.c_str(), kByHandle, kMount, "ok", "N", 3, {0, 0, 0}, {100, 40}, {1, 1},
                                   int32_t(Config::WidgetReconcileMode::Overwrite)));
    };
    driver.tap(screen({0, 0}));
    // Removed because the callback holds references to locals of this test and has done its work.
    game().onWidgetEvent = nullptr;
    ASSERT_FALSE(second.empty());
    // Both events carry the first handle, though the replacement already exists when B is sent.
    const std::vector<FakeGame::WidgetEvent> firstTap = {{first, 1, std::nullopt, 0, "A", 1},
                                                         {first, 1, std::nullopt, 0, "B", 2}};
    EXPECT_EQ(game().widgetEvents(), firstTap);
    EXPECT_EQ(oldRef.get(), nullptr);
    EXPECT_EQ(NativeUIManager::findObject("ok"), locate(second, NodeGropePattern::Self));

    driver.tap(screen({0, 0}));
    ASSERT_EQ(game().widgetEvents().size(), 3u);
    // Exactly one more event, from the new button. A handler left over from the old one would have
    // added a further entry.
    EXPECT_EQ(game().widgetEvents()[2], (FakeGame::WidgetEvent{second, 1, std::nullopt, 0, "N", 3}));
}

// The wished handle already belongs to the canvas, not to the button named ok. The call must fail
// as a whole: neither the canvas nor the existing button may be replaced.
TEST_P(WidgetCreateByNameTest, AForeignDefaultHandleInOverwriteIsReportedAndReplacesNothing) {
    const std::string first = textOf(onCanvas("ok", "A", 1));
    const size_t before = Node::allLoaded().size();
    EXPECT_EQ(textOf(button(canvasHandle.c_str(), kByHandle, kMount, "ok", "N", 3, {0, 0, 0}, {100, 40}, {1, 1},
                            int32_t(Config::WidgetReconcileMode::Overwrite), canvasHandle.c_str())),
              "");
    EXPECT_EQ(Node::allLoaded().size(), before);
    // Replaced widgets go away at the end of a frame, so a wrongly scheduled removal would show
    // only after this step.
    engine::Engine::step(0.016f);
    EXPECT_NE(locate(first, NodeGropePattern::Self), nullptr);
    EXPECT_NE(locate(canvasHandle, NodeGropePattern::Self), nullptr);
    driver.tap(screen({0, 0}));
    // The surviving button must still work, not merely exist: its tap sends a single event under
    // the first handle.
    ASSERT_EQ(game().widgetEvents().size(), 1u);
    EXPECT_EQ(game().widgetEvents()[0].handle, first);
}

// Runs every test above once for each boundary binding, with the binding's name in the test name.
// The expectations are shared, so the bindings have to behave alike.
INSTANTIATE_TEST_SUITE_P(Bindings, WidgetCreateByNameTest, nh::test::kBoundaryBindings,
                         nh::test::bindingName);

} // namespace
