// The widget fetch operations: all out-values or none, handles issued on first need, and what
// the modify operations set read back by registered name.

#include "assets/native_assets.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"
#include "tests/entry/widgets/lable_signatures.h"
#include "tests/entry/widgets/widget_modify_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using nh::test::ReportCounter;
using nh::test::WidgetModifyHost;

// Every string argument of an entry point goes through here, and text(nullptr) stands for a null
// string argument, which is a different input from text("").
StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
// T& binds only to a named variable, so out(5) does not compile. The entry point writes straight
// into that variable, which must therefore outlive the call. T is deduced, so the variable's type
// has to be the slot type itself: an int32_t cannot stand in for a NativeBool slot.
template <class T>
TypeRef<T> out(T& slot) {
    return TypeRef<T>{&slot};
}
// Unlike out, this takes a const reference, so temporaries such as in(1.25f) work. Their address
// is valid only until the end of the full expression, so use the result directly as a call
// argument and do not store it first. T is deduced from the value: in(6.0f) is a float fetcher,
// while in(6.0) would be a double one.
template <class T>
TypeFetcher<T> in(const T& value) {
    return TypeFetcher<T>{&value};
}
// An out-slot with a null pointer, for a value the caller does not want. No argument is there to
// deduce T from, so each use spells it out, and it must match the slot's type in the signature.
template <class T>
constexpr TypeRef<T> skip{};
// The input counterpart of skip: a fetcher with a null pointer, passed where a modify operation is
// given no value.
template <class T>
constexpr TypeFetcher<T> none{};

using ImageGeneralFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<uint32_t>, TypeRef<StrBuff>,
                                  TypeRef<int32_t>, TypeRef<NativeBool>, TypeRef<NativeBool>, TypeRef<int32_t>,
                                  TypeRef<float>);
using ImageBasicFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<StrZeroTrmt>,
                                TypeFetcher<uint32_t>, TypeFetcher<StrZeroTrmt>, TypeFetcher<int32_t>,
                                TypeFetcher<NativeBool>, TypeFetcher<NativeBool>, TypeFetcher<int32_t>);
using nh::test::ImageLableFn;
using nh::test::TextLableFn;
using TextBasicFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<StrZeroTrmt>,
                               TypeFetcher<int32_t>, TypeFetcher<int32_t>, TypeFetcher<uint32_t>, TypeFetcher<float>,
                               TypeFetcher<NativeBool>);
using TextArrangementFn = NativeBool(StrZeroTrmt, int32_t, int32_t, int32_t, int32_t, int32_t);
using TextContentFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, TypeFetcher<NativeBool>);
using TextGeneralFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<int32_t>, TypeRef<int32_t>,
                                 TypeRef<StrBuff>, TypeRef<uint32_t>, TypeRef<float>, TypeRef<int32_t>,
                                 TypeRef<int32_t>, TypeRef<NativeBool>, TypeRef<int32_t>);

// Most tests call the implementations directly through F() and M(); the created-widgets test goes
// through host.game() and the registered names instead. Both routes take a node by its handle,
// with match mode 0 and pattern 0 after the key.
class WidgetFetchTest : public ::testing::Test {
protected:
    // Dereferences the pointer without a check, so it may be used only while the host member,
    // which registers the families, is alive.
    static ExpCanvasObjectDetail::Implement& F() { return *ExpCanvasObjectDetail::s_implement; }
    static ExpCanvasObjectModify::Implement& M() { return *ExpCanvasObjectModify::s_implement; }
    Node& widget(const std::string& handle) { return host.widget(handle); }

    // Members are built in this order and destroyed in reverse. The counter therefore removes its
    // handler before the host goes down, and it does not count reports made while the host starts.
    WidgetModifyHost host;
    ReportCounter reports;
};

TEST_F(WidgetFetchTest, AFailedReaderWritesNothingAndNullSlotsAreSkipped) {
    Node& node = widget("label");
    node.addComponent<engine::Text>()->setText("hi");
    // The slots start with recognisable values, so a partial write by the failing call would show
    // up below.
    StrBuff sprite{3, "old"};
    uint32_t color = 7;
    float amount = -1;
    // The node carries a Text and no Image, so the image reader fails. Three slots are real and
    // the others null, and the call has to answer false before it touches the real ones.
    EXPECT_FALSE(F().FetchImageGeneral(text("label"), 0, 0, out(sprite), out(color), skip<StrBuff>, skip<int32_t>,
                                       skip<NativeBool>, skip<NativeBool>, skip<int32_t>, out(amount)));
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
    // last error must open with the failing reader's name, whatever follows it.
    EXPECT_EQ(host.lastError().rfind("(fetchForImageBasic)", 0), 0u) << host.lastError();
    EXPECT_EQ(sprite.len, 3);
    EXPECT_EQ(color, 7u);
    EXPECT_EQ(amount, -1.0f);
    // All ten slots are null and the answer is still true: success depends on the component being
    // found, not on anything being written.
    EXPECT_TRUE(F().FetchTextGeneral(text("label"), 0, 0, skip<StrBuff>, skip<int32_t>, skip<int32_t>, skip<StrBuff>,
                                     skip<uint32_t>, skip<float>, skip<int32_t>, skip<int32_t>, skip<NativeBool>,
                                     skip<int32_t>));
    // The axis query on a grid answers false without a last error.
    Node& grid = widget("grid");
    // A grid is a layout group without a single axis. The axis query must refuse it, while the
    // common query further down must accept it.
    grid.addComponent<engine::GridLayoutGroup>();
    // The failed image fetch above left its reader's name as last error. Without this reset the
    // check for "(none)" could not tell whether the axis query had set one.
    host.clearLastError();
    float spacing = -3;
    EXPECT_FALSE(F().FetchAxisLayoutGroupGeneral(text("grid"), 0, 0, out(spacing), skip<int32_t>, skip<NativeBool>,
                                                 skip<NativeBool>));
    EXPECT_EQ(host.lastError(), "(none)");
    EXPECT_EQ(spacing, -3.0f);
    float left = -1;
    // Starting from -1, a result of 0 proves that the slot was written, since no padding was set
    // on the grid.
    EXPECT_TRUE(F().FetchLayoutGroupCommon(text("grid"), 0, 0, out(left), skip<float>, skip<float>, skip<float>,
                                           skip<int32_t>));
    EXPECT_EQ(left, 0.0f);
}

TEST_F(WidgetFetchTest, NodeHandlesAreIssuedOnTheFirstCallAndStayTheSame) {
    Node& node = widget("slider");
    auto* slider = node.addComponent<engine::Slider>();
    // Created directly and not through widget(), so neither this node nor the handle node is given
    // a handle code here. The fetch has to issue both.
    Node& fill = Node::create("<FillMount>", &node);
    fill.addComponent<engine::RectTransform>();
    Node& handle = Node::create("<HandleMount>", &node);
    handle.addComponent<engine::RectTransform>();
    slider->setFillRect(fill.transform().asRectTransform());
    slider->setHandleRect(handle.transform().asRectTransform());
    // The maximum is raised before the value is set, so that 4 is not above the range at that
    // moment.
    slider->setMaxValue(10);
    slider->setValue(4);
    // A null node gets no handle: the result is an empty optional, not an empty string.
    EXPECT_FALSE(NvObjectIndex::ensureHandleCode(nullptr).has_value());
    std::string first[2];
    // The first pass stores the handles that were issued and the second compares against them. A
    // fetch that issued a new handle on each call would pass the first round and fail the second.
    for (int call = 0; call < 2; ++call) {
        float minValue = -1, maxValue = -1, value = -1;
        NativeBool whole;
        int32_t direction = -1;
        StrBuff fillOut, handleOut;
        ASSERT_TRUE(F().FetchSliderGeneral(text("slider"), 0, 0, out(minValue), out(maxValue), out(whole), out(value),
                                           out(direction), out(fillOut), out(handleOut)));
        EXPECT_EQ(maxValue, 10.0f);
        EXPECT_EQ(value, 4.0f);
        if (call == 0) {
            first[0] = textOf(fillOut);
            first[1] = textOf(handleOut);
            // An issued handle is the prefix "[u]Go" followed by the instance id, so a node with
            // id 42 would get "[u]Go42".
            EXPECT_EQ(first[0], "[u]Go" + std::to_string(fill.instanceId()));
        } else {
            EXPECT_EQ(textOf(fillOut), first[0]);
            EXPECT_EQ(textOf(handleOut), first[1]);
        }
    }
    // Looks the text up in the index, which shows that the issued handle is registered and can
    // serve as a key in later calls.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(first[1]), &handle);
}

TEST_F(WidgetFetchTest, AnImageWithoutMaterialReportsTheDefaultMaterialsHandle) {
    Node& node = widget("image");
    node.addComponent<engine::Image>();
    // The sprite slot starts filled because a successful fetch must overwrite it with a zero
    // buffer when the image has no sprite. Leaving "old" in place is right only for a failed
    // fetch.
    StrBuff sprite{3, "old"}, material;
    ASSERT_TRUE(F().FetchImageGeneral(text("image"), 0, 0, out(sprite), skip<uint32_t>, out(material), skip<int32_t>,
                                      skip<NativeBool>, skip<NativeBool>, skip<int32_t>, skip<float>));
    EXPECT_TRUE(sprite.isZero());
    // Stops here on an empty handle, so that the lookup below is never made with an empty key.
    ASSERT_FALSE(textOf(material).empty());
    // Compares the objects and not the handle texts: the handle must lead back to the very
    // material the engine uses as its default.
    EXPECT_EQ(NativeAssetManager::Assets()->findHandled(textOf(material)), engine::Graphic::defaultGraphicMaterial());
}

TEST_F(WidgetFetchTest, ScrollViewsInputFieldsAndToggleGroups) {
    Node& scrollNode = widget("scroll");
    auto* scroll = scrollNode.addComponent<engine::ScrollRect>();
    scroll->setInertia(true);
    // This rate is not read back as it stands: the fetch answers its reciprocal, 1 / 0.135 =
    // 7.407, in the slot called keep. The reciprocal is not exact in binary, hence the tolerance
    // of 0.001 there, while 0.25 and 3.0 are exact and compared for equality.
    scroll->setDecelerationRate(0.135f);
    scroll->setHorizontal(true);
    scroll->setVertical(false);
    scroll->setElasticity(0.25f);
    scroll->setScrollSensitivity(3.0f);
    float keep = 0, elasticity = 0, sensitivity = 0;
    // Each flag starts as the opposite of what was set on the component, so a slot left unwritten
    // fails its check.
    NativeBool horizontal = 0, vertical = 1;
    // No scrollbar is bound to the view, so both buffers must come back as zero although they
    // start with text in them.
    StrBuff horizontalBar{1, "x"}, verticalBar{1, "y"};
    ASSERT_TRUE(F().FetchScrollRectGeneral(text("scroll"), 0, 0, skip<FloatPoint2D>, skip<int32_t>, out(horizontal),
                                           out(vertical), out(elasticity), out(keep), out(sensitivity), skip<StrBuff>,
                                           skip<StrBuff>, skip<int32_t>, out(horizontalBar), skip<float>,
                                           skip<int32_t>, out(verticalBar), skip<float>));
    EXPECT_NEAR(keep, 7.407f, 0.001f);
    EXPECT_TRUE(horizontal);
    EXPECT_FALSE(vertical);
    EXPECT_EQ(elasticity, 0.25f);
    EXPECT_EQ(sensitivity, 3.0f);
    EXPECT_TRUE(horizontalBar.isZero());
    EXPECT_TRUE(verticalBar.isZero());

    Node& barNode = widget("bar");
    auto* bar = barNode.addComponent<engine::Scrollbar>();
    bar->setSize(0.25f);
    // Five steps spread evenly over 0 to 1 fall at 0, 0.25, 0.5, 0.75 and 1, so the 0.5 set below
    // lies on a step and reads back the same with or without snapping.
    bar->setNumberOfSteps(5);
    bar->setDirection(engine::Scrollbar::Direction::TopToBottom);
    bar->setValue(0.5f);
    float size = 0, value = 0;
    int32_t direction = -1, steps = -1;
    StrBuff handle{1, "h"};
    ASSERT_TRUE(F().FetchScrollbarGeneral(text("bar"), 0, 0, out(size), out(value), out(direction), out(steps),
                                          out(handle)));
    EXPECT_EQ(size, 0.25f);
    EXPECT_EQ(value, 0.5f);
    // TopToBottom crosses the interface as the number 3. Callers see these numbers, so reordering
    // the engine's enumeration would change what they read.
    EXPECT_EQ(direction, 3);
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(handle.isZero()) << "no handle rectangle";

    Node& fieldNode = widget("mail");
    // Only the content type is set. The line, input, keyboard and validation values read below (0,
    // 0, 7, 5) all follow from it.
    fieldNode.addComponent<engine::InputField>()->setContentType(engine::InputField::ContentType::EmailAddress);
    int32_t line = -1, input = -1, keyboard = -1, validation = -1;
    ASSERT_TRUE(F().FetchInputFieldGeneral(text("mail"), 0, 0, skip<StrBuff>, skip<NativeBool>, skip<int32_t>,
                                           out(line), out(input), out(keyboard), out(validation), skip<float>,
                                           skip<int32_t>, skip<NativeBool>, skip<uint32_t>, skip<uint32_t>,
                                           skip<NativeBool>, skip<StrBuff>, skip<StrBuff>));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(input, 0);
    EXPECT_EQ(keyboard, 7);
    EXPECT_EQ(validation, 5);

    Node& groupNode = widget("group");
    auto* group = groupNode.addComponent<engine::ToggleGroup>();
    group->setAllowSwitchOff(true);
    Node& toggleNode = widget("toggle");
    auto* toggle = toggleNode.addComponent<engine::Toggle>();
    // Switched off before it joins, so that the first group fetch finds no toggle that is on and
    // has to answer a zero buffer in place of "z".
    toggle->setIsOn(false);
    toggle->setGroup(group);
    StrBuff checked{1, "z"};
    NativeBool allow;
    ASSERT_TRUE(F().FetchToggleGroup(text("group"), 0, 0, out(allow), out(checked)));
    EXPECT_TRUE(allow);
    EXPECT_TRUE(checked.isZero());
    // The same slots are used again: with the toggle on, the group must now answer that toggle's
    // registered handle.
    toggle->setIsOn(true);
    ASSERT_TRUE(F().FetchToggleGroup(text("group"), 0, 0, out(allow), out(checked)));
    EXPECT_EQ(textOf(checked), "toggle");
    // The graphic sits on a node of its own, so the fetch is expected to answer "mark", the handle
    // of the graphic's node, and not "toggle". No graphic is set for the unchecked state, so that
    // buffer must be zeroed.
    toggle->setGraphic(widget("mark").addComponent<engine::Image>());
    StrBuff groupOut, checkedOut, uncheckedOut{1, "u"};
    ASSERT_TRUE(F().FetchToggleGeneral(text("toggle"), 0, 0, skip<NativeBool>, skip<int32_t>, out(checkedOut),
                                       out(uncheckedOut), out(groupOut)));
    EXPECT_EQ(textOf(groupOut), "group");
    EXPECT_EQ(textOf(checkedOut), "mark");
    EXPECT_TRUE(uncheckedOut.isZero());
}

// What the modify operations set reads back, by registered name, on the widgets the creators build.
TEST_F(WidgetFetchTest, ModifyThenFetchRoundTripsTheCreatedWidgets) {
    auto& game = host.game();
    // The values given to the creator here differ from those modified below, so a fetch that still
    // returned the creator's values would fail. The explicit function type has to match the
    // registered signature, argument by argument.
    const std::string imageHandle = textOf(game.call<ImageLableFn>(
        "NativeInterface.ObjectsInvoke.CreateImageLable", text("canvas-root"), 0, 0, text(nullptr),
        FloatVector3D{0, 0, 0}, text("icon"), 2, FloatPoint2D{32, 32}, FloatPoint2D{0.5f, 0.5f}, text(nullptr),
        0xFFFFFFFFu, text(nullptr), 0, NativeBool(false), NativeBool(true), 0, 1.0f));
    ASSERT_FALSE(imageHandle.empty()) << host.lastError();
    const uint32_t color = 0x11223344u;
    const int32_t type = 8, origin = 3;
    // autoGenerate is false because the creator has already added the image. The two null fetchers
    // pass no sprite and no material.
    ASSERT_TRUE(game.call<ImageBasicFn>("NativeInterface.ObjectsInvoke.ModifyImageBasic", text(imageHandle.c_str()), 0,
                                        0, NativeBool(false), none<StrZeroTrmt>, in(color), none<StrZeroTrmt>,
                                        in(type), in(NativeBool(true)), in(NativeBool(false)), in(origin)));
    uint32_t colorOut = 0;
    int32_t typeOut = -1, originOut = -1;
    NativeBool preserve, fillCenter;
    ASSERT_TRUE(game.call<ImageGeneralFn>("NativeInterface.ObjectsInvoke.FetchImageGeneral",
                                          text(imageHandle.c_str()), 0, 0, skip<StrBuff>, out(colorOut), skip<StrBuff>,
                                          out(typeOut), out(preserve), out(fillCenter), out(originOut), skip<float>));
    EXPECT_EQ(colorOut, color);
    EXPECT_EQ(typeOut, type);
    EXPECT_EQ(originOut, origin);
    EXPECT_TRUE(preserve);
    EXPECT_FALSE(fillCenter);

    const std::string textHandle = textOf(game.call<TextLableFn>(
        "NativeInterface.ObjectsInvoke.CreateTextLable", text("canvas-root"), 0, 0, text(nullptr),
        FloatVector3D{0, 0, 0}, text("title"), 2, FloatPoint2D{200, 30}, FloatPoint2D{0.5f, 0.5f}, text(nullptr), 0,
        14, text("x"), 0xFFFFFFFFu, 1.0f, 4, 0, NativeBool(false), 0));
    ASSERT_FALSE(textHandle.empty()) << host.lastError();
    // Points into textHandle's buffer, so that string must stay alive and unchanged until the last
    // call that uses key.
    const char* key = textHandle.c_str();
    const int32_t size = 30, style = 2;
    const uint32_t textColor = 0xFF00FFFFu;
    ASSERT_TRUE(game.call<TextBasicFn>("NativeInterface.ObjectsInvoke.ModifyTextBasic", text(key), 0, 0,
                                       NativeBool(false), none<StrZeroTrmt>, in(style), in(size), in(textColor),
                                       in(1.25f), none<NativeBool>));
    // These three numbers come back below as alignment 6, wrap 3 and shrink 10. All three differ,
    // so a swapped pair would be noticed.
    ASSERT_TRUE(game.call<TextArrangementFn>("NativeInterface.ObjectsInvoke.ModifyTextArrangement", text(key), 0, 0, 6,
                                             3, 10));
    // The rich text flag is set here, since the basic call above passed a null fetcher for it.
    ASSERT_TRUE(game.call<TextContentFn>("NativeInterface.ObjectsInvoke.ModifyTextContent", text(key), 0, 0,
                                         text("hello"), in(NativeBool(true))));
    StrBuff fontOut, textOut;
    int32_t styleOut = -1, sizeOut = -1, alignmentOut = -1, wrapOut = -1, shrinkOut = -1;
    uint32_t textColorOut = 0;
    float spacingOut = 0;
    NativeBool rich;
    // One fetch gathers what three modify calls have set: style, size, colour and spacing from the
    // first, alignment, wrap and shrink from the second, content and the rich text flag from the
    // third.
    ASSERT_TRUE(game.call<TextGeneralFn>("NativeInterface.ObjectsInvoke.FetchTextGeneral", text(key), 0, 0,
                                         out(fontOut), out(styleOut), out(sizeOut), out(textOut), out(textColorOut),
                                         out(spacingOut), out(alignmentOut), out(wrapOut), out(rich), out(shrinkOut)));
    // No call names a font, so the exact handle is not compared, only that the text has one.
    EXPECT_FALSE(textOf(fontOut).empty());
    EXPECT_EQ(styleOut, style);
    EXPECT_EQ(sizeOut, size);
    EXPECT_EQ(textOf(textOut), "hello");
    EXPECT_EQ(textColorOut, textColor);
    EXPECT_EQ(spacingOut, 1.25f);
    EXPECT_EQ(alignmentOut, 6);
    EXPECT_EQ(wrapOut, 3);
    EXPECT_TRUE(rich);
    EXPECT_EQ(shrinkOut, 10);
    // Covers the whole test: no create, modify or fetch call may have raised a failure report, not
    // even a silent one.
    EXPECT_EQ(reports.silent + reports.ordinary, 0);
}

TEST_F(WidgetFetchTest, LayoutsRoundTrip) {
    Node& panel = widget("panel");
    const int32_t axis = 1;
    // The panel starts with a rectangle only. autoGenerate is true, so this call adds the group,
    // and axis 1 makes it a vertical one, as the check for VerticalLayoutGroup confirms.
    ASSERT_TRUE(M().ModifyAxisLayoutGroupBasic(text("panel"), 0, 0, true, in(6.0f), in(axis), in(NativeBool(true)),
                                               in(NativeBool(false))));
    // Must follow the axis call: this operation has no autoGenerate and needs the group which that
    // call added.
    ASSERT_TRUE(M().ModifyLayoutGroupCommon(text("panel"), 0, 0, in(1.0f), in(2.0f), in(3.0f), in(4.0f),
                                            in(int32_t{5})));
    float spacing = 0, l = 0, b = 0, r = 0, t = 0;
    int32_t axisOut = -1, alignment = -1;
    NativeBool width, height;
    ASSERT_TRUE(F().FetchAxisLayoutGroupGeneral(text("panel"), 0, 0, out(spacing), out(axisOut), out(width),
                                                out(height)));
    EXPECT_EQ(spacing, 6.0f);
    EXPECT_EQ(axisOut, 1);
    EXPECT_TRUE(width);
    EXPECT_FALSE(height);
    ASSERT_TRUE(F().FetchLayoutGroupCommon(text("panel"), 0, 0, out(l), out(b), out(r), out(t), out(alignment)));
    // The order is left, bottom, right, top in both directions. Four different values expose any
    // mix-up between the sides.
    EXPECT_EQ((std::vector<float>{l, b, r, t}), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(alignment, 5);
    EXPECT_NE(panel.getComponent<engine::VerticalLayoutGroup>(), nullptr);

    ASSERT_TRUE(M().ModifyLayoutElementBasic(text("panel"), 0, 0, true, in(1.0f), in(2.0f), in(3.0f), in(4.0f),
                                             in(5.0f), in(6.0f), in(NativeBool(true))));
    float values[6] = {};
    NativeBool ignore;
    int32_t priority = -1;
    ASSERT_TRUE(F().FetchLayoutElementGeneral(text("panel"), 0, 0, out(values[0]), out(values[1]), out(values[2]),
                                              out(values[3]), out(values[4]), out(values[5]), out(ignore),
                                              out(priority)));
    EXPECT_EQ((std::vector<float>(values, values + 6)), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(ignore);
    // The modify call has no priority argument, so 1 is the value a newly added layout element
    // starts with.
    EXPECT_EQ(priority, 1);

    FloatPoint2D position, size, pivot, anchorMin, anchorMax, offsetMin, offsetMax;
    // widget() made the rectangle 100 x 40, so reading 50 x 60 shows that the size was replaced.
    ASSERT_TRUE(M().ModifyRectSize(text("panel"), 0, 0, 50, 60));
    ASSERT_TRUE(M().ModifyRectPivot(text("panel"), 0, 0, FloatPoint2D{0, 1}));
    ASSERT_TRUE(F().FetchRectTransform(text("panel"), 0, 0, out(position), out(size), out(pivot), out(anchorMin),
                                       out(anchorMax), out(offsetMin), out(offsetMax)));
    EXPECT_EQ(size.x, 50.0f);
    EXPECT_EQ(size.y, 60.0f);
    EXPECT_EQ(pivot.y, 1.0f);
    // No call here touches the anchors, so this is the rectangle's starting value, which the size
    // and pivot changes must leave alone.
    EXPECT_EQ(anchorMin.x, 0.5f);
}

} // namespace
