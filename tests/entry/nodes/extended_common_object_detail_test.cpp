/*
 * Checks the extended "ObjectsInvoke" queries: components listed or counted by class shortcut,
 * groper keys, model settings, digital shifter values and camera pictures. Most tests create a
 * node, take its handle as the key, and call the query before and after adding the component it
 * needs. Shortcuts live in NativeAssembly and the questions about unknown ones in Questions, both
 * outside the fixture object, so they are reset around the tests. The capture tests draw a
 * computed pattern into a render target, decode the returned file and compare it with the same
 * formula.
 */
#include "entry/nodes/camera_capture.h"
#include "entry/nodes/interface_extended_object.h"

#include "assets/native_assets.h"
#include "components/digital_format.h"
#include "models/core/model_data_asset.h"
#include "models/model_renderer.h"
#include "objects/groper_of_game_object.h"
#include "platform/engine/camera.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture.h"
#include "services/native_assembly.h"
#include "tests/entry/nodes/scene_fixture.h"
#include "tests/support/unknown_shortcut_questions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace extdetail {
// A component class with no behaviour of its own, used only for lookups by type.
class Gauge : public engine::Behaviour {
    ENGINE_OBJECT(Gauge)
};
// Derives from Gauge, so a search for Gauge must find it as well, while the list still has to name
// it by its own class.
class BigGauge final : public Gauge {
    ENGINE_OBJECT(BigGauge)
};
} // namespace extdetail
// These full names are the strings that registerShortcut passes as class names, so the two have to
// match exactly.
ENGINE_DEFINE_TYPE(extdetail::Gauge, {.fullName = "extdetail.Gauge", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(extdetail::BigGauge,
                   {.fullName = "extdetail.BigGauge", .base = &extdetail::Gauge::staticType})

namespace {

using namespace InterfaceRegister;
using namespace nh::test;
using engine::Color32;
using engine::Node;

using ListFn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt);
using CountFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, TypeRef<int32_t>);
using KeysFn = StrBuff(StrZeroTrmt, int32_t, int32_t);
using ModelerFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<StrBuff>, TypeRef<NativeBool>,
                             TypeRef<NativeBool>);
using CaptureFn = NativeBool(StrZeroTrmt, int32_t, int32_t, FloatPoint2D, FloatPoint2D, int32_t,
                             TypeRef<StrBuff>);
using ShifterFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<double>, TypeRef<int32_t>,
                             TypeRef<double>);
using ResultFn = NativeBool(StrZeroTrmt, int32_t, int32_t, TypeRef<double>);

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The module's unknown-shortcut callback: records the questions and runs the test's answer.
using Questions = nh::test::UnknownShortcutQuestions;

// Splits a list in which each entry, the last included, is closed by a zero byte. For "gauge" and
// "big" the buffer has 10 bytes and at moves from 0 to 6 to 10, where the loop ends. An empty
// buffer gives an empty vector.
std::vector<std::string> splitList(StrBuff buff) {
    std::vector<std::string> out;
    const std::string bytes = textOf(buff);
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find('\0', at);
        out.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The colour of pixel (x, y) of the test pattern.
Color32 patternAt(int x, int y) {
    // Red holds x and green holds y, so within 100 x 100 no two pixels are alike and a shifted or
    // flipped picture is noticed. Blue keeps the low byte of the sum: at (30, 40) it is 210 + 120
    // = 330, stored as 74.
    return {uint8_t(x), uint8_t(y), uint8_t((x * 7 + y * 3) & 0xFF), 255};
}

class ExtendedCommonObjectDetailTest : public SceneFixture {
protected:
    void registerFamilies() override {
        ExpExtendedCommonObjectDetail::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceExtendedObject>());
    }
    void SetUp() override {
        // The base has to run first, since the callback is exported to the host's game below.
        SceneFixture::SetUp();
        NativeAssembly::resetForTesting();
        Questions::reset();
        // The module is asked through this exact name when a query meets a shortcut that is not
        // registered.
        host.game().exportCallback("NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut",
                                   &Questions::callback);
    }
    // Clears the shortcuts again, so that tests of other suites in the same process do not find
    // them.
    void TearDown() override { NativeAssembly::resetForTesting(); }

    template <class Sig, class... Args>
    auto call(const char* function, Args... args) {
        return host.call<Sig>("ObjectsInvoke", function, args...);
    }
    // Issues a handle if the node has none yet, and copies the text so that the test can keep it.
    static std::string handleOf(Node& node) { return std::string(*NvObjectIndex::ensureHandleCode(&node)); }
    static void registerShortcut(const char* name, const char* className) {
        // The assertion leaves only this helper, not the calling test; the test goes on, marked as
        // failed.
        ASSERT_NE(NativeAssembly::registerShotcut(std::string(name), std::string(), std::string(className)),
                  nullptr);
    }

    // A camera rendering into a 100 x 100 texture that holds the pattern.
    Node& patternCamera() {
        Node& node = Node::create("capture");
        auto target = engine::RenderTexture::create({.width = 100, .height = 100});
        std::vector<engine::Color> pixels;
        // Rows go in one after another with x running fastest, so pixel (30, 40) is entry 40 * 100
        // + 30 = 4030.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                pixels.push_back(patternAt(x, y).toColor());
        // This has to be an EXPECT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(target->setPixels(pixels));
        node.addComponent<engine::Camera>()->setTargetTexture(target);
        return node;
    }
    NativeBool capture(const std::string& handle, FloatPoint2D start, FloatPoint2D size, int32_t format,
                       StrBuff& outFile) {
        // The key is a handle, hence match mode 0. The file buffer is passed by address and, on
        // failure, should keep what the test put there.
        return call<CaptureFn>("FetchCameraBindingTextureAsFileContent", text(handle.c_str()), 0, 0, start,
                               size, format, TypeRef<StrBuff>{&outFile});
    }
};

// The requested class selects by inheritance, but each hit is named by its exact class. Asking for
// Gauge therefore lists the BigGauge too, with a placeholder around its full name for as long as
// that class has no shortcut.
TEST_F(ExtendedCommonObjectDetailTest, ComponentListsNameEachComponentByItsExactClassShortcut) {
    Node& node = Node::create("gauges");
    node.addComponent<extdetail::Gauge>();
    node.addComponent<extdetail::BigGauge>();
    node.addComponent<extdetail::Gauge>();
    Node::create("child", &node).addComponent<extdetail::Gauge>(); // descendants do not count
    const std::string handle = handleOf(node);
    registerShortcut("gauge", "extdetail.Gauge");
    // The order is the order in which the components were added, and the repeated class appears
    // twice.
    const std::vector<std::string> expected{"gauge", "<unshortcuted>(extdetail.BigGauge)", "gauge"};
    EXPECT_EQ(splitList(call<ListFn>("FetchComponentList", text(handle.c_str()), 0, 0, text("gauge"))),
              expected);
    int32_t count = -1;
    EXPECT_TRUE(call<CountFn>("FetchComponentCount", text(handle.c_str()), 0, 0, text("gauge"),
                              TypeRef<int32_t>{&count}));
    EXPECT_EQ(count, 3);
    // A registered shortcut asks nothing; the derived class alone.
    registerShortcut("big", "extdetail.BigGauge");
    EXPECT_EQ(splitList(call<ListFn>("FetchComponentList", text(handle.c_str()), 0, 0, text("big"))),
              std::vector<std::string>{"big"});
    // Naming the class without a shortcut asked the module nothing either; only the requested
    // shortcut can lead to a question.
    EXPECT_TRUE(Questions::asked.empty());
    // A node without such components: an empty list, and a count of 0 that still answers true.
    Node& bare = Node::create("bare");
    EXPECT_TRUE(
        call<ListFn>("FetchComponentList", text(handleOf(bare).c_str()), 0, 0, text("gauge")).isZero());
    // Put back to -1 so that the 0 must come from the call.
    count = -1;
    EXPECT_TRUE(call<CountFn>("FetchComponentCount", text(handleOf(bare).c_str()), 0, 0, text("gauge"),
                              TypeRef<int32_t>{&count}));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(reports.empty());
}

// The question is put in the middle of the query, and the shortcut is looked up again afterwards,
// so a module can register a class on demand.
TEST_F(ExtendedCommonObjectDetailTest, UnknownShortcutsAskTheModuleOnceAndMayBeRegisteredDuringTheQuestion) {
    Node& node = Node::create("gauges");
    node.addComponent<extdetail::Gauge>();
    const std::string handle = handleOf(node);
    // Runs inside the query. It registers only "late", so the other names stay unknown after being
    // asked about.
    Questions::answer = [](const char* name) {
        if (std::string(name) == "late")
            NativeAssembly::registerShotcut(std::string("late"), std::string(),
                                            std::string("extdetail.Gauge"));
    };
    EXPECT_EQ(splitList(call<ListFn>("FetchComponentList", text(handle.c_str()), 0, 0, text("late"))),
              std::vector<std::string>{"late"});
    // A single entry shows that the second lookup, after the registration, did not ask again.
    EXPECT_EQ(Questions::asked, std::vector<std::string>{"late"});

    struct Row {
        const char* shortcut;
        size_t asked; // questions the call adds
    };
    // An empty shortcut is put to the module like any unknown name, while a null one is turned
    // down without a question.
    for (const Row& row : {Row{"never", 1}, Row{"", 1}, Row{nullptr, 0}}) {
        SCOPED_TRACE(row.shortcut ? row.shortcut : "(null)");
        // The record keeps growing from row to row, so only the difference belongs to this one.
        const size_t before = Questions::asked.size();
        const StrBuff list =
            call<ListFn>("FetchComponentList", text(handle.c_str()), 0, 0, text(row.shortcut));
        EXPECT_EQ(list.len, 0);
        EXPECT_EQ(list.ptr, nullptr);
        int32_t count = -7;
        EXPECT_FALSE(call<CountFn>("FetchComponentCount", text(handle.c_str()), 0, 0, text(row.shortcut),
                                   TypeRef<int32_t>{&count}));
        EXPECT_EQ(count, -7);
        // The list and the count ask separately, so "never" adds 2 questions: a name left
        // unanswered is asked about again at the next call.
        EXPECT_EQ(Questions::asked.size() - before, 2 * row.asked);
    }
    EXPECT_TRUE(reports.empty()); // none of these is a failure
}

// The key list depends on the entries' keys alone, so an entry whose node is null still
// contributes its key.
TEST_F(ExtendedCommonObjectDetailTest, GroperKeysComeOnceEachInFirstEntryOrder) {
    Node& node = Node::create("groper");
    const std::string handle = handleOf(node);
    EXPECT_TRUE(call<KeysFn>("FetchGroperIndexKeyList", text(handle.c_str()), 0, 0).isZero());
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(lastError(), "Object Has No Component: GroperOfGameObject");
    auto* groper = node.addComponent<GroperOfGameObject>();
    // The second "a" is dropped and the first keeps its place; "b" stays although it points at no
    // node.
    groper->setGropeEntries({{"a", &node}, {"b", nullptr}, {"a", nullptr}});
    EXPECT_EQ(splitList(call<KeysFn>("FetchGroperIndexKeyList", text(handle.c_str()), 0, 0)),
              (std::vector<std::string>{"a", "b"}));
    // A key that finds no node is the silent failure.
    EXPECT_TRUE(call<KeysFn>("FetchGroperIndexKeyList", text("[u]Go999999"), 0, 0).isZero());
    EXPECT_EQ(lastReport(), Report::Silent);
}

// This query only looks up an existing handle for the asset and never issues one, unlike the
// sprite query, which creates it on the spot.
TEST_F(ExtendedCommonObjectDetailTest, ModelerCommonHandsOutOnlyARegisteredAssetsHandleWithTheFlips) {
    Node& node = Node::create("model");
    const std::string handle = handleOf(node);
    StrBuff assetOut{5, "stale"};
    // 7 is neither of the values the query writes, so it tells an untouched flag from one written
    // as false or true.
    NativeBool flipX(7), flipY(7);
    auto fetch = [&] {
        return call<ModelerFn>("FetchModelerCommon", text(handle.c_str()), 0, 0, TypeRef<StrBuff>{&assetOut},
                               TypeRef<NativeBool>{&flipX}, TypeRef<NativeBool>{&flipY});
    };
    EXPECT_FALSE(fetch());
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(lastError(), "Object Has No Component: IModelController");
    EXPECT_EQ(flipX, NativeBool(7));

    // This local hides the fixture's member of the same name for the rest of the test. The fetch
    // lambda still reaches the fixture's host, because call uses it from within the class.
    auto* host = node.addComponent<ModelRenderer>();
    auto asset = TextureModelDataAsset::create(engine::Texture2D::create(4, 4), {}, nullptr);
    host->setModelAsset(asset);
    host->parameterSource().setFlipY(true);
    EXPECT_TRUE(fetch()); // never registered: no handle, the flips all the same
    EXPECT_TRUE(assetOut.isZero());
    EXPECT_EQ(flipX, NativeBool(0));
    EXPECT_EQ(flipY, NativeBool(1));
    EXPECT_FALSE(NativeAssetManager::Assets()->isRegistered(asset.get())); // and the query registered nothing

    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(asset, "heroModel"));
    EXPECT_TRUE(fetch());
    EXPECT_EQ(textOf(assetOut), "heroModel");
    host->setModelAsset(nullptr);
    // Without an asset the call still succeeds, and the handle from the previous fetch has to be
    // overwritten with the empty buffer.
    EXPECT_TRUE(fetch());
    EXPECT_TRUE(assetOut.isZero());
}

// One query reads the stored settings, the other runs the calculation; both need the component and
// leave their out-values alone without it.
TEST_F(ExtendedCommonObjectDetailTest, ShifterQueriesReadTheSettingsAndTheResult) {
    Node& node = Node::create("shifter");
    const std::string handle = handleOf(node);
    double base = -1, factor = -1, result = -1;
    int32_t mode = -1;
    auto general = [&] {
        return call<ShifterFn>("FetchDigitalShifterGeneral", text(handle.c_str()), 0, 0,
                               TypeRef<double>{&base}, TypeRef<int32_t>{&mode}, TypeRef<double>{&factor});
    };
    auto fetchResult = [&] {
        return call<ResultFn>("FetchDigitalShifterResult", text(handle.c_str()), 0, 0,
                              TypeRef<double>{&result});
    };
    EXPECT_FALSE(general());
    EXPECT_FALSE(fetchResult());
    EXPECT_EQ(lastError(), "Object Has No Component: DigitalCalculateShifter");
    EXPECT_EQ(result, -1);
    auto* shifter = node.addComponent<DigitalCalculateShifter>();
    EXPECT_TRUE(fetchResult()); // a fresh shifter: identity casts, Plus 0, base 0
    EXPECT_EQ(result, 0);
    shifter->setBaseValue(6);
    shifter->setFactorMode(DigitalCalculateFactor::FactorCalculateMode::Divid);
    shifter->setFactorValue(4);
    EXPECT_TRUE(general());
    EXPECT_EQ(base, 6);
    // The mode crosses as a number, and Divid is 3.
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(factor, 4);
    EXPECT_TRUE(fetchResult());
    // The base divided by the factor, 6 / 4.
    EXPECT_EQ(result, 1.5);
}

// The capture table on a 100 x 100 target holding a known pattern.
TEST_F(ExtendedCommonObjectDetailTest, CameraCaptureClipsTheRectangleAndEncodesItsPixels) {
    const std::string handle = handleOf(patternCamera());
    // Counted before the first capture, so that a temporary texture left over by any row is
    // noticed.
    const size_t liveTextures = engine::Texture2D::liveCount();
    struct Row {
        const char* name;
        FloatPoint2D start, size;
        // The size expected after clipping.
        int width, height; // 0: false
        int x0, y0;        // the picture's pixel at the image's (0, 0)
    };
    // The start and the size are cut to whole pixels separately, then the rectangle is clipped to
    // the target. "clipped" runs from -10 to 40 and keeps 40 pixels. In "fractions" 0.5 becomes 0
    // and 10.7 becomes 10; rounding the far edge of 11.2 instead would give 11. A huge finite size
    // is clipped to 100, while NaN and infinity are refused.
    const Row rows[] = {
        {"corner", {-10, -10}, {20, 20}, 10, 10, 0, 0},
        {"clipped", {-10, -10}, {50, 50}, 40, 40, 0, 0},
        {"inside", {30, 40}, {5, 7}, 5, 7, 30, 40},
        {"fractions", {0.5f, 0.5f}, {10.7f, 10.2f}, 10, 10, 0, 0},
        {"huge", {0, 0}, {1e30f, 1e30f}, 100, 100, 0, 0},
        {"right of it", {100, 0}, {10, 10}, 0, 0, 0, 0},
        {"empty", {10, 10}, {0, 5}, 0, 0, 0, 0},
        {"negative size", {50, 50}, {-10, 10}, 0, 0, 0, 0},
        {"below one pixel", {10, 10}, {0.5f, 5}, 0, 0, 0, 0},
        {"NaN start", {kNaN, 0}, {10, 10}, 0, 0, 0, 0},
        {"NaN size", {0, 0}, {10, kNaN}, 0, 0, 0, 0},
        {"infinite size", {0, 0}, {std::numeric_limits<float>::infinity(), 10}, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StrBuff file{3, "old"};
        const NativeBool answered = capture(handle, row.start, row.size, 1, file);
        // Checked before the decoding texture is created, which would raise the count itself.
        EXPECT_EQ(engine::Texture2D::liveCount(), liveTextures);
        if (row.width == 0) {
            EXPECT_FALSE(answered);
            // A refused rectangle leaves the caller's buffer as it was.
            EXPECT_EQ(textOf(file), "old");
            continue;
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(file.ptr[file.len], '\0'); // one 0 byte after the file, not counted
        // The 1 x 1 size is only a start; loading the image gives the texture the size of the
        // picture.
        auto decoded = engine::Texture2D::create(1, 1);
        ASSERT_TRUE(
            decoded->loadImage(std::span(reinterpret_cast<const uint8_t*>(file.ptr), size_t(file.len))));
        ASSERT_EQ(decoded->width(), row.width);
        ASSERT_EQ(decoded->height(), row.height);
        // Format 1 is PNG, which is lossless, so the pixels can be compared exactly. The row's
        // origin is added to find the matching place in the pattern.
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                ASSERT_EQ(decoded->getPixel32(x, y), patternAt(row.x0 + x, row.y0 + y)) << x << "," << y;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(ExtendedCommonObjectDetailTest, CameraCaptureFormatsScreensAndFailures) {
    Node& camera = patternCamera();
    const std::string handle = handleOf(camera);
    // The format: JPEG for 0 and below, PNG above.
    for (int32_t format : {INT_MIN, -5, 0, 1, INT_MAX}) {
        SCOPED_TRACE(format);
        StrBuff file = StrBuff::Zero;
        ASSERT_TRUE(capture(handle, {0, 0}, {16, 16}, format, file));
        // The signature checks below read up to four bytes.
        ASSERT_GE(file.len, 4);
        // Read as unsigned, because a plain char may be signed and would then never equal 0xFF.
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.ptr);
        if (format <= 0)
            EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF);
        else
            EXPECT_TRUE(bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G');
    }

    // The main camera without a target reads the screen; another screen camera gives false with
    // its out-value untouched.
    engine::ScreenBuffer::setPixel(2, 1, engine::Color(1, 0, 0, 1));
    StrBuff file = StrBuff::Zero;
    ASSERT_TRUE(capture(handleOf(*Camera), {0, 0}, {4, 4}, 1, file));
    auto decoded = engine::Texture2D::create(1, 1);
    ASSERT_TRUE(decoded->loadImage(std::span(reinterpret_cast<const uint8_t*>(file.ptr), size_t(file.len))));
    EXPECT_EQ(decoded->width(), 4);
    // The red pixel comes back at the same coordinates, so the screen picture is neither shifted
    // nor turned upside down.
    EXPECT_EQ(decoded->getPixel32(2, 1), (Color32{255, 0, 0, 255}));
    // This camera has neither a target texture nor the role of main camera, so there is no picture
    // to read.
    Node& other = Node::create("other camera");
    other.addComponent<engine::Camera>();
    file = StrBuff{3, "old"};
    EXPECT_FALSE(capture(handleOf(other), {0, 0}, {4, 4}, 1, file));
    EXPECT_EQ(textOf(file), "old");
    EXPECT_TRUE(reports.empty());

    // A failed read-back: false, logged, nothing written, the active target put back.
    auto previous = engine::RenderTexture::create({.width = 8, .height = 8});
    // A target other than the camera's own is made active, so that a capture which forgets to put
    // it back is caught.
    engine::RenderTexture::setActive(previous);
    const size_t liveTextures = engine::Texture2D::liveCount();
    // Makes one read fail; the later capture works without any reset.
    engine::Texture2D::failNextReadPixels();
    EXPECT_FALSE(capture(handle, {0, 0}, {10, 10}, 1, file));
    EXPECT_EQ(textOf(file), "old");
    EXPECT_EQ(engine::RenderTexture::active(), previous);
    EXPECT_EQ(engine::Texture2D::liveCount(), liveTextures);
    // A failed read is an error in the log, while a missing camera, further down, is only a Silent
    // report with its text.
    EXPECT_GE(host.logged(engine::LogLevel::Error).size(), 1u);
    // The same after a capture that worked.
    EXPECT_TRUE(capture(handle, {0, 0}, {10, 10}, 0, file));
    EXPECT_EQ(engine::RenderTexture::active(), previous);
    // The active target is global to the engine, so it is cleared before the test goes on.
    engine::RenderTexture::setActive(nullptr);

    // No camera: the silent failure.
    EXPECT_FALSE(capture(handleOf(*A), {0, 0}, {4, 4}, 1, file));
    EXPECT_EQ(lastReport(), Report::Silent);
    EXPECT_EQ(lastError(), "Object Has No Component: Camera");
}

} // namespace
