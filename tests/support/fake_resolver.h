#pragma once

// A scripted resolver for the fake native module: it exports the five resolution callbacks
// ("NativeInterface.HeuristicInvoke.OnExpect...") into a fake module (FakeGame::instance(), or the
// loaded libgame.so's own) and answers them from its tables, pushing file blocks and dependences
// back through the host's answer entry points by their registered names in that module, as a real
// module does while the callback runs.
//
// Unknown locations answer -1 with nothing pushed; unknown dependences answer false; unknown
// handles, paths and redirections answer null. Every question is counted, and onQuestion (when
// set) runs inside each callback before its answer, so that a test can call entry points, or ask
// further questions, from inside.

#include "tests/support/fake_game.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nh::test {

class FakeResolver {
public:
    struct FileScript {
        std::vector<uint8_t> bytes;
        size_t blockSize = 0;                   // 0: all bytes in one block (none for no bytes)
        std::optional<std::string> errorResult; // pushed as a result with hasError 1, after the blocks
        std::optional<std::string> plainResult; // pushed as a result with hasError 0, after the blocks
        int32_t answer = 0;                     // the callback's return value
        bool throws = false;                    // throws std::runtime_error after pushing
    };
    enum class Question { FileData, Dependences, AssetHandle, BundleLocation, Redirection };

    // The program's resolver; reset() forgets tables, counts and the hook.
    static FakeResolver& instance();
    void reset() { *this = FakeResolver(); }
    // Exports the five callbacks into the module, whose registered entry points the pushes call.
    void exportCallbacks(FakeGame& game = FakeGame::instance());

    // Tables.
    std::map<std::string, FileScript> files;
    std::map<std::string, std::optional<std::vector<std::string>>> dependences; // nothing: answers false
    std::map<std::string, std::string> handles;                                 // handle -> replacement
    std::map<std::string, std::string> bundleLocations;                         // asset path -> bundle
    std::map<std::string, std::string> redirections;                            // redirect path -> handle
    // Each redirection question's path and redirect path, in order.
    std::vector<std::pair<std::string, std::string>> redirectionPaths;
    // Runs inside each callback, before its answer: the question, its first text and its context.
    std::function<void(Question question, const std::string& text, intptr_t context)> onQuestion;

    // Records.
    size_t count(Question question) const;
    // The first text argument of every question of that kind, in order.
    const std::vector<std::string>& asked(Question question) const { return m_asked[size_t(question)]; }
    // The context pointers of the file-data and dependence questions, in order.
    const std::vector<intptr_t>& contexts() const { return m_contexts; }

    // Pushing by hand (the entry points by name).
    static int32_t pushBlock(const void* bytes, int32_t length, intptr_t context);
    static void pushResult(int32_t hasError, const char* desc, intptr_t context);
    static void pushDependence(const char* location, intptr_t context);

private:
    static int32_t onFileData(NhStrZeroTrmt location, void* contextPtr);
    static NhBool onDependences(NhStrZeroTrmt bundleLocation, void* contextPtr);
    static const char* onAssetHandle(NhStrZeroTrmt assetHandle, void* contextPtr);
    static const char* onBundleLocation(NhStrZeroTrmt assetPath);
    static const char* onRedirection(NhStrZeroTrmt assetHandle, NhStrZeroTrmt assetPath,
                                     NhStrZeroTrmt redirectPath);
    void record(Question question, const char* text, intptr_t context);

    FakeGame* m_game = &FakeGame::instance();
    std::vector<std::string> m_asked[5];
    std::vector<intptr_t> m_contexts;
    std::string m_answer; // the text answer, alive until the next question of any kind
};

} // namespace nh::test
