/*
 * Exercises how a graphic turns its mesh, material, colour fade, clipping and canvas lookup into
 * what its canvas renderer holds. Tests build a small node tree, run a frame with Engine::step or
 * call the rebuild stages directly, then read the renderer. The helper components write to one
 * static log that the fixture empties before each test, so an expectation can compare the complete
 * sequence of calls.
 */
#include "platform/engine/graphic.h"

#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/mask.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace graphictest {

// Hands out a reference to one static vector, so components and tests append to, compare and clear
// the same log. Entries stay until cleared; a test that checks a second phase has to clear in
// between.
std::vector<std::string>& order() {
    static std::vector<std::string> s_order;
    return s_order;
}

// A graphic whose own mesh is one triangle; it records when it generates.
class Tri : public engine::MaskableGraphic {
    ENGINE_OBJECT(Tri)
protected:
    // The triangle names vertices 0, 1 and 2 by absolute index, so it relies on an empty helper at
    // this point. populateMesh provides that, even when the caller's helper already held a vertex.
    void onPopulateMesh(engine::VertexHelper& vh) override {
        order().push_back("populate");
        vh.addVert({0, 0, 0}, {255, 255, 255, 255}, {});
        vh.addVert({0, 1, 0}, {255, 255, 255, 255}, {});
        // The one vertex with a nonzero x. After shifts of 10 and 1 it ends at 25 while the other
        // two end at 21, so it also shows that the original position went through both doublings.
        vh.addVert({1, 1, 0}, {255, 255, 255, 255}, {});
        vh.addTriangle(0, 1, 2);
    }
};

// Moves every vertex by its offset and records its name.
class Shift : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(Shift)
public:
    std::string label;
    float dx = 0;
    bool whileDisabled = false;
    // Makes the choice per instance; with the default of false, disabling the component takes it
    // out of the modifier chain.
    bool modifiesWhileDisabled() const override { return whileDisabled; }
    // The label is logged before the loop, so a call is recorded even when the helper has no
    // vertices.
    void modifyMesh(engine::VertexHelper& vh) override {
        order().push_back(label);
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            // A local copy: the new position reaches the mesh only through setUIVertex below.
            engine::UIVertex v = vh.vertex(i);
            v.position.x = v.position.x * 2 + dx; // order matters: (x * 2 + a) * 2 + b
            vh.setUIVertex(v, i);
        }
    }
};

class Swap : public engine::Behaviour, public engine::IMaterialModifier {
    ENGINE_OBJECT(Swap)
public:
    std::shared_ptr<engine::Material> replacement;
    // Ignores the material passed in, so the result is null until a test assigns a replacement.
    std::shared_ptr<engine::Material> getModifiedMaterial(const std::shared_ptr<engine::Material>&) override {
        return replacement;
    }
};

} // namespace graphictest

// The modifier interfaces are stated twice, in the C++ base list and in the type data here, so a
// change to one has to be made in the other as well.
ENGINE_DEFINE_TYPE(graphictest::Tri, {.fullName = "graphictest.Tri", .base = &engine::MaskableGraphic::staticType})
ENGINE_DEFINE_TYPE(graphictest::Shift, {.fullName = "graphictest.Shift", .base = &engine::Behaviour::staticType,
                                        .interfaces = {&engine::IMeshModifier::staticType}})
ENGINE_DEFINE_TYPE(graphictest::Swap, {.fullName = "graphictest.Swap", .base = &engine::Behaviour::staticType,
                                       .interfaces = {&engine::IMaterialModifier::staticType}})

namespace {

using namespace engine;
using namespace graphictest;

class GraphicTest : public enginetest::EngineTest {
protected:
    // The log is static and outlives a test. Clearing after the base setup also drops whatever
    // might be recorded during that setup.
    void SetUp() override {
        EngineTest::SetUp();
        order().clear();
    }
};

TEST_F(GraphicTest, RebuildRunsTheOwnMeshThenEveryEnabledModifierInComponentOrder) {
    Node& n = Node::create("g");
    // One shift is added before the graphic and one after it. The expected sequence therefore
    // shows that the graphic's own mesh comes first wherever the component sits, and that the
    // modifiers keep their order among themselves.
    Shift* b = n.addComponent<Shift>();
    Tri* tri = n.addComponent<Tri>();
    Shift* a = n.addComponent<Shift>();
    Shift* off = n.addComponent<Shift>();
    b->label = "b";
    b->dx = 10;
    a->label = "a";
    a->dx = 1;
    off->label = "off";
    off->setEnabled(false);
    Engine::step(0.016f);
    EXPECT_EQ(order(), (std::vector<std::string>{"populate", "b", "a"}));
    const Mesh& mesh = *tri->canvasRenderer().mesh();
    ASSERT_EQ(mesh.vertexCount(), 3);
    // Vertex 2 starts at x = 1: b gives 12, then a gives 25.
    EXPECT_EQ(mesh.vertices()[2].x, 25.0f);
    EXPECT_EQ(mesh.getTriangles(0), (std::vector<int32_t>{0, 1, 2}));

    order().clear();
    Engine::step(0.016f);
    EXPECT_TRUE(order().empty()) << "nothing dirty, nothing rebuilt";
    // A colour change makes the graphic need a rebuild, and rebuild() does it without running a
    // frame. The sequence starts again at the graphic's own mesh, so the shifts work on fresh
    // vertices instead of the previous result.
    tri->setColor({1, 0, 0, 1});
    tri->rebuild();
    EXPECT_EQ(order(), (std::vector<std::string>{"populate", "b", "a"}));
}

TEST_F(GraphicTest, AModifierThatModifiesWhileDisabledRunsDisabledButNotOnAnInactiveNode) {
    Node& n = Node::create("g");
    Tri* tri = n.addComponent<Tri>();
    Shift* always = n.addComponent<Shift>();
    always->label = "always";
    always->whileDisabled = true;
    always->setEnabled(false);
    // Calling the two stages by hand on a local helper keeps the renderer and the frame loop out
    // of the check.
    VertexHelper vh;
    tri->populateMesh(vh);
    EXPECT_TRUE(tri->applyMeshModifiers(vh));
    EXPECT_EQ(order(), (std::vector<std::string>{"populate", "always"}));
    n.setActive(false);
    order().clear();
    // The result is true here although no modifier ran, so it can't be used to tell whether the
    // mesh was changed.
    EXPECT_TRUE(tri->applyMeshModifiers(vh));
    EXPECT_TRUE(order().empty());
}

TEST_F(GraphicTest, PopulateMeshIsTheGraphicsOwnMeshWithoutModifiers) {
    Node& n = Node::create("g");
    Tri* tri = n.addComponent<Tri>();
    n.addComponent<Shift>()->label = "s";
    VertexHelper vh;
    // A leftover vertex: the count of 3 below, not 4, shows that populateMesh discards earlier
    // content.
    vh.addVert(UIVertex{});
    tri->populateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 3);
    EXPECT_EQ(order(), (std::vector<std::string>{"populate"}));
}

TEST_F(GraphicTest, MaterialPassesThroughModifiersAndDefaultsToTheUiMaterial) {
    Node& n = Node::create("g");
    Image* image = n.addComponent<Image>();
    // Compares pointers, so the image has to return the shared default object itself and not an
    // equal copy.
    EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(image->material()->shader()->name(), "UI/Default");
    Swap* swap = n.addComponent<Swap>();
    swap->replacement = Material::create(Shader::find("Sprites/Default"));
    // The replacement is assigned before the frame because the renderer receives its material,
    // after the modifiers, during the step.
    Engine::step(0.016f);
    EXPECT_EQ(image->canvasRenderer().getMaterial(0), swap->replacement);
    EXPECT_EQ(image->canvasRenderer().texture(), image->mainTexture());
    auto own = Material::create(nullptr);
    image->setMaterial(own);
    EXPECT_EQ(image->material(), own);
    // Null doesn't leave the image without a material; it goes back to the shared default.
    image->setMaterial(nullptr);
    EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
}

TEST_F(GraphicTest, DefaultMaterialSurvivesAMissingShader) {
    // The registry is static state, so the test fills it again below before it asks for a default
    // material with a shader.
    Shader::clearRegistry();
    auto material = Graphic::defaultGraphicMaterial();
    ASSERT_NE(material, nullptr);
    Node& n = Node::create("g");
    Image* image = n.addComponent<Image>();
    Engine::step(0.016f);
    // Geometry doesn't depend on the shader: the plain quad with its four corners is still built.
    EXPECT_EQ(image->canvasRenderer().mesh()->vertexCount(), 4);
    Shader::resetRegistry();
    EXPECT_NE(Graphic::defaultGraphicMaterial()->shader(), nullptr);
}

TEST_F(GraphicTest, CrossFadeAdvancesOverFramesApartFromTheColour) {
    struct Row {
        const char* name;
        bool ignoreTimeScale;
        float timeScale;
        bool useAlpha;
        bool useRGB;
        // Expected renderer colour after each step of 0.25 seconds. The length of the list also
        // sets how many frames the row runs.
        std::vector<Color> afterEachFrame;
    };
    const Color white = Color::white();
    // Each row fades from white to clear over one second. At scale 1 a frame covers 0.25, giving
    // 0.75, then 0.5; at scale 0.5 it covers 0.125, giving 0.875, then 0.75. The fifth frame of
    // the first row checks that a finished fade holds its end value.
    const Row rows[] = {
        {"scaled time", false, 1, true, true, {{0.75f, 0.75f, 0.75f, 0.75f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"half time scale", false, 0.5f, true, true, {{0.875f, 0.875f, 0.875f, 0.875f}, {0.75f, 0.75f, 0.75f, 0.75f}}},
        {"unscaled ignores a paused clock", true, 0, true, true, {{0.75f, 0.75f, 0.75f, 0.75f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
        {"colour only", false, 1, false, true, {{0.75f, 0.75f, 0.75f, 1}, {0.5f, 0.5f, 0.5f, 1}}},
        {"alpha only", false, 1, true, false, {{1, 1, 1, 0.75f}, {1, 1, 1, 0.5f}}},
        {"neither", false, 1, false, false, {white, white}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The time scale is global, so it is put back to 1 at the end of every row.
        Time::setTimeScale(row.timeScale);
        Node& n = Node::create("g");
        Image* image = n.addComponent<Image>();
        image->crossFadeColor(Color::clear(), 1.0f, row.ignoreTimeScale, row.useAlpha, row.useRGB);
        for (size_t frame = 0; frame < row.afterEachFrame.size(); ++frame) {
            Engine::step(0.25f);
            Color c = image->canvasRenderer().color();
            Color want = row.afterEachFrame[frame];
            // Red stands for all three colour channels, since useRGB switches them together; alpha
            // has its own switch and its own check.
            EXPECT_NEAR(c.r, want.r, 1e-5f) << "frame " << frame;
            EXPECT_NEAR(c.a, want.a, 1e-5f) << "frame " << frame;
        }
        EXPECT_EQ(image->color(), white) << "the graphic's own colour is untouched";
        // Removes the node at once, so that later rows don't step this image as well.
        Object::destroyImmediate(&n);
        Time::setTimeScale(1);
    }
}

TEST_F(GraphicTest, CrossFadeOfDurationZeroOrOnAnInactiveGraphicIsImmediate) {
    Node& n = Node::create("g");
    Image* image = n.addComponent<Image>();
    // No frame is run in this test, so whatever the renderer shows was applied by the call itself.
    image->crossFadeAlpha(0.2f, 0.0f, true);
    EXPECT_FLOAT_EQ(image->canvasRenderer().alpha(), 0.2f);
    EXPECT_FALSE(image->isFading());
    n.setActive(false);
    image->crossFadeColor({0.5f, 0.5f, 0.5f, 1}, 3.0f, true, true);
    EXPECT_FLOAT_EQ(image->canvasRenderer().color().r, 0.5f);
    n.setActive(true);
    // Starts from alpha 1, which the immediate fade above has set. With no frame in between, alpha
    // is still 1 when the next call asks for 1.
    image->crossFadeAlpha(0.5f, 2.0f, true);
    EXPECT_TRUE(image->isFading());
    image->crossFadeAlpha(1.0f, 2.0f, true); // the alpha it has now
    EXPECT_FALSE(image->isFading()) << "a fade to the current colour stops the running one";
    EXPECT_FLOAT_EQ(image->canvasRenderer().alpha(), 1.0f);
    image->crossFadeAlpha(0.5f, 2.0f, true);
    image->setEnabled(false);
    EXPECT_FALSE(image->isFading()) << "disabling stops the fade";
}

TEST_F(GraphicTest, RectMaskClipsMaskableGraphicsAndMasksCountTheStencilDepth) {
    Node& outer = Node::create("outer");
    outer.addComponent<Canvas>();
    Node& masked = Node::create("masked", &outer);
    auto* mask = masked.addComponent<RectMask2D>();
    masked.transform().asRectTransform()->setSizeDelta({50, 40});
    masked.addComponent<Image>();
    masked.addComponent<Mask>();
    Node& inner = Node::create("inner", &masked);
    Image* image = inner.addComponent<Image>();
    inner.addComponent<Mask>();
    Engine::step(0.016f);
    // Equals the number of Mask components from the image's own node up to the canvas: one on
    // inner, one on masked. The RectMask2D adds no level, or the depth would be 3.
    EXPECT_EQ(image->stencilDepth(), 2);
    ASSERT_TRUE(image->canvasRenderer().hasRectClipping());
    EXPECT_EQ(image->canvasRenderer().clipRect().width, 50.0f);
    // Clipping is brought up to date by the frame, so each change to the mask is followed by a
    // step before the renderer is read.
    mask->setEnabled(false);
    Engine::step(0.016f);
    EXPECT_FALSE(image->canvasRenderer().hasRectClipping());
    // With the mask enabled again, only the maskable flag can keep the clip rectangle away.
    image->setMaskable(false);
    mask->setEnabled(true);
    Engine::step(0.016f);
    EXPECT_FALSE(image->canvasRenderer().hasRectClipping());
}

TEST_F(GraphicTest, AGraphicBelongsToTheNearestEnabledCanvas) {
    Node& root = Node::create("root");
    Canvas* rootCanvas = root.addComponent<Canvas>();
    Node& nested = Node::create("nested", &root);
    Canvas* nestedCanvas = nested.addComponent<Canvas>();
    Node& leaf = Node::create("leaf", &nested);
    Image* image = leaf.addComponent<Image>();
    EXPECT_EQ(image->canvas(), nestedCanvas);
    // No frame runs between these changes, so canvas() has to reflect them as soon as it is asked.
    nestedCanvas->setEnabled(false);
    EXPECT_EQ(image->canvas(), rootCanvas) << "a disabled canvas is passed over";
    root.setActive(false);
    EXPECT_EQ(image->canvas(), rootCanvas) << "inactive nodes keep their canvas";
    rootCanvas->setEnabled(false);
    EXPECT_EQ(image->canvas(), nullptr);
}

TEST_F(GraphicTest, CanvasRenderersKeepOneMeshAcrossRebuilds) {
    Node& n = Node::create("g");
    Image* image = n.addComponent<Image>();
    Engine::step(0.016f);
    // Taken after the first frame, when the renderer already has its mesh; a mesh leaked by a
    // later rebuild would raise the count.
    size_t live = Mesh::liveCount();
    for (int i = 0; i < 5; ++i) {
        // The alphas 0, 0.2, 0.4, 0.6 and 0.8 each differ from the one before, so every frame has
        // something to rebuild. With the first frame that makes 1 + 5 = 6 rebuilds.
        image->setColor({1, 1, 1, i / 5.0f});
        Engine::step(0.016f);
    }
    EXPECT_EQ(Mesh::liveCount(), live);
    EXPECT_EQ(image->geometryRebuildCount(), 6);
}

} // namespace
