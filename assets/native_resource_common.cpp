/*
 * Turns raw bytes into textures and YAML settings, and shader names into materials. For a texture
 * with settings, FetchMetaFromWWW decodes and checks the text and parses it, NativeTextureMeta
 * reads its keys, and the values then steer how the image is loaded. The key readers hand their
 * error text back through errorDesc, and CreateTexture2DWithMeta moves it into the manager's
 * last-error slot; the fetching functions write that slot directly. The checks on size, nesting
 * and event count must stay ahead of YAML::LoadAll, because they decide which texts it gets to
 * see.
 */
#include "assets/native_resource_common.h"

#include "assets/heuristic_invoke.h"
#include "assets/native_asset_manager.h"
#include "host/interface_utility.h"
#include "platform/engine/material.h"
#include "platform/engine/shader.h"

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <sstream>

namespace {

// The bytes as UTF-8 text, each invalid sequence replaced by U+FFFD (as a decoder does).
std::string decodeUtf8(std::span<const uint8_t> bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    // Just a first guess: one invalid byte becomes three, so bad input can make the text up to
    // three times as long.
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = bytes[i];
        size_t length = 0;
        // The smallest code that needs this length. A smaller one is an overlong form and is
        // refused: E0 80 80 decodes to 0, which is below 0x800.
        uint32_t minimum = 0;
        if (lead < 0x80) {
            text.push_back(char(lead));
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and leads above F4 only codes past U+10FFFF.
        // They keep length 0, as does a stray continuation byte such as 0x80, and are replaced.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            minimum = 0x10000;
        }
        // The mask keeps the payload bits of the lead: 0x1F for length 2, 0x0F for 3 and 0x07 for
        // 4. E2 82 AC starts with 0x2, grows to 0x82 and ends as 0x20AC.
        uint32_t code = length == 0 ? 0 : lead & (0xFF >> (length + 1));
        size_t taken = 1;
        while (length != 0 && taken < length && i + taken < bytes.size() && (bytes[i + taken] & 0xC0) == 0x80) {
            code = (code << 6) | (bytes[i + taken] & 0x3F);
            ++taken;
        }
        // The last test refuses the surrogate range, which fits three bytes but holds no
        // characters of its own.
        const bool valid = length != 0 && taken == length && code >= minimum && code <= 0x10FFFF &&
                           !(code >= 0xD800 && code <= 0xDFFF);
        if (valid)
            text.append(reinterpret_cast<const char*>(bytes.data() + i), length);
        else
            text.append(kReplacement);
        // An invalid sequence is skipped only as far as it was read, so the byte that broke it is
        // looked at again. E2 82 41 gives one replacement for the first two bytes and then "A". At
        // least one byte is consumed each round, so the loop ends.
        i += valid ? length : std::max<size_t>(taken, 1);
    }
    return text;
}

// A conservative bound of the nesting the reader would recurse through (see the header): per line,
// the flow brackets open so far plus twice the indentation and the block indicators, plus 2.
int64_t nestingBound(std::string_view text) {
    // Carried across lines, because a bracket may close many lines later; indentation and
    // indicators are counted afresh for each line.
    int64_t flowDepth = 0;
    int64_t bound = 0;
    size_t lineStart = 0;
    // The comparison includes the end, so an empty text still counts as one empty line and gives
    // 2.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        int64_t indent = 0;
        while (size_t(indent) < line.size() && (line[indent] == ' ' || line[indent] == '\t'))
            ++indent;
        int64_t indicators = 0;
        // Remembers the deepest point within the line: "[[1]]" counts as 2 although both brackets
        // are closed again at its end. The test for a positive depth below keeps stray closing
        // brackets from pushing the count under zero and hiding later opening ones.
        int64_t lineFlowMax = flowDepth;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '[' || c == '{')
                lineFlowMax = std::max(lineFlowMax, ++flowDepth);
            else if ((c == ']' || c == '}') && flowDepth > 0)
                --flowDepth;
            else if ((c == '-' || c == '?' || c == ':') &&
                     (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
                ++indicators;
        }
        // For a line of two spaces followed by "- a: [1, [2]]" the flow depth is 2, the indent 2
        // and the indicators 2, which gives 2 + 4 + 4 + 2 = 12. A ':' counts only before a blank
        // or the line's end, so "12:30" adds nothing.
        bound = std::max(bound, lineFlowMax + 2 * indent + 2 * indicators + 2);
        lineStart = lineEnd + 1;
    }
    return bound;
}

// The parser of some malformed texts never ends (a ',' where a document's node would start, as in
// ",x" or "{a: 1},"): it reports node after node without reading on. A first pass counts the
// parser's events and gives up once there are more than the text could hold.
class BoundedEvents final : public YAML::EventHandler {
public:
    explicit BoundedEvents(size_t limit) : m_limit(limit) {}
    void OnDocumentStart(const YAML::Mark&) override { count(); }
    void OnDocumentEnd() override { count(); }
    void OnNull(const YAML::Mark&, YAML::anchor_t) override { count(); }
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override { count(); }
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override { count(); }
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
        count();
    }
    void OnSequenceEnd() override { count(); }
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
        count();
    }
    void OnMapEnd() override { count(); }

private:
    void count() {
        // The callbacks return nothing that could stop the parser, so an exception is the way out.
        // Exactly m_limit events are still accepted.
        if (++m_events > m_limit)
            throw YAML::ParserException(YAML::Mark::null_mark(), "settings file does not parse to an end");
    }
    size_t m_limit;
    size_t m_events = 0;
};

// Throws YAML::ParserException when the text is malformed or its parse would not end.
void checkParseEnds(const std::string& text) {
    // This pass has a stream and parser of its own, so LoadAll later reads the same text from its
    // start.
    std::istringstream in(text);
    YAML::Parser parser(in);
    // Every event but a document's or an implicit null reads at least one character of its own.
    BoundedEvents events(4 * text.size() + 16);
    // The loop needs no body, since the events do the counting. The six bytes "{a: 1}" allow 4 * 6
    // + 16 = 40 events and cause 6: document start, map start, two scalars, map end and document
    // end.
    while (parser.HandleNextDocument(events)) {
    }
}

void setLastError(std::string text) { NativeAssetManager::setLastError(std::move(text)); }

} // namespace

// Settings.

bool NativeResourceCommon::NativeMeta::loadFrom(const YAML::Node& root, std::optional<std::string>& errorDesc) {
    // The && stops at the first key that fails, so errorDesc describes that one. The guid may
    // already be stored when timeCreated fails.
    return storeStringKey(root, errorDesc, "guid", m_guid, std::nullopt) &&
           storeNumberKey(root, errorDesc, "timeCreated", m_timeCreated, std::nullopt);
}

bool NativeResourceCommon::NativeTextureMeta::loadFrom(const YAML::Node& root,
                                                        std::optional<std::string>& errorDesc) {
    if (!NativeMeta::loadFrom(root, errorDesc))
        return false;
    std::optional<YAML::Node> importer, mipmaps, settings;
    // The order is binding: each storeNodeKey fills the optional that a later line dereferences,
    // and && keeps that line from running when it is empty. The last argument only prefixes the
    // key in error texts, as in "YAML Scalar Key[textureImporter.textureSettings.wrapMode] Not
    // Found".
    return storeNodeKey(root, errorDesc, "TextureImporter", YAML::NodeType::Map, importer, std::nullopt) &&
           storeNodeKey(*importer, errorDesc, "mipmaps", YAML::NodeType::Map, mipmaps, "textureImporter.") &&
           storeNumberKey(*mipmaps, errorDesc, "enableMipMap", m_useMipMap, "textureImporter.mipmaps.") &&
           storeNodeKey(*importer, errorDesc, "textureSettings", YAML::NodeType::Map, settings, "textureImporter.") &&
           storeNumberKey(*settings, errorDesc, "wrapMode", m_warpMode, "textureImporter.textureSettings.");
}

std::optional<NativeResourceCommon::NativeTextureMeta>
NativeResourceCommon::NativeTextureMeta::createFrom(const YAML::Node& root, std::optional<std::string>& errorDesc) {
    errorDesc.reset();
    NativeTextureMeta meta;
    if (!meta.loadFrom(root, errorDesc))
        return std::nullopt;
    return meta;
}

// Files.

std::optional<std::vector<uint8_t>> NativeResourceCommon::fetchBytes(std::string_view resourceUrl) {
    std::optional<std::string> errorContent;
    std::optional<std::vector<uint8_t>> bytes =
        NativeImplement::HeuristicInvoke::loadFromSynchronous(resourceUrl, errorContent);
    // Only the optional is tested, so an empty file counts as loaded.
    if (bytes)
        return bytes;
    // The loader's own text is preferred; the general one names the address when the loader gave
    // none.
    if (!errorContent || errorContent->empty())
        setLastError(fmt::format("Load[{0}]:Failed From Heuristic", resourceUrl));
    else
        setLastError(std::move(*errorContent));
    return std::nullopt;
}

std::shared_ptr<engine::Texture2D> NativeResourceCommon::FetchTexture2DFromWWW(std::span<const uint8_t> content,
                                                                               std::string_view /*fromUrl*/,
                                                                               bool useMipMap, int32_t warpMode) {
    auto texture = engine::Texture2D::create(0, 0, engine::TextureFormat::ARGB32, useMipMap);
    // The decoder's answer counts: an engine may leave a placeholder image behind a failed decode.
    if (!texture->loadImage(content))
        return nullptr;
    // Multiplied in 64 bits, since a product such as 65536 * 65536 does not fit in 32. An image
    // without area counts as a failure.
    if (engine::Object::isMissing(texture.get()) || int64_t{texture->width()} * texture->height() == 0)
        return nullptr;
    texture->setWrapModeNumber(warpMode);
    return texture;
}

std::optional<YAML::Node> NativeResourceCommon::FetchMetaFromWWW(std::span<const uint8_t> content,
                                                                 std::string_view fromUrl) {
    std::vector<YAML::Node> documents;
    try {
        // Each check protects the step after it: size before decoding, nesting before the
        // recursive parser, and the event count before nodes are built. The first two throw the
        // parser's own exception type, so the catch below reports them like a real syntax error.
        if (content.size() > kMaxMetaBytes)
            throw YAML::ParserException(YAML::Mark::null_mark(),
                                        fmt::format("settings file of {0} bytes, more than {1}", content.size(),
                                                    kMaxMetaBytes));
        const std::string text = decodeUtf8(content);
        if (nestingBound(text) > kMaxMetaDepth)
            throw YAML::ParserException(YAML::Mark::null_mark(),
                                        fmt::format("settings file nested more than {0} levels deep", kMaxMetaDepth));
        checkParseEnds(text);
        documents = YAML::LoadAll(text);
    } catch (const std::exception& e) {
        // Catching std::exception also turns failures outside YAML, such as a failed allocation,
        // into an error text.
        setLastError(fmt::format("YAML[{0}]:{1}({2})", InterfaceUtility::typeName(e), e.what(), fromUrl));
        return std::nullopt;
    }
    // An empty text parses without error but yields no document.
    if (documents.empty()) {
        setLastError(fmt::format("YAML Documents Not Found:{0}", fromUrl));
        return std::nullopt;
    }
    if (!documents.front().IsMap()) {
        setLastError(fmt::format("YAML Can Not Convert Document Root To Mapping:{0}", fromUrl));
        return std::nullopt;
    }
    // Later documents are ignored, though they had to parse as well. A YAML::Node shares ownership
    // of its data, so it outlives the local vector.
    return documents.front();
}

// Textures.

std::shared_ptr<engine::Texture2D> NativeResourceCommon::CreateTexture2DParamed(std::string_view resourcePath,
                                                                                bool useMipMap, int32_t warpMode) {
    // The lambda carries the two texture parameters, which the (content, fromUrl) call has no
    // place for.
    return createFromUrl<std::shared_ptr<engine::Texture2D>>(
        resourcePath, [&](std::span<const uint8_t> content, std::string_view fromUrl) {
            return FetchTexture2DFromWWW(content, fromUrl, useMipMap, warpMode);
        });
}

std::shared_ptr<engine::Texture2D>
NativeResourceCommon::CreateTexture2DWithMeta(std::string_view resourcePath, std::string_view metaPath,
                                              std::optional<NativeTextureMeta>& textureMeta) {
    textureMeta.reset();
    const std::optional<YAML::Node> root =
        createFromUrl<std::optional<YAML::Node>>(metaPath, &NativeResourceCommon::FetchMetaFromWWW);
    // No text is written here, because FetchMetaFromWWW stores one for each of its own failures.
    if (!root || !root->IsMap())
        return nullptr;
    std::optional<std::string> errorDesc;
    std::optional<NativeTextureMeta> meta = NativeTextureMeta::createFrom(*root, errorDesc);
    if (!meta) {
        NativeAssetManager::setLastError(std::move(errorDesc));
        return nullptr;
    }
    // Set before the image is loaded, so the caller has the settings even when the texture comes
    // back null.
    textureMeta = meta;
    return CreateTexture2DParamed(resourcePath, meta->useMipMap(), meta->warpMode());
}

// Keys.

std::optional<YAML::Node> NativeResourceCommon::findNode(const YAML::Node& mapping, std::string_view key) {
    if (!mapping.IsMap())
        return std::nullopt;
    // Keys are compared as exact text, case included, and the first match wins when a key is
    // repeated. Keys that are not scalars are passed over.
    for (const auto& entry : mapping)
        if (entry.first.IsScalar() && entry.first.Scalar() == key)
            return entry.second;
    return std::nullopt;
}

std::string_view NativeResourceCommon::kindName(YAML::NodeType::value kind) {
    switch (kind) {
    case YAML::NodeType::Null:
        return "Null";
    case YAML::NodeType::Scalar:
        return "Scalar";
    case YAML::NodeType::Sequence:
        return "Sequence";
    case YAML::NodeType::Map:
        return "Map";
    case YAML::NodeType::Undefined:
        break;
    }
    return "Undefined";
}

bool NativeResourceCommon::storeNodeKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc,
                                        std::string_view key, YAML::NodeType::value wanted,
                                        std::optional<YAML::Node>& result, std::optional<std::string_view> rootRelate) {
    // Emptied first, so a failed search does not leave an earlier node behind.
    result.reset();
    const std::optional<YAML::Node> found = findNode(mapping, key);
    if (!found) {
        errorDesc = fmt::format("YAML {0} Key[{1}{2}] Not Found", kindName(wanted), rootRelate.value_or(""), key);
        return false;
    }
    const YAML::NodeType::value kind = found->Type();
    // A key without a value, as in "guid:", parses as Null and is accepted where a scalar is
    // wanted. Where a map is wanted it is refused, for example with "YAML Map Key[TextureImporter]
    // Unexpected: Null".
    if (kind != wanted && !(wanted == YAML::NodeType::Scalar && kind == YAML::NodeType::Null)) {
        errorDesc = fmt::format("YAML {0} Key[{1}{2}] Unexpected: {3}", kindName(wanted), rootRelate.value_or(""),
                                key, kindName(kind));
        return false;
    }
    result = found;
    return true;
}

bool NativeResourceCommon::storeStringKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc,
                                          std::string_view key, std::string& result,
                                          std::optional<std::string_view> rootRelate) {
    std::optional<YAML::Node> node;
    if (!storeNodeKey(mapping, errorDesc, key, YAML::NodeType::Scalar, node, rootRelate))
        return false;
    // Null becomes an empty text. That is enough for guid, but timeCreated is then refused,
    // because parseInt64 finds no digits.
    result = node->IsScalar() ? node->Scalar() : std::string();
    return true;
}

bool NativeResourceCommon::storeNumberKey(const YAML::Node& mapping, std::optional<std::string>& errorDesc,
                                          std::string_view key, int64_t& result,
                                          std::optional<std::string_view> rootRelate) {
    // A failed read leaves 0, whereas storeStringKey leaves its result as it was.
    result = 0;
    std::string text;
    if (!storeStringKey(mapping, errorDesc, key, text, rootRelate))
        return false;
    std::string message;
    const std::optional<int64_t> number = parseInt64(text, message);
    if (!number) {
        errorDesc = fmt::format("YAML cannot convert number Key[{0}{1}]:{2}", rootRelate.value_or(""), key, message);
        return false;
    }
    result = *number;
    return true;
}

std::optional<int64_t> NativeResourceCommon::parseInt64(std::string_view text, std::string& outMessage) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    // For " 42 " the first index is 1 and the last 2, so the body is two characters long. A text
    // of blanks alone gives an empty body.
    const std::string_view body =
        first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    size_t i = 0;
    const bool negative = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '-' || body[0] == '+'))
        ++i;
    // Refuses an empty body and a lone sign. A second sign, as in "+-5", fails the digit test in
    // the loop.
    if (i == body.size()) {
        outMessage = fmt::format("'{0}' is not a decimal integer", text);
        return std::nullopt;
    }
    // Accumulated as a negative number, whose range holds the smallest value.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (c < '0' || c > '9') {
            outMessage = fmt::format("'{0}' is not a decimal integer", text);
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. Division rounds toward
        // zero, so the bound is exact: at -922337203685477580 a next digit 8 passes and gives the
        // minimum, while 9 makes the bound -922337203685477579 and is refused.
        if (value < (kMin + digit) / 10) {
            outMessage = fmt::format("'{0}' is out of the signed 64-bit range", text);
            return std::nullopt;
        }
        // "42" runs through 0, -4 and -42, and the sign is turned at the end.
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus is
        // refused here instead of overflowing in the negation.
        if (value == kMin) {
            outMessage = fmt::format("'{0}' is out of the signed 64-bit range", text);
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

// Materials.

std::shared_ptr<engine::Material> NativeResourceCommon::directMaterial(std::string_view shaderName) {
    std::shared_ptr<engine::Shader> shader = engine::Shader::find(shaderName);
    // An unknown name ends with null and a stored error, so Material::create is not called without
    // a shader.
    if (!shader) {
        setLastError(fmt::format("Shader Not Found:{0}", shaderName));
        return nullptr;
    }
    return engine::Material::create(std::move(shader));
}
