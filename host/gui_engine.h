#pragma once

// What the overlay reads of the engine and asks of it, in one place.

#include <cstdint>

namespace GUIEngine {

// The screen in pixels.
int screenWidth();
int screenHeight();
// Unscaled seconds since start-up, driven by the engine's frame steps.
double realtimeSinceStartup();
// The refresh rate of the current screen resolution, the vertical-sync count and the target frame
// rate (-1 when unlimited).
int screenRefreshRate();
int vSyncCount();
int targetFrameRate();
// Asks the engine to quit the application with the exit code.
void quit(int exitCode);

} // namespace GUIEngine
