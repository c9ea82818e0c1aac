/*
 * Plays the module's side of the C interface for the host under test. The exported functions
 * forward to one shared FakeGame, which logs the calls, keeps the registered functions and runs
 * the test's hooks. Buffers passed to hold are copied and compared with the host's memory at the
 * start and end of each update and at terminate; a difference becomes a text in m_bufferFaults.
 * How long a buffer is watched is counted in productive updates, those that report a count above
 * 0.
 */
#include "tests/support/fake_game.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace nh::test {

// One object for the whole process, because the plain C function pointers carry no context that
// could name another.
FakeGame& FakeGame::instance() {
    static FakeGame s_instance;
    return s_instance;
}

// Replaces the contents but not the object, so references to instance() stay valid.
void FakeGame::reset() { *this = FakeGame(); }

// Clears the two call logs only; registrations, widget events and held buffers stay.
void FakeGame::forgetCalls() {
    m_calls.clear();
    m_lookups.clear();
}

void FakeGame::exportCallback(const std::string& name, NhFunction function) {
    if (function == nullptr)
        m_callbacks.erase(name);
    else
        m_callbacks[name] = function;
}

// In order of registration, repeated names included. RegisterInterfaceClear does not shorten this
// list, though find no longer sees the names.
std::vector<std::string> FakeGame::registeredNames() const {
    std::vector<std::string> names;
    names.reserve(m_registrations.size());
    for (const Registration& registration : m_registrations)
        names.push_back(registration.name);
    return names;
}

NhFunction FakeGame::find(std::string_view name) const {
    auto it = m_registered.find(name);
    return it == m_registered.end() ? nullptr : it->second;
}

// Throws with the name, so a test does not go on to call through a null pointer.
NhFunction FakeGame::require(std::string_view name) const {
    NhFunction function = find(name);
    if (function == nullptr)
        throw std::runtime_error("fake game: no entry point is registered as " + std::string(name));
    return function;
}

namespace {
// Keeps a null text (nullopt) apart from an empty one.
std::optional<std::string> copyOf(NhStrZeroTrmt text) {
    return text.ptr != nullptr ? std::optional<std::string>(text.ptr) : std::nullopt;
}
} // namespace

NhBool FakeGame::recordWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                                   double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    FakeGame& game = instance();
    // The hook gets this local record rather than the stored one, so a nested event that grows the
    // log cannot invalidate it.
    const WidgetEvent event{copyOf(handleCode), widgetEventType, copyOf(changedString),
                            changedValue,        copyOf(messageCode), contextPtr};
    game.m_widgetEvents.push_back(event);
    if (game.onWidgetEvent)
        game.onWidgetEvent(game, event);
    return NH_TRUE;
}

// The caller must cast back to the exact signature of recordWidgetEvent before calling.
NhFunction FakeGame::widgetEventRecorder() const { return reinterpret_cast<NhFunction>(&recordWidgetEvent); }

void FakeGame::exportWidgetEventRecorder() {
    exportCallback("NativeInterface.EventsInvoke.OnWidgetEvent", widgetEventRecorder());
}

// Copies len + 1 bytes, so the byte after the text is watched too and must be readable. Empty and
// null buffers are not tracked.
void FakeGame::hold(NhStrBuff buffer) {
    if (buffer.len <= 0 || buffer.ptr == nullptr)
        return;
    HeldBuffer held;
    held.ptr = buffer.ptr;
    held.bytes.assign(buffer.ptr, static_cast<size_t>(buffer.len) + 1);
    // Outside an update (the initial call, or between calls) the next productive update is the
    // last one that the buffer must survive.
    held.validThrough = m_productiveUpdates + 1;
    // During an update its count is not known yet, so UnityInterfaceInvokeOnce settles
    // validThrough afterwards.
    held.pending = m_inUpdate;
    m_held.push_back(std::move(held));
}

void FakeGame::checkHeld(const char* moment) {
    // The update about to run, or running, is the next productive one if it reports a count.
    const int current = m_productiveUpdates + 1;
    // Expired buffers go before the comparison, because the host may have freed them. After 3
    // productive updates current is 4, so one valid through 3 is dropped unread.
    std::erase_if(m_held, [&](const HeldBuffer& held) { return !held.pending && held.validThrough < current; });
    for (HeldBuffer& held : m_held) {
        if (std::memcmp(held.ptr, held.bytes.data(), held.bytes.size()) == 0)
            continue;
        std::ostringstream fault;
        fault << "host buffer of " << held.bytes.size() - 1 << " bytes changed " << moment
              << " of productive update " << current << " (valid through " << held.validThrough << ")";
        m_bufferFaults.push_back(fault.str());
        // Takes the changed bytes as the new reference, so one change is reported once.
        held.bytes.assign(held.ptr, held.bytes.size());
    }
}

// The initialisers are positional: their order must follow the fields of NhModuleExports.
NhModuleExports FakeGame::exports() const {
    // Each forwards to the program's own module.
    return {
        [](const char* funcname, NhFunction functionImpl) {
            instance().RegisterInterfaceFunction(funcname, functionImpl);
        },
        [](const char* funcname) { return instance().ObtainNativeFunction(funcname); },
        []() { return instance().RegisterInterfaceClear(); },
        [](NhEmergencyCallback functionImpl) { instance().RegisterInterfaceEmergency(functionImpl); },
        [](int32_t modeType, NhStrZeroTrmt strModeParam) {
            return instance().UnityInterfaceInitial(modeType, strModeParam);
        },
        [](NhBool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
            return instance().UnityInterfaceInvokeOnce(mainUpdate, deltaTimeToSec, nativeUpdatedCount);
        },
        [](NhBool recycled) { return instance().UnityInterfaceTerminate(recycled); },
    };
}

void FakeGame::RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    // The host frees the name after the call: keep a copy.
    std::string name = funcname != nullptr ? funcname : "";
    m_registrations.push_back({name, functionImpl});
    m_registered[name] = functionImpl;
}

// The lookup is logged even when no callback is found.
NhFunction FakeGame::ObtainNativeFunction(const char* funcname) {
    std::string name = funcname != nullptr ? funcname : "";
    m_lookups.push_back(name);
    auto it = m_callbacks.find(name);
    return it == m_callbacks.end() ? nullptr : it->second;
}

NhBool FakeGame::RegisterInterfaceClear() {
    m_calls.push_back("RegisterInterfaceClear()");
    m_registered.clear();
    return NH_TRUE;
}

void FakeGame::RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) {
    m_calls.push_back("RegisterInterfaceEmergency()");
    m_emergency = functionImpl;
}

NhBool FakeGame::UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    std::ostringstream call;
    call << "UnityInterfaceInitial(" << modeType << "," << (strModeParam.ptr ? strModeParam.ptr : "null") << ")";
    m_calls.push_back(call.str());
    if (!onInitial)
        return NH_TRUE;
    return onInitial(*this, modeType, strModeParam.ptr) ? NH_TRUE : NH_FALSE;
}

NhBool FakeGame::UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
    std::ostringstream call;
    call << "UnityInterfaceInvokeOnce(" << int(mainUpdate) << "," << deltaTimeToSec << ")";
    m_calls.push_back(call.str());
    checkHeld("at the start");
    m_inUpdate = true;
    // Without a hook the update counts as productive.
    int32_t count = 1;
    const bool goOn = onUpdate ? onUpdate(*this, mainUpdate != 0, deltaTimeToSec, count) : true;
    m_inUpdate = false;
    checkHeld("at the end");
    // A buffer received in a productive update must survive the next one; one received in an
    // update without native updates must survive the next productive one.
    const int lastValid = m_productiveUpdates + (count > 0 ? 2 : 1);
    // With 4 productive updates so far, a buffer received now is valid through 6 if this update is
    // productive (the fifth), otherwise through 5.
    for (HeldBuffer& held : m_held) {
        if (held.pending) {
            held.validThrough = lastValid;
            held.pending = false;
        }
    }
    // Raised only after the second check and lastValid, which both count from the old value.
    if (count > 0)
        ++m_productiveUpdates;
    if (nativeUpdatedCount != nullptr)
        *nativeUpdatedCount = count;
    return goOn ? NH_TRUE : NH_FALSE;
}

NhBool FakeGame::UnityInterfaceTerminate(NhBool recycled) {
    m_calls.push_back("UnityInterfaceTerminate(" + std::to_string(int(recycled)) + ")");
    // Runs before the hook, so changes made during onTerminate are not compared.
    checkHeld("at terminate");
    const bool result = onTerminate ? onTerminate(*this, recycled != 0) : true;
    // The host may drop every buffer once the module has stopped.
    m_held.clear();
    return result ? NH_TRUE : NH_FALSE;
}

} // namespace nh::test
