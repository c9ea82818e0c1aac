// The decoder's argument table: each kind yields each of its hostile forms, shown on fixed inputs
// written with the encoder's writer; and the seeds decode to exactly the calls they were written
// with.

#include "tests/fuzz/argument_decoder.h"

#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/hex_input.h"
#include "tests/fuzz/seed_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace nh::fuzz;
using InterfaceRegister::ArrayPtr;
using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;
using InterfaceRegister::valueTypeOf;

namespace {

// Decodes one value of T from what the writer wrote.
class Decoded {
public:
    // Runs the full round: write, finish, read back, decode. Each call starts a new input but adds
    // to the same arena, so pointers from earlier calls stay valid as long as this object does.
    template <class T, class Write>
    T decode(Write write, const ValuePools& pools = {}) {
        FuzzWriter writer;
        write(writer);
        m_bytes = writer.finish();
        FuzzReader reader(m_bytes.data(), m_bytes.size());
        return decodeValue(valueTypeOf<T>, reader, m_arena, pools).template as<T>();
    }
    // Decodes from an input with no bytes at all, to show what a value becomes once the input has
    // run out.
    template <class T>
    T decodeNothing() {
        FuzzReader reader(nullptr, 0);
        return decodeValue(valueTypeOf<T>, reader, m_arena, {}).template as<T>();
    }
    // The size of the allocation that starts at p (0 when none does).
    size_t storageOf(const void* p) const {
        // Matches only the exact start of a block. A zero-sized request is not in the list, so it
        // gives 0 just as an unknown pointer does.
        for (const auto& a : m_arena.allocations())
            if (a.data == p)
                return a.size;
        return 0;
    }
    const ArgumentArena& arena() const { return m_arena; }

private:
    std::vector<uint8_t> m_bytes;
    // A member and not a local of decode, because the returned values point into it and the tests
    // read them afterwards.
    ArgumentArena m_arena;
};

} // namespace

TEST(ArgumentDecoder, TextsLiveInExactlyTheirLengthPlusTheZero) {
    struct Case {
        const char* form;
        void (*write)(FuzzWriter&);
        // Tells a null text (no value) from an empty one (""), which must decode to different
        // pointers.
        std::optional<std::string> expected;
    };
    // The bounds written by hand, 7 for the invalid sequences and 4 for the slashed and angled
    // names, must equal the sizes of the decoder's tables. The forged handle drops all but the
    // last five digits: 100042 % 100000 = 42.
    const Case cases[] = {
        {"null", [](FuzzWriter& w) { encode::nullText(w); }, std::nullopt},
        {"empty", [](FuzzWriter& w) { encode::textForm(w, TextForm::Empty); }, ""},
        {"raw", [](FuzzWriter& w) { encode::text(w, "abc"); }, "abc"},
        {"bare handle", [](FuzzWriter& w) { encode::textForm(w, TextForm::BareHandle); }, "[u]"},
        {"lone continuation", [](FuzzWriter& w) { encode::textForm(w, TextForm::InvalidUtf8); w.pick(0, 7); }, "\x80"},
        {"overlong", [](FuzzWriter& w) { encode::textForm(w, TextForm::InvalidUtf8); w.pick(2, 7); }, "\xC0\xAF"},
        {"surrogate", [](FuzzWriter& w) { encode::textForm(w, TextForm::InvalidUtf8); w.pick(4, 7); }, "\xED\xA0\x80"},
        {"cut sequence", [](FuzzWriter& w) { encode::textForm(w, TextForm::InvalidUtf8); w.pick(5, 7); }, "\xE2\x82"},
        {"forged handle", [](FuzzWriter& w) { encode::textForm(w, TextForm::ForgedHandle); w.raw32(100042); }, "[u]Go42"},
        {"slashed", [](FuzzWriter& w) { encode::textForm(w, TextForm::Slashed); w.pick(2, 4); }, "Canvas/Button"},
        {"angled", [](FuzzWriter& w) { encode::textForm(w, TextForm::Angled); w.pick(0, 4); }, "<Mount>"},
    };
    for (const Case& c : cases) {
        Decoded d;
        const StrZeroTrmt text = d.decode<StrZeroTrmt>(c.write);
        // An assertion that ends the test, since the lines below read through the pointer.
        ASSERT_EQ(text.ptr != nullptr, c.expected.has_value()) << c.form;
        if (!c.expected)
            continue;
        EXPECT_EQ(std::string(text.ptr), *c.expected) << c.form;
        // The text comparison stops at the first 0, so only the size shows that no spare byte
        // follows it: "[u]" must occupy 4 bytes.
        EXPECT_EQ(d.storageOf(text.ptr), c.expected->size() + 1) << c.form;
    }

    Decoded d;
    const StrZeroTrmt longText = d.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::textForm(w, TextForm::Long); });
    EXPECT_EQ(std::strlen(longText.ptr), kLongTextBytes);
    EXPECT_EQ(d.storageOf(longText.ptr), kLongTextBytes + 1);

    // A pool choice reads a fixed range, whatever the pool holds; past its texts it gives the host's
    // own node names.
    ValuePools pools;
    pools.addText("[u]Go1");
    pools.addText("[u]Go2");
    // With two texts in the pool, index 1 is the second text. Index 2 is the first past the end
    // and gives host name 0, and index 7 gives host name 5. With the empty default pool, index 0
    // is already past the end.
    Decoded fromPool;
    EXPECT_STREQ(fromPool.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::poolText(w, 1); }, pools).ptr, "[u]Go2");
    EXPECT_STREQ(fromPool.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::poolText(w, 2); }, pools).ptr, "NativeInterface");
    EXPECT_STREQ(fromPool.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::poolText(w, 7); }, pools).ptr, "EventSystem");
    EXPECT_STREQ(fromPool.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::poolText(w, 0); }).ptr, "NativeInterface");

    // An optional text takes the same forms as a text argument.
    for (const Case& c : cases) {
        // Reuses the cases behind a presence flag, which shows that the record is decoded by the
        // same path as a plain argument.
        Decoded optional;
        const auto given = optional.decode<InterfaceRegister::TypeFetcher<StrZeroTrmt>>([&](FuzzWriter& w) {
            encode::present(w);
            c.write(w);
        });
        ASSERT_NE(given.ptr, nullptr) << c.form;
        // Two levels of pointer: the outer one must be set even for the null case, where only the
        // inner text pointer is null.
        ASSERT_EQ(given.ptr->ptr != nullptr, c.expected.has_value()) << c.form;
        if (c.expected)
            EXPECT_EQ(std::string(given.ptr->ptr), *c.expected) << c.form;
    }
    // Raw bytes never hold a 0 before the end.
    Decoded raw;
    // The length of 3 is given because a plain literal would stop at its 0. The expected text is
    // split in two, as "\x01b" would be read as one hex escape.
    EXPECT_STREQ(raw.decode<StrZeroTrmt>([](FuzzWriter& w) { encode::text(w, std::string("a\0b", 3)); }).ptr, "a\x01" "b");
}

TEST(ArgumentDecoder, BuffersHoldExactlyLenBytesAndBadLengths) {
    Decoded d;
    const StrBuff raw = d.decode<StrBuff>([](FuzzWriter& w) { encode::buffer(w, "xyz"); });
    EXPECT_EQ(raw.len, 3);
    EXPECT_EQ(d.storageOf(raw.ptr), 3u); // no 0 after the bytes
    EXPECT_EQ(std::string(raw.ptr, 3), "xyz");

    // A length of 5 is written as 4 and raised by one when decoded.
    const StrBuff nullWithLength = d.decode<StrBuff>([](FuzzWriter& w) { encode::bufferForm(w, BufferForm::NullWithLength, 5); });
    EXPECT_EQ(nullWithLength.len, 5);
    EXPECT_EQ(nullWithLength.ptr, nullptr);

    // Choice 1 of the three negative lengths is the smallest integer, and the flag asks for a real
    // pointer beside it.
    const StrBuff negative = d.decode<StrBuff>([](FuzzWriter& w) {
        encode::bufferForm(w, BufferForm::NegativeLength);
        w.pick(1, 3);
        w.flag(true);
    });
    EXPECT_EQ(negative.len, std::numeric_limits<int32_t>::min());
    EXPECT_NE(negative.ptr, nullptr);

    const StrBuff empty = d.decode<StrBuff>([](FuzzWriter& w) { encode::bufferForm(w, BufferForm::EmptyWithPointer); });
    EXPECT_EQ(empty.len, 0);
    EXPECT_NE(empty.ptr, nullptr);

    // A zero-separated list with an empty entry and no closing 0.
    const StrBuff list = d.decode<StrBuff>([](FuzzWriter& w) {
        encode::bufferForm(w, BufferForm::List);
        w.pick(2, 4); // three entries
        w.flag(false);
        encode::text(w, "a");
        w.flag(true);
        w.flag(false);
        encode::text(w, "b");
    });
    // Built with an explicit length because the expected bytes contain two 0s, one on each side of
    // the empty entry.
    EXPECT_EQ(std::string(list.ptr, static_cast<size_t>(list.len)), std::string("a\0\0b", 4));
    EXPECT_EQ(d.storageOf(list.ptr), 4u);

    // An exhausted input falls to the first form, the zero buffer.
    EXPECT_TRUE(d.decodeNothing<StrBuff>().isZero());
}

TEST(ArgumentDecoder, ScalarsTakeTheirEdgeValues) {
    Decoded d;
    for (uint8_t byte : {0, 1, 2, 0xFF})
        EXPECT_EQ(d.decode<InterfaceRegister::NativeBool>([&](FuzzWriter& w) { encode::boolean(w, byte); }).value, byte);
    // Writes a second choice for each form, though only form 5 reads it: 25 - 4 = 21. The other
    // forms leave it unread, which does no harm as each decode has its own input.
    const auto integer = [&](uint32_t form) {
        return d.decode<int32_t>([&](FuzzWriter& w) {
            w.pick(form, 7);
            w.pick(25, 40);
        });
    };
    EXPECT_EQ(integer(0), 0);
    EXPECT_EQ(integer(2), -1);
    EXPECT_EQ(integer(3), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(integer(4), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(integer(5), 21); // just past the largest widget event type
    EXPECT_EQ(d.decode<int32_t>([](FuzzWriter& w) { encode::int32(w, -123456); }), -123456);
    // Form 2 is -1 for every integer kind, and narrowing to 32 unsigned bits sets them all.
    EXPECT_EQ(d.decode<uint32_t>([](FuzzWriter& w) { w.pick(2, 7); }), 0xFFFFFFFFu);
    // The smallest value follows the type asked for, here -32768 and not the 64-bit minimum.
    EXPECT_EQ(d.decode<int16_t>([](FuzzWriter& w) { w.pick(3, 7); }), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(d.decode<int64_t>([](FuzzWriter& w) { w.pick(4, 7); }), std::numeric_limits<int64_t>::max());

    const auto single = [&](uint32_t form) { return d.decode<float>([&](FuzzWriter& w) { w.pick(form, 10); }); };
    // Negative zero compares equal to 0, so only the sign bit tells it from form 0.
    EXPECT_TRUE(std::signbit(single(1)) && single(1) == 0.0f);
    EXPECT_TRUE(std::isnan(single(2)));
    EXPECT_EQ(single(3), std::numeric_limits<float>::infinity());
    EXPECT_EQ(single(4), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(single(5), std::numeric_limits<float>::max());
    EXPECT_EQ(single(7), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(d.decode<double>([](FuzzWriter& w) { w.pick(2, 10); })));
    // The raw form carries the exact bits, so plain equality is right here and no tolerance is
    // needed.
    EXPECT_EQ(d.decode<double>([](FuzzWriter& w) { encode::float64(w, 2.5); }), 2.5);
    const auto point = d.decode<InterfaceRegister::FloatPoint2D>([](FuzzWriter& w) { encode::point(w, 1.5f, -2.0f); });
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, -2.0f);
}

TEST(ArgumentDecoder, ArraysHaveBadCountsOrExactlyTheirRecords) {
    using Texts = InterfaceRegister::ArrayBuff<StrZeroTrmt>;
    const struct {
        ArrayForm form;
        int32_t count;
        bool pointer;
    } cases[] = {
        {ArrayForm::MinusOne, -1, true},
        {ArrayForm::Smallest, std::numeric_limits<int32_t>::min(), false},
        {ArrayForm::ZeroNull, 0, false},
        {ArrayForm::ZeroWithPointer, 0, true},
        {ArrayForm::PositiveNull, 3, false},
    };
    for (const auto& c : cases) {
        Decoded d;
        // The 3 is written only for PositiveNull, as the choice 2 that the decoder raises by one.
        // The other forms in the table write no count and ignore it.
        const Texts array = d.decode<Texts>([&](FuzzWriter& w) { encode::arrayForm(w, c.form, 3); });
        EXPECT_EQ(array.count(), c.count);
        EXPECT_EQ(array.ptr() != nullptr, c.pointer);
    }
    Decoded d;
    // The count comes first and then one encoded text per record. The second is null, which shows
    // that a record can be null inside a valid array.
    const Texts records = d.decode<Texts>([](FuzzWriter& w) {
        encode::arrayForm(w, ArrayForm::Records, 2);
        encode::text(w, "one");
        encode::nullText(w);
    });
    ASSERT_EQ(records.count(), 2);
    // The array's block holds just the two text records; the characters of "one" live in a block
    // of their own.
    EXPECT_EQ(d.storageOf(records.ptr()), 2 * sizeof(StrZeroTrmt));
    const auto* items = static_cast<const StrZeroTrmt*>(records.ptr());
    EXPECT_STREQ(items[0].ptr, "one");
    EXPECT_EQ(items[1].ptr, nullptr);
}

TEST(ArgumentDecoder, OptionalInputsAndOutSlots) {
    Decoded d;
    EXPECT_EQ(d.decode<InterfaceRegister::TypeFetcher<int32_t>>([](FuzzWriter& w) { encode::absent(w); }).ptr, nullptr);
    const auto given = d.decode<InterfaceRegister::TypeFetcher<int32_t>>([](FuzzWriter& w) {
        encode::present(w);
        encode::int32(w, 7);
    });
    ASSERT_NE(given.ptr, nullptr);
    EXPECT_EQ(*given.ptr, 7);
    EXPECT_EQ(d.storageOf(given.ptr), sizeof(int32_t));
    // An optional array input points at exactly one array record.
    const auto list = d.decode<InterfaceRegister::TypeFetcher<InterfaceRegister::ArrayBuff<StrZeroTrmt>>>([](FuzzWriter& w) {
        encode::present(w);
        encode::arrayForm(w, ArrayForm::MinusOne);
    });
    // The optional points at the array's own count and pointer, so its storage is the size of that
    // pair and not of any text records.
    EXPECT_EQ(d.storageOf(list.ptr), sizeof(ArrayPtr));
    EXPECT_EQ(list.ptr->count(), -1);

    Decoded slots;
    // Nothing follows the flag for an out-slot: its contents come from the fill pattern and not
    // from the input.
    const auto out = slots.decode<InterfaceRegister::TypeRef<int32_t>>([](FuzzWriter& w) { encode::present(w); });
    ASSERT_NE(out.ptr, nullptr);
    const ArgumentArena::OutSlot& slot = slots.arena().outSlots().at(0);
    EXPECT_TRUE(ArgumentArena::guardsIntact(slot));
    // A fresh slot still holds the fill in each byte. Storing 42 changes it, since no byte of 42
    // equals 0x5A.
    EXPECT_FALSE(ArgumentArena::slotWritten(slot));
    *out.ptr = 42;
    EXPECT_TRUE(ArgumentArena::slotWritten(slot));
    // This byte is the first of the trailing guard and still inside the block, so the guard check
    // has to report it and the address sanitizer does not.
    reinterpret_cast<uint8_t*>(out.ptr)[sizeof(int32_t)] = 0; // one byte past the slot
    EXPECT_FALSE(ArgumentArena::guardsIntact(slot));
    EXPECT_EQ(slots.decode<InterfaceRegister::TypeRef<float>>([](FuzzWriter& w) { encode::absent(w); }).ptr, nullptr);
}

TEST(ArgumentDecoder, HexTextsKeepTheirFirstLine) {
    const std::vector<uint8_t> bytes{0x00, 0x01, 0xAB, 0xFF};
    const std::string text = toHexText(bytes, "what it found");
    // "# ", the 13 characters of the note and the line break make 16.
    EXPECT_EQ(text.substr(0, 16), "# what it found\n");
    EXPECT_EQ(parseHexText(text), bytes);
    // The comment line is skipped, and the 'g' on the next line is no hex digit, so the whole text
    // is refused. Below, three digits leave the last byte half given, which is refused too.
    EXPECT_EQ(parseHexText("# a\n0g"), std::nullopt);
    EXPECT_EQ(parseHexText("abc"), std::nullopt);
}

// The seeds decode to exactly the calls they were written with, on the host of the build.
TEST(SeedEncoder, SeedsMakeTheCallsTheyWereWrittenWith) {
    const auto entries = registeredEntriesOfBuild();
    const auto seeds = buildSeeds(entries);
    // Looks a seed up by name and returns a copy. A missing name throws, so a renamed or dropped
    // seed fails the test instead of passing with no calls made.
    const auto seed = [&](std::string_view name) {
        for (const auto& [n, bytes] : seeds)
            if (n == name)
                return bytes;
        throw std::runtime_error("no seed " + std::string(name));
    };
    const struct {
        const char* seed;
        uint64_t calls;
    } cases[] = {{"overlay-area", 7}, {"probe-echoes", 7}, {"fatal-message", 2}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = seed(c.seed);
        // The call counter keeps running from one input to the next, so each case compares the
        // difference and not the total.
        const uint64_t before = stats().calls;
        runInput(bytes.data(), bytes.size());
        // A seed whose bytes no longer match the decoder's order of choices would go astray and
        // most likely make another number of calls.
        EXPECT_EQ(stats().calls - before, c.calls) << c.seed;
    }
    // Seeds of families the build lacks are left out, not written half.
    SeedEncoder missing(entries);
    // The second name belongs to no entry, and that one name is enough for finish to give nothing,
    // whatever was called before it.
    missing.call("NativeInterface.GUIInvoke.DebugLog").call("NativeInterface.NoSuchInvoke.Nothing");
    EXPECT_EQ(missing.finish(), std::nullopt);
}
