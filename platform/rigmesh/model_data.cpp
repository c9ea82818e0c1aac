/*
 * Parses a binary model in one front-to-back pass into tables and wraps them in a handle that can
 * be released. The reader remembers its first failure, so the parser tests it only where a value
 * steers what follows and once at the end. References between tables are checked while reading,
 * which works because each table gets its final size before its elements are read. A refused parse
 * drops the partly filled tables as a whole.
 */
#include "platform/rigmesh/model_data.h"

#include "platform/rigmesh/shaders.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace rigmesh {

namespace {

// Moved by the constructor and destructor of ModelTables, so tables of a parse in progress count
// too, until a refusal destroys them.
std::atomic<int> s_liveTables{0};

// Reads the format front to back. Every read checks the bytes that remain first; a failed read
// leaves the reader failed, and every later read fails too, so a parse needs one check at its end
// and at each point where a value decides what follows.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_ok && m_offset == m_bytes.size(); }
    void fail() { m_ok = false; }

    bool take(void* out, size_t size) {
        // The offset never passes the size, so the subtraction cannot wrap, whereas adding size to
        // the offset could overflow for a huge request.
        if (!m_ok || m_bytes.size() - m_offset < size) {
            m_ok = false;
            // Zeroing gives the callers a defined value after a failure; u16 and u32 build their
            // result from arrays that are otherwise uninitialised.
            std::memset(out, 0, size);
            return false;
        }
        std::memcpy(out, m_bytes.data() + m_offset, size);
        m_offset += size;
        return true;
    }

    std::uint8_t u8() {
        std::uint8_t value = 0;
        take(&value, 1);
        return value;
    }
    std::uint16_t u16() {
        std::uint8_t b[2];
        take(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t u32() {
        std::uint8_t b[4];
        take(b, 4);
        // Shifting bytes gives the same value on hosts of either byte order. The casts come first
        // because a byte would otherwise promote to int, and shifting it by 24 could reach the
        // sign bit.
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A float that must be finite.
    float f32() {
        float value = std::bit_cast<float>(u32());
        if (!std::isfinite(value))
            m_ok = false;
        return value;
    }

    // A count of elements of at least minElementSize bytes each, refused when the remaining bytes
    // cannot hold them, so no allocation is ever sized by an impossible count.
    std::uint32_t count(size_t minElementSize) {
        std::uint32_t n = u32();
        // The product is taken in 64 bits so a large count cannot wrap to a small one. With 10
        // bytes left and elements of 8, a count of 1 passes and 2 fails.
        if (m_ok && static_cast<std::uint64_t>(n) * minElementSize > m_bytes.size() - m_offset)
            m_ok = false;
        // Zero after a failure turns the resize and loop that follow in the callers into no-ops.
        return m_ok ? n : 0;
    }

    std::string str() {
        std::uint32_t length = count(1);
        std::string text(length, '\0');
        if (length > 0)
            take(text.data(), length);
        return text;
    }

    void floats(std::vector<float>& out, std::uint32_t pairs) {
        // The size is trusted here, so pairs must come from count(8) or equal a number that did.
        out.resize(static_cast<size_t>(pairs) * 2);
        for (float& value : out)
            value = f32();
    }

private:
    std::span<const std::uint8_t> m_bytes;
    size_t m_offset = 0;
    bool m_ok = true;
};

// Each element's smallest size in bytes, for the count checks.
constexpr size_t kParameterMinSize = 4 + 12;
constexpr size_t kPartMinSize = 4 + 4;
// With an empty id and empty lists: 21 bytes up to the opacity, 20 for the five list counts, 12
// for the opacity fields and 8 for the order fields, 61 in all.
constexpr size_t kDrawableMinSize = 4 + 4 + 4 + 1 + 4 + 4 + 4 * 5 + 12 + 8;
constexpr size_t kDeformerMinSize = 8;

// Fills one drawable and checks its references against the table sizes. On false the drawable is
// left half filled, so the caller must discard it.
bool readDrawable(Reader& in, detail::ModelTables::Drawable& d, size_t parameterCount, size_t partCount,
                  size_t drawableCount) {
    d.id = in.str();
    d.part = in.u32();
    d.textureIndex = in.i32();
    d.constantFlags = in.u8();
    d.renderOrder = in.i32();
    d.opacity = in.f32();
    if (!in.ok() || d.part >= partCount)
        return false;

    std::uint32_t maskCount = in.count(4);
    d.masks.resize(maskCount);
    for (std::int32_t& mask : d.masks) {
        std::uint32_t index = in.u32();
        // No look at ok() is needed in this loop: count(4) has already made sure that the bytes of
        // all the indices are there.
        if (index >= drawableCount)
            return false;
        mask = static_cast<std::int32_t>(index);
    }

    std::uint32_t vertexCount = in.count(8);
    in.floats(d.positions, vertexCount);
    std::uint32_t uvCount = in.count(8);
    if (!in.ok() || uvCount != vertexCount)
        return false;
    in.floats(d.uvs, uvCount);

    std::uint32_t indexCount = in.count(2);
    if (!in.ok() || indexCount % 3 != 0)
        return false;
    d.indices.resize(indexCount);
    for (std::uint16_t& index : d.indices) {
        index = in.u16();
        // With no vertices any index is refused, so such a drawable must have an empty index list.
        if (index >= vertexCount)
            return false;
    }

    std::uint32_t deformerCount = in.count(kDeformerMinSize);
    d.deformers.resize(deformerCount);
    for (detail::ModelTables::Deformer& deformer : d.deformers) {
        deformer.parameter = in.u32();
        std::uint32_t deltaCount = in.count(8);
        // A deformer carries a delta for every vertex, also for those it does not move, so deltas
        // and positions can be walked with the same index.
        if (!in.ok() || deformer.parameter >= parameterCount || deltaCount != vertexCount)
            return false;
        in.floats(deformer.deltas, deltaCount);
    }

    auto optionalParameter = [&](std::int32_t index) {
        // Only -1 stands for none; -2 is refused like an index past the table.
        return index == -1 || (index >= 0 && static_cast<size_t>(index) < parameterCount);
    };
    d.opacityParameter = in.i32();
    d.opacityOffset = in.f32();
    d.opacitySlope = in.f32();
    d.orderParameter = in.i32();
    d.orderSlope = in.f32();
    // ok() has to be part of the result: after a short read the indices come back as 0, which can
    // look like a valid parameter.
    return in.ok() && optionalParameter(d.opacityParameter) && optionalParameter(d.orderParameter);
}

} // namespace

namespace detail {

ModelTables::ModelTables() { ++s_liveTables; }
ModelTables::~ModelTables() { --s_liveTables; }

std::shared_ptr<const ModelTables> parseModelTables(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    char magic[4];
    in.take(magic, 4);
    // The order matters: the version is read only once the four magic bytes were there and
    // matched.
    if (!in.ok() || std::memcmp(magic, kModelDataMagic, 4) != 0 || in.u32() != kModelDataVersion)
        return nullptr;

    auto tables = std::make_shared<ModelTables>();
    std::uint8_t hasCanvas = in.u8();
    // A failed read gives 0 and goes on as if there were no canvas; the end check then refuses the
    // data.
    if (hasCanvas > 1)
        return nullptr;
    if (hasCanvas == 1) {
        CanvasInformation canvas;
        canvas.width = in.f32();
        canvas.height = in.f32();
        canvas.pixelsPerUnit = in.f32();
        tables->canvas = canvas;
    }

    tables->parameters.resize(in.count(kParameterMinSize));
    for (ModelTables::Parameter& p : tables->parameters) {
        p.id = in.str();
        p.minimum = in.f32();
        p.maximum = in.f32();
        p.defaultValue = in.f32();
        // Equal bounds pass, and the default value is not compared with the range.
        if (!in.ok() || p.minimum > p.maximum)
            return nullptr;
    }

    tables->parts.resize(in.count(kPartMinSize));
    for (ModelTables::Part& p : tables->parts) {
        p.id = in.str();
        // No check is needed per part: after a failure the drawable count reads as 0 and atEnd()
        // refuses the data.
        p.opacity = in.f32();
    }

    // Resizing first makes drawables.size() the final count during the loop, so a mask may name a
    // drawable that comes later in the data.
    tables->drawables.resize(in.count(kDrawableMinSize));
    for (ModelTables::Drawable& d : tables->drawables) {
        if (!readDrawable(in, d, tables->parameters.size(), tables->parts.size(), tables->drawables.size()))
            return nullptr;
    }
    if (!in.atEnd())
        return nullptr;
    return tables;
}

} // namespace detail

std::shared_ptr<ModelData> ModelData::fromBytes(std::span<const std::uint8_t> bytes) {
    ensureBuiltinShaders();
    auto tables = detail::parseModelTables(bytes);
    if (!tables)
        return nullptr;
    // The constructor is private, so std::make_shared cannot call it.
    return std::shared_ptr<ModelData>(new ModelData(std::move(tables)));
}

std::shared_ptr<ModelData> ModelData::fromBytes(const ByteArray& bytes) {
    if (!bytes)
        return nullptr;
    return fromBytes(std::span<const std::uint8_t>(*bytes));
}

bool ModelData::release() {
    if (!m_tables)
        return false;
    m_tables.reset();
    return true;
}

int ModelData::liveCount() { return s_liveTables.load(); }

} // namespace rigmesh
