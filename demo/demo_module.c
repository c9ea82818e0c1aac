/* The demo native module. It grows with the host: each capability the host gains is shown here.
 *
 * It registers nothing of its own. At its start it writes a line at each log level through the
 * overlay's entry points, switches the statistics on and builds a named area "DemoPanel" with a
 * few labels, one of which counts the updates, another the runs: a counter it keeps in the host's
 * stored preferences under "demo.runs". It builds a root canvas "DemoCanvas" with a text label and
 * a button (click code "demo.click", context 1) on the canvas's mount, and logs their handles and
 * every widget event it receives. It serves one small bundle, "demo.bundle" (packed at build time and
 * compiled in), through the host's file-data question, and at its first update fetches a texture
 * and a sprite from it by name and shows their handles on the panel. It answers the focus, pause and critical-message
 * callbacks with a log line. It sees only the public C header. */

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

/* Canvas creation (group ObjectsInvoke). */
typedef NhStrBuff (*CreateRootCanvasFn)(NhStrZeroTrmt expectHandle, NhStrZeroTrmt name, int32_t reconcileMode,
                                        NhFloatPoint2D resolution, NhBool isOverlay, int32_t canvasScaleMode,
                                        NhFloatPoint2D pivot, int32_t sortingOrder);
typedef NhStrBuff (*CreateTextLableFn)(NhStrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                       NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
                                       int32_t reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
                                       NhStrZeroTrmt assetFont, int32_t fontStyle, int32_t fontSize,
                                       NhStrZeroTrmt content, uint32_t color32, float lineSpacing, int32_t alignment,
                                       int32_t wrapMode, NhBool enableRichMode, int32_t sizeFitShrinkOffset);
typedef NhStrBuff (*CreateImageButtonFn)(NhStrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                         NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition,
                                         NhStrZeroTrmt name, int32_t reconcileMode, NhFloatPoint2D size,
                                         NhFloatPoint2D pivot, NhBool interactable, NhStrZeroTrmt assetSprite,
                                         uint32_t color32, int32_t imageTypeMode, NhFloatPoint2D textAnchorMin,
                                         NhFloatPoint2D textAnchorMax, NhStrZeroTrmt clickMessageCode,
                                         intptr_t clickContextPtr);

/* Bundles (group AssetsInvoke) and the answers to the host's questions (group HeuristicInvoke). */
typedef NhStrBuff (*FetchBundleFn)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName, NhBool autoCreate,
                                   NhStrZeroTrmt reappointHandle);
typedef int32_t (*PushContextBufferFn)(NhStrBuff blockBuff, void* contextPtr);

/* The packed bundle (demo_bundle.c, generated). */
extern const unsigned char demo_bundle[];
extern const size_t demo_bundle_size;
static const char* const kDemoBundle = "demo.bundle";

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

/* A host buffer's text, copied into out (cut to its size); "(none)" for the empty buffer. */
static void bufferText(NhStrBuff buff, char* out, size_t size) {
    if (buff.ptr == NULL || buff.len <= 0) {
        snprintf(out, size, "(none)");
        return;
    }
    snprintf(out, size, "%.*s", (int)buff.len, buff.ptr);
}

static NhBool onWidgetEvent(NhStrZeroTrmt handleCode, int32_t widgetEventType, NhStrZeroTrmt changedString,
                            double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr) {
    char line[256];
    snprintf(line, sizeof line, "demo: widget event %d from %s (text %s, value %g, code %s, context %lld)",
             (int)widgetEventType, handleCode.ptr ? handleCode.ptr : "(null)",
             changedString.ptr ? changedString.ptr : "(null)", changedValue,
             messageCode.ptr ? messageCode.ptr : "(null)", (long long)contextPtr);
    logLine(line, LOG_INFO, COLOR_GREEN);
    return NH_TRUE;
}

/* A root canvas with a text label and a button on its mount; the handles go to the log. */
static void buildCanvas(void) {
    CreateRootCanvasFn rootCanvas = (CreateRootCanvasFn)findEntry("NativeInterface.ObjectsInvoke.CreateRootCanvas");
    CreateTextLableFn textLable = (CreateTextLableFn)findEntry("NativeInterface.ObjectsInvoke.CreateTextLable");
    CreateImageButtonFn imageButton = (CreateImageButtonFn)findEntry("NativeInterface.ObjectsInvoke.CreateImageButton");
    if (rootCanvas == NULL || textLable == NULL || imageButton == NULL)
        return;
    NhFloatPoint2D resolution = {1280.0f, 720.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    char canvas[96];
    char handle[96];
    char line[256];
    bufferText(rootCanvas(text(NULL), text("DemoCanvas"), 2, resolution, NH_TRUE, 0, centre, 0), canvas,
               sizeof canvas);
    snprintf(line, sizeof line, "demo: root canvas %s", canvas);
    logLine(line, LOG_INFO, COLOR_WHITE);
    if (strcmp(canvas, "(none)") == 0)
        return;
    const int32_t byHandle = 0;
    const int32_t mountTrunk = 1;
    NhFloatVector3D above = {0.0f, 60.0f, 0.0f};
    NhFloatPoint2D labelSize = {400.0f, 40.0f};
    bufferText(textLable(text(canvas), byHandle, mountTrunk, text(NULL), above, text("DemoTitle"), 2, labelSize, centre,
                         text(NULL), 0, 24, text("nativehost demo"), COLOR_WHITE, 1.0f, 4, 0, NH_FALSE, 0),
               handle, sizeof handle);
    snprintf(line, sizeof line, "demo: text label %s", handle);
    logLine(line, LOG_INFO, COLOR_WHITE);
    NhFloatVector3D middle = {0.0f, 0.0f, 0.0f};
    NhFloatPoint2D buttonSize = {160.0f, 48.0f};
    NhFloatPoint2D zero = {0.0f, 0.0f};
    NhFloatPoint2D one = {1.0f, 1.0f};
    bufferText(imageButton(text(canvas), byHandle, mountTrunk, text(NULL), middle, text("DemoButton"), 2, buttonSize,
                           centre, NH_TRUE, text(NULL), COLOR_WHITE, 0, zero, one, text("demo.click"), 1),
               handle, sizeof handle);
    snprintf(line, sizeof line, "demo: button %s", handle);
    logLine(line, LOG_INFO, COLOR_WHITE);
}

/* The host asks for a file's bytes: the bundle's go back in blocks while the question is open. */
static int32_t onFileData(NhStrZeroTrmt location, void* contextPtr) {
    PushContextBufferFn push = (PushContextBufferFn)findEntry("NativeInterface.HeuristicInvoke.PushExpectedContextBuffer");
    if (push == NULL || location.ptr == NULL || strcmp(location.ptr, kDemoBundle) != 0)
        return -1;
    const size_t block = 4096;
    for (size_t at = 0; at < demo_bundle_size; at += block) {
        size_t length = demo_bundle_size - at < block ? demo_bundle_size - at : block;
        NhStrBuff buff = {(int32_t)length, (const char*)demo_bundle + at};
        if (push(buff, contextPtr) < 0)
            return -1;
    }
    return (int32_t)demo_bundle_size;
}

/* The bundle depends on no other bundle. */
static NhBool onBundleDependences(NhStrZeroTrmt bundleLocation, void* contextPtr) {
    (void)contextPtr;
    return bundleLocation.ptr != NULL && strcmp(bundleLocation.ptr, kDemoBundle) == 0 ? NH_TRUE : NH_FALSE;
}

/* A texture and a sprite from the bundle by name; their handles go to the panel and the log. */
static void fetchFromBundle(void) {
    FetchBundleFn fetchTexture = (FetchBundleFn)findEntry("NativeInterface.AssetsInvoke.FetchBundleTexture");
    FetchBundleFn fetchSprite = (FetchBundleFn)findEntry("NativeInterface.AssetsInvoke.FetchBundleSprite");
    if (fetchTexture == NULL || fetchSprite == NULL)
        return;
    char texture[96];
    char sprite[96];
    char line[256];
    bufferText(fetchTexture(text(kDemoBundle), text("demo/star.png"), NH_TRUE, text(NULL)), texture, sizeof texture);
    bufferText(fetchSprite(text(kDemoBundle), text("demo/star"), NH_TRUE, text(NULL)), sprite, sizeof sprite);
    snprintf(line, sizeof line, "bundle texture: %s", texture);
    label("bundleTexture", line, COLOR_CYAN);
    snprintf(line, sizeof line, "bundle sprite: %s", sprite);
    label("bundleSprite", line, COLOR_CYAN);
    snprintf(line, sizeof line, "demo: from %s texture %s, sprite %s", kDemoBundle, texture, sprite);
    logLine(line, LOG_INFO, COLOR_WHITE);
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
    if (strcmp(funcname, "NativeInterface.EventsInvoke.OnWidgetEvent") == 0)
        return (NhFunction)onWidgetEvent;
    if (strcmp(funcname, "NativeInterface.HeuristicInvoke.OnExpectUnresolvableFileData") == 0)
        return (NhFunction)onFileData;
    if (strcmp(funcname, "NativeInterface.HeuristicInvoke.OnExpectUnresolvableBundleDependences") == 0)
        return (NhFunction)onBundleDependences;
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
    buildCanvas();
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount) {
    (void)mainUpdate;
    (void)deltaTimeToSec;
    ++s_updates;
    /* At the first update, once the host's asset manager has started (a bundle loaded before then
     * reads as state left over from an earlier run). */
    if (s_updates == 1)
        fetchFromBundle();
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
