// Capturing the whole 1920 x 1080 target of a camera as a PNG and as a JPEG file (read-back into a
// new image, encoding, the image freed), against what a module could do alone: libpng's and
// libjpeg's encoders (quality 75, as the capture's) over the same pixels in plain bytes it keeps.

#include "bench/support/ratio_main.h"
#include "entry/nodes/camera_capture.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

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

// The same picture as plain RGBA bytes, top row first, as a module could keep it.
std::vector<uint8_t> patternBytes() {
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(kWidth) * kHeight * 4);
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            const engine::Color32 c = pixelAt(x, y);
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        }
    return bytes;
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

void BM_LibpngEncode(benchmark::State& state) {
    // What a module could do alone: libpng's simplified writer over its own bytes.
    const std::vector<uint8_t> bytes = patternBytes();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        std::vector<uint8_t> file;
        if (png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr)) {
            file.resize(size);
            png_image_write_to_memory(&image, file.data(), &size, 0, bytes.data(), 0, nullptr);
        }
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond);

void BM_LibjpegEncode(benchmark::State& state) {
    // What a module could do alone: libjpeg at quality 75 over its own bytes, as RGB rows.
    const std::vector<uint8_t> rgba = patternBytes();
    for (auto _ : state) {
        std::vector<uint8_t> row(size_t(kWidth) * 3);
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 75, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            const uint8_t* source = rgba.data() + size_t(info.next_scanline) * kWidth * 4;
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + size_t(c)] = source[x * 4 + c];
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The limits leave room for a loaded machine (measured 0.9 and 2.0: the capture's read-back and
    // the image it makes weigh most beside the quick JPEG encoder).
    return nh::bench::runWithRatios(argc, argv,
                                    {{"BM_CapturePNG", "BM_LibpngEncode", 1.5}, {"BM_CaptureJPEG", "BM_LibjpegEncode", 3.0}});
}
