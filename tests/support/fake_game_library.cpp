#include "tests/support/fake_game_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace nh::test {

const char* fakeGameLibraryPath() { return NH_FAKE_GAME_LIBRARY; }

FakeGame& loadedFakeGame() {
    // The same handle as the host's loader gets for this path; never closed.
    void* library = dlopen(fakeGameLibraryPath(), RTLD_NOW);
    if (library == nullptr)
        throw std::runtime_error(std::string("fake game library: ") + dlerror());
    auto instance = reinterpret_cast<void* (*)()>(dlsym(library, "FakeGame_Instance"));
    if (instance == nullptr)
        throw std::runtime_error("fake game library: FakeGame_Instance is missing");
    return *static_cast<FakeGame*>(instance());
}

} // namespace nh::test
