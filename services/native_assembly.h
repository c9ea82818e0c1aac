#pragma once

// Class shortcuts: short names that the native module gives the host's classes, so that object
// operations can name a component by its shortcut. NativeAssembly is the registry (shortcut to
// class, first registration wins; class to shortcut, latest registration wins), and the family
// InterfaceRegister::ExpAssembly is the module's one entry point for registering a shortcut.
//
// Classes are the engine's registered types, found by full name. A module is the set of
// registered types of one module name; a module name is looked up among them, never loaded from
// anywhere. Main thread only.
//
// Registered by the launcher with
//   InterfaceRegister::ExpAssembly::RegisterInterfaceInvoke(std::make_shared<NativeImplement::ReflectionInvoke::InterfaceReflection>());

#include "host/entry_point.h"
#include "host/interface_register.h"
#include "platform/engine/type.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

class NativeAssembly {
public:
    // The host's own module: the module of the host's classes, which register in the engine's
    // default module.
    static constexpr std::string_view kHostModule = engine::Type::kDefaultModule;

    // The shortcut's class: an existing registration (whatever class is named now); else the
    // class of that full name; else, in the module of that name (a blank or null name: the host's
    // own), the class of that full name; else nothing, and nothing is registered. A module name of
    // no registered type throws std::invalid_argument and remembers nothing; so do the names
    // "<executing>", "<entry>" and "<calling>", which are not special. A null shortcut name throws.
    static const engine::Type* registerShotcut(const std::optional<std::string>& shotcutName,
                                               const std::optional<std::string>& assemblyName,
                                               const std::optional<std::string>& className);
    static const engine::Type* getRegisteredShotcutType(std::string_view shotcutName);
    static std::optional<std::string> getRegisteredShotcutName(const engine::Type* registeredType);
    // The registered class; when there is none and the application is playing, asks the native
    // module once ("NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut", which may register
    // the shortcut before it returns) and looks again. A resolution of a name that this thread is
    // already resolving (the callback resolving it again) asks nothing and answers what is
    // registered.
    static const engine::Type* tryGetTypeOfShotcut(std::string_view shotcutName);

    // For tests: forgets every shortcut and module.
    static void resetForTesting();

private:
    struct Module {
        std::string name;
    };
    static const Module* findModule(const std::string& assemblyName);

    static inline std::map<std::string, const engine::Type*, std::less<>> s_shotcutMap;
    static inline std::map<const engine::Type*, std::string> s_typeReverseMap;
    static inline std::map<std::string, Module, std::less<>> s_assemblyMap;
};

namespace InterfaceRegister {

// "NativeInterface.ReflectionInvoke.AssemblyRegisterClassShortcut" (name, module name, class
// name): true when the shortcut now stands for a class.
struct ExpAssembly : EntryFamily<ExpAssembly> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool AssemblyRegisterClassShortcut(StrZeroTrmt name, StrZeroTrmt assemblyName, StrZeroTrmt className) = 0;
    };

    static constexpr std::string_view group = "ReflectionInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {NH_ENTRY(AssemblyRegisterClassShortcut)};
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::ReflectionInvoke {

class InterfaceReflection final : public InterfaceRegister::ExpAssembly::Implement,
                                  public InterfaceRegister::BoundaryTypes {
public:
    InterfaceRegister::NativeBool AssemblyRegisterClassShortcut(StrZeroTrmt name, StrZeroTrmt assemblyName,
                                                                StrZeroTrmt className) override;
};

} // namespace NativeImplement::ReflectionInvoke
