/*
 * Exercises components that alter or watch the materials and colours of graphics and renderers.
 * Rules write named values either into a renderer's property blocks or into a private copy of a
 * graphic's material; other components copy one graphic's look to others, raise events on changes,
 * or cycle a trail through a list of materials. The ones that follow a graphic hang on its dirty
 * callbacks, whose own behaviour is checked first. Callbacks act inside the setter, while starts,
 * rule writes and deferred destruction need Engine::step(), so whether a check comes before or
 * after a step is part of what it proves.
 */
#include "components/graphic_synchronizers.h"
#include "components/material_frames_for_trail_renderer.h"
#include "components/material_modifiers.h"

#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace engine;
using Rule = MaterialModifyRule;
using Mode = Rule::ValueSpecifyMode;

// Builds a rule that writes one of the rule set's own numbers to the named property. Index 0 reads
// m_row0x, as the renderer test shows by setting it, and slot picks the material on a renderer.
Rule::ModifyRule valueRule(std::string name, int index, int slot = 0) {
    return Rule::ModifyRule(std::move(name), Rule::FilterSpecification{slot, nullptr},
                            Rule::ValueSpecification{Mode::ValueRowColumn, index});
}

class MaterialModifiersTest : public enginetest::UiTest {};

TEST_F(MaterialModifiersTest, GraphicDirtyListenersSeeEveryMarkOverASnapshot) {
    Image& image = imageNode("i", nullptr, {0, 0}, {10, 10});
    std::vector<std::string> seen;
    // Declared before the first listener because that listener captures it by reference; the real
    // id is filled in only when the second one is registered.
    Graphic::DirtyCallbackId second = 0;
    const auto first = image.registerDirtyCallback(Graphic::DirtyKind::Vertices, [&] {
        seen.push_back("first");
        // The list changes while it is being walked. A listener removed now must not be called any
        // more, and one added now must wait for the next mark.
        image.unregisterDirtyCallback(second);
        image.registerDirtyCallback(Graphic::DirtyKind::Vertices, [&] { seen.push_back("added"); });
    });
    second = image.registerDirtyCallback(Graphic::DirtyKind::Vertices, [&] { seen.push_back("second"); });
    image.registerDirtyCallback(Graphic::DirtyKind::Layout, [&] { seen.push_back("layout"); });
    image.registerDirtyCallback(Graphic::DirtyKind::Material, [&] { seen.push_back("material"); });
    image.setVerticesDirty();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"})) << "removed during the call: not called";
    seen.clear();
    // The first listener would register another "added" at each mark, so it is removed before the
    // remaining marks are counted.
    image.unregisterDirtyCallback(first);
    image.setVerticesDirty(); // already dirty: still told
    image.setLayoutDirty();
    image.setMaterialDirty();
    EXPECT_EQ(seen, (std::vector<std::string>{"added", "layout", "material"}));
    seen.clear();
    // The list was cleared just before, so the check below covers the disabling itself as well as
    // the mark that follows it.
    image.setEnabled(false);
    image.setAllDirty();
    EXPECT_TRUE(seen.empty()) << "an inactive graphic tells nobody";
    image.unregisterDirtyCallback(12345); // unknown: nothing
}

TEST_F(MaterialModifiersTest, RendererModifierWritesBlocksFromThePool) {
    Node& node = Node::create("r");
    auto* renderer = node.addComponent<MeshRenderer>();
    auto shader = std::make_shared<Shader>("S", 1, true);
    // Two slots are used so that a rule for slot 1 can be told apart from one that writes to the
    // first slot.
    renderer->setSharedMaterials({Material::create(shader), Material::create(shader)});
    auto* modifier = node.addComponent<MaterialModiferForRenderer>();
    modifier->m_modifyRule.appendModifyRule(valueRule("_A", 0, 1));
    modifier->m_modifyRule.m_row0x = 3;
    // m_row0x is a plain field, so writing it leaves no trace; the rule has to be marked for the
    // next frame to apply the value.
    modifier->operateRule().setAllDirty();
    MaterialPropertyBlock block;
    block.setFloat("_Other", 7); // already in the slot's block: kept beside the rule's value
    renderer->setPropertyBlock(&block, 1);
    Engine::step(0.1f);
    ASSERT_TRUE(renderer->getPropertyBlock(block, 1));
    EXPECT_EQ(block.getFloat("_A"), 3.0f);
    EXPECT_EQ(block.getFloat("_Other"), 7.0f);
    // The value lives in the renderer's block for that slot. A write to the material itself would
    // change every renderer that shares it.
    EXPECT_FALSE(renderer->sharedMaterials()[1]->hasProperty("_A")) << "shared materials untouched";
    // The pool is static and may hold blocks from earlier tests, so only a lower bound is checked
    // here; the exact number serves as the baseline for the reuse check.
    const size_t pooled = MaterialModiferForRenderer::pooledBlockCount();
    EXPECT_GE(pooled, 1u);

    modifier->m_modifyRule.m_row0x = 4; // an animation write
    Engine::step(0.1f);
    renderer->getPropertyBlock(block, 1);
    EXPECT_EQ(block.getFloat("_A"), 3.0f) << "not marked: not written";
    node.announceAnimatedProperties();
    Engine::step(0.1f);
    renderer->getPropertyBlock(block, 1);
    EXPECT_EQ(block.getFloat("_A"), 4.0f);
    EXPECT_EQ(MaterialModiferForRenderer::pooledBlockCount(), pooled) << "blocks reused";

    Node& bare = Node::create("bare"); // no renderer: nothing happens
    // The always-dirty flag makes the modifier try to write in the frame, so the missing renderer
    // is really met and not skipped for lack of a change.
    bare.addComponent<MaterialModiferForRenderer>()->m_alwaysValueDirty = true;
    Engine::step(0.1f);
}

class GraphicModifierTest : public MaterialModifiersTest {
protected:
    void SetUp() override {
        MaterialModifiersTest::SetUp();
        image = &imageNode("i", nullptr, {0, 0}, {10, 10});
        shaderA = std::make_shared<Shader>("A", 1, true);
        base = Material::create(shaderA);
        // A property that no rule touches, there to show that the private copy takes over the base
        // material's other values.
        base->setFloat("_Keep", 9);
        image->setMaterial(base);
        modifier = image->node().addComponent<MaterialModiferForGraphic>();
    }
    Image* image = nullptr;
    std::shared_ptr<Shader> shaderA;
    std::shared_ptr<Material> base;
    MaterialModiferForGraphic* modifier = nullptr;
};

TEST_F(GraphicModifierTest, BaseWithoutRulesAndOnePrivateCopyWithRules) {
    EXPECT_EQ(image->materialForRendering(), base);
    const size_t live = Material::liveCount();
    modifier->m_modifyRule.appendModifyRule(valueRule("_V", 5));
    modifier->operateRule().setAllDirty();
    auto copy = image->materialForRendering();
    ASSERT_NE(copy, base);
    // Nothing in the test sets value 5, so the 1 read here is its default.
    EXPECT_EQ(copy->getFloat("_V"), 1.0f);
    EXPECT_EQ(copy->getFloat("_Keep"), 9.0f);
    EXPECT_EQ(copy->shader(), shaderA);
    EXPECT_EQ(image->materialForRendering(), copy) << "the copy is kept";
    // The second request returned the same object and only one more material is alive, so asking
    // again does not create another copy.
    EXPECT_EQ(Material::liveCount(), live + 1);

    // A base with another shader cannot be served by the existing copy, so a new one is made from
    // it and the old one is given up.
    auto other = Material::create(std::make_shared<Shader>("B", 1, true));
    auto replaced = modifier->getModifiedMaterial(other);
    EXPECT_NE(replaced, copy);
    EXPECT_EQ(replaced->shader(), other->shader());
    Engine::step(0.1f); // the old copy is destroyed at the end of the frame
    // The test still holds a shared pointer to the copy, so isAlive() reports that the material
    // was destroyed, not that its last reference went away.
    EXPECT_FALSE(copy->isAlive());

    // A disabled modifier passes the base straight through, even though its rule is still in the
    // list.
    modifier->setEnabled(false);
    EXPECT_EQ(modifier->getModifiedMaterial(base), base);
}

// A rule value marked directly, or by an animation write (which the UI layer also handles at once),
// redraws the material one frame later, once.
TEST_F(GraphicModifierTest, MarkedChangesRedrawTheMaterialOneFrameLater) {
    modifier->m_modifyRule.appendModifyRule(valueRule("_V", 0));
    // Uses up the marks left by the set-up and the new rule, so that the counter registered next
    // sees only those made on purpose.
    Engine::step(0.1f);
    int marks = 0;
    image->registerDirtyCallback(Graphic::DirtyKind::Material, [&] { ++marks; });
    const struct {
        const char* name;
        std::function<void()> mark;
    } markings[] = {{"the rule's mark", [&] { modifier->operateRule().markValueDirty(); }},
                    {"an animation write", [&] { image->node().announceAnimatedProperties(); }}};
    for (size_t i = 0; i < std::size(markings); ++i) {
        SCOPED_TRACE(markings[i].name);
        marks = 0;
        markings[i].mark();
        // An animation write may already mark the material through the UI layer. The count right
        // after the mark is therefore the starting point, and exactly one more is expected a frame
        // later.
        const int atOnce = marks;
        if (i == 0)
            EXPECT_EQ(atOnce, 0) << "the rule's own mark waits for the frame";
        Engine::step(0.1f);
        EXPECT_EQ(marks, atOnce + 1);
        Engine::step(0.1f);
        // The second frame adds nothing: the mark is cleared once handled, so the material is not
        // redrawn every frame.
        EXPECT_EQ(marks, atOnce + 1);
    }
}

TEST_F(GraphicModifierTest, DestroyingReleasesTheCopy) {
    modifier->m_modifyRule.appendModifyRule(valueRule("_V", 0));
    const size_t live = Material::liveCount();
    auto copy = image->materialForRendering();
    EXPECT_EQ(Material::liveCount(), live + 1);
    Object::destroyImmediate(modifier);
    // The modifier is destroyed on the spot, but its copy goes only at the end of a frame, hence
    // the step before the check.
    Engine::step(0.1f);
    EXPECT_FALSE(copy->isAlive());
}

class SynchronizerTest : public MaterialModifiersTest {
protected:
    void SetUp() override {
        MaterialModifiersTest::SetUp();
        source = &imageNode("source", nullptr, {0, 0}, {10, 10});
        source->setColor({0.5f, 0.5f, 0.5f, 1});
        a = &imageNode("a", nullptr, {0, 0}, {10, 10});
        a->setColor({0, 0, 0, 0.25f});
        b = &imageNode("b", nullptr, {0, 0}, {10, 10});
        b->setColor({0, 0, 0, 0.75f});
        owned = &imageNode("owned", nullptr, {0, 0}, {10, 10});
        // This graphic has a synchronizer of its own, which makes it off limits as a target: its
        // colour and material must stay its own.
        owned->node().addComponent<BatchGraphicSynchronizer>();
        sync = source->node().addComponent<BatchGraphicSynchronizer>();
        // The flags are colour first, then material. The list mixes a full target, an empty entry
        // that has to be passed over, a colour-only target and the one that is already
        // synchronized.
        sync->m_targets = {{a, true, true}, {nullptr, true, true}, {b, true, false}, {owned, true, true}};
        Engine::step(0.1f); // start: forced
    }
    Image *source = nullptr, *a = nullptr, *b = nullptr, *owned = nullptr;
    BatchGraphicSynchronizer* sync = nullptr;
};

TEST_F(SynchronizerTest, CopiesRgbKeepingEachAlphaAndSkipsSynchronizedTargets) {
    EXPECT_EQ(a->color(), Color(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(b->color(), Color(0.5f, 0.5f, 0.5f, 0.75f));
    EXPECT_EQ(owned->color(), Color::white());
    // Recoloured from outside so that a copy would show. The source's change of alpha alone must
    // leave it, whereas the change of red further down overwrites all three channels.
    a->setColor({0.2f, 0.2f, 0.2f, 0.25f});
    source->setColor({0.5f, 0.5f, 0.5f, 0.1f}); // alpha only
    EXPECT_EQ(a->color(), Color(0.2f, 0.2f, 0.2f, 0.25f));
    source->setColor({1, 0.5f, 0.5f, 0.1f});
    EXPECT_EQ(a->color(), Color(1, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(b->color(), Color(1, 0.5f, 0.5f, 0.75f));
    EXPECT_EQ(owned->color(), Color::white());
}

TEST_F(SynchronizerTest, CopiesMaterialsAndLeavesTheDefaultImplicit) {
    auto m = Material::create(std::make_shared<Shader>("M", 1, true));
    source->setMaterial(m);
    EXPECT_EQ(a->material(), m);
    EXPECT_FALSE(b->hasCustomMaterial()) << "not a material target";
    // The null is passed on as null. Storing the default material explicitly would look the same
    // through material() but would make hasCustomMaterial() true.
    source->setMaterial(nullptr); // back to the default
    EXPECT_EQ(a->material(), Graphic::defaultGraphicMaterial());
    EXPECT_FALSE(a->hasCustomMaterial());
    EXPECT_FALSE(owned->hasCustomMaterial());
    Node& copy = Node::instantiate(source->node(), &canvasNode()); // the targets lie outside: kept
    const auto* copied = copy.getComponent<BatchGraphicSynchronizer>();
    ASSERT_EQ(copied->m_targets.size(), 4u);
    EXPECT_EQ(copied->m_targets[0].graphic.get(), a);
    EXPECT_TRUE(copied->m_targets[2].isModifyRGB);
    EXPECT_FALSE(copied->m_targets[2].isModifyMaterial);
    // The clone lists the same targets, so it is removed to make sure that the last check can only
    // be affected by the source's own synchronizer.
    Object::destroyImmediate(&copy);
    Object::destroyImmediate(sync);
    // A callback left behind would call into a destroyed component at the source's next change, so
    // the synchronizer has to unregister all of them.
    EXPECT_EQ(source->dirtyCallbackCount(), 0u);
    source->setMaterial(m); // its listeners are gone
    EXPECT_FALSE(a->hasCustomMaterial());
}

// The first run is forced even when a dirty mark comes before the start, and a graphic added after
// the synchronizer is still the one it follows.
TEST_F(MaterialModifiersTest, SynchronizerFirstRunIsForcedAndFindsALateGraphic) {
    Image& early = imageNode("early", nullptr, {0, 0}, {10, 10}); // white, like the cache's first colour
    Image& target = imageNode("target", nullptr, {0, 0}, {10, 10});
    target.setColor({1, 0, 0, 0.25f});
    early.setMaterial(Material::create(std::make_shared<Shader>("M", 1, true)));
    auto* sync = early.node().addComponent<BatchGraphicSynchronizer>();
    sync->m_targets = {{&target, true, false}};
    // The mark comes before any frame, so the synchronizer runs before its start. White equals its
    // initial cached colour, and without the forced first run it would see no change and leave the
    // target red.
    early.setVerticesDirty();
    EXPECT_EQ(target.color(), Color(1, 1, 1, 0.25f));
    EXPECT_FALSE(target.hasCustomMaterial()) << "a colour target only";

    RectTransform& rect = rectNode("late", {0, 0}, {10, 10});
    rect.node().addComponent<CanvasRenderer>();
    // The synchronizer is added while the node has no graphic yet, so it cannot settle on one when
    // added and has to look again later.
    auto* lateSync = rect.node().addComponent<BatchGraphicSynchronizer>();
    auto* late = rect.node().addComponent<Image>();
    late->setColor({0.5f, 0.25f, 0, 1});
    lateSync->m_targets = {{&target, true, false}};
    Engine::step(0.1f); // start: forced
    EXPECT_EQ(target.color(), Color(0.5f, 0.25f, 0, 0.25f));
}

TEST_F(MaterialModifiersTest, DirtySeekerRaisesOnChangesOnlyAndIsNeverCalledOnceDestroyed) {
    Image& image = imageNode("i", nullptr, {0, 0}, {10, 10});
    image.setColor({0, 0, 0, 0});
    auto* seeker = image.node().addComponent<DirtySeekerForGraphic>();
    std::vector<Color> colours;
    std::vector<std::shared_ptr<Material>> materials;
    seeker->m_onColorChanged.addListener([&](Color c) { colours.push_back(c); });
    seeker->m_onMaterialChanged.addListener([&](std::shared_ptr<Material> m) { materials.push_back(std::move(m)); });
    image.setVerticesDirty();
    EXPECT_TRUE(colours.empty()) << "(0, 0, 0, 0) is the first last colour";
    image.setColor({1, 0, 0, 1});
    EXPECT_EQ(colours, (std::vector<Color>{{1, 0, 0, 1}}));
    // The first mark reports the material because none has been reported before; the second finds
    // the same one and stays silent.
    image.setMaterialDirty();
    image.setMaterialDirty();
    EXPECT_EQ(materials.size(), 1u);
    // Raises both events again although neither value changed, which is how a listener can ask for
    // the current state.
    seeker->setAllDirty();
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_EQ(materials.size(), 2u);

    Object::destroyImmediate(seeker);
    EXPECT_EQ(image.dirtyCallbackCount(), 0u);
    image.setColor({0, 1, 0, 1}); // under the sanitizers: no call into the destroyed seeker
    image.setMaterialDirty();
    EXPECT_EQ(colours.size(), 2u);
}

TEST_F(MaterialModifiersTest, TrailFramesStepAtTheInterval) {
    Node& node = Node::create("trail");
    auto* trail = node.addComponent<TrailRenderer>();
    auto* frames = node.addComponent<MaterialFramesForTrailRenderer>();
    std::vector<std::shared_ptr<Material>> ms = {Material::create(nullptr), Material::create(nullptr),
                                                 Material::create(nullptr)};
    frames->m_materials = ms;
    std::vector<int> shown;
    // The interval is 0.25, so steps of 0.1 reach it on the third frame at 0.3. Progress then
    // starts again from 0 and the extra 0.05 is dropped, so each change takes three frames.
    // Carried over, the extra would bring material 0 back at 0.8 seconds, one frame earlier than
    // expected.
    for (int step = 0; step <= 9; ++step) {
        Engine::step(0.1f);
        const auto& current = trail->sharedMaterial();
        shown.push_back(current == ms[0] ? 0 : current == ms[1] ? 1 : current == ms[2] ? 2 : -1);
    }
    // The first frame shows material 0; 1 after the third step, 2 after the sixth, 0 after the ninth.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0}));

    // Material 0 is showing at this point, so one step per frame gives 1 and then 2.
    frames->m_shiftDuration = 0;
    Engine::step(0.1f);
    EXPECT_EQ(trail->sharedMaterial(), ms[1]) << "interval 0: a step every frame";
    Engine::step(0.1f);
    EXPECT_EQ(trail->sharedMaterial(), ms[2]);

    // Stopped game time: the frames run only on the unscaled clock.
    frames->m_shiftDuration = 0.25f;
    Time::setTimeScale(0.0f);
    Engine::step(0.3f);
    EXPECT_EQ(trail->sharedMaterial(), ms[2]) << "scaled time stands still";
    frames->m_useRealtime = true;
    // 0.3 unscaled seconds pass the interval of 0.25 once, and the index wraps from the last
    // material back to the first.
    Engine::step(0.3f);
    EXPECT_EQ(trail->sharedMaterial(), ms[0]);
    Time::setTimeScale(1.0f);

    frames->m_materials.clear();
    // With no materials there is nothing to step to, and the leftover progress is cleared, so a
    // list filled later starts a full interval.
    frames->m_currentProgress = 0.2f;
    Engine::step(0.1f);
    EXPECT_EQ(frames->m_currentProgress, 0.0f);
}

// Progress equal to the interval steps; a frame without a step leaves the trail's material alone.
TEST_F(MaterialModifiersTest, TrailFramesStepOnReachingTheIntervalAndSetOnlyOnSteps) {
    Node& node = Node::create("trail");
    auto* trail = node.addComponent<TrailRenderer>();
    auto* frames = node.addComponent<MaterialFramesForTrailRenderer>();
    std::vector<std::shared_ptr<Material>> ms = {Material::create(nullptr), Material::create(nullptr)};
    frames->m_materials = ms;
    // 0.125 is exact in binary, so two frames add up to exactly 0.25. That separates "reached"
    // from "exceeded", which steps of 0.1 could not do reliably.
    Engine::step(0.125f);
    EXPECT_EQ(trail->sharedMaterial(), ms[0]);
    Engine::step(0.125f); // 0.25: reached
    EXPECT_EQ(trail->sharedMaterial(), ms[1]);
    auto other = Material::create(nullptr);
    // A material set by other code survives until the next step, which then puts the list's own
    // material back.
    trail->setSharedMaterial(other);
    Engine::step(0.125f);
    EXPECT_EQ(trail->sharedMaterial(), other) << "no step: nothing set";
    Engine::step(0.125f);
    EXPECT_EQ(trail->sharedMaterial(), ms[0]);
    // An index at the integer's end stays there when it steps: 2147483647 is odd, material 1.
    frames->m_currentIndex = INT32_MAX;
    // Already beyond the interval, so the very next frame has to step while the index is at its
    // limit.
    frames->m_currentProgress = 1;
    Engine::step(0.125f);
    EXPECT_EQ(trail->sharedMaterial(), ms[1]);
}

} // namespace
