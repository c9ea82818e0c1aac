#pragma once

// The host of the loose-image fuzzers (image_fuzz, settings_fuzz): one started host for the
// process, with the resolution and native-asset families and the scripted resolver, whose file
// table serves each input. The harnesses load through the native-asset entry points by name, as
// a module does, and release the caches after each input.

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "tests/assets/assets_host.h"

#include <memory>
#include <string>

namespace nh::fuzz {

class LooseImageHost {
public:
    // Made on first use; the log is dropped.
    static LooseImageHost& instance();

    nh::test::FakeResolver& resolver() { return nh::test::AssetsHost::resolver(); }
    NativeAssets& assets() { return *NativeAssetManager::Assets(); }

    // The entry points; a handle, or "" for none.
    std::string loadTexture(const char* location, int32_t useMipMap, int32_t wrapMode);
    std::string loadTextureWithMeta(const char* location, const char* metaPath);
    // Releases every cached asset, then checks that the asset registry and the engine's live
    // objects are back where they were before the first input.
    void releaseAndCheck(std::string_view what);

private:
    LooseImageHost();
    std::unique_ptr<nh::test::AssetsHost> m_host;
    size_t m_liveBefore = 0;
};

} // namespace nh::fuzz
