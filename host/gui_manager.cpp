/*
 * Runs the overlay from one live component: update advances the statistics and expires log lines,
 * and onGUI expires again and then draws. InitialInstance has to come first, because both
 * callbacks return at once on a component that s_instance doesn't refer to. The flags and log
 * panes are static, so they outlast the component.
 */
#include "host/gui_manager.h"

#include "host/gui_engine.h"
#include "host/gui_item.h"
#include "platform/engine/imgui.h"
#include "util/unity_extend_utility_nodes.h"

ENGINE_DEFINE_TYPE(GUIManager,
                   {.fullName = "GUIManager", .base = &NativeImplement::NativeManageBehaviour::staticType})

engine::WeakRef<GUIManager> GUIManager::s_instance;
bool GUIManager::s_terminateMode = false;
bool GUIManager::s_showStat = false;
std::vector<std::unique_ptr<GUILog::LogDisplayGroup>> GUIManager::s_logDisplayers;

bool GUIManager::InitialInstance() {
    if (s_instance)
        return false;
    using namespace UnityExtendUtility;
    NullableAutoDestroy(FindDontDestroyGameObject(kRootName, true));
    engine::Node& root = AddRootGameObject(std::string(kRootName), engine::HideFlags::DontSave, true);
    // From here isInstance holds for the new component; one on an older root, which may last until
    // the frame ends, fails it.
    s_instance = &EnsureComponent<GUIManager>(root);
    return true;
}

GUIStat::StatCollector* GUIManager::statCollector() {
    GUIManager* manager = s_instance.get();
    // Points into the component's own m_stat, so it is valid only while that component lives.
    return manager ? &manager->m_stat.collector() : nullptr;
}

void GUIManager::CheckItemLife(GUILog::LocalTime now) {
    // Limits keep running out meanwhile, so the first pass after the mode is switched off removes
    // every overdue line.
    if (s_terminateMode)
        return;
    GUILog::detachExpired(now);
}

void GUIManager::DrawOnGUI() {
    for (const GUIItem::Ptr& item : GUIItem::getRootItems())
        item->DrawOnGUI();

    std::vector<GUILog::Ptr> lines = GUILog::getAllItems();
    if (!lines.empty()) {
        // The order matters: the fatal box is drawn after the full pane.
        if (s_logDisplayers.empty()) {
            s_logDisplayers.push_back(std::make_unique<DefaultLogDisplayer>());
            s_logDisplayers.push_back(std::make_unique<FatalLogDisplayer>());
        }
        // Refilled for each pane: a fatal line passes both filters, a warning only the first. A
        // pane with no matching lines is still drawn.
        std::vector<GUILog::Ptr> shown;
        for (const auto& pane : s_logDisplayers) {
            shown.clear();
            for (const GUILog::Ptr& line : lines)
                if (line->isKindOf(pane->filterType()))
                    shown.push_back(line);
            pane->drawArea(shown);
        }
    }

    if (s_terminateMode) {
        int width = GUIEngine::screenWidth();
        int height = GUIEngine::screenHeight();
        // At 1920 by 1080, b is 18 + 15 = 33, so the button starts at y = 1047 and is 146 wide.
        int b = height / 60 + 15;
        engine::Rect rect(20.0f, static_cast<float>(height - b), static_cast<float>(width / 20 + 50),
                          static_cast<float>(b));
        if (engine::Gui::button(rect, "Exit Game"))
            GUIEngine::quit(-1);
    }
}

void GUIManager::update() {
    if (!isInstance())
        return;
    m_stat.frameStep();
    CheckItemLife(GUILog::localNow());
}

void GUIManager::onGUI() {
    if (!isInstance())
        return;
    // Uses a fresh time, so a line that ran out since update isn't drawn.
    CheckItemLife(GUILog::localNow());
    if (s_showStat)
        m_stat.DrawOnGUI();
    DrawOnGUI();
}

void GUIManager::resetForTesting() {
    s_instance.reset();
    s_terminateMode = false;
    s_showStat = false;
    s_logDisplayers.clear();
    GUILog::resetForTesting();
    GUIItem::resetForTesting();
}
