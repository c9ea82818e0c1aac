// The exports of the fake module built as libgame.so.

#include "tests/support/fake_game.h"

using nh::test::FakeGame;

extern "C" {

// The library's own module, for tests that load the library (fake_game_library.h).
NH_MODULE_EXPORT void* FakeGame_Instance(void) { return &FakeGame::instance(); }

// C linkage keeps these names unmangled, so a loader can find them by plain name. Such a caller is
// not type-checked, so the signatures must stay as the host expects them. Each export forwards to
// the same object that FakeGame_Instance returns, so hooks a test sets there act on the host's
// calls.
NH_MODULE_EXPORT void RegisterInterfaceFunction(const char* funcname, NhFunction functionImpl) {
    FakeGame::instance().RegisterInterfaceFunction(funcname, functionImpl);
}
NH_MODULE_EXPORT NhFunction ObtainNativeFunction(const char* funcname) {
    return FakeGame::instance().ObtainNativeFunction(funcname);
}
NH_MODULE_EXPORT NhBool RegisterInterfaceClear(void) { return FakeGame::instance().RegisterInterfaceClear(); }
NH_MODULE_EXPORT void RegisterInterfaceEmergency(NhEmergencyCallback functionImpl) {
    FakeGame::instance().RegisterInterfaceEmergency(functionImpl);
}
NH_MODULE_EXPORT NhBool UnityInterfaceInitial(int32_t modeType, NhStrZeroTrmt strModeParam) {
    return FakeGame::instance().UnityInterfaceInitial(modeType, strModeParam);
}
// The count pointer is handed on as it came; this wrapper neither reads nor checks it.
NH_MODULE_EXPORT NhBool UnityInterfaceInvokeOnce(NhBool mainUpdate, float deltaTimeToSec, int32_t* nativeUpdatedCount) {
    return FakeGame::instance().UnityInterfaceInvokeOnce(mainUpdate, deltaTimeToSec, nativeUpdatedCount);
}
NH_MODULE_EXPORT NhBool UnityInterfaceTerminate(NhBool recycled) {
    return FakeGame::instance().UnityInterfaceTerminate(recycled);
}

} // extern "C"
