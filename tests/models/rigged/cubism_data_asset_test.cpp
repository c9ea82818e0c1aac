/*
 * Checks how a rigged model's asset finds its files, parses them on demand and keeps the results.
 * The builder collects texts, binaries, textures and materials under paths, and the asset resolves
 * names from the model description against them. Materials, motions, expressions, parameter groups
 * and display names are reached through lookups that return cached objects, so pointer equality
 * between two calls is part of what is tested. Failed lookups return null and leave no entry in
 * the caches that are checked. The recording asset logs its reads, which shows what is read, in
 * which order and how often.
 */
#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_physics.h"

#include "platform/engine/random.h"
#include "platform/engine/shader.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/texture.h"
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/shaders.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

using l2dfixed::CubismDataAsset;
using nh::test::RecordingCubismDataAsset;
using nh::test::RiggedAssetBuilder;

// The texts and textures come from the fixture folder, while the model binary is generated here
// and added under the path the description names. The builder itself is returned so that a test
// can choose the asset type it builds, such as the recording one.
RiggedAssetBuilder heroBuilder() {
    RiggedAssetBuilder builder(NH_RIGGED_FILES "/hero");
    builder.modelJsonPath("hero.model.json").addBinary("hero.moc", nh::test::writeRigMeshModel(nh::test::smallRigMeshModel()));
    return builder;
}

// Each call builds a separate asset, so tests start with empty caches.
std::shared_ptr<CubismDataAsset> heroAsset() { return heroBuilder().build(); }

std::string textOf(const rigmesh::LoadedAsset& answer) {
    const std::string* text = std::get_if<std::string>(&answer);
    return text ? *text : "<none>";
}

// The description lies in no folder, so its root is "./" and the reader's paths have to begin with
// exactly that. "plain.json" lacks it and "x./plain.json" has it in the wrong place, and both find
// nothing.
TEST(CubismDataAssetTest, ReaderPathsNeedTheRootAndBinariesComeBeforeTexts) {
    auto asset = RiggedAssetBuilder()
                     .modelJsonPath("m.json")
                     .addText("both.json", "text")
                     .addBinary("both.json", {'b', 'i', 'n'})
                     .addText("plain.json", "plain")
                     .build();
    EXPECT_EQ(textOf(asset->loadAssetAtPath(rigmesh::AssetType::Text, "./plain.json")), "plain");
    // Both a text and a binary are stored under this path. The binary wins even though text was
    // asked for, and its three bytes come back as the string "bin".
    EXPECT_EQ(textOf(asset->loadAssetAtPath(rigmesh::AssetType::Text, "./both.json")), "bin");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(asset->loadAssetAtPath(rigmesh::AssetType::Text, "plain.json")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(asset->loadAssetAtPath(rigmesh::AssetType::Text, "x./plain.json")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(asset->loadAssetAtPath(rigmesh::AssetType::Bytes, "./none")));
    auto bytes = asset->loadAssetAtPath(rigmesh::AssetType::Bytes, "./both.json");
    ASSERT_TRUE(std::holds_alternative<rigmesh::ByteArray>(bytes));
    EXPECT_EQ(std::get<rigmesh::ByteArray>(bytes), asset->findContentAtPath("both.json")->bytes());
    EXPECT_EQ(asset->findContentAtPath("both.json")->text(), "bin");
}

// The model binary is named "m.dat" and found at "a/m.dat", next to the description, while the
// motion path is looked up as it stands. A motion therefore has to be stored under the full path
// that the description writes.
TEST(CubismDataAssetTest, ReaderFilesJoinTheDescriptionFolderWhileFilePathsAreTakenAsWritten) {
    auto asset = RiggedAssetBuilder()
                     .modelJsonPath("a/m.json")
                     .addText("a/m.json", R"({"FileReferences": {"Moc": "m.dat",
                                  "Motions": {"Idle": [{"File": "motions/idle.json"}]}}})")
                     .addBinary("a/m.dat", nh::test::writeRigMeshModel(nh::test::smallRigMeshModel()))
                     .addText("motions/idle.json", R"({"Curves": [{"Id": "ParamX", "Keys": [[0, 0], [4, 1]]}]})")
                     .addText("a/motions/idle.json", R"({"Curves": []})")
                     .build<RecordingCubismDataAsset>();
    ASSERT_NE(asset->mocBuff(), nullptr);
    EXPECT_EQ(asset->mocBuff(), asset->findContentAtPath("a/m.dat")->bytes());
    const auto* motions = asset->findMotionDefine("Idle");
    ASSERT_NE(motions, nullptr);
    ASSERT_EQ(motions->size(), 1u);
    ASSERT_NE((*motions)[0], nullptr);
    // Two files could answer to this name. The one at the plain path has its last key at 4 s, the
    // one inside "a" has no curves, so a length of 4 proves which was loaded.
    EXPECT_FLOAT_EQ((*motions)[0]->data()->motionLength, 4.0f);
    EXPECT_NE(std::find(asset->reads.begin(), asset->reads.end(), "content:motions/idle.json"), asset->reads.end());
}

TEST(CubismDataAssetTest, ModelNameDropsFoldersAndExtensionsUntilNothingChanges) {
    const std::map<std::string, std::string> cases = {
        {"hero.model.json", "hero"}, {"hero", "hero"}, {"x.y.z", "x"}, {"a/b/c.d", "c"}, {"chara/hero.model.json", "hero"},
        {"", ""}};
    // The stripping repeats: "hero.model.json" becomes "hero.model" and then "hero", and "a/b/c.d"
    // loses its folders as well as its extension. An empty path gives an empty name.
    for (const auto& [path, name] : cases) {
        CubismDataAsset asset;
        asset.m_modelJsonPath = path;
        EXPECT_EQ(asset.modelName(), name) << path;
        // The name is worked out at the first call and then kept, so the path has to be set before
        // that. The empty case goes through here too: an empty name counts as cached and is not
        // worked out again from "other.json".
        asset.m_modelJsonPath = "other.json";
        EXPECT_EQ(asset.modelName(), name) << "cached for " << path;
    }
}

TEST(CubismDataAssetTest, DrawableMaterialsAreMadeOncePerTextureFromTheUnlitShader) {
    auto asset = heroAsset();
    // Kept as a reference so that its address can be compared with a later call, which has to
    // return the same vector and not a rebuilt one.
    const auto& materials = asset->materials();
    ASSERT_EQ(materials.size(), 2u);
    ASSERT_NE(materials[0], nullptr);
    const engine::Material& material = *materials[0]->material();
    EXPECT_EQ(material.name(), "(tex/t0.png)RigMesh/Unlit");
    EXPECT_EQ(material.shader()->name(), "RigMesh/Unlit");
    EXPECT_EQ(material.getInt("_SrcColor"), 1);
    EXPECT_EQ(material.getInt("_DstColor"), 10);
    EXPECT_EQ(material.getInt("_SrcAlpha"), 1);
    EXPECT_EQ(material.getInt("_DstAlpha"), 10);
    EXPECT_TRUE(material.shaderKeywords().empty());
    EXPECT_EQ(material.mainTexture(), asset->findTextureAtPath("tex/t0.png"));

    // Instances share the material but get a property block of their own, already filled with the
    // texture. Changing one instance's block therefore does not touch the other.
    auto first = materials[0]->instanceOne();
    auto second = materials[0]->instanceOne();
    ASSERT_NE(first.propertyBlock, nullptr);
    EXPECT_NE(first.propertyBlock, second.propertyBlock);
    EXPECT_EQ(first.propertyBlock->getTexture("_MainTex"), asset->findTextureAtPath("tex/t0.png"));
    EXPECT_EQ(&asset->materials(), &materials);
    EXPECT_EQ(asset->materials()[0], materials[0]);
}

TEST(CubismDataAssetTest, MaskMaterialsUseTheMaskShaderAndReplaceTheKeywords) {
    auto asset = heroAsset();
    const auto& masks = asset->maskMaterials();
    ASSERT_EQ(masks.size(), 2u);
    const auto& define = masks[1];
    ASSERT_NE(define.masker, nullptr);
    EXPECT_EQ(define.masker->material()->name(), "(tex/t1.png)RigMesh/Mask");
    // The blend properties are set on drawable materials and on their masked variants, not on the
    // material that draws the mask.
    EXPECT_FALSE(define.masker->material()->hasProperty("_SrcColor"));
    const engine::Material& direct = *define.directMasked->material();
    EXPECT_EQ(direct.name(), "(tex/t1.png)RigMesh/Unlit(Masked)");
    // A masked variant starts like the ordinary drawable material, with the same blend values, and
    // adds its own switch as a property and as a keyword.
    EXPECT_EQ(direct.getInt("_DstColor"), 10);
    EXPECT_EQ(direct.getInt("cubism_MaskOn"), 1);
    EXPECT_EQ(direct.shaderKeywords(), std::vector<std::string>{"CUBISM_MASK_ON"});
    const engine::Material& inverse = *define.inverseMasked->material();
    EXPECT_EQ(inverse.getInt("cubism_InvertOn"), 1);
    EXPECT_EQ(inverse.shaderKeywords(), std::vector<std::string>{"CUBISM_INVERT_ON"});

    auto material = engine::Material::create(rigmesh::unlitShader());
    material->setShaderKeywords({"OLD", "OTHER"});
    // The keyword list is replaced, not extended: "OLD" and "OTHER" go here, and the mask keyword
    // goes in turn when the inverted one is set. A caller that needs further keywords has to add
    // them afterwards.
    CubismDataAsset::EnableMasked(*material);
    EXPECT_EQ(material->shaderKeywords(), std::vector<std::string>{"CUBISM_MASK_ON"});
    CubismDataAsset::EnableInvertedMasked(*material);
    EXPECT_EQ(material->shaderKeywords(), std::vector<std::string>{"CUBISM_INVERT_ON"});
}

TEST(CubismDataAssetTest, TemplatesAuthoredMaterialsAndMissingTextures) {
    auto templateShader = engine::Shader::add("Test/RiggedTemplate");
    auto preRender = engine::Material::create(templateShader);
    preRender->setInt("_Custom", 3);
    auto authored = engine::Material::create(rigmesh::unlitShader());
    // The three textures stand for three cases: the first gets a material made from the template,
    // the second has an authored material under its own path, and the third names a texture that
    // does not exist.
    auto asset = RiggedAssetBuilder()
                     .modelJsonPath("m.json")
                     .addText("m.json", R"({"FileReferences": {"Textures": ["t0.png", "t1.png", "none.png"]}})")
                     .addTexture("t0.png")
                     .addTexture("t1.png")
                     .addMaterial("t1.png", authored)
                     .build();
    // Set before the first call of materials(), since the list is built once and then kept.
    asset->m_preRenderMaterial = preRender;
    const auto& materials = asset->materials();
    ASSERT_EQ(materials.size(), 3u);
    // The template's properties stand in for the initialiser.
    const engine::Material& made = *materials[0]->material();
    EXPECT_EQ(made.shader(), templateShader);
    EXPECT_EQ(made.name(), "(t0.png)Test/RiggedTemplate");
    EXPECT_EQ(made.getInt("_Custom"), 3);
    EXPECT_FALSE(made.hasProperty("_SrcColor"));
    // An authored material is used as it is, without blocks.
    EXPECT_EQ(materials[1]->material(), authored);
    EXPECT_EQ(materials[1]->instanceOne().propertyBlock, nullptr);
    // A texture that cannot be found keeps a null place, so positions in the list still match the
    // texture indices of the model. Users of the list have to check for null.
    EXPECT_EQ(materials[2], nullptr);

    const auto& masks = asset->maskMaterials();
    ASSERT_EQ(masks.size(), 3u);
    // An authored material stands in for the drawable material, yet mask materials are still made
    // for that texture. For the texture that does not exist the three members of the entry are
    // null instead.
    EXPECT_NE(masks[1].masker, nullptr);
    EXPECT_EQ(masks[2].masker, nullptr);
    EXPECT_EQ(masks[2].directMasked, nullptr);
    EXPECT_EQ(masks[2].inverseMasked, nullptr);
    // These are plain tests without a fixture that resets the registry, so the shader added above
    // is taken out by hand.
    engine::Shader::remove("Test/RiggedTemplate");
}

TEST(CubismDataAssetTest, MotionsKeepTheFileFadesAndPlayTheDescriptionFades) {
    auto asset = heroAsset();
    const auto* idle = asset->findMotionDefine("Idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->size(), 2u);
    const auto& first = *(*idle)[0];
    // A motion carries two pairs of fade times, one on the definition and one on its data. The
    // animation built from it below takes the pair of the data, 0.3 and 0.7, not the 1 and 2 seen
    // here.
    EXPECT_FLOAT_EQ(first.fadeInTime(), 1.0f);
    EXPECT_FLOAT_EQ(first.fadeOutTime(), 2.0f);
    EXPECT_FLOAT_EQ(first.data()->fadeInTime, 0.3f);
    EXPECT_FLOAT_EQ(first.data()->fadeOutTime, 0.7f);
    EXPECT_FLOAT_EQ(first.data()->motionLength, 2.5f);
    EXPECT_FLOAT_EQ((*idle)[1]->fadeInTime(), 0.1f);
    EXPECT_FLOAT_EQ((*idle)[1]->data()->fadeInTime, 0.0f);

    auto define = asset->findAnimationDefine("Idle", 0);
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(define->groupName, "Idle");
    EXPECT_EQ(define->nativeName, "motions/idle.motion.json");
    EXPECT_FLOAT_EQ(define->fadeInTime, 0.3f);
    EXPECT_FLOAT_EQ(define->fadeOutTime, 0.7f);
    EXPECT_FLOAT_EQ(define->actionLength, 2.5f);
    ASSERT_EQ(define->channels.size(), 2u);
    EXPECT_EQ(define->channels[0].parameterId, "ParamX");
    EXPECT_EQ(define->channels[0].blendMode, rigmesh::BlendMode::Override);
    EXPECT_FLOAT_EQ(define->channels[0].fadeInTime, 0.2f);
    // A negative time means that the channel has no fade of its own. Zero would be something else:
    // a fade that is finished at once.
    EXPECT_FLOAT_EQ(define->channels[0].fadeOutTime, -1.0f);
    EXPECT_FLOAT_EQ(define->channels[1].curve.evaluate(2.5f), 3.0f);

    // A curve without keys has no last time, so it counts as length 0.
    EXPECT_FLOAT_EQ(CubismDataAsset::MotionDefine::maxCurveTime(engine::AnimationCurve()), 0.0f);
    EXPECT_EQ(asset->findMotionDefine("Nope"), nullptr);
    // Looking up an unknown name must not insert an empty entry, or later lookups would find a
    // group that does not exist.
    EXPECT_EQ(asset->ensuredCache().motionDict.count("Nope"), 0u);
}

TEST(CubismDataAssetTest, RandomPicksDrawAmongTheReadableDefinitions) {
    auto asset = heroAsset();
    // The fixed seed makes the draws the same in each run, so the bounds below cannot fail by
    // chance from one run to the next.
    engine::Random::shared().initState(12345);
    auto idle0 = asset->findAnimationDefine("Idle", 0);
    auto idle1 = asset->findAnimationDefine("Idle", 1);
    int firstPicks = 0;
    for (int i = 0; i < 1000; ++i) {
        auto pick = asset->findAnimationDefine("Idle", -1);
        // Comparing pointers works because a definition is built once and handed out again, by
        // index as well as by a random pick.
        ASSERT_TRUE(pick == idle0 || pick == idle1);
        firstPicks += pick == idle0 ? 1 : 0;
    }
    // With two equally likely definitions about 500 of 1000 picks fall on the first. The standard
    // deviation is close to 16, so 420 to 580 allows about five of them on either side.
    EXPECT_GT(firstPicks, 420);
    EXPECT_LT(firstPicks, 580);

    auto tap = asset->findAnimationDefine("Tap", 0);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(asset->findAnimationDefine("Tap", 0), tap);
    EXPECT_EQ(asset->findAnimationDefine("Tap", -1), tap);
    EXPECT_EQ(asset->findAnimationDefine("Tap", 1), nullptr);
    // An index past the end gives null. It is neither wrapped round nor treated as a request for a
    // random pick, which is what -1 stands for.
    EXPECT_EQ(asset->findAnimationDefine("Idle", 2), nullptr);

    // A motion file that is missing keeps a null place; the others load, and a pick never lands on it.
    const auto* patchy = asset->findMotionDefine("Patchy");
    ASSERT_NE(patchy, nullptr);
    ASSERT_EQ(patchy->size(), 2u);
    EXPECT_EQ((*patchy)[0], nullptr);
    EXPECT_NE((*patchy)[1], nullptr);
    EXPECT_EQ(asset->findAnimationDefine("Patchy", 0), nullptr);
    // If the null place took part in the draw, half of the picks would land on it, so fifty passes
    // without a null leave practically no room for luck.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(asset->findAnimationDefine("Patchy", -1), nullptr);
    EXPECT_EQ(asset->findAnimationDefine("Gone", -1), nullptr);
    EXPECT_EQ(asset->findAnimationDefine("Empty", -1), nullptr);
    EXPECT_EQ(asset->findAnimationDefine("Empty", 0), nullptr);
}

TEST(CubismDataAssetTest, ExpressionsBecomeSingleKeyAnimations) {
    auto asset = heroAsset();
    // Expressions are found through the same lookup as motion groups, by their name, so a caller
    // need not know which of the two a name belongs to.
    auto smile = asset->findAnimationDefine("smile", -1);
    ASSERT_NE(smile, nullptr);
    EXPECT_EQ(smile->nativeName, "exp/smile.exp.json");
    EXPECT_FLOAT_EQ(smile->fadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(smile->fadeOutTime, 0.5f);
    // An expression has a single key and thus no length. Played with length 0 an action gets no
    // end time, so the expression stays until another play on its layer replaces it.
    EXPECT_FLOAT_EQ(smile->actionLength, 0.0f);
    ASSERT_EQ(smile->channels.size(), 1u);
    EXPECT_EQ(smile->channels[0].blendMode, rigmesh::BlendMode::Additive);
    ASSERT_EQ(smile->channels[0].curve.keys().size(), 1u);
    EXPECT_FLOAT_EQ(smile->channels[0].curve.keys()[0].value, 0.5f);
    EXPECT_FLOAT_EQ(smile->channels[0].fadeInTime, -1.0f);
    EXPECT_EQ(asset->findExpressionDefine("smile"), asset->findExpressionDefine("smile"));

    // An unreadable expression file gives a definition without data, and no animation.
    auto broken = asset->findExpressionDefine("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->data, nullptr);
    EXPECT_EQ(asset->findAnimationDefine("broken", 0), nullptr);
    EXPECT_EQ(asset->findAnimationDefine("unknown", 0), nullptr);
    // Neither the unknown name nor the unreadable file leaves an entry behind in the animation
    // cache, even though the definition of the broken expression itself exists.
    EXPECT_EQ(asset->ensuredCache().animationDict.count("unknown"), 0u);
    EXPECT_EQ(asset->ensuredCache().animationDict.count("broken"), 0u);
}

TEST(CubismDataAssetTest, GroupsDisplayInfoAndSideRecords) {
    auto asset = heroAsset();
    auto blink = asset->findParamGroupDefine("EyeBlink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->paramNames(), (std::vector<std::string>{"ParamX", "ParamOrder"}));
    ASSERT_NE(asset->findParamGroupDefine("LipSync"), nullptr);
    // A group that is declared without names is found and empty, while an undeclared one is null.
    // Callers can tell the two apart.
    EXPECT_TRUE(asset->findParamGroupDefine("LipSync")->paramNames().empty());
    EXPECT_EQ(asset->findParamGroupDefine("Other"), nullptr);

    ASSERT_NE(asset->legacyJson(), nullptr);
    EXPECT_EQ(asset->legacyJson()->fileReferences(), "hero.cdi.json");
    auto sway = asset->findParameterDisplayInfo("ParamX");
    ASSERT_NE(sway, nullptr);
    EXPECT_EQ(sway->descName(), "Sway again");
    EXPECT_EQ(sway->groupID(), "Body");
    auto order = asset->findParameterDisplayInfo("ParamOrder");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->groupID(), "");
    EXPECT_EQ(order->descName(), "Order");
    EXPECT_EQ(asset->findParameterDisplayInfo("ParamNone"), nullptr);

    ASSERT_NE(asset->hitAreas(), nullptr);
    EXPECT_EQ(asset->hitAreas()->at(0).id, "D0");
    EXPECT_EQ(asset->fileReferences().moc, "hero.moc");
    EXPECT_EQ(asset->pose3Json(), nullptr);
    EXPECT_EQ(asset->userData3Json(), nullptr);
    EXPECT_EQ(asset->sourceTextures().size(), 2u);
    // One lookup serves both kinds of object: a texture path yields the texture, a content path
    // the content, and an unknown path null.
    EXPECT_EQ(asset->findAndyAtPath("tex/t0.png"), asset->findTextureAtPath("tex/t0.png"));
    EXPECT_EQ(asset->findAndyAtPath("hero.cdi.json"), asset->findContentAtPath("hero.cdi.json"));
    EXPECT_EQ(asset->findAndyAtPath("none"), nullptr);

    auto bare = RiggedAssetBuilder().modelJsonPath("m.json").addText("m.json", R"({"FileReferences": {}})").build();
    EXPECT_EQ(bare->findParamGroupDefine("EyeBlink"), nullptr);
    // Without groups in the description the dictionary is not created at all, so the optional
    // stays empty instead of holding an empty map.
    EXPECT_FALSE(bare->ensuredCache().paramGroupsDict.has_value());
    EXPECT_EQ(bare->displayInfoJson(), nullptr);
    EXPECT_EQ(bare->findParameterDisplayInfo("ParamX"), nullptr);
}

TEST(CubismDataAssetTest, UnreadableDescriptionsAreAskedAgain) {
    // One text is no JSON at all, the other is valid JSON without "FileReferences". The asset
    // treats both as having no description.
    for (const char* text : {"not json", R"({"Groups": []})"}) {
        auto asset =
            RiggedAssetBuilder().modelJsonPath("m.json").addText("m.json", text).build<RecordingCubismDataAsset>();
        EXPECT_EQ(asset->model3Json(), nullptr) << text;
        EXPECT_EQ(asset->model3Json(), nullptr) << text;
        // Two calls, two reads: a failure is not remembered, so content that becomes readable
        // later would be picked up. The count has to be taken before the calls below, which may
        // ask for the description again.
        EXPECT_EQ(std::count(asset->reads.begin(), asset->reads.end(), "content:m.json"), 2) << text;
        EXPECT_EQ(asset->mocBuff(), nullptr);
        EXPECT_TRUE(asset->materials().empty());
        EXPECT_EQ(asset->hitAreas(), nullptr);
        EXPECT_EQ(asset->findAnimationDefine("Idle", -1), nullptr);
        EXPECT_EQ(asset->legacyJson(), nullptr);
        // Loading gives up with null when there is no description, and the count after the loop
        // confirms that no core model is left over from the attempt.
        EXPECT_EQ(l2dfixed::Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), false), nullptr);
    }
    EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
}

TEST(CubismDataAssetTest, LoadingReadsEachFileOnceForAllInstances) {
    auto asset = heroBuilder().build<RecordingCubismDataAsset>();
    auto first = l2dfixed::Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), true);
    ASSERT_NE(first, nullptr);
    // Description, model bytes, the textures of the materials, of the mask materials (masker,
    // direct and inverse each), then the physics file.
    EXPECT_EQ(asset->reads, (std::vector<std::string>{"content:hero.model.json", "content:hero.moc", "texture:tex/t0.png",
                                                      "texture:tex/t1.png", "texture:tex/t0.png", "texture:tex/t0.png",
                                                      "texture:tex/t0.png", "texture:tex/t1.png", "texture:tex/t1.png",
                                                      "texture:tex/t1.png", "content:hero.physics.json"}));
    ASSERT_NE(first->controler()->physicsControl()->rig(), nullptr);
    asset->reads.clear();
    auto second = l2dfixed::Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), true);
    ASSERT_NE(second, nullptr);
    // The second model takes everything from the caches that the first one filled. An entry here
    // would mean that some step of loading bypasses the shared asset.
    EXPECT_TRUE(asset->reads.empty());
}

} // namespace
