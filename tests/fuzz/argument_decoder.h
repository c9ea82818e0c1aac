#pragma once

// Hostile arguments for one entry-point call, decoded from the input by the descriptor of each
// parameter (host/entry_signature.h).
//
// Every text lives in storage of exactly its length plus the 0, every buffer in exactly len bytes
// with no 0 after it, every optional input in exactly its record, every array in exactly count
// records, so that a read past any of them trips the address sanitizer. Out-slots are exactly
// their size with guard bytes on both sides, filled with a pattern, so that the call's writes are
// seen: a changed guard, or a slot written by a call that failed, is a finding.
//
// Forms, per kind (the form is the first choice read for a value):
//   Text      null; empty; short printable; invalid UTF-8 (lone continuation bytes, overlong
//             forms, surrogates, a cut sequence); 64 KiB; a text from the pool (handles and names
//             seen in results; a choice past what the pool holds gives one of the host's own
//             node names, "NativeInterface", "EventSystem" and the like); a forged handle "[u]Go" + number; "[u]"; a name with "/"; a name
//             starting with "<"; raw bytes of the input.
//   Buffer    zero; null with len above 0; negative len; len 0 with a pointer; raw bytes; a
//             zero-separated list with empty entries and no closing 0; a text form as its bytes;
//             64 KiB.
//   Integers  0, 1, -1, the smallest and largest, a small number (enum values just outside their
//             ranges), raw bits.
//   Floats    0, -0, NaN, +infinity, -infinity, the largest, the smallest denormal, a screen
//             coordinate, raw bits (doubles alike).
//   Boolean   the bytes 0, 1, 2 and 0xFF.
//   Pointer   null, a context pointer the host handed out, raw bits (never dereferenced).
// A choice from a pool reads a fixed range (the pool's limit) whatever the pool holds, so that an
// input decodes the same way however full the pools are.
//   Array     count -1; the smallest integer; 0 with a null pointer; 0 with a pointer; a positive
//             count with a null pointer; exactly n generated records (n from 1 to 8).
//   Fetcher   null, or a pointer at one generated record (an optional text takes every text form).
//   Ref       null, or an out-slot of exactly the record's size between guards.

#include "host/entry_signature.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nh::fuzz {

using InterfaceRegister::ValueKind;
using InterfaceRegister::ValueSlot;
using InterfaceRegister::ValueType;

// Texts and pointers seen so far in this input, offered back to later calls.
struct ValuePools {
    static constexpr uint32_t kTextLimit = 64;
    static constexpr uint32_t kPointerLimit = 16;

    std::vector<std::string> texts;
    std::vector<void*> contextPointers;

    void addText(std::string text);
    void addContextPointer(void* pointer);
};

enum class TextForm : uint32_t { Null, Empty, Short, InvalidUtf8, Long, Pool, ForgedHandle, BareHandle, Slashed, Angled, Raw, Count };
enum class BufferForm : uint32_t { Zero, NullWithLength, NegativeLength, EmptyWithPointer, Raw, List, Text, Long, Count };
enum class ArrayForm : uint32_t { MinusOne, Smallest, ZeroNull, ZeroWithPointer, PositiveNull, Records, Count };

inline constexpr size_t kLongTextBytes = 64 * 1024;
inline constexpr size_t kGuardBytes = 16;
inline constexpr uint8_t kGuardFill = 0xA5;
inline constexpr uint8_t kSlotFill = 0x5A;

// The storage of one call's arguments; everything is freed when the arena is.
class ArgumentArena {
public:
    struct Allocation {
        const uint8_t* data;
        size_t size;
    };
    struct OutSlot {
        const ValueType* type;
        uint8_t* block; // guard, slot, guard
    };

    // size bytes of exactly that size (size 0 gives a valid one-byte block that is not counted).
    uint8_t* allocate(size_t size);
    uint8_t* allocateOutSlot(const ValueType& type);

    const std::vector<Allocation>& allocations() const { return m_allocations; }
    const std::vector<OutSlot>& outSlots() const { return m_outSlots; }

    // An out-slot whose guards changed, and whether its slot bytes changed.
    static bool guardsIntact(const OutSlot& slot);
    static bool slotWritten(const OutSlot& slot);
    static uint8_t* slotBytes(const OutSlot& slot) { return slot.block + kGuardBytes; }

private:
    std::deque<std::unique_ptr<uint8_t[]>> m_blocks;
    std::vector<Allocation> m_allocations;
    std::vector<OutSlot> m_outSlots;
};

// Decodes one value of the type into its slot; storage goes to the arena.
ValueSlot decodeValue(const ValueType& type, FuzzReader& input, ArgumentArena& arena, const ValuePools& pools);

// The writer's side, for seeds and tests: the forms that choose a value exactly.
namespace encode {
void nullText(FuzzWriter& out);
void text(FuzzWriter& out, const std::string& bytes); // the raw form: exactly these bytes (no 0 in them)
void textForm(FuzzWriter& out, TextForm form);        // a form without payload choices
void int32(FuzzWriter& out, int32_t value);           // the raw-bits form of any integer kind
void uint32(FuzzWriter& out, uint32_t value);
void float32(FuzzWriter& out, float value);
void float64(FuzzWriter& out, double value);
void boolean(FuzzWriter& out, uint8_t byte);          // 0, 1, 2 or 0xFF
void nullPointer(FuzzWriter& out);
void contextPointer(FuzzWriter& out, uint32_t index); // the index-th context pointer of the pool
void poolText(FuzzWriter& out, uint32_t index);       // the index-th text of the pool
void zero(FuzzWriter& out, const ValueType& type);    // the zero value of the type (absent for optional)
void buffer(FuzzWriter& out, const std::string& bytes); // the raw form
void bufferForm(FuzzWriter& out, BufferForm form, uint32_t length = 0);
void arrayForm(FuzzWriter& out, ArrayForm form, uint32_t records = 0); // records follow for Records
void absent(FuzzWriter& out);                          // a null optional input or out-slot
void present(FuzzWriter& out);                         // a given optional input (its record follows) or an out-slot
void point(FuzzWriter& out, float x, float y);
} // namespace encode

} // namespace nh::fuzz
