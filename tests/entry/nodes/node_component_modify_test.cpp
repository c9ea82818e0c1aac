// The node-component operations of the modify object, called by their registered names through the
// fake native module: sprite renderers, audio sources, constraints, animators, renderers, sorting
// groups and text meshes. Each case checks the component's state, the result, the last-error text
// and the kind of report the entry point made.

#include "entry/nodes/common_object_modify.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/layout_adjusters.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/constraint.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text_mesh.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "tests/assets/assets_host.h"
#include "tests/support/allocations/allocation_counter.h"
#include "tests/support/boundary/report_kind.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace InterfaceRegister;
using engine::Node;
namespace OI = NativeImplement::ObjectsInvoke;

// An optional input. Holding no pointer means that the setting is left alone. That differs from a
// given text which is itself null: this counts as a handle that resolves to nothing and usually
// empties the setting.
template <class T>
using TF = TypeFetcher<T>;
using L = StrZeroTrmt; // the key of a locator
using SpriteFn = NativeBool(L, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<uint32_t>, TF<StrZeroTrmt>,
                            TF<int32_t>, TF<NativeBool>, TF<NativeBool>, TF<int32_t>, TF<FloatPoint2D>, TF<int32_t>,
                            TF<float>, TF<int32_t>, TF<int32_t>);
using AudioBasicFn = NativeBool(L, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<float>, TF<NativeBool>);
using AudioBaseFn = NativeBool(L, int32_t, int32_t, NativeBool, NativeBool, float, float);
using AudioAdvanceFn = NativeBool(L, int32_t, int32_t, StrZeroTrmt, float, float, float, int32_t, float, float, int32_t);
using AudioActivityFn = NativeBool(L, int32_t, int32_t, NativeBool, NativeBool);
using AudioOneShotFn = NativeBool(L, int32_t, int32_t, StrZeroTrmt, float);
using ConstraintActiveFn = NativeBool(L, int32_t, int32_t, NativeBool, NativeBool);
using ConstraintSourceFn = NativeBool(L, int32_t, int32_t, NativeBool, StrZeroTrmt, float);
using AnimatorBasicFn = NativeBool(L, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<NativeBool>, TF<int32_t>,
                                   TF<int32_t>, TF<NativeBool>);
using TriggerFn = NativeBool(L, int32_t, int32_t, StrZeroTrmt, NativeBool);
using ValueFn = NativeBool(L, int32_t, int32_t, StrZeroTrmt, int32_t);
using PlayStateFn = NativeBool(L, int32_t, int32_t, TF<StrZeroTrmt>, TF<int32_t>, TF<float>);
using RendererFn = NativeBool(L, int32_t, int32_t, TF<ArrayBuff<StrZeroTrmt>>, TF<int32_t>, TF<int32_t>, TF<NativeBool>);
using SortingFn = NativeBool(L, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<int32_t>);
using TextMeshFn = NativeBool(L, int32_t, int32_t, NativeBool, TF<StrZeroTrmt>, TF<int32_t>, TF<int32_t>, TF<int32_t>,
                              TF<uint32_t>, TF<float>, TF<NativeBool>);
using TextContentFn = NativeBool(L, int32_t, int32_t, StrZeroTrmt, TF<NativeBool>);

// Passes null through as a null text, which several cases rely on.
StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
// An optional input pointing at v (which must outlive the call: pass a named value or a temporary
// of the same full expression).
template <class T>
TF<T> given(const T& v) {
    return TF<T>{&v};
}
// The absent inputs, one for each value type, so that a call spells out which settings it leaves
// out.
constexpr TF<StrZeroTrmt> kNoText{};
constexpr TF<uint32_t> kNoUint{};
constexpr TF<int32_t> kNoInt{};
constexpr TF<NativeBool> kNoBool{};
constexpr TF<float> kNoFloat{};
constexpr TF<FloatPoint2D> kNoPoint{};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using nh::test::Report;

// Kept in a function-level static because the callback is a plain function with no access to the
// fixture. The list therefore outlives a test, and both the fixture's constructor and call() clear
// it.
std::vector<std::string>& criticalMessages() {
    static std::vector<std::string> messages;
    return messages;
}
// Building a std::string from a null pointer is undefined, so a null title or content is read as
// empty text.
void recordCriticalMessage(NhStrZeroTrmt title, NhStrZeroTrmt content) {
    criticalMessages().push_back(std::string(title.ptr ? title.ptr : "") + ":" + (content.ptr ? content.ptr : ""));
}

// What one call left: its result, the last-error text and the report the entry point made.
struct Outcome {
    bool result = false;
    std::string lastError;
    Report report = Report::None;
    std::string reportText; // the failure's first line
    // Compares all four fields, so one EXPECT_EQ also fails on an unexpected last error or report,
    // not just on a wrong result.
    bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print both outcomes when a
// comparison fails.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{" << (o.result ? "true" : "false") << ", \"" << o.lastError << "\", "
        << (o.report == Report::None ? "none" : o.report == Report::Silent ? "silent" : "ordinary") << ", \""
        << o.reportText << "\"}";
}

// Takes the shared test rows and adds the family under test. Its row registers the common
// operations on the InterfaceObjectModify object that the launcher keeps among its implementation
// objects.
std::vector<Launcher::FamilyRegistration> rows() {
    std::vector<Launcher::FamilyRegistration> out = nh::test::heuristicRows();
    out.push_back({"ExpCommonObjectModify", [](Launcher::ImplementationObjects& objects) {
                       ExpCommonObjectModify::RegisterInterfaceInvoke(objects.ensure<OI::InterfaceObjectModify>());
                   }});
    return out;
}

class NodeComponentModifyTest : public ::testing::Test {
protected:
    // The host is built from rows() before this body runs, so it exists when the callbacks are
    // exported through it. The resolver is a single shared instance and is emptied first, so
    // handles from an earlier test cannot resolve here.
    NodeComponentModifyTest() : host(rows()) {
        resolver().reset();
        resolver().exportCallbacks();
        criticalMessages().clear();
        // This recorder is what lets call() tell an ordinary report, which raises a critical
        // message, from a silent one, which only logs.
        host.game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &recordCriticalMessage);
        NativeUIManager::InitialInstance();
    }
    // The body runs before the members are destroyed, so the resolver is emptied while the host is
    // still alive.
    ~NodeComponentModifyTest() override { resolver().reset(); }

    static nh::test::FakeResolver& resolver() { return nh::test::FakeResolver::instance(); }

    // A node registered under its name as handle.
    static Node& node(const char* handle) {
        Node& n = Node::create(handle);
        NvObjectIndex::specifyHandleCode(&n, handle);
        return n;
    }
    // The fatal assertion leaves just this helper, not the test that called it. If attaching
    // fails, the test goes on and its later checks fail too.
    template <class T>
    static void asset(const std::shared_ptr<T>& object, const char* handle) {
        ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(object, handle));
    }

    // Calls the entry point of that name after clearing the last-error slot and the records.
    template <class Sig, class... Args>
    Outcome call(const char* function, Args... args) {
        // Emptied first, so that "(none)" in the outcome means that this call set no last error,
        // not that an old text was left over.
        NativeAssetManager::setLastError(std::nullopt);
        criticalMessages().clear();
        // The host's log is never cleared here. Remembering its length restricts the search below
        // to warnings logged by this call.
        const size_t warningsBefore = host.logged(engine::LogLevel::Warning).size();
        const bool result =
            host.game().call<Sig>(std::string("NativeInterface.ObjectsInvoke.") + function, args...);
        Outcome out{result, NativeAssetManager::lastError().value_or("(none)"), Report::None, {}};
        const std::vector<std::string> warnings = host.logged(engine::LogLevel::Warning);
        for (size_t i = warningsBefore; i < warnings.size(); ++i) {
            // Other warnings may appear during a call, such as the animator's own about a bad
            // layer. They are not reports of the entry point and must not change the outcome.
            if (!warnings[i].starts_with("Interface Callback ["))
                continue;
            const std::string& w = warnings[i];
            // "Interface Callback [call](failure type)text\n..."
            const size_t end = w.find('\n');
            // Searches backwards from the end of the first line, so brackets inside the call text
            // do not mislead it. A first line "Interface Callback [f](T)no node" gives the text
            // "no node". If a call logged several reports, the last one is kept.
            const size_t type = w.rfind("](", end);
            const size_t text = w.find(')', type);
            out.reportText = w.substr(text + 1, end - text - 1);
            // The critical messages were cleared before the call, so any entry now belongs to this
            // report and makes it an ordinary one.
            out.report = criticalMessages().empty() ? Report::Silent : Report::Ordinary;
        }
        return out;
    }

    // Shortcut for the cases that vary just the sprite, colour and material. The other inputs are
    // absent and so keep their values.
    Outcome sprite(const char* key, bool autoGenerate, TF<StrZeroTrmt> assetSprite = {}, TF<uint32_t> color = {},
                   TF<StrZeroTrmt> material = {}) {
        return call<SpriteFn>("ModifySpriteRendererBasic", text(key), 0, 0, NativeBool(autoGenerate), assetSprite,
                              color, material, kNoInt, kNoBool, kNoBool, kNoInt, kNoPoint, kNoInt, kNoFloat, kNoInt,
                              kNoInt);
    }

    nh::test::ServicesHost host;
};

// Full success: a true result with no last error and no report. A call that works but leaves a
// last error does not match this.
Outcome ok() { return {true, "(none)", Report::None, {}}; }
// The usual failure when the node exists but lacks the component: false, a last error naming the
// class, and a silent report with its own wording.
Outcome missingComponent(const char* className) {
    return {false, std::string("Object Has No Component: ") + className, Report::Silent,
            std::string("can not get component ") + className};
}
// Same result and last error as missingComponent, but nothing is reported. The constraint
// operations fail this way.
Outcome softMissing(const char* className) {
    return {false, std::string("Object Has No Component: ") + className, Report::None, {}};
}

// Sprite renderers.

TEST_F(NodeComponentModifyTest, SpriteRendererTakesEveryInputAndPassesEnumerationsUnchanged) {
    Node& n = node("s");
    const auto shown = engine::Sprite::create(engine::Texture2D::create(4, 4), engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
    const auto material = engine::Material::create(engine::Shader::find("Sprites/Default"));
    asset(shown, "sprite");
    asset(material, "mat");
    const FloatPoint2D size{3, 4};
    // The node has no renderer yet, so autoGenerate adds one before the inputs are applied. Values
    // such as draw mode 7, tile mode -1 and a NaN threshold are converted and stored without a
    // range check, as the reads below show.
    EXPECT_EQ(call<SpriteFn>("ModifySpriteRendererBasic", text("s"), 0, 0, NativeBool(true), given(text("sprite")),
                             given(0xFF000080u), given(text("mat")), given(7), given(NativeBool(true)),
                             given(NativeBool(false)), given(7), given(size), given(-1), given(kNaN), given(3),
                             given(1)),
              ok());
    auto* r = n.getComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite(), shown);
    // The packed colour is 0xRRGGBBAA: FF in the top byte is full red and 80 in the lowest is an
    // alpha of 128/255.
    EXPECT_EQ(r->color(), engine::Color(1, 0, 0, 128 / 255.0f));
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    EXPECT_EQ(r->sharedMaterial(), material);
    EXPECT_EQ(r->sortingOrder(), 7);
    EXPECT_TRUE(r->flipX());
    EXPECT_FALSE(r->flipY());
    EXPECT_EQ(int(r->drawMode()), 7);
    EXPECT_EQ(r->size(), engine::Vector2(3, 4));
    EXPECT_EQ(int(r->tileMode()), -1);
    EXPECT_TRUE(std::isnan(r->adaptiveModeThreshold()));
    EXPECT_EQ(int(r->maskInteraction()), 3);
    EXPECT_EQ(r->spriteSortPoint(), engine::SpriteSortPoint::Pivot);
    // The fetch reads the enumerations back as they were given.
    int32_t drawMode = 0, tileMode = 0, maskInteraction = 0;
    // The empty references are outputs that are not wanted, so just the three enumerations are
    // read back.
    ASSERT_TRUE(OI::InterfaceObjectFetch().FetchSpriteRendererGeneral(
        text("s"), 0, 0, TypeRef<StrBuff>{}, TypeRef<uint32_t>{}, TypeRef<int32_t>{}, TypeRef<NativeBool>{},
        TypeRef<NativeBool>{}, TypeRef<int32_t>{&drawMode}, TypeRef<FloatPoint2D>{}, TypeRef<int32_t>{&tileMode},
        TypeRef<float>{}, TypeRef<int32_t>{&maskInteraction}, TypeRef<int32_t>{}));
    EXPECT_EQ(drawMode, 7);
    EXPECT_EQ(tileMode, -1);
    EXPECT_EQ(maskInteraction, 3);

    // A null text as sprite, an unknown material: both emptied, the rest kept.
    EXPECT_EQ(sprite("s", false, given(text(nullptr)), kNoUint, given(text("unknown"))), ok());
    EXPECT_EQ(r->sprite(), nullptr);
    // The unknown material leaves one slot that holds null. The list itself is not emptied, so its
    // size stays 1.
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    // The sorting order was absent from this call and keeps the 7 set by the first one.
    EXPECT_EQ(r->sortingOrder(), 7);
}

TEST_F(NodeComponentModifyTest, SpriteRendererFindingAndAdding) {
    Node& bare = node("bare");
    // Taken before any call, so that the last count can show that exactly one component was added.
    const size_t components = bare.getComponents<engine::Component>().size();
    // Without autoGenerate a missing renderer is a failure, and the node is left as it was.
    EXPECT_EQ(sprite("bare", false), missingComponent("SpriteRenderer"));
    EXPECT_EQ(bare.getComponent<engine::SpriteRenderer>(), nullptr);

    // Every input null with autoGenerate: the renderer is added as the engine makes it.
    EXPECT_EQ(sprite("bare", true), ok());
    auto* r = bare.getComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->color(), engine::Color::white());
    // An absent material adds no slot, unlike the unknown material of the previous test, which
    // leaves a slot holding null.
    EXPECT_TRUE(r->sharedMaterials().empty());
    EXPECT_EQ(r->drawMode(), engine::SpriteDrawMode::Simple);
    EXPECT_EQ(bare.getComponents<engine::Component>().size(), components + 1);

    // Locating the node comes first, so an unknown handle fails even with autoGenerate, and the
    // last error speaks of the widget instead of a component.
    EXPECT_EQ(sprite("nobody", true), (Outcome{false, "Widget Not Found Self:nobody", Report::Silent,
                                               "can not find pattern of id:Self)"}));
}

TEST_F(NodeComponentModifyTest, SpriteRendererColourAloneByHandleAllocatesNothing) {
    auto* r = node("s").addComponent<engine::SpriteRenderer>();
    // Fetches the function pointer once and calls it directly. Going through call() would build
    // the name string and copy the logs, and those allocations would be counted as well.
    SpriteFn* modify = host.game().entry<SpriteFn>("NativeInterface.ObjectsInvoke.ModifySpriteRendererBasic");
    const uint32_t color = 0x10203040u;
    auto once = [&] {
        return modify(text("s"), 0, 0, NativeBool(false), kNoText, given(color), kNoText, kNoInt, kNoBool, kNoBool,
                      kNoInt, kNoPoint, kNoInt, kNoFloat, kNoInt, kNoInt);
    };
    // A first run outside the counted part absorbs anything that is allocated just once.
    ASSERT_TRUE(once());
    nh::test::startCountingAllocations();
    // The result is kept and checked only after counting has stopped, so the work of the assertion
    // is not counted.
    const bool result = once();
    EXPECT_EQ(nh::test::stopCountingAllocations(), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(r->color(), engine::Color32::fromPacked(color).toColor());
}

// Audio sources.

TEST_F(NodeComponentModifyTest, AudioSourceBasicSwitchesPlayOnWakeOffAlsoWithNothingElse) {
    Node& n = node("a");
    auto* source = n.addComponent<engine::AudioSource>();
    // A precondition: a new source plays on awake. If it did not, the check after the call would
    // prove nothing.
    ASSERT_TRUE(source->playOnAwake());
    EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("a"), 0, 0, NativeBool(false), kNoText, kNoFloat,
                                 kNoBool),
              ok());
    // Switched off although every optional input was absent, so this operation has an effect even
    // when it is given nothing to set.
    EXPECT_FALSE(source->playOnAwake());

    const auto clip = engine::AudioClip::create("tune", 4.0f);
    asset(clip, "tune");
    // The position of 1.5 s lies inside the 4 s clip that the same call assigns.
    EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("a"), 0, 0, NativeBool(false), given(text("tune")),
                                 given(1.5f), given(NativeBool(true))),
              ok());
    EXPECT_EQ(source->clip(), clip);
    EXPECT_EQ(source->time(), 1.5f);
    EXPECT_TRUE(source->loop());

    // A non-finite position is refused by the source, which keeps its position.
    for (float bad : {kNaN, kInf, -kInf}) {
        // The entry point still reports full success, so a caller cannot tell from the result that
        // the position was refused.
        EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("a"), 0, 0, NativeBool(false), kNoText, given(bad),
                                     kNoBool),
                  ok());
        EXPECT_EQ(source->time(), 1.5f);
    }
    // An unknown clip empties the clip.
    EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("a"), 0, 0, NativeBool(false), given(text("gone")),
                                 kNoFloat, kNoBool),
              ok());
    EXPECT_EQ(source->clip(), nullptr);

    Node& bare = node("bare");
    EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("bare"), 0, 0, NativeBool(false), kNoText, kNoFloat,
                                 kNoBool),
              missingComponent("AudioSource"));
    // The same call with autoGenerate adds the source and then treats it like an existing one, so
    // the new source does not play on awake either.
    EXPECT_EQ(call<AudioBasicFn>("ModifyAudioSourceBasic", text("bare"), 0, 0, NativeBool(true), kNoText, kNoFloat,
                                 kNoBool),
              ok());
    ASSERT_NE(bare.getComponent<engine::AudioSource>(), nullptr);
    EXPECT_FALSE(bare.getComponent<engine::AudioSource>()->playOnAwake());
}

TEST_F(NodeComponentModifyTest, AudioSourceSettingsAreStoredAsGivenAndOnlyTheBaseOnesTouchPlayOnWake) {
    Node& n = node("a");
    auto* source = n.addComponent<engine::AudioSource>();
    const auto mixer = engine::AudioMixer::create("mix");
    const auto group = mixer->addGroup("music");
    asset(group, "music");

    // These settings are plain arguments, not optional ones, and none is checked for range:
    // rolloff mode 99, an infinite minimum distance and a maximum distance of -1 are all stored.
    EXPECT_EQ(call<AudioAdvanceFn>("ModifyAudioSourceAdvanceSetting", text("a"), 0, 0, text("music"), 0.5f, kNaN, 90.0f,
                                   99, kInf, -1.0f, 7),
              ok());
    // Still true: unlike the basic and base settings, this operation does not switch play-on-awake
    // off.
    EXPECT_TRUE(source->playOnAwake());
    EXPECT_EQ(source->outputAudioMixerGroup(), group);
    EXPECT_EQ(source->spatialBlend(), 0.5f);
    EXPECT_TRUE(std::isnan(source->dopplerLevel()));
    EXPECT_EQ(source->spread(), 90.0f);
    EXPECT_EQ(int(source->rolloffMode()), 99);
    EXPECT_EQ(source->minDistance(), kInf);
    EXPECT_EQ(source->maxDistance(), -1.0f);
    EXPECT_EQ(source->priority(), 7);
    // There is no way to leave a setting out here, so a null mixer handle means no group and
    // clears the one set before. Each call therefore has to pass the complete set of values.
    EXPECT_EQ(call<AudioAdvanceFn>("ModifyAudioSourceAdvanceSetting", text("a"), 0, 0, text(nullptr), 0.f, 0.f, 0.f, 0,
                                   0.f, 0.f, 0),
              ok());
    EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);

    // Mute and bypass are the two flags. This signature has no autoGenerate parameter, so the call
    // needs a source that is already there.
    EXPECT_EQ(call<AudioBaseFn>("ModifyAudioSourceBaseSetting", text("a"), 0, 0, NativeBool(true), NativeBool(true),
                                kNaN, -kInf),
              ok());
    EXPECT_FALSE(source->playOnAwake());
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(source->bypassEffects());
    EXPECT_TRUE(std::isnan(source->volume()));
    EXPECT_EQ(source->pitch(), -kInf);
    engine::Engine::step(0.1f); // a source at such a pitch does not advance, and nothing breaks

    node("bare");
    EXPECT_EQ(call<AudioBaseFn>("ModifyAudioSourceBaseSetting", text("bare"), 0, 0, NativeBool(true), NativeBool(true),
                                1.f, 1.f),
              missingComponent("AudioSource"));
    EXPECT_EQ(call<AudioAdvanceFn>("ModifyAudioSourceAdvanceSetting", text("bare"), 0, 0, text(nullptr), 0.f, 0.f, 0.f,
                                   0, 0.f, 0.f, 0),
              missingComponent("AudioSource"));
    // Neither call added a source to the node: both operations change an existing source and
    // create none.
    EXPECT_EQ(Node::find("bare")->getComponent<engine::AudioSource>(), nullptr);
}

TEST_F(NodeComponentModifyTest, AudioPlayActivityFromEachState) {
    enum class State { Stopped, Playing, Paused };
    struct Row {
        bool isPause, isActive;
        State from, to;
        float timeAfter; // the position after the call (from 1 second in)
    };
    // All twelve combinations of the two flags and three starting states. With isPause, active
    // resumes a paused source and inactive pauses a playing one, while a stopped source stays
    // stopped. Without isPause, active plays from the beginning, even when already playing, and
    // inactive stops and rewinds.
    const Row table[] = {
        {true, true, State::Stopped, State::Stopped, 0.0f},  {true, true, State::Playing, State::Playing, 1.0f},
        {true, true, State::Paused, State::Playing, 1.0f},   {true, false, State::Stopped, State::Stopped, 0.0f},
        {true, false, State::Playing, State::Paused, 1.0f},  {true, false, State::Paused, State::Paused, 1.0f},
        {false, true, State::Stopped, State::Playing, 0.0f}, {false, true, State::Playing, State::Playing, 0.0f},
        {false, true, State::Paused, State::Playing, 0.0f},  {false, false, State::Stopped, State::Stopped, 0.0f},
        {false, false, State::Playing, State::Stopped, 0.0f}, {false, false, State::Paused, State::Stopped, 0.0f},
    };
    const auto clip = engine::AudioClip::create("tune", 10.0f);
    Node& n = node("a");
    auto* source = n.addComponent<engine::AudioSource>();
    source->setPlayOnAwake(false);
    source->setClip(clip);
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.isPause << row.isActive << " from " << int(row.from));
        // The source is shared by all rows, so each row first clears the state that the previous
        // one left.
        source->stop();
        if (row.from != State::Stopped) {
            source->play();
            // One second in, so that a restart or a stop shows as position 0 while a pause or
            // resume keeps 1.
            source->setTime(1.0f);
        }
        // Pausing comes last, because only a source that has been started can be brought into the
        // paused state.
        if (row.from == State::Paused)
            source->pause();
        EXPECT_EQ(call<AudioActivityFn>("ModifyAudioSourcePlayActivity", text("a"), 0, 0, NativeBool(row.isPause),
                                        NativeBool(row.isActive)),
                  ok());
        EXPECT_EQ(source->isPlaying(), row.to == State::Playing);
        EXPECT_EQ(source->isPaused(), row.to == State::Paused);
        EXPECT_EQ(source->time(), row.timeAfter);
    }
    node("bare");
    EXPECT_EQ(call<AudioActivityFn>("ModifyAudioSourcePlayActivity", text("bare"), 0, 0, NativeBool(false),
                                    NativeBool(true)),
              missingComponent("AudioSource"));
}

TEST_F(NodeComponentModifyTest, AudioOneShotNeedsAClipThatResolves) {
    Node& n = node("a");
    auto* source = n.addComponent<engine::AudioSource>();
    const auto clip = engine::AudioClip::create("ping", 1.0f);
    asset(clip, "ping");
    // A clip that does not resolve gives false with no last error and no report. The result is the
    // only sign of this failure.
    EXPECT_EQ(call<AudioOneShotFn>("ModifyAudioSourcePlayOneShot", text("a"), 0, 0, text("nothing"), 1.0f),
              (Outcome{false, "(none)", Report::None, {}}));
    EXPECT_EQ(call<AudioOneShotFn>("ModifyAudioSourcePlayOneShot", text("a"), 0, 0, text(nullptr), 1.0f),
              (Outcome{false, "(none)", Report::None, {}}));
    // The source logs the calls it receives, so an empty log proves that playback was never
    // requested.
    EXPECT_TRUE(source->callLog().empty());
    EXPECT_EQ(call<AudioOneShotFn>("ModifyAudioSourcePlayOneShot", text("a"), 0, 0, text("ping"), 0.25f), ok());
    ASSERT_EQ(source->callLog().size(), 1u);
    EXPECT_EQ(source->callLog()[0].kind, engine::AudioCall::Kind::PlayOneShot);
    EXPECT_EQ(source->callLog()[0].clip, clip);
    // The volume argument reaches the source as the scale of this one shot.
    EXPECT_EQ(source->callLog()[0].volumeScale, 0.25f);
    node("bare");
    EXPECT_EQ(call<AudioOneShotFn>("ModifyAudioSourcePlayOneShot", text("bare"), 0, 0, text("ping"), 1.0f),
              missingComponent("AudioSource"));
}

// Constraints.

TEST_F(NodeComponentModifyTest, ConstraintActiveFindsAnyKindAndFailsSoftly) {
    node("bare");
    // The constraint operations look for the interface, not for one class, so the message names
    // IConstraint.
    EXPECT_EQ(call<ConstraintActiveFn>("ModifyConstraintActive", text("bare"), 0, 0, NativeBool(true), NativeBool(true)),
              softMissing("IConstraint"));
    auto* aim = node("c").addComponent<engine::AimConstraint>();
    EXPECT_EQ(call<ConstraintActiveFn>("ModifyConstraintActive", text("c"), 0, 0, NativeBool(true), NativeBool(true)),
              ok());
    EXPECT_TRUE(aim->constraintActive());
    EXPECT_TRUE(aim->locked());
    // The two flags are set independently: the constraint becomes inactive while it stays locked.
    EXPECT_EQ(call<ConstraintActiveFn>("ModifyConstraintActive", text("c"), 0, 0, NativeBool(false), NativeBool(true)),
              ok());
    EXPECT_FALSE(aim->constraintActive());
    EXPECT_TRUE(aim->locked());
}

TEST_F(NodeComponentModifyTest, ConstraintSourceAppendsOrResetsByHandleOnly) {
    Node& target = node("c");
    auto* constraint = target.addComponent<engine::PositionConstraint>();
    Node& first = node("first");
    Node& second = node("second");
    Node& named = Node::create("plainName"); // a name, never a handle
    (void)named;
    // Copies the sources into plain pairs of pointer and weight, so that a whole list can be
    // compared at once.
    auto sources = [&] {
        std::vector<std::pair<engine::Transform*, float>> out;
        for (const engine::ConstraintSource& s : constraint->getSources())
            out.emplace_back(s.sourceTransform.get(), s.weight);
        return out;
    };
    using Sources = std::vector<std::pair<engine::Transform*, float>>;
    // The operation looks for the program's own follower first, and that lookup leaves its last
    // error even though the engine constraint then takes the source. A last error therefore does
    // not mean failure here; the result decides.
    const Outcome followerMissed = {true, "Object Has No Component: ITransformConstraintSource", Report::None, {}};

    // The flag after the locator chooses between appending (true) and replacing all sources
    // (false).
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(true), text("first"), 0.5f),
              followerMissed);
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(true), text("second"), kNaN),
              followerMissed);
    ASSERT_EQ(sources().size(), 2u);
    EXPECT_EQ(sources()[0], (std::pair<engine::Transform*, float>{&first.transform(), 0.5f}));
    EXPECT_EQ(sources()[1].first, &second.transform());
    EXPECT_TRUE(std::isnan(sources()[1].second));

    // Unknown handles: a name, a forged handle, null. Appending leaves the sources.
    for (const char* unknown : {"plainName", "[u]Go999999", static_cast<const char*>(nullptr)}) {
        // The result is the same as for a source that was added, so a caller cannot tell from it
        // that the handle was unknown.
        EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(true), text(unknown), 1.f),
                  followerMissed);
        EXPECT_EQ(sources().size(), 2u);
    }
    // Reset with a known handle: only it.
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(false), text("second"), 2.f),
              followerMissed);
    // The old entries for both nodes are gone, and the weight of 2 is stored without being limited
    // to 1.
    EXPECT_EQ(sources(), (Sources{{&second.transform(), 2.f}}));
    // Reset with an unknown one: no sources.
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(false), text("plainName"), 1.f),
              followerMissed);
    EXPECT_TRUE(sources().empty());

    // A node destroyed in an earlier frame is no source; one destroyed this frame still is, and
    // reads null once it is gone.
    Node& old = node("old");
    // Destruction takes effect when the frame ends, so a step of zero seconds completes it without
    // letting time pass.
    engine::Object::destroy(&old);
    engine::Engine::step(0.0f);
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(true), text("old"), 1.f),
              followerMissed);
    // The list was emptied by the reset above, so staying empty shows that the destroyed node was
    // not appended.
    EXPECT_TRUE(sources().empty());
    Node& doomed = node("doomed");
    engine::Object::destroy(&doomed);
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("c"), 0, 0, NativeBool(true), text("doomed"), 1.f),
              followerMissed);
    ASSERT_EQ(constraint->sourceCount(), 1);
    EXPECT_EQ(sources()[0].first, &doomed.transform());
    engine::Engine::step(0.0f);
    // The entry itself survives its node. Code that walks the sources has to expect a null
    // transform and cannot rely on the count alone.
    ASSERT_EQ(constraint->sourceCount(), 1);
    EXPECT_EQ(constraint->getSource(0).sourceTransform.get(), nullptr);

    node("bare");
    // With neither a follower nor a constraint the call fails, and the last error names the second
    // lookup, which replaces the text left by the first.
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("bare"), 0, 0, NativeBool(true), text("first"), 1.f),
              softMissing("IConstraint"));
}

TEST_F(NodeComponentModifyTest, ConstraintSourceServesTheProgramsOwnFollowerFirst) {
    // The node carries both kinds, so the test can show which one is served: the follower takes
    // the source and the engine constraint receives nothing.
    Node& n = node("f");
    auto* follower = n.addComponent<ForwardCosineScaler>();
    auto* constraint = n.addComponent<engine::RotationConstraint>();
    Node& source = node("src");
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("f"), 0, 0, NativeBool(true), text("src"), 0.5f),
              ok());
    EXPECT_EQ(follower->constraintSource(), &source.transform());
    EXPECT_EQ(constraint->sourceCount(), 0);
    // appendOrReset plays no part; an unknown handle leaves the follower without a source.
    EXPECT_EQ(call<ConstraintSourceFn>("ModifyConstraintSource", text("f"), 0, 0, NativeBool(true), text("none"), 1.f),
              ok());
    // With a follower, an unknown handle clears the source even though the flag asked to append.
    // An engine constraint would have kept its list in that case.
    EXPECT_EQ(follower->constraintSource(), nullptr);
    EXPECT_EQ(constraint->sourceCount(), 0);
}

// Animators.

std::shared_ptr<engine::RuntimeAnimatorController> twoLayerController() {
    // Layers are numbered in the order they are added, so "Base" is 0 and "Upper" is 1, and
    // addState uses those numbers. Having two layers makes a call without a layer visible as two
    // entries in the animator's log.
    auto controller = engine::RuntimeAnimatorController::create("ctrl");
    controller->addLayer("Base");
    controller->addState(0, "Idle", 2.0f);
    controller->addState(0, "Run", 2.0f);
    controller->addLayer("Upper");
    controller->addState(1, "Wave", 2.0f);
    controller->addTrigger("jump");
    controller->addInt("count", 0);
    return controller;
}

TEST_F(NodeComponentModifyTest, AnimatorBasicInOrderWithUnchangedEnumerations) {
    Node& n = node("anim");
    EXPECT_EQ(call<AnimatorBasicFn>("ModifyAnimatorBasic", text("anim"), 0, 0, NativeBool(false), kNoText, kNoBool,
                                    kNoInt, kNoInt, kNoBool),
              missingComponent("Animator"));
    const auto controller = twoLayerController();
    asset(controller, "ctrl");
    // Update mode 5 and culling mode -2 are stored as given, with no check against the known
    // modes.
    EXPECT_EQ(call<AnimatorBasicFn>("ModifyAnimatorBasic", text("anim"), 0, 0, NativeBool(true), given(text("ctrl")),
                                    given(NativeBool(true)), given(5), given(-2), given(NativeBool(true))),
              ok());
    auto* animator = n.getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController(), controller);
    EXPECT_TRUE(animator->applyRootMotion());
    EXPECT_EQ(int(animator->updateMode()), 5);
    EXPECT_EQ(int(animator->cullingMode()), -2);
    EXPECT_TRUE(animator->keepAnimatorStateOnDisable());
    engine::Engine::step(0.1f); // an unknown update mode runs on the scaled time, cleanly

    // A controller handle that does not resolve removes the controller, while the absent inputs
    // leave root motion as it was.
    EXPECT_EQ(call<AnimatorBasicFn>("ModifyAnimatorBasic", text("anim"), 0, 0, NativeBool(false), given(text("other")),
                                    kNoBool, kNoInt, kNoInt, kNoBool),
              ok());
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
    EXPECT_TRUE(animator->applyRootMotion());
}

// Starts each test with an animator that already has its controller. The base constructor has run
// by then, so handles and entry points are usable in this one.
class AnimatorModifyTest : public NodeComponentModifyTest {
protected:
    AnimatorModifyTest() {
        animator = node("anim").addComponent<engine::Animator>();
        animator->setRuntimeAnimatorController(twoLayerController());
        engine::Engine::step(0.0f); // enter the default states
        // Drops the calls made during setup, so that the log holds just what the test itself
        // causes.
        animator->clearCallLog();
    }
    Outcome play(TF<StrZeroTrmt> state, TF<int32_t> layer, TF<float> time) {
        return call<PlayStateFn>("ModifyAnimatorPlayStateInFixedTime", text("anim"), 0, 0, state, layer, time);
    }
    // The play calls of the log: layer, hash, seconds, taken.
    struct Play {
        // Optional because the animator's log keeps it that way. The equality below lets a whole
        // list of plays be compared at once.
        std::optional<int> layer;
        int32_t hash;
        float seconds;
        bool taken;
        bool operator==(const Play&) const = default;
    };
    // Picks only the fixed-time play calls out of the log, in the order they were made. An entry
    // with taken false was received but refused by the animator.
    std::vector<Play> plays() const {
        std::vector<Play> out;
        for (const engine::AnimatorCall& c : animator->callLog())
            if (c.kind == engine::AnimatorCall::Kind::PlayInFixedTime)
                out.push_back({c.layer, c.hash, c.value, c.taken});
        return out;
    }
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorModifyTest, PlayStateOverLayersAndTimes) {
    // No input: the current state of every layer, from 0, layer 0 first.
    EXPECT_EQ(play(kNoText, kNoInt, kNoFloat), ok());
    EXPECT_EQ(plays(), (std::vector<Play>{{0, 0, 0.0f, true}, {1, 0, 0.0f, true}}));
    animator->clearCallLog();

    // Naming a layer limits the call to that one, while the absent state still means the current
    // state, logged as hash 0.
    EXPECT_EQ(play(kNoText, given(1), given(0.5f)), ok());
    EXPECT_EQ(plays(), (std::vector<Play>{{1, 0, 0.5f, true}}));
    animator->clearCallLog();

    EXPECT_EQ(play(given(text("Run")), given(0), given(1.0f)), ok());
    EXPECT_EQ(plays(), (std::vector<Play>{{0, engine::Animator::stringToHash("Run"), 1.0f, true}}));
    // The requested state becomes current at the next step. A step of zero seconds applies it
    // without moving time on, so the position is still exactly 1.
    engine::Engine::step(0.0f);
    EXPECT_EQ(animator->getCurrentAnimatorStateInfo(0).shortNameHash, engine::Animator::stringToHash("Run"));
    EXPECT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 1.0f);
    animator->clearCallLog();

    // Layers outside and a non-finite time: the animator's warning, nothing plays, true.
    for (int32_t layer : {-1, 2, INT_MAX}) {
        // The layer goes to the animator unchecked. Its refusal is a warning of its own, which
        // call() does not count as a report, so the outcome is a plain success.
        EXPECT_EQ(play(kNoText, given(layer), kNoFloat), ok());
        EXPECT_EQ(plays(), (std::vector<Play>{{layer, 0, 0.0f, false}}));
        animator->clearCallLog();
    }
    EXPECT_EQ(play(given(text("Run")), kNoInt, given(kNaN)).result, true);
    // Checked by count and flag, because an entry with NaN seconds would never equal an expected
    // one. There are two entries because no layer was given and the animator has two.
    EXPECT_EQ(plays().size(), 2u);
    EXPECT_FALSE(plays()[0].taken);
    EXPECT_FALSE(plays()[1].taken);
    animator->clearCallLog();
    // A given null name is the empty name, which the animator takes as the current state.
    EXPECT_EQ(play(given(text(nullptr)), given(0), kNoFloat), ok());
    EXPECT_EQ(plays(), (std::vector<Play>{{0, 0, 0.0f, true}}));
}

TEST_F(AnimatorModifyTest, ParametersByNameWithUnknownNamesLeftToTheAnimator) {
    // The flag sets the trigger when true and resets it when false.
    EXPECT_EQ(call<TriggerFn>("ModifyAnimatorSetTrigger", text("anim"), 0, 0, text("jump"), NativeBool(true)), ok());
    EXPECT_TRUE(animator->getBool("jump"));
    EXPECT_EQ(call<TriggerFn>("ModifyAnimatorSetTrigger", text("anim"), 0, 0, text("jump"), NativeBool(false)), ok());
    EXPECT_FALSE(animator->getBool("jump"));
    EXPECT_EQ(call<ValueFn>("ModifyAnimatorSetValue", text("anim"), 0, 0, text("count"), -7), ok());
    EXPECT_EQ(animator->getInteger("count"), -7);

    // Cleared so that the three refused calls below are the only entries in the log.
    animator->clearCallLog();
    EXPECT_EQ(call<TriggerFn>("ModifyAnimatorSetTrigger", text("anim"), 0, 0, text(nullptr), NativeBool(true)), ok());
    EXPECT_EQ(call<ValueFn>("ModifyAnimatorSetValue", text("anim"), 0, 0, text(nullptr), 3), ok());
    EXPECT_EQ(call<ValueFn>("ModifyAnimatorSetValue", text("anim"), 0, 0, text("jump"), 3), ok()); // another kind
    ASSERT_EQ(animator->callLog().size(), 3u);
    // The animator refused each call, yet the entry points returned true: an unknown parameter
    // name, or one of another kind, is not an error at this level.
    for (const engine::AnimatorCall& c : animator->callLog())
        EXPECT_FALSE(c.taken);
    // A null name reaches the animator as empty text.
    EXPECT_EQ(animator->callLog()[0].name, "");
    EXPECT_EQ(animator->getInteger("count"), -7);

    node("bare");
    EXPECT_EQ(call<TriggerFn>("ModifyAnimatorSetTrigger", text("bare"), 0, 0, text("jump"), NativeBool(true)),
              missingComponent("Animator"));
    EXPECT_EQ(call<ValueFn>("ModifyAnimatorSetValue", text("bare"), 0, 0, text("count"), 1),
              missingComponent("Animator"));
    // All three animator operations need an existing animator and have no parameter for adding
    // one.
    EXPECT_EQ(call<PlayStateFn>("ModifyAnimatorPlayStateInFixedTime", text("bare"), 0, 0, kNoText, kNoInt, kNoFloat),
              missingComponent("Animator"));
}

// Renderers and sorting groups.

TEST_F(NodeComponentModifyTest, RendererGeneralReplacesTheMaterialListAndRefusesABadList) {
    Node& n = node("r");
    auto* renderer = n.addComponent<engine::MeshRenderer>();
    const auto a = engine::Material::create(engine::Shader::find("Sprites/Default"));
    asset(a, "a");
    // Three materials to begin with, so that a list of two shows that the whole list is replaced
    // and not just its first slots.
    renderer->setSharedMaterials({a, a, a});

    const char* handles[] = {"a", "missing"};
    // The count comes first, then the pointer. The list refers to the handles array, which
    // therefore has to outlive the calls.
    const ArrayBuff<StrZeroTrmt> list{{2, handles}};
    EXPECT_EQ(call<RendererFn>("ModifyRendererGeneral", text("r"), 0, 0, given(list), given(3), given(9),
                               given(NativeBool(false))),
              ok());
    // The unresolved handle keeps its slot as null, so materials after it in a list would not move
    // to another index.
    EXPECT_EQ(renderer->sharedMaterials(), (std::vector<std::shared_ptr<engine::Material>>{a, nullptr}));
    EXPECT_EQ(renderer->rendererPriority(), 3);
    EXPECT_EQ(int(renderer->motionVectorGenerationMode()), 9);
    EXPECT_FALSE(renderer->allowOcclusionWhenDynamic());

    // A negative count, or a count with a null pointer: the reader's failure, nothing after it.
    const ArrayBuff<StrZeroTrmt> negative{{-1, handles}};
    // A malformed list is an ordinary report, not a silent one, and it leaves no last error
    // because the failure comes from reading the argument.
    EXPECT_EQ(call<RendererFn>("ModifyRendererGeneral", text("r"), 0, 0, given(negative), given(5), kNoInt, kNoBool),
              (Outcome{false, "(none)", Report::Ordinary, "Array Buff count less than 0!"}));
    const ArrayBuff<StrZeroTrmt> nullList{{2, nullptr}};
    const Outcome nullOutcome =
        call<RendererFn>("ModifyRendererGeneral", text("r"), 0, 0, given(nullList), given(5), kNoInt, kNoBool);
    // Just the result and the kind of report are checked here; the wording is left open.
    EXPECT_FALSE(nullOutcome.result);
    EXPECT_EQ(nullOutcome.report, Report::Ordinary);
    // The priority is still 3, although both failing calls asked for 5. The bad list ends the call
    // before any other setting is applied, so the renderer is never half changed.
    EXPECT_EQ(renderer->rendererPriority(), 3);
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u);

    // An empty list empties the materials; a sprite renderer is a renderer too; none is added.
    const ArrayBuff<StrZeroTrmt> none{{0, nullptr}};
    // A null pointer is valid when the count is 0. That is the way to remove all materials, while
    // an absent list leaves them alone.
    EXPECT_EQ(call<RendererFn>("ModifyRendererGeneral", text("r"), 0, 0, given(none), kNoInt, kNoInt, kNoBool), ok());
    EXPECT_TRUE(renderer->sharedMaterials().empty());
    // The lookup is for the base Renderer class, so a sprite renderer is found just like the mesh
    // renderer above.
    auto* spriteRenderer = node("s").addComponent<engine::SpriteRenderer>();
    EXPECT_EQ(call<RendererFn>("ModifyRendererGeneral", text("s"), 0, 0, given(list), kNoInt, kNoInt, kNoBool), ok());
    EXPECT_EQ(spriteRenderer->sharedMaterials().size(), 2u);
    Node& bare = node("bare");
    EXPECT_EQ(call<RendererFn>("ModifyRendererGeneral", text("bare"), 0, 0, TF<ArrayBuff<StrZeroTrmt>>{}, kNoInt, kNoInt, kNoBool),
              missingComponent("Renderer"));
    EXPECT_EQ(bare.getComponent<engine::Renderer>(), nullptr);
}

TEST_F(NodeComponentModifyTest, SortingGroupAddedAndSet) {
    Node& n = node("g");
    EXPECT_EQ(call<SortingFn>("ModifySortingGroupOfRenderingBasic", text("g"), 0, 0, NativeBool(false), kNoText, kNoInt),
              missingComponent("SortingGroup"));
    // Adding the group with no inputs leaves it on the "Default" layer.
    EXPECT_EQ(call<SortingFn>("ModifySortingGroupOfRenderingBasic", text("g"), 0, 0, NativeBool(true), kNoText, kNoInt),
              ok());
    auto* group = n.getComponent<engine::SortingGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingLayerName(), "Default");
    // The group now exists, so autoGenerate is no longer needed. The layer name and a negative
    // order are both stored as given.
    EXPECT_EQ(call<SortingFn>("ModifySortingGroupOfRenderingBasic", text("g"), 0, 0, NativeBool(false),
                              given(text("Front")), given(-4)),
              ok());
    EXPECT_EQ(group->sortingLayerName(), "Front");
    EXPECT_EQ(group->sortingOrder(), -4);
}

// Text meshes.

class TextMeshModifyTest : public NodeComponentModifyTest {
protected:
    // Each test starts with a mesh in place, so basic() can pass false for autoGenerate.
    TextMeshModifyTest() { mesh = node("t").addComponent<engine::TextMesh>(); }
    // The colour, spacing and rich-text inputs default to absent, so a test names just the
    // settings it is about.
    Outcome basic(TF<StrZeroTrmt> font, TF<int32_t> style, TF<int32_t> size, TF<int32_t> alignment,
                  TF<uint32_t> color = {}, TF<float> spacing = {}, TF<NativeBool> rich = {}) {
        return call<TextMeshFn>("ModifyTextMeshBasic", text("t"), 0, 0, NativeBool(false), font, style, size,
                                alignment, color, spacing, rich);
    }
    engine::TextMesh* mesh = nullptr;
};

TEST_F(TextMeshModifyTest, AlignmentIsTheAnchorsColumnAndTheOwnAnchorStays) {
    // An anchor that differs from every value passed below, so a call that overwrote it would be
    // noticed.
    mesh->setAnchor(engine::TextAnchor::LowerRight);
    // Anchors 0 to 8 form rows of three, so the column is the remainder by 3: 4 gives 1, center; 5
    // and 8 give 2, right; 6 gives 0, left. Numbers outside that range give center, which is why 9
    // is not left although its remainder is 0.
    const struct {
        int32_t anchor;
        engine::TextAlignment alignment;
    } table[] = {{0, engine::TextAlignment::Left},   {4, engine::TextAlignment::Center},
                 {5, engine::TextAlignment::Right},  {6, engine::TextAlignment::Left},
                 {9, engine::TextAlignment::Center}, {-1, engine::TextAlignment::Center},
                 {8, engine::TextAlignment::Right},  {INT_MIN, engine::TextAlignment::Center}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.anchor);
        // Sets an alignment other than the expected one first, so a call that did nothing would
        // fail the check.
        mesh->setAlignment(row.alignment == engine::TextAlignment::Left ? engine::TextAlignment::Right
                                                                        : engine::TextAlignment::Left);
        EXPECT_EQ(basic(kNoText, kNoInt, kNoInt, given(row.anchor)), ok());
        EXPECT_EQ(mesh->alignment(), row.alignment);
        EXPECT_EQ(mesh->anchor(), engine::TextAnchor::LowerRight);
    }
}

TEST_F(TextMeshModifyTest, FontFallsBackToArialAndTheOtherSettingsAreStoredAsGiven) {
    const auto serif = std::make_shared<engine::Font>("Serif", 20);
    const auto comic = std::make_shared<engine::Font>("Comic", 30);
    asset(comic, "comic");
    mesh->setFont(serif);
    EXPECT_EQ(basic(given(text("nothing")), given(4), given(18), kNoInt, given(0x00FF00FFu), given(kNaN),
                    given(NativeBool(false))),
              ok());
    ASSERT_NE(mesh->font(), nullptr);
    EXPECT_EQ(mesh->font()->name(), "Arial");
    // This 12 is the size of the fallback font itself. The requested 18 is a setting of the mesh
    // and is checked separately below.
    EXPECT_EQ(mesh->font()->fontSize(), 12);
    EXPECT_EQ(int(mesh->fontStyle()), 4);
    EXPECT_EQ(mesh->fontSize(), 18);
    // In 0xRRGGBBAA order, 00FF00FF is opaque green.
    EXPECT_EQ(mesh->color(), engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(std::isnan(mesh->lineSpacing()));
    EXPECT_FALSE(mesh->richText());

    // An "Arial" font stays; a null rich-text input keeps the flag; a known handle gives its font.
    const auto arial = mesh->font();
    EXPECT_EQ(basic(given(text(nullptr)), kNoInt, kNoInt, kNoInt), ok());
    // Compares the pointers: when the current font is already called "Arial", the fallback keeps
    // that very object instead of putting a second one in its place.
    EXPECT_EQ(mesh->font(), arial);
    EXPECT_FALSE(mesh->richText());
    EXPECT_EQ(basic(given(text("comic")), kNoInt, kNoInt, kNoInt), ok());
    EXPECT_EQ(mesh->font(), comic);
    // No font input leaves the font.
    EXPECT_EQ(basic(kNoText, kNoInt, kNoInt, kNoInt), ok());
    EXPECT_EQ(mesh->font(), comic);
}

TEST_F(TextMeshModifyTest, ContentAndAdding) {
    EXPECT_EQ(call<TextContentFn>("ModifyTextMeshContent", text("t"), 0, 0, text("héllo"), given(NativeBool(false))),
              ok());
    // The accented letter takes more than one byte in UTF-8, so this shows that the text arrives
    // unaltered.
    EXPECT_EQ(mesh->text(), "héllo");
    EXPECT_FALSE(mesh->richText());
    // Null content is a request for empty text, not for leaving the text alone. The absent
    // rich-text input does keep its earlier value of false.
    EXPECT_EQ(call<TextContentFn>("ModifyTextMeshContent", text("t"), 0, 0, text(nullptr), kNoBool), ok());
    EXPECT_EQ(mesh->text(), "");
    EXPECT_FALSE(mesh->richText());

    Node& bare = node("bare");
    // The content operation has no autoGenerate parameter, so it fails on a node without a mesh.
    // The basic one adds a mesh, but only when asked to.
    EXPECT_EQ(call<TextContentFn>("ModifyTextMeshContent", text("bare"), 0, 0, text("x"), kNoBool),
              missingComponent("TextMesh"));
    EXPECT_EQ(call<TextMeshFn>("ModifyTextMeshBasic", text("bare"), 0, 0, NativeBool(false), kNoText, kNoInt, kNoInt,
                               kNoInt, kNoUint, kNoFloat, kNoBool),
              missingComponent("TextMesh"));
    EXPECT_EQ(call<TextMeshFn>("ModifyTextMeshBasic", text("bare"), 0, 0, NativeBool(true), kNoText, kNoInt, kNoInt,
                               kNoInt, kNoUint, kNoFloat, kNoBool),
              ok());
    ASSERT_NE(bare.getComponent<engine::TextMesh>(), nullptr);
    // The Arial fallback applies just when a font input was given and did not resolve. With the
    // input absent, the new mesh has no font at all.
    EXPECT_EQ(bare.getComponent<engine::TextMesh>()->font(), nullptr);
}

} // namespace
