/*
 * Turns one fuzz input into another. The input is split into its plan byte and two bundles, and a
 * random draw decides whether to change the raw bytes, one plan bit or the contents of one bundle.
 * A chosen bundle is unpacked into a JSON manifest and a payload, changed by mutateManifest, then
 * packed and joined again. New values come from a bank gathered from both manifests, from fixed
 * tables, or from the raw byte mutator. The draws made here share one generator, passed by
 * reference through the helpers.
 */
#include "tests/fuzz/readers/bundle_mutator.h"

#include "platform/engine/bundle_format.h"
#include "tests/fuzz/readers/bundle_pair.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace nh::fuzz {
namespace {

using json = nlohmann::json;
using Rng = std::minstd_rand;

// The two halves are held apart, so a payload that grows or shrinks leaves the manifest's offsets
// and lengths as they were; pack joins them again.
struct Unpacked {
    json manifest;
    std::vector<uint8_t> payload;
};

// Little-endian: byte i is shifted up by 8 * i bits, so the bytes 34 12 00 00 read as 0x1234. The
// caller must have checked that at + width lies within bytes, and width may be at most 8.
uint64_t readLe(std::span<const uint8_t> bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= uint64_t(bytes[at + i]) << (8 * i);
    return value;
}

// The manifest (any JSON) and what follows it; nothing when the header's manifest length does not
// fit or its text is not JSON.
std::optional<Unpacked> unpack(std::span<const uint8_t> bytes) {
    if (bytes.size() < engine::kBundleHeaderSize)
        return std::nullopt;
    const uint64_t manifestLength = readLe(bytes, 12, 4);
    // The header check above keeps this subtraction from wrapping.
    if (manifestLength > bytes.size() - engine::kBundleHeaderSize)
        return std::nullopt;
    const auto text = bytes.subspan(engine::kBundleHeaderSize, manifestLength);
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // next.
    json manifest = json::parse(text.begin(), text.end(), nullptr, false);
    if (manifest.is_discarded())
        return std::nullopt;
    const auto rest = bytes.subspan(engine::kBundleHeaderSize + manifestLength);
    return Unpacked{std::move(manifest), {rest.begin(), rest.end()}};
}

// A draw from 0 to n - 1. For n of 0 it gives 0, as n - 1 would wrap; that 0 is no valid index, so
// callers rule out an empty container before indexing.
size_t below(Rng& rng, size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

template <class T, size_t N>
const T& pick(Rng& rng, const std::array<T, N>& items) {
    return items[below(rng, N)];
}

// Every node of a manifest, parents before children (at most a few thousand).
void collect(json& node, std::vector<json*>& out) {
    if (out.size() >= 4096)
        return;
    out.push_back(&node);
    if (node.is_structured())
        for (json& child : node)
            collect(child, out);
}

// The pointers go into root's own tree, so they hold only until a container on their path is
// changed. Callers make one change and drop them.
std::vector<json*> nodesWhere(json& root, const std::function<bool(const json&)>& wanted) {
    std::vector<json*> all, out;
    collect(root, all);
    for (json* node : all)
        if (wanted(*node))
            out.push_back(node);
    return out;
}

// Each matching node is equally likely, and root can be one of them; null means nothing matched.
json* pickNode(Rng& rng, json& root, const std::function<bool(const json&)>& wanted) {
    std::vector<json*> nodes = nodesWhere(root, wanted);
    return nodes.empty() ? nullptr : nodes[below(rng, nodes.size())];
}

const std::array<const char*, 24> kClasses = {"engine.Texture2D",
                                              "engine.Sprite",
                                              "engine.Font",
                                              "engine.Shader",
                                              "engine.Material",
                                              "engine.Node",
                                              "engine.AudioClip",
                                              "engine.Audio.AudioMixer",
                                              "engine.Audio.AudioMixerGroup",
                                              "engine.RuntimeAnimatorController",
                                              "engine.AnimatorOverrideController",
                                              "engine.Timeline.TimelineAsset",
                                              "engine.Timeline.SignalAsset",
                                              "engine.Timeline.AudioPlayableAsset",
                                              "engine.Timeline.AnimationTrack",
                                              "engine.Timeline.GroupTrack",
                                              "engine.Timeline.SignalTrack",
                                              "engine.TextAsset",
                                              "engine.ScriptableAsset",
                                              "engine.Mesh",
                                              "SpriteFrames",
                                              "engine.Object",
                                              "engine.UI.Image",
                                              "no.Such.Class"};

// Numbers at the edges of the readers' ranges (integers of 32 and 64 bits, floats), and small ones.
const std::array<json, 19> kNumbers = {0,
                                       1,
                                       -1,
                                       2,
                                       255,
                                       65536,
                                       int64_t{2147483647},
                                       int64_t{2147483648},
                                       int64_t{4294967296},
                                       std::numeric_limits<int64_t>::max(),
                                       std::numeric_limits<int64_t>::min(),
                                       std::numeric_limits<uint64_t>::max(),
                                       3.4e38,
                                       1e39,
                                       -1e39,
                                       1e-45,
                                       -0.0,
                                       0.5,
                                       16385};

// One of kNumbers, or a number from -50000 to 49999.
json interestingNumber(Rng& rng) {
    // One slot beyond the 19 table entries stands for the plain random number, which so comes up
    // once in 20 draws.
    const size_t choice = below(rng, kNumbers.size() + 1);
    return choice < kNumbers.size() ? kNumbers[choice] : json(static_cast<int64_t>(rng() % 100000) - 50000);
}

// Every string, id and entry path of both manifests: the bank that replaced strings come from.
struct Bank {
    // Repeats are kept, so a text that occurs often is drawn more often.
    std::vector<std::string> strings;
    std::vector<uint64_t> ids;
    std::vector<std::string> paths;
    std::vector<std::string> keys;
    // Copies rather than pointers, so they outlast changes to the manifest they came from.
    std::vector<json> values;
};

// Walks a manifest depth first and adds to what the bank already holds. The manifest being changed
// goes in before the other one, so it has first claim on the places under the limits.
void fillBank(const json& node, Bank& bank, int depth = 0) {
    if (depth > 64 || bank.values.size() > 2048)
        return;
    if (node.is_string() && bank.strings.size() < 512)
        bank.strings.push_back(node.get<std::string>());
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (bank.keys.size() < 512)
                bank.keys.push_back(it.key());
            // The parser stores non-negative integers as unsigned, so an id of 7 is taken, while
            // -7 or a text is passed over.
            if (it.key() == "id" && it->is_number_unsigned())
                bank.ids.push_back(it->get<uint64_t>());
            if (it.key() == "path" && it->is_string())
                bank.paths.push_back(it->get<std::string>());
            fillBank(*it, bank, depth + 1);
        }
    } else if (node.is_array()) {
        for (const json& child : node)
            fillBank(child, bank, depth + 1);
    }
    // Small values only: a copy of every subtree would cost more than the input's run.
    if (depth > 0 && !node.is_null() && node.size() <= 4 && bank.values.size() < 256)
        bank.values.push_back(node);
}

// The six cases are equally likely, and those that draw from the bank fall back to a fixed text
// when it has none.
std::string someString(Rng& rng, const Bank& bank) {
    switch (below(rng, 6)) {
    case 0:
        return "";
    case 1:
        return pick(rng, kClasses);
    case 2:
        return std::string(1 + below(rng, 300), 'a');
    case 3:
        return bank.paths.empty() ? "Assets/x" : bank.paths[below(rng, bank.paths.size())];
    case 4:
        // The explicit length keeps the zero byte and the letter after it; the literal alone would
        // end the string after its first letter.
        return std::string("a\0b", 3);
    default:
        return bank.strings.empty() ? "main" : bank.strings[below(rng, bank.strings.size())];
    }
}

// Two times in three a reference by id, otherwise one made of bundle, path and class names. The id
// is mostly one found in the manifests; one time in eight, or when there are none, it is a number
// from 0 to 63.
json someReference(Rng& rng, const Bank& bank) {
    const uint64_t id =
        bank.ids.empty() || below(rng, 8) == 0 ? rng() % 64 : bank.ids[below(rng, bank.ids.size())];
    if (below(rng, 3) != 0)
        return engine::bundleRef(id);
    static const std::array<const char*, 4> kBundles = {"main.bundle", "dep.bundle", "", "common"};
    std::string path = bank.paths.empty() ? "Assets/x" : bank.paths[below(rng, bank.paths.size())];
    return engine::bundleOutsideRef(pick(rng, kBundles), std::move(path), pick(rng, kClasses));
}

bool isRange(const json& node) {
    return node.is_object() && node.contains("offset") && node.contains("length");
}

std::vector<uint8_t> rawMutate(std::vector<uint8_t> bytes, size_t maxSize, const RawMutator& raw) {
    // An empty text or payload starts as one zero byte, so raw is never handed an empty buffer.
    if (bytes.empty())
        bytes.push_back(0);
    // The buffer is widened to give raw room to grow, then trimmed to the size raw returns.
    const size_t size = bytes.size();
    bytes.resize(std::max(maxSize, size));
    bytes.resize(raw(bytes.data(), size, bytes.size()));
    return bytes;
}

// One change of a manifest or its payload area; false when it found nothing to change.
bool mutateManifest(Unpacked& bundle, const json& other, Rng& rng, size_t maxSize, const RawMutator& raw) {
    // Gathered anew at each call, so a second change can reuse what the first one put in. Every
    // return of false comes before the manifest or payload is touched, so the caller can try again
    // on the same bundle.
    Bank bank;
    fillBank(bundle.manifest, bank);
    fillBank(other, bank);
    json& root = bundle.manifest;
    switch (below(rng, 13)) {
    case 0: { // a scalar replaced
        // Primitive covers null as well as texts, numbers and booleans, and the new value need not
        // keep the old type.
        json* node = pickNode(rng, root, [](const json& n) { return n.is_primitive(); });
        if (node == nullptr)
            return false;
        switch (below(rng, 4)) {
        case 0:
            *node = interestingNumber(rng);
            break;
        case 1:
            *node = someString(rng, bank);
            break;
        // A boolean always flips, since a random one would leave it unchanged half the time.
        case 2:
            *node = node->is_boolean() ? json(!node->get<bool>()) : json(below(rng, 2) == 0);
            break;
        default:
            *node = bank.values.empty() ? json() : bank.values[below(rng, bank.values.size())];
        }
        return true;
    }
    case 1: { // an object's class
        json* node = pickNode(rng, root, [](const json& n) { return n.is_object() && n.contains("class"); });
        if (node == nullptr)
            return false;
        (*node)["class"] = pick(rng, kClasses);
        return true;
    }
    case 2: { // an element repeated (entries, objects, ranges, dependences: paths and ids twice)
        json* node = pickNode(rng, root, [](const json& n) { return n.is_array() && !n.empty(); });
        if (node == nullptr)
            return false;
        // Copied out first, because the insertion can move the array's elements. The place is one
        // of size + 1: an array of 3 takes the copy at 0 to 3, where 3 is the end.
        const json copy = (*node)[below(rng, node->size())];
        node->insert(node->begin() + static_cast<std::ptrdiff_t>(below(rng, node->size() + 1)), copy);
        return true;
    }
    case 3: { // a member or an element removed
        json* node = pickNode(rng, root, [](const json& n) { return n.is_structured() && !n.empty(); });
        if (node == nullptr)
            return false;
        if (node->is_array()) {
            node->erase(below(rng, node->size()));
        } else {
            auto it = node->begin();
            // The library's object iterators refuse offsets with +, so the chosen member is
            // reached step by step.
            std::advance(it, static_cast<std::ptrdiff_t>(below(rng, node->size())));
            node->erase(it);
        }
        return true;
    }
    case 4: { // a reference, inside or outside, set in some object's fields
        json* node = pickNode(rng, root, [](const json& n) { return n.is_object(); });
        if (node == nullptr)
            return false;
        // The name may come from any object of either manifest; if this object already has it, the
        // old value is overwritten.
        const std::string key = bank.keys.empty() ? "ref" : bank.keys[below(rng, bank.keys.size())];
        (*node)[key] = someReference(rng, bank);
        return true;
    }
    case 5: { // the dependences
        json list = json::array();
        static const std::array<const char*, 5> kNames = {"main.bundle", "dep.bundle", "common", "",
                                                          "missing"};
        for (size_t i = 0, n = below(rng, 4); i < n; ++i)
            list.push_back(root.is_object() && root.contains("name") && below(rng, 3) == 0
                               ? root["name"]
                               : json(pick(rng, kNames)));
        // Indexing by name throws on an array, a text or a number, so a root that is no object is
        // turned down first.
        if (!root.is_object())
            return false;
        root["dependencies"] = std::move(list);
        return true;
    }
    case 6: { // a payload range at the edges of the area
        json* range = pickNode(rng, root, isRange);
        if (range == nullptr)
            return false;
        // With a payload of 100 bytes the edges are 100, 99, 101 and 50. With an empty one, area -
        // 1 wraps to the largest 64-bit value, and the + 1 in the last entry keeps its modulus
        // from being 0. Only one of the two members is changed.
        const uint64_t area = bundle.payload.size();
        const uint64_t values[] = {0,
                                   1,
                                   area,
                                   area - 1,
                                   area + 1,
                                   area / 2,
                                   std::numeric_limits<uint64_t>::max(),
                                   uint64_t{1} << 32,
                                   rng() % (area + 1)};
        (*range)[below(rng, 2) == 0 ? "offset" : "length"] = values[below(rng, std::size(values))];
        return true;
    }
    case 7: { // the payload bytes
        // The manifest's ranges are not adjusted, so a payload that shrinks can leave some of them
        // reaching past its end.
        bundle.payload = rawMutate(std::move(bundle.payload), std::max<size_t>(maxSize / 2, 64), raw);
        return true;
    }
    case 8: { // an object or an entry of the other bundle (or of this one) copied in
        // A whole copy, even of root: from then points into source, so growing an array of root
        // cannot disturb it.
        json source = below(rng, 2) == 0 ? other : root;
        json* from = pickNode(rng, source, [](const json& n) {
            return n.is_object() && (n.contains("class") || n.contains("objects"));
        });
        json* into = pickNode(rng, root, [](const json& n) { return n.is_array(); });
        if (from == nullptr || into == nullptr)
            return false;
        into->push_back(*from);
        return true;
    }
    case 9: { // a member copied from elsewhere in either manifest
        json* node = pickNode(rng, root, [](const json& n) { return n.is_object(); });
        // Name and value are drawn apart, so a value can land under a name it never had.
        if (node == nullptr || bank.keys.empty() || bank.values.empty())
            return false;
        (*node)[bank.keys[below(rng, bank.keys.size())]] = bank.values[below(rng, bank.values.size())];
        return true;
    }
    case 10: { // a text's bytes
        json* node = pickNode(rng, root, [](const json& n) { return n.is_string(); });
        if (node == nullptr)
            return false;
        const std::string text = node->get<std::string>();
        // The limit is 16 bytes above the old length: a text of 3 bytes can grow to 19.
        std::vector<uint8_t> bytes = rawMutate({text.begin(), text.end()}, text.size() + 16, raw);
        *node = std::string(bytes.begin(), bytes.end());
        return true;
    }
    case 11: { // an array's order
        json* node = pickNode(rng, root, [](const json& n) { return n.is_array() && n.size() > 1; });
        if (node == nullptr)
            return false;
        std::swap((*node)[below(rng, node->size())], (*node)[below(rng, node->size())]);
        return true;
    }
    default: { // a structure nested deeper (references inside arrays of references)
        json* node = pickNode(rng, root, [](const json& n) { return !n.is_null(); });
        if (node == nullptr || node == &root)
            return false;
        // The node is copied into its wrapper before the wrapper takes its place: 5 becomes [5] or
        // {"ref": 5}.
        json wrapped = below(rng, 2) == 0 ? json::array({*node}) : json{{"ref", *node}};
        *node = std::move(wrapped);
        return true;
    }
    }
}

// The bundle's bytes; a text changed into invalid UTF-8 is written with replacement characters
// (the raw mutations make invalid texts).
std::vector<uint8_t> pack(const Unpacked& bundle) {
    // The default error handler would throw on invalid UTF-8 instead of replacing it.
    const std::string text = bundle.manifest.dump(-1, ' ', false, json::error_handler_t::replace);
    return engine::BundleMutator(engine::writeBundle(json::object(), bundle.payload)).withManifestText(text);
}

} // namespace

std::vector<uint8_t> mutateBundlePair(std::span<const uint8_t> input, size_t maxSize, uint32_t seed,
                                      const RawMutator& raw) {
    Rng rng(seed == 0 ? 1 : seed);
    BundlePair pair = readBundlePair(input);
    // Of the 16 values, 0 changes raw bytes, 1 flips a plan bit, and the other 14 go on to a
    // bundle's contents.
    const size_t choice = below(rng, 16);
    if (choice == 0) { // the raw bytes: header faults, cut bundles
        std::vector<uint8_t> bytes(input.begin(), input.end());
        return rawMutate(std::move(bytes), maxSize, raw);
    }
    if (choice == 1) {
        pair.plan ^= static_cast<uint8_t>(1u << below(rng, 8));
        return writeBundlePair(pair);
    }
    const bool mainOne = below(rng, 4) != 0;
    // A reference into pair, so assigning to target is what puts the changed bundle into the pair
    // written out.
    std::vector<uint8_t>& target = mainOne ? pair.main : pair.dependence;
    const std::vector<uint8_t>& otherBytes = mainOne ? pair.dependence : pair.main;
    std::optional<Unpacked> bundle = unpack(target);
    // Without a readable manifest there is no structure to work on, so the bundle's bytes are
    // changed blindly.
    if (!bundle) {
        target = rawMutate(std::move(target), std::max<size_t>(maxSize / 2, 64), raw);
        return writeBundlePair(pair);
    }
    // The other bundle only supplies material; if it does not unpack, an empty object stands in
    // for it.
    const std::optional<Unpacked> other = unpack(otherBytes);
    const json otherManifest = other ? other->manifest : json::object();
    // One change mostly, now and then a few at once.
    const size_t changes = below(rng, 4) == 0 ? 2 + below(rng, 3) : 1;
    // Each change gets up to four tries, as the kind drawn may find no node to work on. If all
    // fail, the bundle is packed as it is.
    for (size_t i = 0; i < changes; ++i)
        for (int attempt = 0; attempt < 4 && !mutateManifest(*bundle, otherManifest, rng, maxSize, raw);
             ++attempt) {
        }
    target = pack(*bundle);
    std::vector<uint8_t> out = writeBundlePair(pair);
    // Cutting the joined pair to size would take the end off the dependence, so the structured
    // result is dropped and the original input gets a raw mutation instead.
    if (out.size() > maxSize)
        return rawMutate(std::vector<uint8_t>(input.begin(), input.end()), maxSize, raw);
    return out;
}

} // namespace nh::fuzz
