/*
 * Reads motion, expression, pose and user-data files from JSON text and checks what is kept and
 * what is refused. The readers answer refused text with a null pointer, so the bad rows expect
 * nullptr and not an exception or a partly filled object. FadeMotionData and ExpressionData are
 * then made from the files that were read. The last test writes random motion files and samples
 * the curves of those the reader accepts.
 */
#include "platform/rigmesh/expression.h"
#include "platform/rigmesh/motion.h"
#include "platform/rigmesh/pose_file.h"
#include "tests/platform/rigmesh/fixture_files.h"
#include "tests/support/finite_floats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace rigmesh {
namespace {

// One input that must be refused: name says what is wrong with it and is printed on failure, text
// goes to the reader.
struct BadRow {
    const char* name;
    const char* text;
};

TEST(RigMeshMotionFileTest, ReadsTheFixture) {
    std::shared_ptr<const MotionFile> m = MotionFile::read(fixture("idle.motion.json"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fadeInTime, 0.5f);
    EXPECT_EQ(m->fadeOutTime, 0.75f);
    ASSERT_EQ(m->curves.size(), 4u);
    EXPECT_EQ(m->curves[0].target, "Parameter");
    EXPECT_EQ(m->curves[0].id, "ParamAngleX");
    // A curve's own fade time is -1 when the file gives none, so an explicit 0 stays distinct from
    // a missing one.
    EXPECT_EQ(m->curves[0].fadeInTime, 0.2f);
    EXPECT_EQ(m->curves[0].fadeOutTime, -1.0f); // missing
    EXPECT_EQ(m->curves[1].fadeInTime, -1.0f);
    EXPECT_EQ(m->curves[1].fadeOutTime, 0.4f);
    EXPECT_EQ(m->curves[2].target, "PartOpacity");
    EXPECT_EQ(m->curves[3].target, "");
    // A curve without keys is accepted and keeps its place in the list.
    EXPECT_EQ(m->curves[3].curve.length(), 0);
    // A key with its own tangents keeps them.
    ASSERT_EQ(m->curves[1].curve.length(), 2);
    EXPECT_EQ(m->curves[1].curve.key(1), engine::Keyframe(0.5f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m->curves[2].curve.evaluate(5.0f), 1.0f);

    // Without Meta the fade time of the whole motion is 0, not the -1 used for a single curve.
    std::shared_ptr<const MotionFile> bare = MotionFile::read(R"({"Curves": []})");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->fadeInTime, 0.0f);
}

TEST(RigMeshMotionFileTest, TwoNumberKeysMakeAPiecewiseLinearCurve) {
    std::shared_ptr<const MotionFile> m = MotionFile::read(fixture("idle.motion.json"));
    ASSERT_NE(m, nullptr);
    // Straight lines need tangents equal to the slopes, here 30 and then -40. With flat tangents a
    // cubic curve would ease between the keys and give about 4.69 at 0.25 instead of 7.5.
    const engine::AnimationCurve& c = m->curves[0].curve; // (0, 0), (1, 30), (2, -10)
    // Outside the keys the end values hold: -1 gives 0 and 3 gives -10. From 1 to 2 the curve
    // falls by 40, so 1.25 gives 30 - 10 = 20.
    const struct {
        float t, v;
    } rows[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 7.5f}, {0.5f, 15.0f}, {0.9f, 27.0f}, {1.0f, 30.0f},
                {1.25f, 20.0f}, {1.5f, 10.0f}, {1.75f, 0.0f}, {2.0f, -10.0f}, {3.0f, -10.0f}};
    for (const auto& r : rows)
        EXPECT_NEAR(c.evaluate(r.t), r.v, 1e-4f) << r.t;
}

TEST(RigMeshMotionFileTest, RefusesWhatIsNotAMotion) {
    // Key times must rise strictly, so an equal time is refused like an earlier one. 1e39 fits a
    // double but not a float, whose limit is about 3.4e38, and 1e400 does not fit a double either;
    // both are refused rather than stored as infinity.
    const BadRow rows[] = {
        {"not JSON", R"({"Curves": [)"},
        {"not an object", R"([])"},
        {"no curves", R"({"Meta": {}})"},
        {"curves an object", R"({"Curves": {}})"},
        {"Meta an array", R"({"Meta": [], "Curves": []})"},
        {"a curve without id", R"({"Curves": [{"Keys": []}]})"},
        {"a curve without keys", R"({"Curves": [{"Id": "P"}]})"},
        {"an id that is a number", R"({"Curves": [{"Id": 1, "Keys": []}]})"},
        {"unsorted key times", R"({"Curves": [{"Id": "P", "Keys": [[1, 0], [0.5, 1]]}]})"},
        {"a duplicate key time", R"({"Curves": [{"Id": "P", "Keys": [[0, 0], [1, 1], [1, 2]]}]})"},
        {"a key of three numbers", R"({"Curves": [{"Id": "P", "Keys": [[0, 0, 1]]}]})"},
        {"a key holding text", R"({"Curves": [{"Id": "P", "Keys": [[0, "1"]]}]})"},
        {"an overflowing key value", R"({"Curves": [{"Id": "P", "Keys": [[0, 1e39]]}]})"},
        {"an overflowing fade time", R"({"Meta": {"FadeInTime": 1e400}, "Curves": []})"},
        {"a curve fade as text", R"({"Curves": [{"Id": "P", "FadeInTime": "0", "Keys": []}]})"},
    };
    for (const BadRow& r : rows)
        EXPECT_EQ(MotionFile::read(r.text), nullptr) << r.name;
}

TEST(RigMeshMotionFileTest, FadeMotionDataCarriesTheCurvesAsParallelArrays) {
    std::shared_ptr<const MotionFile> m = MotionFile::read(fixture("idle.motion.json"));
    ASSERT_NE(m, nullptr);
    std::shared_ptr<FadeMotionData> data = FadeMotionData::create(*m, "motions/idle.motion.json", 0.0f);
    EXPECT_EQ(data->name, "motions/idle.motion.json");
    EXPECT_EQ(data->motionLength, 0.0f);
    EXPECT_FALSE(data->flags.originalWorkflow);
    EXPECT_FALSE(data->flags.fromModelDescription);
    EXPECT_EQ(data->fadeInTime, 0.5f);
    EXPECT_EQ(data->fadeOutTime, 0.75f);
    // The same index names the same curve in the ids, the curves and both lists of fade times.
    // ParamEmpty has no keys but keeps its slot, as dropping it would shift whatever follows.
    EXPECT_EQ(data->parameterIds, (std::vector<std::string>{"ParamAngleX", "ParamEyeLOpen", "PartArmA", "ParamEmpty"}));
    ASSERT_EQ(data->parameterCurves.size(), 4u);
    EXPECT_EQ(data->parameterCurves[0], m->curves[0].curve);
    EXPECT_EQ(data->parameterFadeInTimes, (std::vector<float>{0.2f, -1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(data->parameterFadeOutTimes, (std::vector<float>{-1.0f, 0.4f, -1.0f, -1.0f}));
    data->fadeInTime = 0.3f; // writable, and the file is not touched
    EXPECT_EQ(m->fadeInTime, 0.5f);
}

TEST(RigMeshExpressionFileTest, ReadsTheFixtureAndRefusesBadEntries) {
    std::shared_ptr<const ExpressionFile> e = ExpressionFile::read(fixture("smile.exp.json"));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->parameters.size(), 3u);
    EXPECT_EQ(e->parameters[0].id, "ParamMouthForm");
    EXPECT_EQ(e->parameters[0].value, 1.0f);
    EXPECT_EQ(e->parameters[0].blend, BlendMode::Override);
    EXPECT_EQ(e->parameters[1].blend, BlendMode::Additive);
    EXPECT_EQ(e->parameters[2].blend, BlendMode::Multiply);
    EXPECT_EQ(e->parameters[2].value, 0.25f);
    // The name is given by the caller and does not come from the file.
    std::shared_ptr<ExpressionData> data = ExpressionData::create(*e, "smile");
    EXPECT_EQ(data->name, "smile");
    ASSERT_EQ(data->parameters.size(), 3u);
    EXPECT_EQ(data->parameters[1].id, "ParamEyeLSmile");

    // Blend names match exactly, case included, and there is no default for a missing one. One bad
    // entry refuses the whole file instead of being left out.
    const BadRow rows[] = {
        {"not JSON", "{"},
        {"no parameters", R"({"Type": "Expression"})"},
        {"parameters an object", R"({"Parameters": {}})"},
        {"an unknown blend", R"({"Parameters": [{"Id": "P", "Value": 1, "Blend": "Subtract"}]})"},
        {"a blend in other case", R"({"Parameters": [{"Id": "P", "Value": 1, "Blend": "override"}]})"},
        {"a missing blend", R"({"Parameters": [{"Id": "P", "Value": 1}]})"},
        {"a missing value", R"({"Parameters": [{"Id": "P", "Blend": "Additive"}]})"},
        {"a value as text", R"({"Parameters": [{"Id": "P", "Value": "1", "Blend": "Additive"}]})"},
        {"an overflowing value", R"({"Parameters": [{"Id": "P", "Value": -1e39, "Blend": "Additive"}]})"},
    };
    for (const BadRow& r : rows)
        EXPECT_EQ(ExpressionFile::read(r.text), nullptr) << r.name;
}

TEST(RigMeshPoseFileTest, ReadsGroupsWithOptionalLinksAndRefusesOtherShapes) {
    std::shared_ptr<const PoseFile> p = PoseFile::read(fixture("hero.pose.json"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->groups.size(), 2u);
    ASSERT_EQ(p->groups[0].size(), 3u);
    EXPECT_EQ(p->groups[0][1].id, "PartArmB");
    EXPECT_EQ(p->groups[0][1].link, (std::vector<std::string>{"PartHandB"}));
    // An entry without links has an empty list, so callers can loop over it without a check.
    EXPECT_TRUE(p->groups[0][2].link.empty());
    EXPECT_EQ(p->groups[1][1].link, (std::vector<std::string>{"PartFootB", "PartToeB"}));

    // A link must be an array of strings: a bare string is refused, and so is an array in which
    // one element is a number.
    const BadRow rows[] = {
        {"not JSON", "[["},
        {"no groups", R"({"Type": "Pose"})"},
        {"groups an object", R"({"Groups": {}})"},
        {"a group that is an object", R"({"Groups": [{"Id": "A"}]})"},
        {"an entry without id", R"({"Groups": [[{"Link": []}]]})"},
        {"an entry that is text", R"({"Groups": [["A"]]})"},
        {"a link that is text", R"({"Groups": [[{"Id": "A", "Link": "B"}]]})"},
        {"a link holding a number", R"({"Groups": [[{"Id": "A", "Link": ["B", 2]}]]})"},
    };
    for (const BadRow& r : rows)
        EXPECT_EQ(PoseFile::read(r.text), nullptr) << r.name;
}

TEST(RigMeshUserDataFileTest, KeepsAnyObject) {
    std::shared_ptr<const UserDataFile> u = UserDataFile::read(fixture("hero.userdata.json"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->root["UserData"][0]["Value"], "tag");
    // Needs a JSON type that keeps insertion order. The plain nlohmann::json sorts its keys, which
    // would put "UserData" before "Version".
    EXPECT_EQ(u->root.begin().key(), "Version"); // file order kept
    // An empty object is accepted, while an array is refused although it is valid JSON.
    EXPECT_NE(UserDataFile::read("{}"), nullptr);
    EXPECT_EQ(UserDataFile::read("[1]"), nullptr);
    EXPECT_EQ(UserDataFile::read("{"), nullptr);
}

} // namespace
} // namespace rigmesh

namespace rigmesh {
namespace {

// Random finite motion files the reader accepts: every curve is finite at 101 samples over its
// keys and beyond them, however steep its keys.
TEST(RigMeshMotionFileTest, RandomAcceptedFilesGiveFiniteCurves) {
    nh::test::FiniteFloats random(56);
    int accepted = 0;
    for (int n = 0; n < 2000; ++n) {
        nlohmann::json curves = nlohmann::json::array();
        for (int c = 0; c < 2; ++c) {
            nlohmann::json keys = nlohmann::json::array();
            float time = random.next();
            // Makes one to four keys and mixes keys of two numbers with keys that carry their own
            // tangents, so both kinds can meet in one curve.
            for (int k = 0, count = 1 + random.below(4); k < count; ++k) {
                if (random.chance(0.5))
                    keys.push_back({time, random.next()});
                else
                    keys.push_back({time, random.next(), random.next(), random.next()});
                // Later keys mostly later; a key that is not is a refused file.
                const float later = time + std::fabs(random.next());
                // nextafter takes the smallest step up, so two keys can lie one float apart with a
                // huge slope between them. It also steps in when the added distance is too small
                // to change time, which would otherwise repeat a key time.
                time = random.chance(0.9) && later > time ? later : std::nextafter(time, INFINITY);
            }
            curves.push_back({{"Id", "P" + std::to_string(c)}, {"Keys", keys}});
        }
        // dump() writes a number that is not finite as null, so a time that ran over the float
        // range reaches the reader as a key without a number.
        std::shared_ptr<const MotionFile> file = MotionFile::read(nlohmann::json{{"Curves", curves}}.dump());
        if (!file)
            continue;
        ++accepted;
        for (const MotionFile::Curve& curve : file->curves) {
            const auto& keys = curve.curve.keys();
            // Held as doubles, because the distance between keys near both ends of the float range
            // overflows a float. front() and back() are valid, since each curve was written with
            // at least one key.
            const double first = keys.front().time, last = keys.back().time;
            // Steps 0 to 100 span the keys, and ten more lie on each side. With a single key last
            // equals first, so all samples fall on that key.
            for (int i = -10; i <= 110; ++i) {
                const float t = static_cast<float>(first + (last - first) * i / 100.0);
                ASSERT_TRUE(std::isfinite(curve.curve.evaluate(t))) << "file " << n << " at " << t;
            }
            // Checked apart from the samples, which need not show a bad tangent, for instance on
            // the outer side of the first or last key.
            for (const engine::Keyframe& key : keys)
                ASSERT_TRUE(std::isfinite(key.inTangent) && std::isfinite(key.outTangent)) << "file " << n;
        }
    }
    // Refused files are skipped, so this keeps the test from passing with few or no curves
    // sampled.
    EXPECT_GT(accepted, 1000);
}

} // namespace
} // namespace rigmesh
