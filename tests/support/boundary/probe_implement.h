#pragma once

// The probe family's one implementation, called directly by its entry points.

#include "tests/support/boundary/probe_family.h"

#include <cstdint>

namespace nh::test {

class ProbeImplement final : public InterfaceRegister::ExpProbe::Implement, public InterfaceRegister::BoundaryTypes {
public:
    StrBuff EchoText(StrZeroTrmt text) override;
    StrBuff EchoList(StrBuff list) override;
    NativeBool EchoFlag(NativeBool flag) override { return flag; }
    StrBuff RaiseOrdinary(StrZeroTrmt message) override;
    int32_t RaiseSilent(StrZeroTrmt message) override;
    float RaiseNonStandard(int32_t code) override;
    void RaiseWithArguments(StrZeroTrmt text, int32_t level, uint32_t color, NativeBool flag) override;
    NativeBool WriteOutValues(NativeBool fail, TypeRef<int32_t> numberOut, TypeRef<NativeBool> flagOut,
                              TypeRef<StrBuff> textOut, TypeRef<uint32_t> colorOut, TypeRef<float> xOut,
                              TypeRef<float> yOut) override;
    StrBuff ReadOptional(TypeFetcher<int32_t> number, TypeFetcher<StrZeroTrmt> text,
                         TypeFetcher<ArrayBuff<StrZeroTrmt>> list) override;
    // Wraps around in 32 bits, as the module's own arithmetic would; a signed overflow would be
    // undefined behaviour.
    int32_t Add(int32_t a, int32_t b) override {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    int32_t CountBytes(StrBuff buff) override;
    NativeBool FailAfterBinding(TypeRef<int32_t> numberOut) override;
};

} // namespace nh::test
