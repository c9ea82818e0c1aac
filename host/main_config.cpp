/*
 * Bodies shared by the concrete host configurations: buffers always come from the per-update
 * cache, while the two message hooks are defaults that a derived class may override.
 */
#include "host/main_config.h"

#include "host/frame_cache.h"
#include "host/gui_log.h"

#include <string>

namespace LauncherInterface {

void* MainConfig::createCoTaskBuffer(int32_t length) { return NativeImplement::CoTaskBuffCache::malloc(length); }

void MainConfig::displayMessage(std::string_view content, engine::Color color) {
    GUIError::create(std::string(content), color);
}

void MainConfig::onDebugParameters(std::string_view, std::span<const InterfaceRegisterUtility::ArgumentText>) {}

} // namespace LauncherInterface
