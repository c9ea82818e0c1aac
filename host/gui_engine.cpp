#include "host/gui_engine.h"

#include "platform/engine/engine.h"
#include "platform/engine/imgui.h"
#include "platform/engine/mathf.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace GUIEngine {

namespace {

QuitHandler& quitHandler() {
    static QuitHandler s_handler;
    return s_handler;
}

} // namespace

// FIXME: read the screen, refresh rate, vertical sync and target frame rate from the engine's
// application settings once it has them; the GUI pass's screen size stands in for the screen.
int screenWidth() {
    return engine::checkedToInt32(engine::Gui::screenSize().x);
}
int screenHeight() {
    return engine::checkedToInt32(engine::Gui::screenSize().y);
}
double realtimeSinceStartup() {
    return engine::Time::realtimeSinceStartup();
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
    if (quitHandler()) {
        quitHandler()(exitCode);
        return;
    }
    // FIXME: then ask the engine's application to quit, once it has that service.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

QuitHandler setQuitHandler(QuitHandler handler) {
    return std::exchange(quitHandler(), std::move(handler));
}

} // namespace GUIEngine
