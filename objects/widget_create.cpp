/*
 * Runs the checks before a node is created and the steps that settle name clashes and handles once
 * it is built. checkBeforeWidgetCreate picks a result function from the reconcile mode, and the
 * caller invokes it after its build step. Outside Overwrite that function just issues the handle;
 * under Overwrite it first removes the nodes being replaced, then issues the handle the same way.
 * Refusals before the build go to the last-error slot, while later ones are thrown. The scene, the
 * widget-name cache and the handle table are the shared state, so they are consulted again after
 * the build.
 */
#include "objects/widget_create.h"

#include "assets/native_asset_manager.h"
#include "host/failure_report.h"
#include "host/interface_register_utility.h"
#include "objects/manager_nodes.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeImplement::ObjectsInvoke {

namespace {

// An empty expected handle counts as none.
KeyText expectedHandleOf(KeyText expectHandle) {
    return expectHandle.has_value() && !expectHandle->empty() ? expectHandle : std::nullopt;
}

// Folds unknown numbers into Duplicate, so 7 behaves as 2 and the callers compare against known
// modes.
Config::WidgetReconcileMode reconcileModeOf(int32_t value) {
    if (value == int32_t(Config::WidgetReconcileMode::KeepOrignal) || value == int32_t(Config::WidgetReconcileMode::Overwrite))
        return static_cast<Config::WidgetReconcileMode>(value);
    return Config::WidgetReconcileMode::Duplicate;
}

// The placeholders are numbered because the text names the actual handle first: expected "h1" and
// actual "h2" give "Created Object(h2) Not Match Expect Handle:h1".
[[noreturn]] void throwHandleMismatch(std::string_view expected, std::string_view actual) {
    throw std::runtime_error(fmt::format("Created Object({1}) Not Match Expect Handle:{0}", expected, actual));
}

std::string_view currentHandle(const engine::Node* node) {
    const NvObjectIndex* index = node->getComponent<NvObjectIndex>();
    return index != nullptr && index->handleCode().has_value() ? std::string_view(*index->handleCode())
                                                                 : std::string_view();
}

// Whether specifyHandleCode would impose the key on the node, the holder of the key left aside
// (in Overwrite it is destroyed before the key is imposed).
bool canImposeHandle(const engine::Node* node, std::string_view key) {
    // A handle already on the node is not replaced, so just the same key passes.
    const NvObjectIndex* index = node->getComponent<NvObjectIndex>();
    if (index != nullptr && index->handleCode().has_value())
        return *index->handleCode() == key;
    // A key with the object-handle prefix passes only if it equals the code computed from this
    // very node; a key without the prefix is free to choose.
    return !key.starts_with(NativeAssetManager::objectHandlePrefix()) ||
           NvObjectIndex::caculateHandleCode(node) == key;
}

// Overwrite would destroy one of the host's protected nodes, by its name or as the holder of the
// expected handle (except, the node being made, aside): the refusal in the last-error slot, true.
bool refuseOverwriteOfHostNode(std::string_view name, KeyText expected, const engine::Node* except) {
    if (const engine::Node* named = findHostProtectedNodeNamed(name); named != nullptr && named != except)
        return refuseHostProtectedNode(*named);
    const engine::Node* holder = NvObjectIndex::findRegisteredHandle(expected);
    return holder != nullptr && holder != except && refuseHostProtectedNode(*holder);
}

} // namespace

// The order of tests matters: null is ruled out before the first dereference, and empty before
// front() is read. With doErrorOutput false a failure still answers false, but errorOutput stays
// null.
bool validateWidgetCreateName(KeyText objectname, bool checkDuplicate, std::optional<std::string>& errorOutput,
                              bool doErrorOutput) {
    errorOutput.reset();
    std::optional<std::string> error;
    if (!objectname.has_value())
        error = "Invalid Widget Name:(null)";
    else if (objectname->empty())
        error = "Created Widget Name Can Not Be Empty";
    else if (objectname->front() == '<')
        error = "Created Widget Name Can Not Be Start With '<'";
    else if (objectname->find('/') != std::string_view::npos)
        error = fmt::format("Invalid Widget Name:{0}", *objectname);
    else if (checkDuplicate && NativeUIManager::findObject(*objectname) != nullptr)
        error = fmt::format("Duplicated Widget Name:{0}", *objectname);
    if (!error.has_value())
        return true;
    if (doErrorOutput)
        errorOutput = std::move(error);
    return false;
}

bool checkBeforeWidgetCreate(KeyText objectname, KeyText expectHandle, int32_t reconcileMode,
                             WidgetCreateResultFunction& resultFunction) {
    // Cleared first, so every refusal below leaves the caller with a null function.
    resultFunction = nullptr;
    const Config::WidgetReconcileMode mode = reconcileModeOf(reconcileMode);
    std::optional<std::string> error;
    if (!validateWidgetCreateName(objectname, mode == Config::WidgetReconcileMode::KeepOrignal, error, true)) {
        NativeAssetManager::setLastError(std::move(error));
        return false;
    }
    const KeyText expected = expectedHandleOf(expectHandle);
    if (mode == Config::WidgetReconcileMode::Overwrite) {
        // The name can be dereferenced because validation has rejected null. No node is excepted,
        // since the new one does not exist yet.
        if (refuseOverwriteOfHostNode(*objectname, expected, nullptr))
            return false;
        resultFunction = &resultUnduplicatedWidgetCreateObject;
        return true;
    }
    // Without an expected handle the lookup must give null; the dereference in the refusal text
    // below relies on that.
    if (NvObjectIndex::findRegisteredHandle(expected) == nullptr) {
        resultFunction = &resultHandledWidgetCreateObject;
        return true;
    }
    NativeAssetManager::setLastError(fmt::format("Handle Duplicated For Create:{0}", *expected));
    return false;
}

engine::Node* prepareWidgetCreate(KeyText objectname, KeyText expectHandle, int32_t reconcileMode,
                                  WidgetCreateResultFunction& resultFunction) {
    if (!checkBeforeWidgetCreate(objectname, expectHandle, reconcileMode, resultFunction))
        return nullptr;
    return &engine::Node::create(std::string(*objectname));
}

// Imposes or issues a handle, then reads it back from the node's index instead of assuming the
// request took effect.
std::string ensureCreatedObjectHandle(engine::Node* mainObject, KeyText expectHandle) {
    const KeyText expected = expectedHandleOf(expectHandle);
    if (expected.has_value())
        NvObjectIndex::specifyHandleCode(mainObject, expected);
    else
        NvObjectIndex::ensureHandleCode(mainObject);
    NvObjectIndex* index = engine::Object::isMissing(mainObject) ? nullptr : NvObjectIndex::of(*mainObject);
    if (index == nullptr)
        throw std::runtime_error("Created Object Missing NvObjectIndex");
    index->setTracingStatus(NvObjectIndex::TracingStatus::Trunk);
    // Catches an expected handle that did not take. The throw leaves the node already marked
    // Trunk, and in buildWidgetCreate the guard then destroys it.
    if (expected.has_value() && index->handleCode() != expected)
        throwHandleMismatch(*expected, currentHandle(mainObject));
    return index->handleCode().value_or(std::string());
}

InterfaceRegister::StrBuff resultHandledWidgetCreateObject(engine::Node* mainObject, KeyText expectHandle) {
    const std::string handle = ensureCreatedObjectHandle(mainObject, expectHandle);
    return InterfaceRegisterUtility::mallocBuff(std::string_view(handle));
}

InterfaceRegister::StrBuff resultUnduplicatedWidgetCreateObject(engine::Node* mainObject, KeyText expectHandle) {
    const KeyText expected = expectedHandleOf(expectHandle);
    if (engine::Object::isMissing(mainObject))
        throw std::runtime_error("Created Object Missing NvObjectIndex");
    // Decided before anything is destroyed: a handle the node cannot take replaces nothing.
    if (expected.has_value() && !canImposeHandle(mainObject, *expected))
        throwHandleMismatch(*expected, currentHandle(mainObject));
    // Checked again here: a build step may have called into the native module.
    if (refuseOverwriteOfHostNode(mainObject->name(), expected, mainObject))
        throw InterfaceRegisterUtility::SilentException(NativeAssetManager::lastError().value_or(std::string()));
    // The new node bears the name being cleared, so it is blanked while the search runs; otherwise
    // the loop would find and destroy it too. The name is copied first because setName overwrites
    // it.
    if (!mainObject->name().empty()) {
        std::string name = mainObject->name();
        mainObject->setName(std::string());
        tryDeleteAllGameObjectOfName(std::string_view(name));
        mainObject->setName(std::move(name));
    }
    // The key has to be free before the result step below imposes it on the new node.
    if (expected.has_value())
        tryDeleteGameObjectOfHandle(expected);
    return resultHandledWidgetCreateObject(mainObject, expected);
}

// Returns early when the widget-name cache knows no such node, which spares the scene search.
void tryDeleteAllGameObjectOfName(KeyText objectname) {
    if (!objectname.has_value() || objectname->empty() || NativeUIManager::findObject(*objectname) == nullptr)
        return;
    // Destruction waits for the end of the frame, so renaming is what ends the loop: with three
    // nodes called "Panel", three passes blank them and the fourth find gives null.
    while (engine::Node* node = engine::Node::find(*objectname)) {
        // A throw here does not undo earlier passes: nodes already met stay renamed, detached and
        // due for destruction.
        if (isHostProtectedNode(*node))
            throw InterfaceRegisterUtility::SilentException("Manager Node Can Not Be Changed:" + node->name());
        node->setName(std::string());
        clearWidgetRegisteredHandle(node);
        engine::Object::destroy(node);
    }
}

bool tryDeleteGameObjectOfHandle(KeyText expectHandle) {
    // The holder is looked up before detaching, because afterwards the handle no longer leads to
    // it.
    engine::Node* holder = NvObjectIndex::findRegisteredHandle(expectHandle);
    if (holder == nullptr)
        return false;
    NvObjectIndex::detachRegisteredHandle(expectHandle);
    engine::Object::destroy(holder);
    return true;
}

void clearWidgetRegisteredHandle(engine::Node* mainObject) {
    if (engine::Object::isMissing(mainObject))
        return;
    const NvObjectIndex* index = mainObject->getComponent<NvObjectIndex>();
    if (index == nullptr || !index->handleCode().has_value())
        return;
    // Copied so that the key stays intact whatever detaching does to the index's own text.
    const std::string handle = *index->handleCode();
    NvObjectIndex::detachRegisteredHandle(std::string_view(handle));
}

} // namespace NativeImplement::ObjectsInvoke
