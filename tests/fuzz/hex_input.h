#pragma once

// Inputs kept as files: a finding as a small hex text whose first line, starting with '#', says
// what it found; any other file as raw bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nh::fuzz {

// The bytes of a hex text: lines starting with '#' are skipped, blanks ignored; nothing when a
// character is not a hex digit or the digits are odd in number.
std::optional<std::vector<uint8_t>> parseHexText(std::string_view text);
std::string toHexText(const std::vector<uint8_t>& bytes, std::string_view firstLine);
// A .hex file as hex text, any other as raw bytes; nothing when it cannot be read or parsed.
std::optional<std::vector<uint8_t>> readInputFile(const std::filesystem::path& path);

// The plain replay drivers' work: "--hex TEXT FILE" prints FILE as a hex text with TEXT as its
// first line; otherwise every argument (a file, or a folder's files) is read and run, in name
// order. 0 when every input ran through (or the hex text was printed).
int replayArguments(int argc, char** argv, const std::function<void(const uint8_t*, size_t)>& run);

} // namespace nh::fuzz
