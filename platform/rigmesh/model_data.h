#pragma once

// rigmesh::ModelData: the parsed model data of one rigged 2D mesh model, made from its bytes.
// It is the shared, read-only half of the core library: core models (core_model.h) are made from
// it and keep what they need of it alive, so releasing the model data while core models live is
// allowed; its tables go with the last holder.
//
// Handle rules, as a native library has them: fromBytes gives null for bytes that are not valid
// model data and keeps nothing then; a handle is usable until release(); a second release gives
// false and frees nothing twice. ModelData::liveCount() counts the parsed tables alive (released
// handles whose tables a core model still holds included), for leak tests.
//
// The format (version 1), little-endian, no padding:
//
//   header     "RGMD" (4 bytes), u32 version = 1
//   canvas     u8 present (0 or 1); when 1: f32 width, f32 height, f32 pixelsPerUnit
//   parameters u32 count; each: str id, f32 minimum, f32 maximum, f32 default
//   parts      u32 count; each: str id, f32 opacity
//   drawables  u32 count; each:
//                str id, u32 part, i32 textureIndex, u8 constantFlags, i32 renderOrder, f32 opacity,
//                u32 maskCount, maskCount x u32 drawable index,
//                u32 vertexCount, vertexCount x (f32 x, f32 y) positions,
//                u32 uvCount, uvCount x (f32 u, f32 v),
//                u32 indexCount, indexCount x u16 vertex index,
//                u32 deformerCount, each: u32 parameter, u32 deltaCount, deltaCount x (f32 dx, f32 dy),
//                i32 opacityParameter (-1: none), f32 opacityOffset, f32 opacitySlope,
//                i32 orderParameter (-1: none), f32 orderSlope
//   str        u32 byte length, then the bytes (UTF-8, not checked)
//
// Nothing may follow the last drawable. The loader refuses (null, nothing kept): a wrong magic or
// version; bytes that end early anywhere, or trailing bytes; a count that needs more bytes than
// remain (checked before anything is allocated for it); uvs or deltas not as long as the positions;
// an index count that is not a multiple of 3, or an index at or past the vertex count; a mask, part
// or parameter reference outside its table; a float that is not finite; a parameter minimum above
// its maximum; a canvas-present byte other than 0 or 1. Allowed: duplicate ids, a drawable among its
// own masks, any texture index, no canvas information.
//
// How a core model evaluates these tables is in core_model.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rigmesh {

// The bytes of a file as a loader hands them out; shared so that holders can tell the very array
// they were given from an equal copy.
using ByteArray = std::shared_ptr<const std::vector<std::uint8_t>>;

inline constexpr char kModelDataMagic[4] = {'R', 'G', 'M', 'D'};
inline constexpr std::uint32_t kModelDataVersion = 1;

// Constant flag bits of a drawable.
enum ConstantFlag : std::uint8_t {
    BlendAdditive = 1,
    BlendMultiplicative = 2,
    DoubleSided = 4,
    IsInvertedMask = 8,
};

struct CanvasInformation {
    float width = 0.0f;
    float height = 0.0f;
    float pixelsPerUnit = 0.0f;
};

namespace detail {

// The parsed tables; see the format above.
struct ModelTables {
    struct Parameter {
        std::string id;
        float minimum = 0.0f;
        float maximum = 0.0f;
        float defaultValue = 0.0f;
    };
    struct Part {
        std::string id;
        float opacity = 1.0f;
    };
    struct Deformer {
        std::uint32_t parameter = 0;
        std::vector<float> deltas; // x, y pairs, one per vertex
    };
    struct Drawable {
        std::string id;
        std::uint32_t part = 0;
        std::int32_t textureIndex = 0;
        std::uint8_t constantFlags = 0;
        std::int32_t renderOrder = 0;
        float opacity = 1.0f;
        std::vector<std::int32_t> masks;
        std::vector<float> positions; // x, y pairs
        std::vector<float> uvs;       // u, v pairs
        std::vector<std::uint16_t> indices;
        std::vector<Deformer> deformers;
        std::int32_t opacityParameter = -1;
        float opacityOffset = 0.0f;
        float opacitySlope = 0.0f;
        std::int32_t orderParameter = -1;
        float orderSlope = 0.0f;
        int vertexCount() const { return static_cast<int>(positions.size() / 2); }
    };

    ModelTables();
    ~ModelTables();
    ModelTables(const ModelTables&) = delete;
    ModelTables& operator=(const ModelTables&) = delete;

    std::optional<CanvasInformation> canvas;
    std::vector<Parameter> parameters;
    std::vector<Part> parts;
    std::vector<Drawable> drawables;
};

// The parser itself: null for anything the format refuses.
std::shared_ptr<const ModelTables> parseModelTables(std::span<const std::uint8_t> bytes);

} // namespace detail

class ModelData {
public:
    // Parses the bytes (they are not kept); null when they are not valid model data.
    static std::shared_ptr<ModelData> fromBytes(std::span<const std::uint8_t> bytes);
    static std::shared_ptr<ModelData> fromBytes(const ByteArray& bytes); // null bytes: null

    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    // True until released (the native library's non-zero pointer).
    bool isUsable() const { return m_tables != nullptr; }
    // Frees the tables once no core model holds them; false when already released.
    bool release();

    // Parsed tables alive in the process.
    static int liveCount();

    // The tables; null once released. For core models.
    const std::shared_ptr<const detail::ModelTables>& tables() const { return m_tables; }

private:
    explicit ModelData(std::shared_ptr<const detail::ModelTables> tables) : m_tables(std::move(tables)) {}

    std::shared_ptr<const detail::ModelTables> m_tables;
};

} // namespace rigmesh
