#include "host/gui_engine.h"

// FIXME: connect to the engine's screen, time and application services.
namespace GUIEngine {

int screenWidth() {
    return 1080;
}
int screenHeight() {
    return 1920;
}
double realtimeSinceStartup() {
    return 0.0;
}
int screenRefreshRate() {
    return 60;
}
int vSyncCount() {
    return 0;
}
int targetFrameRate() {
    return -1;
}
void quit(int exitCode) {
    (void)exitCode;
}

} // namespace GUIEngine
