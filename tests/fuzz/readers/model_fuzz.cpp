// The model file fuzzer: the input is a rigged model's files (its description, model bytes, a
// motion, an expression, a pose and a physics file) or a skeletal model's data (skeleton and
// atlas), which the model hosts' loaders read; the loaded model is shown by a scene model host for
// 100 frames, and a rigged model's motion file also plays on it through a motion track. A model
// that is still not loaded after a few frames is refused: the host would only read the same bytes
// again at every further frame, so the input ends there.
//
// Properties: once the model's host is gone nothing of the model stays alive; an accepted model
// shows only finite vertices and keeps finite parameters.

#include "models/model_renderer.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_data_asset.h"
#include "models/rigged/live2d_motion.h"
#include "models/rigged/model_live2d_implement.h"
#include "models/skeletal/spine_data_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/rigmesh/core_model.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skeleton_data_asset.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <fmt/format.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

using nh::fuzz::readerFinding;

// At 1/60 s a frame this is about 1.67 s of play.
constexpr int kFrames = 100;
// The frames after which a model that is not loaded ends its input.
constexpr int kFramesToLoad = 3;
// NH_FUZZ_TRACE set: how many vertices each input's model shows at the end.
const bool s_trace = std::getenv("NH_FUZZ_TRACE") != nullptr;
// The limit holds for each file. A longer one is cut here, and the bytes after the cut are read as
// the start of the next file, so seeds must keep their files below it.
constexpr size_t kMaxFile = 16384;
const ModelAssetMeshBased::CommonContract kContract{200.0f, 100.0f, {0.5f, 0.5f}, 1.0f};

// The rigged files in the order the input holds them, under these paths.
constexpr const char* kRiggedPaths[] = {"chara/rig.model.json",  "chara/rig.moc",
                                        "chara/rig.motion.json", "chara/rig.exp.json",
                                        "chara/rig.pose.json",   "chara/rig.physics.json"};

// Does nothing while the node has no mesh to show, so a frame before the first mesh passes.
void checkShown(engine::Node& node, const std::string& when) {
    const auto* filter = node.getComponent<engine::MeshFilter>();
    if (filter != nullptr && filter->sharedMesh() != nullptr)
        nh::fuzz::checkFinite(filter->sharedMesh()->vertices(), when + ": a shown vertex");
}

void checkParameters(const std::shared_ptr<l2dfixed::Live2dCubismModel>& model, const std::string& when) {
    // A model that is missing, has no core model or has already released it holds no parameters to
    // read.
    if (model == nullptr || model->unmanagedModel() == nullptr || model->unmanagedModel()->isReleased())
        return;
    const rigmesh::ParameterArrays parameters = model->unmanagedModel()->parameters();
    nh::fuzz::checkFinite(std::span<const float>(parameters.values), when + ": a parameter");
}

// Reads the six files in the order of kRiggedPaths, which packFiles must match. Once the input
// runs out, the remaining files are empty texts. The motion is also handed back to the caller,
// which plays it on the loaded model itself.
std::shared_ptr<ModelDataAsset> riggedAsset(FuzzedDataProvider& in, std::string& motion) {
    nh::test::RiggedAssetBuilder builder;
    builder.modelJsonPath(kRiggedPaths[0]);
    for (size_t i = 0; i < std::size(kRiggedPaths); ++i) {
        const std::string file = in.ConsumeRandomLengthString(kMaxFile);
        // Index 1 is the model's binary file; the others go in as text.
        if (i == 1)
            builder.addBinary(kRiggedPaths[i], {file.begin(), file.end()});
        else
            builder.addText(kRiggedPaths[i], file);
        if (i == 2)
            motion = file;
    }
    // The textures do not come from the input. Their paths fit the a.png and b.png that modelJson
    // names, taken relative to the description's folder.
    builder.addTexture("chara/a.png").addTexture("chara/b.png");
    return l2dfixed::Live2dDataAsset::create(builder.build(), kContract, nullptr);
}

// Reads the skeleton first and the atlas second. The data asset is handed back as well, since
// runModel asks it whether loading has finished.
std::shared_ptr<ModelDataAsset> skeletalAsset(FuzzedDataProvider& in,
                                              std::shared_ptr<skeletal::SkeletonDataAsset>& data) {
    std::string skeleton = in.ConsumeRandomLengthString(kMaxFile);
    std::string atlas = in.ConsumeRandomLengthString(kMaxFile);
    data = skeletal::SkeletonDataAsset::create(
        "fuzz", std::move(skeleton), {skeletal::AtlasAsset::create("fuzz-atlas", std::move(atlas))}, 0.2f);
    return spinefixed::SpineDataAsset::create(data, kContract, nullptr, 16);
}

// Stays 0 while the seeds run and is set once after them; runModel itself does not read it.
size_t s_liveBefore = 0;

// Takes one input from bytes to a shown model and back to nothing: it builds the asset, hangs it
// on a fresh node, steps the engine with checks every tenth frame, and lets go of everything
// before it returns. The seeds and the fuzzed inputs both go through here.
void runModel(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The flag is taken from the input's last byte, where an odd value means rigged, so the files
    // can start at the first byte. An empty input counts as skeletal.
    const bool rigged = in.ConsumeBool();
    std::string motionText;
    std::shared_ptr<skeletal::SkeletonDataAsset> skeletalData;
    // Only one side is filled in: motionText stays empty for a skeletal model, and skeletalData
    // stays null for a rigged one.
    std::shared_ptr<ModelDataAsset> asset = rigged ? riggedAsset(in, motionText) : skeletalAsset(in, skeletalData);
    engine::Node& node = engine::Node::create("model host");
    auto* host = node.addComponent<ModelRenderer>();
    host->setModelAsset(asset);
    std::shared_ptr<l2dfixed::Live2dMotionEntryManager> motions;
    for (int frame = 0; frame < kFrames; ++frame) {
        engine::Engine::step(1.0f / 60.0f);
        // The cast gives null while there is no runtime or when it is of another kind, and model
        // is then null too.
        auto implement = std::dynamic_pointer_cast<l2dfixed::ModelLive2DImplement>(host->runtimeImplement());
        const std::shared_ptr<l2dfixed::Live2dCubismModel> model =
            implement ? implement->live2DModel() : nullptr;
        // Made once, at the first frame that has a model, because the manager needs the model's
        // data asset. A motion text that does not load leaves the manager without a motion, and
        // the frames go on.
        if (model != nullptr && motions == nullptr) {
            motions = std::make_shared<l2dfixed::Live2dMotionEntryManager>(model->dataAsset());
            if (auto motion = l2dfixed::Live2dMotion::loadMotionFromJson(motionText, "fuzz"))
                motions->setMotion(0, motion, true);
        }
        // The motion's clock moves by the same 1/60 s as the engine's step, and its values are
        // applied after it has moved.
        if (model != nullptr && motions != nullptr) {
            motions->update(1.0f / 60.0f);
            motions->apply(model.get());
        }
        const bool loaded = rigged ? model != nullptr : skeletalData->isLoaded();
        // Frames 0 and 1 may pass without a loaded model; at frame 2, the third, the loop ends.
        // The test also holds at later frames.
        if (!loaded && frame + 1 >= kFramesToLoad)
            break;
        // True at frames 9, 19 and so on up to 99, which the findings call 10 to 100: ten checks
        // in a full run.
        if (frame % 10 == 9) {
            const std::string when = fmt::format("frame {0}", frame + 1);
            checkShown(node, when);
            checkParameters(model, when);
        }
    }
    if (s_trace) {
        const auto* filter = node.getComponent<engine::MeshFilter>();
        std::fprintf(stderr, "%s model: %zu vertices shown\n", rigged ? "rigged" : "skeletal",
                     filter && filter->sharedMesh() ? filter->sharedMesh()->vertices().size() : size_t{0});
    }
    // Every owner held here must go before the caller counts live objects, or what it keeps alive
    // would be taken for a leak. The loop's own pointers to the model are gone by now, and one
    // more engine step runs before the count.
    motions.reset();
    engine::Object::destroyImmediate(&node);
    asset.reset();
    skeletalData.reset();
    engine::Engine::step(1.0f / 60.0f);
}

} // namespace

// Runs one input and compares the live engine objects with the count taken after the seeds. The
// static initializer makes that count exactly once, before the first input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The seeds first, once: the engine's built-ins they make stay for the process.
    static const bool ready = [] {
        nh::fuzz::quietLog();
        for (const nh::fuzz::Seed& seed : nh::fuzz::readerSeeds())
            runModel(seed.bytes.data(), seed.bytes.size());
        // Taken after all the seeds, so what they leave behind for good is part of the base and
        // not charged to the first input.
        s_liveBefore = nh::fuzz::liveEngineObjects();
        return true;
    }();
    (void)ready;
    runModel(data, size);
    // Only growth is a finding; fewer objects than after the seeds is accepted.
    if (const size_t live = nh::fuzz::liveEngineObjects(); live > s_liveBefore)
        readerFinding(fmt::format("{0} engine objects alive after the model's host is gone, {1} before", live,
                                  s_liveBefore));
    return 0;
}

namespace {

// The files as ConsumeRandomLengthString reads them: each with its backslashes doubled and ended
// by a backslash and a space; the flag for the kind last (it is read from the end).
std::vector<uint8_t> packFiles(const std::vector<std::string>& files, bool rigged) {
    std::vector<uint8_t> out;
    for (const std::string& file : files) {
        for (const char c : file) {
            out.push_back(static_cast<uint8_t>(c));
            // A single backslash would be read as the start of an ending. A file of a, backslash,
            // b is written as a, two backslashes, b, and then the backslash and space that end it.
            if (c == '\\')
                out.push_back('\\');
        }
        out.push_back('\\');
        // Any character but a second backslash ends the file when read back; without this pair the
        // next file would run on into this one.
        out.push_back(' ');
    }
    out.push_back(rigged ? 1 : 0);
    return out;
}

// The extra text is put inside FileReferences, right after the Physics entry, so it must be empty
// or start with a comma. The file names are those of kRiggedPaths without the folder.
std::string modelJson(const std::string& extra) {
    return R"({"Version": 3, "FileReferences": {"Moc": "rig.moc", "Textures": ["a.png", "b.png"],)"
           R"( "Motions": {"Idle": [{"File": "rig.motion.json", "FadeInTime": 0.3}]},)"
           R"( "Expressions": [{"Name": "smile", "File": "rig.exp.json"}], "Pose": "rig.pose.json",)"
           R"( "Physics": "rig.physics.json")" +
           extra +
           R"(}, "Groups": [{"Target": "Parameter", "Name": "EyeBlink",)"
           R"( "Ids": ["ParamX"]}], "HitAreas": [{"Name": "Head", "Id": "D0"}]})";
}

// Two parameter curves and one for a part's opacity, the first with a fade-in of its own. The
// duration of 2.5 s is longer than the 1.67 s that 100 frames take, so a run ends before the
// motion would loop.
const char* const kMotion =
    R"({"Version": 3, "Meta": {"Duration": 2.5, "Loop": true, "FadeInTime": 1.0, "FadeOutTime": 2.0},
 "Curves": [{"Target": "Parameter", "Id": "ParamX", "FadeInTime": 0.2, "Segments": [0, 0, 1, 1.5, 1, 0, 2.5, -1]},
            {"Target": "Parameter", "Id": "ParamOrder", "Segments": [0, 0, 1, 0.5, 2, 1, 1, 3, 2, 3, 2.5, 3]},
            {"Target": "PartOpacity", "Id": "PartA", "Segments": [0, 1, 3, 2.5, 0]}]})";
// Works on the same two parameters as the motion, with one additive and one multiplying blend.
const char* const kExpression = R"({"Type": "Expression", "FadeInTime": 0.5, "Parameters": [)"
                                R"({"Id": "ParamX", "Value": 0.5, "Blend": "Additive"},)"
                                R"({"Id": "ParamOrder", "Value": 2, "Blend": "Multiply"}]})";
// Both parts stand in one group, and PartA is also the part whose opacity the motion drives.
const char* const kPose =
    R"({"Type": "Live2D Pose", "FadeInTime": 0.5, "Groups": [[{"Id": "PartA", "Link": []},)"
    R"( {"Id": "PartB", "Link": []}]]})";
// ParamX is the input and ParamOrder the output. The counts in Meta agree with the lists below
// them: one setting, one input, one output and two vertices. VertexIndex counts from 0, so 1 is
// the second vertex.
const char* const kPhysics = R"({"Version": 3, "Meta": {"PhysicsSettingCount": 1, "TotalInputCount": 1,
 "TotalOutputCount": 1, "TotalVertexCount": 2, "EffectiveForces": {"Gravity": {"X": 0, "Y": -1}, "Wind": {"X": 0, "Y": 0}}},
 "PhysicsSettings": [{"Id": "PhysicsSetting1",
   "Input": [{"Source": {"Target": "Parameter", "Id": "ParamX"}, "Weight": 100, "Type": "X", "Reflect": false}],
   "Output": [{"Destination": {"Target": "Parameter", "Id": "ParamOrder"}, "VertexIndex": 1, "Scale": 1,
               "Weight": 100, "Type": "Angle", "Reflect": false}],
   "Vertices": [{"Position": {"X": 0, "Y": 0}, "Mobility": 1, "Delay": 1, "Acceleration": 1, "Radius": 0},
                {"Position": {"X": 0, "Y": 10}, "Mobility": 0.95, "Delay": 0.9, "Acceleration": 1.5, "Radius": 10}],
   "Normalization": {"Position": {"Minimum": -10, "Default": 0, "Maximum": 10},
                     "Angle": {"Minimum": -10, "Default": 0, "Maximum": 10}}}]})";

// Seven mip levels are the full chain of a page 64 wide: 64, 32, 16, 8, 4, 2, 1. Both regions lie
// within the page; head spans 32 to 48 across and 16 to 32 down.
const char* const kAtlas = R"({"pages": [
  {"name": "p0", "width": 64, "height": 32, "mipCount": 7, "regions": [
    {"name": "body", "x": 0, "y": 0, "width": 32, "height": 32},
    {"name": "head", "x": 32, "y": 16, "width": 16, "height": 16}]}]})";
// The attachments body and head bear the names of atlas regions, while cloth is a mesh that uses
// the body region. Its 8 vertex numbers are four corners, matched by 8 texture coordinates, and
// the two triangles share the edge from corner 0 to corner 2.
const char* const kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 15, "scaleX": 1.5}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "head", "bone": "arm", "attachment": "head", "color": [1, 0.5, 0.5, 1]},
            {"name": "cloth", "bone": "root", "attachment": "cloth"}],
  "skins": [{"name": "default", "attachments": {
      "body": {"body": {"width": 20, "height": 10}},
      "head": {"head": {"x": 2, "rotation": 30, "width": 4, "height": 4}},
      "cloth": {"cloth": {"type": "mesh", "region": "body", "vertices": [0, 0, 10, 0, 10, 20, 0, 20],
                          "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 0, 2, 3]}}}}],
  "animations": [{"name": "wave", "duration": 1,
                  "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
                                    "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 5, "y": -5}]}},
                  "slots": {"head": {"attachment": [{"time": 0.5, "name": null}, {"time": 0.75, "name": "head"}]}}}]})";

} // namespace

// These seeds are also run before the first input to set the base count, so a new one must pass
// the checks in runModel.
std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    const std::vector<uint8_t> moc = nh::test::writeRigMeshModel(nh::test::smallRigMeshModel());
    // Built from a pair of iterators, so zero bytes in the binary model are kept.
    const std::string mocText(moc.begin(), moc.end());
    // The rigged seeds list six files in the order of kRiggedPaths, with an empty text for a file
    // left out. The display-info seed names rig.cdi.json, which riggedAsset does not add, so its
    // description points to a file that is not there.
    return {
        {"rigged-all-files",
         packFiles({modelJson(""), mocText, kMotion, kExpression, kPose, kPhysics}, true)},
        {"rigged-display-info",
         packFiles({modelJson(R"(, "DisplayInfo": "rig.cdi.json")"), mocText, kMotion, "{}", "", ""}, true)},
        {"rigged-no-description", packFiles({"", mocText, kMotion, "", "", ""}, true)},
        {"skeletal", packFiles({kSkeleton, kAtlas}, false)},
        {"skeletal-empty-atlas", packFiles({kSkeleton, R"({"pages": []})"}, false)}};
}
