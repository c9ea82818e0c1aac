/*
 * Drives ObjectValueSynchronizer through engine frames and checks which values arrive at the
 * target and which failures are logged. The tests get source and target linkers either from a
 * pattern or from a member name, give them to the synchronizer as running or persistent rules,
 * then change the source between frames. A rule that throws is seen through a LogCapture, where
 * the entry carries the synchronizer as its context. The probe's hook lets a getter change the
 * rules or destroy objects while the rules are being walked. The adapter is read directly first
 * and then as the source of a rule.
 */
#include "objects/object_value_synchronizer.h"

#include "objects/object_simple_adapter.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

// Probes with members by name: a private field of a base class, values of several types, a getter
// that throws, a getter that runs a hook.
class SyncProbeBase : public engine::Behaviour {
    ENGINE_OBJECT(SyncProbeBase)
public:
    static void registerMembers(engine::MemberTable<SyncProbeBase>& table);
    float hidden() const { return m_hidden; }

private:
    // Registered on the base type only, so finding it from a SyncProbe means searching the base
    // types and accepting a private member.
    float m_hidden = 0;
};

class SyncProbe final : public SyncProbeBase {
    ENGINE_OBJECT(SyncProbe)
public:
    static void registerMembers(engine::MemberTable<SyncProbe>& table);
    float value = 0;
    int32_t count = 0;
    double wide = 0;
    engine::Vector3 vector;
    engine::Vector2 flat;
    float failing() const { throw std::runtime_error("getter failed"); }
    // The hook runs before value is read, so a test can act in the middle of a rule's source read,
    // and the result reflects what the hook left behind. With no hook set this equals value.
    float hooked() const {
        if (hook)
            hook();
        return value;
    }
    void nothing() {}
    std::function<void()> hook;
};

// The base pointers link SyncProbe to SyncProbeBase and on to Behaviour; members are registered
// per type, so an inherited name is found only along this chain.
ENGINE_DEFINE_TYPE(SyncProbeBase, {.fullName = "Tests.SyncProbeBase", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(SyncProbe, {.fullName = "Tests.SyncProbe", .base = &SyncProbeBase::staticType})

void SyncProbeBase::registerMembers(engine::MemberTable<SyncProbeBase>& table) {
    table.field("m_hidden", &SyncProbeBase::m_hidden, engine::Access::Private);
}
ENGINE_DEFINE_MEMBERS(SyncProbeBase)

void SyncProbe::registerMembers(engine::MemberTable<SyncProbe>& table) {
    table.field("value", &SyncProbe::value);
    table.field("count", &SyncProbe::count);
    table.field("wide", &SyncProbe::wide);
    table.field("vector", &SyncProbe::vector);
    table.field("flat", &SyncProbe::flat);
    // Registered with a getter only, so failing and hooked serve as sources in these tests and not
    // as targets.
    table.property("failing", &SyncProbe::failing);
    table.property("hooked", &SyncProbe::hooked);
    // Puts a name in the table that exists but holds no value, for the case where a linker must
    // come out null.
    table.method("nothing", &SyncProbe::nothing);
}
ENGINE_DEFINE_MEMBERS(SyncProbe)

namespace {

using engine::Color;
using engine::Node;
using engine::Vector3;
using Rule = ObjectValueSynchronizer::ValuePersistentRule;
using P = Config::NodeValueLinkPattern;

// Fixture with short ways to build images, synchronizers and linkers, so that a test shows mainly
// its order of changes and frames.
class ObjectValueSynchronizerTest : public enginetest::UiTest {
protected:
    // The colour is white apart from alpha, the one channel that the alpha pattern links.
    engine::Image& image(const char* name, float alpha) {
        engine::Image& i = imageNode(name, nullptr, {0, 0}, {10, 10});
        i.setColor(Color(1, 1, 1, alpha));
        return i;
    }
    static void frame() { engine::Engine::step(1.0f / 60); }
    // Adds a new component on each call, so a test calls it once per node and keeps the reference.
    ObjectValueSynchronizer& synchronizerOn(Node& node) { return *node.addComponent<ObjectValueSynchronizer>(); }
    // Leaves both optional parts of the rule empty, so the member is found by target and name
    // alone, without naming a declaring type.
    static Rule member(const engine::Object* target, std::string name) {
        return Rule(target, std::move(name), std::nullopt, std::nullopt);
    }
    // The rule is a local that ends with this call, so the linker must take what it needs from it
    // during creation. The result is null when the name does not resolve to a value.
    static ObjectValueSynchronizer::LinkerPtr linker(const engine::Object* target, std::string name) {
        const Rule rule = member(target, std::move(name));
        return ObjectValueSynchronizer::createRunningLinker(&rule);
    }
};

TEST_F(ObjectValueSynchronizerTest, APatternBindingWritesOnlyWhenTheSourceChanges) {
    engine::Image& source = image("N", 1);
    engine::Image& target = image("S", 1);
    ObjectValueSynchronizer& sync = synchronizerOn(target.node());
    auto pair = ObjectValueSynchronizer::createPatternLinkPair(source.node(), target.node(), P::Float_Graphic_Alpha);
    sync.AddSynchronizeLink(pair.source, pair.target);
    // The first frame settles the rule while both alphas are 1; from then on a write needs a
    // source that differs from the last value read.
    frame();
    source.setColor(Color(1, 1, 1, 0.3f));
    frame();
    EXPECT_EQ(target.color().a, 0.3f);
    // The rule compares the source with its own last reading, 0.3, and not with the target, so 0.9
    // survives two frames until the source moves to 0.5.
    target.setColor(Color(1, 1, 1, 0.9f)); // a direct change stays while the source stays
    frame();
    frame();
    EXPECT_EQ(target.color().a, 0.9f);
    source.setColor(Color(1, 1, 1, 0.5f));
    frame();
    EXPECT_EQ(target.color().a, 0.5f);
    EXPECT_EQ(target.color().r, 1.0f);
}

TEST_F(ObjectValueSynchronizerTest, AComponentDestroyedAfterVerificationDisablesOnlyItsRuleWithOneLoggedFailure) {
    // Objects of the first pass remain in the scene during the second. Both rules of that pass are
    // disabled by then, so they add nothing to the new log.
    for (const bool destroySource : {true, false}) {
        SCOPED_TRACE(destroySource ? "source destroyed" : "target destroyed");
        engine::LogCapture log;
        engine::Image& source = image("N", 0.2f);
        engine::Image& target = image("S", 1);
        engine::Image& other = image("O", 1);
        ObjectValueSynchronizer& sync = synchronizerOn(target.node());
        auto pair = ObjectValueSynchronizer::createPatternLinkPair(source.node(), target.node(), P::Float_Graphic_Alpha);
        auto kept = ObjectValueSynchronizer::createPatternLinkPair(source.node(), other.node(), P::Float_Graphic_Alpha);
        // The rule that will lose its target is added before the kept one, so the kept rule's
        // later write shows that the walk went on past the failure.
        sync.AddSynchronizeLink(pair.source, pair.target);
        sync.AddSynchronizeLink(kept.source, kept.target);
        frame();
        EXPECT_EQ(target.color().a, 0.2f);
        // A NaN read twice counts as unchanged: a direct change of the target stays.
        source.setColor(Color(1, 1, 1, std::numeric_limits<float>::quiet_NaN()));
        frame();
        EXPECT_TRUE(std::isnan(target.color().a));
        target.setColor(Color(1, 1, 1, 0.7f));
        frame();
        EXPECT_EQ(target.color().a, 0.7f);
        source.setColor(Color(1, 1, 1, 0.4f));
        frame();
        EXPECT_EQ(target.color().a, 0.4f);

        engine::Object::destroyImmediate(destroySource ? static_cast<engine::Object*>(&source)
                                                       : static_cast<engine::Object*>(&target));
        // A read is enough to meet a destroyed source, so no change is needed here. A destroyed
        // target is met only by a write, which is why the other branch changes the source first.
        if (destroySource)
            frame();
        else {
            other.setColor(Color(1, 1, 1, 1)); // the kept rule is unchanged; it writes nothing
            source.setColor(Color(1, 1, 1, 0.6f)); // the rule reads, then its write meets the destroyed target
            frame();
            EXPECT_EQ(other.color().a, 0.6f);
        }
        // One more frame shows that the failed rules stay disabled: the count below would grow if
        // they were tried again.
        frame();
        const size_t expected = destroySource ? 2u : 1u; // without its source, the kept rule fails too
        ASSERT_EQ(log.count(engine::LogLevel::Exception), expected);
        EXPECT_EQ(log.entries().back().message, "the argument of a value link is a destroyed Image");
        EXPECT_EQ(log.entries().back().context.get(), &sync);
    }
}

// A float rule's own read restarting it, removing it, or destroying the source of the next rule,
// in a frame where the rules run from the frame's plan.
TEST_F(ObjectValueSynchronizerTest, AFloatRuleWhoseReadChangesTheRulesOrDestroysASourceLeavesTheOthersSound) {
    enum class Action { Restart, Remove, DestroyNextSource };
    // Each row pairs an action taken inside the first rule's read with its expected effect on the
    // second rule in that same frame.
    const struct {
        Action action;
        const char* failure; // the one logged failure, or none
        // The next target is set to 1 before the frame, so 1 means that nothing was written, while
        // 0.6 is the changed value of the next source.
        float nextAfterFrame; // the next rule's target after the frame of the action
    } cases[] = {
        {Action::Restart, nullptr, 0.6f},
        {Action::Remove, "Collection was modified", 1.0f}, // the walk stops before the next rule
        {Action::DestroyNextSource, "the argument of a value link is a destroyed Image", 1.0f},
    };
    // The getter goes through hooked(), so reading this link runs the probe's hook in the middle
    // of the walk.
    const auto probeValue = NativeWidgetMethod::LinkFunction<SyncProbe, float>(
        [](SyncProbe* p, float v) { p->value = v; }, [](SyncProbe* p) { return p->hooked(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        engine::LogCapture log;
        Node& probeNode = Node::create("probe");
        SyncProbe& probe = *probeNode.addComponent<SyncProbe>();
        probe.value = 0.5f;
        engine::Image& target = image("S", 1);
        engine::Image& nextSource = image("N", 0.2f);
        engine::Image& nextTarget = image("T", 1);
        ObjectValueSynchronizer& sync = synchronizerOn(target.node());
        // The pair is put together by hand: the source reads the probe and the target writes the
        // image's alpha.
        const ObjectValueSynchronizer::RunningLinkPair own{
            probeValue(probeNode), NativeWidgetMethod::valueLinkCreator(P::Float_Graphic_Alpha)(target.node())};
        auto next = ObjectValueSynchronizer::createPatternLinkPair(nextSource.node(), nextTarget.node(),
                                                                   P::Float_Graphic_Alpha);
        sync.AddSynchronizeLink(own.source, own.target);
        sync.AddSynchronizeLink(next.source, next.target);
        // Two quiet frames get the rules past their start, so the action below falls in an
        // ordinary running frame.
        frame();
        frame();
        ASSERT_EQ(target.color().a, 0.5f);
        ASSERT_EQ(nextTarget.color().a, 0.2f);

        // The flag is set before the action, so a repeated read cannot act twice. It is held by
        // value, so the hook still returns at once in later passes of the loop, when the locals it
        // refers to are gone.
        probe.hook = [&, done = false]() mutable {
            if (std::exchange(done, true))
                return;
            switch (c.action) {
            case Action::Restart: sync.AddSynchronizeLink(own.source, own.target); break;
            case Action::Remove: sync.RemoveSynchronizeLink(own.source, own.target); break;
            case Action::DestroyNextSource: engine::Object::destroyImmediate(&nextSource); break;
            }
        };
        probe.value = 0.25f; // the read that acts is a change, written all the same
        // Moves the target away from 0.2, so that a write by the next rule can be told from no
        // write at all.
        nextTarget.setColor(Color(1, 1, 1, 1));
        if (c.action != Action::DestroyNextSource)
            nextSource.setColor(Color(1, 1, 1, 0.6f));
        frame();
        // The first rule finishes its own write in all three cases, even when its read has just
        // removed it from the list.
        EXPECT_EQ(target.color().a, 0.25f);
        EXPECT_EQ(nextTarget.color().a, c.nextAfterFrame);
        EXPECT_EQ(log.count(engine::LogLevel::Exception), c.failure ? 1u : 0u); // in that frame
        frame();
        // A second change tests which rules are still alive: the removed one leaves 0.25 in place,
        // the other two carry 0.75 across.
        probe.value = 0.75f;
        frame();
        EXPECT_EQ(target.color().a, c.action == Action::Remove ? 0.25f : 0.75f);
        if (c.action == Action::Remove)
            EXPECT_EQ(nextTarget.color().a, 0.6f); // the next frame walks the changed list
        ASSERT_EQ(log.count(engine::LogLevel::Exception), c.failure ? 1u : 0u);
        if (c.failure) {
            EXPECT_EQ(log.count(engine::LogLevel::Exception, c.failure), 1u);
            EXPECT_EQ(log.entries().back().context.get(), &sync);
        }
    }
}

// Four rules are added in a fixed order, and the later checks rely on their indexes: 0 has no
// source, 1 mixes types, 2 throws and 3 works.
TEST_F(ObjectValueSynchronizerTest, PairsThatFailVerificationAreDisabledSilentlyAndAFailingGetterOnlyItsRule) {
    engine::LogCapture log;
    engine::Image& target = image("S", 1);
    Node& bare = Node::create("no graphic");
    Node& probeNode = Node::create("probe");
    SyncProbe& probe = *probeNode.addComponent<SyncProbe>();
    probe.value = 2.5f;
    ObjectValueSynchronizer& sync = synchronizerOn(target.node());

    // A source without the pattern's component, a float to an integer, a throwing getter, and a
    // working rule after them.
    auto missing = ObjectValueSynchronizer::createPatternLinkPair(bare, target.node(), P::Float_Graphic_Alpha);
    // A node without the needed component gives a null linker and no exception. The pair is still
    // added and takes up index 0.
    EXPECT_EQ(missing.source, nullptr);
    sync.AddSynchronizeLink(missing.source, missing.target);
    sync.AddSynchronizeLink(linker(&probe, "value"),
                            linker(&probe, "count"));
    sync.AddSynchronizeLink(linker(&probe, "failing"),
                            linker(&probe, "value"));
    // Only the target linker of this pair is used; the probe node has no graphic, so the source
    // comes from the probe's value by name below.
    auto working = ObjectValueSynchronizer::createPatternLinkPair(probeNode, target.node(), P::Float_Graphic_Alpha);
    sync.AddSynchronizeLink(
        linker(&probe, "value"), working.target);
    // Three frames with a single logged failure show that the throwing rule runs once and is then
    // left out.
    for (int i = 0; i < 3; ++i)
        frame();
    // The alpha arrives as 2.5, so neither the link nor the colour limits it to the range 0 to 1.
    EXPECT_EQ(target.color().a, 2.5f);
    EXPECT_EQ(probe.count, 0);
    ASSERT_EQ(log.count(engine::LogLevel::Exception), 1u);
    EXPECT_EQ(log.entries().back().message, "getter failed");
    EXPECT_EQ(log.entries().back().context.get(), &sync);

    // Adding the same two linkers again enables the failed rule once more; new linkers add a rule.
    ObjectValueSynchronizer::LinkerPtr source, targetLinker;
    // Index 2 is the throwing rule, since the two rules that never passed verification still
    // count.
    ASSERT_TRUE(sync.SeekSynchronizeLink(2, source, targetLinker));
    // A rule is recognised by its two linker objects, so this restarts the existing entry and the
    // count stays 4. It fails again in the next frame, giving the second log entry.
    sync.AddSynchronizeLink(source, targetLinker);
    EXPECT_EQ(sync.synchronizeLinkCount(), 4);
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Exception), 2u);
    // The member is the same but the source linker is a new object, so this counts as a fifth
    // rule.
    sync.AddSynchronizeLink(linker(&probe, "failing"),
                            targetLinker);
    EXPECT_EQ(sync.synchronizeLinkCount(), 5);

    // Valid indexes are 0 to 4, which makes 5 the first one past the end. A failed seek also
    // clears both outputs, which still held linkers on entering the loop.
    for (int32_t index : {-1, 5, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(sync.SeekSynchronizeLink(index, source, targetLinker));
        EXPECT_EQ(source, nullptr);
        EXPECT_EQ(targetLinker, nullptr);
    }
    // Removing by a bad index throws, unlike seeking, which returns false.
    EXPECT_THROW(sync.RemoveSynchronizeLinkAt(5), std::out_of_range);
    // Taking out the last entry leaves the indexes below it as they were, so the throwing rule is
    // still at 2. Five rules less these two removals gives 3.
    sync.RemoveSynchronizeLinkAt(4);
    ASSERT_TRUE(sync.SeekSynchronizeLink(2, source, targetLinker));
    sync.RemoveSynchronizeLink(source, targetLinker);
    EXPECT_EQ(sync.synchronizeLinkCount(), 3);
    sync.RemoveAllSynchronizeLinks();
    EXPECT_EQ(sync.synchronizeLinkCount(), 0);
}

// Persistent rules name their members and are resolved when the synchronizer runs, so the checks
// cover name lookup first and then how long a resolved or failed rule is remembered.
TEST_F(ObjectValueSynchronizerTest, PersistentRulesResolveMembersByNameAndStartAgainWhenTheCacheIsDropped) {
    Node& node = Node::create("probe");
    SyncProbe& probe = *node.addComponent<SyncProbe>();
    probe.value = 4;
    ObjectValueSynchronizer& sync = synchronizerOn(node);
    // Private field of the base class, written from value; an empty name and a method resolve to none.
    EXPECT_NE(linker(&probe, "m_hidden"), nullptr);
    EXPECT_EQ(linker(&probe, ""), nullptr);
    EXPECT_EQ(linker(&probe, "nothing"), nullptr);
    EXPECT_EQ(ObjectValueSynchronizer::createRunningLinker(nullptr), nullptr);
    const Rule typed(&probe, "m_hidden", std::string("SyncProbe"), std::nullopt); // not declared there
    EXPECT_EQ(ObjectValueSynchronizer::createRunningLinker(&typed), nullptr);
    // The one usable pair stands between two that cannot resolve, which shows that an unresolved
    // rule does not stop the ones after it.
    sync.resetPersistentList(std::vector<ObjectValueSynchronizer::PersistentRulePair>{
        {member(&probe, ""), member(&probe, "value")},
        {member(&probe, "value"), member(&probe, "m_hidden")},
        {member(&probe, "nothing"), member(&probe, "value")},
    });
    frame();
    EXPECT_EQ(probe.hidden(), 4.0f);
    probe.value = 6;
    frame();
    EXPECT_EQ(probe.hidden(), 6.0f);
    // Rules that do not resolve are skipped but stay in the list.
    EXPECT_EQ(sync.persistentList().size(), 3u);

    // A failed persistent rule stays disabled until the cache is dropped: by setDirty, on quit, on wake.
    engine::LogCapture log;
    sync.resetPersistentList(std::vector<ObjectValueSynchronizer::PersistentRulePair>{
        {member(&probe, "failing"), member(&probe, "value")}});
    // The second frame logs nothing more, because the failure is remembered along with the
    // resolved rule.
    frame();
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Exception, "getter failed"), 1u);
    // Each of the three resets allows one more attempt, so the total goes from 1 to 4. The second
    // frame after awake adds none.
    sync.setDirty();
    frame();
    sync.onApplicationQuit();
    frame();
    sync.awake();
    frame();
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Exception, "getter failed"), 4u);
    // Passing no list leaves an empty one, not the previous rules.
    sync.resetPersistentList(std::nullopt);
    EXPECT_TRUE(sync.persistentList().empty());
}

TEST_F(ObjectValueSynchronizerTest, ARuleListChangedInsideAGetterStopsTheWalkAndTheNextFrameWalksTheNewList) {
    engine::LogCapture log;
    Node& node = Node::create("probe");
    SyncProbe& probe = *node.addComponent<SyncProbe>();
    ObjectValueSynchronizer& sync = synchronizerOn(node);
    probe.value = 3;
    bool added = false;
    // Runs while the first rule reads its source, so the list grows during the walk. The flag
    // limits this to the first read; otherwise each frame would add 64 more rules and stop again.
    probe.hook = [&] {
        if (added)
            return;
        added = true;
        for (int i = 0; i < 64; ++i) // enough to move the list's storage
            sync.AddSynchronizeLink(linker(&probe, "value"),
                                    linker(&probe, "vector"));
    };
    sync.AddSynchronizeLink(linker(&probe, "hooked"),
                            linker(&probe, "value"));
    sync.AddSynchronizeLink(linker(&probe, "value"),
                            linker(&probe, "m_hidden"));
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Exception, "Collection was modified"), 1u);
    EXPECT_EQ(log.entries().back().context.get(), &sync);
    EXPECT_EQ(probe.hidden(), 0.0f); // the walk stopped before the second rule
    // The hook now returns at once, so the walk reaches the second rule and copies 3 into
    // m_hidden. The 64 added rules link a float to a vector, fail verification silently and log
    // nothing.
    frame();
    EXPECT_EQ(probe.hidden(), 3.0f);
    // The 2 original rules plus the 64 added by the hook.
    EXPECT_EQ(sync.synchronizeLinkCount(), 66);
    EXPECT_EQ(log.count(engine::LogLevel::Exception), 1u);
}

TEST_F(ObjectValueSynchronizerTest, TransformBindingsFollowTheWorldValuesAndScaleFollowsUnderParents) {
    Node& source = Node::create("N");
    source.transform().setPosition({1, 2, 3});
    source.transform().setLocalScale({3, 3, 3});
    source.transform().setLocalEulerAngles({0, 0, 90});
    Node& parent = Node::create("parent");
    parent.transform().setLocalScale({2, 2, 2});
    Node& target = Node::create("S", &parent);
    ObjectValueSynchronizer& sync = synchronizerOn(target);
    // The first pass adds the position link and the second the rotation link, both to the same
    // synchronizer.
    for (bool rotation : {false, true}) {
        auto pair = ObjectValueSynchronizer::createTransformLinkPair(source, target, rotation);
        sync.AddSynchronizeLink(pair.source, pair.target);
    }
    auto scale = ObjectValueSynchronizer::createScaleLinkPair(source, target);
    sync.AddSynchronizeLink(scale.source, scale.target);
    frame();
    // World positions match although the parent doubles local offsets: the target's local position
    // has to become (0.5, 1, 1.5).
    EXPECT_EQ(target.transform().position(), Vector3(1, 2, 3));
    EXPECT_NEAR(target.transform().eulerAngles().z, 90.0f, 1e-3f);
    // The local scale is the source's world scale divided by the parent's, 3 / 2 = 1.5 on each
    // axis, which brings the target's world scale back to 3.
    EXPECT_EQ(target.transform().localScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(target.transform().lossyScale(), Vector3(3, 3, 3));

    // A parent scale of 0 on x leaves nothing to divide by, so x keeps its earlier 1.5, while y
    // and z become 4 / 1 = 4.
    parent.transform().setLocalScale({0, 1, 1});
    source.transform().setLocalScale({4, 4, 4});
    frame();
    EXPECT_EQ(target.transform().localScale(), Vector3(1.5f, 4, 4));
}

TEST_F(ObjectValueSynchronizerTest, TheAdapterShiftsItsSourceByTheMatrixAndItsPropertiesAreLinkable) {
    Node& node = Node::create("adapter");
    SyncProbe& probe = *node.addComponent<SyncProbe>();
    ObjectSimpleAdapter& adapter = *node.addComponent<ObjectSimpleAdapter>();
    probe.vector = {2, 3, 4};
    adapter.resetPersistentRule({member(&probe, "vector"), engine::Matrix4x4::identity()});
    // A three-component source is extended with w = 1, and the identity matrix leaves it
    // unchanged.
    EXPECT_EQ(adapter.vector4D(), engine::Vector4(2, 3, 4, 1));
    EXPECT_EQ(adapter.SingleW(), 1.0f);
    EXPECT_EQ(adapter.Vector2D(), engine::Vector2(2, 3));
    EXPECT_EQ(adapter.color(), Color(2, 3, 4, 1));

    // First row (0, 0.5, 0, 0.1) over a two-component source (1, 0.8).
    engine::Matrix4x4 shift = engine::Matrix4x4::identity();
    shift.at(0, 0) = 0;
    shift.at(0, 1) = 0.5f;
    shift.at(0, 3) = 0.1f;
    probe.flat = {1, 0.8f};
    adapter.resetPersistentRule({member(&probe, "flat"), shift});
    // x is the first row times (1, 0.8, 0, 1): 0 * 1 + 0.5 * 0.8 + 0.1 * 1 = 0.5. The last column
    // acts as an offset because w is 1.
    EXPECT_NEAR(adapter.SingleX(), 0.5f, 1e-6f);

    // Exact types only: a double has no conversion; integers convert; no source gives (0, 0, 0, 1).
    probe.wide = 5;
    adapter.resetPersistentRule({member(&probe, "wide"), engine::Matrix4x4::identity()});
    EXPECT_EQ(adapter.vector3D(), Vector3(0, 0, 0));
    EXPECT_EQ(adapter.SingleW(), 1.0f);
    probe.count = 7;
    adapter.resetPersistentRule({member(&probe, "count"), engine::Matrix4x4::identity()});
    EXPECT_EQ(adapter.IntegerX(), 7);
    EXPECT_EQ(adapter.SingleX(), 7.0f);
    adapter.resetPersistentRule({member(&probe, "value"), engine::Matrix4x4::identity()});
    // The conversion to an integer cuts toward zero, so -2.7 gives -2. NaN gives 0, and values
    // beyond the int32 range, such as 3e9 or an infinity, stop at the nearest limit.
    for (auto [x, integer] : {std::pair{-2.7f, -2}, std::pair{std::numeric_limits<float>::quiet_NaN(), 0},
                              std::pair{std::numeric_limits<float>::infinity(), INT_MAX},
                              std::pair{-std::numeric_limits<float>::infinity(), INT_MIN},
                              std::pair{3e9f, INT_MAX}}) {
        // No frame runs between the change and the check, so the adapter reads its source at the
        // time of the call.
        probe.value = x;
        EXPECT_EQ(adapter.IntegerX(), integer) << x;
    }
    adapter.resetPersistentRule({member(&probe, "no such"), engine::Matrix4x4::identity()});
    EXPECT_EQ(adapter.vector4D(), engine::Vector4(0, 0, 0, 1));

    // A synchronizer rule reads the adapter's properties by name: the y of a position drives alpha.
    probe.vector = {0, 0.4f, 0};
    shift = engine::Matrix4x4::identity();
    shift.at(0, 0) = 0;
    // x becomes twice the source's y, so 0.4 arrives as an alpha of 0.8.
    shift.at(0, 1) = 2;
    adapter.resetPersistentRule({member(&probe, "vector"), shift});
    engine::Image& target = image("S", 1);
    ObjectValueSynchronizer& sync = synchronizerOn(target.node());
    // The image is paired with itself just to obtain an alpha target linker; the source half is
    // not used.
    auto alpha = ObjectValueSynchronizer::createPatternLinkPair(target.node(), target.node(), P::Float_Graphic_Alpha);
    sync.AddSynchronizeLink(linker(&adapter, "SingleX"),
                            alpha.target);
    frame();
    EXPECT_NEAR(target.color().a, 0.8f, 1e-6f);
    for (const char* name : {"vector4D", "vector3D", "Vector2D", "SingleY", "SingleZ", "SingleW", "color", "IntegerX"})
        EXPECT_NE(linker(&adapter, name), nullptr) << name;
}

// Calls update() directly instead of stepping the engine, so the count covers the synchronizer's
// own work on 20 rules and not the rest of a frame.
TEST_F(ObjectValueSynchronizerTest, AFrameWithNoChangeAllocatesNothing) {
    ObjectValueSynchronizer& sync = synchronizerOn(Node::create("host"));
    std::vector<engine::Image*> sources;
    for (int i = 0; i < 20; ++i) {
        sources.push_back(&image("N", 0.5f));
        engine::Image& target = image("S", 1);
        auto pair = ObjectValueSynchronizer::createPatternLinkPair(sources.back()->node(), target.node(),
                                                                   P::Float_Graphic_Alpha);
        sync.AddSynchronizeLink(pair.source, pair.target);
    }
    // The first update does the setup and writes 0.5 over each target's 1, so it stays outside the
    // count. The two counted updates find every source unchanged.
    sync.update();
    nh::test::startCountingAllocations();
    sync.update();
    sync.update();
    EXPECT_EQ(nh::test::stopCountingAllocations(), 0);
}

} // namespace
