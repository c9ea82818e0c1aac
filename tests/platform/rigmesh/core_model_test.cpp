/*
 * Evaluates small rig-mesh models and checks the arrays they show. A typical test fills a
 * RigMeshModelSpec, lets load() write it to bytes and read it back as ModelData and then
 * CoreModel, writes parameter or part values, and calls update() before it reads the drawables.
 * The parameter and part arrays are views into the model, so a write through them is what the next
 * update() works with. The live counts are static, so the release tests need the models of earlier
 * tests to be gone.
 */
#include "platform/rigmesh/core_model.h"

#include "tests/support/finite_floats.h"
#include "tests/support/rigmesh_model_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace rigmesh {
namespace {

using nh::test::RigMeshModelSpec;
using nh::test::smallRigMeshModel;
using nh::test::writeRigMeshModel;

// Keeps the data handle beside the model made from it. Members are destroyed in reverse order, so
// the model handle goes first.
struct Loaded {
    std::shared_ptr<ModelData> data;
    std::shared_ptr<CoreModel> model;
};

// Leaves model null when the bytes are refused, so callers need to check l.model alone.
Loaded load(const RigMeshModelSpec& spec) {
    Loaded l;
    l.data = ModelData::fromBytes(writeRigMeshModel(spec));
    if (l.data)
        l.model = CoreModel::fromModelData(l.data);
    return l;
}

// Returns a copy, so a later update() cannot change it. The floats are x, y pairs: three vertices
// give six numbers.
std::vector<float> positionsOf(const CoreModel& model, int drawable) {
    auto span = model.drawables().vertexPositions[drawable];
    return {span.begin(), span.end()};
}

TEST(RigMeshCoreModelTest, ArraysShowTheModelData) {
    RigMeshModelSpec spec = smallRigMeshModel();
    spec.canvas = RigMeshModelSpec::Canvas{320.0f, 180.0f, 100.0f};
    Loaded l = load(spec);
    ASSERT_NE(l.model, nullptr);
    ParameterArrays p = l.model->parameters();
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.ids[1], "ParamOrder");
    EXPECT_EQ(p.minimumValues[0], -1.0f);
    EXPECT_EQ(p.maximumValues[1], 10.0f);
    // The value already equals its default before any update().
    EXPECT_EQ(p.values[0], p.defaultValues[0]);
    PartArrays parts = l.model->parts();
    ASSERT_EQ(parts.count, 2);
    EXPECT_EQ(parts.ids[0], "PartA");
    DrawableArrays d = l.model->drawables();
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d.ids[2], "D2");
    EXPECT_EQ(d.constantFlags[2], IsInvertedMask);
    EXPECT_EQ(d.textureIndices[1], 1);
    EXPECT_EQ(d.maskCounts[2], 2);
    EXPECT_EQ(std::vector<std::int32_t>(d.masks[2].begin(), d.masks[2].end()), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(d.vertexCounts[0], 3);
    EXPECT_EQ(d.vertexUvs[0].size(), 6u);
    EXPECT_EQ(d.indexCounts[0], 3);
    EXPECT_EQ(d.indices[0][2], 2);
    ASSERT_TRUE(l.model->canvasInformation().has_value());
    EXPECT_EQ(l.model->canvasInformation()->width, 320.0f);
    EXPECT_EQ(l.model->canvasInformation()->height, 180.0f);
    EXPECT_EQ(l.model->canvasInformation()->pixelsPerUnit, 100.0f);

    RigMeshModelSpec noCanvas = smallRigMeshModel();
    // The canvas is optional: a model without one still loads and answers with an empty optional.
    noCanvas.canvas.reset();
    Loaded bare = load(noCanvas);
    ASSERT_NE(bare.model, nullptr);
    EXPECT_FALSE(bare.model->canvasInformation().has_value());
}

// The clamped value is written back into the array the caller wrote to, which is why p is fetched
// once and read again after each update().
TEST(RigMeshCoreModelTest, UpdateMovesADrawableByItsParameterAndClampsWrittenValues) {
    Loaded l = load(smallRigMeshModel());
    ParameterArrays p = l.model->parameters();
    struct Row {
        float written;
        float stored;
        float shiftX; // D0 moves by (value - default) x 2 in x
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The range is -1 to 1 and the default 0. So 3 is stored as 1 and shifts D0 by 2, and -inf is
    // stored as -1 and shifts it by -2. NaN has no nearest end and becomes 0, the default.
    const Row rows[] = {{0.5f, 0.5f, 1.0f}, {3.0f, 1.0f, 2.0f}, {-inf, -1.0f, -2.0f}, {nan, 0.0f, 0.0f},
                        {-0.25f, -0.25f, -0.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.written);
        p.values[0] = r.written;
        ASSERT_TRUE(l.model->update());
        EXPECT_EQ(p.values[0], r.stored);
        // Each update starts from the base positions, so shifts do not pile up: the third row
        // gives -2 although the row before it had moved D0 by 2.
        EXPECT_EQ(positionsOf(*l.model, 0), (std::vector<float>{r.shiftX, 0, 1 + r.shiftX, 0, r.shiftX, 1}));
        EXPECT_EQ(positionsOf(*l.model, 1), (std::vector<float>{0, 0, 1, 0, 0, 1})); // not deformed
    }
}

// Looks at the positions and the opacity of each drawable; a single inf or NaN among them is
// enough to return false.
bool allFinite(const CoreModel& model) {
    const DrawableArrays d = model.drawables();
    for (int i = 0; i < d.count; ++i) {
        for (float v : d.vertexPositions[i])
            if (!std::isfinite(v))
                return false;
        if (!std::isfinite(d.opacities[i]))
            return false;
    }
    return true;
}

// Extreme but accepted deformer values: the sum of the deformers is taken in double and held at the
// nearest end of the float range, never inf or NaN.
TEST(RigMeshCoreModelTest, ExtremeDeformersGiveFiniteVertices) {
    const float max = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        std::function<void(RigMeshModelSpec&)> change;
        float written;  // ParamX
        float expected; // D0's first x
    } rows[] = {
        {"a whole-range parameter times the largest delta",
         [&](RigMeshModelSpec& s) {
             // The value minus the default is max - (-max), already twice the float limit. Times
             // the delta it is about 2.3e77, which fits a double and is then held at max.
             s.parameters[0] = {"ParamX", -max, max, -max};
             s.drawables[0].deformers[0].deltas.assign(6, max);
         },
         max, max},
        {"two deformers that overflow apart and cancel together",
         [&](RigMeshModelSpec& s) {
             // The two products are about 1.2e77 and -1.2e77. Turned into floats one by one they
             // would be inf and -inf, whose sum is NaN; added as doubles they give 0.
             s.parameters[0] = {"ParamX", -max, max, 0};
             s.drawables[0].deformers[0].deltas.assign(6, max);
             s.drawables[0].deformers.push_back({0, std::vector<float>(6, -max)});
         },
         max, 0.0f},
        {"a base position at the limit pushed further",
         [&](RigMeshModelSpec& s) {
             // The base is already at -max and the deformer adds about -1.2e77, so the result is
             // held at the lower end.
             s.parameters[0] = {"ParamX", -max, max, 0};
             s.drawables[0].positions.assign(6, -max);
             s.drawables[0].deformers[0].deltas.assign(6, -max);
         },
         max, -max},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RigMeshModelSpec spec = smallRigMeshModel();
        row.change(spec);
        Loaded l = load(spec);
        ASSERT_NE(l.model, nullptr);
        l.model->parameters().values[0] = row.written;
        ASSERT_TRUE(l.model->update());
        EXPECT_TRUE(allFinite(*l.model));
        EXPECT_EQ(positionsOf(*l.model, 0)[0], row.expected);
    }
}

// Random finite model files the reader accepts: finite vertices and opacities over 100 updates of
// random parameter values.
TEST(RigMeshCoreModelTest, RandomAcceptedModelsStayFinite) {
    nh::test::FiniteFloats random(56);
    int accepted = 0;
    for (int n = 0; n < 2000; ++n) {
        RigMeshModelSpec spec = smallRigMeshModel();
        for (auto& p : spec.parameters) {
            float a = random.next(), b = random.next();
            // The ends are sorted so that the range is in order, while the default is drawn freely
            // and may lie outside it.
            p = {p.id, std::min(a, b), std::max(a, b), random.next()};
        }
        for (auto& part : spec.parts)
            part.opacity = random.next();
        for (auto& d : spec.drawables) {
            for (float& v : d.positions)
                v = random.next();
            d.opacity = random.next();
            d.deformers.clear();
            // Makes up to three deformers. Each needs one delta for every position float, as the
            // two lists are matched by index.
            for (int k = random.below(4); k > 0; --k) {
                RigMeshModelSpec::Deformer deformer{uint32_t(random.below(int(spec.parameters.size()))), {}};
                for (size_t v = 0; v < d.positions.size(); ++v)
                    deformer.deltas.push_back(random.next());
                d.deformers.push_back(std::move(deformer));
            }
            // Gives -1 up to the last index, so an index that names no parameter turns up beside
            // the real ones. The order parameter below is drawn the same way.
            d.opacityParameter = random.below(int(spec.parameters.size()) + 1) - 1;
            d.opacityOffset = random.next();
            d.opacitySlope = random.next();
            d.orderParameter = random.below(int(spec.parameters.size()) + 1) - 1;
            d.orderSlope = random.next();
        }
        Loaded l = load(spec);
        if (!l.model)
            continue;
        ++accepted;
        for (int step = 0; step < 100; ++step) {
            ParameterArrays p = l.model->parameters();
            // About one value in twenty is NaN, which update() has to replace before it reaches a
            // vertex or an opacity.
            for (int i = 0; i < p.count; ++i)
                p.values[i] = random.chance(0.05) ? std::numeric_limits<float>::quiet_NaN() : random.next();
            ASSERT_TRUE(l.model->update());
            ASSERT_TRUE(allFinite(*l.model)) << "model " << n << " step " << step;
        }
    }
    // Refused models are skipped above, so without this floor the test would pass even if no model
    // were accepted.
    EXPECT_GT(accepted, 500);
}

TEST(RigMeshCoreModelTest, OpacityVisibilityAndOrderTerms) {
    RigMeshModelSpec spec = smallRigMeshModel();
    spec.drawables[0].opacity = 0.8f;
    spec.drawables[0].opacityParameter = 0;
    spec.drawables[0].opacityOffset = 0.5f;
    spec.drawables[0].opacitySlope = 1.0f; // 0.5 + ParamX, clamped to 0..1
    spec.drawables[1].orderSlope = 2.5f;   // D1 order = 1 + round(2.5 x ParamOrder)
    Loaded l = load(spec);
    ParameterArrays p = l.model->parameters();
    PartArrays parts = l.model->parts();
    struct Row {
        float paramX, paramOrder, partA;
        float opacity0;
        // Follows the opacity of the part, not the final opacity: with ParamX at -1 the opacity is
        // 0 and D0 is still visible, while a part opacity of 0 hides it. A part opacity of 2
        // counts as 1, and NaN counts as 0.
        bool visible0;
        int order1;
    };
    // Opacity is 0.8 x (0.5 + ParamX) x part opacity, with the last two held to 0..1: ParamX 0.25
    // gives 0.8 x 0.75 = 0.6, and ParamX 1 with part 0.5 gives 0.8 x 1 x 0.5 = 0.4. Halves round
    // to the even number: 2.5 x 1 = 2.5 becomes 2 and the order 3, while 2.5 x 3 = 7.5 becomes 8
    // and the order 9.
    const Row rows[] = {
        {0.0f, 0.0f, 1.0f, 0.4f, true, 1},     {0.25f, 1.0f, 1.0f, 0.6f, true, 3},
        {1.0f, 3.0f, 0.5f, 0.4f, true, 9},     {-1.0f, 10.0f, 1.0f, 0.0f, true, 26},
        {0.5f, 0.0f, 0.0f, 0.0f, false, 1},    {0.5f, 0.0f, 2.0f, 0.8f, true, 1},
        {0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.paramX << " " << r.paramOrder << " " << r.partA);
        p.values[0] = r.paramX;
        p.values[1] = r.paramOrder;
        parts.opacities[0] = r.partA;
        l.model->update();
        DrawableArrays d = l.model->drawables();
        EXPECT_FLOAT_EQ(d.opacities[0], r.opacity0);
        EXPECT_EQ((d.dynamicFlags[0] & IsVisible) != 0, r.visible0);
        EXPECT_EQ(d.renderOrders[1], r.order1);
        EXPECT_EQ(d.renderOrders[0], 0);
    }
}

TEST(RigMeshCoreModelTest, AnOrderBeyondTheIntegerRangeIsTheNearestEnd) {
    RigMeshModelSpec spec = smallRigMeshModel();
    // 1e30 x 10 = 1e31 is a finite float but far outside int32. A plain cast of it would be
    // undefined, so the order has to be held at the end of the range before the conversion.
    spec.drawables[1].orderSlope = 1e30f;
    Loaded l = load(spec);
    l.model->parameters().values[1] = 10.0f;
    l.model->update();
    EXPECT_EQ(l.model->drawables().renderOrders[1], std::numeric_limits<std::int32_t>::max());
}

TEST(RigMeshCoreModelTest, DynamicFlagsCompareWithThePreviousUpdate) {
    Loaded l = load(smallRigMeshModel());
    ParameterArrays p = l.model->parameters();
    PartArrays parts = l.model->parts();
    // Runs one update() per call and drops IsVisible, which is a state and not a change, so that
    // the result compares directly with the DidChange bits.
    auto flagsAfterUpdate = [&](int drawable) {
        l.model->update();
        return l.model->drawables().dynamicFlags[drawable] & ~IsVisible;
    };
    const int all = VisibilityDidChange | OpacityDidChange | RenderOrderDidChange | VertexPositionsDidChange;
    EXPECT_EQ(l.model->drawables().dynamicFlags[0], 0); // before any update
    // The first update has nothing earlier to compare with and reports all four changes. The
    // second, with no input moved, reports none.
    EXPECT_EQ(flagsAfterUpdate(0), all);
    EXPECT_EQ(flagsAfterUpdate(0), 0);
    p.values[0] = 0.5f; // deforms D0 only
    EXPECT_EQ(flagsAfterUpdate(0), VertexPositionsDidChange);
    // Read without another update(), which would compare again and clear the bits.
    EXPECT_EQ(l.model->drawables().dynamicFlags[1] & ~IsVisible, 0);
    p.values[1] = 2.0f; // the order parameter of D1
    EXPECT_EQ(flagsAfterUpdate(1), RenderOrderDidChange);
    EXPECT_EQ(l.model->drawables().dynamicFlags[0] & ~IsVisible, 0);
    // At half opacity D1 stays visible, so the opacity bit comes alone; going on to 0 changes the
    // visibility too.
    parts.opacities[1] = 0.5f;
    EXPECT_EQ(flagsAfterUpdate(1), OpacityDidChange);
    parts.opacities[1] = 0.0f;
    EXPECT_EQ(flagsAfterUpdate(1), OpacityDidChange | VisibilityDidChange);
    EXPECT_EQ(l.model->drawables().dynamicFlags[1] & IsVisible, 0);
}

TEST(RigMeshCoreModelTest, DynamicDataFollowsEachUpdate) {
    Loaded l = load(smallRigMeshModel());
    l.model->update();
    std::vector<DynamicDrawableData> data = DynamicDrawableData::createFor(*l.model);
    ASSERT_EQ(data.size(), 3u);
    // The entries follow the model only through refresh(), so it has to run after each update()
    // whose result is wanted.
    DynamicDrawableData::refresh(data, *l.model);
    EXPECT_TRUE(data[0].changed && data[0].verticesChanged && data[0].visible);
    ASSERT_EQ(data[0].positions.size(), 3u);
    EXPECT_EQ(data[0].positions[1].x, 1.0f);

    // Nothing moved since the last update, so the changed mark goes off again; marks do not add up
    // over updates.
    l.model->update();
    DynamicDrawableData::refresh(data, *l.model);
    EXPECT_FALSE(data[0].changed);

    // ParamX at 1 shifts D0 by 2, which takes its second vertex from x = 1 to 3. Hiding the second
    // part affects D1 and leaves the other marks of D0 off.
    l.model->parameters().values[0] = 1.0f;
    l.model->parts().opacities[1] = 0.0f;
    l.model->update();
    DynamicDrawableData::refresh(data, *l.model);
    EXPECT_TRUE(data[0].changed && data[0].verticesChanged);
    EXPECT_FALSE(data[0].opacityChanged || data[0].renderOrderChanged || data[0].visibilityChanged);
    EXPECT_EQ(data[0].positions[1].x, 3.0f);
    EXPECT_EQ(data[0].positions[1].z, 0.0f);
    EXPECT_TRUE(data[1].visibilityChanged && data[1].opacityChanged && !data[1].visible);
    EXPECT_EQ(data[1].opacity, 0.0f);
    EXPECT_EQ(data[1].renderOrder, 1);
}

// Each kind of change alone marks its drawable changed, and only that kind.
TEST(RigMeshCoreModelTest, AnyOneKindOfChangeMarksTheDrawableChanged) {
    enum Kind { Visibility, Order, Opacity, Vertices };
    const struct {
        const char* name;
        int drawable;
        Kind kind;
        std::function<void(CoreModel&)> change;
    } rows[] = {
        // D1's own opacity is 0, so hiding its part changes its visibility only.
        {"part B hidden", 1, Visibility, [](CoreModel& m) { m.parts().opacities[1] = 0.0f; }},
        {"ParamOrder moved", 1, Order, [](CoreModel& m) { m.parameters().values[1] = 4.0f; }},
        {"part A half faded", 0, Opacity, [](CoreModel& m) { m.parts().opacities[0] = 0.5f; }},
        {"ParamX moved", 0, Vertices, [](CoreModel& m) { m.parameters().values[0] = -0.5f; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RigMeshModelSpec spec = smallRigMeshModel();
        spec.drawables[1].opacity = 0.0f;
        Loaded l = load(spec);
        // The first update marks everything as changed. It is spent here, so that the second one
        // compares the row's change with settled values.
        l.model->update();
        std::vector<DynamicDrawableData> data = DynamicDrawableData::createFor(*l.model);
        row.change(*l.model);
        l.model->update();
        DynamicDrawableData::refresh(data, *l.model);
        const DynamicDrawableData& e = data[row.drawable];
        EXPECT_TRUE(e.changed);
        // Comparing each mark with the row's kind checks that the right one is set and also that
        // the other three are not.
        EXPECT_EQ(e.visibilityChanged, row.kind == Visibility);
        EXPECT_EQ(e.renderOrderChanged, row.kind == Order);
        EXPECT_EQ(e.opacityChanged, row.kind == Opacity);
        EXPECT_EQ(e.verticesChanged, row.kind == Vertices);
    }
}

TEST(RigMeshCoreModelTest, ReleaseInEveryOrderBringsTheCountsBackToZero) {
    const std::vector<std::uint8_t> bytes = writeRigMeshModel(smallRigMeshModel());
    enum Step { Data, ModelA, ModelB };
    // All six orders of the three releases, so the data goes before, between and after its models.
    const std::vector<std::vector<Step>> orders = {
        {Data, ModelA, ModelB}, {Data, ModelB, ModelA}, {ModelA, Data, ModelB},
        {ModelA, ModelB, Data}, {ModelB, Data, ModelA}, {ModelB, ModelA, Data},
    };
    for (const auto& order : orders) {
        std::shared_ptr<ModelData> data = ModelData::fromBytes(bytes);
        std::shared_ptr<CoreModel> a = CoreModel::fromModelData(data);
        std::shared_ptr<CoreModel> b = CoreModel::fromModelData(data);
        ASSERT_TRUE(a && b);
        // Both models share the one ModelData, hence a count of 1 beside 2 models.
        EXPECT_EQ(ModelData::liveCount(), 1);
        EXPECT_EQ(CoreModel::liveCount(), 2);
        // The handles stay alive to the end of the outer loop body, so the counts checked
        // afterwards fall through release() and not through destructors.
        for (Step step : order) {
            if (step == Data) {
                EXPECT_TRUE(data->release());
                EXPECT_FALSE(data->isUsable());
                // Released data takes no new models, although the models made from it earlier go
                // on working.
                EXPECT_EQ(CoreModel::fromModelData(data), nullptr);
            } else {
                CoreModel& m = step == ModelA ? *a : *b;
                EXPECT_TRUE(m.release());
            }
            // A model still unreleased keeps evaluating after the data is released.
            if (!a->isReleased())
                EXPECT_TRUE(a->update());
        }
        EXPECT_EQ(ModelData::liveCount(), 0);
        EXPECT_EQ(CoreModel::liveCount(), 0);
        // A second release is refused and frees nothing twice.
        EXPECT_FALSE(data->release());
        EXPECT_FALSE(a->release());
        // A released model can still be asked: update() gives false, the arrays are empty and the
        // canvas is missing.
        EXPECT_FALSE(a->update());
        EXPECT_EQ(a->drawables().count, 0);
        EXPECT_EQ(a->parameters().count, 0);
        EXPECT_FALSE(a->canvasInformation().has_value());
        EXPECT_EQ(CoreModel::liveCount(), 0);
    }
}

TEST(RigMeshCoreModelTest, DroppingHandlesWithoutReleaseFreesThemToo) {
    {
        // The inner scope drops the last handles, so destruction alone has to bring both counts
        // down.
        Loaded l = load(smallRigMeshModel());
        EXPECT_EQ(CoreModel::liveCount(), 1);
    }
    EXPECT_EQ(ModelData::liveCount(), 0);
    EXPECT_EQ(CoreModel::liveCount(), 0);
}

} // namespace
} // namespace rigmesh
