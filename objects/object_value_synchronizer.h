#pragma once

// ObjectValueSynchronizer: a component that keeps values equal to values elsewhere. Every frame it
// runs each of its links: a link (a rule) is a source and a target value linker; the value read
// from the source is written to the target when it changed since the last write.
//
// Rules come from two lists, run in this order every frame:
//   persistent  resolved from the saved pairs of member names (m_persistentRule) into a cache,
//               built when there is none; the cache is dropped on wake, on quit, on an editor
//               reset or validation, by setDirty and by resetPersistentList;
//   variable    added at run time (AddSynchronizeLink), for instance by the bindings below.
//
// Running one rule: a disabled rule is skipped. Its first run verifies the pair (both linkers, a
// readable source, a writable target, both related types, the target's type assignable from the
// source's): a pair that fails is disabled silently; one that passes is read and written at once.
// Later runs write only when the value read is neither the same object as nor equal by value to
// the last written one. A failure while reading or writing disables that rule only and is logged
// once as an exception with the component as context; the other rules go on.
//
// The variable list must not change while the frame walks it (a getter or setter that adds or
// removes a rule): the walk notices the change after that rule and stops with
// SystemUtility::InvalidOperationError, which the engine logs with the component as context; the
// next frame walks the changed list. Nothing dangles: rules are shared with the walk. A rule
// started again (AddSynchronizeLink) or removed inside its own run finishes that run; a removed
// rule and a dropped direct copy are kept until the walk ends.
//
// Cost. A verified rule whose two linkers copy a float directly (two function links of the value
// table) runs from the frame's plan, the variable list side by side: the getter's call and a
// compare, the setter's only on a change. The plan is remade at the start of a frame when a rule
// changed, or an object was destroyed, since it was made; a rule's run that changes either sends
// the rest of that frame's rules the full way (liveness checked in the object table).
//
// Main thread only.

#include "objects/native_widget_links.h"
#include "platform/engine/boxed_value.h"
#include "platform/engine/component.h"
#include "util/object_value_linker.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ObjectValueSynchronizer : public engine::Behaviour {
    ENGINE_OBJECT(ObjectValueSynchronizer)
public:
    using LinkerPtr = std::shared_ptr<ObjectValueLinker>;

    // One side of a persistent link: a member of an object by name.
    class ValuePersistentRule {
    public:
        ValuePersistentRule() = default;
        // memberType: the short name of the one type of the target's chain to look on (absent:
        // every type, most derived first); memberParams: an indexed property's index values
        // (absent: argument types are not compared).
        ValuePersistentRule(const engine::Object* targetObject, std::string memberName,
                            std::optional<std::string> memberType,
                            std::optional<std::vector<engine::BoxedValue>> memberParams)
            : m_targetObject(targetObject), m_memberName(std::move(memberName)), m_memberType(std::move(memberType)),
              m_memberParams(std::move(memberParams)) {}

        const engine::BoxedValue& getMainObject() const { return m_targetObject; }
        void explainRule(std::string& memberName, std::optional<std::string>& memberType,
                         std::optional<std::vector<engine::BoxedValue>>& memberParams) const {
            memberName = m_memberName;
            memberType = m_memberType;
            memberParams = m_memberParams;
        }

    private:
        engine::BoxedValue m_targetObject;
        std::string m_memberName;
        std::optional<std::string> m_memberType;
        std::optional<std::vector<engine::BoxedValue>> m_memberParams;
    };

    struct PersistentRulePair {
        ValuePersistentRule source;
        ValuePersistentRule target;
    };

    struct RunningLinkPair {
        LinkerPtr source;
        LinkerPtr target;
    };

    struct CachedValue {
        engine::BoxedValue value;
    };

    struct ValueLinkRule {
        // A verified, enabled rule whose direct copy has a float source: that source and the last
        // value written (the cached value's number), so that the frame tests it for a change in
        // place. Empty otherwise.
        ObjectValueLinker::DirectCopy::FloatSource floatSource;
        uint64_t aliveAt = 0; // engine::Object::destroyedCount() when its object was last seen alive
        float lastFloat = 0;
        // The two linkers' direct copy, when they offer one (taken with the sides).
        std::shared_ptr<const ObjectValueLinker::DirectCopy> direct;
        RunningLinkPair linkPair;
        std::optional<CachedValue> cachedValue; // none until the first write
        bool isEnable = true;
        // The next run verifies and copies (set again by AddSynchronizeLink; the cached value is
        // then stale until that run).
        bool firstRun = true;
        // The readable and writable sides, taken when the pair passed verification (linkers do
        // not change after they are made).
        std::shared_ptr<const ObjectValueLinker::Fetcher> fetcher;
        std::shared_ptr<const ObjectValueLinker::Putter> putter;
    };

    // Variable links.

    // Exactly these two linker objects already linked: that rule (the first) is enabled again and
    // forgets its last value. Otherwise a new rule is appended.
    void AddSynchronizeLink(LinkerPtr source, LinkerPtr target);
    // Removes every rule of exactly these two linker objects.
    void RemoveSynchronizeLink(const LinkerPtr& source, const LinkerPtr& target);
    // std::out_of_range for an index outside the list.
    void RemoveSynchronizeLinkAt(int32_t index);
    void RemoveAllSynchronizeLinks();
    // The linkers of the rule at index; false with both none outside the list.
    bool SeekSynchronizeLink(int32_t index, LinkerPtr& source, LinkerPtr& target) const;
    int32_t synchronizeLinkCount() const { return int32_t(m_variableRules.size()); }

    // Persistent links.

    std::vector<PersistentRulePair> persistentList() const { return m_persistentRule; }
    void resetPersistentList(std::optional<std::vector<PersistentRulePair>> pairs);
    void setDirty() { m_persistentCache.reset(); }
    // One side resolved: a validated field or property linker, or none (no rule, an empty name, no
    // such member, a method).
    static LinkerPtr createRunningLinker(const ValuePersistentRule* rule);

    // Bindings of the synchronizer's node S to another node N (S follows N).

    // The world position ("position") or rotation ("rotation") of N's transform to S's.
    static RunningLinkPair createTransformLinkPair(engine::Node& source, engine::Node& target, bool rotation);
    // N's world scale to S's: S's local scale is chosen by the global-scale rule so that its world
    // scale follows N's, axis by axis (objects/node_scale.h).
    static RunningLinkPair createScaleLinkPair(engine::Node& source, engine::Node& target);
    // The pattern's value of N to S's (none on a side whose node lacks the component).
    static RunningLinkPair createPatternLinkPair(engine::Node& source, engine::Node& target,
                                                 Config::NodeValueLinkPattern pattern);

    void awake() override { setDirty(); }
    void update() override;
    void onApplicationQuit() override { setDirty(); }
    void onEditorReset() override { setDirty(); }
    void onEditorValidate() override { setDirty(); }

    // The saved persistent pairs (filled from the scene's settings).
    std::vector<PersistentRulePair> m_persistentRule;

private:
    // The variable list as the frame walks it, in its order: for a rule with a float source, that
    // source and the last value, so that an unchanged rule is a read and a compare in place. Made
    // at the start of a frame once a rule changed or an object was destroyed since it was made.
    struct PlannedRule {
        float (*read)(const void* context, void* object) = nullptr; // none: the rule runs fully
        const void* context = nullptr;
        void* object = nullptr;
        const ObjectValueLinker::DirectCopy* direct = nullptr;
        ValueLinkRule* rule = nullptr;
        float lastFloat = 0;
    };

    // destroyed: engine::Object::destroyedCount().
    void runRule(ValueLinkRule& rule, const uint64_t& destroyed);
    void runPlanned(PlannedRule& planned);
    void writePlanned(PlannedRule& planned, float value);
    // Everything of runRule but a float source read in place.
    void runRuleFully(ValueLinkRule& rule);
    // A changed float, written: stored as the rule's last value.
    void storeFloat(ValueLinkRule& rule, float value);
    void disable(ValueLinkRule& rule);
    // Inside a handler: disables the rule and logs the failure with this as context.
    void fail(ValueLinkRule& rule);
    void listChanged();
    void plan(uint64_t destroyed);
    bool planIsCurrent(uint64_t destroyed) const {
        return m_plannedRuleChanges == m_ruleChanges && m_plannedDestroyed == destroyed;
    }

    // Rules removed, and direct copies dropped, while a frame walks the list, kept until the walk
    // ends.
    void retire(std::shared_ptr<ValueLinkRule> rule);
    void retire(std::shared_ptr<const ObjectValueLinker::DirectCopy> copy);

    std::vector<std::shared_ptr<ValueLinkRule>> m_variableRules;
    std::vector<std::shared_ptr<ValueLinkRule>> m_retiredRules;
    std::vector<std::shared_ptr<const ObjectValueLinker::DirectCopy>> m_retiredCopies;
    int32_t m_walks = 0;
    std::shared_ptr<std::vector<ValueLinkRule>> m_persistentCache;
    uint64_t m_variableChanges = 0;
    // Changes of the list or of a rule's state (enabled, started again, given a float source).
    uint64_t m_ruleChanges = 1;
    std::vector<PlannedRule> m_plan;
    uint64_t m_plannedRuleChanges = 0;
    uint64_t m_plannedDestroyed = 0;
};
