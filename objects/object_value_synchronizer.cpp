#include "objects/object_value_synchronizer.h"

#include "objects/node_scale.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "util/collection_walk.h"
#include "util/unity_reflection_utility.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_DEFINE_TYPE(ObjectValueSynchronizer,
                   {.fullName = "ObjectValueSynchronizer", .base = &engine::Behaviour::staticType})

void ObjectValueSynchronizer::AddSynchronizeLink(LinkerPtr source, LinkerPtr target) {
    for (const auto& rule : m_variableRules) {
        if (rule->linkPair.source == source && rule->linkPair.target == target) {
            // The rule's state stays alive: this may run inside the rule's own read or write.
            rule->isEnable = true;
            rule->firstRun = true;
            rule->floatSource = {};
            retire(std::move(rule->direct));
            ++m_ruleChanges;
            return;
        }
    }
    auto rule = std::make_shared<ValueLinkRule>();
    rule->linkPair = {std::move(source), std::move(target)};
    m_variableRules.push_back(std::move(rule));
    listChanged();
}

void ObjectValueSynchronizer::listChanged() {
    ++m_variableChanges;
    ++m_ruleChanges;
}

void ObjectValueSynchronizer::RemoveSynchronizeLink(const LinkerPtr& source, const LinkerPtr& target) {
    const auto removed = std::erase_if(m_variableRules, [&](std::shared_ptr<ValueLinkRule>& rule) {
        if (rule->linkPair.source != source || rule->linkPair.target != target)
            return false;
        retire(std::move(rule));
        return true;
    });
    if (removed > 0)
        listChanged();
}

void ObjectValueSynchronizer::retire(std::shared_ptr<ValueLinkRule> rule) {
    if (m_walks > 0)
        m_retiredRules.push_back(std::move(rule));
}

void ObjectValueSynchronizer::retire(std::shared_ptr<const ObjectValueLinker::DirectCopy> copy) {
    if (m_walks > 0 && copy)
        m_retiredCopies.push_back(std::move(copy));
}

void ObjectValueSynchronizer::RemoveSynchronizeLinkAt(int32_t index) {
    if (index < 0 || size_t(index) >= m_variableRules.size())
        throw std::out_of_range("Synchronize link index out of range: " + std::to_string(index));
    retire(std::move(m_variableRules[size_t(index)]));
    m_variableRules.erase(m_variableRules.begin() + index);
    listChanged();
}

void ObjectValueSynchronizer::RemoveAllSynchronizeLinks() {
    if (m_variableRules.empty())
        return;
    for (std::shared_ptr<ValueLinkRule>& rule : m_variableRules)
        retire(std::move(rule));
    m_variableRules.clear();
    listChanged();
}

bool ObjectValueSynchronizer::SeekSynchronizeLink(int32_t index, LinkerPtr& source, LinkerPtr& target) const {
    if (index < 0 || size_t(index) >= m_variableRules.size()) {
        source = nullptr;
        target = nullptr;
        return false;
    }
    source = m_variableRules[size_t(index)]->linkPair.source;
    target = m_variableRules[size_t(index)]->linkPair.target;
    return true;
}

void ObjectValueSynchronizer::resetPersistentList(std::optional<std::vector<PersistentRulePair>> pairs) {
    m_persistentRule = pairs ? std::move(*pairs) : std::vector<PersistentRulePair>();
    setDirty();
}

ObjectValueSynchronizer::LinkerPtr ObjectValueSynchronizer::createRunningLinker(const ValuePersistentRule* rule) {
    if (rule == nullptr)
        return nullptr;
    std::string name;
    std::optional<std::string> typeName;
    std::optional<std::vector<engine::BoxedValue>> params;
    rule->explainRule(name, typeName, params);
    if (name.empty())
        return nullptr;
    std::vector<const engine::Type*> types;
    if (params) {
        types.reserve(params->size());
        for (const engine::BoxedValue& param : *params)
            types.push_back(UnityReflectionUtility::getTypeOrNull(param));
    }
    const engine::MemberInfo* member = UnityReflectionUtility::FindObjectMember(
        rule->getMainObject(), name,
        params ? std::optional<UnityReflectionUtility::TypeList>(types) : std::nullopt,
        typeName ? std::optional<std::string_view>(*typeName) : std::nullopt, engine::BindingFlags::NonPublic);
    if (member == nullptr)
        return nullptr;
    return ObjectValueLinker::MemberInfoLinker::createFixed(
        rule->getMainObject(), member, params ? std::span<const engine::BoxedValue>(*params) : std::span<const engine::BoxedValue>());
}

namespace {

bool verified(const ObjectValueSynchronizer::RunningLinkPair& pair) {
    if (!pair.source || !pair.target || !pair.source->relatedFetcher() || !pair.target->relatedPutter())
        return false;
    const engine::Type* sourceType = pair.source->getRelatedType();
    const engine::Type* targetType = pair.target->getRelatedType();
    return sourceType != nullptr && targetType != nullptr && targetType->isAssignableFrom(*sourceType);
}

} // namespace

void ObjectValueSynchronizer::disable(ValueLinkRule& rule) {
    rule.isEnable = false;
    rule.floatSource = {};
    ++m_ruleChanges;
}

void ObjectValueSynchronizer::fail(ValueLinkRule& rule) {
    disable(rule);
    try {
        throw;
    } catch (const std::exception& e) {
        engine::Log::exception(e, this);
    } catch (...) {
        engine::Log::unknownException(this);
    }
}

// The fast path, and what it rests on.
//   When a rule runs from the plan: the plan was made, by the outermost walk, with the rule-change
//   count (m_ruleChanges) and the destroyed-object count it still matches at the frame's start;
//   the rule had a float source then (enabled, verified, a direct copy from a float, not started
//   again) and its source object was seen alive. A planned entry's pointers and last value are
//   copies taken then. Every change that could make an entry wrong counts a rule change (the list
//   changing, a rule disabled, started again or given a float source), and the planned loop leaves
//   the plan as soon as either count moves during the walk: the rest of that frame runs the full
//   way (runRule), and the next frame makes a new plan.
//   What keeps a removed rule alive: a rule removed, or a direct copy dropped, while a walk is on
//   (m_walks > 0) is retired, not freed, until the outermost walk ends, so neither a planned entry
//   nor the rule's own run is left pointing at freed memory.
//   How liveness is read: engine::Object::destroyedCount() only grows. A rule's aliveAt is the
//   count when its source object was last seen alive; while the count is unchanged nothing was
//   destroyed, so the object is alive without a look-up; otherwise the object table is asked once
//   and aliveAt moves up.

namespace {

// The float source's object is alive: nothing was destroyed since it was last seen alive, or the
// object table says so.
inline bool seenAlive(ObjectValueSynchronizer::ValueLinkRule& rule, uint64_t destroyed) {
    if (rule.aliveAt == destroyed)
        return true;
    if (!rule.floatSource.alive())
        return false;
    rule.aliveAt = destroyed;
    return true;
}

inline bool sameFloat(float value, float last) { return value == last || (std::isnan(value) && std::isnan(last)); }

} // namespace

inline void ObjectValueSynchronizer::storeFloat(ValueLinkRule& rule, float value) {
    if (rule.floatSource.read == nullptr) // started again by its own read or write
        return;
    rule.cachedValue->value = value;
    rule.lastFloat = value;
}

// A rule with a float source reads it in place and compares; a change is written through the copy
// the source was taken from (kept in hand: the rule may drop it while it runs).
inline void ObjectValueSynchronizer::runRule(ValueLinkRule& rule, const uint64_t& destroyed) {
    try {
        const ObjectValueLinker::DirectCopy::FloatSource& source = rule.floatSource;
        if (source.read != nullptr && seenAlive(rule, destroyed)) {
            const ObjectValueLinker::DirectCopy* direct = rule.direct.get();
            const float value = source.read(source.context, source.object);
            if (sameFloat(value, rule.lastFloat))
                return;
            direct->writeFloat(value);
            storeFloat(rule, value);
            return;
        }
        runRuleFully(rule);
    } catch (...) {
        fail(rule);
    }
}

// The same for a planned rule, which does not touch the rule unless its value changed: a read and a
// compare, in the frame's loop.
[[gnu::always_inline]] inline void ObjectValueSynchronizer::runPlanned(PlannedRule& planned) {
    float value;
    try {
        value = planned.read(planned.context, planned.object);
    } catch (...) {
        fail(*planned.rule);
        return;
    }
    if (!sameFloat(value, planned.lastFloat))
        writePlanned(planned, value);
}

void ObjectValueSynchronizer::writePlanned(PlannedRule& planned, float value) {
    try {
        planned.direct->writeFloat(value);
        storeFloat(*planned.rule, value);
        planned.lastFloat = value;
    } catch (...) {
        fail(*planned.rule);
    }
}

void ObjectValueSynchronizer::plan(uint64_t destroyed) {
    m_plan.resize(m_variableRules.size());
    for (size_t i = 0; i < m_variableRules.size(); ++i) {
        ValueLinkRule& rule = *m_variableRules[i];
        const ObjectValueLinker::DirectCopy::FloatSource& source = rule.floatSource;
        if (source.read != nullptr && seenAlive(rule, destroyed))
            m_plan[i] = {source.read, source.context, source.object, rule.direct.get(), &rule, rule.lastFloat};
        else
            m_plan[i] = {};
    }
    m_plannedRuleChanges = m_ruleChanges;
    m_plannedDestroyed = destroyed;
}

void ObjectValueSynchronizer::runRuleFully(ValueLinkRule& rule) {
    if (!rule.isEnable)
        return;
    if (!rule.firstRun) {
        if (rule.direct) {
            // Also a float source whose object is destroyed: the copy raises the calls' error.
            rule.direct->copyIfChanged(rule.cachedValue->value);
            return;
        }
        if (!rule.fetcher || !rule.putter)
            return;
        engine::BoxedValue value = rule.fetcher->seekValue();
        if (value == rule.cachedValue->value)
            return;
        rule.putter->putValue(value);
        rule.cachedValue->value = std::move(value);
        return;
    }
    const RunningLinkPair& pair = rule.linkPair;
    if (!verified(pair)) {
        disable(rule);
        return;
    }
    rule.fetcher = pair.source->relatedFetcher();
    rule.putter = pair.target->relatedPutter();
    engine::BoxedValue value = rule.fetcher->seekValue();
    rule.putter->putValue(value);
    rule.cachedValue = CachedValue{std::move(value)};
    rule.firstRun = false;
    rule.direct = pair.source->directCopyTo(*pair.target);
    if (const ObjectValueLinker::DirectCopy::FloatSource* source = rule.direct ? rule.direct->floatSource() : nullptr)
        if (const std::optional<float> written = rule.cachedValue->value.tryAs<float>()) {
            rule.floatSource = *source;
            rule.aliveAt = engine::Object::destroyedCount(); // the copy was just made from it alive
            rule.lastFloat = *written;
            ++m_ruleChanges;
        }
}

void ObjectValueSynchronizer::update() {
    // A rule removed, or a direct copy dropped, by a rule's own run stays alive (retired) until
    // the walks end; the walks share what they walk, so a rule that drops the persistent cache or
    // changes the list leaves them alive too.
    struct Walk {
        ObjectValueSynchronizer& self;
        explicit Walk(ObjectValueSynchronizer& s) : self(s) { ++self.m_walks; }
        ~Walk() {
            if (--self.m_walks == 0) {
                self.m_retiredRules.clear();
                self.m_retiredCopies.clear();
            }
        }
    } walk(*this);
    if (!m_persistentCache) {
        auto cache = std::make_shared<std::vector<ValueLinkRule>>();
        cache->reserve(m_persistentRule.size());
        for (const PersistentRulePair& pair : m_persistentRule) {
            ValueLinkRule rule;
            rule.linkPair = {createRunningLinker(&pair.source), createRunningLinker(&pair.target)};
            cache->push_back(std::move(rule));
        }
        m_persistentCache = std::move(cache);
    }
    const uint64_t& destroyed = engine::Object::destroyedCount();
    const std::shared_ptr<std::vector<ValueLinkRule>> persistent = m_persistentCache;
    for (ValueLinkRule& rule : *persistent)
        runRule(rule, destroyed);
    // The plan is made only by the outermost walk, so no walk sees it move.
    if (m_walks == 1 && !planIsCurrent(destroyed))
        plan(destroyed);
    const uint64_t changes = m_variableChanges;
    size_t i = 0;
    if (planIsCurrent(destroyed)) {
        // The plan holds until a rule's run changes a rule (or the list) or destroys an object.
        const uint64_t ruleChanges = m_ruleChanges;
        const uint64_t destroyedThen = destroyed;
        PlannedRule* const planned = m_plan.data();
        const size_t count = m_plan.size();
        for (; i < count && m_ruleChanges == ruleChanges && destroyed == destroyedThen; ++i) {
            if (planned[i].read != nullptr)
                runPlanned(planned[i]);
            else
                runRule(*m_variableRules[i], destroyed);
        }
    }
    for (;; ++i) {
        if (m_variableChanges != changes)
            throw SystemUtility::InvalidOperationError(SystemUtility::kCollectionModifiedMessage);
        if (i >= m_variableRules.size())
            break;
        runRule(*m_variableRules[i], destroyed);
    }
}

ObjectValueSynchronizer::RunningLinkPair ObjectValueSynchronizer::createTransformLinkPair(engine::Node& source,
                                                                                          engine::Node& target,
                                                                                          bool rotation) {
    static const NativeWidgetMethod::ValueLinkCreator position =
        NativeWidgetMethod::LinkerProperty<engine::Transform, engine::Vector3>("position");
    static const NativeWidgetMethod::ValueLinkCreator turn =
        NativeWidgetMethod::LinkerProperty<engine::Transform, engine::Quaternion>("rotation");
    const NativeWidgetMethod::ValueLinkCreator& creator = rotation ? turn : position;
    return {creator(source), creator(target)};
}

ObjectValueSynchronizer::RunningLinkPair ObjectValueSynchronizer::createScaleLinkPair(engine::Node& source,
                                                                                      engine::Node& target) {
    static const NativeWidgetMethod::ValueLinkCreator read =
        NativeWidgetMethod::LinkerProperty<engine::Transform, engine::Vector3>("lossyScale");
    static const NativeWidgetMethod::ValueLinkCreator drive =
        NativeWidgetMethod::LinkFunction<engine::Transform, engine::Vector3>(
            [](engine::Transform* t, engine::Vector3 world) {
                t->setLocalScale(NativeWidgetMethod::localScaleForGlobal(*t, world));
            },
            [](engine::Transform* t) { return t->lossyScale(); });
    return {read(source), drive(target)};
}

ObjectValueSynchronizer::RunningLinkPair ObjectValueSynchronizer::createPatternLinkPair(
    engine::Node& source, engine::Node& target, Config::NodeValueLinkPattern pattern) {
    const NativeWidgetMethod::ValueLinkCreator& creator = NativeWidgetMethod::valueLinkCreator(pattern);
    if (!creator)
        return {};
    return {creator(source), creator(target)};
}
