/*
 * Asks the host for files, bundle dependences and asset locations that could not be resolved, and
 * gathers what it answers. Text questions return their answer directly. File and dependence
 * questions open a record under a fresh serial and pass that serial as the context pointer; the
 * host calls the Push entry points with it during the question, and they find the record by it.
 * The record is closed when the call returns, after which pushes with that serial find nothing.
 * The serial counter and the two record tables are shared state, with no locking here.
 */
#include "assets/heuristic_invoke.h"

#include "host/interface_register_utility.h"

#include <stdexcept>

namespace NativeInterface::HeuristicInvoke {

namespace IR = InterfaceRegister;

namespace {
// Copies the host's text into an owned string, and turns an empty answer into no value so callers
// need one test for "no answer".
std::optional<std::string> textAnswer(const char* answer) {
    const IR::StrZeroTrmt text = InterfaceRegisterUtility::asStrZeroTrmt(answer);
    if (InterfaceRegisterUtility::isEmpty(text))
        return std::nullopt;
    return InterfaceRegisterUtility::ToString(text);
}
} // namespace

std::optional<int32_t> OnExpectUnresolvableFileData(std::string_view location, void* contextPtr) {
    // A string view need not end in a zero, so the text is copied; the copy must live until the
    // call returns, as the host gets a bare pointer to it.
    const std::string text(location);
    return IR::ImpHeuristic::OnExpectUnresolvableFileData::tryInvoke({text.c_str()}, contextPtr);
}

bool OnExpectUnresolvableBundleDependences(std::string_view bundleLocation, void* contextPtr) {
    const std::string text(bundleLocation);
    return bool(IR::ImpHeuristic::OnExpectUnresolvableBundleDependences::invoke({text.c_str()}, contextPtr));
}

std::optional<std::string> OnExpectUnresolvableAssetHandle(std::string_view assetHandle) {
    const std::string text(assetHandle);
    return textAnswer(IR::ImpHeuristic::OnExpectUnresolvableAssetHandle::invoke({text.c_str()}, nullptr));
}

std::optional<std::string> OnExpectUnresolvableAssetBundleLocation(std::string_view assetPath) {
    const std::string text(assetPath);
    return textAnswer(IR::ImpHeuristic::OnExpectUnresolvableAssetBundleLocation::invoke({text.c_str()}));
}

std::optional<std::string> OnExpectUnresolvableAssetRedirection(std::string_view assetHandle,
                                                                std::string_view assetPath,
                                                                std::string_view redirectPath) {
    const std::string handle(assetHandle), path(assetPath), redirect(redirectPath);
    return textAnswer(IR::ImpHeuristic::OnExpectUnresolvableAssetRedirection::invoke(
        {handle.c_str()}, {path.c_str()}, {redirect.c_str()}));
}

} // namespace NativeInterface::HeuristicInvoke

namespace NativeImplement::HeuristicInvoke {

int32_t nextSerial() {
    // Adds in unsigned arithmetic because signed overflow is undefined: 2147483647 is followed by
    // -2147483648, and counting goes on from there.
    s_globalHeuristicSerial = static_cast<int32_t>(static_cast<uint32_t>(s_globalHeuristicSerial) + 1u);
    return s_globalHeuristicSerial;
}

// The pointer is a number in disguise and must not be dereferenced. A negative serial is
// sign-extended on the way out and recovered from the low 32 bits on the way back, so -1 returns
// as -1.
void* toContextPtr(int32_t serial) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(serial));
}

int32_t fromContextPtr(const void* contextPtr) {
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(contextPtr)));
}

// The scope.

void* ResultCollector::initial() {
    // Closes a scope still open from an earlier call; its serial is about to be overwritten, and
    // its record could then no longer be erased.
    uninitial();
    m_localSerial = nextSerial();
    s_collectingHeuristic.insert_or_assign(m_localSerial, HeuristicContent{});
    m_open = true;
    return toContextPtr(m_localSerial);
}

// Drops the record without calling the collector's callback, unlike end. Repeated calls do
// nothing.
void ResultCollector::uninitial() {
    if (!m_open)
        return;
    m_open = false;
    s_collectingHeuristic.erase(m_localSerial);
}

void ResultCollector::end() {
    if (!m_open)
        return;
    HeuristicContent content;
    // The content is moved out first, since uninitial erases the record. The callback runs last,
    // with the scope already closed, so a second end finds nothing to deliver.
    if (auto it = s_collectingHeuristic.find(m_localSerial); it != s_collectingHeuristic.end())
        content = std::move(it->second);
    uninitial();
    std::optional<std::vector<uint8_t>> bytes = merageByteList(content.byteList);
    if (m_collectBuffer)
        m_collectBuffer(std::move(bytes), std::move(content.resultDesc));
}

// Joins the blocks in the order they were pushed. No list means failure and stays no value, while
// a list without blocks gives an empty buffer, so an empty file differs from a failed one. Blocks
// of 3 and 5 bytes give 8.
std::optional<std::vector<uint8_t>>
merageByteList(const std::optional<std::vector<std::vector<uint8_t>>>& byteList) {
    if (!byteList)
        return std::nullopt;
    size_t total = 0;
    for (const std::vector<uint8_t>& block : *byteList)
        total += block.size();
    std::vector<uint8_t> merged;
    merged.reserve(total);
    for (const std::vector<uint8_t>& block : *byteList)
        merged.insert(merged.end(), block.begin(), block.end());
    return merged;
}

// Suppliers.

std::optional<std::vector<uint8_t>> loadFromSynchronous(std::string_view resourceUrl,
                                                        std::optional<std::string>& outErrorContent) {
    outErrorContent.reset();
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<std::string> resultDesc;
    // The callback writes to the locals by reference, which works because end calls it before this
    // function goes on to read them.
    ResultCollector collector(
        [&](std::optional<std::vector<uint8_t>> merged, std::optional<std::string> desc) {
            bytes = std::move(merged);
            resultDesc = std::move(desc);
        });
    void* contextPtr = collector.initial();
    // A call that fails (closed, not exported, thrown) fails the question: the bytes pushed before
    // the failure are not a file.
    const std::optional<int32_t> answer =
        NativeInterface::HeuristicInvoke::OnExpectUnresolvableFileData(resourceUrl, contextPtr);
    collector.end();
    // Three things must hold: the call went through, its answer is not negative (0 is accepted),
    // and no error result discarded the blocks. An answer of -1 with no description yields "Failed
    // From Heuristic"; with one, the host's text is passed on.
    if (answer && *answer >= 0 && bytes)
        return bytes;
    outErrorContent =
        resultDesc ? std::move(resultDesc) : std::optional<std::string>("Failed From Heuristic");
    return std::nullopt;
}

// Drops the error text; the caller sees just bytes or no value.
std::optional<std::vector<uint8_t>> loadForHeuristicBundleBuffer(const std::string& bundleLocation) {
    std::optional<std::string> ignored;
    return loadFromSynchronous(bundleLocation, ignored);
}

std::optional<std::vector<std::string>> loadForHeuristicBundleDependence(const std::string& bundleLocation) {
    const int32_t serial = nextSerial();
    s_collectingDependence.insert_or_assign(serial, HeuristicDependence{});
    // Erases the record on every way out of the block, including an exception from the host call.
    struct Close {
        int32_t serial;
        ~Close() { s_collectingDependence.erase(serial); }
    };
    std::optional<std::vector<std::string>> out;
    {
        Close close{serial};
        const bool complete = NativeInterface::HeuristicInvoke::OnExpectUnresolvableBundleDependences(
            bundleLocation, toContextPtr(serial));
        // Dependences count only if the host reports completion: two pushed and then false gives
        // no value, whereas true with none pushed gives an empty list, meaning a bundle without
        // dependences.
        if (complete) {
            if (auto it = s_collectingDependence.find(serial); it != s_collectingDependence.end())
                out = std::move(it->second.depList);
            else
                out.emplace();
        }
    }
    return out;
}

// The answer entry points.

int32_t InterfaceHeuristic::PushExpectedContextBuffer(StrBuff blockBuff, void* contextPtr) {
    auto it = s_collectingHeuristic.find(fromContextPtr(contextPtr));
    // Tested before the block itself, so a push to a closed or failed question returns -1 even
    // when its block is malformed.
    if (it == s_collectingHeuristic.end() || !it->second.byteList)
        return -1;
    if (blockBuff.len < 0)
        throw std::invalid_argument("PushExpectedContextBuffer: a block of negative length " +
                                    std::to_string(blockBuff.len));
    // Null with length 0 passes and is stored as an empty block, returning 0.
    if (blockBuff.ptr == nullptr && blockBuff.len > 0)
        throw std::invalid_argument("PushExpectedContextBuffer: a null block of length " +
                                    std::to_string(blockBuff.len));
    const auto* begin = reinterpret_cast<const uint8_t*>(blockBuff.ptr);
    // Copies the bytes, so the host may reuse its buffer once the call returns.
    it->second.byteList->emplace_back(begin, begin + blockBuff.len);
    return blockBuff.len;
}

void InterfaceHeuristic::PushExpectedContextResult(int32_t hasError, StrZeroTrmt resultDesc,
                                                   int32_t /*totalSize*/, void* contextPtr) {
    auto it = s_collectingHeuristic.find(fromContextPtr(contextPtr));
    if (it == s_collectingHeuristic.end())
        return;
    it->second.resultDesc = InterfaceRegisterUtility::ToString(resultDesc);
    // An error throws away the blocks pushed so far and makes later pushes return -1; a later
    // result without error does not bring the list back. The description is kept either way.
    if (hasError != 0)
        it->second.byteList.reset();
}

void InterfaceHeuristic::PushExpectedBundleDependence(StrZeroTrmt /*bundleLocation*/,
                                                      StrZeroTrmt depenceLocation, void* contextPtr) {
    auto it = s_collectingDependence.find(fromContextPtr(contextPtr));
    // The null test must come before the conversion below, whose optional result is dereferenced
    // unchecked. Names are kept in push order, duplicates included.
    if (it == s_collectingDependence.end() || depenceLocation.isNull())
        return;
    it->second.depList.push_back(*InterfaceRegisterUtility::ToString(depenceLocation));
}

} // namespace NativeImplement::HeuristicInvoke
