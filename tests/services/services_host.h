#pragma once

// A started host for the service families: the engine fresh, the fake native module bound
// in-process into an InstanceMainConfig, and Launcher::InitialGameSystem run with the given
// family rows and account kit, so that the module's initial call has run, calls are open and the
// per-update buffers run. The persistent data path is a temporary directory of the host's own,
// removed with it. Entry points are called through their registered names. The module is the
// in-process one, or with Binding::Library the real libgame.so bound through the host's loader.
// beforeLaunch, if set, runs on the freshly reset module before the launch (e.g. to export a callback
// that the host binds at the module's initial call).

#include "host/instance_main_config.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tests/support/boundary/boundary_printers.h"
#include "tests/support/fake_game.h"
#include "tests/support/fake_game_library.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nh::test {

class ServicesHost {
public:
    enum class Binding { InProcess, Library };

    explicit ServicesHost(std::vector<Launcher::FamilyRegistration> rows,
                          std::shared_ptr<LauncherInterface::ExternalKits> kits = nullptr,
                          Binding binding = Binding::InProcess,
                          const std::function<void(FakeGame&)>& beforeLaunch = nullptr)
        : m_rows(std::move(rows)) {
        s_game = binding == Binding::Library ? &loadedFakeGame() : &FakeGame::instance();
        Launcher::resetProcessForTesting();
        char pattern[] = "/tmp/nh-services-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("no temporary directory");
        m_dir = pattern;
        engine::StandardPaths paths = engine::Application::paths();
        paths.persistentDataPath = m_dir.string();
        engine::Application::setPaths(paths);
        game().reset();
        if (beforeLaunch)
            beforeLaunch(game());
        Launcher::setFamilyRegistrations(m_rows);
        auto config = std::make_shared<InstanceMainConfig>(
            InstanceMainConfig::InitialConfig{}, binding == Binding::Library
                                                     ? NativeModule::fromLibrary(fakeGameLibraryPath())
                                                     : NativeModule::fromExports(game().exports()));
        Launcher::InitialGameSystem(config, std::move(kits), nullptr);
    }
    ~ServicesHost() {
        engine::Engine::sendApplicationQuit();
        Launcher::resetProcessForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        s_game = &FakeGame::instance();
    }
    ServicesHost(const ServicesHost&) = delete;
    ServicesHost& operator=(const ServicesHost&) = delete;

    // The bound module: the in-process one or the library's own.
    static FakeGame& game() { return *s_game; }

    // The entry point "NativeInterface." + group + "." + function, of signature Sig.
    template <class Sig, class... Args>
    static auto call(std::string_view group, std::string_view function, Args... args) {
        return game().call<Sig>("NativeInterface." + std::string(group) + "." + std::string(function), args...);
    }

    std::vector<std::string> logged(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const engine::LogEntry& entry : m_log.entries())
            if (entry.level == level)
                out.push_back(entry.message);
        return out;
    }
    // The first lines of the entry points' failure reports logged as warnings, in order.
    std::vector<std::string> callbackReports() const {
        std::vector<std::string> out;
        for (const std::string& w : logged(engine::LogLevel::Warning))
            if (w.starts_with("Interface Callback ["))
                out.push_back(w.substr(0, w.find('\n')));
        return out;
    }
    engine::LogCapture& log() { return m_log; }
    const std::filesystem::path& persistentDirectory() const { return m_dir; }

private:
    static inline FakeGame* s_game = &FakeGame::instance();
    std::filesystem::path m_dir;
    engine::LogCapture m_log;
    std::vector<Launcher::FamilyRegistration> m_rows;
};

} // namespace nh::test
