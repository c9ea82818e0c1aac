/*
 * Checks how a posed skeleton becomes mesh data in two stages. A static pass walks the slots in
 * draw order and records runs of slots drawn with one material as sub-mesh instructions; a
 * MeshGenerator then turns those instructions into vertex, colour, uv and index buffers, which the
 * fill calls copy into an engine mesh. An instruction is a snapshot, so the tests pose the
 * skeleton first, call instruct() again after a change, and call begin() before each build. The
 * closing tests leave the fixture aside and look at the alternating pair of meshes and at a reload
 * at another scale.
 */
#include "platform/skeletal/mesh_generator.h"

#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skin.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace skeletal;
using testing::ElementsAre;

// Draw order: body (page p0, 20 x 10 on the root), head (p0, 4 x 4 at (12, 0)), hat (p1, only in
// the red and blue skins), cloth (p0, a 3-vertex mesh on the root).
struct MeshGeneratorFixture : testing::Test {
    // Members are initialised in declaration order, so the asset has to stand before the skeleton
    // and the two materials that are read from it.
    std::shared_ptr<SkeletonDataAsset> asset = skeletal::test::makeAsset();
    Skeleton skeleton{asset->getSkeletonData()};
    std::shared_ptr<engine::Material> p0 = asset->atlasAssets()[0]->materials()[0];
    std::shared_ptr<engine::Material> p1 = asset->atlasAssets()[0]->materials()[1];
    SkeletonRendererInstruction instruction;
    MeshGenerator generator;

    // Writes into the one shared instruction, so a result that is still needed has to be copied
    // before the next call. The slot pointers in both arguments must belong to this fixture's
    // skeleton.
    void instruct(const SlotMaterialMap* custom = nullptr, std::vector<const Slot*> separators = {}) {
        MeshGenerator::generateSkeletonRendererInstruction(instruction, skeleton, custom, separators, false);
    }
    // (material, first slot, end slot, vertex count) of each sub-mesh.
    std::vector<std::tuple<engine::Material*, int, int, int>> runs() const {
        std::vector<std::tuple<engine::Material*, int, int, int>> out;
        for (const SubmeshInstruction& s : instruction.submeshInstructions)
            out.emplace_back(s.material.get(), s.startSlot, s.endSlot, s.rawVertexCount);
        return out;
    }
    // findSlot gives null for an unknown name and the result is dereferenced unchecked, so the
    // name must be one of the fixture's four slots.
    Slot& slot(const char* name) { return *skeleton.findSlot(name); }
};

TEST_F(MeshGeneratorFixture, TwoAtlasPagesGiveTwoSubmeshesInSlotOrder) {
    skeleton.setSkin(asset->getSkeletonData()->findSkin("red"));
    slot("cloth").setAttachment(nullptr);
    instruct();
    // End slots are exclusive. Body and head are 4 vertices each, giving 8; the hat's run starts
    // at slot 2 and ends at 4, not 3, because the emptied cloth slot after it is taken into the
    // run.
    EXPECT_THAT(runs(), ElementsAre(std::tuple(p0.get(), 0, 2, 8), std::tuple(p1.get(), 2, 4, 4)));
    EXPECT_EQ(instruction.rawVertexCount, 12);
    EXPECT_FALSE(instruction.hasActiveClipping);

    // With the cloth back, page p0 comes again after the hat: a third run.
    slot("cloth").setAttachment(skeleton.getAttachment(3, "cloth"));
    instruct();
    // The cloth is not joined to the first run although both use p0, since drawing it there would
    // put it behind the hat.
    EXPECT_THAT(runs(), ElementsAre(std::tuple(p0.get(), 0, 2, 8), std::tuple(p1.get(), 2, 3, 4),
                                    std::tuple(p0.get(), 3, 4, 3)));
    // First vertices add up over the earlier runs: 8 for body and head plus 4 for the hat.
    EXPECT_EQ(instruction.submeshInstructions[2].firstVertexIndex, 12);
}

TEST_F(MeshGeneratorFixture, ACustomSlotMaterialAndASeparatorSlotSplitARun) {
    auto custom = engine::Material::create(nullptr);
    // The map is keyed by slot address, so the override follows this skeleton's head slot whatever
    // attachment it holds.
    const SlotMaterialMap materials{{&slot("head"), custom}};
    instruct(&materials);
    // No skin is set, so the hat slot is empty and the head's run spans slots 1 to 3 with just the
    // head's 4 vertices.
    EXPECT_THAT(runs(), ElementsAre(std::tuple(p0.get(), 0, 1, 4), std::tuple(custom.get(), 1, 3, 4),
                                    std::tuple(p0.get(), 3, 4, 3)));

    instruct(nullptr, {&slot("cloth")});
    // Both runs have the same material; the separator alone divides them, and the run starts at
    // the separator slot itself.
    EXPECT_THAT(runs(), ElementsAre(std::tuple(p0.get(), 0, 3, 8), std::tuple(p0.get(), 3, 4, 3)));
    EXPECT_TRUE(instruction.submeshInstructions[1].forceSeparate);
    // A separator before anything is drawn splits nothing; nor does one after everything drawn.
    instruct(nullptr, {&slot("body")});
    EXPECT_EQ(instruction.submeshInstructions.size(), 1u);
    // With its attachment gone, the cloth slot is still named as separator but no geometry follows
    // the split point, so the 8 vertices of body and head stay in one run.
    slot("cloth").setAttachment(nullptr);
    instruct(nullptr, {&slot("cloth")});
    ASSERT_EQ(instruction.submeshInstructions.size(), 1u);
    EXPECT_EQ(instruction.submeshInstructions[0].rawVertexCount, 8);
    // A run split by a material change is not a separated one.
    instruct(&materials);
    EXPECT_FALSE(instruction.submeshInstructions[1].forceSeparate);
}

TEST_F(MeshGeneratorFixture, VerticesFollowTheDrawOrderWithZSpacingAndColours) {
    skeleton.color = {1, 1, 1, 0.5f};
    // Each drawn attachment lies one spacing further along z. The empty hat slot takes no step:
    // the cloth is slot 3 but third to be drawn, so its z is 2 * -0.25 = -0.5.
    generator.settings.zSpacing = -0.25f;
    instruct();
    generator.begin();
    generator.buildMeshWithArrays(instruction, true);
    // Two quads and the cloth's triangle: 4 + 4 + 3.
    ASSERT_EQ(generator.vertexCount(), 11);
    const auto v = generator.vertices();
    EXPECT_EQ(v[0], (engine::Vector3{-10, -5, 0}));    // body, bottom-left
    // Corners run bottom-left, top-left, top-right, bottom-right, so index 6 is the second quad's
    // third corner: centre (12, 0) plus half of 4 x 4.
    EXPECT_EQ(v[6], (engine::Vector3{14, 2, -0.25f}));  // head, top-right
    EXPECT_EQ(v[10], (engine::Vector3{10, 20, -0.5f})); // cloth's last vertex
    // Skeleton colour times slot colour: halves round to even (127.5 -> 128).
    EXPECT_EQ(generator.colors()[0], (engine::Color32{255, 255, 255, 128}));
    // The head slot's colour is (1, 0.5, 0.5, 1). Green and blue halve to 128 and alpha comes from
    // the skeleton; red stays 255, so the colour is not multiplied by alpha here.
    EXPECT_EQ(generator.colors()[4], (engine::Color32{255, 128, 128, 128}));
    // The body's region covers 32 of the page's 64 pixels in width and its full height, hence
    // (0.5, 1) at the top-right corner.
    EXPECT_EQ(generator.uvs()[2], (engine::Vector2{0.5f, 1}));
    // A quad is indexed 0 1 2, 2 3 0, shifted by its first vertex: by 0 for the body and 4 for the
    // head. The cloth's own 0 1 2 is shifted by 8.
    EXPECT_THAT(generator.submeshTriangles(0), ElementsAre(0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10));
    EXPECT_THROW(generator.submeshTriangles(1), std::out_of_range);

    auto mesh = engine::Mesh::create();
    generator.fillVertexData(*mesh);
    generator.fillTriangles(*mesh);
    generator.fillLateVertexData(*mesh);
    EXPECT_EQ(mesh->vertexCount(), 11);
    EXPECT_EQ(mesh->colors32()[4], (engine::Color32{255, 128, 128, 128}));
    EXPECT_EQ(mesh->uv2D(0)[2], (engine::Vector2{0.5f, 1}));
    EXPECT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->getTriangles(0).size(), 15u);
    EXPECT_TRUE(mesh->normals().empty());
}

TEST_F(MeshGeneratorFixture, SubmeshTrianglesCountFromTheWholeMeshAndTheSingleFormJoinsThem) {
    skeleton.setSkin(asset->getSkeletonData()->findSkin("red"));
    instruct();
    generator.begin();
    generator.buildMeshWithArrays(instruction, true);
    // The hat's quad starts at 8, after body and head, and the cloth at 12. Indices point into the
    // one vertex buffer that all sub-meshes share, so they do not restart at 0.
    EXPECT_THAT(generator.submeshTriangles(1), ElementsAre(8, 9, 10, 10, 11, 8));
    EXPECT_THAT(generator.submeshTriangles(2), ElementsAre(12, 13, 14));
    auto mesh = engine::Mesh::create();
    generator.fillVertexData(*mesh);
    generator.fillTriangles(*mesh);
    EXPECT_EQ(mesh->subMeshCount(), 3);
    generator.fillTrianglesSingle(*mesh);
    EXPECT_EQ(mesh->subMeshCount(), 1);
    // Three quads of 6 indices and one triangle of 3 make 21; the three sub-meshes are replaced by
    // one, not added to.
    EXPECT_EQ(mesh->getTriangles(0).size(), 21u);

    // The single-submesh instruction draws everything with the given material.
    auto material = engine::Material::create(nullptr);
    // The last argument sets immutableTriangles beforehand, so the later check shows that the
    // single-submesh call really clears it.
    MeshGenerator::generateSkeletonRendererInstruction(instruction, skeleton, nullptr, {}, false, true);
    ASSERT_TRUE(instruction.immutableTriangles);
    MeshGenerator::generateSingleSubmeshInstruction(instruction, skeleton, material);
    // One run covers slots 0 to 4 with 3 * 4 + 3 = 15 vertices; the page change at the hat no
    // longer splits it.
    EXPECT_THAT(runs(), ElementsAre(std::tuple(material.get(), 0, 4, 15)));
    EXPECT_FALSE(instruction.immutableTriangles);
    EXPECT_EQ(instruction.attachments.size(), 4u);
    generator.begin();
    generator.addSubmesh(instruction.submeshInstructions[0]);
    EXPECT_EQ(generator.vertexCount(), 15);
    EXPECT_EQ(generator.submeshCount(), 1);
}

TEST_F(MeshGeneratorFixture, BuffersAreReusedAndOpenToAPostProcessListener) {
    instruct();
    generator.begin();
    generator.buildMeshWithArrays(instruction, true);
    // An unchanged data pointer after the second build shows that begin() resets the contents but
    // keeps the allocation when the vertex count does not grow.
    const engine::Vector3* storage = generator.vertices().data();
    generator.begin();
    generator.buildMeshWithArrays(instruction, false);
    EXPECT_EQ(generator.vertices().data(), storage);
    // After begin() the index lists are empty and a build with false leaves them so. A caller that
    // passes false has to keep the triangles already in its mesh.
    EXPECT_TRUE(generator.submeshTriangles(0).empty()); // triangles not updated

    MeshGeneratorBuffers buffers = generator.buffers();
    EXPECT_EQ(buffers.vertexCount, 11);
    EXPECT_EQ(buffers.meshGenerator, &generator);
    // The buffers point into the generator's own storage, so a listener's edit reaches the mesh if
    // it is made after the build and before fillVertexData. Here x was -10.
    buffers.vertexBuffer[0].x = 99;
    auto mesh = engine::Mesh::create();
    generator.fillVertexData(*mesh);
    EXPECT_EQ(mesh->vertices()[0].x, 99.0f);
}

TEST_F(MeshGeneratorFixture, GeometryComparisonSeesAttachmentSwitchesAndCountChanges) {
    instruct();
    // A copy, not a reference, because the next instruct() overwrites the member.
    SkeletonRendererInstruction last = instruction;
    instruct();
    EXPECT_FALSE(SkeletonRendererInstruction::geometryNotEqual(instruction, last));

    // Same vertex count, another attachment.
    slot("head").setAttachment(asset->getSkeletonData()->findSkin("red")->getAttachment(1, "head"));
    instruct();
    EXPECT_EQ(instruction.rawVertexCount, last.rawVertexCount);
    EXPECT_TRUE(SkeletonRendererInstruction::geometryNotEqual(instruction, last));

    last = instruction;
    slot("cloth").setAttachment(nullptr);
    instruct();
    EXPECT_TRUE(SkeletonRendererInstruction::geometryNotEqual(instruction, last));
    // A bone moving changes no geometry layout.
    last = instruction;
    // Bone positions are not part of the instruction, so a move alone lets existing triangles be
    // kept even though the vertices have to be rebuilt.
    skeleton.bones()[0].setRotation(30);
    skeleton.updateWorldTransform();
    instruct();
    EXPECT_FALSE(SkeletonRendererInstruction::geometryNotEqual(instruction, last));

    // Any one count or range of a sub-mesh differing alone.
    for (int SubmeshInstruction::*field :
         {&SubmeshInstruction::rawVertexCount, &SubmeshInstruction::rawTriangleCount, &SubmeshInstruction::startSlot,
          &SubmeshInstruction::endSlot, &SubmeshInstruction::firstVertexIndex}) {
        // Copied afresh on each pass so that exactly one field differs; a comparison that skipped
        // a field would fail on that pass alone.
        SkeletonRendererInstruction other = instruction;
        other.submeshInstructions[0].*field += 1;
        EXPECT_TRUE(SkeletonRendererInstruction::geometryNotEqual(instruction, other));
    }
}

TEST(MeshRendererBuffersTest, TheMeshesAlternateAndAMaterialChangeIsReportedOnce) {
    MeshRendererBuffers pair;
    MeshRendererBuffers::SmartMesh& first = pair.next();
    MeshRendererBuffers::SmartMesh& second = pair.next();
    EXPECT_NE(&first, &second);
    ASSERT_NE(first.mesh, nullptr);
    EXPECT_NE(first.mesh, second.mesh);
    EXPECT_TRUE(first.mesh->isDynamic());
    // The third call returns to the first mesh, so the mesh handed out last is left alone while
    // the other one is filled.
    EXPECT_EQ(&pair.next(), &first);
    EXPECT_EQ(&pair.next(), &second);

    auto a = engine::Material::create(nullptr);
    auto b = engine::Material::create(nullptr);
    SubmeshInstruction one, two;
    one.material = a;
    two.material = b;
    const SubmeshInstruction submeshes[] = {one, two};
    EXPECT_TRUE(pair.updateSharedMaterials(submeshes));
    EXPECT_THAT(pair.sharedMaterials(), ElementsAre(a, b));
    // The same list again is no change, and the stored flag follows the most recent call, not the
    // earlier true.
    EXPECT_FALSE(pair.updateSharedMaterials(submeshes));
    EXPECT_FALSE(pair.materialsChangedInLastUpdate());
    // A shorter list counts as a change even though the material that remains is the same.
    EXPECT_TRUE(pair.updateSharedMaterials(std::span(submeshes, 1)));
    EXPECT_THAT(pair.sharedMaterials(), ElementsAre(a));
}

TEST(MeshGeneratorScaleTest, AReloadAtANewScaleScalesTheGeometryWhileAnEarlierSkeletonKeepsItsOwn) {
    auto asset = skeletal::test::makeAsset();
    auto before = std::make_unique<Skeleton>(asset->getSkeletonData());
    // The new scale takes effect once clear() drops the cached data and the next request reads the
    // JSON again.
    asset->setScale(2);
    asset->clear();
    Skeleton after(asset->getSkeletonData());
    // Each skeleton shares ownership of its data, so both can still be drawn after the asset is
    // gone.
    asset.reset();

    auto firstVertex = [](const Skeleton& skeleton) {
        SkeletonRendererInstruction instruction;
        MeshGenerator generator;
        MeshGenerator::generateSkeletonRendererInstruction(instruction, skeleton, nullptr, {}, false);
        generator.begin();
        generator.buildMeshWithArrays(instruction, true);
        // The pair holds copies of the two vertices, which outlive the local generator: the body's
        // bottom-left and the head's top-right corner.
        return std::pair(generator.vertices()[0], generator.vertices()[6]);
    };
    // Both points double, (-10, -5) to (-20, -10) and (14, 2) to (28, 4), because bone offsets and
    // attachment sizes are scaled alike; z stays 0 without spacing.
    EXPECT_EQ(firstVertex(after), std::pair(engine::Vector3{-20, -10, 0}, engine::Vector3{28, 4, 0}));
    EXPECT_EQ(firstVertex(*before), std::pair(engine::Vector3{-10, -5, 0}, engine::Vector3{14, 2, 0}));
}

} // namespace
