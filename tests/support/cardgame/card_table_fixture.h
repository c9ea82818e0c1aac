#pragma once

// The card table: a scene "CardTable" built in code with the row, the hands, the play manager, the
// controller and the control bar, an overlay with the health bar, and a script runtime that answers
// the scene's events (event name -> answer) on the next update, or inside the event for the names in
// `answeredInside`. Messages go to the controller by method name; launched, through the node message
// entry point and answered in the module's update. Helpers carry hand cards with the pointer; the card
// templates and the control bar serve scenes of other fixtures too.

#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card.h"
#include "cardgame/drag_card_receiver.h"
#include "cardgame/drag_card_rotator.h"
#include "cardgame/drag_listener.h"
#include "cardgame/game_flow.h"
#include "cardgame/hand_cards.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"
#include "tests/cardgame/card_scene_fixture.h"

#include "platform/engine/audio.h"
#include "platform/engine/button.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/message.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cardtest {

class CardTableTest : public CardSceneTest {
public:
    using Node = engine::Node;
    using RectTransform = engine::RectTransform;
    using Vector3 = engine::Vector3;
    using Texts = std::vector<std::string>;

    // The card templates of the scene's resources, made of template nodes with a rect transform.
    static Node& uiPart(const char* name, Node& parent) {
        Node& n = Node::createTemplate(name, &parent);
        n.addComponent<RectTransform>();
        return n;
    }
    static Node& tableCardTemplate() {
        Node& card = Node::createTemplate("TableCard");
        Node& uiRoot = uiPart("UIRoot", card);
        uiRoot.addComponent<engine::Canvas>();
        Node& face = uiPart("Face", uiRoot);
        face.addComponent<TableCardUIController>();
        uiPart("Desc", face).addComponent<engine::Text>();
        uiPart("YearRoot", face).addComponent<engine::CanvasGroup>();
        auto* groper = card.addComponent<GroperHierarchy>();
        groper->AddTarget("UIRoot", &uiRoot.transform());
        groper->AddTarget("Desc", &face.child(0).transform());
        groper->AddTarget("YearRoot", &face.child(1).transform());
        card.addComponent<TableCard>();
        return card;
    }
    static Node& handCardTemplate() {
        Node& card = Node::createTemplate("HandCard");
        Node& body = Node::createTemplate("Body", &card);
        Node& uiRoot = uiPart("UIRoot", body);
        uiRoot.addComponent<engine::Canvas>();
        auto* groper = card.addComponent<GroperHierarchy>();
        groper->AddTarget("RenderRoot", &body.transform());
        groper->AddTarget("UIRoot", &uiRoot.transform());
        card.addComponent<HandCard>();
        return card;
    }
    static Node& dragCardTemplate() {
        Node& card = Node::createTemplate("DragCard");
        Node& uiRoot = uiPart("UIRoot", card);
        uiRoot.addComponent<engine::Canvas>();
        uiPart("Face", uiRoot).addComponent<DragCardUIController>();
        card.addComponent<GroperHierarchy>()->AddTarget("UIRoot", &uiRoot.transform());
        card.addComponent<DragCard>();
        card.addComponent<DragCardRotator>();
        return card;
    }

    // The control bar on that node: a 200 x 40 scroll view with its content, a 60 x 40 handle
    // with a drag listener and a 40 x 40 button template for the elements.
    static ControlScrollManager& addControlBar(Node& barNode) {
        auto* bar = barNode.addComponent<ControlScrollManager>();
        Node& view = Node::create("Scroll", &barNode);
        view.addComponent<RectTransform>()->setSizeDelta({200, 40});
        auto* scroll = view.addComponent<engine::ScrollRect>();
        Node& content = Node::create("Content", &view);
        auto* contentRect = content.addComponent<RectTransform>();
        contentRect->setSizeDelta({0, 40});
        scroll->setContent(contentRect);
        Node& handle = Node::create("Handle", &barNode);
        handle.addComponent<RectTransform>()->setSizeDelta({60, 40});
        Node& element = Node::createTemplate("Element");
        element.addComponent<RectTransform>()->setSizeDelta({40, 40});
        element.addComponent<engine::Button>();
        bar->scrollRect = scroll;
        bar->content = contentRect;
        bar->handleDragger = handle.addComponent<DragListener>();
        bar->elementPrefab = element;
        return *bar;
    }

protected:
    explicit CardTableTest(std::optional<Binding> launched = std::nullopt)
        : CardSceneTest(launched), m_launched(launched.has_value()) {}
    void SetUp() override {
        CardSceneTest::SetUp();
        HandCard::isDragging = false;
        Node& scene = Node::create("CardTable");
        scene.setActive(false);
        container = scene.addComponent<ManagerContainer>();
        row = scene.addComponent<DragCardReceiver>();
        row->receiverRange = {16, 3};
        for (auto* clip : {&row->deal, &row->pluck, &row->drop_wrong, &row->drop_right_two, &row->drop_right_three})
            *clip = engine::AudioClip::create("clip", 1);
        row->setEnabled(false);
        hands = scene.addComponent<HandCardManager>();
        hands->arcs.backMax = 8;
        hands->arcs.back = {.maxSpaceDegree = 10, .maxExpandDegree = 40, .center = {0, -12, 0}, .radius = 8};
        hands->arcs.front = {.maxSpaceDegree = 10, .maxExpandDegree = 40, .center = {0, -13, -0.5f}, .radius = 8};
        hands->deal = engine::AudioClip::create("deal", 1);
        hands->setEnabled(false);
        play = scene.addComponent<PlayManager>();
        controller = scene.addComponent<V2UController>();
        auto* resources = scene.addComponent<ResourceReference>();
        resources->tableCardRoot = tableCardTemplate();
        resources->handCardRoot = handCardTemplate();
        resources->dragCardRoot = dragCardTemplate();
        container->_audioSource = scene.addComponent<engine::AudioSource>();
        container->_dragCardReceiver = row;
        container->_handCardManager = hands;
        container->_playManager = play;

        Node& barRoot = Node::create("ControlScrollRoot", &scene);
        barRoot.addComponent<RectTransform>();
        barRoot.addComponent<engine::Canvas>();
        barRoot.addComponent<engine::CanvasGroup>()->setAlpha(0);
        Node& barNode = Node::create("Bar", &barRoot); // exit destroys it, the root stays
        barNode.addComponent<RectTransform>();
        addControlBar(barNode);
        scene.addComponent<GroperHierarchy>()->AddTarget("ControlScrollRoot", &barRoot.transform());

        Node& overlay = Node::create("Overlay");
        overlay.addComponent<RectTransform>();
        overlay.addComponent<engine::Canvas>();
        Node& health = Node::create("HealthBar", &overlay);
        auto* healthRect = health.addComponent<RectTransform>();
        healthRect->setSizeDelta({200, 20});
        healthRect->setPosition({100, 580, 0});
        health.addComponent<engine::Image>()->setSprite(
            engine::Sprite::create(engine::Texture2D::create(20, 20), engine::Rect(0, 0, 20, 20), {0.5f, 0.5f}));
        health.addComponent<HealthBar>();

        scene.setActive(true);
        frames(1);
        // The script runtime: answers queued by the scene's events, sent on the next update.
        game().onWidgetEvent = [this](nh::test::FakeGame&, const nh::test::FakeGame::WidgetEvent& e) {
            const std::string code = e.code.value_or("");
            const std::string name = code.substr(code.find('}') + 1);
            auto it = answers.find(name);
            if (it == answers.end())
                return;
            if (answeredInside.count(name) != 0)
                it->second();
            else
                pending.push_back(it->second);
        };
        if (m_launched)
            game().onUpdate = [this](nh::test::FakeGame&, bool, float, int32_t& count) {
                deliverPending();
                count = 1;
                return true;
            };
    }

    // Launched: through the node message entry point, to the scene by its name.
    void message(const char* method, Texts texts = {}) {
        if (!m_launched) {
            engine::sendMessage(controller->node(), method, &texts);
            return;
        }
        sendThroughHost("CardTable", method, texts);
    }
    void deliverPending() {
        while (!pending.empty()) {
            auto answer = pending.front();
            pending.pop_front();
            answer();
        }
    }
    // Frames with the queued answers delivered at the start of each (launched: in the module's update).
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) {
            if (!m_launched)
                deliverPending();
            engine::Engine::step(0.02f);
        }
    }
    std::vector<int32_t> rowIds() const {
        std::vector<int32_t> out;
        for (TableCard* c : row->TableCards())
            out.push_back(c->fundId);
        return out;
    }
    HandCard& handCard(int32_t id) const {
        for (HandCard* c : hands->displayed())
            if (c->ID() == id)
                return *c;
        throw std::runtime_error("no hand card " + std::to_string(id));
    }
    // Carries a hand card to a world point of the desk and releases it there.
    void carry(int32_t id, Vector3 to) {
        const Vector3 from = handCard(id).transform().position();
        pointerAt(from, false);
        pointerAt(from, true);
        const Vector3 screen = camera->worldToScreenPoint(from);
        engine::Input::setMousePosition({screen.x, screen.y + 40});
        frames(1);
        for (int i = 1; i <= 10; ++i)
            pointerAt(from + (to - from) * (static_cast<float>(i) / 10.0f), true);
        pointerAt(to, false);
    }

    std::map<std::string, std::function<void()>> answers;
    std::set<std::string> answeredInside; // answered inside the event callback, the rest on the next update
    std::deque<std::function<void()>> pending;
    ManagerContainer* container = nullptr;
    DragCardReceiver* row = nullptr;
    HandCardManager* hands = nullptr;
    PlayManager* play = nullptr;
    V2UController* controller = nullptr;

private:
    bool m_launched;
};

} // namespace cardtest
