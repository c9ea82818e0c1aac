// Records as member values: boxing field by field, and node templates reading records and lists
// of records from bundles, with references into the template's own nodes.

#include "platform/engine/asset_bundle.h"
#include "platform/engine/asset_pool.h"
#include "platform/engine/bundle_class.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/record.h"
#include "platform/engine/reflection.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

#include <gtest/gtest.h>

namespace recordtest {
// The smallest record used here: a text, a reference and a number, so that a wrong value of each
// kind can be tried.
struct Slot {
    std::string name;
    // A weak reference does not keep the transform alive; the node tree owns it.
    engine::WeakRef<engine::Transform> target;
    // Not zero, so a field missing from the JSON, which leaves 1, can be told from a field that
    // was cleared.
    int32_t weight = 1;
};
} // namespace recordtest
ENGINE_DECLARE_RECORD(recordtest::Slot)

namespace recordtest {
// Holds one record directly and others in a list, so boxing and reading have to work through
// nested levels.
struct Fan {
    int32_t count = 0;
    Slot main;
    std::vector<Slot> spares;
};
} // namespace recordtest
ENGINE_DECLARE_RECORD(recordtest::Fan)

namespace recordtest {
// A component with a record member and a list member, which lets records be tested through the
// member registry and through bundles.
class Holder : public engine::Behaviour {
    ENGINE_OBJECT(Holder)
public:
    // The names given here are the keys that a bundle's "fields" object must use, and the names
    // looked up by findField.
    static void registerMembers(engine::MemberTable<Holder>& table) {
        table.field("fan", &Holder::fan).field("slots", &Holder::slots);
    }
    Fan fan;
    std::vector<Slot> slots;
};
} // namespace recordtest

// The order of these calls is the order of the values in a boxed Slot: name, target, weight. Code
// that puts a record together by hand must follow it.
ENGINE_DEFINE_RECORD(recordtest::Slot, "recordtest.Slot", [](engine::RecordTable<recordtest::Slot>& t) {
    t.field("name", &recordtest::Slot::name)
        .field("target", &recordtest::Slot::target)
        .field("weight", &recordtest::Slot::weight);
})
ENGINE_DEFINE_RECORD(recordtest::Fan, "recordtest.Fan", [](engine::RecordTable<recordtest::Fan>& t) {
    // The list comes third, so a boxed Fan holds it at index 2.
    t.field("count", &recordtest::Fan::count).field("main", &recordtest::Fan::main).field("spares", &recordtest::Fan::spares);
})
ENGINE_DEFINE_TYPE(recordtest::Holder, {.fullName = "recordtest.Holder", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_MEMBERS(recordtest::Holder)

namespace {

using namespace engine;
using nlohmann::json;
using recordtest::Fan;
using recordtest::Holder;
using recordtest::Slot;

// Sets up bundles by hand and does its own teardown, as it derives from the plain test class.
class BundleRecordTest : public ::testing::Test {
protected:
    // Bundles are unloaded first, together with the assets made from them, while the engine is
    // still running.
    void TearDown() override {
        AssetBundle::unloadAllAssetBundles(true);
        Engine::shutdown();
    }
    // A bundle with a texture (id 1) and the node template "holder" (id 2) with the child "arm/hand"
    // and a Holder of the given fields.
    static std::vector<uint8_t> holderBundle(const json& fields) {
        // The ids are fixed because the tests write references to 1 and 2 into the fields they
        // pass in.
        BundleBuilder b("records");
        b.entry("Assets/tex");
        // One pixel of four bytes. The texture serves as a target of the wrong kind for references
        // that need a node.
        b.objectWithId(1, "engine.Texture2D", "tex", {{"format", "raw"}, {"width", 1}, {"height", 1}},
                       {std::vector<uint8_t>(4, 0)});
        b.entry("Assets/holder");
        // The lists of children are written with json::array because nested braces alone can be
        // read as an object or as a list. The hand is given a RectTransform as a component, while
        // the arm is not, so the two can be told apart after loading.
        b.objectWithId(2, "engine.Node", "holder",
                       {{"components", {{{"class", "recordtest.Holder"}, {"fields", fields}}}},
                        {"children", json::array({json{{"name", "arm"},
                                                       {"children", json::array({json{{"name", "hand"},
                                                                                      {"components", json::array({json{{"class", "engine.RectTransform"}}})}}})}}})}});
        return b.build();
    }
};

// Follows a record into a box and back, then tries boxes that look similar but do not fit.
TEST_F(BundleRecordTest, RecordsBoxFieldByFieldAndUnboxOnlyWhenEveryValueFits) {
    Node& node = Node::create("n");
    const Fan fan{3, {"main", &node.transform(), 2}, {{"a", nullptr, 4}, {"b", &node.transform(), 5}}};
    const BoxedValue box = engine::box(fan);
    ASSERT_EQ(box.kind(), BoxedValue::Kind::Record);
    EXPECT_EQ(box.type(), &typeOf<Fan>());
    // One value for each registered field, in the order of registration; the ASSERT guards the
    // index used next.
    ASSERT_EQ(box.recordValues().size(), 3u);
    EXPECT_EQ(box.recordValues()[2].type(), &typeOf<std::vector<Slot>>());
    // A list of records has a type of its own, named after its element with "[]" added, and it can
    // be found by that name.
    EXPECT_EQ(typeOf<std::vector<Slot>>().fullName(), "recordtest.Slot[]");
    EXPECT_EQ(Type::find("recordtest.Slot[]"), &typeOf<std::vector<Slot>>());
    // Two boxes made separately are equal when their values are, including the nested record and
    // the list.
    EXPECT_EQ(box, engine::box(fan));

    const Fan back = box.as<Fan>();
    EXPECT_EQ(back.count, 3);
    // The reference comes back to the same live transform, not to a copy of it.
    EXPECT_EQ(back.main.target.get(), &node.transform());
    ASSERT_EQ(back.spares.size(), 2u);
    EXPECT_EQ(back.spares[1].name, "b");
    EXPECT_EQ(back.spares[1].weight, 5);

    // A list holding a record whose weight is a text is not a list of slots; nor is a slot a fan.
    const BoxedValue wrongItem = BoxedValue::fromRecord(
        typeOf<std::vector<Slot>>(), {BoxedValue::fromRecord(typeOf<Slot>(), {BoxedValue("a"), BoxedValue(), BoxedValue("4")})});
    // The fault lies two levels down: list, slot, then a text "4" where a number belongs. The type
    // of the list itself matches, so the test has to look into the items.
    EXPECT_FALSE(wrongItem.is<std::vector<Slot>>());
    EXPECT_THROW(wrongItem.as<std::vector<Slot>>(), InvalidCastError);
    // A box holding a different record type does not unbox as a Fan, even though a Fan contains a
    // Slot.
    EXPECT_FALSE(engine::box(fan.main).is<Fan>());

    // Through the member registry, as every by-name write goes.
    Holder* holder = node.addComponent<Holder>();
    const MemberInfo* slots = findField(Holder::staticType(), "slots", BindingFlags::AllInstance);
    ASSERT_NE(slots, nullptr);
    // acceptsValue must agree with setValue: the value refused here is the one that makes the
    // write below throw.
    EXPECT_FALSE(slots->acceptsValue(wrongItem));
    // The object to write to is passed as a boxed pointer, so the change lands in the holder
    // itself.
    slots->setValue(BoxedValue(holder), engine::box(fan.spares));
    ASSERT_EQ(holder->slots.size(), 2u);
    EXPECT_EQ(slots->getValue(BoxedValue(holder)), engine::box(fan.spares));
    // Comes after a successful write on purpose: the two slots set above must survive the refused
    // one.
    EXPECT_THROW(slots->setValue(BoxedValue(holder), wrongItem), std::exception);
    EXPECT_EQ(holder->slots.size(), 2u) << "a refused value changes nothing";
}

// References to id 2 are references to the template that is being made, so they must lead to the
// nodes of the loaded result.
TEST_F(BundleRecordTest, ATemplateReadsRecordsWithReferencesIntoItsOwnNodes) {
    // "node" is a path below the template's root: "arm/hand" goes to the child "arm" and on to its
    // child "hand". Without a path the reference means the root. The second slot leaves out its
    // weight and the third its target, to show the defaults.
    const json fields = {
        {"slots", json::array({json{{"name", "hand"}, {"target", {{"ref", 2}, {"node", "arm/hand"}}}, {"weight", 3}},
                               json{{"name", "self"}, {"target", engine::bundleRef(2)}}, // a node: its transform
                               json{{"name", "none"}}})},
        {"fan", json{{"count", 2},
                     {"main", json{{"name", "arm"}, {"target", json{{"ref", 2}, {"node", "arm"}}}}},
                     {"spares", json::array()}}}};
    auto bundle = AssetBundle::loadFromMemory(holderBundle(fields));
    ASSERT_NE(bundle, nullptr);
    auto holder = bundle->loadAsset<Node>("Assets/holder");
    ASSERT_NE(holder, nullptr);
    const Holder& h = *holder->getComponent<Holder>();
    ASSERT_EQ(h.slots.size(), 3u);
    // The first child of the root is the arm and its first child is the hand, which is where the
    // path "arm/hand" must lead.
    EXPECT_EQ(h.slots[0].target.get(), &holder->child(0).child(0).transform());
    EXPECT_NE(holder->child(0).child(0).transform().asRectTransform(), nullptr) << "its entry made it a rectangle";
    EXPECT_EQ(holder->child(0).transform().asRectTransform(), nullptr);
    EXPECT_EQ(h.slots[0].weight, 3);
    EXPECT_EQ(h.slots[1].target.get(), &holder->transform());
    EXPECT_EQ(h.slots[1].weight, 1) << "a missing field keeps the record's default";
    EXPECT_EQ(h.slots[2].name, "none");
    // A target left out of the JSON stays null and is no error.
    EXPECT_EQ(h.slots[2].target.get(), nullptr);
    EXPECT_EQ(h.fan.count, 2);
    EXPECT_EQ(h.fan.main.target.get(), &holder->child(0).transform());
}

// A fault may be found while the bundle loads or when the asset is requested, and the test accepts
// either. In both cases the message must appear once and nothing may remain.
TEST_F(BundleRecordTest, ABadRecordFieldFailsTheLoadNamingTheFieldAndLeavesNothing) {
    struct Case {
        json fields;
        std::string error;
    };
    // Wraps the fields of one slot in a list, so errors about it name "slots[0]".
    const auto slot = [](json fields) { return json{{"slots", json::array({std::move(fields)})}}; };
    // Builds on the helper above: a slot whose single field is the given reference.
    const auto target = [&](json ref) { return slot(json{{"target", std::move(ref)}}); };
    // The misspelt "nmae" is intended: an unknown name must be refused, not skipped, or the value
    // would be lost silently. The messages give the full path to the fault, such as
    // "slots[0].weight". The last two cases differ in where a path fails: at a missing child, or
    // at an object that can have no children.
    const std::vector<Case> cases{
        {json{{"slots", json::array({3})}}, "field 'slots[0]' is not a JSON object of Slot fields"},
        {json{{"slots", 3}}, "field 'slots' is not a list of Slot objects"},
        {slot(json{{"nmae", "x"}}), "field 'slots[0]': Slot has no field 'nmae'"},
        {slot(json{{"weight", "x"}}), "field 'slots[0].weight' does not hold a Int32"},
        {json{{"fan", {{"main", {{"target", engine::bundleRef(99)}}}}}}, "reference 99 names no object of the bundle"},
        {target(json{{"ref", 2}, {"node", 7}}), "field 'slots[0].target': \"node\" is not a path text"},
        {target(engine::bundleRef(1)), "field 'slots[0].target' refers to a Texture2D, not a Transform"},
        {target(json{{"ref", 2}, {"node", "arm/foot"}}), "field 'slots[0].target': template 'holder' has no node \"arm/foot\""},
        {target(json{{"ref", 1}, {"node", "arm"}}),
         "field 'slots[0].target' names a node below a Texture2D, which is not a node template"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto bundle = AssetBundle::loadFromMemory(holderBundle(c.fields));
        // Null means that the load already found the fault. Otherwise the request for the asset
        // has to find it.
        if (bundle != nullptr) {
            EXPECT_EQ(bundle->loadAsset<Node>("Assets/holder"), nullptr) << c.error;
            // Unloads with the assets, so that the count below shows leaks from the failed load
            // and not the bundle's own contents.
            bundle->unload(true);
        }
        EXPECT_EQ(log.count(LogLevel::Error, c.error), 1u) << c.error << "\n" << (log.entries().empty() ? "" : log.entries()[0].message);
        EXPECT_EQ(AssetPool::count(), 0u) << c.error;
    }
}

// A linker over a fixed object, for setting fields on a live object.
class OneObjectLinker final : public BundleLinker {
public:
    explicit OneObjectLinker(std::shared_ptr<Object> object) : m_object(std::move(object)) {}
    // Gives the same object for any reference that is not null, whatever id it names, so the test
    // decides the kind of target by what it passes in.
    std::shared_ptr<Object> resolve(const json& reference) override { return reference.is_null() ? nullptr : m_object; }
    std::span<const uint8_t> payload(const BundleObjectRecord&, size_t) const override { return {}; }
    // There are no contents to return a reference to, so a call ends in an exception.
    const BundleContents& contents() const override { throw std::logic_error("no bundle"); }

private:
    // Shared ownership keeps the object alive for as long as the linker may hand it out.
    std::shared_ptr<Object> m_object;
};

TEST_F(BundleRecordTest, AFieldThatDoesNotFitSetsNoFieldOfTheObject) {
    Node& node = Node::create("n");
    Holder* holder = node.addComponent<Holder>();
    // Differs from both the default 0 and the 1 in the JSON, so a write or a reset would show.
    holder->fan.count = 9;
    // A texture, which cannot stand in for the Transform that a slot's target needs.
    OneObjectLinker linker(Texture2D::create(1, 1));
    // "fan" is read (and would be set) before "slots", whose reference is to a texture.
    const json fields = {{"fan", {{"count", 1}}}, {"slots", json::array({json{{"target", engine::bundleRef(1)}}})}};
    // JSON objects are walked in key order here, so the valid "fan" comes before the faulty
    // "slots". For the old count to survive, all fields must have been read before the first one
    // is set.
    EXPECT_THROW(bundle_fields::setMembers(holder, Holder::staticType(), fields, &linker), BundleFormatError);
    EXPECT_EQ(holder->fan.count, 9);
    EXPECT_TRUE(holder->slots.empty());
}

// Uses the registration functions directly, since the faulty layout has to be tried while the
// program runs.
TEST_F(BundleRecordTest, AFieldNameTakenTwiceInOneRecordIsRefused) {
    // A static local runs its initializer once, so repeating the test in one process does not
    // define the same type name again.
    static const Type& record = []() -> const Type& {
        const Type& t = engine::detail::defineRecordType("bundlerecordtest.Twice");
        engine::detail::addRecordField(t, {"first", &typeOf<int32_t>(), nullptr});
        engine::detail::addRecordField(t, {"second", &typeOf<float>(), nullptr});
        return t;
    }();
    // "first" repeats both name and type, while "second" was a float and is offered as an integer.
    // Both must fail, so the name alone decides.
    for (const char* name : {"first", "second"})
        EXPECT_THROW(engine::detail::addRecordField(record, {name, &typeOf<int32_t>(), nullptr}), TypeRegistrationError)
            << name;
    // The refused calls must not have added anything to the layout.
    EXPECT_EQ(record.findExtension<RecordLayout>()->fields.size(), 2u);
}

} // namespace
