#pragma once

// Inspection of the native module's script runtime, for a debugging front (NativeInspector).
// Texts come back as a callback's result; lists by collection: the host installs an empty list in
// its kind's slot, calls the module's fetch callback, and while that callback runs the module
// pushes records through the push entry points (InterfaceRegister::ExpInspect), which append them
// to the installed list in push order. Collections of different kinds may nest; a collection of a
// kind that is already collecting is refused (false, with an empty list). Main thread only.
//
// Registered by the launcher with
//   InterfaceRegister::ExpInspect::RegisterInterfaceInvoke(std::make_shared<NativeImplement::InspectInvoke::InterfaceInspect>());

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace InterfaceRegister {

// "NativeInterface.InspectInvoke." + name, in slot order; each appends one record to its kind's
// list while a collection of that kind runs, and does nothing (reports nothing) otherwise. Texts
// and bytes are copied; a null text or buffer stays null.
struct ExpInspect : EntryFamily<ExpInspect> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void PushEditorAppendVelkCoroutine(StrZeroTrmt spaceName, StrZeroTrmt coroutineName, float expiredTime) = 0;
        virtual void PushEditorAppendVelkSpaceStatus(StrZeroTrmt spaceName, StrZeroTrmt typeName, StrZeroTrmt loadingPath,
                                                     int32_t totalKiloBytes) = 0;
        virtual void PushEditorAppendObjectCustomBinaryParamKey(int32_t paramID) = 0;
        virtual void PushEditorAppendObjectBinaryParamData(StrBuff entryData) = 0;
        virtual void PushEditorAppendObjectShotcutPair(StrZeroTrmt key, StrZeroTrmt handleCode) = 0;
        virtual void PushEditorAppendObjectCoactionWorkingTag(int32_t coactionTag, StrBuff instanceList) = 0;
    };

    static constexpr std::string_view group = "InspectInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(PushEditorAppendVelkCoroutine),
            NH_ENTRY(PushEditorAppendVelkSpaceStatus),
            NH_ENTRY(PushEditorAppendObjectCustomBinaryParamKey),
            NH_ENTRY(PushEditorAppendObjectBinaryParamData),
            NH_ENTRY(PushEditorAppendObjectShotcutPair),
            NH_ENTRY(PushEditorAppendObjectCoactionWorkingTag),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::InspectInvoke {

using OptionalText = std::optional<std::string>;

struct VelkCoroutineStatus {
    OptionalText spaceName;
    OptionalText coroutineName;
    float expiredTime = 0.0f;
    bool operator==(const VelkCoroutineStatus&) const = default;
};

struct VelkSpaceStatus {
    OptionalText spaceName;
    OptionalText typeName;
    OptionalText loadingPath;
    int32_t totalKiloBytes = 0;
    bool operator==(const VelkSpaceStatus&) const = default;
};

using BinaryParamData = std::optional<std::vector<uint8_t>>;
using ShotcutPair = std::pair<OptionalText, OptionalText>;
using CoactionWorkingTag = std::pair<int32_t, std::optional<std::vector<std::string>>>;

// The slots: the list of the running collection of each kind, null while none runs.
inline std::vector<VelkCoroutineStatus>* s_coroutineStatuses = nullptr;
inline std::vector<VelkSpaceStatus>* s_spaceStatuses = nullptr;
inline std::vector<int32_t>* s_binaryParamloadingKeys = nullptr;
inline std::vector<BinaryParamData>* s_binaryParamloadingDataList = nullptr;
inline std::vector<ShotcutPair>* s_shotcutLoadingPairList = nullptr;
inline std::vector<CoactionWorkingTag>* s_coactionWorkingTags = nullptr;

// The collectors. Each first gives its out-parameter a new empty list; false when its kind is
// already collecting; otherwise the list is installed, the fetch callback called (a failed call is
// reported and collects nothing) and true returned. The slot is cleared on every path.
bool FetchVelkActiveCoroutineList(std::vector<VelkCoroutineStatus>& coroutineList);
bool FetchVelkActiveSpaceList(std::vector<VelkSpaceStatus>& spaceList);
bool FetchObjectBinaryParamKeyList(InterfaceRegister::StrZeroTrmt objectHandle, std::vector<int32_t>& keys);
bool FetchObjectBinaryParamDataList(InterfaceRegister::StrZeroTrmt objectHandle, int32_t paramID,
                                    std::vector<BinaryParamData>& dataList);
bool FetchObjectShotcutPairList(InterfaceRegister::StrZeroTrmt objectHandle, std::vector<ShotcutPair>& shotcuts);
bool FetchObjectCoactionWorkingTags(InterfaceRegister::StrZeroTrmt objectHandle, std::vector<CoactionWorkingTag>& dataList);

class InterfaceInspect final : public InterfaceRegister::ExpInspect::Implement,
                               public InterfaceRegister::BoundaryTypes {
public:
    void PushEditorAppendVelkCoroutine(StrZeroTrmt spaceName, StrZeroTrmt coroutineName, float expiredTime) override;
    void PushEditorAppendVelkSpaceStatus(StrZeroTrmt spaceName, StrZeroTrmt typeName, StrZeroTrmt loadingPath,
                                         int32_t totalKiloBytes) override;
    void PushEditorAppendObjectCustomBinaryParamKey(int32_t paramID) override;
    void PushEditorAppendObjectBinaryParamData(StrBuff entryData) override;
    void PushEditorAppendObjectShotcutPair(StrZeroTrmt key, StrZeroTrmt handleCode) override;
    void PushEditorAppendObjectCoactionWorkingTag(int32_t coactionTag, StrBuff instanceList) override;
};

} // namespace NativeImplement::InspectInvoke

// The front that a debugging tool calls. Texts are the module's answers copied (nothing for a null
// answer); object handles are passed as texts (nothing: a null handle).
namespace NativeInspector {

using NativeImplement::InspectInvoke::OptionalText;

OptionalText FetchCurrentDebugCoreStat(int32_t level);
// "<no call description>" when the module answers null or an empty text.
std::string FetchCurrentDebugCallDescription();
OptionalText FetchGlobalTracedStack(bool forceFetchUnsafed);
bool FetchVelkActiveCorouineList(std::vector<NativeImplement::InspectInvoke::VelkCoroutineStatus>& coroutineList);
bool FetchVelkActiveSpaceList(std::vector<NativeImplement::InspectInvoke::VelkSpaceStatus>& spaceList);
bool FetchObjectBinaryParamKeyList(const OptionalText& objectHandle, std::vector<int32_t>& keys);
bool FetchObjectBinaryParamDataList(const OptionalText& objectHandle, int32_t paramID,
                                    std::vector<NativeImplement::InspectInvoke::BinaryParamData>& dataList);
bool FetchObjectShotcutPairList(const OptionalText& objectHandle,
                                std::vector<NativeImplement::InspectInvoke::ShotcutPair>& shotcuts);
bool FetchObjectCoactionWorkingTags(const OptionalText& objectHandle,
                                    std::vector<NativeImplement::InspectInvoke::CoactionWorkingTag>& dataList);

} // namespace NativeInspector
