/*
 * Registers a small family of test classes with the reflection system and runs a table of cases
 * against the helpers that look up, check, call and read members by name. Each row holds an action
 * that turns its result into text and the text expected from it; thrown errors become text too, so
 * failures are rows like the others. The actions work on a World with a gear, a stone and an
 * object that is destroyed before the row runs. The test classes record their calls, and takeCalls
 * returns and empties that record, so a row that causes a call must collect it itself.
 */
#include "util/unity_reflection_utility.h"

#include "tests/util/reflection_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace reflectiontest {

using engine::Access;
using engine::BindingFlags;
using engine::BoxedValue;
using engine::MemberTable;

// Names given here are the ones the rows look up, and the access argument decides which lookups
// can see a member. Entries without one are public. The protected m_weight and the private
// m_secret behave differently when searched from Gear, so both are needed.
void Part::registerMembers(MemberTable<Part>& table) {
    // The default list of scale holds one null, which belongs to its last parameter. So scale
    // takes an Int32 and an optional String, and a call with only the number receives null for the
    // text.
    table.field("count", &Part::count)
        .field("title", &Part::title)
        .field("limit", &Part::limit)
        .staticField("s_total", &Part::s_total)
        .field("m_weight", &Part::m_weight, Access::Protected)
        .field("m_secret", &Part::m_secret, Access::Private)
        .property("level", &Part::level, &Part::setLevel)
        .property("label", &Part::label)
        .property("item", &Part::item, &Part::setItem)
        .method("scale", &Part::scale, Access::Public, {BoxedValue()})
        .method("twice", &Part::twice)
        .method("attach", &Part::attach)
        .method("rebuild", &Part::rebuild, Access::Protected);
}

// Only Gear's own members are listed; those of Part are reached through the base type. The casts
// are needed because the name of an overloaded function does not say which address is meant. The
// order of the two add entries matters: a lookup without argument types is expected to return the
// Int32 one.
void Gear::registerMembers(MemberTable<Gear>& table) {
    table.method("add", static_cast<int (Gear::*)(int)>(&Gear::add))
        .method("add", static_cast<std::string (Gear::*)(const std::string&)>(&Gear::add))
        .method("measure", &Gear::measure)
        .field("teeth", &Gear::teeth);
}

// Has a field with the same name as one of Part. The row UnrelatedInstanceLacksMember relies on
// it: a Stone does not have Part's count merely because the names agree.
void Stone::registerMembers(MemberTable<Stone>& table) { table.field("count", &Stone::count); }

} // namespace reflectiontest

// Describes the hierarchy the kinship rows test: Gear derives from Part and implements IShape,
// while Stone shares only the engine's Behaviour base with them.
ENGINE_DEFINE_TYPE(reflectiontest::IShape,
                   {.fullName = "reflectiontest.IShape", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(reflectiontest::Part, {.fullName = "reflectiontest.Part", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(reflectiontest::Gear, {.fullName = "reflectiontest.Gear",
                                          .base = &reflectiontest::Part::staticType,
                                          .interfaces = {&reflectiontest::IShape::staticType}})
ENGINE_DEFINE_TYPE(reflectiontest::Stone, {.fullName = "reflectiontest.Stone", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_MEMBERS(reflectiontest::Part)
ENGINE_DEFINE_MEMBERS(reflectiontest::Gear)
ENGINE_DEFINE_MEMBERS(reflectiontest::Stone)

namespace {

using namespace reflectiontest;
using namespace UnityReflectionUtility;
using engine::typeOf;

// A null pointer with the type already spelled out, so it can stand in a list of types or be
// passed where overloads exist.
const engine::Type* const kNone = nullptr;
const engine::Type* const kPart = &typeOf<Part>();
const engine::Type* const kGear = &typeOf<Gear>();
const engine::Type* const kStone = &typeOf<Stone>();
const engine::Type* const kShape = &typeOf<IShape>();
// In the expected texts these three appear as Int32, Single and String.
const engine::Type* const kInt = &typeOf<int32_t>();
const engine::Type* const kFloat = &typeOf<float>();
const engine::Type* const kText = &typeOf<std::string>();

// Puts all the outputs of GetAdaptedMemberFormat into one line: success, the related type, the
// parameter types and static or instance. The related type is the field's or property's type or
// the method's return type, and the parameters of an indexed property are its index types.
std::string format(const MemberInfo* member) {
    // Left without a value on purpose of the call: GetAdaptedMemberFormat has to set every output
    // even when it returns false, because the row for a null member prints them as well.
    const Type* related;
    std::span<const ParameterInfo> params;
    bool isStatic;
    const bool ok = GetAdaptedMemberFormat(member, related, params, isStatic);
    std::vector<const Type*> types;
    for (const ParameterInfo& p : params)
        types.push_back(p.type);
    return fmt::format("{0} {1} [{2}] {3}", text(ok), text(related), text(types), isStatic ? "static" : "instance");
}

// Runs CheckMemberFormat on a member of Part. Absent types and an empty list differ: absent means
// the arguments are not checked, so scale passes, while an empty list means no arguments, so scale
// fails for want of its Int32. A null type passes for the optional second parameter, but for the
// required first one only with ignoreNull.
std::string check(const char* member, std::optional<std::vector<const Type*>> types, bool mustBeStatic = false,
                  bool ignoreNull = false) {
    std::optional<TypeList> list;
    // Built from the by-value parameter, which lives until the check has returned.
    if (types)
        list = TypeList(*types);
    return text(CheckMemberFormat(partMember(member), list, mustBeStatic, ignoreNull));
}

// A row is a name, an action and the expected text. In the kinship rows, note the argument order:
// isExtendedFrom takes the derived type first, hasKindOfType the base first. Both accept a type as
// its own kin and ignore interfaces, whereas canAssignFromObject accepts an implementer for its
// interface. Null can be assigned to a class or to text, but not to a number. A type chain runs
// from the object's class upwards and leaves out the stop type, so stopping at Gear gives an empty
// chain.
const Row kRows[] = {
    // Type kinship.
    {"TypeOfNullIsNone", [](World&) { return text(getTypeOrNull(BoxedValue())); }, "none"},
    {"TypeOfDestroyedObjectIsItsClass", [](World& w) { return text(getTypeOrNull(w.doomed)); }, "Gear"},
    {"ChainToTheRoot", [](World& w) { return text(getTypeChainList(w.gear, nullptr)); },
     "Gear Part Behaviour Component Object"},
    {"ChainStopsBeforeStopType", [](World& w) { return text(getTypeChainList(w.gear, &typeOf<engine::Behaviour>())); },
     "Gear Part"},
    {"ChainStoppedByOwnTypeIsEmpty", [](World& w) { return text(getTypeChainList(w.gear, kGear)); }, "(empty)"},
    {"ChainOfNullFails", [](World&) { return text(getTypeChainList(BoxedValue(), nullptr)); }, "throws ArgumentError"},
    {"ExtendedFromBase", [](World&) { return text(isExtendedFrom(kGear, kPart)); }, "true"},
    {"ExtendedFromItself", [](World&) { return text(isExtendedFrom(kGear, kGear)); }, "true"},
    {"BaseNotExtendedFromDerived", [](World&) { return text(isExtendedFrom(kPart, kGear)); }, "false"},
    {"NotExtendedFromInterface", [](World&) { return text(isExtendedFrom(kGear, kShape)); }, "false"},
    {"ExtendedFromNullFails", [](World&) { return text(isExtendedFrom(kGear, kNone)); }, "throws ArgumentError"},
    {"KindOfTypeBaseFirst", [](World&) { return text(hasKindOfType(kPart, kGear)); }, "true"},
    {"KindOfTypeItself", [](World&) { return text(hasKindOfType(kStone, kStone)); }, "true"},
    {"KindOfTypeInterfaceIsNot", [](World&) { return text(hasKindOfType(kShape, kGear)); }, "false"},
    {"KindOfObject", [](World& w) { return text(hasKindOfObject(kPart, w.gear)); }, "true"},
    {"KindOfUnrelatedObject", [](World& w) { return text(hasKindOfObject(kPart, w.stone)); }, "false"},
    {"KindOfNullObjectFails", [](World&) { return text(hasKindOfObject(kPart, BoxedValue())); },
     "throws ArgumentError"},
    {"AssignInterfaceFromImplementer", [](World& w) { return text(canAssignFromObject(kShape, w.gear)); }, "true"},
    {"AssignUnrelated", [](World& w) { return text(canAssignFromObject(kPart, w.stone)); }, "false"},
    {"AssignNumberOfOtherType", [](World&) { return text(canAssignFromObject(kFloat, BoxedValue(1))); }, "false"},
    {"AssignNullToValueType", [](World&) { return text(canAssignFromObject(kInt, BoxedValue())); }, "false"},
    {"AssignNullToText", [](World&) { return text(canAssignFromObject(kText, BoxedValue())); }, "true"},
    {"AssignNullToClass", [](World&) { return text(canAssignFromObject(kPart, BoxedValue())); }, "true"},
    {"InstanceOfDerivedHasMember", [](World& w) { return text(instanceHasMember(w.gear, partMember("count"))); },
     "true"},
    {"UnrelatedInstanceLacksMember", [](World& w) { return text(instanceHasMember(w.stone, partMember("count"))); },
     "false"},
    {"NullHasNoMember", [](World&) { return text(instanceHasMember(BoxedValue(), partMember("count"))); }, "false"},
    {"NoMemberIsNotHad", [](World& w) { return text(instanceHasMember(w.gear, nullptr)); }, "false"},
    {"ParameterTypeInRange", [](World&) { return text(getParameterTypeOrNull(partMember("scale")->parameters(), 1)); },
     "String"},
    {"ParameterTypePastEnd", [](World&) { return text(getParameterTypeOrNull(partMember("scale")->parameters(), 2)); },
     "none"},
    {"ParameterTypeNegative",
     [](World&) { return text(getParameterTypeOrNull(partMember("scale")->parameters(), -1)); }, "none"},

    // Member format.
    {"FormatOfField", [](World&) { return format(partMember("count")); }, "true Int32 [(empty)] instance"},
    {"FormatOfStaticField", [](World&) { return format(partMember("s_total")); }, "true Int32 [(empty)] static"},
    {"FormatOfIndexedProperty", [](World&) { return format(partMember("item")); }, "true Single [Int32] instance"},
    {"FormatOfMethod", [](World&) { return format(partMember("scale")); }, "true String [Int32 String] instance"},
    {"FormatOfStaticMethod", [](World&) { return format(partMember("twice")); }, "true Int32 [Int32] static"},
    {"FormatOfNothing", [](World&) { return format(nullptr); }, "false none [(empty)] instance"},
    {"CheckRequiredGiven", [](World&) { return check("scale", {{kInt}}); }, "true"},
    {"CheckAbsentTypes", [](World&) { return check("scale", std::nullopt); }, "true"},
    {"CheckEmptyTypesMissRequired", [](World&) { return check("scale", {{}}); }, "false"},
    {"CheckTooManyTypes", [](World&) { return check("scale", {{kInt, kInt, kInt}}); }, "false"},
    {"CheckWrongType", [](World&) { return check("scale", {{kInt, kFloat}}); }, "false"},
    {"CheckNullForRequiredWithIgnoreNull", [](World&) { return check("scale", {{kNone}}, false, true); }, "true"},
    {"CheckNullForRequired", [](World&) { return check("scale", {{kNone}}); }, "false"},
    {"CheckNullForOptional", [](World&) { return check("scale", {{kInt, kNone}}); }, "true"},
    {"CheckDerivedArgument", [](World&) { return check("attach", {{kGear}}); }, "true"},
    {"CheckUnrelatedArgument", [](World&) { return check("attach", {{kStone}}); }, "false"},
    {"CheckInstanceWhenStaticNeeded", [](World&) { return check("scale", std::nullopt, true); }, "false"},
    {"CheckStaticWhenStaticNeeded", [](World&) { return check("twice", {{kInt}}, true); }, "true"},
    {"CheckFieldWithoutArguments", [](World&) { return check("count", {{}}); }, "true"},
    {"CheckFieldWithArguments", [](World&) { return check("count", {{kInt}}); }, "false"},
    {"CheckPropertyWithIndexType", [](World&) { return check("item", {{kInt}}); }, "true"},

    // Lookup by name.
    {"FindInheritedPublic", [](World&) { return text(FindReflectionMember(kGear, "count", std::nullopt, BindingFlags::None)); },
     "Int32 Part.count"},
    {"FindStatic", [](World&) { return text(FindReflectionMember(kGear, "twice", std::nullopt, BindingFlags::None)); },
     "Int32 Part.twice(Int32)"},
    {"FindProtectedNeedsNonPublic",
     [](World&) { return text(FindReflectionMember(kGear, "m_weight", std::nullopt, BindingFlags::None)); }, "none"},
    {"FindInheritedProtected",
     [](World&) { return text(FindReflectionMember(kGear, "m_weight", std::nullopt, BindingFlags::NonPublic)); },
     "Single Part.m_weight"},
    {"FindBasePrivateNotOnDerived",
     [](World&) { return text(FindReflectionMember(kGear, "m_secret", std::nullopt, BindingFlags::NonPublic)); },
     "none"},
    {"FindPrivateOnDeclaringType",
     [](World&) { return text(FindReflectionMember(kPart, "m_secret", std::nullopt, BindingFlags::NonPublic)); },
     "Int32 Part.m_secret"},
    {"FindOverloadByType",
     [](World&) {
         // Picks the second of the two overloads, so the result cannot come from taking the first
         // match by name.
         const Type* types[] = {kText};
         return text(FindReflectionMember(kGear, "add", TypeList(types), BindingFlags::None));
     },
     "String Gear.add(String)"},
    {"FindOverloadNoneFits",
     [](World&) {
         // A Single fits neither overload: it is not converted to Int32, and the lookup does not
         // fall back to the first entry.
         const Type* types[] = {kFloat};
         return text(FindReflectionMember(kGear, "add", TypeList(types), BindingFlags::None));
     },
     "none"},
    {"FindOverloadAbsentTypesTakesFirst",
     [](World&) { return text(FindReflectionMember(kGear, "add", std::nullopt, BindingFlags::None)); },
     "Int32 Gear.add(Int32)"},
    {"FindOnNullType", [](World&) { return text(FindReflectionMember(nullptr, "count", std::nullopt, BindingFlags::None)); },
     "none"},
    {"FindEmptyName", [](World&) { return text(FindReflectionMember(kGear, "", std::nullopt, BindingFlags::None)); },
     "none"},
    {"FindObjectBasePrivate",
     [](World& w) {
         // Starting from an object, the search also covers the private members of base classes,
         // which FindReflectionMember does not do from Gear. The optional type name in the
         // following rows limits the search to that one type: Part has the field, Gear does not
         // declare it, and an unknown name finds nothing.
         return text(FindObjectMember(w.gear, "m_secret", std::nullopt, std::nullopt, BindingFlags::NonPublic));
     },
     "Int32 Part.m_secret"},
    {"FindObjectBasePrivateNeedsNonPublic",
     [](World& w) { return text(FindObjectMember(w.gear, "m_secret", std::nullopt, std::nullopt, BindingFlags::None)); },
     "none"},
    {"FindObjectOnNamedType",
     [](World& w) { return text(FindObjectMember(w.gear, "m_secret", std::nullopt, "Part", BindingFlags::NonPublic)); },
     "Int32 Part.m_secret"},
    {"FindObjectOnNamedDerivedType",
     [](World& w) { return text(FindObjectMember(w.gear, "m_secret", std::nullopt, "Gear", BindingFlags::NonPublic)); },
     "none"},
    {"FindObjectOnUnknownTypeName",
     [](World& w) { return text(FindObjectMember(w.gear, "count", std::nullopt, "Wheel", BindingFlags::None)); },
     "none"},
    {"FindObjectWithArgumentTypes",
     [](World& w) {
         // For an indexed property the argument types are compared with the index types, not with
         // the Single it holds.
         const Type* types[] = {kInt};
         return text(FindObjectMember(w.gear, "item", TypeList(types), std::nullopt, BindingFlags::None));
     },
     "Single Part.item[Int32]"},
    {"FindObjectOnNull",
     [](World&) { return text(FindObjectMember(BoxedValue(), "count", std::nullopt, std::nullopt, BindingFlags::None)); },
     "none"},

    // Calls and reads of non-public members.
    {"CallNonPublicByTypes",
     [](World& w) {
         // The types select the method and the inputs are what it is called with; the rows below
         // vary one while the other stays valid.
         const Type* types[] = {kFloat};
         const BoxedValue inputs[] = {2.5f};
         // Stored before takeCalls is used, because the operands of + have no fixed order of
         // evaluation: in a single expression the record could be read before the call was made.
         const std::string result = text(CallReflectionMethod(w.gear, kPart, "rebuild", types, inputs));
         return result + " " + takeCalls();
     },
     "true Gear.rebuild(2.5)"},
    {"CallByDerivedArgumentType",
     [](World& w) {
         // A derived type is accepted for a parameter of type Part. Since attach is public, the
         // row also shows that this function is not limited to non-public methods.
         const Type* types[] = {kGear};
         const BoxedValue inputs[] = {w.gear};
         const std::string result = text(CallReflectionMethod(w.gear, kPart, "attach", types, inputs));
         return result + " " + takeCalls();
     },
     "true Gear.attach(Gear)"},
    {"CallWithOtherTypesFindsNothing",
     [](World& w) {
         // An Int32 does not select a method that takes a Single, so the result is false and not
         // an error.
         const Type* types[] = {kInt};
         const BoxedValue inputs[] = {2};
         const std::string result = text(CallReflectionMethod(w.gear, kPart, "rebuild", types, inputs));
         // Joined without a space: the record should be empty, and an unexpected call would show
         // up in the text.
         return result + takeCalls();
     },
     "false"},
    {"CallWithInputsOfWrongType",
     [](World& w) {
         const Type* types[] = {kFloat};
         // The types find the method, but the text is not converted to a number, so the call is
         // refused with an error instead of returning false.
         const BoxedValue inputs[] = {"2.5"};
         return text(CallReflectionMethod(w.gear, kPart, "rebuild", types, inputs));
     },
     "throws ArgumentError"},
    {"CallWithTooManyInputs",
     [](World& w) {
         const Type* types[] = {kFloat};
         // One input more than rebuild has parameters; the surplus is not dropped.
         const BoxedValue inputs[] = {2.5f, 1};
         return text(CallReflectionMethod(w.gear, kPart, "rebuild", types, inputs));
     },
     "throws ArgumentError"},
    {"CallOnTargetOfOtherClass",
     [](World& w) {
         // The lookup on Part succeeds, but a Stone is no Part, so the target is what gets
         // rejected.
         const Type* types[] = {kFloat};
         const BoxedValue inputs[] = {2.5f};
         return text(CallReflectionMethod(w.stone, kPart, "rebuild", types, inputs));
     },
     "throws TargetError"},
    {"CallWithNullParameterType",
     [](World& w) {
         // A null among the types is an error here, whereas CheckMemberFormat merely answers false
         // or skips it.
         const Type* types[] = {kNone};
         const BoxedValue inputs[] = {BoxedValue()};
         return text(CallReflectionMethod(w.gear, kPart, "rebuild", types, inputs));
     },
     "throws ArgumentError"},
    {"CallNonPublicByInputs",
     [](World& w) {
         // No types are given here; they are taken from the inputs, so the boxed Single is what
         // selects rebuild.
         const BoxedValue inputs[] = {0.25f};
         CallNonPublicMethod(*w.gearObject, "rebuild", inputs);
         return takeCalls();
     },
     "Gear.rebuild(0.25)"},
    {"CallNonPublicMissingIsSkipped",
     [](World& w) {
         // The name differs from rebuild in its last letter. An unknown method is passed over
         // without an error, which the text shows by having nothing after the word.
         const BoxedValue inputs[] = {0.25f};
         CallNonPublicMethod(*w.gearObject, "rebuilt", inputs);
         return fmt::format("skipped{0}", takeCalls());
     },
     "skipped"},
    {"CallNonPublicNullInputFails",
     [](World& w) {
         // A null input has no type to search with, so the call throws before any lookup could
         // succeed.
         const BoxedValue inputs[] = {BoxedValue()};
         CallNonPublicMethod(*w.gearObject, "rebuild", inputs);
         // Reached only if nothing was thrown, and then the row fails on the text.
         return std::string("called");
     },
     "throws ArgumentError"},
    {"ReadPrivateField",
     [](World& w) {
         // Starts at a value other than the expected 7, so the output must really have been
         // written.
         int secret = 0;
         const bool found = GetReflectionField(w.gear, kPart, "m_secret", secret);
         return text(found) + " " + std::to_string(secret);
     },
     "true 7"},
    {"ReadInheritedProtectedField",
     [](World& w) {
         // A protected field of Part is visible through Gear, unlike the private one read through
         // Gear further down.
         float weight = 0;
         const bool found = GetReflectionField(w.gear, kGear, "m_weight", weight);
         return text(found) + " " + fmt::format("{0}", weight);
     },
     "true 1.5"},
    {"ReadPublicFieldFindsNothing",
     [](World& w) {
         // This function searches non-public fields only, so the public count is not found. The
         // output keeps its -1, which is the rule for each read that returns false here.
         int count = -1;
         const bool found = GetReflectionField(w.gear, kPart, "count", count);
         return text(found) + " " + std::to_string(count);
     },
     "false -1"},
    {"ReadBasePrivateThroughDerivedFindsNothing",
     [](World& w) {
         // The same field that was found through Part is not found through Gear: private members
         // are not inherited by the search, and the object's real class does not help.
         int secret = -1;
         const bool found = GetReflectionField(w.gear, kGear, "m_secret", secret);
         return text(found) + " " + std::to_string(secret);
     },
     "false -1"},
    {"ReadFieldAsWrongType",
     [](World& w) {
         // The Int32 in the field is not converted to the float that is asked for; the mismatch is
         // an error, not a false.
         float secret = 0;
         return text(GetReflectionField(w.gear, kPart, "m_secret", secret));
     },
     "throws InvalidCastError"},
    {"ReadFieldOfOtherClass",
     [](World& w) {
         // The field exists on Part, so the lookup works and the wrong target is reported as an
         // error.
         int secret = 0;
         return text(GetReflectionField(w.stone, kPart, "m_secret", secret));
     },
     "throws TargetError"},
    {"ReadFieldOfDestroyedObject",
     [](World& w) {
         // The type is right but the object is destroyed, and that has an error of its own, apart
         // from TargetError.
         int secret = 0;
         return text(GetReflectionField(w.doomed, kPart, "m_secret", secret));
     },
     "throws MissingObjectError"},

    // Static-style calls.
    {"ArgumentTypesOfInstanceMethod", [](World&) { return text(staticArgumentTypes(partMember("scale"))); },
     "Part Int32 String"},
    {"ArgumentTypesOfStaticMethod", [](World&) { return text(staticArgumentTypes(partMember("twice"))); }, "Int32"},
    {"ArgumentTypesOfField", [](World&) { return text(staticArgumentTypes(partMember("count"))); },
     "throws ArgumentError"},
    {"MatchDerivedTypes",
     [](World&) {
         // Types are compared in pairs, and each one in the second list must be the same as its
         // partner in the first or derive from it.
         const Type* defines[] = {kPart, kFloat};
         const Type* extends[] = {kGear, kFloat};
         return text(staticArgumentMatch(defines, extends));
     },
     "true"},
    {"MatchUnrelatedType",
     [](World&) {
         const Type* defines[] = {kPart};
         const Type* extends[] = {kStone};
         return text(staticArgumentMatch(defines, extends));
     },
     "false"},
    {"MatchBaseForDerived",
     [](World&) {
         // The reverse of the first match row: a Part cannot stand in where a Gear is defined.
         const Type* defines[] = {kGear};
         const Type* extends[] = {kPart};
         return text(staticArgumentMatch(defines, extends));
     },
     "false"},
    {"MatchOtherLength",
     [](World&) {
         // The one pair that exists would match, so only the difference in length makes this
         // false.
         const Type* defines[] = {kPart, kFloat};
         const Type* extends[] = {kPart};
         return text(staticArgumentMatch(defines, extends));
     },
     "false"},
    {"MatchEmpty", [](World&) { return text(staticArgumentMatch({}, {})); }, "true"},
    {"StaticCallOnTarget",
     [](World& w) {
         // For an instance method the first input is the target and the rest are arguments, in
         // line with staticArgumentTypes, which puts Part ahead of Int32 and String. Here 5 goes
         // to the number, and the registered null fills the text that was left out.
         const BoxedValue inputs[] = {w.gear, 5};
         const std::string result = text(staticArgumentCall(partMember("scale"), inputs));
         return result + " " + takeCalls();
     },
     "\"5x\" Gear.scale(5, null)"},
    {"StaticCallOfStaticMethod",
     [](World&) {
         // A static method has no target, so the first input is already its argument: 4 gives 8.
         const BoxedValue inputs[] = {4};
         const std::string result = text(staticArgumentCall(partMember("twice"), inputs));
         return result + " " + takeCalls();
     },
     "8 Part.twice(4)"},
    {"StaticCallWithoutInputsCallsNothing",
     [](World&) {
         // With no inputs there is not even a target. The result is null, with no error and no
         // call.
         const std::string result = text(staticArgumentCall(partMember("scale"), {}));
         return result + takeCalls();
     },
     "null"},
    {"StaticCallTargetOfOtherClass",
     [](World& w) {
         const BoxedValue inputs[] = {w.stone, 5};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws TargetError"},
    {"StaticCallTargetNotAnObject",
     [](World&) {
         // The first input is a boxed number, which cannot be a target although the second would
         // be a valid argument.
         const BoxedValue inputs[] = {5, 5};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws TargetError"},
    {"StaticCallNullTarget",
     [](World&) {
         // A null target gives the same error as one of the wrong class; only a destroyed object
         // is told apart, in the next row.
         const BoxedValue inputs[] = {BoxedValue(), 5};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws TargetError"},
    {"StaticCallDestroyedTarget",
     [](World& w) {
         const BoxedValue inputs[] = {w.doomed, 5};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws MissingObjectError"},
    {"StaticCallMissingRequiredArgument",
     [](World& w) {
         // The target alone is not enough: the number has no default, so the call is refused.
         const BoxedValue inputs[] = {w.gear};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws ArgumentError"},
    {"StaticCallOptionalArgumentGiven",
     [](World& w) {
         // The third input replaces the default, and the recorded call shows the text where null
         // stood before.
         const BoxedValue inputs[] = {w.gear, 2, "!"};
         const std::string result = text(staticArgumentCall(partMember("scale"), inputs));
         return result + " " + takeCalls();
     },
     "\"2x!\" Gear.scale(2, !)"},
    {"StaticCallTooManyArguments",
     [](World& w) {
         // After the target, three arguments are left for two parameters.
         const BoxedValue inputs[] = {w.gear, 2, "!", "?"};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws ArgumentError"},
    {"StaticCallWrongArgumentType",
     [](World& w) {
         // As with CallReflectionMethod, text is not turned into a number.
         const BoxedValue inputs[] = {w.gear, "2"};
         return text(staticArgumentCall(partMember("scale"), inputs));
     },
     "throws ArgumentError"},
    {"StaticCallInterfaceArgument",
     [](World& w) {
         // Looked up on Gear, because partMember searches Part and measure is registered on Gear
         // alone. The gear serves as both target and argument, and is accepted for the argument as
         // an implementer of IShape.
         const auto methods = engine::findMethods(*kGear, "measure", BindingFlags::AllInstance);
         const BoxedValue inputs[] = {w.gear, w.gear};
         return text(staticArgumentCall(methods.at(0), inputs));
     },
     "6"},
};

// Adds nothing to the shared fixture; it gives this table a suite name of its own.
class UnityReflectionUtilityTable : public RowTable {};

TEST_P(UnityReflectionUtilityTable, Row) {
    // Done before the action, so that w.doomed still refers to an object but a destroyed one, as
    // the rows about destroyed objects need.
    m_world.destroyDoomed();
    const Row& row = GetParam();
    // The action runs inside outcome, which turns an exception into the text that the error rows
    // expect.
    EXPECT_EQ(outcome([&] { return row.action(m_world); }), row.expected);
    // A call that was refused or found nothing called nothing; the rows that call show their calls.
    EXPECT_EQ(takeCalls(), "");
}

// Makes one test of each row. GoogleTest requires the names to be unique and free of spaces and
// punctuation, so a new row needs a name that follows this.
INSTANTIATE_TEST_SUITE_P(Cases, UnityReflectionUtilityTable, ::testing::ValuesIn(kRows), rowName);

} // namespace
