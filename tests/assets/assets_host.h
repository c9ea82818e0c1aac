#pragma once

// A started host for the asset pipeline's tests: the services host (engine fresh, fake module bound
// in-process or as the real libgame.so, start-up run, calls open, the managers made) with the
// resolution family registered and the scripted resolver exported, plus the failure reports read
// from the log.

#include "assets/heuristic_invoke.h"
#include "assets/interface_assets.h"
#include "tests/services/services_host.h"
#include "tests/support/binding_name.h"
#include "tests/support/fake_resolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nh::test {

inline std::vector<Launcher::FamilyRegistration> heuristicRows() {
    return {{"ExpHeuristic", [](Launcher::ImplementationObjects& objects) {
                 InterfaceRegister::ExpHeuristic::RegisterInterfaceInvoke(
                     objects.ensure<NativeImplement::HeuristicInvoke::InterfaceHeuristic>());
             }}};
}

// The row of an asset family: it registers on the one assets implementation object, made before the
// first asset family's row.
template <class Family>
Launcher::FamilyRegistration assetsRow(const char* name) {
    return {name, [](Launcher::ImplementationObjects& objects) {
                Family::RegisterInterfaceInvoke(objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>());
            }};
}

// The rows given, with the native asset family (loose files, textures and their settings) added.
inline std::vector<Launcher::FamilyRegistration> withNativeRow(std::vector<Launcher::FamilyRegistration> rows) {
    rows.push_back(assetsRow<InterfaceRegister::ExpAssetNative>("ExpAssetNative"));
    return rows;
}

// The resolution family and the bundle families (loads and fetches, asynchronous courses).
inline std::vector<Launcher::FamilyRegistration> bundleRows() {
    std::vector<Launcher::FamilyRegistration> rows = heuristicRows();
    rows.push_back(assetsRow<InterfaceRegister::ExpAssetBundle>("ExpAssetBundle"));
    rows.push_back(assetsRow<InterfaceRegister::ExpAsyncBundle>("ExpAsyncBundle"));
    return rows;
}

class AssetsHost : public ServicesHost {
public:
    // rows: the families to register (the resolution family, then any others the test needs).
    explicit AssetsHost(std::vector<Launcher::FamilyRegistration> rows = heuristicRows(),
                        Binding binding = Binding::InProcess)
        : ServicesHost(std::move(rows), nullptr, binding) {
        resolver().reset();
        resolver().exportCallbacks(game());
        // Reports reach the module as critical messages; it takes them silently.
        game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &ignoreCriticalMessage);
    }
    ~AssetsHost() { resolver().reset(); }

    static FakeResolver& resolver() { return FakeResolver::instance(); }

    // The first line of every failure report ("Interface Callback [...]", "Interface Invoke [...]").
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& w : logged(engine::LogLevel::Warning))
            if (w.starts_with("Interface "))
                out.push_back(w.substr(0, w.find('\n')));
        return out;
    }

private:
    static void ignoreCriticalMessage(NhStrZeroTrmt, NhStrZeroTrmt) {}
};

// Both bindings, for test suites instantiated over them (named by bindingName).
inline const auto kAssetsBindings =
    ::testing::Values(ServicesHost::Binding::InProcess, ServicesHost::Binding::Library);

} // namespace nh::test
