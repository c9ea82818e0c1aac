/*
 * Drives the registered entry points that modify a node's extended components through the same
 * native function signatures a host would use, and checks the effect on the live component. Each
 * test builds nodes, turns them into handle codes and sends those through the fixture's call
 * helper, which looks the function up by name under "ObjectsInvoke". Results are read back from
 * three places: the returned boolean, the fixture's record of reports and last error, and the
 * component itself. Shortcut registrations are shared static state, so the fixture resets them
 * around each test. Synchronizer checks also need an engine step between the change and the
 * assertion.
 */
#include "entry/nodes/interface_extended_object.h"

#include "assets/native_assets.h"
#include "components/asset_path_applier.h"
#include "components/axis_input_seeker.h"
#include "components/camera_blur.h"
#include "components/core/sprite_frame_controller.h"
#include "components/digital_format.h"
#include "components/focus_rail_slider.h"
#include "components/touch_input_seeker.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "models/model_renderer.h"
#include "models/model_texture_implement.h"
#include "objects/events_invoke.h"
#include "objects/native_widget_links.h"
#include "objects/nv_event_listener.h"
#include "objects/object_value_synchronizer.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/ui_input_driver.h"
#include "services/native_assembly.h"
#include "tests/entry/nodes/scene_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace extmodify {
// Stands for a behaviour with an enabled flag. It is left open to derivation so that a shortcut
// registered for this class can be shown to match a subclass as well.
class Switch : public engine::Behaviour {
    ENGINE_OBJECT(Switch)
};
// Subclass used as the second match of the "switch" shortcut. It must derive from Switch in C++
// and name Switch as its base in the type definition below, because the lookup goes by the
// registered type.
class BigSwitch final : public Switch {
    ENGINE_OBJECT(BigSwitch)
};
// A component of the class without an enabled switch.
class Plate final : public engine::Component {
    // Derives from Component directly rather than Behaviour, so a shortcut as wide as
    // engine.Component reaches an object that has no enabled flag to set.
    ENGINE_OBJECT(Plate)
};
} // namespace extmodify
// The full names given here are the texts the tests pass to registerShotcut, so renaming one means
// changing both. The base pointers form the chain that makes a BigSwitch count as a Switch.
ENGINE_DEFINE_TYPE(extmodify::Switch,
                   {.fullName = "extmodify.Switch", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(extmodify::BigSwitch,
                   {.fullName = "extmodify.BigSwitch", .base = &extmodify::Switch::staticType})
ENGINE_DEFINE_TYPE(extmodify::Plate, {.fullName = "extmodify.Plate", .base = &engine::Component::staticType})

namespace {

using namespace InterfaceRegister;
using namespace nh::test;
using engine::Node;
using engine::Vector3;
using P = Config::NodeValueLinkPattern;

using EnableFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, NativeBool, TypeRef<int32_t>);
using ValueFn = NativeBool(StrZeroTrmt, int32_t, int32_t, float, int32_t);
using BlurFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<int32_t>,
                          TypeFetcher<float>);
using FramingFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<float>,
                             TypeFetcher<NativeBool>, TypeFetcher<StrZeroTrmt>);
using ContentFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeFetcher<float>, TypeFetcher<NativeBool>,
                             TypeFetcher<StrZeroTrmt>);
using CourseFn = NativeBool(StrZeroTrmt, int32_t, int32_t, float, NativeBool, StrZeroTrmt);
using EntryFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, float, StrZeroTrmt);
using BasicFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool);
using GlobeFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, StrZeroTrmt, NativeBool, NativeBool,
                           NativeBool);
using PatternFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, StrZeroTrmt, int32_t);
using RendererFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<StrZeroTrmt>);
using FlipFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, NativeBool);
using StateFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt);
using AppendFn = NativeBool(StrZeroTrmt, int32_t, int32_t, int32_t, FloatPoint2D, FloatPoint2D, StrZeroTrmt,
                            FloatPoint2D, FloatPoint2D, StrBuff, float, float, float, NativeBool, float,
                            int32_t);
using TagFn = NativeBool(StrZeroTrmt, int32_t, int32_t, int32_t);
using FollowFn = NativeBool(StrZeroTrmt, int32_t, int32_t, FloatVector3D, StrZeroTrmt, FloatVector3D,
                            StrZeroTrmt);
using UnfollowFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt);
using MessageFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, StrZeroTrmt, intptr_t, StrZeroTrmt,
                             intptr_t);
using ApplierFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<int32_t>,
                             TypeFetcher<float>);
using PathFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt);
using ShifterFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<int32_t>,
                             TypeFetcher<double>);
using ShiftValueFn = NativeBool(StrZeroTrmt, int32_t, int32_t, double);
using CastFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, double, double, double, double, double);

// Wraps a setting the caller does supply. The fetcher holds just the address, so the value has to
// stay alive until the call has returned; the tests pass named locals for that reason.
template <class T>
TypeFetcher<T> given(const T& value) {
    return TypeFetcher<T>{&value};
}
// Stands for a setting the caller leaves out: the null pointer tells the entry point to keep what
// the component already has, which differs from passing zero or an empty text.
template <class T>
constexpr TypeFetcher<T> none() {
    return TypeFetcher<T>{nullptr};
}

// Every call makes a new sprite over its own 4 by 4 texture, so two results are different objects
// and a test can tell by pointer which one a renderer or frame list holds.
std::shared_ptr<engine::Sprite> makeSprite() {
    return engine::Sprite::create(engine::Texture2D::create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
}

// Adds the entry point family under test and a few shorthands to the shared scene fixture, which
// supplies the host, the Camera node and the record of reports.
class ExtendedCommonObjectModifyTest : public SceneFixture {
protected:
    // Without this registration the host has nothing to find under "ObjectsInvoke" for the names
    // used in the tests, so it belongs to the fixture and not to single tests.
    void registerFamilies() override {
        ExpExtendedCommonObjectModify::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
    }
    // The base set-up comes first, and the shortcuts are emptied afterwards, so a test starts with
    // no registrations, including any made while the scene was being prepared.
    void SetUp() override {
        SceneFixture::SetUp();
        NativeAssembly::resetForTesting();
    }
    // Drops the shortcuts a test registered, since they live in static state and would otherwise
    // still resolve in whatever runs next in this process.
    void TearDown() override { NativeAssembly::resetForTesting(); }

    // Sig is spelled out by the caller because the function is found by name and its type cannot
    // be deduced. It has to agree with the alias for that entry point, parameter by parameter. The
    // handle and two zero integers fill the common leading parameters; args supplies the rest in
    // order.
    template <class Sig, class... Args>
    auto call(const char* function, const std::string& handle, Args... args) {
        return host.call<Sig>("ObjectsInvoke", function, text(handle.c_str()), 0, 0, args...);
    }
    // Returns an owned copy of the code, so a test can keep it in a local and hand out c_str() for
    // as long as that local lives.
    static std::string handleOf(Node& node) { return std::string(*NvObjectIndex::ensureHandleCode(&node)); }
    // Registers the asset under a readable code and returns that code for use in calls. A failed
    // registration marks the test as failed but does not stop it, because EXPECT is used here. The
    // caller must hold the asset itself.
    static std::string attach(const std::shared_ptr<engine::Object>& asset, const char* handle) {
        EXPECT_TRUE(NativeAssetManager::Assets()->attachHandleCode(asset, handle));
        return handle;
    }
    // Advances the engine by one frame of a sixtieth of a second. Values linked by a synchronizer
    // are expected on the target after such a step, not directly after the binding call.
    static void step() { engine::Engine::step(1.0f / 60); }
};

// Covers the two ways to address behaviours by shortcut: a null index means all matches, an index
// means one of them. The component order matters: the plate sits between the two switches so that
// counting matches and counting components give different answers.
TEST_F(ExtendedCommonObjectModifyTest, BehavioursOfAShortcutClassSwitchAllOrTheIndexedOne) {
    Node& node = Node::create("switches");
    auto* first = node.addComponent<extmodify::Switch>();
    node.addComponent<extmodify::Plate>();
    auto* big = node.addComponent<extmodify::BigSwitch>();
    // The shortcut maps a short name to the registered full type name. ASSERT is used because
    // every later expectation depends on the lookup succeeding.
    ASSERT_NE(NativeAssembly::registerShotcut(std::string("switch"), std::string(),
                                              std::string("extmodify.Switch")),
              nullptr);
    ASSERT_NE(
        NativeAssembly::registerShotcut(std::string("any"), std::string(), std::string("engine.Component")),
        nullptr);
    const std::string handle = handleOf(node);
    // The index travels as a pointer so that null can mean "all". The const_cast is needed because
    // TypeRef takes a mutable pointer, and the test checks later that the value behind it is
    // unchanged.
    auto enable = [&](const char* shortcut, bool on, const int32_t* index) {
        return call<EnableFn>("ModifyBehaviorEnable", handle, text(shortcut), NativeBool(on),
                              TypeRef<int32_t>{const_cast<int32_t*>(index)});
    };
    // All of them: the plate has no switch and is passed over.
    EXPECT_TRUE(enable("switch", false, nullptr));
    EXPECT_FALSE(first->enabled());
    EXPECT_FALSE(big->enabled());
    // The index counts matches of the shortcut and not components of the node: first is match 0
    // and big is match 1, although the plate was added between them. Big is therefore switched on
    // while first stays off.
    int32_t index = 1;
    EXPECT_TRUE(enable("switch", true, &index));
    EXPECT_FALSE(first->enabled());
    EXPECT_TRUE(big->enabled());
    EXPECT_EQ(index, 1); // read, never written

    struct Row {
        const char* name;
        const char* shortcut;
        int32_t index;
    };
    // Under the "any" shortcut every component matches, so the number of components is the first
    // index past the end. It is read from the node to avoid fixing the count here.
    const int32_t componentCount = int32_t(node.components().size());
    // The "switch" shortcut has two matches, 0 and 1, so 2 is already out of range. Under "any",
    // index 2 has to land on the plate: the transform, the first switch and the plate take 0, 1
    // and 2. There the index is valid, but the target has nothing to enable.
    for (const Row& row :
         {Row{"below 0", "switch", -1}, Row{"the count", "switch", 2}, Row{"INT_MAX", "switch", INT_MAX},
          Row{"INT_MIN", "switch", INT_MIN}, Row{"no enabled switch", "any", 2},
          Row{"past every component", "any", componentCount}}) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(enable(row.shortcut, false, &row.index));
        // The call asks for off while big is on, so an index that was clamped or wrapped onto big
        // would show up here as a disabled switch.
        EXPECT_TRUE(big->enabled());
    }
    EXPECT_TRUE(reports.empty());
    // A null shortcut: false with no report; an unregistered one: the silent failure.
    EXPECT_FALSE(enable(nullptr, false, nullptr));
    EXPECT_TRUE(reports.empty());
    // An empty shortcut is treated like any other unregistered name, unlike the null one above,
    // which gives false without a report.
    for (const char* unknown : {"never", ""}) {
        EXPECT_FALSE(enable(unknown, false, nullptr));
        EXPECT_EQ(lastReport(), Report::Silent);
        EXPECT_GE(host.logged(engine::LogLevel::Warning).size(), 1u);
    }
    EXPECT_NE(host.logged(engine::LogLevel::Warning).back().find("ShortcutType not registered "),
              std::string::npos);
    EXPECT_TRUE(big->enabled());
    // A node without any: true.
    Node& bare = Node::create("bare");
    // Finding no match is an error when an index was given, but not when all matches were asked
    // for: there is simply nothing to do.
    EXPECT_TRUE(call<EnableFn>("ModifyBehaviorEnable", handleOf(bare), text("switch"), NativeBool(true),
                               TypeRef<int32_t>{nullptr}));
}

TEST_F(ExtendedCommonObjectModifyTest, LinkableValuesAreWrittenThroughTheValueLinkTable) {
    Node& node = Node::create("display");
    auto* formater = node.addComponent<DigitalCountableFormater>();
    const std::string handle = handleOf(node);
    // 2.5 is exact in both float and double, so widening the float argument loses nothing and the
    // comparison below can be exact.
    EXPECT_TRUE(call<ValueFn>("ModifyNodeLinkableValueFloat", handle, 2.5f,
                              int32_t(P::Float_DigitalFormater_ValueAsFloat)));
    EXPECT_EQ(formater->value(), 2.5);
    // Mixes numbers outside the pattern table with two named patterns that this node, holding just
    // a formater, cannot take. Both kinds are refused by a plain false with no report, so a caller
    // cannot tell them apart.
    for (int32_t pattern : {-1, 32, INT_MIN, int32_t(P::Float_Rect_Width), int32_t(P::Float_Modeler_Alpha)})
        EXPECT_FALSE(call<ValueFn>("ModifyNodeLinkableValueFloat", handle, 1.0f, pattern)) << pattern;
    EXPECT_TRUE(reports.empty());
}

TEST_F(ExtendedCommonObjectModifyTest, CameraBlurTakesTheGivenSettingsOnly) {
    const std::string handle = handleOf(*Camera);
    const int32_t passes = 5;
    // The first boolean decides whether a missing component may be added. With false the call
    // fails, and the settings it carried are dropped rather than kept for later.
    EXPECT_FALSE(
        call<BlurFn>("ModifyCameraBlurBasic", handle, NativeBool(false), given(passes), none<float>()));
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(lastError(), "Object Has No Component: CameraBlur");
    EXPECT_TRUE(
        call<BlurFn>("ModifyCameraBlurBasic", handle, NativeBool(true), given(passes), none<float>()));
    auto* blur = Camera->getComponent<CameraBlur>();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->iterations, 5);
    // The spread was left out of the call, so the newly added component keeps its own default of
    // 0.6 while iterations takes the given 5.
    EXPECT_EQ(blur->blurSpread, 0.6f);
}

// Follows one player through its three entry points. The basic and content forms take optional
// settings and leave out what is null; the course form takes plain values and writes all of them.
// The position restarts when the list differs from the current one.
TEST_F(ExtendedCommonObjectModifyTest, FrameListsRestartOnAChangeAndClearOnAHandleOfNothing) {
    Node& node = Node::create("frames");
    auto* renderer = node.addComponent<engine::SpriteRenderer>();
    const std::string handle = handleOf(node);
    // The added player is the sprite variant, expected on a node that already carries a
    // SpriteRenderer, which is why the renderer is added before this call.
    EXPECT_TRUE(call<FramingFn>("ModifySpriteFramingBasic", handle, NativeBool(true), none<float>(),
                                none<NativeBool>(), none<StrZeroTrmt>()));
    auto* player = node.getComponent<SpriteFramesForSprite>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->autoPlaySpeedScale(), 0.0f); // added here: no automatic play

    const auto a0 = makeSprite(), a1 = makeSprite();
    // The registry holds assets weakly: the test keeps them.
    const auto framesA = SpriteFrames::create(SpriteFrames::FrameList{{a0, 0.5f}, {a1, 0.5f}});
    const std::string listA = attach(framesA, "listA");
    const float speed = 2;
    const NativeBool realtime(true);
    const StrZeroTrmt listAText{listA.c_str()};
    EXPECT_TRUE(call<FramingFn>("ModifySpriteFramingBasic", handle, NativeBool(false), given(speed),
                                given(realtime), given(listAText)));
    EXPECT_EQ(player->autoPlaySpeedScale(), 2.0f);
    EXPECT_TRUE(player->autoPlayUseRealtime());
    // Setting the list shows its first frame at once; no engine step is needed before the renderer
    // holds a0.
    EXPECT_EQ(renderer->sprite(), a0);
    // The same list again: the position stays.
    player->setProgress({1, 0.25f});
    EXPECT_TRUE(call<ContentFn>("ModifyFramedSpriterContent", handle, none<float>(), none<NativeBool>(),
                                given(listAText)));
    // The progress was set to a quarter second into frame 1. Had the same list been treated as a
    // change, the index would be back at 0.
    EXPECT_EQ(player->progress().currentIndex, 1);
    // A handle of nothing clears the list and leaves the sprite shown.
    const StrZeroTrmt nothing{"no such frames"};
    EXPECT_TRUE(call<ContentFn>("ModifyFramedSpriterContent", handle, none<float>(), none<NativeBool>(),
                                given(nothing)));
    EXPECT_EQ(player->spriteFrames(), nullptr);
    // The renderer still holds the first sprite, so clearing a list does not blank the node;
    // whoever wants it empty has to clear the sprite as well.
    EXPECT_EQ(renderer->sprite(), a0);
    // All three written; a null handle clears.
    EXPECT_TRUE(call<CourseFn>("ModifyFramedSpriterCourse", handle, 0.5f, NativeBool(false), listAText));
    EXPECT_NE(player->spriteFrames(), nullptr);
    EXPECT_EQ(player->progress().currentIndex, 0); // a different list (none before) restarts
    EXPECT_TRUE(
        call<CourseFn>("ModifyFramedSpriterCourse", handle, 0.5f, NativeBool(false), StrZeroTrmt{nullptr}));
    EXPECT_EQ(player->spriteFrames(), nullptr);
    // Realtime was switched on by the framing call and survived the content calls, which left it
    // out. The course form has no way to leave it out, so its false is written.
    EXPECT_FALSE(player->autoPlayUseRealtime());
    // Never added by the content and course forms.
    Node& bare = Node::create("bare");
    // The content and course forms have no parameter that permits adding a player, so on a bare
    // node they fail with a named component and leave the node as it was.
    EXPECT_FALSE(
        call<CourseFn>("ModifyFramedSpriterCourse", handleOf(bare), 1.0f, NativeBool(false), listAText));
    EXPECT_EQ(lastError(), "Object Has No Component: SpriteFrameController");
    EXPECT_EQ(bare.getComponent<SpriteFrameController>(), nullptr);
    EXPECT_FALSE(call<ContentFn>("ModifyFramedSpriterContent", handleOf(bare), none<float>(), none<NativeBool>(),
                                 given(listAText)));
    EXPECT_EQ(lastError(), "Object Has No Component: SpriteFrameController");
    EXPECT_EQ(bare.getComponent<SpriteFrameController>(), nullptr);
}

// An optional frame-list handle that is not valid UTF-8 is decoded, and the decoded text is what
// both entry points look up after reading their other inputs.
TEST_F(ExtendedCommonObjectModifyTest, AnIllFormedOptionalFrameHandleIsDecodedAndKept) {
    Node& node = Node::create("frames");
    node.addComponent<engine::SpriteRenderer>();
    const std::string handle = handleOf(node);
    const auto sprite = makeSprite();
    const auto frames = SpriteFrames::create(SpriteFrames::FrameList{{sprite, 0.5f}});
    // The asset is registered under the repaired text, in which each ill-formed run has become one
    // U+FFFD, the bytes EF BF BD. The byte C0 gives one, and the cut pair E2 82 gives one
    // together, not two. The hyphen also ends the hex escape before it, which would otherwise go
    // on taking hex digits.
    attach(frames, "list\xEF\xBF\xBD-cut\xEF\xBF\xBD"); // as decoded
    const std::string raw = "list\xC0-cut\xE2\x82";       // an overlong lead byte, a cut sequence
    const StrZeroTrmt rawText{raw.c_str()};
    const float speed = 1;
    // The handle is the last input of the call, so this also shows that the decoded text survives
    // the reading of the speed and the omitted realtime flag before the lookup.
    EXPECT_TRUE(call<FramingFn>("ModifySpriteFramingBasic", handle, NativeBool(true), given(speed),
                                none<NativeBool>(), given(rawText)));
    auto* player = node.getComponent<SpriteFramesForSprite>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->spriteFrames(), frames);
    // Emptied first, so that the list found after the next call must have been set by the content
    // form and is not left over from the framing form.
    player->setSpriteFrames(nullptr);
    EXPECT_TRUE(call<ContentFn>("ModifyFramedSpriterContent", handle, given(speed), none<NativeBool>(),
                                given(rawText)));
    EXPECT_EQ(player->spriteFrames(), frames);
}

// Entries are added one at a time: append false starts a new list, append true continues the
// present one. A duration of zero adds no entry, yet a reset that comes with it still takes
// effect.
TEST_F(ExtendedCommonObjectModifyTest, FrameEntriesBuildOrExtendTheFrameList) {
    Node& node = Node::create("frames");
    auto* player = node.addComponent<SpriteFramesForSprite>();
    const std::string handle = handleOf(node);
    const auto spriteA = makeSprite();
    const std::string sprite = attach(spriteA, "spriteA");
    // Each entry uses the same sprite and differs in duration alone, so the order in the list can
    // be read from the durations.
    auto entry = [&](bool append, float duration) {
        return call<EntryFn>("ModifyFramedSpriterEntry", handle, NativeBool(append), duration,
                             StrZeroTrmt{sprite.c_str()});
    };
    EXPECT_TRUE(entry(true, 0.1f)); // no list yet: from an empty one
    EXPECT_EQ(player->frameOrders().size(), 1u);
    // Starts over, so the entry from the line above is gone. One entry here plus the two appended
    // next makes the 3 expected below; without the reset there would be 4.
    EXPECT_TRUE(entry(false, 0.1f));
    EXPECT_TRUE(entry(true, 0.2f));
    EXPECT_TRUE(entry(true, 0.3f));
    ASSERT_EQ(player->frameOrders().size(), 3u);
    EXPECT_EQ(player->frameOrders()[2].durationTime, 0.3f);
    EXPECT_EQ(player->frameOrders()[0].sprite, spriteA);
    // Replaces the frames directly on the player with two others, so the appends that follow
    // extend a list the entry point did not build: 2 plus 3 gives 5.
    player->setFrameOrders({{makeSprite(), 1}, {makeSprite(), 1}});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(entry(true, 0.1f));
    EXPECT_EQ(player->frameOrders().size(), 5u);
    EXPECT_TRUE(entry(true, 0)); // nothing appended
    EXPECT_EQ(player->frameOrders().size(), 5u);
    // With append false the old list is dropped first and the zero duration then adds nothing,
    // which leaves an empty list. This pair of arguments thus serves as a way to clear.
    EXPECT_TRUE(entry(false, 0));
    EXPECT_TRUE(player->frameOrders().empty());

    // The player must exist: never added.
    Node& bare = Node::create("bare");
    EXPECT_FALSE(call<EntryFn>("ModifyFramedSpriterEntry", handleOf(bare), NativeBool(false), 0.1f,
                               StrZeroTrmt{sprite.c_str()}));
    EXPECT_EQ(lastError(), "Object Has No Component: SpriteFrameController");
    EXPECT_EQ(bare.getComponent<SpriteFrameController>(), nullptr);
}

// Both binding calls work in the same order: find the synchronizer, clear its links if append is
// false, resolve the source, then add links. The return value and the link count together show at
// which stage a call ended.
TEST_F(ExtendedCommonObjectModifyTest, SynchronizerBindingsResetFirstAndLinkTheSourceToTheNode) {
    Node& node = Node::create("follower");
    Node& source = Node::create("source");
    const std::string handle = handleOf(node), sourceHandle = handleOf(source);
    // Each of the three flags that is true adds one link, so the link count says how many parts of
    // the transform were bound.
    auto globe = [&](bool append, const char* from, bool position, bool rotation, bool scale) {
        return call<GlobeFn>("ModifyObjectValueSynchronizerGlobeTransformBinding", handle, NativeBool(append),
                             text(from), NativeBool(position), NativeBool(rotation), NativeBool(scale));
    };
    auto pattern = [&](bool append, const char* from, int32_t number) {
        return call<PatternFn>("ModifyObjectValueSynchronizerValueLinkPatternBinding", handle,
                               NativeBool(append), text(from), number);
    };
    // Without a synchronizer: false, nothing reported.
    EXPECT_FALSE(globe(true, sourceHandle.c_str(), true, true, true));
    EXPECT_FALSE(pattern(true, sourceHandle.c_str(), 17));
    EXPECT_TRUE(reports.empty());
    // Drawn as a contrast: the basic form reports the missing component, while the binding forms
    // above gave a bare false. The report is then cleared so that the check at the end covers
    // everything after it.
    EXPECT_FALSE(call<BasicFn>("ModifyObjectValueSynchronizerBasic", handle, NativeBool(false)));
    EXPECT_EQ(lastReport(), Report::Silent);
    reports.clear();
    EXPECT_TRUE(call<BasicFn>("ModifyObjectValueSynchronizerBasic", handle, NativeBool(true)));
    auto* synchronizer = node.getComponent<ObjectValueSynchronizer>();
    ASSERT_NE(synchronizer, nullptr);

    EXPECT_TRUE(globe(true, sourceHandle.c_str(), true, false, true));
    // Position and scale give 2 links. The next call adds 3 more, duplicates included, for a total
    // of 5, so repeated appends grow the list and a caller who wants to replace links has to
    // reset.
    EXPECT_EQ(synchronizer->synchronizeLinkCount(), 2);
    EXPECT_TRUE(globe(true, sourceHandle.c_str(), true, true, true)); // appended again, also when equal
    EXPECT_EQ(synchronizer->synchronizeLinkCount(), 5);
    source.transform().setPosition({3, 4, 5});
    step();
    EXPECT_EQ(node.transform().position(), Vector3(3, 4, 5));
    // A reset with a source that names nothing, or a node name, only clears.
    for (const char* from : {"[u]Go999999", "source", static_cast<const char*>(nullptr)}) {
        // Adds a link at the start of each round, so that the count of 0 afterwards proves the
        // reset happened even though no source was found.
        EXPECT_TRUE(globe(true, sourceHandle.c_str(), true, false, false));
        EXPECT_TRUE(globe(false, from, true, true, true));
        EXPECT_EQ(synchronizer->synchronizeLinkCount(), 0);
    }
    // Patterns: one without a creator is false after the reset.
    EXPECT_TRUE(globe(true, sourceHandle.c_str(), true, false, false));
    for (int32_t number : {-1, 32, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(pattern(false, sourceHandle.c_str(), number));
        // The answer is false, yet the earlier links are already gone. A caller cannot treat a
        // refused pattern as a call without effect.
        EXPECT_EQ(synchronizer->synchronizeLinkCount(), 0);
    }
    EXPECT_TRUE(pattern(false, "[u]Go999999", -1)); // no source: ends before the pattern
    EXPECT_TRUE(pattern(true, sourceHandle.c_str(), int32_t(P::Float_Animator_Speed)));
    EXPECT_EQ(synchronizer->synchronizeLinkCount(), 1); // appended although neither node has an animator
    auto* sourceAnimator = source.addComponent<engine::Animator>();
    auto* nodeAnimator = node.addComponent<engine::Animator>();
    // Rebuilds the link now that both nodes have an animator, and resets first, so the link made
    // while the animators were missing plays no part in the result.
    EXPECT_TRUE(pattern(false, sourceHandle.c_str(), int32_t(P::Float_Animator_Speed)));
    sourceAnimator->setSpeed(3);
    step();
    EXPECT_EQ(nodeAnimator->speed(), 3.0f);
    // A source deleted in this frame is still found until the frame ends.
    engine::Object::destroy(&source);
    // Destruction is deferred, so the handle still resolves and the link is added: 1 from the
    // animator pattern plus 1 gives 2.
    EXPECT_TRUE(globe(true, sourceHandle.c_str(), true, false, false));
    EXPECT_EQ(synchronizer->synchronizeLinkCount(), 2);
    EXPECT_TRUE(reports.empty());
}

// Walks a model host through its states: missing, present without an asset, with an asset, and
// cleared again. Animation calls depend on the asset, because the controller they set on the
// animator comes from it.
TEST_F(ExtendedCommonObjectModifyTest, ModelHostsTakeAssetsFlipsAndTheAssetsAnimatorController) {
    Node& node = Node::create("model");
    const std::string handle = handleOf(node);
    EXPECT_FALSE(call<FlipFn>("ModifyModelerFlip", handle, NativeBool(true), NativeBool(false)));
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(lastError(), "Object Has No Component: IModelController");
    EXPECT_FALSE(call<StateFn>("ModifyModelerAnimationState", handle, text("Idle")));

    ModelTextureImplement::registerWithAsset();
    // Idle and Run are both on layer 0. The controller is owned through the asset, and the test
    // keeps its own pointer to compare with what ends up on the animator.
    auto controller = engine::RuntimeAnimatorController::create("hero");
    controller->addLayer("base");
    controller->addState(0, "Idle", 1);
    controller->addState(0, "Run", 1);
    auto asset = TextureModelDataAsset::create(engine::Texture2D::create(4, 4), {}, controller);
    const std::string assetHandle = attach(asset, "heroModel");
    const StrZeroTrmt assetText{assetHandle.c_str()};
    EXPECT_TRUE(call<RendererFn>("ModifyModelRendererBasic", handle, NativeBool(true), none<StrZeroTrmt>()));
    auto* host = node.getComponent<ModelRenderer>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->modelAsset(), nullptr);
    // No asset: no runtime model, false without a text; no animator is added.
    reports.clear();
    // The host exists now, so this false differs from the earlier one: no component is missing and
    // nothing is reported. Clearing the reports just before makes that visible.
    EXPECT_FALSE(call<StateFn>("ModifyModelerAnimationState", handle, text("Idle")));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(node.getComponent<engine::Animator>(), nullptr);

    // The flag that permits adding may be false here because the host already exists; the asset is
    // still applied to it.
    EXPECT_TRUE(call<RendererFn>("ModifyModelRendererBasic", handle, NativeBool(false), given(assetText)));
    EXPECT_EQ(host->modelAsset(), asset);
    EXPECT_TRUE(call<FlipFn>("ModifyModelerFlip", handle, NativeBool(true), NativeBool(false)));
    EXPECT_TRUE(host->parameterSource().flipX());
    EXPECT_FALSE(host->parameterSource().flipY());

    // An empty state name still has an effect: the animator is added to the node and given the
    // asset's controller, but no Play call is made.
    EXPECT_TRUE(call<StateFn>("ModifyModelerAnimationState", handle, text("")));
    auto* animator = node.getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController(), controller);
    EXPECT_TRUE(animator->callLog().empty()); // an empty name only sets the controller
    // Puts a foreign controller in place, so the next call has to restore the asset's controller
    // before it plays the state; Run belongs to that controller.
    animator->setRuntimeAnimatorController(engine::RuntimeAnimatorController::create("other"));
    EXPECT_TRUE(call<StateFn>("ModifyModelerAnimationState", handle, text("Run")));
    EXPECT_EQ(animator->runtimeAnimatorController(), controller);
    ASSERT_EQ(animator->callLog().size(), 1u);
    EXPECT_EQ(animator->callLog()[0].kind, engine::AnimatorCall::Kind::Play);
    EXPECT_EQ(animator->callLog()[0].name, "Run");

    // A handle that resolves to nothing clears the model.
    const StrZeroTrmt nothing{"no such model"};
    EXPECT_TRUE(call<RendererFn>("ModifyModelRendererBasic", handle, NativeBool(false), given(nothing)));
    EXPECT_EQ(host->modelAsset(), nullptr);
}

// The main node must be a valid handle or the whole call is refused. The other nodes arrive as one
// buffer of texts separated by zero bytes, and an entry that finds no node is skipped without
// failing the call.
TEST_F(ExtendedCommonObjectModifyTest, FocusExpectationsTakeTheMainNodeStrictlyAndTheOthersSoftly) {
    Node& railNode = Node::create("rail");
    auto* rail = railNode.addComponent<FocusRailSlider>();
    Node& main = Node::create("main");
    Node& other = Node::create("other");
    Node& last = Node::create("last");
    const std::string handle = handleOf(railNode), mainHandle = handleOf(main);
    const std::string b = handleOf(other), c = handleOf(last);
    // Fixes everything that does not vary between cases. The two points after the priority become
    // centre and size of the main node's bounds; the pair after the main handle does the same for
    // every other node.
    auto append = [&](const char* mainKey, StrBuff others, int32_t tag) {
        return call<AppendFn>("ModifyFocusRailAppendExpection", handle, 2, FloatPoint2D{1, 2},
                              FloatPoint2D{3, 4}, text(mainKey), FloatPoint2D{0, 1}, FloatPoint2D{5, 6},
                              others, 10.0f, 1.0f, 0.5f, NativeBool(true), 100.0f, tag);
    };
    auto othersOf = [&](size_t at) {
        std::vector<std::string> names;
        // Kept in a local because the loop ranges over a member reached through it. If the
        // accessor returns by value, ranging over the temporary directly would read a destroyed
        // vector.
        const std::vector<FocusRailSlider::ExpectionStatus> current = rail->currentRuntimeExpections();
        for (const auto& object : current.at(at).focusExpection.others)
            names.push_back(object.transform->node().name());
        return names;
    };
    // "a", "", b: a is registered to nothing, the empty text is passed over; then c without its 0.
    const std::string list = "a" + std::string(1, '\0') + '\0' + b + '\0' + c;
    // The length is taken from the string's size, since the buffer has zero bytes inside it and
    // any length found by searching for the first zero would stop after "a".
    ASSERT_TRUE(append(mainHandle.c_str(), StrBuff{int32_t(list.size()), list.data()}, 7));
    ASSERT_EQ(rail->currentRuntimeExpections().size(), 1u);
    // The buffer splits into four pieces: "a", an empty text and the two handles. Two of them name
    // nodes, and their order is kept.
    EXPECT_EQ(othersOf(0), (std::vector<std::string>{"other", "last"}));
    const FocusRailSlider::ExpectionStatus status = rail->currentRuntimeExpections()[0];
    EXPECT_EQ(status.priority, 2);
    EXPECT_EQ(status.matchTag, 7);
    // The points are two-dimensional, so the bounds built from them have a depth of 0 in both
    // centre and size.
    EXPECT_EQ(status.focusExpection.main.bounds.center, Vector3(1, 2, 0));
    EXPECT_EQ(status.focusExpection.main.bounds.size(), Vector3(3, 4, 0));
    EXPECT_EQ(status.focusExpection.others[0].bounds.size(), Vector3(5, 6, 0));
    EXPECT_EQ(status.focusExpection.depthRangeMax, 10.0f);
    EXPECT_TRUE(status.focusExpection.attentionOutOfView);
    // Length 0 with a pointer: no others.
    EXPECT_TRUE(append(mainHandle.c_str(), StrBuff{0, list.data()}, 8));
    EXPECT_TRUE(othersOf(1).empty());
    EXPECT_TRUE(reports.empty());

    // Refused, nothing added: a main node by name or by a forged handle (silent), a null list
    // pointer or a negative length (ordinary failures).
    struct Row {
        const char* name;
        const char* mainKey;
        StrBuff others;
        Report report;
    };
    // The first two rows carry a well-formed list, so the main node alone causes the refusal. The
    // last two have a proper main node and a broken buffer. A null pointer fails even with length
    // 0, whereas length 0 with a real pointer was accepted above.
    for (const Row& row : {Row{"main by name", "main", StrBuff{1, "x"}, Report::Silent},
                           Row{"forged main", "[u]Go999999", StrBuff{1, "x"}, Report::Silent},
                           Row{"null list", mainHandle.c_str(), StrBuff{0, nullptr}, Report::Ordinary},
                           Row{"negative length", mainHandle.c_str(), StrBuff{-1, "x"}, Report::Ordinary}}) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(append(row.mainKey, row.others, 9));
        EXPECT_EQ(lastReport(), row.report);
        // Counts the two expectations added before the loop, tags 7 and 8, so a refused call must
        // not leave a partly filled entry behind.
        EXPECT_EQ(rail->currentRuntimeExpections().size(), 2u);
    }
    // Removal goes by the tag given when appending. Tag 7 takes the first entry away and tag 8
    // stays; a tag that matches nothing is answered with true as well.
    EXPECT_TRUE(call<TagFn>("ModifyFocusRailRemoveExpection", handle, 7));
    EXPECT_EQ(rail->currentRuntimeExpections().size(), 1u);
    EXPECT_TRUE(call<TagFn>("ModifyFocusRailRemoveExpection", handle, 12345));  // none matched
    EXPECT_FALSE(call<TagFn>("ModifyFocusRailRemoveExpection", mainHandle, 8)); // no rail there
    EXPECT_EQ(lastError(), "Object Has No Component: FocusRailSlider");
    // Appending never adds a rail either.
    NativeAssetManager::setLastError(std::nullopt);
    // Written out because the lambda above is bound to the rail's handle. The last error was
    // cleared before it, since the failed removal left the same text and the check below would
    // pass without a new failure.
    EXPECT_FALSE(call<AppendFn>("ModifyFocusRailAppendExpection", mainHandle, 2, FloatPoint2D{1, 2},
                                FloatPoint2D{3, 4}, text(mainHandle.c_str()), FloatPoint2D{0, 1}, FloatPoint2D{5, 6},
                                StrBuff{0, list.data()}, 10.0f, 1.0f, 0.5f, NativeBool(true), 100.0f, 9));
    EXPECT_EQ(lastError(), "Object Has No Component: FocusRailSlider");
    EXPECT_EQ(main.getComponent<FocusRailSlider>(), nullptr);
}

// The follower's node identifies an entry in the rail's list: setting it again updates that entry.
// The follower must be given as a handle, while an unusable relative node falls back to none.
TEST_F(ExtendedCommonObjectModifyTest, RailFollowersAreSetOncePerTargetAndRemovedByHandle) {
    Node& railNode = Node::create("rail");
    auto* rail = railNode.addComponent<FocusRailSlider>();
    Node& follower = Node::create("follower");
    Node& space = Node::create("space");
    const std::string handle = handleOf(railNode), target = handleOf(follower), relative = handleOf(space);
    auto follow = [&](const char* key, Vector3 base, const char* relativeKey) {
        return call<FollowFn>("ModifyFocusRailSetSynchronizeTarget", handle, FloatVector3D::from(base),
                              text(key), FloatVector3D::from({1, 1, 1}), text(relativeKey));
    };
    EXPECT_TRUE(follow(target.c_str(), {1, 0, 0}, nullptr));
    EXPECT_TRUE(follow(target.c_str(), {2, 0, 0}, relative.c_str()));
    // Two calls for one follower leave a single entry, holding the second call's offset of 2 and
    // its relative node.
    ASSERT_EQ(rail->passiveTargets().size(), 1u);
    EXPECT_EQ(rail->passiveTargets()[0].offsetBase, Vector3(2, 0, 0));
    EXPECT_EQ(rail->passiveTargets()[0].relative.get(), &space.transform());
    EXPECT_TRUE(follow(target.c_str(), {3, 0, 0}, "space")); // a name is no handle: the rail's own node
    // The failed lookup also overwrites the relative node set by the previous call; it does not
    // keep the old one.
    EXPECT_EQ(rail->passiveTargets()[0].relative.get(), nullptr);
    EXPECT_FALSE(follow("follower", {1, 0, 0}, nullptr)); // the target strictly as a handle
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(rail->passiveTargets().size(), 1u);

    // A handle that resolves to nothing is no failure here. The call answers true, and the live
    // follower stays in the list.
    EXPECT_TRUE(call<UnfollowFn>("ModifyFocusRailRemoveSynchronizeTarget", handle, text("[u]Go999999")));
    EXPECT_EQ(rail->passiveTargets().size(), 1u); // only dead followers go
    EXPECT_TRUE(call<UnfollowFn>("ModifyFocusRailRemoveSynchronizeTarget", handle, text(target.c_str())));
    EXPECT_TRUE(rail->passiveTargets().empty());
}

// Checks the path from a seeker component to the host's recorder: binding adds handlers to a
// listener on the node, input makes the seeker fire, and the recorder receives the code and
// context that were bound. Handler counts reveal a reset that failed to remove the earlier
// binding.
TEST_F(ExtendedCommonObjectModifyTest, TouchSeekerMessagesReachTheModuleOncePerBinding) {
    host.game().exportWidgetEventRecorder();
    Node& node = Node::create("touch");
    const std::string handle = handleOf(node);
    int context = 0;
    // The address of a local serves as a distinctive value that has to come back unchanged with
    // the event. It is compared as an integer and not followed.
    const auto contextPtr = reinterpret_cast<intptr_t>(&context);
    auto bind = [&](bool append, const char* status, const char* zoom) {
        return call<MessageFn>("ModifyTouchInputSeekerMessage", handle, NativeBool(append), text(status),
                               contextPtr, text(zoom), intptr_t(9));
    };
    EXPECT_FALSE(bind(false, "press", "zoom"));
    EXPECT_EQ(lastError(), "Object Has No Component: TouchInputSeeker");
    EXPECT_TRUE(call<BasicFn>("ModifyTouchInputSeekerBasic", handle, NativeBool(true)));
    EXPECT_TRUE(bind(false, "press", "zoom"));
    EXPECT_TRUE(bind(false, "press", "zoom")); // a reset: still one binding per type
    // A type nothing was bound to may have no listener, which counts as zero handlers. The
    // explicit size_t keeps both branches of the conditional the same type.
    auto handlersOf = [&](Config::WidgetEventType type) {
        NvEventListener* listener = NativeImplement::EventsInvoke::searchMatchListener(node, type);
        return listener != nullptr ? listener->eventHandlers().size() : size_t(0);
    };
    EXPECT_EQ(handlersOf(Config::WidgetEventType::TouchSeekStatus), 1u);
    EXPECT_EQ(handlersOf(Config::WidgetEventType::TouchSeekZoom), 1u);

    engine::UiInputDriver input;
    input.press({100, 100});
    std::vector<FakeGame::WidgetEvent> presses;
    // Other kinds of event may be recorded for the same press, so the status events are picked out
    // by their number. Exactly one is expected although bind ran twice, because the second run was
    // a reset.
    for (const auto& event : host.game().widgetEvents())
        if (event.type == 16)
            presses.push_back(event);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].value, 1.0);
    EXPECT_EQ(presses[0].code, std::optional<std::string>("press"));
    EXPECT_EQ(presses[0].context, contextPtr);
    EXPECT_EQ(presses[0].handle, std::optional<std::string>(handle));
    input.release();

    // Appending adds; a reset with null codes clears both and still answers true.
    EXPECT_TRUE(bind(true, "press", nullptr));
    // The status binding was appended to the one already there, giving 2. The same code is bound
    // twice, so equal bindings are not merged.
    EXPECT_EQ(handlersOf(Config::WidgetEventType::TouchSeekStatus), 2u);
    EXPECT_TRUE(bind(false, nullptr, nullptr));
    EXPECT_EQ(handlersOf(Config::WidgetEventType::TouchSeekStatus), 0u);
    EXPECT_EQ(handlersOf(Config::WidgetEventType::TouchSeekZoom), 0u);

    // The axis seeker binds its own two types.
    EXPECT_TRUE(call<BasicFn>("ModifyAxisInputSeekerBasic", handle, NativeBool(true)));
    EXPECT_TRUE(call<MessageFn>("ModifyAxisInputSeekerMessage", handle, NativeBool(false), text("op"),
                                intptr_t(1), text("value"), intptr_t(2)));
    EXPECT_EQ(handlersOf(Config::WidgetEventType::AxisSeekStatus), 1u);
    EXPECT_EQ(handlersOf(Config::WidgetEventType::AxisSeekValue), 1u);
    // Each code with its own type: the operating status and then the value.
    auto* axis = node.getComponent<AxisInputSeeker>();
    // Clears what the touch part recorded, so that the two events below can be addressed by
    // position. The recorder is exported again after the reset and before the axis fires.
    host.game().reset();
    host.game().exportWidgetEventRecorder();
    axis->onOperating().invoke(true);
    axis->onChanged().invoke(0.5f);
    ASSERT_EQ(host.game().widgetEvents().size(), 2u);
    // The boolean true arrives as the value 1, with the code and context given first in the
    // binding call. The second event carries the later pair, so swapped pairs would fail here.
    EXPECT_EQ(host.game().widgetEvents()[0], (FakeGame::WidgetEvent{handle, 19, std::nullopt, 1, "op", 1}));
    EXPECT_EQ(host.game().widgetEvents()[1], (FakeGame::WidgetEvent{handle, 20, std::nullopt, 0.5, "value", 2}));
}

// A path is stored as the launcher's prefix followed directly by the given text. An empty or null
// path is the exception and is stored as empty, without the prefix.
TEST_F(ExtendedCommonObjectModifyTest, AssetPathsTakeTheBundleEntryPrefixAndUnknownKindsLoadAsDefault) {
    Node& node = Node::create("applier");
    const std::string handle = handleOf(node);
    EXPECT_FALSE(call<PathFn>("ModifyAssetPathApplierPath", handle, text("icons/star")));
    const int32_t sprite = 1, unknown = 7;
    const float retry = 2.5f;
    EXPECT_TRUE(call<ApplierFn>("ModifyAssetPathApplierBasic", handle, NativeBool(true), given(sprite),
                                none<float>()));
    auto* applier = node.getComponent<AssetPathApplier>();
    ASSERT_NE(applier, nullptr);
    EXPECT_EQ(applier->specifyType(), AssetPathApplier::SpecifyClass::Sprite);
    // The retry time was left out, so the component's default of 6.5 stands until the next call
    // supplies 2.5.
    EXPECT_EQ(applier->retryTimeAfterFailed(), 6.5f);
    EXPECT_TRUE(call<ApplierFn>("ModifyAssetPathApplierBasic", handle, NativeBool(false), given(unknown),
                                given(retry)));
    EXPECT_EQ(applier->specifyType(), AssetPathApplier::SpecifyClass::Default);
    EXPECT_EQ(applier->retryTimeAfterFailed(), 2.5f);

    EXPECT_TRUE(call<PathFn>("ModifyAssetPathApplierPath", handle, text("icons/star")));
    // Compared with whatever prefix the launcher holds at this point, so the test does not depend
    // on its initial value.
    EXPECT_EQ(applier->assetPath(), Launcher::bundleEntryNameForcePrefix() + "icons/star");
    Launcher::setBundleEntryNameForcePrefix("Assets/ArtResources/");
    EXPECT_TRUE(call<PathFn>("ModifyAssetPathApplierPath", handle, text("icons/star")));
    EXPECT_EQ(applier->assetPath(), "Assets/ArtResources/icons/star"); // no separator added
    // With the prefix set just above, storing the prefix alone would be a wrong result: it would
    // look like a path, where empty means there is none.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_TRUE(call<PathFn>("ModifyAssetPathApplierPath", handle, text(empty)));
        EXPECT_EQ(applier->assetPath(), "");
    }
}

// A base value passes through a cast, then the factor, then a second cast. The tests set one cast
// at a time and return the other to the identity, because settings from an earlier case stay on
// the component.
TEST_F(ExtendedCommonObjectModifyTest, ShifterCastsFactorsAndAnnouncesEachNewResult) {
    Node& node = Node::create("shifter");
    const std::string handle = handleOf(node);
    EXPECT_FALSE(call<ShiftValueFn>("ModifyDigitalShifterValue", handle, 1.0));
    EXPECT_EQ(lastError(), "Object Has No Component: DigitalCalculateShifter");
    reports.clear();
    EXPECT_TRUE(call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(true), none<int32_t>(),
                                none<double>()));
    auto* shifter = node.getComponent<DigitalCalculateShifter>();
    ASSERT_NE(shifter, nullptr);
    std::vector<float> announced;
    shifter->onResultChanged().addListener([&](float result) { announced.push_back(result); });

    struct Row {
        const char* name;
        bool after;
        double phases[5];
        double base;
        double result;
    };
    // The phases act in order: offset, divider, modulo, step, last offset; a modulo or step of 0
    // is skipped. Modulo: -23 by 10 leaves -3, not 7. Step: 12 / 5 floors to 2, giving 10; -12 / 5
    // floors to -3, giving -15; 12 / -5 also floors to -3, and times -5 gives 15.
    const Row rows[] = {
        {"modulo keeps the sign", false, {0, 1, 10, 0, 0}, -23, -3},
        {"step down", false, {0, 1, 0, 5, 0}, 12, 10},
        {"step down below 0", false, {0, 1, 0, 5, 0}, -12, -15},
        {"negative step rounds up", true, {0, 1, 0, -5, 0}, 12, 15},
        {"divider 0 gives the last offset", true, {4, 0, 3, 2, 7}, 123, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset both casts to the identity, then set the row's.
        EXPECT_TRUE(call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(!row.after), 0.0, 1.0,
                                 0.0, 0.0, 0.0));
        EXPECT_TRUE(call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(row.after), row.phases[0],
                                 row.phases[1], row.phases[2], row.phases[3], row.phases[4]));
        EXPECT_TRUE(call<ShiftValueFn>("ModifyDigitalShifterValue", handle, row.base));
        EXPECT_EQ(shifter->result(), row.result);
        ASSERT_FALSE(announced.empty());
        // Each row's result differs from the one before it, so the last announcement must belong
        // to this row. The listener receives a float while the result is a double, hence the cast.
        EXPECT_EQ(announced.back(), float(row.result));
    }
    // With a factor between them, the cast before it and the cast after it differ.
    const int32_t plus = 0;
    const double three = 3, nothing = 0;
    // Installs an addition of 3 between the two casts. Until now the factor left the value as it
    // was, so the position of a cast made no difference to the result.
    EXPECT_TRUE(call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(false), given(plus), given(three)));
    for (const bool after : {true, false}) {
        SCOPED_TRACE(after ? "step after +3" : "step before +3");
        EXPECT_TRUE(call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(!after), 0.0, 1.0, 0.0, 0.0, 0.0));
        EXPECT_TRUE(call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(after), 0.0, 1.0, 0.0, 5.0, 0.0));
        // The bases are chosen so that the wrong order shows. Step after: 12 + 3 = 15, which stays
        // 15, while stepping first would give 13. Step before: 22 becomes 20, then 23, while
        // stepping last would give 25.
        EXPECT_TRUE(call<ShiftValueFn>("ModifyDigitalShifterValue", handle, after ? 12.0 : 22.0));
        EXPECT_EQ(shifter->result(), after ? 15.0 : 23.0);
    }
    // The last round left a step of 5 on the cast before the factor. This removes it, and the next
    // line makes the addition 0, so the base again comes through unchanged.
    EXPECT_TRUE(call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(false), 0.0, 1.0, 0.0, 0.0, 0.0));
    EXPECT_TRUE(call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(false), given(plus), given(nothing)));
    // The mode is set before the value; a zero divisor or root gives what double arithmetic gives.
    EXPECT_TRUE(
        call<CastFn>("ModifyDigitalShifterCastRule", handle, NativeBool(true), 0.0, 1.0, 0.0, 0.0, 0.0));
    EXPECT_TRUE(call<ShiftValueFn>("ModifyDigitalShifterValue", handle, 3.0));
    const int32_t divid = 3, extract = 5, unknownMode = 42;
    const double zero = 0, eight = 8;
    EXPECT_TRUE(
        call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(false), given(divid), given(zero)));
    EXPECT_EQ(shifter->factorMode(), DigitalCalculateFactor::FactorCalculateMode::Divid);
    EXPECT_TRUE(std::isinf(shifter->result()));
    // Leaves the factor value out, so the 0 from the division case is still in force when the mode
    // changes. The exponent 1 / 0 is infinite, and 3 raised to it is infinite too.
    EXPECT_TRUE(call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(false), given(extract),
                                none<double>()));
    EXPECT_TRUE(std::isinf(shifter->result())); // 3 to the power 1 / 0
    EXPECT_TRUE(call<ShifterFn>("ModifyDigitalShifterBasic", handle, NativeBool(false), given(unknownMode),
                                given(eight)));
    EXPECT_EQ(shifter->result(), 3.0); // a mode outside the table leaves the value
    // The base is already 3 and the result is 3, so setting 3 again must not call the listener;
    // the count is taken to compare against.
    const size_t before = announced.size();
    EXPECT_TRUE(call<ShiftValueFn>("ModifyDigitalShifterValue", handle, 3.0)); // unchanged: no announcement
    EXPECT_EQ(announced.size(), before);
    EXPECT_TRUE(reports.empty());
}

} // namespace
