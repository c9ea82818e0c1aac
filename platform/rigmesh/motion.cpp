/*
 * Turns motion JSON into keyframe curves, and those into playable data. Reading is all or nothing:
 * a value that cannot be used makes the helpers return false and the read return null, and the
 * half-filled file is dropped. Curves are filled one by one, with tangents worked out once a
 * curve's keys are all in. Making playable data copies from the finished file, which stays
 * unchanged and can serve again.
 */
#include "platform/rigmesh/motion.h"

#include "platform/rigmesh/detail/json_read.h"

#include "platform/engine/mathf.h"

namespace rigmesh {

namespace {

using detail::Json;

bool readKeys(const Json& keys, std::vector<engine::Keyframe>& out) {
    std::vector<bool> linear;
    for (const Json& key : keys) {
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
            return false;
        float values[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < key.size(); ++i) {
            std::optional<float> v = detail::finiteFloat(key[i]);
            if (!v)
                return false;
            values[i] = *v;
        }
        // Strictly rising times also keep two neighbouring keys from sharing a time, which would
        // leave the slope below without a time span. The first key may have any time.
        if (!out.empty() && !(values[0] > out.back().time))
            return false;
        out.emplace_back(values[0], values[1], values[2], values[3]);
        linear.push_back(key.size() == 2);
    }
    // Tangents wait for a second pass because an outgoing slope needs the following key. For keys
    // [0, 0], [1, 2], [3, 2] the middle key gets 2 in and 0 out. Four-number keys keep the
    // tangents they came with, even beside two-number ones.
    for (size_t k = 0; k < out.size(); ++k) {
        if (!linear[k])
            continue;
        if (k > 0)
            out[k].inTangent = engine::saturatedFloat(engine::AnimationCurve::slope(out[k - 1], out[k]));
        if (k + 1 < out.size())
            out[k].outTangent = engine::saturatedFloat(engine::AnimationCurve::slope(out[k], out[k + 1]));
    }
    return true;
}

bool readCurve(const Json& object, MotionFile::Curve& curve) {
    if (!object.is_object() || !object.contains("Id"))
        return false;
    bool ok = detail::readString(object, "Target", curve.target) && detail::readString(object, "Id", curve.id) &&
              detail::readFloat(object, "FadeInTime", curve.fadeInTime) &&
              detail::readFloat(object, "FadeOutTime", curve.fadeOutTime);
    const Json* keys = detail::findArray(object, "Keys", ok);
    if (!ok || !keys)
        return false;
    std::vector<engine::Keyframe> keyframes;
    if (!readKeys(*keys, keyframes))
        return false;
    curve.curve = engine::AnimationCurve(std::move(keyframes));
    return true;
}

} // namespace

std::shared_ptr<const MotionFile> MotionFile::read(std::string_view text) {
    std::optional<Json> root = detail::parseJson(text);
    if (!root || !root->is_object())
        return nullptr;
    auto file = std::make_shared<MotionFile>();
    bool ok = true;
    // A missing "Meta" leaves ok true and both fade times 0; one of another type is caught by the
    // ok test further down.
    if (const Json* meta = detail::findObject(*root, "Meta", ok)) {
        ok = detail::readFloat(*meta, "FadeInTime", file->fadeInTime) &&
             detail::readFloat(*meta, "FadeOutTime", file->fadeOutTime);
    }
    const Json* curves = detail::findArray(*root, "Curves", ok);
    if (!ok || !curves)
        return nullptr;
    // Sized up front so that each curve is read in place, where fade times the text lacks keep
    // their default of -1.
    file->curves.resize(curves->size());
    for (size_t i = 0; i < curves->size(); ++i) {
        if (!readCurve((*curves)[i], file->curves[i]))
            return nullptr;
    }
    return file;
}

std::shared_ptr<FadeMotionData> FadeMotionData::create(const MotionFile& file, std::string name, float motionLength,
                                                       MotionImportFlags flags) {
    auto data = std::make_shared<FadeMotionData>();
    data->name = std::move(name);
    data->fadeInTime = file.fadeInTime;
    data->fadeOutTime = file.fadeOutTime;
    data->motionLength = motionLength;
    data->flags = flags;
    // One push to each array per curve keeps index i the same parameter in all four.
    for (const MotionFile::Curve& curve : file.curves) {
        data->parameterIds.push_back(curve.id);
        data->parameterCurves.push_back(curve.curve);
        data->parameterFadeInTimes.push_back(curve.fadeInTime);
        data->parameterFadeOutTimes.push_back(curve.fadeOutTime);
    }
    return data;
}

} // namespace rigmesh
