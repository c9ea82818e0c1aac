#pragma once

// The application's settings and services as the engine keeps them: engine::Application
// (identity, play/editor flags, frame rate, quit, standard paths, system language, network
// reachability, URL opening, asset unloading and garbage collection), engine::Screen (size,
// resolution, refresh rate, sleep time-out) and engine::QualitySettings (quality levels, vertical
// sync, anti-aliasing), and the wall clock. Headless: nothing here touches a real display, browser or network; what is
// asked for is recorded and can be read back. Engine::shutdown() restores every default.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The system languages, in this order; systemLanguageName gives the text of each.
enum class SystemLanguage : int32_t {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Icelandic, Indonesian, Italian, Japanese,
    Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak,
    Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional,
    Hindi, Hungarian, Unknown,
};
std::string_view systemLanguageName(SystemLanguage language); // "English", ...; "Unknown" out of range

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The roots of the standard paths.
struct StandardPaths {
    std::string dataPath = "data";
    std::string persistentDataPath = "persistent";
    std::string streamingAssetsPath = "data/StreamingAssets";
    std::string temporaryCachePath = "cache";
};

class Application {
public:
    // Identity and mode.
    static const std::string& identifier();
    static void setIdentifier(std::string identifier);
    static const std::string& version();
    static void setVersion(std::string version);
    static bool isPlaying();      // true by default
    static void setPlaying(bool playing);
    static bool isEditor();       // false by default
    static void setEditor(bool editor);

    // Frame rate: -1 (the default) is the platform's default rate.
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);

    // Quitting. quit() asks the run loop to end after the current frame with exitCode; the first
    // request holds. onApplicationQuit reaches the behaviours when the loop ends.
    static void quit(int exitCode = 0);
    static bool isQuitRequested();
    static int exitCode();

    // Standard paths.
    static const StandardPaths& paths();
    static void setPaths(StandardPaths paths);
    static const std::string& dataPath() { return paths().dataPath; }
    static const std::string& persistentDataPath() { return paths().persistentDataPath; }
    static const std::string& streamingAssetsPath() { return paths().streamingAssetsPath; }
    static const std::string& temporaryCachePath() { return paths().temporaryCachePath; }

    // Device facts (settable, for tests and the launcher).
    static SystemLanguage systemLanguage(); // English by default
    static void setSystemLanguage(SystemLanguage language);
    static NetworkReachability internetReachability(); // local area network by default
    static void setInternetReachability(NetworkReachability reachability);

    // The wall clock: the system clock, unless a clock is set (tests set a fixed one). Read only
    // when asked; the frame clocks (engine::Time) never read it.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    static std::chrono::system_clock::time_point wallClockNow();
    // An empty clock restores the system clock.
    static void setWallClock(WallClock clock);

    // Services. Recorded, not performed.
    static void openURL(std::string url);
    static const std::vector<std::string>& openedURLs();
    // Counts the request, runs the sweep of unused assets (asset_pool.h), then the handler the asset
    // layer installed (none by default).
    static void unloadUnusedAssets();
    static void setUnloadUnusedAssetsHandler(std::function<void()> handler);
    static int unloadUnusedAssetsCount();
    static void collectGarbage();
    static int garbageCollectionCount();
};

class Screen {
public:
    static constexpr int kSleepNever = -1;
    static constexpr int kSleepSystemSetting = -2;

    static int width();  // 1920 by default
    static int height(); // 1080 by default
    static bool fullScreen();
    // A width or height below 1 is ignored (logged as a warning); a refresh rate of 0 or less keeps
    // the current one.
    static void setResolution(int width, int height, bool fullScreen, int preferredRefreshRate = 0);
    static float currentRefreshRate(); // 60 by default
    // Dots per inch, 160 by default; 0 means unknown. A negative or non-finite density is ignored
    // (logged as a warning).
    static float dpi();
    static void setDpi(float dpi);
    static int sleepTimeout();         // kSleepSystemSetting by default
    static void setSleepTimeout(int timeout);
};

class QualitySettings {
public:
    static const std::vector<std::string>& names(); // "Very Low" ... "Ultra"
    static void setNames(std::vector<std::string> names); // a non-empty list; the level is clamped into it
    static int qualityLevel();                      // the last level by default
    // An index outside the names is ignored (logged as a warning).
    static void setQualityLevel(int index);
    static int vSyncCount(); // vertical blanks per frame, 0 = off; 1 by default
    static void setVSyncCount(int count); // clamped to 0..4
    static int antiAliasing(); // multisample count; 0 by default
    static void setAntiAliasing(int samples); // 0, 2, 4 or 8; other values are ignored (warning)
};

} // namespace engine
