// The settings family through the fake native module, by registered name.

#include "services/interface_settings.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "tests/services/services_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nh::test::ServicesHost;

using nh::test::textOrZero;

// Runs the settings entry points by registered name against the in-process engine: a test puts the
// engine in a known state, calls through the host and then reads the engine back. The "Seek"
// functions share one protocol, in which the old value is handed back and a new one is applied
// only if a value pointer is given. Engine state is reached through static functions rather than
// through the fixture, so tests set the values they depend on or first check the starting one.
// Empty texts show as "<zero>" in the expectations.
class SettingsTest : public ::testing::Test {
protected:
    static std::vector<Launcher::FamilyRegistration> rows() {
        return {{"ExpSettings", [](Launcher::ImplementationObjects&) {
                     InterfaceRegister::ExpSettings::RegisterInterfaceInvoke(
                         std::make_shared<NativeImplement::SettingsInvoke::InterfaceSettings>());
                 }}};
    }
    // Sig has to be spelled out by the caller, because the arguments alone do not tell the return
    // type.
    template <class Sig, class... Args>
    auto call(std::string_view function, Args... args) {
        return ServicesHost::call<Sig>("SettingsInvoke", function, args...);
    }
    // A null value asks for a read without a change, and a null out drops the old value. The
    // answer tells whether the key was accepted.
    NhBool seekQuality(const char* key, const float* value, float* out) {
        return call<NhBool(NhStrZeroTrmt, NhTypeFetcher, NhTypeRef)>("SeekQualitySetting", NhStrZeroTrmt{key},
                                                                     NhTypeFetcher{value}, NhTypeRef{out});
    }
    float seek(const char* function, const float* value) { return call<float(NhTypeFetcher)>(function, NhTypeFetcher{value}); }

    ServicesHost host{rows()};
};

TEST_F(SettingsTest, RegisteredInSlotOrder) {
    std::vector<std::string> expected;
    // The whole list is compared in order, so adding, removing or moving a registration means
    // changing this list too.
    for (const char* name :
         {"FetchResourceRedirection", "GetApplicationIdentifier", "GetApplicationVersion", "GetScreenWidth",
          "GetScreenHeight", "SetResolution", "GetScreenRefreshRate", "GetSystemMilliSecondTime",
          "GetPassedTimeInSeconds", "SeekTimeScaleShiftRate", "SeekFrameRateLimit", "SeekQualitySetting",
          "IsEnabledEditorMode", "GetDataPath", "GetPersistentDataPath", "GetStreamingAssetsPath",
          "GetTemporaryCachePath", "GetPrivateDataPath", "GetSystemLanguageCode", "GetNetworkReachability"})
        expected.push_back(std::string("NativeInterface.SettingsInvoke.") + name);
    EXPECT_EQ(ServicesHost::game().registeredNames(), expected);
}

TEST_F(SettingsTest, QualitySettingsByExactKeyWithTheOldValueWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        const char* key;
        std::optional<float> value;
        bool wantOut;
        bool result;
        std::optional<float> written; // nothing: the slot keeps its mark
        // All three settings are checked after each call, so a write that lands on the wrong one
        // is caught.
        int level, vSync, antiAliasing;
    };
    // Values are cut towards zero: 2.9 becomes 2, 4.5 becomes 4 and -0.5 becomes 0. The written
    // value is the one from before the call, so setting level 2 writes 5. The answer stays true
    // for 1e20 although the level does not move.
    const Case kCases[] = {
        {"other letter case", "qualitylevel", 2.0f, true, false, std::nullopt, 5, 1, 0},
        {"unknown key", "Quality", std::nullopt, true, false, std::nullopt, 5, 1, 0},
        {"null key", nullptr, 2.0f, true, false, std::nullopt, 5, 1, 0},
        {"2.9 truncates to level 2", "QualityLevel", 2.9f, true, true, 5.0f, 2, 1, 0},
        {"no value and no slot", "QualityLevel", std::nullopt, false, true, std::nullopt, 5, 1, 0},
        {"read only", "VerticalSyncCount", std::nullopt, true, true, 1.0f, 5, 1, 0},
        {"NaN is level 0", "QualityLevel", nan, true, true, 5.0f, 0, 1, 0},
        {"past the integers: the engine ignores it", "QualityLevel", 1e20f, false, true, std::nullopt, 5, 1, 0},
        {"anti-aliasing", "AntiAliasing", 4.5f, true, true, 0.0f, 5, 1, 4},
        {"vertical sync off", "VerticalSyncCount", -0.5f, true, true, 1.0f, 5, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row expects this starting point of 5, 1 and 0. Without the reset, a level set by
        // one row would carry over into the next.
        engine::QualitySettings::setQualityLevel(5);
        engine::QualitySettings::setVSyncCount(1);
        engine::QualitySettings::setAntiAliasing(0);
        float out = -123.0f;
        const float value = c.value.value_or(0.0f);
        // The 0 in value is never passed for a row without a value, since the pointer is null
        // then.
        EXPECT_EQ(seekQuality(c.key, c.value ? &value : nullptr, c.wantOut ? &out : nullptr), NhBool(c.result));
        EXPECT_EQ(out, c.written.value_or(-123.0f));
        EXPECT_EQ(engine::QualitySettings::qualityLevel(), c.level);
        EXPECT_EQ(engine::QualitySettings::vSyncCount(), c.vSync);
        EXPECT_EQ(engine::QualitySettings::antiAliasing(), c.antiAliasing);
    }
}

TEST_F(SettingsTest, SeekReturnsTheOldSettingThenSetsAGivenOne) {
    EXPECT_EQ(seek("SeekTimeScaleShiftRate", nullptr), 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // A pointer to zero is a real request to stop time, unlike the null pointer above, which only
    // reads.
    const float zero = 0.0f;
    EXPECT_EQ(seek("SeekTimeScaleShiftRate", &zero), 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(seek("SeekTimeScaleShiftRate", nullptr), 0.0f);

    struct Case {
        float value;
        int limit;
    };
    // Fractions are cut towards zero, so -29.7 gives -29 and not -30. NaN gives 0, and the
    // infinities stop at the int32_t limits.
    const Case kLimits[] = {{-1.0f, -1},
                            {29.7f, 29},
                            {-29.7f, -29},
                            {std::numeric_limits<float>::quiet_NaN(), 0},
                            {INFINITY, std::numeric_limits<int32_t>::max()},
                            {-INFINITY, std::numeric_limits<int32_t>::min()}};
    // Holds the limit left by the previous call, which is what the next call must return: the 29.7
    // row answers -1, the row after it 29. The order of the rows does not matter, but the value
    // must be carried along.
    float before = static_cast<float>(engine::Application::targetFrameRate());
    EXPECT_EQ(before, -1.0f);
    for (const Case& c : kLimits) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(seek("SeekFrameRateLimit", &c.value), before);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.limit);
        // The largest int32_t has no exact float and rounds to 2147483648. Casting here as well
        // lets the comparison with the returned float be exact.
        before = static_cast<float>(c.limit);
    }
    EXPECT_EQ(seek("SeekFrameRateLimit", nullptr), before);
}

TEST_F(SettingsTest, ARefusedTimeScaleIsReportedAndAnswersZero) {
    const float negative = -1.0f;
    // The answer is 0 and not the old scale of 1. Since 0 can also be a real old scale, the report
    // is what tells a refusal apart.
    EXPECT_EQ(seek("SeekTimeScaleShiftRate", &negative), 0.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    const auto warnings = host.logged(engine::LogLevel::Warning);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(warnings.empty());
    EXPECT_TRUE(warnings.back().starts_with("Interface Callback [SeekTimeScaleShiftRate(TypeFetcher<Single>("))
        << warnings.back();
}

TEST_F(SettingsTest, TheClockCountsMilliSecondsSince1601) {
    using namespace std::chrono;
    struct Case {
        system_clock::duration since1970;
        int64_t expected;
    };
    // The offset is 134774 days of 86400000 ms each. Parts of a millisecond round down, also
    // before 1970: 1999 microseconds count as 1 ms, and -500 microseconds give the millisecond
    // before the epoch.
    const Case kCases[] = {
        {milliseconds(0), 11644473600000},
        {microseconds(1999), 11644473600001},
        {microseconds(-500), 11644473599999},
        {hours(24 * 365), 11644473600000 + 31536000000},
        {-hours(24) * 36500, 11644473600000 - 3153600000000},
    };
    for (const Case& c : kCases) {
        engine::Application::setWallClock([&] { return system_clock::time_point(c.since1970); });
        EXPECT_EQ(call<int64_t()>("GetSystemMilliSecondTime"), c.expected);
    }
}

TEST_F(SettingsTest, ResourceRootsFromTheHostConfiguration) {
    // Each output is optional, so a call with four null slots must pass; the warning check further
    // down covers this call too.
    call<void(NhTypeRef, NhTypeRef, NhTypeRef, NhTypeRef)>("FetchResourceRedirection", NhTypeRef{}, NhTypeRef{},
                                                           NhTypeRef{}, NhTypeRef{});
    // The marks make a root without a value provable: its slot must be overwritten with an empty
    // buffer, not skipped.
    NhStrBuff mark{-1, "mark"};
    NhStrBuff roots[4] = {mark, mark, mark, mark};
    call<void(NhTypeRef, NhTypeRef, NhTypeRef, NhTypeRef)>("FetchResourceRedirection", NhTypeRef{&roots[0]},
                                                           NhTypeRef{&roots[1]}, NhTypeRef{&roots[2]},
                                                           NhTypeRef{&roots[3]});
    EXPECT_EQ(textOrZero(roots[0]), "<zero>");
    EXPECT_EQ(roots[0].len, 0);
    EXPECT_EQ(textOrZero(roots[1]), "config/");
    EXPECT_EQ(textOrZero(roots[2]), "VelkScripts/");
    EXPECT_EQ(textOrZero(roots[3]), "<zero>");
    EXPECT_TRUE(host.logged(engine::LogLevel::Warning).empty());
    EXPECT_EQ(call<NhBool()>("IsEnabledEditorMode"), 0);
}

TEST_F(SettingsTest, DeviceFactsAndPaths) {
    engine::Application::setPaths({"/d/Assets", "/p", "/d/Stream", "/c"});
    engine::Application::setSystemLanguage(engine::SystemLanguage::ChineseTraditional);
    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    engine::Application::setIdentifier("org.example.game");
    engine::Application::setVersion("");
    const std::pair<const char*, const char*> kTexts[] = {
        {"GetApplicationIdentifier", "org.example.game"},
        {"GetApplicationVersion", "<zero>"},
        {"GetDataPath", "/d/Assets"},
        {"GetPersistentDataPath", "/p"},
        {"GetStreamingAssetsPath", "/d/Stream"},
        {"GetTemporaryCachePath", "/c"},
        {"GetPrivateDataPath", "jar:file:///d/Assets!/assets"},
        {"GetSystemLanguageCode", "ChineseTraditional"},
    };
    for (const auto& [function, expected] : kTexts)
        EXPECT_EQ(textOrZero(call<NhStrBuff()>(function)), expected) << function;
    EXPECT_EQ(call<int32_t()>("GetNetworkReachability"), 1);

    call<void(int32_t, int32_t, NhBool, int32_t)>("SetResolution", 800, 600, NhBool{0}, 75);
    EXPECT_EQ(call<int32_t()>("GetScreenWidth"), 800);
    EXPECT_EQ(call<int32_t()>("GetScreenHeight"), 600);
    EXPECT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(call<float()>("GetScreenRefreshRate"), 75.0f);
}

TEST_F(SettingsTest, PassedTimeInGameOrRealTime) {
    // The scale must be set before the steps, as it applies to time while it passes. Two steps of
    // 0.25 s make 0.5 s of real time and, doubled, 1.0 s of game time.
    engine::Time::setTimeScale(2.0f);
    engine::Engine::step(0.25f);
    engine::Engine::step(0.25f);
    EXPECT_FLOAT_EQ(call<float(NhBool)>("GetPassedTimeInSeconds", NhBool{1}), 1.0f);
    EXPECT_FLOAT_EQ(call<float(NhBool)>("GetPassedTimeInSeconds", NhBool{0}), 0.5f);
    EXPECT_FLOAT_EQ(call<float(NhBool)>("GetPassedTimeInSeconds", NhBool{2}), 1.0f); // any non-zero byte
}

} // namespace
