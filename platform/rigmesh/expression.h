#pragma once

// rigmesh::ExpressionFile: a parsed expression file, {"Parameters": [{"Id": text, "Value": number,
// "Blend": "Override" | "Additive" | "Multiply"}, ...]}, and rigmesh::ExpressionData made from it.
// All three keys of an entry are required. Unreadable (null): text that is not JSON or not of this
// shape, a known key of another JSON type, a missing or unknown blend, a value that is not a finite
// 32-bit float.

#include "platform/rigmesh/blend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rigmesh {

struct ExpressionParameter {
    std::string id;
    float value = 0.0f;
    BlendMode blend = BlendMode::Override;
};

struct ExpressionFile {
    std::vector<ExpressionParameter> parameters;

    static std::shared_ptr<const ExpressionFile> read(std::string_view text);
};

struct ExpressionData {
    std::string name; // the object name
    std::vector<ExpressionParameter> parameters;

    static std::shared_ptr<ExpressionData> create(const ExpressionFile& file, std::string name);
};

} // namespace rigmesh
