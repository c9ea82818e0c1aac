/*
 * Collects lists of records from the module's script runtime and copies its text answers into
 * strings. A NativeInspector call turns its optional handle into a boundary handle and passes it
 * to a collector, which lends the caller's vector to a slot and invokes a fetch callback. While
 * that callback runs, the module calls back into InterfaceInspect, whose push methods find the
 * vector through the same slot. The slots are plain globals without locks, so a fetch and its
 * pushes have to share one thread.
 */
#include "services/interface_inspect.h"

#include "host/interface_register_utility.h"
#include "host/native_callbacks.h"

namespace NativeImplement::InspectInvoke {

namespace {

using InterfaceRegisterUtility::ToString;
namespace IR = InterfaceRegister;

// One collection into list through slot; see the header.
template <class T, class Fetch>
bool collect(std::vector<T>*& slot, std::vector<T>& list, Fetch fetch) {
    // Emptied before the slot is tested, so that a refused caller is not left with the records of
    // an earlier fetch.
    list = std::vector<T>();
    if (slot != nullptr)
        return false;
    // The slot borrows the caller's vector. It must be null again before this function returns, or
    // a later push would write to a vector that may be gone.
    slot = &list;
    try {
        fetch();
    } catch (...) {
        // The exception ends here and becomes false. Records pushed before the throw stay in list,
        // so false does not by itself mean that the list is empty.
        slot = nullptr;
        return false;
    }
    slot = nullptr;
    // True says that the fetch ran, not that something was found: a callback that pushes nothing
    // gives true and an empty list.
    return true;
}

// T is deduced from both arguments, so a record must have exactly the element type of the list;
// one that is merely convertible does not compile.
template <class T>
void append(std::vector<T>* slot, T record) {
    if (slot != nullptr)
        slot->push_back(std::move(record));
}

} // namespace

bool FetchVelkActiveCoroutineList(std::vector<VelkCoroutineStatus>& coroutineList) {
    return collect(s_coroutineStatuses, coroutineList, [] { IR::FetchCurrentActivingVelkCoroutinesCallback::invoke(); });
}

bool FetchVelkActiveSpaceList(std::vector<VelkSpaceStatus>& spaceList) {
    return collect(s_spaceStatuses, spaceList, [] { IR::FetchCurrentActivingVelkSpacesCallback::invoke(); });
}

// The lambda may capture objectHandle by reference because collect runs it before returning and
// does not keep it.
bool FetchObjectBinaryParamKeyList(IR::StrZeroTrmt objectHandle, std::vector<int32_t>& keys) {
    return collect(s_binaryParamloadingKeys, keys,
                   [&] { IR::FetchEditorObjectCustomParamBinaryKeysCallback::invoke(objectHandle); });
}

bool FetchObjectBinaryParamDataList(IR::StrZeroTrmt objectHandle, int32_t paramID, std::vector<BinaryParamData>& dataList) {
    return collect(s_binaryParamloadingDataList, dataList,
                   [&] { IR::FetchEditorObjectCustomParamBinaryDataCallback::invoke(objectHandle, paramID); });
}

bool FetchObjectShotcutPairList(IR::StrZeroTrmt objectHandle, std::vector<ShotcutPair>& shotcuts) {
    return collect(s_shotcutLoadingPairList, shotcuts,
                   [&] { IR::FetchEditorObjectCustomShotcutPairsCallback::invoke(objectHandle); });
}

bool FetchObjectCoactionWorkingTags(IR::StrZeroTrmt objectHandle, std::vector<CoactionWorkingTag>& dataList) {
    return collect(s_coactionWorkingTags, dataList,
                   [&] { IR::FetchEditorObjectCoactionWorkingTagsCallback::invoke(objectHandle); });
}

// The slot is tested here although append tests it too: the record is built before append is
// entered, and this way a push outside a collection copies no text.
void InterfaceInspect::PushEditorAppendVelkCoroutine(StrZeroTrmt spaceName, StrZeroTrmt coroutineName, float expiredTime) {
    if (s_coroutineStatuses != nullptr)
        append(s_coroutineStatuses, VelkCoroutineStatus{ToString(spaceName), ToString(coroutineName), expiredTime});
}

void InterfaceInspect::PushEditorAppendVelkSpaceStatus(StrZeroTrmt spaceName, StrZeroTrmt typeName, StrZeroTrmt loadingPath,
                                                       int32_t totalKiloBytes) {
    if (s_spaceStatuses != nullptr)
        append(s_spaceStatuses,
               VelkSpaceStatus{ToString(spaceName), ToString(typeName), ToString(loadingPath), totalKiloBytes});
}

// An integer costs nothing to pass, so the test inside append is enough.
void InterfaceInspect::PushEditorAppendObjectCustomBinaryParamKey(int32_t paramID) {
    append(s_binaryParamloadingKeys, paramID);
}

// A null buffer still adds an element, an empty optional, so three pushes with a null second one
// give a list of three.
void InterfaceInspect::PushEditorAppendObjectBinaryParamData(StrBuff entryData) {
    if (s_binaryParamloadingDataList != nullptr)
        append(s_binaryParamloadingDataList, InterfaceRegisterUtility::ToBuffer(entryData));
}

void InterfaceInspect::PushEditorAppendObjectShotcutPair(StrZeroTrmt key, StrZeroTrmt handleCode) {
    if (s_shotcutLoadingPairList != nullptr)
        append(s_shotcutLoadingPairList, ShotcutPair{ToString(key), ToString(handleCode)});
}

// One buffer carries all the texts that belong to the tag. They are split into a list here, so one
// push makes one pair.
void InterfaceInspect::PushEditorAppendObjectCoactionWorkingTag(int32_t coactionTag, StrBuff instanceList) {
    if (s_coactionWorkingTags != nullptr)
        append(s_coactionWorkingTags, CoactionWorkingTag{coactionTag, InterfaceRegisterUtility::ToZeroTrmtList(instanceList)});
}

} // namespace NativeImplement::InspectInvoke

namespace NativeInspector {

namespace {
namespace II = NativeImplement::InspectInvoke;
namespace IR = InterfaceRegister;

// The handle points into objectHandle's own characters and must not outlive it. An empty text
// gives a pointer to an empty string, which differs from the null given for no text.
IR::StrZeroTrmt handleOf(const OptionalText& objectHandle) { return {objectHandle ? objectHandle->c_str() : nullptr}; }
OptionalText textOf(const char* answer) { return InterfaceRegisterUtility::ToString(InterfaceRegisterUtility::asStrZeroTrmt(answer)); }
} // namespace

OptionalText FetchCurrentDebugCoreStat(int32_t level) { return textOf(IR::FetchCurrentDebugCoreStatCallback::invoke(level)); }

std::string FetchCurrentDebugCallDescription() {
    OptionalText description = textOf(IR::FetchCurrentDebugCallDescriptionCallback::invoke());
    // The null test has to come first, as an empty optional may not be dereferenced.
    if (!description || description->empty())
        return "<no call description>";
    // The returned expression is the string inside the optional, not the local itself, so without
    // std::move it would be copied.
    return std::move(*description);
}

OptionalText FetchGlobalTracedStack(bool forceFetchUnsafed) {
    return textOf(IR::FetchGlobalTracedStackCallback::invoke(IR::NativeBool(forceFetchUnsafed)));
}

bool FetchVelkActiveCorouineList(std::vector<II::VelkCoroutineStatus>& coroutineList) {
    return II::FetchVelkActiveCoroutineList(coroutineList);
}
bool FetchVelkActiveSpaceList(std::vector<II::VelkSpaceStatus>& spaceList) { return II::FetchVelkActiveSpaceList(spaceList); }
// A missing handle does not end the call here: the callback is still invoked, with a null handle,
// and the module decides what to push.
bool FetchObjectBinaryParamKeyList(const OptionalText& objectHandle, std::vector<int32_t>& keys) {
    return II::FetchObjectBinaryParamKeyList(handleOf(objectHandle), keys);
}
bool FetchObjectBinaryParamDataList(const OptionalText& objectHandle, int32_t paramID,
                                    std::vector<II::BinaryParamData>& dataList) {
    return II::FetchObjectBinaryParamDataList(handleOf(objectHandle), paramID, dataList);
}
bool FetchObjectShotcutPairList(const OptionalText& objectHandle, std::vector<II::ShotcutPair>& shotcuts) {
    return II::FetchObjectShotcutPairList(handleOf(objectHandle), shotcuts);
}
bool FetchObjectCoactionWorkingTags(const OptionalText& objectHandle, std::vector<II::CoactionWorkingTag>& dataList) {
    return II::FetchObjectCoactionWorkingTags(handleOf(objectHandle), dataList);
}

} // namespace NativeInspector
