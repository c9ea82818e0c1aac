#pragma once

// Start-up of the whole host: Launcher::InitialGameSystem makes every subsystem's manager and
// implementation objects and registers the entry-point families. This is the composition root:
// it stands above every subsystem and nothing but the runner and the tests includes it. The
// launcher's process-wide state, which lower code reads, is in host/launcher.h.
//
// The entry-point families are registered from one table, in the fixed order below; each row
// creates the implementation object it needs (shared rows create it once, before the first of
// them) and registers its family. A failure part-way leaves the rows before it registered.

#include "host/launcher.h"

#include <any>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <typeindex>

namespace Launcher {

// Starts the host: the overlay, the boundary's host configuration, the event system, the manager
// nodes, the entry-point families, the asset fetchers and the main entry node. Throws
// std::logic_error "Launcher Already Initialed" while initialised and "MainConfig Not Exist"
// without a configuration.
void InitialGameSystem(std::shared_ptr<LauncherInterface::MainConfig> mainConfig,
                       std::shared_ptr<LauncherInterface::ExternalKits> externalKits,
                       std::shared_ptr<LauncherInterface::ThirdPartyModel> thirdPartyModel);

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

// One row of the registration table.
struct FamilyRegistration {
    std::string_view family;
    void (*registerFamily)(ImplementationObjects& objects);
};
// The table in use (the 27 families in their fixed order, as far as they exist).
std::span<const FamilyRegistration> familyRegistrations();
// Replaces the table for tests and returns the previous one; an empty span restores the default.
std::span<const FamilyRegistration> setFamilyRegistrations(std::span<const FamilyRegistration> table);

// For tests: puts every process-wide state of the host back to its start, each subsystem's part
// by the reset that sits next to its state: the engine shut down (its scenes, routines, hooks and
// settings) and its input cleared; the registration table; the launcher's interfaces and flags;
// the call gate; the host configuration; the overlay with terminate mode, lines, items and clock;
// the per-update buffer lists; the failure handlers; the extra families and the registration
// index and the families' implementation objects; the main entry; the routines' host, clock and
// main-thread queue; the class shortcuts and modules of the type registry; the custom-event route;
// the card game's mixer groups; the default asset strategy; the URL requests (ended, their threads
// joined, and numbered from 1 again). What the runner sets up
// around the host (the module source, the Java activity, the shader registry) is left to whoever
// set it. Refused inside a frame, as the engine's shutdown is.
void resetProcessForTesting();

} // namespace Launcher
