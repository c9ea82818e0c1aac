/*
 * Checks which byte sequences the model loader takes and which it refuses. The tests start from a
 * small valid spec, change the spec or the bytes written from it, and pass the result to
 * ModelData::fromBytes, which answers null for a refusal. What loads is turned into a CoreModel
 * and updated twice. The live counts are shared by all the tests: they must be back at 0 once the
 * shared pointers are gone, so an object left over in one test also upsets the next.
 */
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/model_data.h"

#include "tests/support/rigmesh_model_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace rigmesh {
namespace {

using nh::test::RigMeshModelSpec;
using nh::test::smallRigMeshModel;
using nh::test::writeRigMeshModel;

struct LoadCase {
    const char* name;
    std::function<void(RigMeshModelSpec&)> change;
    // Decides the expected live count as well: 1 while a loaded file is held, 0 straight after a
    // refusal.
    bool loads;
};

// Ordering comparisons with NaN are false, so a check like minimum > maximum lets it through. The
// NaN rows need a finiteness check of their own in the loader.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Many rows sit right at a limit. The small model has three drawables, two parts and two
// parameters, so 3, 2 and 2 are the first indices out of range. The first drawable has three
// vertices, which take six floats: that is why 4 uv values are too few and 8 deltas too many.
const LoadCase kLoadCases[] = {
    {"the small model", [](RigMeshModelSpec&) {}, true},
    {"wrong magic", [](RigMeshModelSpec& s) { s.magic[3] = 'X'; }, false},
    {"wrong version", [](RigMeshModelSpec& s) { s.version = 2; }, false},
    {"uvs shorter than the positions", [](RigMeshModelSpec& s) { s.drawables[0].uvs.resize(4); }, false},
    {"a delta array longer than the positions",
     [](RigMeshModelSpec& s) { s.drawables[0].deformers[0].deltas.resize(8); }, false},
    {"an index count not a multiple of 3", [](RigMeshModelSpec& s) { s.drawables[0].indices = {0, 1}; }, false},
    {"an index at the vertex count", [](RigMeshModelSpec& s) { s.drawables[0].indices = {0, 1, 3}; }, false},
    {"a mask past the drawables", [](RigMeshModelSpec& s) { s.drawables[1].masks = {3}; }, false},
    {"a part past the parts", [](RigMeshModelSpec& s) { s.drawables[0].part = 2; }, false},
    {"a deforming parameter past the parameters",
     [](RigMeshModelSpec& s) { s.drawables[0].deformers[0].parameter = 2; }, false},
    {"an opacity parameter past the parameters", [](RigMeshModelSpec& s) { s.drawables[0].opacityParameter = 2; },
     false},
    {"an order parameter of -2", [](RigMeshModelSpec& s) { s.drawables[1].orderParameter = -2; }, false},
    {"a NaN position", [](RigMeshModelSpec& s) { s.drawables[0].positions[3] = kNaN; }, false},
    {"an infinite parameter maximum", [](RigMeshModelSpec& s) { s.parameters[0].maximum = kInf; }, false},
    {"an infinite part opacity", [](RigMeshModelSpec& s) { s.parts[1].opacity = -kInf; }, false},
    {"a NaN pixels per unit", [](RigMeshModelSpec& s) { s.canvas->pixelsPerUnit = kNaN; }, false},
    {"a minimum above the maximum", [](RigMeshModelSpec& s) { s.parameters[1].minimum = 11.0f; }, false},
    {"a minimum equal to the maximum", [](RigMeshModelSpec& s) { s.parameters[1].minimum = 10.0f; }, true},
    {"duplicate ids", [](RigMeshModelSpec& s) { s.drawables[1].id = "D0"; s.parameters[1].id = "ParamX"; }, true},
    {"a drawable among its own masks", [](RigMeshModelSpec& s) { s.drawables[1].masks = {1, 0}; }, true},
    {"any texture index", [](RigMeshModelSpec& s) { s.drawables[0].textureIndex = -7; }, true},
    {"no canvas information", [](RigMeshModelSpec& s) { s.canvas.reset(); }, true},
    {"no drawables at all", [](RigMeshModelSpec& s) { s.drawables.clear(); }, true},
    {"a drawable without vertices",
     [](RigMeshModelSpec& s) {
         // The three arrays are cleared together. The uvs must stay as long as the positions, and
         // without vertices even index 0 would be out of range.
         s.drawables[1].positions.clear();
         s.drawables[1].uvs.clear();
         s.drawables[1].indices.clear();
     },
     true},
};

TEST(RigMeshModelDataTest, LoaderAcceptsAndRefusesByTheFormatRules) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that one row's change cannot leak into the next.
        RigMeshModelSpec spec = smallRigMeshModel();
        c.change(spec);
        const std::vector<std::uint8_t> bytes = writeRigMeshModel(spec);
        {
            // Both shared pointers live in this block only, which lets the count after it prove
            // that nothing keeps the data alive.
            std::shared_ptr<ModelData> data = ModelData::fromBytes(bytes);
            EXPECT_EQ(data != nullptr, c.loads);
            EXPECT_EQ(ModelData::liveCount(), c.loads ? 1 : 0);
            if (data) {
                EXPECT_TRUE(data->isUsable());
                std::shared_ptr<CoreModel> model = CoreModel::fromModelData(data);
                ASSERT_NE(model, nullptr);
                EXPECT_TRUE(model->update());
                // The second update runs on whatever state the first one left, which a single call
                // would not cover.
                EXPECT_TRUE(model->update());
            }
        }
        EXPECT_EQ(ModelData::liveCount(), 0);
    }
}

// A fault found in the last drawable refuses the file at every length: a cut right after the
// faulty field must not leave a file that reads as complete.
TEST(RigMeshModelDataTest, EveryPrefixOfAFileWithAFaultyLastDrawableIsRefused) {
    // The faults sit in drawables[2], the last one, so few bytes follow them and a cut can fall
    // directly behind the bad field.
    const struct {
        const char* name;
        std::function<void(RigMeshModelSpec&)> change;
    } rows[] = {
        {"a part past the parts", [](RigMeshModelSpec& s) { s.drawables[2].part = 2; }},
        {"a mask past the drawables", [](RigMeshModelSpec& s) { s.drawables[2].masks = {0, 3}; }},
        {"an index at the vertex count", [](RigMeshModelSpec& s) { s.drawables[2].indices = {0, 3, 1}; }},
        {"a deforming parameter past the parameters",
         [](RigMeshModelSpec& s) { s.drawables[2].deformers = {{2, {0, 0, 0, 0, 0, 0}}}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RigMeshModelSpec spec = smallRigMeshModel();
        row.change(spec);
        const std::vector<std::uint8_t> bytes = writeRigMeshModel(spec);
        // The full length is included (<=), because here the complete file must be refused too.
        for (size_t length = 0; length <= bytes.size(); ++length) {
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + length);
            EXPECT_EQ(ModelData::fromBytes(prefix), nullptr) << "length " << length;
        }
    }
    EXPECT_EQ(ModelData::liveCount(), 0);
}

TEST(RigMeshModelDataTest, CountsTooLargeForTheRemainingBytesAreRefusedBeforeAllocating) {
    // Patch the parameter count (just after the header and canvas) to values no input can hold.
    std::vector<std::uint8_t> bytes = writeRigMeshModel(smallRigMeshModel());
    // The sum is 21, so the patch covers bytes 21 to 24. It relies on the small model carrying
    // canvas information.
    const size_t countOffset = 4 + 4 + 1 + 12;
    // The large counts also catch size arithmetic that wraps: 0x10000000 records of 16 bytes come
    // to 0 in 32 bits. 1000 wraps nothing and is simply more than the file holds.
    for (std::uint32_t count : {0xFFFFFFFFu, 0x10000000u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> patched = bytes;
        // Lowest byte first: 1000 is 0x3E8 and is written as E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            patched[countOffset + i] = static_cast<std::uint8_t>(count >> (8 * i));
        EXPECT_EQ(ModelData::fromBytes(patched), nullptr);
    }
    EXPECT_EQ(ModelData::fromBytes(std::span<const std::uint8_t>()), nullptr);
    EXPECT_EQ(ModelData::fromBytes(ByteArray()), nullptr);
}

TEST(RigMeshModelDataTest, EveryTruncationIsRefusedAndFlippedBytesNeverReadOutOfBounds) {
    const std::vector<std::uint8_t> bytes = writeRigMeshModel(smallRigMeshModel());
    // Stops one short of the full size, since the whole file is valid and would load.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // A copy of exactly the prefix, so that a read past it is caught by the address sanitizer.
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(ModelData::fromBytes(prefix), nullptr) << "length " << length;
    }
    std::vector<std::uint8_t> trailing = bytes;
    // One surplus byte is enough for a refusal: the contents have to end exactly where the file
    // does.
    trailing.push_back(0);
    EXPECT_EQ(ModelData::fromBytes(trailing), nullptr);

    int loaded = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit and the whole byte, each on a clean copy. This
        // reaches small steps in a count as well as sign changes and very large values.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> flipped = bytes;
            flipped[at] ^= mask;
            std::shared_ptr<ModelData> data = ModelData::fromBytes(flipped);
            if (!data)
                continue;
            ++loaded;
            // Whatever loaded must also evaluate within its own tables.
            std::shared_ptr<CoreModel> model = CoreModel::fromModelData(data);
            ASSERT_NE(model, nullptr);
            // The result is ignored, because a flipped value may change what an update yields. The
            // call matters for the memory it touches.
            model->update();
            model->update();
        }
    }
    EXPECT_GT(loaded, 0); // some flips only change values
    // Data and model went out of scope at the end of each pass, so even hundreds of loads leave
    // nothing behind.
    EXPECT_EQ(ModelData::liveCount(), 0);
    EXPECT_EQ(CoreModel::liveCount(), 0);
}

} // namespace
} // namespace rigmesh
