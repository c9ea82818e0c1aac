/*
 * Loads asset bundles from memory and checks what the loader makes of sound and damaged bytes. A
 * builder makes a valid bundle, a mutator turns it into altered copies, and expectRejected sends
 * each copy to the loader. The loader must answer with null, log one error and leave no trace in
 * two shared places: the list of loaded bundles and the asset pool. Because those are global, a
 * leak from one case would show up in the next. The remaining tests cover the two kinds of
 * reference and the byte layout of the header.
 */
#include "platform/engine/bundle_format.h"

#include "platform/engine/asset_pool.h"
#include "tests/platform/engine/bundle_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace bundletest;
using enginetest::EngineTest;
using nlohmann::json;

// Shared by the tests that load bundles. Its helpers are static because they keep no state between
// cases: each call brings its own bytes or manifest.
class BundleFormatTest : public EngineTest {
protected:
    // A bundle that must not load: null, exactly one error naming the check, nothing made or listed.
    static void expectRejected(const std::vector<uint8_t>& bytes, std::string_view check) {
        // Must exist before the load, so that it sees the load's messages, and is made anew for
        // each call so that errors of an earlier case are not counted.
        LogCapture log;
        EXPECT_EQ(AssetBundle::loadFromMemory(bytes), nullptr);
        EXPECT_EQ(errors(log), 1u);
        // The total above rules out follow-on errors, and this count shows that the one error came
        // from the intended check. On a mismatch the first logged message is printed, if there is
        // one.
        EXPECT_EQ(log.count(LogLevel::Error, check), 1u) << (log.entries().empty() ? "" : log.entries()[0].message);
        EXPECT_TRUE(AssetBundle::allLoadedAssetBundles().empty());
        EXPECT_EQ(AssetPool::count(), 0u);
    }
    // Returns a reference into the given manifest, so an assignment through it edits that manifest
    // in place. The manifest must outlive the reference.
    static json& firstObject(json& m) { return m["entries"][0]["objects"][0]; }
};

// Text of arrays inside arrays: nested(2) is "[[]]". The result is valid JSON at any depth above
// 0, so a refusal is about depth or about not being an object, not about syntax.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(BundleFormatTest, BadInputGivesNoBundleAndNamesTheCheck) {
    // Const, so all rows start from the same valid bytes and no row sees another row's damage.
    const BundleMutator mutate(sampleBuilder().build());
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* check;
    };
    // Some rows sit on a boundary. A length of UINT64_MAX added to a nonzero offset wraps round to
    // a small end, so a plain sum would miss it. Depth 65 is refused for its nesting, while 64
    // passes that check and fails at the next one, for not being an object. 184467440737095516160
    // is ten times 2^64, and -9223372036854775809 is one below the smallest signed 64-bit integer.
    const Row rows[] = {
        {"wrong magic", mutate.withMagicByte(0, 'X'), "does not start with the magic"},
        {"unknown version", mutate.withVersion(2), "format version 2 is not supported"},
        {"manifest past the buffer", mutate.withManifestLength(0x7fffffff), "runs past the end"},
        {"bytes left over", mutate.withExtraBytes(3), "does not fill the bundle"},
        {"payload length short", mutate.withPayloadLength(1), "does not fill the bundle"},
        {"range out of the area", mutate.withManifest([](json& m) { firstObject(m)["payloads"][0]["offset"] = 1u << 30; }),
         "lies outside the payload area"},
        {"range length past the area",
         mutate.withManifest([](json& m) { firstObject(m)["payloads"][0]["length"] = UINT64_MAX; }),
         "lies outside the payload area"},
        {"a one-byte range inside another",
         mutate.withManifest([](json& m) {
             // The new range starts one byte after the first one starts. With a first offset of 0
             // it covers byte 1 alone, so it begins and ends within the other range.
             json& o = firstObject(m);
             o["payloads"].push_back(json{{"offset", o["payloads"][0]["offset"].get<uint64_t>() + 1}, {"length", 1}});
         }),
         "payload ranges overlap"},
        {"overlapping ranges",
         mutate.withManifest([](json& m) {
             // The same start as in the row above but two bytes long: with a first offset of 0 it
             // covers bytes 1 and 2.
             json& o = firstObject(m);
             o["payloads"].push_back(json{{"offset", o["payloads"][0]["offset"].get<uint64_t>() + 1}, {"length", 2}});
         }),
         "payload ranges overlap"},
        {"duplicate entry paths", mutate.withManifest([](json& m) { m["entries"][1]["path"] = "Assets/tex.png"; }),
         "duplicate entry path \"Assets/tex.png\""},
        {"negative id", mutate.withManifest([](json& m) { firstObject(m)["id"] = -1; }),
         "\"id\" is not a non-negative integer"},
        {"duplicate ids", mutate.withManifest([](json& m) { m["entries"][2]["objects"][0]["id"] = 1; }),
         "duplicate object id 1"},
        {"reference to no id",
         mutate.withManifest([](json& m) { m["entries"][1]["objects"][0]["fields"]["texture"] = bundleRef(404); }),
         "reference 404 names no object"},
        {"unknown class", mutate.withManifest([](json& m) { firstObject(m)["class"] = "engine.Teapot"; }),
         "unknown class \"engine.Teapot\""},
        {"field of the wrong type", mutate.withManifest([](json& m) { m["entries"][2]["objects"][0]["fields"]["size"] = "big"; }),
         "field 'size' is not an integer"},
        {"member field of the wrong type",
         mutate.withManifest([](json& m) { m["entries"][6]["objects"][0]["fields"]["count"] = "three"; }),
         "field 'count' does not hold a Int32"},
        {"Color32 member of five numbers",
         mutate.withManifest([](json& m) { m["entries"][6]["objects"][0]["fields"]["tint"] = {1, 2, 3, 4, 5}; }),
         "field 'tint' does not hold a Color32"},
        {"Color32 member past 255",
         mutate.withManifest([](json& m) { m["entries"][6]["objects"][0]["fields"]["tint"] = {1, 2, 3, 256}; }),
         "field 'tint' does not hold a Color32"},
        {"unknown member", mutate.withManifest([](json& m) { m["entries"][7]["objects"][0]["fields"]["mana"] = 1; }),
         "has no writable member 'mana'"},
        {"unknown component class",
         mutate.withManifest([](json& m) { m["entries"][5]["objects"][0]["fields"]["components"][0]["class"] = "x.Y"; }),
         "unknown component class \"x.Y\""},
        {"component without its class",
         mutate.withManifest([](json& m) { m["entries"][5]["objects"][0]["fields"]["components"][0].erase("class"); }),
         "a component without a \"class\" text"},
        {"empty JSON", mutate.withManifestText(""), "manifest is empty"},
        // The JSON reader would stop at the 0 byte and take the junk after it.
        {"a 0 byte in the manifest",
         mutate.withManifestText(sampleBuilder().manifest().dump() + std::string(1, '\0') + "junk"),
         "manifest holds a 0 byte at offset"},
        {"garbage JSON", mutate.withManifestText("{\"name\": \"a\", ]"), "manifest is not valid JSON"},
        {"JSON that is no object", mutate.withManifestText("[1, 2]"), "manifest is not a JSON object"},
        {"nested past the limit", mutate.withManifestText(nested(100000)), "nested deeper than 64"},
        {"nested one past the limit", mutate.withManifestText(nested(65)), "nested deeper than 64"},
        {"nested to the limit", mutate.withManifestText(nested(64)), "manifest is not a JSON object"},
        {"integer past 64 bits", mutate.withManifestText("{\"entries\": [], \"n\": 184467440737095516160}"),
         "does not fit 64 bits"},
        {"negative integer past 64 bits", mutate.withManifestText("{\"entries\": [], \"n\": -9223372036854775809}"),
         "does not fit 64 bits"},
        {"non-finite sprite rectangle",
         mutate.withManifestText([&] {
             // The edit is made on the text so that the literal 1e300 reaches the reader as
             // written. It is finite as a double but far above the largest float, about 3.4e38, so
             // it becomes infinite once narrowed.
             json m = sampleBuilder().manifest();
             std::string text = m.dump();
             const std::string rect = "\"rect\":[0,0,2,2]";
             // Relies on dump() writing no spaces and on the sample holding this rectangle as
             // integers. If the text were not found, replace would throw std::out_of_range, so a
             // changed sample cannot quietly turn this row into a valid bundle.
             text.replace(text.find(rect), rect.size(), "\"rect\":[0,0,1e300,2]");
             return text;
         }()),
         "field 'rect' holds a number that is not finite"},
        {"raw pixels of the wrong length",
         [] {
             // A 2 x 2 image of four bytes per pixel needs 16 bytes, but the payload made for 1 x
             // 1 has 4.
             BundleBuilder b;
             b.entry("t");
             b.object("engine.Texture2D", "t", {{"format", "raw"}, {"width", 2}, {"height", 2}}, {rawBytes(1, 1)});
             return b.build();
         }(),
         "raw payload of 4 bytes is not 2 x 2 x 4"},
        {"raw size past the budget",
         [] {
             // The payload is also too short for this size. Since one error is expected and it
             // must name the budget, the size has to be judged before the payload length is
             // compared with it.
             BundleBuilder b;
             b.entry("t");
             b.object("engine.Texture2D", "t", {{"format", "raw"}, {"width", 100000}, {"height", 1}}, {rawBytes(1, 1)});
             return b.build();
         }(),
         "outside the image budget"},
    };
    for (const Row& row : rows) {
        // Adds the row's name to failures reported inside the helper, which would otherwise show
        // the same source line for all rows.
        SCOPED_TRACE(row.name);
        expectRejected(row.bytes, row.check);
    }
    // After all of them the name is still free.
    EXPECT_NE(AssetBundle::loadFromMemory(mutate.valid()), nullptr);
}

// Needs no running engine, as the two predicates look at a JSON value alone.
TEST(BundleReferences, InsideAndOutsideForms) {
    struct Row {
        const char* name;
        json value;
        bool inside, outside;
    };
    // No row is both inside and outside: an id next to a bundle name still counts as inside. A
    // bare number or an empty object is neither, so the predicates must accept values of any JSON
    // kind.
    const Row rows[] = {
        {"inside", bundleRef(3), true, false},
        {"outside", bundleOutsideRef("b", "Assets/x", "engine.Font"), false, true},
        {"both: the id wins", json{{"ref", 3}, {"bundle", "b"}}, true, false},
        {"neither", json::object(), false, false},
        {"not an object", json(3), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isInsideRef(row.value), row.inside);
        EXPECT_EQ(isOutsideRef(row.value), row.outside);
    }
}

TEST_F(BundleFormatTest, EveryCutOfTheHeaderAndEveryPrefixIsRejected) {
    // Kept small because the loop below runs a full load for each byte of the bundle.
    BundleBuilder b("small");
    b.entry("a");
    b.object("engine.Font", "f", {{"size", 3}});
    b.entry("t");
    b.object("engine.Texture2D", "t", {{"format", "raw"}, {"width", 1}, {"height", 1}}, {rawBytes(1, 1)});
    const BundleMutator mutate(b.build());
    // Stops one short of the full size, since the whole buffer is valid; that is loaded after the
    // loop to show that the cuts caused the refusals.
    for (size_t length = 0; length < mutate.valid().size(); ++length) {
        SCOPED_TRACE(length);
        // Up to 23 bytes the header check must answer. From 24 on, the check that fires depends on
        // where the cut falls, so the general message is expected.
        expectRejected(mutate.prefix(length), length < kBundleHeaderSize ? "shorter than its 24-byte header"
                                                                         : "asset bundle is not loaded");
    }
    EXPECT_NE(AssetBundle::loadFromMemory(mutate.valid()), nullptr);
}

TEST_F(BundleFormatTest, TheHeaderIsLittleEndianAndFillsTheBuffer) {
    BundleBuilder b("h");
    b.entry("x");
    // The payload is three bytes long, which is the 3 that the length checks below count on.
    b.object("engine.Shader", "s", json::object(), {{9, 9, 9}});
    const std::vector<uint8_t> bytes = b.build();
    // An assertion that ends the test, because the reads below index into the header and would run
    // past a shorter buffer.
    ASSERT_GE(bytes.size(), kBundleHeaderSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "NHBUNDLE");
    EXPECT_EQ(bytes[8], 1);
    // Puts the lowest byte first: 44, 1, 0, 0 gives 44 + 256 = 300. The top byte is made unsigned
    // before the shift, as a byte of 128 or more moved up by 24 would reach the sign bit of an
    // int.
    const uint32_t manifest = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t{bytes[15]} << 24;
    EXPECT_EQ(bytes[16], 3);
    // Header, manifest and payload follow one another with no padding, so their sizes add up to
    // the whole buffer.
    EXPECT_EQ(kBundleHeaderSize + manifest + 3, bytes.size());
    // Cuts the header from the front and the three payload bytes from the back; what is left must
    // parse as the manifest by itself.
    EXPECT_EQ(json::parse(std::string(bytes.begin() + kBundleHeaderSize, bytes.end() - 3))["name"], "h");
}

} // namespace
