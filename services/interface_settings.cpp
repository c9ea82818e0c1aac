/*
 * Answers the module's questions about screen, time, paths and quality settings, and applies the
 * changes it asks for, mostly by forwarding to the engine. The methods with bound outputs fill
 * them through a collector and commit at the end, so an early exit comes before the commit. The
 * Seek methods read the old value before an optional write, which lets one call query a setting or
 * exchange it. Quality settings are found by name in a table of getter and setter pairs that is
 * built on first use.
 */
#include "services/interface_settings.h"

#include "host/gui_log.h"
#include "host/interface_register_utility.h"
#include "host/interface_utility.h"
#include "host/launcher.h"
#include "host/main_config.h"
#include "host/native_utility.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

namespace NativeImplement::SettingsInvoke {

namespace {

using InterfaceRegisterUtility::mallocBuff;

// Turns a missing configuration into an exception, so that callers can use the reference without a
// null test of their own.
LauncherInterface::MainConfig& requireMainConfig() {
    LauncherInterface::MainConfig* config = Launcher::mainConfig();
    if (config == nullptr)
        throw std::logic_error("MainConfig Not Exist");
    return *config;
}

} // namespace

// A failure while the table is filled is shown and logged but not passed on. The entries added
// before it remain usable, and the names after it are then unknown to SeekQualitySetting.
void InterfaceSettings::initialQualityMethods(QualityMethods& methods) {
    try {
        // Each setting crosses the boundary as a float, while the engine takes an integer, so the
        // setters convert through checkedToInt32.
        methods["VerticalSyncCount"] = {
            [] { return static_cast<float>(engine::QualitySettings::vSyncCount()); },
            [](float value) { engine::QualitySettings::setVSyncCount(engine::checkedToInt32(value)); }};
        methods["QualityLevel"] = {
            [] { return static_cast<float>(engine::QualitySettings::qualityLevel()); },
            [](float value) { engine::QualitySettings::setQualityLevel(engine::checkedToInt32(value)); }};
        methods["AntiAliasing"] = {
            [] { return static_cast<float>(engine::QualitySettings::antiAliasing()); },
            [](float value) { engine::QualitySettings::setAntiAliasing(engine::checkedToInt32(value)); }};
    } catch (const std::exception& failure) {
        const std::string text = fmt::format("{0}:{1}", InterfaceUtility::what(failure), InterfaceUtility::stackTrace());
        GUIFatal::create(text, engine::Color::red());
        engine::Log::warning(text);
    }
}

// The table is built by the first call and is constant afterwards, so references to its entries
// stay valid. C++ runs this initialisation once even when threads meet here.
const InterfaceSettings::QualityMethods& InterfaceSettings::s_methodQualityDict() {
    static const QualityMethods s_methods = [] {
        QualityMethods methods;
        initialQualityMethods(methods);
        return methods;
    }();
    return s_methods;
}

void InterfaceSettings::FetchResourceRedirection(TypeRef<StrBuff> assetRootOut, TypeRef<StrBuff> configRootOut,
                                                 TypeRef<StrBuff> scriptRootOut, TypeRef<StrBuff> coreLaunchConfigOut) {
    NativeUtility::ValueRefBindCollector collector;
    auto assetRoot = NativeUtility::src(collector, assetRootOut);
    auto configRoot = NativeUtility::src(collector, configRootOut);
    auto scriptRoot = NativeUtility::src(collector, scriptRootOut);
    auto coreLaunchConfig = NativeUtility::src(collector, coreLaunchConfigOut);
    // This throws when there is no configuration. The outputs are bound by then but not yet
    // committed.
    const Launcher::ResourcePathDirection roots = requireMainConfig().resourceDirection();
    assetRoot.binded = roots.assetRoot;
    configRoot.binded = roots.configRoot;
    scriptRoot.binded = roots.scriptRoot;
    // A configuration without this value is passed on as an empty text.
    coreLaunchConfig.binded = roots.coreLaunchConfig.value_or("");
    collector.commitAllRegistered();
}

InterfaceSettings::StrBuff InterfaceSettings::GetApplicationIdentifier() {
    return mallocBuff(engine::Application::identifier());
}
InterfaceSettings::StrBuff InterfaceSettings::GetApplicationVersion() { return mallocBuff(engine::Application::version()); }
int32_t InterfaceSettings::GetScreenWidth() { return engine::Screen::width(); }
int32_t InterfaceSettings::GetScreenHeight() { return engine::Screen::height(); }

void InterfaceSettings::SetResolution(int32_t width, int32_t height, NativeBool fullScreen, int32_t preferredRefreshRate) {
    engine::Screen::setResolution(width, height, fullScreen, preferredRefreshRate);
}

float InterfaceSettings::GetScreenRefreshRate() { return engine::Screen::currentRefreshRate(); }

int64_t InterfaceSettings::GetSystemMilliSecondTime() {
    // The clock in 100-nanosecond ticks since 1601, divided by 10000 and truncated (toward zero).
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // Brought to whole ticks first, so that the sum and the division below are pure integer
    // arithmetic.
    const int64_t since1970 =
        std::chrono::duration_cast<Ticks>(engine::Application::wallClockNow().time_since_epoch()).count();
    // The offset is added before dividing, so that truncation acts on the whole count since 1601.
    // Half a millisecond before 1970 is -5000 ticks and gives the offset minus 1; dividing first
    // would cut it to 0 and give the offset itself.
    return (since1970 + kMilliSecondsFrom1601To1970 * 10'000) / 10'000;
}

// Scaled time follows the time scale that SeekTimeScaleShiftRate sets; the other clock does not.
float InterfaceSettings::GetPassedTimeInSeconds(NativeBool isScaled) {
    return static_cast<float>(isScaled ? engine::Time::time() : engine::Time::realtimeSinceStartup());
}

// A null pointer makes this a plain query. With a scale of 1 and a pointer to 0.5, it sets 0.5 and
// returns 1.
float InterfaceSettings::SeekTimeScaleShiftRate(TypeFetcher<float> valueToSet) {
    const float before = engine::Time::timeScale();
    if (std::optional<float> value = InterfaceRegisterUtility::readPtr(valueToSet))
        engine::Time::setTimeScale(*value);
    return before;
}

// Works like SeekTimeScaleShiftRate, but the engine's limit is a whole number, so it is converted
// in both directions.
float InterfaceSettings::SeekFrameRateLimit(TypeFetcher<float> valueToSet) {
    const float before = static_cast<float>(engine::Application::targetFrameRate());
    if (std::optional<float> value = InterfaceRegisterUtility::readPtr(valueToSet))
        engine::Application::setTargetFrameRate(engine::checkedToInt32(*value));
    return before;
}

// Reads a named setting, writes it, or does both, with the old value read first. If AntiAliasing
// is 2 and the new value is 4, the output gets 2 and the setting becomes 4. With both pointers
// null, a known name still answers true and changes nothing; a null or unknown name answers false.
InterfaceSettings::NativeBool InterfaceSettings::SeekQualitySetting(StrZeroTrmt qualityKey, TypeFetcher<float> valueToSet,
                                                                    TypeRef<float> lastValueOutput) {
    const std::optional<std::string> key = InterfaceRegisterUtility::ToString(qualityKey);
    if (!key)
        return false;
    const QualityMethods& methods = s_methodQualityDict();
    auto found = methods.find(*key);
    if (found == methods.end())
        return false;
    const FloatValueOperator& setting = found->second;
    NativeUtility::ValueRefBindCollector collector;
    auto lastValue = NativeUtility::solo(collector, lastValueOutput);
    // The getter runs just when the caller wants the old value, so an entry without one can still
    // be written.
    if (!lastValueOutput.isNull()) {
        if (!setting.doGet)
            return false;
        lastValue.binded = setting.doGet();
    }
    if (std::optional<float> value = InterfaceRegisterUtility::readPtr(valueToSet)) {
        // Leaving here skips the commit, so the old value read above is not handed out when the
        // write is impossible.
        if (!setting.doSet)
            return false;
        setting.doSet(*value);
    }
    // The commit comes after the write, so a setter that throws also prevents the output from
    // being committed.
    collector.commitAllRegistered();
    return true;
}

// Without a configuration this throws instead of answering false.
InterfaceSettings::NativeBool InterfaceSettings::IsEnabledEditorMode() { return requireMainConfig().isEnbaleEditorMode(); }

InterfaceSettings::StrBuff InterfaceSettings::GetDataPath() { return mallocBuff(engine::Application::dataPath()); }
InterfaceSettings::StrBuff InterfaceSettings::GetPersistentDataPath() {
    return mallocBuff(engine::Application::persistentDataPath());
}
InterfaceSettings::StrBuff InterfaceSettings::GetStreamingAssetsPath() {
    return mallocBuff(engine::Application::streamingAssetsPath());
}
InterfaceSettings::StrBuff InterfaceSettings::GetTemporaryCachePath() {
    return mallocBuff(engine::Application::temporaryCachePath());
}
// This path comes from the launcher, unlike the four above, which come from the engine.
InterfaceSettings::StrBuff InterfaceSettings::GetPrivateDataPath() { return mallocBuff(Launcher::privateDataPath()); }

InterfaceSettings::StrBuff InterfaceSettings::GetSystemLanguageCode() {
    return mallocBuff(engine::systemLanguageName(engine::Application::systemLanguage()));
}

// The enumerator's number itself crosses the boundary, so renumbering the engine's enumeration
// would change what the module receives.
int32_t InterfaceSettings::GetNetworkReachability() {
    return static_cast<int32_t>(engine::Application::internetReachability());
}

} // namespace NativeImplement::SettingsInvoke
