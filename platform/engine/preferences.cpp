/*
 * Keeps a process-wide map of typed values and moves it to and from one checksummed binary file.
 * Getters and setters go through loaded(), which reads and decodes the file on first use; setters
 * and deletions then alter only the map and raise the changed flag. save() encodes the whole map,
 * writes it to a side file, renames that over the real one and lowers the flag as its very last
 * step. The state is shared without a lock. Decoding reports damage by returning nothing, while
 * saving reports trouble by throwing.
 */
#include "platform/engine/preferences.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

using Value = detail::PreferenceValue;
using Entries = std::vector<std::pair<std::string, Value>>;

constexpr std::array<uint8_t, 8> kMagic = {'N', 'H', 'P', 'R', 'E', 'F', 'S', '\n'};

// The changed flag means something only once loaded is true, because load() clears both it and the
// map. The map's std::less<> allows lookups by string_view without building a string, and its
// sorted order makes equal stores encode to equal bytes.
struct PreferenceState {
    bool loaded = false;
    bool changed = false;
    std::map<std::string, Value, std::less<>> values;
    Preferences::SaveHook saveHook;
};

// Gives the state without reading the file; code that needs the stored values must call loaded()
// instead. The object is never deleted, so it stays usable while other statics are being
// destroyed.
PreferenceState& prefs() {
    static PreferenceState* s_state = new PreferenceState(); // lives for the process
    return *s_state;
}

// Writing and reading the little-endian file.

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putBytes(std::vector<uint8_t>& out, std::string_view bytes) {
    // The length field has 32 bits, so a longer text would be cut to a wrong length. save()
    // encodes before it touches the disk, so this throw leaves the files as they were.
    if (bytes.size() > UINT32_MAX)
        throw PreferenceSaveError("a preference text is too long to store");
    putU32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reads values from the front of a byte span, returning false instead of running past the end.
// m_at never exceeds the size, so the subtractions below cannot wrap around. After a false the
// position may already have moved, as when text() has read a length but not its bytes, so the
// caller must give up on the input.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    bool u8(uint8_t& v) {
        if (m_at + 1 > m_bytes.size())
            return false;
        v = m_bytes[m_at++];
        return true;
    }
    bool u32(uint32_t& v) {
        if (m_bytes.size() - m_at < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    bool text(std::string& v) {
        uint32_t length = 0;
        if (!u32(length) || m_bytes.size() - m_at < length)
            return false;
        v.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length;
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

// Loading.

void moveAside(const std::filesystem::path& path, const std::string& why) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
        Log::warning(fmt::format("Preferences file {0} is damaged ({1}) and could not be moved aside: {2}; the "
                                 "preferences start empty",
                                 path.string(), why, error.message()));
    else
        Log::warning(fmt::format("Preferences file {0} is damaged ({1}); moved to {2}, the preferences start empty",
                                 path.string(), why, aside.string()));
}

void load(PreferenceState& state) {
    // Set before reading, so a missing, unreadable or damaged file is dealt with once and not
    // again at every access.
    state.loaded = true;
    state.changed = false;
    state.values.clear();
    const std::filesystem::path path = Preferences::filePath();
    std::error_code error;
    // An error from exists() also gives false here, so it is treated like a missing file: the
    // store starts empty with no warning.
    if (!std::filesystem::exists(path, error))
        return;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        Log::warning(fmt::format("Preferences file {0} could not be read; the preferences start empty", path.string()));
        return;
    }
    std::string why;
    auto entries = detail::decodePreferences(bytes, why);
    if (!entries) {
        moveAside(path, why);
        return;
    }
    // Plain emplace is enough, since decoding refuses a key that appears twice.
    for (auto& [key, value] : *entries)
        state.values.emplace(std::move(key), std::move(value));
}

PreferenceState& loaded() {
    PreferenceState& state = prefs();
    if (!state.loaded)
        load(state);
    return state;
}

// The pointer leads into the map and stays valid until that key is erased or the map is cleared;
// adding other keys does not move it.
const Value* find(std::string_view key) {
    PreferenceState& state = loaded();
    auto it = state.values.find(key);
    return it != state.values.end() ? &it->second : nullptr;
}

// Replaces the whole value, so a key can change its kind. Storing a value equal to the old one
// still marks the store as changed.
void put(std::string_view key, Value value) {
    PreferenceState& state = loaded();
    auto it = state.values.find(key);
    if (it == state.values.end())
        state.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    state.changed = true;
}

// Saving.

std::string systemReason(int error) { return std::system_category().message(error); }

// Builds the exception for one step of a save. It holds the path by reference, so the path must
// outlive it. raiseErrno() must be called straight after the failing system call, before anything
// else can overwrite errno.
class SaveFailure {
public:
    SaveFailure(const std::filesystem::path& path, std::string_view step) : m_path(path), m_step(step) {}
    [[noreturn]] void raise(const std::string& reason) const {
        throw PreferenceSaveError(
            fmt::format("Saving the preferences to {0} failed {1}: {2}", m_path.string(), m_step, reason));
    }
    [[noreturn]] void raiseErrno() const { raise(systemReason(errno)); }

private:
    const std::filesystem::path& m_path;
    std::string_view m_step;
};

void runHook(PreferenceSaveStep step) {
    // The hook is copied before it runs, so it can replace or clear itself through setSaveHook()
    // while it is executing.
    if (Preferences::SaveHook hook = prefs().saveHook)
        hook(step);
}

void writeAll(int fd, const uint8_t* data, size_t size, const SaveFailure& failure) {
    // write() may accept fewer bytes than asked, so the loop advances by what was taken. A call
    // interrupted by a signal before writing anything is simply repeated.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failure.raiseErrno();
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Writes and flushes the new file; on any failure removes it and rethrows.
void writeNewFile(const std::filesystem::path& newPath, const std::vector<uint8_t>& bytes) {
    const SaveFailure failure(newPath, "while writing the new file");
    const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        failure.raiseErrno();
    // Everything that can fail while the descriptor is open sits in this block, so one handler
    // closes it and removes the file. The normal close comes after the block, which keeps the
    // descriptor from being closed twice.
    try {
        runHook(PreferenceSaveStep::BeforeWrite);
        // Two writes give the MidWrite hook a point with a partial file. With 31 bytes, 15 go out
        // before the hook and 16 after it.
        const size_t half = bytes.size() / 2;
        writeAll(fd, bytes.data(), half, failure);
        runHook(PreferenceSaveStep::MidWrite);
        writeAll(fd, bytes.data() + half, bytes.size() - half, failure);
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // final name pointing at incomplete contents.
        if (::fsync(fd) != 0)
            failure.raiseErrno();
    } catch (...) {
        ::close(fd);
        ::unlink(newPath.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        // Kept first, because unlink() may change errno.
        const int error = errno;
        ::unlink(newPath.c_str());
        failure.raise(systemReason(error));
    }
    try {
        runHook(PreferenceSaveStep::AfterWrite);
    } catch (...) {
        ::unlink(newPath.c_str());
        throw;
    }
}

// A rename is an entry in the directory, so flushing the file alone does not make it durable; the
// directory needs its own fsync.
void flushDirectory(const std::filesystem::path& directory) {
    const SaveFailure failure(directory, "while flushing the directory");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failure.raiseErrno();
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        failure.raise(systemReason(error));
}

} // namespace

std::string_view preferenceSaveStepName(PreferenceSaveStep step) {
    switch (step) {
    case PreferenceSaveStep::BeforeWrite: return "BeforeWrite";
    case PreferenceSaveStep::MidWrite: return "MidWrite";
    case PreferenceSaveStep::AfterWrite: return "AfterWrite";
    case PreferenceSaveStep::AfterRename: return "AfterRename";
    }
    return "Unknown";
}

bool Preferences::hasKey(std::string_view key) { return find(key) != nullptr; }

// Kinds are not converted: a key set with setInt() gives defaultValue here, even though hasKey()
// is true for it.
float Preferences::getFloat(std::string_view key, float defaultValue) {
    const Value* v = find(key);
    return v != nullptr && v->kind == Value::Kind::Float ? v->floatValue : defaultValue;
}

int32_t Preferences::getInt(std::string_view key, int32_t defaultValue) {
    const Value* v = find(key);
    return v != nullptr && v->kind == Value::Kind::Integer ? v->intValue : defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    const Value* v = find(key);
    return v != nullptr && v->kind == Value::Kind::Text ? v->textValue : std::string(defaultValue);
}

void Preferences::setFloat(std::string_view key, float value) {
    Value v;
    v.kind = Value::Kind::Float;
    v.floatValue = value;
    put(key, std::move(v));
}

void Preferences::setInt(std::string_view key, int32_t value) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.intValue = value;
    put(key, std::move(v));
}

void Preferences::setString(std::string_view key, std::string_view value) {
    Value v;
    v.kind = Value::Kind::Text;
    v.textValue = std::string(value);
    put(key, std::move(v));
}

// Deleting an absent key leaves the changed flag alone, so it causes no write.
void Preferences::deleteKey(std::string_view key) {
    PreferenceState& state = loaded();
    auto it = state.values.find(key);
    if (it == state.values.end())
        return;
    state.values.erase(it);
    state.changed = true;
}

void Preferences::deleteAll() {
    // Loading first matters even though the values are dropped: on an unread store, the next
    // access would otherwise read the old file and undo the deletion.
    PreferenceState& state = loaded();
    state.values.clear();
    state.changed = true;
}

// Asks prefs() and not loaded(), so the question itself never triggers a read of the file.
bool Preferences::hasUnsavedChanges() { return prefs().loaded && prefs().changed; }

std::filesystem::path Preferences::filePath() {
    return std::filesystem::path(Application::persistentDataPath()) / kFileName;
}

void Preferences::setSaveHook(SaveHook hook) { prefs().saveHook = std::move(hook); }

void Preferences::save() {
    PreferenceState& state = loaded();
    if (!state.changed)
        return;
    const std::filesystem::path path = filePath();
    const std::filesystem::path directory = path.parent_path();
    // Copied in map order, which gives the file its key order.
    Entries entries(state.values.begin(), state.values.end());
    const std::vector<uint8_t> bytes = detail::encodePreferences(entries);

    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
        SaveFailure(directory, "while making the directory").raise(error.message());
    std::filesystem::path newPath = path;
    newPath += ".new";
    writeNewFile(newPath, bytes);
    if (::rename(newPath.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(newPath.c_str());
        SaveFailure(path, "while replacing the file").raise(systemReason(renameError));
    }
    // From here the new file is in place; a failure still fails the save, so it is written again.
    runHook(PreferenceSaveStep::AfterRename);
    flushDirectory(directory.empty() ? std::filesystem::path(".") : directory);
    // Reached only when every step succeeded. Any earlier throw leaves the flag set, so the next
    // save() tries again.
    state.changed = false;
}

namespace detail {

// Table-driven CRC, one byte per step with the lowest bit first; 0xEDB88320 is the bit-reversed
// polynomial. The register starts with all bits set and is inverted at the end, so empty input
// gives 0 and the text "123456789" gives 0xCBF43926.
uint32_t crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return table;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
        crc = kTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A store holding just the integer 5 under "hp" takes 31 bytes: 16 of header, then 1 for the kind,
// 4 for the key length, 2 for the key and 4 for the value, then 4 of checksum.
std::vector<uint8_t> encodePreferences(const Entries& entries) {
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    putU32(out, Preferences::kFormatVersion);
    putU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        out.push_back(static_cast<uint8_t>(value.kind));
        putBytes(out, key);
        switch (value.kind) {
        case Value::Kind::Float: putU32(out, std::bit_cast<uint32_t>(value.floatValue)); break;
        case Value::Kind::Integer: putU32(out, static_cast<uint32_t>(value.intValue)); break;
        case Value::Kind::Text: putBytes(out, value.textValue); break;
        }
    }
    // The checksum is computed before putU32() appends it, so it covers everything but itself.
    putU32(out, crc32(out));
    return out;
}

std::optional<Entries> decodePreferences(std::span<const uint8_t> bytes, std::string& why) {
    // Magic, version, count and checksum: 20 bytes, the size of an empty store. This bound is what
    // lets the code below split off the last 4 bytes and ignore the results of reading version and
    // count.
    constexpr size_t kSmallest = kMagic.size() + 4 + 4 + 4;
    if (bytes.size() < kSmallest) {
        why = fmt::format("{0} bytes are too few", bytes.size());
        return std::nullopt;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        why = "not a preferences file";
        return std::nullopt;
    }
    const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
    uint32_t storedCrc = 0;
    Reader(bytes.last(4)).u32(storedCrc);
    if (crc32(body) != storedCrc) {
        why = "checksum mismatch";
        return std::nullopt;
    }
    Reader in(body.subspan(kMagic.size()));
    uint32_t version = 0, count = 0;
    in.u32(version);
    in.u32(count);
    if (version != Preferences::kFormatVersion) {
        why = fmt::format("format version {0} is not {1}", version, Preferences::kFormatVersion);
        return std::nullopt;
    }
    Entries entries;
    std::set<std::string, std::less<>> seen;
    // The count is not used to reserve memory; a count too large for the data ends at the first
    // entry that cannot be read.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        std::string key;
        Value value;
        bool ok = in.u8(kind) && in.text(key);
        if (ok) {
            uint32_t raw = 0;
            switch (kind) {
            case uint8_t(Value::Kind::Float):
                value.kind = Value::Kind::Float;
                ok = in.u32(raw);
                value.floatValue = std::bit_cast<float>(raw);
                break;
            case uint8_t(Value::Kind::Integer):
                value.kind = Value::Kind::Integer;
                ok = in.u32(raw);
                value.intValue = static_cast<int32_t>(raw);
                break;
            case uint8_t(Value::Kind::Text):
                value.kind = Value::Kind::Text;
                ok = in.text(value.textValue);
                break;
            default: ok = false; break;
            }
        }
        if (!ok) {
            why = fmt::format("entry {0} is cut short or of an unknown kind", i);
            return std::nullopt;
        }
        // The set takes a copy of the key, which is still needed for the message and the move
        // below.
        if (!seen.insert(key).second) {
            why = fmt::format("the key \"{0}\" appears twice", key);
            return std::nullopt;
        }
        entries.emplace_back(std::move(key), std::move(value));
    }
    if (!in.atEnd()) {
        why = "bytes after the last entry";
        return std::nullopt;
    }
    return entries;
}

// Clearing loaded makes the next use read the file again, from whatever filePath() gives by then.
void resetPreferences() {
    PreferenceState& state = prefs();
    state.loaded = false;
    state.changed = false;
    state.values.clear();
    state.saveHook = nullptr;
}

void savePreferencesOnQuit() {
    // A store that was never used counts as unchanged, so quitting then neither reads nor writes
    // the file.
    if (!Preferences::hasUnsavedChanges())
        return;
    try {
        Preferences::save();
    } catch (const std::exception& failure) {
        Log::warning(failure.what());
    }
}

} // namespace detail

} // namespace engine
