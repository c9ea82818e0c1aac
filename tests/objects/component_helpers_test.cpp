/*
 * Checks the helpers that fetch a component or an interface from a node, can add a missing
 * component on request, and find components by handle or through a node's descendants. A failed
 * fetch is reported through the last error kept by NativeAssetManager and, in the throwing forms,
 * also by a SilentException. That last error is shared state, so the tests clear it before the
 * calls whose text they check. The small component types below are registered with the engine so
 * that they can be looked up by type and named in those texts.
 */
#include "objects/objects_invoke.h"

#include "assets/native_asset_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"

#include "tests/objects/silent_failure.h"

#include <gtest/gtest.h>

#include <string>

namespace helperstest {

// Not an engine object itself. A Probe can be found through it because the registration below
// lists it among Probe's interfaces.
class IProbe {
    ENGINE_INTERFACE(IProbe)
public:
    virtual ~IProbe() = default;
};
class Probe : public engine::Behaviour, public IProbe {
    ENGINE_OBJECT(Probe)
};
// Lets a node carry a component that is not the one asked for.
class Other : public engine::Behaviour {
    ENGINE_OBJECT(Other)
};
// Asks for a Probe on its own node while the node is being destroyed: the add is refused.
class AsksWhileDestroyed : public engine::Behaviour {
    ENGINE_OBJECT(AsksWhileDestroyed)
public:
    // Static because the component dies with its node, and the test reads both results afterwards.
    static inline std::string failure;
    static inline std::optional<std::string> lastError;
    void onDestroy() override {
        try {
            NativeImplement::ObjectsInvoke::throwErrorOrGetComponent<Probe>(&node(), true);
        } catch (const InterfaceRegisterUtility::SilentException& e) {
            failure = e.what();
        }
        // Read while still inside onDestroy, straight after the refusal, so that nothing later in
        // the destruction can replace the text.
        lastError = NativeAssetManager::lastError();
    }
};

} // namespace helperstest

// The full names carry the namespace, but the helpers' texts use the short one:
// "helperstest.Probe" is reported as "Probe".
ENGINE_DEFINE_TYPE(helperstest::IProbe, {.fullName = "helperstest.IProbe", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(helperstest::Probe, {.fullName = "helperstest.Probe",
                                        .base = &engine::Behaviour::staticType,
                                        .interfaces = {&helperstest::IProbe::staticType}})
ENGINE_DEFINE_TYPE(helperstest::Other, {.fullName = "helperstest.Other", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(helperstest::AsksWhileDestroyed,
                   {.fullName = "helperstest.AsksWhileDestroyed", .base = &engine::Behaviour::staticType})

namespace {

using namespace NativeImplement::ObjectsInvoke;
using namespace helperstest;
using engine::Engine;
using engine::Node;

class ComponentHelpersTest : public ::testing::Test {
protected:
    // Nodes belong to the engine, so shutting it down is what keeps one test's nodes out of the
    // next.
    void TearDown() override { Engine::shutdown(); }
};

using nh::test::silentText;

TEST_F(ComponentHelpersTest, AutoGenerateAddsOnceAndInitialisesOnce) {
    Node& node = Node::create("n");
    int initialised = 0;
    Probe& first = throwErrorOrGetComponent<Probe>(&node, true, [&](Probe&) { ++initialised; });
    // The callback runs only for the call that really adds the component. This second call finds
    // the first Probe, returns it and leaves the counter at 1.
    Probe& second = throwErrorOrGetComponent<Probe>(&node, true, [&](Probe&) { ++initialised; });
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(node.getComponents<Probe>().size(), 1u);
    EXPECT_EQ(getComponentOrError<Probe>(&node, false), &first);
}

TEST_F(ComponentHelpersTest, AMissingComponentGivesTheLastErrorAndTheSilentFailure) {
    Node& node = Node::create("n");
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(getFromComponentOrError<Probe>(&node), nullptr);
    EXPECT_EQ(NativeAssetManager::lastError(), "Object Has No Component: Probe");
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(silentText([&] { throwErrorOrGetComponent<Probe>(&node, false); }), "can not get component Probe");
    EXPECT_EQ(NativeAssetManager::lastError(), "Object Has No Component: Probe");
    // With the flag false a failed fetch must not leave a component behind.
    EXPECT_EQ(node.getComponent<Probe>(), nullptr);
    // A null node fails even with the flag true, since there is nothing to add the component to.
    EXPECT_EQ(silentText([&] { throwErrorOrGetComponent<Probe>(nullptr, true); }), "can not get component Probe");
}

TEST_F(ComponentHelpersTest, ARefusedAddGivesBothTexts) {
    Node& node = Node::create("doomed");
    node.addComponent<AsksWhileDestroyed>();
    NativeAssetManager::setLastError(std::nullopt);
    // The destruction runs onDestroy before it returns, so both statics are filled when the next
    // lines read them.
    engine::Object::destroyImmediate(&node);
    EXPECT_EQ(AsksWhileDestroyed::failure, "can not get component Probe");
    EXPECT_EQ(AsksWhileDestroyed::lastError, "Object Has No Component: Probe");
}

TEST_F(ComponentHelpersTest, InterfaceForm) {
    Node& node = Node::create("n");
    Probe& probe = *node.addComponent<Probe>();
    // Probe has two bases, so its IProbe part may lie at another address. The cast makes the two
    // pointers comparable.
    EXPECT_EQ(&throwErrorOrGetInterface<IProbe>(&node), static_cast<IProbe*>(&probe));
    Node& empty = Node::create("empty");
    empty.addComponent<Other>();
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(silentText([&] { throwErrorOrGetInterface<IProbe>(&empty); }), "can not get interface IProbe");
    EXPECT_EQ(NativeAssetManager::lastError(), "Object Has No Component: IProbe");
}

TEST_F(ComponentHelpersTest, ListComponentsSkipsInactiveDescendants) {
    Node& root = Node::create("root");
    Node& active = Node::create("active", &root);
    Node& inactive = Node::create("inactive", &root);
    // Active in itself but under an inactive parent, so the listing has to skip it as well.
    Node& below = Node::create("below", &inactive);
    for (Node* n : {&root, &active, &inactive, &below})
        n->addComponent<Probe>();
    inactive.setActive(false);
    // With false only the node itself is searched, giving 1. With true the active descendants
    // follow it, giving root and active, in that order.
    EXPECT_EQ(listComponents<Probe>(&root, false).size(), 1u);
    const std::vector<Probe*> all = listComponents<Probe>(&root, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0]->node(), &root);
    EXPECT_EQ(&all[1]->node(), &active);
    EXPECT_TRUE(listComponents<Probe>(nullptr, true).empty());
}

TEST_F(ComponentHelpersTest, FirstComponentByHandle) {
    Node& node = Node::create("n");
    Probe& probe = *node.addComponent<Probe>();
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, "probe"), nullptr);
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(findRegisteredHandleFirstComponent<Probe>("probe"), &probe);
    EXPECT_EQ(findRegisteredHandleFirstComponent<Other>("probe"), nullptr);
    EXPECT_EQ(findRegisteredHandleFirstComponent<Probe>("n"), nullptr); // never a name
    EXPECT_EQ(findRegisteredHandleFirstComponent<Probe>(std::nullopt), nullptr);
    // Unlike getFromComponentOrError, a miss by handle leaves the last error untouched, whether
    // the handle or the component is missing.
    EXPECT_EQ(NativeAssetManager::lastError(), std::nullopt);
}

} // namespace
