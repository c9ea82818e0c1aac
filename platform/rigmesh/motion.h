#pragma once

// rigmesh::MotionFile: a parsed motion file, and rigmesh::FadeMotionData, the playable data made
// from it.
//
// The file: {"Meta": {"FadeInTime": s, "FadeOutTime": s}, "Curves": [{"Target": text, "Id": text,
// "FadeInTime": s, "FadeOutTime": s, "Keys": [[t, v] or [t, v, inTangent, outTangent], ...]}]}.
// "Curves" and each curve's "Id" and "Keys" are required; "Meta" and its fade times are optional
// (0 when missing), so are "Target" (empty) and a curve's fade times (-1 when missing: the motion's
// own fade applies). Unreadable (null): text that is not JSON or not of this shape, a known key of
// another JSON type, a key of other than 2 or 4 numbers, key times not strictly increasing, a
// number that is not a finite 32-bit float. A [t, v] key gets the slopes to its neighbouring keys
// as tangents, so a curve of such keys is piecewise linear (flat outside its first and last key).

#include "platform/engine/animation_curve.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rigmesh {

struct MotionFile {
    struct Curve {
        std::string target;
        std::string id;
        float fadeInTime = -1.0f;
        float fadeOutTime = -1.0f;
        engine::AnimationCurve curve;
    };

    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    std::vector<Curve> curves;

    static std::shared_ptr<const MotionFile> read(std::string_view text);
};

// The two import flags of fade-motion data, carried as given; they change nothing in this runtime.
struct MotionImportFlags {
    bool originalWorkflow = false;
    bool fromModelDescription = false;
};

// Per animated parameter (in the file's curve order) its id, value curve and fade times, as
// parallel arrays; everything is writable.
struct FadeMotionData {
    std::string name; // the object name
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    float motionLength = 0.0f;
    MotionImportFlags flags;
    std::vector<std::string> parameterIds;
    std::vector<engine::AnimationCurve> parameterCurves;
    std::vector<float> parameterFadeInTimes;
    std::vector<float> parameterFadeOutTimes;

    static std::shared_ptr<FadeMotionData> create(const MotionFile& file, std::string name, float motionLength,
                                                  MotionImportFlags flags = {});
};

} // namespace rigmesh
