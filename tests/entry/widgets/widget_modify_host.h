#pragma once

// A started host with the widget families (detail, modify, create) registered, an 800 x 600 screen,
// an overlay canvas with a raycaster (handle "canvas-root"), and helpers: nodes under the canvas registered under a
// handle, calls by registered name, and a record of the failure reports the entry points make
// (silent or ordinary).

#include "assets/native_asset_manager.h"
#include "entry/widgets/interface_object_create.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"
#include "host/failure_report.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "tests/services/services_host.h"
#include "tests/support/boundary/report_kind.h"

#include <exception>
#include <memory>
#include <string>

namespace nh::test {

inline std::vector<Launcher::FamilyRegistration> widgetRows() {
    using namespace NativeImplement::ObjectsInvoke;
    return {{"ExpCanvasObjectDetail",
             [](Launcher::ImplementationObjects& objects) {
                 InterfaceRegister::ExpCanvasObjectDetail::RegisterInterfaceInvoke(objects.ensure<InterfaceObjectFetch>());
             }},
            {"ExpCanvasObjectModify",
             [](Launcher::ImplementationObjects& objects) {
                 InterfaceRegister::ExpCanvasObjectModify::RegisterInterfaceInvoke(
                     objects.ensure<InterfaceObjectModify>());
             }},
            {"ExpCanvasObjectCreate", [](Launcher::ImplementationObjects& objects) {
                 InterfaceRegister::ExpCanvasObjectCreate::RegisterInterfaceInvoke(
                     objects.ensure<InterfaceObjectCreate>());
             }}};
}

// Counts the failure reports of the entry points by kind while it lives.
class ReportCounter {
public:
    ReportCounter() {
        m_id = InterfaceRegisterUtility::interfaceExpectionHandlers.add(
            [this](const std::exception_ptr& e, std::string_view) {
                ++(reportKindOf(e) == Report::Silent ? silent : ordinary);
            });
    }
    ~ReportCounter() { InterfaceRegisterUtility::interfaceExpectionHandlers.remove(m_id); }
    void clear() { silent = ordinary = 0; }
    int silent = 0;
    int ordinary = 0;

private:
    InterfaceRegisterUtility::ExpectionHandlers::Id m_id = 0;
};

class WidgetModifyHost : public ServicesHost {
public:
    WidgetModifyHost() : ServicesHost(widgetRows()) {
        game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &countCriticalMessage);
        s_criticalMessages = 0;
        engine::Screen::setResolution(800, 600, false);
        m_canvasNode = &engine::Node::create("Canvas");
        m_canvasNode->addComponent<engine::RectTransform>();
        m_canvasNode->addComponent<engine::Canvas>();
        m_canvasNode->addComponent<engine::GraphicRaycaster>();
        NvObjectIndex::specifyHandleCode(m_canvasNode, "canvas-root");
        engine::Canvas::forceUpdateCanvases();
    }

    engine::Node& canvasNode() { return *m_canvasNode; }

    // A node with a rectangle under the canvas, registered under handle.
    engine::Node& widget(const std::string& handle, engine::Vector2 size = {100, 40}) {
        engine::Node& node = engine::Node::create(handle, m_canvasNode);
        auto* rect = node.addComponent<engine::RectTransform>();
        rect->setSizeDelta(size);
        NvObjectIndex::specifyHandleCode(&node, handle);
        return node;
    }
    // A node with a plain transform and no component, registered under handle.
    static engine::Node& bare(const std::string& handle) {
        engine::Node& node = engine::Node::create(handle);
        NvObjectIndex::specifyHandleCode(&node, handle);
        return node;
    }

    static std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }
    static void clearLastError() { NativeAssetManager::setLastError(std::nullopt); }
    static int criticalMessages() { return s_criticalMessages; }

private:
    static void countCriticalMessage(NhStrZeroTrmt, NhStrZeroTrmt) { ++s_criticalMessages; }
    static inline int s_criticalMessages = 0;
    engine::Node* m_canvasNode = nullptr;
};

} // namespace nh::test
