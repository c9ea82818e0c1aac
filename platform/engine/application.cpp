/*
 * Holds the process-wide application, screen and quality settings in one state object and serves
 * them through static accessors. Setters write into that object and getters read it back, so a
 * setting lasts until it is set again or the whole state is reset. Most setters store what they
 * are given; the ones that check their input either warn and leave the state as it was, clamp the
 * value, or throw. Opening a URL, quitting and collecting garbage are only recorded here, for
 * other code to read. Unloading assets does real work: it sweeps the asset pool and then runs an
 * optional handler.
 */
#include "platform/engine/application.h"

#include "platform/engine/asset_pool.h"

#include "platform/engine/detail/engine_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace detail {

// The initialisers are also the values a reset returns to, so a new field needs its default here.
struct ApplicationState {
    std::string identifier = "com.nativehost.app";
    std::string version = "1.0";
    bool playing = true;
    bool editor = false;
    int targetFrameRate = -1;
    // Empty until a quit is requested, which keeps a requested exit code of 0 apart from no
    // request.
    std::optional<int> exitCode;
    StandardPaths paths;
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> openedURLs;
    std::function<void()> unloadHandler;
    int unloadCount = 0;
    int gcCount = 0;
    // Empty means the system clock is used.
    Application::WallClock wallClock;

    int screenWidth = 1920;
    int screenHeight = 1080;
    bool fullScreen = true;
    float refreshRate = 60.0f;
    float dpi = 160.0f;
    int sleepTimeout = Screen::kSleepSystemSetting;

    std::vector<std::string> qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    // An index into qualityNames; the setters keep it within 0 to size - 1.
    int qualityLevel = 5;
    int vSyncCount = 1;
    int antiAliasing = 0;
};

// Created on first use and not destroyed, so it can still be used while other static objects are
// being torn down at exit.
ApplicationState& app() {
    static ApplicationState* s_app = new ApplicationState(); // lives for the process
    return *s_app;
}

// Assigns over the existing object instead of replacing it, so references from app() stay valid
// while their contents go back to the defaults. The unload handler, the wall clock and a pending
// quit are dropped too.
void resetApplication() { app() = ApplicationState(); }

} // namespace detail

using detail::app;

std::string_view systemLanguageName(SystemLanguage language) {
    // Indexed by the enumerator's number, so the order here must match SystemLanguage.
    static constexpr std::array<std::string_view, 44> kNames = {
        "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian",     "Catalan",
        "Chinese",   "Czech",      "Danish",     "Dutch",      "English",       "Estonian",
        "Faroese",   "Finnish",    "French",     "German",     "Greek",         "Hebrew",
        "Icelandic", "Indonesian", "Italian",    "Japanese",   "Korean",        "Latvian",
        "Lithuanian", "Norwegian", "Polish",     "Portuguese", "Romanian",      "Russian",
        "SerboCroatian", "Slovak", "Slovenian",  "Spanish",    "Swedish",       "Thai",
        "Turkish",   "Ukrainian",  "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hindi",
        "Hungarian", "Unknown"};
    // A negative number turns into a huge index here, so the one bounds check below covers both
    // ends and gives "Unknown".
    const auto i = static_cast<size_t>(language);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

const std::string& Application::identifier() { return app().identifier; }
void Application::setIdentifier(std::string identifier) { app().identifier = std::move(identifier); }
const std::string& Application::version() { return app().version; }
void Application::setVersion(std::string version) { app().version = std::move(version); }
bool Application::isPlaying() { return app().playing; }
void Application::setPlaying(bool playing) { app().playing = playing; }
bool Application::isEditor() { return app().editor; }
void Application::setEditor(bool editor) { app().editor = editor; }
int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::setTargetFrameRate(int framesPerSecond) { app().targetFrameRate = framesPerSecond; }

void Application::quit(int exitCode) {
    // The first request wins: quit(3) followed by quit(0) leaves exit code 3.
    if (!app().exitCode)
        app().exitCode = exitCode;
}
bool Application::isQuitRequested() { return app().exitCode.has_value(); }
// Also 0 when no quit was requested; isQuitRequested() tells the two apart.
int Application::exitCode() { return app().exitCode.value_or(0); }

const StandardPaths& Application::paths() { return app().paths; }
void Application::setPaths(StandardPaths paths) { app().paths = std::move(paths); }

SystemLanguage Application::systemLanguage() { return app().language; }
void Application::setSystemLanguage(SystemLanguage language) { app().language = language; }
NetworkReachability Application::internetReachability() { return app().reachability; }
void Application::setInternetReachability(NetworkReachability reachability) { app().reachability = reachability; }

std::chrono::system_clock::time_point Application::wallClockNow() {
    if (app().wallClock)
        return app().wallClock();
    return std::chrono::system_clock::now();
}
void Application::setWallClock(WallClock clock) { app().wallClock = std::move(clock); }

void Application::openURL(std::string url) { app().openedURLs.push_back(std::move(url)); }
const std::vector<std::string>& Application::openedURLs() { return app().openedURLs; }
void Application::unloadUnusedAssets() {
    // Counted before the work, so the handler already sees this call in the count.
    ++app().unloadCount;
    AssetPool::sweep();
    // Runs a copy, so a handler that replaces or clears itself does not destroy the function being
    // executed.
    if (std::function<void()> handler = app().unloadHandler)
        handler();
}
void Application::setUnloadUnusedAssetsHandler(std::function<void()> handler) {
    app().unloadHandler = std::move(handler);
}
int Application::unloadUnusedAssetsCount() { return app().unloadCount; }
void Application::collectGarbage() { ++app().gcCount; }
int Application::garbageCollectionCount() { return app().gcCount; }

int Screen::width() { return app().screenWidth; }
int Screen::height() { return app().screenHeight; }
bool Screen::fullScreen() { return app().fullScreen; }
void Screen::setResolution(int width, int height, bool fullScreen, int preferredRefreshRate) {
    // A refused size leaves the full screen flag and refresh rate unchanged as well.
    if (width < 1 || height < 1) {
        Log::warning(fmt::format("resolution {0} x {1} is ignored", width, height));
        return;
    }
    auto& a = app();
    a.screenWidth = width;
    a.screenHeight = height;
    a.fullScreen = fullScreen;
    // Zero or less keeps the current rate: at 60, a request of 0 stays at 60.
    if (preferredRefreshRate > 0)
        a.refreshRate = static_cast<float>(preferredRefreshRate);
}
float Screen::currentRefreshRate() { return app().refreshRate; }
float Screen::dpi() { return app().dpi; }
void Screen::setDpi(float dpi) {
    // The finite test is needed for NaN, which would pass the comparison with 0. A density of 0 is
    // accepted.
    if (!std::isfinite(dpi) || dpi < 0) {
        Log::warning(fmt::format("screen density {0} is ignored", dpi));
        return;
    }
    app().dpi = dpi;
}
int Screen::sleepTimeout() { return app().sleepTimeout; }
void Screen::setSleepTimeout(int timeout) { app().sleepTimeout = timeout; }

const std::vector<std::string>& QualitySettings::names() { return app().qualityNames; }
void QualitySettings::setNames(std::vector<std::string> names) {
    // Thrown before anything changes. A list that is never empty also keeps size() - 1 valid here
    // and in setQualityLevel.
    if (names.empty())
        throw std::invalid_argument("quality levels need at least one name");
    auto& a = app();
    a.qualityNames = std::move(names);
    // A shorter list pulls the level down to its last entry: level 5 with three names becomes 2. A
    // longer list leaves the level where it is.
    a.qualityLevel = std::min(a.qualityLevel, static_cast<int>(a.qualityNames.size()) - 1);
}
int QualitySettings::qualityLevel() { return app().qualityLevel; }
void QualitySettings::setQualityLevel(int index) {
    auto& a = app();
    if (index < 0 || index >= static_cast<int>(a.qualityNames.size())) {
        Log::warning(fmt::format("quality level {0} is outside 0..{1} and ignored", index, a.qualityNames.size() - 1));
        return;
    }
    a.qualityLevel = index;
}
int QualitySettings::vSyncCount() { return app().vSyncCount; }
// Out-of-range counts are clamped without a warning: 7 becomes 4 and -1 becomes 0.
void QualitySettings::setVSyncCount(int count) { app().vSyncCount = std::clamp(count, 0, 4); }
int QualitySettings::antiAliasing() { return app().antiAliasing; }
void QualitySettings::setAntiAliasing(int samples) {
    // Only 0, 2, 4 and 8 are taken; 3, for example, is not rounded but leaves the previous setting
    // in place.
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
        Log::warning(fmt::format("anti-aliasing of {0} samples is ignored", samples));
        return;
    }
    app().antiAliasing = samples;
}

} // namespace engine
