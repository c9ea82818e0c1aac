/*
 * Keeps a model in step with its host's display parameters: the constructor stores a first reading
 * of the source, and each updateModel compares fresh readings with the stored ones before running
 * the frame's own work. Everything is compared and stored before the first hook runs, so a hook
 * that looks at lastParameter() finds the complete new set.
 */
#include "models/core/runtime_model_implement.h"

#include "platform/engine/node.h"

#include <stdexcept>

namespace {

// Colours closer than this (sum of squared channel differences) count as unchanged.
constexpr float kColorTolerance = 1e-10f;

// No root is taken: a single channel off by 0.001 gives 1e-6 and counts as changed, one off by
// 0.000001 gives 1e-12 and does not.
float squaredDistance(engine::Color a, engine::Color b) {
    const float r = a.r - b.r;
    const float g = a.g - b.g;
    const float bl = a.b - b.b;
    const float al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

} // namespace

RuntimeModelImplement::RuntimeModelImplement(std::shared_ptr<ModelParameterSource> source)
    : m_parameterSource(std::move(source)) {
    if (!m_parameterSource)
        throw std::invalid_argument("a model runtime implement needs a parameter source");
    // The braces fill LastParameter by position, so this order must follow its fields; the two
    // scales are both floats and would swap without a compile error.
    m_lastParameter = {m_parameterSource->flipX(), m_parameterSource->flipY(), m_parameterSource->animationScale(),
                       m_parameterSource->rendererScale(), m_parameterSource->expectColor()};
}

void RuntimeModelImplement::updateModel(float dt, engine::Transform* transform) {
    (void)transform;
    const ModelParameterSource& source = *m_parameterSource;
    LastParameter& last = m_lastParameter;

    bool flipChanged = false;
    if (source.flipX() != last.flipX) {
        last.flipX = source.flipX();
        flipChanged = true;
    }
    if (source.flipY() != last.flipY) {
        last.flipY = source.flipY();
        flipChanged = true;
    }
    bool vertexChanged = false;
    if (const float scale = source.rendererScale(); scale != last.rendererScale) {
        last.rendererScale = scale;
        vertexChanged = true;
    }
    // A NaN distance is not below the tolerance: a colour with a NaN channel is stored as given and
    // counts as changed at every check.
    if (const engine::Color color = source.expectColor(); !(squaredDistance(color, last.expectColor) < kColorTolerance)) {
        // Stored only on a counted change, so a slow fade adds up against the old colour until it
        // passes the tolerance.
        last.expectColor = color;
        vertexChanged = true;
    }
    bool animationChanged = false;
    if (const float scale = source.animationScale(); scale != last.animationScale) {
        last.animationScale = scale;
        animationChanged = true;
    }

    if (flipChanged)
        onSourceFlipChanged();
    if (vertexChanged)
        onVertexStatusChanged();
    if (animationChanged)
        onAnimationConfigChanged();
    onUpdateModel(dt);
}

void RuntimeModelImplement::installRequirements(engine::Node& node) {
    for (const engine::Type* type : desiredComponentTypes())
        if (type != nullptr && node.getComponent(*type) == nullptr)
            node.addComponent(*type);
}

RuntimeModelImplement::IGraphicImplement* RuntimeModelImplement::graphicImplement() {
    // ICanvasImplement is a virtual base of IGraphicImplement, so static_cast cannot make this
    // step down; a null canvas facet stays null.
    return dynamic_cast<IGraphicImplement*>(canvasImplement());
}
