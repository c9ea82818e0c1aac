/*
 * Checks the settings, services and clock that belong to the application as a whole, and how a
 * quit ends the run loop. They are static, so what one call sets stays in force for later calls.
 * Engine::shutdown puts them back, and three of the four cases call it themselves to see a default
 * return. Only the quit case runs frames; the others set a value and read it back directly.
 */
#include "platform/engine/application.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using ::testing::ElementsAre;

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, QuitEndsTheRunLoopWithTheFirstExitCode) {
    Node& n = Node::create("n");
    auto* r = n.addComponent<Recorder>();
    r->onUpdate = [](Recorder&) {
        // Frames 1 and 2 pass untouched. In frame 3 the second request comes too late to replace
        // the first, so the loop returns 3 and not 4.
        if (Time::frameCount() == 3) {
            Application::quit(3);
            Application::quit(4);
        }
    };
    takeCalls();
    // The limit of 100 frames makes a quit that has no effect end in std::nullopt instead of a
    // loop without end.
    EXPECT_EQ(Engine::runUntilQuit(0.1f, 100), std::optional<int>(3));
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(takeCalls().back(), "n:quit");
    // Clears the quit request and the frame count. The second run therefore ends at frame 2, not
    // 5, and gives no exit code because its frame limit ran out first.
    Engine::shutdown();
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_EQ(Engine::runUntilQuit(0.1f, 2), std::nullopt);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(ApplicationTest, SettingsKeepOrRefuseValues) {
    LogCapture log;
    QualitySettings::setQualityLevel(2);
    QualitySettings::setQualityLevel(6); // outside the six levels
    EXPECT_EQ(QualitySettings::qualityLevel(), 2);
    // Values out of range are not all treated alike: quality level 6 left the old 2 in place,
    // while a count of 9 is brought down to 4.
    QualitySettings::setVSyncCount(9);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
    QualitySettings::setAntiAliasing(3);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    QualitySettings::setAntiAliasing(4);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    Screen::setResolution(800, 600, false, 30);
    // A width of 0 refuses the whole call: the height, the window mode and the refresh rate of 30
    // also stay as the call before set them.
    Screen::setResolution(0, 600, true);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_FLOAT_EQ(Screen::currentRefreshRate(), 30.0f);
    Screen::setResolution(1, 1, false); // the smallest screen is taken
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 3u);
    Screen::setSleepTimeout(Screen::kSleepNever);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Application::setTargetFrameRate(29);
    EXPECT_EQ(Application::targetFrameRate(), 29);
    // Takes the frame rate from 29 back to -1 and the quality level from 2 back to 5, the highest
    // of the six.
    Engine::shutdown();
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(QualitySettings::qualityLevel(), 5);
}

TEST_F(ApplicationTest, ServicesAreRecorded) {
    int unloads = 0;
    // The handler holds a reference to the local counter, so it may only be called while this test
    // is running.
    Application::setUnloadUnusedAssetsHandler([&] { ++unloads; });
    // One request both runs the handler and raises the engine's own count.
    Application::unloadUnusedAssets();
    Application::collectGarbage();
    Application::openURL("https://example.com/");
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(Application::unloadUnusedAssetsCount(), 1);
    EXPECT_EQ(Application::garbageCollectionCount(), 1);
    EXPECT_THAT(Application::openedURLs(), ElementsAre("https://example.com/"));
    EXPECT_EQ(systemLanguageName(Application::systemLanguage()), "English");
    EXPECT_EQ(systemLanguageName(SystemLanguage::Hungarian), "Hungarian");
    // A number that names no language still gives a usable name.
    EXPECT_EQ(systemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
    EXPECT_EQ(static_cast<int>(Application::internetReachability()), 2);
    StandardPaths paths;
    paths.persistentDataPath = "/app/keep";
    Application::setPaths(paths);
    EXPECT_EQ(Application::persistentDataPath(), "/app/keep");
}

TEST_F(ApplicationTest, TheWallClockIsTheSystemClockUnlessOneIsSet) {
    using namespace std::chrono;
    // Read before the clock under test, so the later reading should not be smaller. The check
    // allows for time passing between the two and does not ask for equality.
    const auto before = system_clock::now();
    EXPECT_GE(Application::wallClockNow(), before);
    // 1.234 s after the clock's epoch is long before the time read above, so the last check fails
    // if shutdown leaves this clock in place.
    const system_clock::time_point fixed{milliseconds(1234)};
    // Captured by value, so the clock does not depend on this local staying alive.
    Application::setWallClock([fixed] { return fixed; });
    EXPECT_EQ(Application::wallClockNow(), fixed);
    Engine::shutdown(); // restores the system clock
    EXPECT_GE(Application::wallClockNow(), before);
}

} // namespace
