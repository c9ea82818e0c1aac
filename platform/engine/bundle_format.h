#pragma once

// The asset bundle container: its layout, the reader that checks a whole bundle before anything is
// made from it, the writer, a builder that makes bundles in code (tests, the packer) and a mutator
// that makes each malformed case. One definition of the format for the engine and the tools.
//
// Layout (all numbers little-endian):
//
//     offset  size  field
//     0       8     magic "NHBUNDLE"
//     8       4     format version (kBundleVersion)
//     12      4     manifest length in bytes
//     16      8     payload area length in bytes
//     24      ...   the manifest: UTF-8 JSON
//     ...     ...   the payload area
//
// The header and both parts fill the buffer exactly. The manifest:
//
//     {"name": "ui",                      bundle name, may be empty
//      "dependencies": ["common"],        names of the bundles it refers to (optional)
//      "entries": [                       in order
//        {"path": "Assets/ui/a.png",      full entry name; unique, case-sensitive
//         "objects": [                    the first is the entry's main asset, the others sub-assets
//           {"id": 1,                     unique in the bundle (0 .. 2^63 - 1)
//            "class": "engine.Texture2D", a class with a bundle reader (bundle_class.h), by full name
//            "name": "a",                 optional, "" by default
//            "fields": {...},             optional; read by the class's reader
//            "payloads": [{"offset": 0, "length": 120}]}]}]}   ranges of the payload area (optional)
//
// Inside the fields, {"ref": id} names another object of the bundle (with "node": "a/b", a node
// below the node template it names; bundle_class.h) and
// {"bundle": name, "path": entry, "class": class} an entry of another loaded bundle. Payload ranges
// lie inside the area and never overlap. The manifest is at most kMaxManifestBytes long and nested at
// most kMaxManifestDepth deep (the parser stops at the limit); integers must fit 64 bits; it holds
// no 0 byte.
//
// In a packer recipe, a payload is {"file": "name"} (relative to the recipe, inside its folder) in
// place of a range.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Type;

// A bundle (or a recipe) that fails a check; what() names the check.
class BundleFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kBundleMagic[8] = {'N', 'H', 'B', 'U', 'N', 'D', 'L', 'E'};
inline constexpr uint32_t kBundleVersion = 1;
inline constexpr size_t kBundleHeaderSize = 24;
inline constexpr size_t kMaxManifestBytes = size_t{16} << 20;
inline constexpr int kMaxManifestDepth = 64;

struct ByteRange {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// One object of a checked manifest.
struct BundleObjectRecord {
    uint64_t id = 0;
    const Type* type = nullptr;
    std::string className;
    std::string name;
    nlohmann::json fields = nlohmann::json::object();
    std::vector<ByteRange> payloads;
    size_t entry = 0; // index of its entry
};

struct BundleEntryRecord {
    std::string path;
    std::vector<size_t> objects; // indices into BundleContents::objects, main asset first
};

// A bundle that passed every check: its manifest, and its bytes (a copy of what was given).
struct BundleContents {
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<BundleEntryRecord> entries;
    std::vector<BundleObjectRecord> objects;
    std::unordered_map<uint64_t, size_t> objectById;
    std::unordered_map<std::string, size_t> entryByPath;
    std::vector<uint8_t> bytes;
    size_t payloadStart = 0;

    std::span<const uint8_t> payload(const ByteRange& range) const {
        return std::span<const uint8_t>(bytes).subspan(payloadStart + range.offset, range.length);
    }
    // The object an inside reference names, or null.
    const BundleObjectRecord* findObject(uint64_t id) const;
};

// Reads a bundle: copies the bytes and runs every check (header, lengths, manifest limits and shape,
// payload ranges, unique paths and ids, inside references, known classes, then each class's own
// field checks). Throws BundleFormatError naming the first check that fails.
std::unique_ptr<BundleContents> readBundle(std::span<const uint8_t> bytes);

// Parses manifest text under the limits (size, depth, 64-bit integers); throws BundleFormatError.
nlohmann::json parseManifest(std::string_view text);

// Writes a bundle from a manifest whose payload ranges index payloadArea. Checks nothing.
std::vector<uint8_t> writeBundle(const nlohmann::json& manifest, std::span<const uint8_t> payloadArea);

// References as the manifest writes them.
nlohmann::json bundleRef(uint64_t id);
nlohmann::json bundleOutsideRef(std::string bundle, std::string path, std::string className);
// The one classification of references, for the loader and the tools: an object with "ref" is an
// inside reference (whatever else it holds), one with "bundle" and no "ref" an outside reference.
bool isInsideRef(const nlohmann::json& value);
bool isOutsideRef(const nlohmann::json& value);

// Builds bundles in code: entries and their objects in order, payloads laid out one after another.
//
//     BundleBuilder b("ui");
//     b.entry("Assets/ui/a.png");
//     uint64_t tex = b.object("engine.Texture2D", "a", {{"format", "png"}}, {pngBytes});
//     b.entry("Assets/ui/a_sprite");
//     b.object("engine.Sprite", "a", {{"texture", bundleRef(tex)}, {"rect", {0, 0, 8, 8}}});
//     std::vector<uint8_t> bytes = b.build();
class BundleBuilder {
public:
    explicit BundleBuilder(std::string name = "");

    BundleBuilder& dependsOn(std::string bundleName);
    // Starts an entry; the objects added next belong to it.
    BundleBuilder& entry(std::string path);
    // Adds an object to the current entry (an entry must be started) and returns its id: the next
    // free number from 1, or the id given.
    uint64_t object(std::string className, std::string name, nlohmann::json fields = nlohmann::json::object(),
                    std::vector<std::vector<uint8_t>> payloads = {});
    uint64_t objectWithId(uint64_t id, std::string className, std::string name,
                          nlohmann::json fields = nlohmann::json::object(),
                          std::vector<std::vector<uint8_t>> payloads = {});

    // The manifest with its payload ranges, and the payload area.
    const nlohmann::json& manifest() const { return m_manifest; }
    nlohmann::json& manifest() { return m_manifest; }
    const std::vector<uint8_t>& payloadArea() const { return m_payload; }
    std::vector<uint8_t> build() const { return writeBundle(m_manifest, m_payload); }

private:
    nlohmann::json m_manifest;
    std::vector<uint8_t> m_payload;
    uint64_t m_nextId = 1;
};

// Malformed bundles from a valid one, one fault each.
class BundleMutator {
public:
    explicit BundleMutator(std::vector<uint8_t> valid) : m_valid(std::move(valid)) {}

    std::vector<uint8_t> withMagicByte(size_t index, uint8_t value) const;
    std::vector<uint8_t> withVersion(uint32_t version) const;
    std::vector<uint8_t> withManifestLength(uint32_t length) const;
    std::vector<uint8_t> withPayloadLength(uint64_t length) const;
    std::vector<uint8_t> prefix(size_t length) const;
    std::vector<uint8_t> withExtraBytes(size_t count) const;
    // The same payload area under another manifest text (header lengths follow it).
    std::vector<uint8_t> withManifestText(std::string_view text) const;
    // The manifest changed by edit (header lengths follow it).
    std::vector<uint8_t> withManifest(const std::function<void(nlohmann::json&)>& edit) const;

    const std::vector<uint8_t>& valid() const { return m_valid; }

private:
    std::vector<uint8_t> m_valid;
};

} // namespace engine
