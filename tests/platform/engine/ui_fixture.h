#pragma once

// A screen of 800 x 600 pixels with an overlay canvas (scale 1) that has a raycaster, and helpers
// to hang UI nodes on it. World units are screen pixels; the canvas's centre is at (400, 300).

#include "platform/engine/canvas.h"
#include "platform/engine/application.h"
#include "platform/engine/event_system.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "tests/platform/engine/recorder.h"

namespace enginetest {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::reset();
        engine::Screen::setResolution(800, 600, false);
        m_canvasNode = &engine::Node::create("Canvas");
        m_canvasNode->addComponent<engine::RectTransform>();
        m_canvas = m_canvasNode->addComponent<engine::Canvas>();
        m_canvasNode->addComponent<engine::GraphicRaycaster>();
        engine::Canvas::forceUpdateCanvases();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Input::reset();
    }

    engine::Node& canvasNode() { return *m_canvasNode; }
    engine::Canvas& canvas() { return *m_canvas; }

    // A node with a rectangle under parent (the canvas when null), centred on the parent's centre
    // offset by centre, of the given size.
    static engine::RectTransform& rectNode(const std::string& name, engine::Node* parent, engine::Vector2 centre,
                                           engine::Vector2 size) {
        engine::Node& n = engine::Node::create(name, parent);
        engine::RectTransform* rect = n.addComponent<engine::RectTransform>();
        rect->setAnchoredPosition(centre);
        rect->setSizeDelta(size);
        return *rect;
    }
    engine::RectTransform& rectNode(const std::string& name, engine::Vector2 centre, engine::Vector2 size) {
        return rectNode(name, m_canvasNode, centre, size);
    }
    // The same with an image (a raycast target) on it.
    engine::Image& imageNode(const std::string& name, engine::Node* parent, engine::Vector2 centre,
                             engine::Vector2 size) {
        engine::RectTransform& rect = rectNode(name, parent ? parent : m_canvasNode, centre, size);
        rect.node().addComponent<engine::CanvasRenderer>();
        return *rect.node().addComponent<engine::Image>();
    }
    // An event system with a pointer input module.
    static engine::EventSystem& addEventSystem() {
        engine::Node& n = engine::Node::create("EventSystem");
        n.addComponent<engine::StandaloneInputModule>();
        return *n.getComponent<engine::EventSystem>();
    }
    // The screen point of a canvas-local point.
    static engine::Vector2 screen(engine::Vector2 local) { return {400.0f + local.x, 300.0f + local.y}; }

private:
    engine::Node* m_canvasNode = nullptr;
    engine::Canvas* m_canvas = nullptr;
};

} // namespace enginetest
