/*
 * Brings the launcher up from the scene component and reports what goes wrong on the fatal
 * overlay. Main::awake runs its self-check, applies the display settings and hands an
 * InitialConfig to initialLauncher, which checks shaders and resources, makes the native module
 * and passes the host objects to Launcher::InitialGameSystem. Failures are caught at two levels:
 * initialLauncher guards the creation and start of the host, and awake catches what escapes from
 * the steps before that. EmergencyInterface is the way back from the module, and it moves its
 * report to the main thread when called elsewhere.
 */
#include "launch/launch_main.h"

#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_register_utility.h"
#include "host/interface_utility.h"
#include "host/native_coroutine.h"
#include "host/run_watch.h"
#include "launch/launcher.h"
#include "models/instance_third_party_model.h"
#include "objects/custom_pending.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "services/application_extenal_interface.h"

#include <fmt/format.h>

#include <thread>

namespace {

constexpr engine::Color kRed = engine::Color::red();
constexpr engine::Color kYellow = engine::Color::yellow();

NativeLauncherUtilities::ModuleSource s_moduleSource;
// Starts as the thread that runs static initialisation; initialLauncher replaces it with its own
// thread. EmergencyInterface compares against it.
std::thread::id s_mainThread = std::this_thread::get_id();

// Turns an exception into an empty value. Without this, the static in requiredShaderTable would
// stay uninitialised after a throw and each later call would try the build again.
std::optional<ExtendedComponentSettings::RequiredShaders> buildRequiredShaders() noexcept {
    try {
        return ExtendedComponentSettings::checkRequiredShaders(true);
    } catch (...) {
        return std::nullopt;
    }
}

// Gives write access, so initialLauncher can fill in a table whose first build failed;
// requiredShaders then shows the same object.
std::optional<ExtendedComponentSettings::RequiredShaders>& requiredShaderTable() {
    static std::optional<ExtendedComponentSettings::RequiredShaders> s_requiredShaders = buildRequiredShaders();
    return s_requiredShaders;
}

// The pattern may use {0} for the failure's type, {1} for its message and {2} for the stack trace.
// It is a run-time string, so a malformed pattern throws here instead of failing to compile.
std::string failureLine(std::string_view format, const std::exception_ptr& failure) {
    const InterfaceUtility::FailureText text = InterfaceUtility::describe(failure);
    return fmt::format(fmt::runtime(format), text.type, InterfaceUtility::what(failure), InterfaceUtility::stackTrace());
}

} // namespace

// Main.

bool Main::checkReflection() {
    const engine::MemberInfo* property =
        engine::findProperty(type(), "propertyChecker", engine::BindingFlags::AllInstance);
    if (property == nullptr) {
        GUIFatal::create("System Reflection Property Check Failed", kRed);
        return false;
    }
    if (!property->valueType().isAssignableTo(engine::typeOf<std::string>())) {
        GUIFatal::create("System Reflection Property Type Unmatched", kRed);
        return false;
    }
    return true;
}

engine::Routine Main::UpdateFrameRates(int32_t minVSyncCount) {
    // One above the current rate, so the first pass always sees a lower or equal bound to beat: at
    // 60 Hz this is 61, and reading 60 again gets past the skip test and sets a count.
    int32_t lowestRate = engine::checkedToInt32(engine::Screen::currentRefreshRate()) + 1;
    int32_t lastTarget = -1;
    const int32_t limitedCount = minVSyncCount > 1 ? minVSyncCount : 1;
    for (;;) {
        co_await engine::EndOfFrame{};
        // While vertical sync is off the routine changes nothing, and that includes a 0 it has set
        // itself. It resumes once something else raises the count.
        if (engine::QualitySettings::vSyncCount() < 1)
            continue;
        const int32_t rate = engine::checkedToInt32(engine::Screen::currentRefreshRate());
        const int32_t target = engine::Application::targetFrameRate();
        if (rate >= lowestRate && target == lastTarget)
            continue;
        if (rate < lowestRate)
            lowestRate = rate;
        lastTarget = target;
        // A negative target uses the count given at the start, but at least 1, and a target of 0
        // turns sync off. Otherwise the division is whole: a lowest rate of 60 with a target of 30
        // gives 2, with a target of 60 gives 1.
        const int32_t count = lastTarget < 0 ? limitedCount : lastTarget == 0 ? 0 : lowestRate / lastTarget;
        engine::QualitySettings::setVSyncCount(count);
    }
}

void Main::forceTerminateLauncher() { Launcher::TerminateGameSystemForce(true); }

void Main::awake() {
    if (!checkReflection()) {
        // This path returns before initialLauncher, which otherwise creates the overlay, so it is
        // created here for the line above to have a place.
        GUIManager::InitialInstance();
        return;
    }
    if (!enabled()) {
        GUILog::create("Native Launcher Is Disabled!", kYellow);
        GUIManager::InitialInstance();
        return;
    }
    try {
        engine::Application::setTargetFrameRate(targetFrameRate);
        if (shouldIncreaseVSyncCount)
            startRoutine(UpdateFrameRates(engine::QualitySettings::vSyncCount()));
        Launcher::setBundleEntryNameForcePrefix(bundleEntryPrefix);
        engine::Screen::setSleepTimeout(screenNeverSleep ? engine::Screen::kSleepNever
                                                         : engine::Screen::kSleepSystemSetting);
        InstanceMainConfig::InitialConfig initialConfig;
        initialConfig.resourceDirection.configRoot = redirectConfigPath;
        initialConfig.resourceDirection.scriptRoot = redirectScriptPath;
        initialConfig.resourceDirection.coreLaunchConfig = coreLaunchConfig;
        initialConfig.launchMode.contextMode = contextMode;
        NativeLauncherUtilities::initialLauncher(initialConfig);
    } catch (...) {
        GUIFatal::create(failureLine("Native Launcher {0}:{1}\n{2}!", std::current_exception()), kRed);
        GUIManager::InitialInstance();
    }
}

ENGINE_DEFINE_TYPE(Main, {.fullName = "Main", .base = &engine::Behaviour::staticType})

void Main::registerMembers(engine::MemberTable<Main>& table) {
    // The name must match the string in checkReflection; if they differ, awake stops before it
    // launches anything.
    table.property("propertyChecker", &Main::propertyChecker, engine::Access::Private);
}
ENGINE_DEFINE_MEMBERS(Main)

// NativeLauncherUtilities.

namespace NativeLauncherUtilities {

const std::optional<ExtendedComponentSettings::RequiredShaders>& requiredShaders() { return requiredShaderTable(); }

ModuleSource setModuleSource(ModuleSource source) { return std::exchange(s_moduleSource, std::move(source)); }

void initialLauncher(const InstanceMainConfig::InitialConfig& initialConfig) {
    s_mainThread = std::this_thread::get_id();
    auto& table = requiredShaderTable();
    if (!table) {
        GUIFatal::create("Extended component static initial failed!", kRed);
        // The second try stands outside the guard below, so if it throws again the exception
        // leaves this function and awake reports it.
        table = ExtendedComponentSettings::checkRequiredShaders(true);
    }
    std::optional<std::vector<std::string>> missing;
    if (!ExtendedComponentSettings::checkResourceIntegrity(missing, false)) {
        GUIFatal::create("Extended component resource check failed!", kRed);
        // The list may be unset even when the check fails, hence the empty default. Neither
        // outcome stops the launch.
        for (const std::string& line : missing.value_or(std::vector<std::string>{}))
            GUIFatal::create(line, kRed);
    }
    Launcher::setTraceExpectionLog(false);
    GUIManager::InitialInstance();

    try {
        NativeModule module = s_moduleSource ? s_moduleSource() : NativeModule::fromLibrary();
        auto mainConfig = std::make_shared<InstanceMainConfig>(initialConfig, std::move(module));
        auto bridge = std::make_shared<ApplicationExtenalInterface>();
        auto thirdPartyModel = std::make_shared<InstanceThirdPartyModel>();
        // Set before InitialGameSystem, so the configuration already carries the callback when the
        // host starts.
        mainConfig->NativeEmergencySet(&EmergencyInterface);
        Launcher::InitialGameSystem(mainConfig, bridge, thirdPartyModel);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Noted before the overlay line is built, so the failure is counted even if formatting
        // that line throws.
        RunWatch::note(RunWatch::Event::StartFailure, InterfaceUtility::what(failure));
        GUIFatal::create(fmt::format("{0},{1}", InterfaceUtility::what(failure), InterfaceUtility::stackTrace()),
                         kRed);
    }
    // The route of the scene components' custom events, whether the guard above failed or not.
    CustomPendingStuffer::initialCustomPending();
}

void EmergencyInterface(int32_t type, NhStrZeroTrmt title, NhStrZeroTrmt detail) {
    try {
        // The text is copied into a string of its own here, so a report that runs later does not
        // depend on the module's pointers. Type 3 with title "A" and no readable detail gives
        // "Interface Inner [3]A:".
        const std::string line = fmt::format(
            "Interface Inner [{0}]{1}:{2}", type,
            InterfaceRegisterUtility::ToString(InterfaceRegister::StrZeroTrmt{title.ptr}).value_or(""),
            InterfaceRegisterUtility::ToString(InterfaceRegister::StrZeroTrmt{detail.ptr}).value_or(""));
        RunWatch::note(RunWatch::Event::Emergency, line);
        // Captures the line by value, because the queued delegate can run after this function has
        // returned.
        auto show = [line] {
            GUIFatal::create(line, kRed);
            engine::Log::warning(line);
        };
        // The overlay and the engine log are main-thread only.
        if (std::this_thread::get_id() == s_mainThread)
            show();
        else
            NativeCoroutine::asyncOrderInstantDelegate(show);
    } catch (...) {
        // Nothing crosses back into the native module.
    }
}

void showMessageBox(const std::string& title, const std::string& content) {
    if (const auto& kits = Launcher::runningInterfaces().externalKits)
        kits->ShowPlatformMessageBox(title, content);
}

} // namespace NativeLauncherUtilities
