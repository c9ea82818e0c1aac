/*
 * Keeps the table between shortcuts and engine classes in both directions, and fills it as the
 * native module registers names. Registration searches the engine's type list and records a match
 * in both maps; the lookups read those maps. tryGetTypeOfShotcut can also call out to the native
 * module, whose callback may re-enter through AssemblyRegisterClassShortcut and change the maps
 * before the second look. The maps are static and have no lock.
 */
#include "services/native_assembly.h"

#include "host/interface_register_utility.h"
#include "host/native_callbacks.h"
#include "platform/engine/application.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// An empty text counts as blank too, since all_of is true for an empty range.
bool isBlank(const std::optional<std::string>& text) {
    return !text || std::all_of(text->begin(), text->end(), [](char c) {
               return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
           });
}

// The names being resolved on this thread, so that a resolution from inside its own callback
// does not ask again.
thread_local std::set<std::string, std::less<>> t_resolving;

} // namespace

// A module is remembered once one type carrying its name is found. A miss is not remembered, so
// the name can succeed later when such a type exists. The pointer stays valid as modules are
// added, because map nodes do not move, until resetForTesting clears the map.
const NativeAssembly::Module* NativeAssembly::findModule(const std::string& assemblyName) {
    if (auto it = s_assemblyMap.find(assemblyName); it != s_assemblyMap.end())
        return &it->second;
    for (const engine::Type* type : engine::Type::all())
        if (type->moduleName() == assemblyName)
            return &s_assemblyMap.emplace(assemblyName, Module{assemblyName}).first->second;
    return nullptr;
}

const engine::Type* NativeAssembly::registerShotcut(const std::optional<std::string>& shotcutName,
                                                    const std::optional<std::string>& assemblyName,
                                                    const std::optional<std::string>& className) {
    if (!shotcutName)
        throw std::invalid_argument("The shortcut name is null");
    if (auto it = s_shotcutMap.find(*shotcutName); it != s_shotcutMap.end())
        return it->second;
    // This search ignores the module name, so an unknown module does no harm when the full name is
    // found here.
    const engine::Type* type = className ? engine::Type::find(*className) : nullptr;
    if (type == nullptr) {
        const std::string moduleName = isBlank(assemblyName) ? std::string(kHostModule) : *assemblyName;
        const Module* module = findModule(moduleName);
        if (module == nullptr)
            throw std::invalid_argument(fmt::format("No module of classes is named \"{0}\"", moduleName));
        if (className) {
            // The loop does not stop at a match, so the last one in the list is taken.
            for (const engine::Type* candidate : engine::Type::all())
                if (candidate->moduleName() == module->name && candidate->fullName() == *className)
                    type = candidate;
        }
        if (type == nullptr)
            return nullptr;
    }
    s_shotcutMap.emplace(*shotcutName, type);
    // Assignment replaces an earlier name, unlike the emplace above. Registering "A" and then "B"
    // for one class leaves both resolving to it, while the class answers "B"; registering "A"
    // again returns early and does not change that.
    s_typeReverseMap[type] = *shotcutName;
    return type;
}

const engine::Type* NativeAssembly::getRegisteredShotcutType(std::string_view shotcutName) {
    auto it = s_shotcutMap.find(shotcutName);
    return it != s_shotcutMap.end() ? it->second : nullptr;
}

std::optional<std::string> NativeAssembly::getRegisteredShotcutName(const engine::Type* registeredType) {
    auto it = s_typeReverseMap.find(registeredType);
    return it != s_typeReverseMap.end() ? std::optional<std::string>(it->second) : std::nullopt;
}

const engine::Type* NativeAssembly::tryGetTypeOfShotcut(std::string_view shotcutName) {
    if (const engine::Type* type = getRegisteredShotcutType(shotcutName))
        return type;
    if (!engine::Application::isPlaying() || t_resolving.contains(shotcutName))
        return nullptr;
    // The callback needs zero-terminated text, which a string_view does not promise; this copy
    // lives until the call is over.
    const std::string name(shotcutName);
    // A set allows nesting: while "A" is being resolved, its callback may resolve "B", which still
    // asks, but "A" again does not.
    t_resolving.insert(name);
    InterfaceRegister::OnAssemblyUnknownShortcutCallback::invoke(InterfaceRegister::StrZeroTrmt{name.c_str()});
    t_resolving.erase(name);
    // The callback's answer arrives only through the map; null here means it did not register the
    // name.
    return getRegisteredShotcutType(shotcutName);
}

void NativeAssembly::resetForTesting() {
    s_shotcutMap.clear();
    s_typeReverseMap.clear();
    s_assemblyMap.clear();
}

namespace NativeImplement::ReflectionInvoke {

InterfaceRegister::NativeBool InterfaceReflection::AssemblyRegisterClassShortcut(StrZeroTrmt name, StrZeroTrmt assemblyName,
                                                                                StrZeroTrmt className) {
    using InterfaceRegisterUtility::ToString;
    // False means that no such class was found; a null shortcut name or an unknown module leaves
    // as an exception instead.
    return NativeAssembly::registerShotcut(ToString(name), ToString(assemblyName), ToString(className)) != nullptr;
}

} // namespace NativeImplement::ReflectionInvoke
