#pragma once

// Writes rigged-mesh model bytes (the format of platform/rigmesh/model_data.h) from a small
// description in code. Every field is written as given, so a description can also make bytes the
// loader must refuse (a uv list shorter than the positions, an index past the vertices, ...).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nh::test {

struct RigMeshModelSpec {
    struct Canvas {
        float width = 100.0f;
        float height = 100.0f;
        float pixelsPerUnit = 100.0f;
    };
    struct Parameter {
        std::string id;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.0f;
    };
    struct Part {
        std::string id;
        float opacity = 1.0f;
    };
    struct Deformer {
        std::uint32_t parameter = 0;
        std::vector<float> deltas; // x, y pairs
    };
    struct Drawable {
        std::string id;
        std::uint32_t part = 0;
        std::int32_t textureIndex = 0;
        std::uint8_t constantFlags = 0;
        std::int32_t renderOrder = 0;
        float opacity = 1.0f;
        std::vector<std::uint32_t> masks;
        std::vector<float> positions; // x, y pairs
        std::vector<float> uvs;       // u, v pairs
        std::vector<std::uint16_t> indices;
        std::vector<Deformer> deformers;
        std::int32_t opacityParameter = -1;
        float opacityOffset = 0.0f;
        float opacitySlope = 0.0f;
        std::int32_t orderParameter = -1;
        float orderSlope = 0.0f;
    };

    char magic[4] = {'R', 'G', 'M', 'D'};
    std::uint32_t version = 1;
    std::optional<Canvas> canvas = Canvas{};
    std::vector<Parameter> parameters;
    std::vector<Part> parts;
    std::vector<Drawable> drawables;
};

std::vector<std::uint8_t> writeRigMeshModel(const RigMeshModelSpec& spec);

// A small valid model: parameters "ParamX" (-1..1, default 0) and "ParamOrder" (0..10), parts
// "PartA" and "PartB", and three triangle drawables "D0" (part A, moved by ParamX), "D1" (part B,
// masked by D0, render order driven by ParamOrder) and "D2" (part A, inverted mask D0 and D1).
RigMeshModelSpec smallRigMeshModel();

} // namespace nh::test
