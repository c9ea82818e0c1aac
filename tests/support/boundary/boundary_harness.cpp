/*
 * Sets up the process-wide state that boundary calls depend on and takes it down in the
 * destructor. Construction resets the fake game, binds it into a configuration, registers that and
 * the buffer list, and opens the call gate last. That state is global, so two harnesses alive at
 * once would overwrite each other's.
 */
#include "tests/support/boundary/boundary_harness.h"

#include "host/base_config.h"
#include "host/interface_status.h"
#include "tests/support/fake_game_library.h"

namespace nh::test {
namespace {

NativeModule bind(BoundaryHarness::Binding binding, FakeGame& game) {
    return binding == BoundaryHarness::Binding::Library ? NativeModule::fromLibrary(fakeGameLibraryPath())
                                                        : NativeModule::fromExports(game.exports());
}

} // namespace

BoundaryHarness::BoundaryHarness(Binding binding)
    : m_game(binding == Binding::Library ? &loadedFakeGame() : &FakeGame::instance()) {
    m_game->reset();
    m_config = std::make_shared<InstanceMainConfig>(InstanceMainConfig::InitialConfig{}, bind(binding, *m_game));
    NativeInterface::BaseConfig::RegisterMainFunctions(m_config);
    NativeImplement::FrameCacheList::setRunning(&m_buffers);
    InterfaceRegister::InterfaceStatus::setMethodActive(true);
}

BoundaryHarness::~BoundaryHarness() {
    // The gate closes before what it guards is dropped. The running list points to the member
    // m_buffers, so it must be cleared before that member dies.
    InterfaceRegister::InterfaceStatus::setMethodActive(false);
    NativeImplement::FrameCacheList::setRunning(nullptr);
    NativeInterface::BaseConfig::RegisterMainFunctions(nullptr);
    LauncherInterface::MainConfig::setTraceSwitch(false);
}

void BoundaryHarness::endProductiveUpdate() {
    // The detach needs the serial before it advances: at serial 5 it gets 5, and the next update
    // runs under 6.
    m_buffers.tryDetachCache(m_buffers.updateSerial());
    m_buffers.setUpdateSerial(m_buffers.updateSerial() + 1);
}

std::vector<std::string> BoundaryHarness::warnings() const {
    std::vector<std::string> out;
    for (const engine::LogEntry& entry : m_log.entries())
        if (entry.level == engine::LogLevel::Warning)
            out.push_back(entry.message);
    return out;
}

} // namespace nh::test
