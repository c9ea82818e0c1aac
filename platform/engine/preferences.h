#pragma once

// engine::Preferences: the application's persistent key/value store. Per text key (exact,
// case-sensitive) it holds one float, one 32-bit integer or one text. Main thread only.
//
// The store lives in memory and is kept in one file, kFileName, in the application's persistent
// data path (Application::persistentDataPath; the directory is made when missing). It is read the
// first time the store is used and forgotten, unsaved changes too, by Engine::shutdown, which also
// restores the persistent data path; a test points that path at a directory of its own first.
//
// The file (all numbers little-endian):
//   8 bytes   magic "NHPREFS\n"
//   u32       format version (kFormatVersion)
//   u32       number of entries, then per entry in key order:
//               u8 kind (1 float, 2 integer, 3 text), u32 key length, the key's bytes,
//               the value: a float by its 32 bits, an i32, or u32 length and the text's bytes
//   u32       CRC-32 (IEEE 802.3) of every byte before it
// A file that does not read back exactly so (cut short, a flipped byte, trailing bytes, a key twice)
// is damaged: it is renamed to kFileName + ".damaged" (replacing an older one), a warning is logged
// and the store starts empty.
//
// save() writes the whole store to kFileName + ".new" beside the file, flushes it to the disk,
// renames it over the file and flushes the directory, so that a process killed at any point leaves
// the old file or the new one whole; a ".new" file left behind is never read. A save that fails
// before the rename removes the new file and keeps the old one; a failed save keeps the store's
// changes for the next save and throws PreferenceSaveError. When the application quits
// (Engine::sendApplicationQuit) a changed store is saved once; a failure there is logged.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The points of a save at which the test hook runs.
enum class PreferenceSaveStep {
    BeforeWrite, // the new file is open and empty
    MidWrite,    // half of the bytes are written
    AfterWrite,  // every byte is written and flushed, the file closed
    AfterRename, // the new file has replaced the old one; the directory is not flushed yet
};
std::string_view preferenceSaveStepName(PreferenceSaveStep step);

class Preferences {
public:
    static constexpr std::string_view kFileName = "preferences.bin";
    static constexpr uint32_t kFormatVersion = 1;

    // Values. A getter of a key that is absent or holds another kind of value gives defaultValue.
    static bool hasKey(std::string_view key);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static int32_t getInt(std::string_view key, int32_t defaultValue = 0);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    // Stored as given (a NaN keeps its bits).
    static void setFloat(std::string_view key, float value);
    static void setInt(std::string_view key, int32_t value);
    static void setString(std::string_view key, std::string_view value);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Storage.
    // Writes the store now when it changed since it was read or last saved; throws
    // PreferenceSaveError naming the file, the step and the system's reason.
    static void save();
    static bool hasUnsavedChanges();
    static std::filesystem::path filePath();

    // For tests: runs at each step of a save; a hook that throws fails the save there.
    using SaveHook = std::function<void(PreferenceSaveStep)>;
    static void setSaveHook(SaveHook hook);
};

namespace detail {
// The file's bytes for a store, and the store read back from them (nothing, with the reason in
// `why`, when they are damaged). Exposed for tests.
struct PreferenceValue {
    enum class Kind : uint8_t { Float = 1, Integer = 2, Text = 3 };
    Kind kind = Kind::Integer;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    std::string textValue;
};
std::vector<uint8_t> encodePreferences(const std::vector<std::pair<std::string, PreferenceValue>>& entries);
std::optional<std::vector<std::pair<std::string, PreferenceValue>>> decodePreferences(std::span<const uint8_t> bytes,
                                                                                      std::string& why);
uint32_t crc32(std::span<const uint8_t> bytes);
// Engine::shutdown and Engine::sendApplicationQuit.
void resetPreferences();
void savePreferencesOnQuit();
} // namespace detail

} // namespace engine
