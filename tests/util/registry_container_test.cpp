/*
 * Exercises a container that holds each shared entry once and reports, through an optional
 * remover, whether an add took effect. The remover and RemoveEntry act on the same set, so
 * whichever runs first succeeds and the other finds nothing. Entries belong to the container,
 * while a remover owns neither the container nor the entry, and the lifetime tests watch this
 * through weak pointers. ForEach works on the live set and fails once an action changes it,
 * whereas ListEntries gives a list that may be walked during changes.
 */
#include "util/registry_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using SystemUtility::InvalidOperationError;

// The counter lets a test see how often ForEach visited this entry, and the optional remover lets
// an entry refer back to the container that owns it.
struct Callback {
    explicit Callback(std::string n) : name(std::move(n)) {}
    std::string name;
    int updates = 0;
    // An entry that keeps its own remover, as the asset pipeline's callbacks do.
    std::optional<SystemUtility::RegistryContainer<std::shared_ptr<Callback>>::Remover> remover;
};
using Entry = std::shared_ptr<Callback>;
using Registry = SystemUtility::RegistryContainer<Entry>;

// Sorted, so that comparisons do not depend on the order in which ListEntries returns the entries.
std::vector<std::string> names(const Registry& registry) {
    std::vector<std::string> out;
    for (const Entry& e : registry.ListEntries())
        out.push_back(e->name);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RegistryContainer, EmptyContainer) {
    Registry registry;
    EXPECT_TRUE(registry.ListEntries().empty());
    int calls = 0;
    registry.ForEach([&](const Entry&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(RegistryContainer, EachEntryOnceAndRemoverOnlyForNewOnes) {
    Registry registry;
    auto a = std::make_shared<Callback>("a");
    auto b = std::make_shared<Callback>("b");
    std::optional<Registry::Remover> remover;
    EXPECT_TRUE(registry.AddEntry(a, remover));
    EXPECT_TRUE(remover.has_value());
    EXPECT_TRUE(registry.AddEntry(b, remover));
    // The refused duplicate also clears the remover that adding b left in the same variable, so a
    // caller cannot mistake it for one belonging to this add.
    EXPECT_FALSE(registry.AddEntry(a, remover));
    EXPECT_FALSE(remover.has_value());
    EXPECT_EQ(names(registry), (std::vector<std::string>{"a", "b"}));
    registry.ForEach([](const Entry& e) { ++e->updates; });
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
}

TEST(RegistryContainer, RemoverTable) {
    Registry registry;
    auto a = std::make_shared<Callback>("a");
    std::optional<Registry::Remover> first;
    ASSERT_TRUE(registry.AddEntry(a, first));
    EXPECT_TRUE((*first)());
    EXPECT_FALSE((*first)()) << "a second call finds nothing";
    EXPECT_FALSE(registry.RemoveEntry(a));

    std::optional<Registry::Remover> second;
    ASSERT_TRUE(registry.AddEntry(a, second));
    // A remover is bound to the entry, not to one particular add, so the spent first remover works
    // again after the re-add and leaves nothing for the second.
    EXPECT_TRUE((*first)()) << "the old remover names the same container and entry";
    EXPECT_TRUE(registry.ListEntries().empty());
    EXPECT_FALSE((*second)());

    ASSERT_TRUE(registry.AddEntry(a, second));
    EXPECT_TRUE(registry.RemoveEntry(a));
    EXPECT_FALSE((*second)()) << "removed through RemoveEntry";
}

TEST(RegistryContainer, RemoverOutlivingItsContainerDoesNothing) {
    auto a = std::make_shared<Callback>("a");
    std::optional<Registry::Remover> remover;
    std::weak_ptr<Callback> watch = a;
    {
        Registry registry;
        ASSERT_TRUE(registry.AddEntry(a, remover));
    }
    EXPECT_FALSE((*remover)());
    // With the container gone this was the last owner, so the entry expires only if the remover
    // holds no strong reference.
    a.reset();
    EXPECT_TRUE(watch.expired()) << "a remover does not keep its entry alive";
    EXPECT_FALSE((*remover)());
}

// The entry keeps its own remover: dropping the container frees the entry (the leak sanitizer
// checks that nothing stays behind).
TEST(RegistryContainer, EntryHoldingItsRemoverIsFreedWithTheContainer) {
    std::weak_ptr<Callback> watch;
    {
        auto registry = std::make_unique<Registry>();
        auto entry = std::make_shared<Callback>("self");
        watch = entry;
        // The remover is written into the entry itself. If it owned the entry, the two would form
        // a cycle and the entry would outlive the container.
        ASSERT_TRUE(registry->AddEntry(entry, entry->remover));
        entry.reset();
        EXPECT_FALSE(watch.expired());
        registry.reset();
    }
    EXPECT_TRUE(watch.expired());
}

TEST(RegistryContainer, ForEachFailsWhenTheActionChangesTheSet) {
    struct Row {
        const char* name;
        bool add;
    };
    for (const Row& row : {Row{"action adds", true}, Row{"action removes", false}}) {
        SCOPED_TRACE(row.name);
        Registry registry;
        std::optional<Registry::Remover> remover;
        for (const char* n : {"a", "b", "c"})
            registry.AddEntry(std::make_shared<Callback>(n), remover);
        int calls = 0;
        EXPECT_THROW(registry.ForEach([&](const Entry& e) {
            ++calls;
            if (row.add)
                registry.AddEntry(std::make_shared<Callback>("new"), remover);
            else
                registry.RemoveEntry(e);
        }),
            InvalidOperationError);
        // Of three entries only the first is visited: the change is noticed straight after the
        // action that made it, before the next entry is handed out.
        EXPECT_EQ(calls, 1);
    }
    // Walking the copy while changing the set is fine.
    Registry registry;
    std::optional<Registry::Remover> remover;
    for (const char* n : {"a", "b"})
        registry.AddEntry(std::make_shared<Callback>(n), remover);
    for (const Entry& e : registry.ListEntries())
        registry.RemoveEntry(e);
    EXPECT_TRUE(registry.ListEntries().empty());
}

TEST(RegistryContainer, ActionMayDropTheContainerItWalks) {
    auto registry = std::make_unique<Registry>();
    std::optional<Registry::Remover> remover;
    registry->AddEntry(std::make_shared<Callback>("a"), remover);
    Registry* walked = registry.get();
    // The action destroys the container while its ForEach is still running, so ForEach must not
    // depend on the container's own members once the action returns.
    EXPECT_NO_THROW(walked->ForEach([&](const Entry&) { registry.reset(); }));
}

} // namespace
