/*
 * Answers questions about type kinship, finds members by name and argument types, and invokes
 * methods through the engine's registry. GetAdaptedMemberFormat brings fields, properties and
 * methods to one shape, CheckMemberFormat tests that shape against argument types, and
 * FindReflectionMember returns the first candidate that passes. CallReflectionMethod selects with
 * the stricter parametersTake instead and leaves the checking of target and inputs to invoke.
 * Nothing is cached here, so each lookup asks the registry again.
 */
#include "util/unity_reflection_utility.h"

#include <fmt/format.h>

namespace UnityReflectionUtility {

namespace {

const Type& required(const Type* type, const char* operation) {
    if (type == nullptr)
        throw engine::ArgumentError(fmt::format("UnityReflectionUtility::{0}: a type is null", operation));
    return *type;
}

const Type& runtimeTypeOf(const BoxedValue& o, const char* operation) {
    const Type* type = o.type();
    if (type == nullptr)
        throw engine::ArgumentError(fmt::format("UnityReflectionUtility::{0}: the object is null", operation));
    return *type;
}

// Each parameter of method takes a value of the type at its place (the same type, a subclass or an
// implementing class); the counts are equal.
bool parametersTake(const MemberInfo& method, TypeList types) {
    const auto& params = method.parameters();
    // Unlike in CheckMemberFormat, an optional parameter cannot be left out here. The size test
    // also keeps both indexes in the loop below in range.
    if (params.size() != types.size())
        return false;
    for (size_t i = 0; i < types.size(); ++i)
        if (!params[i].type->isAssignableFrom(*types[i]))
            return false;
    return true;
}

} // namespace

const Type* getTypeOrNull(const BoxedValue& o) { return o.type(); }

std::vector<const Type*> getTypeChainList(const BoxedValue& o, const Type* stopBy) {
    std::vector<const Type*> chain;
    // If stopBy is the object's own type the list is empty; if it is not in the chain, the walk
    // runs to the root.
    for (const Type* t = &runtimeTypeOf(o, "getTypeChainList"); t != nullptr && t != stopBy; t = t->base())
        chain.push_back(t);
    return chain;
}

bool isExtendedFrom(const Type* t, const Type* o) {
    const Type& derived = required(t, "isExtendedFrom");
    const Type& base = required(o, "isExtendedFrom");
    return &derived == &base || derived.isSubclassOf(base);
}

bool hasKindOfType(const Type* t, const Type* o) { return isExtendedFrom(o, t); }

bool hasKindOfObject(const Type* t, const BoxedValue& o) {
    return hasKindOfType(t, &runtimeTypeOf(o, "hasKindOfObject"));
}

bool canAssignFromObject(const Type* t, const BoxedValue& o) {
    const Type& target = required(t, "canAssignFromObject");
    // A null box has no type, so it has to be settled before the type pointer is dereferenced
    // below.
    if (o.isNull())
        return !target.isValueType();
    return target.isAssignableFrom(*o.type());
}

bool instanceHasMember(const BoxedValue& o, const MemberInfo* memberInfo) {
    if (o.isNull() || memberInfo == nullptr)
        return false;
    return canAssignFromObject(&memberInfo->declaringType(), o);
}

const Type* getParameterTypeOrNull(std::span<const ParameterInfo> parameters, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= parameters.size())
        return nullptr;
    return parameters[static_cast<size_t>(index)].type;
}

bool GetAdaptedMemberFormat(const MemberInfo* member, const Type*& outRelatedType,
                            std::span<const ParameterInfo>& outParameters, bool& outIsStatic) {
    // The outputs are set before any return so that callers may pass uninitialised variables, as
    // CheckMemberFormat does.
    outRelatedType = nullptr;
    outParameters = {};
    outIsStatic = false;
    if (member == nullptr)
        return false;
    outRelatedType = &member->valueType();
    switch (member->kind()) {
    case engine::MemberKind::Field:
        outIsStatic = member->isStatic();
        return true;
    case engine::MemberKind::Property:
        outParameters = member->parameters();
        return true;
    case engine::MemberKind::Method:
        outParameters = member->parameters();
        outIsStatic = member->isStatic();
        return true;
    }
    outRelatedType = nullptr;
    return false;
}

bool CheckMemberFormat(const MemberInfo* member, std::optional<TypeList> argumentTypes, bool mustBeStatic,
                       bool ignoreNull) {
    const Type* relatedType;
    std::span<const ParameterInfo> params;
    bool isStatic;
    if (!GetAdaptedMemberFormat(member, relatedType, params, isStatic))
        return false;
    // Properties are reported as not static, so mustBeStatic turns down every property.
    if (mustBeStatic && !isStatic)
        return false;
    if (!argumentTypes)
        return true;
    TypeList args = *argumentTypes;
    // For parameters (int, optional string), one int argument passes; an empty list fails in the
    // next loop because the int is required, and three arguments fail here.
    if (args.size() > params.size())
        return false;
    for (size_t i = args.size(); i < params.size(); ++i)
        if (!params[i].optional)
            return false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != nullptr) {
            if (!params[i].type->isAssignableFrom(*args[i]))
                return false;
        } else if (!ignoreNull && !params[i].optional) {
            return false;
        }
    }
    return true;
}

const MemberInfo* FindReflectionMember(const Type* type, std::string_view name,
                                       std::optional<TypeList> argumentTypes, BindingFlags extraBindings) {
    if (type == nullptr || name.empty())
        return nullptr;
    std::vector<const MemberInfo*> members = engine::findMembers(*type, name, kDefaultLookup | extraBindings);
    if (members.empty())
        return nullptr;
    if (!argumentTypes)
        return members.front();
    for (const MemberInfo* m : members)
        if (CheckMemberFormat(m, argumentTypes, false, true))
            return m;
    return nullptr;
}

const MemberInfo* FindObjectMember(const BoxedValue& o, std::string_view name, std::optional<TypeList> argumentTypes,
                                   std::optional<std::string_view> typeName, BindingFlags extraBindings) {
    if (o.isNull() || name.empty())
        return nullptr;
    // Each lookup also covers the type's bases, so with typeName set a matching type can still
    // yield a member that one of its bases declares.
    for (const Type* t : getTypeChainList(o, nullptr)) {
        if (typeName && t->name() != *typeName)
            continue;
        if (const MemberInfo* m = FindReflectionMember(t, name, argumentTypes, extraBindings))
            return m;
    }
    return nullptr;
}

bool CallReflectionMethod(const BoxedValue& o, const Type* type, std::string_view name, TypeList parameterTypes,
                          std::span<const BoxedValue> inputs) {
    const Type& owner = required(type, "CallReflectionMethod");
    // parametersTake dereferences each entry, so nulls have to be refused before the search.
    for (const Type* t : parameterTypes)
        required(t, "CallReflectionMethod");
    for (const MemberInfo* m : engine::findMethods(owner, name, BindingFlags::AllInstance)) {
        if (!parametersTake(*m, parameterTypes))
            continue;
        // The first fitting overload in the registry's order wins, not the closest one: a method
        // taking a base type is called if it comes before one taking the exact type.
        m->invoke(o, inputs);
        return true;
    }
    return false;
}

void CallNonPublicMethod(engine::Object& o, std::string_view name, std::span<const BoxedValue> inputs) {
    std::vector<const Type*> types;
    types.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Overloads are chosen by run-time type, which a null box does not have. The message
        // counts inputs from 1.
        if (inputs[i].isNull())
            throw engine::ArgumentError(
                fmt::format("UnityReflectionUtility::CallNonPublicMethod: input {0} of {1} is null", i + 1, name));
        types.push_back(inputs[i].type());
    }
    CallReflectionMethod(BoxedValue(&o), &o.type(), name, types, inputs);
}

std::vector<const Type*> staticArgumentTypes(const MemberInfo* method) {
    if (method == nullptr || method->kind() != engine::MemberKind::Method)
        throw engine::ArgumentError("UnityReflectionUtility::staticArgumentTypes: needs a method");
    std::vector<const Type*> types;
    types.reserve(method->parameters().size() + 1);
    // The target takes the first place, matching the input order of staticArgumentCall: an
    // instance method with parameters (int, float) reflected on type A gives (A, int, float).
    if (!method->isStatic())
        types.push_back(&method->reflectedType());
    for (const ParameterInfo& p : method->parameters())
        types.push_back(p.type);
    return types;
}

bool staticArgumentMatch(TypeList defines, TypeList extends) {
    if (defines.size() != extends.size())
        return false;
    // The derived side is extends[i], so it goes first in the call. A null entry throws, but only
    // when the lengths agree and no earlier pair has failed.
    for (size_t i = 0; i < defines.size(); ++i)
        if (!isExtendedFrom(extends[i], defines[i]))
            return false;
    return true;
}

BoxedValue staticArgumentCall(const MemberInfo* method, std::span<const BoxedValue> inputs) {
    if (method == nullptr)
        throw engine::ArgumentError("UnityReflectionUtility::staticArgumentCall: needs a method");
    if (method->isStatic())
        return method->invoke(BoxedValue(), inputs);
    if (inputs.empty())
        return BoxedValue();
    // With inputs (target, 3, 5), the target is split off and the arguments are (3, 5). The empty
    // test above is what makes front() and subspan(1) valid.
    return method->invoke(inputs.front(), inputs.subspan(1));
}

namespace detail {
const MemberInfo* findNonPublicField(const Type* type, std::string_view name) {
    // A null type is reported under the name of the public template GetReflectionField, which
    // calls this and turns a null result into false.
    return engine::findField(required(type, "GetReflectionField"), name, BindingFlags::NonPublicInstance);
}
} // namespace detail

} // namespace UnityReflectionUtility
