/*
 * Turns PNG and JPEG bytes into bottom-to-top RGBA pixels and back, through libpng's simplified
 * API and libjpeg. decodeImage picks the decoder by the leading bytes, and the caller's image is
 * written only on success. The JPEG side is split in two: inner functions hold the setjmp point
 * and the libjpeg calls, while outer ones own the vectors, so that an error jump skips no
 * destructor. Between the two, pixels travel as packed RGB.
 */
#include "platform/engine/detail/image_codec.h"

#include "platform/engine/texture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <jpeglib.h>

namespace engine::detail {

namespace {

bool isPng(std::span<const uint8_t> b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The size test comes first, so shorter input is refused before memcmp could read past its
    // end.
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

bool decodePng(std::span<const uint8_t> bytes, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Set after the header is read, because that call fills in the file's own format; libpng then
    // converts what the file holds to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    size_t count = static_cast<size_t>(image.width) * image.height;
    // Checked before the pixel vector is made, so a small file that declares a huge picture costs
    // no such allocation. The read has begun by now, so refusing must also free libpng's state.
    if (!imageSizeFits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    std::vector<Color32> pixels(count);
    // A negative stride writes the rows bottom to top.
    png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

// manager must stay the first member: libjpeg keeps a pointer to it alone, and jpegFail casts that
// pointer back to the whole JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return. This one jumps to
// the setjmp of the running decode or encode, whose branch destroys the libjpeg object and answers
// false.
void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// No C++ object with a destructor lives in the frames that longjmp crosses.
bool decodeJpegInto(std::span<const uint8_t> bytes, DecodedImage& out, std::vector<uint8_t>& rgb) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // The declared size is checked before the decoder allocates anything for it.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !imageSizeFits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    size_t count = static_cast<size_t>(info.output_width) * info.output_height;
    // The buffer sizes below rest on the output values, not the header's, so these are checked
    // too; three components match the 3 bytes a pixel in rowBytes.
    if (!imageSizeFits(info.output_width, info.output_height) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(count * 3);
    size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        // Rows arrive top to bottom; the texture keeps them bottom to top.
        JSAMPROW row = rgb.data() + (info.output_height - 1 - info.output_scanline) * rowBytes;
        // Advances output_scanline, which drives both the loop and the row: with a height of 4,
        // scanline 0 lands in row 3 and scanline 3 in row 0.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out) {
    std::vector<uint8_t> rgb;
    DecodedImage image;
    if (!decodeJpegInto(bytes, image, rgb))
        return false;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255};
    out = std::move(image);
    return true;
}

bool encodeJpegInto(int width, int height, const std::vector<uint8_t>& rgb, int quality, unsigned char** buffer,
                    unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilence;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so jpeg_set_quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t rowBytes = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + (info.image_height - 1 - info.next_scanline) * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool decodeImage(std::span<const uint8_t> bytes, DecodedImage& out) {
    if (isPng(bytes))
        return decodePng(bytes, out);
    if (isJpeg(bytes))
        return decodeJpeg(bytes, out);
    return false;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<Color32>& pixels) {
    if (width <= 0 || height <= 0)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t size = 0;
    // With no memory given, this call only reports the size needed; the second call writes the
    // file, and size then holds the bytes really written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr))
        return {};
    out.resize(size);
    return out;
}

std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<Color32>& pixels, int quality) {
    if (width <= 0 || height <= 0)
        return {};
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = pixels[i].r;
        rgb[i * 3 + 1] = pixels[i].g;
        rgb[i * 3 + 2] = pixels[i].b;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeJpegInto(width, height, rgb, quality, &buffer, &size);
    std::vector<uint8_t> out;
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    // libjpeg allocates this buffer with malloc, so std::free releases it; a null buffer is
    // allowed there.
    std::free(buffer);
    return out;
}

} // namespace engine::detail
