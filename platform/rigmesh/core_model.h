#pragma once

// rigmesh::CoreModel: one live instance of a model made from model data (model_data.h), with the
// parameter, part and drawable arrays a native core library exposes, and its update.
//
// Arrays. parameters(), parts() and drawables() give views into the model's own storage: ids,
// ranges, constant flags, masks, uvs and indices never change; parameter values and part
// opacities are the caller's to write; drawable opacities, render orders, positions and dynamic
// flags are rewritten by update(). The views stay valid as long as the CoreModel object exists
// (a released model keeps its storage until it is destroyed, but hands out empty views).
//
// update(), in this order:
//   1. every parameter value is clamped into [minimum, maximum] and written back; NaN becomes the
//      parameter's default;
//   2. per drawable: positions = base + sum over its deformers of (value - default) x delta, the
//      sum taken in double and brought back to the nearest finite float (never inf or NaN);
//      opacity = base x clamp01(part opacity) x clamp01(offset + slope x value) (the last factor
//      only with an opacity parameter), where a NaN part opacity counts as 0;
//      visible = the owning part's opacity is above 0;
//      render order = base + round(slope x value of the order parameter), halves to even (checked:
//      a sum beyond the 32-bit range gives the nearest end);
//   3. dynamic flags compare with the previous update; the first update marks everything changed.
//
// Handles: fromModelData gives null for released (or null) model data; release() frees the core
// model's hold on the model data tables and gives false when already released; update() of a
// released model does nothing and gives false. CoreModel::liveCount() counts models made and not
// released, for leak tests.

#include "platform/rigmesh/model_data.h"

#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rigmesh {

// Dynamic flag bits of a drawable after an update.
enum DynamicFlag : std::uint8_t {
    IsVisible = 1,
    VisibilityDidChange = 2,
    OpacityDidChange = 4,
    RenderOrderDidChange = 8,
    VertexPositionsDidChange = 16,
};

struct ParameterArrays {
    int count = 0;
    std::span<const std::string> ids;
    std::span<const float> minimumValues;
    std::span<const float> maximumValues;
    std::span<const float> defaultValues;
    std::span<float> values;
};

struct PartArrays {
    int count = 0;
    std::span<const std::string> ids;
    std::span<float> opacities;
};

struct DrawableArrays {
    int count = 0;
    std::span<const std::string> ids;
    std::span<const std::uint8_t> constantFlags;
    std::span<const std::uint8_t> dynamicFlags;
    std::span<const std::int32_t> textureIndices;
    std::span<const std::int32_t> renderOrders;
    std::span<const float> opacities;
    std::span<const std::int32_t> maskCounts;
    std::span<const std::span<const std::int32_t>> masks;      // per drawable its mask indices
    std::span<const std::int32_t> vertexCounts;
    std::span<const std::span<const float>> vertexPositions;   // per drawable x, y pairs
    std::span<const std::span<const float>> vertexUvs;         // per drawable u, v pairs
    std::span<const std::int32_t> indexCounts;
    std::span<const std::span<const std::uint16_t>> indices;   // per drawable triangle indices
};

class CoreModel {
public:
    // Null when the model data is null or released.
    static std::shared_ptr<CoreModel> fromModelData(const ModelData& data);
    static std::shared_ptr<CoreModel> fromModelData(const std::shared_ptr<ModelData>& data);
    ~CoreModel();
    CoreModel(const CoreModel&) = delete;
    CoreModel& operator=(const CoreModel&) = delete;

    // Arrays (empty once released).
    ParameterArrays parameters();
    PartArrays parts();
    DrawableArrays drawables() const;
    // The model data's canvas information; none without it, or once released.
    std::optional<CanvasInformation> canvasInformation() const;

    // Evaluation; see the header comment. False (nothing done) once released.
    bool update();

    // Handle.
    bool isReleased() const { return m_tables == nullptr; }
    bool release();
    static int liveCount();

private:
    explicit CoreModel(std::shared_ptr<const detail::ModelTables> tables);

    std::shared_ptr<const detail::ModelTables> m_tables;
    std::optional<CanvasInformation> m_canvas;
    bool m_updated = false;

    // Parameters.
    std::vector<std::string> m_parameterIds;
    std::vector<float> m_minimumValues;
    std::vector<float> m_maximumValues;
    std::vector<float> m_defaultValues;
    std::vector<float> m_values;
    // Parts.
    std::vector<std::string> m_partIds;
    std::vector<float> m_partOpacities;
    // Drawables: constant arrays, then the ones update() writes.
    std::vector<std::string> m_drawableIds;
    std::vector<std::uint8_t> m_constantFlags;
    std::vector<std::int32_t> m_textureIndices;
    std::vector<std::int32_t> m_maskCounts;
    std::vector<std::span<const std::int32_t>> m_masks;
    std::vector<std::int32_t> m_vertexCounts;
    std::vector<std::span<const float>> m_uvs;
    std::vector<std::int32_t> m_indexCounts;
    std::vector<std::span<const std::uint16_t>> m_indices;
    std::vector<std::uint8_t> m_dynamicFlags;
    std::vector<std::int32_t> m_renderOrders;
    std::vector<float> m_opacities;
    std::vector<std::vector<float>> m_positions;
    std::vector<std::span<const float>> m_positionViews;
    std::vector<float> m_scratch;  // update()'s positions under evaluation, reused
    std::vector<double> m_sums;    // their sums in double, reused
    // Storage of the constant per-drawable lists the views above point into.
    std::vector<std::vector<std::int32_t>> m_maskStore;
    std::vector<std::vector<float>> m_uvStore;
    std::vector<std::vector<std::uint16_t>> m_indexStore;
};

// The per-drawable dynamic data a renderer reads after each update: one element per drawable in
// index order, refreshed from the core model by refresh().
struct DynamicDrawableData {
    bool changed = false; // any of the four below
    bool visibilityChanged = false;
    bool renderOrderChanged = false;
    bool opacityChanged = false;
    bool verticesChanged = false;
    bool visible = false;
    std::int32_t renderOrder = 0;
    float opacity = 0.0f;
    std::vector<engine::Vector3> positions; // (x, y, 0) per vertex

    // One element per drawable of the model, filled with its current values.
    static std::vector<DynamicDrawableData> createFor(const CoreModel& model);
    // Takes each drawable's flags and values after an update; positions are copied only where they
    // changed. An array of another length is resized first.
    static void refresh(std::vector<DynamicDrawableData>& data, const CoreModel& model);
};

} // namespace rigmesh
