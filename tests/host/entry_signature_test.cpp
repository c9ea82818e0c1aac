/*
 * Checks that the signature kept with each registered entry point describes it correctly and can
 * be used to call it. Registration fills an index that is searched by full name; an entry found
 * there gives the function pointer and a signature with result type, parameter types and an
 * invoker. The tests print those types, compare the index with what the fake module received, and
 * run the same calls through the invoker and through typed calls to see that both agree. The index
 * is shared between tests, so the fixture empties it before registering and again at the end.
 */
#include "host/entry_signature.h"

#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace InterfaceRegister;
using nh::test::BoundaryHarness;

namespace {

// Writes the result type, then the parameter types in brackets with a comma before all but the
// first, so Add gives "Int32(Int32,Int32)".
std::string describeSignature(const EntrySignature& signature) {
    std::string out = describe(*signature.result) + "(";
    for (size_t i = 0; i < signature.parameters.size(); ++i)
        out += (i ? "," : "") + describe(*signature.parameters[i]);
    return out + ")";
}

using nh::test::textOrZero;

class EntrySignatures : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries left by other tests would upset the size comparisons, so the index starts empty.
        clearRegisteredEntries();
        nh::test::registerProbeFamily();
    }
    void TearDown() override { clearRegisteredEntries(); }

    // Takes the short name and adds the family's prefix. It throws on an unknown name because it
    // returns a reference and has nothing to refer to; the test framework reports that as a
    // failure of the test.
    const RegisteredEntry& entry(std::string_view function) {
        const RegisteredEntry* found = findRegisteredEntry("NativeInterface.ProbeInvoke." + std::string(function));
        if (found == nullptr)
            throw std::runtime_error("not registered: " + std::string(function));
        return *found;
    }
    // Calls an entry point through its stored signature. The invoker is handed a bare pointer
    // without a count, so the vector must hold one slot per parameter, in order and of the
    // matching type. The result slot is returned untyped, and the caller reads it with as<T>() or
    // through its bytes.
    ValueSlot invoke(std::string_view function, std::vector<ValueSlot> arguments) {
        const RegisteredEntry& e = entry(function);
        EXPECT_EQ(e.signature->parameters.size(), arguments.size());
        ValueSlot result;
        e.signature->invoke(e.function, arguments.data(), &result);
        return result;
    }

    BoundaryHarness harness;
};

} // namespace

TEST_F(EntrySignatures, DescribeEveryParameterFromTheImplementMember) {
    const struct {
        const char* function;
        const char* signature;
    } cases[] = {
        {"EchoText", "StrBuff(StrZeroTrmt)"},
        {"EchoList", "StrBuff(StrBuff)"},
        {"EchoFlag", "Boolean(Boolean)"},
        {"RaiseNonStandard", "Single(Int32)"},
        {"RaiseWithArguments", "Void(StrZeroTrmt,Int32,UInt32,Boolean)"},
        {"WriteOutValues", "Boolean(Boolean,TypeRef<Int32>,TypeRef<Boolean>,TypeRef<StrBuff>,TypeRef<UInt32>,"
                           "TypeRef<Single>,TypeRef<Single>)"},
        {"ReadOptional", "StrBuff(TypeFetcher<Int32>,TypeFetcher<StrZeroTrmt>,TypeFetcher<ArrayBuff<StrZeroTrmt>>)"},
        {"Add", "Int32(Int32,Int32)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeSignature(*entry(c.function).signature), c.signature) << c.function;
    // An array's description leads to that of its item, here 8 bytes. The vector's three
    // components take 12 bytes with no padding up to 16.
    EXPECT_EQ(valueTypeOf<ArrayBuff<FloatPoint2D>>.element->size, 8u);
    EXPECT_EQ(valueTypeOf<FloatVector3D>.size, 12u);
    EXPECT_EQ(describe(valueTypeOf<void*>), "Pointer");
    // Joined into one string so that four names are checked by a single comparison.
    EXPECT_EQ(describe(valueTypeOf<int16_t>) + describe(valueTypeOf<int64_t>) + describe(valueTypeOf<double>) +
                  describe(valueTypeOf<FloatVector3D>),
              "Int16Int64DoubleFloatVector3D");
}

TEST_F(EntrySignatures, RegistrationIndexesTheFunctionsTheModuleReceives) {
    // The loop only looks from the module's side, so the sizes are compared first to catch entries
    // that exist in the index alone.
    ASSERT_EQ(registeredEntries().size(), harness.game().registrations().size());
    for (const nh::test::FakeGame::Registration& registration : harness.game().registrations()) {
        const RegisteredEntry* indexed = findRegisteredEntry(registration.name);
        ASSERT_NE(indexed, nullptr) << registration.name;
        EXPECT_EQ(indexed->function, registration.function);
    }
    // Registered again, a name keeps its place.
    nh::test::registerProbeFamily();
    // The module is told of every function again, the index is not: twelve names give 24
    // registrations but still twelve entries.
    EXPECT_EQ(registeredEntries().size(), harness.game().registrations().size() / 2);
    EXPECT_EQ(findRegisteredEntry("NativeInterface.ProbeInvoke.Nothing"), nullptr);
}

// The invoker calls through the entry point's real signature: the same result as a direct typed
// call by the module.
TEST_F(EntrySignatures, InvokerGivesWhatADirectTypedCallGives) {
    auto& game = harness.game();
    EXPECT_EQ(invoke("Add", {ValueSlot::of<int32_t>(40), ValueSlot::of<int32_t>(2)}).as<int32_t>(),
              game.call<int32_t(int32_t, int32_t)>("NativeInterface.ProbeInvoke.Add", 40, 2));
    // Besides 0 and 1 this takes bytes that a boolean does not normally hold, because both paths
    // must turn them into the same byte.
    for (uint8_t raw : {0, 1, 2, 0xFF}) {
        // The result is compared by its first byte, as a boolean fills only that much of the slot.
        const ValueSlot flag = invoke("EchoFlag", {ValueSlot::of(NativeBool::fromByte(raw))});
        EXPECT_EQ(flag.bytes[0], game.call<NhBool(NhBool)>("NativeInterface.ProbeInvoke.EchoFlag", NhBool{raw}));
    }
    EXPECT_EQ(textOrZero(invoke("EchoText", {ValueSlot::of(StrZeroTrmt{"héllo"})}).as<NhStrBuff>()),
              textOrZero(game.call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText",
                                                             NhStrZeroTrmt{"héllo"})));
    // Has no terminator, so both paths depend on the length of 4 to find the end.
    static const char list[] = {'a', 0, 0, 'b'};
    EXPECT_EQ(textOrZero(invoke("EchoList", {ValueSlot::of(StrBuff{4, list})}).as<NhStrBuff>()),
              textOrZero(game.call<NhStrBuff(NhStrBuff)>("NativeInterface.ProbeInvoke.EchoList",
                                                         NhStrBuff{4, list})));
    // A failure inside the entry point also ends in a zero result here, and the exception does not
    // reach the invoker's caller.
    EXPECT_EQ(invoke("RaiseNonStandard", {ValueSlot::of<int32_t>(3)}).as<float>(), 0.0f);

    const int32_t seven = 7;
    const NhStrZeroTrmt items[] = {{"a"}, {"b"}};
    const NhArrayPtr array{2, items};
    const StrZeroTrmt abc{"abc"};
    // The slots mix typed fetchers with an untyped one around the array record; each just carries
    // the address of its value, so the locals must live until the call returns.
    const std::string viaInvoker =
        textOrZero(invoke("ReadOptional", {ValueSlot::of(TypeFetcher<int32_t>{&seven}),
                                           ValueSlot::of(TypeFetcher<StrZeroTrmt>{&abc}),
                                           ValueSlot::of(NhTypeFetcher{&array})})
                       .as<NhStrBuff>());
    // Compared with a fixed text first, since two paths that are wrong in the same way would still
    // equal each other.
    EXPECT_EQ(viaInvoker, "7|abc|a,b");
    EXPECT_EQ(viaInvoker, textOrZero(game.call<NhStrBuff(NhTypeFetcher, NhTypeFetcher, NhTypeFetcher)>(
                              "NativeInterface.ProbeInvoke.ReadOptional", NhTypeFetcher{&seven},
                              NhTypeFetcher{&abc}, NhTypeFetcher{&array})));

    // Covers success with 0 and failure with 1. In each pair of slots, index 0 belongs to the
    // invoker and index 1 to the direct call, and both start from the same values.
    for (uint8_t fail : {0, 1}) {
        int32_t number[2] = {-1, -1};
        NhBool flag[2] = {7, 7};
        NhStrBuff buff[2] = {{9, nullptr}, {9, nullptr}};
        uint32_t color[2] = {5, 5};
        float x[2] = {-1, -1}, y[2] = {-1, -1};
        const ValueSlot result = invoke("WriteOutValues", {ValueSlot::of(NativeBool::fromByte(fail)),
                                                           ValueSlot::of(NhTypeRef{&number[0]}), ValueSlot::of(NhTypeRef{&flag[0]}),
                                                           ValueSlot::of(NhTypeRef{&buff[0]}), ValueSlot::of(NhTypeRef{&color[0]}),
                                                           ValueSlot::of(NhTypeRef{&x[0]}), ValueSlot::of(NhTypeRef{&y[0]})});
        const NhBool direct = game.call<NhBool(NhBool, NhTypeRef, NhTypeRef, NhTypeRef, NhTypeRef, NhTypeRef, NhTypeRef)>(
            "NativeInterface.ProbeInvoke.WriteOutValues", NhBool{fail}, NhTypeRef{&number[1]}, NhTypeRef{&flag[1]},
            NhTypeRef{&buff[1]}, NhTypeRef{&color[1]}, NhTypeRef{&x[1]}, NhTypeRef{&y[1]});
        EXPECT_EQ(result.bytes[0], direct);
        EXPECT_EQ(number[0], number[1]);
        EXPECT_EQ(flag[0], flag[1]);
        // Compared by text because each call makes its own buffer, so the pointers may differ.
        EXPECT_EQ(textOrZero(buff[0]), textOrZero(buff[1]));
        EXPECT_EQ(color[0], color[1]);
        EXPECT_EQ(x[0], x[1]);
        EXPECT_EQ(y[0], y[1]);
    }
}
