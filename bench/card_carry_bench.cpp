// A frame of carrying a hand card over the table row with the gap moving under it, on a row of
// 1,000 cards against one of 10. The scene has no UI event system: the carry runs on the colliders'
// pointer callbacks and the main camera's ray, as in the game.

#include "bench/support/quiet_game.h"
#include "bench/support/ratio_main.h"
#include "cardgame/drag_card.h"
#include "cardgame/drag_card_receiver.h"
#include "cardgame/game_instance.h"
#include "cardgame/hand_cards.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

using engine::Node;
using engine::Vector3;

// A card's UI root; the table cards' canvases are left out (they take pointer events only once
// the start flow has ended, and each would add the UI layer's own per-canvas work to the frame).
Node& uiRoot(Node& parent, bool canvas = true) {
    Node& ui = Node::createTemplate("UIRoot", &parent);
    ui.addComponent<engine::RectTransform>();
    if (canvas)
        ui.addComponent<engine::Canvas>();
    return ui;
}

struct Scene {
    engine::Camera* camera = nullptr;
    DragCardReceiver* row = nullptr;
};

void pointer(const Scene& s, Vector3 world, bool held) {
    const Vector3 screen = s.camera->worldToScreenPoint(world);
    engine::Input::setMousePosition({screen.x, screen.y});
    engine::Input::setMouseButton(0, held);
}

Scene build(int cards) {
    Scene s;
    engine::Screen::setResolution(800, 600, false);
    Node& cameraNode = Node::create("Main Camera");
    cameraNode.setTag("MainCamera");
    cameraNode.transform().setPosition({0, 0, -10});
    s.camera = cameraNode.addComponent<engine::Camera>();
    nh::bench::makeQuietGame();

    Node& tableCard = Node::createTemplate("TableCard");
    Node& tableUi = uiRoot(tableCard, false);
    Node::createTemplate("Face", &tableUi).addComponent<TableCardUIController>();
    tableCard.addComponent<GroperHierarchy>()->AddTarget("UIRoot", &tableUi.transform());
    tableCard.addComponent<TableCard>();
    Node& handCard = Node::createTemplate("HandCard");
    Node& body = Node::createTemplate("Body", &handCard);
    Node& handUi = uiRoot(body);
    auto* handGroper = handCard.addComponent<GroperHierarchy>();
    handGroper->AddTarget("RenderRoot", &body.transform());
    handGroper->AddTarget("UIRoot", &handUi.transform());
    handCard.addComponent<HandCard>();
    Node& dragCard = Node::createTemplate("DragCard");
    Node& dragUi = uiRoot(dragCard);
    Node::createTemplate("Face", &dragUi).addComponent<DragCardUIController>();
    dragCard.addComponent<GroperHierarchy>()->AddTarget("UIRoot", &dragUi.transform());
    dragCard.addComponent<DragCard>();

    Node& scene = Node::create("CardTable");
    scene.setActive(false);
    auto* container = scene.addComponent<ManagerContainer>();
    s.row = scene.addComponent<DragCardReceiver>();
    s.row->receiverRange = {16, 3};
    s.row->pluck = engine::AudioClip::create("pluck", 1);
    auto* hands = scene.addComponent<HandCardManager>();
    auto* resources = scene.addComponent<ResourceReference>();
    resources->tableCardRoot = tableCard;
    resources->handCardRoot = handCard;
    resources->dragCardRoot = dragCard;
    auto* source = scene.addComponent<engine::AudioSource>();
    container->_audioSource = source;
    container->_dragCardReceiver = s.row;
    container->_handCardManager = hands;
    scene.setActive(true);
    engine::Engine::step(0.016f);
    for (int i = 0; i < cards; ++i) {
        TableCard& card = *s.row->AddTableCard(i, i, i);
        card.transform().setLocalPosition(s.row->GetExpectedPosition(i, cards, false));
    }
    HandCard& hand = *hands->CreateHandCard(std::make_shared<CardData>(CardData{5000, 5000}));
    hand.transform().setPosition({0, -4, 0});
    hand.inHand = true;
    hands->handCardOperatable = true;
    engine::Engine::step(0.016f);
    // Press on the hand card and pull it out of the hand.
    pointer(s, {0, -4, 0}, false);
    engine::Engine::step(0.016f);
    pointer(s, {0, -4, 0}, true);
    engine::Engine::step(0.016f);
    pointer(s, {0, -3, 0}, true);
    engine::Engine::step(0.016f);
    source->clearCallLog();
    return s;
}

void carryFrames(benchmark::State& state, int cards) {
    Scene s = build(cards);
    int frame = 0;
    for (auto _ : state) {
        // Across two gaps in turn near the row's centre: the gap moves every frame.
        const float x = (frame++ % 2 == 0) ? -0.5f : 0.6f;
        pointer(s, {x, 0, 0}, true);
        engine::Engine::step(0.016f);
        if (frame % 512 == 0)
            s.row->node().getComponent<engine::AudioSource>()->clearCallLog();
    }
    engine::Input::reset();
    engine::Engine::shutdown();
}

void BM_CarryOverCardRow(benchmark::State& state) { carryFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_CarryOverCardRow)->Arg(1000)->Arg(10);

} // namespace

int main(int argc, char** argv) {
    {
        Scene s = build(10);
        pointer(s, {-0.5f, 0, 0}, true);
        engine::Engine::step(0.016f);
        const bool gapOpen = s.row->lastTweeningIndex() >= 0;
        engine::Input::reset();
        engine::Engine::shutdown();
        if (!gapOpen) {
            std::printf("FAILED: the carried card opens no gap\n");
            return 1;
        }
    }
    return nh::bench::runWithRatios(argc, argv, {{"BM_CarryOverCardRow/1000", "BM_CarryOverCardRow/10", 2.0}});
}
