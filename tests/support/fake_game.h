#pragma once

// The fake native module: a stand-in for libgame that sees only the public C header.
//
// It implements the seven exports, records what the host does with them (every registration,
// with its name copied, every export call and every callback looked up), lets a test script what
// the module does in its initial, update and terminate calls, calls registered entry points by
// their names, and checks the lifetime rule of host buffers: a buffer handed to hold() is re-read
// at the start and at the end of every update, and at terminate, for as long as the rule says it
// must stay valid; a changed byte is recorded in bufferFaults().
//
// The same sources are linked into test programs (FakeGame::instance(), exports() for the host's
// in-process table) and built as the shared library libgame.so (tests/support/fake_game_library.h
// loads it and hands out the library's own FakeGame). Everything runs on the caller's thread.

#include "host/native_abi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nh::test {

class FakeGame {
public:
    struct Registration {
        std::string name;
        NhFunction function = nullptr;
    };

    // What the module does in its calls. Each hook gets the module, so it can call entry points.
    // Without a hook, initial and terminate answer true and an update answers true with count 1.
    using InitialHook = std::function<bool(FakeGame& game, int32_t modeType, const char* strModeParam)>;
    using UpdateHook = std::function<bool(FakeGame& game, bool mainUpdate, float deltaTime, int32_t& count)>;
    using TerminateHook = std::function<bool(FakeGame& game, bool recycled)>;

    // The module of this program (the library has its own; see fake_game_library.h).
    static FakeGame& instance();

    virtual ~FakeGame() = default;
    FakeGame() = default;
    FakeGame(const FakeGame&) = default;
    FakeGame& operator=(const FakeGame&) = default;

    // Forgets records, hooks, exported callbacks, registrations and held buffers.
    void reset();

    // Scripting.
    InitialHook onInitial;
    UpdateHook onUpdate;
    TerminateHook onTerminate;
    // What ObtainNativeFunction answers for the name; a null function removes it.
    void exportCallback(const std::string& name, NhFunction function);
    template <class Fn>
    void exportCallback(const std::string& name, Fn* function) {
        exportCallback(name, reinterpret_cast<NhFunction>(function));
    }

    // Records.
    const std::vector<Registration>& registrations() const { return m_registrations; }
    std::vector<std::string> registeredNames() const;
    // Export calls other than registrations and lookups, e.g. "UnityInterfaceInitial(1,null)",
    // "UnityInterfaceInvokeOnce(1,0.5)", "UnityInterfaceTerminate(1)", "RegisterInterfaceClear()".
    const std::vector<std::string>& calls() const { return m_calls; }
    const std::vector<std::string>& lookups() const { return m_lookups; }
    // Forgets the calls and lookups recorded so far and keeps everything else (a process that
    // keeps one module for many runs, as a fuzzer does, would otherwise grow with every callback).
    void forgetCalls();
    NhEmergencyCallback emergency() const { return m_emergency; }
    int productiveUpdates() const { return m_productiveUpdates; }

    // Entry points, as the host registered them (the latest registration of a name holds;
    // RegisterInterfaceClear drops them all).
    NhFunction find(std::string_view name) const;
    // The entry point of signature Sig (for example NhStrBuff(NhStrZeroTrmt, int32_t)); throws
    // std::runtime_error when the name is not registered.
    template <class Sig>
    Sig* entry(std::string_view name) const {
        return reinterpret_cast<Sig*>(require(name));
    }
    template <class Sig, class... Args>
    auto call(std::string_view name, Args&&... args) const {
        return entry<Sig>(name)(std::forward<Args>(args)...);
    }

    // Widget events. exportWidgetEventRecorder exports a recorder as
    // "NativeInterface.EventsInvoke.OnWidgetEvent": it keeps every call (texts copied; null stays
    // null), then runs onWidgetEvent, if set, inside the callback, and answers true.
    struct WidgetEvent {
        std::optional<std::string> handle;
        int32_t type = 0;
        std::optional<std::string> text;
        double value = 0.0;
        std::optional<std::string> code;
        intptr_t context = 0;
        friend bool operator==(const WidgetEvent&, const WidgetEvent&) = default;
    };
    using WidgetEventHook = std::function<void(FakeGame& game, const WidgetEvent& event)>;
    WidgetEventHook onWidgetEvent;
    void exportWidgetEventRecorder();
    const std::vector<WidgetEvent>& widgetEvents() const { return m_widgetEvents; }

    // Host buffers. Copies the len bytes and the host's closing 0 byte and checks them from now on;
    // an empty buffer is ignored.
    void hold(NhStrBuff buffer);
    size_t heldBuffers() const { return m_held.size(); }
    const std::vector<std::string>& bufferFaults() const { return m_bufferFaults; }

    // The seven exports.
    NhModuleExports exports() const;
    void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl);
    NhFunction ObtainNativeFunction(const char* funcname);
    NhBool RegisterInterfaceClear();
    void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl);
    NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam);
    NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount);
    NhBool UnityInterfaceTerminate(NhBool recycled);

private:
    struct HeldBuffer {
        const char* ptr = nullptr;
        std::string bytes;   // The len bytes and the closing 0.
        int validThrough;    // The last productive update (1-based) during which it must stay valid.
        bool pending = true; // Received in the running update; validThrough is set at its end.
    };

    NhFunction require(std::string_view name) const;
    // The recorder of this module's own code (the library's, for the library's module), which
    // records into this module's instance().
    virtual NhFunction widgetEventRecorder() const;
    static NhBool recordWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                                    double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr);
    void checkHeld(const char* moment);

    std::vector<Registration> m_registrations;
    std::map<std::string, NhFunction, std::less<>> m_registered;
    std::map<std::string, NhFunction, std::less<>> m_callbacks;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_lookups;
    NhEmergencyCallback m_emergency = nullptr;

    std::vector<WidgetEvent> m_widgetEvents;
    std::vector<HeldBuffer> m_held;
    std::vector<std::string> m_bufferFaults;
    int m_productiveUpdates = 0;
    bool m_inUpdate = false;
};

} // namespace nh::test
