// Capturing the whole 1920 x 1080 target of a camera as a PNG and as a JPEG file (read-back into a
// new image, encoding, the image freed), against encoding a texture that already holds the same
// pixels with the engine's encoders.

#include "bench/support/ratio_main.h"
#include "entry/nodes/camera_capture.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture with gradients and some detail, so neither encoder sees a flat image.
engine::Color32 pixelAt(int x, int y) {
    return {uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), uint8_t((x ^ y) & 0x3F), 255};
}

engine::Camera& patternCamera() {
    engine::Node& node = engine::Node::create("capture");
    auto target = engine::RenderTexture::create({.width = kWidth, .height = kHeight});
    std::vector<engine::Color> pixels;
    pixels.reserve(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(pixelAt(x, y).toColor());
    target->setPixels(pixels);
    auto* camera = node.addComponent<engine::Camera>();
    camera->setTargetTexture(target);
    return *camera;
}

std::shared_ptr<engine::Texture2D> patternTexture() {
    auto texture = engine::Texture2D::create(kWidth, kHeight, engine::TextureFormat::ARGB32, false);
    std::vector<engine::Color32> pixels;
    pixels.reserve(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(pixelAt(x, y));
    texture->setPixels32(pixels);
    return texture;
}

void capture(benchmark::State& state, int32_t format) {
    engine::Camera& camera = patternCamera();
    for (auto _ : state) {
        auto file = NativeImplement::ObjectsInvoke::captureCameraPicture(camera, {0, 0}, {kWidth, kHeight}, format);
        benchmark::DoNotOptimize(file->data());
    }
    engine::Engine::shutdown();
}

void BM_CapturePNG(benchmark::State& state) { capture(state, 1); }
BENCHMARK(BM_CapturePNG)->Unit(benchmark::kMillisecond);

void BM_CaptureJPEG(benchmark::State& state) { capture(state, 0); }
BENCHMARK(BM_CaptureJPEG)->Unit(benchmark::kMillisecond);

void BM_EncodePNG(benchmark::State& state) {
    auto texture = patternTexture();
    for (auto _ : state) {
        auto file = texture->encodeToPNG();
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_EncodePNG)->Unit(benchmark::kMillisecond);

void BM_EncodeJPEG(benchmark::State& state) {
    auto texture = patternTexture();
    for (auto _ : state) {
        auto file = texture->encodeToJPG();
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_EncodeJPEG)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_CapturePNG", "BM_EncodePNG", 1.3}, {"BM_CaptureJPEG", "BM_EncodeJPEG", 2.0}});
}
