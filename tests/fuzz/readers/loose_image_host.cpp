/*
 * Keeps one assets host for the whole process, loads images through its named entry points, and
 * checks after each release that nothing stayed behind. The constructor makes a first release and
 * then records the number of live engine objects, which later calls of releaseAndCheck compare
 * against.
 */
#include "tests/fuzz/readers/loose_image_host.h"

#include "assets/interface_assets.h"
#include "host/gui_log.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/support/buffer_text.h"

#include <fmt/format.h>

namespace nh::fuzz {
namespace {

using nh::test::textOf;

} // namespace

LooseImageHost& LooseImageHost::instance() {
    static LooseImageHost* s_host = new LooseImageHost(); // lives for the process
    return *s_host;
}

LooseImageHost::LooseImageHost()
    : m_host(std::make_unique<nh::test::AssetsHost>(nh::test::withNativeRow(nh::test::heuristicRows()))) {
    quietLog();
    // The engine's built-ins the first load makes stay for the process.
    releaseAndCheck("the start");
    // Counted only after the first release. Until then the member is 0, which tells
    // releaseAndCheck to release without checking.
    m_liveBefore = liveEngineObjects();
}

std::string LooseImageHost::loadTexture(const char* location, int32_t useMipMap, int32_t wrapMode) {
    return textOf(nh::test::AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, int32_t, int32_t)>(
        "AssetsInvoke", "LoadNativeTexture", NhStrZeroTrmt{nullptr}, NhStrZeroTrmt{location}, useMipMap,
        wrapMode));
}

std::string LooseImageHost::loadTextureWithMeta(const char* location, const char* metaPath) {
    return textOf(nh::test::AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt)>(
        "AssetsInvoke", "LoadNativeTextureWithMeta", NhStrZeroTrmt{nullptr}, NhStrZeroTrmt{location},
        NhStrZeroTrmt{metaPath}));
}

// The caches go first and the counts are read afterwards; the text passed as what only names the
// input in a finding.
void LooseImageHost::releaseAndCheck(std::string_view what) {
    nh::test::AssetsHost::call<void(NhStrBuff)>("AssetsInvoke", "RelaseAssetCaches", NhStrBuff{0, nullptr});
    m_host->log().clear();
    // The overlay lines of the failure reports, which its expiry pass would drop as the frames go.
    GUILog::resetForTesting();
    if (m_liveBefore == 0)
        return;
    if (assets().handleCount() != 0 || assets().sourcedCount() != 0)
        readerFinding(
            fmt::format("{0}: {1} handles and {2} sources stay in the asset registry after the release", what,
                        assets().handleCount(), assets().sourcedCount()));
    // Any difference is a finding, so an object missing from the starting set is reported as well
    // as one left over.
    if (const size_t live = liveEngineObjects(); live != m_liveBefore)
        readerFinding(fmt::format("{0}: {1} engine objects alive after the release, {2} before", what, live,
                                  m_liveBefore));
}

} // namespace nh::fuzz
