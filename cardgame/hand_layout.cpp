/*
 * Works out where the cards of a hand go and how a value eases between two ends, without touching
 * the scene. A hand is split at backMax, and both parts go through the same fan routine, with the
 * card index and sorting order carried over from the back arc to the front one. Nothing here keeps
 * state, so equal input gives equal output.
 */
#include "cardgame/hand_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ENGINE_DEFINE_RECORD(HandArc, "HandArc", [](engine::RecordTable<HandArc>& t) {
    t.field("maxSpaceDegree", &HandArc::maxSpaceDegree)
        .field("maxExpandDegree", &HandArc::maxExpandDegree)
        .field("center", &HandArc::center)
        .field("radius", &HandArc::radius);
})
ENGINE_DEFINE_RECORD(HandLayout, "HandLayout", [](engine::RecordTable<HandLayout>& t) {
    t.field("backMax", &HandLayout::backMax).field("back", &HandLayout::back).field("front", &HandLayout::front);
})

namespace {

// Angles run from spread / 2 down to -spread / 2: four cards with a spread of 12 get a step of 4
// and stand at 6, 2, -2 and -6.
void fan(const HandArc& arc, int k, int firstIndex, int firstOrder, std::vector<HandPlacement>& out) {
    if (k <= 0)
        return;
    const float spread = HandLayout::spread(arc, k);
    // A single card has no gap to divide by; it takes step 0 and stands upright at 0 degrees.
    const float step = k == 1 ? 0.0f : spread / static_cast<float>(k - 1);
    for (int i = 0; i < k; ++i) {
        const float degrees = spread / 2 - step * static_cast<float>(i);
        // Adding 90 puts 0 degrees at the top of the circle, so a positive angle has a negative
        // cosine and lands left of the centre.
        const float theta = (90.0f + degrees) * std::numbers::pi_v<float> / 180.0f;
        const int index = firstIndex + i;
        out.push_back({{arc.center.x + arc.radius * std::cos(theta), arc.center.y + arc.radius * std::sin(theta),
                        arc.center.z - 0.01f * static_cast<float>(index)},
                       degrees,
                       firstOrder + i});
    }
}

} // namespace

float HandLayout::spread(const HandArc& arc, int k) {
    const float wide = arc.maxSpaceDegree * static_cast<float>(k - 1);
    return wide < arc.maxExpandDegree ? wide : arc.maxExpandDegree;
}

std::vector<HandPlacement> HandLayout::placements(int count) const {
    std::vector<HandPlacement> out;
    const int backs = std::max(0, backMax);
    const int k = std::min(count, backs);
    out.reserve(static_cast<size_t>(std::max(0, count)));
    // With backMax 5 and 7 cards, the back arc takes orders 1 to 5, the separator has 6 and the
    // front arc starts at 7. A negative count passes through here and places nothing.
    fan(back, k, 0, 1, out);
    if (count > backs)
        fan(front, count - backs, backs, backs + 2, out);
    return out;
}

std::vector<engine::Vector3> HandLayout::flyInRow(int count, float cardWidth, float spaceWidth) {
    std::vector<engine::Vector3> out;
    const float space = cardWidth + spaceWidth;
    // Three cards of width 2 with 0.5 between them give a space of 2.5 and start at -2.5, so they
    // stand at -2.5, 0 and 2.5.
    const float startX = space * static_cast<float>(1 - count) * 0.5f;
    for (int i = 0; i < count; ++i)
        out.push_back({startX + space * static_cast<float>(i), 0.0f, -1.0f});
    return out;
}

// Progress outside 0 to 1 is held at the ends. From 10 to 20 at 0.25 the weight is 0.0625 x 2.5 =
// 0.15625, giving 11.5625.
float MathHelper::SmoothLerp(float start, float end, float normalized) {
    const float k = std::clamp(normalized, 0.0f, 1.0f);
    const float s = std::clamp(k * k * (3.0f - 2.0f * k), 0.0f, 1.0f);
    return start + (end - start) * s;
}

engine::Vector3 MathHelper::SmoothLerp(engine::Vector3 start, engine::Vector3 end, float normalized) {
    const float k = std::clamp(normalized, 0.0f, 1.0f);
    const float s = std::clamp(k * k * (3.0f - 2.0f * k), 0.0f, 1.0f);
    return start + (end - start) * s;
}
