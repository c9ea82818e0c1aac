#include "services/interface_system.h"

#include "assets/native_asset_manager.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "host/native_utility.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/preferences.h"
#include "services/native_io_manager.h"
#include "util/base64.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeImplement::SystemInvoke {

namespace {

using InterfaceRegisterUtility::mallocBuff;
using InterfaceRegisterUtility::ToString;
using engine::Preferences;

std::string requireKey(InterfaceRegister::StrZeroTrmt key) {
    std::optional<std::string> text = ToString(key);
    if (!text)
        throw std::invalid_argument("The preference key is null");
    return std::move(*text);
}

} // namespace

// ApplicationExiter.

void ApplicationExiter::update() {
    Launcher::TerminateGameSystemForce(false);
    engine::Application::quit(resultCode);
}

// System calls.

void InterfaceSystem::ExitApplicationAsCode(int32_t resultCode) {
    engine::Node& root =
        UnityExtendUtility::AddRootGameObject(std::string(ApplicationExiter::GameObjectKey), engine::HideFlags::HideAndDontSave, true);
    UnityExtendUtility::EnsureComponent<ApplicationExiter>(root).resultCode = resultCode;
}

void InterfaceSystem::OpenUrlInBrowser(StrZeroTrmt url) {
    std::optional<std::string> address = ToString(url);
    if (!address)
        throw std::invalid_argument("The address to open is null");
    engine::Application::openURL(std::move(*address));
}

void InterfaceSystem::DiconnectNativeModuleAsError(StrZeroTrmt errorHint) {
    if (GUIManager::terminateMode())
        return;
    const std::string text = fmt::format("Enter Terminate Mode: {0}", ToString(errorHint).value_or(""));
    GUIManager::setTerminateMode(true);
    GUIFatal::create(text, engine::Color::red());
    engine::Log::error(text);
}

void InterfaceSystem::SlientLog(StrZeroTrmt content, NativeBool isLogEditor) {
    if (isLogEditor)
        engine::Log::info(ToString(content).value_or(""));
}

InterfaceSystem::StrBuff InterfaceSystem::GetLastestObjectError() {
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
    return mallocBuff(content.ptr);
}

// Stored preferences.

void InterfaceSystem::PreferenceDeleteAll() { Preferences::deleteAll(); }
void InterfaceSystem::PreferenceSave() { Preferences::save(); }
InterfaceSystem::NativeBool InterfaceSystem::PreferenceHasKey(StrZeroTrmt key) { return Preferences::hasKey(requireKey(key)); }
void InterfaceSystem::PreferenceDeleteKey(StrZeroTrmt key) { Preferences::deleteKey(requireKey(key)); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetFloat(StrZeroTrmt key, TypeRef<float> valueOut) {
    const std::string name = requireKey(key);
    if (!Preferences::hasKey(name))
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::solo(collector, valueOut);
    value.binded = Preferences::getFloat(name);
    collector.commitAllRegistered();
    return true;
}

void InterfaceSystem::PreferenceSetFloat(StrZeroTrmt key, float value) { Preferences::setFloat(requireKey(key), value); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetInteger(StrZeroTrmt key, TypeRef<int32_t> valueOut) {
    const std::string name = requireKey(key);
    if (!Preferences::hasKey(name))
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::solo(collector, valueOut);
    value.binded = Preferences::getInt(name);
    collector.commitAllRegistered();
    return true;
}

void InterfaceSystem::PreferenceSetInteger(StrZeroTrmt key, int32_t value) { Preferences::setInt(requireKey(key), value); }

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetString(StrZeroTrmt key, TypeRef<StrBuff> valueOut) {
    const std::string name = requireKey(key);
    if (!Preferences::hasKey(name))
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::src(collector, valueOut);
    value.binded = Preferences::getString(name);
    collector.commitAllRegistered();
    return true;
}

void InterfaceSystem::PreferenceSetString(StrZeroTrmt key, StrZeroTrmt value) {
    Preferences::setString(requireKey(key), ToString(value).value_or(""));
}

InterfaceSystem::NativeBool InterfaceSystem::PreferenceGetBuffer(StrZeroTrmt key, TypeRef<StrBuff> valueOut) {
    const std::string name = requireKey(key);
    if (!Preferences::hasKey(name))
        return false;
    const std::vector<uint8_t> bytes = Base64::decode(Preferences::getString(name));
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::solo(collector, valueOut);
    value.binded = InterfaceRegisterUtility::mallocFromBuff(bytes);
    collector.commitAllRegistered();
    return true;
}

void InterfaceSystem::PreferenceSetBuffer(StrZeroTrmt key, StrBuff value) {
    const std::string name = requireKey(key);
    std::optional<std::vector<uint8_t>> bytes = InterfaceRegisterUtility::ToBuffer(value);
    if (!bytes)
        throw std::invalid_argument("The buffer to store is null");
    Preferences::setString(name, Base64::encode(*bytes));
}

} // namespace NativeImplement::SystemInvoke

ENGINE_DEFINE_TYPE(NativeImplement::SystemInvoke::ApplicationExiter,
                   {.fullName = "NativeImplement.SystemInvoke.ApplicationExiter", .base = &engine::Behaviour::staticType})
