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
int screenRefreshRate();
int vSyncCount();
int targetFrameRate();

// Ends the application with the exit code. By default the process ends at once with that code
// (standard output and error flushed); tests and the runner can replace the handler.
using QuitHandler = std::function<void(int exitCode)>;
void quit(int exitCode);
// Replaces the handler and returns the previous one; a null handler restores the default.
QuitHandler setQuitHandler(QuitHandler handler);

} // namespace GUIEngine
