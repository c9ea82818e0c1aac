/* The card table as a module brings it up, for the runner's tests. It serves one bundle,
 * "cardtable.bundle" (the card-game tests' templates, written at build time and compiled in). At its
 * first update it puts the main camera 10 units before the desk, creates the table "CardTable" from
 * the bundle and starts the game; it answers the scene's events on its next update with the
 * scripted opening: table cards 7, 12 and 30 (orders 70, 120 and 300), player 1 holding 5 and 6
 * (orders 100 and 250) and player 2 holding 8, player 1 current, the initial cards confirmed. Every
 * event it hears is logged as "cardtable: heard CODE CONTENT". It sees only the module author's
 * headers. */

#include "tests/runner/test_module.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern const unsigned char card_table_bundle[];
extern const size_t card_table_bundle_size;
static const char* const kBundle = "cardtable.bundle";

static int s_updates = 0;

/* The answers asked for by the events heard, given at the next update. */
enum Answer { ANSWER_TABLE, ANSWER_HANDS, ANSWER_CONFIRM };
static enum Answer s_pending[16];
static int s_pendingCount = 0;


#define ENTRY(group, function) ((NhFn_##group##_##function)findEntry(NH_NAME_##group##_##function))

/* Sends method with its texts (NULL-ended) to the table node by name. */
static void tell(const char* method, const char* const* texts) {
    NhFn_ObjectsInvoke_ModifyNodeSendMessage send = ENTRY(ObjectsInvoke, ModifyNodeSendMessage);
    char list[256];
    size_t at = 0;
    for (; *texts != NULL; ++texts) {
        const size_t n = strlen(*texts) + 1;
        if (at + n > sizeof list)
            break;
        memcpy(list + at, *texts, n);
        at += n;
    }
    NhStrBuff args = {(int32_t)at, list};
    if (send == NULL || !send(text("CardTable"), NH_MATCH_WIDGET_NAME, NH_GROPE_SELF, text(method), args, 0)) {
        char line[128];
        snprintf(line, sizeof line, "cardtable: %s was not delivered", method);
        logLine(line);
    }
}

static void answer(enum Answer kind) {
    static const char* const table[] = {"30", "12", "7", "300", "120", "70", NULL};
    static const char* const player1[] = {"1", "5", "6", "100", "250", NULL};
    static const char* const player2[] = {"2", "8", "150", NULL};
    static const char* const first[] = {"1", NULL};
    static const char* const none[] = {NULL};
    switch (kind) {
    case ANSWER_TABLE: tell("V2U_SetTableCards", table); break;
    case ANSWER_HANDS:
        tell("V2U_SetPlayerHandCards", player1);
        tell("V2U_SetPlayerHandCards", player2);
        tell("V2U_SwitchPlayer", first);
        break;
    case ANSWER_CONFIRM: tell("V2U_InitialCardsConfirm", none); break;
    }
}

static void bringUpTheTable(void) {
    NhFn_ObjectsInvoke_FetchMainCamera fetchCamera = ENTRY(ObjectsInvoke, FetchMainCamera);
    NhFn_ObjectsInvoke_ModifyNodePosition move = ENTRY(ObjectsInvoke, ModifyNodePosition);
    NhFn_AssetsInvoke_FetchBundlePrefabSource fetchPrefab = ENTRY(AssetsInvoke, FetchBundlePrefabSource);
    NhFn_ObjectsInvoke_CreateBundleObject create = ENTRY(ObjectsInvoke, CreateBundleObject);
    if (fetchCamera == NULL || move == NULL || fetchPrefab == NULL || create == NULL) {
        logLine("cardtable: entry points missing");
        return;
    }
    char camera[96], prefab[96], table[96], line[384];
    NhStrBuff buff = fetchCamera();
    snprintf(camera, sizeof camera, "%.*s", buff.ptr != NULL ? (int)buff.len : 0, buff.ptr != NULL ? buff.ptr : "");
    NhFloatVector3D before = {0.0f, 0.0f, -10.0f};
    move(text(camera), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, before, NH_TRUE);
    buff = fetchPrefab(text(kBundle), text("CardTable"), NH_TRUE, text(NULL));
    snprintf(prefab, sizeof prefab, "%.*s", buff.ptr != NULL ? (int)buff.len : 0, buff.ptr != NULL ? buff.ptr : "");
    NhFloatVector3D zero = {0.0f, 0.0f, 0.0f};
    NhFloatVector3D one = {1.0f, 1.0f, 1.0f};
    buff = create(text(NULL), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, text(NULL), zero, text("CardTable"),
                  NH_RECONCILE_DUPLICATE, text(prefab), zero, one, NH_TRUE);
    snprintf(table, sizeof table, "%.*s", buff.ptr != NULL ? (int)buff.len : 0, buff.ptr != NULL ? buff.ptr : "");
    snprintf(line, sizeof line, "cardtable: camera %s, table %s from %s", camera, table, prefab);
    logLine(line);
    static const char* const none[] = {NULL};
    tell("V2U_StartGame", none);
}

static NhBool onWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                            double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    (void)handleCode;
    (void)widgetEventType;
    (void)changedValue;
    (void)contextPtr;
    const char* code = messageCode.ptr != NULL ? messageCode.ptr : "";
    const char* name = strchr(code, '}') != NULL ? strchr(code, '}') + 1 : code;
    char line[256];
    snprintf(line, sizeof line, "cardtable: heard %s %s", name, changedString.ptr != NULL ? changedString.ptr : "");
    logLine(line);
    const int kind = strcmp(name, "U2V_ResetTableCards") == 0            ? ANSWER_TABLE
                     : strcmp(name, "U2V_ResetHandCards") == 0           ? ANSWER_HANDS
                     : strcmp(name, "U2V_ShowInitialHandCardsInfo") == 0 ? ANSWER_CONFIRM
                                                                         : -1;
    if (kind >= 0 && s_pendingCount < (int)(sizeof s_pending / sizeof s_pending[0]))
        s_pending[s_pendingCount++] = (enum Answer)kind;
    return NH_TRUE;
}

/* The host asks for the bundle's bytes: they go back in blocks while the question is open. */
static int32_t onFileData(NhStrZeroTrmt location, void* contextPtr) {
    NhFn_HeuristicInvoke_PushExpectedContextBuffer push = ENTRY(HeuristicInvoke, PushExpectedContextBuffer);
    if (push == NULL || location.ptr == NULL || strcmp(location.ptr, kBundle) != 0)
        return -1;
    const size_t block = 4096;
    for (size_t at = 0; at < card_table_bundle_size; at += block) {
        const size_t length = card_table_bundle_size - at < block ? card_table_bundle_size - at : block;
        NhStrBuff buff = {(int32_t)length, (const char*)card_table_bundle + at};
        if (push(buff, contextPtr) < 0)
            return -1;
    }
    return (int32_t)card_table_bundle_size;
}

/* The bundle depends on no other bundle. */
static NhBool onBundleDependences(NhStrZeroTrmt bundleLocation, void* contextPtr) {
    (void)contextPtr;
    return bundleLocation.ptr != NULL && strcmp(bundleLocation.ptr, kBundle) == 0 ? NH_TRUE : NH_FALSE;
}

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    NhCb_EventsInvoke_OnWidgetEvent widgetEvent = onWidgetEvent;
    NhCb_HeuristicInvoke_OnExpectUnresolvableFileData fileData = onFileData;
    NhCb_HeuristicInvoke_OnExpectUnresolvableBundleDependences dependences = onBundleDependences;
    if (funcname == NULL)
        return NULL;
    if (strcmp(funcname, NH_NAME_EventsInvoke_OnWidgetEvent) == 0)
        return (NhFunction)widgetEvent;
    if (strcmp(funcname, NH_NAME_HeuristicInvoke_OnExpectUnresolvableFileData) == 0)
        return (NhFunction)fileData;
    if (strcmp(funcname, NH_NAME_HeuristicInvoke_OnExpectUnresolvableBundleDependences) == 0)
        return (NhFunction)dependences;
    return NULL;
}

NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) { (void)functionImpl; }

NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    (void)modeType;
    (void)strModeParam;
    logLine("cardtable: started");
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount) {
    (void)mainUpdate;
    (void)deltaTimeToSec;
    /* At the first update, once the host's asset manager has started. */
    if (++s_updates == 1)
        bringUpTheTable();
    const int count = s_pendingCount;
    enum Answer now[16];
    memcpy(now, s_pending, sizeof now);
    s_pendingCount = 0;
    for (int i = 0; i < count; ++i)
        answer(now[i]);
    *nativeUpdatedCount = 1;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    (void)recycled;
    logLine("cardtable: terminated");
    return NH_TRUE;
}
