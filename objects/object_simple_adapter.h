#pragma once

// ObjectSimpleAdapter: a component that turns one linked source value into a value of another
// shape. Its source is resolved from a persistent rule (ObjectValueSynchronizer's rule form); the
// value read is converted into a four-component vector, multiplied by a 4x4 matrix (the vector as a
// column), and offered as read-only properties, registered by name so that value links read them:
//   "vector4D"   Vector4      the shifted value
//   "vector3D"   Vector3      its x, y, z
//   "Vector2D"   Vector2      its x, y
//   "SingleX" .. "SingleW"    float, one component
//   "color"      Color        (x, y, z, w) as red, green, blue, alpha
//   "IntegerX"   int32        x truncated toward zero; NaN gives 0, beyond the 32-bit range the
//                             nearest end (infinities included)
// Conversions, matched by the source's exact type: Vector4 (x, y, z, w); Vector3 (x, y, z, 1);
// Vector2 (x, y, 0, 1); float (v, 0, 0, 1); Color (r, g, b, a); int32 (i, 0, 0, 1). A source that
// cannot be resolved or read, a null value or a type without conversion gives (0, 0, 0, 1) before
// the matrix. Each property read reads the source once; failures of the source pass to the
// reader. Main thread only.

#include "objects/object_value_synchronizer.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/vector.h"

#include <functional>
#include <memory>
#include <unordered_map>

class ObjectSimpleAdapter : public engine::Behaviour {
    ENGINE_OBJECT(ObjectSimpleAdapter)
public:
    static void registerMembers(engine::MemberTable<ObjectSimpleAdapter>& table);

    using SourceConversion = std::function<engine::Vector4(const engine::BoxedValue&)>;

    struct AdaptRulePair {
        ObjectValueSynchronizer::ValuePersistentRule source;
        engine::Matrix4x4 matrixShift = engine::Matrix4x4::identity();
    };

    struct AdaptRuleCache {
        ObjectValueSynchronizer::LinkerPtr source;
        const SourceConversion* function = nullptr;
    };

    class SourceValueFetcher {
    public:
        SourceValueFetcher() : m_functions(createFunctionMap()) {}
        const SourceConversion* find(const engine::Type* type) const;

    private:
        static std::unordered_map<const engine::Type*, SourceConversion> createFunctionMap();
        std::unordered_map<const engine::Type*, SourceConversion> m_functions;
    };

    engine::Vector4 vector4D();
    engine::Vector3 vector3D() { return vector4D().xyz(); }
    engine::Vector2 Vector2D() { return vector4D().xyz().xy(); }
    float SingleX() { return vector4D().x; }
    float SingleY() { return vector4D().y; }
    float SingleZ() { return vector4D().z; }
    float SingleW() { return vector4D().w; }
    engine::Color color();
    int32_t IntegerX();

    AdaptRulePair persistentRule() const { return m_adaptRule; }
    void resetPersistentRule(AdaptRulePair rule) {
        m_adaptRule = std::move(rule);
        setDirty();
    }
    void setDirty() { m_ruleCache.reset(); }
    void onEditorReset() override { setDirty(); }
    void onEditorValidate() override { setDirty(); }

    static const SourceConversion* matchConvertion(const engine::Type* type);
    static std::unique_ptr<AdaptRuleCache> createRuleCache(const ObjectValueSynchronizer::ValuePersistentRule& rule);
    static engine::Vector4 getSourceValue(const ObjectValueSynchronizer::LinkerPtr& linker,
                                          const SourceConversion* function);

private:
    static const SourceValueFetcher s_valueFetcher;
    std::unique_ptr<AdaptRuleCache> m_ruleCache;
    AdaptRulePair m_adaptRule;
};
