/*
 * Checks the animator state behaviours and the asset checker through fakes, without the real host.
 * FakeHost hands out whichever implement a test puts in it and sits on the animator's node, so a
 * behaviour's enter, update and exit calls end in a skeletal animation state whose tracks are then
 * read. For the checker, a replaced fetcher maker records into FetcherLog, and engine steps move
 * the checker along while a test sets the progress it sees. Both fixtures build their nodes in
 * member initialisers and tear them down in their destructors.
 */
#include "models/skeletal/model_animation_behaviours.h"

#include "models/core/model_controller.h"
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_data_asset.h"
#include "models/rigged/model_live2d_implement.h"
#include "models/skeletal/model_spine_implement.h"
#include "models/skeletal/spine_checker.h"
#include "components/asset_path_applier.h"
#include "platform/engine/input_field.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/random.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/skeleton_data.h"
#include "tests/models/skeletal/spine_fixture.h"
#include "tests/support/rigged/swept_rig_model.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A host that hands out a given implement.
class FakeHost final : public engine::Behaviour, public IModelController {
    ENGINE_OBJECT(FakeHost)
public:
    RuntimeModelImplement::ModelParameterSource& parameterSource() override { return source; }
    std::shared_ptr<RuntimeModelImplement> runtimeImplement() override { return implement; }
    std::shared_ptr<ModelDataAsset> modelAsset() const override { return asset; }
    // Does nothing: a test assigns the asset and implement fields directly, and neither assignment
    // notifies anybody.
    void setModelAsset(std::shared_ptr<ModelDataAsset>) override {}
    // Listeners are dropped, so code under test has to ask for the implement again to see that it
    // was swapped.
    engine::EventBase::ListenerId addOnRuntimeImplementChanged(ImplementChanged::Listener) override { return 0; }
    bool removeOnRuntimeImplementChanged(engine::EventBase::ListenerId) override { return false; }
    // Counts just the calls that enable the animation, which the checker test uses to tell which
    // hosts were refreshed.
    bool updateAnimation(bool isEnable) override {
        updates += isEnable ? 1 : 0;
        return false;
    }

    spinetest::PlainSource source;
    std::shared_ptr<ModelDataAsset> asset;
    int updates = 0;
    std::shared_ptr<RuntimeModelImplement> implement;
};

} // namespace

// The namespace is closed and opened again around this definition. Listing the controller
// interface here is what lets a lookup by interface find the fake on its node.
ENGINE_DEFINE_TYPE(FakeHost, {.fullName = "spinetest.FakeHost", .base = &engine::Behaviour::staticType,
                              .interfaces = {&IModelController::staticType}})

namespace {

using spinefixed::SpineAnimation;
using Course = SpineAnimation::SpineAnimationCourse;

// An animator and a fake host on one node, with a controller of one layer and two states. The host
// starts out with a skeletal implement; tests that need another kind replace it.
struct BehaviourTest : ::testing::Test {
    BehaviourTest() {
        controller->addLayer("Base");
        controller->addState(0, "Idle", 1.0f);
        controller->addState(0, "Run", 1.0f);
        controller->addBool("go", false);
        controller->addBool("entered", false);
        // The name carries the layer's name in brackets. Entering a state writes the state's hash
        // into it, so the layer and this parameter must be renamed together.
        controller->addInt("LastAction(Base)", 0);
        animator->setRuntimeAnimatorController(controller);
        host->implement = asset->createRendererImplement(std::make_shared<spinetest::PlainSource>());
    }
    ~BehaviourTest() override { engine::Object::destroyImmediate(&node); }

    // An unchecked cast, valid just as long as the host holds a skeletal implement. The test that
    // puts a rigged one there calls neither this nor state() afterwards.
    spinefixed::ModelSpineImplement& spine() { return static_cast<spinefixed::ModelSpineImplement&>(*host->implement); }
    skeletal::AnimationState& state() { return *spine().spineModel()->animationState(); }
    // Fills in the name hash and leaves the other fields at their defaults, which is as much as
    // the behaviours are given to identify a state.
    engine::AnimatorStateInfo info(const char* name) {
        engine::AnimatorStateInfo out;
        out.shortNameHash = engine::Animator::stringToHash(name);
        return out;
    }
    static Course course(const char* name, float offset = 0, float speed = 1) {
        Course c;
        c.animationName = name;
        c.keepLengthOffset = offset;
        c.speedScale = speed;
        return c;
    }

    // The members below build on one another in this order: the components need the node, and the
    // constructor's body needs the controller and the asset.
    engine::Node& node = engine::Node::create("model");
    FakeHost* host = node.addComponent<FakeHost>();
    engine::Animator* animator = node.addComponent<engine::Animator>();
    std::shared_ptr<engine::RuntimeAnimatorController> controller = engine::RuntimeAnimatorController::create("c");
    std::shared_ptr<spinefixed::SpineDataAsset> asset = spinetest::makeSpineAsset();
    SpineAnimation behaviour;
};

TEST_F(BehaviourTest, RandomRules) {
    struct Case {
        int min, max;
        bool onEnter;
        // The value the rule must yield: equal bounds give that number, bounds the wrong way round
        // (5 to 2) give the minimum, and a rule that does not draw on entering leaves 0.
        int expected;
    } cases[] = {{3, 3, true, 3}, {5, 2, true, 5}, {7, 9, false, 0}};
    for (const Case& c : cases) {
        SpineAnimation b;
        b.trackIndex = 0;
        b.randomRule = {c.min, c.max, c.onEnter};
        // One course per candidate result: the one played names the draw.
        for (int r = -1; r <= 9; ++r) {
            // Each course accepts a single number, r to r, and the numbers run from -1 to 9. Just
            // the expected one is called wave; a different draw picks a missing animation, whose
            // empty entry has another name.
            Course k = course(r == c.expected ? "wave" : "missing");
            k.randomState = {{r, r}};
            k.conditions = {};
            b.mainActionSequence.push_back(k);
        }
        b.onStateEnter(*animator, info("Idle"), 0);
        ASSERT_NE(state().current(0), nullptr);
        EXPECT_EQ(state().current(0)->animation()->name(), "wave") << c.min << " " << c.max;
    }
    // A range draws every value of it, both ends included, and nothing outside.
    behaviour.randomRule = {1, 3, true};
    std::set<int> seen;
    // With three possible values, 200 draws leave one out with a chance far too small to matter,
    // so comparing the whole set is steady although the draws are random.
    for (int i = 0; i < 200; ++i)
        seen.insert(behaviour.drawRandom());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // This range holds 2^32 values, which does not fit into 32 bits, so a width worked out in int
    // would overflow. No result is checked, since each int is a valid draw.
    behaviour.randomRule = {INT32_MIN, INT32_MAX, true};
    behaviour.drawRandom(); // the whole range is safe
}

TEST_F(BehaviourTest, ASequenceIsSetThenQueuedWithItsOffsets) {
    behaviour.trackIndex = 0;
    behaviour.mainActionSequence = {course("wave", 0.5f, 2), course("slide", 0.25f, 1), course("wave", 0, 3)};
    // The result is the number of courses taken. The first one replaces what is on the track, and
    // the other two are queued behind it, which gives the chain of next() entries walked below.
    ASSERT_EQ(behaviour.runMainSequence(*animator, spine(), 0), 3);
    skeletal::TrackEntry* first = state().current(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->animation()->name(), "wave");
    EXPECT_FLOAT_EQ(first->timeScale(), 2);
    ASSERT_NE(first->next(), nullptr);
    skeletal::TrackEntry* second = first->next();
    ASSERT_NE(second->next(), nullptr);
    skeletal::TrackEntry* third = second->next();
    EXPECT_EQ(second->animation()->name(), "slide");
    EXPECT_EQ(third->animation()->name(), "wave");
    EXPECT_FLOAT_EQ(third->timeScale(), 3);
    // The same queue without offsets gives the runtime's own delays.
    auto plain = asset->createRendererImplement(std::make_shared<spinetest::PlainSource>());
    auto& other = static_cast<spinefixed::ModelSpineImplement&>(*plain);
    SpineAnimation without;
    without.trackIndex = 0;
    // The same animations at speed 1 and with no offsets, on an implement of its own so that the
    // two queues do not mix.
    without.mainActionSequence = {course("wave"), course("slide"), course("wave")};
    without.runMainSequence(*animator, other, 0);
    skeletal::TrackEntry* base = other.spineModel()->animationState()->current(0);
    // An offset belongs to the course before the gap: the 0.5 of the first course delays the
    // second entry, and the 0.25 of the second delays the third. It is added unscaled, as the
    // first course runs at speed 2 here and at 1 in the plain queue.
    EXPECT_FLOAT_EQ(second->delay(), base->next()->delay() + 0.5f);
    EXPECT_FLOAT_EQ(third->delay(), base->next()->next()->delay() + 0.25f);
}

TEST_F(BehaviourTest, NothingMatchingSetsAnEmptyAnimation) {
    behaviour.trackIndex = 0;
    Course gated = course("wave");
    // The fixture creates go as false, so this condition fails and no course is left to play.
    gated.conditions = {{"go", true}};
    behaviour.mainActionSequence = {gated};
    EXPECT_EQ(behaviour.runMainSequence(*animator, spine(), 0), 0);
    ASSERT_NE(state().current(0), nullptr);
    EXPECT_TRUE(state().current(0)->isEmptyAnimation());
    // The mix time tells two cases apart: 0.1 when no course matched, and 0.02 further down when a
    // course matched but its animation does not exist.
    EXPECT_FLOAT_EQ(state().current(0)->mixDuration(), 0.1f);
    // A course whose names match nothing still plays: an empty animation with the short mix.
    behaviour.mainActionSequence = {course("nope"), course("")};
    behaviour.mainActionSequence[0].spareNames = {"also-nope"};
    // Both courses count as played although neither finds an animation, so the result says how
    // many matched and not how many show something.
    EXPECT_EQ(behaviour.runMainSequence(*animator, spine(), 0), 2);
    EXPECT_FLOAT_EQ(state().current(0)->mixDuration(), 0.02f);
    // A spare name that exists is used.
    behaviour.mainActionSequence = {course("nope")};
    // Spare names are tried in order: nope and x are unknown, so slide is the first one found.
    behaviour.mainActionSequence[0].spareNames = {"x", "slide"};
    behaviour.runMainSequence(*animator, spine(), 0);
    EXPECT_EQ(state().current(0)->animation()->name(), "slide");
}

TEST_F(BehaviourTest, TrackConditions) {
    // Setting track 1 first leaves track 0 in the list as an empty slot, which the first two cases
    // need.
    state().setAnimation(1, "wave", false);
    // A view into the state's own list, taken after the animation was set. Adding a track can move
    // that list, so the view must not be used after one is added.
    std::span<skeletal::TrackEntry* const> tracks = state().tracks();
    // A condition holds when "the track plays this name" equals isInState. An empty slot, an index
    // past the end and a negative index all count as not playing, so {wave, false} holds there and
    // {wave, true} does not.
    struct Case {
        int index;
        const char* name;
        bool isInState;
        bool holds;
    } cases[] = {
        {0, "wave", false, true},  {0, "wave", true, false}, // an empty track
        {5, "wave", false, true},  {5, "wave", true, false}, // past the last track
        {-1, "wave", false, true}, {1, "wave", true, true},   {1, "wave", false, false},
        {1, "slide", false, true}, {1, "slide", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpineAnimation::holds(tracks, c.index, std::vector<SpineAnimation::TrackEntryCondition>{{c.name, c.isInState}}),
                  c.holds)
            << c.index << " " << c.name << " " << c.isInState;
    EXPECT_TRUE(SpineAnimation::holds({}, 0, std::vector<SpineAnimation::TrackEntryCondition>{{"wave", false}}));
    // Courses see what an earlier course of the same run set.
    behaviour.trackIndex = 0;
    // Track 0 has been empty so far, so this course can match just because the one before it has
    // already set wave. Checking the conditions of all courses up front would give 1 and not 2.
    Course after = course("slide");
    after.lastState = {{"wave", true}};
    behaviour.mainActionSequence = {course("wave"), after};
    EXPECT_EQ(behaviour.runMainSequence(*animator, spine(), 0), 2);
}

TEST_F(BehaviourTest, TheLoopRestartsOnlyOnceTheDrivenTrackRanDry) {
    behaviour.loopMainSequence = true;
    behaviour.trackIndex = 0;
    behaviour.mainActionSequence = {course("wave")}; // one second, not looping
    behaviour.onStateEnter(*animator, info("Idle"), 0);
    skeletal::TrackEntry* entry = state().current(0);
    // Half a second into the one second animation the entry is unfinished and must stay. The later
    // 0.6 brings the total to 1.1, past the end, and the next update starts a new entry.
    spine().updateModel(0.5f, nullptr);
    behaviour.onStateUpdate(*animator, info("Idle"), 0);
    EXPECT_EQ(state().current(0), entry);
    spine().updateModel(0.6f, nullptr);
    behaviour.onStateUpdate(*animator, info("Idle"), 0);
    EXPECT_NE(state().current(0), entry); // played through: started again
    // A queued entry keeps the loop waiting; a negative layer or no loop flag does nothing.
    entry = state().current(0);
    // Two seconds are well past the end, so without the entry queued on the next line the update
    // would start the sequence again.
    spine().updateModel(2.0f, nullptr);
    state().addAnimation(0, "slide", false, 0);
    behaviour.onStateUpdate(*animator, info("Idle"), 0);
    EXPECT_EQ(state().current(0), entry);
}

TEST_F(BehaviourTest, TheLoopWatchesItsOwnTrackNotTheLayers) {
    behaviour.loopMainSequence = true;
    behaviour.isResetAction = false; // a restart would queue again
    // Track and layer differ on purpose. Track 0, the one with the layer's number, stays empty, so
    // a loop that watched it would take the sequence for finished at each update.
    behaviour.trackIndex = 1;
    behaviour.mainActionSequence = {course("wave")};
    behaviour.onStateEnter(*animator, info("Idle"), 0);
    skeletal::TrackEntry* entry = state().current(1);
    ASSERT_NE(entry, nullptr);
    // Five steps of 0.1 make half a second, and the one second animation is still playing at the
    // end.
    for (int i = 0; i < 5; ++i) {
        spine().updateModel(0.1f, nullptr);
        behaviour.onStateUpdate(*animator, info("Idle"), 0); // layer 0
    }
    EXPECT_EQ(state().current(1), entry);
    EXPECT_EQ(entry->next(), nullptr); // nothing queued while track 1 plays
}

TEST_F(BehaviourTest, EnterSetsFlagsRedirectsAndNotesTheLastAction) {
    behaviour.trackIndex = 0;
    behaviour.enterFlags = {{"entered", true}};
    behaviour.leaveFlags = {{"entered", false}};
    behaviour.mainActionSequence = {course("wave")};
    // The first redirection needs go. The second has no conditions but leads to Idle, the state
    // being entered, so it must not fire; otherwise the state would redirect to itself and its
    // sequence would not play.
    behaviour.redirections = {{{{"go", true}}, {}, "Run", true}, {{}, {}, "Idle", true}};
    behaviour.onStateEnter(*animator, info("Idle"), 0);
    EXPECT_TRUE(animator->getBool("entered"));
    EXPECT_EQ(behaviour.layerName(), "Base");
    EXPECT_EQ(animator->getInteger("LastAction(Base)"), engine::Animator::stringToHash("Idle"));
    EXPECT_EQ(state().current(0)->animation()->name(), "wave"); // "go" was off, Idle is the state
    // With "go" set the redirection fires and breaks the sequence.
    animator->setBool("go", true);
    // Calls logged during the first entry are removed, so a Play found below belongs to the
    // second.
    animator->clearCallLog();
    // Takes wave off the track. Left there, it would look as though the sequence had run in spite
    // of the redirection.
    state().setEmptyAnimation(0, 0);
    behaviour.onStateEnter(*animator, info("Idle"), 0);
    bool played = false;
    for (const engine::AnimatorCall& call : animator->callLog())
        played = played || (call.kind == engine::AnimatorCall::Kind::Play && call.name == "Run");
    EXPECT_TRUE(played);
    EXPECT_TRUE(state().current(0)->isEmptyAnimation());
    // Leaving applies leaveFlags, which turns entered off again after both entries had set it.
    behaviour.onStateExit(*animator, info("Idle"), 0);
    EXPECT_FALSE(animator->getBool("entered"));
}

TEST_F(BehaviourTest, ThroughTheAnimatorTheDefaultStateStartsTheSequence) {
    auto enter = std::make_shared<SpineAnimation>();
    enter->trackIndex = 0;
    enter->mainActionSequence = {course("slide")};
    auto built = engine::RuntimeAnimatorController::create("built");
    built->addLayer("Base");
    // The behaviour is attached to the layer's first state, which the animator enters by default.
    // No test code calls onStateEnter here.
    built->addState(0, "Idle", 1.0f, {enter});
    built->addInt("LastAction(Base)", 0);
    animator->setRuntimeAnimatorController(built);
    // One step is enough for the animator to enter its default state and call the behaviour, which
    // looks up the host on the animator's node.
    engine::Engine::step(0.1f);
    ASSERT_NE(state().current(0), nullptr);
    EXPECT_EQ(state().current(0)->animation()->name(), "slide");
    EXPECT_EQ(animator->getInteger("LastAction(Base)"), engine::Animator::stringToHash("Idle"));
}

TEST_F(BehaviourTest, OtherBackEndsOrNoHostDoNothing) {
    auto rigged = l2dfixed::Live2dDataAsset::create(nh::test::sweptRigAsset(nh::test::sweptRigModelSpec(1, 4, 1)),
                                                    spinetest::kContract, nullptr);
    // From here on the host holds a rigged implement, so the skeletal behaviour must recognise
    // that it is not its own kind before using it.
    host->implement = rigged->createRendererImplement(std::make_shared<spinetest::PlainSource>());
    behaviour.trackIndex = 0;
    behaviour.mainActionSequence = {course("wave")};
    behaviour.onStateEnter(*animator, info("Idle"), 0);
    behaviour.loopMainSequence = true;
    behaviour.onStateUpdate(*animator, info("Idle"), 0);
    // The last action is noted even though no animation could be started, since it depends on the
    // animator and not on the model.
    EXPECT_EQ(animator->getInteger("LastAction(Base)"), engine::Animator::stringToHash("Idle"));
    // The rigged model gets the motion on its layer.
    spinefixed::Live2dAnimation motion;
    motion.trackIndex = 2;
    motion.targetMotion = {"Idle", true};
    auto* implement = static_cast<l2dfixed::ModelLive2DImplement*>(host->implement.get());
    // One late frame runs first, and the model is checked before the motion behaviour and the
    // lines below rely on it.
    implement->lateUpdateModel();
    ASSERT_NE(implement->live2DModel(), nullptr);
    motion.onStateEnter(*animator, info("Idle"), 0);
    auto actions = implement->live2DModel()->controler()->animationControl()->actions();
    // Layers count from 0, so playing on track 2 needs at least three of them.
    EXPECT_GE(actions->layers().size(), 3u);
    // A skeletal host, or none: nothing.
    host->implement = asset->createRendererImplement(std::make_shared<spinetest::PlainSource>());
    // These calls have no result to check; they pass when they return without touching a model of
    // the wrong kind or a null implement.
    motion.onStateEnter(*animator, info("Idle"), 0);
    host->implement.reset();
    motion.onStateEnter(*animator, info("Idle"), 0);
    behaviour.onStateEnter(*animator, info("Idle"), 0);
}

// Fetchers that a case drives.
struct FetcherLog {
    // Kept outside the fetchers, because the checker owns those and a test still needs the counts
    // after a fetcher is gone.
    int made = 0;
    int disposed = 0;
    int reads = 0;
    // A value between 0 and 1 stands for a fetcher still loading. A test sets -1 to make it fail.
    float progress = 0.5f;
    std::vector<std::string> locations;
};

class FakeFetcher final : public ExtendedComponentSettings::AssetFetcher {
public:
    explicit FakeFetcher(FetcherLog& log) : m_log(log) { ++log.made; }
    bool IsLocation(std::string_view) const override { return true; }
    // Returns null each time, so loading never completes; the count shows how often the checker
    // asked.
    std::shared_ptr<engine::Object> GetObject() override {
        ++m_log.reads;
        return nullptr;
    }
    float GetProgress() override { return m_log.progress; }
    // Only counts. The object itself is freed by its unique_ptr, so disposing and freeing remain
    // two separate steps.
    void Dispose() override { ++m_log.disposed; }

private:
    FetcherLog& m_log;
};

struct SpineCheckerTest : ::testing::Test {
    SpineCheckerTest() {
        checker->setFetcherMaker([this](std::string_view location) -> std::unique_ptr<ExtendedComponentSettings::AssetFetcher> {
            // The location is noted before the maker may refuse, so failed requests are counted
            // too.
            fetchers.locations.emplace_back(location);
            if (!giveFetcher)
                return nullptr;
            return std::make_unique<FakeFetcher>(fetchers);
        });
        checker->m_spineAssetPrefix = uiNode.addComponent<engine::Text>();
        checker->m_spineAssetPrefix->setText("Assets/Spine/");
        engine::Node& pathNode = engine::Node::create("path");
        engine::Node& codeNode = engine::Node::create("code");
        checker->m_spineAssetPath = pathNode.addComponent<engine::InputField>();
        checker->m_spineCode = codeNode.addComponent<engine::InputField>();
        checker->m_spineAssetPath->setText("hero");
        checker->m_spineCode->setText("idle");
        // Two appliers on separate nodes show that the checker serves the whole list and not just
        // its first entry.
        for (engine::Node* n : {&appliedA, &appliedB})
            checker->m_spinePathApplier.push_back(n->addComponent<AssetPathApplier>());
    }
    // Runs before the members are destroyed, so the log and the switch used by the maker and its
    // fetchers still exist while the engine shuts down.
    ~SpineCheckerTest() override { engine::Engine::shutdown(); }

    engine::Node& uiNode = engine::Node::create("checker");
    spinefixed::SpineChecker* checker = uiNode.addComponent<spinefixed::SpineChecker>();
    engine::Node& appliedA = engine::Node::create("a");
    engine::Node& appliedB = engine::Node::create("b");
    FetcherLog fetchers;
    bool giveFetcher = true;
};

TEST_F(SpineCheckerTest, TheLocationGoesToEveryApplier) {
    // The prefix and the path are joined directly and the code follows after two colons:
    // Assets/Spine/, hero and idle.
    EXPECT_EQ(checker->location(), "Assets/Spine/hero::idle");
    engine::Engine::step(0.1f); // start
    for (auto& applier : checker->m_spinePathApplier)
        EXPECT_EQ(applier->assetPath(), "Assets/Spine/hero::idle");
    checker->m_spineCode->setText("run");
    // Called by hand, as the input field's own change event would do it; the new code must then
    // reach the second applier too.
    checker->onCodeChanged();
    EXPECT_EQ(checker->m_spinePathApplier[1]->assetPath(), "Assets/Spine/hero::run");
    // A checker with none of its fields set must cope with the missing ones, and what remains is
    // the separator.
    spinefixed::SpineChecker bare;
    EXPECT_EQ(bare.location(), "::");
}

TEST_F(SpineCheckerTest, AFailedFetcherIsDisposedAndReplacedTheNextFrame) {
    giveFetcher = false;
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    EXPECT_EQ(fetchers.locations.size(), 2u); // asked every frame while none comes
    EXPECT_EQ(fetchers.locations[0], "Assets/Spine/hero::idle");
    giveFetcher = true;
    engine::Engine::step(0.1f);
    // The third step gets the fetcher. It does not read from it yet, which is why the two steps
    // that follow give exactly two reads.
    ASSERT_NE(checker->assetFetcher(), nullptr);
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    EXPECT_EQ(fetchers.made, 1); // kept while it loads
    EXPECT_EQ(fetchers.reads, 2) << "its object read on each frame it is kept";
    fetchers.progress = -1.0f;
    // The failed fetcher is disposed and dropped within this step, and no new one is made until
    // the next. The checker is therefore without a fetcher in between.
    engine::Engine::step(0.1f);
    EXPECT_EQ(checker->assetFetcher(), nullptr);
    EXPECT_EQ(fetchers.disposed, 1);
    engine::Engine::step(0.1f);
    EXPECT_EQ(fetchers.made, 2);
}

TEST_F(SpineCheckerTest, DestroyingTheCheckerDisposesItsFetcher) {
    engine::Engine::step(0.1f);
    ASSERT_NE(checker->assetFetcher(), nullptr);
    engine::Object::destroyImmediate(checker);
    // The fetcher has gone with the checker, so the fixture's log is the place left to see that it
    // was disposed first.
    EXPECT_EQ(fetchers.disposed, 1);
}

TEST_F(SpineCheckerTest, ALoadedModelRefreshesItsHostsAndResetsTheBones) {
    auto model = spinetest::makeSpineAsset();
    FakeHost* showing = appliedA.addComponent<FakeHost>();
    showing->asset = model;
    FakeHost* other = appliedB.addComponent<FakeHost>();
    // Built the same way as the model but a separate object: hosts are matched by identity, so
    // this one must not be refreshed.
    other->asset = spinetest::makeSpineAsset();
    engine::Node& bone = engine::Node::create("bone");
    bone.transform().setLocalPosition({3, 4, 5});
    checker->m_boneTransforms.push_back(bone.transform());
    // A null model means nothing was loaded, and the bones keep their positions. The next call
    // passes a real one, which moves them to zero.
    checker->onModelUpdated(nullptr);
    EXPECT_EQ(bone.transform().localPosition(), (engine::Vector3{3, 4, 5}));
    checker->onModelUpdated(model);
    EXPECT_EQ(showing->updates, 1);
    EXPECT_EQ(other->updates, 0);
    EXPECT_EQ(bone.transform().localPosition(), (engine::Vector3{0, 0, 0}));
}

} // namespace
