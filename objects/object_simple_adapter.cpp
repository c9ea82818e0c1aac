/*
 * Each property read funnels through vector4D, which reads the linked source, converts the value
 * to four floats and multiplies them by the rule's matrix. The linker and the conversion picked
 * for its declared type are resolved on the first read and kept in m_ruleCache until setDirty
 * drops it. The conversions sit in one static table shared by all adapters, and a cache holds only
 * a pointer into it.
 */
#include "objects/object_simple_adapter.h"

#include "platform/engine/mathf.h"
#include "platform/engine/reflection.h"

ENGINE_DEFINE_TYPE(ObjectSimpleAdapter, {.fullName = "ObjectSimpleAdapter", .base = &engine::Behaviour::staticType})

void ObjectSimpleAdapter::registerMembers(engine::MemberTable<ObjectSimpleAdapter>& table) {
    table.property("vector4D", &ObjectSimpleAdapter::vector4D);
    table.property("vector3D", &ObjectSimpleAdapter::vector3D);
    table.property("Vector2D", &ObjectSimpleAdapter::Vector2D);
    table.property("SingleX", &ObjectSimpleAdapter::SingleX);
    table.property("SingleY", &ObjectSimpleAdapter::SingleY);
    table.property("SingleZ", &ObjectSimpleAdapter::SingleZ);
    table.property("SingleW", &ObjectSimpleAdapter::SingleW);
    table.property("color", &ObjectSimpleAdapter::color);
    table.property("IntegerX", &ObjectSimpleAdapter::IntegerX);
}
ENGINE_DEFINE_MEMBERS(ObjectSimpleAdapter)

const ObjectSimpleAdapter::SourceValueFetcher ObjectSimpleAdapter::s_valueFetcher;

// Keys are the addresses of type descriptors, so a lookup matches the exact type and nothing
// related to it: a double finds no entry, although float has one.
std::unordered_map<const engine::Type*, ObjectSimpleAdapter::SourceConversion>
ObjectSimpleAdapter::SourceValueFetcher::createFunctionMap() {
    using engine::BoxedValue;
    using engine::Vector4;
    std::unordered_map<const engine::Type*, SourceConversion> map;
    map.emplace(&engine::typeOf<engine::Vector4>(), [](const BoxedValue& v) { return v.as<Vector4>(); });
    map.emplace(&engine::typeOf<engine::Vector3>(), [](const BoxedValue& v) {
        const auto u = v.as<engine::Vector3>();
        // The w of 1 lets the matrix's fourth column act as an offset: x = 2 with 10 in row 0 of
        // that column, the rest identity, gives 12.
        return Vector4{u.x, u.y, u.z, 1};
    });
    map.emplace(&engine::typeOf<engine::Vector2>(), [](const BoxedValue& v) {
        const auto u = v.as<engine::Vector2>();
        return Vector4{u.x, u.y, 0, 1};
    });
    map.emplace(&engine::typeOf<float>(), [](const BoxedValue& v) { return Vector4{v.as<float>(), 0, 0, 1}; });
    map.emplace(&engine::typeOf<engine::Color>(), [](const BoxedValue& v) {
        const auto c = v.as<engine::Color>();
        // Alpha takes the place of w, so it scales the fourth column: alpha 0.5 with an offset of
        // 10 adds 5.
        return Vector4{c.r, c.g, c.b, c.a};
    });
    map.emplace(&engine::typeOf<int32_t>(),
                [](const BoxedValue& v) { return Vector4{float(v.as<int32_t>()), 0, 0, 1}; });
    return map;
}

const ObjectSimpleAdapter::SourceConversion* ObjectSimpleAdapter::SourceValueFetcher::find(
    const engine::Type* type) const {
    // The returned pointer stays valid because the map is not changed after construction;
    // getSourceValue also compares such pointers to tell conversions apart.
    auto found = m_functions.find(type);
    return found == m_functions.end() ? nullptr : &found->second;
}

const ObjectSimpleAdapter::SourceConversion* ObjectSimpleAdapter::matchConvertion(const engine::Type* type) {
    return type == nullptr ? nullptr : s_valueFetcher.find(type);
}

std::unique_ptr<ObjectSimpleAdapter::AdaptRuleCache> ObjectSimpleAdapter::createRuleCache(
    const ObjectValueSynchronizer::ValuePersistentRule& rule) {
    // A cache is returned even when the source does not resolve. vector4D then sees a non-null
    // cache and does not try again until setDirty.
    auto cache = std::make_unique<AdaptRuleCache>();
    cache->source = ObjectValueSynchronizer::createRunningLinker(&rule);
    if (cache->source)
        cache->function = matchConvertion(cache->source->getRelatedType());
    return cache;
}

engine::Vector4 ObjectSimpleAdapter::getSourceValue(const ObjectValueSynchronizer::LinkerPtr& linker,
                                                    const SourceConversion* function) {
    // This still passes through the matrix, so an unreadable source yields the matrix's fourth
    // column, which is (0, 0, 0, 1) only if that column is the identity's.
    constexpr engine::Vector4 kNone{0, 0, 0, 1};
    if (!linker || function == nullptr)
        return kNone;
    auto fetcher = linker->relatedFetcher();
    if (!fetcher)
        return kNone;
    const engine::BoxedValue value = fetcher->seekValue();
    if (value.isNull())
        return kNone;
    // The related type is only the declared one: a value of another type reads as none.
    if (matchConvertion(value.type()) != function)
        return kNone;
    return (*function)(value);
}

engine::Vector4 ObjectSimpleAdapter::vector4D() {
    if (!m_ruleCache)
        m_ruleCache = createRuleCache(m_adaptRule.source);
    const engine::Vector4 v = getSourceValue(m_ruleCache->source, m_ruleCache->function);
    const engine::Matrix4x4& m = m_adaptRule.matrixShift;
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row] += m.at(row, column) * in[column];
    return {out[0], out[1], out[2], out[3]};
}

engine::Color ObjectSimpleAdapter::color() {
    const engine::Vector4 v = vector4D();
    return engine::Color(v.x, v.y, v.z, v.w);
}

// Only the shifted x is truncated, so a source of 3 scaled by 0.5 gives 1.
int32_t ObjectSimpleAdapter::IntegerX() { return engine::checkedToInt32(vector4D().x); }
