#include "objects/object_value_synchronizer.h"

#include "objects/node_scale.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "util/collection_walk.h"
#include "util/unity_reflection_utility.h"

#include <algorithm>
#include <stdexcept>

ENGINE_DEFINE_TYPE(ObjectValueSynchronizer,
                   {.fullName = "ObjectValueSynchronizer", .base = &engine::Behaviour::staticType})

void ObjectValueSynchronizer::AddSynchronizeLink(LinkerPtr source, LinkerPtr target) {
    for (const auto& rule : m_variableRules) {
        if (rule->linkPair.source == source && rule->linkPair.target == target) {
            rule->isEnable = true;
            rule->cachedValue.reset();
            rule->direct.reset();
            return;
        }
    }
    auto rule = std::make_shared<ValueLinkRule>();
    rule->linkPair = {std::move(source), std::move(target)};
    m_variableRules.push_back(std::move(rule));
    ++m_variableChanges;
}

void ObjectValueSynchronizer::RemoveSynchronizeLink(const LinkerPtr& source, const LinkerPtr& target) {
    const auto removed = std::erase_if(m_variableRules, [&](std::shared_ptr<ValueLinkRule>& rule) {
        if (rule->linkPair.source != source || rule->linkPair.target != target)
            return false;
        retire(std::move(rule));
        return true;
    });
    if (removed > 0)
        ++m_variableChanges;
}

void ObjectValueSynchronizer::retire(std::shared_ptr<ValueLinkRule> rule) {
    if (m_walks > 0)
        m_retiredRules.push_back(std::move(rule));
}

void ObjectValueSynchronizer::RemoveSynchronizeLinkAt(int32_t index) {
    if (index < 0 || size_t(index) >= m_variableRules.size())
        throw std::out_of_range("Synchronize link index out of range: " + std::to_string(index));
    retire(std::move(m_variableRules[size_t(index)]));
    m_variableRules.erase(m_variableRules.begin() + index);
    ++m_variableChanges;
}

void ObjectValueSynchronizer::RemoveAllSynchronizeLinks() {
    if (m_variableRules.empty())
        return;
    for (std::shared_ptr<ValueLinkRule>& rule : m_variableRules)
        retire(std::move(rule));
    m_variableRules.clear();
    ++m_variableChanges;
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

void ObjectValueSynchronizer::runRule(ValueLinkRule& rule) {
    if (!rule.isEnable)
        return;
    const RunningLinkPair& pair = rule.linkPair;
    try {
        if (rule.cachedValue) {
            if (rule.direct) {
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
        if (!verified(pair)) {
            rule.isEnable = false;
            return;
        }
        rule.fetcher = pair.source->relatedFetcher();
        rule.putter = pair.target->relatedPutter();
        engine::BoxedValue value = rule.fetcher->seekValue();
        rule.putter->putValue(value);
        rule.cachedValue = CachedValue{std::move(value)};
        rule.direct = pair.source->directCopyTo(*pair.target);
    } catch (const std::exception& e) {
        rule.isEnable = false;
        engine::Log::exception(e, this);
    } catch (...) {
        rule.isEnable = false;
        engine::Log::unknownException(this);
    }
}

void ObjectValueSynchronizer::update() {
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
    // The walks share what they walk, so a rule that drops the cache or the list leaves them alive.
    const std::shared_ptr<std::vector<ValueLinkRule>> persistent = m_persistentCache;
    for (ValueLinkRule& rule : *persistent)
        runRule(rule);
    // A rule removed by its own run stays alive (retired) until the walk ends.
    struct Walk {
        ObjectValueSynchronizer& self;
        explicit Walk(ObjectValueSynchronizer& s) : self(s) { ++self.m_walks; }
        ~Walk() {
            if (--self.m_walks == 0)
                self.m_retiredRules.clear();
        }
    } walk(*this);
    const uint64_t changes = m_variableChanges;
    for (size_t i = 0; i < m_variableRules.size(); ++i) {
        runRule(*m_variableRules[i]);
        if (m_variableChanges != changes)
            throw SystemUtility::InvalidOperationError(SystemUtility::kCollectionModifiedMessage);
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
