// The preferences file fuzzer: the input is the stored file. Each input is written as the file,
// the store forgotten, and then read as the application reads it: every value through the store's
// getters, a save, and a second load.
//
// Properties: a file the reader refuses is moved aside and leaves the store empty with nothing to
// save; a file it accepts answers each entry by its kind (and the other kinds' defaults), and the
// file saved from it loads back to the same values, bit for bit.

#include "platform/engine/application.h"
#include "platform/engine/preferences.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>

namespace {

using engine::Preferences;
using engine::detail::PreferenceValue;
using Entries = std::vector<std::pair<std::string, PreferenceValue>>;
using nh::fuzz::readerFinding;

constexpr float kFloatDefault = -7.25f;
constexpr int32_t kIntDefault = -7;
constexpr std::string_view kTextDefault = "\x01 default";

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        readerFinding("the preferences file could not be written");
}

std::string printable(const std::string& key) {
    return fmt::format("{0:?}", key.substr(0, 64));
}

// Every entry as the store's getters answer it.
void checkStoreHolds(const Entries& entries, std::string_view when) {
    for (const auto& [key, value] : entries) {
        if (!Preferences::hasKey(key))
            readerFinding(fmt::format("{0}: the key {1} is missing", when, printable(key)));
        const float f = Preferences::getFloat(key, kFloatDefault);
        const int32_t i = Preferences::getInt(key, kIntDefault);
        const std::string t = Preferences::getString(key, kTextDefault);
        const bool isFloat = value.kind == PreferenceValue::Kind::Float;
        const bool isInt = value.kind == PreferenceValue::Kind::Integer;
        const bool isText = value.kind == PreferenceValue::Kind::Text;
        if (std::bit_cast<uint32_t>(f) !=
                std::bit_cast<uint32_t>(isFloat ? value.floatValue : kFloatDefault) ||
            i != (isInt ? value.intValue : kIntDefault) ||
            t != (isText ? value.textValue : std::string(kTextDefault)))
            readerFinding(fmt::format("{0}: the key {1} reads back otherwise", when, printable(key)));
    }
}

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    nh::fuzz::quietLog();
    engine::StandardPaths paths = engine::Application::paths();
    paths.persistentDataPath = (nh::fuzz::processScratch() / "persistent").string();
    engine::Application::setPaths(paths);
    std::filesystem::create_directories(paths.persistentDataPath);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const std::filesystem::path file = Preferences::filePath();
    const std::filesystem::path damaged = file.string() + ".damaged";
    std::error_code ignored;
    std::filesystem::remove(damaged, ignored);
    engine::detail::resetPreferences();
    const std::span<const uint8_t> bytes(data, size);
    writeFile(file, bytes);

    std::string why;
    const std::optional<Entries> entries = engine::detail::decodePreferences(bytes, why);
    // The first use of the store reads the file.
    const bool found = Preferences::hasKey("");
    if (!entries) {
        if (found || Preferences::hasUnsavedChanges())
            readerFinding("a refused preferences file left something in the store");
        if (std::filesystem::exists(file) || !std::filesystem::exists(damaged))
            readerFinding("a refused preferences file was not moved aside");
        Preferences::save();
        if (std::filesystem::exists(file))
            readerFinding("the empty store of a refused file was saved");
        return 0;
    }
    checkStoreHolds(*entries, "after the load");
    if (Preferences::hasUnsavedChanges())
        readerFinding("reading the store changed it");

    // A change that leaves every value as it was, saved, then the store read again.
    if (entries->empty())
        Preferences::deleteAll();
    else if (const auto& [key, value] = entries->front(); value.kind == PreferenceValue::Kind::Float)
        Preferences::setFloat(key, value.floatValue);
    else if (value.kind == PreferenceValue::Kind::Integer)
        Preferences::setInt(key, value.intValue);
    else
        Preferences::setString(key, value.textValue);
    Preferences::save();
    engine::detail::resetPreferences();
    checkStoreHolds(*entries, "after the save and a second load");
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Entries> again = engine::detail::decodePreferences(saved, why);
    if (!again || again->size() != entries->size())
        readerFinding("the saved preferences file does not hold the entries loaded");
    engine::detail::resetPreferences();
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    auto value = [](PreferenceValue::Kind kind, float f, int32_t i, std::string t) {
        PreferenceValue v;
        v.kind = kind;
        v.floatValue = f;
        v.intValue = i;
        v.textValue = std::move(t);
        return v;
    };
    using K = PreferenceValue::Kind;
    const Entries mixed = {{"", value(K::Integer, 0, 0, "")},
                           {"music", value(K::Float, 0.75f, 0, "")},
                           {"name", value(K::Text, 0, 0, "hero \xe2\x98\x85")},
                           {"nan", value(K::Float, std::numeric_limits<float>::quiet_NaN(), 0, "")},
                           {"stage", value(K::Integer, 0, -2147483647 - 1, "")},
                           {std::string("zero\0key", 8), value(K::Text, 0, 0, std::string("a\0b", 3))}};
    return {
        {"empty", engine::detail::encodePreferences({})},
        {"mixed", engine::detail::encodePreferences(mixed)},
        {"one-text", engine::detail::encodePreferences({{"k", value(K::Text, 0, 0, std::string(300, 'x'))}})},
        {"not-a-file", bytesOf("NHPREFS\n")}};
}
