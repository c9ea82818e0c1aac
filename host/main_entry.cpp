/*
 * Runs the native interface from its initial call through its updates to its terminate call.
 * MainEntry is an engine component with one static instance; it owns a NativeInterfaceMain, which
 * calls the module through the stored host configuration and turns failures into fatal lines and a
 * false result. Each engine update goes through OnDoUpdate to UpdateInterFace, and the endings go
 * through terminateIfActive, whose flag keeps the terminate call from being made twice. Native
 * calls can re-enter this code, so runtimes are held by shared pointers and compared again after a
 * call.
 */
#include "host/main_entry.h"

#include "host/application_callbacks.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_status.h"
#include "host/interface_utility.h"
#include "host/launcher.h"
#include "host/main_config.h"
#include "host/run_watch.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

namespace NativeImplement {

namespace {

constexpr engine::Color kRed = engine::Color::red();
constexpr engine::Color kYellow = engine::Color::yellow();
constexpr engine::Color kMagenta{1, 0, 1, 0.6862745f};

// The message of a failure, for the lines that show only it.
std::string messageOf(const std::exception_ptr& failure) { return InterfaceUtility::describe(failure).message; }

// Also false when no configuration is stored.
bool editorMode() {
    LauncherInterface::MainConfig* config = Launcher::mainConfig();
    return config != nullptr && config->isEnbaleEditorMode();
}

// Throws instead of returning null; its callers sit inside try blocks, so a missing configuration
// ends up as their ordinary failure line.
LauncherInterface::MainConfig& requireMainConfig() {
    LauncherInterface::MainConfig* config = Launcher::mainConfig();
    if (config == nullptr)
        throw std::logic_error("Native Main Function Method Not Defined");
    return *config;
}

} // namespace

// NativeInterfaceMain.

NativeInterfaceMain::NativeInterfaceMain(RuntimeContextMode myMode) : m_myMode(myMode) {
    // Buffers made from here on, also during the initial call, belong to this interface.
    FrameCacheList::setRunning(&m_frameCaches);
}

NativeInterfaceMain::~NativeInterfaceMain() {
    terminateIfActive();
    // Another interface may have registered its own caches since, and those must stay in place.
    if (FrameCacheList::running() == &m_frameCaches)
        FrameCacheList::setRunning(nullptr);
}

void NativeInterfaceMain::terminateIfActive() {
    if (!m_actived)
        return;
    // Cleared before the call, so an ending requested from inside the terminate call, or later by
    // the destructor, finds nothing left to do.
    m_actived = false;
    TerminateInterface();
}

bool NativeInterfaceMain::InitialInterface() {
    std::optional<std::string> errorDesc;
    if (!Launcher::checkInitialedForStart(errorDesc)) {
        RunWatch::note(RunWatch::Event::StartFailure, errorDesc.value_or("Interface Initial Unknown Error!"));
        GUIFatal::create(errorDesc.value_or("Interface Initial Unknown Error!"), kRed);
        return false;
    }
    // A text together with a true result is only a warning, and the start goes on.
    if (errorDesc)
        GUIWarning::create(fmt::format("Interface Initial Detected Warnings: {0}", *errorDesc), kRed);

    const bool gateBefore = InterfaceRegister::InterfaceStatus::methodActive();
    // Opened before the initial call, because the configuration answers callback lookups with null
    // while the gate is closed.
    InterfaceRegister::InterfaceStatus::setMethodActive(true);
    bool started;
    try {
        started = requireMainConfig().CallInterfaceInitial(m_myMode, nullptr);
    } catch (...) {
        // The gate stays open.
        const std::string line = fmt::format("Interface Initial Failed: {0}", messageOf(std::current_exception()));
        RunWatch::note(RunWatch::Event::StartFailure, line);
        GUIFatal::create(line, kRed);
        return false;
    }
    if (!started) {
        RunWatch::note(RunWatch::Event::StartFailure, "Interface Terminated By Initial");
        // The module refused to start, so the gate goes back to what it was before this attempt.
        InterfaceRegister::InterfaceStatus::setMethodActive(gateBefore);
        GUIFatal::create("Interface Terminated By Initial", kYellow);
        engine::Log::warning("Interface Terminated By Initial");
        GUIManager::setTerminateMode(true);
        return false;
    }
    // Set only after a successful start; a start that failed or was refused is therefore never
    // followed by a native terminate call from terminateIfActive.
    m_actived = true;
    if (editorMode())
        engine::Log::info("InterfaceStart");
    GUIManager::setTerminateMode(false);
    // Counting starts at 1, which keeps a started interface apart from the 0 that
    // MainEntry::interfaceUpdateSerial gives without a runtime.
    m_frameCaches.setUpdateSerial(1);
    if (MainEntry::componentLibraryDebug()) {
        constexpr std::string_view kDebugWarning =
            "Extended Component Module Running In Debug Mode!\n Some Testing Components Are Enabled!";
        GUIWarning::create(std::string(kDebugWarning), kMagenta);
        engine::Log::warning(std::string(kDebugWarning));
    }
    return true;
}

bool NativeInterfaceMain::UpdateInterFace(bool mainUpdate, float deltaTime) {
    // Taken before the call, since the update itself may change the mode; the buffer release below
    // goes by the state in which the update began.
    const bool terminateBefore = GUIManager::terminateMode();
    int32_t count = 0;
    bool goesOn;
    try {
        goesOn = requireMainConfig().CallInterfaceInvokeOnce(mainUpdate, deltaTime, count);
    } catch (...) {
        const std::string line = fmt::format("Interface Update Failed: {0}", messageOf(std::current_exception()));
        RunWatch::note(RunWatch::Event::InterfaceFailure, line);
        GUIFatal::create(line, kRed);
        engine::Log::warning(line);
        return false;
    }
    if (!goesOn) {
        RunWatch::note(RunWatch::Event::InterfaceFailure, "Interface Terminated By Update");
        GUIFatal::create("Interface Terminated By Update", kYellow);
        engine::Log::warning("Interface Terminated By Update");
        GUIManager::setTerminateMode(true);
        // The runtime ends here already, so the same call in OnDoUpdate does nothing for this
        // case.
        terminateIfActive();
        return false;
    }
    if (GUIStat::StatCollector* stat = GUIManager::statCollector())
        stat->countNativeUpdated(count);
    if (!terminateBefore && count > 0) {
        // Only a productive update moves the serial. The first one after the start detaches with
        // serial 1 and leaves 2; an update with count 0 leaves both buffers and serial alone.
        const int64_t serial = m_frameCaches.updateSerial();
        m_frameCaches.tryDetachCache(serial);
        m_frameCaches.setUpdateSerial(serial + 1);
        m_unproductiveUpdates = 0;
    } else if (!terminateBefore && !m_unproductiveWarned && ++m_unproductiveUpdates >= kUnproductiveUpdatesWarned) {
        // Warns once in the interface's life. A productive update sets the count back to 0, so
        // only an unbroken run reaches the limit; updates begun in terminate mode neither add to
        // it nor break it.
        m_unproductiveWarned = true;
        engine::Log::warning(fmt::format(
            "Interface Update: no productive update for {0} updates, so host buffers are not being released "
            "(an update is productive when it reports a native update count above 0)",
            kUnproductiveUpdatesWarned));
    }
    return true;
}

bool NativeInterfaceMain::TerminateInterface() {
    if (editorMode())
        engine::Log::info("InterfaceClear");
    // A failure in one step skips the remaining native steps, but it is caught here so that the
    // gate, the launcher status and the buffers below are still dealt with.
    try {
        Launcher::runNativeStopHook();
        LauncherInterface::MainConfig& config = requireMainConfig();
        config.CallInterfaceTerminate(true);
        config.NativeFunctionClean();
    } catch (...) {
        const std::string line = fmt::format("Interface Terminate Failed: {0}", messageOf(std::current_exception()));
        RunWatch::note(RunWatch::Event::InterfaceFailure, line);
        GUIFatal::create(line, kRed);
        engine::Log::warning(line);
    }
    // Closed only after the native calls, so that callbacks made while the module terminates are
    // not refused by this step.
    InterfaceRegister::InterfaceStatus::setMethodActive(false);
    Launcher::closeLauncherStatus();
    // Buffers handed out before or during the terminate call stay until that call is over.
    m_frameCaches.forceDetachCache();
    if (FrameCacheList::running() == &m_frameCaches)
        FrameCacheList::setRunning(nullptr);
    return true;
}

// MainEntry.

void MainEntry::setContextMode(RuntimeContextMode mode) {
    // The mode is read once, when the runtime is made, so a change is ignored while an instance
    // exists.
    if (instanceExist())
        return;
    s_nextMode = mode;
}

void MainEntry::resetForTesting() {
    s_instance.reset();
    s_nextMode = RuntimeContextMode::RegularSingle;
}

NativeInterfaceMain* MainEntry::mainInstance() {
    MainEntry* entry = s_instance.get();
    return entry != nullptr ? entry->m_runtime.get() : nullptr;
}

int64_t MainEntry::interfaceUpdateSerial() {
    NativeInterfaceMain* runtime = mainInstance();
    return runtime != nullptr ? runtime->interfaceUpdateSerial() : 0;
}

MainEntry* MainEntry::InitialInterface() {
    if (instanceExist())
        return nullptr;
    s_instance = &UnityExtendUtility::ensurePersistentRoot<MainEntry>(std::string(GameObjectKey));
    OnMainInitial();
    return s_instance.get();
}

// Called from both InitialInterface and start(); the runtime check makes the second call do
// nothing. A failed start leaves no runtime, so a later call tries again.
void MainEntry::OnMainInitial() {
    MainEntry* entry = s_instance.get();
    if (entry == nullptr || entry->m_runtime)
        return;
    auto runtime = std::make_shared<NativeInterfaceMain>(s_nextMode);
    // Stored before the initial call, so that mainInstance() already finds the runtime when the
    // module calls back during it.
    entry->m_runtime = runtime;
    // The initial call may have ended or replaced the instance, so the runtime is dropped only
    // where it is still the one made here.
    if (!runtime->InitialInterface() && s_instance.get() == entry && entry->m_runtime == runtime)
        entry->m_runtime.reset();
}

bool MainEntry::TerminateInterface() {
    MainEntry* entry = s_instance.get();
    if (entry == nullptr)
        return false;
    // Moved out first, so mainInstance() gives null while the runtime ends and a nested ending
    // cannot reach it again.
    if (std::shared_ptr<NativeInterfaceMain> runtime = std::move(entry->m_runtime))
        runtime->terminateIfActive();
    engine::Object::destroy(entry);
    s_instance.reset();
    return true;
}

void MainEntry::OnDoUpdate(bool fromMain, float deltaTime) {
    MainEntry* entry = s_instance.get();
    if (entry == nullptr || !entry->m_runtime)
        return;
    // Held for the call: the native module may end the interface from inside its update.
    std::shared_ptr<NativeInterfaceMain> runtime = entry->m_runtime;
    if (runtime->UpdateInterFace(fromMain, deltaTime))
        return;
    // After an update that threw, this is what makes the native terminate call.
    runtime->terminateIfActive();
    // Dropping the runtime stops further updates; the component itself stays.
    if (MainEntry* current = s_instance.get(); current != nullptr && current->m_runtime == runtime)
        current->m_runtime.reset();
}

void MainEntry::start() {
    // A component that is not the static instance must not start a runtime.
    if (s_instance.get() == this)
        OnMainInitial();
}

void MainEntry::update() {
    // The static instance is gone or has no runtime while this component still holds one, so this
    // component takes its place and goes on updating.
    if (mainInstance() == nullptr && m_runtime) {
        engine::Log::warning(fmt::format("MainEntry: Reset Self{0}", instanceId()));
        s_instance = this;
    }
    if (s_instance.get() == this)
        OnDoUpdate(true, engine::Time::deltaTime());
}

// Quitting and destruction both come here; whichever is first empties the pointer, and the other
// finds nothing.
void MainEntry::disposeRuntime() {
    if (std::shared_ptr<NativeInterfaceMain> runtime = std::move(m_runtime))
        runtime->terminateIfActive();
}

void MainEntry::onDestroy() { disposeRuntime(); }

void MainEntry::onApplicationQuit() { disposeRuntime(); }

void MainEntry::onApplicationFocus(bool hasFocus) {
    // Focus and pause changes are passed on only while this component holds a runtime.
    if (m_runtime)
        NativeInterface::SystemsInvoke::OnApplicationFocus(hasFocus);
}

void MainEntry::onApplicationPause(bool paused) {
    if (m_runtime)
        NativeInterface::SystemsInvoke::OnApplicationPause(paused);
}

} // namespace NativeImplement

ENGINE_DEFINE_TYPE(NativeImplement::MainEntry, {.fullName = "NativeImplement.MainEntry",
                                                .base = &NativeImplement::NativeManageBehaviour::staticType})
