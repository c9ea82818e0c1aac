/*
 * Checks that offsetting a linkable float on a node costs the same number of heap allocations with
 * 10 registered nodes as with 10,000. One call runs uncounted, then the same call is counted once
 * at each registry size and the two counts are compared.
 */
#include "entry/nodes/interface_extended_object.h"

#include "objects/native_widget_links.h"
#include "objects/nv_object_index.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace InterfaceRegister;
namespace OI = NativeImplement::ObjectsInvoke;

class ExtraObjectOperateAllocationTest : public enginetest::UiTest {};

// The linkable-value offset makes its linkers and nothing that grows with the scene.
TEST_F(ExtraObjectOperateAllocationTest, ALinkableValueOffsetAllocatesTheSameForAnySceneSize) {
    OI::InterfaceExtendedObject object;
    engine::Image& image = imageNode("image", nullptr, {0, 0}, {10, 10});
    const std::string handle(*NvObjectIndex::ensureHandleCode(&image.node()));
    const int32_t alpha = int32_t(Config::NodeValueLinkPattern::Float_Graphic_Alpha);
    // Left uncounted, so that allocations made just once on first use do not land in the 10-node
    // count.
    ASSERT_TRUE(object.DeltaNodeLinkableValueFloat(StrZeroTrmt{handle.c_str()}, 0, 0, 0.0f, alpha));
    long counts[2] = {0, 0};
    int index = 0;
    for (int nodes : {10, 10000}) {
        // Tops the registry up to the target, so the second pass adds only what is still missing
        // from 10,000.
        while (int(NvObjectIndex::registeredCount()) < nodes)
            NvObjectIndex::ensureHandleCode(&engine::Node::create("filler"));
        nh::test::startCountingAllocations();
        const bool done = bool(object.DeltaNodeLinkableValueFloat(StrZeroTrmt{handle.c_str()}, 0, 0, 0.0f, alpha));
        counts[index++] = nh::test::stopCountingAllocations();
        EXPECT_TRUE(done);
    }
    std::printf("DeltaNodeLinkableValueFloat allocations: %ld (10 nodes), %ld (10,000 nodes)\n", counts[0], counts[1]);
    EXPECT_EQ(counts[0], counts[1]);
    // Two zeros would satisfy the equality above, so this also proves that the counter was
    // running.
    EXPECT_GT(counts[0], 0);
}

} // namespace
