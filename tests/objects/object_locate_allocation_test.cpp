// Locating by handle or by a cached name allocates nothing: counted with a replaced global
// operator new.

#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

void* countedAllocation(std::size_t size) noexcept {
    if (g_counting)
        ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* countedAllocationOrThrow(std::size_t size) {
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace NativeImplement::ObjectsInvoke;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using InterfaceRegister::StrZeroTrmt;

TEST(ObjectLocateAllocation, HandleAndCachedNameLookupsAllocateNothing) {
    NativeUIManager::InitialInstance();
    engine::Node& first = engine::Node::create("first-widget-with-a-long-name");
    engine::Node& second = engine::Node::create("second-widget-with-a-long-name");
    const std::string handle(*NvObjectIndex::ensureHandleCode(&first));
    // Warm up: both names enter the cache.
    ASSERT_EQ(&throwOrPrepareObjectLocate(StrZeroTrmt{first.name().c_str()}, NodeStringMatchMode::WidgetName,
                                          NodeGropePattern::Self),
              &first);
    ASSERT_EQ(prepareObjectLocate(StrZeroTrmt{second.name().c_str()}, NodeStringMatchMode::WidgetName,
                                  NodeGropePattern::Self),
              &second);

    g_allocations = 0;
    g_counting = true;
    engine::Node* byHandle = &throwOrPrepareObjectLocate(StrZeroTrmt{handle.c_str()}, NodeStringMatchMode::HandleCode,
                                                         NodeGropePattern::Self);
    engine::Node* lastHit = prepareObjectLocate(StrZeroTrmt{second.name().c_str()}, NodeStringMatchMode::WidgetName,
                                                NodeGropePattern::Self);
    engine::Node* cached = prepareObjectLocate(StrZeroTrmt{first.name().c_str()}, NodeStringMatchMode::WidgetName,
                                               NodeGropePattern::MountTrunk);
    const std::optional<std::string_view> again = NvObjectIndex::ensureHandleCode(&first);
    g_counting = false;

    EXPECT_EQ(byHandle, &first);
    EXPECT_EQ(lastHit, &second);
    EXPECT_EQ(cached, &first);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(g_allocations, 0);

    g_counting = true; // A miss does allocate (its last-error text), as the check shows.
    prepareObjectLocate(StrZeroTrmt{"unknown"}, NodeStringMatchMode::HandleCode, NodeGropePattern::Self);
    g_counting = false;
    EXPECT_GT(g_allocations, 0);
    engine::Engine::shutdown();
}

} // namespace
