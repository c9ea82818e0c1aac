// The persistent key/value store: values by kind, the file's round trip, damaged files, the save's
// steps under fault injection (a hook at each step, a real file-size limit, a killed process).

#include "platform/engine/preferences.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferenceSaveStep;

// A missing file reads as empty bytes, so checks that need a file's presence test for it
// separately.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so no tail of a longer file remains behind shorter content.
void writeFile(const fs::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store belongs to the process, so values from an earlier test are dropped before the
        // new directory is set.
        engine::Engine::shutdown();
        // mkdtemp writes the final name into this buffer, so it must be a writable array.
        char pattern[] = "/tmp/nh-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        usePath(m_dir);
    }
    void TearDown() override {
        engine::Engine::shutdown();
        // With an error code remove_all reports failure without throwing, so clean-up cannot fail
        // the test.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    static void usePath(const fs::path& dir) {
        // Starts from the current paths, so only the persistent directory changes.
        engine::StandardPaths paths = engine::Application::paths();
        paths.persistentDataPath = dir.string();
        engine::Application::setPaths(paths);
    }
    // What a new start of the application reads: the store forgotten, the same directory.
    void restart() {
        // Unsaved changes are lost here, not written. The killed-save test depends on this: its
        // parent process still holds the new values when it restarts to read the file.
        engine::Engine::shutdown();
        usePath(m_dir);
    }
    fs::path file() const { return m_dir / Preferences::kFileName; }
    // += appends to the file name without a separator, so this is a sibling in the same directory.
    fs::path newFile() const { return fs::path(file()) += ".new"; }
    fs::path damagedFile() const { return fs::path(file()) += ".damaged"; }

    // The old store on disk (A) and the changes that a save writes (B).
    std::vector<uint8_t> saveOldStore() {
        Preferences::setInt("runs", 1);
        Preferences::setString("name", "old");
        Preferences::save();
        return readFile(file());
    }
    static void changeToNewStore() {
        // One value changes, one key goes and one is added, so a file that mixed both states would
        // match neither readsAsOld nor readsAsNew.
        Preferences::setInt("runs", 2);
        Preferences::deleteKey("name");
        Preferences::setFloat("volume", 0.5f);
    }
    // A save step's starting point: a fresh start without a file, the old store saved and the
    // changes made; the old store's bytes.
    std::vector<uint8_t> startSaveStep() {
        restart();
        fs::remove(file());
        const std::vector<uint8_t> old = saveOldStore();
        changeToNewStore();
        return old;
    }
    static std::vector<uint8_t> newStoreBytes() {
        using engine::detail::PreferenceValue;
        // The expected bytes come from the encoder itself, so the entries have to stand in the
        // order in which the store writes them.
        PreferenceValue runs{PreferenceValue::Kind::Integer, 0.0f, 2, {}};
        PreferenceValue volume{PreferenceValue::Kind::Float, 0.5f, 0, {}};
        return engine::detail::encodePreferences({{"runs", runs}, {"volume", volume}});
    }
    static bool readsAsOld() { return Preferences::getInt("runs") == 1 && Preferences::getString("name") == "old" && !Preferences::hasKey("volume"); }
    static bool readsAsNew() { return Preferences::getInt("runs") == 2 && !Preferences::hasKey("name") && Preferences::getFloat("volume") == 0.5f; }

    fs::path m_dir;
};

TEST_F(PreferencesTest, ValuesByKindAndDefaultsForAnotherKind) {
    Preferences::setFloat("f", 1.5f);
    Preferences::setInt("i", -7);
    Preferences::setString("s", "text");
    EXPECT_EQ(Preferences::getFloat("f"), 1.5f);
    EXPECT_EQ(Preferences::getInt("i"), -7);
    EXPECT_EQ(Preferences::getString("s"), "text");
    // Another kind's reader gives its own default.
    EXPECT_EQ(Preferences::getInt("f"), 0);
    EXPECT_EQ(Preferences::getFloat("s", 3.0f), 3.0f);
    EXPECT_EQ(Preferences::getString("i"), "");
    // Keys are case-sensitive.
    EXPECT_FALSE(Preferences::hasKey("F"));
    Preferences::setInt("f", 4); // a key takes a new kind
    EXPECT_EQ(Preferences::getInt("f"), 4);
    // The new kind replaces the old value, so the float 1.5 is gone and the default comes back.
    EXPECT_EQ(Preferences::getFloat("f"), 0.0f);
    Preferences::deleteKey("f");
    EXPECT_FALSE(Preferences::hasKey("f"));
    Preferences::deleteAll();
    EXPECT_FALSE(Preferences::hasKey("i"));
    EXPECT_FALSE(Preferences::hasKey("s"));
}

TEST_F(PreferencesTest, SavedValuesReadBackAfterARestartBitForBit) {
    // A NaN with extra payload bits. NaN compares unequal to itself, so the check after the
    // restart compares bits.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    Preferences::setFloat("nan", nan);
    Preferences::setFloat("negativeZero", -0.0f);
    Preferences::setFloat("infinity", INFINITY);
    Preferences::setInt("min", INT32_MIN);
    // The explicit length keeps the zero byte inside the string; 0xff is not valid UTF-8 and must
    // survive as well.
    Preferences::setString("bytes", std::string("a\0b\xff", 4));
    Preferences::setString("", "empty key");
    Preferences::save();
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(newFile()));
    restart();
    EXPECT_EQ(std::bit_cast<uint32_t>(Preferences::getFloat("nan")), 0x7fc01234u);
    // -0.0 equals 0.0, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(Preferences::getFloat("negativeZero")));
    EXPECT_EQ(Preferences::getFloat("infinity"), INFINITY);
    EXPECT_EQ(Preferences::getInt("min"), INT32_MIN);
    EXPECT_EQ(Preferences::getString("bytes"), std::string("a\0b\xff", 4));
    EXPECT_EQ(Preferences::getString(""), "empty key");
}

TEST_F(PreferencesTest, TheDirectoryIsMadeWhenMissing) {
    const fs::path deeper = m_dir / "a" / "b";
    usePath(deeper);
    Preferences::setInt("k", 1);
    Preferences::save();
    EXPECT_TRUE(fs::exists(deeper / Preferences::kFileName));
}

TEST_F(PreferencesTest, ChangesAreSavedOnceWhenTheApplicationQuits) {
    engine::Engine::sendApplicationQuit(); // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(file()));
    Preferences::setInt("k", 5);
    engine::Engine::sendApplicationQuit();
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    restart();
    EXPECT_EQ(Preferences::getInt("k"), 5);
    EXPECT_FALSE(Preferences::hasUnsavedChanges()) << "what was loaded is not a change";
}

TEST_F(PreferencesTest, ANewFileLeftByAKilledSaveIsIgnored) {
    const std::vector<uint8_t> old = saveOldStore();
    // Stands for a save killed between write and rename. The left-over file is complete and valid,
    // yet it must not be taken for the store.
    writeFile(newFile(), newStoreBytes());
    restart();
    EXPECT_TRUE(readsAsOld());
    EXPECT_EQ(readFile(file()), old);
}

TEST_F(PreferencesTest, AFileCutAtAnyLengthLoadsEmptyAndIsMovedAside) {
    const std::vector<uint8_t> whole = saveOldStore();
    // Length 0 is included: an empty file counts as damaged, unlike a missing one.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        restart();
        // Removes the last round's copy, so the check below cannot pass on an old file.
        fs::remove(damagedFile());
        writeFile(file(), std::span(whole).first(length));
        // The file is read at the first access to the store, so the capture has to start before
        // hasKey.
        engine::LogCapture log;
        EXPECT_FALSE(Preferences::hasKey("runs"));
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readFile(damagedFile()), std::vector<uint8_t>(whole.begin(), whole.begin() + length));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.entries()[0].message.find("is damaged"), std::string::npos);
    }
}

TEST_F(PreferencesTest, AFileWithAnyByteFlippedLoadsEmptyAndIsMovedAside) {
    const std::vector<uint8_t> whole = saveOldStore();
    for (size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        restart();
        std::vector<uint8_t> flipped = whole;
        // XOR with a non-zero value changes the byte whatever it was.
        flipped[at] ^= 0x5a;
        writeFile(file(), flipped);
        engine::LogCapture log;
        EXPECT_FALSE(Preferences::hasKey("runs"));
        EXPECT_FALSE(Preferences::hasKey("name"));
        EXPECT_EQ(readFile(damagedFile()), flipped);
        EXPECT_EQ(log.entries().size(), 1u);
    }
}

TEST_F(PreferencesTest, DecodingRefusesWhatTheChecksumCannotCatch) {
    using engine::detail::PreferenceValue;
    std::string why;
    const PreferenceValue one{PreferenceValue::Kind::Integer, 0.0f, 1, {}};
    // The smallest file: no entries.
    const auto none = engine::detail::decodePreferences(engine::detail::encodePreferences({}), why);
    ASSERT_TRUE(none) << why;
    EXPECT_TRUE(none->empty());
    // The encoder does not object to a repeated key and its checksum is valid, so only the
    // decoder's own check can refuse this.
    EXPECT_FALSE(engine::detail::decodePreferences(engine::detail::encodePreferences({{"k", one}, {"k", one}}), why));
    EXPECT_EQ(why, "the key \"k\" appears twice");
    // A well-formed file of another version.
    std::vector<uint8_t> bytes = engine::detail::encodePreferences({{"k", one}});
    // Changes the version in place. The last four bytes are the checksum, so they are cut off,
    // computed again over the rest and appended lowest byte first; otherwise the checksum would
    // fail before the version was looked at.
    bytes[8] = 2;
    bytes.resize(bytes.size() - 4);
    const uint32_t crc = engine::detail::crc32(bytes);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(crc >> (8 * i)));
    EXPECT_FALSE(engine::detail::decodePreferences(bytes, why));
    EXPECT_EQ(why, "format version 2 is not 1");
    // The standard check value of CRC-32.
    const std::string check = "123456789";
    EXPECT_EQ(engine::detail::crc32(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())),
              0xCBF43926u);
}

struct StepCase {
    PreferenceSaveStep step;
    bool newFileInPlace; // the step comes after the rename
};
// The first three steps must leave the old bytes under the file's name; from the rename on, the
// new ones are there.
const StepCase kSteps[] = {
    {PreferenceSaveStep::BeforeWrite, false},
    {PreferenceSaveStep::MidWrite, false},
    {PreferenceSaveStep::AfterWrite, false},
    {PreferenceSaveStep::AfterRename, true},
};

TEST_F(PreferencesTest, ASaveFailingAtAnyStepKeepsAWholeFileAndTheChanges) {
    for (const StepCase& row : kSteps) {
        SCOPED_TRACE(std::string(engine::preferenceSaveStepName(row.step)));
        const std::vector<uint8_t> old = startSaveStep();
        Preferences::setSaveHook([&](PreferenceSaveStep step) {
            if (step == row.step)
                throw std::runtime_error("injected");
        });
        EXPECT_THROW(Preferences::save(), std::runtime_error);
        // After the rename the new bytes are already in place, but the save still threw, so the
        // changes count as unsaved and the next save writes them again.
        EXPECT_EQ(readFile(file()), row.newFileInPlace ? newStoreBytes() : old);
        // A save that fails by an exception removes its unfinished file, unlike one that is
        // killed.
        EXPECT_FALSE(fs::exists(newFile()));
        EXPECT_TRUE(Preferences::hasUnsavedChanges());
        EXPECT_TRUE(readsAsNew()); // the store keeps its changes
        // The next save writes them.
        Preferences::setSaveHook(nullptr);
        Preferences::save();
        EXPECT_EQ(readFile(file()), newStoreBytes());
        restart();
        EXPECT_TRUE(readsAsNew());
    }
}

// Runs body in a child process and returns its exit status (the child's failures are its own).
template <class Body>
int inChild(Body body) {
    // Output still buffered would be copied into the child and could be printed twice.
    fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The body is expected to end the child itself, so 100 means that it returned. _exit skips
        // the test's TearDown, which would delete the directory the parent still uses.
        body();
        ::_exit(100);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 stands for a child ended by a signal, so it cannot be mistaken for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PreferencesTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    for (const StepCase& row : kSteps) {
        SCOPED_TRACE(std::string(engine::preferenceSaveStepName(row.step)));
        const std::vector<uint8_t> old = startSaveStep();
        // The child has its own copy of the store but shares the disk, so the parent can inspect
        // the file that the killed save left behind.
        const int status = inChild([&] {
            Preferences::setSaveHook([&](PreferenceSaveStep step) {
                if (step == row.step)
                    ::_exit(0); // killed here: no clean-up runs
            });
            // Keeps an exception inside the child; the body then returns and the status becomes
            // 100.
            try {
                Preferences::save();
            } catch (...) {
            }
        });
        // 0 proves that the save reached this step, since only the hook exits with it.
        ASSERT_EQ(status, 0);
        EXPECT_EQ(readFile(file()), row.newFileInPlace ? newStoreBytes() : old);
        restart();
        EXPECT_TRUE(row.newFileInPlace ? readsAsNew() : readsAsOld());
    }
}

TEST_F(PreferencesTest, AWriteRefusedByAFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    const std::vector<uint8_t> old = saveOldStore();
    changeToNewStore();
    const size_t newSize = newStoreBytes().size();
    // No byte fits, half of the file fits, or all but the last byte fits; the last case catches a
    // short write taken for a full one.
    for (size_t limit : {size_t(0), newSize / 2, newSize - 1}) {
        SCOPED_TRACE(limit);
        // The limit also lowers the hard maximum, which an ordinary process cannot raise again, so
        // it is set in a child.
        const int status = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of a signal
            const rlimit fileSize{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                ::_exit(2);
            // The exit code tells the parent what happened: 0 for the expected failure, 3 for a
            // wrong message or lost changes, 4 for a save that succeeded.
            try {
                Preferences::save();
            } catch (const engine::PreferenceSaveError& failure) {
                const bool named = std::string(failure.what()).find("while writing the new file") != std::string::npos;
                ::_exit(named && Preferences::hasUnsavedChanges() ? 0 : 3);
            }
            ::_exit(4);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(file()), old);
        EXPECT_FALSE(fs::exists(newFile()));
    }
    // The failed saves ran on the children's copies, so the parent's store still holds its
    // changes.
    Preferences::save(); // without the limit
    EXPECT_EQ(readFile(file()), newStoreBytes());
}

} // namespace
