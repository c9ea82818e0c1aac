#pragma once

// A test harness for everything that crosses the boundary: the fake native module (in-process or
// the real libgame.so), bound through the production loader into an InstanceMainConfig that the
// boundary library uses, a running per-update buffer list, an engine log capture, and the call
// gate opened. The destructor undoes all of it (gate closed, configuration and handlers dropped).

#include "host/frame_cache.h"
#include "host/instance_main_config.h"
#include "platform/engine/log.h"
#include "tests/support/binding_name.h"
#include "tests/support/boundary/boundary_printers.h"
#include "tests/support/fake_game.h"

#include <memory>

namespace nh::test {

class BoundaryHarness {
public:
    enum class Binding { InProcess, Library };

    explicit BoundaryHarness(Binding binding = Binding::InProcess);
    ~BoundaryHarness();
    BoundaryHarness(const BoundaryHarness&) = delete;
    BoundaryHarness& operator=(const BoundaryHarness&) = delete;

    FakeGame& game() { return *m_game; }
    InstanceMainConfig& config() { return *m_config; }
    NativeImplement::FrameCacheList& buffers() { return m_buffers; }
    engine::LogCapture& log() { return m_log; }

    // What the interface runtime does at the end of a productive update: release and advance.
    void endProductiveUpdate();
    // The messages of the engine log's warnings, in order.
    std::vector<std::string> warnings() const;

private:
    FakeGame* m_game;
    std::shared_ptr<InstanceMainConfig> m_config;
    NativeImplement::FrameCacheList m_buffers;
    engine::LogCapture m_log;
};

// Both bindings, for test suites instantiated over them (named by bindingName).
inline const auto kBoundaryBindings =
    ::testing::Values(BoundaryHarness::Binding::InProcess, BoundaryHarness::Binding::Library);

} // namespace nh::test
