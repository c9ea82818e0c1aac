/*
 * Checks how engine objects are numbered, referenced and destroyed. A WeakRef follows an object
 * through its table entry, so it must read null once the object is gone, even when a new object
 * takes the slot. Nodes come from create(), while Asset objects live on the test's stack, which
 * shows that destruction ends an object's life in the engine without freeing memory owned
 * elsewhere.
 */
#include "platform/engine/object.h"

#include "tests/platform/engine/recorder.h"

#include <set>

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;

class Asset : public Object {
    ENGINE_OBJECT(Asset)
public:
    explicit Asset(InstanceIdSign sign = InstanceIdSign::Positive) : Object(sign) {}
};

} // namespace

ENGINE_DEFINE_TYPE(Asset, {.fullName = "objecttest.Asset", .base = &engine::Object::staticType})

namespace {

using ObjectTest = EngineTest;

TEST_F(ObjectTest, InstanceNumbersAreUniqueAndNeverReused) {
    std::set<int32_t> seen;
    for (int i = 0; i < 50; ++i) {
        Node& n = Node::create("n");
        // The sign separates the two sources: created nodes and their transforms count below zero,
        // assets with the default sign above it.
        EXPECT_LT(n.instanceId(), 0);
        EXPECT_LT(n.transform().instanceId(), 0);
        EXPECT_TRUE(seen.insert(n.instanceId()).second);
        EXPECT_TRUE(seen.insert(n.transform().instanceId()).second);
        Object::destroyImmediate(&n); // slots are reused, numbers are not
    }
    Asset loaded;
    Asset loadedToo;
    EXPECT_GT(loaded.instanceId(), 0);
    EXPECT_GT(loadedToo.instanceId(), loaded.instanceId());
}

TEST_F(ObjectTest, WeakRefReadsNullAfterDestroyAndThrowsOnAccess) {
    Node& n = Node::create("n");
    WeakRef<Node> ref(n);
    WeakRef<Transform> transform(n.transform());
    WeakRef<Object> asObject(ref);
    EXPECT_EQ(ref.get(), &n);
    EXPECT_EQ(asObject.get(), &n);
    EXPECT_EQ(ref->name(), "n");
    // The node takes its transform with it, so both references go stale.
    Object::destroyImmediate(&n);
    // A new object in the same slot does not revive the old reference.
    Node& other = Node::create("other");
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(transform.get(), nullptr);
    EXPECT_TRUE(ref.isStale());
    EXPECT_THROW((void)ref->name(), MissingObjectError);
    EXPECT_THROW((void)*transform, MissingObjectError);
    WeakRef<Node> empty;
    EXPECT_FALSE(empty);
    // A reference that was not set also reads null and throws on access, but only one that lost
    // its object is stale.
    EXPECT_FALSE(empty.isStale());
    EXPECT_THROW((void)empty->name(), MissingObjectError);
    EXPECT_TRUE(WeakRef<Node>(other) == WeakRef<Node>(&other));
}

TEST_F(ObjectTest, ObjectsOwnedElsewhereLeaveTheTableWhenDestroyed) {
    Asset asset;
    WeakRef<Asset> ref(asset);
    // Held by reference, so later reads show the current count.
    const uint64_t& destroyed = Object::destroyedCount();
    const uint64_t before = destroyed;
    Object::destroy(&asset);
    EXPECT_TRUE(ref); // until the end of the frame
    Asset created;
    EXPECT_EQ(destroyed, before);
    Engine::step(0.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroyed, before + 1);
    // The variable is still in scope, so its state and type can be read after destruction.
    EXPECT_FALSE(asset.isAlive());
    EXPECT_TRUE(Object::isMissing(&asset));
    EXPECT_EQ(asset.type().name(), "Asset");
}

} // namespace
