#include "host/main_config.h"

#include "host/frame_cache.h"

namespace LauncherInterface {

void* MainConfig::createCoTaskBuffer(int32_t length) { return NativeImplement::CoTaskBuffCache::malloc(length); }

} // namespace LauncherInterface
