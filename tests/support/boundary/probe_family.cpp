#include "tests/support/boundary/probe_family.h"

#include "host/failure_report.h"
#include "host/interface_register_utility.h"
#include "host/native_utility.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace nh::test {
namespace {

using namespace InterfaceRegister;
using namespace InterfaceRegisterUtility;

PlantedFault s_planted = PlantedFault::None;

class ProbeImplement final : public ExpProbe::Implement {
public:
    StrBuff EchoText(StrZeroTrmt text) override { return mallocBuff(text.ptr); }

    StrBuff EchoList(StrBuff list) override {
        const std::optional<std::vector<std::string>> texts = ToZeroTrmtList(list);
        return texts ? mallocZeroTrmtBuff(std::span<const std::string>(*texts)) : StrBuff::Zero;
    }

    NativeBool EchoFlag(NativeBool flag) override { return flag; }

    StrBuff RaiseOrdinary(StrZeroTrmt message) override { throw std::runtime_error(ToString(message).value_or("")); }
    int32_t RaiseSilent(StrZeroTrmt message) override { throw SilentException(ToString(message).value_or("")); }
    float RaiseNonStandard(int32_t code) override { throw code; }
    void RaiseWithArguments(StrZeroTrmt, int32_t, uint32_t, NativeBool) override {
        throw std::runtime_error("with arguments");
    }

    NativeBool WriteOutValues(NativeBool fail, TypeRef<int32_t> numberOut, TypeRef<NativeBool> flagOut,
                              TypeRef<StrBuff> textOut, TypeRef<uint32_t> colorOut, TypeRef<float> xOut,
                              TypeRef<float> yOut) override {
        NativeUtility::ValueRefBindCollector collector;
        auto number = NativeUtility::solo(collector, numberOut);
        auto flag = NativeUtility::solo(collector, flagOut);
        auto text = NativeUtility::src(collector, textOut);
        auto color = NativeUtility::color(collector, colorOut);
        auto point = NativeUtility::vec(collector, xOut, yOut);
        number.binded = 42;
        flag.binded = true;
        text.binded = "bound";
        color.binded = {1.0f, 0.5f, 0.0f, 1.0f};
        point.binded = {1.5f, -2.0f};
        if (fail)
            throw std::runtime_error("failed before commit");
        collector.commitAllRegistered();
        return true;
    }

    StrBuff ReadOptional(TypeFetcher<int32_t> number, TypeFetcher<StrZeroTrmt> text,
                         TypeFetcher<ArrayBuff<StrZeroTrmt>> list) override {
        std::string out = number.isNull() ? "-" : std::to_string(NativeUtility::simple(number));
        out += '|';
        out += text.isNull() ? "-" : ToString(NativeUtility::simple(text)).value_or("(null)");
        out += '|';
        if (list.isNull()) {
            out += '-';
        } else {
            bool first = true;
            for (StrZeroTrmt item : NativeUtility::array(list)) {
                if (!first)
                    out += ',';
                out += ToString(item).value_or("(null)");
                first = false;
            }
        }
        return mallocBuff(out);
    }

    // Wraps around in 32 bits, as the module's own arithmetic would; a signed overflow would be
    // undefined behaviour.
    int32_t Add(int32_t a, int32_t b) override {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }

    int32_t CountBytes(StrBuff buff) override {
        const std::optional<std::vector<uint8_t>> bytes = ToBuffer(buff);
        int32_t count = bytes ? static_cast<int32_t>(std::count_if(bytes->begin(), bytes->end(), [](uint8_t b) { return b != 0; })) : 0;
        if (s_planted == PlantedFault::ReadPastLen && buff.ptr != nullptr)
            count += buff.ptr[buff.len] != 0 ? 1 : 0;
        return count;
    }

    NativeBool FailAfterBinding(TypeRef<int32_t> numberOut) override {
        if (s_planted == PlantedFault::WriteThenFail) {
            writePtr(numberOut, 7);
            throw std::runtime_error("failed after writing");
        }
        NativeUtility::ValueRefBindCollector collector;
        auto number = NativeUtility::solo(collector, numberOut);
        number.binded = 7;
        throw std::runtime_error("failed before commit");
    }
};

} // namespace

void setPlantedFault(PlantedFault fault) { s_planted = fault; }

void registerProbeFamily() { ExpProbe::RegisterInterfaceInvoke(std::make_shared<ProbeImplement>()); }

} // namespace nh::test
