#include "host/launcher.h"

#include "assets/native_asset_manager.h"
#include "host/base_config.h"
#include "host/entry_point.h"
#include "host/gui_invoke.h"
#include "host/interface_utility.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_status.h"
#include "host/main_config.h"
#include "host/main_entry.h"
#include "objects/native_ui_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/event_system.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "services/native_io_manager.h"

#include <fmt/format.h>

#include <any>
#include <map>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace Launcher {

// The implementation objects of one registration pass: each made once, on first use.
class ImplementationObjects {
public:
    template <class T>
    std::shared_ptr<T> ensure() {
        auto& slot = m_objects[std::type_index(typeid(T))];
        if (!slot.has_value())
            slot = std::make_shared<T>();
        return std::any_cast<std::shared_ptr<T>>(slot);
    }

private:
    std::map<std::type_index, std::any> m_objects;
};

namespace {

LaunchConfigStatus s_launchStatus;
bool s_bundleUnloadRelative = false;
std::string s_bundleEntryNameForcePrefix;

// The 27 families, in their fixed order. Each later subsystem puts its rows in their place.
const std::vector<FamilyRegistration> kDefaultRegistrations = {
    // 1-5 AssetsInvoke: ExpAssetBundle, ExpAsyncBundle, ExpAssetNative, ExpAssetFetch, ExpAssetModify
    //     (one NativeImplement::AssetsInvoke::InterfaceAssets).
    // 6 ExternalInvoke: ExpExternal (NativeImplement::ExternalInvoke::InterfaceExternal).
    {"ExpGUI",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpGUI::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::GUIInvoke::InterfaceGUI>());
     }},
    // 8 HeuristicInvoke: ExpHeuristic (NativeImplement::HeuristicInvoke::InterfaceHeuristic).
    // 9 InspectInvoke: ExpInspect (NativeImplement::InspectInvoke::InterfaceInspect).
    // 10 LinearInvoke: ExpLinear (NativeImplement::LinearInvoke::InterfaceLinear).
    // 11-16 ObjectsInvoke: ExpCommonObjectDetail, ExpCommonObjectModify, ExpCommonObjectCreate,
    //     ExpCanvasObjectDetail, ExpCanvasObjectModify, ExpCanvasObjectCreate (the fetch, modify and
    //     create objects, all three made, in that order, before row 11).
    // 17-22 ObjectsInvoke: ExpExtendedGlobalObjectFunctions, ExpExtraObjectOperate,
    //     ExpExtendedCommonObjectDetail, ExpExtendedCommonObjectModify, ExpExtendedCanvasObjectDetail,
    //     ExpExtendedCanvasObjectModify (one NativeImplement::ObjectsInvoke::InterfaceExtendedObject).
    // 23 ReflectionInvoke: ExpAssembly (NativeImplement::ReflectionInvoke::InterfaceReflection).
    // 24 SettingsInvoke: ExpSettings (NativeImplement::SettingsInvoke::InterfaceSettings).
    // 25-27 SystemsInvoke: ExpSystem, ExpNetwork, ExpPreference
    //     (one NativeImplement::SystemInvoke::InterfaceSystem).
};

std::span<const FamilyRegistration> s_registrations = kDefaultRegistrations;

constexpr engine::Color kRed = engine::Color::red();

} // namespace

const LaunchConfigStatus& launchStatus() { return s_launchStatus; }
const NativeLaunchInterfaces& runningInterfaces() { return s_launchStatus.runningInterfaces; }
LauncherInterface::MainConfig* mainConfig() { return s_launchStatus.runningInterfaces.mainConfig.get(); }

bool traceExpectionLog() { return LauncherInterface::MainConfig::traceSwitch(); }
void setTraceExpectionLog(bool on) { LauncherInterface::MainConfig::setTraceSwitch(on); }
bool bundleUnloadRelative() { return s_bundleUnloadRelative; }
void setBundleUnloadRelative(bool on) { s_bundleUnloadRelative = on; }
const std::string& bundleEntryNameForcePrefix() { return s_bundleEntryNameForcePrefix; }
void setBundleEntryNameForcePrefix(std::string prefix) { s_bundleEntryNameForcePrefix = std::move(prefix); }

std::string privateDataPath() {
    const std::string& dataPath = engine::Application::dataPath();
    LauncherInterface::MainConfig* config = mainConfig();
    if (config != nullptr && config->isEnbaleEditorMode()) {
        constexpr std::string_view kAssets = "/Assets";
        if (dataPath.size() > kAssets.size() && std::string_view(dataPath).ends_with(kAssets))
            return dataPath.substr(0, dataPath.size() - kAssets.size());
        return dataPath;
    }
    if (config != nullptr && config->resourcePattern() == NativeResourcePattern::Android)
        return fmt::format("jar:file://{0}!/assets", dataPath);
    return dataPath;
}

std::span<const FamilyRegistration> familyRegistrations() { return s_registrations; }

std::span<const FamilyRegistration> setFamilyRegistrations(std::span<const FamilyRegistration> table) {
    auto previous = s_registrations;
    s_registrations = table.empty() ? std::span<const FamilyRegistration>(kDefaultRegistrations) : table;
    return previous;
}

void InitialGameSystem(std::shared_ptr<LauncherInterface::MainConfig> config,
                       std::shared_ptr<LauncherInterface::ExternalKits> externalKits,
                       std::shared_ptr<LauncherInterface::ThirdPartyModel> thirdPartyModel) {
    if (s_launchStatus.isInitialed)
        throw std::logic_error("Launcher Already Initialed");
    if (!config)
        throw std::logic_error("MainConfig Not Exist");

    GUIManager::InitialInstance();
    NativeInterface::BaseConfig::RegisterMainFunctions(config);
    s_launchStatus.runningInterfaces = {config, std::move(externalKits), std::move(thirdPartyModel)};

    if (engine::EventSystem::current() == nullptr) {
        engine::Node& node = engine::Node::create("EventSystem");
        node.addComponent<engine::EventSystem>();
        if (auto* input = node.addComponent<engine::StandaloneInputModule>())
            input->setForceModuleActive(true);
    }

    NativeAssetManager::InitialInstance();
    NativeUIManager::InitialInstance();
    NativeIOManager::InitialInstance();

    s_launchStatus.isInitialed = true;

    const bool gateBefore = InterfaceRegister::InterfaceStatus::methodActive();
    InterfaceRegister::InterfaceStatus::setMethodActive(true);
    try {
        ImplementationObjects objects;
        for (const FamilyRegistration& row : s_registrations)
            row.registerFamily(objects);
        // Families added after the host's own (test builds add a probe family this way).
        InterfaceRegister::registerExtraFamilies();
    } catch (...) {
        GUIFatal::create(fmt::format("Register Interface Invoke Failed: {0}",
                                     InterfaceUtility::describe(std::current_exception()).message),
                         kRed);
        s_launchStatus.isInitialed = false;
    }
    InterfaceRegister::InterfaceStatus::setMethodActive(gateBefore);

    // FIXME: BundleFetcher::overwriteFetchersToDefaultSetting() installs the twelve bundle-backed
    // asset fetchers here, once the asset pipeline has them.

    NativeImplement::MainEntry::setContextMode(config->launchMode().contextMode);
    NativeImplement::MainEntry::InitialInterface();
}

bool checkInitialedForStart(std::optional<std::string>& errorDesc) {
    if (!s_launchStatus.isInitialed) {
        errorDesc = "Interface Initial Failed Or Launch Config Not Set!";
        return false;
    }
    return checkLaunchConfig(s_launchStatus.runningInterfaces, errorDesc);
}

bool checkLaunchConfig(const NativeLaunchInterfaces& config, std::optional<std::string>& errorDesc) {
    errorDesc.reset();
    if (!config.mainConfig) {
        errorDesc = "Native Main Function Method Not Defined";
        return false;
    }
    if (!config.externalKits)
        errorDesc = "External Kits Not Set";
    if (!config.thirdPartyModel)
        errorDesc = "Third party model not set";
    return true;
}

void closeLauncherStatus() { s_launchStatus.isInitialed = false; }

void TerminateGameSystemForce(bool recycled) {
    if (!NativeImplement::MainEntry::TerminateInterface()) {
        if (LauncherInterface::MainConfig* config = mainConfig())
            config->CallInterfaceTerminate(recycled);
    }
    s_launchStatus.isInitialed = false;
}

void ShowFatalMessage(std::string_view title, std::string_view content, std::string_view) {
    GUIFatal::create(fmt::format("[ASSERT]{0}:{1}", title, content), kRed);
    // The native module may answer the critical message with another fatal message; that one is
    // shown but not passed on, or the two sides would call each other without end.
    static thread_local bool t_passingOn = false;
    NativeInterface::MainFunctions* config = NativeInterface::BaseConfig::mainFunctions();
    if (config == nullptr || t_passingOn)
        return;
    t_passingOn = true;
    try {
        config->onFatalMessage(title, content);
    } catch (...) {
        t_passingOn = false;
        throw;
    }
    t_passingOn = false;
}

void resetForTesting() {
    s_launchStatus = {};
    s_bundleUnloadRelative = false;
    s_bundleEntryNameForcePrefix.clear();
    s_registrations = kDefaultRegistrations;
    setTraceExpectionLog(false);
}

} // namespace Launcher
