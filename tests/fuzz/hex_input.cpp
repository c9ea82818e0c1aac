#include "tests/fuzz/hex_input.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace nh::fuzz {

std::optional<std::vector<uint8_t>> parseHexText(std::string_view text) {
    std::vector<uint8_t> out;
    int high = -1;
    bool comment = false;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '#')
            comment = true;
        lineStart = c == '\n';
        if (comment) {
            comment = c != '\n';
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

std::string toHexText(const std::vector<uint8_t>& bytes, std::string_view firstLine) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "# " + std::string(firstLine) + "\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
        out += (i % 32 == 31 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return out;
}

std::optional<std::vector<uint8_t>> readInputFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (path.extension() == ".hex")
        return parseHexText(content);
    return std::vector<uint8_t>(content.begin(), content.end());
}

} // namespace nh::fuzz
