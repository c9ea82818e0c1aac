#pragma once

// The fake native module built as a real shared library (libgame.so), for tests that bind it
// through the host's loader.

#include "tests/support/fake_game.h"

namespace nh::test {

// The path of the built libgame.so.
const char* fakeGameLibraryPath();
// The library's own module (loading the library if needed); not FakeGame::instance(), which is
// this program's in-process one.
FakeGame& loadedFakeGame();

} // namespace nh::test
