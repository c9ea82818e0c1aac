/*
 * Builds starting inputs for the boundary fuzzer, each a script of operations on the host together
 * with the module's answers to it. An encoder holds two byte streams, operations and answers; the
 * chained methods append to one or the other, and finishing joins them behind a length. Calls are
 * looked up by name among the registered entries, and their arguments follow the parameter types
 * of the signature, filled from loose hints. A name that isn't found spoils the whole seed, so a
 * build without that entry drops it.
 */
#include "tests/fuzz/seed_encoder.h"

#include "host/native_callbacks.h"
#include "tests/fuzz/argument_decoder.h"
#include "tests/fuzz/fuzz_host.h"

#include <algorithm>
#include <limits>

namespace nh::fuzz {
namespace {

using InterfaceRegister::ValueKind;

// Writes one value as its type demands. The four counters are shared by all parameters of a call,
// so each hint is used once, in parameter order; when a kind runs out of hints, a null, zero or
// first choice is written, which keeps the later values in step.
void encodeValue(FuzzWriter& out, const ValueType& type, const Hints& hints, size_t& text, size_t& number,
                 size_t& pointer, uint32_t& pool) {
    switch (type.kind) {
    case ValueKind::Text:
        // Given texts go first, then consecutive pool texts: with one text and poolTexts = 0, a
        // second Text parameter gets pool text 0 and a third gets pool text 1.
        if (text < hints.texts.size())
            encode::text(out, hints.texts[text++]);
        else if (hints.poolTexts)
            encode::poolText(out, pool++);
        else
            encode::nullText(out);
        return;
    case ValueKind::Buffer:
        // Buffers draw from the same list as texts, but don't fall back to the pool.
        if (text < hints.texts.size())
            encode::buffer(out, hints.texts[text++]);
        else
            encode::zero(out, type);
        return;
    case ValueKind::Bool:
        if (number < hints.numbers.size())
            encode::boolean(out, hints.numbers[number++] != 0 ? 1 : 0);
        else
            encode::zero(out, type);
        return;
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Int64:
        // All three widths go through int32_t, so a hint has to fit it even for Int64. A value
        // such as 0xFF0000FF suits a UInt32 parameter, not these.
        if (number < hints.numbers.size())
            encode::int32(out, static_cast<int32_t>(hints.numbers[number++]));
        else
            encode::zero(out, type);
        return;
    case ValueKind::UInt32:
        if (number < hints.numbers.size())
            encode::uint32(out, static_cast<uint32_t>(hints.numbers[number++]));
        else
            encode::zero(out, type);
        return;
    case ValueKind::Float:
        if (number < hints.numbers.size())
            encode::float32(out, static_cast<float>(hints.numbers[number++]));
        else
            encode::zero(out, type);
        return;
    case ValueKind::Double:
        if (number < hints.numbers.size())
            encode::float64(out, hints.numbers[number++]);
        else
            encode::zero(out, type);
        return;
    case ValueKind::Point2D:
    case ValueKind::Vector3D:
        for (int i = 0; i < (type.kind == ValueKind::Point2D ? 2 : 3); ++i) {
            // Each component takes its own number and is filled in separately, so a partly hinted
            // vector still has all its components written.
            if (number < hints.numbers.size())
                encode::float32(out, static_cast<float>(hints.numbers[number++]));
            else
                out.pick(0, 10);
        }
        return;
    case ValueKind::Pointer:
        if (hints.contextPointers)
            encode::contextPointer(out, static_cast<uint32_t>(pointer++));
        else
            encode::nullPointer(out);
        return;
    // Only the presence is written and no hint is used up, so the next parameter gets the next
    // hint.
    case ValueKind::Ref:
        encode::present(out);
        return;
    case ValueKind::Fetcher:
        // An optional input that is present is followed by its element, which draws on the same
        // counters. When left out it uses no hints, and they pass to the parameters after it.
        if (hints.optionalInputs) {
            encode::present(out);
            encodeValue(out, *type.element, hints, text, number, pointer, pool);
            return;
        }
        encode::zero(out, type);
        return;
    case ValueKind::Array:
    case ValueKind::Void:
        encode::zero(out, type);
        return;
    }
}

} // namespace

// The order of the entries matters: a call is stored as its position in this list, so the bytes
// mean the same calls only against a list in the same order.
SeedEncoder::SeedEncoder(std::vector<InterfaceRegister::RegisteredEntry> entries) : m_entries(std::move(entries)) {}

bool SeedEncoder::encodeCall(FuzzWriter& out, const std::string& name, const Hints& hints) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.name == name; });
    if (found == m_entries.end()) {
        // Remembered for the whole encoder, because the operation's tag or the count of nested
        // calls is already written by now and the stream can't be used without the call.
        m_missing = true;
        return false;
    }
    // The position must fit in 16 bits.
    out.word(static_cast<uint16_t>(found - m_entries.begin()));
    // The counters restart for each call: numbers {40, 2} give 40 to the first numeric parameter
    // and 2 to the second.
    size_t text = 0, number = 0, pointer = 0;
    uint32_t pool = hints.poolTexts.value_or(0);
    for (const ValueType* parameter : found->signature->parameters)
        encodeValue(out, *parameter, hints, text, number, pointer, pool);
    return true;
}

SeedEncoder& SeedEncoder::call(const std::string& name, const Hints& hints) {
    m_ops.pick(kOpCall, kOpChoices);
    encodeCall(m_ops, name, hints);
    return *this;
}

// Picks take a value below their bound, so extraFrames goes up to 3 and stepIndex up to 2. The
// last pick is 0 for a zero count and 1 otherwise.
SeedEncoder& SeedEncoder::frames(uint32_t extraFrames, uint32_t stepIndex, bool zeroCount) {
    m_ops.pick(kOpFrames, kOpChoices);
    m_ops.pick(extraFrames, 4);
    m_ops.pick(stepIndex, 3);
    m_ops.pick(zeroCount ? 0 : 1, 4);
    return *this;
}

SeedEncoder& SeedEncoder::endUpdate() {
    m_ops.pick(kOpEndUpdate, kOpChoices);
    return *this;
}

// Shares its operation tag with drag; the false flag tells them apart and means one point follows,
// not two. The bounds are one past the screen size, so 1920 and 1080 themselves can be written.
SeedEncoder& SeedEncoder::tap(uint32_t x, uint32_t y) {
    m_ops.pick(kOpPointer, kOpChoices);
    m_ops.flag(false);
    m_ops.pick(x, 1920 + 1);
    m_ops.pick(y, 1080 + 1);
    return *this;
}

SeedEncoder& SeedEncoder::drag(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    m_ops.pick(kOpPointer, kOpChoices);
    m_ops.flag(true);
    m_ops.pick(x0, 1920 + 1);
    m_ops.pick(y0, 1080 + 1);
    m_ops.pick(x1, 1920 + 1);
    m_ops.pick(y1, 1080 + 1);
    return *this;
}

SeedEncoder& SeedEncoder::focus(bool pause, bool on) {
    m_ops.pick(kOpFocus, kOpChoices);
    m_ops.flag(pause);
    m_ops.flag(on);
    return *this;
}

// Appends to the answers stream, so answers keep their order among themselves, whatever operations
// are written between them. The nested calls come first, at most kMaxNestedCalls, then the result.
// resultType must be that of the callback being answered, as it decides which bytes follow; void
// writes none.
SeedEncoder& SeedEncoder::answer(const Answer& answer, const ValueType& resultType) {
    m_answers.pick(static_cast<uint32_t>(answer.calls.size()), kMaxNestedCalls + 1);
    for (const auto& [name, hints] : answer.calls)
        encodeCall(m_answers, name, hints);
    if (resultType.kind == ValueKind::Text || resultType.kind == ValueKind::Pointer) {
        if (answer.text)
            encode::text(m_answers, *answer.text);
        else
            encode::nullText(m_answers);
    } else if (resultType.kind != ValueKind::Void) {
        // At most one number is passed on, so a result with several components has just its first
        // one set, and a missing number becomes zero.
        Hints hints;
        if (answer.number)
            hints.numbers.push_back(*answer.number);
        size_t text = 0, number = 0, pointer = 0;
        uint32_t pool = 0;
        encodeValue(m_answers, resultType, hints, text, number, pointer, pool);
    }
    return *this;
}

std::optional<std::vector<uint8_t>> SeedEncoder::finish() const {
    if (m_missing)
        return std::nullopt;
    const std::vector<uint8_t> answers = m_answers.finish();
    const std::vector<uint8_t> ops = m_ops.finish();
    // The answers' length comes first, low byte first: 300 bytes give 0x2C, 0x01. It has to stay
    // below 65536 for two bytes to hold it.
    std::vector<uint8_t> out{static_cast<uint8_t>(answers.size()), static_cast<uint8_t>(answers.size() >> 8)};
    out.insert(out.end(), answers.begin(), answers.end());
    out.insert(out.end(), ops.begin(), ops.end());
    return out;
}

// Returns the named seeds this build can express, so the count varies with the entries; the reset
// test needs at least one. In the bundle seed, the answer 12 equals the length of "not a bundle".
std::vector<std::pair<std::string, std::vector<uint8_t>>> buildSeeds(const std::vector<InterfaceRegister::RegisteredEntry>& entries) {
    using InterfaceRegister::valueTypeOf;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    // Takes the bytes at once, since the chained calls return a reference to a temporary encoder
    // that is gone after the statement. A seed with a missing entry is skipped silently.
    auto add = [&](std::string name, const SeedEncoder& seed) {
        if (std::optional<std::vector<uint8_t>> bytes = seed.finish())
            seeds.emplace_back(std::move(name), std::move(*bytes));
    };
    // Lookup compares the full name exactly, so a prefix or method name that differs from the
    // registered one makes its seed disappear.
    const std::string gui = "NativeInterface.GUIInvoke.";
    const std::string probe = "NativeInterface.ProbeInvoke.";
    const std::string objects = "NativeInterface.ObjectsInvoke.";

    // The overlay: an area with a label and a spacer, a shortened log line, the area removed.
    add("overlay-area", SeedEncoder(entries)
                            .call(gui + "CreateVerticalLayout", {.texts = {"Area"}, .numbers = {10, 10, 300, 200}})
                            .call(gui + "LableText", {.texts = {"Area", "Line", "hello", "Arial"}, .numbers = {0, 0xFF0000FF, 14}})
                            .call(gui + "Blank", {.texts = {"Area", "Gap"}, .numbers = {0, 10, 10}})
                            .frames(1, 1)
                            .call(gui + "DebugLog", {.texts = {"first line\nsecond line"}, .numbers = {2, 0xFFFFFFFF, 1}})
                            .call(gui + "EnableDisplayStat", {.numbers = {1}})
                            .frames(2, 2)
                            .call(gui + "ClearLayoutContent", {.texts = {"Area"}})
                            .call(gui + "RemoveGUILayout", {.texts = {"Area"}})
                            .frames(0, 0, true));
    // A fatal message, which the host passes on as a critical message; the module answers it with
    // another fatal message from inside.
    add("fatal-message",
        SeedEncoder(entries)
            .call(gui + "ShowFatalMessage", {.texts = {"Title", "Body"}})
            .answer({.calls = {{gui + "ShowFatalMessage", {.texts = {"Again", "From inside"}}}}}, valueTypeOf<void>)
            .frames(0, 1));
    // The probe family: echoes, out-values written and refused, optional inputs. (Its planted
    // faults are left for the fuzzer to find.)
    add("probe-echoes", SeedEncoder(entries)
                            .call(probe + "EchoText", {.texts = {"abc"}})
                            .call(probe + "EchoList", {.texts = {std::string("a\0\0b", 4)}})
                            .call(probe + "EchoFlag", {.numbers = {1}})
                            .call(probe + "WriteOutValues", {.numbers = {0}})
                            .call(probe + "WriteOutValues", {.numbers = {1}})
                            .call(probe + "ReadOptional")
                            .call(probe + "Add", {.numbers = {40, 2}})
                            .frames(1, 1));
    // A root canvas, a button under it, a tap on it, and the button destroyed from inside its click.
    add("button-destroyed-in-click",
        SeedEncoder(entries)
            .call(objects + "CreateRootCanvas", {.texts = {"Canvas"}, .numbers = {0, 1920, 1080}})
            .call(objects + "CreateImageButton", {.texts = {"Button"}, .numbers = {0, 0, 400, 200}, .poolTexts = 0})
            .frames(0, 1)
            .tap(960, 540)
            .answer({.calls = {{objects + "ModifyNodeDelete", {.poolTexts = 1}}}}, valueTypeOf<InterfaceRegister::NativeBool>)
            .frames(1, 1));
    // A bundle whose bytes are not a bundle.
    add("bundle-from-bad-bytes",
        SeedEncoder(entries)
            .call("NativeInterface.AssetsInvoke.PreloadAssetBundle", {.texts = {"bad.bundle"}})
            .answer({.calls = {{"NativeInterface.HeuristicInvoke.PushExpectedContextBuffer",
                                {.texts = {"not a bundle"}, .contextPointers = true}}},
                     .number = 12},
                    valueTypeOf<int32_t>)
            .frames(0, 1));
    return seeds;
}

} // namespace nh::fuzz
