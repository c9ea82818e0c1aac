/*
 * Checks how a mask parent renders its source image into a texture and how the elements below it
 * use that texture for drawing and ray casts. A change to the source or the parent raises the
 * parent's status; the late part of the frame, or a direct tryUpdateDirty call, works it off by
 * drawing the mask and handing it to the elements' materials. The cases follow this through the
 * status, the log of executed draws and the pixels. A rendering leaves the clear colour in the
 * mask here, so pixel values needed for ray casts are written after the frame.
 */
#include "components/respective_mask.h"

#include "assets/mask_shader_settings.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using Parent = RespectiveMaskParent;
using Element = RespectiveMaskElement;
using Status = Parent::MaterialDirtyStatus;
using Method = Parent::MaskBlitMethod;

// Both must be registered before an element asks for its variant. The second is the one expected
// for images with the default UI material.
constexpr std::string_view kSoftDefault = "Custom/UI/SoftMask(LocalTransform)/Default";
constexpr std::string_view kSoftUiDefault = "Custom/UI/SoftMask(LocalTransform)/UI/Default";

// A mask node "mask" (80 x 60 at the canvas centre) carrying the parent, its source image "src"
// (a child of 99.5 x 40.2 unless given) and two masked images "a" and "b" below the mask node, each
// with an element. The monochrome shader and the soft-mask variants are registered.
class RespectiveMaskTest : public enginetest::UiTest {
protected:
    // The shaders go in after the base has set up the engine and before any test builds its nodes,
    // so the first frame can already find them.
    void SetUp() override {
        UiTest::SetUp();
        monochrome = Shader::add(std::string(ExtendedComponentSettings::kMonochromeShaderName));
        softDefault = Shader::add(std::string(kSoftDefault));
        softUiDefault = Shader::add(std::string(kSoftUiDefault));
    }
    // The two hooks, the mix material and the shader registry outlive a fixture. Without these
    // resets the next test would inherit a replaced lookup, or a mix material made from this
    // test's shader.
    void TearDown() override {
        UiTest::TearDown();
        ExtendedComponentSettings::setSoftMaskReindicater(nullptr);
        ExtendedComponentSettings::setMonochromeFetcher(nullptr);
        Parent::resetMixMaterialForTesting();
        Shader::resetRegistry();
    }
    // Runs no frame, so a test starts with the parent still dirty and can change settings before
    // the first rendering. A second call moves the pointers to a new set of nodes, so a test that
    // loops destroys the old mask node first.
    void build(Vector2 sourceSize = {99.5f, 40.2f}) {
        maskNode = &rectNode("mask", {0, 0}, {80, 60}).node();
        source = &imageNode("src", maskNode, {0, 0}, sourceSize);
        parent = maskNode->addComponent<Parent>();
        parent->setSourceImage(source);
        a = &imageNode("a", maskNode, {-10, 0}, {20, 20});
        b = &imageNode("b", maskNode, {10, 0}, {20, 20});
        elementA = a->node().addComponent<Element>();
        elementB = b->node().addComponent<Element>();
    }
    static void frame() { Engine::step(1.0f / 60.0f); }
    // Clears the log first so that it holds this frame's commands alone, and returns a copy that a
    // later clear can't empty.
    static std::vector<ExecutedCommand> frameLog() {
        Graphics::clearExecutedLog();
        frame();
        return Graphics::executedLog();
    }
    // Every mask pixel's red value.
    void writeMask(float red) {
        // The mask must exist, so a frame has to run first. The next rendering clears it again, so
        // the values go in after the frame and before the ray cast. A failed ASSERT in here ends
        // only this helper, not the calling test.
        const std::shared_ptr<RenderTexture>& mask = parent->activingTexture();
        std::vector<Color> pixels(static_cast<size_t>(mask->width()) * mask->height(), Color(red, 0, 0, 1));
        ASSERT_TRUE(mask->setPixels(pixels));
    }

public: // the table cases below reach these through the fixture
    std::shared_ptr<Shader> monochrome, softDefault, softUiDefault;
    Node* maskNode = nullptr;
    Image* source = nullptr;
    Parent* parent = nullptr;
    Image* a = nullptr;
    Image* b = nullptr;
    Element* elementA = nullptr;
    Element* elementB = nullptr;
};

// The statuses rise from Updated through TransformDirty to GraphicDirty. Each change meets a
// parent at rest and is read before the next frame, so the status shows the effect of that change
// alone.
TEST_F(RespectiveMaskTest, StatusRisesWithEachChangeAndIsWorkedOffInTheLateFrame) {
    build();
    EXPECT_EQ(parent->materialStatus(), Status::GraphicDirty) << "woken";
    frame();
    ASSERT_EQ(parent->materialStatus(), Status::Updated);
    ASSERT_NE(parent->activingTexture(), nullptr);

    struct Case {
        const char* what;
        std::function<void(RespectiveMaskTest&)> change;
        Status expected;
    };
    // The order of the cases matters: "same blit method" expects no change only because the case
    // before it has set Direct, and "no custom output" takes away the texture set just before.
    const Case cases[] = {
        {"source vertices", [](RespectiveMaskTest& t) { t.source->setVerticesDirty(); }, Status::GraphicDirty},
        {"source layout", [](RespectiveMaskTest& t) { t.source->setLayoutDirty(); }, Status::GraphicDirty},
        {"source material", [](RespectiveMaskTest& t) { t.source->setMaterialDirty(); }, Status::GraphicDirty},
        {"own size", [](RespectiveMaskTest& t) { t.maskNode->transform().asRectTransform()->setSizeDelta({90, 70}); },
         Status::TransformDirty},
        {"animation write", [](RespectiveMaskTest& t) { t.maskNode->announceAnimatedProperties(); },
         Status::GraphicDirty},
        {"blit method", [](RespectiveMaskTest& t) { t.parent->setBlitCacheLevel(Method::Direct); },
         Status::GraphicDirty},
        {"same blit method", [](RespectiveMaskTest& t) { t.parent->setBlitCacheLevel(Method::Direct); },
         Status::Updated},
        {"threshold", [](RespectiveMaskTest& t) { t.parent->setAlphaHitTestMinimumThreshold(0.25f); },
         Status::GraphicDirty},
        {"custom output",
         [](RespectiveMaskTest& t) { t.parent->setCustomMaskOutput(RenderTexture::create({.width = 4, .height = 4})); },
         Status::GraphicDirty},
        {"no custom output", [](RespectiveMaskTest& t) { t.parent->setCustomMaskOutput(nullptr); }, Status::GraphicDirty},
        {"lowered by clearDirtyTo",
         [](RespectiveMaskTest& t) {
             // GraphicDirty is lowered one level to TransformDirty, and the request for Updated,
             // being lower still, leaves it there.
             t.parent->setDirtyTo(Status::GraphicDirty);
             t.parent->clearDirtyTo(Status::TransformDirty);
             t.parent->setDirtyTo(Status::Updated); // never lowers
         },
         Status::TransformDirty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        EXPECT_EQ(parent->materialStatus(), c.expected);
        frame();
        EXPECT_EQ(parent->materialStatus(), Status::Updated);
    }

    // A moved source: the matrix step notices; a masked source asks for a new rendering.
    struct Move {
        // A plain source keeps its pixels when it moves, so only the matrix has to follow. A
        // masked source comes to lie under another part of the outer mask, so its pixels change as
        // well.
        bool masked;
        Status expected;
    };
    for (const Move m : {Move{false, Status::TransformDirty}, Move{true, Status::GraphicDirty}}) {
        SCOPED_TRACE(m.masked ? "masked source" : "plain source");
        if (m.masked) {
            // This parent sits on the canvas node, above the mask node, so the element added to
            // the source finds it instead of the parent whose source it is. The frame settles the
            // new setup before the move.
            canvasNode().addComponent<Parent>()->setSourceImage(&imageNode("outer", nullptr, {0, 0}, {300, 300}));
            source->node().addComponent<Element>();
            frame();
        }
        // The two rounds use different positions, 3 and 7, because an unchanged position would
        // give the same matrix and no status.
        source->node().transform().asRectTransform()->setAnchoredPosition({m.masked ? 7.0f : 3.0f, 0});
        // Called by hand, since a whole frame would also work the status off before it could be
        // read.
        parent->checkTransformDirty();
        EXPECT_EQ(parent->materialStatus(), m.expected);
        parent->tryUpdateDirty();
        EXPECT_EQ(parent->materialStatus(), Status::Updated);
        parent->checkTransformDirty();
        EXPECT_EQ(parent->materialStatus(), Status::Updated) << "the same matrix: nothing to do";
    }
}

TEST_F(RespectiveMaskTest, MaskSizeFormatAndElementMaterialsFollowTheSourceAndThreshold) {
    build();
    frame();
    // A copy rather than a reference: the parent replaces this texture below, and the old one must
    // still be there to be asked whether it is alive.
    const std::shared_ptr<RenderTexture> mask = parent->activingTexture();
    ASSERT_NE(mask, nullptr);
    // Sizes are rounded up to whole pixels: 99.5 becomes 100 and 40.2 becomes 41. Without a
    // hit-test threshold one channel is enough.
    EXPECT_EQ(mask->width(), 100);
    EXPECT_EQ(mask->height(), 41);
    EXPECT_EQ(mask->graphicsFormat(), GraphicsFormat::R8_UNorm);
    EXPECT_EQ(mask->depth(), 0);

    const std::shared_ptr<Material> material = a->canvasRenderer().getMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, elementA->expectedMaterial());
    EXPECT_EQ(material->shader(), softUiDefault) << "the variant of the base shader";
    EXPECT_TRUE(material->isKeywordEnabled(Parent::kElementKeyword));
    EXPECT_EQ(material->getTexture("_MaskTex"), mask);
    // Selects red, the one channel that R8 stores.
    EXPECT_EQ(material->getVector("_MaskChannel"), Vector4(1, 0, 0, 0));
    // The matrix maps root-canvas points over the source rectangle onto the unit square.
    const Matrix4x4 matrix = material->getMatrix("_MaskUnexposedMatrix");
    // The source is centred, with half sizes of 49.75 and 20.1. Its lower left corner therefore
    // maps to (0, 0) and its upper right corner to (1, 1).
    EXPECT_EQ(matrix, parent->lastMaterialMatrix());
    const Vector3 low = matrix.multiplyPoint(Vector3(-49.75f, -20.1f, 0));
    const Vector3 high = matrix.multiplyPoint(Vector3(49.75f, 20.1f, 0));
    EXPECT_NEAR(low.x, 0, 1e-5);
    EXPECT_NEAR(low.y, 0, 1e-5);
    EXPECT_NEAR(high.x, 1, 1e-5);
    EXPECT_NEAR(high.y, 1, 1e-5);
    EXPECT_NE(b->canvasRenderer().getMaterial(0), material) << "one material per element";

    // A threshold in use needs a second channel, so the texture can't be kept. Each element has to
    // get a new material as well, or it would go on sampling a destroyed texture.
    parent->setAlphaHitTestMinimumThreshold(0.5f);
    frame();
    ASSERT_NE(parent->activingTexture(), nullptr);
    EXPECT_EQ(parent->activingTexture()->graphicsFormat(), GraphicsFormat::R8G8_UNorm);
    EXPECT_FALSE(mask->isAlive()) << "the own texture of the old format is destroyed";
    EXPECT_EQ(a->canvasRenderer().getMaterial(0)->getTexture("_MaskTex"), parent->activingTexture());
    EXPECT_FALSE(material->isAlive()) << "an element keeps only its last material";
}

// In Auto the shader's name decides: "Custom/UI/Sprite" is drawn through its own material, but the
// bare "Custom/UI/" has nothing after the prefix and is drawn directly, like the default. Direct
// and SourceMaterial overrule the name.
TEST_F(RespectiveMaskTest, SourceIsDrawnDirectlyOrThroughItsOwnMaterialByMethodAndShader) {
    auto customSource = Material::create(Shader::add("Custom/UI/Sprite"));
    auto notQuiteCustom = Material::create(Shader::add("Custom/UI/"));
    struct Case {
        Method method;
        std::shared_ptr<Material> sourceMaterial; // null: the default UI material
        bool throughSource;
    };
    const Case cases[] = {
        {Method::Auto, nullptr, false},        {Method::Auto, customSource, true},
        {Method::Auto, notQuiteCustom, false}, {Method::Direct, customSource, false},
        {Method::SourceMaterial, nullptr, true},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " +
                     (c.sourceMaterial ? c.sourceMaterial->shader()->name() : std::string("default")));
        source->setMaterial(c.sourceMaterial);
        parent->setBlitCacheLevel(c.method);
        parent->setDirtyTo(Status::GraphicDirty);
        frame();
        const std::shared_ptr<RenderTexture> mask = parent->activingTexture();
        ASSERT_NE(mask, nullptr);
        // White marks the textures, so that a black pixel later on proves a clear.
        mask->clearPixels(Color::white());
        // The two differ only when the parent has made a cached texture, so the cast to a render
        // texture holds.
        if (parent->sourceTexture() != source->mainTexture())
            std::static_pointer_cast<RenderTexture>(parent->sourceTexture())->clearPixels(Color::white());
        const std::vector<ExecutedCommand> log = frameLog(); // nothing changed: nothing drawn
        EXPECT_TRUE(log.empty());
        parent->setDirtyTo(Status::GraphicDirty);
        Graphics::clearExecutedLog();
        // Worked off by hand, outside a frame, so that the log holds the draws of this update
        // alone.
        parent->tryUpdateDirty();
        const std::vector<ExecutedCommand>& drawn = Graphics::executedLog();
        EXPECT_EQ(mask->pixel(0, 0), Color(0, 0, 0, 1)) << "cleared to transparent black (one channel)";
        if (c.throughSource) {
            // The source is first drawn with its own material into a cached texture of its own
            // size, and that texture is then drawn into the mask. The second draw uses a separate
            // material with the restore keyword, so the keyword never reaches the mix material
            // shared by direct draws.
            ASSERT_EQ(drawn.size(), 2u);
            const auto cached = std::dynamic_pointer_cast<RenderTexture>(parent->sourceTexture());
            ASSERT_NE(cached, nullptr);
            EXPECT_EQ(drawn[0].target, cached);
            EXPECT_EQ(drawn[0].command.material, source->materialForRendering());
            EXPECT_EQ(drawn[0].command.mesh, parent->maskerMesh());
            EXPECT_EQ(cached->pixel(0, 0), Color(0, 0, 0, 0));
            EXPECT_EQ(cached->width(), 100);
            EXPECT_EQ(cached->depth(), 16);
            EXPECT_TRUE(cached->useMipMap());
            EXPECT_EQ(drawn[1].target, mask);
            const std::shared_ptr<Material>& restore = drawn[1].command.material;
            ASSERT_NE(restore, nullptr);
            EXPECT_NE(restore, Parent::InstanceMixMaterial());
            EXPECT_TRUE(restore->isKeywordEnabled(Parent::kRestoreKeyword));
            EXPECT_EQ(restore->getVector("_RestoreBack"), Vector4(0, 0, 0, 0));
            EXPECT_EQ(drawn[1].command.properties->getTexture("_MainTex"), cached);
        } else {
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].target, mask);
            EXPECT_EQ(drawn[0].command.material, Parent::InstanceMixMaterial());
            EXPECT_EQ(drawn[0].command.mesh, parent->maskerMesh());
            ASSERT_TRUE(drawn[0].command.properties.has_value());
            // The source's rectangle about its centre: half of 99.5 and half of 40.2 each way.
            EXPECT_EQ(drawn[0].command.properties->getVector("_ClipRect"), Vector4(-49.75f, -20.1f, 49.75f, 20.1f));
            EXPECT_EQ(drawn[0].command.properties->getTexture("_MainTex"), source->mainTexture());
            EXPECT_EQ(parent->sourceTexture(), source->mainTexture()) << "no cached source texture";
        }
    }
    // The restore copy is made once.
    std::shared_ptr<Material> restore;
    // Two draws are expected because the last case has left the method at SourceMaterial. Both
    // passes force a rendering, and the second must use the restore material of the first.
    for (int i = 0; i < 2; ++i) {
        parent->setDirtyTo(Status::GraphicDirty);
        Graphics::clearExecutedLog();
        parent->tryUpdateDirty();
        ASSERT_EQ(Graphics::executedLog().size(), 2u);
        if (i == 0)
            restore = Graphics::executedLog()[1].command.material;
        else
            EXPECT_EQ(Graphics::executedLog()[1].command.material, restore);
    }
    // One mix material serves all parents, so values for a single draw travel in that command's
    // properties. Its own _ClipRect is therefore still (0, 0, 1, 1), although the direct draws
    // were clipped to the source's rectangle.
    const std::shared_ptr<Material> mix = Parent::InstanceMixMaterial();
    EXPECT_EQ(mix->shader(), monochrome);
    EXPECT_EQ(mix->getVector("_MonoChannel"), Vector4(0, 0, 0, 1));
    EXPECT_EQ(mix->getVector("_Mono"), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(mix->getVector("_ClipRect"), Vector4(0, 0, 1, 1));
    EXPECT_EQ(mix->getFloat("_SrcBlend"), 1.0f);
    EXPECT_EQ(mix->getFloat("_DstBlend"), 0.0f);
}

// Elements fall back to the image's own material when there is no mask to sample or no shader
// variant to sample it with, and neither counts as an error. In the last case the mask does exist
// and only the variant is lacking.
TEST_F(RespectiveMaskTest, WithoutAMaskElementsKeepTheirBaseMaterials) {
    struct Case {
        const char* what;
        Vector2 size;
        bool mixShader;
        bool variant;
    };
    // The mix material is made once per process: the case without its shader comes first.
    const Case cases[] = {
        {"no mix shader", {50, 40}, false, true},
        {"zero width", {0, 40}, true, true},
        {"zero height", {50, 0}, true, true},
        {"no variant", {50, 40}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.mixShader)
            ExtendedComponentSettings::setMonochromeFetcher([] { return nullptr; });
        if (!c.variant)
            ExtendedComponentSettings::setSoftMaskReindicater([](const std::shared_ptr<Shader>&) { return nullptr; });
        build(c.size);
        LogCapture log;
        frame();
        frame();
        EXPECT_EQ(a->canvasRenderer().getMaterial(0), a->material());
        EXPECT_EQ(elementA->expectedMaterial(), nullptr);
        EXPECT_EQ(parent->activingTexture() != nullptr, c.mixShader && c.size.x > 0 && c.size.y > 0);
        EXPECT_EQ(log.count(LogLevel::Error), 0u);
        if (!c.mixShader) {
            EXPECT_EQ(parent->materialStatus(), Status::GraphicDirty) << "tried again";
            // Clearing the hook brings back the usual lookup, which finds the shader registered in
            // SetUp. The failed attempt left the parent dirty, so one frame is enough and nothing
            // has to be marked.
            ExtendedComponentSettings::setMonochromeFetcher(nullptr); // the shader is there now
            frame();
            EXPECT_NE(parent->activingTexture(), nullptr);
            EXPECT_EQ(a->canvasRenderer().getMaterial(0)->shader(), softUiDefault);
        }
        ExtendedComponentSettings::setSoftMaskReindicater(nullptr);
        // The images go with their mask node, and the frame lets the destruction finish before the
        // next case builds under the same canvas.
        Object::destroy(maskNode);
        frame();
    }
}

// A source masked by its own mask would feed the mask back into itself, so the search passes over
// a parent whose source is the element's own graphic.
TEST_F(RespectiveMaskTest, TheElementOnTheSourceNodeIsNeitherMaskedNorTold) {
    build();
    Element* own = source->node().addComponent<Element>();
    frame();
    EXPECT_EQ(Element::FindDirectParent(*own, *own), nullptr) << "its parent's source is its own graphic";
    EXPECT_EQ(source->canvasRenderer().getMaterial(0), source->material());
    EXPECT_EQ(Element::FindDirectParent(*elementA, *elementA), parent);
    EXPECT_FALSE(a->isMaterialDirty());
    source->setVerticesDirty();
    // The queue is worked off first, so that a material found dirty afterwards was marked by the
    // parent's check.
    Graphic::rebuildQueued();
    parent->checkingForUpdate();
    EXPECT_TRUE(a->isMaterialDirty()) << "told";
    EXPECT_FALSE(source->isMaterialDirty()) << "not told";

    // An outer parent is found past the inner one.
    Parent* outer = canvasNode().addComponent<Parent>();
    // The outer parent has no source image yet and is found all the same.
    EXPECT_EQ(Element::FindDirectParent(*own, *own), outer);
}

// The source is hidden through its canvas renderer's alpha, so it stays active and can still be
// drawn into the mask. The flag acts at once, without a frame.
TEST_F(RespectiveMaskTest, AHiddenSourceIsFadedOutAndAReplacedOneRestored) {
    build();
    frame();
    EXPECT_EQ(source->canvasRenderer().alpha(), 0.0f);
    parent->setShowMaskGraphic(true);
    EXPECT_EQ(source->canvasRenderer().alpha(), 1.0f);
    parent->setShowMaskGraphic(false);
    EXPECT_EQ(source->canvasRenderer().alpha(), 0.0f);
    Image& other = imageNode("other", nullptr, {0, 0}, {30, 30});
    // The parent has to undo what it did to the old source. Otherwise that image would stay
    // invisible and go on dirtying a mask it no longer belongs to.
    parent->setSourceImage(&other);
    EXPECT_EQ(source->canvasRenderer().alpha(), 1.0f) << "the old source restored";
    EXPECT_EQ(other.canvasRenderer().alpha(), 0.0f);
    const size_t before = source->dirtyCallbackCount();
    EXPECT_EQ(before, 0u) << "the old source's listeners removed";
    // Three listeners, in line with the vertex, layout and material changes that raise the status.
    EXPECT_EQ(other.dirtyCallbackCount(), 3u);
    Object::destroy(&parent->node());
    frame();
    EXPECT_EQ(other.dirtyCallbackCount(), 0u) << "a destroyed parent listens no more";
}

TEST_F(RespectiveMaskTest, RaycastsPassOrFailByTheMaskAtTheThreshold) {
    build({100, 40});
    const Vector2 inside = screen({10, 5});
    struct Case {
        float threshold;
        float maskRed;
        bool hit;
    };
    // The mask is asked only for thresholds above 0 and up to 1, so 0 and 1.5 pass even over a
    // black mask. Within that range the value must reach the threshold: 0.6 passes 0.5, 0.4
    // doesn't, and 1.0 over 1.0 passes, so equality counts.
    const Case cases[] = {
        {0.0f, 0.0f, true}, {1.5f, 0.0f, true}, {0.5f, 0.6f, true}, {0.5f, 0.4f, false}, {1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " over " + std::to_string(c.maskRed));
        parent->setAlphaHitTestMinimumThreshold(c.threshold);
        parent->setDirtyTo(Status::GraphicDirty);
        frame();
        writeMask(c.maskRed);
        EXPECT_EQ(elementA->isRaycastLocationValid(inside, nullptr), c.hit);
    }

    // One read-back per rendering, with the active target restored.
    parent->setAlphaHitTestMinimumThreshold(0.5f);
    parent->setDirtyTo(Status::GraphicDirty);
    frame();
    writeMask(1.0f);
    auto elsewhere = RenderTexture::create({.width = 2, .height = 2});
    // Reading the mask back needs it as the active target for a moment. If the former target
    // weren't put back, later drawing would go into the mask.
    RenderTexture::setActive(elsewhere);
    EXPECT_TRUE(elementA->isRaycastLocationValid(inside, nullptr));
    EXPECT_EQ(RenderTexture::active(), elsewhere);
    RenderTexture::setActive(nullptr);
    ASSERT_NE(parent->alphaHitTexture(), nullptr);
    EXPECT_EQ(parent->alphaHitTexture()->width(), 100);
    writeMask(0.0f);
    EXPECT_TRUE(elementA->isRaycastLocationValid(inside, nullptr)) << "not read again before a new rendering";
    // No frame follows this change: the ray cast brings the mask up to date before it answers.
    // That rendering clears red to 0, which is below the threshold of 0.5.
    source->setVerticesDirty();
    EXPECT_FALSE(elementA->isRaycastLocationValid(inside, nullptr)) << "rendered (cleared) and read again";

    // A point that cannot be mapped onto the source (its plane behind the pointer's ray) passes.
    source->node().transform().setLocalPosition({0, 0, -500});
    frame();
    EXPECT_TRUE(elementA->isRaycastLocationValid(inside, nullptr));

    // A parent switched off by its own flag lets everything pass; no parent: a hit.
    source->node().transform().setLocalPosition({0, 0, 0});
    // The mask holds 0, so a miss below shows that the point is mapped and tested again.
    frame();
    EXPECT_FALSE(elementA->isRaycastLocationValid(inside, nullptr)) << "mapped again";
    // The black mask would still reject this point, so the hit can only come from passing over the
    // inactive parent.
    maskNode->setActive(false);
    EXPECT_TRUE(elementA->isRaycastLocationValid(inside, nullptr));
    Image& free = imageNode("free", nullptr, {0, 0}, {10, 10});
    EXPECT_TRUE(free.node().addComponent<Element>()->isRaycastLocationValid(inside, nullptr));
}

TEST_F(RespectiveMaskTest, ACustomOutputIsTheMaskAndOutlivesTheParent) {
    build();
    frame();
    const std::shared_ptr<RenderTexture> own = parent->activingTexture();
    auto output = RenderTexture::create({.width = 64, .height = 32});
    parent->setCustomMaskOutput(output);
    // An own texture would now need two channels, while a given output is used with the size and
    // format it has.
    parent->setAlphaHitTestMinimumThreshold(0.5f);
    frame();
    EXPECT_EQ(parent->activingTexture(), output);
    EXPECT_FALSE(own->isAlive()) << "the own texture is destroyed";
    EXPECT_EQ(a->canvasRenderer().getMaterial(0)->getTexture("_MaskTex"), output);
    EXPECT_EQ(parent->materialStatus(), Status::Updated) << "rendered once, not every frame";
    // If an output of another format counted as outdated, it would be drawn again in every frame;
    // an empty log rules that out.
    Graphics::clearExecutedLog();
    frame();
    EXPECT_TRUE(Graphics::executedLog().empty());
    // The CPU copy follows the output's size.
    writeMask(1.0f);
    // The ray cast is what causes the read-back, so it has to come before the width of the CPU
    // copy is checked.
    EXPECT_TRUE(elementA->isRaycastLocationValid(screen({0, 0}), nullptr));
    EXPECT_EQ(parent->alphaHitTexture()->width(), 64);
    output->setSize(16, 8);
    // The mark brings a new rendering and with it a new read-back, which takes the CPU copy from
    // 64 to 16 pixels wide.
    parent->setDirtyTo(Status::GraphicDirty);
    frame();
    writeMask(1.0f);
    EXPECT_TRUE(elementA->isRaycastLocationValid(screen({0, 0}), nullptr));
    EXPECT_EQ(parent->alphaHitTexture()->width(), 16);

    Object::destroy(&parent->node());
    frame();
    EXPECT_TRUE(output->isAlive()) << "let go, never destroyed";
}

// Into a custom output, the source drawn through its own material goes first into a cached texture
// of the source's size, made again when that size changes.
TEST_F(RespectiveMaskTest, TheCachedSourceFollowsTheSourceSizeWithACustomOutput) {
    // The output's 64 x 32 matches neither source size, so a cached texture sized after the output
    // would show. The source's sizes round up: 99.5 x 40.2 gives 100 x 41, and 30.2 x 10 gives 31
    // x 10.
    build();
    parent->setCustomMaskOutput(RenderTexture::create({.width = 64, .height = 32}));
    parent->setBlitCacheLevel(Method::SourceMaterial);
    frame();
    auto cached = std::dynamic_pointer_cast<RenderTexture>(parent->sourceTexture());
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->width(), 100);
    EXPECT_EQ(cached->height(), 41);
    source->rectTransform().setSizeDelta({30.2f, 10});
    frame();
    // Fetched again, because the earlier pointer still refers to the texture of the old size.
    cached = std::dynamic_pointer_cast<RenderTexture>(parent->sourceTexture());
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->width(), 31);
    EXPECT_EQ(cached->height(), 10);
}

TEST_F(RespectiveMaskTest, AMissingMaskAtRestIsReportedWithTheStackTrace) {
    build();
    parent->clearDirtyTo(Status::Updated); // as if the work were done, without a mask
    LogCapture log;
    // At Updated there is nothing to work off, so without a texture the call can only report the
    // failure and return false.
    EXPECT_FALSE(parent->tryUpdateDirty());
    ASSERT_EQ(log.count(LogLevel::Error, "m_maskingTextrue not prepared "), 1u);
    EXPECT_EQ(log.entries()[0].context.get(), parent);
    // The closing mark comes after the stack trace, whose own text varies and isn't compared.
    EXPECT_EQ(log.entries()[0].message.back(), '!');
    // The next late-frame callback finds the source without a mask and starts over: the mask is made.
    parent->lateUpdate();
    EXPECT_NE(parent->activingTexture(), nullptr);
    EXPECT_EQ(parent->materialStatus(), Status::Updated);
}

TEST_F(RespectiveMaskTest, ElementsAreAddedBelowButNotOnTheSourceOrWherePresent) {
    build();
    Image& c = imageNode("c", maskNode, {0, 20}, {5, 5});
    Image& skipped = imageNode("skipped", maskNode, {0, -20}, {5, 5});
    // The filter is asked per renderer, and false leaves that node out. The source is left out
    // without the filter's help, and image a keeps its single element, so nodes that are already
    // equipped don't get a second one.
    parent->applyElementComponentForChildren(
        [&](CanvasRenderer& renderer) { return &renderer.node() != &skipped.node(); });
    EXPECT_NE(c.node().getComponent<Element>(), nullptr);
    EXPECT_EQ(skipped.node().getComponent<Element>(), nullptr);
    EXPECT_EQ(source->node().getComponent<Element>(), nullptr);
    EXPECT_EQ(a->node().getComponents<Element>().size(), 1u);
}

TEST_F(RespectiveMaskTest, LiveObjectsStayFlatWhileTheSourceChangesEveryFrame) {
    build();
    for (int i = 0; i < 10; ++i)
        frame();
    const size_t materials = Material::liveCount(), meshes = Mesh::liveCount(), textures = RenderTexture::liveCount();
    for (int i = 0; i < 1000; ++i) {
        // Two alphas take turns, so that each frame brings a real change and the mask is rendered
        // again.
        source->setColor(Color(1, 1, 1, (i % 2) ? 0.5f : 0.75f));
        // Logged commands hold shared pointers to their materials, so an uncleared log would grow
        // over 1000 frames and keep old materials in memory.
        Graphics::clearExecutedLog();
        frame();
    }
    EXPECT_EQ(Material::liveCount(), materials);
    EXPECT_EQ(Mesh::liveCount(), meshes);
    EXPECT_EQ(RenderTexture::liveCount(), textures);
    // However often the element's material was replaced, the image must end up with the current
    // one, and that one must still be alive.
    EXPECT_EQ(a->canvasRenderer().getMaterial(0), elementA->expectedMaterial());
    EXPECT_TRUE(elementA->expectedMaterial()->isAlive());
}

} // namespace
