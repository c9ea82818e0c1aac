#pragma once

// The system object: NativeImplement::SystemInvoke::InterfaceSystem implements the system calls
// (InterfaceRegister::ExpSystem) and the stored preferences (InterfaceRegister::ExpPreference),
// and is the object that the URL requests' family joins. The launcher makes one and registers it
// for its families, in the order system, network, preferences:
//   auto system = std::make_shared<NativeImplement::SystemInvoke::InterfaceSystem>();
//   InterfaceRegister::ExpSystem::RegisterInterfaceInvoke(system);
//   InterfaceRegister::ExpNetwork::RegisterInterfaceInvoke(system);
//   InterfaceRegister::ExpPreference::RegisterInterfaceInvoke(system);

#include "host/entry_point.h"
#include "host/interface_register.h"
#include "platform/engine/component.h"
#include "services/interface_network.h"

#include <string_view>

namespace InterfaceRegister {

// "NativeInterface.SystemsInvoke." + name, in slot order:
//   ExitApplicationAsCode         plants a hidden, never-saved, persistent root with an
//                                 ApplicationExiter; from the next frame the exiter force-stops the
//                                 game system and quits with the code
//   OpenUrlInBrowser              the address to the engine's URL opening (recorded; no shell); a
//                                 null address is refused
//   DiconnectNativeModuleAsError  enters terminate mode once: "Enter Terminate Mode: {0}" as a red
//                                 fatal line and an engine error; later calls change nothing
//   SlientLog                     the text to the engine log as information when isLogEditor is set
//   GetLastestObjectError         the host's last-error text (not cleared); Zero when none
//   GarbageCollectionForceCollect the unused-asset sweep, then a full garbage collection
//   ForceRoutineAsyncSystem       one pass of the asset manager, then of the input/output manager
//   TemporaryStringForInterface   the text copied into a per-update buffer; Zero for empty or null
struct ExpSystem : EntryFamily<ExpSystem> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void ExitApplicationAsCode(int32_t resultCode) = 0;
        virtual void OpenUrlInBrowser(StrZeroTrmt url) = 0;
        virtual void DiconnectNativeModuleAsError(StrZeroTrmt errorHint) = 0;
        virtual void SlientLog(StrZeroTrmt content, NativeBool isLogEditor) = 0;
        virtual StrBuff GetLastestObjectError() = 0;
        virtual void GarbageCollectionForceCollect() = 0;
        virtual void ForceRoutineAsyncSystem() = 0;
        virtual StrBuff TemporaryStringForInterface(StrZeroTrmt content) = 0;
    };

    static constexpr std::string_view group = "SystemsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ExitApplicationAsCode),
            NH_ENTRY(OpenUrlInBrowser),
            NH_ENTRY(DiconnectNativeModuleAsError),
            NH_ENTRY(SlientLog),
            NH_ENTRY(GetLastestObjectError),
            NH_ENTRY(GarbageCollectionForceCollect),
            NH_ENTRY(ForceRoutineAsyncSystem),
            NH_ENTRY(TemporaryStringForInterface),
        };
        return table;
    }
};

// The stored preferences (engine::Preferences), "NativeInterface.SystemsInvoke." + name, in slot
// order. Keys are texts used as they are; a null key fails the entry point (reported). A getter
// answers false and writes nothing for an absent key; a key holding another kind of value reads as
// that kind's default (0, 0.0, the empty text). Buffers are stored as their Base64 text, so
// PreferenceGetString of a buffer's key gives the Base64 text and PreferenceGetBuffer decodes any
// text entry (a text that is not Base64 fails, reported). A null text stores the empty text; a
// null buffer is refused. PreferenceSave writes the store now; a failed save is reported and the
// changes stay for the next save.
struct ExpPreference : EntryFamily<ExpPreference> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual void PreferenceDeleteAll() = 0;
        virtual void PreferenceSave() = 0;
        virtual NativeBool PreferenceHasKey(StrZeroTrmt key) = 0;
        virtual void PreferenceDeleteKey(StrZeroTrmt key) = 0;
        virtual NativeBool PreferenceGetFloat(StrZeroTrmt key, TypeRef<float> valueOut) = 0;
        virtual void PreferenceSetFloat(StrZeroTrmt key, float value) = 0;
        virtual NativeBool PreferenceGetInteger(StrZeroTrmt key, TypeRef<int32_t> valueOut) = 0;
        virtual void PreferenceSetInteger(StrZeroTrmt key, int32_t value) = 0;
        virtual NativeBool PreferenceGetString(StrZeroTrmt key, TypeRef<StrBuff> valueOut) = 0;
        virtual void PreferenceSetString(StrZeroTrmt key, StrZeroTrmt value) = 0;
        virtual NativeBool PreferenceGetBuffer(StrZeroTrmt key, TypeRef<StrBuff> valueOut) = 0;
        virtual void PreferenceSetBuffer(StrZeroTrmt key, StrBuff value) = 0;
    };

    static constexpr std::string_view group = "SystemsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(PreferenceDeleteAll),
            NH_ENTRY(PreferenceSave),
            NH_ENTRY(PreferenceHasKey),
            NH_ENTRY(PreferenceDeleteKey),
            NH_ENTRY(PreferenceGetFloat),
            NH_ENTRY(PreferenceSetFloat),
            NH_ENTRY(PreferenceGetInteger),
            NH_ENTRY(PreferenceSetInteger),
            NH_ENTRY(PreferenceGetString),
            NH_ENTRY(PreferenceSetString),
            NH_ENTRY(PreferenceGetBuffer),
            NH_ENTRY(PreferenceSetBuffer),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::SystemInvoke {

// Quits the application on behalf of the native module. On every frame from the one after it
// was planted: Launcher::TerminateGameSystemForce(false) (the native terminate runs at most once
// per start, however many exiters run), then engine::Application::quit(resultCode).
class ApplicationExiter : public engine::Behaviour {
    ENGINE_OBJECT(ApplicationExiter)
public:
    static constexpr std::string_view GameObjectKey = "ApplicationExiter";

    int32_t resultCode = 0;

    void update() override;
};

// The system object; no state of its own. Main thread only.
class InterfaceSystem : public InterfaceRegister::ExpSystem::Implement,
                        public InterfaceRegister::ExpNetwork::Implement,
                        public InterfaceRegister::ExpPreference::Implement,
                        public InterfaceRegister::BoundaryTypes {
public:
    // System calls.
    void ExitApplicationAsCode(int32_t resultCode) override;
    void OpenUrlInBrowser(StrZeroTrmt url) override;
    void DiconnectNativeModuleAsError(StrZeroTrmt errorHint) override;
    void SlientLog(StrZeroTrmt content, NativeBool isLogEditor) override;
    StrBuff GetLastestObjectError() override;
    void GarbageCollectionForceCollect() override;
    void ForceRoutineAsyncSystem() override;
    StrBuff TemporaryStringForInterface(StrZeroTrmt content) override;

    // URL requests (services/interface_network.cpp).
    StrBuff NetworkUrlProgress(StrZeroTrmt url, StrBuff postHederList, StrBuff postData, NativeBool fetchHeader,
                               NativeBool fetchContentDefault, int64_t contentOffset, int64_t contentLimit,
                               int32_t timeoutMSEL, void* contextPtr) override;
    NativeBool NetworkUrlCancel(StrZeroTrmt networkHandle) override;
    NativeBool NetworkUrlFetchStatus(StrZeroTrmt networkHandle, TypeRef<StrBuff> infoOutput) override;

    // Stored preferences.
    void PreferenceDeleteAll() override;
    void PreferenceSave() override;
    NativeBool PreferenceHasKey(StrZeroTrmt key) override;
    void PreferenceDeleteKey(StrZeroTrmt key) override;
    NativeBool PreferenceGetFloat(StrZeroTrmt key, TypeRef<float> valueOut) override;
    void PreferenceSetFloat(StrZeroTrmt key, float value) override;
    NativeBool PreferenceGetInteger(StrZeroTrmt key, TypeRef<int32_t> valueOut) override;
    void PreferenceSetInteger(StrZeroTrmt key, int32_t value) override;
    NativeBool PreferenceGetString(StrZeroTrmt key, TypeRef<StrBuff> valueOut) override;
    void PreferenceSetString(StrZeroTrmt key, StrZeroTrmt value) override;
    NativeBool PreferenceGetBuffer(StrZeroTrmt key, TypeRef<StrBuff> valueOut) override;
    void PreferenceSetBuffer(StrZeroTrmt key, StrBuff value) override;
};

} // namespace NativeImplement::SystemInvoke
