/*
 * Passes screen, timing and frame-rate queries straight to the engine, and ends the process
 * through a replaceable handler. quit and setProcessExit share that handler through one
 * function-local static, which starts out empty.
 */
#include "host/gui_engine.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace GUIEngine {

namespace {

ProcessExit& processExit() {
    static ProcessExit s_handler;
    return s_handler;
}

} // namespace

int screenWidth() {
    return engine::Screen::width();
}
int screenHeight() {
    return engine::Screen::height();
}
double realtimeSinceStartup() {
    return engine::Time::realtimeSinceStartup();
}
float screenRefreshRate() {
    return engine::Screen::currentRefreshRate();
}
int vSyncCount() {
    return engine::QualitySettings::vSyncCount();
}
int targetFrameRate() {
    return engine::Application::targetFrameRate();
}

void quit(int exitCode) {
    if (processExit()) {
        processExit()(exitCode);
    } else {
        // std::_Exit skips static destructors and atexit handlers and may leave buffered output
        // unwritten, so the streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    engine::Application::quit(exitCode);
}

ProcessExit setProcessExit(ProcessExit handler) {
    return std::exchange(processExit(), std::move(handler));
}

} // namespace GUIEngine
