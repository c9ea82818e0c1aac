/*
 * Calls the offset, frame-progress, look-at and grope-key operations by their registered names
 * through a boundary harness and checks what they do to real engine nodes. A test builds its nodes
 * directly in the engine, passes them as handle strings through the fixture's helpers, then reads
 * the engine state back. The helpers supply the function type and the locator arguments, so a test
 * states just the handle and the values. The suite runs for the bindings in kBoundaryBindings. The
 * grope-key table and the launcher live outside the fixture, so teardown has to reset both.
 */
#include "entry/nodes/interface_extended_object.h"

#include "components/core/sprite_frame_controller.h"
#include "host/launcher.h"
#include "objects/groper_of_game_object.h"
#include "objects/native_widget_links.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace InterfaceRegister;
using engine::Color;
using engine::Node;
using engine::Quaternion;
using engine::Vector3;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;
namespace OI = NativeImplement::ObjectsInvoke;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using ClearFn = NativeBool();
using SetKeyFn = NativeBool(int32_t, StrZeroTrmt);
using DeltaVectorFn = NativeBool(StrZeroTrmt, int32_t, int32_t, FloatVector3D);
using DeltaValueFn = NativeBool(StrZeroTrmt, int32_t, int32_t, float, int32_t);
using DeltaColorFn = NativeBool(StrZeroTrmt, int32_t, int32_t, uint32_t, NativeBool);
using DeltaFramesFn = NativeBool(StrZeroTrmt, int32_t, int32_t, float, int32_t, int32_t, TypeRef<NativeBool>,
                                 TypeRef<float>, TypeRef<int32_t>);
using LookAtFn = NativeBool(StrZeroTrmt, int32_t, int32_t, float, float, float, float, float, float, float, float,
                            float);

// The helpers append a bare function name to this, and that name is the key the entry point is
// found by. The signature types above are supplied by the caller, so their parameter order has to
// follow the registered functions.
const std::string kPrefix = "NativeInterface.ObjectsInvoke.";

// A UI screen with both families registered; nodes are addressed by their handles.
class ExtraObjectOperateTest : public enginetest::UiTest, public ::testing::WithParamInterface<BoundaryHarness::Binding> {
protected:
    // The engine side comes up first, then the harness, and the two families are registered last
    // because they need a harness to register with. One shared object implements both of them.
    void SetUp() override {
        UiTest::SetUp();
        harness = std::make_unique<BoundaryHarness>(GetParam());
        auto object = std::make_shared<OI::InterfaceExtendedObject>();
        ExpExtendedGlobalObjectFunctions::RegisterInterfaceInvoke(object);
        ExpExtraObjectOperate::RegisterInterfaceInvoke(object);
    }
    // Keys set by one test would otherwise still redirect lookups in the next one. The harness is
    // released before the launcher is reset.
    void TearDown() override {
        OI::clearCustomGropeKeys();
        UiTest::TearDown();
        harness.reset();
        Launcher::resetForTesting();
    }
    FakeGame& game() { return harness->game(); }
    // Returns its own copy of the handle. The helpers pass c_str() across the boundary, so the
    // caller's string has to live until the call returns.
    static std::string handleOf(Node& node) { return std::string(*NvObjectIndex::ensureHandleCode(&node)); }

    // The fixed 0 is the string match mode and pattern is the grope pattern, the same pair that
    // prepareObjectLocate takes. With pattern 0 the located node is the one that holds the handle.
    NativeBool delta(const char* name, const std::string& handle, Vector3 offset, int32_t pattern = 0) {
        return game().call<DeltaVectorFn>(kPrefix + name, StrZeroTrmt{handle.c_str()}, 0, pattern,
                                          FloatVector3D::from(offset));
    }
    // Here pattern chooses the linked value, not a part of the node. The grope pattern is one of
    // the two fixed zeros.
    NativeBool deltaValue(const std::string& handle, float offset, int32_t pattern) {
        return game().call<DeltaValueFn>(kPrefix + "DeltaNodeLinkableValueFloat", StrZeroTrmt{handle.c_str()}, 0, 0,
                                         offset, pattern);
    }
    // The offset is packed with red in the top byte and alpha in the lowest, so 0x10000000 adds
    // 16/255 to red and 0x000000FF adds 1 to alpha.
    NativeBool deltaColor(const std::string& handle, uint32_t offset, bool recursion) {
        return game().call<DeltaColorFn>(kPrefix + "DeltaGraphicColor", StrZeroTrmt{handle.c_str()}, 0, 0, offset,
                                         NativeBool(recursion));
    }
    // The entry point takes the three vectors as nine separate floats, in the order tangent, base
    // rotation, projection axis.
    NativeBool lookAt(const std::string& handle, Vector3 tangent, Vector3 base, Vector3 axis) {
        return game().call<LookAtFn>(kPrefix + "NodeAxisXLookAtTangentWithProjectAxis", StrZeroTrmt{handle.c_str()}, 0,
                                     0, tangent.x, tangent.y, tangent.z, base.x, base.y, base.z, axis.x, axis.y,
                                     axis.z);
    }
    // A null key is a valid argument: it removes the entry for the pattern, while an empty string
    // is stored as a key.
    NativeBool setKey(int32_t pattern, const char* key) {
        return game().call<SetKeyFn>(kPrefix + "SetWidgetCustomGropeKey", pattern, StrZeroTrmt{key});
    }

    std::unique_ptr<BoundaryHarness> harness;
};

// A quaternion and its negation describe the same rotation, so a dot product of 1 or -1 counts as
// equal. A NaN component makes the comparison false.
bool sameRotation(Quaternion a, Quaternion b) { return std::fabs(std::fabs(Quaternion::dot(a, b)) - 1.0f) < 1e-5f; }

TEST_P(ExtraObjectOperateTest, PositionRotationAndScaleOffsetsAreAddedToTheLocalValues) {
    Node& parent = Node::create("parent");
    // The scale of 2 separates local from world space. Adding (1,0,0) locally gives local x 3 and
    // world x 6; added in world space it would have given local x 2.5.
    parent.transform().setLocalScale({2, 2, 2});
    Node& node = Node::create("node", &parent);
    node.transform().setLocalPosition({2, 3, 4});
    const std::string handle = handleOf(node);
    EXPECT_TRUE(delta("DeltaNodePosition", handle, {1, 0, 0}));
    EXPECT_EQ(node.transform().localPosition(), Vector3(3, 3, 4));
    EXPECT_EQ(node.transform().position(), Vector3(6, 6, 8));

    struct RotationRow {
        float start, offset, written;
    };
    // The sums leave the range of one turn: 350 + 20 = 370 is the same rotation as 10, and 300 +
    // 100 = 400 the same as 40. The check compares rotations, so the form in which the angle is
    // stored does not matter.
    for (const RotationRow& row : {RotationRow{350, 20, 10}, RotationRow{10, -40, -30}, RotationRow{0, -330, -330},
                                   RotationRow{300, 100, 40}}) {
        SCOPED_TRACE(row.start + row.offset);
        node.transform().setLocalEulerAngles({0, 0, row.start});
        EXPECT_TRUE(delta("DeltaNodeRotation", handle, {0, 0, row.offset}));
        EXPECT_TRUE(sameRotation(node.transform().localRotation(), Quaternion::euler(0, 0, row.written)));
    }

    node.transform().setLocalScale({1, 1, 1});
    EXPECT_TRUE(delta("DeltaNodeScale", handle, {-1, -1, -1}));
    EXPECT_EQ(node.transform().localScale(), Vector3(0, 0, 0));
    // Starting from scale 0 proves that the offset is added, since a product would stay 0 whatever
    // the offset.
    EXPECT_TRUE(delta("DeltaNodeScale", handle, {-1, 0.5f, 0}));
    EXPECT_EQ(node.transform().localScale(), Vector3(-1, 0.5f, 0));

    // Non-finite offsets are stored as given, and the frames after them run.
    EXPECT_TRUE(delta("DeltaNodePosition", handle, {kNaN, kInf, 0}));
    EXPECT_TRUE(std::isnan(node.transform().localPosition().x));
    EXPECT_TRUE(std::isinf(node.transform().localPosition().y));
    EXPECT_TRUE(delta("DeltaNodeScale", handle, {kInf, 0, 0}));
    EXPECT_TRUE(delta("DeltaNodeRotation", handle, {kNaN, 0, kInf}));
    engine::Engine::step(1.0f / 60);
    engine::Engine::step(1.0f / 60);

    // A node not found: false, reported as the silent failure, nothing changed.
    harness->log().clear();
    // Neither the unassigned handle nor the empty one finds a node. The log was cleared just
    // before, so the two warnings counted below come from these two calls.
    EXPECT_FALSE(delta("DeltaNodePosition", "[u]Go#999999", {1, 1, 1}));
    EXPECT_FALSE(delta("DeltaNodeScale", "", {1, 1, 1}));
    EXPECT_GE(harness->log().count(engine::LogLevel::Warning, "can not find pattern of"), 2u);
}

TEST_P(ExtraObjectOperateTest, LinkableValueOffsetsGoThroughTheValueLinkTable) {
    engine::Image& image = imageNode("image", nullptr, {0, 0}, {10, 10});
    const std::string handle = handleOf(image.node());
    EXPECT_TRUE(deltaValue(handle, -0.25f, int32_t(Config::NodeValueLinkPattern::Float_Graphic_Alpha)));
    // The image starts white, so its alpha goes from 1 to 1 - 0.25 = 0.75.
    EXPECT_EQ(image.color().a, 0.75f);
    // False covers both raw numbers the table does not serve and named patterns whose target
    // component, a canvas group or a modeler, this node was never given.
    for (int32_t pattern : {-1, 32, INT_MIN, INT_MAX, int32_t(Config::NodeValueLinkPattern::Float_CanvasGroup_Alpha),
                            int32_t(Config::NodeValueLinkPattern::Float_Modeler_Alpha)})
        EXPECT_FALSE(deltaValue(handle, 1, pattern)) << pattern;
    EXPECT_TRUE(deltaValue(handle, kNaN, int32_t(Config::NodeValueLinkPattern::Float_Rect_Width)));
    EXPECT_TRUE(std::isnan(image.rectTransform().rect().width));
    // It takes two calls to overflow: 1 plus the largest float rounds back to the largest float,
    // and adding that value again gives infinity. Both calls still return true.
    EXPECT_TRUE(deltaValue(handle, std::numeric_limits<float>::max(),
                           int32_t(Config::NodeValueLinkPattern::Float_Graphic_Red)));
    EXPECT_TRUE(deltaValue(handle, std::numeric_limits<float>::max(),
                           int32_t(Config::NodeValueLinkPattern::Float_Graphic_Red)));
    EXPECT_TRUE(std::isinf(image.color().r));
    // Runs a frame while the image has a NaN width and an infinite red channel.
    engine::Engine::step(1.0f / 60);
}

TEST_P(ExtraObjectOperateTest, ColourOffsetsRaiseEveryGraphicOfTheNodeOrOfItsActiveTree) {
    engine::Image& root = imageNode("root", nullptr, {0, 0}, {10, 10});
    root.setColor(Color(0.5f, 0.5f, 0.5f, 1));
    engine::Image& childA = imageNode("a", &root.node(), {0, 0}, {10, 10});
    engine::Image& childB = imageNode("b", &root.node(), {0, 0}, {10, 10});
    engine::Image& hidden = imageNode("hidden", &root.node(), {0, 0}, {10, 10});
    // Deactivated only after creation, so it is a real child with an image that the recursive
    // offset has to pass over.
    hidden.node().setActive(false);
    const std::string handle = handleOf(root.node());

    // Without recursion just the root's own graphic changes: red rises by 16/255 and the children
    // stay white.
    EXPECT_TRUE(deltaColor(handle, 0x10000000u, false));
    EXPECT_EQ(root.color(), Color(0.5f + 16 / 255.0f, 0.5f, 0.5f, 1));
    EXPECT_EQ(childA.color(), Color::white());
    // The low byte 0xFF is a full 1.0 of alpha, so alpha goes from 1 to 2 on the root and on both
    // active children. The result is not clamped to 1.
    EXPECT_TRUE(deltaColor(handle, 0x000000FFu, true));
    EXPECT_EQ(root.color().a, 2.0f);
    EXPECT_EQ(childA.color(), Color(1, 1, 1, 2));
    EXPECT_EQ(childB.color(), Color(1, 1, 1, 2));
    EXPECT_EQ(hidden.color(), Color::white());
    EXPECT_TRUE(deltaColor(handle, 0xFF000000u, false));
    EXPECT_EQ(root.color().r, 0.5f + 16 / 255.0f + 1);
    // An offset of zero is still a successful call.
    EXPECT_TRUE(deltaColor(handle, 0, true));
    Node& bare = Node::create("bare");
    // A node without any graphic has nothing to raise, yet the call succeeds because the node was
    // found.
    EXPECT_TRUE(deltaColor(handleOf(bare), 0xFFFFFFFFu, true));
}

TEST_P(ExtraObjectOperateTest, FrameProgressHandsBackTheControllersOutValuesOnlyWithAValidFrameList) {
    Node& node = Node::create("frames");
    node.addComponent<engine::SpriteRenderer>();
    const std::string handle = handleOf(node);
    NativeBool terminated(false);
    // The -7 start values are marks: if a failing call wrote to an out-value, the mark would be
    // gone.
    float unprogressed = -7;
    int32_t looped = -7;
    // Without slots, all three out-values are passed as null references, as a caller would do who
    // does not want them back.
    auto progress = [&](float dt, int32_t limit, int32_t terminal, bool withSlots = true) {
        return game().call<DeltaFramesFn>(kPrefix + "DeltaFramedSpriterProgress", StrZeroTrmt{handle.c_str()}, 0, 0,
                                          dt, limit, terminal, TypeRef<NativeBool>{withSlots ? &terminated : nullptr},
                                          TypeRef<float>{withSlots ? &unprogressed : nullptr},
                                          TypeRef<int32_t>{withSlots ? &looped : nullptr});
    };
    EXPECT_FALSE(progress(0.1f, -1, -1)); // no player
    EXPECT_EQ(looped, -7);
    auto* controller = node.addComponent<SpriteFramesForSprite>();
    EXPECT_FALSE(progress(0.1f, -1, -1)); // no frame list
    controller->setSpriteFrames(SpriteFrames::create(SpriteFrames::FrameList{}));
    EXPECT_FALSE(progress(0.1f, -1, -1)); // an empty one
    EXPECT_EQ(unprogressed, -7.0f);

    auto sprite = [] { return engine::Sprite::create(engine::Texture2D::create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}); };
    // Two frames of half a second each make one pass of 1 second, which is the scale for the time
    // steps below.
    const SpriteFrames::FrameList frames{{sprite(), 0.5f}, {sprite(), 0.5f}};
    controller->setSpriteFrames(SpriteFrames::create(frames));
    // Each call compared with the controller itself, run on a twin from the same position.
    Node& twinNode = Node::create("twin");
    // The twin gets its own SpriteFrames built from the same list, so the two controllers share
    // the sprites and durations but not their progress.
    auto* twin = twinNode.addComponent<SpriteFramesForSprite>();
    twin->setSpriteFrames(SpriteFrames::create(frames));
    struct Step {
        float dt;
        int32_t limit, terminal;
    };
    // The steps include a time longer than the whole list (2.5 s against 1 s), a loop limit of 0,
    // a step backwards and an extreme terminal value.
    for (const Step& step : {Step{0.25f, -1, -1}, Step{0.3f, 2, -1}, Step{2.5f, 1, 0}, Step{0.1f, 0, -1},
                             Step{-0.2f, -1, -1}, Step{0.1f, 3, INT_MIN}}) {
        SCOPED_TRACE(step.dt);
        // Has to come before progress() below, because that call moves the controller on and the
        // twin would then start from the wrong position.
        twin->setProgress(controller->progress());
        float twinUnprogressed = 0;
        int32_t twinLooped = 0;
        const bool twinTerminated =
            twin->progressByDeltaTime(step.dt, twinUnprogressed, twinLooped, step.limit, step.terminal);
        // A failure ends the test here, since the out-values would still hold the previous step's
        // results.
        ASSERT_TRUE(progress(step.dt, step.limit, step.terminal));
        EXPECT_EQ(bool(terminated), twinTerminated);
        EXPECT_EQ(unprogressed, twinUnprogressed);
        EXPECT_EQ(looped, twinLooped);
    }
    // Limit 0 ends at once with all the time unplayed.
    ASSERT_TRUE(progress(0.4f, 0, -1));
    EXPECT_TRUE(bool(terminated));
    EXPECT_EQ(unprogressed, 0.4f);
    // A time the controller refuses (NaN) is reported; no out-value is written.
    looped = 99;
    EXPECT_FALSE(progress(kNaN, -1, -1));
    EXPECT_EQ(looped, 99);
    // Null slots are skipped.
    looped = 99;
    // Returns true although nothing is handed back, so the out-values are optional for success.
    EXPECT_TRUE(progress(0.1f, -1, -1, false));
    EXPECT_EQ(looped, 99);
}

TEST_P(ExtraObjectOperateTest, LookAtTurnsTheXAxisAlongTheTangentAndKeepsTheRotationForDegenerateInputs) {
    Node& node = Node::create("look");
    const std::string handle = handleOf(node);
    EXPECT_TRUE(lookAt(handle, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(sameRotation(node.transform().localRotation(), Quaternion::identity()));
    // Turning x onto y around the z axis is a rotation of 90 degrees about z, which the next two
    // checks state first as a rotation and then as its effect on a vector.
    EXPECT_TRUE(lookAt(handle, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(sameRotation(node.transform().localRotation(), Quaternion::euler(0, 0, 90)));
    EXPECT_EQ(node.transform().localRotation() * Vector3(1, 0, 0), Vector3(0, 1, 0));
    // A tangent not perpendicular to the axis, with a base rotation applied in the node's frame.
    EXPECT_TRUE(lookAt(handle, {1, 0, 1}, {0, 0, 90}, {0, 0, 1}));
    // (the base turn carries -y onto x, so -y ends along the tangent; z stays across it).
    const Vector3 tangent = Vector3(1, 0, 1).normalized();
    EXPECT_EQ(node.transform().localRotation() * Vector3(0, -1, 0), tangent);
    // Both vectors have length 1, so the dot product is the cosine of the angle between them, and
    // 0 means a right angle.
    EXPECT_NEAR(Vector3::dot(node.transform().localRotation() * Vector3(0, 0, 1), tangent), 0.0f, 1e-6f);

    // Deliberately not the identity, so that a call which reset the rotation instead of keeping it
    // would be noticed.
    const Quaternion kept = Quaternion::euler(10, 20, 30);
    struct Degenerate {
        const char* what;
        Vector3 tangent, axis;
    };
    // Each row leaves no usable direction across the axis: a vector is zero or not finite, or the
    // tangent lies along the axis. The tiny tangent has a squared length of 1e-40, which is below
    // the smallest normal float.
    for (const Degenerate& row : {Degenerate{"zero tangent", {0, 0, 0}, {0, 0, 1}},
                                  Degenerate{"zero axis", {1, 0, 0}, {0, 0, 0}},
                                  Degenerate{"parallel", {0, 0, 2}, {0, 0, 1}},
                                  Degenerate{"antiparallel", {0, 0, -1}, {0, 0, 1}},
                                  Degenerate{"tiny", {1e-20f, 0, 0}, {0, 0, 1}},
                                  Degenerate{"NaN tangent", {kNaN, 0, 0}, {0, 0, 1}},
                                  Degenerate{"infinite axis", {1, 0, 0}, {0, kInf, 0}}}) {
        SCOPED_TRACE(row.what);
        node.transform().setLocalRotation(kept);
        // The result is still true: keeping the rotation is a valid outcome here, not a failure.
        EXPECT_TRUE(lookAt(handle, row.tangent, {0, 0, 0}, row.axis));
        EXPECT_TRUE(sameRotation(node.transform().localRotation(), kept));
    }
    // NaN in the base rotation is stored as given; the frames after it run.
    EXPECT_TRUE(lookAt(handle, {1, 0, 0}, {kNaN, 0, 0}, {0, 0, 1}));
    engine::Engine::step(1.0f / 60);
}

TEST_P(ExtraObjectOperateTest, CustomGropeKeysMapPatternsToNamedPartsOfTheLocatedNode) {
    constexpr int32_t kCustom1 = 1001;
    Node& widget = Node::create("widget");
    Node& icon = Node::create("icon", &widget);
    Node& fallback = Node::create("fallback", &widget);
    Node& builtIn = Node::create("built-in", &widget);
    const std::string handle = handleOf(widget);
    // Asks the locator directly instead of going through the harness, which shows that keys set
    // through the entry point land in the table the locator reads.
    auto located = [&](int32_t pattern) {
        return OI::prepareObjectLocate(std::string_view(handle), Config::NodeStringMatchMode(0),
                                       Config::NodeGropePattern(pattern));
    };
    EXPECT_EQ(located(kCustom1), &widget); // empty table, no parts

    EXPECT_TRUE(setKey(kCustom1, "icon"));
    EXPECT_EQ(located(kCustom1), &widget); // no named-part table yet
    auto* groper = widget.addComponent<GroperOfGameObject>();
    groper->setGropeEntries({{"icon", &icon}});
    EXPECT_EQ(located(kCustom1), &icon);
    // The same pattern also redirects an operation that names only the widget's handle, so the
    // icon moves.
    EXPECT_TRUE(delta("DeltaNodePosition", handle, {1, 0, 0}, kCustom1));
    EXPECT_EQ(icon.transform().localPosition(), Vector3(1, 0, 0));

    EXPECT_TRUE(setKey(kCustom1, "missing"));
    // The key now names no entry of the groper, so its default target is used in place of the
    // widget itself.
    groper->setDefaultTarget(&fallback);
    EXPECT_EQ(located(kCustom1), &fallback);
    // An entry for the pattern in the NvGropeRoot takes precedence over the groper's default
    // target, which is still set.
    widget.addComponent<NvGropeRoot>()->Append(Config::NodeGropePattern(kCustom1), &builtIn);
    EXPECT_EQ(located(kCustom1), &builtIn);

    EXPECT_TRUE(setKey(kCustom1, ""));
    const std::string* name = nullptr;
    // Fatal on failure, because name is dereferenced on the next line and would still be null.
    ASSERT_TRUE(OI::tryGetStringGropePattern(Config::NodeGropePattern(kCustom1), name));
    EXPECT_EQ(*name, "");
    EXPECT_TRUE(setKey(kCustom1, nullptr));
    EXPECT_FALSE(OI::tryGetStringGropePattern(Config::NodeGropePattern(kCustom1), name));
    EXPECT_TRUE(setKey(kCustom1, nullptr)); // removing what is not there

    EXPECT_TRUE(setKey(0, "icon"));
    // A key can be stored for pattern 0, but it has no effect: pattern 0 gives the widget even
    // though "icon" is a known part.
    EXPECT_EQ(located(0), &widget);
    EXPECT_TRUE(setKey(INT_MIN, "x"));
    EXPECT_TRUE(game().call<ClearFn>(kPrefix + "ClearWidgetCustomGropeKeys"));
    EXPECT_FALSE(OI::tryGetStringGropePattern(Config::NodeGropePattern(0), name));
    EXPECT_TRUE(game().call<ClearFn>(kPrefix + "ClearWidgetCustomGropeKeys")); // an empty table
}

// Creates the suite once per boundary binding, with bindingName supplying the suffix of the test
// names.
INSTANTIATE_TEST_SUITE_P(Bindings, ExtraObjectOperateTest, nh::test::kBoundaryBindings,
                         nh::test::bindingName);

} // namespace
