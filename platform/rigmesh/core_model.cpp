/*
 * Copies shared model tables into arrays of its own, hands out spans over them, and computes the
 * drawables from parameter values and part opacities. A caller writes through the spans, calls
 * update(), then reads the drawable arrays or has DynamicDrawableData copy them. Each update
 * replaces the change bits of the one before, so a reader that relies on them must refresh after
 * every update. A null table pointer is what marks a model as released.
 */
#include "platform/rigmesh/core_model.h"

#include "platform/engine/mathf.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace rigmesh {

namespace {

// Atomic, so models can be made and released on different threads without losing a count.
std::atomic<int> s_liveModels{0};

float clamp01OrZero(float value) {
    if (!(value > 0.0f))
        return 0.0f; // NaN too
    return value < 1.0f ? value : 1.0f;
}

// The result views the vector of spans itself, so that vector must not reallocate while a view is
// in use; nothing is added to it after the constructor.
template <typename T>
std::span<const std::span<const T>> spansOf(const std::vector<std::span<const T>>& v) {
    return {v.data(), v.size()};
}

} // namespace

CoreModel::CoreModel(std::shared_ptr<const detail::ModelTables> tables) : m_tables(std::move(tables)) {
    ++s_liveModels;
    const detail::ModelTables& t = *m_tables;
    m_canvas = t.canvas;

    for (const auto& p : t.parameters) {
        m_parameterIds.push_back(p.id);
        m_minimumValues.push_back(p.minimum);
        m_maximumValues.push_back(p.maximum);
        m_defaultValues.push_back(p.defaultValue);
        // Values start at their defaults, which gives each deformer a weight of 0 until the caller
        // writes something else.
        m_values.push_back(p.defaultValue);
    }
    for (const auto& p : t.parts) {
        m_partIds.push_back(p.id);
        m_partOpacities.push_back(p.opacity);
    }

    const size_t n = t.drawables.size();
    // With room for all n drawables, the push_backs below do not reallocate these outer lists, so
    // the inner vectors stay in place while spans are taken of them.
    m_maskStore.reserve(n);
    m_uvStore.reserve(n);
    m_indexStore.reserve(n);
    m_positions.reserve(n);
    for (const auto& d : t.drawables) {
        m_drawableIds.push_back(d.id);
        m_constantFlags.push_back(d.constantFlags);
        m_textureIndices.push_back(d.textureIndex);
        m_maskCounts.push_back(static_cast<std::int32_t>(d.masks.size()));
        m_maskStore.push_back(d.masks);
        m_masks.emplace_back(m_maskStore.back());
        m_vertexCounts.push_back(d.vertexCount());
        m_uvStore.push_back(d.uvs);
        m_uvs.emplace_back(m_uvStore.back());
        m_indexCounts.push_back(static_cast<std::int32_t>(d.indices.size()));
        m_indexStore.push_back(d.indices);
        m_indices.emplace_back(m_indexStore.back());
        m_dynamicFlags.push_back(0);
        m_renderOrders.push_back(d.renderOrder);
        m_opacities.push_back(d.opacity);
        m_positions.push_back(d.positions);
        m_positionViews.emplace_back(m_positions.back());
    }
}

CoreModel::~CoreModel() {
    // A released model was already counted down in release(); testing the tables keeps it from
    // being counted twice.
    if (m_tables)
        --s_liveModels;
}

std::shared_ptr<CoreModel> CoreModel::fromModelData(const ModelData& data) {
    if (!data.isUsable())
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<CoreModel>(new CoreModel(data.tables()));
}

std::shared_ptr<CoreModel> CoreModel::fromModelData(const std::shared_ptr<ModelData>& data) {
    return data ? fromModelData(*data) : nullptr;
}

bool CoreModel::release() {
    if (!m_tables)
        return false;
    m_tables.reset();
    --s_liveModels;
    return true;
}

int CoreModel::liveCount() { return s_liveModels.load(); }

ParameterArrays CoreModel::parameters() {
    if (isReleased())
        return {};
    return {static_cast<int>(m_values.size()), m_parameterIds, m_minimumValues, m_maximumValues, m_defaultValues,
            m_values};
}

PartArrays CoreModel::parts() {
    if (isReleased())
        return {};
    return {static_cast<int>(m_partOpacities.size()), m_partIds, m_partOpacities};
}

DrawableArrays CoreModel::drawables() const {
    if (isReleased())
        return {};
    DrawableArrays a;
    a.count = static_cast<int>(m_drawableIds.size());
    a.ids = m_drawableIds;
    a.constantFlags = m_constantFlags;
    a.dynamicFlags = m_dynamicFlags;
    a.textureIndices = m_textureIndices;
    a.renderOrders = m_renderOrders;
    a.opacities = m_opacities;
    a.maskCounts = m_maskCounts;
    a.masks = spansOf(m_masks);
    a.vertexCounts = m_vertexCounts;
    a.vertexPositions = spansOf(m_positionViews);
    a.vertexUvs = spansOf(m_uvs);
    a.indexCounts = m_indexCounts;
    a.indices = spansOf(m_indices);
    return a;
}

std::optional<CanvasInformation> CoreModel::canvasInformation() const {
    if (isReleased())
        return std::nullopt;
    return m_canvas;
}

bool CoreModel::update() {
    if (isReleased())
        return false;
    const detail::ModelTables& t = *m_tables;

    // All parameters are settled before the first drawable, since a drawable may read several of
    // them. NaN is replaced before the clamp because it compares false with both bounds and would
    // pass through.
    for (size_t i = 0; i < m_values.size(); ++i) {
        float v = m_values[i];
        if (std::isnan(v))
            v = m_defaultValues[i];
        m_values[i] = std::clamp(v, m_minimumValues[i], m_maximumValues[i]);
    }

    // The arrays filled by the constructor are no earlier result, so the first pass sets the
    // change bits whatever the comparisons say.
    const bool first = !m_updated;
    m_updated = true;
    for (size_t i = 0; i < t.drawables.size(); ++i) {
        const detail::ModelTables::Drawable& d = t.drawables[i];
        const float partOpacity = m_partOpacities[d.part];

        std::vector<float>& positions = m_positions[i];
        // In double, each term is at most FLT_MAX x 2 FLT_MAX: the sum of any accepted file is finite.
        std::vector<double>& sums = m_sums;
        // Starts from the base positions, not from the last result, so deltas do not pile up from
        // update to update.
        sums.assign(d.positions.begin(), d.positions.end());
        for (const auto& deformer : d.deformers) {
            // With default 0, value 0.5 and delta 4, a base coordinate of 10 becomes 12.
            const double weight = double(m_values[deformer.parameter]) - double(m_defaultValues[deformer.parameter]);
            if (weight == 0.0)
                continue;
            for (size_t k = 0; k < sums.size(); ++k)
                sums[k] += weight * double(deformer.deltas[k]);
        }
        std::vector<float>& next = m_scratch;
        next.resize(sums.size());
        for (size_t k = 0; k < sums.size(); ++k)
            next[k] = engine::saturatedFloat(sums[k]);

        float opacity = d.opacity * clamp01OrZero(partOpacity);
        // A negative index means no opacity parameter. With offset 0 and slope 2, a value of 0.25
        // gives the factor 0.5, while 0.75 gives 1.5, clamped to 1.
        if (d.opacityParameter >= 0)
            opacity *= clamp01OrZero(d.opacityOffset + d.opacitySlope * m_values[d.opacityParameter]);

        std::int32_t order = d.renderOrder;
        if (d.orderParameter >= 0) {
            // In the default rounding mode, slope 10 at value 0.25 gives 2.5 and so a step of 2.
            const double step = std::nearbyint(static_cast<double>(d.orderSlope) * m_values[d.orderParameter]);
            order = engine::checkedToInt32(static_cast<double>(order) + step);
        }

        // Visibility follows the part alone: a drawable faded to 0 by its own parameter still
        // counts as visible. A NaN part opacity compares false and hides it.
        const bool visible = partOpacity > 0.0f;
        // The old flags and results must be read before they are overwritten at the end of the
        // loop.
        const bool wasVisible = (m_dynamicFlags[i] & IsVisible) != 0;
        std::uint8_t flags = visible ? IsVisible : 0;
        if (first || visible != wasVisible)
            flags |= VisibilityDidChange;
        // Bits are compared, not values, so 0 and -0 count as different.
        if (first || std::memcmp(&opacity, &m_opacities[i], sizeof(float)) != 0)
            flags |= OpacityDidChange;
        if (first || order != m_renderOrders[i])
            flags |= RenderOrderDidChange;
        // The empty test keeps memcmp from being given the null pointer that data() may return for
        // an empty vector.
        if (first || (!next.empty() && std::memcmp(next.data(), positions.data(), next.size() * sizeof(float)) != 0))
            flags |= VertexPositionsDidChange;

        m_dynamicFlags[i] = flags;
        m_opacities[i] = opacity;
        m_renderOrders[i] = order;
        // Copied in place, because m_positionViews points into this buffer; swapping it with the
        // scratch vector would leave the view on the wrong one.
        if (flags & VertexPositionsDidChange)
            std::copy(next.begin(), next.end(), positions.begin());
    }
    return true;
}

// The list starts empty, so refresh() treats it as resized and fills in the positions whatever the
// flags say. The change marks are then cleared, as a new list has nothing older to differ from.
std::vector<DynamicDrawableData> DynamicDrawableData::createFor(const CoreModel& model) {
    std::vector<DynamicDrawableData> data;
    refresh(data, model);
    for (DynamicDrawableData& element : data)
        element.changed = element.visibilityChanged = element.renderOrderChanged = element.opacityChanged =
            element.verticesChanged = false;
    return data;
}

void DynamicDrawableData::refresh(std::vector<DynamicDrawableData>& data, const CoreModel& model) {
    // A released model gives a count of 0, which empties the list.
    const DrawableArrays d = model.drawables();
    const bool resized = data.size() != static_cast<size_t>(d.count);
    data.resize(d.count);
    for (int i = 0; i < d.count; ++i) {
        DynamicDrawableData& e = data[i];
        const std::uint8_t flags = d.dynamicFlags[i];
        e.visibilityChanged = (flags & VisibilityDidChange) != 0;
        e.renderOrderChanged = (flags & RenderOrderDidChange) != 0;
        e.opacityChanged = (flags & OpacityDidChange) != 0;
        e.verticesChanged = (flags & VertexPositionsDidChange) != 0;
        e.changed = e.visibilityChanged || e.renderOrderChanged || e.opacityChanged || e.verticesChanged;
        e.visible = (flags & IsVisible) != 0;
        e.renderOrder = d.renderOrders[i];
        e.opacity = d.opacities[i];
        // After a resize the positions are copied for all elements, since an added one has none
        // yet and its drawable may not have moved in the last update.
        if (resized || e.verticesChanged) {
            const std::span<const float> positions = d.vertexPositions[i];
            // Two floats make one vertex: six floats give three positions.
            e.positions.resize(positions.size() / 2);
            for (size_t k = 0; k < e.positions.size(); ++k)
                e.positions[k] = engine::Vector3(positions[2 * k], positions[2 * k + 1], 0.0f);
        }
    }
}

} // namespace rigmesh
