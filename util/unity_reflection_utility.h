#pragma once

// UnityReflectionUtility: stateless helpers over the engine's reflection registry
// (platform/engine/reflection.h): how two types are related, members by name, non-public members
// of engine classes, and calling a method as if it were static, with its target as the first input.
//
// Values are boxed (engine::BoxedValue); "none" is a null pointer (types, members) or a null box
// (values). A type argument must not be null unless a function says otherwise: a null one throws
// engine::ArgumentError, as does a null object where one is required.
//
// Every member access goes through the registry, which checks the target's class, the number of
// arguments and the type of each before it calls anything: a target of another class throws
// engine::TargetError, a destroyed target engine::MissingObjectError, arguments that do not fit
// engine::ArgumentError. Nothing here casts a value unchecked. What a called member throws passes
// through unchanged. Main thread only.

#include "platform/engine/reflection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace UnityReflectionUtility {

using engine::BindingFlags;
using engine::BoxedValue;
using engine::MemberInfo;
using engine::ParameterInfo;
using engine::Type;

// Argument types to compare members against; an entry may be null (a null argument).
using TypeList = std::span<const Type* const>;

// The bindings every by-name lookup starts from; callers add to them (NonPublic reaches
// protected and private members too).
inline constexpr BindingFlags kDefaultLookup = BindingFlags::PublicInstanceAndStatic;

// Type kinship.

// The run-time type of o; none for a null box. A destroyed object still answers its class.
const Type* getTypeOrNull(const BoxedValue& o);
// The run-time type of o and its base types, most derived first. The walk stops before stopBy
// (not included), or after the root type when stopBy is null. o must not be null.
std::vector<const Type*> getTypeChainList(const BoxedValue& o, const Type* stopBy);
// t is o or derives from o (interfaces do not count).
bool isExtendedFrom(const Type* t, const Type* o);
// o is t or derives from t: isExtendedFrom with the roles reversed (t is the base here).
bool hasKindOfType(const Type* t, const Type* o);
// hasKindOfType of t and the run-time type of o; o must not be null.
bool hasKindOfObject(const Type* t, const BoxedValue& o);
// Whether o can be stored as a t: for a null box, exactly when t is not a value type; otherwise
// whether t is assignable from o's run-time type (the same type, a base, an implemented interface).
bool canAssignFromObject(const Type* t, const BoxedValue& o);
// False for a null o or member; otherwise canAssignFromObject of the member's declaring type and o.
bool instanceHasMember(const BoxedValue& o, const MemberInfo* memberInfo);
// The type of the parameter at index; none for an index outside the list (an empty list has none).
const Type* getParameterTypeOrNull(std::span<const ParameterInfo> parameters, int32_t index);

// Member format and lookup.

// A member in one shape: a field gives (its type, no parameters, its static flag); a property
// (its type, its index parameters, false: a property always counts as an instance member); a
// method (its return type, its parameters, its static flag). A null member gives false with
// (null, empty, false).
bool GetAdaptedMemberFormat(const MemberInfo* member, const Type*& outRelatedType,
                            std::span<const ParameterInfo>& outParameters, bool& outIsStatic);
// Whether the member can be used with these argument types. Absent types accept every member
// (a static one if mustBeStatic); given types must cover every required parameter, may leave out
// optional ones, and each present type must be assignable to its parameter's type. A null entry
// fits when ignoreNull is set, else only an optional parameter. A field fits only an empty list;
// a property fits the types of its index parameters.
bool CheckMemberFormat(const MemberInfo* member, std::optional<TypeList> argumentTypes, bool mustBeStatic,
                       bool ignoreNull);
// The first member of type named name, looked up under kDefaultLookup and extraBindings, that fits
// argumentTypes (CheckMemberFormat, null entries accepted); with argumentTypes absent, the first
// member of that name. None for a null type or an empty name. Members are taken in the registry's
// order: the type's own, then each base's (private members of a base are not among them).
const MemberInfo* FindReflectionMember(const Type* type, std::string_view name,
                                       std::optional<TypeList> argumentTypes, BindingFlags extraBindings);
// FindReflectionMember along o's type chain, most derived first, so that a private member of a
// base class is found when the walk reaches it. With typeName given, only the types of the chain
// whose short name is typeName are searched. None for a null o or an empty name.
const MemberInfo* FindObjectMember(const BoxedValue& o, std::string_view name, std::optional<TypeList> argumentTypes,
                                   std::optional<std::string_view> typeName, BindingFlags extraBindings);

// Calls and reads of non-public members.

// Looks up, among all instance members of type (public and non-public), the first method named
// name whose parameters take parameterTypes (as many, each the same type, a base or an implemented
// interface). Found: calls it on o with inputs, drops its result and returns true. Otherwise false,
// and nothing is called. A null parameter type throws engine::ArgumentError.
bool CallReflectionMethod(const BoxedValue& o, const Type* type, std::string_view name, TypeList parameterTypes,
                          std::span<const BoxedValue> inputs);
// CallReflectionMethod on o's run-time type, with the inputs' own types as the parameter types; a
// missing method is skipped silently. A null input throws engine::ArgumentError.
void CallNonPublicMethod(engine::Object& o, std::string_view name, std::span<const BoxedValue> inputs);
// Reads the non-public instance field name of type from o. Not found (a public field is not
// found): false, outResult untouched. Found: outResult is the value as a T (a null value gives a
// null T where T has one; any other type throws engine::InvalidCastError) and true.
template <class T>
bool GetReflectionField(const BoxedValue& o, const Type* type, std::string_view name, T& outResult);

// Static-style calls: an instance method is a function whose first input is its target.

// The method's parameter types; an instance method's reflected type goes in front.
std::vector<const Type*> staticArgumentTypes(const MemberInfo* method);
// Same length, and every extends[i] is or derives from defines[i]. Two empty lists match.
bool staticArgumentMatch(TypeList defines, TypeList extends);
// A static method is called with every input. An instance method with no inputs is not called and
// gives none; otherwise the first input is the target and the rest are the arguments. The target
// is checked like every other: one of another class (or not an object) throws engine::TargetError,
// a destroyed one engine::MissingObjectError, and nothing is called. Returns the method's result.
BoxedValue staticArgumentCall(const MemberInfo* method, std::span<const BoxedValue> inputs);

namespace detail {
const MemberInfo* findNonPublicField(const Type* type, std::string_view name);
} // namespace detail

template <class T>
bool GetReflectionField(const BoxedValue& o, const Type* type, std::string_view name, T& outResult) {
    const MemberInfo* field = detail::findNonPublicField(type, name);
    if (field == nullptr)
        return false;
    BoxedValue value = field->getValue(o);
    if constexpr (std::is_same_v<T, BoxedValue>)
        outResult = std::move(value);
    else
        outResult = value.as<T>();
    return true;
}

} // namespace UnityReflectionUtility
