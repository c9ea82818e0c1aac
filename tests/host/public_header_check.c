/* Compiled as C99, C11 and C17 and as C++11, C++17 and C++20 with every warning an error (see
 * tests/host/CMakeLists.txt): a native module in any of them includes the public header cleanly. */
#include "host/native_entry_points.h"

static NhBool onClick(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                      double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    (void)handleCode;
    (void)changedString;
    (void)changedValue;
    (void)messageCode;
    (void)contextPtr;
    return widgetEventType == NH_WIDGET_EVENT_BUTTON_CLICK ? NH_TRUE : NH_FALSE;
}

int main(void) {
    NhCb_EventsInvoke_OnWidgetEvent callback = onClick;
    NhFn_GUIInvoke_DebugLog debugLog = NULL;
    NhStrZeroTrmt none = NH_STRZEROTRMT_ZERO;
    const char* name = NH_NAME_GUIInvoke_DebugLog;
    (void)debugLog;
    return callback(none, NH_WIDGET_EVENT_BUTTON_CLICK, none, 0.0, none, 0) && name[0] == 'N' ? 0 : 1;
}
