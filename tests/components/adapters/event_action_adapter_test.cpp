/*
 * Checks a component whose methods write assets, colours and animator states into other components
 * of its own node. Each test builds nodes in code, calls the adapter or steps the engine, and
 * reads the outcome from the neighbouring component, the animator's call log or a LogCapture.
 * FakeModelHost takes the model side, so a test decides which controller appears on the animator.
 * The last tests turn to rules attached to an animator state, string flags kept by index, and a
 * reset on waking. Where waking matters, the node is made inactive before components are added, so
 * that their fields can be filled in first.
 */
#include "components/adapters/animation_state_flag.h"
#include "components/adapters/event_action_adapter.h"
#include "components/adapters/state_machine_set_flag.h"
#include "components/core/sprite_frame_controller.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace engine;

// A model host that puts a chosen controller on the node's animator when asked.
class FakeModelHost final : public Behaviour, public IModelController {
    ENGINE_OBJECT(FakeModelHost)
public:
    // Throws instead of returning something made up, so a test that comes to depend on the
    // parameter source fails at once.
    RuntimeModelImplement::ModelParameterSource& parameterSource() override { throw std::logic_error("unused"); }
    std::shared_ptr<RuntimeModelImplement> runtimeImplement() override { return nullptr; }
    std::shared_ptr<ModelDataAsset> modelAsset() const override { return m_asset; }
    void setModelAsset(std::shared_ptr<ModelDataAsset> asset) override { m_asset = std::move(asset); }
    // Listeners are not kept: changing the asset or the controller on this fake notifies nobody,
    // and tests must call the adapter themselves.
    EventBase::ListenerId addOnRuntimeImplementChanged(ImplementChanged::Listener) override { return 0; }
    bool removeOnRuntimeImplementChanged(EventBase::ListenerId) override { return false; }
    bool updateAnimation(bool isEnable) override {
        ++updates;
        lastEnable = isEnable;
        auto* animator = getComponent<Animator>();
        if (animator == nullptr)
            return false;
        // Assigned only when it differs, so a host that keeps its controller leaves the animator
        // untouched. The result is true in both cases and also when the controller is null; only a
        // missing animator gives false.
        if (animator->runtimeAnimatorController() != controller)
            animator->setRuntimeAnimatorController(controller);
        return true;
    }
    std::shared_ptr<ModelDataAsset> m_asset;
    std::shared_ptr<RuntimeAnimatorController> controller;
    int updates = 0;
    bool lastEnable = false;
};
ENGINE_DEFINE_TYPE(FakeModelHost, {.fullName = "FakeModelHost",
                                   .base = &Behaviour::staticType,
                                   .interfaces = {&IModelController::staticType}})

namespace {

// Each call builds its own texture and sprite, since the tests tell assets apart by address.
std::shared_ptr<Sprite> makeSprite() { return Sprite::create(Texture2D::create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}); }

// "Idle" is added first and is therefore the state a fresh animator enters; tests ask for "Run" so
// that a requested play can't be mistaken for the default. Controllers from two calls have the
// same states but are different objects, which is what the refresh test compares.
std::shared_ptr<RuntimeAnimatorController> twoStates(const std::string& name) {
    auto c = RuntimeAnimatorController::create(name);
    c->addLayer("Base");
    c->addState(0, "Idle", 1.0f);
    c->addState(0, "Run", 1.0f);
    return c;
}

class EventActionAdapterTest : public enginetest::EngineTest {};

// One table drives all the asset setters. For each row the right kind must arrive as the very same
// object, and a wrong kind must empty the slot rather than leave the earlier asset in place.
TEST_F(EventActionAdapterTest, AssetKindsFillTheirSlotAndWrongKindsClearIt) {
    auto sprite = makeSprite();
    auto texture = Texture2D::create(2, 2);
    auto renderTexture = RenderTexture::create(RenderTextureDescriptor{.width = 2, .height = 2});
    auto material = Material::create(Shader::add("Test/Adapter"));
    auto model = TextureModelDataAsset::create(texture, TextureBasedCommonContract{}, nullptr);
    auto frames = SpriteFrames::create(SpriteFrames::FrameList{{sprite, 1.0f}});

    Node& ui = Node::create("ui");
    auto* image = ui.addComponent<Image>();
    auto* uiAdapter = ui.addComponent<EventActionAdapter>();
    Node& raw = Node::create("raw");
    auto* rawImage = raw.addComponent<RawImage>();
    auto* rawAdapter = raw.addComponent<EventActionAdapter>();
    Node& scene = Node::create("scene");
    auto* host = scene.addComponent<FakeModelHost>();
    auto* controller = scene.addComponent<SpriteFramesForSprite>();
    auto* sceneAdapter = scene.addComponent<EventActionAdapter>();

    // The getter returns a plain Object pointer so that sprites, textures, materials and model
    // assets can all be compared by address in one loop.
    struct Row {
        const char* name;
        std::function<void(const std::shared_ptr<Object>&)> set;
        std::function<const Object*()> read;
        std::shared_ptr<Object> right, wrong;
    };
    // The raw image has two rows because its slot takes both a 2D texture and a render texture.
    // The wrong assets are real objects of another kind, not null, so they exercise the type
    // check; null is tried separately in the loop.
    const Row rows[] = {
        {"sprite", [&](auto& t) { uiAdapter->setAssetAsImageSprite(t); }, [&] { return image->sprite().get(); },
         sprite, texture},
        {"override sprite", [&](auto& t) { uiAdapter->setAssetAsImageOverrideSprite(t); },
         [&] { return image->overrideSprite().get(); }, sprite, material},
        {"2D texture", [&](auto& t) { rawAdapter->setAssetAsRawImageTexture(t); },
         [&] { return rawImage->texture().get(); }, texture, sprite},
        {"render texture", [&](auto& t) { rawAdapter->setAssetAsRawImageTexture(t); },
         [&] { return rawImage->texture().get(); }, renderTexture, material},
        {"material", [&](auto& t) { uiAdapter->setAssetAsGraphicMaterial(t); },
         [&] { return image->material().get(); }, material, texture},
        {"model asset", [&](auto& t) { sceneAdapter->setAssetAsModelControllerModel(t); },
         [&] { return host->modelAsset().get(); }, model, texture},
        {"frames", [&](auto& t) { sceneAdapter->setAssetAsSpriteFrameControllerFrames(t); },
         [&] { return controller->spriteFrames().get(); }, frames, sprite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.set(row.right);
        EXPECT_EQ(row.read(), row.right.get());
        row.set(row.wrong);
        // This holds for the material row too: the default material shown after clearing is not
        // the one that was set.
        EXPECT_NE(row.read(), row.right.get());
        if (std::string(row.name) != "material") // a graphic without a material shows the default one
            EXPECT_EQ(row.read(), nullptr);
        // The slot is filled again before null is passed; it is already empty after the wrong
        // kind, and the null check would otherwise prove nothing.
        row.set(row.right);
        row.set(nullptr);
        if (std::string(row.name) != "material")
            EXPECT_EQ(row.read(), nullptr);
    }

    // Frames set by the adapter start from the beginning, not from where the old ones were.
    auto other = SpriteFrames::create(SpriteFrames::FrameList{{makeSprite(), 1.0f}, {makeSprite(), 1.0f}});
    sceneAdapter->setAssetAsSpriteFrameControllerFrames(other);
    // The progress is moved off its beginning first, or the check after the swap would pass
    // without any reset having taken place.
    controller->resetProgress(ObjectFrame::Progress{1, 0.5f}, false);
    sceneAdapter->setAssetAsSpriteFrameControllerFrames(frames);
    EXPECT_EQ(controller->progress(), ObjectFrame::Progress::begin);

    // Missing components: nothing happens and nothing fails.
    Node& bare = Node::create("bare");
    auto* bareAdapter = bare.addComponent<EventActionAdapter>();
    // Capturing starts after the node is built, so an empty log means that none of the calls below
    // wrote even a warning about the component they did not find.
    LogCapture log;
    bareAdapter->setAssetAsImageSprite(sprite);
    bareAdapter->setAssetAsRawImageTexture(texture);
    bareAdapter->setAssetAsGraphicMaterial(material);
    bareAdapter->setAssetAsModelControllerModel(model);
    bareAdapter->setAssetAsSpriteFrameControllerFrames(frames);
    bareAdapter->setGraphicColor(Color{1, 0, 0, 1});
    bareAdapter->updateAnimatorForModelControler();
    bareAdapter->updateAnimatorDefaultByStateForModelControler("Run");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(EventActionAdapterTest, NodeEngineAndLogOperations) {
    Node& n = Node::create("n");
    auto* image = n.addComponent<Image>();
    auto* adapter = n.addComponent<EventActionAdapter>();
    adapter->setGraphicColor(Color{0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(image->color(), (Color{0.25f, 0.5f, 0.75f, 1}));
    adapter->setSystemTimeScale(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    LogCapture log;
    // The text holds format placeholders on purpose. It must be logged as plain data; passed on as
    // a format string, "{0}" and "{}" would be replaced or rejected.
    adapter->doDebugLog("braces {0} {} stay");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries()[0].message, "braces {0} {} stay");
    n.addComponent<DebugLogger>()->PrintLog("printed");
    EXPECT_EQ(log.entries().back().message, "printed");

    // The argument is inverted compared with setActive: true switches the node off. The second
    // call shows that the adapter still works while its own node is inactive and can switch it on
    // again.
    adapter->setGameObjectInactive(true);
    EXPECT_FALSE(n.activeSelf());
    adapter->setGameObjectInactive(false);
    EXPECT_TRUE(n.activeSelf());
}

TEST_F(EventActionAdapterTest, ModelRefreshPlaysTheStateOnlyForAnotherController) {
    Node& n = Node::create("model");
    auto* animator = n.addComponent<Animator>();
    auto* host = n.addComponent<FakeModelHost>();
    auto* adapter = n.addComponent<EventActionAdapter>();
    auto first = twoStates("first");
    // The animator and the host start with the same controller, so the first refresh has nothing
    // to change.
    animator->setRuntimeAnimatorController(first);
    host->controller = first;
    // Drops whatever the setup recorded, so that the log below holds only what the adapter caused.
    animator->clearCallLog();

    adapter->updateAnimatorDefaultByStateForModelControler("Run");
    EXPECT_EQ(host->updates, 1);
    EXPECT_TRUE(host->lastEnable);
    EXPECT_TRUE(animator->callLog().empty()); // same controller: nothing restarted

    // A different object with the same state names: the decision must rest on the controller's
    // identity, not on whether "Run" can be found.
    host->controller = twoStates("second");
    adapter->updateAnimatorDefaultByStateForModelControler("Run");
    ASSERT_EQ(animator->callLog().size(), 1u);
    EXPECT_EQ(animator->callLog()[0].kind, AnimatorCall::Kind::Play);
    EXPECT_EQ(animator->callLog()[0].name, "Run");
    EXPECT_TRUE(animator->callLog()[0].taken);

    host->controller = nullptr; // a host that takes the controller away plays nothing
    // The fake still returns true from updateAnimation here, so that result alone can't tell the
    // adapter to stay quiet; it has to notice that the animator was left without a controller.
    animator->clearCallLog();
    adapter->updateAnimatorDefaultByStateForModelControler("Run");
    EXPECT_TRUE(animator->callLog().empty());
}

TEST_F(EventActionAdapterTest, RegisteredEventOnCallAndOnWake) {
    // The two listeners add different amounts, so the total tells which of them ran: 1 after the
    // direct call, then 1 + 10 = 11 after the wake. A repeated direct call would give 12, a
    // repeated wake 21.
    int calls = 0;
    Node& n = Node::create("n");
    auto* adapter = n.addComponent<EventActionAdapter>();
    adapter->registeredEvent().addListener([&] { ++calls; });
    adapter->callReigsteredEvent();
    EXPECT_EQ(calls, 1);

    // Set on an inactive node, so that the event fires when the node wakes.
    Node& sleeping = Node::create("sleeping");
    sleeping.setActive(false);
    auto* woken = sleeping.addComponent<EventActionAdapter>();
    // The flag and the listener must both be in place before setActive(true), because the event is
    // raised during that call.
    woken->m_callRegisteredOnAwake = true;
    woken->registeredEvent().addListener([&] { calls += 10; });
    sleeping.setActive(true);
    EXPECT_EQ(calls, 11);
}

TEST_F(EventActionAdapterTest, DelayDeleteWaitsItsFramesAndIgnoresAGoneTarget) {
    Node& owner = Node::create("owner");
    auto* adapter = owner.addComponent<EventActionAdapter>();
    struct Row {
        int frames;
        int destroyedAfterSteps;
    };
    // A negative wait behaves like 0. The second number is the wait in steps, with 0 standing for
    // no wait; the loop then counts 1, 1, 1 and 3 steps for the four rows.
    for (Row row : {Row{1, 1}, Row{0, 0}, Row{-3, 0}, Row{3, 3}}) {
        SCOPED_TRACE(row.frames);
        Node& target = Node::create("target");
        WeakRef<Node> ref(target);
        adapter->startRoutine(EventActionAdapter::delayDelete(WeakRef<Object>(&target), row.frames));
        int steps = 0;
        // The weak reference turns empty when the node is destroyed. The limit of 10 makes a
        // delete that never comes fail the comparison instead of hanging the test.
        while (ref && steps < 10) {
            Engine::step(0.1f);
            ++steps;
        }
        // Without a wait the destroy is asked for at once and done at the end of the next frame.
        EXPECT_EQ(steps, row.destroyedAfterSteps == 0 ? 1 : row.destroyedAfterSteps);
    }

    // The routine holds its target weakly, so the target may die during the wait. Two steps go
    // past the wait of one frame, which makes sure the routine has reached its delete before the
    // log is checked.
    Node& target = Node::create("target");
    adapter->startRoutine(EventActionAdapter::delayDelete(WeakRef<Object>(&target), 1));
    Object::destroyImmediate(&target);
    LogCapture log;
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(EventActionAdapterTest, StateRulesRunInOrderOnEnterAndExitAndRaiseTheAdapterEvent) {
    auto flags = std::make_shared<StateMachineSetFlag>();
    using O = StateMachineSetFlag::ActiveOccasion;
    flags->booleanFlags = {{O::StateEnter, "b", true}, {O::StateExit, "b", false}};
    // Two enter rules write the same integer. Both are applied in list order, 7 and then 8, so the
    // later one decides the final value.
    flags->integerFlags = {{O::StateEnter, "i", 7}, {O::StateEnter, "i", 8}, {O::StateExit, "i", -1}};
    // For a trigger, true means set and false means reset, unlike the boolean rules, where the
    // flag is the value written.
    flags->triggerFlags = {{O::StateEnter, "t", true}, {O::StateExit, "t", false}};
    flags->callEventActionAdapterOnAnimatorEnter = true;
    auto c = RuntimeAnimatorController::create("c");
    c->addLayer("Base");
    c->addState(0, "Flagged", 1.0f, {flags});
    c->addState(0, "Other", 1.0f);
    c->addBool("b", false);
    c->addInt("i", 0);
    c->addTrigger("t");

    Node& n = Node::create("n");
    auto* animator = n.addComponent<Animator>();
    auto* adapter = n.addComponent<EventActionAdapter>();
    int raised = 0;
    // The check inside the listener fixes the order: the trigger "t" comes from the last group of
    // rules, so when it is already set, the boolean and integer rules have run too.
    adapter->registeredEvent().addListener([&] {
        ++raised;
        EXPECT_TRUE(animator->getBool("t")); // after the rules
    });
    animator->setRuntimeAnimatorController(c);
    animator->clearCallLog();
    Engine::step(0.1f); // enters the default state "Flagged"
    using K = AnimatorCall::Kind;
    // Reduces the log to pairs that can be compared. Play calls are left out because the test
    // makes one itself, and the trigger calls get a fixed 0 since only their kind matters.
    // Booleans show up as 1 or 0, so entering gives SetBool 1, SetInteger 7, SetInteger 8,
    // SetTrigger 0.
    auto kinds = [&] {
        std::vector<std::pair<K, int32_t>> out;
        for (const AnimatorCall& call : animator->callLog())
            if (call.kind != K::Play)
                out.emplace_back(call.kind, call.kind == K::SetTrigger || call.kind == K::ResetTrigger ? 0 : call.intValue);
        return out;
    };
    EXPECT_EQ(kinds(), (std::vector<std::pair<K, int32_t>>{{K::SetBool, 1}, {K::SetInteger, 7}, {K::SetInteger, 8},
                                                           {K::SetTrigger, 0}}));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(animator->getInteger("i"), 8);

    animator->clearCallLog();
    animator->play("Other");
    Engine::step(0.1f);
    EXPECT_EQ(kinds(), (std::vector<std::pair<K, int32_t>>{{K::SetBool, 0}, {K::SetInteger, -1}, {K::ResetTrigger, 0}}));
    // Still 1: the adapter event was requested for entering only, so leaving the state runs its
    // rules without raising it.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(animator->getBool("t"));
}

TEST_F(EventActionAdapterTest, AnimationStateFlagIndices) {
    Node& n = Node::create("n");
    // The first call adds the component to a node that has none, and the second must find that one
    // instead of adding another.
    AnimationStateFlag& flag = AnimationStateFlag::getAnimationStateFlag(n);
    EXPECT_EQ(&AnimationStateFlag::getAnimationStateFlag(n), &flag);
    EXPECT_EQ(flag.getFlag(0), ""); // index equal to the count
    // Writing past the end grows the list: index 3 on an empty list adds three empty entries
    // before the new one, giving a size of 4.
    flag.setFlag(3, "on");
    EXPECT_EQ(flag.FlagList(), (std::vector<std::string>{"", "", "", "on"}));
    EXPECT_EQ(flag.getFlag(3), "on");
    EXPECT_EQ(flag.getFlag(4), "");
    EXPECT_TRUE(flag.isOnFlag("on"));
    EXPECT_FALSE(flag.isOnFlag("off"));

    LogCapture log;
    // Negative indices are ignored without a log entry, for writing as well as for reading.
    // INT_MIN is tried because negating it would overflow.
    flag.setFlag(-1, "neg");
    EXPECT_EQ(flag.getFlag(-1), "");
    EXPECT_EQ(flag.getFlag(INT_MIN), "");
    EXPECT_TRUE(log.entries().empty());
    // An index above kMaxIndex is refused with a warning that names it, which keeps one bad number
    // from allocating a huge list. INT_MAX is tried as well because index + 1 would overflow
    // there. The size stays 4 after both.
    flag.setFlag(1000000, "huge");
    EXPECT_EQ(log.count(LogLevel::Warning, "1000000"), 1u);
    flag.setFlag(INT_MAX, "huge");
    EXPECT_EQ(flag.FlagList().size(), 4u);
    // The limit itself is still a valid index, so the list may hold kMaxIndex + 1 entries.
    flag.setFlag(AnimationStateFlag::kMaxIndex, "last");
    EXPECT_EQ(flag.FlagList().size(), static_cast<size_t>(AnimationStateFlag::kMaxIndex) + 1);
}

TEST_F(EventActionAdapterTest, StateResetOnWakeSetsSpeedAndPlaysAtSeconds) {
    Node& n = Node::create("n");
    // Inactive before the components are added: the reset happens on waking, and the name, offset
    // and speed set below must be there by then.
    n.setActive(false);
    auto* animator = n.addComponent<Animator>();
    animator->setRuntimeAnimatorController(twoStates("c"));
    auto* reset = n.addComponent<AnimatorStateReseter>();
    reset->m_stateName = "Run";
    reset->m_stateOffset = 0.25f;
    reset->m_speedScale = 2.0f;
    animator->clearCallLog();
    n.setActive(true);
    EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
    ASSERT_EQ(animator->callLog().size(), 1u);
    const AnimatorCall& call = animator->callLog()[0];
    // The fixed-time call takes its offset in seconds. A plain Play would read 0.25 as a fraction
    // of the state's length.
    EXPECT_EQ(call.kind, AnimatorCall::Kind::PlayInFixedTime);
    EXPECT_EQ(call.name, "Run");
    EXPECT_EQ(call.layer, 0);
    EXPECT_FLOAT_EQ(call.value, 0.25f);

    // Without a name, or with the flag cleared, nothing happens.
    Node& m = Node::create("m");
    m.setActive(false);
    auto* quiet = m.addComponent<Animator>();
    quiet->setRuntimeAnimatorController(twoStates("c"));
    // Two resetters share one node, each lacking one condition: this one has no state name, the
    // next has a name but its flag is off. One empty call log then covers both cases.
    m.addComponent<AnimatorStateReseter>()->resetOnAwake = true;
    auto* off = m.addComponent<AnimatorStateReseter>();
    off->resetOnAwake = false;
    off->m_stateName = "Run";
    quiet->clearCallLog();
    m.setActive(true);
    EXPECT_TRUE(quiet->callLog().empty());
    EXPECT_FLOAT_EQ(quiet->speed(), 1.0f);
}

} // namespace
