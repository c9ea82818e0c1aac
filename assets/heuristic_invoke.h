#pragma once

// Questions to the native module: the host reads no file itself, so it asks the module for the
// bytes of a file, the dependence list of a bundle, a replacement for an asset handle it cannot
// resolve, the bundle that holds an asset path, and a redirection of a bundle asset.
//
// Three questions are answered by the callback's text result. File data and dependences are
// answered by the module calling the answer entry points (InterfaceRegister::ExpHeuristic) while
// the callback still runs, naming the question by its context number: one process-wide 32-bit
// counter shared by both kinds (the first question gets 1; it wraps around). The number crosses as
// a pointer-sized value, sign-extended; coming back, its low 32 bits are read. A question is open
// from the moment its number is taken until its callback has returned, and never again; answers
// for an unknown, closed or other-kind number are refused (-1 for a block) or ignored. Questions
// nest: while the module answers one it may ask (through entry points) further questions, and
// each answer reaches its own.
//
//   file-data question        callback answer     pushed                      result
//   ------------------------  ------------------  --------------------------  ---------------------
//                             >= 0                blocks only                 the blocks, in order
//                             >= 0                nothing                     empty bytes
//                             any                 a result with hasError      fails: its text
//                             < 0                 a result (text or null)     fails: its text, or
//                                                                             "Failed From Heuristic"
//                             call failed         (reported once)             fails as for < 0
//
// A call fails when calls are closed, the module does not export the callback, or it throws; the
// failure is reported as "Interface Invoke [OnExpect...()]" (the callback's short name, no
// arguments). Texts and blocks are copied at once; a text answer that is null or empty means none.
// Main thread only; nothing is locked.
//
// Registered by the launcher with
//   InterfaceRegister::ExpHeuristic::RegisterInterfaceInvoke(
//       std::make_shared<NativeImplement::HeuristicInvoke::InterfaceHeuristic>());

#include "host/entry_point.h"
#include "host/interface_register.h"
#include "host/native_callbacks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace InterfaceRegister {

// "NativeInterface.HeuristicInvoke." + name, in slot order:
//   PushExpectedContextBuffer     appends a copy of the block to the open file-data question and
//                                 answers its length; -1 (nothing kept) for a number that names no
//                                 open file-data question, or one whose blocks an error result has
//                                 dropped. A negative length, or a null pointer with a positive
//                                 length, fails the call (reported, 0).
//   PushExpectedContextResult     sets the question's result text (null: none), replacing an
//                                 earlier one; a non-zero hasError drops the blocks so far and
//                                 fails the question. totalSize is not used.
//   PushExpectedBundleDependence  appends a copy of depenceLocation to the open dependence
//                                 question; a null location is skipped. bundleLocation is not used.
struct ExpHeuristic : EntryFamily<ExpHeuristic> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual int32_t PushExpectedContextBuffer(StrBuff blockBuff, void* contextPtr) = 0;
        virtual void PushExpectedContextResult(int32_t hasError, StrZeroTrmt resultDesc, int32_t totalSize,
                                               void* contextPtr) = 0;
        virtual void PushExpectedBundleDependence(StrZeroTrmt bundleLocation, StrZeroTrmt depenceLocation,
                                                  void* contextPtr) = 0;
    };

    static constexpr std::string_view group = "HeuristicInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(PushExpectedContextBuffer),
            NH_ENTRY(PushExpectedContextResult),
            NH_ENTRY(PushExpectedBundleDependence),
        };
        return table;
    }
};

// The five resolution callbacks, as host/native_callbacks.h declares them (gate, lookup by name on
// every call, the C call).
namespace ImpHeuristic {
using OnExpectUnresolvableFileData = OnExpectUnresolvableFileDataCallback;
using OnExpectUnresolvableBundleDependences = OnExpectUnresolvableBundleDependencesCallback;
using OnExpectUnresolvableAssetHandle = OnExpectUnresolvableAssetHandleCallback;
using OnExpectUnresolvableAssetBundleLocation = OnExpectUnresolvableAssetBundleLocationCallback;
using OnExpectUnresolvableAssetRedirection = OnExpectUnresolvableAssetRedirectionCallback;
} // namespace ImpHeuristic

} // namespace InterfaceRegister

// The callers of the five callbacks. Texts go as zero-terminated copies made for the call; a text
// answer is copied at once, and a null or empty one is nothing. A failed call is reported and
// gives nothing (false for the dependence question).
namespace NativeInterface::HeuristicInvoke {

// The module's answer, or nothing when the call failed.
std::optional<int32_t> OnExpectUnresolvableFileData(std::string_view location, void* contextPtr);
bool OnExpectUnresolvableBundleDependences(std::string_view bundleLocation, void* contextPtr);
// The context is always null.
std::optional<std::string> OnExpectUnresolvableAssetHandle(std::string_view assetHandle);
std::optional<std::string> OnExpectUnresolvableAssetBundleLocation(std::string_view assetPath);
std::optional<std::string> OnExpectUnresolvableAssetRedirection(std::string_view assetHandle,
                                                                std::string_view assetPath,
                                                                std::string_view redirectPath);

} // namespace NativeInterface::HeuristicInvoke

namespace NativeImplement::HeuristicInvoke {

// The answer of one file-data question so far: the blocks in arrival order (none once an error
// result dropped them) and the last result text pushed.
struct HeuristicContent {
    std::optional<std::vector<std::vector<uint8_t>>> byteList{std::in_place};
    std::optional<std::string> resultDesc;
};

// The answer of one dependence question so far.
struct HeuristicDependence {
    std::vector<std::string> depList;
};

// The open questions and the counter. The counter counts in 32-bit arithmetic and wraps.
inline int32_t s_globalHeuristicSerial = 0;
inline std::unordered_map<int32_t, HeuristicContent> s_collectingHeuristic;
inline std::unordered_map<int32_t, HeuristicDependence> s_collectingDependence;

// The next context number (the counter plus 1, wrapping).
int32_t nextSerial();
// The number as the module sees it (sign-extended) and back (the low 32 bits).
void* toContextPtr(int32_t serial);
int32_t fromContextPtr(const void* contextPtr);

// The scope of one file-data question. initial() takes the next number, opens an empty
// HeuristicContent under it and gives the context pointer; end() reads the entry, removes it,
// merges its blocks and hands the bytes (none after an error result) and the result text to the
// completion action. The entry leaves the table on every path: a scope destroyed without end()
// (a throw) removes it too.
class ResultCollector {
public:
    using CollectBuffer =
        std::function<void(std::optional<std::vector<uint8_t>> bytes, std::optional<std::string> resultDesc)>;

    explicit ResultCollector(CollectBuffer collectBuffer) : m_collectBuffer(std::move(collectBuffer)) {}
    ~ResultCollector() { uninitial(); }
    ResultCollector(const ResultCollector&) = delete;
    ResultCollector& operator=(const ResultCollector&) = delete;

    void* initial();
    void end();
    int32_t localSerial() const { return m_localSerial; }

private:
    void uninitial();

    int32_t m_localSerial = 0;
    bool m_open = false;
    CollectBuffer m_collectBuffer;
};

// The concatenation of the blocks in order; none for no list.
std::optional<std::vector<uint8_t>>
merageByteList(const std::optional<std::vector<std::vector<uint8_t>>>& byteList);

// Suppliers.
// One file-data question: the file's bytes, or none with outErrorContent the pushed result text
// (an empty text counts) or "Failed From Heuristic".
std::optional<std::vector<uint8_t>> loadFromSynchronous(std::string_view resourceUrl,
                                                        std::optional<std::string>& outErrorContent);
// A bundle's bytes through loadFromSynchronous; the error text is dropped.
std::optional<std::vector<uint8_t>> loadForHeuristicBundleBuffer(const std::string& bundleLocation);
// One dependence question: the pushed locations in order (possibly none) when the module answers
// true; none otherwise.
std::optional<std::vector<std::string>> loadForHeuristicBundleDependence(const std::string& bundleLocation);

// The answer entry points.
class InterfaceHeuristic final : public InterfaceRegister::ExpHeuristic::Implement,
                                 public InterfaceRegister::BoundaryTypes {
public:
    int32_t PushExpectedContextBuffer(StrBuff blockBuff, void* contextPtr) override;
    void PushExpectedContextResult(int32_t hasError, StrZeroTrmt resultDesc, int32_t totalSize,
                                   void* contextPtr) override;
    void PushExpectedBundleDependence(StrZeroTrmt bundleLocation, StrZeroTrmt depenceLocation,
                                      void* contextPtr) override;
};

} // namespace NativeImplement::HeuristicInvoke
