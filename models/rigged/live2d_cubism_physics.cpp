/*
 * Simulates strands of particles that are driven by a model's parameters and write their swing
 * back into parameters. JSON text is first read into plain settings objects, which are refused as
 * a whole if a check fails, and ToRig then builds a rig of sub-rigs from them. A rig must be
 * initialized before it is evaluated, since that step places the particles and picks the input and
 * output functions. Each evaluation sums the inputs into a root translation and angle, steps the
 * particles from root to tip and turns the offsets between neighbours into output values.
 * Live2dCubismPhysicsControl supplies the elapsed time and the parameter lookup.
 */
#include "models/rigged/live2d_cubism_physics.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/json_number.h"
#include "platform/engine/mathf.h"
#include "platform/engine/text_asset.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace l2dfixed {
namespace Physics {

namespace {

using Json = nlohmann::json;
using Math = Live2dCubismPhysicsMath;

// Field readers: a missing or wrong-typed field keeps the zero value; a number that does not fit
// its field refuses the file (ok becomes false).
struct Reader {
    // Shared by all reads of one file and never set back to true, so LoadFrom can read everything
    // first and test it once at the end.
    bool ok = true;

    // Gives null both for a missing key and for a value that is not an object, so callers need one
    // test. The pointer leads into the parsed tree and is valid only while that tree lives.
    const Json* field(const Json& object, const char* key) const {
        if (!object.is_object())
            return nullptr;
        // A lookup with find is needed here: operator[] on a const json object is undefined when
        // the key is absent.
        auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }
    void read(const Json& object, const char* key, float& out) {
        const Json* value = field(object, key);
        if (value == nullptr || !value->is_number())
            return;
        std::optional<float> number = engine::finiteJsonFloat(*value);
        if (!number) {
            ok = false;
            return;
        }
        out = *number;
    }
    void read(const Json& object, const char* key, int32_t& out) {
        const Json* value = field(object, key);
        if (value == nullptr || !value->is_number())
            return;
        if (value->is_number_integer()) {
            // The unsigned case is split off because a value above the int64 maximum would turn
            // negative when read as int64. Both int32 limits are exact in long double, so rounding
            // a huge value cannot bring it into range: 3000000000 is refused, 12 is stored.
            auto number = value->is_number_unsigned() ? static_cast<long double>(value->get<uint64_t>())
                                                      : static_cast<long double>(value->get<int64_t>());
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                ok = false;
                return;
            }
            out = static_cast<int32_t>(number);
            return;
        }
        // A float where an integer is expected: the wrong type, the zero value stays.
        if (!std::isfinite(value->get<double>()))
            ok = false;
    }
    void read(const Json& object, const char* key, bool& out) {
        const Json* value = field(object, key);
        if (value != nullptr && value->is_boolean())
            out = value->get<bool>();
    }
    void read(const Json& object, const char* key, std::string& out) {
        const Json* value = field(object, key);
        if (value != nullptr && value->is_string())
            out = value->get<std::string>();
    }
    // A missing block comes back as a shared empty object, so nested reads can be chained without
    // tests and simply leave their fields untouched. The empty object is static because a
    // reference to it is returned.
    const Json& object(const Json& parent, const char* key) const {
        static const Json empty = Json::object();
        const Json* value = field(parent, key);
        return value != nullptr && value->is_object() ? *value : empty;
    }
    // Makes one slot for each array element before filling, so indices match the file. An element
    // that is not an object still takes its slot; every read on it finds nothing and the slot
    // keeps its constructed values.
    template <typename T, typename Fill>
    void list(const Json& parent, const char* key, std::vector<T>& out, Fill fill) {
        const Json* value = field(parent, key);
        if (value == nullptr || !value->is_array())
            return;
        out.resize(value->size());
        for (size_t i = 0; i < value->size(); ++i)
            fill((*value)[i], out[i]);
    }

    void vector2(const Json& object, Live2dCubismPhysics3Json::SerializableVector2& out) {
        read(object, "X", out.X);
        read(object, "Y", out.Y);
    }
    void parameter(const Json& object, Live2dCubismPhysics3Json::SerializableParameter& out) {
        read(object, "Target", out.Target);
        read(object, "Id", out.Id);
    }
    void normalizationValue(const Json& object, Live2dCubismPhysics3Json::SerializableNormalizationValue& out) {
        read(object, "Minimum", out.Minimum);
        read(object, "Default", out.Default);
        read(object, "Maximum", out.Maximum);
    }
};

bool knownType(const std::string& type) { return type == "X" || type == "Y" || type == "Angle"; }

// Any string other than Y and Angle becomes X, so the check with knownType in LoadFrom has to come
// first to keep misspelt types out.
Live2dCubismPhysicsSourceComponent componentOf(const std::string& type) {
    if (type == "Y")
        return Live2dCubismPhysicsSourceComponent::Y;
    if (type == "Angle")
        return Live2dCubismPhysicsSourceComponent::Angle;
    return Live2dCubismPhysicsSourceComponent::X;
}

// The particle step in double: with float data nothing in it overflows, and each result is brought
// back to the nearest finite float when stored.
struct Wide {
    double x = 0.0;
    double y = 0.0;
    Wide operator+(Wide o) const { return {x + o.x, y + o.y}; }
    Wide operator-(Wide o) const { return {x - o.x, y - o.y}; }
    Wide operator*(double k) const { return {x * k, y * k}; }
};
Wide wide(Vector2 v) { return {v.x, v.y}; }
Vector2 narrow(Wide v) { return {engine::saturatedFloat(v.x), engine::saturatedFloat(v.y)}; }

// Turns v by r: x' = x cos r - y sin r, then y' = x' sin r + y cos r with the new x'.
Wide turn(Wide v, float r) {
    double c = std::cos(r);
    double s = std::sin(r);
    double x = v.x * c - v.y * s;
    double y = x * s + v.y * c;
    return {x, y};
}

// Into [-Pi, Pi] by a remainder, so any angle returns at once; a non-finite angle gives 0.
float wrap(double angle) {
    if (!std::isfinite(angle))
        return 0.0f;
    // The remainder is taken to the nearest multiple of a full turn, so 1.5 Pi comes back as -0.5
    // Pi, the short way round.
    return static_cast<float>(std::remainder(angle, static_cast<double>(Math::TwoPi)));
}

// Input steps.
void addToX(Vector2& translation, float&, float value) {
    translation.x = engine::saturatedFloat(double(translation.x) + value);
}
void addToY(Vector2& translation, float&, float value) {
    translation.y = engine::saturatedFloat(double(translation.y) + value);
}
void addToAngle(Vector2&, float& angle, float value) { angle = engine::saturatedFloat(double(angle) + value); }

// A step delay the velocity may be divided by: normal, so its inverse is finite.
bool isNormalStep(double delay) {
    // The magnitude is compared, so a negative delay from a clock that ran backwards also passes;
    // zero does not.
    return std::isfinite(delay) && std::fabs(delay) >= double(std::numeric_limits<float>::min());
}

// Output steps.
float valueX(Vector2 translation, const std::vector<Live2dCubismPhysicsParticle>&, int32_t, bool isInverted, Vector2) {
    return isInverted ? -translation.x : translation.x;
}
float valueY(Vector2 translation, const std::vector<Live2dCubismPhysicsParticle>&, int32_t, bool isInverted, Vector2) {
    return isInverted ? -translation.y : translation.y;
}
float valueAngle(Vector2 translation, const std::vector<Live2dCubismPhysicsParticle>& particles, int32_t particleIndex,
                 bool isInverted, Vector2 parentGravity) {
    Vector2 reference{parentGravity.x, -parentGravity.y};
    // The direction of the previous segment needs two particles before this one, so index 1 keeps
    // the gravity reference. For index 3 the reference runs from particle 1 to particle 2, and the
    // angle is the bend between the two segments.
    if (Live2dCubismPhysics::UseAngleCorrection && particleIndex > 1)
        reference = particles[static_cast<size_t>(particleIndex - 1)].Position -
                    particles[static_cast<size_t>(particleIndex - 2)].Position;
    float value = Math::DirectionToRadian(reference, translation);
    return isInverted ? -value : value;
}
float scaleX(const Live2dCubismPhysicsOutput& output) { return output.TranslationScale.x; }
float scaleY(const Live2dCubismPhysicsOutput& output) { return output.TranslationScale.y; }
float scaleAngle(const Live2dCubismPhysicsOutput& output) { return output.AngleScale; }

} // namespace

// Maths.

float Live2dCubismPhysicsMath::DirectionToRadian(Vector2 from, Vector2 to) {
    // Signed angle from the first direction to the second, positive from the x axis towards the y
    // axis. From (0, 1) to (1, 0) it is 0 - Pi/2 = -Pi/2. Without the wrap, two directions on
    // either side of the negative x axis would seem almost a full turn apart.
    return wrap(double(std::atan2(to.y, to.x)) - std::atan2(from.y, from.x));
}

// Gives the short way between two angles: for 3 and -3 the raw difference 6 becomes about -0.283.
float Live2dCubismPhysicsMath::GetAngleDiff(float q1, float q2) { return wrap(double(q1) - q2); }

float Live2dCubismPhysicsMath::DirectionToDegrees(Vector2 from, Vector2 to) {
    float degrees = RadianToDegrees(DirectionToRadian(from, to));
    return to.x - from.x > 0.0f ? -degrees : degrees;
}

// The angle is measured from the y axis towards the x axis, so 0 gives (0, 1). This differs from
// the atan2 angles in DirectionToRadian, which start at the x axis.
Vector2 Live2dCubismPhysicsMath::RadianToDirection(float totalAngle) { return {std::sin(totalAngle), std::cos(totalAngle)}; }

float Live2dCubismPhysicsMath::GetRangeValue(float min, float max) { return std::max(min, max) - std::min(min, max); }

// The midpoint of the range, whichever way round the limits are given: for 10 and -10 the range is
// 20 and the result is -10 + 10 = 0.
float Live2dCubismPhysicsMath::GetDefaultValue(float min, float max) {
    return std::min(min, max) + GetRangeValue(min, max) / 2.0f;
}

float Live2dCubismPhysicsMath::Normalize(CubismDataAsset::IParameterInterface& parameter, float normalizedMinimum,
                                         float normalizedMaximum, float normalizedDefault, bool isInverted) {
    // Clamping writes to the live parameter, so normalizing an input can change what other readers
    // see. Taking the larger and smaller limit also covers a range declared backwards. The value
    // is read again afterwards, because a detached parameter drops the write and may still lie
    // outside.
    float max = std::max(parameter.maximumValue(), parameter.minimumValue());
    if (parameter.value() > max)
        parameter.setValue(max);
    float min = std::min(parameter.maximumValue(), parameter.minimumValue());
    if (parameter.value() < min)
        parameter.setValue(min);
    // In double and saturated: a narrow range may scale a value past the float range.
    const double value = parameter.value();
    const double middle = min + (double(max) - min) / 2.0;
    const double v = value - middle;
    double result = 0.0;
    // Each half of the range is scaled separately so that the midpoint lands on normalizedDefault.
    // With parameter range 0 to 10 and normalized -10, 10 and default 2, a value of 7.5 gives v =
    // 2.5 and (10 - 2) / 5 * 2.5 + 2 = 6, while a value of 0 gives -10. When both limits are equal
    // the range is zero and the result stays 0, not the default.
    if (v >= 0.0) {
        const double range = max - middle;
        if (range != 0.0)
            result = (double(std::max(normalizedMinimum, normalizedMaximum)) - normalizedDefault) / range * v +
                     normalizedDefault;
    } else {
        const double range = min - middle;
        if (range != 0.0)
            result = (double(std::min(normalizedMinimum, normalizedMaximum)) - normalizedDefault) / range * v +
                     normalizedDefault;
    }
    // The sign is kept for an inverted input and flipped for a plain one, so the 6 of the example
    // above is returned as -6 unless isInverted is set.
    return engine::saturatedFloat(isInverted ? result : -result);
}

// Inputs and outputs.

void Live2dCubismPhysicsInput::InitializeGetter() {
    // The chosen function returns nothing: it adds the weighted value to either the translation or
    // the angle and leaves the other alone. Evaluate skips an input whose function is unset.
    switch (SourceComponent) {
    case Live2dCubismPhysicsSourceComponent::Y:
        GetNormalizedParameterValue = &addToY;
        break;
    case Live2dCubismPhysicsSourceComponent::Angle:
        GetNormalizedParameterValue = &addToAngle;
        break;
    default:
        GetNormalizedParameterValue = &addToX;
        break;
    }
}

void Live2dCubismPhysicsOutput::InitializeGetter() {
    // Value and scale are chosen as a pair, because an angle in radians and an offset in particle
    // units need different scales. Evaluate skips an output that lacks either function.
    switch (SourceComponent) {
    case Live2dCubismPhysicsSourceComponent::Y:
        GetValue = &valueY;
        GetScale = &scaleY;
        break;
    case Live2dCubismPhysicsSourceComponent::Angle:
        GetValue = &valueAngle;
        GetScale = &scaleAngle;
        break;
    default:
        GetValue = &valueX;
        GetScale = &scaleX;
        break;
    }
}

// Sub-rigs.

void Live2dCubismPhysicsSubRig::Initialize() {
    // The rig's gravity is used only if setRig ran before; otherwise the shared default applies.
    Vector2 gravity = _rig != nullptr ? _rig->Gravity : Live2dCubismPhysics::Gravity;
    if (!Particles.empty()) {
        Live2dCubismPhysicsParticle& root = Particles[0];
        root.InitialPosition = {0.0f, 0.0f};
        root.LastPosition = {0.0f, 0.0f};
        root.LastGravity = {gravity.x, -gravity.y};
    }
    for (size_t i = 1; i < Particles.size(); ++i) {
        Live2dCubismPhysicsParticle& particle = Particles[i];
        // Rest positions are stacked along the y axis by radius and replace those loaded from the
        // file. Radii of 10 and 8 after the root give y = 10 and y = 18. The loop must run
        // upwards, as each position builds on the one before.
        particle.InitialPosition = narrow(wide(Particles[i - 1].InitialPosition) + Wide{0.0, particle.Radius});
        particle.Position = particle.InitialPosition;
        particle.LastPosition = particle.InitialPosition;
        particle.LastGravity = {0.0f, 1.0f};
    }
    for (Live2dCubismPhysicsInput& input : Input)
        input.InitializeGetter();
    for (Live2dCubismPhysicsOutput& output : Output)
        output.InitializeGetter();
}

// Runs in three stages whose order matters: the inputs are summed, the strand is stepped once with
// the sums, and the outputs read the new particle positions. Without a rig or particles nothing is
// touched.
void Live2dCubismPhysicsSubRig::Evaluate(float deltaTime) {
    if (_rig == nullptr || Particles.empty())
        return;
    Vector2 totalTranslation;
    float totalAngle = 0.0f;
    for (Live2dCubismPhysicsInput& input : Input) {
        // The parameter is looked up on first use and then kept. An input whose lookup finds
        // nothing is skipped and tried again at the next evaluation.
        if (!input.Source && _rig->Controller)
            input.Source = _rig->Controller(input.SourceId);
        if (!input.Source || input.GetNormalizedParameterValue == nullptr)
            continue;
        float weight = input.Weight / Live2dCubismPhysics::MaximumWeight;
        // Angle inputs are summed in degrees and position inputs in particle units, so each kind
        // has its own normalized range.
        const Live2dCubismPhysicsNormalizationTuplet& range =
            input.SourceComponent == Live2dCubismPhysicsSourceComponent::Angle ? Normalization.Angle
                                                                                 : Normalization.Position;
        float value = Math::Normalize(*input.Source, range.Minimum, range.Maximum, range.Default, input.IsInverted);
        input.GetNormalizedParameterValue(totalTranslation, totalAngle, engine::saturatedFloat(double(value) * weight));
    }
    // Converts the summed degrees to radians and reverses the sign, so a total angle of 90 turns
    // the translation by -Pi/2. It has to follow the input loop because the full angle is not
    // known earlier.
    totalTranslation = narrow(turn(wide(totalTranslation), (totalAngle / -180.0f) * Math::Pi));

    UpdateParticles(Particles, totalTranslation, totalAngle, _rig->Wind,
                    Live2dCubismPhysics::MovementThreshold * Normalization.Position.Maximum, deltaTime);

    for (Live2dCubismPhysicsOutput& output : Output) {
        // An output needs a particle and its parent, so the root and indices past the end do not
        // qualify. The first such index ends the loop, and outputs listed after it are not written
        // in this call.
        if (output.ParticleIndex < 1 || static_cast<size_t>(output.ParticleIndex) >= Particles.size())
            break;
        if (!output.Destination && _rig->Controller)
            output.Destination = _rig->Controller(output.DestinationId);
        if (!output.Destination || output.GetValue == nullptr || output.GetScale == nullptr)
            continue;
        auto index = static_cast<size_t>(output.ParticleIndex);
        Vector2 offset = narrow(wide(Particles[index].Position) - wide(Particles[index - 1].Position));
        float value = output.GetValue(offset, Particles, output.ParticleIndex, output.IsInverted, _rig->Gravity);
        UpdateOutputParameterValue(*output.Destination, value, output);
    }
}

void Live2dCubismPhysicsSubRig::UpdateParticles(std::vector<Live2dCubismPhysicsParticle>& strand,
                                                Vector2 totalTranslation, float totalAngle, Vector2 wind,
                                                float thresholdValue, float deltaTime) {
    if (strand.empty())
        return;
    // The root follows the inputs directly; only the particles after it have inertia.
    strand[0].Position = totalTranslation;
    // At angle 0 gravity is (0, 1), the same direction in which Initialize lays out the strand, so
    // an undriven strand is already at rest along it.
    float a = totalAngle / 180.0f * Math::Pi;
    Vector2 gravity{std::sin(a), std::cos(a)};
    float gravityLength = std::sqrt(gravity.x * gravity.x + gravity.y * gravity.y);
    gravity = gravityLength > 1e-5f ? gravity * (1.0f / gravityLength) : Vector2{0.0f, 0.0f};

    for (size_t i = 1; i < strand.size(); ++i) {
        Live2dCubismPhysicsParticle& particle = strand[i];
        // The parent has already moved in this pass, so motion at the root reaches the tip within
        // one step. Going through the strand in another order would use stale parents.
        const Wide parent = wide(strand[i - 1].Position);
        const Wide force = wide(gravity) * particle.Acceleration + wide(wind);
        particle.Force = narrow(force);
        // Must be saved before Position is overwritten, since the velocity below is derived from
        // the difference.
        particle.LastPosition = particle.Position;
        // The arm to the parent is turned by a share of the change in gravity direction since the
        // last step, with AirResistance as the divisor.
        float b = Math::DirectionToRadian(particle.LastGravity, gravity) / Live2dCubismPhysics::AirResistance;
        Wide direction = turn(wide(particle.Position) - parent, b);
        // The step is measured in thirtieths of a time unit: a Delay of 1 and a deltaTime of 1/60
        // give 0.5, so velocity counts by 0.5 and force by 0.25.
        const double delay = double(particle.Delay) * deltaTime * 30.0;
        Wide position = parent + direction + wide(particle.Velocity) * delay + force * (delay * delay);
        Wide n = position - parent;
        const double nLength = std::hypot(n.x, n.y);
        // Only the direction of the new position is kept, and the particle is put back at Radius
        // from its parent. An offset of (3, 4) with Radius 10 becomes (6, 8). If the offset is
        // almost zero there is no direction to keep, and the particle lands on its parent.
        n = nLength > 1e-5 && std::isfinite(nLength) ? n * (1.0 / nLength) : Wide{};
        particle.Position = narrow(parent + n * particle.Radius);
        // Small sideways positions snap to zero so that a resting strand does not jitter. The
        // limit scales with the sub-rig's normalized position maximum.
        if (std::fabs(particle.Position.x) < thresholdValue)
            particle.Position.x = 0.0f;
        // With a deltaTime of 0, as when two updates share a timestamp, the old velocity is kept
        // instead of dividing by zero.
        if (isNormalStep(delay))
            particle.Velocity =
                narrow((wide(particle.Position) - wide(particle.LastPosition)) * (particle.Mobility / delay));
        particle.Force = {0.0f, 0.0f};
        particle.LastGravity = gravity;
    }
}

void Live2dCubismPhysicsSubRig::UpdateOutputParameterValue(CubismDataAsset::IParameterInterface& parameter,
                                                           float translation, Live2dCubismPhysicsOutput& output) {
    float value = engine::saturatedFloat(double(translation) * output.GetScale(output));
    if (value < parameter.minimumValue()) {
        // The furthest values outside the parameter's range are recorded on the output before
        // clamping; they only ever widen here.
        if (value < output.ValueBelowMinimum)
            output.ValueBelowMinimum = value;
        value = parameter.minimumValue();
    } else if (value > parameter.maximumValue()) {
        if (value > output.ValueExceededMaximum)
            output.ValueExceededMaximum = value;
        value = parameter.maximumValue();
    }
    float weight = output.Weight / Live2dCubismPhysics::MaximumWeight;
    // A full weight replaces the parameter value, a smaller one blends with what it holds now.
    // With weight 0.25, a value of 8 and a current 4 the result is 8 * 0.25 + 4 * 0.75 = 5. The
    // blend starts from the live value, so repeated calls without a reset move closer to the
    // target.
    if (weight >= 1.0f)
        parameter.setValue(value);
    else
        parameter.setValue(engine::saturatedFloat(double(value) * weight + double(parameter.value()) * (1.0 - weight)));
}

// Rig.

void Live2dCubismPhysicsRig::Initialize() {
    for (Live2dCubismPhysicsSubRig& subRig : SubRigs)
        subRig.Initialize();
}

void Live2dCubismPhysicsRig::Evaluate(float deltaTime) {
    // Sub-rigs share the live parameters, so one that reads a parameter written by an earlier
    // sub-rig sees this step's value. Reordering them changes the result.
    for (Live2dCubismPhysicsSubRig& subRig : SubRigs)
        subRig.Evaluate(deltaTime);
}

// The file.

std::shared_ptr<Live2dCubismPhysics3Json> Live2dCubismPhysics3Json::LoadFrom(std::string_view physics3Json) {
    if (physics3Json.empty())
        return nullptr;
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // turns into null.
    Json root = Json::parse(physics3Json.begin(), physics3Json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return nullptr;
    auto file = std::make_shared<Live2dCubismPhysics3Json>();
    Reader reader;
    reader.read(root, "Version", file->Version);
    const Json& meta = reader.object(root, "Meta");
    reader.read(meta, "PhysicsSettingCount", file->Meta.PhysicsSettingCount);
    reader.read(meta, "TotalInputCount", file->Meta.TotalInputCount);
    reader.read(meta, "TotalOutputCount", file->Meta.TotalOutputCount);
    reader.read(meta, "TotalVertexCount", file->Meta.TotalVertexCount);
    const Json& forces = reader.object(meta, "EffectiveForces");
    reader.vector2(reader.object(forces, "Gravity"), file->Meta.EffectiveForces.Gravity);
    reader.vector2(reader.object(forces, "Wind"), file->Meta.EffectiveForces.Wind);
    bool typesKnown = true;
    bool verticesPresent = true;
    // The step divides by the delay: a zero, negative or denormal delay is refused.
    bool delaysNormal = true;
    // The three flags gather over every setting in the array, including those past
    // PhysicsSettingCount, so a bad entry there also refuses the file.
    reader.list(root, "PhysicsSettings", file->PhysicsSettings, [&](const Json& item, SerializablePhysicsSettings& setting) {
        reader.read(item, "Id", setting.Id);
        reader.list(item, "Input", setting.Input, [&](const Json& in, SerializableInput& input) {
            reader.parameter(reader.object(in, "Source"), input.Source);
            reader.read(in, "Weight", input.Weight);
            reader.read(in, "Type", input.Type);
            reader.read(in, "Reflect", input.Reflect);
            typesKnown = typesKnown && knownType(input.Type);
        });
        reader.list(item, "Output", setting.Output, [&](const Json& out, SerializableOutput& output) {
            reader.parameter(reader.object(out, "Destination"), output.Destination);
            reader.read(out, "VertexIndex", output.VertexIndex);
            reader.read(out, "Scale", output.Scale);
            reader.read(out, "Weight", output.Weight);
            reader.read(out, "Type", output.Type);
            reader.read(out, "Reflect", output.Reflect);
            typesKnown = typesKnown && knownType(output.Type);
        });
        reader.list(item, "Vertices", setting.Vertices, [&](const Json& v, SerializableVertex& vertex) {
            reader.vector2(reader.object(v, "Position"), vertex.Position);
            reader.read(v, "Mobility", vertex.Mobility);
            reader.read(v, "Delay", vertex.Delay);
            delaysNormal = delaysNormal && std::isnormal(vertex.Delay) && vertex.Delay > 0.0f;
            reader.read(v, "Acceleration", vertex.Acceleration);
            reader.read(v, "Radius", vertex.Radius);
        });
        verticesPresent = verticesPresent && !setting.Vertices.empty();
        const Json& normalization = reader.object(item, "Normalization");
        reader.normalizationValue(reader.object(normalization, "Position"), setting.Normalization.Position);
        reader.normalizationValue(reader.object(normalization, "Angle"), setting.Normalization.Angle);
    });
    // The declared count may be smaller than the array but not larger: 1 with two settings is
    // accepted and ToRig builds only the first, 3 with two settings is refused.
    if (!reader.ok || !typesKnown || !verticesPresent || !delaysNormal || file->Meta.PhysicsSettingCount < 0 ||
        static_cast<size_t>(file->Meta.PhysicsSettingCount) > file->PhysicsSettings.size())
        return nullptr;
    return file;
}

std::shared_ptr<Live2dCubismPhysics3Json> Live2dCubismPhysics3Json::LoadFrom(const engine::TextAsset* physics3JsonAsset) {
    return physics3JsonAsset == nullptr ? nullptr : LoadFrom(physics3JsonAsset->text());
}

Live2dCubismPhysicsInput Live2dCubismPhysics3Json::ReadInput(const SerializableInput& input) {
    Live2dCubismPhysicsInput result;
    result.SourceId = input.Source.Id;
    result.Weight = input.Weight;
    result.SourceComponent = componentOf(input.Type);
    result.IsInverted = input.Reflect;
    return result;
}

Live2dCubismPhysicsOutput Live2dCubismPhysics3Json::ReadOutput(const SerializableOutput& output) {
    Live2dCubismPhysicsOutput result;
    result.DestinationId = output.Destination.Id;
    result.ParticleIndex = output.VertexIndex;
    result.AngleScale = output.Scale;
    result.Weight = output.Weight;
    result.SourceComponent = componentOf(output.Type);
    result.IsInverted = output.Reflect;
    return result;
}

Live2dCubismPhysicsParticle Live2dCubismPhysics3Json::ReadParticles(const SerializableVertex& vertex) {
    Live2dCubismPhysicsParticle particle;
    particle.InitialPosition = {vertex.Position.X, vertex.Position.Y};
    particle.Mobility = vertex.Mobility;
    particle.Delay = vertex.Delay;
    particle.Acceleration = vertex.Acceleration;
    particle.Radius = vertex.Radius;
    return particle;
}

Live2dCubismPhysicsNormalization Live2dCubismPhysics3Json::ReadNormalization(const SerializableNormalization& normalization) {
    Live2dCubismPhysicsNormalization result;
    // The braces fill the tuplet by position as maximum, minimum, default, unlike the minimum,
    // default, maximum order of the reader. Swapping two of them would still compile and distort
    // every normalized input.
    result.Position = {normalization.Position.Maximum, normalization.Position.Minimum, normalization.Position.Default};
    result.Angle = {normalization.Angle.Maximum, normalization.Angle.Minimum, normalization.Angle.Default};
    return result;
}

std::shared_ptr<Live2dCubismPhysicsRig> Live2dCubismPhysics3Json::ToRig(Live2dCubismPhysicsRig::ParamFetcher paramFetcher) const {
    auto rig = std::make_shared<Live2dCubismPhysicsRig>();
    // The count is bounded again because this object can also be filled without LoadFrom; a
    // negative count builds no sub-rigs.
    size_t count = std::min(static_cast<size_t>(std::max(Meta.PhysicsSettingCount, 0)), PhysicsSettings.size());
    rig->SubRigs.resize(count);
    for (size_t j = 0; j < count; ++j) {
        const SerializablePhysicsSettings& setting = PhysicsSettings[j];
        Live2dCubismPhysicsSubRig& subRig = rig->SubRigs[j];
        for (const SerializableInput& input : setting.Input)
            subRig.Input.push_back(ReadInput(input));
        for (const SerializableOutput& output : setting.Output)
            subRig.Output.push_back(ReadOutput(output));
        for (const SerializableVertex& vertex : setting.Vertices)
            subRig.Particles.push_back(ReadParticles(vertex));
        subRig.Normalization = ReadNormalization(setting.Normalization);
    }
    rig->Controller = std::move(paramFetcher);
    // Every sub-rig needs its pointer back to the rig before Initialize, which reads the rig's
    // gravity through it. The pointer does not own the rig, so a sub-rig must not be evaluated
    // after the rig is gone.
    for (Live2dCubismPhysicsSubRig& subRig : rig->SubRigs)
        subRig.setRig(rig.get());
    rig->Initialize();
    return rig;
}

} // namespace Physics

// The driver.

std::shared_ptr<Live2dCubismPhysicsControl>
Live2dCubismPhysicsControl::create(const std::shared_ptr<Live2dCubismParameterControl>& parameters,
                                   CubismDataAsset& dataAsset) {
    auto control = std::make_shared<Live2dCubismPhysicsControl>();
    // The lookup holds the parameter control weakly, so the rig does not keep it alive. Once the
    // control is gone, lookups give null and unresolved inputs and outputs are skipped.
    std::weak_ptr<Live2dCubismParameterControl> weak = parameters;
    control->m_reg = dataAsset.createPhysicsRig([weak](std::string_view id) -> Physics::ParameterRef {
        std::shared_ptr<Live2dCubismParameterControl> control = weak.lock();
        return control ? control->findParameter(id) : nullptr;
    });
    // Setting the clock back by 60 makes the first step very long. With Delay 1 the step becomes
    // 60 * 30 = 1800 and the force counts by its square, 3240000, so for ordinary accelerations
    // the strand settles along the force at once instead of swinging into place.
    control->m_lastUpdatedTime = Live2dCubismControler::getCurrentTime() - 60.0f;
    return control;
}

void Live2dCubismPhysicsControl::update() {
    if (!m_enabled)
        return;
    float now = Live2dCubismControler::getCurrentTime();
    float deltaTime = now - m_lastUpdatedTime;
    // The time is stored even without a rig, so each call measures only the gap since the previous
    // one.
    m_lastUpdatedTime = now;
    if (m_reg)
        m_reg->Evaluate(deltaTime);
}

void Live2dCubismPhysicsControl::reinitial() {
    // Puts the particles back in their rest layout while parameters that were already found stay
    // linked.
    if (m_reg)
        m_reg->Initialize();
    m_lastUpdatedTime = Live2dCubismControler::getCurrentTime() - 60.0f;
}

void Live2dCubismPhysicsControl::setEnabled(bool enabled) {
    // Enabling twice must not disturb a moving strand, so only a real change goes on. While
    // disabled the clock stands still; the restart through reinitial replaces that stale time.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        reinitial();
}

} // namespace l2dfixed
