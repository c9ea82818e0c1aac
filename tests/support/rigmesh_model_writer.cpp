/*
 * Turns a model description into a flat byte stream, appending field after field through a small
 * writer. The stream has no tags or offsets: a reader finds a field only by having read what
 * precedes it, so the order of calls in writeRigMeshModel is the format itself. List lengths come
 * from the vectors, while the values in them go out unchecked. smallRigMeshModel supplies a
 * description to start from, which a test can alter before writing.
 */
#include "tests/support/rigmesh_model_writer.h"

#include <bit>
#include <cstring>

namespace nh::test {

namespace {

class Writer {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    void u8(std::uint8_t v) { m_out.push_back(v); }
    // The low byte goes first whatever the host's byte order: 0x1234 becomes 34 12.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // The bit pattern is written, not a converted number, so a NaN or a negative zero survives.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // The count is in pairs, not floats. An odd last value is dropped: {1, 2, 3} writes the count
    // 1, then 1 and 2.
    void pairs(const std::vector<float>& values) {
        u32(static_cast<std::uint32_t>(values.size() / 2));
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            f32(values[i]);
            f32(values[i + 1]);
        }
    }
    // Moves the buffer out, so it is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

} // namespace

std::vector<std::uint8_t> writeRigMeshModel(const RigMeshModelSpec& spec) {
    Writer w;
    w.bytes(spec.magic, 4);
    w.u32(spec.version);
    // This byte tells whether the three canvas floats follow; without a canvas they are left out,
    // not written as zeros.
    w.u8(spec.canvas ? 1 : 0);
    if (spec.canvas) {
        w.f32(spec.canvas->width);
        w.f32(spec.canvas->height);
        w.f32(spec.canvas->pixelsPerUnit);
    }
    w.u32(static_cast<std::uint32_t>(spec.parameters.size()));
    for (const auto& p : spec.parameters) {
        w.str(p.id);
        w.f32(p.minimum);
        w.f32(p.maximum);
        w.f32(p.defaultValue);
    }
    w.u32(static_cast<std::uint32_t>(spec.parts.size()));
    for (const auto& p : spec.parts) {
        w.str(p.id);
        w.f32(p.opacity);
    }
    w.u32(static_cast<std::uint32_t>(spec.drawables.size()));
    for (const auto& d : spec.drawables) {
        w.str(d.id);
        w.u32(d.part);
        w.i32(d.textureIndex);
        w.u8(d.constantFlags);
        w.i32(d.renderOrder);
        w.f32(d.opacity);
        w.u32(static_cast<std::uint32_t>(d.masks.size()));
        for (std::uint32_t m : d.masks)
            w.u32(m);
        // Positions and uvs carry a count each, which is what lets a description give them
        // different lengths.
        w.pairs(d.positions);
        w.pairs(d.uvs);
        w.u32(static_cast<std::uint32_t>(d.indices.size()));
        for (std::uint16_t i : d.indices)
            w.u16(i);
        w.u32(static_cast<std::uint32_t>(d.deformers.size()));
        for (const auto& deformer : d.deformers) {
            w.u32(deformer.parameter);
            w.pairs(deformer.deltas);
        }
        w.i32(d.opacityParameter);
        w.f32(d.opacityOffset);
        w.f32(d.opacitySlope);
        w.i32(d.orderParameter);
        w.f32(d.orderSlope);
    }
    return w.take();
}

RigMeshModelSpec smallRigMeshModel() {
    RigMeshModelSpec spec;
    spec.parameters = {{"ParamX", -1.0f, 1.0f, 0.0f}, {"ParamOrder", 0.0f, 10.0f, 0.0f}};
    spec.parts = {{"PartA", 1.0f}, {"PartB", 1.0f}};
    const std::vector<float> triangle = {0, 0, 1, 0, 0, 1};
    const std::vector<float> uvs = {0, 0, 1, 0, 0, 1};

    RigMeshModelSpec::Drawable d0;
    d0.id = "D0";
    d0.part = 0;
    d0.renderOrder = 0;
    d0.positions = triangle;
    d0.uvs = uvs;
    d0.indices = {0, 1, 2};
    // The leading 0 is an index into spec.parameters, ParamX, followed by one (2, 0) pair for each
    // of the three vertices.
    d0.deformers = {{0, {2, 0, 2, 0, 2, 0}}};

    // D1 starts as a copy of D0, so what it must not share, such as the deformers, has to be
    // replaced or emptied.
    RigMeshModelSpec::Drawable d1 = d0;
    d1.id = "D1";
    d1.part = 1;
    d1.textureIndex = 1;
    d1.renderOrder = 1;
    // Masks are indexes into spec.drawables, so they depend on the order of the list built at the
    // end.
    d1.masks = {0};
    d1.deformers = {};
    // Index 1 is ParamOrder; the default of -1 names no parameter.
    d1.orderParameter = 1;
    d1.orderSlope = 1.0f;

    // Copied from D0 rather than D1, so it keeps part 0, texture 0 and no order parameter.
    RigMeshModelSpec::Drawable d2 = d0;
    d2.id = "D2";
    d2.renderOrder = 2;
    // This flag is what makes the mask of D2 an inverted one.
    d2.constantFlags = 8;
    d2.masks = {0, 1};
    d2.deformers = {};

    spec.drawables = {d0, d1, d2};
    return spec;
}

} // namespace nh::test
