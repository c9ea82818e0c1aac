#pragma once

// The settings family: the facts of the device and the application that the native module reads
// (resource roots, identity, screen, clocks, paths, language, reachability) and the engine
// settings it may change through the three "Seek" entry points. Registered by the launcher with
//   InterfaceRegister::ExpSettings::RegisterInterfaceInvoke(std::make_shared<NativeImplement::SettingsInvoke::InterfaceSettings>());

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace InterfaceRegister {

// "NativeInterface.SettingsInvoke." + name, in slot order:
//   FetchResourceRedirection   the host configuration's four resource roots through the four
//                              slots; an empty root arrives as StrBuff::Zero
//   GetApplicationIdentifier, GetApplicationVersion
//   GetScreenWidth, GetScreenHeight, SetResolution, GetScreenRefreshRate
//   GetSystemMilliSecondTime   whole milliseconds since 1601-01-01 00:00 UTC on the wall clock
//   GetPassedTimeInSeconds     game time (isScaled) or real time since the start, in seconds
//   SeekTimeScaleShiftRate, SeekFrameRateLimit, SeekQualitySetting
//                              the setting before the call; then, when a value is given, the
//                              setting changed to it (integers truncated toward zero)
//   IsEnabledEditorMode
//   GetDataPath, GetPersistentDataPath, GetStreamingAssetsPath, GetTemporaryCachePath,
//   GetPrivateDataPath
//   GetSystemLanguageCode      the language's name ("English", ..., "Unknown")
//   GetNetworkReachability     0 none, 1 mobile data, 2 local area network
struct ExpSettings : EntryFamily<ExpSettings> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void FetchResourceRedirection(TypeRef<StrBuff> assetRootOut, TypeRef<StrBuff> configRootOut,
                                              TypeRef<StrBuff> scriptRootOut, TypeRef<StrBuff> coreLaunchConfigOut) = 0;
        virtual StrBuff GetApplicationIdentifier() = 0;
        virtual StrBuff GetApplicationVersion() = 0;
        virtual int32_t GetScreenWidth() = 0;
        virtual int32_t GetScreenHeight() = 0;
        virtual void SetResolution(int32_t width, int32_t height, NativeBool fullScreen, int32_t preferredRefreshRate) = 0;
        virtual float GetScreenRefreshRate() = 0;
        virtual int64_t GetSystemMilliSecondTime() = 0;
        virtual float GetPassedTimeInSeconds(NativeBool isScaled) = 0;
        virtual float SeekTimeScaleShiftRate(TypeFetcher<float> valueToSet) = 0;
        virtual float SeekFrameRateLimit(TypeFetcher<float> valueToSet) = 0;
        virtual NativeBool SeekQualitySetting(StrZeroTrmt qualityKey, TypeFetcher<float> valueToSet,
                                              TypeRef<float> lastValueOutput) = 0;
        virtual NativeBool IsEnabledEditorMode() = 0;
        virtual StrBuff GetDataPath() = 0;
        virtual StrBuff GetPersistentDataPath() = 0;
        virtual StrBuff GetStreamingAssetsPath() = 0;
        virtual StrBuff GetTemporaryCachePath() = 0;
        virtual StrBuff GetPrivateDataPath() = 0;
        virtual StrBuff GetSystemLanguageCode() = 0;
        virtual int32_t GetNetworkReachability() = 0;
    };

    static constexpr std::string_view group = "SettingsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(FetchResourceRedirection),
            NH_ENTRY(GetApplicationIdentifier),
            NH_ENTRY(GetApplicationVersion),
            NH_ENTRY(GetScreenWidth),
            NH_ENTRY(GetScreenHeight),
            NH_ENTRY(SetResolution),
            NH_ENTRY(GetScreenRefreshRate),
            NH_ENTRY(GetSystemMilliSecondTime),
            NH_ENTRY(GetPassedTimeInSeconds),
            NH_ENTRY(SeekTimeScaleShiftRate),
            NH_ENTRY(SeekFrameRateLimit),
            NH_ENTRY(SeekQualitySetting),
            NH_ENTRY(IsEnabledEditorMode),
            NH_ENTRY(GetDataPath),
            NH_ENTRY(GetPersistentDataPath),
            NH_ENTRY(GetStreamingAssetsPath),
            NH_ENTRY(GetTemporaryCachePath),
            NH_ENTRY(GetPrivateDataPath),
            NH_ENTRY(GetSystemLanguageCode),
            NH_ENTRY(GetNetworkReachability),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::SettingsInvoke {

// The settings operations; no state of its own. Engine setters keep their own rules (a quality
// level out of range is ignored by the engine, a negative time scale refused); the host adds no
// range checks, but every float becomes an integer through the checked conversion (NaN gives 0, a
// value out of range the nearest end).
class InterfaceSettings final : public InterfaceRegister::ExpSettings::Implement,
                                public InterfaceRegister::BoundaryTypes {
public:
    // One quality setting as a float. Either callable may be missing for a key added without it.
    struct FloatValueOperator {
        std::function<float()> doGet;
        std::function<void(float)> doSet;
    };
    using QualityMethods = std::map<std::string, FloatValueOperator, std::less<>>;

    // "VerticalSyncCount", "QualityLevel" and "AntiAliasing" (exact case), built on first use; a
    // failure while building shows "{0}:{1}" (the failure's text and stack trace) as a red fatal
    // line, is logged as a warning, and the keys added before it stay.
    static const QualityMethods& s_methodQualityDict();
    static void initialQualityMethods(QualityMethods& methods);

    // The offset of the clock: milliseconds from 1601-01-01 to 1970-01-01, both 00:00 UTC.
    static constexpr int64_t kMilliSecondsFrom1601To1970 = 11644473600000;

    void FetchResourceRedirection(TypeRef<StrBuff> assetRootOut, TypeRef<StrBuff> configRootOut,
                                  TypeRef<StrBuff> scriptRootOut, TypeRef<StrBuff> coreLaunchConfigOut) override;
    StrBuff GetApplicationIdentifier() override;
    StrBuff GetApplicationVersion() override;
    int32_t GetScreenWidth() override;
    int32_t GetScreenHeight() override;
    void SetResolution(int32_t width, int32_t height, NativeBool fullScreen, int32_t preferredRefreshRate) override;
    float GetScreenRefreshRate() override;
    int64_t GetSystemMilliSecondTime() override;
    float GetPassedTimeInSeconds(NativeBool isScaled) override;
    float SeekTimeScaleShiftRate(TypeFetcher<float> valueToSet) override;
    float SeekFrameRateLimit(TypeFetcher<float> valueToSet) override;
    NativeBool SeekQualitySetting(StrZeroTrmt qualityKey, TypeFetcher<float> valueToSet,
                                  TypeRef<float> lastValueOutput) override;
    NativeBool IsEnabledEditorMode() override;
    StrBuff GetDataPath() override;
    StrBuff GetPersistentDataPath() override;
    StrBuff GetStreamingAssetsPath() override;
    StrBuff GetTemporaryCachePath() override;
    StrBuff GetPrivateDataPath() override;
    StrBuff GetSystemLanguageCode() override;
    int32_t GetNetworkReachability() override;
};

} // namespace NativeImplement::SettingsInvoke
