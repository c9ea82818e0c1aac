/*
 * Starts the host in one ordered pass and holds the table that ties callback families to the
 * objects behind them. InitialGameSystem refuses a second start or a null configuration, stores
 * the interfaces it was given, sets up the managers and the HTTP library, then walks the active
 * table with the method gate open. The rows share one ImplementationObjects holder, which is how
 * several families end up on the same object. A failed registration is reported and closes the
 * launcher's status, yet the later start-up steps still run, ending with
 * MainEntry::InitialInterface. Tests can swap the table and reset the process state.
 */
#include "launch/launcher.h"

#include "assets/bundle_fetcher.h"
#include "assets/bundle_maintain.h"
#include "assets/extended_component_settings.h"
#include "assets/heuristic_invoke.h"
#include "assets/interface_assets.h"
#include "assets/native_asset_manager.h"
#include "cardgame/scene_utilities.h"
#include "entry/nodes/interface_extended_object.h"
#include "entry/widgets/interface_object_create.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/base_config.h"
#include "host/entry_point.h"
#include "host/failure_report.h"
#include "host/frame_cache.h"
#include "host/gui_invoke.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/interface_status.h"
#include "host/interface_utility.h"
#include "host/main_config.h"
#include "host/main_entry.h"
#include "host/native_coroutine.h"
#include "objects/custom_pending.h"
#include "objects/native_ui_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "services/curl_transport.h"
#include "services/interface_external.h"
#include "services/interface_inspect.h"
#include "services/interface_linear.h"
#include "services/interface_settings.h"
#include "services/interface_system.h"
#include "services/native_assembly.h"
#include "services/native_io_manager.h"
#include "services/native_url_requester.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

namespace Launcher {

namespace {

// The 27 families, in their fixed order; each implementation object is made once, just before its
// first family.
const std::vector<FamilyRegistration> kDefaultRegistrations = {
    // 1-5 AssetsInvoke: ExpAssetBundle, ExpAsyncBundle, ExpAssetNative, ExpAssetFetch, ExpAssetModify
    //     (one NativeImplement::AssetsInvoke::InterfaceAssets, made before the first of them).
    {"ExpAssetBundle",
     [](ImplementationObjects& objects) {
         // Each row asks the holder for its object instead of relying on an earlier row to have
         // made it. A shorter or reordered table given to setFamilyRegistrations can therefore use
         // this row or its neighbours alone.
         InterfaceRegister::ExpAssetBundle::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
     }},
    {"ExpAsyncBundle",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpAsyncBundle::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
     }},
    {"ExpAssetNative",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpAssetNative::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
     }},
    {"ExpAssetFetch",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpAssetFetch::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
     }},
    {"ExpAssetModify",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpAssetModify::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
     }},
    {"ExpExternal",
     [](ImplementationObjects& objects) {
         // Rows 6 to 10 each name a type that no other row names, so no object is shared among
         // them.
         InterfaceRegister::ExpExternal::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ExternalInvoke::InterfaceExternal>());
     }},
    {"ExpGUI",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpGUI::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::GUIInvoke::InterfaceGUI>());
     }},
    {"ExpHeuristic",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpHeuristic::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::HeuristicInvoke::InterfaceHeuristic>());
     }},
    {"ExpInspect",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpInspect::RegisterInterfaceInvoke(objects.ensure<NativeImplement::InspectInvoke::InterfaceInspect>());
     }},
    {"ExpLinear",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpLinear::RegisterInterfaceInvoke(objects.ensure<NativeImplement::LinearInvoke::InterfaceLinear>());
     }},
    // 11-16 ObjectsInvoke: ExpCommonObjectDetail, ExpCommonObjectModify, ExpCommonObjectCreate,
    //     ExpCanvasObjectDetail, ExpCanvasObjectModify, ExpCanvasObjectCreate (the fetch, modify and
    //     create objects, all three made, in that order, before row 11).
    {"ExpCommonObjectDetail",
     [](ImplementationObjects& objects) {
         // The pointer is kept because the registration has to wait until the other two objects
         // are made. Calling ensure inside the registration call, as the other rows do, would
         // leave no place for them in between.
         auto fetch = objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>();
         // The results of this call and the next are not needed here. They are made for the
         // holder, where rows 12, 13, 15 and 16 find them.
         objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectModify>();
         objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>();
         InterfaceRegister::ExpCommonObjectDetail::RegisterInterfaceInvoke(fetch);
     }},
    {"ExpCommonObjectModify",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpCommonObjectModify::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectModify>());
     }},
    {"ExpCommonObjectCreate",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpCommonObjectCreate::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>());
     }},
    {"ExpCanvasObjectDetail",
     [](ImplementationObjects& objects) {
         // The canvas rows 14 to 16 repeat the pairing of the common rows 11 to 13: Detail goes to
         // the fetch object, Modify to the modify object and Create to the create object. State
         // kept in one of these objects is thus shared by a common and a canvas family.
         InterfaceRegister::ExpCanvasObjectDetail::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>());
     }},
    {"ExpCanvasObjectModify",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpCanvasObjectModify::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectModify>());
     }},
    {"ExpCanvasObjectCreate",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpCanvasObjectCreate::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>());
     }},
    // 17-22 ObjectsInvoke: ExpExtendedGlobalObjectFunctions, ExpExtraObjectOperate,
    //     ExpExtendedCommonObjectDetail, ExpExtendedCommonObjectModify, ExpExtendedCanvasObjectDetail,
    //     ExpExtendedCanvasObjectModify (one NativeImplement::ObjectsInvoke::InterfaceExtendedObject).
    {"ExpExtendedGlobalObjectFunctions",
     [](ImplementationObjects& objects) {
         // Unlike rows 11 to 16, the extended Detail and Modify families are not split over
         // separate objects, so all six rows must go on naming the same type to share its state.
         InterfaceRegister::ExpExtendedGlobalObjectFunctions::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpExtraObjectOperate",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpExtraObjectOperate::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpExtendedCommonObjectDetail",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpExtendedCommonObjectDetail::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpExtendedCommonObjectModify",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpExtendedCommonObjectModify::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpExtendedCanvasObjectDetail",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpExtendedCanvasObjectDetail::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpExtendedCanvasObjectModify",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpExtendedCanvasObjectModify::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
     }},
    {"ExpAssembly",
     [](ImplementationObjects& objects) {
         // The family and its object go by different names here: ExpAssembly is served by the
         // ReflectionInvoke object. Only the type given to ensure ties them together.
         InterfaceRegister::ExpAssembly::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::ReflectionInvoke::InterfaceReflection>());
     }},
    {"ExpSettings",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpSettings::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::SettingsInvoke::InterfaceSettings>());
     }},
    // 25-27 SystemsInvoke: ExpSystem, ExpNetwork, ExpPreference share one
    //     NativeImplement::SystemInvoke::InterfaceSystem, made by the first of them.
    {"ExpSystem",
     [](ImplementationObjects& objects) {
         // Changing the type in just one of these three rows would split them over two objects,
         // and they would no longer share state.
         InterfaceRegister::ExpSystem::RegisterInterfaceInvoke(objects.ensure<NativeImplement::SystemInvoke::InterfaceSystem>());
     }},
    {"ExpNetwork",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpNetwork::RegisterInterfaceInvoke(objects.ensure<NativeImplement::SystemInvoke::InterfaceSystem>());
     }},
    {"ExpPreference",
     [](ImplementationObjects& objects) {
         InterfaceRegister::ExpPreference::RegisterInterfaceInvoke(
             objects.ensure<NativeImplement::SystemInvoke::InterfaceSystem>());
     }},
};

// A view, not a copy. It is defined after the vector in the same file, so the vector is already
// filled when the view is taken.
std::span<const FamilyRegistration> s_registrations = kDefaultRegistrations;

constexpr engine::Color kRed = engine::Color::red();

} // namespace

std::span<const FamilyRegistration> familyRegistrations() { return s_registrations; }

// The table is not copied, so the caller must keep its rows alive while they are in use. An empty
// span selects the default rows. The previous view is returned so that a test can pass it back
// afterwards to undo its change.
std::span<const FamilyRegistration> setFamilyRegistrations(std::span<const FamilyRegistration> table) {
    auto previous = s_registrations;
    s_registrations = table.empty() ? std::span<const FamilyRegistration>(kDefaultRegistrations) : table;
    return previous;
}

void resetProcessForTesting() {
    // Transfers are ended first, while the engine and the registrations they may refer to are
    // still up.
    NativeUrlRequester::abortAllProgress();
    NativeUrlRequester::resetSerialForTesting();
    engine::Engine::shutdown();
    engine::Input::reset();
    // Undoes setFamilyRegistrations, so the view no longer points at a table owned by a finished
    // test.
    s_registrations = kDefaultRegistrations;
    resetForTesting();
    InterfaceRegister::InterfaceStatus::resetForTesting();
    // Replaces the configuration that InitialGameSystem registered, so the next start does not
    // begin with the old one in place.
    NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
    GUIManager::resetForTesting();
    NativeImplement::FrameCacheList::resetForTesting();
    InterfaceRegisterUtility::interfaceExpectionHandlers.clear();
    InterfaceRegister::resetRegistrationsForTesting();
    NativeImplement::MainEntry::resetForTesting();
    NativeCoroutine::resetForTesting();
    NativeAssembly::resetForTesting();
    CustomPendingCollection::setCustomEventCall(nullptr);
    BundleMaintain::resetStaticState();
    ExtendedComponentSettings::resetDefaultAssetStrategyForTesting();
    NativeAssetManager::setLastError(std::nullopt);
    AudioMixerInitializer::resetForTesting();
    // The handle index, the asset registry and the stored preferences go with the engine's
    // shutdown above.
}

void InitialGameSystem(std::shared_ptr<LauncherInterface::MainConfig> config,
                       std::shared_ptr<LauncherInterface::ExternalKits> externalKits,
                       std::shared_ptr<LauncherInterface::ThirdPartyModel> thirdPartyModel) {
    // This check and the next come before any change, so a refused call leaves a running launcher
    // as it was. When the call comes from initialLauncher, the exception is counted there as a
    // StartFailure and shown on the overlay.
    if (launchStatus().isInitialed)
        throw std::logic_error("Launcher Already Initialed");
    // Only the configuration is required, as it is dereferenced near the end of this function. The
    // account kit and the model factory are stored unchecked and may be null; showMessageBox tests
    // for that.
    if (!config)
        throw std::logic_error("MainConfig Not Exist");

    GUIManager::InitialInstance();
    NativeInterface::BaseConfig::RegisterMainFunctions(config);
    // The configuration is copied because it is read again below for the context mode. The other
    // two are moved and are empty from here on.
    storeRunningInterfaces({config, std::move(externalKits), std::move(thirdPartyModel)});

    // An event system that the scene already has is kept, and a node is made only when there is
    // none. A second start-up step that added its own would have to make the same test.
    if (engine::EventSystem::current() == nullptr) {
        engine::Node& node = engine::Node::create("EventSystem");
        node.addComponent<engine::EventSystem>();
        if (auto* input = node.addComponent<engine::StandaloneInputModule>())
            input->setForceModuleActive(true);
    }

    NativeAssetManager::InitialInstance();
    NativeUIManager::InitialInstance();
    NativeIOManager::InitialInstance();
    // URL requests: the HTTP library is set up here, on the main thread, before any transfer, and
    // every request ends, without callbacks, before the native module stops.
    Http::CurlTransport::initialiseLibrary();
    setNativeStopHook(&NativeUrlRequester::abortAllProgress);

    // Comes before the registrations, so a family that called InitialGameSystem again while
    // registering would be turned away by the check at the top.
    markInitialed();

    // The earlier value is remembered instead of assuming that the gate was closed. It is put back
    // after the guard, both when the registrations succeed and when a failure was caught.
    const bool gateBefore = InterfaceRegister::InterfaceStatus::methodActive();
    InterfaceRegister::InterfaceStatus::setMethodActive(true);
    try {
        // Lives only for this block, so objects are shared between the rows of one start, and a
        // later start begins with an empty holder.
        ImplementationObjects objects;
        // The guard is around the whole loop, so the first row that throws ends it. If row 7
        // (ExpGUI) fails, rows 1 to 6 have been registered, while rows 8 to 27 and the extra
        // families are not reached.
        for (const FamilyRegistration& row : s_registrations)
            row.registerFamily(objects);
        // Families added after the host's own (test builds add a probe family this way).
        InterfaceRegister::registerExtraFamilies();
    } catch (...) {
        GUIFatal::create(fmt::format("Register Interface Invoke Failed: {0}",
                                     InterfaceUtility::describe(std::current_exception()).message),
                         kRed);
        // The exception stops here and does not reach the caller. Control goes on to restore the
        // gate and carry out the steps below, so code there must cope with a partly registered
        // table.
        closeLauncherStatus();
    }
    InterfaceRegister::InterfaceStatus::setMethodActive(gateBefore);

    // Components load their assets from the native module's bundles, also when a family failed.
    BundleFetcher::overwriteFetchersToDefaultSetting();

    // Tested against Release alone, so any other build configuration counts as debug.
    NativeImplement::MainEntry::setComponentLibraryDebug(ExtendedComponentSettings::getBuildConfiguration() !=
                                                         ExtendedComponentSettings::LibraryBuildConfiguration::Release);
    // The debug flag and the context mode are both given to MainEntry before InitialInterface, the
    // last step, so they are in place when it runs.
    NativeImplement::MainEntry::setContextMode(config->launchMode().contextMode);
    NativeImplement::MainEntry::InitialInterface();
}

} // namespace Launcher
