/*
 * Calls the "ObjectsInvoke" node queries by name through the fixture's host and compares their
 * answers with a small scene of known nodes. A test passes a key, a match mode and sometimes a
 * pattern, then checks the returned buffer or the variables whose addresses it handed over. After
 * that it looks at two side channels, the last error text and the list of reports, which show how
 * loudly a query failed. The scene, the error slot and the reports are shared by the calls within
 * a test, so the tests reset or preset them wherever an earlier value could pass for a new one.
 */
#include "entry/nodes/common_object_detail.h"
#include "entry/widgets/interface_object_fetch.h"

#include "assets/native_assets.h"
#include "platform/engine/engine.h"
#include "tests/entry/nodes/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

ENGINE_DEFINE_TYPE(nh::test::TestManager,
                   {.fullName = "nh.test.TestManager", .base = &NativeImplement::NativeManageBehaviour::staticType})

namespace {

using namespace InterfaceRegister;
using namespace nh::test;
using engine::Node;
using engine::Vector3;

using LocatorQuery = StrBuff(StrZeroTrmt, int32_t, int32_t);
using TrunkQuery = StrBuff(StrZeroTrmt, int32_t);
using PrefabQuery = StrBuff(StrZeroTrmt, int32_t, StrZeroTrmt);
using BaseStatusFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<NativeBool>, TypeRef<NativeBool>,
                                TypeRef<int32_t>, TypeRef<NativeBool>, TypeRef<int32_t>, TypeRef<StrBuff>);
using CarryFn = NativeBool(StrZeroTrmt, int32_t, int32_t, FloatVector3D, StrZeroTrmt, int32_t, int32_t,
                           TypeRef<FloatVector3D>);
using TransformFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<FloatVector3D>, NativeBool, TypeRef<FloatVector3D>,
                               NativeBool, TypeRef<FloatVector3D>, NativeBool);
using SpriteFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<uint32_t>, TypeRef<int32_t>,
                            TypeRef<NativeBool>, TypeRef<NativeBool>, TypeRef<int32_t>, TypeRef<FloatPoint2D>,
                            TypeRef<int32_t>, TypeRef<float>, TypeRef<int32_t>, TypeRef<int32_t>);
using AudioFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<float>, TypeRef<NativeBool>,
                           TypeRef<NativeBool>, TypeRef<NativeBool>, TypeRef<float>, TypeRef<float>, TypeRef<StrBuff>,
                           TypeRef<float>, TypeRef<float>, TypeRef<float>, TypeRef<int32_t>, TypeRef<float>,
                           TypeRef<float>, TypeRef<int32_t>);

// Wraps the address of a test's variable, so the query writes straight into it and nothing is
// copied back. The variable has to outlive the call. A default-built TypeRef, or one holding
// nullptr, stands for an out-value the caller does not want.
template <class T>
TypeRef<T> out(T& value) {
    return TypeRef<T>{&value};
}

class CommonObjectDetailTest : public SceneFixture {
protected:
    // The queries are looked up by family and function name, so they have to be registered with
    // the host before a test makes its first call.
    void registerFamilies() override {
        ExpCommonObjectDetail::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>());
    }
    // Sig cannot be deduced from the arguments, so each caller names it. The arguments go by
    // value, which is enough for out-values too: the copied wrapper still points at the test's own
    // variable.
    template <class Sig, class... Args>
    auto call(const char* function, Args... args) {
        return host.call<Sig>("ObjectsInvoke", function, args...);
    }
};

// One query and the two things it leaves behind: its answer and the text in the error slot. Both
// are checked, because an empty answer alone does not tell a missing node from a node with nothing
// to report.
struct LocatorRow {
    const char* function;
    const char* key;
    // With 1 the rows look nodes up by name, with 0 by handle such as "[u]Go999999".
    int32_t match;
    // 0 asks about the node itself, 1 about its part.
    int32_t pattern;
    const char* result; // names, as namesOf gives them
    // "(none)" is how lastError shows a slot that holds no text.
    const char* error;
};

// The queries differ in how they treat a node without a part: FindObjectByGrope answers nothing,
// while GetNodeParent falls back to the node. An empty or null key makes GetNodeChildren list the
// scene's roots, yet the error text for the failed lookup is still left behind, so for that query
// a text in the slot does not mean an empty answer.
TEST_F(CommonObjectDetailTest, LocatorQueriesAnswerForTheNodeOrItsPartAndLeaveTheSoftLocatorText) {
    const LocatorRow rows[] = {
        {"FindObjectByGrope", "A", 1, 0, "A", "(none)"},
        {"FindObjectByGrope", "A", 1, 1, "", "(none)"}, // a plain node has no part: no fallback to it
        {"FindObjectByGrope", "nobody", 1, 0, "", "Widget Not Found Self:nobody"},
        {"FindObjectByGrope", nullptr, 1, 0, "", "Widget Not Found Self:"},
        {"GetNodeParent", "a1", 1, 0, "A", "(none)"},
        {"GetNodeParent", "a1", 1, 1, "A", "(none)"}, // the node itself stands in for the missing part
        {"GetNodeParent", "A", 1, 0, "", "(none)"},   // a root: Zero, told apart only by the error slot
        {"GetNodeParent", "nobody", 1, 0, "", "Widget Not Found Self:nobody"},
        {"GetNodeParent", "[u]Go999999", 0, 0, "", "Widget Not Found Self:[u]Go999999"},
        {"GetNodeChildren", "A", 1, 0, "a0,a1,a2", "(none)"},
        {"GetNodeChildren", "a0", 1, 0, "", "(none)"},
        {"GetNodeChildren", "", 1, 0, "EventSystem,A,B,T,Main Camera", "Widget Not Found Self:"},
        {"GetNodeChildren", nullptr, 1, 0, "EventSystem,A,B,T,Main Camera", "Widget Not Found Self:"},
        {"GetNodeChildren", "", 1, 1, "", "Widget Not Found MountTrunk:"},
        {"GetNodeChildren", "nobody", 1, 0, "", "Widget Not Found Self:nobody"},
    };
    for (const LocatorRow& row : rows) {
        // A null key is swapped for a printable word, since appending a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string(row.function) + " " + (row.key ? row.key : "(null)") + " " + std::to_string(row.pattern));
        // The slot outlives a call, so it is cleared for each row; otherwise the text of a failed
        // row could be read as the result of the next one.
        NativeAssetManager::setLastError(std::nullopt);
        EXPECT_EQ(namesOf(call<LocatorQuery>(row.function, text(row.key), row.match, row.pattern)), row.result);
        EXPECT_EQ(lastError(), row.error);
    }
    // The misses above leave only their text and file no report, unlike FetchNodeBaseStatus, which
    // reports a missing node as Silent.
    EXPECT_TRUE(reports.empty());
}

// A handle is "[u]Go" followed by the node's instance id. Asking twice has to give the same bytes,
// because callers keep handles and use them as keys later.
TEST_F(CommonObjectDetailTest, ReportedNodesGetTheirDefaultHandlesOnceAndKeepThem) {
    const std::string first = textOf(call<LocatorQuery>("GetNodeChildren", text("A"), 1, 0));
    // Each entry ends in its own zero byte, the last one included, so three children give three
    // zeros. The zero is added as a char because a string literal with an embedded zero would be
    // cut off there.
    const std::string expected = "[u]Go" + std::to_string(A->child(0).instanceId()) + '\0' + "[u]Go" +
                                 std::to_string(A->child(1).instanceId()) + '\0' + "[u]Go" +
                                 std::to_string(A->child(2).instanceId()) + '\0';
    EXPECT_EQ(first, expected);
    EXPECT_EQ(textOf(call<LocatorQuery>("GetNodeChildren", text("A"), 1, 0)), first);
    const std::string a1 = "[u]Go" + std::to_string(A->child(1).instanceId());
    // Match mode 0 takes the handle just reported for a1 and leads back to its parent, so a handle
    // from one query works as the key of another.
    EXPECT_EQ(namesOf(call<LocatorQuery>("GetNodeParent", text(a1.c_str()), 0, 0)), "A");
}

// Two handles that must not resolve to a node: one that belongs to an audio clip, and one whose
// node has since been destroyed.
TEST_F(CommonObjectDetailTest, NodeKeysThatAreNotNodeHandlesFindNothing) {
    const auto clip = engine::AudioClip::create("clip", 1);
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(clip, "clipAsset"));
    // The handle has to be fetched while a2 still exists. An answer for a single node carries no
    // closing zero, so it can be used as a key and compared within the error text as it is.
    const std::string gone = textOf(call<LocatorQuery>("FindObjectByGrope", text("a2"), 1, 0));
    engine::Object::destroy(&A->child(2));
    // The frame step lets a deferred destruction take place before the old handle is tried.
    engine::Engine::step(0.016f);
    for (const std::string& key : {std::string("clipAsset"), gone}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(textOf(call<LocatorQuery>("FindObjectByGrope", text(key.c_str()), 0, 0)), "");
        EXPECT_EQ(lastError(), "Widget Not Found Self:" + key);
    }
}

TEST_F(CommonObjectDetailTest, ComponentTypesAreShortNamesInOrderWithRepeats) {
    // The length is given because the literal contains zeros: 10 bytes for Transform, 15 for
    // SpriteRenderer and twice 12 for AudioSource, each with its closing zero, make 49. B carries
    // two audio sources and both are listed.
    EXPECT_EQ(textOf(call<LocatorQuery>("GetNodeComponentTypes", text("B"), 1, 0)),
              std::string("Transform\0SpriteRenderer\0AudioSource\0AudioSource\0", 49));
    EXPECT_EQ(textOf(call<LocatorQuery>("GetNodeComponentTypes", text("nobody"), 1, 0)), "");
    EXPECT_EQ(lastError(), "Widget Not Found Self:nobody");
}

// The walk goes up from the node and stops at the nearest trunk, so "deep" answers "nested" and
// not the T further out. A trunk answers itself, and a1, with no record on its way up, ends at the
// root A.
TEST_F(CommonObjectDetailTest, TrunkWalkPassesNodesWithoutRecordsAndEndsAtTheTop) {
    const std::pair<const char*, const char*> rows[] = {
        {"leaf", "T"}, {"part", "T"}, {"deep", "nested"}, {"inner", "broken"}, {"T", "T"}, {"a1", "A"},
    };
    for (const auto& [key, trunk] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(namesOf(call<TrunkQuery>("GetObjectAffiliatedTrunk", text(key), 1)), trunk);
    }
    EXPECT_EQ(namesOf(call<TrunkQuery>("GetObjectAffiliatedTrunk", text("nobody"), 1)), "");
    EXPECT_EQ(lastError(), "Widget Not Found Self:nobody");
}

// The search covers what belongs to the given trunk itself: "deep" is found from "nested" but not
// from T. A node can be the answer of the trunk walk and still yield nothing here, as "broken" and
// A show.
TEST_F(CommonObjectDetailTest, PrefabPartsAreSoughtInsideTheTrunkOnly) {
    struct Row {
        const char* prefab;
        const char* name;
        const char* result;
    } rows[] = {
        {"T", "part", "part"},    {"T", "leaf", "leaf"},   {"T", "deep", ""}, // inside a nested trunk
        {"T", "inner", ""},       {"T", "T", ""},          // the trunk itself is no candidate
        {"nested", "deep", "deep"}, {"broken", "inner", ""}, {"A", "a1", ""}, // A has no record
        {"nobody", "x", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.prefab) + "/" + row.name);
        EXPECT_EQ(namesOf(call<PrefabQuery>("FindObjectInNameOfPrefab", text(row.prefab), 1, text(row.name))),
                  row.result);
    }
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        // The slot is preset because "nobody" matches no node, and a lookup of that key leaves an
        // error text in the other queries. Finding "stale" afterwards shows that the empty name
        // ended the call first.
        NativeAssetManager::setLastError("stale");
        EXPECT_EQ(textOf(call<PrefabQuery>("FindObjectInNameOfPrefab", text("nobody"), 1, text(empty))), "");
        EXPECT_EQ(lastError(), "stale"); // answered before any lookup
    }
}

TEST_F(CommonObjectDetailTest, MainCameraNode) {
    EXPECT_EQ(namesOf(call<StrBuff()>("FetchMainCamera")), "Main Camera");
    // Only the tag changes while the node and its camera stay, which shows that the main camera is
    // found by its tag.
    Camera->setTag("Untagged");
    EXPECT_EQ(textOf(call<StrBuff()>("FetchMainCamera")), "");
}

// The scene is set so that the node's own active flag and its state in the hierarchy differ: a1
// stays active while its parent A is switched off.
TEST_F(CommonObjectDetailTest, BaseStatusWritesAllOutValuesOrNone) {
    Node& a1 = A->child(1);
    A->setActive(false);
    a1.setStatic(true);
    a1.setLayer(5);
    a1.setTag("T1");
    StrBuff name{}, tag{};
    // The start values are the opposite of the expected ones, so a flag the query failed to write
    // would show up.
    NativeBool self{}, inHierarchy{NativeBool(true)}, isStatic{};
    int32_t sibling = -7, layer = 0;
    // Under an inactive parent a1 is found by its handle (names find active nodes only).
    const std::string a1Handle(*NvObjectIndex::ensureHandleCode(&a1));
    EXPECT_TRUE(call<BaseStatusFn>("FetchNodeBaseStatus", text(a1Handle.c_str()), 0, 0, out(name), out(self), out(inHierarchy),
                                   out(sibling), out(isStatic), out(layer), out(tag)));
    EXPECT_EQ(textOf(name), "a1");
    EXPECT_TRUE(self);
    EXPECT_FALSE(inHierarchy);
    // Sibling indices count from 0, and a1 comes after a0.
    EXPECT_EQ(sibling, 1);
    EXPECT_TRUE(isStatic);
    EXPECT_EQ(layer, 5);
    EXPECT_EQ(textOf(tag), "T1");

    // Set back to a value no sibling index can have, so that a write by the failing call would be
    // seen.
    sibling = -7;
    EXPECT_FALSE(call<BaseStatusFn>("FetchNodeBaseStatus", text("nobody"), 1, 0, out(name), out(self), out(inHierarchy),
                                    out(sibling), out(isStatic), out(layer), out(tag)));
    EXPECT_EQ(sibling, -7);
    EXPECT_EQ(lastError(), "Widget Not Found Self:nobody");
    EXPECT_EQ(lastReport(), Report::Silent);
    // Null out-values are skipped.
    EXPECT_TRUE(call<BaseStatusFn>("FetchNodeBaseStatus", text(a1Handle.c_str()), 0, 0, TypeRef<StrBuff>{}, TypeRef<NativeBool>{},
                                   TypeRef<NativeBool>{}, TypeRef<int32_t>{}, TypeRef<NativeBool>{},
                                   TypeRef<int32_t>{}, TypeRef<StrBuff>{}));
}

// The point goes from the key node's space to world space, then into the reference's space, and a
// node that is not found drops its step. For a1 to A, (1,0,0) becomes 12 + 2 * 1 = 14 in the
// world; A lies at x = 10 with scale 2, so the result is (14 - 10) / 2 = 2. Against B, at y = 5
// and unscaled, the same point gives (14,-5,0).
TEST_F(CommonObjectDetailTest, PointsAreCarriedThroughWhicheverNodesWereFound) {
    // a1 sits at world (12,0,0) with world scale 2; B at (0,5,0).
    B->transform().setPosition({0, 5, 0});
    struct Row {
        const char* key;
        const char* refer;
        FloatVector3D point;
        Vector3 expected;
    } rows[] = {
        {"a1", "nobody", {1, 0, 0}, {14, 0, 0}}, // into world space
        {"a1", "A", {0, 0, 0}, {1, 0, 0}},       // the parent and the zero vector: the local position
        {"a1", "A", {1, 0, 0}, {2, 0, 0}},       // world, then the reference's space
        {"a1", "B", {1, 0, 0}, {14, -5, 0}},
        {"nobody", "B", {1, 1, 1}, {1, -4, 1}}, // a world point into the reference's space
        {"", "", {3, -2, 7}, {3, -2, 7}},       // unchanged
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " -> " + row.refer);
        FloatVector3D result{-1, -1, -1};
        // The answer is true even when neither node exists; the point then comes back as it went
        // in.
        EXPECT_TRUE(call<CarryFn>("FetchNodePositionTransformed", text(row.key), 1, 0, row.point, text(row.refer), 1, 0,
                                  out(result)));
        EXPECT_EQ(result.toVector3(), row.expected);
    }
    EXPECT_TRUE(reports.empty());
}

// World scale multiplies along the parents, so a local 3 under A's 2 reads as 6. World angles are
// reported from 0 up to 360, which turns the local -90 about y into 270.
TEST_F(CommonObjectDetailTest, TransformInEitherSpaceWithWorldAnglesInTheFullTurn) {
    Node& a1 = A->child(1);
    a1.transform().setLocalScale({3, 3, 3});
    a1.transform().setLocalEulerAngles({0, -90, 0});
    FloatVector3D position{}, rotation{}, scale{};
    // The query takes a separate space flag for position, rotation and scale; this helper gives
    // all three the same value.
    auto fetch = [&](bool global) {
        return call<TransformFn>("FetchNodeTransform", text("a1"), 1, 0, out(position), NativeBool(global), out(rotation),
                                 NativeBool(global), out(scale), NativeBool(global));
    };
    EXPECT_TRUE(fetch(false));
    EXPECT_EQ(position.toVector3(), Vector3(1, 0, 0));
    EXPECT_EQ(scale.toVector3(), Vector3(3, 3, 3));
    EXPECT_TRUE(fetch(true));
    EXPECT_EQ(position.toVector3(), Vector3(12, 0, 0));
    EXPECT_EQ(scale.toVector3(), Vector3(6, 6, 6));
    // Angles are compared with a tolerance because they may be recomputed from a stored rotation.
    EXPECT_NEAR(rotation.y, 270, 1e-3);
    EXPECT_GE(rotation.x, 0);
    EXPECT_GE(rotation.z, 0);

    position = {-1, -1, -1};
    EXPECT_FALSE(call<TransformFn>("FetchNodeTransform", text("nobody"), 1, 0, out(position), NativeBool(true),
                                   out(rotation), NativeBool(true), out(scale), NativeBool(true)));
    EXPECT_EQ(position.x, -1);
    EXPECT_EQ(lastReport(), Report::Silent);
}

// Runs through the eight combinations of wanted and unwanted records. With given = 5, position and
// scale are written while the rotation keeps its -1 values, so an omitted record must not stop the
// ones after it.
TEST_F(CommonObjectDetailTest, LocalTransformWritesEveryGivenRecordAndSkipsTheNullOnes) {
    Node& a1 = A->child(1); // local position (1, 0, 0)
    a1.transform().setLocalScale({3, 2, 1});
    a1.transform().setLocalEulerAngles({10, 20, 30});
    for (int given = 0; given < 8; ++given) { // bit 0: position, 1: rotation, 2: scale
        SCOPED_TRACE(given);
        FloatVector3D position{-1, -1, -1}, rotation{-1, -1, -1}, scale{-1, -1, -1};
        // Both branches have to be the same TypeRef type, hence the explicit null one.
        auto slot = [](bool on, FloatVector3D& v) { return on ? out(v) : TypeRef<FloatVector3D>{nullptr}; };
        EXPECT_TRUE(call<TransformFn>("FetchNodeTransform", text("a1"), 1, 0, slot(given & 1, position),
                                      NativeBool(false), slot(given & 2, rotation), NativeBool(false),
                                      slot(given & 4, scale), NativeBool(false)));
        EXPECT_EQ(position.toVector3(), (given & 1) ? Vector3(1, 0, 0) : Vector3(-1, -1, -1));
        const Vector3 turn = (given & 2) ? Vector3(10, 20, 30) : Vector3(-1, -1, -1);
        EXPECT_NEAR(rotation.x, turn.x, 1e-3);
        EXPECT_NEAR(rotation.y, turn.y, 1e-3);
        EXPECT_NEAR(rotation.z, turn.z, 1e-3);
        EXPECT_EQ(scale.toVector3(), (given & 4) ? Vector3(3, 2, 1) : Vector3(-1, -1, -1));
    }
}

// The sprite gets no handle in the test, so the one read back, which must lead to the same sprite,
// was issued by the query itself.
TEST_F(CommonObjectDetailTest, SpriteRendererSettingsWithTheSpritesHandleIssuedOnTheSpot) {
    auto* renderer = B->getComponent<engine::SpriteRenderer>();
    const auto sprite = engine::Sprite::create(engine::Texture2D::create(64, 32), {0, 0, 64, 32}, {0.5f, 0.5f});
    renderer->setSprite(sprite);
    renderer->setColor(engine::Color(1, 0, 0, 1));
    renderer->setSortingOrder(4);
    renderer->setFlipY(true);
    renderer->setDrawMode(engine::SpriteDrawMode::Tiled);
    renderer->setSize({3, 2});
    renderer->setTileMode(engine::SpriteTileMode::Adaptive);
    renderer->setAdaptiveModeThreshold(0.25f);
    renderer->setMaskInteraction(engine::SpriteMaskInteraction::VisibleOutsideMask);
    renderer->setSpriteSortPoint(engine::SpriteSortPoint::Pivot);
    StrBuff asset{};
    uint32_t color = 0;
    int32_t order = 0, drawMode = 0, tileMode = 0, mask = 0, sortPoint = 0;
    // The flips start as the reverse of what the renderer holds, so both have to be written.
    NativeBool flipX{NativeBool(true)}, flipY{};
    FloatPoint2D size{};
    float threshold = 0;
    auto fetch = [&](const char* key) {
        return call<SpriteFn>("FetchSpriteRendererGeneral", text(key), 1, 0, out(asset), out(color), out(order),
                              out(flipX), out(flipY), out(drawMode), out(size), out(tileMode), out(threshold), out(mask),
                              out(sortPoint));
    };
    ASSERT_TRUE(fetch("B"));
    EXPECT_EQ(NativeAssetManager::Assets()->findHandled(textOf(asset)), sprite);
    // Opaque red: red and alpha fill the outer two bytes, green and blue are the zero bytes
    // between them.
    EXPECT_EQ(color, 0xFF0000FFu);
    EXPECT_EQ(order, 4);
    EXPECT_FALSE(flipX);
    EXPECT_TRUE(flipY);
    // Enum settings cross the interface as plain numbers, so these values are fixed for callers:
    // Tiled is 2, Adaptive 1, VisibleOutsideMask 2 and Pivot 1.
    EXPECT_EQ(drawMode, 2);
    EXPECT_EQ(size.toVector2(), engine::Vector2(3, 2));
    EXPECT_EQ(tileMode, 1);
    EXPECT_EQ(threshold, 0.25f);
    EXPECT_EQ(mask, 2);
    EXPECT_EQ(sortPoint, 1);

    // A renderer without a sprite is still a full answer: the call gives true and the old handle
    // is replaced by empty text.
    renderer->setSprite(nullptr);
    ASSERT_TRUE(fetch("B"));
    EXPECT_EQ(textOf(asset), "");

    order = -3;
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_FALSE(fetch("A")); // no renderer: quietly false
    EXPECT_EQ(order, -3);
    EXPECT_EQ(lastError(), "(none)");
    EXPECT_TRUE(reports.empty());
}

// B has two audio sources. getComponent gives the first, and only that one is set up, so reading
// the second would miss these values.
TEST_F(CommonObjectDetailTest, AudioSourceSettingsOfTheFirstSource) {
    auto* source = B->getComponent<engine::AudioSource>();
    const auto clip = engine::AudioClip::create("tune", 3);
    const auto mixer = engine::AudioMixer::create("mixer");
    const auto group = mixer->addGroup("music");
    source->setClip(clip);
    source->setMute(true);
    source->setLoop(true);
    source->setVolume(0.5f);
    source->setPitch(1.5f);
    source->setOutputAudioMixerGroup(group);
    source->setSpatialBlend(0.75f);
    source->setRolloffMode(engine::AudioRolloffMode::Custom);
    source->setMinDistance(2);
    source->setMaxDistance(40);
    source->setPriority(7);
    StrBuff clipOut{}, groupOut{};
    // Values expected to be 0 or left at their defaults start at -1, which shows that they were
    // written.
    float time = -1, volume = 0, pitch = 0, blend = 0, doppler = -1, spread = -1, minD = 0, maxD = 0;
    NativeBool mute{}, bypass{NativeBool(true)}, loop{};
    int32_t rolloff = 0, priority = 0;
    auto fetch = [&](const char* key) {
        return call<AudioFn>("FetchAudioSourceGeneral", text(key), 1, 0, out(clipOut), out(time), out(mute), out(bypass),
                             out(loop), out(volume), out(pitch), out(groupOut), out(blend), out(doppler), out(spread),
                             out(rolloff), out(minD), out(maxD), out(priority));
    };
    ASSERT_TRUE(fetch("B"));
    EXPECT_EQ(NativeAssetManager::Assets()->findHandled(textOf(clipOut)), clip);
    EXPECT_EQ(NativeAssetManager::Assets()->findHandled(textOf(groupOut)), group);
    // The source was never started, so its clip position is 0.
    EXPECT_EQ(time, 0);
    EXPECT_TRUE(mute);
    EXPECT_FALSE(bypass);
    EXPECT_TRUE(loop);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(pitch, 1.5f);
    EXPECT_EQ(blend, 0.75f);
    // Doppler and spread are not set above; they are compared with the source's own getters, so
    // the test does not depend on the engine's defaults.
    EXPECT_EQ(doppler, source->dopplerLevel());
    EXPECT_EQ(spread, source->spread());
    EXPECT_EQ(rolloff, 2);
    EXPECT_EQ(minD, 2);
    EXPECT_EQ(maxD, 40);
    EXPECT_EQ(priority, 7);

    // A has no audio source; as with the sprite query, the call gives false, files no report and
    // leaves the out-value alone.
    priority = -9;
    EXPECT_FALSE(fetch("A"));
    EXPECT_EQ(priority, -9);
    EXPECT_TRUE(reports.empty());
}

} // namespace
