/* What the runner's test modules do alike: they keep the entry points the host registers, find
 * them by registered name and log through the host's DebugLog. Included by one source of each
 * module; it sees only the module author's headers. */

#pragma once

#include "host/native_entry_points.h"

#include <stdlib.h>
#include <string.h>

#define MAX_ENTRIES 512
static struct {
    char* name;
    NhFunction function;
} s_entries[MAX_ENTRIES];
static int s_entryCount = 0;

static NhStrZeroTrmt text(const char* s) {
    NhStrZeroTrmt t = {s};
    return t;
}

static NhFunction findEntry(const char* name) {
    for (int i = 0; i < s_entryCount; ++i)
        if (strcmp(s_entries[i].name, name) == 0)
            return s_entries[i].function;
    return NULL;
}

static void logLine(const char* line) {
    NhFn_GUIInvoke_DebugLog debugLog = (NhFn_GUIInvoke_DebugLog)findEntry(NH_NAME_GUIInvoke_DebugLog);
    if (debugLog != NULL)
        debugLog(text(line), 1, 0xFFFFFFFFu, NH_TRUE);
}

NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    if (funcname == NULL || s_entryCount == MAX_ENTRIES)
        return;
    s_entries[s_entryCount].name = strdup(funcname);
    s_entries[s_entryCount].function = functionImpl;
    ++s_entryCount;
}

NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void) {
    for (int i = 0; i < s_entryCount; ++i)
        free(s_entries[i].name);
    s_entryCount = 0;
    return NH_TRUE;
}
