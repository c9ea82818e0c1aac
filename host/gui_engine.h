#pragma once

// What the overlay reads of the engine and asks of it, in one place.

#include <functional>

namespace GUIEngine {

// The screen in pixels.
int screenWidth();
int screenHeight();
// Unscaled seconds since start-up, driven by the engine's frame steps.
double realtimeSinceStartup();
// The refresh rate of the current screen resolution, the vertical-sync count and the target frame
// rate (-1 when unlimited).
float screenRefreshRate();
int vSyncCount();
int targetFrameRate();

// Ends the process with the exit code (standard output and error flushed), then asks the engine
// to quit the application. Tests and tools can replace the ending of the process; the quit request
// to the engine is always made.
using ProcessExit = std::function<void(int exitCode)>;
void quit(int exitCode);
// Replaces how the process ends and returns the previous handler; null restores the default.
ProcessExit setProcessExit(ProcessExit handler);

} // namespace GUIEngine
