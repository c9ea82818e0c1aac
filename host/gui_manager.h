#pragma once

// GUIManager: the component that owns the on-screen debug overlay. It draws, from back to front:
// the statistics panel (when switched on), the native module's layout items, the log lines (every
// line in the right-hand pane, fatal lines also in the centred box) and, in terminate mode, the
// "Exit Game" button, which ends the process with exit code -1.
//
// Exactly one instance is live, on the persistent root node "GUIManager" (never saved, survives
// scene loads), made by InitialInstance. Another GUIManager component, should one exist, draws and
// updates nothing. The class also holds two process-wide flags: terminate mode (the native module
// failed or was disconnected as an error: lines stop expiring and the exit button shows) and the
// statistics switch.
//
// Main thread only; the flags are plain statics.

#include "host/gui_log.h"
#include "host/gui_stat.h"
#include "host/native_manage_behaviour.h"

#include <memory>
#include <string_view>
#include <vector>

class GUIManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(GUIManager)
public:
    static constexpr std::string_view kRootName = "GUIManager";

    // Creates the overlay unless a live instance exists: destroys every older persistent root named
    // "GUIManager" (at the end of the frame), makes a new one and puts the component on it. True
    // when it created the instance.
    static bool InitialInstance();
    static GUIManager* instance() { return s_instance.get(); }

    // Flags.
    static bool terminateMode() { return s_terminateMode; }
    static void setTerminateMode(bool on) { s_terminateMode = on; }
    static bool showStat() { return s_showStat; }
    static void setShowStat(bool on) { s_showStat = on; }
    // The live instance's statistics collector; null before the overlay exists or once its node is
    // destroyed.
    static GUIStat::StatCollector* statCollector();

    // The expiry pass: detaches the log lines whose life limit is not later than now (nothing in
    // terminate mode). Layout items never expire.
    static void CheckItemLife(GUILog::LocalTime now);
    // The drawing pass: layout items, log panes, and the exit button in terminate mode.
    static void DrawOnGUI();

    // For tests: no instance, terminate mode and statistics off, no log panes, no log lines, no
    // items, the default clock (the process-start state of the overlay).
    static void resetForTesting();

    GUIStat& stat() { return m_stat; }

    // Lifecycle.
    void update() override;
    void onGUI() override;

private:
    bool isInstance() const { return s_instance.get() == this; }

    GUIStat m_stat;

    static engine::WeakRef<GUIManager> s_instance;
    static bool s_terminateMode;
    static bool s_showStat;
    // Filled once, by the first drawing pass that finds a log line.
    static std::vector<std::unique_ptr<GUILog::LogDisplayGroup>> s_logDisplayers;
};
