#pragma once

// The native module's callbacks: every function the host looks up in the module by name, with its
// registered name and its exact C type, written here once. The host's callers invoke these types
// (NativeCallback of host/entry_point.h), and the boundary fuzzer exports exactly this list, so
// what the host calls and what a module is expected to export cannot disagree. A caller adds its
// callback here, never a NativeCallback of its own.
//
// Texts passed to the module are zero-terminated UTF-8 copies valid for the call only; a text that
// the module returns (const char*) is its own and is copied by the host at once; the host never
// frees it. Context pointers (void*) are the host's and come back unchanged through the answer
// entry points.
//
// Index: widget events; resolution questions; type shortcuts; external kits; inspection; process
// callbacks; URL responses; the list.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>

namespace InterfaceRegister {

// Widget events: handle, event type, changed text, changed value, message code, context pointer
// (pointer-sized). The result is not used.
using OnWidgetEventCallback = NativeCallback<"EventsInvoke", "OnWidgetEvent",
                                             NativeBool(StrZeroTrmt, int32_t, StrZeroTrmt, double, StrZeroTrmt, intptr_t)>;

// Resolution questions of the asset pipeline. File data and bundle dependences are answered
// through the answer entry points with the context pointer while the callback runs.
using OnExpectUnresolvableFileDataCallback =
    NativeCallback<"HeuristicInvoke", "OnExpectUnresolvableFileData", int32_t(StrZeroTrmt, void*)>;
using OnExpectUnresolvableBundleDependencesCallback =
    NativeCallback<"HeuristicInvoke", "OnExpectUnresolvableBundleDependences", NativeBool(StrZeroTrmt, void*)>;
using OnExpectUnresolvableAssetHandleCallback =
    NativeCallback<"HeuristicInvoke", "OnExpectUnresolvableAssetHandle", const char*(StrZeroTrmt, void*)>;
using OnExpectUnresolvableAssetBundleLocationCallback =
    NativeCallback<"HeuristicInvoke", "OnExpectUnresolvableAssetBundleLocation", const char*(StrZeroTrmt)>;
using OnExpectUnresolvableAssetRedirectionCallback =
    NativeCallback<"HeuristicInvoke", "OnExpectUnresolvableAssetRedirection",
                   const char*(StrZeroTrmt, StrZeroTrmt, StrZeroTrmt)>;

// A class shortcut the host does not know; the module may register it before returning.
using OnAssemblyUnknownShortcutCallback =
    NativeCallback<"ReflectionInvoke", "OnAssemblyUnknownShortcut", void(StrZeroTrmt)>;

// External kits: a status text owned by the native module (read at once), and a sign-in result
// (sign entry mode, has result error, user key id, verify stamp, sign keyword, host user name,
// result description).
using ExternalFetchSystemStatusCallback =
    NativeCallback<"ExternalInvoke", "ExternalFetchSystemStatus", const char*(int32_t)>;
using ExternalOnSignValidateLoginCallback =
    NativeCallback<"ExternalInvoke", "ExternalOnSignValidateLoginCallback",
                   void(StrZeroTrmt, int32_t, StrZeroTrmt, StrZeroTrmt, StrZeroTrmt, StrZeroTrmt, StrZeroTrmt)>;

// Inspection: three texts owned by the module, and six collections whose records the module
// pushes through the inspection entry points while the callback runs (their results are not used).
using FetchCurrentDebugCoreStatCallback =
    NativeCallback<"InspectInvoke", "FetchCurrentDebugCoreStat", const char*(int32_t)>;
using FetchCurrentDebugCallDescriptionCallback =
    NativeCallback<"InspectInvoke", "FetchCurrentDebugCallDescription", const char*()>;
using FetchGlobalTracedStackCallback = NativeCallback<"InspectInvoke", "FetchGlobalTracedStack", const char*(NativeBool)>;
using FetchCurrentActivingVelkCoroutinesCallback =
    NativeCallback<"InspectInvoke", "FetchCurrentActivingVelkCoroutines", int32_t()>;
using FetchCurrentActivingVelkSpacesCallback = NativeCallback<"InspectInvoke", "FetchCurrentActivingVelkSpaces", int32_t()>;
using FetchEditorObjectCustomParamBinaryKeysCallback =
    NativeCallback<"InspectInvoke", "FetchEditorObjectCustomParamBinaryKeys", int32_t(StrZeroTrmt)>;
using FetchEditorObjectCustomParamBinaryDataCallback =
    NativeCallback<"InspectInvoke", "FetchEditorObjectCustomParamBinaryData", int32_t(StrZeroTrmt, int32_t)>;
using FetchEditorObjectCustomShotcutPairsCallback =
    NativeCallback<"InspectInvoke", "FetchEditorObjectCustomShotcutPairs", int32_t(StrZeroTrmt)>;
using FetchEditorObjectCoactionWorkingTagsCallback =
    NativeCallback<"InspectInvoke", "FetchEditorObjectCoactionWorkingTags", int32_t(StrZeroTrmt)>;

// Process callbacks: focus, pause, and the critical messages (title, content) through which
// fatal reports reach the module while calls are open.
using OnApplicationFocusCallback = NativeCallback<"SystemsInvoke", "OnApplicationFocus", void(NativeBool)>;
using OnApplicationPauseCallback = NativeCallback<"SystemsInvoke", "OnApplicationPause", void(NativeBool)>;
using OnCriticalMessageCallback = NativeCallback<"SystemsInvoke", "OnCriticalMessage", void(StrZeroTrmt, StrZeroTrmt)>;

// URL responses, each with the request's handle first and its context pointer last; contentTotal
// is the low 32 bits of the total. Terminate: result type, result name, result text. Confirm: the
// one-byte fetch-content flag, read and written by the module. Content: one block of the host's
// buffer; the result is the number of bytes the module consumed.
using OnNetworkUrlResponceTerminateCallback =
    NativeCallback<"SystemsInvoke", "OnNetworkUrlResponceTerminate",
                   void(StrZeroTrmt, int32_t, StrZeroTrmt, StrZeroTrmt, int32_t, void*)>;
using OnNetworkUrlResponceHeaderCallback =
    NativeCallback<"SystemsInvoke", "OnNetworkUrlResponceHeader", void(StrZeroTrmt, StrZeroTrmt, StrZeroTrmt, void*)>;
using OnNetworkUrlResponceConfirmCallback =
    NativeCallback<"SystemsInvoke", "OnNetworkUrlResponceConfirm", void(StrZeroTrmt, int32_t, NativeBool*, void*)>;
using OnNetworkUrlResponceContentCallback =
    NativeCallback<"SystemsInvoke", "OnNetworkUrlResponceContent", int32_t(StrZeroTrmt, StrBuff, int32_t, void*)>;

// The list: every callback above, once.
template <class... Callbacks>
struct CallbackList {
    static constexpr std::size_t size = sizeof...(Callbacks);
};
using NativeCallbacks = CallbackList<
    OnWidgetEventCallback, OnExpectUnresolvableFileDataCallback, OnExpectUnresolvableBundleDependencesCallback,
    OnExpectUnresolvableAssetHandleCallback, OnExpectUnresolvableAssetBundleLocationCallback,
    OnExpectUnresolvableAssetRedirectionCallback, OnAssemblyUnknownShortcutCallback, ExternalFetchSystemStatusCallback,
    ExternalOnSignValidateLoginCallback, FetchCurrentDebugCoreStatCallback, FetchCurrentDebugCallDescriptionCallback,
    FetchGlobalTracedStackCallback, FetchCurrentActivingVelkCoroutinesCallback, FetchCurrentActivingVelkSpacesCallback,
    FetchEditorObjectCustomParamBinaryKeysCallback, FetchEditorObjectCustomParamBinaryDataCallback,
    FetchEditorObjectCustomShotcutPairsCallback, FetchEditorObjectCoactionWorkingTagsCallback, OnApplicationFocusCallback,
    OnApplicationPauseCallback, OnCriticalMessageCallback, OnNetworkUrlResponceTerminateCallback,
    OnNetworkUrlResponceHeaderCallback, OnNetworkUrlResponceConfirmCallback, OnNetworkUrlResponceContentCallback>;
static_assert(NativeCallbacks::size == 25);

} // namespace InterfaceRegister
