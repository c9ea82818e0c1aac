/* A small native module written from the README's "Writing a module" and host/native_entry_points.h
 * alone: a root canvas of 1280x720 canvas units, a button at (200, 100) on it and a label that
 * counts the button's clicks. Each click writes "count: click N (context 7)"; the end writes
 * "count: terminated after N clicks". Built with the README's cc line and run by the runner test
 * click_count_check.cmake. */
#include "host/native_entry_points.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Keeps a table of the host's functions, builds a canvas with a button and a label through it, and
   shows on the label how often the button was clicked. The host has to register its functions
   before the initial call, because every lookup goes through that table. A click event only raises
   a counter; the next update notices that the counter differs from the number last shown and
   rewrites the label. Log lines use the same table, so they fall silent once it is cleared. */
#define MAX_ENTRIES 512
/* Bytes for a handle with its terminator, so the longest handle kept is 95 characters. */
#define HANDLE_SIZE 96

static struct {
    char* name;
    NhFunction function;
} s_entries[MAX_ENTRIES];
static int s_entryCount = 0;

/* Outlives the initial call because each label change addresses the label by this handle. */
static char s_label[HANDLE_SIZE];
static int s_clicks = 0;
/* The count the label last accepted; while it differs from s_clicks, a label change is still due. */
static int s_clicksShown = 0;

/* Searches in registration order, so if a name was registered twice the first entry is the one
   found. */
static NhFunction find(const char* name) {
    int i;
    for (i = 0; i < s_entryCount; ++i)
        if (strcmp(s_entries[i].name, name) == 0)
            return s_entries[i].function;
    return NULL;
}

/* The entry point as its own type; null when the host did not register it. */
#define ENTRY(group, function) ((NhFn_##group##_##function)find(NH_NAME_##group##_##function))

/* Wraps the pointer without copying, so the characters must stay valid for as long as the result
   is used. */
static NhStrZeroTrmt text(const char* s) {
    NhStrZeroTrmt t;
    t.ptr = s;
    return t;
}

static void logLine(const char* line) {
    NhFn_GUIInvoke_DebugLog debugLog = ENTRY(GUIInvoke, DebugLog);
    if (debugLog != NULL)
        debugLog(text(line), NH_LOG_INFO, 0xFFFFFFFFu, NH_FALSE);
}

/* A host buffer's text into out; the host's last error when the buffer is empty. */
static int keepHandle(NhStrBuff buff, char* out, const char* what) {
    char line[256];
    /* The length excludes a terminator, which is added here, so a text of HANDLE_SIZE or more is
       refused rather than cut: a shortened handle would no longer name its node. On refusal out is
       left untouched. */
    if (buff.ptr != NULL && buff.len > 0 && buff.len < HANDLE_SIZE) {
        memcpy(out, buff.ptr, (size_t)buff.len);
        out[buff.len] = '\0';
        return 1;
    }
    {
        NhFn_SystemsInvoke_GetLastestObjectError lastError = ENTRY(SystemsInvoke, GetLastestObjectError);
        NhStrBuff error = lastError != NULL ? lastError() : (NhStrBuff)NH_STRBUFF_ZERO;
        /* The precision bounds the read by the buffer's length, so the error text needs no
           terminator. */
        snprintf(line, sizeof line, "count: no %s: %.*s", what, (int)error.len, error.ptr != NULL ? error.ptr : "");
    }
    logLine(line);
    return 0;
}

static NhBool onWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                            double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    char line[128];
    (void)handleCode;
    (void)changedString;
    (void)changedValue;
    /* Events of other types or with another message code are answered with false and leave the
       count alone. */
    if (widgetEventType != NH_WIDGET_EVENT_BUTTON_CLICK || messageCode.ptr == NULL ||
        strcmp(messageCode.ptr, "count.click") != 0)
        return NH_FALSE;
    ++s_clicks;
    snprintf(line, sizeof line, "count: click %d (context %ld)", s_clicks, (long)contextPtr);
    logLine(line);
    return NH_TRUE;
}

NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) { (void)functionImpl; }

/* Copies the name, so the host's string need not outlive the call. A null name, a full table or a
   failed allocation drops the entry, and a later lookup of it gives null. */
NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    size_t length;
    if (funcname == NULL || s_entryCount == MAX_ENTRIES)
        return;
    length = strlen(funcname) + 1;
    s_entries[s_entryCount].name = (char*)malloc(length);
    if (s_entries[s_entryCount].name == NULL)
        return;
    memcpy(s_entries[s_entryCount].name, funcname, length);
    s_entries[s_entryCount].function = functionImpl;
    /* Raised last, so a failed allocation leaves the slot free for the next registration. */
    ++s_entryCount;
}

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    if (funcname != NULL && strcmp(funcname, NH_NAME_EventsInvoke_OnWidgetEvent) == 0) {
        /* Assigning to the typed pointer first lets the compiler check the handler's signature,
           which the cast to NhFunction would hide. */
        NhCb_EventsInvoke_OnWidgetEvent callback = onWidgetEvent;
        return (NhFunction)callback;
    }
    return NULL;
}

/* Frees the copied names; lookups give null until the host registers its functions again. */
NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void) {
    int i;
    for (i = 0; i < s_entryCount; ++i)
        free(s_entries[i].name);
    s_entryCount = 0;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    NhFn_ObjectsInvoke_CreateRootCanvas createCanvas = ENTRY(ObjectsInvoke, CreateRootCanvas);
    NhFn_ObjectsInvoke_CreateImageButton createButton = ENTRY(ObjectsInvoke, CreateImageButton);
    NhFn_ObjectsInvoke_CreateTextLable createLabel = ENTRY(ObjectsInvoke, CreateTextLable);
    NhFloatPoint2D resolution = {1280.0f, 720.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    NhFloatPoint2D buttonSize = {160.0f, 48.0f};
    NhFloatPoint2D labelSize = {300.0f, 40.0f};
    NhFloatPoint2D anchorMin = {0.0f, 0.0f};
    NhFloatPoint2D anchorMax = {1.0f, 1.0f};
    NhFloatVector3D buttonAt = {200.0f, 100.0f, 0.0f};
    NhFloatVector3D labelAt = {0.0f, -100.0f, 0.0f};
    char canvas[HANDLE_SIZE];
    char button[HANDLE_SIZE];
    (void)modeType;
    (void)strModeParam;
    /* Checked before anything is created, so a missing creation function leaves no half-built
       scene. */
    if (createCanvas == NULL || createButton == NULL || createLabel == NULL)
        return NH_FALSE;
    /* Both restart at zero to agree with the label's first text, "clicks: 0". */
    s_clicks = 0;
    s_clicksShown = 0;
    if (!keepHandle(createCanvas(text(NULL), text("CountCanvas"), NH_RECONCILE_OVERWRITE, resolution, NH_TRUE,
                                 NH_CANVAS_SCALE_EXPAND, centre, 0),
                    canvas, "canvas"))
        return NH_FALSE;
    /* The message code and the context 7 given here are what the click handler matches and logs. */
    if (!keepHandle(createButton(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), buttonAt,
                                 text("CountButton"), NH_RECONCILE_OVERWRITE, buttonSize, centre, NH_TRUE, text(NULL),
                                 0xFFFFFFFFu, NH_IMAGE_TYPE_SIMPLE, anchorMin, anchorMax, text("count.click"), 7),
                    button, "button"))
        return NH_FALSE;
    if (!keepHandle(createLabel(text(canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), labelAt,
                                text("CountLabel"), NH_RECONCILE_OVERWRITE, labelSize, centre, text(NULL),
                                NH_FONT_STYLE_NORMAL, 20, text("clicks: 0"), 0xFFFFFFFFu, 1.0f,
                                NH_ALIGN_MIDDLE_CENTER, NH_TEXT_WRAP_DEFAULT, NH_FALSE, 0),
                    s_label, "label"))
        return NH_FALSE;
    logLine("count: started");
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount) {
    NhFn_ObjectsInvoke_ModifyTextContent modifyText = ENTRY(ObjectsInvoke, ModifyTextContent);
    (void)mainUpdate;
    (void)deltaTimeToSec;
    /* Several clicks between two updates cost one change: with 3 clicks and 0 shown, the label
       goes straight to "clicks: 3". */
    if (s_clicks != s_clicksShown && modifyText != NULL) {
        char content[32];
        NhTypeFetcher keepRichMode = NH_TYPEFETCHER_ZERO;
        snprintf(content, sizeof content, "clicks: %d", s_clicks);
        /* Marked as shown only on success, so a refused change is tried again at the next update. */
        if (modifyText(text(s_label), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, text(content), keepRichMode))
            s_clicksShown = s_clicks;
    }
    /* One update of its own ran: the host may release the buffers it handed out before. */
    *nativeUpdatedCount = 1;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    char line[64];
    (void)recycled;
    /* The two numbers differ if a click arrived after the last successful label change. */
    snprintf(line, sizeof line, "count: terminated after %d clicks, label shows %d", s_clicks, s_clicksShown);
    logLine(line);
    return NH_TRUE;
}
