/*
 * Turns argument records into calls by registered name and gives tests back handles, nodes and
 * components to check. SetUp builds the harness, the managers, the registered creators, an event
 * system, a camera and a root canvas, in that order, and keeps the canvas's handle as the default
 * parent. Each creator method flattens its record into one positional argument list and answers
 * the new widget's handle as text. locate() and component() turn that handle back into engine
 * objects. Records hold raw string pointers and own nothing, while the fixture keeps the sprites
 * they name alive.
 */
#pragma once

// The composite widgets (toggle, slider, scrollbar, scroll view, input field, layout panels)
// built by their registered names through the fake native module, on a root overlay canvas of an
// 800 x 600 screen (scale 1) with an event system. Each creator takes an argument record whose
// defaults build a plain widget at the canvas centre.

#include "entry/widgets/interface_object_create.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/launcher.h"
#include "objects/native_ui_manager.h"
#include "objects/objects_invoke.h"
#include "platform/engine/camera.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nh::test {

// Null is passed on as null, which is how a record's unset strings and the root canvas's missing
// parent cross the boundary.
inline InterfaceRegister::StrZeroTrmt zt(const char* s) { return InterfaceRegister::StrZeroTrmt{s}; }
// The text "(none)" stands for no error at all, so a test can compare against one string in both
// cases.
inline std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }
// The names of the node's children, in order.
inline std::vector<std::string> childNames(const engine::Node* node) {
    // Lists direct children only. Deeper nodes need a call on the child itself.
    std::vector<std::string> names;
    for (int i = 0; i < node->childCount(); ++i)
        names.push_back(node->child(i).name());
    return names;
}

// A part's anchors and offsets, and its size as laid out when a case gives one.
struct Placement {
    engine::Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    // Left empty, the laid-out size is not compared, and only the anchors and offsets are.
    std::optional<engine::Vector2> size = std::nullopt;
};
inline void expectPlacement(engine::Node* node, const Placement& want) {
    // ASSERT_NE leaves this helper, not the calling test, so a missing node is reported once and
    // the test goes on. ASSERT macros also need the function to return void.
    ASSERT_NE(node, nullptr);
    // Adds the node's name to each failure below, so a test that checks several parts shows which
    // one was wrong.
    SCOPED_TRACE(node->name());
    auto* rect = node->transform().asRectTransform();
    EXPECT_EQ(rect->anchorMin(), want.anchorMin);
    EXPECT_EQ(rect->anchorMax(), want.anchorMax);
    EXPECT_EQ(rect->offsetMin(), want.offsetMin);
    EXPECT_EQ(rect->offsetMax(), want.offsetMax);
    if (want.size)
        EXPECT_EQ(rect->rect().size(), *want.size);
}

using InterfaceRegister::FloatPoint2D;
using InterfaceRegister::FloatVector3D;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;

// The strings are raw pointers that the record does not own, so they must outlive the creator
// call. Literals and the pointer returned by sprite() are the usual sources.
struct Common {
    const char* name = "w";
    FloatPoint2D size{200, 20};
    FloatVector3D position{0, 0, 0};
    int32_t mode = 2;
    const char* expect = nullptr;
    const char* parent = nullptr; // the canvas's handle when null
};

struct ToggleArgs : Common {
    // A default member initialiser cannot change a field of the base, so records that need another
    // size than 200 x 20 assign it in their constructor.
    ToggleArgs() { size = {40, 40}; }
    int32_t transition = 0;
    bool on = false;
    const char* background = nullptr;
    FloatPoint2D backgroundOffset{0, 0};
    FloatPoint2D backgroundSize{40, 40};
    const char* checked = nullptr;
    const char* uncheck = nullptr;
    // With the 30 x 30 mark this centres it in the 40 x 40 toggle: 5 + 30 + 5 = 40 on both axes.
    FloatPoint2D markOffset{5, 5};
    FloatPoint2D markSize{30, 30};
    const char* code = nullptr;
    intptr_t context = 0;
};

struct SliderArgs : Common {
    float minValue = 0, maxValue = 1;
    bool whole = false;
    float value = 0;
    int32_t direction = 0;
    const char* background = nullptr;
    FloatPoint2D backgroundOffset{0, 0};
    FloatPoint2D backgroundSize{200, 20};
    // Not derived from size. A test that changes the slider's size has to set the background and
    // slide sizes as well, or they keep 200 x 20.
    FloatPoint2D slideSize{200, 20};
    const char* fill = nullptr;
    FloatPoint2D fillOffset{0, 0};
    const char* handle = nullptr;
    FloatPoint2D handleOffset{0, 0};
    const char* code = nullptr;
    intptr_t context = 0;
};

struct ScrollbarArgs : Common {
    float handleSize = 0.2f, value = 0;
    int32_t direction = 0, steps = 0;
    const char* sprite = nullptr;
    int32_t imageType = 0;
    FloatPoint2D slideOffset{0, 0};
    FloatPoint2D slideSize{200, 20};
    const char* handle = nullptr;
    const char* code = nullptr;
    intptr_t context = 0;
};

struct ScrollArgs : Common {
    ScrollArgs() { size = {200, 200}; }
    FloatPoint2D value{0, 1};
    int16_t movement = 2;
    bool horizontal = true, vertical = true;
    float elasticity = 0.1f, inertia = 0, sensitivity = 1;
    const char* sprite = nullptr;
    uint32_t color = 0xFFFFFFFFu;
    int32_t imageType = 0;
    bool mask = true;
    // Larger than the 200 x 200 view by 100 across and 600 down, so a default scroll view has room
    // to move on both axes.
    FloatPoint2D contentSize{300, 800};
    const char* hBackground = nullptr;
    const char* hHandle = nullptr;
    float hHeight = 0;
    int32_t hVisibility = 0;
    float hSpacing = 0;
    const char* vBackground = nullptr;
    const char* vHandle = nullptr;
    float vWidth = 0;
    int32_t vVisibility = 0;
    float vSpacing = 0;
    // Each axis has its own code and context, because the two positions are reported as separate
    // events.
    const char* xCode = nullptr;
    intptr_t xContext = 0;
    const char* yCode = nullptr;
    intptr_t yContext = 0;
};

struct FieldArgs : Common {
    FieldArgs() { size = {200, 40}; }
    const char* text = nullptr;
    bool readOnly = false;
    int32_t limit = 0, lineType = 0, inputType = 0, keyboard = 0, validation = 0;
    float blink = 0.85f;
    int32_t caretWidth = 1;
    bool customCaret = false;
    uint32_t caretColor = 0xFF0000FFu, selectionColor = 0x00FF0080u;
    bool hideMobile = false;
    const char* sprite = nullptr;
    uint32_t color = 0xFFFFFFFFu;
    int32_t imageType = 1;
    FloatPoint2D contentOffset{10, 6};
    // Together with the offset this leaves equal margins in the 200 x 40 field: 10 + 180 + 10 =
    // 200 across and 6 + 28 + 6 = 40 down.
    FloatPoint2D contentSize{180, 28};
    const char* font = nullptr;
    int32_t fontStyle = 0, fontSize = 14;
    uint32_t textColor = 0x000000FFu;
    int32_t alignment = 3;
    const char* placeHolder = nullptr;
    const char* placeHolderFont = nullptr;
    int32_t placeHolderStyle = 2, placeHolderSize = 12;
    uint32_t placeHolderColor = 0x80808080u;
    int32_t placeHolderAlignment = 4;
    const char* textCode = nullptr;
    intptr_t textContext = 0;
    const char* endCode = nullptr;
    intptr_t endContext = 0;
};

// One record serves two creators. axisPanel() sends spacing, axis and the expand flags,
// gridPanel() sends the cell, corner and constraint fields, and each ignores what belongs to the
// other.
struct PanelArgs : Common {
    PanelArgs() { size = {300, 100}; }
    const char* sprite = nullptr;
    uint32_t color = 0xFFFFFFFFu;
    int32_t imageType = 0;
    // Kept in the order the creators pass them: left, bottom, right, top. All four are floats, so
    // the compiler would not notice a swap.
    float left = 0, bottom = 0, right = 0, top = 0;
    int32_t childAlignment = 0;
    // Axis panels.
    float spacing = 0;
    int32_t axis = 0;
    bool expandWidth = false, expandHeight = false;
    // Grid panels.
    FloatPoint2D cellSize{40, 40}, cellSpacing{2, 2};
    int32_t startCorner = 0, startAxis = 0, constraint = 0, constraintCount = 1;
};

class CompositeWidgetFixture : public enginetest::UiTest {
protected:
    // The default lets a plain TEST_F suite derive without naming a binding, while a parameterised
    // suite passes its own.
    explicit CompositeWidgetFixture(BoundaryHarness::Binding binding = BoundaryHarness::Binding::InProcess)
        : m_binding(binding) {}

    void SetUp() override {
        UiTest::SetUp();
        // Has to come before the first game() call, which dereferences this pointer.
        harness = std::make_unique<BoundaryHarness>(m_binding);
        game().exportWidgetEventRecorder();
        NativeUIManager::InitialInstance();
        NativeAssetManager::InitialInstance();
        // Puts the creators under their registered names. The root canvas call below and every
        // creator method depend on it.
        InterfaceRegister::ExpCanvasObjectCreate::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>());
        addEventSystem();
        engine::Node& camera = engine::Node::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        using RootCanvasFn =
            StrBuff(StrZeroTrmt, StrZeroTrmt, int32_t, FloatPoint2D, NativeBool, int32_t, FloatPoint2D, int32_t);
        // The function type has to match the registered signature parameter by parameter, since
        // the call is found by name and the arguments are given by position.
        canvasHandle = textOf(game().call<RootCanvasFn>("NativeInterface.ObjectsInvoke.CreateRootCanvas", zt(nullptr),
                                                        zt("hud"), 2, FloatPoint2D{800, 600}, NativeBool(true), 0,
                                                        FloatPoint2D{0.5f, 0.5f}, 5));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty parent handle.
        ASSERT_FALSE(canvasHandle.empty());
        // Clears whatever the setup left behind, so an error text read later comes from the test's
        // own calls.
        NativeAssetManager::setLastError(std::nullopt);
    }
    void TearDown() override {
        // The base tears down while the harness still exists, so anything that reaches game()
        // during that step still finds it. The launcher's state is reset last, ready for the next
        // test.
        UiTest::TearDown();
        harness.reset();
        Launcher::resetForTesting();
    }
    // Valid from SetUp until the harness is reset in TearDown. Outside that span the pointer is
    // null.
    FakeGame& game() { return harness->game(); }

    // A sprite of w x h registered under the handle (once per handle); answers the handle.
    const char* sprite(const char* handle, float w, float h) {
        // The lookup inserts a null entry for a new handle, so the null check below means "not
        // created yet".
        auto& kept = m_sprites[handle]; // the registry holds its assets weakly
        if (kept == nullptr) {
            kept = engine::Sprite::create(engine::Texture2D::create(256, 256), engine::Rect(0, 0, w, h), {0.5f, 0.5f});
            // EXPECT and not ASSERT, because the function returns a value and an ASSERT macro can
            // only be used where it may return void.
            EXPECT_TRUE(NativeAssetManager::Assets()->attachHandleCode(kept, handle));
        }
        // A later call with the same handle does not rebuild the sprite. Asking for "knob" as 20 x
        // 30 and then as 16 x 8 gives the first one back and fails here.
        EXPECT_EQ(kept->rect().size(), engine::Vector2(w, h)) << handle;
        // The caller's own pointer comes back, not the map's key, so a handle built at run time
        // must outlive the record that stores it.
        return handle;
    }

    static constexpr int32_t kMount = int32_t(Config::NodeGropePattern::MountTrunk);

    // Fn repeats the native signature, and its first nine parameters are the same in all the
    // widget creators: parent, match mode 0, mount pattern, expect, position, name, mode, size and
    // {0.5, 0.5}. What is special to the widget follows.
    std::string toggle(const ToggleArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, int32_t, NativeBool, StrZeroTrmt, FloatPoint2D, FloatPoint2D,
                           StrZeroTrmt, StrZeroTrmt, FloatPoint2D, FloatPoint2D, StrZeroTrmt, intptr_t);
        // textOf() turns the returned buffer into a std::string that the test can keep. Tests
        // check it for emptiness before they use it as a handle.
        return textOf(game().call<Fn>("NativeInterface.ObjectsInvoke.CreateMountToggle", zt(parentOf(a)), 0, kMount,
                                      zt(a.expect), a.position, zt(a.name), a.mode, a.size, FloatPoint2D{0.5f, 0.5f},
                                      a.transition, NativeBool(a.on), zt(a.background), a.backgroundOffset,
                                      a.backgroundSize, zt(a.checked), zt(a.uncheck), a.markOffset, a.markSize,
                                      zt(a.code), a.context));
    }
    // The flag before the minimum is always sent as false and has no field in the record.
    // Background offset, background size and slide size are neighbours of one type, so their order
    // needs care.
    std::string slider(const SliderArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, NativeBool, float, float, NativeBool, float, int32_t,
                           StrZeroTrmt, FloatPoint2D, FloatPoint2D, FloatPoint2D, StrZeroTrmt, FloatPoint2D,
                           StrZeroTrmt, FloatPoint2D, StrZeroTrmt, intptr_t);
        return textOf(game().call<Fn>("NativeInterface.ObjectsInvoke.CreateMountSlider", zt(parentOf(a)), 0, kMount,
                                      zt(a.expect), a.position, zt(a.name), a.mode, a.size, FloatPoint2D{0.5f, 0.5f},
                                      NativeBool(false), a.minValue, a.maxValue, NativeBool(a.whole), a.value,
                                      a.direction, zt(a.background), a.backgroundOffset, a.backgroundSize, a.slideSize,
                                      zt(a.fill), a.fillOffset, zt(a.handle), a.handleOffset, zt(a.code), a.context));
    }
    // handleSize and value are both floats and stand side by side, as do direction and steps among
    // the integers. A swap would compile and simply build another scrollbar.
    std::string scrollbar(const ScrollbarArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, float, float, int32_t, int32_t, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, StrZeroTrmt, StrZeroTrmt, intptr_t);
        return textOf(game().call<Fn>("NativeInterface.ObjectsInvoke.CreateImageScrollbar", zt(parentOf(a)), 0,
                                      kMount, zt(a.expect), a.position, zt(a.name), a.mode, a.size,
                                      FloatPoint2D{0.5f, 0.5f}, a.handleSize, a.value, a.direction, a.steps,
                                      zt(a.sprite), a.imageType, a.slideOffset, a.slideSize, zt(a.handle), zt(a.code),
                                      a.context));
    }
    // movement is an int16_t among wider integers, and the alias must keep that width to match the
    // registered function. The list ends with two pairs of code and context, the X axis before the
    // Y axis.
    std::string scrollView(const ScrollArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, FloatPoint2D, int16_t, NativeBool, NativeBool, float, float,
                           float, StrZeroTrmt, uint32_t, int32_t, NativeBool, FloatPoint2D, StrZeroTrmt, StrZeroTrmt,
                           float, int32_t, float, StrZeroTrmt, StrZeroTrmt, float, int32_t, float, StrZeroTrmt,
                           intptr_t, StrZeroTrmt, intptr_t);
        return textOf(game().call<Fn>(
            "NativeInterface.ObjectsInvoke.CreateImageScrollRect", zt(parentOf(a)), 0, kMount, zt(a.expect),
            a.position, zt(a.name), a.mode, a.size, FloatPoint2D{0.5f, 0.5f}, a.value, a.movement,
            NativeBool(a.horizontal), NativeBool(a.vertical), a.elasticity, a.inertia, a.sensitivity, zt(a.sprite),
            a.color, a.imageType, NativeBool(a.mask), a.contentSize, zt(a.hBackground), zt(a.hHandle), a.hHeight,
            a.hVisibility, a.hSpacing, zt(a.vBackground), zt(a.vHandle), a.vWidth, a.vVisibility, a.vSpacing,
            zt(a.xCode), a.xContext, zt(a.yCode), a.yContext));
    }
    // Five integers in a row, from limit to validation, can only be told apart by position. The
    // main text and the placeholder each send style, size, colour and alignment in that order, but
    // the placeholder's text comes just before its font.
    std::string inputField(const FieldArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, StrZeroTrmt, NativeBool, int32_t, int32_t, int32_t, int32_t,
                           int32_t, float, int32_t, NativeBool, uint32_t, uint32_t, NativeBool, StrZeroTrmt, uint32_t,
                           int32_t, FloatPoint2D, FloatPoint2D, StrZeroTrmt, int32_t, int32_t, uint32_t, int32_t,
                           StrZeroTrmt, StrZeroTrmt, int32_t, int32_t, uint32_t, int32_t, StrZeroTrmt, intptr_t,
                           StrZeroTrmt, intptr_t);
        return textOf(game().call<Fn>(
            "NativeInterface.ObjectsInvoke.CreateImageInputField", zt(parentOf(a)), 0, kMount, zt(a.expect),
            a.position, zt(a.name), a.mode, a.size, FloatPoint2D{0.5f, 0.5f}, zt(a.text), NativeBool(a.readOnly),
            a.limit, a.lineType, a.inputType, a.keyboard, a.validation, a.blink, a.caretWidth,
            NativeBool(a.customCaret), a.caretColor, a.selectionColor, NativeBool(a.hideMobile), zt(a.sprite),
            a.color, a.imageType, a.contentOffset, a.contentSize, zt(a.font), a.fontStyle, a.fontSize, a.textColor,
            a.alignment, zt(a.placeHolder), zt(a.placeHolderFont), a.placeHolderStyle, a.placeHolderSize,
            a.placeHolderColor, a.placeHolderAlignment, zt(a.textCode), a.textContext, zt(a.endCode), a.endContext));
    }
    // Spacing follows the four paddings as a fifth float. The axis comes before the child
    // alignment here, unlike the grid, where the alignment is the first of the integers.
    std::string axisPanel(const PanelArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, StrZeroTrmt, uint32_t, int32_t, float, float, float, float,
                           float, int32_t, int32_t, NativeBool, NativeBool);
        return textOf(game().call<Fn>("NativeInterface.ObjectsInvoke.CreateImageAxisLayoutGroup", zt(parentOf(a)), 0,
                                      kMount, zt(a.expect), a.position, zt(a.name), a.mode, a.size,
                                      FloatPoint2D{0.5f, 0.5f}, zt(a.sprite), a.color, a.imageType, a.left, a.bottom,
                                      a.right, a.top, a.spacing, a.axis, a.childAlignment, NativeBool(a.expandWidth),
                                      NativeBool(a.expandHeight)));
    }
    // Cell size and cell spacing take the place of the axis panel's single spacing. The five
    // integers at the end are child alignment, start corner, start axis, constraint and constraint
    // count.
    std::string gridPanel(const PanelArgs& a) {
        using Fn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                           FloatPoint2D, FloatPoint2D, StrZeroTrmt, uint32_t, int32_t, float, float, float, float,
                           FloatPoint2D, FloatPoint2D, int32_t, int32_t, int32_t, int32_t, int32_t);
        return textOf(game().call<Fn>("NativeInterface.ObjectsInvoke.CreateImageGridLayoutGroup", zt(parentOf(a)), 0,
                                      kMount, zt(a.expect), a.position, zt(a.name), a.mode, a.size,
                                      FloatPoint2D{0.5f, 0.5f}, zt(a.sprite), a.color, a.imageType, a.left, a.bottom,
                                      a.right, a.top, a.cellSize, a.cellSpacing, a.childAlignment, a.startCorner,
                                      a.startAxis, a.constraint, a.constraintCount));
    }

    // Match mode 0 is the same one the creators use for the parent, so a handle means the same in
    // both places. The pattern picks the node itself or one of its parts, such as UnheckMark or
    // MainText.
    engine::Node* locate(const std::string& handle, Config::NodeGropePattern pattern) {
        return NativeImplement::ObjectsInvoke::prepareObjectLocate(std::string_view(handle),
                                                                   Config::NodeStringMatchMode(0), pattern);
    }
    // Null means either that the node was not found or that it has no such component. A test that
    // must tell the two apart calls locate() first.
    template <class T>
    T* component(const std::string& handle, Config::NodeGropePattern pattern = Config::NodeGropePattern::Self) {
        engine::Node* node = locate(handle, pattern);
        return node ? node->getComponent<T>() : nullptr;
    }

    std::unique_ptr<BoundaryHarness> harness;
    engine::UiInputDriver driver;
    std::string canvasHandle;

private:
    // The result can point into canvasHandle, so it is good for the call being built and not for
    // keeping past a change of that string.
    const char* parentOf(const Common& a) const { return a.parent ? a.parent : canvasHandle.c_str(); }
    // Stored because the harness is built in SetUp and not in the constructor that receives the
    // binding.
    BoundaryHarness::Binding m_binding;
    std::map<std::string, std::shared_ptr<engine::Sprite>> m_sprites;
};

} // namespace nh::test
