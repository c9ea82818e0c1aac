#pragma once

// The boundary fuzzer's host: each input runs on a fresh host, started as the runner starts it
// (the desktop Java activity, the required shaders, a main camera in the first scene, the log
// captured) with the fake native module in-process and every entry-point family of the build,
// plus the test-only probe family. An input has two parts: the first two bytes (little-endian,
// modulo the rest plus one) give the length of the callbacks' part, which follows them; the rest
// is the list of operations that the module performs inside its updates, as a real module does:
//
//   op (a choice of 16)   0-10 call, 11-12 frames, 13 pointer, 14 focus or pause, 15 end of update
//   call      a 16-bit index, taken modulo the count of registered names, picks the entry point;
//             its descriptor gives the arguments (tests/fuzz/argument_decoder.h)
//   frames    this update ends (reporting 0 native updates one time in four), then 0 to 3 more
//             frames run, with a step of 0, 1/60 or 0.25 seconds
//   pointer   after this update, a tap, or a press, drag and release, at screen points
//   focus     after this update, the application loses or gains focus, or pauses or resumes
// The module exports all the host's callbacks (host/native_callbacks.h); each, when called, reads
// from the callbacks' part how many entry-point calls it makes before it returns (up to 3, to a
// depth of 2), those calls, and its result, so that a callback the host makes unexpectedly does
// not shift the operations. At the end of the input the application quits, the module is terminated, the
// engine shuts down and the host's reset runs.
//
// Isolation: URL requests run on a scripted transport that opens no socket, every path the host
// may write to is in a temporary folder removed at exit, the browser call is only recorded (the
// desktop activity), the host's clocks read engine time, and the log is dropped.
//
// A finding prints "boundary_fuzz finding: ..." and aborts: a boolean result other than 0 or 1, a
// non-zero result or an out-slot written by a call that failed (the exception-handler event tells
// failure), a changed guard byte, a host buffer without its closing 0 or changed while it must be
// valid, a callback looked up under a name the module does not export, and engine objects or
// per-update buffers still alive after the reset. The sanitizers report the rest. Failure reports
// of the host are expected and are no finding.

#include "host/entry_signature.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace nh::fuzz {

inline constexpr uint32_t kOpChoices = 16;
inline constexpr uint32_t kOpCall = 0;
inline constexpr uint32_t kOpFrames = 11;
inline constexpr uint32_t kOpPointer = 13;
inline constexpr uint32_t kOpFocus = 14;
inline constexpr uint32_t kOpEndUpdate = 15;
inline constexpr uint32_t kMaxNestedCalls = 3;
inline constexpr int kMaxCallbackDepth = 2;

struct RunStats {
    uint64_t inputs = 0;
    uint64_t calls = 0;
    uint64_t callbacks = 0;
    std::set<std::string> groups; // of the entry points called
};
const RunStats& stats();

// Runs one input on a fresh host.
void runInput(const uint8_t* data, size_t size);

// What the process holds from one input to the next: after each input's reset it is what it was
// before the input, so that no input slows or steers the ones after it.
struct ProcessState {
    size_t engineObjects = 0;
    size_t meshes = 0, materials = 0, textures = 0, renderTextures = 0, pooledRenderTextures = 0;
    size_t pendingRequests = 0, playingSources = 0;
    size_t executedDraws = 0;        // the engine's log of draws, which holds what it drew
    int guiPass = 0;                 // the immediate-mode GUI's last pass (0: none since the reset)
    size_t registeredEntries = 0;
    size_t pooledMaterialBlocks = 0;
    bool mixerGroups = false;        // the card game's mixer group map
    size_t perUpdateBuffers = 0;
    friend bool operator==(const ProcessState&, const ProcessState&) = default;
};
ProcessState processState();
std::string describe(const ProcessState& state);

// The registered entry points of this build, in registration order (starts and stops a host once).
std::vector<InterfaceRegister::RegisteredEntry> registeredEntriesOfBuild();

// "boundary_fuzz: N entry-point calls, M callbacks, K inputs, groups: A,B" for the end of a run.
std::string statsLine();

} // namespace nh::fuzz
