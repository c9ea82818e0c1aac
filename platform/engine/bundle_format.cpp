/*
 * Turns the bytes of a bundle into a BundleContents, and a manifest with its payload area back
 * into bytes. readBundle settles the header lengths first, then parseManifest runs the text
 * through LimitedSax, and the resulting JSON fills flat lists of entries and objects with lookup
 * maps from path and id to index. Only once those lists are complete does it compare payload
 * ranges, resolve classes and references, and run the class checks, because each of these may look
 * at any object. A failed check throws BundleFormatError, so the caller gets a whole result or
 * none. BundleBuilder grows a manifest and its payload area side by side for writeBundle, while
 * BundleMutator changes copies of a finished bundle at the same header offsets.
 */
#include "platform/engine/bundle_format.h"

#include "platform/engine/bundle_class.h"
#include "platform/engine/type.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace engine {

namespace {

using nlohmann::json;

// Control never comes back from here, so callers can use a value right after its check without an
// else branch.
[[noreturn]] void fail(std::string message) { throw BundleFormatError(std::move(message)); }

// Assembles the number byte by byte, so the result does not depend on the host's byte order: bytes
// 01 02 00 00 give 1 + (2 << 8) = 513. There is no bounds check; the caller must know that at + 4
// bytes exist.
uint32_t readU32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint64_t readU64(std::span<const uint8_t> b, size_t at) {
    return uint64_t{readU32(b, at)} | uint64_t{readU32(b, at + 4)} << 32;
}
// Overwrites four bytes that must already be in the vector; it does not grow it.
void writeU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void writeU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    writeU32(b, at, static_cast<uint32_t>(v));
    writeU32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

// The DOM parser under the manifest's limits: it refuses to go deeper than kMaxManifestDepth (the
// parse stops there, nothing recurses) and refuses integers that do not fit 64 bits, which the
// plain parser would turn into floating-point numbers.
class LimitedSax {
public:
    // The false turns off exceptions in the DOM builder, so errors come back as return values and
    // end up in m_error. The root is held by reference and must outlive this object.
    explicit LimitedSax(json& root) : m_dom(root, false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    // The JSON reader falls back to this callback when an integer is too large for 64 bits, and
    // the original text tells the cases apart: 18446744073709551616 has no point or exponent and
    // is refused, while 2.5 and 1e3 pass. The message quotes at most 40 characters, since the
    // number can be as long as the manifest.
    bool number_float(json::number_float_t v, const json::string_t& text) {
        if (text.find_first_of(".eE") == std::string::npos)
            return refuse(fmt::format("manifest integer {0} does not fit 64 bits", text.substr(0, 40)));
        return m_dom.number_float(v, text);
    }
    bool string(json::string_t& v) { return m_dom.string(v); }
    bool binary(json::binary_t& v) { return m_dom.binary(v); }
    // The depth test comes first, so a container over the limit never reaches the DOM builder.
    bool start_object(std::size_t n) { return deeper() && m_dom.start_object(n); }
    bool key(json::string_t& v) { return m_dom.key(v); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    // Replaces the library's own message with one that gives only the byte position.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        return refuse(fmt::format("manifest is not valid JSON (at byte {0})", position));
    }

    const std::string& error() const { return m_error; }

private:
    // Counts open objects and arrays together; end_object and end_array count back down. With a
    // limit of 64, the 64th nested container is accepted and the 65th refused.
    bool deeper() {
        if (++m_depth > kMaxManifestDepth)
            return refuse(fmt::format("manifest is nested deeper than {0}", kMaxManifestDepth));
        return true;
    }
    // Returning false from a callback makes the parser stop. The first message is kept, so a later
    // one cannot hide the cause.
    bool refuse(std::string message) {
        if (m_error.empty())
            m_error = std::move(message);
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    int m_depth = 0;
    std::string m_error;
};

uint64_t unsignedField(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        fail(fmt::format("{0}: missing \"{1}\"", where, key));
    // The parser stores a number without a minus sign as unsigned and one with it as signed, so 7
    // passes by the first test and -7 fails both. A value such as 7.0 is floating point and fails
    // too.
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0))
        fail(fmt::format("{0}: \"{1}\" is not a non-negative integer", where, key));
    return it->get<uint64_t>();
}

// Checks every reference inside a field value: inside ones must name an id, outside ones need their
// three texts. The depth is bounded by the manifest's nesting limit.
void checkReferences(const json& value, const BundleContents& contents, const std::string& where) {
    if (value.is_object()) {
        if (isInsideRef(value)) {
            const json& id = value["ref"];
            // An unsigned id of 2^63 or more turns negative as int64_t and is refused here, in
            // line with the id limit in readBundle.
            if (!id.is_number_integer() || id.get<int64_t>() < 0 || contents.findObject(id.get<uint64_t>()) == nullptr)
                fail(fmt::format("{0}: reference {1} names no object of the bundle", where, id.dump()));
            return;
        }
        if (isOutsideRef(value)) {
            for (const char* key : {"bundle", "path", "class"})
                if (!value.contains(key) || !value[key].is_string())
                    fail(fmt::format("{0}: outside reference without a \"{1}\" text", where, key));
            // The bundle and path need only be texts at this point, but the class must be one that
            // Type::find knows.
            if (Type::find(value["class"].get<std::string>()) == nullptr)
                fail(fmt::format("{0}: outside reference to unknown class {1}", where, value["class"].dump()));
            return;
        }
        for (const auto& [key, item] : value.items())
            checkReferences(item, contents, where);
    } else if (value.is_array()) {
        for (const json& item : value)
            checkReferences(item, contents, where);
    }
}

} // namespace

// The pointer leads into the objects vector, so it stays good only while that vector does not
// grow.
const BundleObjectRecord* BundleContents::findObject(uint64_t id) const {
    auto it = objectById.find(id);
    return it == objectById.end() ? nullptr : &objects[it->second];
}

json parseManifest(std::string_view text) {
    if (text.size() > kMaxManifestBytes)
        fail(fmt::format("manifest of {0} bytes is over the limit of {1}", text.size(), kMaxManifestBytes));
    if (text.empty())
        fail("manifest is empty");
    // The JSON reader would take a 0 byte for the end of the input and accept whatever follows.
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
        fail(fmt::format("manifest holds a 0 byte at offset {0}", zero));
    json root;
    LimitedSax sax(root);
    // The final true asks for strict parsing: anything but white space after the top-level value
    // is an error.
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
    if (!ok || !sax.error().empty())
        fail(sax.error().empty() ? std::string("manifest is not valid JSON") : sax.error());
    return root;
}

std::unique_ptr<BundleContents> readBundle(std::span<const uint8_t> bytes) {
    // Header and lengths.
    if (bytes.size() < kBundleHeaderSize)
        fail(fmt::format("bundle of {0} bytes is shorter than its {1}-byte header", bytes.size(), kBundleHeaderSize));
    if (std::memcmp(bytes.data(), kBundleMagic, sizeof kBundleMagic) != 0)
        fail("bundle does not start with the magic \"NHBUNDLE\"");
    // The size check above guarantees all 24 header bytes, so the fixed offsets 8, 12 and 16 can
    // be read without further tests.
    const uint32_t version = readU32(bytes, 8);
    if (version != kBundleVersion)
        fail(fmt::format("bundle format version {0} is not supported (only {1})", version, kBundleVersion));
    const uint64_t manifestLength = readU32(bytes, 12);
    const uint64_t payloadLength = readU64(bytes, 16);
    const uint64_t rest = bytes.size() - kBundleHeaderSize;
    // This must come before the payload check, which subtracts manifestLength from rest and would
    // wrap around otherwise.
    if (manifestLength > rest)
        fail(fmt::format("manifest length {0} runs past the end of the bundle", manifestLength));
    // Comparing with a difference avoids adding two lengths taken from the input, which could
    // overflow. In a 200-byte bundle with a 100-byte manifest, rest is 176 and the payload length
    // must be exactly 76.
    if (payloadLength != rest - manifestLength)
        fail(fmt::format("payload length {0} does not fill the bundle ({1} bytes remain after the manifest)",
                         payloadLength, rest - manifestLength));

    // Manifest.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + kBundleHeaderSize), manifestLength);
    const json manifest = parseManifest(text);
    if (!manifest.is_object())
        fail("manifest is not a JSON object");

    auto contents = std::make_unique<BundleContents>();
    BundleContents& c = *contents;
    // Payload ranges count from the start of the payload area, so this offset is what turns them
    // into positions in bytes.
    c.payloadStart = kBundleHeaderSize + manifestLength;
    if (auto it = manifest.find("name"); it != manifest.end()) {
        if (!it->is_string())
            fail("manifest \"name\" is not a text");
        c.name = it->get<std::string>();
    }
    if (auto it = manifest.find("dependencies"); it != manifest.end()) {
        if (!it->is_array())
            fail("manifest \"dependencies\" is not a list");
        for (const json& d : *it) {
            if (!d.is_string())
                fail("manifest dependency is not a text");
            c.dependencies.push_back(d.get<std::string>());
        }
    }
    auto entries = manifest.find("entries");
    if (entries == manifest.end() || !entries->is_array())
        fail("manifest has no \"entries\" list");

    std::vector<std::pair<ByteRange, std::string>> ranges;
    for (const json& e : *entries) {
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string())
            fail("entry without a \"path\" text");
        BundleEntryRecord entry;
        entry.path = e["path"].get<std::string>();
        if (entry.path.empty())
            fail("entry with an empty path");
        // The entry is appended only at the end of this loop pass, so the current size is already
        // its index. record.entry below relies on the same fact.
        if (!c.entryByPath.emplace(entry.path, c.entries.size()).second)
            fail(fmt::format("duplicate entry path \"{0}\"", entry.path));
        auto objects = e.find("objects");
        if (objects == e.end() || !objects->is_array() || objects->empty())
            fail(fmt::format("entry \"{0}\" has no objects", entry.path));
        for (const json& o : *objects) {
            const std::string where = fmt::format("entry \"{0}\"", entry.path);
            if (!o.is_object())
                fail(where + ": object is not a JSON object");
            BundleObjectRecord record;
            record.id = unsignedField(o, "id", where);
            if (record.id > static_cast<uint64_t>(INT64_MAX))
                fail(fmt::format("{0}: id {1} is above 2^63 - 1", where, record.id));
            // As with entries, the size before the append is the object's index; the map, the
            // entry's list and the vector agree only while all three steps happen in one pass.
            if (!c.objectById.emplace(record.id, c.objects.size()).second)
                fail(fmt::format("duplicate object id {0}", record.id));
            if (!o.contains("class") || !o["class"].is_string())
                fail(fmt::format("{0}: object {1} has no \"class\" text", where, record.id));
            record.className = o["class"].get<std::string>();
            if (auto n = o.find("name"); n != o.end()) {
                if (!n->is_string())
                    fail(fmt::format("{0}: object {1} \"name\" is not a text", where, record.id));
                record.name = n->get<std::string>();
            }
            if (auto f = o.find("fields"); f != o.end()) {
                if (!f->is_object())
                    fail(fmt::format("{0}: object {1} \"fields\" is not a JSON object", where, record.id));
                record.fields = *f;
            }
            if (auto p = o.find("payloads"); p != o.end()) {
                if (!p->is_array())
                    fail(fmt::format("{0}: object {1} \"payloads\" is not a list", where, record.id));
                for (const json& r : *p) {
                    if (!r.is_object())
                        fail(fmt::format("{0}: object {1} has a payload that is not a range", where, record.id));
                    const std::string at = fmt::format("{0}, object {1} payload", where, record.id);
                    ByteRange range{unsignedField(r, "offset", at), unsignedField(r, "length", at)};
                    // Testing the offset first keeps the subtraction from wrapping, and no sum of
                    // input values is formed. With a payload area of 120 bytes, offset 100 with
                    // length 20 fits, length 21 does not, and offset 120 with length 0 is
                    // accepted.
                    if (range.offset > payloadLength || range.length > payloadLength - range.offset)
                        fail(fmt::format("{0} ({1}, {2}) lies outside the payload area of {3} bytes", at, range.offset,
                                         range.length, payloadLength));
                    record.payloads.push_back(range);
                    // Ranges of all objects are gathered with their descriptions, so an overlap
                    // between two different objects is found and both can be named.
                    ranges.emplace_back(range, at);
                }
            }
            record.entry = c.entries.size();
            entry.objects.push_back(c.objects.size());
            c.objects.push_back(std::move(record));
        }
        c.entries.push_back(std::move(entry));
    }

    // No two payload ranges overlap (empty ranges hold nothing).
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first.offset < b.first.offset; });
    const std::pair<ByteRange, std::string>* last = nullptr;
    for (const auto& r : ranges) {
        if (r.first.length == 0)
            continue;
        // After sorting, comparing with the last non-empty range is enough: the ranges before it
        // are already known to be disjoint, so it has the furthest end. Ranges (0, 10) and (10, 5)
        // touch and pass, (0, 10) and (9, 1) fail. The sum cannot overflow, since each range was
        // found to lie inside the payload area.
        if (last != nullptr && r.first.offset < last->first.offset + last->first.length)
            fail(fmt::format("payload ranges overlap: {0} and {1}", last->second, r.second));
        last = &r;
    }

    // Classes, references, then each class's own checks.
    for (BundleObjectRecord& record : c.objects) {
        const std::string where = fmt::format("entry \"{0}\", object {1}", c.entries[record.entry].path, record.id);
        record.type = Type::find(record.className);
        const BundleClass* reader = record.type != nullptr ? findBundleClass(*record.type) : nullptr;
        if (reader == nullptr)
            fail(fmt::format("{0}: unknown class \"{1}\"", where, record.className));
        // The fields object itself is tested as a reference too, so a class cannot use "ref" or
        // "bundle" as the name of a field of its own.
        checkReferences(record.fields, c, where);
    }
    for (const BundleObjectRecord& record : c.objects) {
        try {
            // The result is used without a null test because the pass above refused objects whose
            // class has no reader.
            findBundleClass(*record.type)->check(record, c);
        } catch (const BundleFormatError& e) {
            // A class check reports only its own problem; the entry, id and class are added here.
            // Exceptions of other types pass through unchanged.
            fail(fmt::format("entry \"{0}\", object {1} ({2}): {3}", c.entries[record.entry].path, record.id,
                             record.className, e.what()));
        }
    }
    // The copy is made after the last check, so c.bytes is still empty while the class checks run,
    // and they cannot read payload content through payload().
    c.bytes.assign(bytes.begin(), bytes.end());
    return contents;
}

std::vector<uint8_t> writeBundle(const json& manifest, std::span<const uint8_t> payloadArea) {
    const std::string text = manifest.dump();
    // The header must have its full size before the writes below, which patch bytes in place. The
    // fields fill it exactly: 8 + 4 + 4 + 8 = 24.
    std::vector<uint8_t> out(kBundleHeaderSize);
    std::memcpy(out.data(), kBundleMagic, sizeof kBundleMagic);
    writeU32(out, 8, kBundleVersion);
    writeU32(out, 12, static_cast<uint32_t>(text.size()));
    writeU64(out, 16, payloadArea.size());
    out.reserve(kBundleHeaderSize + text.size() + payloadArea.size());
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), payloadArea.begin(), payloadArea.end());
    return out;
}

// The double braces matter: a list of key and value pairs becomes a JSON object, whereas a single
// pair of braces would give the array ["ref", id].
json bundleRef(uint64_t id) { return json{{"ref", id}}; }
json bundleOutsideRef(std::string bundle, std::string path, std::string className) {
    return json{{"bundle", std::move(bundle)}, {"path", std::move(path)}, {"class", std::move(className)}};
}
bool isInsideRef(const json& value) { return value.is_object() && value.contains("ref"); }
bool isOutsideRef(const json& value) { return value.is_object() && value.contains("bundle") && !value.contains("ref"); }

// Builder.

BundleBuilder::BundleBuilder(std::string name)
    : m_manifest{{"name", std::move(name)}, {"dependencies", json::array()}, {"entries", json::array()}} {}

BundleBuilder& BundleBuilder::dependsOn(std::string bundleName) {
    m_manifest["dependencies"].push_back(std::move(bundleName));
    return *this;
}

// An entry starts with an empty object list, and readBundle refuses it unless at least one object
// is added.
BundleBuilder& BundleBuilder::entry(std::string path) {
    m_manifest["entries"].push_back(json{{"path", std::move(path)}, {"objects", json::array()}});
    return *this;
}

uint64_t BundleBuilder::object(std::string className, std::string name, json fields,
                               std::vector<std::vector<uint8_t>> payloads) {
    return objectWithId(m_nextId, std::move(className), std::move(name), std::move(fields), std::move(payloads));
}

// Does not look for an id already in use; a repeated one is caught when readBundle reads the
// result.
uint64_t BundleBuilder::objectWithId(uint64_t id, std::string className, std::string name, json fields,
                                     std::vector<std::vector<uint8_t>> payloads) {
    // Without an entry, back() below would have no element to return. This is a std::logic_error,
    // so a handler for BundleFormatError does not catch it.
    if (m_manifest["entries"].empty())
        throw std::logic_error("BundleBuilder: an object is added before any entry");
    json ranges = json::array();
    for (const auto& p : payloads) {
        // The offset is taken before the bytes are appended, so the ranges follow each other
        // without gaps or overlap. Payloads of 5 and 3 bytes on an empty area give (0, 5) and (5,
        // 3), and the next object's payload starts at 8.
        ranges.push_back(json{{"offset", m_payload.size()}, {"length", p.size()}});
        m_payload.insert(m_payload.end(), p.begin(), p.end());
    }
    json o{{"id", id}, {"class", std::move(className)}, {"name", std::move(name)}, {"fields", std::move(fields)}};
    if (!ranges.empty())
        o["payloads"] = std::move(ranges);
    m_manifest["entries"].back()["objects"].push_back(std::move(o));
    // Keeps the next automatic id above every id used so far: after 1 and a given 10 it is 11, and
    // a given 3 then leaves it at 11.
    m_nextId = std::max(m_nextId, id + 1);
    return id;
}

// Mutator.

namespace {
struct Split {
    std::string manifest;
    std::vector<uint8_t> payload;
};
// Takes the manifest length from the header without testing it, so the input must be a well-formed
// bundle. The payload is whatever follows the manifest.
Split split(const std::vector<uint8_t>& valid) {
    const uint32_t length = readU32(valid, 12);
    Split s;
    s.manifest.assign(reinterpret_cast<const char*>(valid.data() + kBundleHeaderSize), length);
    s.payload.assign(valid.begin() + static_cast<std::ptrdiff_t>(kBundleHeaderSize + length), valid.end());
    return s;
}
} // namespace

// Works on a copy, like the other mutators, so m_valid stays the common starting point. The index
// may reach past the magic to any byte of the bundle; beyond the end, at() throws
// std::out_of_range.
std::vector<uint8_t> BundleMutator::withMagicByte(size_t index, uint8_t value) const {
    auto b = m_valid;
    b.at(index) = value;
    return b;
}
std::vector<uint8_t> BundleMutator::withVersion(uint32_t version) const {
    auto b = m_valid;
    writeU32(b, 8, version);
    return b;
}
// Only the number in the header changes; the manifest and payload bytes stay where they are, so
// the header no longer describes them unless the same length is given.
std::vector<uint8_t> BundleMutator::withManifestLength(uint32_t length) const {
    auto b = m_valid;
    writeU32(b, 12, length);
    return b;
}
std::vector<uint8_t> BundleMutator::withPayloadLength(uint64_t length) const {
    auto b = m_valid;
    writeU64(b, 16, length);
    return b;
}
// A length beyond the bundle is cut to its size and returns the whole bundle; 0 returns an empty
// vector.
std::vector<uint8_t> BundleMutator::prefix(size_t length) const {
    return {m_valid.begin(), m_valid.begin() + static_cast<std::ptrdiff_t>(std::min(length, m_valid.size()))};
}
// The header lengths are left alone, so with a count above 0 the payload length no longer fills
// the bundle and readBundle refuses it.
std::vector<uint8_t> BundleMutator::withExtraBytes(size_t count) const {
    auto b = m_valid;
    b.insert(b.end(), count, uint8_t{0});
    return b;
}
// The text is written as given and need not be JSON. Because the lengths are computed anew,
// readBundle gets past its length checks and judges the manifest itself.
std::vector<uint8_t> BundleMutator::withManifestText(std::string_view text) const {
    Split s = split(m_valid);
    std::vector<uint8_t> out(kBundleHeaderSize);
    std::memcpy(out.data(), kBundleMagic, sizeof kBundleMagic);
    writeU32(out, 8, kBundleVersion);
    writeU32(out, 12, static_cast<uint32_t>(text.size()));
    writeU64(out, 16, s.payload.size());
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), s.payload.begin(), s.payload.end());
    return out;
}
std::vector<uint8_t> BundleMutator::withManifest(const std::function<void(json&)>& edit) const {
    // Uses the plain parser, not parseManifest. The edited manifest is not checked either, so edit
    // can produce any shape that can be written as JSON.
    json manifest = json::parse(split(m_valid).manifest);
    edit(manifest);
    return withManifestText(manifest.dump());
}

} // namespace engine
