// Bundles of audio, animator controllers and timelines.

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/timeline.h"
#include "platform/engine/timeline_track.h"
#include "tests/platform/engine/bundle_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using enginetest::EngineTest;
using nlohmann::json;

// The order matters. mediaBuilder adds the tracks in this order and refers to them by index, and
// the round-trip test expects the sub-assets back in the same order.
const char* const kTrackClasses[] = {
    "engine.Timeline.ActivationTrack", "engine.Timeline.AnimationTrack", "engine.Timeline.AudioTrack",
    "engine.Timeline.ControlTrack",    "engine.Timeline.GroupTrack",     "engine.Timeline.MarkerTrack",
    "engine.Timeline.SignalTrack",     "engine.Timeline.PlayableTrack"};

// Builds the bundle that both tests use: the media assets first, then a timeline entry that refers
// to some of them. The fault test reaches into the manifest by number, with the timeline as entry
// 6, so adding or moving an entry or object here means changing the indices there.
BundleBuilder mediaBuilder() {
    BundleBuilder b("media");
    const nh::test::MediaIds media = nh::test::addMediaAssets(b);
    const uint64_t clip = media.clip;
    const uint64_t signal = media.signal;
    b.entry("Assets/intro.playable");
    std::vector<uint64_t> tracks;
    // The first object of its entry, so it has index 0 in the object list edited below. Its tracks
    // are filled in later, once their ids are known.
    const uint64_t timeline = b.objectWithId(100, "engine.Timeline.TimelineAsset", "intro", {{"duration", 4}});
    const uint64_t audioClip =
        b.object("engine.Timeline.AudioPlayableAsset", "hitClip", {{"clip", bundleRef(clip)}, {"loop", true}});
    // This asset and the next are used by no track. They still take up positions 2 and 3 of the
    // entry and are found when all playable assets are loaded.
    b.object("engine.Timeline.AnimationPlayableAsset", "moveClip");
    b.object("engine.Timeline.ControlPlayableAsset", "controlClip");
    // The object's name is the class name without "engine.Timeline.", which is 16 characters long,
    // so "engine.Timeline.AudioTrack" gives "AudioTrack".
    for (const char* track : kTrackClasses)
        tracks.push_back(b.object(track, std::string(track).substr(16)));
    json tracksJson = json::array();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (i != 1) // the animation track is a child of the group track
            tracksJson.push_back(bundleRef(tracks[i]));
    // Four objects come before the tracks: the timeline and three clip assets. Track i of
    // kTrackClasses is therefore object 4 + i. This is a reference into the manifest, so no entry
    // may be added while it is in use.
    auto& objects = b.manifest()["entries"].back()["objects"];
    objects[0]["fields"]["tracks"] = tracksJson;
    // Object 6 is the audio track. Its single clip starts at 0.5 and points at the playable asset,
    // which in turn points at the audio clip of another entry.
    objects[4 + 2]["fields"] = {{"clips", {{{"name", "hit"}, {"start", 0.5}, {"duration", 1.25}, {"asset", bundleRef(audioClip)}}}}};
    // Object 8 is the group track. It holds the animation track that was left out of the
    // timeline's own list.
    objects[4 + 4]["fields"] = {{"children", {bundleRef(tracks[1])}}, {"muted", true}};
    // Object 10 is the signal track, with one marker at time 2 that refers to a signal asset from
    // outside this entry.
    objects[4 + 6]["fields"] = {{"markers", {{{"time", 2}, {"signal", bundleRef(signal)}}}}};
    (void)timeline;
    return b;
}

class BundleMediaTest : public EngineTest {};

// Loads each kind of asset and follows the references between them. Many checks compare pointers,
// not contents, because an asset reached through two paths must be one shared object.
TEST_F(BundleMediaTest, AudioControllersAndTimelinesRoundTrip) {
    auto bundle = AssetBundle::loadFromMemory(mediaBuilder().build());
    ASSERT_NE(bundle, nullptr);

    auto clip = bundle->loadAsset<AudioClip>("Assets/hit.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "hit");
    // Exact comparison works here: 1.25, like the other fractions in this test, has an exact
    // binary form.
    EXPECT_EQ(clip->length(), 1.25f);

    auto mixer = bundle->loadAsset<AudioMixer>("Assets/main.mixer");
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->groups().size(), 3u);
    EXPECT_EQ(mixer->groups()[0]->name(), "Master");
    EXPECT_EQ(mixer->groups()[2]->name(), "Effects");
    // Starts at a value other than the expected -6, so the check below passes only if getFloat
    // writes to it.
    float volume = 0;
    EXPECT_TRUE(mixer->getFloat("volume", volume));
    EXPECT_EQ(volume, -6.0f);
    auto group = bundle->loadAsset<AudioMixerGroup>("Assets/effects");
    // The group is loaded through its own entry and also reached through the mixer, and both must
    // give the same object. The next line checks the link back.
    EXPECT_EQ(group, mixer->groups()[2]);
    EXPECT_EQ(group->audioMixer(), mixer.get());
    EXPECT_EQ(bundle->loadAsset<AudioMixerGroup>("Assets/main.mixer"), group); // the entry's sub-asset

    auto controller = bundle->loadAsset<RuntimeAnimatorController>("Assets/hero.controller");
    ASSERT_NE(controller, nullptr);
    // Compares the exact type, since a derived controller would also satisfy the typed load above.
    EXPECT_EQ(&controller->type(), &RuntimeAnimatorController::staticType());
    ASSERT_EQ(controller->layers().size(), 1u);
    ASSERT_EQ(controller->layers()[0].states.size(), 2u);
    EXPECT_EQ(controller->layers()[0].states[1].name, "Run");
    EXPECT_EQ(controller->layers()[0].states[1].length, 0.5f);
    ASSERT_EQ(controller->parameters().size(), 4u);
    EXPECT_EQ(controller->parameters()[0].defaultFloat, 0.5f);
    EXPECT_EQ(controller->parameters()[1].defaultInt, 2);
    EXPECT_TRUE(controller->parameters()[2].defaultBool);
    EXPECT_EQ(controller->parameters()[3].type, AnimatorControllerParameterType::Trigger);

    // The override is derived from the controller class, not the class itself.
    auto boss = bundle->loadAsset("Assets/boss.overrideController", RuntimeAnimatorController::staticType());
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->type().isSubclassOf(RuntimeAnimatorController::staticType()));
    // The cast has no check of its own. The test above shows a subclass of the controller class,
    // and the manifest class decides that it is the override kind.
    auto& overrider = static_cast<AnimatorOverrideController&>(*boss);
    EXPECT_EQ(overrider.runtimeAnimatorController(), controller);
    // The override reports the four parameters of the controller it wraps.
    EXPECT_EQ(overrider.parameters().size(), 4u);
    // A request for the derived class must not be met by an object of the base class.
    EXPECT_EQ(bundle->loadAsset<AnimatorOverrideController>("Assets/hero.controller"), nullptr);

    auto timeline = bundle->loadAsset<TimelineAsset>("Assets/intro.playable");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->duration(), 4.0);
    // Seven of the eight tracks: the animation track hangs below the group track and is not listed
    // at the top.
    ASSERT_EQ(timeline->tracks().size(), 7u);
    auto subs = bundle->loadAssetWithSubAssets("Assets/intro.playable", TrackAsset::staticType());
    // Sub-assets include the nested track as well, so there are eight. The filter by TrackAsset
    // also keeps out the timeline and the clip assets, which makes the casts below valid.
    ASSERT_EQ(subs.size(), 8u);
    for (size_t i = 0; i < subs.size(); ++i)
        EXPECT_EQ(subs[i]->type().fullName(), kTrackClasses[i]); // each kind its own class
    auto& audioTrack = static_cast<TrackAsset&>(*subs[2]);
    ASSERT_EQ(audioTrack.clips().size(), 1u);
    EXPECT_EQ(audioTrack.clips()[0].start, 0.5);
    // A clip's asset is held by a more general type, so its real class is tested before its
    // members are used.
    auto* audioAsset = dynamic_cast<AudioPlayableAsset*>(audioTrack.clips()[0].asset.get());
    ASSERT_NE(audioAsset, nullptr);
    // The reference leads to the clip loaded at the start of the test, not to a second copy.
    EXPECT_EQ(audioAsset->clip(), clip);
    EXPECT_TRUE(audioAsset->loop());
    auto& groupTrack = static_cast<TrackAsset&>(*subs[4]);
    EXPECT_TRUE(groupTrack.muted());
    ASSERT_EQ(groupTrack.childTracks().size(), 1u);
    EXPECT_EQ(groupTrack.childTracks()[0], subs[1]);
    auto& signalTrack = static_cast<TrackAsset&>(*subs[6]);
    ASSERT_EQ(signalTrack.markers().size(), 1u);
    EXPECT_EQ(signalTrack.markers()[0].signal, bundle->loadAsset<SignalAsset>("Assets/ping.signal"));
    // The three clip assets, including the two that no track uses. The timeline itself is not
    // counted.
    EXPECT_EQ(bundle->loadAllAssets(PlayableAsset::staticType()).size(), 3u);
}

// Covers two moments of failure. The rows hold faults that stop the bundle from loading at all;
// the last part has a bundle that loads but whose timeline cannot be put together.
TEST_F(BundleMediaTest, FaultsOfTheseClassesGiveNoBundleOrNoEntry) {
    const BundleMutator mutate(mediaBuilder().build());
    struct Row {
        const char* name;
        std::function<void(json&)> edit;
        const char* check;
    };
    // Each edit changes one place of a valid manifest. The path names entry and object by
    // position, as laid out by mediaBuilder.
    const Row rows[] = {
        {"a negative clip length", [](json& m) { m["entries"][0]["objects"][0]["fields"]["length"] = -1; },
         "field 'length' is negative"},
        {"a group without its mixer", [](json& m) { m["entries"][2]["objects"][0]["fields"].erase("mixer"); },
         "field 'mixer' is missing"},
        {"a repeated state", [](json& m) {
             // Renames the second state from "Run" to "Idle", which the first state of the same
             // layer already uses.
             m["entries"][3]["objects"][0]["fields"]["layers"][0]["states"][1]["name"] = "Idle";
         }, "state name \"Idle\" of layer \"Base\" is empty or repeated"},
        {"an unknown parameter type", [](json& m) {
             m["entries"][3]["objects"][0]["fields"]["parameters"][0]["type"] = "vector";
         }, "unknown type \"vector\""},
        {"the abstract track class", [](json& m) { m["entries"][6]["objects"][4]["class"] = "engine.Timeline.TrackAsset"; },
         "cannot be made"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        EXPECT_EQ(AssetBundle::loadFromMemory(mutate.withManifest(row.edit)), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error, row.check), 1u) << (log.entries().empty() ? "" : log.entries()[0].message);
    }

    // A group track that holds itself loads no timeline.
    auto bundle = AssetBundle::loadFromMemory(mutate.withManifest([](json& m) {
        // The group track, as object 8 of the timeline entry. Its own id is added after the
        // animation track, so a valid child comes before the faulty one.
        json& group = m["entries"][6]["objects"][4 + 4];
        group["fields"]["children"].push_back(bundleRef(group["id"].get<uint64_t>()));
    }));
    // The bundle must load here: the cycle comes to light when the timeline is requested.
    ASSERT_NE(bundle, nullptr);
    // Begins after the bundle has loaded, so the count covers just the messages of the asset load.
    LogCapture log;
    EXPECT_EQ(bundle->loadAsset<TimelineAsset>("Assets/intro.playable"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "which holds it already"), 1u);
}

} // namespace
