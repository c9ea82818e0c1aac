// The bundle fuzzer: the input is a pair of bundles (bundle_pair.h) that the fake native module
// serves through the resolution callbacks of a started host, the main one depending on the other.
// Each input loads the main bundle by the course its plan names (the preload, the stepwise load,
// an asynchronous course per entry, or the dependence first), fetches each entry of both bundles
// by the kind of its main asset (and, by the plan, under a wrong kind), then releases and unloads
// everything. Inputs are changed by the structure-aware mutator (bundle_mutator.h).
//
// Properties: a refused main bundle is not loaded and none of its fetches answers; an accepted
// entry's asset holds only finite numbers (sprite rectangles, pivots and bounds, audio lengths,
// timeline durations) and textures of a size the engine allows; once everything is released and
// unloaded and unused assets swept, the bundle maintenance holds nothing loaded, loading or retained, the
// engine no loaded bundle, the asset registry no handle, and the engine's live objects are back where they
// were.

#include "assets/bundle_maintain.h"
#include "assets/interface_assets.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/gui_log.h"
#include "host/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/timeline.h"
#include "tests/assets/assets_host.h"
#include "tests/fuzz/readers/bundle_mutator.h"
#include "tests/fuzz/readers/bundle_pair.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/support/buffer_text.h"
#include "tests/support/sample_bundles.h"
#include "tools/bundle_packer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using nh::fuzz::BundlePair;
using nh::fuzz::readerFinding;
using nh::test::FakeResolver;
using nh::test::ServicesHost;
using json = nlohmann::json;

constexpr const char* kMain = "main.bundle";
constexpr const char* kDependence = "dep.bundle";
// Bounds the work per bundle, since a manifest can name any number of entries and each may be
// fetched twice.
constexpr size_t kMaxEntries = 24;
constexpr size_t kRefusedFetches = 1;
// Three frames of 0.1 seconds and 130 of one second make 130.3 seconds of engine time, enough to
// pass the stepwise load's deadline.
constexpr int kMaxEndFrames = 3 + 130;
// At 0.1 seconds a frame this is 24 seconds of engine time. A load still running then is left to
// the closing frames of runPair.
constexpr int kMaxFrames = 240;
// NH_FUZZ_TRACE set: what each input loaded is printed.
const bool s_trace = std::getenv("NH_FUZZ_TRACE") != nullptr;

using nh::test::textOf;

// Takes the host's critical messages and drops them, since a refused bundle is an ordinary outcome
// here and no finding.
void ignoreCritical(NhStrZeroTrmt, NhStrZeroTrmt) {}

// The fetch kind of an entry by the class of its main asset.
const char* kindOf(const std::string& className) {
    // The values complete the names of entry points ("FetchBundle" or "AsyncBundle" plus the
    // kind), so they must match the registered names. A class not listed, or an empty name from an
    // entry without a readable class, falls to AnyScriptable.
    static const std::map<std::string, const char*, std::less<>> kKinds = {
        {"engine.Texture2D", "Texture"},
        {"engine.Sprite", "Sprite"},
        {"engine.Font", "Font"},
        {"engine.Material", "Material"},
        {"engine.Node", "PrefabSource"},
        {"engine.AudioClip", "Audio"},
        {"engine.Audio.AudioMixerGroup", "MixerGroupForAudio"},
        {"engine.RuntimeAnimatorController", "AnimatorController"},
        {"engine.AnimatorOverrideController", "AnimatorController"},
        {"engine.Timeline.TimelineAsset", "Timeline"},
        {"engine.Timeline.SignalAsset", "Signal"},
        {"SpriteFrames", "SpriteFrames"},
    };
    const auto it = kKinds.find(className);
    return it == kKinds.end() ? "AnyScriptable" : it->second;
}

struct EntryName {
    std::string path;
    std::string kind;
};

// The entries a manifest names (read leniently: a bundle the reader refuses is fetched from too).
std::vector<EntryName> entriesOf(const std::vector<uint8_t>& bytes) {
    std::vector<EntryName> out;
    if (bytes.size() < engine::kBundleHeaderSize)
        return out;
    // The length is the four bytes at offset 12 of the header, taken in the machine's own byte
    // order. The size check above comes first so that the copy stays inside the data and the
    // subtraction below cannot wrap.
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    if (length > bytes.size() - engine::kBundleHeaderSize)
        return out;
    const auto begin = bytes.begin() + engine::kBundleHeaderSize;
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object, so
    // the next check returns an empty list.
    const json manifest = json::parse(begin, begin + length, nullptr, false);
    if (!manifest.is_object() || !manifest.contains("entries") || !manifest["entries"].is_array())
        return out;
    for (const json& entry : manifest["entries"]) {
        // Only accepted entries count towards the limit; malformed ones are skipped without using
        // it up.
        if (out.size() >= kMaxEntries)
            break;
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
            continue;
        // The first object of an entry is its main asset. If its class is missing or not a string
        // the name stays empty and the entry is still fetched, as AnyScriptable.
        std::string className;
        if (entry.contains("objects") && entry["objects"].is_array() && !entry["objects"].empty() &&
            entry["objects"][0].is_object() && entry["objects"][0].contains("class") &&
            entry["objects"][0]["class"].is_string())
            className = entry["objects"][0]["class"].get<std::string>();
        // A path with a 0 byte cannot pass through the entry points.
        const std::string path = entry["path"].get<std::string>();
        if (path.find('\0') == std::string::npos)
            out.push_back({path, kindOf(className)});
    }
    return out;
}

// Loads within the call. runPair ignores the result and asks the bundle maintenance instead, so
// that all courses are judged by the same test.
bool preload(const char* location) {
    return ServicesHost::call<NhBool(NhStrZeroTrmt)>("AssetsInvoke", "PreloadAssetBundle",
                                                     NhStrZeroTrmt{location}) != 0;
}
void startStepwise(const char* location) {
    ServicesHost::call<void(NhStrZeroTrmt)>("AssetsInvoke", "AssetBundleAsynchronousLoad",
                                            NhStrZeroTrmt{location});
}
// Polls without advancing the load; the caller runs a frame between polls. The error slot must be
// passed but is not read, as a failed load shows by no longer running and not being loaded.
bool stepwiseRunning(const char* location) {
    NhStrBuff error{0, nullptr};
    return ServicesHost::call<NhBool(NhStrZeroTrmt, NhTypeRef)>(
               "AssetsInvoke", "AssetBundleAsynchronousStatus", NhStrZeroTrmt{location}, NhTypeRef{&error}) !=
           0;
}
// The answer is the asset's handle as text, empty when the fetch gave nothing. The kind selects
// the entry point: "Sprite" calls FetchBundleSprite.
std::string fetch(const std::string& kind, const char* location, const std::string& entry) {
    return textOf(ServicesHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, NhStrZeroTrmt)>(
        "AssetsInvoke", "FetchBundle" + kind, NhStrZeroTrmt{location}, NhStrZeroTrmt{entry.c_str()},
        NhBool(1), NhStrZeroTrmt{nullptr}));
}
// The result identifies the course for courseRunning; runPair polls only those above 0.
int32_t startCourse(const std::string& kind, const char* location, const std::string& entry) {
    return ServicesHost::call<int32_t(NhStrZeroTrmt, NhStrZeroTrmt, float)>(
        "AssetsInvoke", "AsyncBundle" + kind, NhStrZeroTrmt{location}, NhStrZeroTrmt{entry.c_str()}, 10.0f);
}
bool courseRunning(int32_t course) {
    return ServicesHost::call<NhBool(int32_t)>("AssetsInvoke", "CheckAsyncCourseWorking", course) != 0;
}

// The engine steps first, then the bundle maintenance ticks, so the maintenance sees the time of
// this frame. The loops that wait for a load depend on both.
void frame(float dt = 0.1f) {
    engine::Engine::step(dt);
    BundleMaintain::tickAllUpdating();
}

// The numbers of an accepted asset.
void checkAsset(const std::shared_ptr<engine::Object>& asset, const std::string& where) {
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(asset)) {
        const engine::Rect r = sprite->rect();
        const engine::Vector2 pivot = sprite->pivot();
        const engine::Bounds bounds = sprite->bounds();
        const float numbers[] = {r.x,
                                 r.y,
                                 r.width,
                                 r.height,
                                 pivot.x,
                                 pivot.y,
                                 sprite->pixelsPerUnit(),
                                 bounds.center.x,
                                 bounds.center.y,
                                 bounds.extents.x,
                                 bounds.extents.y};
        nh::fuzz::checkFinite(numbers, where + ": a sprite's rectangle, pivot, pixels per unit and bounds");
    } else if (auto texture = std::dynamic_pointer_cast<engine::Texture2D>(asset)) {
        if (!engine::textureSizeFits(texture->width(), texture->height()))
            readerFinding(
                fmt::format("{0}: a texture of {1} x {2}", where, texture->width(), texture->height()));
    } else if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset)) {
        nh::fuzz::checkFinite(clip->length(), where + ": an audio clip's length");
    } else if (auto timeline = std::dynamic_pointer_cast<engine::TimelineAsset>(asset)) {
        nh::fuzz::checkFinite(static_cast<float>(timeline->duration()), where + ": a timeline's duration");
    }
}

// The counted kinds of live objects, for a finding's text.
std::string liveKinds() {
    return fmt::format("{0} textures, {1} meshes, {2} materials", engine::Texture2D::liveCount(),
                       engine::Mesh::liveCount(), engine::Material::liveCount());
}

// One started host for the process (a host per input would allow some 25 inputs a second): each
// input must leave it as it found it, which the checks at the end hold it to.
ServicesHost& host() {
    // Made on the first input and never deleted, so no destructor of the host runs at process
    // exit. The critical-message callback is exported once here, whereas runPair exports the
    // resolver's callbacks again for each input.
    static ServicesHost* s_host = [] {
        Launcher::setBundleEntryNameForcePrefix("");
        auto* host = new ServicesHost(nh::test::withNativeRow(nh::test::bundleRows()));
        host->game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &ignoreCritical);
        nh::fuzz::quietLog();
        return host;
    }();
    return *s_host;
}

// The stages depend on their order: prepare the resolver, count the live objects, load, fetch,
// release and unload, then compare with the count. Anything that creates a lasting engine object
// has to come before the count, or it is reported as left over.
void runPair(const BundlePair& pair) {
    ServicesHost& started = host();
    // The resolver outlives an input, so it is reset before this pair's files and dependences are
    // set.
    FakeResolver& resolver = FakeResolver::instance();
    resolver.reset();
    resolver.exportCallbacks(started.game());
    started.log().clear();
    GUILog::resetForTesting();
    // As 61 is odd, block borders fall at 61, 122, 183 and so on, and drift across fields aligned
    // to 2, 4 or 8 bytes. Both bundles get the same size.
    const size_t blockSize = (pair.plan & nh::fuzz::kPlanSmallBlocks) != 0 ? 61 : 0;
    resolver.files[kMain] = {.bytes = pair.main, .blockSize = blockSize};
    resolver.files[kDependence] = {.bytes = pair.dependence, .blockSize = blockSize};
    // Shape 1 gives the main bundle no dependence, 2 makes a cycle (main on dependence and back),
    // and 3 makes main depend on itself as well as on the dependence. Any other value is the plain
    // case, main on dependence. A plan of 1 << kPlanDependenceShift therefore selects shape 1.
    const uint8_t shape = (pair.plan >> nh::fuzz::kPlanDependenceShift) & nh::fuzz::kPlanDependenceMask;
    resolver.dependences[kDependence] = std::vector<std::string>{};
    resolver.dependences[kMain] =
        shape == 1 ? std::vector<std::string>{} : std::vector<std::string>{kDependence};
    if (shape == 2)
        resolver.dependences[kDependence] = std::vector<std::string>{kMain};
    else if (shape == 3)
        resolver.dependences[kMain] = std::vector<std::string>{kMain, kDependence};

    // The built-ins made once on first use stay for the process.
    engine::Graphic::defaultGraphicMaterial();
    engine::Texture2D::whiteTexture();
    // Taken after the built-ins exist; otherwise the first input to create them would seem to
    // leave objects behind.
    const size_t liveBefore = nh::fuzz::liveEngineObjects();
    const std::string kindsBefore = liveKinds();

    // Read from the raw bytes before any load, because the entry courses need paths and kinds to
    // start the load with.
    const std::vector<EntryName> mainEntries = entriesOf(pair.main);
    const std::vector<EntryName> dependenceEntries = entriesOf(pair.dependence);
    switch (pair.plan & nh::fuzz::kPlanCourseMask) {
    case nh::fuzz::kPlanPreload:
        preload(kMain);
        break;
    case nh::fuzz::kPlanDependenceFirst:
        // The dependence is asked for before the main bundle's stepwise load, which then follows
        // through the fallthrough. Its result is ignored: a refused dependence is an input worth
        // running too.
        preload(kDependence);
        [[fallthrough]];
    case nh::fuzz::kPlanStepwise:
        startStepwise(kMain);
        // The frame limit keeps a load that does not finish from holding up the fuzzer.
        for (int i = 0; i < kMaxFrames && stepwiseRunning(kMain); ++i)
            frame();
        break;
    case nh::fuzz::kPlanEntryCourses: {
        // All courses start before the first frame, so several of them wait on the same bundle at
        // once.
        std::vector<int32_t> courses;
        for (const EntryName& entry : mainEntries)
            courses.push_back(startCourse(entry.kind, kMain, entry.path));
        for (int i = 0; i < kMaxFrames; ++i) {
            // Courses with an id of 0 or less count as finished. If the manifest gave no entries
            // the list is empty, the loop ends at once, and the main bundle was never asked for.
            if (std::none_of(courses.begin(), courses.end(),
                             [](int32_t c) { return c > 0 && courseRunning(c); }))
                break;
            frame();
        }
        break;
    }
    }
    // Recorded before any fetch, since a fetch can load the bundle and would hide that the chosen
    // course had failed.
    const bool mainLoaded = BundleMaintain::findLoadedByIdentify(kMain) != nullptr;

    size_t fetches = 0, answered = 0;
    auto fetchAll = [&](const char* location, const std::vector<EntryName>& entries, bool loaded) {
        // A fetch from a bundle that is not loaded loads it again: one shows that none answers.
        const size_t count = loaded ? entries.size() : std::min(entries.size(), kRefusedFetches);
        for (size_t i = 0; i < count; ++i) {
            const EntryName& entry = entries[i];
            // With the wrong-kinds bit a sprite is also fetched as a texture, and everything else
            // also as a sprite. An answer to the wrong kind is no finding by itself; its asset
            // only has to pass the same checks.
            std::vector<std::string> kinds = {entry.kind};
            if (loaded && (pair.plan & nh::fuzz::kPlanWrongKinds) != 0)
                kinds.push_back(entry.kind == "Sprite" ? "Texture" : "Sprite");
            for (const std::string& kind : kinds) {
                const std::string handle = fetch(kind, location, entry.path);
                ++fetches;
                if (handle.empty())
                    continue;
                ++answered;
                const std::string where = fmt::format("{0} {1} as {2}", location, entry.path, kind);
                // The bundle is looked up again because the fetch itself may have loaded it, as
                // happens with a dependence that nothing had asked for. Only an answer while the
                // bundle is still not loaded is a finding.
                if (!loaded && BundleMaintain::findLoadedByIdentify(location) == nullptr)
                    readerFinding(where + ": a fetch from a refused bundle answered " + handle);
                checkAsset(NativeAssetManager::Assets()->findHandled(handle), where);
            }
        }
    };
    fetchAll(kMain, mainEntries, mainLoaded);
    // The dependence's state is read here, after the main bundle's fetches, since those may have
    // loaded it.
    fetchAll(kDependence, dependenceEntries, BundleMaintain::findLoadedByIdentify(kDependence) != nullptr);
    if (s_trace) {
        // Runs the container reader on its own so that the trace tells a bundle refused by its
        // container from one refused later. The outcome is printed and decides nothing.
        std::string check = "passes";
        try {
            engine::readBundle(pair.main);
        } catch (const std::exception& e) {
            check = e.what();
        }
        std::fprintf(stderr, "the main bundle's container check: %s\n", check.c_str());
    }
    if (s_trace)
        std::fprintf(stderr, "the main bundle %s; %zu of %zu fetches answered; last error: %s\n",
                     mainLoaded ? "loaded" : "refused", answered, fetches,
                     NativeAssetManager::lastError().value_or("none").c_str());

    // Everything released and unloaded.
    if ((pair.plan & nh::fuzz::kPlanReleaseFirst) != 0)
        ServicesHost::call<NhBool(NhStrZeroTrmt, NhBool)>("AssetsInvoke", "RelaseAssetBundle",
                                                          NhStrZeroTrmt{kMain}, NhBool(1));
    ServicesHost::call<void(NhStrBuff)>("AssetsInvoke", "RelaseAssetCaches", NhStrBuff{0, nullptr});
    // One step longer than kTouchSeconds lets retention timed by it run out in a single frame
    // instead of many.
    frame(BundleMaintain::kTouchSeconds + 1.0f);
    // A stepwise load runs to its deadline (120 seconds); the frames go on a little past it.
    auto busy = [] {
        // These are the states that further frames can still clear. The handle count is not waited
        // for; it is judged only at the end.
        return BundleMaintain::caculateLoadedCount() != 0 || BundleMaintain::caculateLoadingCount() != 0 ||
               BundleMaintain::caculateTimedRetainCount() != 0 ||
               BundleMaintain::caculateDiscardingBundleCount() != 0 ||
               !engine::AssetBundle::allLoadedAssetBundles().empty();
    };
    // Three short frames run in any case, then frames of one second while something is busy, up to
    // kMaxEndFrames in all. The unload is requested again in each frame because a load that
    // completes late leaves a bundle that earlier requests could not unload.
    for (int i = 0; i < 3 || (i < kMaxEndFrames && busy()); ++i) {
        ServicesHost::call<NhBool(NhStrBuff)>("AssetsInvoke", "UnloadAssetBundles", NhStrBuff{0, nullptr});
        frame(i < 3 ? 0.1f : 1.0f);
    }
    // The sweep of unused assets (the system entry point's), which frees what the bundles made.
    engine::Application::unloadUnusedAssets();
    // Built before the check so that a finding shows all the counts, whichever of them is not 0.
    const auto counts = fmt::format(
        "{0} loaded, {1} loading, {2} retained, {3} discarding in the bundle maintenance, {4} engine "
        "bundles, "
        "{5} handles",
        BundleMaintain::caculateLoadedCount(), BundleMaintain::caculateLoadingCount(),
        BundleMaintain::caculateTimedRetainCount(), BundleMaintain::caculateDiscardingBundleCount(),
        engine::AssetBundle::allLoadedAssetBundles().size(), NativeAssetManager::Assets()->handleCount());
    if (BundleMaintain::caculateLoadedCount() != 0 || BundleMaintain::caculateLoadingCount() != 0 ||
        BundleMaintain::caculateTimedRetainCount() != 0 ||
        BundleMaintain::caculateDiscardingBundleCount() != 0 ||
        !engine::AssetBundle::allLoadedAssetBundles().empty() ||
        NativeAssetManager::Assets()->handleCount() != 0)
        readerFinding("after the release and unload: " + counts);
    // The totals must be equal, so an input that destroyed an object belonging to the kept host is
    // reported just like one that left an object behind.
    if (const size_t live = nh::fuzz::liveEngineObjects(); live != liveBefore)
        readerFinding(
            fmt::format("after the release and unload: {0} engine objects alive ({1}), {2} before ({3})",
                        live, liveKinds(), liveBefore, kindsBefore));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input is decoded into a plan and two bundles; the loading code never sees the
    // fuzzer's buffer directly.
    runPair(nh::fuzz::readBundlePair({data, size}));
    return 0;
}

#ifdef NH_LIBFUZZER
// Supplied by libFuzzer's runtime, hence declared only in builds that link it; a plain replay
// build has no such function.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Changes the input in place and returns its new size, which may not exceed maxSize, the capacity
// of the buffer.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const std::vector<uint8_t> out =
        nh::fuzz::mutateBundlePair({data, size}, maxSize, seed, &LLVMFuzzerMutate);
    // A result that is too large is discarded, not cut, since cutting would break the pair's
    // layout. The data is still the unchanged input at this point, so the plain byte mutation can
    // start from it.
    if (out.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
#endif

namespace {

using engine::bundleRef;

// The engine's classes, as the bundle tests make them (sample_bundles.h).
std::vector<uint8_t> sampleBundle(const std::string& name, const std::string& outside) {
    engine::BundleBuilder b(name);
    if (!outside.empty())
        b.dependsOn(outside);
    const nh::test::SampleIds ids = nh::test::addSampleAssets(b);
    b.entry("Assets/raw");
    // Raw pixels take four bytes each, so 2 x 2 needs exactly the 16 bytes given.
    b.object("engine.Texture2D", "raw", {{"format", "raw"}, {"width", 2}, {"height", 2}, {"wrapMode", 2}},
             {std::vector<uint8_t>(16, 0x40)});
    b.entry("Assets/hero");
    // Three levels of nodes (hero, arm, hand) with an inactive one in the middle give the mutator
    // nested children to work on.
    b.object("engine.Node", "hero",
             {{"layer", 5},
              {"tag", "Player"},
              {"children", {{{"name", "arm"}, {"active", false}, {"children", {{{"name", "hand"}}}}}}}});
    b.entry("Assets/left");
    // Refers to the texture the sample assets already added, so this entry depends on an object of
    // another entry.
    b.object("engine.Sprite", "left-again", {{"texture", bundleRef(ids.texture)}, {"rect", {1, 1, 1, 1}}});
    if (!outside.empty()) {
        b.entry("Assets/outside");
        b.object("engine.Sprite", "outside",
                 {{"texture", engine::bundleOutsideRef(outside, "Assets/tex.png", "engine.Texture2D")},
                  {"rect", {0, 0, 1, 1}}});
    }
    return b.build();
}

std::vector<uint8_t> mediaBundle(const std::string& name) {
    engine::BundleBuilder b(name);
    const nh::test::MediaIds media = nh::test::addMediaAssets(b);
    b.entry("Assets/intro.playable");
    // The timeline comes first to be the entry's main asset, but its tracks do not exist yet. They
    // are filled in through the manifest once their ids are known.
    b.objectWithId(100, "engine.Timeline.TimelineAsset", "intro", {{"duration", 4}});
    const uint64_t audioClip = b.object("engine.Timeline.AudioPlayableAsset", "hitClip",
                                        {{"clip", bundleRef(media.clip)}, {"loop", true}});
    // The clip runs from 0.5 to 1.75 seconds and the signal below fires at 2, both within the
    // timeline's duration of 4.
    const uint64_t audioTrack = b.object(
        "engine.Timeline.AudioTrack", "audio",
        {{"clips",
          {{{"name", "hit"}, {"start", 0.5}, {"duration", 1.25}, {"asset", bundleRef(audioClip)}}}}});
    const uint64_t signalTrack = b.object("engine.Timeline.SignalTrack", "signals",
                                          {{"markers", {{{"time", 2}, {"signal", bundleRef(media.signal)}}}}});
    const uint64_t animationTrack = b.object("engine.Timeline.AnimationTrack", "moves");
    // The animation track is reached only as a child of this group and is left out of the
    // timeline's own list, so that nested tracks are covered.
    const uint64_t group = b.object("engine.Timeline.GroupTrack", "group",
                                    {{"children", {bundleRef(animationTrack)}}, {"muted", true}});
    // back() is the entry opened above and objects[0] its timeline. Opening another entry before
    // this line, or adding an object ahead of the timeline, would put the tracks on the wrong
    // object.
    b.manifest()["entries"].back()["objects"][0]["fields"]["tracks"] = {
        bundleRef(audioTrack), bundleRef(signalTrack), bundleRef(group)};
    return b.build();
}

std::vector<uint8_t> textureBundle(const std::string& entry, int side) {
    engine::BundleBuilder builder("");
    builder.entry("Assets/" + entry);
    // The pixel data must match the size: a side of 2 gives 2 * 2 * 4 = 16 bytes. The cast makes
    // the product a size_t from its first factor.
    builder.object("engine.Texture2D", entry, {{"format", "raw"}, {"width", side}, {"height", side}},
                   {std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0x7f)});
    return builder.build();
}

} // namespace

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    // Packed from the source tree when the seeds are made, so that folder must be present at run
    // time.
    const std::vector<uint8_t> demo = tools::packRecipe(NH_SOURCE_DIR "/demo/bundle/demo.json");
    const std::vector<uint8_t> common = sampleBundle("common", "");
    std::vector<Seed> seeds;
    // The bundles are taken by value: demo and common are copied for each seed that uses them,
    // while freshly built ones are moved through.
    auto add = [&](std::string name, uint8_t plan, std::vector<uint8_t> main,
                   std::vector<uint8_t> dependence) {
        seeds.push_back({std::move(name), writeBundlePair({plan, std::move(main), std::move(dependence)})});
    };
    // Between them the seeds use all four courses. Each plan is one course joined with option
    // bits, so a new option needs a seed that sets its bit to be reached early.
    add("demo-preload", kPlanPreload, demo, textureBundle("tex", 1));
    add("demo-stepwise-blocks", kPlanStepwise | kPlanSmallBlocks, demo, textureBundle("tex", 2));
    add("sample-on-common", kPlanPreload | kPlanWrongKinds, sampleBundle("main", "common"), common);
    add("sample-courses", kPlanEntryCourses | kPlanReleaseFirst, sampleBundle("main", "common"), common);
    add("media-dependence-first", kPlanDependenceFirst, mediaBundle("media"), common);
    // Shape 1 leaves the main bundle without a dependence, so the demo bundle is served but not
    // asked for by the load; its entries are first touched by the fetches.
    add("media-no-dependence", kPlanEntryCourses | (1 << kPlanDependenceShift), mediaBundle(""), demo);
    return seeds;
}
