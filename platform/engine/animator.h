#pragma once

// Animators, as state and parameters: no curves, transitions or root motion.
//   engine::RuntimeAnimatorController  an asset built in code: layers of named states, parameters
//   engine::AnimatorOverrideController a controller that stands in for another (derived from it)
//   engine::StateMachineBehaviour      a behaviour a state carries: hears enter, update and exit
//   engine::Animator                   a behaviour that keeps a controller's layers and parameters
//
// States change only through play calls, and only when the animator evaluates: once per frame,
// right after the behaviours' update (engine.h). An evaluation runs, in order:
//   1. requested state changes, layer by layer: the old state's exit behaviours, then the new
//      state's enter behaviours (a fresh controller's default states are entered without an exit);
//   2. the state time of every layer advances by the update mode's frame time times the speed;
//   3. the update behaviours of every layer's current state.
// A play request or parameter change made inside a state behaviour is seen at the next
// evaluation; behaviours are never called recursively. Playing hash 0 (the current state) only
// moves its time; playing a state by name or hash leaves and enters it again, also when it is the
// current one.
//
// Refusals: an unknown parameter or one of another kind, an unknown state, a layer outside 0 to
// layerCount() - 1, a non-finite time and any call without a controller log a warning and change
// nothing. Every parameter change and play request, taken or refused, is kept in the call log.
// Only animators with a controller that are active and enabled are evaluated: the others cost
// nothing per frame. Enumeration settings store any 32-bit number unchanged; an update mode other
// than 2 uses the scaled frame time.
//
// Hashes: Animator::stringToHash is 32-bit FNV-1a of the UTF-8 bytes, read as a signed number, with
// 0 replaced by 1 for a non-empty name, so that 0 always means "the current state" (the empty name
// hashes to 0). A state's full path hash is the hash of "<layer name>.<state name>".

#include "platform/engine/component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

// A state as its behaviours see it.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;
    float length = 0.0f;         // seconds
    float time = 0.0f;           // seconds since the state was entered (moved by play calls)
    float normalizedTime = 0.0f; // time / length; 0 for a state of length 0
    bool isName(std::string_view name) const;
};

class StateMachineBehaviour : public Object {
    ENGINE_OBJECT(StateMachineBehaviour)
public:
    virtual void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex);
    virtual void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex);
    virtual void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex);

protected:
    StateMachineBehaviour() = default;
};

// The engine's numbering of parameter kinds.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

class RuntimeAnimatorController : public Object {
    ENGINE_OBJECT(RuntimeAnimatorController)
public:
    struct State {
        std::string name;
        float length = 0.0f; // seconds
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
        int32_t shortNameHash = 0;
        int32_t fullPathHash = 0;
    };
    struct Layer {
        std::string name;
        std::vector<State> states; // the first is the default state
    };
    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float defaultFloat = 0.0f;
        int32_t defaultInt = 0;
        bool defaultBool = false; // also a trigger's
        int32_t nameHash = 0;
    };

    explicit RuntimeAnimatorController(std::string name = {});
    static std::shared_ptr<RuntimeAnimatorController> create(std::string name = {});

    // Building. Layers, states and parameters are only ever appended. Refused with
    // std::invalid_argument: an empty or repeated name (states within their layer), a negative or
    // non-finite length, a null behaviour; a layer index outside the layers with std::out_of_range.
    int addLayer(std::string name); // its index
    void addState(int layer, std::string name, float lengthSeconds,
                  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours = {});
    void addParameter(std::string name, AnimatorControllerParameterType type);
    void addFloat(std::string name, float defaultValue);
    void addInt(std::string name, int32_t defaultValue);
    void addBool(std::string name, bool defaultValue);
    void addTrigger(std::string name);

    const std::vector<Layer>& layers() const { return m_layers; }
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    // Indices, or -1 when none.
    int findParameter(std::string_view name) const;
    int findState(int layer, int32_t hash) const; // short name or full path hash

protected:
    // Takes another controller's layers and parameters in place of its own (none for null).
    void replaceStructure(const RuntimeAnimatorController* source) {
        m_layers = source ? source->m_layers : std::vector<Layer>{};
        m_parameters = source ? source->m_parameters : std::vector<Parameter>{};
    }

private:
    void addParameterChecked(Parameter parameter);

    std::vector<Layer> m_layers;
    std::vector<Parameter> m_parameters;
};

// A controller derived from RuntimeAnimatorController that overrides another one: it has the
// layers and parameters of the controller it overrides, taken when that is set.
class AnimatorOverrideController final : public RuntimeAnimatorController {
    ENGINE_OBJECT(AnimatorOverrideController)
public:
    explicit AnimatorOverrideController(std::string name = {}) : RuntimeAnimatorController(std::move(name)) {}

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return m_overridden; }
    // Null leaves it with no layers and parameters. An override controller overrides a plain
    // controller: another override controller is refused with std::invalid_argument (chains of
    // overrides would hold each other without end).
    void setRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

private:
    std::shared_ptr<RuntimeAnimatorController> m_overridden;
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// One call of an animator's call log.
struct AnimatorCall {
    enum class Kind { SetFloat, SetInteger, SetBool, SetTrigger, ResetTrigger, Play, PlayInFixedTime };
    Kind kind = Kind::SetFloat;
    std::string name;              // parameter or state name; empty for a call by hash
    int32_t hash = 0;              // the name's hash, or the hash given
    std::optional<int> layer;      // play calls
    float value = 0.0f;            // float parameters, the normalised time or the seconds of a play
    int32_t intValue = 0;          // int and bool parameters
    bool taken = false;            // false: refused with a warning
};

class Animator final : public Behaviour {
    ENGINE_OBJECT(Animator)
public:
    static int32_t stringToHash(std::string_view name);

    // Controller. Setting one (also the same again, or null) puts layers and parameters back to
    // their defaults; the default states are entered at the next evaluation.
    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return m_controller; }
    void setRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

    // Settings, kept as given.
    bool applyRootMotion() const { return m_applyRootMotion; }
    void setApplyRootMotion(bool value) { m_applyRootMotion = value; }
    AnimatorUpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    AnimatorCullingMode cullingMode() const { return m_cullingMode; }
    void setCullingMode(AnimatorCullingMode mode) { m_cullingMode = mode; }
    // Without it, an animator that is disabled starts from the defaults when enabled again.
    bool keepAnimatorStateOnDisable() const { return m_keepStateOnDisable; }
    void setKeepAnimatorStateOnDisable(bool value) { m_keepStateOnDisable = value; }
    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

    // Layers. 0 without a controller; a layer outside gives an empty name (with a warning).
    int layerCount() const;
    std::string getLayerName(int layer) const;
    // The current state of a layer (before the next evaluation applies requests); an empty info
    // with a warning for a layer outside.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;

    // Parameters (see the header comment for refusals; a refused getter answers 0 or false).
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    int32_t getInteger(std::string_view name) const;
    void setInteger(std::string_view name, int32_t value);
    // Bool parameters; also reads whether a trigger is set.
    bool getBool(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    // A trigger stays set until it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // Playing. Without a layer: the first layer that has the state (layer 0 for hash 0). play
    // starts at normalizedTime (fractions of the state's length), playInFixedTime at seconds.
    void play(std::string_view stateName, std::optional<int> layer = std::nullopt, float normalizedTime = 0.0f);
    void play(int32_t stateHash, std::optional<int> layer = std::nullopt, float normalizedTime = 0.0f);
    void playInFixedTime(std::string_view stateName, std::optional<int> layer = std::nullopt, float seconds = 0.0f);
    void playInFixedTime(int32_t stateHash, std::optional<int> layer = std::nullopt, float seconds = 0.0f);

    // Tests.
    const std::vector<AnimatorCall>& callLog() const { return m_calls; }
    void clearCallLog() { m_calls.clear(); }
    // Animators that are evaluated each frame.
    static size_t evaluatedCount();

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

    // Evaluates every animator with a controller once (the frame driver calls it).
    static void evaluateAll();

private:
    struct LayerState {
        int state = -1;        // index in the controller's layer; -1 before the default is entered
        float time = 0.0f;     // seconds
        struct Request {
            int state = -1;    // -1: the current state
            float time = 0.0f; // seconds when fixed, else normalised
            bool fixed = false;
        };
        std::optional<Request> request;
    };
    struct ParameterValue {
        float f = 0.0f;
        int32_t i = 0;
        bool b = false;
    };

    void resetToDefaults();
    void syncLayers(); // layers and parameters added to the controller since
    // The parameter of that name and kind, else a warning and null. call is null for a read (a
    // bool read also takes a trigger).
    const RuntimeAnimatorController::Parameter* parameterFor(std::string_view name,
                                                             AnimatorControllerParameterType type,
                                                             AnimatorCall* call, int* outIndex) const;
    ParameterValue* valueFor(std::string_view name, AnimatorControllerParameterType type, AnimatorCall& call);
    void requestPlay(AnimatorCall call, float time, bool fixed);
    AnimatorStateInfo stateInfo(int layer, int state, float time) const;
    void list();
    void evaluate();

    std::shared_ptr<RuntimeAnimatorController> m_controller;
    std::vector<LayerState> m_layers;
    std::vector<ParameterValue> m_values;
    std::vector<AnimatorCall> m_calls;
    bool m_listed = false;
    bool m_applyRootMotion = false;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode m_cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool m_keepStateOnDisable = false;
    float m_speed = 1.0f;
};

} // namespace engine
