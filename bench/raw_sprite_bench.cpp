// A frame in which a view projector scrolls its raw sprite (a new material and board mesh, the
// previous pair destroyed), against a frame in which a plain behaviour makes the same material and
// mesh through the engine directly and destroys the previous pair.

#include "bench/support/ratio_main.h"
#include "components/raw_sprite_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// A behaviour that makes the material and mesh of a scrolled default board in its update.
class DirectBoard : public engine::Behaviour {
    ENGINE_OBJECT(DirectBoard)
public:
    void update() override {
        x += 0.02f;
        auto material = engine::Material::create(engine::Shader::find("Sprites/Default"));
        material->setMainTexture(nullptr);
        material->setColor(engine::Color::white());
        auto mesh = engine::Mesh::create();
        mesh->setName("RawSprite[" + std::to_string(4) + "]");
        mesh->setVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
        mesh->setNormals(std::vector<engine::Vector3>(4, {0, 0, -1}));
        mesh->setTangents(std::vector<engine::Vector4>(4, {1, 0, 0, -1}));
        mesh->setTriangles({0, 1, 3, 3, 2, 0});
        const std::vector<engine::Vector2> uvs{{x, 0}, {x, 1}, {x + 1, 0}, {x + 1, 1}};
        mesh->setUVs(0, std::span<const engine::Vector2>(uvs));
        auto* renderer = getComponent<engine::MeshRenderer>();
        auto* filter = getComponent<engine::MeshFilter>();
        auto oldMaterial = renderer->sharedMaterial();
        auto oldMesh = filter->sharedMesh();
        renderer->setSharedMaterial(material);
        filter->setSharedMesh(mesh);
        renderer->setSortingOrder(0);
        engine::Object::destroy(oldMaterial.get());
        engine::Object::destroy(oldMesh.get());
    }
    float x = 0;
};

void BM_DirectMaterialAndMeshFrame(benchmark::State& state) {
    engine::Node& n = engine::Node::create("board");
    n.addComponent<engine::MeshRenderer>();
    n.addComponent<engine::MeshFilter>();
    n.addComponent<DirectBoard>();
    engine::Engine::step(0.02f);
    for (auto _ : state) {
        engine::Engine::step(0.02f);
        benchmark::DoNotOptimize(n.getComponent<engine::MeshFilter>()->sharedMesh().get());
    }
    engine::Engine::shutdown();
}
BENCHMARK(BM_DirectMaterialAndMeshFrame);

} // namespace

ENGINE_DEFINE_TYPE(DirectBoard, {.fullName = "DirectBoard", .base = &engine::Behaviour::staticType})

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_ScrolledRawSpriteFrame", "BM_DirectMaterialAndMeshFrame", 2.0}});
}
