/*
 * Drives the packer through its command-line entry point, with real files in a temporary folder,
 * and checks exit codes, printed text and the bundles written. Most tests change a copy of one
 * valid recipe in a single place, write it out and run the tool on it, so a failure points to that
 * change. Packing is checked against the engine's own loader as well as the tool's list and verify
 * commands. The tests rely on three exit codes: 0 for success, 1 for bad input and 2 for wrong
 * usage.
 */
#include "tools/bundle_packer.h"

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives a test its own folder holding one image, and keeps the output of the latest run for the
// checks.
class BundlePackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests apart when several processes run at once.
        m_dir = fs::temp_directory_path() / ("nhbundle-test-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        auto texture = engine::Texture2D::create(4, 4, engine::TextureFormat::RGBA32, false);
        // A single colour throughout, so a check may sample whichever pixel it likes.
        texture->fill({10, 20, 30, 255});
        write("button.png", texture->encodeToPNG());
    }
    void TearDown() override {
        engine::Engine::shutdown();
        fs::remove_all(m_dir);
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool reads it.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    // A valid recipe of two entries and three objects: a texture (1), a sprite referring to it (2)
    // and a node with one child (3). Tests reach into it by position, so entries[0].objects[0]
    // must stay the texture and objects[1] the sprite. It is built anew on each call, so changes
    // do not leak between cases.
    static json recipe() {
        return json{
            {"name", "ui"},
            {"dependencies", json::array()},
            {"entries",
             {{{"path", "Assets/ui/button.png"},
               {"objects",
                {{{"id", 1}, {"class", "engine.Texture2D"}, {"name", "button"}, {"fields", {{"format", "png"}}},
                  {"payloads", {{{"file", "button.png"}}}}},
                 {{"id", 2}, {"class", "engine.Sprite"}, {"name", "button"},
                  {"fields", {{"texture", {{"ref", 1}}}, {"rect", {0, 0, 4, 4}}}}}}}},
              {{"path", "Assets/ui/panel"},
               {"objects", {{{"id", 3}, {"class", "engine.Node"}, {"name", "panel"},
                             {"fields", {{"layer", 5}, {"children", {{{"name", "title"}}}}}}}}}}}}};
    }
    int run(std::vector<std::string> args) {
        // Clearing first means a check sees the text of the last call alone.
        m_out.clear();
        m_err.clear();
        return tools::runNhbundle(args, m_out, m_err);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    std::string m_out;
    std::string m_err;
};

TEST_F(BundlePackerTest, PacksListsAndVerifiesARecipeThatTheEngineLoads) {
    write("ui.json", recipe().dump(2));
    ASSERT_EQ(run({"pack", path("ui.json"), "-o", path("ui.bundle")}), 0) << m_err;

    ASSERT_EQ(run({"list", path("ui.bundle")}), 0) << m_err;
    // The last column of the listing is the payload size. It is read from the disk because the
    // encoder decides how long the PNG is; the sprite and the node have no payload and show 0.
    const size_t png = fs::file_size(m_dir / "button.png");
    EXPECT_EQ(m_out, "Assets/ui/button.png\tengine.Texture2D\tbutton\t" + std::to_string(png) +
                         "\nAssets/ui/button.png\tengine.Sprite\tbutton\t0\nAssets/ui/panel\tengine.Node\tpanel\t0\n");

    ASSERT_EQ(run({"verify", path("ui.bundle")}), 0) << m_err;
    EXPECT_NE(m_out.find("bundle 'ui' is valid: 2 entries, 3 objects"), std::string::npos) << m_out;

    std::ifstream in(m_dir / "ui.bundle", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto bundle = engine::AssetBundle::loadFromMemory(bytes);
    ASSERT_NE(bundle, nullptr);
    // This path holds a texture and a sprite, so the requested type decides which one is returned.
    auto sprite = bundle->loadAsset<engine::Sprite>("Assets/ui/button.png");
    ASSERT_NE(sprite, nullptr);
    // Reading a pixel follows the sprite's reference to the texture and on to the image packed
    // from button.png.
    EXPECT_EQ(sprite->texture()->getPixel32(2, 2), (engine::Color32{10, 20, 30, 255}));
    auto panel = bundle->loadAsset<engine::Node>("Assets/ui/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->layer(), 5);
    EXPECT_EQ(panel->child(0).name(), "title");
}

TEST_F(BundlePackerTest, FaultsFailWithTheirMessage) {
    // A row gives a label, a function that makes the broken recipe and a part of the expected
    // message. The function runs inside the loop, once the files and the link below exist.
    struct Row {
        const char* name;
        std::function<std::string()> recipeText;
        const char* message;
    };
    const Row rows[] = {
        {"a missing file",
         [] {
             json r = recipe();
             r["entries"][0]["objects"][0]["payloads"][0]["file"] = "missing.png";
             return r.dump();
         },
         "entry \"Assets/ui/button.png\": cannot read"},
        {"a duplicate path",
         [] {
             json r = recipe();
             r["entries"][1]["path"] = "Assets/ui/button.png";
             return r.dump();
         },
         "duplicate entry path \"Assets/ui/button.png\""},
        {"objects that are not a list",
         [] {
             json r = recipe();
             r["entries"][0]["objects"] = "button";
             return r.dump();
         },
         "entry \"Assets/ui/button.png\" has no objects"},
        {"bad JSON", [] { return std::string("{\"entries\": [ }"); }, "manifest is not valid JSON"},
        {"a payload without a file",
         [] {
             // Offset and length are how a finished manifest points to its payload, as the
             // mixed-reference test below uses them; a recipe has to name a file.
             json r = recipe();
             r["entries"][0]["objects"][0]["payloads"][0] = {{"offset", 0}, {"length", 4}};
             return r.dump();
         },
         "a payload without a \"file\" text"},
        {"an unknown class",
         [] {
             json r = recipe();
             r["entries"][1]["objects"][0]["class"] = "engine.Prefab";
             return r.dump();
         },
         "unknown class \"engine.Prefab\""},
        {"a 0 byte", [] { return recipe().dump() + std::string(1, '\0') + "junk"; }, "manifest holds a 0 byte at offset"},
        {"an absolute payload path",
         [this] {
             // The expected text stops at the leading slash, since the rest of the path depends on
             // the temporary folder.
             json r = recipe();
             r["entries"][0]["objects"][0]["payloads"][0]["file"] = path("button.png");
             return r.dump();
         },
         "entry \"Assets/ui/button.png\": the payload file '/"},
        {"a payload path through ..",
         [] {
             // Going down one folder and up two ends beside the recipe's folder, although the path
             // starts inside it.
             json r = recipe();
             r["entries"][0]["objects"][0]["payloads"][0]["file"] = "sub/../../outside.png";
             return r.dump();
         },
         "entry \"Assets/ui/button.png\": the payload file 'sub/../../outside.png' is outside the recipe's folder"},
        {"a link that leads out",
         [] {
             // The path itself stays in the folder and has no "..", so the fault shows only when
             // the link is followed.
             json r = recipe();
             r["entries"][0]["objects"][0]["payloads"][0]["file"] = "sub/link.png";
             return r.dump();
         },
         "entry \"Assets/ui/button.png\": the payload file 'sub/link.png' is outside the recipe's folder"},
    };
    // A file next to the recipe's folder, and a link to it from inside.
    const fs::path outside = m_dir.string() + "-outside.png";
    // Overwriting lets the test run even if an earlier run left this file behind.
    fs::copy_file(m_dir / "button.png", outside, fs::copy_options::overwrite_existing);
    fs::create_directories(m_dir / "sub");
    fs::create_symlink(outside, m_dir / "sub" / "link.png");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write("bad.json", row.recipeText());
        EXPECT_EQ(run({"pack", path("bad.json"), "-o", path("bad.bundle")}), 1);
        EXPECT_NE(m_err.find(row.message), std::string::npos) << m_err;
        // rfind with position 0 looks at the start alone, so this is a starts-with check.
        EXPECT_EQ(m_err.rfind("nhbundle: ", 0), 0u) << m_err;
        // A failed pack must leave no output. The rows share this name, so a file left by one
        // would also fail those after it.
        EXPECT_FALSE(fs::exists(m_dir / "bad.bundle"));
        EXPECT_EQ(m_err.find('\n'), m_err.size() - 1) << m_err; // one line
    }
    // This file lies outside m_dir, so TearDown would not remove it.
    fs::remove(outside);
}

// Verify classifies references as the loader does: with "ref" a reference is an inside one, whatever
// else it holds, and its faults are the loader's.
TEST_F(BundlePackerTest, VerifyClassifiesMixedReferencesAsTheLoaderDoes) {
    // Writes the bundle with the engine's writer instead of the pack command, so verify meets the
    // reference exactly as given. The manifest is therefore in finished form, with an offset and
    // length into the payload: one raw pixel of four bytes.
    auto bundleWithTexture = [&](const json& texture) {
        json m = recipe();
        m["entries"][0]["objects"][0].erase("payloads");
        m["entries"][0]["objects"][0]["fields"] = {{"format", "raw"}, {"width", 1}, {"height", 1}};
        m["entries"][0]["objects"][0]["payloads"] = {{{"offset", 0}, {"length", 4}}};
        m["entries"][0]["objects"][1]["fields"]["texture"] = texture;
        const std::vector<uint8_t> payload(4, 0x7f);
        write("mixed.bundle", engine::writeBundle(m, payload));
    };
    // The ids end at 3, so 7 names nothing, and a bundle of 5 is not even a text. The fault must
    // be the missing object; "json" in the message would mean that the JSON library's own
    // exception text had come through.
    bundleWithTexture({{"ref", 7}, {"bundle", 5}});
    EXPECT_EQ(run({"verify", path("mixed.bundle")}), 1);
    EXPECT_EQ(m_err.rfind("nhbundle: ", 0), 0u) << m_err;
    EXPECT_NE(m_err.find("reference 7 names no object of the bundle"), std::string::npos) << m_err;
    EXPECT_EQ(m_err.find("json"), std::string::npos) << m_err;

    // With a reference that exists, the odd bundle value is ignored and the file passes.
    bundleWithTexture({{"ref", 1}, {"bundle", 5}});
    EXPECT_EQ(run({"verify", path("mixed.bundle")}), 0) << m_err;
}

TEST_F(BundlePackerTest, VerifyNeedsOutsideReferencesToNameListedBundles) {
    json r = recipe();
    r["entries"][0]["objects"][1]["fields"]["texture"] = {{"bundle", "common"}, {"path", "a.png"}, {"class", "engine.Texture2D"}};
    write("ui.json", r.dump());
    // Packing accepts the undeclared bundle; it is verify that compares references with the
    // dependencies.
    ASSERT_EQ(run({"pack", path("ui.json"), "-o", path("ui.bundle")}), 0) << m_err;
    EXPECT_EQ(run({"verify", path("ui.bundle")}), 1);
    EXPECT_NE(m_err.find("refers to bundle 'common', which is not among the bundle's dependencies"), std::string::npos)
        << m_err;
    // The braces make a list of one name. No bundle called common exists in the folder, so verify
    // passes on the name alone.
    r["dependencies"] = {"common"};
    write("ui.json", r.dump());
    ASSERT_EQ(run({"pack", path("ui.json"), "-o", path("ui.bundle")}), 0) << m_err;
    EXPECT_EQ(run({"verify", path("ui.bundle")}), 0) << m_err;
}

TEST_F(BundlePackerTest, DamagedFilesAndUsageErrors) {
    write("junk.bundle", std::string("NHBUNDLE but not really"));
    // A file that is there but damaged and one that is absent both give 1, as the command itself
    // was well formed.
    EXPECT_EQ(run({"list", path("junk.bundle")}), 1);
    EXPECT_NE(m_err.find("nhbundle: "), std::string::npos);
    EXPECT_EQ(run({"verify", path("none.bundle")}), 1);
    EXPECT_NE(m_err.find("cannot read"), std::string::npos) << m_err;
    EXPECT_EQ(run({}), 2);
    // The output option is missing. This test never writes ui.json, so a result of 2 also shows
    // that usage is judged before the recipe is read.
    EXPECT_EQ(run({"pack", path("ui.json")}), 2);
    EXPECT_NE(m_err.find("usage: nhbundle pack RECIPE -o OUT"), std::string::npos);
}

} // namespace
