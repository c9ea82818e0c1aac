/*
 * Checks how a model description is parsed and how the files it names are fetched.
 * ModelDescription::load asks the given loader for the description's own text and parses it at
 * once; the accessors then ask for a referenced file when it is first read and keep the answer if
 * there was one. Most of this is observed through LoaderSpy, which answers from in-memory tables
 * and logs the requests, so that both the number and the order of requests can be tested.
 */
#include "platform/rigmesh/model_description.h"
#include "tests/platform/rigmesh/fixture_files.h"

#include <gtest/gtest.h>

#include <map>

namespace rigmesh {
namespace {

// A loader that answers from a table of texts and byte arrays and records what it was asked.
struct LoaderSpy {
    // Looked up at the time of each request, so a test can add a file after the description has
    // loaded.
    std::map<std::string, std::string> texts;
    std::map<std::string, ByteArray> bytes;
    // Holds requests in order, including those that found nothing, because the entry is added
    // before the lookup.
    std::vector<std::pair<AssetType, std::string>> asked;

    // The returned function keeps a pointer to this spy, so the spy must outlive every request
    // made through it.
    AssetLoader loader() {
        return [this](AssetType type, const std::string& path) -> LoadedAsset {
            asked.emplace_back(type, path);
            // The requested type picks the table. A path stored only as text is therefore not
            // found when bytes are asked for, and a default LoadedAsset stands for that.
            if (type == AssetType::Bytes) {
                auto it = bytes.find(path);
                return it == bytes.end() ? LoadedAsset() : LoadedAsset(it->second);
            }
            auto it = texts.find(path);
            return it == texts.end() ? LoadedAsset() : LoadedAsset(it->second);
        };
    }
    // Compares the path alone, so requests for text and for bytes are added together.
    int countAsked(const std::string& path) const {
        int n = 0;
        for (const auto& [type, p] : asked)
            n += p == path;
        return n;
    }
};

// The spy is gone when this returns, while its loader still points to it. Use the result for
// parsed fields, not for reading files that the description names.
std::shared_ptr<ModelDescription> describe(const std::string& text) {
    LoaderSpy spy;
    spy.texts["m.json"] = text;
    return ModelDescription::load("m.json", spy.loader());
}

TEST(RigMeshModelDescriptionTest, ReadsTheFieldsOfTheFixture) {
    // Covers parsing only; no referenced file is read in this test.
    std::shared_ptr<ModelDescription> d = describe(fixture("hero.model.json"));
    ASSERT_NE(d, nullptr);
    const ModelDescription::FileReferences& f = d->fileReferences();
    EXPECT_EQ(f.moc, "hero.dat");
    EXPECT_EQ(f.textures, (std::vector<std::string>{"textures/hero_0.png", "textures/hero_1.png"}));
    EXPECT_EQ(f.pose, "hero.pose.json");
    EXPECT_EQ(f.physics, "hero.physics.json");
    EXPECT_EQ(f.userData, "hero.userdata.json");
    // Sizes are asserted before elements are indexed, so a short list ends the test instead of
    // reading past it.
    ASSERT_EQ(f.expressions.size(), 2u);
    EXPECT_EQ(f.expressions[0].name, "smile");
    EXPECT_EQ(f.expressions[0].file, "expressions/smile.exp.json");
    EXPECT_EQ(f.expressions[0].fadeInTime, 0.25f);
    EXPECT_EQ(f.expressions[0].fadeOutTime, -1.0f); // negative kept as written
    EXPECT_EQ(f.expressions[1].fadeInTime, 0.0f);   // missing reads as 0
    // Motion groups in file order, not name order.
    ASSERT_EQ(f.motions.size(), 3u);
    EXPECT_EQ(f.motions[0].name, "Idle");
    EXPECT_EQ(f.motions[1].name, "Attack");
    EXPECT_EQ(f.motions[2].name, "Bow");
    ASSERT_EQ(f.motions[0].motions.size(), 2u);
    EXPECT_EQ(f.motions[0].motions[0].file, "motions/idle_0.motion.json");
    // 0.3 has no exact binary form, so this equality holds only if the parsed number was rounded
    // to the same float as the literal.
    EXPECT_EQ(f.motions[0].motions[0].fadeInTime, 0.3f);
    EXPECT_EQ(f.motions[0].motions[0].fadeOutTime, 0.7f);
    EXPECT_EQ(f.motions[0].motions[1].fadeOutTime, 0.0f);
    // A group with an empty list still takes its place among the groups.
    EXPECT_TRUE(f.motions[2].motions.empty());
    ASSERT_EQ(d->groups().size(), 2u);
    EXPECT_EQ(d->groups()[0].target, "Parameter");
    EXPECT_EQ(d->groups()[0].name, "EyeBlink");
    EXPECT_EQ(d->groups()[0].ids, (std::vector<std::string>{"ParamEyeLOpen", "ParamEyeROpen"}));
    ASSERT_EQ(d->hitAreas().size(), 1u);
    EXPECT_EQ(d->hitAreas()[0].name, "Head");
    EXPECT_EQ(d->hitAreas()[0].id, "HitHead");
}

TEST(RigMeshModelDescriptionTest, RefusesWhatIsNotADescription) {
    // One wrong kind anywhere refuses the whole description; no partly filled one comes back. The
    // two large numbers differ: 1e39 fits a double but exceeds the float maximum of about 3.4e38,
    // while 1e400 is beyond a double as well.
    const struct {
        const char* name;
        const char* text;
    } rows[] = {
        {"not JSON", R"({"FileReferences": {)"},
        {"empty text", ""},
        {"not an object", R"([{"FileReferences": {}}])"},
        {"no FileReferences", R"({"Groups": []})"},
        {"FileReferences not an object", R"({"FileReferences": "hero.dat"})"},
        {"Moc a number", R"({"FileReferences": {"Moc": 3}})"},
        {"Textures holding a number", R"({"FileReferences": {"Textures": ["a.png", 1]}})"},
        {"Expressions an object", R"({"FileReferences": {"Expressions": {}}})"},
        {"an expression entry an array", R"({"FileReferences": {"Expressions": [[]]}})"},
        {"a fade time as text", R"({"FileReferences": {"Expressions": [{"Name": "a", "FadeInTime": "1"}]}})"},
        {"a fade time beyond a float", R"({"FileReferences": {"Motions": {"A": [{"FadeInTime": 1e39}]}}})"},
        {"an overflowing fade time", R"({"FileReferences": {"Motions": {"A": [{"FadeOutTime": 1e400}]}}})"},
        {"Motions an array", R"({"FileReferences": {"Motions": []}})"},
        {"a motion group an object", R"({"FileReferences": {"Motions": {"A": {}}}})"},
        {"Groups an object", R"({"FileReferences": {}, "Groups": {}})"},
        {"group Ids a text", R"({"FileReferences": {}, "Groups": [{"Name": "EyeBlink", "Ids": "a"}]})"},
        {"a hit area id a number", R"({"FileReferences": {}, "HitAreas": [{"Name": "Head", "Id": 2}]})"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(describe(r.text), nullptr) << r.name;

    // An empty FileReferences object is the least that counts as a description. Whatever it does
    // not name reads as absent: null, no text or an empty list.
    std::shared_ptr<ModelDescription> empty = describe(R"({"FileReferences": {}})");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->modelBytes(), nullptr);
    EXPECT_EQ(empty->pose(), nullptr);
    EXPECT_FALSE(empty->physicsText().has_value());
    EXPECT_TRUE(empty->expressions().empty());

    // For a repeated key the later value wins, but a motion group keeps its first position. A, B,
    // A gives two groups, with A in front holding the one motion of its second list. That motion
    // is {}, so an entry needs no fields.
    std::shared_ptr<ModelDescription> twice =
        describe(R"({"FileReferences": {"Moc": "a.dat", "Moc": "b.dat", "Motions": {"A": [], "B": [], "A": [{}]}}})");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->fileReferences().moc, "b.dat");
    ASSERT_EQ(twice->fileReferences().motions.size(), 2u);
    EXPECT_EQ(twice->fileReferences().motions[0].motions.size(), 1u);
}

TEST(RigMeshModelDescriptionTest, AsksForItsOwnTextOnceAndForEachFileOnFirstRead) {
    // The directory is the description path up to and including its last slash, and is empty when
    // there is none.
    const struct {
        const char* descriptionPath;
        const char* directory; // joined before each referenced path
    } rows[] = {{"./hero.model.json", "./"}, {"./chara/hero.model.json", "./chara/"}, {"hero.model.json", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.descriptionPath);
        const std::string dir = r.directory;
        LoaderSpy spy;
        spy.texts[r.descriptionPath] = fixture("hero.model.json");
        // Kept in a variable so that the identity of the array can be compared later, not just its
        // contents.
        auto modelBytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
        spy.bytes[dir + "hero.dat"] = modelBytes;
        spy.texts[dir + "hero.pose.json"] = fixture("hero.pose.json");
        spy.texts[dir + "hero.userdata.json"] = fixture("hero.userdata.json");
        spy.texts[dir + "expressions/smile.exp.json"] = fixture("smile.exp.json");

        std::shared_ptr<ModelDescription> d = ModelDescription::load(r.descriptionPath, spy.loader());
        ASSERT_NE(d, nullptr);
        // Loading asks for nothing but the description itself.
        ASSERT_EQ(spy.asked.size(), 1u);
        EXPECT_EQ(spy.asked[0], std::make_pair(AssetType::Text, std::string(r.descriptionPath)));
        EXPECT_EQ(d->joinedPath("motions/a.json"), dir + "motions/a.json");

        // The second round shows which answers were kept: a found file is not asked for again, an
        // absent one is.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(d->modelBytes(), modelBytes); // the loader's array itself
            EXPECT_NE(d->pose(), nullptr);
            EXPECT_TRUE(d->userDataText().has_value());
            EXPECT_FALSE(d->physicsText().has_value()); // the loader has none
            const auto& expressions = d->expressions();
            // The list keeps one slot per named expression, with null for a file that was not
            // found, so indices still match fileReferences().
            ASSERT_EQ(expressions.size(), 2u);
            EXPECT_NE(expressions[0], nullptr);
            EXPECT_EQ(expressions[1], nullptr); // "angry" is missing
        }
        EXPECT_EQ(spy.countAsked(r.descriptionPath), 1);
        EXPECT_EQ(spy.countAsked(dir + "hero.dat"), 1);
        // Entry 0 is the description, and the model bytes are the first thing read in the loop
        // above, so they must be entry 1.
        EXPECT_EQ(spy.asked[1], std::make_pair(AssetType::Bytes, dir + "hero.dat"));
        EXPECT_EQ(spy.countAsked(dir + "hero.pose.json"), 1);
        EXPECT_EQ(spy.countAsked(dir + "hero.userdata.json"), 1);
        EXPECT_EQ(spy.countAsked(dir + "expressions/smile.exp.json"), 1);
        // Null answers are asked again on every read.
        EXPECT_EQ(spy.countAsked(dir + "hero.physics.json"), 2);
        EXPECT_EQ(spy.countAsked(dir + "expressions/angry.exp.json"), 2);

        // The file turns up late. Two failed requests were made before, the next read makes the
        // third and succeeds, and the read after that uses the kept text, so the count stops at 3.
        spy.texts[dir + "hero.physics.json"] = "{}";
        EXPECT_EQ(d->physicsText(), "{}");
        EXPECT_EQ(d->physicsText(), "{}");
        EXPECT_EQ(spy.countAsked(dir + "hero.physics.json"), 3);
    }
}

TEST(RigMeshModelDescriptionTest, AMissingOrWrongKindOfAnswerIsNoDescriptionOrFile) {
    LoaderSpy spy;
    EXPECT_EQ(ModelDescription::load("./m.json", spy.loader()), nullptr);
    // A null loader function gives no description and must not be called.
    EXPECT_EQ(ModelDescription::load("./m.json", nullptr), nullptr);

    // Ignores the requested type, so a request for bytes is answered with text too. The same text
    // also serves as the description and as the pose file.
    auto answersTextToEverything = [](AssetType, const std::string&) -> LoadedAsset {
        return std::string(R"({"FileReferences": {"Moc": "m.dat", "Pose": "p.json"}})");
    };
    std::shared_ptr<ModelDescription> d = ModelDescription::load("./m.json", answersTextToEverything);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->modelBytes(), nullptr); // text where bytes were asked for
    EXPECT_EQ(d->pose(), nullptr);       // the answer is kept, but it is no pose file
}

} // namespace
} // namespace rigmesh
