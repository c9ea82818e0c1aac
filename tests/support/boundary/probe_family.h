#pragma once

// A test-only entry-point family, "NativeInterface.ProbeInvoke.*", that exercises the boundary
// frame across the real ABI: echoes of texts, lists and flags into host buffers, the three kinds
// of failure, rendering of arguments in reports, optional inputs and out-values.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <memory>
#include <span>

namespace nh::test {
class ProbeImplement;
}

namespace InterfaceRegister {

struct ExpProbe : EntryFamily<ExpProbe> {
    class Implement {
    public:
        virtual ~Implement() = default;
        // The text in a host buffer (StrBuff::Zero for a null or empty text).
        virtual StrBuff EchoText(StrZeroTrmt text) = 0;
        // The list read from the buffer, packed again into a host buffer.
        virtual StrBuff EchoList(StrBuff list) = 0;
        virtual NativeBool EchoFlag(NativeBool flag) = 0;
        // Throw std::runtime_error, InterfaceRegisterUtility::SilentException, and an int.
        virtual StrBuff RaiseOrdinary(StrZeroTrmt message) = 0;
        virtual int32_t RaiseSilent(StrZeroTrmt message) = 0;
        virtual float RaiseNonStandard(int32_t code) = 0;
        // Throws std::runtime_error("with arguments") after reading nothing.
        virtual void RaiseWithArguments(StrZeroTrmt text, int32_t level, uint32_t color, NativeBool flag) = 0;
        // Binds 42, true, "bound", red (1, 0.5, 0, 1) and (1.5, -2); fails before committing when
        // fail is set.
        virtual NativeBool WriteOutValues(NativeBool fail, TypeRef<int32_t> numberOut, TypeRef<NativeBool> flagOut,
                                          TypeRef<StrBuff> textOut, TypeRef<uint32_t> colorOut, TypeRef<float> xOut,
                                          TypeRef<float> yOut) = 0;
        // "number|text|a,b" from the optional inputs ("-" for a missing one).
        virtual StrBuff ReadOptional(TypeFetcher<int32_t> number, TypeFetcher<StrZeroTrmt> text,
                                     TypeFetcher<ArrayBuff<StrZeroTrmt>> list) = 0;
        // a + b, wrapping around in 32 bits.
        virtual int32_t Add(int32_t a, int32_t b) = 0;
        // Planted faults for the boundary fuzzer, off unless a test switches them on
        // (setPlantedFault). Off: the number of bytes of the buffer that are not 0, read within
        // len (negative len fails). On (ReadPastLen): also reads the byte just past len.
        virtual int32_t CountBytes(StrBuff buff) = 0;
        // Off: binds 7 to the slot and fails before committing, so nothing is written. On
        // (WriteThenFail): writes 7 to the slot and then fails.
        virtual NativeBool FailAfterBinding(TypeRef<int32_t> numberOut) = 0;
    };

    static constexpr std::string_view group = "ProbeInvoke";
    static inline std::shared_ptr<nh::test::ProbeImplement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(EchoText),
            NH_ENTRY(EchoList),
            NH_ENTRY(EchoFlag),
            NH_ENTRY(RaiseOrdinary),
            NH_ENTRY(RaiseSilent),
            NH_ENTRY(RaiseNonStandard),
            NH_ENTRY(RaiseWithArguments),
            NH_ENTRY(WriteOutValues),
            NH_ENTRY(ReadOptional),
            NH_ENTRY(Add),
            NH_ENTRY(CountBytes),
            NH_ENTRY(FailAfterBinding),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace nh::test {

// Registers the probe family with its implementation.
void registerProbeFamily();

// The probe family's planted faults (all off at start).
enum class PlantedFault { None, ReadPastLen, WriteThenFail };
void setPlantedFault(PlantedFault fault);

} // namespace nh::test

#include "tests/support/boundary/probe_implement.h"
