#pragma once

// The seed encoder: writes fuzzer inputs from lists of operations by registered name, so that the
// fuzzer starts from meaningful sequences (a layout area with a label, a button tapped and
// destroyed from inside its click, a bundle loaded from bad bytes). Each call's arguments are
// written by its descriptor: hints are taken in order by the parameters of their kind (texts by
// text and buffer parameters, numbers by integer, boolean and float parameters); parameters
// without a hint get their zero value (optional inputs absent), out-slots are given. A call to a
// name the build lacks makes the whole seed be skipped.

#include "host/entry_signature.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nh::fuzz {

struct Hints {
    std::vector<std::string> texts;
    std::vector<double> numbers;
    // Pointer parameters take the pool's context pointers in order (the host's question's own).
    bool contextPointers = false;
    // Text parameters beyond `texts` take the pool's texts from this index on (handles seen).
    std::optional<uint32_t> poolTexts;
    // Optional inputs are given, their records taking hints as parameters of their kind would.
    bool optionalInputs = false;
};

class SeedEncoder {
public:
    // The registered entries of the build, in registration order.
    explicit SeedEncoder(std::vector<InterfaceRegister::RegisteredEntry> entries);

    // Operations.
    SeedEncoder& call(const std::string& name, const Hints& hints = {});
    SeedEncoder& frames(uint32_t extraFrames, uint32_t stepIndex, bool zeroCount = false);
    SeedEncoder& endUpdate();
    SeedEncoder& tap(uint32_t x, uint32_t y);
    SeedEncoder& drag(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    SeedEncoder& focus(bool pause, bool on);
    // The next callback the host makes: these calls (name and hints), then its result (a
    // number; ignored for a void callback, a text result is written from resultText).
    struct Answer {
        std::vector<std::pair<std::string, Hints>> calls;
        std::optional<double> number;
        std::optional<std::string> text;
    };
    SeedEncoder& answer(const Answer& answer, const InterfaceRegister::ValueType& resultType);

    // The input, or nothing when a name was missing.
    std::optional<std::vector<uint8_t>> finish() const;

private:
    bool encodeCall(FuzzWriter& out, const std::string& name, const Hints& hints);

    std::vector<InterfaceRegister::RegisteredEntry> m_entries;
    FuzzWriter m_ops;
    FuzzWriter m_answers;
    bool m_missing = false;
};

// The seeds of this build, named; those that name missing entry points are left out.
std::vector<std::pair<std::string, std::vector<uint8_t>>> buildSeeds(const std::vector<InterfaceRegister::RegisteredEntry>& entries);

} // namespace nh::fuzz
