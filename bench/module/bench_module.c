/* The module side of the by-handle and creation benchmarks: a C module, loaded by the host's loader,
 * that calls the registered entry points through their C types and, beside each, does the same
 * work on data of its own, as a module could without the host: an open-addressing table from the
 * same handle texts to plain node records, probed and then read or written.
 *
 * The benchmark program reaches the module's runs through its callback lookup (ObtainNativeFunction):
 * "bench.setup" (count) makes count scene nodes and count images under a root canvas, keeping
 * their handles and its own table; each run "bench.<path>" (host) makes one pass over the count
 * handles (or 1000 node creations, or 200 buttons), through the host when host is not 0, on its
 * own data otherwise, and answers a checksum (-1 when the host or the module's table failed). */

#include "host/native_entry_points.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* ---- The registered entry points ---- */

typedef struct Registration {
    char* name;
    NhFunction function;
} Registration;

enum { kMaxRegistrations = 1024 };
static Registration s_registered[kMaxRegistrations];
static int s_registeredCount = 0;

static NhFunction entryNamed(const char* name) {
    for (int i = 0; i < s_registeredCount; ++i)
        if (strcmp(s_registered[i].name, name) == 0)
            return s_registered[i].function;
    return NULL;
}

typedef int32_t (*AddFn)(int32_t a, int32_t b); /* the test probe family's "Add" */

static AddFn s_add;
static NhFn_ObjectsInvoke_CreateEmptyObject s_createEmpty;
static NhFn_ObjectsInvoke_ModifyNodePosition s_modifyPosition;
static NhFn_ObjectsInvoke_FetchNodeTransform s_fetchTransform;
static NhFn_ObjectsInvoke_ModifyGraphicColor s_modifyColor;
static NhFn_ObjectsInvoke_CreateRootCanvas s_createCanvas;
static NhFn_ObjectsInvoke_CreateImageLable s_createImage;
static NhFn_ObjectsInvoke_CreateImageButton s_createButton;

enum { kMatchHandle = NH_MATCH_HANDLE_CODE, kGropeSelf = NH_GROPE_SELF, kReconcileDuplicate = NH_RECONCILE_DUPLICATE };

/* ---- The module's own data: node records in an open-addressing table of handle texts ---- */

typedef struct LeanNode {
    float position[3];
    float rotation[4];
    float scale[3];
    uint8_t color[4];
} LeanNode;

typedef struct Slot {
    const char* key;
    uint64_t hash;
    LeanNode* node;
} Slot;

static Slot* s_slots;
static size_t s_slotMask;

/* The records the module's own creations make, and their table. */
typedef struct LeanMade {
    LeanNode node;
    char key[16];
} LeanMade;

/* It grows as a module's own table would: doubled, and its records entered again, once half full. */
static Slot* s_madeSlots;
static size_t s_madeCapacity = 0;
static uint32_t s_madeCount = 0;

static void madeEnter(Slot slot) {
    size_t at = (size_t)slot.hash & (s_madeCapacity - 1);
    while (s_madeSlots[at].key != NULL)
        at = (at + 1) & (s_madeCapacity - 1);
    s_madeSlots[at] = slot;
}

static int madeGrow(void) {
    Slot* old = s_madeSlots;
    const size_t oldCapacity = s_madeCapacity;
    const size_t capacity = oldCapacity == 0 ? 1024 : oldCapacity * 2;
    Slot* slots = (Slot*)calloc(capacity, sizeof(Slot));
    if (slots == NULL)
        return 0; /* the table stays as it was */
    s_madeSlots = slots;
    s_madeCapacity = capacity;
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].key != NULL)
            madeEnter(old[i]);
    free(old);
    return 1;
}

static uint64_t hashText(const char* text) {
    uint64_t h = 1469598103934665603ull; /* FNV-1a */
    for (; *text; ++text)
        h = (h ^ (unsigned char)*text) * 1099511628211ull;
    return h;
}

static void tableInsert(const char* key, LeanNode* node) {
    const uint64_t h = hashText(key);
    size_t i = (size_t)h & s_slotMask;
    while (s_slots[i].key != NULL)
        i = (i + 1) & s_slotMask;
    s_slots[i].key = key;
    s_slots[i].hash = h;
    s_slots[i].node = node;
}

static LeanNode* tableFind(const char* key) {
    const uint64_t h = hashText(key);
    for (size_t i = (size_t)h & s_slotMask; s_slots[i].key != NULL; i = (i + 1) & s_slotMask)
        if (s_slots[i].hash == h && strcmp(s_slots[i].key, key) == 0)
            return s_slots[i].node;
    return NULL;
}

/* ---- The handles the host gave ---- */

static char** s_nodeHandles;
static char** s_imageHandles;
static int32_t s_count;
static char s_canvas[96];

static char* copyHandle(NhStrBuff buff) {
    if (buff.ptr == NULL || buff.len <= 0)
        return NULL;
    char* out = (char*)malloc((size_t)buff.len + 1);
    memcpy(out, buff.ptr, (size_t)buff.len);
    out[buff.len] = '\0';
    return out;
}

static const NhFloatVector3D kZero3 = {0, 0, 0};
static const NhFloatVector3D kOne3 = {1, 1, 1};
static const NhFloatPoint2D kZero2 = {0, 0};
static const NhFloatPoint2D kHalf2 = {0.5f, 0.5f};

static NhStrBuff createNode(const char* name) {
    const NhStrZeroTrmt none = {NULL};
    const NhStrZeroTrmt nodeName = {name};
    return s_createEmpty(none, kMatchHandle, kGropeSelf, none, kZero3, nodeName, kReconcileDuplicate, kZero3, kOne3,
                         NH_FALSE, kZero2, kHalf2);
}

/* ---- The runs ---- */

static int64_t benchSetup(int32_t count) {
    s_add = (AddFn)entryNamed("NativeInterface.ProbeInvoke.Add");
    s_createEmpty = (NhFn_ObjectsInvoke_CreateEmptyObject)entryNamed(NH_NAME_ObjectsInvoke_CreateEmptyObject);
    s_modifyPosition = (NhFn_ObjectsInvoke_ModifyNodePosition)entryNamed(NH_NAME_ObjectsInvoke_ModifyNodePosition);
    s_fetchTransform = (NhFn_ObjectsInvoke_FetchNodeTransform)entryNamed(NH_NAME_ObjectsInvoke_FetchNodeTransform);
    s_modifyColor = (NhFn_ObjectsInvoke_ModifyGraphicColor)entryNamed(NH_NAME_ObjectsInvoke_ModifyGraphicColor);
    s_createCanvas = (NhFn_ObjectsInvoke_CreateRootCanvas)entryNamed(NH_NAME_ObjectsInvoke_CreateRootCanvas);
    s_createImage = (NhFn_ObjectsInvoke_CreateImageLable)entryNamed(NH_NAME_ObjectsInvoke_CreateImageLable);
    s_createButton = (NhFn_ObjectsInvoke_CreateImageButton)entryNamed(NH_NAME_ObjectsInvoke_CreateImageButton);
    if (!s_add || !s_createEmpty || !s_modifyPosition || !s_fetchTransform || !s_modifyColor || !s_createCanvas ||
        !s_createImage || !s_createButton || count <= 0)
        return -1;

    const NhStrZeroTrmt none = {NULL};
    const NhStrZeroTrmt canvasName = {"BenchCanvas"};
    const NhFloatPoint2D resolution = {1280, 720};
    char* canvas = copyHandle(s_createCanvas(none, canvasName, kReconcileDuplicate, resolution, NH_TRUE, 0, kHalf2, 0));
    if (canvas == NULL || strlen(canvas) >= sizeof s_canvas)
        return -1;
    strcpy(s_canvas, canvas);
    free(canvas);

    size_t capacity = 16;
    while (capacity < (size_t)count * 4)
        capacity *= 2;
    s_slots = (Slot*)calloc(capacity, sizeof(Slot));
    s_slotMask = capacity - 1;
    s_nodeHandles = (char**)calloc((size_t)count, sizeof(char*));
    s_imageHandles = (char**)calloc((size_t)count, sizeof(char*));
    s_count = count;
    const NhStrZeroTrmt parent = {s_canvas};
    const NhStrZeroTrmt imageName = {"image"};
    const NhFloatPoint2D size = {10, 10};
    for (int32_t i = 0; i < count; ++i) {
        s_nodeHandles[i] = copyHandle(createNode("node"));
        s_imageHandles[i] = copyHandle(s_createImage(parent, kMatchHandle, kGropeSelf, none, kZero3, imageName,
                                                     kReconcileDuplicate, size, kHalf2, none, 0xFFFFFFFFu, none, 0,
                                                     NH_FALSE, NH_FALSE, 0, 1.0f));
        if (s_nodeHandles[i] == NULL || s_imageHandles[i] == NULL)
            return -1;
        tableInsert(s_nodeHandles[i], (LeanNode*)calloc(1, sizeof(LeanNode)));
        tableInsert(s_imageHandles[i], (LeanNode*)calloc(1, sizeof(LeanNode)));
    }
    return count;
}

static int32_t leanAdd(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
static AddFn volatile s_leanAdd = leanAdd;

/* Each side calls from a call site of its own, as a module's own code would: an indirect call that
 * alternates between two targets is predicted worse for one of them (1.5-1.6 times as slow). */
static inline int64_t trivialThrough(AddFn add) {
    int32_t sum = 0;
    for (int32_t i = 0; i < s_count; ++i)
        sum = add(sum, i);
    return sum;
}
static __attribute__((noinline)) int64_t trivialHost(void) { return trivialThrough(s_add); }
static __attribute__((noinline)) int64_t trivialLean(void) { return trivialThrough(s_leanAdd); }

static int64_t benchTrivial(int32_t host) { return host ? trivialHost() : trivialLean(); }

static int64_t benchMove(int32_t host) {
    static float s_x = 0;
    int64_t done = 0;
    for (int32_t i = 0; i < s_count; ++i) {
        const NhFloatVector3D position = {s_x += 1, 2, 3};
        if (host) {
            const NhStrZeroTrmt key = {s_nodeHandles[i]};
            if (!s_modifyPosition(key, kMatchHandle, kGropeSelf, position, NH_FALSE))
                return -1;
        } else {
            LeanNode* node = tableFind(s_nodeHandles[i]);
            node->position[0] = position.x;
            node->position[1] = position.y;
            node->position[2] = position.z;
        }
        ++done;
    }
    return done;
}

static int64_t benchFetch(int32_t host) {
    float sum = 0;
    for (int32_t i = 0; i < s_count; ++i) {
        NhFloatVector3D position, rotation, scale;
        if (host) {
            const NhStrZeroTrmt key = {s_nodeHandles[i]};
            const NhTypeRef p = {&position}, r = {&rotation}, s = {&scale};
            if (!s_fetchTransform(key, kMatchHandle, kGropeSelf, p, NH_FALSE, r, NH_FALSE, s, NH_FALSE))
                return -1;
        } else {
            const LeanNode* node = tableFind(s_nodeHandles[i]);
            position.x = node->position[0], position.y = node->position[1], position.z = node->position[2];
            rotation.x = node->rotation[0], rotation.y = node->rotation[1], rotation.z = node->rotation[2];
            scale.x = node->scale[0], scale.y = node->scale[1], scale.z = node->scale[2];
        }
        sum += position.x + rotation.y + scale.z;
    }
    return (int64_t)sum;
}

static int64_t benchColor(int32_t host) {
    static uint32_t s_color = 0;
    for (int32_t i = 0; i < s_count; ++i) {
        const uint32_t color = 0x10203000u | (++s_color & 0xFFu);
        if (host) {
            const NhStrZeroTrmt key = {s_imageHandles[i]};
            if (!s_modifyColor(key, kMatchHandle, kGropeSelf, color, NH_TRUE, NH_TRUE))
                return -1;
        } else {
            LeanNode* node = tableFind(s_imageHandles[i]);
            memcpy(node->color, &color, sizeof color);
        }
    }
    return s_count;
}

/* Creations pile up: the benchmark runs a fixed number of passes. The module's own creation is a
 * node record with its key text, entered in a table of its own. */

enum { kCreations = 1000 };

/* One record made and entered as the module's own creation; false when the table is full. */
static int leanMake(void) {
    if ((size_t)s_madeCount + 1 > s_madeCapacity / 2 && !madeGrow())
        return 0;
    LeanMade* made = (LeanMade*)malloc(sizeof(LeanMade));
    memset(&made->node, 0, sizeof made->node);
    made->node.scale[0] = made->node.scale[1] = made->node.scale[2] = 1;
    made->node.rotation[3] = 1;
    char* out = made->key + sizeof made->key;
    *--out = '\0';
    for (uint32_t n = ++s_madeCount; n != 0; n /= 10)
        *--out = (char)('0' + n % 10);
    memmove(made->key, out, (size_t)(made->key + sizeof made->key - out));
    const uint64_t h = hashText(made->key);
    const Slot slot = {made->key, h, &made->node};
    madeEnter(slot);
    return 1;
}

static int64_t benchCreate(int32_t host) {
    for (int32_t i = 0; i < kCreations; ++i)
        if (host ? createNode("made").ptr == NULL : !leanMake())
            return -1;
    return kCreations;
}

/* Buttons under the root canvas, kButtons a pass. A button is 3 nodes (the button, "<Text>" and
 * "<Mount>") and 11 components (the button node's transform, button, canvas renderer, image, handle
 * index, part registry and event listener; the text's transform, canvas renderer and text; the
 * mount's transform): the module's own work for one is 14 records made and entered. */
enum { kButtons = 200, kButtonRecords = 14 };

static int64_t benchButton(int32_t host) {
    if (!host) {
        for (int32_t i = 0; i < kButtons * kButtonRecords; ++i)
            if (!leanMake())
                return -1;
        return kButtons;
    }
    const NhStrZeroTrmt parent = {s_canvas};
    const NhStrZeroTrmt none = {NULL};
    const NhStrZeroTrmt name = {"button"};
    const NhStrZeroTrmt click = {"bench.click"};
    const NhFloatPoint2D size = {100, 40};
    const NhFloatPoint2D anchorMax = {1, 1};
    for (int32_t i = 0; i < kButtons; ++i)
        if (s_createButton(parent, kMatchHandle, kGropeSelf, none, kZero3, name, kReconcileDuplicate, size, kHalf2,
                           NH_TRUE, none, 0xFFFFFFFFu, 0, kZero2, anchorMax, click, 7)
                .ptr == NULL)
            return -1;
    return kButtons;
}

/* ---- The seven exports ---- */

typedef int64_t (*BenchRunFn)(int32_t argument);

NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    for (int i = 0; i < s_registeredCount; ++i)
        if (strcmp(s_registered[i].name, funcname) == 0) {
            s_registered[i].function = functionImpl;
            return;
        }
    if (s_registeredCount == kMaxRegistrations)
        return;
    s_registered[s_registeredCount].name = strdup(funcname);
    s_registered[s_registeredCount].function = functionImpl;
    ++s_registeredCount;
}

NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    static const struct {
        const char* name;
        BenchRunFn run;
    } runs[] = {{"bench.setup", benchSetup},   {"bench.trivial", benchTrivial}, {"bench.move", benchMove},
                {"bench.fetch", benchFetch},   {"bench.color", benchColor},     {"bench.create", benchCreate},
                {"bench.button", benchButton}};
    for (size_t i = 0; i < sizeof runs / sizeof runs[0]; ++i)
        if (strcmp(runs[i].name, funcname) == 0)
            return (NhFunction)runs[i].run;
    return NULL;
}

NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void) {
    s_registeredCount = 0;
    return NH_TRUE;
}

NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) { (void)functionImpl; }

NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    (void)modeType;
    (void)strModeParam;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
    (void)mainUpdate;
    (void)deltaTimeToSec;
    if (nativeUpdatedCount != NULL)
        *nativeUpdatedCount = 0;
    return NH_TRUE;
}

NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    (void)recycled;
    return NH_TRUE;
}
