/*
 * Turns stored inputs into byte vectors, hands them to a callback for replay, and prints bytes
 * back as hex text. readInputFile chooses the decoding by extension, and both modes of
 * replayArguments go through it, so a .hex file given to --hex comes out in the uniform layout.
 * toHexText writes what parseHexText accepts, provided the first line holds no line break.
 * Unreadable or malformed input travels up as an empty optional, which replayArguments turns into
 * exit code 1.
 */
#include "tests/fuzz/hex_input.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace nh::fuzz {

std::optional<std::vector<uint8_t>> parseHexText(std::string_view text) {
    std::vector<uint8_t> out;
    // The pending high digit, or -1 between bytes. Blanks leave it alone, so "4 1" reads as 0x41
    // just as "41" does.
    int high = -1;
    bool comment = false;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '#')
            comment = true;
        // A '#' after a blank or a digit opens no comment and makes the whole text fail.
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
        // The last byte ends its line too: 33 bytes give lines of 32 and 1, and no bytes leave
        // only the '#' line.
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

int replayArguments(int argc, char** argv, const std::function<void(const uint8_t*, size_t)>& run) {
    if (argc == 4 && std::string_view(argv[1]) == "--hex") {
        const std::optional<std::vector<uint8_t>> bytes = readInputFile(argv[3]);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", argv[3]);
            return 1;
        }
        std::fputs(toHexText(*bytes, argv[2]).c_str(), stdout);
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no input given\n");
        return 1;
    }
    for (const std::filesystem::path& file : files) {
        // The first unreadable file ends the replay, after the files sorted before it have already
        // run.
        const std::optional<std::vector<uint8_t>> bytes = readInputFile(file);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.filename().c_str(), bytes->size());
        run(bytes->data(), bytes->size());
    }
    return 0;
}

} // namespace nh::fuzz
