/*
 * Turns a stream of choices into the argument values of one call, and writes such streams so that
 * a chosen value comes back out. decodeValue switches on the kind of a type, reads a form and then
 * that form's payload, and calls itself for the records of arrays and optional inputs. Memory a
 * value points at comes from the ArgumentArena passed in, so a slot is usable only while that
 * arena lives. ValuePools feeds earlier texts and pointers back in. The encode functions mirror
 * the decoder choice by choice, with the same order and bounds, so a change to one side needs the
 * same change on the other.
 */
#include "tests/fuzz/argument_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

namespace nh::fuzz {
namespace {

// These counts are the bounds given to pick on both the reading and the writing side. Adding a
// case to a decoder's switch means raising its count here, and moving the raw form too, since the
// raw form is the last number and lands in the default branch.
constexpr uint32_t kIntegerForms = 7;
constexpr uint32_t kIntegerRawForm = 6;
constexpr uint32_t kFloatForms = 10;
constexpr uint32_t kFloatRawForm = 9;
constexpr uint32_t kPointerForms = 3;
constexpr uint32_t kMaxRawText = 64;
constexpr uint32_t kMaxRawBuffer = 256;
constexpr uint32_t kMaxRecords = 8;
// The input holds the index into this table, not the byte itself, so reordering the entries
// changes what an existing input decodes to.
constexpr uint8_t kBooleans[] = {0, 1, 2, 0xFF};

constexpr std::string_view kInvalidUtf8[] = {
    "\x80",             // a lone continuation byte
    "a\xBF\x80z",       // continuation bytes after a letter
    "\xC0\xAF",         // an overlong '/'
    "\xE0\x80\xAF",     // a three-byte overlong '/'
    "\xED\xA0\x80",     // a surrogate
    "\xE2\x82",         // a cut sequence at the end
    "\xF4\x90\x80\x80", // past U+10FFFF
};
// The host's own root nodes, which creations and node operations must never replace or change.
constexpr std::string_view kHostNodeNames[] = {"NativeInterface", "NativeUIManager", "NativeAssetManager",
                                               "NativeIOManager", "GUIManager",      "EventSystem",
                                               "ApplicationExiter"};
constexpr std::string_view kSlashed[] = {"a/b", "/", "Canvas/Button", "//"};
constexpr std::string_view kAngled[] = {"<Mount>", "<Text>", "<", "<Background>"};

// The repeating alphabet holds no 0, so strlen on the stored text gives the full length, and the
// letter shows an offset modulo 26: offset 27 holds 'b'.
std::string longText() {
    std::string out(kLongTextBytes, 'a');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>('a' + i % 26);
    return out;
}

// The text's bytes, or nothing for the null text.
std::optional<std::string> decodeTextBytes(FuzzReader& input, const ValuePools& pools) {
    // One choice picks the form, and each branch then reads just the payload that its form needs.
    // Text arguments, list entries and text buffers all come through here, so a new form reaches
    // all three.
    switch (static_cast<TextForm>(input.pick(uint32_t(TextForm::Count)))) {
    case TextForm::Null:
        return std::nullopt;
    case TextForm::Empty:
        return std::string();
    case TextForm::Short: {
        // The length is 1 to 16, so this form does not overlap with Empty.
        std::string out = input.bytes(1 + input.pick(16));
        // Folds each byte into the 95 printable ASCII characters from space to '~'. A byte of 200
        // gives 200 % 95 = 10, which is '*'.
        for (char& c : out)
            c = static_cast<char>(' ' + static_cast<uint8_t>(c) % 95);
        return out;
    }
    case TextForm::InvalidUtf8:
        return std::string(kInvalidUtf8[input.pick(std::size(kInvalidUtf8))]);
    case TextForm::Long:
        return longText();
    case TextForm::Pool: {
        // The choice spans the pool's limit and not its current size, so the same number of
        // choices is read however many texts there are. With two texts, 1 gives the second text, 2
        // the first host name and 7 the sixth, as (7 - 2) % 7 = 5.
        const uint32_t at = input.pick(ValuePools::kTextLimit);
        if (at < pools.texts.size())
            return pools.texts[at];
        return std::string(kHostNodeNames[(at - pools.texts.size()) % std::size(kHostNodeNames)]);
    }
    case TextForm::ForgedHandle:
        // The remainder keeps the number to five digits at most: 100042 becomes "[u]Go42".
        return "[u]Go" + std::to_string(input.raw32() % 100000);
    case TextForm::BareHandle:
        return std::string("[u]");
    case TextForm::Slashed:
        return std::string(kSlashed[input.pick(std::size(kSlashed))]);
    case TextForm::Angled:
        return std::string(kAngled[input.pick(std::size(kAngled))]);
    case TextForm::Raw:
    // Count is the bound of the choice and not a form; it shares this branch so that the switch
    // names each enumerator.
    case TextForm::Count: {
        std::string out = input.bytes(input.pick(kMaxRawText + 1));
        // A 0 inside the text would end it early for a reader of C strings, while its storage went
        // on. Replacing it with 1 keeps strlen equal to the stored length.
        std::replace(out.begin(), out.end(), '\0', '\x01');
        return out;
    }
    }
    return std::nullopt;
}

// A null text takes no storage, while an empty one gets a block of one byte holding the 0, so the
// two stay distinct for the callee.
const char* storeText(const std::optional<std::string>& text, ArgumentArena& arena) {
    if (!text)
        return nullptr;
    uint8_t* storage = arena.allocate(text->size() + 1);
    std::memcpy(storage, text->data(), text->size());
    storage[text->size()] = 0;
    return reinterpret_cast<const char*>(storage);
}

// Exactly len bytes, no 0 after them.
InterfaceRegister::StrBuff storeBytes(const std::string& bytes, ArgumentArena& arena) {
    // For empty bytes the arena still gives a non-null pointer, so the result is length 0 with a
    // pointer, not the zero buffer.
    uint8_t* storage = arena.allocate(bytes.size());
    std::memcpy(storage, bytes.data(), bytes.size());
    return {static_cast<int32_t>(bytes.size()), reinterpret_cast<const char*>(storage)};
}

InterfaceRegister::StrBuff decodeBuffer(FuzzReader& input, ArgumentArena& arena, const ValuePools& pools) {
    // The pointer and the length are chosen together by form, because the cases of interest are
    // those where they disagree.
    switch (static_cast<BufferForm>(input.pick(uint32_t(BufferForm::Count)))) {
    case BufferForm::Zero:
        return {};
    case BufferForm::NullWithLength:
        // The length is 1 to 1024; a length of 0 with null would be the Zero form again.
        return {static_cast<int32_t>(1 + input.pick(1024)), nullptr};
    case BufferForm::NegativeLength: {
        constexpr int32_t lengths[] = {-1, std::numeric_limits<int32_t>::min(), -16};
        const int32_t len = lengths[input.pick(std::size(lengths))];
        // The length is chosen first and the flag second, and a writer must keep that order. With
        // the flag set, the pointer leads to 16 real bytes, so a callee that checks just for null
        // still meets the negative length.
        return {len, input.flag() ? reinterpret_cast<const char*>(arena.allocate(16)) : nullptr};
    }
    case BufferForm::EmptyWithPointer:
        return {0, reinterpret_cast<const char*>(arena.allocate(0))};
    case BufferForm::Raw:
        return storeBytes(input.bytes(input.pick(kMaxRawBuffer + 1)), arena);
    case BufferForm::List: {
        std::string list;
        // There are 1 to 4 entries, and the separator goes before each entry but the first. "a",
        // an empty entry and "b" give the four bytes a, 0, 0, b.
        const uint32_t entries = 1 + input.pick(4);
        for (uint32_t i = 0; i < entries; ++i) {
            if (i > 0)
                list.push_back('\0');
            // A flag of its own makes empty entries common, instead of leaving them to one text
            // form among many. A null text has no meaning inside a list and becomes an empty entry
            // as well.
            std::optional<std::string> entry = input.flag() ? std::string() : decodeTextBytes(input, pools);
            list += entry.value_or("");
        }
        return storeBytes(list, arena); // No closing 0.
    }
    case BufferForm::Text: {
        const std::optional<std::string> text = decodeTextBytes(input, pools);
        // A null text becomes the zero buffer, while an empty text becomes length 0 with a
        // pointer.
        return text ? storeBytes(*text, arena) : InterfaceRegister::StrBuff{};
    }
    case BufferForm::Long:
    case BufferForm::Count:
        return storeBytes(longText(), arena);
    }
    return {};
}

// The bounds come from the caller's type, but the result is 64 bits wide and may lie outside them:
// -1 for an unsigned type, or the raw form. The caller narrows it.
int64_t decodeInteger(FuzzReader& input, int64_t smallest, int64_t largest) {
    switch (input.pick(kIntegerForms)) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return -1;
    case 3:
        return smallest;
    case 4:
        return largest;
    case 5:
        // Gives -4 to 35, so a choice of 25 yields 21.
        return static_cast<int64_t>(input.pick(40)) - 4;
    default:
        // Reads 64 bits whatever the target width, so one written raw form serves all integer
        // kinds.
        return static_cast<int64_t>(input.raw64());
    }
}

// The reader method is passed in because bit_cast needs a source of the same size as F: raw32 for
// float and raw64 for double.
template <class F, class Bits>
F decodeFloat(FuzzReader& input, Bits (FuzzReader::*raw)()) {
    using Limits = std::numeric_limits<F>;
    switch (input.pick(kFloatForms)) {
    case 0:
        return F(0);
    case 1:
        // The minus is applied to a floating zero, which sets the sign bit. Negating an integer 0
        // before converting would lose it.
        return -F(0);
    case 2:
        return Limits::quiet_NaN();
    case 3:
        return Limits::infinity();
    case 4:
        return -Limits::infinity();
    case 5:
        return Limits::max();
    case 6:
        return Limits::lowest();
    case 7:
        return Limits::denorm_min();
    case 8:
        // Runs from -512 to 1536 in steps of one half: a choice of 1027 gives (1027 - 1024) / 2 =
        // 1.5.
        return (static_cast<F>(input.pick(4097)) - F(1024)) / F(2);
    default:
        return std::bit_cast<F>((input.*raw)());
    }
}

template <class T>
ValueSlot integerSlot(FuzzReader& input) {
    using Limits = std::numeric_limits<T>;
    // The cast to T drops the upper bits, so -1 becomes 4294967295 for uint32_t. The limits of
    // each type used here fit in int64_t.
    return ValueSlot::of(static_cast<T>(decodeInteger(input, static_cast<int64_t>(Limits::min()), static_cast<int64_t>(Limits::max()))));
}

// The destination must have room for type.size bytes, and the slot must have been decoded from
// this same type.
void copyRecord(uint8_t* to, const ValueSlot& slot, const ValueType& type) { std::memcpy(to, slot.bytes, type.size); }

} // namespace

void ValuePools::addText(std::string text) {
    constexpr size_t kLimit = kTextLimit;
    // A text already present keeps its place, so seeing it again does not save it from being
    // dropped as the oldest. Empty texts are refused because they have a form of their own, and
    // the cap of 256 bytes keeps the long text out.
    if (text.empty() || text.size() > 256 || std::find(texts.begin(), texts.end(), text) != texts.end())
        return;
    // Dropping the oldest first keeps the size at or below the limit, so each stored text stays
    // within reach of a choice. It also shifts the others down by one index.
    if (texts.size() == kLimit)
        texts.erase(texts.begin());
    texts.push_back(std::move(text));
}

void ValuePools::addContextPointer(void* pointer) {
    constexpr size_t kLimit = kPointerLimit;
    if (std::find(contextPointers.begin(), contextPointers.end(), pointer) != contextPointers.end())
        return;
    // Same rule as for texts: at 16 pointers the oldest goes, and the rest move down one index.
    if (contextPointers.size() == kLimit)
        contextPointers.erase(contextPointers.begin());
    contextPointers.push_back(pointer);
}

uint8_t* ArgumentArena::allocate(size_t size) {
    // Each request gets a heap block of its own, never a part of a shared one, since the address
    // sanitizer can catch an overrun only at the edge of a block. The bytes start as 0.
    m_blocks.push_back(std::make_unique<uint8_t[]>(std::max<size_t>(size, 1)));
    uint8_t* block = m_blocks.back().get();
    // Zero-sized requests are left out of the list because their block has one byte more than was
    // asked for.
    if (size > 0)
        m_allocations.push_back({block, size});
    return block;
}

uint8_t* ArgumentArena::allocateOutSlot(const ValueType& type) {
    // The layout is guard, slot, guard: for a 4-byte type 16 + 4 + 16 = 36 bytes, with the slot at
    // offset 16. That offset keeps the block's alignment for types that need up to 16. A small
    // overrun lands in a guard, where it can be read back after the call.
    m_blocks.push_back(std::make_unique<uint8_t[]>(type.size + 2 * kGuardBytes));
    uint8_t* block = m_blocks.back().get();
    std::memset(block, kGuardFill, kGuardBytes);
    std::memset(block + kGuardBytes, kSlotFill, type.size);
    std::memset(block + kGuardBytes + type.size, kGuardFill, kGuardBytes);
    // Keeps the address of the type, so the descriptor must outlive the checks on this slot.
    m_outSlots.push_back({&type, block});
    return block + kGuardBytes;
}

bool ArgumentArena::guardsIntact(const OutSlot& slot) {
    // The trailing guard starts right behind the slot's own size, so a write just one byte too
    // long is noticed.
    const uint8_t* after = slot.block + kGuardBytes + slot.type->size;
    for (size_t i = 0; i < kGuardBytes; ++i)
        if (slot.block[i] != kGuardFill || after[i] != kGuardFill)
            return false;
    return true;
}

bool ArgumentArena::slotWritten(const OutSlot& slot) {
    const uint8_t* bytes = slot.block + kGuardBytes;
    // Compares with the fill pattern, so a call that happens to store 0x5A in each byte of the
    // slot counts as not having written.
    return std::any_of(bytes, bytes + slot.type->size, [](uint8_t b) { return b != kSlotFill; });
}

ValueSlot decodeValue(const ValueType& type, FuzzReader& input, ArgumentArena& arena, const ValuePools& pools) {
    switch (type.kind) {
    case ValueKind::Void:
        return {};
    case ValueKind::Bool:
        return ValueSlot::of(kBooleans[input.pick(std::size(kBooleans))]);
    case ValueKind::Int16:
        return integerSlot<int16_t>(input);
    case ValueKind::Int32:
        return integerSlot<int32_t>(input);
    case ValueKind::Int64:
        return integerSlot<int64_t>(input);
    case ValueKind::UInt32:
        return integerSlot<uint32_t>(input);
    case ValueKind::Float:
        return ValueSlot::of(decodeFloat<float>(input, &FuzzReader::raw32));
    case ValueKind::Double:
        return ValueSlot::of(decodeFloat<double>(input, &FuzzReader::raw64));
    case ValueKind::Pointer: {
        const uint32_t form = input.pick(kPointerForms);
        if (form == 1) {
            // The choice is read before the pool is looked at, so an empty pool uses up the same
            // input and then falls through to null. The remainder wraps: with three pointers, 7
            // gives index 1.
            const uint32_t at = input.pick(ValuePools::kPointerLimit);
            if (!pools.contextPointers.empty())
                return ValueSlot::of(pools.contextPointers[at % pools.contextPointers.size()]);
        }
        if (form == 2)
            return ValueSlot::of(input.raw64());
        return ValueSlot::of<void*>(nullptr);
    }
    case ValueKind::Text:
        return ValueSlot::of(InterfaceRegister::StrZeroTrmt{storeText(decodeTextBytes(input, pools), arena)});
    case ValueKind::Buffer:
        return ValueSlot::of(decodeBuffer(input, arena, pools));
    case ValueKind::Point2D: {
        const float x = decodeFloat<float>(input, &FuzzReader::raw32);
        const float y = decodeFloat<float>(input, &FuzzReader::raw32);
        return ValueSlot::of(InterfaceRegister::FloatPoint2D{x, y});
    }
    case ValueKind::Vector3D: {
        const float x = decodeFloat<float>(input, &FuzzReader::raw32);
        const float y = decodeFloat<float>(input, &FuzzReader::raw32);
        const float z = decodeFloat<float>(input, &FuzzReader::raw32);
        return ValueSlot::of(InterfaceRegister::FloatVector3D{x, y, z});
    }
    case ValueKind::Array: {
        // Arrays, fetchers and refs need a descriptor with an element; it is dereferenced
        // unchecked.
        const ValueType& record = *type.element;
        InterfaceRegister::ArrayPtr array;
        switch (static_cast<ArrayForm>(input.pick(uint32_t(ArrayForm::Count)))) {
        case ArrayForm::MinusOne:
            // One record of real storage stands behind the count of -1, so the bad count is the
            // only thing wrong with this argument.
            array = {-1, arena.allocate(record.size)};
            break;
        case ArrayForm::Smallest:
            array = {std::numeric_limits<int32_t>::min(), nullptr};
            break;
        case ArrayForm::ZeroNull:
            array = {0, nullptr};
            break;
        case ArrayForm::ZeroWithPointer:
            array = {0, arena.allocate(0)};
            break;
        case ArrayForm::PositiveNull:
            array = {static_cast<int32_t>(1 + input.pick(kMaxRecords)), nullptr};
            break;
        case ArrayForm::Records:
        case ArrayForm::Count: {
            const uint32_t count = 1 + input.pick(kMaxRecords);
            uint8_t* records = arena.allocate(size_t(count) * record.size);
            // Records are decoded in index order, each with all the forms of its kind, so a record
            // may itself be null or point at further arena storage.
            for (uint32_t i = 0; i < count; ++i)
                copyRecord(records + size_t(i) * record.size, decodeValue(record, input, arena, pools), record);
            array = {static_cast<int32_t>(count), records};
            break;
        }
        }
        return ValueSlot::of(array);
    }
    case ValueKind::Fetcher: {
        if (!input.flag())
            return ValueSlot::of<const void*>(nullptr);
        const ValueType& record = *type.element;
        // A present optional is non-null even when its record is a null text: the outer and the
        // inner pointer are chosen separately.
        uint8_t* storage = arena.allocate(record.size);
        copyRecord(storage, decodeValue(record, input, arena, pools), record);
        return ValueSlot::of<const void*>(storage);
    }
    case ValueKind::Ref:
        if (!input.flag())
            return ValueSlot::of<void*>(nullptr);
        // No record is read for an out-slot, so the flag is its whole encoding.
        return ValueSlot::of<void*>(arena.allocateOutSlot(*type.element));
    }
    return {};
}

namespace encode {
void nullText(FuzzWriter& out) { textForm(out, TextForm::Null); }
void text(FuzzWriter& out, const std::string& bytes) {
    textForm(out, TextForm::Raw);
    // The length goes before the bytes, as the decoder reads it, and may be at most 64. A 0 in the
    // bytes is written as it is and comes back as 1.
    out.pick(static_cast<uint32_t>(bytes.size()), kMaxRawText + 1);
    out.bytes(bytes);
}
void textForm(FuzzWriter& out, TextForm form) { out.pick(uint32_t(form), uint32_t(TextForm::Count)); }
void int32(FuzzWriter& out, int32_t value) {
    out.pick(kIntegerRawForm, kIntegerForms);
    // Sign extension makes the value come back right for the 64-bit kind too: -5 stays -5 instead
    // of turning into 4294967291.
    out.raw64(static_cast<uint64_t>(static_cast<int64_t>(value)));
}
void uint32(FuzzWriter& out, uint32_t value) {
    out.pick(kIntegerRawForm, kIntegerForms);
    out.raw64(value);
}
void float32(FuzzWriter& out, float value) {
    out.pick(kFloatRawForm, kFloatForms);
    out.raw32(std::bit_cast<uint32_t>(value));
}
void float64(FuzzWriter& out, double value) {
    out.pick(kFloatRawForm, kFloatForms);
    out.raw64(std::bit_cast<uint64_t>(value));
}
void boolean(FuzzWriter& out, uint8_t byte) {
    // The byte must be one of the four in the table, as its position is what gets written: 0xFF
    // becomes 3.
    const auto* at = std::find(std::begin(kBooleans), std::end(kBooleans), byte);
    out.pick(static_cast<uint32_t>(at - std::begin(kBooleans)), std::size(kBooleans));
}
void nullPointer(FuzzWriter& out) { out.pick(0, kPointerForms); }
void contextPointer(FuzzWriter& out, uint32_t index) {
    out.pick(1, kPointerForms);
    // Decoding takes the index modulo the pool's size, so it names a given pointer only when the
    // pool holds more than index entries.
    out.pick(index, ValuePools::kPointerLimit);
}
void poolText(FuzzWriter& out, uint32_t index) {
    textForm(out, TextForm::Pool);
    out.pick(index, ValuePools::kTextLimit);
}
// Writes as many choices as decodeValue reads for the same kind, no more and no fewer, or each
// later argument would be read from the wrong place. A vector thus takes three choices, and void
// takes none.
void zero(FuzzWriter& out, const ValueType& type) {
    switch (type.kind) {
    case ValueKind::Bool:
        boolean(out, 0);
        break;
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Int64:
    case ValueKind::UInt32:
        out.pick(0, kIntegerForms);
        break;
    case ValueKind::Float:
    case ValueKind::Double:
        out.pick(0, kFloatForms);
        break;
    case ValueKind::Point2D:
        out.pick(0, kFloatForms);
        out.pick(0, kFloatForms);
        break;
    case ValueKind::Vector3D:
        out.pick(0, kFloatForms);
        out.pick(0, kFloatForms);
        out.pick(0, kFloatForms);
        break;
    case ValueKind::Pointer:
        nullPointer(out);
        break;
    case ValueKind::Text:
        nullText(out);
        break;
    case ValueKind::Buffer:
        bufferForm(out, BufferForm::Zero);
        break;
    case ValueKind::Array:
        arrayForm(out, ArrayForm::ZeroNull);
        break;
    case ValueKind::Fetcher:
    case ValueKind::Ref:
        absent(out);
        break;
    case ValueKind::Void:
        break;
    }
}
void buffer(FuzzWriter& out, const std::string& bytes) {
    bufferForm(out, BufferForm::Raw);
    out.pick(static_cast<uint32_t>(bytes.size()), kMaxRawBuffer + 1);
    out.bytes(bytes);
}
void bufferForm(FuzzWriter& out, BufferForm form, uint32_t length) {
    out.pick(uint32_t(form), uint32_t(BufferForm::Count));
    if (form == BufferForm::NullWithLength)
        out.pick(length - 1, 1024);
}
void arrayForm(FuzzWriter& out, ArrayForm form, uint32_t records) {
    out.pick(uint32_t(form), uint32_t(ArrayForm::Count));
    // Only these two forms read a count, which must be 1 to 8. For Records the caller then writes
    // that many values of the element type.
    if (form == ArrayForm::Records || form == ArrayForm::PositiveNull)
        out.pick(records - 1, kMaxRecords);
}
void absent(FuzzWriter& out) { out.flag(false); }
void present(FuzzWriter& out) { out.flag(true); }
void point(FuzzWriter& out, float x, float y) {
    float32(out, x);
    float32(out, y);
}
} // namespace encode

} // namespace nh::fuzz
