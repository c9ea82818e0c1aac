// Locating by handle or by a cached name allocates nothing: counted with a replaced global
// operator new.

#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/engine.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NativeImplement::ObjectsInvoke;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using InterfaceRegister::StrZeroTrmt;

// Both names are looked up once before counting starts, so the counted part sees only repeated
// lookups, whose results are checked after counting stops.
TEST(ObjectLocateAllocation, HandleAndCachedNameLookupsAllocateNothing) {
    NativeUIManager::InitialInstance();
    engine::Node& first = engine::Node::create("first-widget-with-a-long-name");
    engine::Node& second = engine::Node::create("second-widget-with-a-long-name");
    // The handle text is copied into an owned string here, so building it is not counted below.
    const std::string handle(*NvObjectIndex::ensureHandleCode(&first));
    // Warm up: both names enter the cache.
    ASSERT_EQ(&throwOrPrepareObjectLocate(StrZeroTrmt{first.name().c_str()}, NodeStringMatchMode::WidgetName,
                                          NodeGropePattern::Self),
              &first);
    ASSERT_EQ(prepareObjectLocate(StrZeroTrmt{second.name().c_str()}, NodeStringMatchMode::WidgetName,
                                  NodeGropePattern::Self),
              &second);

    // The results go into plain locals until the count stops, because an assertion inside the
    // counted stretch could allocate by itself.
    nh::test::startCountingAllocations();
    engine::Node* byHandle = &throwOrPrepareObjectLocate(StrZeroTrmt{handle.c_str()}, NodeStringMatchMode::HandleCode,
                                                         NodeGropePattern::Self);
    // This name was the latest one looked up by name; the next call goes back to the older name,
    // so both orders of reuse are covered.
    engine::Node* lastHit = prepareObjectLocate(StrZeroTrmt{second.name().c_str()}, NodeStringMatchMode::WidgetName,
                                                NodeGropePattern::Self);
    // The name was cached under Self and is now asked for with MountTrunk.
    engine::Node* cached = prepareObjectLocate(StrZeroTrmt{first.name().c_str()}, NodeStringMatchMode::WidgetName,
                                               NodeGropePattern::MountTrunk);
    const std::optional<std::string_view> again = NvObjectIndex::ensureHandleCode(&first);
    const long allocations = nh::test::stopCountingAllocations();

    EXPECT_EQ(byHandle, &first);
    EXPECT_EQ(lastHit, &second);
    EXPECT_EQ(cached, &first);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(allocations, 0);

    // The counter sees allocations: a new text kept past the count.
    static std::vector<std::string> kept;
    // Zero above means something only if the counter works. The extra 64 characters outgrow the
    // inline buffer of common string implementations, so this must reach operator new.
    nh::test::startCountingAllocations();
    kept.emplace_back(handle + std::string(64, 'x'));
    EXPECT_GT(nh::test::stopCountingAllocations(), 0);
    engine::Engine::shutdown();
}

} // namespace
