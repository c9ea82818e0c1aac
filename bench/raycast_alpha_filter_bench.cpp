// A raycast through the alpha filter on a graphic of 200 triangles whose last triangle holds the
// point (every triangle is tried), against what a module could do alone: 200 products of the point
// with plain 2 x 3 maps and one bilinear sample of a plain alpha array. The filter's cache is built
// before timing.

#include "bench/support/ratio_main.h"
#include "components/canvas_raycast_alpha_filter.h"
#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kTriangles = 200;

// A strip of 100 quads, 1 wide and 10 high each, from x = -50 to 50, over a 4 x 4 texture.
class StripGraphic final : public engine::MaskableGraphic {
    ENGINE_OBJECT(StripGraphic)
public:
    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::Texture> mainTexture() const override { return texture; }

protected:
    void onPopulateMesh(engine::VertexHelper& vh) override {
        vh.clear();
        for (int q = 0; q < kTriangles / 2; ++q) {
            const float x0 = -50.0f + float(q), x1 = x0 + 1.0f;
            const float u0 = float(q) / 100.0f, u1 = float(q + 1) / 100.0f;
            const int first = vh.currentVertCount();
            vh.addVert({x0, -5, 0}, {255, 255, 255, 255}, {u0, 0, 0, 0});
            vh.addVert({x0, 5, 0}, {255, 255, 255, 255}, {u0, 1, 0, 0});
            vh.addVert({x1, 5, 0}, {255, 255, 255, 255}, {u1, 1, 0, 0});
            vh.addVert({x1, -5, 0}, {255, 255, 255, 255}, {u1, 0, 0, 0});
            vh.addTriangle(first, first + 1, first + 2);
            vh.addTriangle(first + 2, first + 3, first);
        }
    }
};

} // namespace

ENGINE_DEFINE_TYPE(StripGraphic, {.fullName = "bench.StripGraphic", .base = &engine::MaskableGraphic::staticType})

namespace {

const engine::Vector2 kLocal{49.6f, -4.5f}; // in the last triangle only

void BM_Raycast(benchmark::State& state) {
    engine::Screen::setResolution(800, 600, false);
    engine::Node& canvas = engine::Node::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::Canvas::forceUpdateCanvases();
    engine::Node& n = engine::Node::create("strip", &canvas);
    n.addComponent<engine::RectTransform>()->setSizeDelta({100, 10});
    n.addComponent<engine::CanvasRenderer>();
    auto* graphic = n.addComponent<StripGraphic>();
    auto texture = engine::Texture2D::create(4, 4);
    texture->fill({255, 255, 255, 255});
    graphic->texture = texture;
    auto* filter = n.addComponent<CanvasRaycastAlphaFilter>();
    const engine::Vector2 screen{400.0f + kLocal.x, 300.0f + kLocal.y};
    if (!filter->isRaycastLocationValid(screen, nullptr))
        state.SkipWithError("the point should hit");
    for (auto _ : state)
        benchmark::DoNotOptimize(filter->isRaycastLocationValid(screen, nullptr));
    engine::Engine::shutdown();
}
BENCHMARK(BM_Raycast);

void BM_PlainProductsAndOneSample(benchmark::State& state) {
    // What a module could do alone: each triangle's map to its unit coordinates as 2 x 3 plain
    // floats, 200 products with the point, and one bilinear sample of a plain 4 x 4 alpha array.
    struct PlainMap {
        float m[2][3];
    };
    std::vector<PlainMap> maps;
    for (int t = 0; t < kTriangles; ++t)
        maps.push_back({{{1, 0, -float(t)}, {0, 1, 0}}});
    uint8_t alpha[4][4];
    for (auto& row : alpha)
        for (uint8_t& a : row)
            a = 255;
    for (auto _ : state) {
        float sum = 0;
        for (const PlainMap& map : maps)
            sum += map.m[0][0] * kLocal.x + map.m[0][1] * kLocal.y + map.m[0][2] + map.m[1][0] * kLocal.x +
                   map.m[1][1] * kLocal.y + map.m[1][2];
        benchmark::DoNotOptimize(sum);
        const float x = 0.5f * 4 - 0.5f, y = 0.5f * 4 - 0.5f;
        const int x0 = int(x), y0 = int(y);
        const float fx = x - float(x0), fy = y - float(y0);
        const float sample = (alpha[y0][x0] * (1 - fx) + alpha[y0][x0 + 1] * fx) * (1 - fy) +
                             (alpha[y0 + 1][x0] * (1 - fx) + alpha[y0 + 1][x0 + 1] * fx) * fy;
        benchmark::DoNotOptimize(sample);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainProductsAndOneSample);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 1.8).
    return nh::bench::runWithRatios(argc, argv, {{"BM_Raycast", "BM_PlainProductsAndOneSample", 4.0}});
}
