/* The demo native module: a small game screen built through the host's entry points.
 *
 * It registers nothing of its own. At its start it writes a line at each log level through the
 * overlay's entry points, switches the statistics on and builds a named area "DemoPanel" with a
 * few labels, one of which counts the updates, another the runs: a counter it keeps in the host's
 * stored preferences under "demo.runs". It builds a root canvas "DemoCanvas" with a title label, a
 * button (click code "demo.click", context 1) and a label that counts the button's taps, and a few
 * scene nodes that it moves at every update. It serves one small bundle, "demo.bundle" (packed at
 * build time and compiled in), through the host's file-data question, and at its first update
 * fetches a texture and a sprite from it by name, shows the sprite on an image and puts a texture
 * model of the texture on a scene node; a number display on the taps label turns the taps into
 * points. It asks the
 * host for the screen size and the system language, and sets, saves and reads back a preference.
 *
 * Each capability, once the host has shown it (read back through a fetch entry point where the
 * host has one), writes one line beginning "demo:" through the overlay's log and a label on the
 * panel. It answers the focus, pause and critical-message callbacks with a log line. It sees only
 * the public C headers: every entry point and callback through its type in
 * host/native_entry_points.h. */

#include "host/native_entry_points.h"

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

/* The game screen: the canvas, the taps label and the moved nodes by handle ("" while missing). */
#define HANDLE_SIZE 96
#define DEMO_NODES 3
static char s_canvas[HANDLE_SIZE];
static char s_tapsLabel[HANDLE_SIZE];
static char s_nodes[DEMO_NODES][HANDLE_SIZE];
static int s_taps = 0;
static int s_tapsShown = 0;
static int s_nodesShown = 0;

/* The packed bundle (demo_bundle.c, generated). */
extern const unsigned char demo_bundle[];
extern const size_t demo_bundle_size;
static const char* const kDemoBundle = "demo.bundle";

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

/* The entry point of that group and function as its own type, or null when it is not registered. */
#define ENTRY(group, function) ((NhFn_##group##_##function)findEntry(NH_NAME_##group##_##function))

static void emergency(const char* title, const char* detail) {
    if (s_emergency != NULL)
        s_emergency(1, text(title), text(detail));
}

static void logLine(const char* content, int32_t level, uint32_t color) {
    NhFn_GUIInvoke_DebugLog debugLog = ENTRY(GUIInvoke, DebugLog);
    if (debugLog != NULL)
        debugLog(text(content), level, color, NH_TRUE);
}

static void label(const char* name, const char* content, uint32_t color) {
    NhFn_GUIInvoke_LableText lableText = ENTRY(GUIInvoke, LableText);
    if (lableText != NULL)
        lableText(text(kPanel), text(name), NH_TRUE, text(content), color, text(NULL), 0);
}

/* This run's number: the stored count plus one, stored and saved at once; 0 when the host has no
 * preferences. */
static int32_t countRun(void) {
    NhFn_SystemsInvoke_PreferenceGetInteger getInteger = ENTRY(SystemsInvoke, PreferenceGetInteger);
    NhFn_SystemsInvoke_PreferenceSetInteger setInteger = ENTRY(SystemsInvoke, PreferenceSetInteger);
    NhFn_SystemsInvoke_PreferenceSave save = ENTRY(SystemsInvoke, PreferenceSave);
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
    logLine(focusStatus ? "demo: focus gained" : "demo: focus lost", NH_LOG_INFO, COLOR_WHITE);
}

static void onApplicationPause(NhBool pauseStatus) {
    logLine(pauseStatus ? "demo: paused" : "demo: resumed", NH_LOG_INFO, COLOR_WHITE);
}

static void onCriticalMessage(NhStrZeroTrmt title, NhStrZeroTrmt content) {
    char line[512];
    snprintf(line, sizeof line, "demo: critical message %s: %s", title.ptr ? title.ptr : "",
             content.ptr ? content.ptr : "");
    logLine(line, NH_LOG_WARNING, COLOR_YELLOW);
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
    logLine(line, NH_LOG_INFO, COLOR_GREEN);
    /* The label follows at the next update, outside the host's event dispatch. */
    if (messageCode.ptr != NULL && strcmp(messageCode.ptr, "demo.click") == 0)
        ++s_taps;
    return NH_TRUE;
}

static void panelAndLog(const char* labelName, const char* panelText, const char* logText) {
    label(labelName, panelText, COLOR_CYAN);
    logLine(logText, NH_LOG_INFO, COLOR_WHITE);
}

static NhStrBuff createText(NhFn_ObjectsInvoke_CreateTextLable textLable, const char* name, float y, const char* content, int32_t size) {
    NhFloatVector3D at = {0.0f, y, 0.0f};
    NhFloatPoint2D labelSize = {400.0f, 40.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    return textLable(text(s_canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), at, text(name), NH_RECONCILE_DUPLICATE, labelSize,
                     centre, text(NULL), NH_FONT_STYLE_NORMAL, size, text(content), COLOR_WHITE, 1.0f,
                     NH_ALIGN_MIDDLE_CENTER, NH_TEXT_WRAP_DEFAULT, NH_FALSE, 0);
}

/* A root canvas with a title label, a button and a taps label on its mount; the handles go to the
 * log. */
static void buildCanvas(void) {
    NhFn_ObjectsInvoke_CreateRootCanvas rootCanvas = ENTRY(ObjectsInvoke, CreateRootCanvas);
    NhFn_ObjectsInvoke_CreateTextLable textLable = ENTRY(ObjectsInvoke, CreateTextLable);
    NhFn_ObjectsInvoke_CreateImageButton imageButton = ENTRY(ObjectsInvoke, CreateImageButton);
    s_canvas[0] = '\0';
    s_tapsLabel[0] = '\0';
    if (rootCanvas == NULL || textLable == NULL || imageButton == NULL)
        return;
    NhFloatPoint2D resolution = {1280.0f, 720.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    char handle[HANDLE_SIZE];
    char line[256];
    bufferText(rootCanvas(text(NULL), text("DemoCanvas"), NH_RECONCILE_DUPLICATE, resolution, NH_TRUE, NH_CANVAS_SCALE_EXPAND, centre, 0), handle,
               sizeof handle);
    snprintf(line, sizeof line, "demo: root canvas %s", handle);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    if (strcmp(handle, "(none)") == 0)
        return;
    snprintf(s_canvas, sizeof s_canvas, "%s", handle);
    bufferText(createText(textLable, "DemoTitle", 60.0f, "nativehost demo", 24), handle, sizeof handle);
    snprintf(line, sizeof line, "demo: text label %s", handle);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    NhFloatVector3D middle = {0.0f, 0.0f, 0.0f};
    NhFloatPoint2D buttonSize = {160.0f, 48.0f};
    NhFloatPoint2D zero = {0.0f, 0.0f};
    NhFloatPoint2D one = {1.0f, 1.0f};
    bufferText(imageButton(text(s_canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), middle, text("DemoButton"),
                           NH_RECONCILE_DUPLICATE, buttonSize, centre, NH_TRUE, text(NULL), COLOR_WHITE, 0, zero, one,
                           text("demo.click"), 1),
               handle, sizeof handle);
    snprintf(line, sizeof line, "demo: button %s", handle);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    bufferText(createText(textLable, "DemoTaps", -60.0f, "taps: 0", 20), handle, sizeof handle);
    if (strcmp(handle, "(none)") != 0)
        snprintf(s_tapsLabel, sizeof s_tapsLabel, "%s", handle);
}

/* A number display on the taps label: a shifter that makes ten points of each tap, its result read
 * back. */
static void showPoints(void) {
    NhFn_ObjectsInvoke_ModifyDigitalShifterBasic shifterBasic = ENTRY(ObjectsInvoke, ModifyDigitalShifterBasic);
    NhFn_ObjectsInvoke_ModifyDigitalShifterValue shifterValue = ENTRY(ObjectsInvoke, ModifyDigitalShifterValue);
    NhFn_ObjectsInvoke_FetchDigitalShifterResult shifterResult = ENTRY(ObjectsInvoke, FetchDigitalShifterResult);
    if (shifterBasic == NULL || shifterValue == NULL || shifterResult == NULL)
        return;
    const int32_t multiply = NH_FACTOR_MULTIPLY;
    const double tenfold = 10.0;
    NhTypeFetcher mode = {&multiply};
    NhTypeFetcher factor = {&tenfold};
    double points = -1.0;
    NhTypeRef pointsOut = {&points};
    if (!shifterBasic(text(s_tapsLabel), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, mode, factor) ||
        !shifterValue(text(s_tapsLabel), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, (double)s_taps) ||
        !shifterResult(text(s_tapsLabel), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, pointsOut))
        return;
    char panel[64];
    char line[128];
    snprintf(panel, sizeof panel, "points: %g", points);
    snprintf(line, sizeof line, "demo: number display: %d taps make %g points", s_taps, points);
    panelAndLog("points", panel, line);
}

/* The taps label shows the count; the text read back from the label goes to the log. */
static void showTaps(void) {
    NhFn_ObjectsInvoke_ModifyTextContent modifyText = ENTRY(ObjectsInvoke, ModifyTextContent);
    NhFn_ObjectsInvoke_FetchTextGeneral fetchText = ENTRY(ObjectsInvoke, FetchTextGeneral);
    if (s_taps == s_tapsShown || s_tapsLabel[0] == '\0' || modifyText == NULL || fetchText == NULL)
        return;
    s_tapsShown = s_taps;
    char content[32];
    snprintf(content, sizeof content, "taps: %d", s_taps);
    NhTypeFetcher keepRich = NH_TYPEFETCHER_ZERO;
    if (!modifyText(text(s_tapsLabel), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, text(content), keepRich))
        return;
    NhStrBuff shown = NH_STRBUFF_ZERO;
    NhTypeRef none = NH_TYPEREF_ZERO;
    NhTypeRef textOut = {&shown};
    if (!fetchText(text(s_tapsLabel), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, none, none, none, textOut, none, none, none, none, none, none))
        return;
    char readBack[64];
    char line[160];
    bufferText(shown, readBack, sizeof readBack);
    snprintf(line, sizeof line, "demo: taps %d, the label reads \"%s\"", s_taps, readBack);
    panelAndLog("taps", readBack, line);
    showPoints();
}

/* A few root nodes of the scene, moved at every update; once, their positions read back. */
static void createSceneNodes(void) {
    NhFn_ObjectsInvoke_CreateEmptyObject createEmpty = ENTRY(ObjectsInvoke, CreateEmptyObject);
    for (int i = 0; i < DEMO_NODES; ++i)
        s_nodes[i][0] = '\0';
    if (createEmpty == NULL)
        return;
    NhFloatVector3D zero = {0.0f, 0.0f, 0.0f};
    NhFloatVector3D one = {1.0f, 1.0f, 1.0f};
    NhFloatPoint2D noSize = {0.0f, 0.0f};
    for (int i = 0; i < DEMO_NODES; ++i) {
        char name[32];
        char handle[HANDLE_SIZE];
        NhFloatVector3D at = {(float)i * 2.0f, 0.0f, 0.0f};
        snprintf(name, sizeof name, "DemoNode%d", i);
        bufferText(createEmpty(text(NULL), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, text(NULL), at, text(name), NH_RECONCILE_DUPLICATE, zero, one,
                               NH_FALSE, noSize, noSize),
                   handle, sizeof handle);
        if (strcmp(handle, "(none)") != 0)
            snprintf(s_nodes[i], sizeof s_nodes[i], "%s", handle);
    }
}

/* Node i rises by a hundredth per update, each a little faster than the one before. */
static NhFloatVector3D nodePlace(int i, long long update) {
    NhFloatVector3D at = {(float)i * 2.0f, (float)(update % 1000) * 0.01f * (float)(i + 1), 0.0f};
    return at;
}

static void moveSceneNodes(void) {
    NhFn_ObjectsInvoke_ModifyNodePosition modifyPosition = ENTRY(ObjectsInvoke, ModifyNodePosition);
    NhFn_ObjectsInvoke_FetchNodeTransform fetchTransform = ENTRY(ObjectsInvoke, FetchNodeTransform);
    if (modifyPosition == NULL)
        return;
    int moved = 0;
    for (int i = 0; i < DEMO_NODES; ++i)
        if (s_nodes[i][0] != '\0' && modifyPosition(text(s_nodes[i]), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, nodePlace(i, s_updates), NH_TRUE))
            ++moved;
    if (s_nodesShown || moved != DEMO_NODES || s_updates < 30 || fetchTransform == NULL)
        return;
    NhFloatVector3D position = {0.0f, 0.0f, 0.0f};
    NhTypeRef positionOut = {&position};
    NhTypeRef none = NH_TYPEREF_ZERO;
    const int last = DEMO_NODES - 1;
    if (!fetchTransform(text(s_nodes[last]), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, positionOut, NH_TRUE, none, NH_FALSE, none, NH_FALSE))
        return;
    s_nodesShown = 1;
    char panel[96];
    char line[192];
    snprintf(panel, sizeof panel, "nodes moved: %d", DEMO_NODES);
    snprintf(line, sizeof line, "demo: %d scene nodes moved at every update, DemoNode%d read back at %g,%g,%g", DEMO_NODES,
             last, position.x, position.y, position.z);
    panelAndLog("nodes", panel, line);
}

/* The screen size and the system language. */
static void showSettings(void) {
    NhFn_SettingsInvoke_GetScreenWidth width = ENTRY(SettingsInvoke, GetScreenWidth);
    NhFn_SettingsInvoke_GetScreenHeight height = ENTRY(SettingsInvoke, GetScreenHeight);
    NhFn_SettingsInvoke_GetSystemLanguageCode language = ENTRY(SettingsInvoke, GetSystemLanguageCode);
    if (width == NULL || height == NULL || language == NULL)
        return;
    char name[64];
    char panel[128];
    char line[160];
    bufferText(language(), name, sizeof name);
    snprintf(panel, sizeof panel, "screen %dx%d, %s", (int)width(), (int)height(), name);
    snprintf(line, sizeof line, "demo: settings: %s", panel);
    panelAndLog("settings", panel, line);
}

/* A preference set, saved and read back. */
static void showPreference(void) {
    NhFn_SystemsInvoke_PreferenceSetString setString = ENTRY(SystemsInvoke, PreferenceSetString);
    NhFn_SystemsInvoke_PreferenceGetString getString = ENTRY(SystemsInvoke, PreferenceGetString);
    NhFn_SystemsInvoke_PreferenceSave save = ENTRY(SystemsInvoke, PreferenceSave);
    if (setString == NULL || getString == NULL || save == NULL)
        return;
    setString(text("demo.greeting"), text("hello from the demo"));
    save();
    NhStrBuff stored = NH_STRBUFF_ZERO;
    NhTypeRef storedOut = {&stored};
    if (!getString(text("demo.greeting"), storedOut))
        return;
    char value[64];
    char panel[96];
    char line[160];
    bufferText(stored, value, sizeof value);
    snprintf(panel, sizeof panel, "preference: %s", value);
    snprintf(line, sizeof line, "demo: preference demo.greeting set, saved and read back: %s", value);
    panelAndLog("preference", panel, line);
}

/* The host asks for a file's bytes: the bundle's go back in blocks while the question is open. */
static int32_t onFileData(NhStrZeroTrmt location, void* contextPtr) {
    NhFn_HeuristicInvoke_PushExpectedContextBuffer push = ENTRY(HeuristicInvoke, PushExpectedContextBuffer);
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

/* The bundle's sprite on an image of the canvas; the sprite read back from the image goes to the
 * log (the image's handle alone when the host cannot read images back). */
static void showSprite(const char* sprite) {
    NhFn_ObjectsInvoke_CreateImageLable imageLable = ENTRY(ObjectsInvoke, CreateImageLable);
    NhFn_ObjectsInvoke_FetchImageGeneral fetchImage = ENTRY(ObjectsInvoke, FetchImageGeneral);
    if (imageLable == NULL || s_canvas[0] == '\0' || strcmp(sprite, "(none)") == 0)
        return;
    NhFloatVector3D below = {0.0f, -140.0f, 0.0f};
    NhFloatPoint2D size = {64.0f, 64.0f};
    NhFloatPoint2D centre = {0.5f, 0.5f};
    char image[HANDLE_SIZE];
    char shown[HANDLE_SIZE];
    char line[256];
    bufferText(imageLable(text(s_canvas), NH_MATCH_HANDLE_CODE, NH_GROPE_MOUNT_TRUNK, text(NULL), below, text("DemoStar"), NH_RECONCILE_DUPLICATE,
                          size, centre, text(sprite), COLOR_WHITE, text(NULL), 0, NH_TRUE, NH_TRUE, 0, 1.0f),
               image, sizeof image);
    if (strcmp(image, "(none)") == 0)
        return;
    snprintf(shown, sizeof shown, "%s", sprite);
    if (fetchImage != NULL) {
        NhStrBuff spriteBack = NH_STRBUFF_ZERO;
        NhTypeRef spriteOut = {&spriteBack};
        NhTypeRef none = NH_TYPEREF_ZERO;
        if (!fetchImage(text(image), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, spriteOut, none, none, none, none, none, none, none))
            return;
        bufferText(spriteBack, shown, sizeof shown);
    }
    snprintf(line, sizeof line, "image: %s", shown);
    label("image", line, COLOR_CYAN);
    snprintf(line, sizeof line, "demo: image %s shows the bundle's sprite %s", image, shown);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
}

/* The model on a scene node of its own, read back from the node's model host. */
static void showModelOnNode(const char* model) {
    NhFn_ObjectsInvoke_CreateEmptyObject createEmpty = ENTRY(ObjectsInvoke, CreateEmptyObject);
    NhFn_ObjectsInvoke_ModifyModelRendererBasic rendererBasic = ENTRY(ObjectsInvoke, ModifyModelRendererBasic);
    NhFn_ObjectsInvoke_FetchModelerCommon modelerCommon = ENTRY(ObjectsInvoke, FetchModelerCommon);
    if (createEmpty == NULL || rendererBasic == NULL || modelerCommon == NULL)
        return;
    NhFloatVector3D at = {0.0f, -3.0f, 0.0f};
    NhFloatVector3D zero = {0.0f, 0.0f, 0.0f};
    NhFloatVector3D one = {1.0f, 1.0f, 1.0f};
    NhFloatPoint2D noSize = {0.0f, 0.0f};
    char node[HANDLE_SIZE];
    bufferText(createEmpty(text(NULL), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, text(NULL), at, text("DemoModel"), NH_RECONCILE_DUPLICATE, zero, one,
                           NH_FALSE, noSize, noSize),
               node, sizeof node);
    if (strcmp(node, "(none)") == 0)
        return;
    NhStrZeroTrmt modelText = text(model);
    NhTypeFetcher modelHandle = {&modelText};
    if (!rendererBasic(text(node), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, NH_TRUE, modelHandle))
        return;
    NhStrBuff hosted = NH_STRBUFF_ZERO;
    NhTypeRef hostedOut = {&hosted};
    NhTypeRef none = NH_TYPEREF_ZERO;
    if (!modelerCommon(text(node), NH_MATCH_HANDLE_CODE, NH_GROPE_SELF, hostedOut, none, none))
        return;
    char shown[HANDLE_SIZE];
    char line[256];
    bufferText(hosted, shown, sizeof shown);
    snprintf(line, sizeof line, "model node: %s", node);
    label("modelNode", line, COLOR_CYAN);
    snprintf(line, sizeof line, "demo: node %s hosts the model %s", node, shown);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
}

/* A texture model made from the bundle's texture, checked as a live asset of the host. */
static void showModel(const char* texture) {
    NhFn_AssetsInvoke_LoadNativeModelFromTextureBundle loadModel = ENTRY(AssetsInvoke, LoadNativeModelFromTextureBundle);
    NhFn_AssetsInvoke_CheckCachedAsset checkCached = ENTRY(AssetsInvoke, CheckCachedAsset);
    if (loadModel == NULL || checkCached == NULL || strcmp(texture, "(none)") == 0)
        return;
    char model[HANDLE_SIZE];
    char line[256];
    /* The model's canvas is the 8 by 8 texture, anchored at its centre. */
    bufferText(loadModel(text(NULL), text(texture), text(NULL), 8, 8, 4, 4, 1.0f, text(NULL)), model, sizeof model);
    if (strcmp(model, "(none)") == 0 || !checkCached(text(model)))
        return;
    snprintf(line, sizeof line, "model: %s", model);
    label("model", line, COLOR_CYAN);
    snprintf(line, sizeof line, "demo: model %s made from the bundle's texture %s", model, texture);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    showModelOnNode(model);
}

/* A texture and a sprite from the bundle by name; their handles go to the panel and the log, and
 * the sprite onto an image. */
static void fetchFromBundle(void) {
    NhFn_AssetsInvoke_FetchBundleTexture fetchTexture = ENTRY(AssetsInvoke, FetchBundleTexture);
    NhFn_AssetsInvoke_FetchBundleSprite fetchSprite = ENTRY(AssetsInvoke, FetchBundleSprite);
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
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    showSprite(sprite);
    showModel(texture);
}

/* Answers the callback when funcname is its registered name; the assignment checks its type. */
#define ANSWER(group, function, callback)                                                                   \
    do {                                                                                                     \
        NhCb_##group##_##function typed = callback;                                                          \
        if (strcmp(funcname, NH_NAME_##group##_##function) == 0)                                            \
            return (NhFunction)typed;                                                                        \
    } while (0)

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    if (funcname == NULL)
        return NULL;
    ANSWER(SystemsInvoke, OnApplicationFocus, onApplicationFocus);
    ANSWER(SystemsInvoke, OnApplicationPause, onApplicationPause);
    ANSWER(SystemsInvoke, OnCriticalMessage, onCriticalMessage);
    ANSWER(EventsInvoke, OnWidgetEvent, onWidgetEvent);
    ANSWER(HeuristicInvoke, OnExpectUnresolvableFileData, onFileData);
    ANSWER(HeuristicInvoke, OnExpectUnresolvableBundleDependences, onBundleDependences);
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
    if (ENTRY(GUIInvoke, DebugLog) == NULL) {
        emergency("demo", "the overlay entry points are not registered");
        return NH_FALSE;
    }
    s_updates = 0;
    s_taps = 0;
    s_tapsShown = 0;
    s_nodesShown = 0;

    char line[128];
    snprintf(line, sizeof line, "demo: started in context mode %d with %zu entry points", (int)modeType,
             s_registeredCount);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    logLine("demo: a trace line, on the overlay only", NH_LOG_TRACE, COLOR_CYAN);
    logLine("demo: a warning line", NH_LOG_WARNING, COLOR_YELLOW);
    logLine("demo: an error line", NH_LOG_ERROR, 0xFF8040FFu);
    logLine("demo: a line at the fatal level (nothing is wrong)", NH_LOG_FATAL, 0xFF4040FFu);

    NhFn_GUIInvoke_EnableDisplayStat enableStat = ENTRY(GUIInvoke, EnableDisplayStat);
    if (enableStat != NULL)
        enableStat(NH_TRUE);

    NhFn_GUIInvoke_CreateVerticalLayout createVertical = ENTRY(GUIInvoke, CreateVerticalLayout);
    NhFn_GUIInvoke_Blank blank = ENTRY(GUIInvoke, Blank);
    if (createVertical != NULL && createVertical(text(kPanel), 10.0f, 120.0f, 360.0f, 360.0f)) {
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
    createSceneNodes();
    showSettings();
    showPreference();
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
    moveSceneNodes();
    showTaps();
    if (s_updates % 60 == 0)
        showUpdateCount();
    if (nativeUpdatedCount != NULL)
        *nativeUpdatedCount = 1;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    char line[96];
    snprintf(line, sizeof line, "demo: terminated after %lld updates (recycled %d)", s_updates, recycled ? 1 : 0);
    logLine(line, NH_LOG_INFO, COLOR_WHITE);
    return NH_TRUE;
}
