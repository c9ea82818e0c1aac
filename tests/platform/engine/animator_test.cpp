/*
 * Steps an Animator through the engine frame by frame and checks its parameters, state changes,
 * refused calls and timing. The fixture builds one controller with two layers and hangs recorders
 * on three of its four states. The recorders write to the shared call list that takeCalls() reads
 * and empties, so a test compares whole sequences of callbacks. A play request waits for the next
 * Engine::step, which is why tests step, drop the old entries, make their requests and step again.
 * The last two cases need no animator and check the name hash and the building of a controller.
 */
#include "platform/engine/animator.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

namespace {

using namespace engine;

// Records "layer:State:enter|update|exit" into the shared call list; onEnter lets a case act.
class StateRecorder : public StateMachineBehaviour {
    ENGINE_OBJECT(StateRecorder)
public:
    // Given by the fixture and not read from the state info, so it has to match the name passed to
    // addState for the entries to be true.
    std::string stateName;
    // Runs after the enter entry is recorded, so whatever it causes comes later in the list. Left
    // empty it is skipped, since calling an empty std::function throws.
    std::function<void(Animator&)> onEnter;

    void onStateEnter(Animator& a, const AnimatorStateInfo& s, int layer) override {
        record(s, layer, "enter");
        if (onEnter)
            onEnter(a);
    }
    void onStateUpdate(Animator&, const AnimatorStateInfo& s, int layer) override { record(s, layer, "update"); }
    void onStateExit(Animator&, const AnimatorStateInfo& s, int layer) override { record(s, layer, "exit"); }
    // The info of the latest callback of whichever kind. After a step that enters and updates a
    // state it holds the update's values, because the update comes last.
    AnimatorStateInfo last;

private:
    // Keeps the info and appends one entry: layer 0, stateName Idle and "enter" give
    // "0:Idle:enter".
    void record(const AnimatorStateInfo& s, int layer, const char* what) {
        last = s;
        enginetest::calls().push_back(std::to_string(layer) + ":" + stateName + ":" + what);
    }
};

} // namespace

ENGINE_DEFINE_TYPE(StateRecorder, {.fullName = "tests.StateRecorder", .base = &engine::StateMachineBehaviour::staticType})

namespace {

// Gives each test an animator on a fresh controller. Layer 0, Base, has Idle (1 s) and Run (2 s);
// layer 1, Upper, has Wave (4 s) and Run (0.5 s). Idle and Wave are added first in their layers
// and are the states entered by default. The lengths differ so that a time in seconds cannot be
// mistaken for a fraction of the state.
class AnimatorTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = RuntimeAnimatorController::create("Hero");
        int base = controller->addLayer("Base");
        // recorder() stores the object in the member and hands the same one to the controller, so
        // a test can set onEnter or read last on the very behaviour that runs.
        controller->addState(base, "Idle", 1.0f, {recorder(idle, "Idle")});
        controller->addState(base, "Run", 2.0f, {recorder(run, "Run")});
        int upper = controller->addLayer("Upper");
        controller->addState(upper, "Wave", 4.0f, {recorder(wave, "Wave")});
        // Shares its name with a state of layer 0, which lets a test see that a play reaches the
        // right layer. Without a recorder it leaves no entries in the call list.
        controller->addState(upper, "Run", 0.5f);
        // The defaults are neither 0 nor false, so a getter that merely returned an empty value
        // would be noticed.
        controller->addFloat("Speed", 1.5f);
        controller->addInt("Combo", 3);
        controller->addBool("Grounded", true);
        controller->addTrigger("Jump");
        animator = Node::create("hero").addComponent<Animator>();
        animator->setRuntimeAnimatorController(controller);
    }
    // Makes a recorder, leaves it in out and returns the same object as the base pointer that
    // addState takes. Both pointers share ownership.
    std::shared_ptr<StateMachineBehaviour> recorder(std::shared_ptr<StateRecorder>& out, const char* name) {
        out = std::make_shared<StateRecorder>();
        out->stateName = name;
        return out;
    }
    // Finds the name by asking isName about each state that has a place in the fixture's
    // controller. Run gives the same answer on both layers, so the layer argument is what tells
    // them apart. "none" means no match, as before the first evaluation.
    std::string current(int layer) {
        AnimatorStateInfo info = animator->getCurrentAnimatorStateInfo(layer);
        for (const char* name : {"Idle", "Run", "Wave"})
            if (info.isName(name))
                return name;
        return "none";
    }

    // A call that the animator refuses: one warning, and a call log entry marked not taken.
    struct RefusedCall {
        const char* name;
        std::function<void()> call;
    };
    // Taking the array by reference lets N be deduced from the rows, so adding a row needs no
    // count to be changed.
    template <size_t N>
    void expectEachRefused(const RefusedCall (&rows)[N]) {
        for (const RefusedCall& row : rows) {
            SCOPED_TRACE(row.name);
            // A new capture for each row, so the one warning expected is from this call alone.
            LogCapture log;
            // Emptied before the call, so that entry 0 below can only be the entry of this row.
            animator->clearCallLog();
            row.call();
            EXPECT_EQ(log.count(LogLevel::Warning), 1u);
            // An ASSERT because the next line reads entry 0. When it fails it leaves this helper
            // only: the remaining rows are skipped, but the calling test goes on.
            ASSERT_EQ(animator->callLog().size(), 1u);
            EXPECT_FALSE(animator->callLog()[0].taken);
        }
    }

    std::shared_ptr<RuntimeAnimatorController> controller;
    std::shared_ptr<StateRecorder> idle, run, wave;
    Animator* animator = nullptr;
};

// Reads the defaults, writes every kind, steps once and reads again, so a value that an evaluation
// resets or loses would show.
TEST_F(AnimatorTest, ParametersOfEachKindStartAtTheirDefaultsAndKeepWhatIsSet) {
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->getInteger("Combo"), 3);
    EXPECT_TRUE(animator->getBool("Grounded"));
    EXPECT_FALSE(animator->getBool("Jump"));
    animator->setFloat("Speed", -2.25f);
    // The lowest int shows that the value is kept whole, both in the parameter and in the call log
    // entry checked below.
    animator->setInteger("Combo", INT_MIN);
    animator->setBool("Grounded", false);
    animator->setTrigger("Jump");
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), -2.25f);
    EXPECT_EQ(animator->getInteger("Combo"), INT_MIN);
    EXPECT_FALSE(animator->getBool("Grounded"));
    EXPECT_TRUE(animator->getBool("Jump")) << "a trigger stays set until reset";
    animator->resetTrigger("Jump");
    EXPECT_FALSE(animator->getBool("Jump"));
    // Four setters and one reset make five entries; the getters add none. Entry 1 is the second
    // call, setInteger.
    ASSERT_EQ(animator->callLog().size(), 5u);
    EXPECT_EQ(animator->callLog()[1].kind, AnimatorCall::Kind::SetInteger);
    EXPECT_EQ(animator->callLog()[1].name, "Combo");
    EXPECT_EQ(animator->callLog()[1].intValue, INT_MIN);
    EXPECT_TRUE(animator->callLog()[1].taken);
}

// A setter takes only a parameter of its own kind. Nothing is converted: setFloat on the int Combo
// is refused just like an unknown name.
TEST_F(AnimatorTest, UnknownNamesAndWrongKindsWarnAndChangeNothing) {
    const RefusedCall rows[] = {
        {"unknown float", [&] { animator->setFloat("Nope", 1.0f); }},
        {"int as float", [&] { animator->setFloat("Combo", 9.0f); }},
        {"float as int", [&] { animator->setInteger("Speed", 9); }},
        {"trigger as bool", [&] { animator->setBool("Jump", true); }},
        {"bool as trigger", [&] { animator->setTrigger("Grounded"); }},
        {"reset of an int", [&] { animator->resetTrigger("Combo"); }},
    };
    expectEachRefused(rows);
    LogCapture log;
    // A getter of the wrong kind gives 0, not 1.5 cut down to 1, and logs the single warning
    // counted at the end. The four reads after it are silent, including getBool on a trigger,
    // which is allowed although setBool on one is refused.
    EXPECT_EQ(animator->getInteger("Speed"), 0);
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->getInteger("Combo"), 3);
    EXPECT_TRUE(animator->getBool("Grounded"));
    EXPECT_FALSE(animator->getBool("Jump"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

// The first step enters the default state of both layers before it updates either, so the enters
// and updates are not paired by layer.
TEST_F(AnimatorTest, DefaultStatesAreEnteredAtTheFirstEvaluationLayerByLayer) {
    EXPECT_EQ(current(0), "none") << "nothing is entered before the animator evaluates";
    Engine::step(0.25f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Idle:enter", "1:Wave:enter", "0:Idle:update", "1:Wave:update"}));
    EXPECT_EQ(current(0), "Idle");
    EXPECT_EQ(current(1), "Wave");
    // The step in which a state is entered already counts towards its time.
    EXPECT_FLOAT_EQ(idle->last.time, 0.25f);
    // 0.25 s into the 4 s Wave is 0.25 / 4 = 0.0625.
    EXPECT_FLOAT_EQ(wave->last.normalizedTime, 0.0625f);
    // The full path is the layer name, a dot and the state name.
    EXPECT_EQ(idle->last.fullPathHash, Animator::stringToHash("Base.Idle"));
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->getLayerName(1), "Upper");
}

// Layer 0 finishes its exit and enter before layer 1 begins, although layer 1's play was asked for
// first. Updates come after the changes on both layers.
TEST_F(AnimatorTest, ExitThenEnterOnEachLayerInTurn) {
    Engine::step(0.1f);
    takeCalls();
    animator->play("Run", 1);
    animator->play("Run", 0, 0.5f);
    // A step of 0 s applies the waiting plays without adding time, so the time read below is
    // exactly the start that was asked for.
    Engine::step(0.0f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Idle:exit", "0:Run:enter", "1:Wave:exit", "0:Run:update"}))
        << "layer 1's Run carries no behaviour";
    EXPECT_EQ(current(0), "Run");
    EXPECT_EQ(current(1), "Run");
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 1.0f) << "half of a 2 s state";
}

// play takes its start as a fraction of the state's length, playInFixedTime takes it in seconds.
// The checks use states of different lengths to keep the two apart.
TEST_F(AnimatorTest, PlayByNameAndByHashZeroOnOneAndOnEveryLayer) {
    Engine::step(0.1f);
    animator->play("Run"); // no layer: the first that has it
    // The layer is left open. The start is 0.2 s as given; read as a fraction of the 0.5 s Run it
    // would be 0.1 s.
    animator->playInFixedTime(Animator::stringToHash("Upper.Run"), std::nullopt, 0.2f);
    ASSERT_EQ(animator->callLog().size(), 2u);
    EXPECT_TRUE(animator->callLog()[0].taken);
    EXPECT_TRUE(animator->callLog()[1].taken);
    Engine::step(0.0f);
    EXPECT_EQ(current(0), "Run");
    EXPECT_EQ(current(1), "Run") << "a full path hash names its layer";
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(1).time, 0.2f);

    takeCalls();
    // 1.5 is in seconds and fits inside the 2 s Run; as a fraction it would give 3 s. Layer 1 has
    // to stay at 0.2 s.
    animator->playInFixedTime(0, 0, 1.5f);
    Engine::step(0.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 1.5f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(1).time, 0.2f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Run:update"})) << "hash 0 only moves the time";

    // The same fraction gives a different time on each layer: 0.5 * 2 s = 1 s and 0.5 * 0.5 s =
    // 0.25 s.
    for (int layer = 0; layer < animator->layerCount(); ++layer)
        animator->play(0, layer, 0.5f);
    Engine::step(0.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 1.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(1).time, 0.25f);
}

// The first step puts both layers in a running state at 0.5 s, so there is something that a
// refused request could wrongly change.
TEST_F(AnimatorTest, RefusedPlayRequestsWarnAndChangeNothing) {
    Engine::step(0.5f);
    // Valid layers are 0 and 1, so -1 and 2 lie just outside at either end. Wave does exist, but
    // on layer 1, and a play that names layer 0 does not look further. NaN is tried as a fraction
    // and infinity as seconds.
    const RefusedCall rows[] = {
        {"layer -1", [&] { animator->play("Run", -1); }},
        {"layer count", [&] { animator->play("Run", 2); }},
        {"layer INT_MAX", [&] { animator->playInFixedTime(0, INT_MAX, 0.0f); }},
        {"unknown state", [&] { animator->play("Fly"); }},
        {"state of another layer", [&] { animator->play("Wave", 0); }},
        {"unknown hash", [&] { animator->play(12345, 0); }},
        {"NaN time", [&] { animator->play("Run", 0, std::numeric_limits<float>::quiet_NaN()); }},
        {"infinite seconds", [&] { animator->playInFixedTime(0, 0, std::numeric_limits<float>::infinity()); }},
    };
    expectEachRefused(rows);
    takeCalls();
    // This step would apply any request that had been queued despite the warning. Idle still at
    // 0.5 s, with updates only, shows that none was.
    Engine::step(0.0f);
    EXPECT_EQ(current(0), "Idle");
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 0.5f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Idle:update", "1:Wave:update"}));
}

TEST_F(AnimatorTest, EveryCallWithoutAControllerWarnsAndChangesNothing) {
    animator->setRuntimeAnimatorController(nullptr);
    LogCapture log;
    animator->setFloat("Speed", 1.0f);
    animator->setTrigger("Jump");
    animator->play("Idle");
    animator->playInFixedTime(0, 0, 0.0f);
    EXPECT_EQ(animator->getInteger("Combo"), 0);
    EXPECT_EQ(animator->getLayerName(0), "");
    // The two setters, the two plays and the two getters warn once each.
    EXPECT_EQ(log.count(LogLevel::Warning), 6u);
    EXPECT_EQ(animator->layerCount(), 0);
    EXPECT_EQ(Animator::evaluatedCount(), 0u);
    // With no controller there is no state to enter, so the step leaves the call list empty.
    Engine::step(0.1f);
    EXPECT_TRUE(takeCalls().empty());
}

// A request made in the middle of an evaluation does not disturb it. Run, just entered, still gets
// its update although a play of Idle is already waiting; the step after that exits Run and enters
// Idle.
TEST_F(AnimatorTest, APlayAskedForInsideEnterIsAppliedAtTheNextEvaluation) {
    run->onEnter = [](Animator& a) { a.play("Idle", 0); };
    Engine::step(0.1f);
    animator->play("Run", 0);
    takeCalls();
    Engine::step(0.1f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Idle:exit", "0:Run:enter", "0:Run:update", "1:Wave:update"}));
    Engine::step(0.1f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Run:exit", "0:Idle:enter", "0:Idle:update", "1:Wave:update"}));
}

// Setting a controller takes its defaults at once, without a step. Combo goes from 7 to 1 with the
// other controller, then to 3 and not back to 7 when the first returns.
TEST_F(AnimatorTest, ASwappedControllerStartsFromItsDefaults) {
    animator->setInteger("Combo", 7);
    Engine::step(0.5f);
    auto other = RuntimeAnimatorController::create("Other");
    // addLayer returns the index of the new layer, which addState uses directly.
    other->addState(other->addLayer("Only"), "Sit", 1.0f);
    other->addInt("Combo", 1);
    animator->setRuntimeAnimatorController(other);
    EXPECT_EQ(animator->layerCount(), 1);
    EXPECT_EQ(animator->getInteger("Combo"), 1);
    animator->setRuntimeAnimatorController(controller);
    EXPECT_EQ(animator->getInteger("Combo"), 3);
    takeCalls();
    Engine::step(0.0f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0:Idle:enter", "1:Wave:enter", "0:Idle:update", "1:Wave:update"}))
        << "no exit: the states of a controller that was set again start afresh";
}

TEST_F(AnimatorTest, UpdateModesAtTimeScaleZero) {
    Time::setTimeScale(0.0f);
    auto& unscaled = *Node::create("ui").addComponent<Animator>();
    // All three animators share one controller, yet each keeps its own state time.
    unscaled.setRuntimeAnimatorController(controller);
    unscaled.setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    unscaled.setSpeed(2.0f);
    auto& physics = *Node::create("body").addComponent<Animator>();
    physics.setRuntimeAnimatorController(controller);
    physics.setUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    // Scaled time advances by 0.25 * 0 = 0 s, so the default and the physics animator stay at 0.
    // The unscaled one ignores the scale and advances by 0.25 * its speed 2 = 0.5 s.
    Engine::step(0.25f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 0.0f);
    EXPECT_FLOAT_EQ(physics.getCurrentAnimatorStateInfo(0).time, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.getCurrentAnimatorStateInfo(0).time, 0.5f);
    Time::setTimeScale(1.0f);
    unscaled.setUpdateMode(static_cast<AnimatorUpdateMode>(INT_MIN)); // any other number: scaled time
    EXPECT_EQ(static_cast<int32_t>(unscaled.updateMode()), INT_MIN);
    // Kept as given, like the update mode above: the setters neither clamp nor refuse a number.
    // Such casts rely on the enums having a fixed underlying type, as an enum class does.
    unscaled.setCullingMode(static_cast<AnimatorCullingMode>(INT_MAX));
    EXPECT_EQ(static_cast<int32_t>(unscaled.cullingMode()), INT_MAX);
    // Time scale is 1 again, so this adds 0.25 * 1 * 2 = 0.5 s to the 0.5 s already there.
    Engine::step(0.25f);
    EXPECT_FLOAT_EQ(unscaled.getCurrentAnimatorStateInfo(0).time, 1.0f);
}

TEST_F(AnimatorTest, ReEnabledAnimatorStartsOverUnlessItKeepsItsState) {
    Engine::step(0.5f);
    animator->setInteger("Combo", 9);
    // Switching off and on with no step between is enough to lose both Combo 9 and the 0.5 s in
    // Idle.
    animator->setEnabled(false);
    animator->setEnabled(true);
    EXPECT_EQ(animator->getInteger("Combo"), 3);
    // A step of 0 s enters the default state again without adding time, so a time of 0 can only
    // come from a restart.
    Engine::step(0.0f);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 0.0f);

    animator->setKeepAnimatorStateOnDisable(true);
    Engine::step(0.5f);
    animator->setInteger("Combo", 9);
    animator->setEnabled(false);
    // Would bring the time to 1 s if a disabled animator were still evaluated.
    Engine::step(0.5f);
    animator->setEnabled(true);
    EXPECT_EQ(animator->getInteger("Combo"), 9);
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(0).time, 0.5f) << "no time passes while disabled";
}

TEST(AnimatorHashTest, HashIsFnv1aAndZeroOnlyForTheEmptyName) {
    EXPECT_EQ(Animator::stringToHash(""), 0);
    // Both expected values are above INT_MAX, so the result is cast to unsigned to compare its
    // bits and not a negative number.
    EXPECT_EQ(static_cast<uint32_t>(Animator::stringToHash("a")), 0xe40c292cu); // published FNV-1a vector
    EXPECT_EQ(static_cast<uint32_t>(Animator::stringToHash("foobar")), 0xbf9cf968u);
    EXPECT_NE(Animator::stringToHash("Base.Idle"), Animator::stringToHash("Idle"));
}

// Mistakes in building a controller throw, unlike the animator's own calls, which warn and carry
// on.
TEST(RuntimeAnimatorControllerTest, RefusesWhatCannotBeAState) {
    auto c = RuntimeAnimatorController::create("c");
    int layer = c->addLayer("Base");
    EXPECT_THROW(c->addLayer("Base"), std::invalid_argument);
    // Base is layer 0, so 1 is the first index past the end.
    EXPECT_THROW(c->addState(1, "A", 1.0f), std::out_of_range);
    EXPECT_THROW(c->addState(layer, "A", -1.0f), std::invalid_argument);
    // NaN compares false with everything, so a check for a length below 0 would not catch it by
    // itself.
    EXPECT_THROW(c->addState(layer, "A", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(c->addState(layer, "A", 1.0f, {nullptr}), std::invalid_argument);
    // The first A to be accepted. Had one of the refused attempts above left a state behind, this
    // call would throw.
    c->addState(layer, "A", 1.0f);
    EXPECT_THROW(c->addState(layer, "A", 1.0f), std::invalid_argument);
    c->addTrigger("T");
    // All kinds of parameter share one set of names, so the trigger T blocks a float called T.
    EXPECT_THROW(c->addFloat("T", 0.0f), std::invalid_argument);
}

} // namespace
