// The UI own-component queries and operations by their registered names, through the fake native
// module, on an 800 x 600 overlay canvas with an event system.

#include "entry/nodes/interface_extended_object.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "components/core/sprite_frame_controller.h"
#include "components/digital_format.h"
#include "components/locus_for_graphic.h"
#include "components/polygon_graphic.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "models/model_graphic.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/report_kind.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using engine::Vector2;
using engine::Vector3;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;
using Event = FakeGame::WidgetEvent;
namespace OI = NativeImplement::ObjectsInvoke;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const std::string kPrefix = "NativeInterface.ObjectsInvoke.";
// A buffer slot's content before the call, never a host buffer.
const char kMarker[] = "unwritten";
// The length leaves out the closing zero: sizeof is 10 and the text has 9 characters. Since this
// pointer is not null, a null pointer after a call proves that the slot was written.
const StrBuff kUnwritten{int32_t(sizeof kMarker - 1), kMarker};

using nh::test::Report;
using nh::test::reportKindOf;

// Takes the pointer from the string's own buffer. Passing a temporary, as in zt(handleOf(n)),
// works inside one call expression because the temporary lives until its end.
StrZeroTrmt zt(const std::string& s) { return StrZeroTrmt{s.c_str()}; }
// Literals and null choose this overload, so no temporary std::string is made. That is why
// zt("model") may be kept in a variable.
StrZeroTrmt zt(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
// Holds the address of the value, so the value has to live through the call. An empty TypeFetcher
// is what the tests pass for a setting they leave alone.
template <class T>
TypeFetcher<T> given(const T& value) {
    return TypeFetcher<T>{&value};
}
// The counterpart for results: the call writes through the address. An empty TypeRef asks for
// nothing, and the other slots are still filled.
template <class T>
TypeRef<T> out(T& slot) {
    return TypeRef<T>{&slot};
}

// Signatures after the locator.
template <class... A>
using Op = NativeBool(StrZeroTrmt, int32_t, int32_t, A...);

// Each test gets one image node and drives its components by registered name. Three channels are
// then checked apart from each other: the returned flag, the last error text, and the reports
// collected by the handler that SetUp installs.
class ExtendedCanvasObjectTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        harness = std::make_unique<BoundaryHarness>(BoundaryHarness::Binding::InProcess);
        game().exportWidgetEventRecorder();
        NativeUIManager::InitialInstance();
        NativeAssetManager::InitialInstance();
        // One object serves both the query group and the modify group, so both are registered with
        // it.
        auto object = std::make_shared<OI::InterfaceExtendedObject>();
        ExpExtendedCanvasObjectDetail::RegisterInterfaceInvoke(object);
        ExpExtendedCanvasObjectModify::RegisterInterfaceInvoke(object);
        // Turns each reported exception into its kind and stores it. The lambda captures this
        // fixture, so the returned id is kept for its removal in TearDown.
        m_reportHandler = InterfaceRegisterUtility::interfaceExpectionHandlers.add(
            [this](const std::exception_ptr& e, std::string_view) { reports.push_back(reportKindOf(e)); });
        addEventSystem();
        // An image, so this node already has a graphic. Tests that need a text, polygon or model
        // graphic make a node of their own. At 100 x 100 it covers -50 to 50 on both axes around
        // the canvas centre.
        node = &imageNode("node", nullptr, {0, 0}, {100, 100}).node();
        handle = handleOf(*node);
        // Tests compare the error text with "(none)", so it must start out clear.
        NativeAssetManager::setLastError(std::nullopt);
    }
    void TearDown() override {
        // Goes first, so that nothing reported during the rest of the teardown is written through
        // the captured fixture.
        InterfaceRegisterUtility::interfaceExpectionHandlers.remove(m_reportHandler);
        UiTest::TearDown();
        harness.reset();
        Launcher::resetForTesting();
    }
    FakeGame& game() { return harness->game(); }
    static std::string handleOf(Node& n) { return std::string(*NvObjectIndex::ensureHandleCode(&n)); }
    static std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }
    // Looks only at what came since the list was last cleared, so a test clears reports just
    // before the call it wants to judge.
    Report lastReport() const { return reports.empty() ? Report::None : reports.back(); }

public:
    // The operation on a node by handle.
    template <class... A>
    bool call(const char* name, const std::string& key, A... args) {
        // The two zeros complete the locator that every Op begins with. The rest of the signature
        // is deduced from the arguments, so each needs the exact type: int32_t(29) or 0.f, since a
        // double literal would ask for a different function type.
        return bool(game().call<Op<A...>>(kPrefix + name, zt(key), 0, 0, args...));
    }

    // Common calls.
    bool formaterBasic(const std::string& key, bool autoGenerate, TypeFetcher<double> inferior = {},
                       TypeFetcher<double> superior = {}, TypeFetcher<double> step = {},
                       TypeFetcher<float> delay = {}) {
        // The two slots before inferior and the one after delay are always sent empty. The other
        // settings are sent only when a test gives them.
        return call("ModifyDigitalFormaterBasic", key, NativeBool(autoGenerate), TypeFetcher<double>{},
                    TypeFetcher<NativeBool>{}, inferior, superior, step, delay, TypeFetcher<double>{});
    }
    // With the delay disabled the new value shows at once, which the text checks need. Passing
    // false lets the display count towards the value as frames pass.
    bool formaterValue(const std::string& key, double value, bool disableDelay = true) {
        return call("ModifyDigitalFormaterValue", key, value, NativeBool(disableDelay));
    }
    // The five numbers form the value cast of one section, and the last three arguments form its
    // filter. The default bounds are so wide that they hide none of the values used here.
    bool displayRule(const std::string& key, bool append, const char* format, double p1, double p2, double p3,
                     double p4, double p5, int32_t pattern = 0, double lower = -1e300, double upper = 1e300) {
        return call("ModifyDigitalFormaterDisplayRule", key, NativeBool(append), zt(format), p1, p2, p3, p4, p5,
                    pattern, lower, upper);
    }
    // Binds one code and context for each of the component's two event types. With append false
    // the earlier bindings of both types go first.
    bool message(const char* name, const std::string& key, bool append, const char* first, intptr_t firstContext,
                 const char* second, intptr_t secondContext) {
        return call(name, key, NativeBool(append), zt(first), firstContext, zt(second), secondContext);
    }
    std::vector<Event> eventsOfType(int32_t type) const {
        std::vector<Event> found;
        for (const Event& e : const_cast<ExtendedCanvasObjectTest*>(this)->game().widgetEvents())
            if (e.type == type)
                found.push_back(e);
        return found;
    }
    // Reads through the node member, which has to have a Text. The default node is an image, so a
    // test points node at a label before using this.
    std::string shownText() const { return node->getComponent<engine::Text>()->text(); }

protected:

    std::unique_ptr<BoundaryHarness> harness;
    std::vector<Report> reports;
    // A test may point this at another node, and then has to change handle with it, because the
    // helpers use one or the other.
    Node* node = nullptr;
    std::string handle;
    engine::UiInputDriver driver;

private:
    InterfaceRegisterUtility::ExpectionHandlers::Id m_reportHandler{};
};

// Queries.

struct QueryRow {
    const char* component;
    std::function<void(Node&)> add;
    // Answers the call's own flag. Rows whose query has no float result ignore the slot, so for
    // them the untouched-slot check holds by itself.
    std::function<bool(ExtendedCanvasObjectTest&, const std::string&, float&)> query; // writes one float slot
};

class ExtendedCanvasQueryTest : public ExtendedCanvasObjectTest {
protected:
    // Builds a new table on every call. The callables take the fixture as an argument, so the
    // function can be static and the rows capture nothing.
    static std::vector<QueryRow> rows() {
        using T = ExtendedCanvasObjectTest;
        // The first row is also used for the lookup of a missing node, so it should stay a query
        // that writes its float slot. A component with two queries has two rows, and each row gets
        // a fresh node.
        return {
            {"ShadowEffectForStroke", [](Node& n) { n.addComponent<ShadowEffectForStroke>(); },
             [](T& t, const std::string& k, float& slot) {
                 return t.call("FetchShadowStrokeGeneral", k, out(slot), TypeRef<uint32_t>{});
             }},
            {"SpriteFramesForImage", [](Node& n) { n.addComponent<SpriteFramesForImage>(); },
             [](T& t, const std::string& k, float& slot) {
                 return t.call("FetchImageFramingGeneral", k, out(slot), TypeRef<NativeBool>{}, TypeRef<StrBuff>{});
             }},
            {"DigitalCountableFormater", [](Node& n) { n.addComponent<DigitalCountableFormater>(); },
             [](T& t, const std::string& k, float& slot) {
                 // One empty reference stands in for each double that is not wanted, which leaves
                 // the float as the only slot written.
                 TypeRef<double> none{};
                 return t.call("FetchDigitalFormaterGeneral", k, none, none, TypeRef<NativeBool>{}, none, none, none,
                               out(slot), none);
             }},
            {"PointDragDeliver", [](Node& n) { n.addComponent<PointDragDeliver>(); },
             [](T& t, const std::string& k, float&) {
                 return t.call("FetchDragDeliverGeneral", k, TypeRef<int32_t>{}, TypeRef<StrBuff>{},
                               TypeRef<NativeBool>{}, TypeRef<StrBuff>{});
             }},
            {"PointDragDeliver", [](Node& n) { n.addComponent<PointDragDeliver>(); },
             [](T& t, const std::string& k, float&) {
                 return t.call("FetchDragDeliverLastStatus", k, TypeRef<StrBuff>{}, TypeRef<StrBuff>{},
                               TypeRef<FloatVector3D>{}, TypeRef<FloatVector3D>{});
             }},
            {"PointDragReceiver", [](Node& n) { n.addComponent<PointDragReceiver>(); },
             [](T& t, const std::string& k, float&) {
                 return t.call("FetchDragReceiverGeneral", k, TypeRef<NativeBool>{}, TypeRef<NativeBool>{});
             }},
            {"PointDragReceiver", [](Node& n) { n.addComponent<PointDragReceiver>(); },
             [](T& t, const std::string& k, float&) {
                 return t.call("FetchDragReceiverLastStatus", k, TypeRef<StrBuff>{});
             }},
            {"PointHoldTrigger", [](Node& n) { n.addComponent<PointHoldTrigger>(); },
             [](T& t, const std::string& k, float& slot) {
                 return t.call("FetchHoldTriggerGeneral", k, TypeRef<NativeBool>{}, out(slot), TypeRef<float>{});
             }},
            {"ModelGraphic", [](Node& n) { n.addComponent<ModelGraphic>(); },
             [](T& t, const std::string& k, float&) {
                 return t.call("FetchModelGraphicSpecial", k, TypeRef<uint32_t>{}, TypeRef<NativeBool>{});
             }},
        };
    }
};

TEST_F(ExtendedCanvasQueryTest, AQueryWithoutItsComponentFailsSilentlyNamesTheClassAndAddsNothing) {
    for (const QueryRow& row : rows()) {
        SCOPED_TRACE(row.component);
        Node& bare = rectNode(std::string("bare ") + row.component, {0, 0}, {10, 10}).node();
        const std::string key = handleOf(bare);
        // Counted before the query, so a query that quietly added its component would show up as a
        // larger number afterwards.
        const size_t components = bare.getComponents<engine::Component>().size();
        // A value no component here would report, so a write on the failing path is noticed.
        float slot = -7.0f;
        reports.clear();
        EXPECT_FALSE(row.query(*this, key, slot));
        EXPECT_EQ(slot, -7.0f);
        EXPECT_EQ(lastError(), std::string("Object Has No Component: ") + row.component);
        EXPECT_EQ(lastReport(), Report::Silent);
        EXPECT_EQ(bare.getComponents<engine::Component>().size(), components);

        // The positive half of the check: with the component added, the same query on the same
        // node succeeds. The earlier refusal therefore came from the missing component and not
        // from a bad name or signature.
        row.add(bare);
        EXPECT_TRUE(row.query(*this, key, slot));
    }
    // A node that is not found.
    float slot = 0;
    reports.clear();
    // Shaped like a handle but belonging to no node in this test, so the lookup itself is what
    // fails.
    EXPECT_FALSE(rows()[0].query(*this, "[u]Go999999", slot));
    EXPECT_EQ(lastReport(), Report::Silent);
}

TEST_F(ExtendedCanvasObjectTest, LinkableFloatReadsTheTargetValueAndAnchorFractionsAndRefusesPatternsQuietly) {
    // A counting display still counting reads its target value, not the number on screen.
    ASSERT_TRUE(formaterBasic(handle, true, {}, {}, {}, given(5.0f)));
    engine::Engine::step(0.1f); // started
    // With a delay of 5 s and one step of 0.1 s the display has barely begun to count, so the
    // number on screen is still below 40 while the target is already 40.
    ASSERT_TRUE(formaterValue(handle, 40, false));
    engine::Engine::step(0.1f);
    auto* formater = node->getComponent<DigitalCountableFormater>();
    ASSERT_LT(formater->displayingStatus(), 40.0);
    double target = -1;
    EXPECT_TRUE(call("FetchDigitalFormaterGeneral", handle, out(target), TypeRef<double>{}, TypeRef<NativeBool>{},
                     TypeRef<double>{}, TypeRef<double>{}, TypeRef<double>{}, TypeRef<float>{}, TypeRef<double>{}));
    EXPECT_EQ(target, 40.0);
    float value = -1;
    EXPECT_TRUE(call("FetchNodeLinkableValueFloat", handle, out(value), int32_t(29)));
    EXPECT_EQ(value, 40.0f);

    // The left anchor at the parent's centre reads 0.5.
    EXPECT_TRUE(call("FetchNodeLinkableValueFloat", handle, out(value), int32_t(2)));
    EXPECT_EQ(value, 0.5f);

    // No link, or no component for it: false, nothing written, no text, no report.
    Node& plain = rectNode("plain", {0, 0}, {10, 10}).node();
    reports.clear();
    // The plain node has only its rect, so each of these patterns ends without a value to read.
    for (int32_t pattern : {-1, 32, INT_MIN, INT_MAX, 6}) {
        SCOPED_TRACE(pattern);
        // Reset on each pass, so a write for one pattern cannot hide behind the result of another.
        value = -3;
        EXPECT_FALSE(call("FetchNodeLinkableValueFloat", handleOf(plain), out(value), pattern));
        EXPECT_EQ(value, -3.0f);
    }
    EXPECT_EQ(lastError(), "(none)");
    // Differs from the query table above, where a missing component leaves an error text and a
    // silent report. Here the returned flag is the only sign.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ExtendedCanvasObjectTest, StrokeFramesAndHoldTriggerReadBackWhatWasSet) {
    const float size = 5.5f;
    const uint32_t color = 0x11223344;
    // The flag true adds the component, and the two settings are applied in the same call, as the
    // read below shows.
    EXPECT_TRUE(call("ModifyShadowStrokeBasic", handle, NativeBool(true), given(size), given(color)));
    float sizeOut = 0;
    uint32_t colorOut = 0;
    EXPECT_TRUE(call("FetchShadowStrokeGeneral", handle, out(sizeOut), out(colorOut)));
    EXPECT_EQ(sizeOut, 5.5f);
    EXPECT_EQ(colorOut, 0x11223344u);

    // Frames that never went through the asset registry give a Zero handle; registered ones their handle.
    auto* framing = node->addComponent<SpriteFramesForImage>();
    auto frames = SpriteFrames::create({});
    framing->setSpriteFrames(frames);
    framing->setAutoPlaySpeedScale(2.0f);
    framing->setAutoPlayUseRealtime(true);
    float speed = 0;
    NativeBool realtime{};
    // Starts as the marker, so the null pointer checked below must have been written by the query.
    StrBuff framesHandle = kUnwritten;
    EXPECT_TRUE(call("FetchImageFramingGeneral", handle, out(speed), out(realtime), out(framesHandle)));
    EXPECT_EQ(speed, 2.0f);
    EXPECT_TRUE(bool(realtime));
    EXPECT_EQ(framesHandle.ptr, nullptr);
    // The same frames object is now registered, and the next query finds its handle without the
    // component being touched. The local frames pointer also keeps the object alive.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(frames, "walk"));
    EXPECT_TRUE(call("FetchImageFramingGeneral", handle, TypeRef<float>{}, TypeRef<NativeBool>{}, out(framesHandle)));
    EXPECT_EQ(textOf(framesHandle), "walk");

    // A hold trigger just added holds 1.2 s and does not repeat.
    EXPECT_TRUE(call("ModifyHoldTriggerBasic", handle, NativeBool(true), TypeFetcher<float>{}, TypeFetcher<float>{}));
    // These start at values the query must overwrite: handling is 1 and period is -1, while 0 is
    // expected for both.
    NativeBool handling{1};
    float length = 0, period = -1;
    EXPECT_TRUE(call("FetchHoldTriggerGeneral", handle, out(handling), out(length), out(period)));
    EXPECT_FALSE(bool(handling));
    EXPECT_EQ(length, 1.2f);
    EXPECT_EQ(period, 0.0f);
    // Non-finite lengths are stored as given.
    EXPECT_TRUE(call("ModifyHoldTriggerBasic", handle, NativeBool(false), given(kNaN), given(-kInf)));
    EXPECT_TRUE(call("FetchHoldTriggerGeneral", handle, TypeRef<NativeBool>{}, out(length), out(period)));
    EXPECT_TRUE(std::isnan(length));
    EXPECT_EQ(period, -kInf);
}

TEST_F(ExtendedCanvasObjectTest, FormaterGeneralReadsEverySettingAndSkipsNullSlots) {
    const double inferior = -10, superior = 99, step = 0.5;
    const float delay = 2.0f;
    ASSERT_TRUE(formaterBasic(handle, true, given(inferior), given(superior), given(step), given(delay)));
    // No frame runs after this, so the value reads 42 as soon as it is set, while the speed is
    // still 0.
    ASSERT_TRUE(formaterValue(handle, 42, false));
    double value = 0, speed = -1, low = 0, high = 0, stepOut = 0, minSpeed = -1;
    NativeBool realtime{};
    float delayOut = 0;
    EXPECT_TRUE(call("FetchDigitalFormaterGeneral", handle, out(value), out(speed), out(realtime), out(low),
                     TypeRef<double>{}, out(stepOut), out(delayOut), out(minSpeed)));
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(speed, 0.0);
    EXPECT_TRUE(bool(realtime));
    EXPECT_EQ(low, -10.0);
    EXPECT_EQ(stepOut, 0.5);
    EXPECT_EQ(delayOut, 2.0f);
    EXPECT_EQ(minSpeed, 0.0);
    // Asks only for the upper bound, the one slot the first call left empty. Together the two
    // calls show that an empty slot does not shift the others.
    EXPECT_TRUE(call("FetchDigitalFormaterGeneral", handle, TypeRef<double>{}, TypeRef<double>{},
                     TypeRef<NativeBool>{}, TypeRef<double>{}, out(high), TypeRef<double>{}, TypeRef<float>{},
                     TypeRef<double>{}));
    EXPECT_EQ(high, 99.0);
}

TEST_F(ExtendedCanvasObjectTest, DragStatusBeforeDuringAndAfterADrag) {
    EXPECT_TRUE(call("ModifyDragDeliverBasic", handle, NativeBool(true), TypeFetcher<int32_t>{}));
    StrBuff entered = kUnwritten, pressed = entered;
    // Filled with nines, so the zero vectors read before any drag must come from the call.
    FloatVector3D begin{9, 9, 9}, touch{9, 9, 9};
    EXPECT_TRUE(call("FetchDragDeliverLastStatus", handle, out(entered), out(pressed), out(begin), out(touch)));
    EXPECT_EQ(entered.ptr, nullptr);
    EXPECT_EQ(pressed.ptr, nullptr);
    EXPECT_EQ(begin.toVector3(), Vector3::zero());
    EXPECT_EQ(touch.toVector3(), Vector3::zero());

    int32_t mode = -1;
    StrBuff parent{}, mount = kUnwritten;
    NativeBool handling{1};
    EXPECT_TRUE(call("FetchDragDeliverGeneral", handle, out(mode), out(parent), out(handling), out(mount)));
    // The mode was left empty when the component was added, so 0 is the component's own default.
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(bool(handling));
    EXPECT_EQ(mount.ptr, nullptr);

    driver.press(screen({10, 20}));
    // Both (10, 20) and (15, 25) lie inside the node, which reaches 50 from the centre. This is
    // why the node entered and the node pressed are the same one below.
    driver.moveTo(screen({15, 25}));
    StrBuff again{};
    EXPECT_TRUE(call("FetchDragDeliverGeneral", handle, out(mode), out(parent), out(handling), out(mount)));
    // Asks for the mount alone and must get the same handle as before. A second query neither
    // makes another mount nor renames it.
    EXPECT_TRUE(call("FetchDragDeliverGeneral", handle, TypeRef<int32_t>{}, TypeRef<StrBuff>{}, TypeRef<NativeBool>{},
                     out(again)));
    EXPECT_TRUE(bool(handling));
    EXPECT_EQ(parent.ptr, nullptr);
    // Checked before the text is read, because the handle is only present while a drag has a
    // mount.
    ASSERT_NE(mount.ptr, nullptr);
    EXPECT_EQ(textOf(again), textOf(mount));
    Node* mountNode = NvObjectIndex::findRegisteredHandle(textOf(mount));
    ASSERT_NE(mountNode, nullptr);
    EXPECT_EQ(mountNode->name(), PointDragDeliver::kMountName);

    EXPECT_TRUE(call("FetchDragDeliverLastStatus", handle, out(entered), out(pressed), out(begin), out(touch)));
    EXPECT_EQ(textOf(pressed), handle);
    EXPECT_EQ(textOf(entered), handle);
    // The points pass through screen coordinates and back, so they are compared with a small
    // tolerance and not exactly.
    EXPECT_NEAR(begin.x, 10.0f, 1e-3f);
    EXPECT_NEAR(begin.y, 20.0f, 1e-3f);
    EXPECT_NEAR(touch.x, 15.0f, 1e-3f);
    EXPECT_NEAR(touch.y, 25.0f, 1e-3f);
    EXPECT_EQ(touch.z, 0.0f);

    // The mount deleted mid-drag still counts until the frame ends.
    Node::destroy(mountNode);
    // The drag is still reported as handled, although its mount has been marked for deletion in
    // this same frame.
    EXPECT_TRUE(call("FetchDragDeliverGeneral", handle, TypeRef<int32_t>{}, TypeRef<StrBuff>{}, out(handling),
                     TypeRef<StrBuff>{}));
    EXPECT_TRUE(bool(handling));
    driver.release();
    // Two frames after the release let the deferred deletion finish. The query then has no mount
    // to name and writes a null handle over the old one.
    driver.frames(2);
    EXPECT_TRUE(call("FetchDragDeliverGeneral", handle, TypeRef<int32_t>{}, TypeRef<StrBuff>{}, out(handling),
                     out(mount)));
    EXPECT_FALSE(bool(handling));
    EXPECT_EQ(mount.ptr, nullptr);
}

TEST_F(ExtendedCanvasObjectTest, ModelGraphicColourAndAnchorModeNeedAModelAsset) {
    const uint32_t color = 0x80402010;
    const NativeBool anchor{1};
    Node& host = rectNode("model", {0, 0}, {50, 50}).node(); // a graphic of its own
    const std::string handle = handleOf(host);
    // Added without an asset: false, the colour as it was.
    EXPECT_FALSE(call("ModifyModelGraphicBasic", handle, NativeBool(true), TypeFetcher<StrZeroTrmt>{}, given(color),
                      given(anchor)));
    auto* graphic = host.getComponent<ModelGraphic>();
    // The call answered false, yet the component was added. The flag tells whether the settings
    // were applied, not whether the node was changed.
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->color(), engine::Color(1, 1, 1, 1));
    // Missing the asset is not treated as an error to report, so the returned flag is the only
    // sign of it.
    EXPECT_EQ(lastReport(), Report::None);

    auto asset = TextureModelDataAsset::create(engine::Texture2D::create(8, 8), TextureBasedCommonContract::defaulted,
                                               nullptr);
    // Registered under "model" so that the next call can name it. The local pointer keeps the
    // asset alive for the rest of the test.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(asset, "model"));
    const StrZeroTrmt assetHandle = zt("model");
    EXPECT_TRUE(call("ModifyModelGraphicBasic", handle, NativeBool(false), given(assetHandle), given(color),
                     given(anchor)));
    uint32_t colorOut = 0;
    NativeBool anchorOut{};
    EXPECT_TRUE(call("FetchModelGraphicSpecial", handle, out(colorOut), out(anchorOut)));
    EXPECT_EQ(colorOut, color);
    // The earlier call with the same colour and flag had no effect. Only now, with an asset in
    // place, do both read back.
    EXPECT_TRUE(bool(anchorOut));

    // An unresolvable handle removes the model: false, the colour stays.
    const uint32_t other = 0xFFFFFFFF;
    const StrZeroTrmt unknown = zt("no such model");
    EXPECT_FALSE(call("ModifyModelGraphicBasic", handle, NativeBool(false), given(unknown), given(other),
                      TypeFetcher<NativeBool>{}));
    EXPECT_EQ(graphic->modelAsset(), nullptr);
    EXPECT_TRUE(call("FetchModelGraphicSpecial", handle, out(colorOut), out(anchorOut)));
    // Still 0x80402010: the colour sent along with the bad handle was dropped when the model could
    // not be found.
    EXPECT_EQ(colorOut, color);
}

// Operations.

TEST_F(ExtendedCanvasObjectTest, BasicOperationsAddTheirComponentOnlyWhenAsked) {
    const float size = 4.0f;
    reports.clear();
    // The first flag decides whether a missing component is added. With false the call stops
    // there, so the size is not stored anywhere.
    EXPECT_FALSE(call("ModifyShadowStrokeBasic", handle, NativeBool(false), given(size), TypeFetcher<uint32_t>{}));
    EXPECT_EQ(lastError(), "Object Has No Component: ShadowEffectForStroke");
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(node->getComponent<ShadowEffectForStroke>(), nullptr);
    EXPECT_TRUE(call("ModifyShadowStrokeBasic", handle, NativeBool(true), TypeFetcher<float>{}, TypeFetcher<uint32_t>{}));
    // Both settings were left empty, so 3.0 is the component's own default and not a value from
    // this test. The 4.0 of the refused call left no trace.
    EXPECT_EQ(node->getComponent<ShadowEffectForStroke>()->strokeSize(), 3.0f);
    // Non-finite sizes go to the component as given.
    EXPECT_TRUE(call("ModifyShadowStrokeBasic", handle, NativeBool(false), given(kNaN), TypeFetcher<uint32_t>{}));
    EXPECT_TRUE(std::isnan(node->getComponent<ShadowEffectForStroke>()->strokeSize()));

    // Operations that never add: a text without a counting display.
    Node& label = rectNode("label", {0, 0}, {10, 10}).node();
    label.addComponent<engine::CanvasRenderer>();
    label.addComponent<engine::Text>();
    // This operation has no flag for adding, so the display must have been created by the basic
    // operation beforehand.
    EXPECT_FALSE(formaterValue(handleOf(label), 3));
    EXPECT_EQ(label.getComponent<DigitalCountableFormater>(), nullptr);
    EXPECT_EQ(lastError(), "Object Has No Component: DigitalCountableFormater");

    // The soft lookups: false, no text, no report, nothing added.
    NativeAssetManager::setLastError(std::nullopt);
    reports.clear();
    EXPECT_FALSE(call("ModifyPointsLocusAddLocusPoint", handle, NativeBool(true), 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f));
    EXPECT_FALSE(call("ModifyPointsLocusTargetObject", handle, zt(handle)));
    EXPECT_FALSE(call("ModifyPointsLocusAddPolarVector", handle, NativeBool(true), 1.f, 0.f));
    EXPECT_FALSE(call("ModifyPointsLocusAdjustPolarVector", handle, int32_t(0), TypeFetcher<float>{},
                      TypeFetcher<float>{}));
    // Checked because the calls passed true as their flag. In these operations the flag concerns
    // the points and does not ask for the component.
    EXPECT_EQ(node->getComponent<LocusForGraphic>(), nullptr);
    EXPECT_EQ(node->getComponent<PolygonGraphic>(), nullptr);
    EXPECT_EQ(lastError(), "(none)");
    EXPECT_TRUE(reports.empty());
}

TEST_F(ExtendedCanvasObjectTest, FormaterBasicStoresUncheckedAndChangesOnlyTheStepOfTheDisplayCast) {
    ASSERT_TRUE(formaterBasic(handle, true));
    auto* formater = node->getComponent<DigitalCountableFormater>();
    // Five different numbers, so any member that was changed by mistake can be recognised.
    const DigitalFormatRule::ValueCastRule cast{1, 2, 3, 4, 5};
    formater->setDisplayCast(cast);
    formater->setValue(50);
    const double step = 0.25, low = 100, high = 10;
    EXPECT_TRUE(formaterBasic(handle, false, given(low), given(high), given(step)));
    // Only the fourth member moved, from 4 to 0.25. The other four still hold what
    // setDisplayCast() put there.
    EXPECT_EQ(formater->displayCast(), (DigitalFormatRule::ValueCastRule{1, 2, 3, 0.25, 5}));
    // The bounds are stored as given, inverted too, and the value is not clamped here.
    EXPECT_EQ(formater->inferiorBound(), 100.0);
    EXPECT_EQ(formater->superiorBound(), 10.0);
    // The value 50 lies outside anything the inverted pair 100 and 10 could allow, and stays. The
    // clamp takes place when a value is set, as the next test shows.
    EXPECT_EQ(formater->value(), 50.0);
}

TEST_F(ExtendedCanvasObjectTest, FormaterValueIsClampedAndFiresTheBoundEveryTimeItLandsOnIt) {
    node->addComponent<engine::CanvasRenderer>();
    ASSERT_TRUE(formaterBasic(handle, true));
    ASSERT_TRUE(message("ModifyDigitalFormaterMessage", handle, true, "shown", 1, "bound", 2));
    // -5 on a new display: 0, the default lower bound.
    EXPECT_TRUE(formaterValue(handle, -5));
    // The first bound event comes from here: -5 is raised to 0, and landing on the bound fires
    // even though the display was at 0 already.
    EXPECT_EQ(node->getComponent<DigitalCountableFormater>()->value(), 0.0);
    EXPECT_EQ(eventsOfType(9), (std::vector<Event>{{handle, 9, std::nullopt, 0.0, "bound", 2}}));

    const double superior = 100;
    ASSERT_TRUE(formaterBasic(handle, false, {}, given(superior)));
    EXPECT_TRUE(formaterValue(handle, 250));
    // The same value again on purpose. It is cut to 100 as before and nothing changes on screen,
    // but the bound event fires once more.
    EXPECT_TRUE(formaterValue(handle, 250));
    const std::vector<Event> bounds = eventsOfType(9);
    // One from the lower bound and two from the upper, so entries 1 and 2 are the ones that must
    // carry 100.
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[1].value, 100.0);
    EXPECT_EQ(bounds[2].value, 100.0);
    EXPECT_EQ(node->getComponent<DigitalCountableFormater>()->value(), 100.0);
    // The displayed number changed once (0 to 100) and was reported once.
    EXPECT_EQ(eventsOfType(8).back(), (Event{handle, 8, std::nullopt, 100.0, "shown", 1}));
}

TEST_F(ExtendedCanvasObjectTest, DisplayRulesAppendResetAndFormatTheShownText) {
    // A label of its own: a node has one graphic.
    Node& label = rectNode("label", {0, 0}, {100, 20}).node();
    label.addComponent<engine::CanvasRenderer>();
    ASSERT_NE(label.addComponent<engine::Text>(), nullptr);
    // Both members move to the label together, because shownText() reads node while the calls use
    // handle.
    node = &label;
    handle = handleOf(label);
    ASSERT_TRUE(formaterBasic(handle, true));
    ASSERT_TRUE(formaterValue(handle, 2.5));
    auto* formater = node->getComponent<DigitalCountableFormater>();

    // The second number is the divider, so 1 leaves the value as it is. With 2.5 and four decimals
    // the text becomes 2.5000, at once and without a frame in between.
    EXPECT_TRUE(displayRule(handle, false, "{0:F4}", 0, 1, 0, 0, 0));
    EXPECT_EQ(shownText(), "2.5000");
    EXPECT_TRUE(displayRule(handle, true, " pts", 0, 1, 0, 0, 0));
    // Each rule is one section of the text, and the sections are joined in the order they were
    // added. The first gives "2.5000" and the second adds " pts".
    ASSERT_EQ(formater->displayFormat().size(), 2u);
    EXPECT_EQ(formater->displayFormat()[1].textFormater, " pts");
    EXPECT_EQ(shownText(), "2.5000 pts");
    // An empty format with true changes nothing; with false it removes every section.
    EXPECT_TRUE(displayRule(handle, true, "", 0, 1, 0, 0, 0));
    EXPECT_EQ(formater->displayFormat().size(), 2u);
    // Null counts as an empty format, and with append false it leaves no section behind, so the
    // shown text is empty too.
    EXPECT_TRUE(displayRule(handle, false, nullptr, 0, 1, 0, 0, 0));
    EXPECT_TRUE(formater->displayFormat().empty());
    EXPECT_EQ(shownText(), "");

    // A divider of 0 shows the last offset; a filter pattern without a member always shows.
    EXPECT_TRUE(displayRule(handle, false, "{0}", 3, 0, 0, 0, 7, 0));
    // The first offset, 3, and the value 2.5 play no part once the divider is 0. Only the last
    // number, 7, is left.
    EXPECT_EQ(shownText(), "7");
    EXPECT_TRUE(displayRule(handle, false, "{0}", 0, 1, 0, 0, 0, 5, 100, 200));
    EXPECT_EQ(int32_t(formater->displayFormat()[0].filter.pattern), 5);
    EXPECT_EQ(shownText(), "2.5");
    // The same bounds with pattern 0 hide the section, because 2.5 lies outside 100 to 200. With
    // pattern 5 just above, the bounds had no say.
    EXPECT_TRUE(displayRule(handle, false, "{0}", 0, 1, 0, 0, 0, 0, 100, 200));
    EXPECT_EQ(shownText(), "");
}

TEST_F(ExtendedCanvasObjectTest, MessageBindingsAppendOrResetBothEventTypes) {
    node->addComponent<engine::CanvasRenderer>();
    ASSERT_TRUE(formaterBasic(handle, true));
    EXPECT_TRUE(message("ModifyDigitalFormaterMessage", handle, true, "a", 1, nullptr, 0));
    EXPECT_TRUE(message("ModifyDigitalFormaterMessage", handle, true, "b", 2, nullptr, 0));
    ASSERT_TRUE(formaterValue(handle, 3));
    // Both bindings fire for one change, in the order in which they were added.
    EXPECT_EQ(eventsOfType(8), (std::vector<Event>{{handle, 8, std::nullopt, 3.0, "a", 1},
                                                   {handle, 8, std::nullopt, 3.0, "b", 2}}));
    EXPECT_TRUE(message("ModifyDigitalFormaterMessage", handle, false, "c", 3, nullptr, 0));
    ASSERT_TRUE(formaterValue(handle, 4));
    const std::vector<Event> changes = eventsOfType(8);
    // Two events from the first change plus one from the second. Had the reset kept "a" and "b",
    // there would be five.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2], (Event{handle, 8, std::nullopt, 4.0, "c", 3}));

    // A reset clears both hold event types.
    ASSERT_TRUE(call("ModifyHoldTriggerBasic", handle, NativeBool(true), TypeFetcher<float>{}, TypeFetcher<float>{}));
    EXPECT_TRUE(message("ModifyHoldTriggerMessage", handle, true, "hold1", 1, "count1", 1));
    EXPECT_TRUE(message("ModifyHoldTriggerMessage", handle, false, "hold2", 2, "count2", 2));
    // Held for 1.5 s, longer than the default 1.2 s, so the hold is reached once. The period is 0,
    // so it does not repeat.
    driver.pressAndHold(screen({0, 0}), 1.5f);
    EXPECT_EQ(eventsOfType(14), (std::vector<Event>{{handle, 14, std::nullopt, 0.0, "hold2", 2}}));
    // Only the second pair of codes appears, which shows that the reset dropped both bindings of
    // the first pair. The count goes to 1 and then back to 0.
    EXPECT_EQ(eventsOfType(15), (std::vector<Event>{{handle, 15, std::nullopt, 1.0, "count2", 2},
                                                    {handle, 15, std::nullopt, 0.0, "count2", 2}}));

    // A message operation on a node without its component binds nothing.
    Node& bare = rectNode("bare", {0, 0}, {10, 10}).node();
    // The flag true here means append to the bindings. It does not add the component, so the call
    // fails with the error text checked below.
    EXPECT_FALSE(message("ModifyDragReceiverMessage", handleOf(bare), true, "x", 0, "y", 0));
    EXPECT_EQ(lastError(), "Object Has No Component: PointDragReceiver");
}

TEST_F(ExtendedCanvasObjectTest, ADropReportsTheDraggedNodesHandleAndTheDragStatus) {
    // Centred at x = 200 and 100 wide, so it spans 150 to 250. The dragged node ends at x = 50,
    // which leaves a gap between them.
    Node& target = imageNode("target", nullptr, {200, 0}, {100, 100}).node();
    const std::string targetHandle = handleOf(target);
    ASSERT_TRUE(call("ModifyDragDeliverBasic", handle, NativeBool(true), TypeFetcher<int32_t>{}));
    ASSERT_TRUE(call("ModifyDragReceiverBasic", targetHandle, NativeBool(true), TypeFetcher<NativeBool>{}));
    ASSERT_TRUE(message("ModifyDragDeliverMessage", handle, true, "status", 10, nullptr, 0));
    ASSERT_TRUE(message("ModifyDragReceiverMessage", targetHandle, true, "drop", 12, "enter", 13));
    driver.press(screen({0, 0}));
    // A stop at x = 100, between the two nodes, so that the pointer is dragging before it enters
    // the receiver.
    driver.moveTo(screen({100, 0}));
    driver.moveTo(screen({200, 0}));
    // Over the receiver: entered, the dragged node is the deliverer's.
    StrBuff dragged{};
    EXPECT_TRUE(call("FetchDragReceiverLastStatus", targetHandle, out(dragged)));
    EXPECT_EQ(textOf(dragged), handle);
    NativeBool deliverOnly{}, entered{};
    EXPECT_TRUE(call("FetchDragReceiverGeneral", targetHandle, out(deliverOnly), out(entered)));
    // The setting was left empty when the receiver was added, so true is its default. It accepts
    // this drag because the dragged node has a deliver component.
    EXPECT_TRUE(bool(deliverOnly));
    EXPECT_TRUE(bool(entered));
    driver.release();

    // The optional text of the event carries the dragged node's handle, while the first member is
    // the receiver that reports it.
    EXPECT_EQ(eventsOfType(12), (std::vector<Event>{{targetHandle, 12, handle, 0.0, "drop", 12}}));
    // The status event is sent by the dragged node itself: 1 when the drag begins and 0 when it
    // ends.
    EXPECT_EQ(eventsOfType(10), (std::vector<Event>{{handle, 10, std::nullopt, 1.0, "status", 10},
                                                    {handle, 10, std::nullopt, 0.0, "status", 10}}));
    ASSERT_FALSE(eventsOfType(13).empty());
    EXPECT_EQ(eventsOfType(13).front().value, 1.0);
    EXPECT_TRUE(call("FetchDragReceiverGeneral", targetHandle, TypeRef<NativeBool>{}, out(entered)));
    // The drop also ends the entered state, although the pointer has not moved off the receiver.
    EXPECT_FALSE(bool(entered));
}

TEST_F(ExtendedCanvasObjectTest, DragBindingsTakeHandlesOnlyAndTheLaterAutoMountWins) {
    ASSERT_TRUE(call("ModifyDragDeliverBasic", handle, NativeBool(true), TypeFetcher<int32_t>{}));
    auto* deliver = node->getComponent<PointDragDeliver>();
    Node& parent = rectNode("mountParent", {0, 0}, {10, 10}).node();
    Node& copied = rectNode("copied", {0, 0}, {10, 10}).node();
    // The first handle sets the parent of the mount and the second the node used for mounting.
    // Each call sets both, so leaving one null clears it.
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt(handleOf(parent)), zt(handleOf(copied))));
    EXPECT_EQ(deliver->dragMountParent(), &parent);
    EXPECT_EQ(deliver->autoMountInstance(), &copied);

    // A node's name, a forged handle or null clears the setting.
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt("mountParent"), zt(handleOf(copied))));
    // A node called "mountParent" does exist, but the binding looks up handles and not names, so
    // the parent set before is cleared.
    EXPECT_EQ(deliver->dragMountParent(), nullptr);
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt("[u]Go123456789"), zt(nullptr)));
    EXPECT_EQ(deliver->autoMountInstance(), nullptr);

    // A template fills the same setting; the later binding replaces it.
    auto prefab = std::shared_ptr<Node>(&Node::createTemplate("prefab"), [](Node*) {});
    // The prefab pointer has an empty deleter and so does not own the node. It exists because the
    // registry takes shared pointers, while createTemplate() answers a plain reference.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(prefab, "prefabAsset"));
    EXPECT_TRUE(call("ModifyDragDeliverAutoMountPrefab", handle, zt("prefabAsset")));
    EXPECT_EQ(deliver->autoMountInstance(), prefab.get());
    // Both arguments are null, and the template set by the other operation is gone as well. The
    // two operations write one setting, so the last call decides.
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt(nullptr), zt(nullptr)));
    EXPECT_EQ(deliver->autoMountInstance(), nullptr);

    // A node deleted earlier in this frame is still found; one destroyed in an earlier frame is not.
    const std::string gone = handleOf(parent);
    // The handle was read into gone beforehand, because after the coming step the node can no
    // longer be asked for it.
    Node::destroy(&parent);
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt(gone), zt(nullptr)));
    // Only the address is compared, and the node is still there until the frame ends.
    EXPECT_EQ(deliver->dragMountParent(), &parent);
    // Ends the frame in which the node was deleted. The same handle then finds nothing and clears
    // the parent.
    engine::Engine::step(0.01f);
    EXPECT_TRUE(call("ModifyDragDeliverBinding", handle, zt(gone), zt(nullptr)));
    EXPECT_EQ(deliver->dragMountParent(), nullptr);
}

TEST_F(ExtendedCanvasObjectTest, LocusKeysFollowTheInvertedFlag) {
    ASSERT_TRUE(call("ModifyPointsLocusImageBasic", handle, NativeBool(true), TypeFetcher<float>{},
                     TypeFetcher<float>{}, TypeFetcher<float>{}));
    auto* locus = node->getComponent<LocusForGraphic>();
    auto keys = [&] { return locus->locusCurves().caculateKeyProgresses().size(); };
    // Passes the progress as both the first and the last number, and fixes the others, so the
    // points differ only in their place along the curve.
    auto add = [&](bool flag, float progress) {
        return call("ModifyPointsLocusAddLocusPoint", handle, NativeBool(flag), progress, 0.f, 0.f, 1.f, 0.f, 0.f,
                    progress);
    };
    for (float p : {0.f, 1.f, 2.f})
        EXPECT_TRUE(add(true, p));
    // With true each point starts the curve again, so of the three only the last is left. This is
    // the reverse of the append flag in the other operations, where true keeps what is there.
    EXPECT_EQ(keys(), 1u);
    EXPECT_TRUE(add(true, 0.f));
    EXPECT_TRUE(add(false, 1.f));
    EXPECT_TRUE(add(false, 2.f));
    // One true to start afresh at 0 and two false to add 1 and 2 give three keys.
    EXPECT_EQ(keys(), 3u);

    const float distance = 0.5f;
    // The flag is false because the component exists by now. The infinite offset is stored as it
    // comes, and the empty third setting is left alone.
    EXPECT_TRUE(call("ModifyPointsLocusImageBasic", handle, NativeBool(false), given(distance), given(kInf),
                     TypeFetcher<float>{}));
    EXPECT_EQ(locus->dotDistance(), 0.5f);
    EXPECT_EQ(locus->dotOffset(), kInf);

    Node& target = rectNode("target", {0, 0}, {10, 10}).node();
    EXPECT_TRUE(call("ModifyPointsLocusTargetObject", handle, zt(handleOf(target))));
    EXPECT_EQ(locus->transformToTarget(), &target.transform());
    EXPECT_TRUE(call("ModifyPointsLocusTargetObject", handle, zt("target")));
    // The string "target" is the node's name and not its handle. It finds nothing and removes the
    // target set just before.
    EXPECT_EQ(locus->transformToTarget(), nullptr);
}

TEST_F(ExtendedCanvasObjectTest, PolygonVerticesResetAppendAndAdjustWithinTheCount) {
    Node& shape = rectNode("polygon", {0, 0}, {100, 100}).node(); // a graphic of its own
    // Node and handle change together, so the calls and the component lookup below work on the
    // same polygon.
    node = &shape;
    handle = handleOf(shape);
    ASSERT_TRUE(call("ModifyPolygonGraphicBasic", handle, NativeBool(true), TypeFetcher<StrZeroTrmt>{},
                     TypeFetcher<StrZeroTrmt>{}, TypeFetcher<FloatPoint2D>{}, TypeFetcher<uint32_t>{},
                     TypeFetcher<float>{}, TypeFetcher<uint32_t>{}));
    auto* polygon = node->getComponent<PolygonGraphic>();
    // Five vertices set directly on the component, so the reset in the next call has something to
    // remove.
    polygon->resetPolarVectors({{1, 0}, {1, 90}, {1, 180}, {1, 270}, {1, 45}});
    EXPECT_TRUE(call("ModifyPointsLocusAddPolarVector", handle, NativeBool(false), 0.5f, 10.f));
    // With false the new vertex replaces all five. Here true appends, the opposite of the locus
    // points.
    EXPECT_EQ(polygon->polarVectors(), (std::vector<PolygonGraphic::VectorPolar>{{0.5f, 10.f}}));
    EXPECT_TRUE(call("ModifyPointsLocusAddPolarVector", handle, NativeBool(true), 0.75f, 20.f));
    EXPECT_EQ(polygon->polarVectorCount(), 2);

    const float degree = 33.0f, radius = 0.25f;
    // The radius of the vertex just appended, 0.75. The next call sends an empty radius and must
    // leave it as it is.
    const float kept = polygon->getPolarVector(1).radius;
    EXPECT_TRUE(call("ModifyPointsLocusAdjustPolarVector", handle, int32_t(1), TypeFetcher<float>{}, given(degree)));
    const std::vector<PolygonGraphic::VectorPolar> adjusted = polygon->polarVectors();
    EXPECT_EQ(adjusted[1], (PolygonGraphic::VectorPolar{kept, 33.f}));
    // Two vertices exist, so 0 and 1 are valid. The value 2 is the first one past the end, and the
    // others try the negative side and the limits of the type.
    for (int32_t index : {-1, 2, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(call("ModifyPointsLocusAdjustPolarVector", handle, index, given(radius), given(degree)));
    }
    // Compared with the copy taken before the loop, so a refused index that still changed some
    // vertex would be seen.
    EXPECT_EQ(polygon->polarVectors(), adjusted);
    // The first vertex is adjustable too.
    EXPECT_TRUE(call("ModifyPointsLocusAdjustPolarVector", handle, int32_t(0), given(radius), TypeFetcher<float>{}));
    // Only the radius was given, so the angle stays at the 10 degrees with which this vertex was
    // added.
    EXPECT_EQ(polygon->getPolarVector(0), (PolygonGraphic::VectorPolar{0.25f, 10.f}));

    const FloatPoint2D pivot{0.25f, 0.75f};
    const uint32_t fill = 0xFF0000FF, border = 0x00FF00FF;
    const float thick = 2.0f;
    EXPECT_TRUE(call("ModifyPolygonGraphicBasic", handle, NativeBool(false), TypeFetcher<StrZeroTrmt>{},
                     TypeFetcher<StrZeroTrmt>{}, given(pivot), given(fill), given(thick), given(border)));
    EXPECT_EQ(polygon->radialPivot(), Vector2(0.25f, 0.75f));
    // The colour is packed with red in the highest byte and alpha in the lowest: 0xFF0000FF gives
    // red 1, green 0, blue 0 and alpha 1. The border's 0x00FF00FF is opaque green by the same
    // rule.
    EXPECT_EQ(polygon->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(polygon->borderThick(), 2.0f);
    EXPECT_EQ(polygon->borderColor(), engine::Color(0, 1, 0, 1));
}

} // namespace
