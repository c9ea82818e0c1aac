/* Small native modules for the runner's tests, one per behaviour, chosen when compiled:
 *   (none)             runs cleanly: one productive update per frame
 *   PROBE_UPDATE_FALSE its third update answers false
 *   PROBE_NO_UPDATE    has no update export
 *   PROBE_BAD_HANDLE   its second update moves a node by a handle that names none
 *   PROBE_EMERGENCY    its second update calls the emergency callback
 *   PROBE_CRASH        its fifth update reads through a null pointer
 *   PROBE_BAD_TEXT     its fourth update hands the host a text at an address that is not one
 *   PROBE_HANG         its third update never returns
 *   PROBE_UNPRODUCTIVE reports no productive update
 *   PROBE_EXIT_CODE    its third update asks the application to exit with code 7
 *   PROBE_DISCONNECT   its second update disconnects as an error
 *   PROBE_REFUSE       its initial call answers false
 *   PROBE_POINTER      builds a canvas with a slider, a hold trigger, a button (handle
 *                      "probe.button") and a drag source with its drop target, and logs their
 *                      widget events
 * It sees only the module author's headers. */

#include "tests/runner/test_module.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static NhEmergencyCallback s_emergency = NULL;
static __attribute__((unused)) int s_updates = 0;


#ifdef PROBE_POINTER
static void handleText(NhStrBuff buff, char* out, size_t size) {
    snprintf(out, size, "%.*s", buff.ptr != NULL ? (int)buff.len : 0, buff.ptr != NULL ? buff.ptr : "");
}

/* A slider (0 to 1, at 0.5) of 400 x 40 at the screen's centre, a hold trigger (an image of
 * 200 x 100, held for half a second) 240 pixels below it and a button of 160 x 48 300 pixels above
 * it, at (960, 840) on the screen. */
static void buildPointerScene(void) {
    NhFn_ObjectsInvoke_CreateRootCanvas rootCanvas = (NhFn_ObjectsInvoke_CreateRootCanvas)findEntry(NH_NAME_ObjectsInvoke_CreateRootCanvas);
    NhFn_ObjectsInvoke_CreateMountSlider slider = (NhFn_ObjectsInvoke_CreateMountSlider)findEntry(NH_NAME_ObjectsInvoke_CreateMountSlider);
    NhFn_ObjectsInvoke_CreateImageLable image = (NhFn_ObjectsInvoke_CreateImageLable)findEntry(NH_NAME_ObjectsInvoke_CreateImageLable);
    NhFn_ObjectsInvoke_ModifyHoldTriggerBasic holdBasic = (NhFn_ObjectsInvoke_ModifyHoldTriggerBasic)findEntry(NH_NAME_ObjectsInvoke_ModifyHoldTriggerBasic);
    NhFn_ObjectsInvoke_ModifyHoldTriggerMessage holdMessage = (NhFn_ObjectsInvoke_ModifyHoldTriggerMessage)findEntry(NH_NAME_ObjectsInvoke_ModifyHoldTriggerMessage);
    NhFn_ObjectsInvoke_CreateImageButton button = (NhFn_ObjectsInvoke_CreateImageButton)findEntry(NH_NAME_ObjectsInvoke_CreateImageButton);
    if (rootCanvas == NULL || slider == NULL || image == NULL || holdBasic == NULL || holdMessage == NULL ||
        button == NULL) {
        logLine("probe: entry points missing");
        return;
    }
    char canvas[96], handle[96], line[256];
    NhFloatPoint2D screen = {1920.0f, 1080.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    NhFloatPoint2D zero = {0.0f, 0.0f};
    handleText(rootCanvas(text(NULL), text("ProbeCanvas"), NH_RECONCILE_DUPLICATE, screen, NH_TRUE, 0, centre, 0), canvas,
               sizeof canvas);
    NhFloatVector3D middle = {0.0f, 0.0f, 0.0f};
    NhFloatPoint2D sliderSize = {400.0f, 40.0f};
    NhFloatPoint2D handleSize = {40.0f, 40.0f};
    handleText(slider(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), middle, text("ProbeSlider"), NH_RECONCILE_DUPLICATE,
                      sliderSize, centre, NH_TRUE, 0.0f, 1.0f, NH_FALSE, 0.5f, 0, text(NULL), zero, sliderSize,
                      sliderSize, text(NULL), zero, text(NULL), handleSize, text("probe.slide"), 3),
               handle, sizeof handle);
    snprintf(line, sizeof line, "probe: slider %s", handle);
    logLine(line);
    NhFloatVector3D below = {0.0f, -240.0f, 0.0f};
    NhFloatPoint2D holdSize = {200.0f, 100.0f};
    handleText(image(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), below, text("ProbeHold"), NH_RECONCILE_DUPLICATE,
                     holdSize, centre, text(NULL), 0xFFFFFFFFu, text(NULL), 0, NH_FALSE, NH_FALSE, 0, 1.0f),
               handle, sizeof handle);
    float holdLength = 0.5f;
    NhTypeFetcher length = {&holdLength};
    NhTypeFetcher none = {NULL};
    const NhBool held = holdBasic(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, length, none);
    const NhBool told = holdMessage(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, text("probe.hold"), 14, text(NULL), 0);
    snprintf(line, sizeof line, "probe: hold trigger %s (%d %d)", handle, (int)held, (int)told);
    logLine(line);
    NhFloatVector3D above = {0.0f, 300.0f, 0.0f};
    NhFloatPoint2D buttonSize = {160.0f, 48.0f};
    NhFloatPoint2D one = {1.0f, 1.0f};
    handleText(button(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text("probe.button"), above, text("ProbeButton"),
                      NH_RECONCILE_DUPLICATE, buttonSize, centre, NH_TRUE, text(NULL), 0xFFFFFFFFu, 0, zero, one,
                      text("probe.click"), 1),
               handle, sizeof handle);
    snprintf(line, sizeof line, "probe: button %s", handle);
    logLine(line);

    /* A drag source of 100 x 100 at (460, 540) on the screen and its drop target of 200 x 200 at
     * (1460, 540). */
    NhFn_ObjectsInvoke_ModifyDragDeliverBasic deliverBasic = (NhFn_ObjectsInvoke_ModifyDragDeliverBasic)findEntry(NH_NAME_ObjectsInvoke_ModifyDragDeliverBasic);
    NhFn_ObjectsInvoke_ModifyDragDeliverMessage deliverMessage = (NhFn_ObjectsInvoke_ModifyDragDeliverMessage)findEntry(NH_NAME_ObjectsInvoke_ModifyDragDeliverMessage);
    NhFn_ObjectsInvoke_ModifyDragReceiverBasic receiverBasic = (NhFn_ObjectsInvoke_ModifyDragReceiverBasic)findEntry(NH_NAME_ObjectsInvoke_ModifyDragReceiverBasic);
    NhFn_ObjectsInvoke_ModifyDragReceiverMessage receiverMessage = (NhFn_ObjectsInvoke_ModifyDragReceiverMessage)findEntry(NH_NAME_ObjectsInvoke_ModifyDragReceiverMessage);
    if (deliverBasic == NULL || deliverMessage == NULL || receiverBasic == NULL || receiverMessage == NULL)
        return;
    NhFloatVector3D left = {-500.0f, 0.0f, 0.0f};
    NhFloatPoint2D sourceSize = {100.0f, 100.0f};
    handleText(image(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text("probe.source"), left,
                     text("ProbeSource"), NH_RECONCILE_DUPLICATE, sourceSize, centre, text(NULL), 0xFFFFFFFFu,
                     text(NULL), 0, NH_FALSE, NH_FALSE, 0, 1.0f),
               handle, sizeof handle);
    int32_t activeMode = NH_DRAG_ACTIVE_DRAG_BEGIN_END;
    NhTypeFetcher mode = {&activeMode};
    const NhBool delivers = deliverBasic(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, mode) &&
                            deliverMessage(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE,
                                           text("probe.drag"), 10, text(NULL), 0);
    NhFloatVector3D right = {500.0f, 0.0f, 0.0f};
    NhFloatPoint2D targetSize = {200.0f, 200.0f};
    handleText(image(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text("probe.target"), right,
                     text("ProbeTarget"), NH_RECONCILE_DUPLICATE, targetSize, centre, text(NULL), 0xFFFFFFFFu,
                     text(NULL), 0, NH_FALSE, NH_FALSE, 0, 1.0f),
               handle, sizeof handle);
    const NhBool receives = receiverBasic(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, none) &&
                            receiverMessage(text(handle), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE,
                                            text("probe.drop"), 12, text(NULL), 0);
    snprintf(line, sizeof line, "probe: drag source and drop target (%d %d)", (int)delivers, (int)receives);
    logLine(line);
}

static NhBool onWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                            double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    char line[256];
    snprintf(line, sizeof line, "probe: widget event %d from %s value %.3f code %s context %lld at update %d",
             (int)widgetEventType, handleCode.ptr ? handleCode.ptr : "(null)", changedValue,
             messageCode.ptr ? messageCode.ptr : "(null)", (long long)contextPtr, s_updates);
    (void)changedString;
    logLine(line);
    return NH_TRUE;
}
#endif

#ifdef PROBE_CRASH
/* Kept out of line, so that the crash report's stack names it. */
__attribute__((noinline)) static int readThroughNull(int* volatile* where) { return **where; }
static int* volatile s_nothing = NULL;
#endif

#ifdef PROBE_HANG
static volatile int s_forever = 1;
#endif

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
#ifdef PROBE_POINTER
    if (funcname != NULL && strcmp(funcname, NH_NAME_EventsInvoke_OnWidgetEvent) == 0)
        return (NhFunction)onWidgetEvent;
#endif
    (void)funcname;
    return NULL;
}

NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) { s_emergency = functionImpl; }

NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    (void)modeType;
    (void)strModeParam;
#ifdef PROBE_REFUSE
    return NH_FALSE;
#endif
#ifdef PROBE_POINTER
    buildPointerScene();
#endif
    logLine("probe: started");
    return NH_TRUE;
}

#ifndef PROBE_NO_UPDATE
NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount) {
    (void)mainUpdate;
    (void)deltaTimeToSec;
    ++s_updates;
#ifdef PROBE_UNPRODUCTIVE
    *nativeUpdatedCount = 0;
    return NH_TRUE;
#endif
    *nativeUpdatedCount = 1;
#ifdef PROBE_UPDATE_FALSE
    if (s_updates == 3)
        return NH_FALSE;
#endif
#ifdef PROBE_BAD_HANDLE
    if (s_updates == 2) {
        NhFn_ObjectsInvoke_ModifyNodePosition move = (NhFn_ObjectsInvoke_ModifyNodePosition)findEntry(NH_NAME_ObjectsInvoke_ModifyNodePosition);
        NhFloatVector3D position = {1.0f, 2.0f, 3.0f};
        if (move != NULL)
            move(text("[u]Go-999999"), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, position, NH_TRUE);
    }
#endif
#ifdef PROBE_EMERGENCY
    if (s_updates == 2 && s_emergency != NULL)
        s_emergency(3, text("probe"), text("something the module cannot go on with"));
#endif
#ifdef PROBE_CRASH
    if (s_updates == 5)
        return (NhBool)readThroughNull(&s_nothing);
#endif
#ifdef PROBE_BAD_TEXT
    if (s_updates == 4) {
        NhFn_GUIInvoke_DebugLog debugLog = (NhFn_GUIInvoke_DebugLog)findEntry(NH_NAME_GUIInvoke_DebugLog);
        NhStrZeroTrmt wild = {(const char*)(uintptr_t)16};
        if (debugLog != NULL)
            debugLog(wild, 1, 0xFFFFFFFFu, NH_TRUE);
    }
#endif
#ifdef PROBE_HANG
    if (s_updates == 3)
        while (s_forever) {
        }
#endif
#ifdef PROBE_DISCONNECT
    if (s_updates == 2) {
        NhFn_SystemsInvoke_DiconnectNativeModuleAsError disconnect =
            (NhFn_SystemsInvoke_DiconnectNativeModuleAsError)findEntry(NH_NAME_SystemsInvoke_DiconnectNativeModuleAsError);
        if (disconnect != NULL)
            disconnect(text("the probe gives up"));
    }
#endif
#ifdef PROBE_EXIT_CODE
    if (s_updates == 3) {
        NhFn_SystemsInvoke_ExitApplicationAsCode exitAsCode = (NhFn_SystemsInvoke_ExitApplicationAsCode)findEntry(NH_NAME_SystemsInvoke_ExitApplicationAsCode);
        if (exitAsCode != NULL)
            exitAsCode(7);
    }
#endif
    return NH_TRUE;
}
#endif

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    (void)recycled;
    logLine("probe: terminated");
    return NH_TRUE;
}
