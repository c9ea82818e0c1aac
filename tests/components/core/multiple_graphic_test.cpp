/*
 * Checks a graphic that fills several sub-meshes and material slots, and a maskable graphic that
 * reports its preferred size to layout groups. Sub-mesh 0 and slot 0 come from the ordinary
 * graphic, while the higher indices are asked from the Triple subclass, whose returned flags
 * decide on modifiers and cloning. Counter and Tint sit on the same node and record how often the
 * mesh and material passes reach them. A rebuild fills a helper shared between graphics, so one
 * rebuild must not start within another. The results are read from the canvas renderer after
 * rebuild.
 */
#include "components/core/maskable_layout_graphic.h"
#include "components/core/multiple_graphic.h"

#include "platform/engine/layout_group.h"
#include "platform/engine/layout_utility.h"
#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace multitest {

using namespace engine;
using MultipleGraphicHandler::PostMaterialFlag;
using MultipleGraphicHandler::PostVertciesFlag;

// Sub-meshes 1 and 2 are one triangle each at x = 10 * index; sub-mesh 2 skips the modifiers.
// Sub-material 1 replaces m and t; sub-material 2 keeps them and asks for a clone.
class Triple : public MultipleGraphic {
    ENGINE_OBJECT(Triple)
public:
    // Includes sub-mesh 0, so a count of 3 leads to calls for indices 1 and 2.
    int32_t count = 3;
    bool cloneMain = false;
    std::vector<int32_t> asked;
    std::shared_ptr<Material> subMaterial = Material::create(nullptr);
    std::shared_ptr<Texture2D> subTexture = Texture2D::create(2, 2);
    // Raw pointers kept for comparison only; they do not keep the material or texture alive.
    std::vector<std::pair<Material*, Texture*>> seen;

    bool postCloneMainMaterial() const override { return cloneMain; }
    int32_t GetSubMeshCount() override { return count; }
    PostVertciesFlag OnPopulateSubMesh(int32_t index, VertexHelper& vh) override {
        asked.push_back(index);
        for (int k = 0; k < 3; ++k)
            vh.addVert({10.0f * float(index) + float(k), 0, 0}, {255, 255, 255, 255}, {});
        // Indices are local to this sub-mesh and start at 0. The graphic shifts them when it joins
        // the parts, so sub-mesh 1 ends up with 6, 7 and 8 after the six vertices of sub-mesh 0.
        vh.addTriangle(0, 1, 2);
        return index == 2 ? PostVertciesFlag::DontCallMeshModifier : PostVertciesFlag::Default;
    }
    // Both references are in and out: what index 1 writes is what index 2 receives.
    PostMaterialFlag OnPopulateSubMaterial(int32_t index, std::shared_ptr<Material>& material,
                                           std::shared_ptr<Texture>& texture) override {
        seen.emplace_back(material.get(), texture.get());
        if (index == 1) {
            material = subMaterial;
            texture = subTexture;
            return PostMaterialFlag::DontCallMaterialModifier;
        }
        return PostMaterialFlag::CloneMaterialAndSetTexture;
    }
};

// Counts its calls and moves every vertex up by 1; can rebuild another graphic from inside.
class Counter : public Behaviour, public IMeshModifier {
    ENGINE_OBJECT(Counter)
public:
    int calls = 0;
    Graphic* nested = nullptr;
    std::string nestedFailure;
    void modifyMesh(VertexHelper& vh) override {
        ++calls;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            UIVertex v = vh.vertex(i);
            v.position.y += 1;
            vh.setUIVertex(v, i);
        }
        if (nested != nullptr) {
            try {
                // Marked dirty first, so that the nested rebuild has vertices to make and really
                // reaches the refusal.
                nested->setVerticesDirty();
                nested->rebuild();
            } catch (const std::logic_error& e) {
                nestedFailure = e.what();
            }
        }
    }
};

class Tint : public Behaviour, public IMaterialModifier {
    ENGINE_OBJECT(Tint)
public:
    std::shared_ptr<Material> replacement = Material::create(nullptr);
    int calls = 0;
    // Ignores its input and returns the same material each time. Running it twice gives an equal
    // result, so a surplus call shows only in the counter.
    std::shared_ptr<Material> getModifiedMaterial(const std::shared_ptr<Material>&) override {
        ++calls;
        return replacement;
    }
};

class Fixed : public MaskableLayoutGraphic {
    ENGINE_OBJECT(Fixed)
public:
    Vector2 preferredSize() const override { return {30, 20}; }
};

} // namespace multitest

ENGINE_DEFINE_TYPE(multitest::Triple, {.fullName = "multitest.Triple", .base = &MultipleGraphic::staticType})
ENGINE_DEFINE_TYPE(multitest::Counter, {.fullName = "multitest.Counter", .base = &engine::Behaviour::staticType,
                                        .interfaces = {&engine::IMeshModifier::staticType}})
ENGINE_DEFINE_TYPE(multitest::Tint, {.fullName = "multitest.Tint", .base = &engine::Behaviour::staticType,
                                     .interfaces = {&engine::IMaterialModifier::staticType}})
ENGINE_DEFINE_TYPE(multitest::Fixed, {.fullName = "multitest.Fixed", .base = &MaskableLayoutGraphic::staticType})

namespace {

using namespace engine;
using namespace multitest;

class MultipleGraphicTest : public enginetest::UiTest {
protected:
    // Each call makes a new node and points m_counter at that node's counter. A test that needs an
    // earlier counter has to save the pointer before it calls this again.
    Triple& triple(Vector2 size = {4, 4}) {
        RectTransform& rt = rectNode("triple", {0, 0}, size);
        rt.node().addComponent<CanvasRenderer>();
        m_counter = rt.node().addComponent<Counter>();
        return *rt.node().addComponent<Triple>();
    }
    Counter* m_counter = nullptr;
};

TEST_F(MultipleGraphicTest, SubMeshesPassTheModifiersUnlessFlagged) {
    Triple& g = triple();
    g.rebuild();
    EXPECT_EQ(m_counter->calls, 2) << "sub-mesh 0 and 1; sub-mesh 2 is flagged";
    EXPECT_EQ(g.asked, (std::vector<int32_t>{1, 2}));
    const Mesh& mesh = *g.canvasRenderer().mesh();
    ASSERT_EQ(mesh.subMeshCount(), 3);
    // Sub-mesh 0 takes six unshared vertices for its two triangles, which makes the whole mesh 6 +
    // 3 + 3 = 12 vertices.
    EXPECT_EQ(mesh.getTriangles(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh.getTriangles(1), (std::vector<int32_t>{6, 7, 8}));
    EXPECT_EQ(mesh.getTriangles(2), (std::vector<int32_t>{9, 10, 11}));
    EXPECT_EQ(mesh.vertices()[6], Vector3(10, 1, 0)) << "moved by the modifier";
    EXPECT_EQ(mesh.vertices()[9], Vector3(20, 0, 0)) << "not moved";
}

// A negative width or height leaves the main rectangle without triangles. The other sub-meshes do
// not depend on the rectangle, so sub-mesh 1 now starts at vertex 0 instead of 6.
TEST_F(MultipleGraphicTest, ANegativeRectangleEmptiesSubMeshZeroOnly) {
    for (Vector2 size : {Vector2{-4, 4}, Vector2{4, -4}}) {
        SCOPED_TRACE(size.x);
        triple().rebuild(); // Another graphic's last sub-mesh is left in the shared helper.
        Triple& g = triple(size);
        g.rebuild();
        const Mesh& mesh = *g.canvasRenderer().mesh();
        ASSERT_EQ(mesh.subMeshCount(), 3);
        EXPECT_TRUE(mesh.getTriangles(0).empty());
        EXPECT_EQ(mesh.getTriangles(1), (std::vector<int32_t>{0, 1, 2}));
        // The counter is that of the second graphic, because triple(size) replaced m_counter; the
        // two calls are for sub-meshes 0 and 1.
        EXPECT_EQ(m_counter->calls, 2) << "the empty sub-mesh 0 still passes the modifiers";
    }
}

TEST_F(MultipleGraphicTest, MaterialsCarryMAndTOverAndCloneWithTheTexture) {
    Triple& g = triple();
    Tint* tint = g.node().addComponent<Tint>();
    auto own = Material::create(nullptr);
    g.setMaterial(own);
    g.rebuild();
    CanvasRenderer& r = g.canvasRenderer();
    ASSERT_EQ(r.materialCount(), 3);
    EXPECT_EQ(r.getMaterial(0), tint->replacement) << "the material for rendering, not modified again";
    EXPECT_EQ(tint->calls, 2) << "once for rendering, once for slot 2";
    // Checked with ASSERT, since the lines below index both entries.
    ASSERT_EQ(g.seen.size(), 2u);
    // Index 1 receives the material as it was set, not the one Tint returns for rendering.
    EXPECT_EQ(g.seen[0].first, own.get());
    EXPECT_EQ(g.seen[0].second, nullptr) << "a multiple graphic has no main texture";
    EXPECT_EQ(g.seen[1].first, g.subMaterial.get()) << "index 1's change carries over";
    EXPECT_EQ(g.seen[1].second, g.subTexture.get());
    // The flag for index 1 skips the modifier, so this slot holds the sub-material itself, neither
    // tinted nor cloned.
    EXPECT_EQ(r.getMaterial(1), g.subMaterial);
    // Slot 2: m through the modifier, then a clone with t as its main texture.
    std::shared_ptr<Material> slot2 = r.getMaterial(2);
    EXPECT_NE(slot2, tint->replacement);
    EXPECT_EQ(slot2->mainTexture(), g.subTexture);
    EXPECT_EQ(r.texture(), nullptr);

    g.cloneMain = true;
    // The switch is a plain field of Triple and marks nothing dirty by itself; without this call
    // the rebuild would have no reason to redo the materials.
    g.setMaterialDirty();
    g.rebuild();
    EXPECT_NE(r.getMaterial(0), tint->replacement);
    // Slot 0 is cloned too, but the graphic has no main texture to give the clone.
    EXPECT_EQ(r.getMaterial(0)->mainTexture(), nullptr);
}

// A count of 0 does not remove sub-mesh 0: both counts give one sub-mesh and one usable material,
// and the subclass is not asked for anything.
TEST_F(MultipleGraphicTest, CountsZeroAndOneGiveOnlySubMeshAndSlotZero) {
    for (int32_t count : {0, 1}) {
        SCOPED_TRACE(count);
        Triple& g = triple();
        g.count = count;
        g.rebuild();
        EXPECT_TRUE(g.asked.empty());
        EXPECT_EQ(g.canvasRenderer().mesh()->subMeshCount(), 1);
        EXPECT_EQ(g.canvasRenderer().materialCount(), 1);
        EXPECT_NE(g.canvasRenderer().getMaterial(0), nullptr);
    }
}

TEST_F(MultipleGraphicTest, ANestedUpdateIsRefusedAndTheOuterOneCompletes) {
    Triple& inner = triple();
    // Saved now, because the next call to triple points m_counter at the outer graphic's counter.
    Counter* innerCounter = m_counter;
    Triple& outer = triple();
    m_counter->nested = &inner;
    outer.rebuild();
    EXPECT_NE(m_counter->nestedFailure.find("inside another"), std::string::npos);
    // The refusal comes before the inner graphic has run any modifier.
    EXPECT_EQ(innerCounter->calls, 0);
    const Mesh& mesh = *outer.canvasRenderer().mesh();
    EXPECT_EQ(mesh.subMeshCount(), 3);
    // The full 12 vertices show that the refused attempt did not disturb the helper the outer
    // rebuild was filling.
    EXPECT_EQ(mesh.vertexCount(), 12);
    // Afterwards the inner graphic rebuilds normally.
    m_counter->nested = nullptr;
    // Works only if the refusal and the end of the outer rebuild leave no busy state behind.
    inner.rebuild();
    EXPECT_EQ(inner.canvasRenderer().mesh()->vertexCount(), 12);
}

TEST_F(MultipleGraphicTest, ALayoutGraphicKeepsItsPreferredSizeInAGroup) {
    RectTransform& row = rectNode("row", {0, 0}, {200, 50});
    auto* group = row.node().addComponent<HorizontalLayoutGroup>();
    // The group has to control both sizes, or the items would keep the 5 x 5 they were created
    // with.
    group->setChildControlWidth(true);
    group->setChildControlHeight(true);
    // With forced expansion off, only a child that reports a flexible size takes the surplus. The
    // item keeps its preferred 30 x 20 in the 200 x 50 row, and the filler gets 200 - 30 = 170.
    group->setChildForceExpandWidth(false);
    group->setChildForceExpandHeight(false);
    RectTransform& item = rectNode("item", &row.node(), {0, 0}, {5, 5});
    item.node().addComponent<CanvasRenderer>();
    Fixed* fixed = item.node().addComponent<Fixed>();
    RectTransform& filler = rectNode("filler", &row.node(), {0, 0}, {5, 5});
    filler.node().addComponent<LayoutElement>()->setFlexibleWidth(1);
    LayoutRebuilder::forceRebuildLayoutImmediate(row);
    EXPECT_EQ(item.rect().width, 30.0f);
    EXPECT_EQ(item.rect().height, 20.0f);
    EXPECT_EQ(filler.rect().width, 170.0f) << "the surplus goes to the flexible sibling";
    // The size values that Fixed does not override are 0, so it asks for no minimum and takes no
    // part in sharing the surplus.
    EXPECT_EQ(fixed->minWidth(), 0.0f);
    EXPECT_EQ(fixed->flexibleHeight(), 0.0f);
    EXPECT_EQ(fixed->layoutPriority(), 0);
}

} // namespace
