// A frame in which a view projector scrolls its raw sprite (a new material and board mesh, the
// previous pair destroyed), against what a module could do alone: a plain material record and a
// plain board of the same 4 scrolled vertices made anew, the previous pair freed.

#include "bench/support/ratio_main.h"
#include "components/raw_sprite_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

void BM_ScrolledRawSpriteFrame(benchmark::State& state) {
    engine::Node& n = engine::Node::create("board");
    n.addComponent<engine::MeshRenderer>();
    n.addComponent<engine::MeshFilter>();
    auto* board = n.addComponent<RawSpriteRenderer>();
    n.addComponent<ViewPorjectorForRawSprite>()->setBaseSpeed({1, 0});
    engine::Engine::step(0.02f);
    for (auto _ : state) {
        engine::Engine::step(0.02f);
        benchmark::DoNotOptimize(board->renderingMesh().get());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_ScrolledRawSpriteFrame);

void BM_PlainMaterialAndBoard(benchmark::State& state) {
    // What a module could do alone: a plain material record and a plain board of 4 vertices
    // (positions, normals, tangents, scrolled texture coordinates, 2 triangles, a name) made anew
    // each frame, the previous pair freed.
    struct PlainMaterial {
        const char* shader;
        const void* texture;
        float color[4];
    };
    struct PlainBoard {
        float positions[4][3];
        float normals[4][3];
        float tangents[4][4];
        float uvs[4][2];
        uint32_t triangles[6];
        char name[24];
    };
    std::unique_ptr<PlainMaterial> material;
    std::unique_ptr<PlainBoard> board;
    float x = 0;
    for (auto _ : state) {
        x += 0.02f;
        auto nextMaterial = std::make_unique<PlainMaterial>(PlainMaterial{"Sprites/Default", nullptr, {1, 1, 1, 1}});
        auto nextBoard = std::make_unique<PlainBoard>(PlainBoard{
            {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
            {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
            {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}},
            {{x, 0}, {x, 1}, {x + 1, 0}, {x + 1, 1}},
            {0, 1, 3, 3, 2, 0},
            {}});
        std::snprintf(nextBoard->name, sizeof nextBoard->name, "RawSprite[%d]", 4);
        material = std::move(nextMaterial);
        board = std::move(nextBoard);
        benchmark::DoNotOptimize(board.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainMaterialAndBoard);

} // namespace

int main(int argc, char** argv) {
    // The limit leaves room for a loaded machine (measured 14).
    return nh::bench::runWithRatios(argc, argv, {{"BM_ScrolledRawSpriteFrame", "BM_PlainMaterialAndBoard", 35.0}});
}
