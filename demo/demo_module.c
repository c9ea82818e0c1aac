/* The demo native module. It grows with the host: each capability the host gains is shown here.
 *
 * It registers nothing of its own. At its start it writes a line at each log level through the
 * overlay's entry points, switches the statistics on and builds a named area "DemoPanel" with a
 * few labels, one of which counts the updates, another the runs: a counter it keeps in the host's
 * stored preferences under "demo.runs". It answers the focus, pause and critical-message callbacks
 * with a log line. It sees only the public C header. */

#include "host/native_abi.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The module's version, for the runner's banner. */
NH_MODULE_EXPORT const char* nativehost_demo_version(void) { return "1"; }

/* Entry points the host registered, by name. */
typedef struct Registration {
    char* name;
    NhFunction function;
} Registration;

static Registration* s_registered = NULL;
static size_t s_registeredCount = 0;
static size_t s_registeredCapacity = 0;
static NhEmergencyCallback s_emergency = NULL;
static long long s_updates = 0;

/* Overlay entry points (group GUIInvoke). */
typedef void (*DebugLogFn)(NhStrZeroTrmt content, int32_t logLevel, uint32_t color32, NhBool interceptedPrint);
typedef void (*EnableDisplayStatFn)(NhBool isEnable);
typedef NhBool (*CreateLayoutFn)(NhStrZeroTrmt name, float xMin, float yMin, float width, float height);
typedef NhBool (*BlankFn)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool removeDuplicated, float width,
                          float height);
typedef NhBool (*LableTextFn)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool isReplace, NhStrZeroTrmt text,
                              uint32_t color32, NhStrZeroTrmt fontName, int32_t fontSize);

/* Stored preferences (group SystemsInvoke). */
typedef NhBool (*PreferenceGetIntegerFn)(NhStrZeroTrmt key, NhTypeRef valueOut);
typedef void (*PreferenceSetIntegerFn)(NhStrZeroTrmt key, int32_t value);
typedef void (*PreferenceSaveFn)(void);

enum { LOG_TRACE = 0, LOG_INFO = 1, LOG_WARNING = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

#define COLOR_WHITE 0xFFFFFFFFu
#define COLOR_YELLOW 0xFFEB04FFu
#define COLOR_GREEN 0x40FF40FFu
#define COLOR_CYAN 0x40FFFFFFu

static const char* const kPanel = "DemoPanel";

static NhStrZeroTrmt text(const char* s) {
    NhStrZeroTrmt t = {s};
    return t;
}

static NhFunction findEntry(const char* name) {
    for (size_t i = 0; i < s_registeredCount; ++i)
        if (strcmp(s_registered[i].name, name) == 0)
            return s_registered[i].function;
    return NULL;
}

static void emergency(const char* title, const char* detail) {
    if (s_emergency != NULL)
        s_emergency(1, text(title), text(detail));
}

static void logLine(const char* content, int32_t level, uint32_t color) {
    DebugLogFn debugLog = (DebugLogFn)findEntry("NativeInterface.GUIInvoke.DebugLog");
    if (debugLog != NULL)
        debugLog(text(content), level, color, NH_TRUE);
}

static void label(const char* name, const char* content, uint32_t color) {
    LableTextFn lableText = (LableTextFn)findEntry("NativeInterface.GUIInvoke.LableText");
    if (lableText != NULL)
        lableText(text(kPanel), text(name), NH_TRUE, text(content), color, text(NULL), 0);
}

/* This run's number: the stored count plus one, stored and saved at once; 0 when the host has no
 * preferences. */
static int32_t countRun(void) {
    PreferenceGetIntegerFn getInteger = (PreferenceGetIntegerFn)findEntry("NativeInterface.SystemsInvoke.PreferenceGetInteger");
    PreferenceSetIntegerFn setInteger = (PreferenceSetIntegerFn)findEntry("NativeInterface.SystemsInvoke.PreferenceSetInteger");
    PreferenceSaveFn save = (PreferenceSaveFn)findEntry("NativeInterface.SystemsInvoke.PreferenceSave");
    if (getInteger == NULL || setInteger == NULL || save == NULL)
        return 0;
    int32_t runs = 0;
    NhTypeRef slot = {&runs};
    getInteger(text("demo.runs"), slot);
    if (runs < 0 || runs == INT32_MAX)
        runs = 0;
    ++runs;
    setInteger(text("demo.runs"), runs);
    save();
    return runs;
}

static void showUpdateCount(void) {
    char line[64];
    snprintf(line, sizeof line, "native updates: %lld", s_updates);
    label("updates", line, COLOR_GREEN);
}

/* Callbacks the host looks up by name. */

static void onApplicationFocus(NhBool focusStatus) {
    logLine(focusStatus ? "demo: focus gained" : "demo: focus lost", LOG_INFO, COLOR_WHITE);
}

static void onApplicationPause(NhBool pauseStatus) {
    logLine(pauseStatus ? "demo: paused" : "demo: resumed", LOG_INFO, COLOR_WHITE);
}

static void onCriticalMessage(NhStrZeroTrmt title, NhStrZeroTrmt content) {
    char line[512];
    snprintf(line, sizeof line, "demo: critical message %s: %s", title.ptr ? title.ptr : "",
             content.ptr ? content.ptr : "");
    logLine(line, LOG_WARNING, COLOR_YELLOW);
}

/* The seven exports. */

NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    if (funcname == NULL)
        return;
    for (size_t i = 0; i < s_registeredCount; ++i) {
        if (strcmp(s_registered[i].name, funcname) == 0) {
            s_registered[i].function = functionImpl;
            return;
        }
    }
    if (s_registeredCount == s_registeredCapacity) {
        size_t capacity = s_registeredCapacity ? s_registeredCapacity * 2 : 64;
        Registration* grown = (Registration*)realloc(s_registered, capacity * sizeof *grown);
        if (grown == NULL)
            return;
        s_registered = grown;
        s_registeredCapacity = capacity;
    }
    size_t length = strlen(funcname) + 1;
    char* name = (char*)malloc(length);
    if (name == NULL)
        return;
    memcpy(name, funcname, length);
    s_registered[s_registeredCount].name = name;
    s_registered[s_registeredCount].function = functionImpl;
    ++s_registeredCount;
}

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    if (funcname == NULL)
        return NULL;
    if (strcmp(funcname, "NativeInterface.SystemsInvoke.OnApplicationFocus") == 0)
        return (NhFunction)onApplicationFocus;
    if (strcmp(funcname, "NativeInterface.SystemsInvoke.OnApplicationPause") == 0)
        return (NhFunction)onApplicationPause;
    if (strcmp(funcname, "NativeInterface.SystemsInvoke.OnCriticalMessage") == 0)
        return (NhFunction)onCriticalMessage;
    return NULL;
}

NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void) {
    for (size_t i = 0; i < s_registeredCount; ++i)
        free(s_registered[i].name);
    free(s_registered);
    s_registered = NULL;
    s_registeredCount = 0;
    s_registeredCapacity = 0;
    return NH_TRUE;
}

NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) { s_emergency = functionImpl; }

NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    (void)strModeParam;
    if (findEntry("NativeInterface.GUIInvoke.DebugLog") == NULL) {
        emergency("demo", "the overlay entry points are not registered");
        return NH_FALSE;
    }
    s_updates = 0;

    char line[128];
    snprintf(line, sizeof line, "demo: started in context mode %d with %zu entry points", (int)modeType,
             s_registeredCount);
    logLine(line, LOG_INFO, COLOR_WHITE);
    logLine("demo: a trace line, on the overlay only", LOG_TRACE, COLOR_CYAN);
    logLine("demo: a warning line", LOG_WARNING, COLOR_YELLOW);
    logLine("demo: an error line", LOG_ERROR, 0xFF8040FFu);
    logLine("demo: a line at the fatal level (nothing is wrong)", LOG_FATAL, 0xFF4040FFu);

    EnableDisplayStatFn enableStat = (EnableDisplayStatFn)findEntry("NativeInterface.GUIInvoke.EnableDisplayStat");
    if (enableStat != NULL)
        enableStat(NH_TRUE);

    CreateLayoutFn createVertical = (CreateLayoutFn)findEntry("NativeInterface.GUIInvoke.CreateVerticalLayout");
    BlankFn blank = (BlankFn)findEntry("NativeInterface.GUIInvoke.Blank");
    if (createVertical != NULL && createVertical(text(kPanel), 10.0f, 120.0f, 320.0f, 200.0f)) {
        label("title", "nativehost demo module", COLOR_WHITE);
        if (blank != NULL)
            blank(text(kPanel), text("gap"), NH_TRUE, 0.0f, 8.0f);
        snprintf(line, sizeof line, "entry points registered: %zu", s_registeredCount);
        label("entries", line, COLOR_WHITE);
        snprintf(line, sizeof line, "runs: %d", (int)countRun());
        label("runs", line, COLOR_WHITE);
        showUpdateCount();
    }
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount) {
    (void)mainUpdate;
    (void)deltaTimeToSec;
    ++s_updates;
    if (s_updates % 60 == 0)
        showUpdateCount();
    if (nativeUpdatedCount != NULL)
        *nativeUpdatedCount = 1;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    char line[96];
    snprintf(line, sizeof line, "demo: terminated after %lld updates (recycled %d)", s_updates, recycled ? 1 : 0);
    logLine(line, LOG_INFO, COLOR_WHITE);
    return NH_TRUE;
}
