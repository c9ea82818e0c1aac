/*
 * Implements test methods that send values across the boundary in each direction and fail in
 * chosen ways. Some echo or summarise their input, some throw different kinds of exception, and
 * others bind out values and commit them or throw first. registerProbeFamily must run before the
 * methods can be reached through the registered interface, and setPlantedFault changes how two of
 * them behave.
 */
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

// Read by CountBytes and FailAfterBinding. It is global and keeps its value across calls until
// setPlantedFault is called again, so a test that sets it affects later ones unless it restores
// None.
PlantedFault s_planted = PlantedFault::None;

} // namespace

StrBuff ProbeImplement::EchoText(StrZeroTrmt text) {
    return mallocBuff(text.ptr);
}

StrBuff ProbeImplement::EchoList(StrBuff list) {
    const std::optional<std::vector<std::string>> texts = ToZeroTrmtList(list);
    // A list that cannot be split gives StrBuff::Zero, which keeps it distinct from a list that
    // was parsed.
    return texts ? mallocZeroTrmtBuff(std::span<const std::string>(*texts)) : StrBuff::Zero;
}

StrBuff ProbeImplement::RaiseOrdinary(StrZeroTrmt message) {
    // A message without text still throws, with an empty what().
    throw std::runtime_error(ToString(message).value_or(""));
}
int32_t ProbeImplement::RaiseSilent(StrZeroTrmt message) {
    throw SilentException(ToString(message).value_or(""));
}
float ProbeImplement::RaiseNonStandard(int32_t code) {
    // Throws a plain int, which a handler for std::exception does not catch, so only a catch-all
    // or an int handler sees it.
    throw code;
}
void ProbeImplement::RaiseWithArguments(StrZeroTrmt, int32_t, uint32_t, NativeBool) {
    throw std::runtime_error("with arguments");
}

NativeBool ProbeImplement::WriteOutValues(NativeBool fail, TypeRef<int32_t> numberOut,
                                          TypeRef<NativeBool> flagOut, TypeRef<StrBuff> textOut,
                                          TypeRef<uint32_t> colorOut, TypeRef<float> xOut,
                                          TypeRef<float> yOut) {
    // Values are first set in the binded members, and commitAllRegistered comes after all of them.
    // Throwing between the two steps lets a test check what the caller's variables hold when the
    // commit is never reached.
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

StrBuff ProbeImplement::ReadOptional(TypeFetcher<int32_t> number, TypeFetcher<StrZeroTrmt> text,
                                     TypeFetcher<ArrayBuff<StrZeroTrmt>> list) {
    // A null fetcher gives "-", while a present text without a value gives "(null)". Number 5, a
    // null text and a list of a and b give "5|-|a,b".
    std::string out = number.isNull() ? "-" : std::to_string(NativeUtility::simple(number));
    out += '|';
    out += text.isNull() ? "-" : ToString(NativeUtility::simple(text)).value_or("(null)");
    out += '|';
    if (list.isNull()) {
        out += '-';
    } else {
        // Tracks the first item by flag, not by whether out is empty, because out already holds
        // the earlier fields.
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

int32_t ProbeImplement::CountBytes(StrBuff buff) {
    // Counts non-zero bytes, so 1, 0, 2 gives 2. A buffer that ToBuffer cannot convert counts as
    // 0.
    const std::optional<std::vector<uint8_t>> bytes = ToBuffer(buff);
    int32_t count = bytes ? static_cast<int32_t>(
                                std::count_if(bytes->begin(), bytes->end(), [](uint8_t b) { return b != 0; }))
                          : 0;
    if (s_planted == PlantedFault::ReadPastLen && buff.ptr != nullptr)
        count += buff.ptr[buff.len] != 0 ? 1 : 0;
    return count;
}

NativeBool ProbeImplement::FailAfterBinding(TypeRef<int32_t> numberOut) {
    // Both paths throw, so no result is returned. The planted one writes 7 straight to the
    // caller's variable first, while the normal one leaves 7 in an uncommitted binding.
    if (s_planted == PlantedFault::WriteThenFail) {
        writePtr(numberOut, 7);
        throw std::runtime_error("failed after writing");
    }
    NativeUtility::ValueRefBindCollector collector;
    auto number = NativeUtility::solo(collector, numberOut);
    number.binded = 7;
    throw std::runtime_error("failed before commit");
}

void setPlantedFault(PlantedFault fault) {
    s_planted = fault;
}

void registerProbeFamily() {
    ExpProbe::RegisterInterfaceInvoke(std::make_shared<ProbeImplement>());
}

} // namespace nh::test
