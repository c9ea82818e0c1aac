/*
 * Keeps one weak static pointer to the current manager, and the static accessors go through it to
 * reach the three objects the manager owns. InitialInstance fills the pointer, and update fills it
 * again when it reads null, so a frame tick also restores access. Error reports run down a chain:
 * handleException turns an exception into text, handleError stores the text in the last-error
 * slot, and printAsError shows it. Each link swallows what is thrown inside it, so a caller can
 * report from within its own catch block.
 */
#include "assets/native_asset_manager.h"

#include "assets/bundle_maintain.h"
#include "assets/load_maintain.h"
#include "assets/native_assets.h"
#include "host/gui_log.h"
#include "host/interface_utility.h"
#include "platform/engine/log.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

NativeAssetManager::NativeAssetManager()
    : m_nativeAssets(std::make_unique<NativeAssets>()),
      m_bundleMaintain(std::make_unique<BundleMaintain>()),
      m_loadMaintain(std::make_unique<LoadMaintain>()) {}

NativeAssetManager::~NativeAssetManager() = default;

bool NativeAssetManager::InitialInstance() {
    if (s_instance)
        return false;
    s_instance = &UnityExtendUtility::ensurePersistentRoot<NativeAssetManager>(std::string(GameObjectKey));
    return true;
}

NativeAssets* NativeAssetManager::Assets() {
    // The returned object belongs to the manager and dies with it, so fetch it again rather than
    // keep the pointer. The same holds for Bundles and Loadings.
    NativeAssetManager* manager = s_instance.get();
    return manager != nullptr ? manager->m_nativeAssets.get() : nullptr;
}

BundleMaintain* NativeAssetManager::Bundles() {
    NativeAssetManager* manager = s_instance.get();
    return manager != nullptr ? manager->m_bundleMaintain.get() : nullptr;
}

LoadMaintain* NativeAssetManager::Loadings() {
    NativeAssetManager* manager = s_instance.get();
    return manager != nullptr ? manager->m_loadMaintain.get() : nullptr;
}

// Reporting.

namespace {
// The failure's text and the stack, as a white overlay line and a log information.
void printTrace(const std::string& failureText) {
    std::string trace = fmt::format("{0}{1}", failureText, InterfaceUtility::stackTrace());
    // Logged first, because the next statement moves the text away.
    engine::Log::info(trace);
    GUILog::create(std::move(trace), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace

void NativeAssetManager::printAsError(const std::string& errorMessage, bool asCritical) {
    try {
        if (asCritical)
            GUIFatal::create(errorMessage, engine::Color(1.0f, 0.0f, 0.5f, 1.0f));
        engine::Log::warning(errorMessage);
    } catch (...) {
        // Reporting never fails outward.
    }
}

void NativeAssetManager::handleError(std::string_view catcher, std::string_view message, bool asCritical) {
    try {
        // Stored before printing, so the slot does not depend on the output. Catcher "Load" with
        // message "x" gives "(Load)x".
        s_lastError = fmt::format("({0}){1}", catcher, message);
        printAsError(*s_lastError, asCritical);
    } catch (...) {
    }
}

void NativeAssetManager::handleException(std::string_view catcher, const std::exception& e, bool asCritical,
                                         bool traceExpection) {
    try {
        if (traceExpection)
            printTrace(InterfaceUtility::what(e));
        handleError(catcher, fmt::format("{0}:{1}", InterfaceUtility::typeName(e), e.what()), asCritical);
    } catch (...) {
    }
}

void NativeAssetManager::handleException(std::string_view catcher, const std::exception_ptr& e, bool asCritical,
                                         bool traceExpection) {
    try {
        if (traceExpection)
            printTrace(InterfaceUtility::what(e));
        // An exception_ptr can hold a thrown value that is no std::exception and has no what(), so
        // type and message come from describe.
        const InterfaceUtility::FailureText failure = InterfaceUtility::describe(e);
        handleError(catcher, fmt::format("{0}:{1}", failure.type, failure.message), asCritical);
    } catch (...) {
    }
}

// Ticks.

void NativeAssetManager::doUpdate() {
    if (!s_instance)
        return;
    BundleMaintain::tickAllUpdating();
}

void NativeAssetManager::start() {
    try {
        // A std::exception raised here goes to the engine log and not into the last-error slot.
        BundleMaintain::checkForInitial();
    } catch (const std::exception& e) {
        engine::Log::exception(e, this);
    }
}

void NativeAssetManager::update() {
    // Must come before doUpdate, which returns without a tick while the pointer is null. A
    // recorded manager that is still live is not replaced.
    if (!s_instance) {
        engine::Log::warning(fmt::format("NativeAssetManager: Reset Self{0}", instanceId()));
        s_instance = this;
    }
    doUpdate();
}

ENGINE_DEFINE_TYPE(NativeAssetManager, {.fullName = "NativeAssetManager",
                                        .base = &NativeImplement::NativeManageBehaviour::staticType})
