/*
 * Answers the host's resolution questions from tables a test fills in. exportCallbacks hands five
 * static functions to a fake module and remembers that module; each function finds its state
 * through instance(), since a plain function pointer carries no object. A question is first
 * recorded, then shown to onQuestion, and only then looked up, so the hook can still change the
 * answer. Blocks, results and dependences go back through the remembered module's registered entry
 * points, while text answers are pointers into one shared string. reset() points back at
 * FakeGame::instance(), so a resolver serving another module must export again afterwards.
 */
#include "tests/support/fake_resolver.h"

#include <stdexcept>

namespace nh::test {

namespace {
constexpr const char* kGroup = "NativeInterface.HeuristicInvoke.";
std::string name(const char* function) {
    return std::string(kGroup) + function;
}
} // namespace

FakeResolver& FakeResolver::instance() {
    static FakeResolver s_instance;
    return s_instance;
}

void FakeResolver::exportCallbacks(FakeGame& game) {
    // Kept as a bare pointer, so the module must outlive every later push.
    m_game = &game;
    game.exportCallback(name("OnExpectUnresolvableFileData"), &onFileData);
    game.exportCallback(name("OnExpectUnresolvableBundleDependences"), &onDependences);
    game.exportCallback(name("OnExpectUnresolvableAssetHandle"), &onAssetHandle);
    game.exportCallback(name("OnExpectUnresolvableAssetBundleLocation"), &onBundleLocation);
    game.exportCallback(name("OnExpectUnresolvableAssetRedirection"), &onRedirection);
}

size_t FakeResolver::count(Question question) const {
    return m_asked[size_t(question)].size();
}

// The enum value is the index into m_asked, so a new Question needs another slot there. Null text
// is stored as the word null and looks the same as that word.
void FakeResolver::record(Question question, const char* text, intptr_t context) {
    const std::string copied = text != nullptr ? text : "null";
    m_asked[size_t(question)].push_back(copied);
    if (question == Question::FileData || question == Question::Dependences)
        m_contexts.push_back(context);
    if (onQuestion) {
        auto hook = onQuestion; // the hook may replace itself
        hook(question, copied, context);
    }
}

// The entry point is cast without a check, so the signature spelled here must match what the host
// registered. An unregistered name throws std::runtime_error, also from inside a callback.
int32_t FakeResolver::pushBlock(const void* bytes, int32_t length, intptr_t context) {
    return instance().m_game->call<int32_t(NhStrBuff, void*)>(
        name("PushExpectedContextBuffer"), NhStrBuff{length, static_cast<const char*>(bytes)},
        reinterpret_cast<void*>(context));
}

void FakeResolver::pushResult(int32_t hasError, const char* desc, intptr_t context) {
    instance().m_game->call<void(int32_t, NhStrZeroTrmt, int32_t, void*)>(name("PushExpectedContextResult"),
                                                                            hasError, NhStrZeroTrmt{desc}, 0,
                                                                            reinterpret_cast<void*>(context));
}

void FakeResolver::pushDependence(const char* location, intptr_t context) {
    instance().m_game->call<void(NhStrZeroTrmt, NhStrZeroTrmt, void*)>(
        name("PushExpectedBundleDependence"), NhStrZeroTrmt{"bundle"}, NhStrZeroTrmt{location},
        reinterpret_cast<void*>(context));
}

int32_t FakeResolver::onFileData(NhStrZeroTrmt location, void* contextPtr) {
    FakeResolver& self = instance();
    const auto context = reinterpret_cast<intptr_t>(contextPtr);
    self.record(Question::FileData, location.ptr, context);
    auto it = self.files.find(location.ptr != nullptr ? location.ptr : "");
    if (it == self.files.end())
        return -1;
    // A copy, because host code run by a push may ask again or change the table while the loop is
    // still reading.
    const FileScript script = it->second;
    // Ten bytes with blockSize 4 go out as 4, 4 and 2. With no bytes and blockSize 0 the step is
    // 0, but the loop ends before its first pass.
    const size_t block = script.blockSize == 0 ? script.bytes.size() : script.blockSize;
    for (size_t at = 0; at < script.bytes.size(); at += block) {
        const size_t length = std::min(block, script.bytes.size() - at);
        pushBlock(script.bytes.data() + at, int32_t(length), context);
    }
    // Both results may be scripted for one question; the error then goes first.
    if (script.errorResult)
        pushResult(1, script.errorResult->c_str(), context);
    if (script.plainResult)
        pushResult(0, script.plainResult->c_str(), context);
    if (script.throws)
        throw std::runtime_error("scripted failure");
    return script.answer;
}

NhBool FakeResolver::onDependences(NhStrZeroTrmt bundleLocation, void* contextPtr) {
    FakeResolver& self = instance();
    const auto context = reinterpret_cast<intptr_t>(contextPtr);
    self.record(Question::Dependences, bundleLocation.ptr, context);
    auto it = self.dependences.find(bundleLocation.ptr != nullptr ? bundleLocation.ptr : "");
    // A missing entry and an entry holding nothing both answer false, while an empty list answers
    // true without a push.
    if (it == self.dependences.end() || !it->second)
        return NH_FALSE;
    for (const std::string& location : *it->second)
        pushDependence(location.c_str(), context);
    return NH_TRUE;
}

namespace {
const char* answerFrom(std::string& storage, const std::map<std::string, std::string>& table,
                       const char* key) {
    auto it = table.find(key != nullptr ? key : "");
    if (it == table.end())
        return nullptr;
    // Copied so that the returned pointer survives a change to the table. A miss returns earlier
    // and leaves the previous answer in place.
    storage = it->second;
    return storage.c_str();
}
} // namespace

const char* FakeResolver::onAssetHandle(NhStrZeroTrmt assetHandle, void* contextPtr) {
    FakeResolver& self = instance();
    self.record(Question::AssetHandle, assetHandle.ptr, reinterpret_cast<intptr_t>(contextPtr));
    return answerFrom(self.m_answer, self.handles, assetHandle.ptr);
}

const char* FakeResolver::onBundleLocation(NhStrZeroTrmt assetPath) {
    FakeResolver& self = instance();
    self.record(Question::BundleLocation, assetPath.ptr, 0);
    return answerFrom(self.m_answer, self.bundleLocations, assetPath.ptr);
}

const char* FakeResolver::onRedirection(NhStrZeroTrmt assetHandle, NhStrZeroTrmt assetPath,
                                        NhStrZeroTrmt redirectPath) {
    FakeResolver& self = instance();
    self.record(Question::Redirection, assetHandle.ptr, 0);
    // record() keeps just the handle, so both paths are saved here. The answer is looked up by the
    // redirect path, not by the handle.
    self.redirectionPaths.emplace_back(assetPath.ptr != nullptr ? assetPath.ptr : "null",
                                       redirectPath.ptr != nullptr ? redirectPath.ptr : "null");
    return answerFrom(self.m_answer, self.redirections, redirectPath.ptr);
}

} // namespace nh::test
