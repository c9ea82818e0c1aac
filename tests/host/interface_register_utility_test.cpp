/*
 * Checks both directions of the native boundary: reading texts, lists, raw bytes, optional values
 * and arrays that native code hands over, and writing host results into buffers or output slots.
 * The readers need no set-up. The buffer writers take their memory from the registered main
 * functions, whose createCoTaskBuffer allocates through the buffer cache into the running frame
 * list, so both must be set before a writer is called. The two fixtures do this, one with a
 * configuration that can refuse allocations and one that uses the direct path for short texts.
 */
#include "host/interface_register_utility.h"

#include "host/frame_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

using namespace InterfaceRegister;
using namespace InterfaceRegisterUtility;
using namespace std::literals;

namespace {

// Hands out per-update buffers of one list, as the host configuration does.
class BufferConfig final : public NativeInterface::MainFunctions {
public:
    void NativeFunctionPut(const char*, NhFunction) override {}
    NhFunction NativeFunctionFetch(const char*) override { return nullptr; }
    void* createCoTaskBuffer(int32_t length) override {
        // Counted before the refusal, so failed requests show up in the total as well.
        ++requests;
        return failAllocations ? nullptr : NativeImplement::CoTaskBuffCache::malloc(length);
    }
    NativeInterface::CallingConvention interfaceConversion() override { return NativeInterface::CallingConvention::Cdecl; }
    bool traceExpectionLog() override { return false; }
    void onFatalMessage(std::string_view, std::string_view) override {}

    bool failAllocations = false;
    int requests = 0;
};

class BoundaryBuffers : public ::testing::Test {
protected:
    // Both registrations are global. The list is passed as a raw pointer to a fixture member, so
    // TearDown has to withdraw it before the fixture is destroyed, or the cache would be left with
    // a dangling list.
    void SetUp() override {
        NativeInterface::BaseConfig::RegisterMainFunctions(config);
        NativeImplement::FrameCacheList::setRunning(&list);
    }
    void TearDown() override {
        NativeImplement::FrameCacheList::setRunning(nullptr);
        NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
    }

    // The fixture keeps its own share of the configuration so that a test can switch failures on
    // and read the request count after registering it.
    std::shared_ptr<BufferConfig> config = std::make_shared<BufferConfig>();
    NativeImplement::FrameCacheList list;
};

// The host's own kind of configuration: its buffers are the per-update lists', so that a short
// text is made and copied in place.
class DirectBufferConfig final : public NativeInterface::MainFunctions {
public:
    // The true selects the direct path, which is open to a configuration whose buffers come from
    // the cache itself. createCoTaskBuffer must therefore go on allocating there, and it is final
    // so that a subclass can't change that.
    DirectBufferConfig() : MainFunctions(true) {}
    void NativeFunctionPut(const char*, NhFunction) override {}
    NhFunction NativeFunctionFetch(const char*) override { return nullptr; }
    void* createCoTaskBuffer(int32_t length) final { return NativeImplement::CoTaskBuffCache::malloc(length); }
    NativeInterface::CallingConvention interfaceConversion() override { return NativeInterface::CallingConvention::Cdecl; }
    bool traceExpectionLog() override { return false; }
    void onFatalMessage(std::string_view, std::string_view) override {}
};

class DirectBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        NativeInterface::BaseConfig::RegisterMainFunctions(std::make_shared<DirectBufferConfig>());
        NativeImplement::FrameCacheList::setRunning(&list);
    }
    void TearDown() override {
        NativeImplement::FrameCacheList::setRunning(nullptr);
        NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
    }

    NativeImplement::FrameCacheList list;
};

// The bytes of a host buffer including the closing 0 that len does not count.
std::string hostBytes(StrBuff buff) { return std::string(buff.ptr, static_cast<size_t>(buff.len) + 1); }

// Borrows the bytes without copying, so they must outlive the result. The length is the caller's
// and is not checked against the view.
StrBuff buffOf(std::string_view bytes, int32_t len) { return {len, bytes.data()}; }

} // namespace

// Null and "" are both empty, but they read differently: null gives no text, "" gives an empty
// one. A text ends at its first 0, so "ab\0cd" reads as "ab".
TEST(InterfaceRegisterUtilityReaders, ZeroTerminatedText) {
    EXPECT_TRUE(isEmpty(StrZeroTrmt::Zero));
    EXPECT_TRUE(isEmpty({""}));
    EXPECT_FALSE(isEmpty({"a"}));
    EXPECT_EQ(ToString(StrZeroTrmt::Zero), std::nullopt);
    EXPECT_EQ(ToString(StrZeroTrmt{""}), "");
    EXPECT_EQ(ToString(StrZeroTrmt{"ab\0cd"}), "ab");
}

// A length of 0 or a null pointer means no text at all, unlike "" in the zero-terminated form.
// Otherwise reading ends at the first 0 byte or at len, whichever comes first: the same bytes give
// "abc" for length 5 and "ab" for length 2.
TEST(InterfaceRegisterUtilityReaders, BufferTextStaysWithinLength) {
    struct Row {
        const char* name;
        StrBuff buff;
        std::optional<std::string> text;
    };
    static const char bytes[] = {'a', 'b', 'c', 0, 'd'};
    static const char noZero[] = {'x', 'y', 'z'}; // No 0 byte at all; reading past 3 would overrun.
    const Row rows[] = {
        {"zero", StrBuff::Zero, std::nullopt},
        {"length 0 with a pointer", {0, bytes}, std::nullopt},
        {"null pointer with a length", {3, nullptr}, std::nullopt},
        {"stops at the first 0 byte", {5, bytes}, "abc"},
        {"stops at len before the 0 byte", {2, bytes}, "ab"},
        {"no 0 byte within len", {3, noZero}, "xyz"},
        {"trailing zeros", {4, "ab\0\0"}, "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToString(row.buff), row.text);
        EXPECT_EQ(row.buff.toString(), row.text);
    }
}

TEST(InterfaceRegisterUtilityReaders, InvalidUtf8IsReplaced) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // U+FFFD in UTF-8, three bytes long, so a repaired text can be longer than its source.
    const std::string fffd = "\xEF\xBF\xBD";
    // One replacement stands for each longest broken piece, not for each byte. In the second row
    // F1 80 80, E1 80 and C2 give one each before "b", the lone 80 gives one, and 80 BF gives two.
    // ED A0 80 gives three, because A0 can't follow ED and each byte then stands alone, while the
    // cut-off E2 82 is a single piece.
    const Row rows[] = {
        {"valid multi-byte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // The Unicode standard's example of maximal subparts: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        {"maximal subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
        {"overlong", "\xC0\xAF", fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"truncated at the end", "ok\xE2\x82", "ok" + fffd},
        // Plain texts are read in words: a stray byte in the first, the last or the overlapping word.
        {"plain, two words and more", "abcdefghijklmnopq", "abcdefghijklmnopq"},
        {"stray in the first word", "\xFF" "bcdefghijklmnopqrst", fffd + "bcdefghijklmnopqrst"},
        {"stray at the end of a long text", "abcdefghijklmno\xFF", "abcdefghijklmno" + fffd},
        {"stray in the overlapping last word", "abcdefghi\x80kl", "abcdefghi" + fffd + "kl"},
        {"stray in a short text", "abcdef\xFF", "abcdef" + fffd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToString(StrZeroTrmt{row.bytes.c_str()}), row.text);
        EXPECT_EQ(ToString(buffOf(row.bytes, static_cast<int32_t>(row.bytes.size()))), row.text);
        // The text form reads the same text, and points at the native bytes when nothing is replaced.
        const NativeText text = ToText(StrZeroTrmt{row.bytes.c_str()});
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, row.text);
        // Both sides must agree: an unchanged text is a view of the caller's bytes, so those must
        // outlive it, while a repaired text has storage of its own.
        EXPECT_EQ(text->data() == row.bytes.c_str(), row.bytes == row.text);
        // A decoded text carries its bytes along: copies and moves outlive the text they came from.
        std::optional<NativeText> copied, moved;
        {
            // The block ends the life of `local` and `middle` before the results are checked. A
            // copy or move whose view still pointed into their storage would dangle here. A
            // moved-from text reports no value.
            NativeText local = ToText(StrZeroTrmt{row.bytes.c_str()});
            copied = local;
            NativeText middle = std::move(local);
            moved = std::move(middle);
            EXPECT_FALSE(local.has_value());
        }
        for (const std::optional<NativeText>* kept : {&copied, &moved}) {
            ASSERT_TRUE(kept->has_value());
            EXPECT_EQ(***kept, row.text);
            // Copying and moving keep the distinction: an unchanged text still points at the
            // native bytes, a repaired one at its own.
            EXPECT_EQ((*kept)->view()->data() == row.bytes.c_str(), row.bytes == row.text);
        }
    }
    EXPECT_FALSE(ToText(StrZeroTrmt::Zero).has_value());
    EXPECT_FALSE(NativeText().has_value());
    // Empty text is a value, unlike the null pointer and the default-constructed form above.
    EXPECT_EQ(ToText(StrZeroTrmt{""}).view(), std::string_view());
}

// Each 0 ends one text, and a last text may lack its 0. A 0 at the very end starts no further
// text: "a\0\0b\0" gives "a", "" and "b", and "a\0\0\0" gives "a" and two empty texts. Here a null
// pointer and a length of 0 differ: the first gives no list, the second an empty one.
TEST(InterfaceRegisterUtilityReaders, ZeroTerminatedLists) {
    using List = std::vector<std::string>;
    struct Row {
        const char* name;
        StrBuff buff;
        std::optional<List> texts;
    };
    const Row rows[] = {
        {"null pointer gives no list", {4, nullptr}, std::nullopt},
        {"length 0 gives an empty list", {0, "a"}, List{}},
        {"empty entry between two", {5, "a\0\0b\0"}, List{"a", "", "b"}},
        {"last text without its 0", {3, "a\0b"}, List{"a", "b"}},
        {"trailing zeros are empty texts", {4, "a\0\0\0"}, List{"a", "", ""}},
        {"only a 0", {1, "\0"}, List{""}},
        {"split within len only", {2, "ab\0cd"}, List{"ab"}},
        {"invalid UTF-8 in an entry", {4, "\xFF\0ok"}, List{"\xEF\xBF\xBD", "ok"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToZeroTrmtList(row.buff), row.texts);
    }
}

// Raw bytes are not cut at a 0, and as with lists it is the null pointer, not the length, that
// means "no buffer". toPtr hands back the same pointer without a copy and drops the length, giving
// null when the length is 0.
TEST(InterfaceRegisterUtilityReaders, RawBuffers) {
    EXPECT_EQ(ToBuffer(StrBuff::Zero), std::nullopt);
    EXPECT_EQ(ToBuffer({0, "x"}), std::vector<uint8_t>{});
    EXPECT_EQ(ToBuffer({3, "a\0b"}), (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(toPtr({0, "x"}).ptr, nullptr);
    const char* text = "ab";
    EXPECT_EQ(toPtr({2, text}).ptr, text);
}

// The converting functions throw on a negative length before it can be used as a size, while the
// member toString gives no text, so it can be used for output where an exception would be
// unwelcome.
TEST(InterfaceRegisterUtilityReaders, NegativeLengthFails) {
    const StrBuff negative{-1, "abc"};
    EXPECT_THROW(ToString(negative), std::runtime_error);
    EXPECT_THROW(ToZeroTrmtList(negative), std::runtime_error);
    EXPECT_THROW(ToBuffer(negative), std::runtime_error);
    EXPECT_EQ(negative.toString(), std::nullopt); // The text form never fails.
}

TEST(InterfaceRegisterUtilityReaders, OptionalInputs) {
    const int32_t number = -7;
    EXPECT_EQ(readPtr(TypeFetcher<int32_t>{&number}), -7);
    EXPECT_EQ(readPtr(TypeFetcher<int32_t>::Zero), std::nullopt);
    const uint8_t two = 2;
    // The byte 2 is neither of the values a host bool is written as, yet it has to read as true.
    const auto flag = readPtr(TypeFetcher<NativeBool>{reinterpret_cast<const NativeBool*>(&two)});
    ASSERT_TRUE(flag.has_value());
    EXPECT_TRUE(*flag);
    const FloatPoint2D point{1.5f, -2};
    EXPECT_EQ(readPtr(TypeFetcher<FloatPoint2D>{&point})->y, -2);
    // The converter is applied to the value read: -7 x 2 = -14.
    EXPECT_EQ(readPtr(TypeFetcher<int32_t>{&number}, [](int32_t v) { return v * 2; }), -14);

    // A generic record is refused; an array is read through its ArrayPtr with the converting form.
    const char* items[] = {"a"};
    const ArrayBuff<StrZeroTrmt> list{{1, items}};
    // Caught by hand because the message is checked as well, including the type name spelled out
    // in it.
    try {
        readPtr(TypeFetcher<ArrayBuff<StrZeroTrmt>>{&list});
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "InterfaceRegisterUtility.readPtr: structure ArrayBuff<StrZeroTrmt> can not be generic!");
    }
    // Null is tested before the generic check, so an absent record gives no value instead of the
    // failure above.
    EXPECT_EQ(readPtr(TypeFetcher<ArrayBuff<StrZeroTrmt>>::Zero), std::nullopt);
    const auto read = readPtr(TypeFetcher<ArrayPtr>{&list.buff}, [](const ArrayPtr& buff) { return ArrayBuff<StrZeroTrmt>{buff}.ToArray(); });
    ASSERT_TRUE(read.has_value());
    EXPECT_STREQ(read->at(0).ptr, "a");
}

// A null entry is kept as an element, so positions and count match the native array. A count of 0
// with a null pointer is an empty array; a null pointer is refused once the count is positive.
TEST(InterfaceRegisterUtilityReaders, Arrays) {
    const char* texts[] = {"a", "b", nullptr};
    const auto read = ArrayBuff<StrZeroTrmt>{{3, texts}}.ToArray();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_STREQ(read[1].ptr, "b");
    EXPECT_EQ(read[2].ptr, nullptr);
    EXPECT_TRUE(ToArray(ArrayBuff<StrZeroTrmt>::Zero).empty());

    struct Row {
        const char* name;
        ArrayPtr buff;
        const char* failure;
    };
    // The first row has a valid pointer and the second a valid count, so each one fails on a
    // single condition.
    const Row rows[] = {
        {"negative count", {-1, texts}, "Array Buff count less than 0!"},
        {"positive count with a null pointer", {2, nullptr}, "Array Buff pointer is null for 2 records!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            ArrayBuff<StrZeroTrmt>{row.buff}.ToArray();
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), row.failure);
        }
    }
}

TEST(InterfaceRegisterUtilityWriters, OutputSlots) {
    int32_t number = 5;
    writePtr(TypeRef<int32_t>{&number}, 9);
    EXPECT_EQ(number, 9);
    writePtr(TypeRef<int32_t>::Zero, 9); // A null slot is skipped.

    // Starts as neither 0 nor 1, so that each write is visible. Writing stores a strict 1 or 0
    // even when the source is a NativeBool made from the byte 7.
    uint8_t flag = 0xAA;
    writePtr(TypeRef<NativeBool>{reinterpret_cast<NativeBool*>(&flag)}, true);
    EXPECT_EQ(flag, 1);
    writePtr(TypeRef<NativeBool>{reinterpret_cast<NativeBool*>(&flag)}, NativeBool::fromByte(7));
    EXPECT_EQ(flag, 1);
    writePtr(TypeRef<NativeBool>{reinterpret_cast<NativeBool*>(&flag)}, false);
    EXPECT_EQ(flag, 0);
}

TEST_F(BoundaryBuffers, TextBuffers) {
    struct Row {
        const char* name;
        std::string_view text;
        int32_t len;
        std::string bytes; // With the closing 0.
    };
    // len leaves out the closing 0, so the expected bytes are one longer: "ab" has len 2 and 3
    // bytes. The sv and s suffixes keep the embedded zeros, which a plain C string would lose.
    const Row rows[] = {
        {"two letters", "ab", 2, "ab\0"s},
        {"embedded 0 is kept", "a\0b"sv, 3, "a\0b\0"s},
        {"UTF-8 bytes unchanged", "\xC3\xA9", 2, "\xC3\xA9\0"s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const StrBuff buff = mallocBuff(row.text);
        ASSERT_EQ(buff.len, row.len);
        EXPECT_EQ(hostBytes(buff), row.bytes);
    }
    // Empty and null texts give the zero buffer and take no memory.
    EXPECT_TRUE(mallocBuff("").isZero());
    EXPECT_TRUE(mallocBuff(static_cast<const char*>(nullptr)).isZero());
    EXPECT_STREQ(mallocPtr("hi").ptr, "hi");
    EXPECT_EQ(mallocPtr("").ptr, nullptr);
    // Three rows and "hi" make four buffers; the empty and null texts added none.
    EXPECT_EQ(list.size(), 4u);
}

// Every length up to past the longest copy in place: each text arrives whole with its closing 0,
// and making the next one leaves the earlier ones as they were.
TEST_F(DirectBuffers, TextsOfEveryShortLengthKeepTheirBytes) {
    // The cache totals are not tied to this list, so the test compares differences with this
    // snapshot.
    const auto before = NativeImplement::CoTaskBuffCache::debugSummary();
    std::vector<std::string> texts;
    std::vector<StrBuff> buffs;
    int64_t bytes = 0;
    for (int length = 1; length <= 40; ++length) {
        std::string text;
        // The remainder is 0 to 254, so adding 1 gives bytes from 1 to 255 and no inner 0. Many
        // results are not valid UTF-8, so the writer must copy bytes as they are. Length 1 gives 1
        // + 31 = 32.
        for (int i = 0; i < length; ++i)
            text.push_back(static_cast<char>(1 + (length * 31 + i * 7) % 255));
        texts.push_back(text);
        buffs.push_back(mallocBuff(text));
        bytes += length + 1;
    }
    // Checked in a second pass, after all 40 buffers exist, so that damage done by a later one is
    // seen.
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "length " << texts[i].size());
        ASSERT_EQ(buffs[i].len, static_cast<int32_t>(texts[i].size()));
        EXPECT_EQ(hostBytes(buffs[i]), texts[i] + '\0');
        // The list records buffers in the order they were made, with the closing 0 counted in its
        // length but not in len.
        EXPECT_EQ(list.at(i).intPtr(), buffs[i].ptr);
        EXPECT_EQ(list.at(i).length(), buffs[i].len + 1);
    }
    EXPECT_EQ(list.size(), texts.size());
    EXPECT_EQ(NativeImplement::CoTaskBuffCache::debugSummary().blocks, before.blocks + 40);
    // Each text adds its length and one closing 0: 820 + 40 = 860 bytes.
    EXPECT_EQ(NativeImplement::CoTaskBuffCache::debugSummary().size, before.size + bytes);
}

TEST_F(BoundaryBuffers, ListBuffers) {
    struct Row {
        const char* name;
        std::vector<std::string_view> texts;
        int32_t len;
        std::string bytes;
    };
    // len counts each text with its own 0, and one more 0 follows outside len. "ab" and "c" take 3
    // + 2 = 5 bytes, 6 with the last. One empty text has len 1, which keeps it apart from an empty
    // list, the zero buffer.
    const Row rows[] = {
        {"text and empty text", {"x", ""}, 3, "x\0\0\0"s},
        {"two texts", {"ab", "c"}, 5, "ab\0c\0\0"s},
        {"one empty text still has its 0", {""}, 1, "\0\0"s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const StrBuff buff = mallocZeroTrmtBuff(std::span<const std::string_view>(row.texts));
        ASSERT_EQ(buff.len, row.len);
        EXPECT_EQ(hostBytes(buff), row.bytes);
        // Reading the buffer back must give the same texts, so the writer and ToZeroTrmtList have
        // to agree on the layout.
        std::vector<std::string> back(row.texts.begin(), row.texts.end());
        EXPECT_EQ(ToZeroTrmtList(buff), back);
    }
    EXPECT_TRUE(mallocZeroTrmtBuff(std::span<const std::string>()).isZero());
}

TEST_F(BoundaryBuffers, FailedAllocationGivesZero) {
    config->failAllocations = true;
    EXPECT_TRUE(mallocBuff("abc").isZero());
    EXPECT_TRUE(mallocFromBuff(std::vector<uint8_t>{1, 2}).isZero());
    EXPECT_EQ(mallocPtr("abc").ptr, nullptr);
    // One request for each call: a refusal is not tried again and nothing is thrown.
    EXPECT_EQ(config->requests, 3);
}

TEST_F(BoundaryBuffers, RawBytesRoundTrip) {
    const std::vector<uint8_t> bytes{0, 255, 0, 7};
    const StrBuff buff = mallocFromBuff(bytes);
    ASSERT_EQ(buff.len, 4);
    EXPECT_EQ(ToBuffer(buff), bytes);
    // Raw bytes get a closing 0 as well, just past len, so index 4 is readable for a length of 4.
    EXPECT_EQ(buff.ptr[4], '\0');
}
