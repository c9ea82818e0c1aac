/*
 * Drives linkers that read and write one value, either through a member of an object or through a
 * callable whose other arguments are fixed in advance. A table row builds its linker over objects
 * of the World it is handed, uses the fetcher and putter sides, and returns a text that is
 * compared with the expected one. An error the action throws becomes part of that text, so
 * refusals and failures are compared in the same way as results. The test callables share one list
 * of recorded calls, which a row must empty with takeCalls() if it caused a call, because the
 * table test expects nothing left over. Two separate tests cover how the lifetime of a side is
 * tied to that of its linker.
 */
#include "util/object_value_linker.h"

#include "tests/util/reflection_classes.h"
#include "util/unity_reflection_utility.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace reflectiontest;
using engine::BindingFlags;
using engine::BoxedValue;
using engine::Callable;
using engine::MemberInfo;
using Linker = std::shared_ptr<ObjectValueLinker>;
using FieldLinker = ObjectValueLinker::MemberInfoLinker::MemberFieldLinker;

// A null member or a method gives a null linker instead of an error, so callers that expect a
// refusal pass the result to sides(), which accepts null.
Linker createFixed(const BoxedValue& mainObject, const MemberInfo* member, std::vector<BoxedValue> index = {}) {
    return ObjectValueLinker::MemberInfoLinker::createFixed(mainObject, member, index);
}
// The member comes from partMember() whatever mainObject is, which lets a row pair a Part member
// with a stone or with no object at all.
Linker over(const BoxedValue& mainObject, const char* member, std::vector<BoxedValue> index = {}) {
    return createFixed(mainObject, partMember(member), std::move(index));
}
Linker createFixedFetcher(const Callable& function, std::vector<BoxedValue> args) {
    return ObjectValueLinker::DelegateInvokeLinker::createFixedFetcher(function, args);
}
// The value given to putValue() takes the place of args[slot], so args needs a placeholder there:
// {gear, null} with slot 1 calls the function as (gear, value).
Linker createFixedPutter(const Callable& function, std::vector<BoxedValue> args, int32_t slot) {
    return ObjectValueLinker::DelegateInvokeLinker::createFixedPutter(function, args, slot);
}

// "Type read write": the related type and which sides the linker has.
std::string sides(const Linker& linker) {
    // A missing linker prints as plain "none", while a linker that exists but has no type and no
    // sides prints as "none - -".
    if (linker == nullptr)
        return "none";
    return fmt::format("{0} {1} {2}", text(linker->getRelatedType()), linker->relatedFetcher() ? "read" : "-",
                       linker->relatedPutter() ? "write" : "-");
}

// Reads through the linker's fetcher ("-" without one).
std::string read(const Linker& linker) {
    // "-" means there is no fetcher, whereas "null" means a fetcher exists and yielded a null
    // value. The linker itself must not be null.
    auto fetcher = linker->relatedFetcher();
    return fetcher ? text(fetcher->seekValue()) : "-";
}

// Writes through the linker's putter (nothing without one).
void write(const Linker& linker, const BoxedValue& value) {
    if (auto putter = linker->relatedPutter())
        putter->putValue(value);
}

// A hand-written linker with sides of its own.
class PairLinker final : public ObjectValueLinker::CustomizedLinker {
public:
    // The putter comes first here although the fetcher is the first member, so PairLinker(nullptr,
    // fetcher) is the read-only form.
    PairLinker(std::shared_ptr<const Putter> putter, std::shared_ptr<const Fetcher> fetcher)
        : m_fetcher(std::move(fetcher)), m_putter(std::move(putter)) {}
    std::shared_ptr<const Fetcher> relatedFetcher() const override { return m_fetcher; }
    std::shared_ptr<const Putter> relatedPutter() const override { return m_putter; }

private:
    std::shared_ptr<const Fetcher> m_fetcher;
    std::shared_ptr<const Putter> m_putter;
};

// A refused linker gives a null fetcher. Rows that call through the result at once therefore rely
// on the arguments being accepted.
std::shared_ptr<const ObjectValueLinker::Fetcher> fetcherOf(const Callable& function, std::vector<BoxedValue> args) {
    auto linker = createFixedFetcher(function, std::move(args));
    return linker ? linker->relatedFetcher() : nullptr;
}

// Gives null when the linker is refused and also when the linker has no writable slot, so a null
// result alone does not tell which it was.
std::shared_ptr<const ObjectValueLinker::Putter> putterOf(const Callable& function, std::vector<BoxedValue> args,
                                                          int32_t slot) {
    auto linker = createFixedPutter(function, std::move(args), slot);
    return linker ? linker->relatedPutter() : nullptr;
}

// Callables over the test classes; each call is recorded.
const Callable kLevelOf([](Part* part) { return part->level(); });
// Takes an interface, so passing a gear needs a conversion to IShape and not just to a base class.
const Callable kCornersOf([](IShape* shape) { return shape->corners(); });
// Accepts a null part and prints it as "null". kSetTitle, kNameOf and kTakePart use their part
// unchecked and need a real one.
const Callable kSetWeight([](Part* part, float weight) {
    calls().push_back(fmt::format("setWeight({0}, {1})", part ? part->type().name() : "null", weight));
});
const Callable kSetTitle([](Part* part, std::string title) {
    calls().push_back(fmt::format("setTitle({0}, {1})", part->type().name(), title));
});
const Callable kTakeFloat([](float v) { calls().push_back(fmt::format("takeFloat({0})", v)); });
const Callable kTakeText([](std::string v) { calls().push_back("takeText(" + v + ")"); });
// Returns Gear* where kTakePart accepts Part*, so the two can be paired as sides whose types
// differ but fit together.
const Callable kSelf([](Gear* gear) { return gear; });
const Callable kTakePart([](Part* part) { calls().push_back(fmt::format("takePart({0})", part->type().name())); });
const Callable kNameOf([](Part* part) { return part->name(); });
const Callable kTakeInt([](int v) { calls().push_back(fmt::format("takeInt({0})", v)); });

// A row holds a name, an action and the expected text. Texts read through a linker appear in
// quotes, which keeps the string "5" apart from the number 5, and an error appears as "throws" and
// its type.
const Row kRows[] = {
    // Field linkers.
    {"FieldSides", [](World& w) { return sides(over(w.gear, "count")); }, "Int32 read write"},
    {"FieldWriteThenRead",
     [](World& w) {
         // Comparing the linker's answer with the object's own field shows that the write reached
         // the object and not a copy held by the linker.
         auto linker = over(w.gear, "count");
         write(linker, 5);
         return read(linker) + " " + std::to_string(w.gearObject->count);
     },
     "5 5"},
    {"FieldWrongValueTypeLeavesField",
     [](World& w) {
         // Neither value is converted: the text "5" is not parsed and 5.0f is not turned into an
         // int. Both writes are dropped without an error and count stays 0.
         auto linker = over(w.gear, "count");
         write(linker, "5");
         write(linker, 5.0f);
         return read(linker);
     },
     "0"},
    {"FieldNullTextLeavesTextField",
     [](World& w) {
         // A null value does not clear a text field; the write is dropped and the title keeps its
         // starting value.
         auto linker = over(w.gear, "title");
         write(linker, BoxedValue());
         return read(linker);
     },
     "\"part\""},
    {"FieldConstantIsNotWritten",
     [](World& w) {
         // The write is dropped without an error, so a caller that needs to know whether it took
         // effect has to read the value back.
         auto linker = over(w.gear, "limit");
         write(linker, 3);
         return read(linker);
     },
     "10"},
    {"FieldInstanceWithoutMainObject",
     [](World& w) {
         // With no object to act on, the read gives null and the write does nothing. The gear's
         // count is printed as well to show that no other object was touched.
         auto linker = over(BoxedValue(), "count");
         write(linker, 5);
         return read(linker) + " " + std::to_string(w.gearObject->count);
     },
     "null 0"},
    {"FieldStaticWithoutMainObject",
     [](World&) {
         // A static field belongs to the class, so a null main object is enough for both sides,
         // unlike the instance field in the row above.
         auto linker = over(BoxedValue(), "s_total");
         write(linker, 4);
         return read(linker) + " " + std::to_string(Part::s_total);
     },
     "4 4"},
    {"FieldPrivateOfBaseFoundByName",
     [](World& w) {
         // The search starts from the gear object and asks for NonPublic members. Private access
         // does not stop the linker from reading 7 and then writing 9.
         const MemberInfo* secret = UnityReflectionUtility::FindObjectMember(w.gear, "m_secret", std::nullopt,
                                                                              std::nullopt, BindingFlags::NonPublic);
         auto linker = createFixed(w.gear, secret, {});
         const std::string before = read(linker);
         write(linker, 9);
         return before + " " + read(linker);
     },
     "7 9"},
    {"FieldOnObjectOfOtherClass",
     [](World& w) {
         // The stone has a count of its own, yet the linker does not reach it: the object must fit
         // the class that declares the member, and an equal name is not enough.
         auto linker = over(w.stone, "count");
         write(linker, 5);
         return read(linker) + " " + std::to_string(w.stoneObject->count);
     },
     "null 0"},
    {"FieldUnvalidatedOnObjectOfOtherClass",
     [](World& w) {
         // Passing false skips the check that made the row above read null, so the mismatch shows
         // up as a TargetError from the read itself.
         auto linker = std::make_shared<FieldLinker>(false, ObjectValueLinker::ArgumentEntry::createFix(w.stone),
                                                     partMember("count"));
         return read(linker);
     },
     "throws TargetError"},
    {"FieldUnvalidatedWrongValueType",
     [](World& w) {
         // Without validation the text is no longer dropped quietly. The write throws
         // ArgumentError, and the read after it is not reached.
         auto linker = std::make_shared<FieldLinker>(false, ObjectValueLinker::ArgumentEntry::createFix(w.gear),
                                                     partMember("count"));
         write(linker, "5");
         return read(linker);
     },
     "throws ArgumentError"},
    {"FieldReadAfterDestroy",
     [](World& w) {
         // The linker has to be made while the object is alive. It is the later use that notices
         // the destruction and throws, instead of reading null as it does without a main object.
         auto linker = over(w.doomed, "count");
         w.destroyDoomed();
         return read(linker);
     },
     "throws MissingObjectError"},
    {"FieldWriteAfterDestroy",
     [](World& w) {
         auto linker = over(w.doomed, "count");
         w.destroyDoomed();
         write(linker, 5);
         return std::string("written");
     },
     "throws MissingObjectError"},
    {"FieldStaticAfterDestroy",
     [](World& w) {
         // A static field needs no object, but a destroyed one is not treated as absent: the read
         // throws, where a null main object would have worked.
         auto linker = over(w.doomed, "s_total");
         w.destroyDoomed();
         return read(linker);
     },
     "throws MissingObjectError"},
    {"FieldExplains",
     [](World& w) {
         ObjectValueLinker::ArgumentEntry main;
         const MemberInfo* member = nullptr;
         // Starts with two entries so that the final size of 0 proves explainDefine() replaces
         // what the vector held; count has no index arguments to report.
         std::vector<ObjectValueLinker::ArgumentEntry> entries(2);
         auto linker = std::dynamic_pointer_cast<ObjectValueLinker::MemberInfoLinker>(over(w.gear, "count"));
         const int32_t result = linker->explainDefine(main, member, entries);
         return fmt::format("{0} {1} {2} {3}", result, text(main.fetchCurrentValue()), text(member), entries.size());
     },
     "0 Gear 'holder' Int32 Part.count 0"},

    // Property linkers.
    {"PropertySides", [](World& w) { return sides(over(w.gear, "level")); }, "Int32 read write"},
    {"PropertyWriteThenRead",
     [](World& w) {
         auto linker = over(w.gear, "level");
         write(linker, 3);
         return read(linker) + " " + std::to_string(w.gearObject->level());
     },
     "3 3"},
    {"PropertyReadOnlyHasNoPutter",
     [](World& w) {
         // The write() helper would skip a linker without a putter, so the cast is used to call
         // putValue() on the linker itself. The value is dropped and the label is unchanged.
         auto linker = std::dynamic_pointer_cast<ObjectValueLinker::MemberInfoLinker>(over(w.gear, "label"));
         linker->putValue("other");
         return sides(linker) + " " + read(linker);
     },
     "String read - \"gear part\""},
    {"PropertyIndexed",
     [](World& w) {
         // The index is fixed when the linker is made and serves both directions: reading gives
         // item 1 as 1.5, and writing 2.5 changes that same item.
         auto linker = over(w.gear, "item", {1});
         const std::string before = read(linker);
         write(linker, 2.5f);
         return before + " " + fmt::format("{0}", w.gearObject->item(1));
     },
     "1.5 2.5"},
    {"PropertyIndexOfWrongType",
     [](World& w) {
         // The text "1" is not converted to the integer index. Reading gives null, and item 1 is
         // still 1.5 after the write.
         auto linker = over(w.gear, "item", {"1"});
         write(linker, 2.5f);
         return read(linker) + " " + fmt::format("{0}", w.gearObject->item(1));
     },
     "null 1.5"},
    {"PropertyIndexMissing", [](World& w) { return read(over(w.gear, "item")); }, "null"},
    {"PropertyWrongValueFailsTheWrite",
     [](World& w) {
         // A field linker drops a value of the wrong type, but a property linker lets the write
         // fail with ArgumentError, so callers cannot treat the two alike.
         write(over(w.gear, "level"), "3");
         return std::string("written");
     },
     "throws ArgumentError"},
    {"PropertyOnObjectOfOtherClass",
     [](World& w) {
         // Here the write of 3 is dropped without an error: an unfitting object is refused
         // quietly, although an unfitting value for a property throws.
         auto linker = over(w.stone, "level");
         write(linker, 3);
         return read(linker);
     },
     "null"},
    {"PropertyWithoutMainObject", [](World&) { return read(over(BoxedValue(), "level")); }, "null"},
    {"PropertyReadAfterDestroy",
     [](World& w) {
         auto linker = over(w.doomed, "level");
         w.destroyDoomed();
         return read(linker);
     },
     "throws MissingObjectError"},
    {"PropertyWriteAfterDestroy",
     [](World& w) {
         // The value 3 has the right type, so the error comes from the destroyed object and not
         // from the value.
         auto linker = over(w.doomed, "level");
         w.destroyDoomed();
         write(linker, 3);
         return std::string("written");
     },
     "throws MissingObjectError"},
    {"MethodMakesNoMemberLinker", [](World& w) { return sides(over(w.gear, "scale")); }, "none"},
    {"NoMemberMakesNoMemberLinker", [](World& w) { return sides(createFixed(w.gear, nullptr, {})); }, "none"},

    // Callable fetchers.
    {"FetcherSides", [](World& w) { return sides(createFixedFetcher(kLevelOf, {w.gear})); }, "Int32 read -"},
    {"FetcherDerivedArgument",
     [](World& w) {
         // The gear is accepted for a Part* parameter, and the function's result of 4 is what the
         // fetcher yields.
         w.gearObject->setLevel(4);
         return text(fetcherOf(kLevelOf, {w.gear})->seekValue());
     },
     "4"},
    {"FetcherInterfaceParameter", [](World& w) { return text(fetcherOf(kCornersOf, {w.gear})->seekValue()); }, "6"},
    {"FetcherUnrelatedArgument", [](World& w) { return sides(createFixedFetcher(kLevelOf, {w.stone})); }, "none"},
    {"FetcherTooManyArguments", [](World& w) { return sides(createFixedFetcher(kLevelOf, {w.gear, w.gear})); },
     "none"},
    {"FetcherNullForValueType", [](World&) { return sides(createFixedFetcher(kTakeInt, {BoxedValue()})); }, "none"},
    {"FetcherEmptyCallable", [](World& w) { return sides(createFixedFetcher(Callable(), {w.gear})); }, "none"},
    {"FetcherAfterDestroy",
     [](World& w) {
         // The argument was valid when it was fixed, so creation succeeds, and the failure appears
         // when the value is fetched.
         auto fetcher = fetcherOf(kNameOf, {w.doomed});
         w.destroyDoomed();
         return text(fetcher->seekValue());
     },
     "throws MissingObjectError"},
    {"FetcherBoundToDestroyedObject",
     [](World& w) {
         // Here the destroyed object is the target bound into the callable and the argument list
         // is empty, so checking the arguments alone would not notice it. The cast gives the Part*
         // that matches &Part::level.
         auto fetcher = fetcherOf(Callable(static_cast<Part*>(w.doomed.as<Gear*>()), &Part::level), {});
         w.destroyDoomed();
         return text(fetcher->seekValue());
     },
     "throws MissingObjectError"},

    // Callable putters.
    {"PutterSides", [](World& w) { return sides(createFixedPutter(kSetWeight, {w.gear, BoxedValue()}, 1)); },
     "Single - write"},
    {"PutterPassesValueInItsSlot",
     [](World& w) {
         // Just the float goes through. The text is not parsed and the int 2 is not widened to a
         // float, so three puts record a single call.
         auto putter = putterOf(kSetWeight, {w.gear, BoxedValue()}, 1);
         putter->putValue(2.5f);
         putter->putValue("2.5");
         putter->putValue(2);
         return takeCalls();
     },
     "setWeight(Gear, 2.5)"},
    {"PutterKeepsItsPlaceholder",
     [](World& w) {
         // explainDefine() belongs to the concrete linker type, hence the cast.
         auto linker = std::dynamic_pointer_cast<ObjectValueLinker::DelegateInvokeLinker>(
             createFixedPutter(kSetWeight, {w.gear, BoxedValue()}, 1));
         // The value is used for this call and not stored: afterwards entry 1 is still null, so
         // one put leaves nothing behind for the next.
         linker->relatedPutter()->putValue(2.5f);
         Callable function;
         std::vector<ObjectValueLinker::ArgumentEntry> entries;
         const int32_t slot = linker->explainDefine(function, entries);
         // Throws away the recorded setWeight call, since the table test fails when a row leaves
         // calls in the list.
         takeCalls();
         return fmt::format("{0} {1} {2}", slot, text(entries.at(0).fetchCurrentValue()),
                            text(entries.at(1).fetchCurrentValue()));
     },
     "1 Gear 'holder' null"},
    {"PutterNullTextForTextParameterThatTakesNone",
     [](World& w) {
         // A null value does not fit a std::string parameter, so the function is not called and
         // nothing follows the word "nothing".
         putterOf(kSetTitle, {w.gear, BoxedValue()}, 1)->putValue(BoxedValue());
         return fmt::format("nothing{0}", takeCalls());
     },
     "nothing"},
    {"PutterSlotZero",
     [](World&) {
         // Slot 0 is an ordinary slot; the negative ones are those that make a linker without a
         // writable side.
         putterOf(kTakeFloat, {BoxedValue()}, 0)->putValue(0.5f);
         return takeCalls();
     },
     "takeFloat(0.5)"},
    {"PutterSlotPastEnd", [](World& w) { return sides(createFixedPutter(kSetWeight, {w.gear, BoxedValue()}, 2)); },
     "none"},
    {"PutterArgumentCountDiffers", [](World& w) { return sides(createFixedPutter(kSetWeight, {w.gear}, 1)); },
     "none"},
    {"PutterNegativeSlotNeverWritable", [](World&) { return sides(createFixedPutter(kTakeText, {BoxedValue()}, -1)); },
     "none - -"},
    {"PutterNegativeSlotNullForValueType",
     [](World&) { return sides(createFixedPutter(kTakeFloat, {BoxedValue()}, -1)); }, "none"},
    {"PutterUnrelatedFixedArgument",
     [](World& w) { return sides(createFixedPutter(kSetWeight, {w.stone, BoxedValue()}, 1)); }, "none"},
    {"PutterAfterDestroy",
     [](World& w) {
         // The value fits its slot, but the fixed argument is gone. The put throws before the
         // function runs, as the table test's check for leftover calls confirms.
         auto putter = putterOf(kSetWeight, {w.doomed, BoxedValue()}, 1);
         w.destroyDoomed();
         putter->putValue(2.5f);
         return std::string("written");
     },
     "throws MissingObjectError"},

    // Customized linkers.
    {"CustomizedSidesAgree",
     [](World& w) {
         // The fetcher yields a Gear and the putter takes a Part. The related type is the
         // putter's, and a value can be passed straight from one side to the other.
         auto linker = std::make_shared<PairLinker>(putterOf(kTakePart, {BoxedValue()}, 0), fetcherOf(kSelf, {w.gear}));
         linker->relatedPutter()->putValue(linker->relatedFetcher()->seekValue());
         return text(linker->getRelatedType()) + " " + takeCalls();
     },
     "Part takePart(Gear)"},
    {"CustomizedSidesDisagree",
     [](World& w) {
         // Int32 and String have no fit between them, so the linker reports no related type,
         // although both sides exist.
         auto linker = std::make_shared<PairLinker>(putterOf(kTakeInt, {BoxedValue()}, 0), fetcherOf(kNameOf, {w.gear}));
         return text(linker->getRelatedType());
     },
     "none"},
    {"CustomizedReadOnly",
     [](World& w) {
         // With one side missing there is nothing to agree with, and the fetcher's String alone
         // decides the related type.
         auto linker = std::make_shared<PairLinker>(nullptr, fetcherOf(kNameOf, {w.gear}));
         return text(linker->getRelatedType()) + " " + text(linker->CanRead()) + " " + text(linker->CanWrite());
     },
     "String true false"},
    {"CustomizedNeitherSide", [](World&) { return text(std::make_shared<PairLinker>(nullptr, nullptr)->getRelatedType()); },
     "none"},
};

class ObjectValueLinkerTable : public RowTable {};

TEST_P(ObjectValueLinkerTable, Row) {
    const Row& row = GetParam();
    // outcome() runs the action and turns a thrown error into text, so a row that expects an error
    // needs no assertion of its own.
    EXPECT_EQ(outcome([&] { return row.action(m_world); }), row.expected);
    // Refused writes called nothing; the rows that call show their calls.
    EXPECT_EQ(takeCalls(), "");
}

// rowName supplies the test names, and GoogleTest needs them to be unique and free of spaces and
// punctuation, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectValueLinkerTable, ::testing::ValuesIn(kRows), rowName);

TEST(ObjectValueLinker, ASideKeepsItsLinkerAlive) {
    // The linker was a local of fetcherOf() and no other owner was kept, so the fetcher must share
    // ownership for the later seekValue() to work.
    auto fetcher = fetcherOf(Callable([] { return 3; }), {});
    ASSERT_NE(fetcher, nullptr);
    EXPECT_EQ(fetcher->seekValue(), BoxedValue(3));
}

TEST(ObjectValueLinker, SidesOfALinkerNotSharedAreRefused) {
    // This linker lives on the stack and no shared_ptr owns it, so a side that would share its
    // ownership cannot be made. Calling seekValue() directly needs no such ownership and, with a
    // null member, gives a null value.
    FieldLinker linker(true, ObjectValueLinker::ArgumentEntry(), nullptr);
    EXPECT_THROW(linker.relatedFetcher(), std::bad_weak_ptr);
    EXPECT_EQ(linker.seekValue(), BoxedValue());
}

} // namespace
