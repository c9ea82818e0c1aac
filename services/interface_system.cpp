/*
 * Carries out the native module's system calls and its reads and writes of stored preferences. A
 * system call converts its incoming text and hands the work to the engine, the GUI, or the asset
 * and input/output managers; exiting is the one step put off, to a component whose update does the
 * stopping. Every preference call that takes a key checks it through requireKey before the store
 * is touched, and the four getters share getPreference. Refused arguments leave as exceptions, not
 * as return values.
 */
#include "services/interface_system.h"

#include "assets/native_asset_manager.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "host/native_utility.h"
#include "host/run_watch.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/preferences.h"
#include "services/native_io_manager.h"
#include "util/base64.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace NativeImplement::SystemInvoke {

namespace {

using InterfaceRegisterUtility::mallocBuff;
using InterfaceRegisterUtility::ToString;
using engine::Preferences;

// A key is used as it is: bytes that are not UTF-8 are refused, not folded into another key.
std::string requireKey(InterfaceRegister::StrZeroTrmt key) {
    // This check has to come before the view is made, because building a string_view from a
    // pointer reads up to the terminating zero.
    if (key.ptr == nullptr)
        throw std::invalid_argument("The preference key is null");
    const std::string_view bytes(key.ptr);
    if (!InterfaceRegisterUtility::detail::isWellFormedUtf8(bytes))
        throw std::invalid_argument("The preference key is not valid UTF-8");
    return std::string(bytes);
}

// The getters: false for an absent key; otherwise the value that read gives (a text, or a value
// for the slot itself) goes to the out slot, and true. A read that fails writes nothing.
template <class T, class Read>
InterfaceRegister::NativeBool getPreference(InterfaceRegister::StrZeroTrmt key, InterfaceRegister::TypeRef<T> valueOut,
                                            Read read) {
    const std::string name = requireKey(key);
    // Asking first keeps a stored default apart from an absent key: a stored 0 gives true and
    // writes 0, an absent key gives false and leaves the slot alone.
    if (!Preferences::hasKey(name))
        return false;
    // The read runs before the collector and the slot are involved, so an exception from it, such
    // as a failed Base64 decode, passes out with the slot untouched.
    auto got = read(name);
    NativeUtility::ValueRefBindCollector collector;
    // The type that the read returns picks the branch, not T. PreferenceGetString and
    // PreferenceGetBuffer both have a StrBuff slot, but the first reads a std::string that src
    // still has to convert, while the second already holds a finished StrBuff and goes through
    // solo like the numbers.
    if constexpr (std::is_same_v<decltype(got), std::string>) {
        auto value = NativeUtility::src(collector, valueOut);
        value.binded = std::move(got);
        collector.commitAllRegistered();
    } else {
        auto value = NativeUtility::solo(collector, valueOut);
        value.binded = got;
        collector.commitAllRegistered();
    }
    return true;
}

} // namespace

// ApplicationExiter.

void ApplicationExiter::update() {
    // The game system is stopped before the quit is requested, so its termination does not depend
    // on how the engine shuts down.
    Launcher::TerminateGameSystemForce(false);
    engine::Application::quit(resultCode);
}

// System calls.

void InterfaceSystem::ExitApplicationAsCode(int32_t resultCode) {
    engine::Node& root =
        UnityExtendUtility::AddRootGameObject(std::string(ApplicationExiter::GameObjectKey), engine::HideFlags::HideAndDontSave, true);
    // The code is only stored here. The native module is still inside this call, so stopping the
    // game system is left to the exiter's update, after the call has returned.
    UnityExtendUtility::EnsureComponent<ApplicationExiter>(root).resultCode = resultCode;
}

void InterfaceSystem::OpenUrlInBrowser(StrZeroTrmt url) {
    // ToString yields no value for a null text, which is what the check below refuses.
    std::optional<std::string> address = ToString(url);
    if (!address)
        throw std::invalid_argument("The address to open is null");
    engine::Application::openURL(std::move(*address));
}

void InterfaceSystem::DiconnectNativeModuleAsError(StrZeroTrmt errorHint) {
    if (GUIManager::terminateMode())
        return;
    // A hint of "lost" gives "Enter Terminate Mode: lost"; a null hint leaves nothing after the
    // colon and space.
    const std::string text = fmt::format("Enter Terminate Mode: {0}", ToString(errorHint).value_or(""));
    RunWatch::note(RunWatch::Event::InterfaceFailure, text);
    // The mode is set before the fatal line and the engine error, so a call that came back here
    // while they are being shown would return at the first check.
    GUIManager::setTerminateMode(true);
    GUIFatal::create(text, engine::Color::red());
    engine::Log::error(text);
}

void InterfaceSystem::SlientLog(StrZeroTrmt content, NativeBool isLogEditor) {
    // With the flag clear the text is not even converted; with it set, a null text is logged as an
    // empty one.
    if (isLogEditor)
        engine::Log::info(ToString(content).value_or(""));
}

InterfaceSystem::StrBuff InterfaceSystem::GetLastestObjectError() {
    // Only the asset manager's error is consulted. Its text is copied into a buffer, so the caller
    // does not hold a reference to the manager's own string.
    const std::optional<std::string>& error = NativeAssetManager::lastError();
    return error ? mallocBuff(*error) : StrBuff::Zero;
}

void InterfaceSystem::GarbageCollectionForceCollect() {
    engine::Application::unloadUnusedAssets();
    engine::Application::collectGarbage();
}

void InterfaceSystem::ForceRoutineAsyncSystem() {
    NativeAssetManager::doUpdate();
    NativeIOManager::doUpdate();
}

InterfaceSystem::StrBuff InterfaceSystem::TemporaryStringForInterface(StrZeroTrmt content) {
    // The raw pointer goes straight to mallocBuff, without the ToString step that the other text
    // calls use.
    return mallocBuff(content.ptr);
}

// Stored preferences.

void InterfaceSystem::PreferenceDeleteAll() { Preferences::deleteAll(); }
void InterfaceSystem::PreferenceSave() { Preferences::save(); }
InterfaceSystem::NativeBool InterfaceSystem::PreferenceHasKey(StrZeroTrmt key) { return Preferences::hasKey(requireKey(key)); }
void InterfaceSystem::PreferenceDeleteKey(StrZeroTrmt key) { Preferences::deleteKey(requireKey(key)); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetFloat(StrZeroTrmt key, TypeRef<float> valueOut) {
    return getPreference(key, valueOut, [](const std::string& name) { return Preferences::getFloat(name); });
}

void InterfaceSystem::PreferenceSetFloat(StrZeroTrmt key, float value) { Preferences::setFloat(requireKey(key), value); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetInteger(StrZeroTrmt key, TypeRef<int32_t> valueOut) {
    return getPreference(key, valueOut, [](const std::string& name) { return Preferences::getInt(name); });
}

void InterfaceSystem::PreferenceSetInteger(StrZeroTrmt key, int32_t value) { Preferences::setInt(requireKey(key), value); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetString(StrZeroTrmt key, TypeRef<StrBuff> valueOut) {
    return getPreference(key, valueOut, [](const std::string& name) { return Preferences::getString(name); });
}

void InterfaceSystem::PreferenceSetString(StrZeroTrmt key, StrZeroTrmt value) {
    // A null value does not remove the key: the empty text is stored under it, and
    // PreferenceHasKey then answers true.
    Preferences::setString(requireKey(key), ToString(value).value_or(""));
}

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetBuffer(StrZeroTrmt key, TypeRef<StrBuff> valueOut) {
    return getPreference(key, valueOut, [](const std::string& name) {
        // Decoding comes before the buffer is made, so a text that fails to decode allocates
        // nothing for the caller.
        return InterfaceRegisterUtility::mallocFromBuff(Base64::decode(Preferences::getString(name)));
    });
}

void InterfaceSystem::PreferenceSetBuffer(StrZeroTrmt key, StrBuff value) {
    // Key and buffer are both checked before anything is stored, so a refused call leaves the
    // earlier value in place.
    const std::string name = requireKey(key);
    std::optional<std::vector<uint8_t>> bytes = InterfaceRegisterUtility::ToBuffer(value);
    if (!bytes)
        throw std::invalid_argument("The buffer to store is null");
    // Base64 lets arbitrary bytes, zeros included, live in a text entry: the bytes 1, 2, 3 are
    // stored as "AQID".
    Preferences::setString(name, Base64::encode(*bytes));
}

} // namespace NativeImplement::SystemInvoke

// Gives the exiter its engine type with Behaviour as the base. The full name is written out as
// text, so renaming the class or its namespace does not change it.
ENGINE_DEFINE_TYPE(NativeImplement::SystemInvoke::ApplicationExiter,
                   {.fullName = "NativeImplement.SystemInvoke.ApplicationExiter", .base = &engine::Behaviour::staticType})
