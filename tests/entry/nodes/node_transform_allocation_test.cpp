// Reading a transform through its entry point and moving a node, both by handle, allocate nothing:
// counted with a replaced global operator new.

#include "entry/nodes/common_object_detail.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"

#include "tests/entry/nodes/scene_fixture.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace InterfaceRegister;
using namespace nh::test;

using TransformFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<FloatVector3D>, NativeBool, TypeRef<FloatVector3D>,
                               NativeBool, TypeRef<FloatVector3D>, NativeBool);

// Only the read goes through a registered entry point; the move is called on the object directly.
class NodeTransformAllocation : public SceneFixture {
protected:
    void registerFamilies() override {
        ExpCommonObjectDetail::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>());
    }
};

TEST_F(NodeTransformAllocation, ByHandleNeitherTheReadNorTheMoveAllocates) {
    // The handle, the entry lookup and the key are all prepared before counting starts, so that
    // their own allocations do not count against the two calls.
    const std::string handle(*NvObjectIndex::ensureHandleCode(&A->child(1)));
    auto fetch = host.game().entry<TransformFn>("NativeInterface.ObjectsInvoke.FetchNodeTransform");
    NativeImplement::ObjectsInvoke::InterfaceObjectModify modify;
    FloatVector3D position{}, rotation{}, scale{};
    const StrZeroTrmt key{handle.c_str()};

    // Nothing but the read and the move may stand between start and stop; even an assertion here
    // could allocate and spoil the count.
    startCountingAllocations();
    const NativeBool read = fetch(key, 0, 0, TypeRef<FloatVector3D>{&position}, NativeBool(true),
                                  TypeRef<FloatVector3D>{&rotation}, NativeBool(true), TypeRef<FloatVector3D>{&scale},
                                  NativeBool(false));
    const NativeBool moved = modify.ModifyNodePosition(key, 0, 0, FloatVector3D{5, 6, 7}, NativeBool(true));
    // Counting ends before the results are checked, for the same reason.
    const long allocations = stopCountingAllocations();

    EXPECT_TRUE(read);
    EXPECT_TRUE(moved);
    // The values were read before the move: A at x 10 with scale 2 and a1 at local x 1 give 10 + 2
    // * 1 = 12. The next line sees the moved node.
    EXPECT_EQ(position.toVector3(), engine::Vector3(12, 0, 0));
    EXPECT_EQ(A->child(1).transform().position(), engine::Vector3(5, 6, 7));
    EXPECT_EQ(allocations, 0);
}

} // namespace
