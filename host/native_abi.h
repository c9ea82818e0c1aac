/* The binary contract between nativehost and a native game module ("libgame").
 *
 * Plain C (C99 and later), also valid C++ (C++11 and later). A native module includes this header,
 * or host/native_entry_points.h, which adds the entry points' and callbacks' types, and nothing
 * else of the host.
 * Every shape below crosses the boundary by value exactly as laid out here (64-bit pointers,
 * little-endian); the static assertions at the end pin the layout.
 *
 * Ownership: the module owns every text and buffer it passes in; the host reads them during the
 * call only. Texts and buffers that the host hands out belong to the host and stay valid at least
 * until the module has completed the productive update after the one that made them (an update
 * is productive when it reports a native update count above 0); those made during the initial
 * call stay valid until the end of the first productive update.
 *
 * Index: scalars; texts and buffers; arrays; points; optional inputs and output slots; the seven
 * exports of the module; layout checks.
 */
#ifndef NATIVEHOST_HOST_NATIVE_ABI_H
#define NATIVEHOST_HOST_NATIVE_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scalars. A boolean is one byte: any non-zero byte reads as true, and the host's results are
 * exactly 0 or 1. A colour is 0xRRGGBBAA (red in the top byte, alpha in the low byte). Enums
 * cross as 32-bit signed integers. */
typedef uint8_t NhBool;
typedef uint32_t NhColor;
typedef int32_t NhEnum;

#define NH_FALSE ((NhBool)0)
#define NH_TRUE ((NhBool)1)

/* A zero-terminated UTF-8 text. A null pointer is a null text; the host sends an empty text as a
 * null pointer. Zero value: NH_STRZEROTRMT_ZERO. */
typedef struct NhStrZeroTrmt {
    const char* ptr;
} NhStrZeroTrmt;

/* A counted byte buffer: a text of len UTF-8 bytes, raw bytes, or a list of texts each followed by
 * one 0 byte (len counts those 0 bytes). A buffer made by the host carries one more 0 byte after
 * the len bytes, which len does not count. The host reads a module's buffer within len bytes and
 * never past them. Zero value (also every failed or empty host buffer): length 0, null pointer. */
typedef struct NhStrBuff {
    int32_t len;
    /* 4 bytes of padding */
    const char* ptr;
} NhStrBuff;

/* count records of one type, one after another at ptr. A negative count is refused. */
typedef struct NhArrayPtr {
    int32_t count;
    /* 4 bytes of padding */
    const void* ptr;
} NhArrayPtr;

/* Points, sizes, pivots; positions, Euler rotations in degrees, scales. */
typedef struct NhFloatPoint2D {
    float x;
    float y;
} NhFloatPoint2D;

typedef struct NhFloatVector3D {
    float x;
    float y;
    float z;
} NhFloatVector3D;

/* An optional input: a pointer to one value of the type the entry point names, or null when the
 * value is not given (the current value stays). An optional array input points at an
 * NhArrayPtr. */
typedef struct NhTypeFetcher {
    const void* ptr;
} NhTypeFetcher;

/* An output slot: a pointer to one value that the host writes only when the call succeeds, or
 * null when the value is not wanted. A boolean slot receives one byte, 0 or 1; a text slot an
 * NhStrBuff made by the host. */
typedef struct NhTypeRef {
    void* ptr;
} NhTypeRef;

/* Zero values, usable as initialisers in C and C++. */
#define NH_STRZEROTRMT_ZERO {NULL}
#define NH_STRBUFF_ZERO {0, NULL}
#define NH_ARRAYPTR_ZERO {0, NULL}
#define NH_TYPEFETCHER_ZERO {NULL}
#define NH_TYPEREF_ZERO {NULL}

/* The seven exports of the native module, in the C calling convention.
 *
 * Entry points cross as generic function addresses (NhFunction): each is registered under its
 * name, "NativeInterface." + group + "." + function, and must be called through a pointer of its
 * own signature. Callbacks of the module are looked up by the same kind of name on every call. */
typedef void (*NhFunction)(void);

/* The emergency callback that the host hands to the module: a kind, a title and a detail text,
 * shown on the host's overlay. It may be called at any time after it was handed over. */
typedef void (*NhEmergencyCallback)(int32_t type, NhStrZeroTrmt title, NhStrZeroTrmt detail);

/* How the module is started (the modeType of UnityInterfaceInitial). */
enum {
    NH_CONTEXT_REGULAR_SINGLE = 0,
    NH_CONTEXT_POUR_ASYNC = 1,
    NH_CONTEXT_WITHOUT_SERVICE = 2,
    NH_CONTEXT_POUR_START_FREEZED_ASYNC = 3
};

typedef void (*NhRegisterInterfaceFunctionFn)(const char* funcname, NhFunction functionImpl);
typedef NhFunction (*NhObtainNativeFunctionFn)(const char* funcname);
typedef NhBool (*NhRegisterInterfaceClearFn)(void);
typedef void (*NhRegisterInterfaceEmergencyFn)(NhEmergencyCallback functionImpl);
typedef NhBool (*NhUnityInterfaceInitialFn)(int32_t modeType, NhStrZeroTrmt strModeParam);
typedef NhBool (*NhUnityInterfaceInvokeOnceFn)(NhBool mainUpdate, float deltaTimeToSec,
                                               int32_t* nativeUpdatedCount);
typedef NhBool (*NhUnityInterfaceTerminateFn)(NhBool recycled);

/* The seven exports as one table, for a host that is handed them in-process. */
typedef struct NhModuleExports {
    NhRegisterInterfaceFunctionFn RegisterInterfaceFunction;
    NhObtainNativeFunctionFn ObtainNativeFunction;
    NhRegisterInterfaceClearFn RegisterInterfaceClear;
    NhRegisterInterfaceEmergencyFn RegisterInterfaceEmergency;
    NhUnityInterfaceInitialFn UnityInterfaceInitial;
    NhUnityInterfaceInvokeOnceFn UnityInterfaceInvokeOnce;
    NhUnityInterfaceTerminateFn UnityInterfaceTerminate;
} NhModuleExports;

#if defined(_WIN32)
#define NH_MODULE_EXPORT __declspec(dllexport)
#else
#define NH_MODULE_EXPORT __attribute__((visibility("default")))
#endif

/* Registers one host entry point under its name. The name is valid only during the call. */
NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl);
/* The module's callback of that name, or null when it has none. */
NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname);
/* Drops every registered entry point. */
NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void);
NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl);
/* Starts the module; strModeParam may be null. False refuses the start. */
NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam);
/* One update; the module writes how many of its own updates ran. False ends the interface. */
NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec,
                                                 int32_t* nativeUpdatedCount);
/* Stops the module. The host calls it at most once for each successful initial call. */
NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled);

/* Layout checks. */
#ifdef __cplusplus
#define NH_ABI_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define NH_ABI_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
/* C99: an array type of negative size when the condition fails, one name per line. */
#define NH_ABI_STATIC_ASSERT_NAME2(line) nh_abi_check_##line
#define NH_ABI_STATIC_ASSERT_NAME(line) NH_ABI_STATIC_ASSERT_NAME2(line)
#define NH_ABI_STATIC_ASSERT(cond, msg) typedef char NH_ABI_STATIC_ASSERT_NAME(__LINE__)[(cond) ? 1 : -1]
#endif

NH_ABI_STATIC_ASSERT(sizeof(void*) == 8, "the boundary is defined for 64-bit pointers");
NH_ABI_STATIC_ASSERT(sizeof(NhBool) == 1, "a boolean crosses as one byte");
NH_ABI_STATIC_ASSERT(sizeof(NhColor) == 4 && sizeof(NhEnum) == 4, "colours and enums are 32-bit");
NH_ABI_STATIC_ASSERT(sizeof(NhStrZeroTrmt) == 8, "StrZeroTrmt is one pointer");
NH_ABI_STATIC_ASSERT(sizeof(NhStrBuff) == 16, "StrBuff is 16 bytes");
NH_ABI_STATIC_ASSERT(offsetof(NhStrBuff, len) == 0, "StrBuff.len at offset 0");
NH_ABI_STATIC_ASSERT(offsetof(NhStrBuff, ptr) == 8, "StrBuff.ptr at offset 8");
NH_ABI_STATIC_ASSERT(sizeof(NhArrayPtr) == 16, "ArrayPtr is 16 bytes");
NH_ABI_STATIC_ASSERT(offsetof(NhArrayPtr, count) == 0, "ArrayPtr.count at offset 0");
NH_ABI_STATIC_ASSERT(offsetof(NhArrayPtr, ptr) == 8, "ArrayPtr.ptr at offset 8");
NH_ABI_STATIC_ASSERT(sizeof(NhFloatPoint2D) == 8, "FloatPoint2D is two floats");
NH_ABI_STATIC_ASSERT(offsetof(NhFloatPoint2D, y) == 4, "FloatPoint2D.y at offset 4");
NH_ABI_STATIC_ASSERT(sizeof(NhFloatVector3D) == 12, "FloatVector3D is three floats");
NH_ABI_STATIC_ASSERT(offsetof(NhFloatVector3D, y) == 4, "FloatVector3D.y at offset 4");
NH_ABI_STATIC_ASSERT(offsetof(NhFloatVector3D, z) == 8, "FloatVector3D.z at offset 8");
NH_ABI_STATIC_ASSERT(sizeof(NhTypeFetcher) == 8, "TypeFetcher is one pointer");
NH_ABI_STATIC_ASSERT(sizeof(NhTypeRef) == 8, "TypeRef is one pointer");

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* NATIVEHOST_HOST_NATIVE_ABI_H */
