#pragma once

// A fresh overlay for every case: no log lines, no layout items, flags off, a 1080 x 1920 screen,
// and a recorded exit code in place of ending the process.

#include "host/gui_engine.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/imgui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GUIOverlayTest : public testing::Test {
protected:
    void SetUp() override {
        for (const GUILog::Ptr& line : GUILog::getAllItems())
            line->Detach();
        for (const GUIItem::Ptr& item : GUIItem::getRootItems())
            item->Detach();
        GUIManager::setTerminateMode(false);
        GUIManager::setShowStat(false);
        engine::Screen::setResolution(1080, 1920, false);
        GUIEngine::setProcessExit([this](int code) { quitCodes.push_back(code); });
    }
    void TearDown() override {
        GUIEngine::setProcessExit(nullptr);
        GUILog::setLocalClock(nullptr);
        engine::Engine::shutdown();
    }

    // One frame of the engine; returns the GUI pass it drew.
    static const engine::GuiDrawList& frame(float dt = 0.02f) {
        engine::Engine::step(dt);
        return engine::Gui::lastDrawList();
    }

    // The labels of a list, in order.
    static std::vector<std::string> labelTexts(const engine::GuiDrawList& list,
                                               const std::vector<int>& indices) {
        std::vector<std::string> out;
        for (int i : indices)
            if (list.commands[static_cast<size_t>(i)].kind == engine::GuiDrawKind::Label)
                out.push_back(list.commands[static_cast<size_t>(i)].text);
        return out;
    }

    // Every command under command `parent`, depth-first.
    static std::vector<int> descendants(const engine::GuiDrawList& list, int parent) {
        std::vector<int> out;
        for (size_t i = 0; i < list.commands.size(); ++i)
            for (int p = list.commands[i].parent; p >= 0; p = list.commands[static_cast<size_t>(p)].parent)
                if (p == parent) {
                    out.push_back(static_cast<int>(i));
                    break;
                }
        return out;
    }

    std::vector<int> quitCodes;
};
