/*
 * Runs the applier and the attacher against a scripted fetcher, so that load progress, failures
 * and timing are set by the test. A path set on the applier announces null and 0 at once; a later
 * frame asks the strategy for a fetcher, whose polled progress then drives the announcements
 * recorded in events. The attacher tests sit one step earlier: moving the node decides whether the
 * applier receives the path or an empty one. Time moves only through Engine::step, in fixed
 * half-second frames, so frame counts below translate directly into seconds of retry pause.
 */
#include "components/asset_path_applier.h"

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace engine;
using ExtendedComponentSettings::AssetFetcher;
using ExtendedComponentSettings::AssetLoaderStrategy;

namespace {

constexpr float kDt = 0.5f;

// What the scripted fetchers did, shared by the test.
struct Script {
    // The queue belongs to the script, not to a fetcher, so a second fetcher carries on where the
    // first one stopped polling.
    std::deque<float> progress;      // one value per poll; the last one repeats
    std::shared_ptr<Object> object;  // handed out once the progress reaches 1
    int created = 0;
    int disposed = 0;
    int destroyed = 0;
    std::vector<std::string> keys;
    std::vector<const Type*> types;
};

// Reports back through the shared script, even from its destructor, so the Script has to outlive
// the fetchers made from it.
class ScriptedFetcher final : public AssetFetcher {
public:
    ScriptedFetcher(Script& script, std::string key) : m_script(script), m_key(std::move(key)) {}
    ~ScriptedFetcher() override { ++m_script.destroyed; }
    bool IsLocation(std::string_view path) const override { return path == m_key; }
    // Looks at the last polled value and does not poll itself: before GetProgress has returned 1
    // or more there is no object, and after a negative progress there is none either.
    std::shared_ptr<Object> GetObject() override { return m_last >= 1.0f ? m_script.object : nullptr; }
    float GetProgress() override {
        // With {0.5, 1.0} the first poll takes 0.5 off the queue and later polls keep returning
        // 1.0. An empty queue leaves m_last as it was, 0 for a new fetcher.
        if (m_script.progress.size() > 1) {
            m_last = m_script.progress.front();
            m_script.progress.pop_front();
        } else if (!m_script.progress.empty()) {
            m_last = m_script.progress.front();
        }
        return m_last;
    }
    void Dispose() override { ++m_script.disposed; }

private:
    Script& m_script;
    std::string m_key;
    float m_last = 0.0f;
};

// The creator is registered for Object alone and holds the script by reference. The key is copied
// into a string because the view may not outlive the call.
std::shared_ptr<AssetLoaderStrategy> scriptedStrategy(Script& script) {
    auto strategy = std::make_shared<AssetLoaderStrategy>();
    strategy->setFetcherCreator<Object>([&script](std::string_view key) -> std::unique_ptr<AssetFetcher> {
        ++script.created;
        script.keys.emplace_back(key);
        script.types.push_back(&Object::staticType());
        return std::make_unique<ScriptedFetcher>(script, std::string(key));
    });
    return strategy;
}

// An applier on an active node, its events recorded as "asset:<set|null>" and "progress:<p>".
class ApplierTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A real texture stands for the loaded asset, so tests can compare currentExpected with it
        // by identity.
        script.object = Texture2D::create(2, 2);
        node = &Node::create("applier");
        applier = node->addComponent<AssetPathApplier>();
        applier->setAssetStrategy(scriptedStrategy(script));
        applier->onAssetChanged().addListener([this](std::shared_ptr<Object> o) {
            events.push_back(o ? "asset:set" : "asset:null");
        });
        applier->onProgressChanged().addListener(
            [this](float p) { events.push_back("progress:" + std::to_string(p).substr(0, 3)); });
        // Lets the component start before the test acts, then clears what was announced meanwhile,
        // so a test begins with an empty record.
        Engine::step(kDt); // start
        events.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::step(kDt);
    }
    // Hands over the record and empties it, so the next check sees just what happened since this
    // one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // Loads finish at once and a failure is retried after 1 s. When the first asset is announced, a
    // listener disables the applier (dirty marks do nothing now) and drops its fetcher; with
    // reenable it enables the applier again right away.
    void dropFetcherOnFirstAsset(bool reenable) {
        script.progress = {1.0f};
        applier->setRetryTimeAfterFailed(1.0f);
        dropPending = true;
        applier->onAssetChanged().addListener([this, reenable](std::shared_ptr<Object> o) {
            if (o && dropPending) {
                // Cleared before the calls below, so that neither an announcement raised inside
                // them nor the second load's asset triggers another drop.
                dropPending = false;
                applier->setEnabled(false);
                applier->setAllDirty(0);
                if (reenable)
                    applier->setEnabled(true);
            }
        });
    }

    Script script;
    Node* node = nullptr;
    AssetPathApplier* applier = nullptr;
    std::vector<std::string> events;
    bool dropPending = false;
};

using Events = std::vector<std::string>;

TEST_F(ApplierTest, ConstructionValues) {
    // Uses a node of its own, because SetUp has already replaced the strategy on the fixture's
    // applier.
    AssetPathApplier* fresh = Node::create("fresh").addComponent<AssetPathApplier>();
    EXPECT_EQ(fresh->assetPath(), "");
    EXPECT_EQ(fresh->specifyType(), AssetPathApplier::SpecifyClass::Default);
    EXPECT_FLOAT_EQ(fresh->retryTimeAfterFailed(), 6.5f);
    EXPECT_EQ(&fresh->assetStrategy(), &ExtendedComponentSettings::GetDefaultAssetStrategy());
    EXPECT_EQ(fresh->currentAsset(), nullptr);
}

TEST_F(ApplierTest, LoadInProgressAnnouncesEachChangeOnce) {
    // The first 0.0 equals the value already forced by setAssetPath and the second 0.4 repeats the
    // first, so neither may be announced again.
    script.progress = {0.0f, 0.4f, 0.4f, 1.0f};
    applier->setAssetPath("a");
    EXPECT_EQ(take(), (Events{"asset:null", "progress:0.0"})); // forced at once
    EXPECT_EQ(script.created, 0);
    frames(1); // the load starts in the next frame
    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(script.keys, (std::vector<std::string>{"a"}));
    frames(5);
    // The asset is announced before the progress of 1, so a progress listener that sees 1 can
    // already read the object.
    EXPECT_EQ(take(), (Events{"progress:0.4", "asset:set", "progress:1.0"}));
    EXPECT_EQ(applier->currentExpected(), script.object);
    EXPECT_FALSE(applier->isUpdating());

    applier->setAssetPath("a"); // the same path: nothing
    frames(3);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(script.created, 1);

    // The queue is down to its last value, 1.0, so the fetcher for "b" finishes on its first poll
    // and needs a single frame.
    applier->setAssetPath("b"); // another: null and 0 forced, the old fetcher disposed, load a frame later
    EXPECT_EQ(take(), (Events{"asset:null", "progress:0.0"}));
    EXPECT_EQ(script.disposed, 1);
    EXPECT_EQ(script.created, 1);
    frames(1);
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(take(), (Events{"asset:set", "progress:1.0"}));

    applier->setAssetPath(""); // empty: dropped
    frames(2);
    EXPECT_EQ(script.disposed, 2);
    // currentAsset is the fetcher and currentExpected the object it delivered; an empty path has
    // to clear both.
    EXPECT_EQ(applier->currentAsset(), nullptr);
    EXPECT_EQ(applier->currentExpected(), nullptr);
}

TEST_F(ApplierTest, MissingCreatorIsRetriedOnTheUnscaledClock) {
    int asked = 0;
    auto strategy = std::make_shared<AssetLoaderStrategy>();
    // Returning null from the creator counts as a failed load, which is what starts the retry
    // pause.
    strategy->setFetcherCreator<Object>([&asked](std::string_view) -> std::unique_ptr<AssetFetcher> {
        ++asked;
        return nullptr;
    });
    applier->setAssetStrategy(strategy);
    Time::setTimeScale(0.0f); // the scaled clock stands still; the pause runs on the unscaled one
    applier->setAssetPath("x");
    frames(1);
    EXPECT_EQ(asked, 1);
    // The first request fell in the frame before, so these 12 frames end at 6 s, one frame short
    // of the default 6.5 s.
    frames(12); // 6 s of pause
    EXPECT_EQ(asked, 1);
    frames(1); // 6.5 s
    EXPECT_EQ(asked, 2);
    frames(13);
    EXPECT_EQ(asked, 3);
    // The time scale is global and would otherwise stay at 0 for whatever runs next.
    Time::setTimeScale(1.0f);

    // A retry time of 0 turns retrying off: 40 frames are 20 s, yet the count rises just once,
    // from 3 to 4, for the new path.
    applier->setRetryTimeAfterFailed(0.0f);
    applier->setAssetPath("y");
    frames(40);
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(applier->isUpdating());
}

TEST_F(ApplierTest, SpriteKindAsksForSprites) {
    std::vector<const Type*> asked;
    auto strategy = std::make_shared<AssetLoaderStrategy>();
    // Both kinds get a creator, so a request for the wrong one would show up in asked. The type is
    // captured by value, since the loop variable changes.
    for (const Type* type : {&Object::staticType(), &Sprite::staticType()})
        strategy->setLoaderCreator(*type, [&asked, type](std::string_view) -> std::unique_ptr<AssetFetcher> {
            asked.push_back(type);
            return nullptr;
        });
    applier->setAssetStrategy(strategy);
    applier->setRetryTimeAfterFailed(0.0f);
    applier->setSpecifyType(AssetPathApplier::SpecifyClass::Sprite);
    applier->setAssetPath("s");
    frames(3);
    EXPECT_EQ(asked, (std::vector<const Type*>{&Sprite::staticType()}));
}

TEST_F(ApplierTest, FinishedWithoutObjectIsAnnouncedNotRetried) {
    script.object = nullptr;
    // A negative progress ends the load without an object. Cut to three characters it is recorded
    // as "-1.".
    script.progress = {-1.0f};
    applier->setAssetPath("gone");
    // 15 s, well past the 6.5 s pause, so a retry would have created a second fetcher. Unlike a
    // null creator, a fetcher that finished empty is kept and the routine ends.
    frames(30);
    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(take(), (Events{"asset:null", "progress:0.0", "progress:-1."}));
    EXPECT_FALSE(applier->isUpdating());
    EXPECT_NE(applier->currentAsset(), nullptr);
}

TEST_F(ApplierTest, FetcherDroppedAndReenabledByListenerLoadsAnew) {
    dropFetcherOnFirstAsset(/*reenable=*/true);
    applier->setAssetPath("a");
    // Two frames are too short for the 1 s retry pause to run out after the first load, so the
    // second fetcher must come from enabling again.
    frames(2);
    // Re-enabling loaded anew at once; the dropped fetcher's routine was replaced.
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(applier->currentExpected(), script.object);
}

TEST_F(ApplierTest, FetcherDroppedWhileDisabledIsRetried) {
    dropFetcherOnFirstAsset(/*reenable=*/false); // the routine goes on while disabled
    applier->setAssetPath("a");
    frames(2);
    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(applier->currentAsset(), nullptr);
    // dropPending is false by now, so the retried load keeps its fetcher although the applier is
    // still disabled.
    frames(2); // 1 s of retry pause
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(applier->currentExpected(), script.object);
}

TEST_F(ApplierTest, DisableKeepsTheFetcherEnableLoadsAnew) {
    script.progress = {1.0f};
    applier->setAssetPath("a");
    frames(3);
    EXPECT_EQ(script.created, 1);
    applier->setEnabled(false);
    EXPECT_EQ(script.disposed, 0);
    EXPECT_NE(applier->currentAsset(), nullptr);
    // Enabling disposes the kept fetcher at once, while its replacement is created a frame later,
    // as after a change of path.
    applier->setEnabled(true);
    EXPECT_EQ(script.disposed, 1);
    frames(1);
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(applier->currentExpected(), script.object);
}

TEST_F(ApplierTest, ListenerSettingAnotherPathEndsTheOldRoutine) {
    // The fetcher for "a" uses up 0.5, so the one for "b" reads 1.0 and the listener does not fire
    // a second time.
    script.progress = {0.5f, 1.0f};
    applier->onProgressChanged().addListener([&](float p) {
        if (p == 0.5f)
            applier->setAssetPath("b");
    });
    applier->setAssetPath("a");
    // If the old routine went on after its listener returned, it could dispose or announce for "b"
    // as well; one disposal and two keys show that it stopped.
    frames(6);
    EXPECT_EQ(script.keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(applier->assetPath(), "b");
    EXPECT_EQ(applier->currentExpected(), script.object);
    EXPECT_EQ(script.disposed, 1);
}

TEST_F(ApplierTest, ListenerDestroyingTheNodeEndsTheRoutineAndDisposes) {
    // Covers destruction queued by destroy and destruction that happens inside the announcement
    // itself, while the routine is still on the call stack.
    for (bool immediate : {false, true}) {
        // A fresh script per pass keeps the counts separate. It dies at the end of the pass, so
        // the fetcher must be gone by then, which the destroyed count checks.
        Script local;
        local.object = script.object;
        local.progress = {0.5f, 1.0f};
        Node& n = Node::create("victim");
        auto* a = n.addComponent<AssetPathApplier>();
        a->setAssetStrategy(scriptedStrategy(local));
        a->onProgressChanged().addListener([&n, immediate](float p) {
            if (p == 0.5f) {
                if (immediate)
                    Object::destroyImmediate(&n);
                else
                    Object::destroy(&n);
            }
        });
        a->setAssetPath("a");
        frames(5);
        EXPECT_EQ(local.created, 1) << immediate;
        EXPECT_EQ(local.disposed, 1) << immediate;
        EXPECT_EQ(local.destroyed, 1) << immediate;
    }
}

// Attacher: a 1920 x 1080 screen with a camera at the origin looking along +z.
class AttacherTest : public ApplierTest {
protected:
    void SetUp() override {
        ApplierTest::SetUp();
        script.progress = {1.0f};
        attacher = node->addComponent<AssetViewPortAttacher>();
        attacher->onRequiredEvent().addListener([this] { events.push_back("required"); });
        attacher->onDiscardEvent().addListener([this] { events.push_back("discard"); });
        // Has a RectTransform, so the rectangle test can size it; the screen test leaves it unset
        // on the attacher.
        reference = &Node::create("reference").addComponent<RectTransform>()->transform();
    }
    AssetViewPortAttacher* attacher = nullptr;
    Transform* reference = nullptr;
};

TEST_F(AttacherTest, RectangleReferenceLoadAndKeepAreas) {
    auto* rect = static_cast<RectTransform*>(reference);
    rect->setSizeDelta({100, 100}); // centred at the origin: load area +-175, keep area +-475
    attacher->setRectTransform(rect);
    attacher->setAssetPath("a");
    Engine::step(kDt);
    EXPECT_EQ(applier->assetPath(), "a"); // at the centre
    EXPECT_EQ(take().back(), "required");
    frames(2);
    EXPECT_EQ(applier->currentExpected(), script.object);

    // The two areas give hysteresis: a path is applied inside the smaller one and removed outside
    // the larger one. Between them the previous state decides, hence loadedBefore.
    struct Row {
        Vector3 position;
        bool loadedBefore;
        const char* path;
    } rows[] = {
        {{174, 0, 0}, false, "a"},  // inside the load area
        {{175, 0, 0}, false, ""},   // half-open: outside the load area
        {{300, 0, 0}, true, "a"},   // between the areas with a path: kept
        {{300, 0, 0}, false, ""},   // between the areas without one: no load
        {{-475, 0, 0}, true, "a"},  // the keep area's min edge is inside
        {{475, 0, 0}, true, ""},    // its max edge is not
        {{0, 600, 0}, true, ""},    // outside both
    };
    for (const Row& row : rows) {
        // Sets the earlier state directly on the applier, so a row does not depend on the one
        // before it.
        applier->setAssetPath(row.loadedBefore ? "a" : "");
        node->transform().setPosition(row.position);
        Engine::step(kDt);
        EXPECT_EQ(applier->assetPath(), row.path) << row.position.x << "," << row.position.y;
    }
}

TEST_F(AttacherTest, ScreenReferenceThroughTheCamera) {
    Node& camNode = Node::create("camera");
    Camera* camera = camNode.addComponent<Camera>();
    attacher->setReferedCamera(camera);
    attacher->setRequireScreenRate({1.0f, 1.0f});
    attacher->setPreserveScreenRate(1.0f);
    attacher->setAssetPath("a");
    node->transform().setPosition({0, 0, 10}); // the screen centre
    Engine::step(kDt);
    EXPECT_EQ(applier->assetPath(), "a");
    // The offset is 100 times the depth, far outside the view even with the preserve margin added.
    node->transform().setPosition({1000, 0, 10}); // far off to the right
    take();
    Engine::step(kDt);
    EXPECT_EQ(applier->assetPath(), "");
    // The applier's forced announcements come first, because the path is cleared before the
    // discard event is raised.
    EXPECT_EQ(take(), (Events{"asset:null", "progress:0.0", "discard"}));
}

TEST_F(AttacherTest, RatesAreFixed) {
    // A zero rate is raised to 0.01 on both axes, so the required area cannot shrink to nothing.
    attacher->setRequireScreenRate({0.0f, 0.0f});
    EXPECT_EQ(attacher->requireScreenRate(), (Vector2{0.01f, 0.01f}));
    attacher->setRequireScreenRate({3.5f, 3.5f});
    // The preserve rate is raised from 2 to the required 3.5; otherwise the keep area would be
    // smaller than the load area and a path could flip back and forth.
    attacher->setPreserveScreenRate(2.0f);
    EXPECT_FLOAT_EQ(attacher->preserveScreenRate(), 3.5f);
}

TEST_F(AttacherTest, WithoutApplierNothingHappensAndOneWarning) {
    Node& bare = Node::create("bare");
    auto* lone = bare.addComponent<AssetViewPortAttacher>();
    lone->setAssetPath("a");
    LogCapture log;
    // Three frames without an applier, to show that the warning is not repeated per frame.
    frames(3);
    EXPECT_EQ(log.count(LogLevel::Warning, "AssetPathApplier"), 1u);
}

} // namespace
