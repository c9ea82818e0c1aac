/*
 * Plays named states on the layers of a controller and reports their progress to behaviours. The
 * controller holds the shared description (layers, states, parameters), while each Animator keeps
 * its own playback in m_layers and m_values, matched to the controller by index; syncLayers
 * extends both when the controller has grown. A play call just files a request on a layer. The
 * change happens in evaluateAll, which walks the listed animators: evaluate applies requests,
 * advances time and then calls the update behaviours. Play calls and parameter writes are also
 * recorded in m_calls, whether they are taken or refused.
 */
#include "platform/engine/animator.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/detail/frame_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <stdexcept>

namespace engine {

// The base links matter at run time: setRuntimeAnimatorController of the override controller uses
// this type information to recognise another override controller.
ENGINE_DEFINE_TYPE(StateMachineBehaviour, {.fullName = "engine.StateMachineBehaviour", .base = &Object::staticType,
                                           .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(RuntimeAnimatorController, {.fullName = "engine.RuntimeAnimatorController",
                                               .base = &Object::staticType})
ENGINE_DEFINE_TYPE(AnimatorOverrideController, {.fullName = "engine.AnimatorOverrideController",
                                                .base = &RuntimeAnimatorController::staticType})
ENGINE_DEFINE_TYPE(Animator, {.fullName = "engine.Animator", .base = &Behaviour::staticType})

namespace {

// The list holds weak references, so being listed does not keep an animator alive, and readers
// must expect entries whose animator is gone.
std::vector<WeakRef<Animator>>& evaluatedList() {
    static auto* s_list = new std::vector<WeakRef<Animator>>(); // lives for the process
    return *s_list;
}

const char* typeName(AnimatorControllerParameterType type) {
    switch (type) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    // Reached when the value is not one of the enum's members; the result is used in warning text.
    return "?";
}

} // namespace

// Accepts the bare state name as well as the path form: for a state Idle on layer Base, both
// "Idle" and "Base.Idle" match.
bool AnimatorStateInfo::isName(std::string_view name) const {
    int32_t hash = Animator::stringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

void StateMachineBehaviour::onStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::onStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::onStateExit(Animator&, const AnimatorStateInfo&, int) {}

// RuntimeAnimatorController.

RuntimeAnimatorController::RuntimeAnimatorController(std::string name) { setName(std::move(name)); }

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::create(std::string name) {
    return std::make_shared<RuntimeAnimatorController>(std::move(name));
}

// Returns the index of the new layer, which addState and the play calls take. Unique names keep
// the "layer.state" paths of two layers apart.
int RuntimeAnimatorController::addLayer(std::string name) {
    if (name.empty())
        throw std::invalid_argument(fmt::format("animator controller '{0}': a layer needs a name", this->name()));
    for (auto& layer : m_layers)
        if (layer.name == name)
            throw std::invalid_argument(fmt::format("animator controller '{0}' already has a layer '{1}'",
                                                    this->name(), name));
    m_layers.push_back({std::move(name), {}});
    return static_cast<int>(m_layers.size()) - 1;
}

void RuntimeAnimatorController::addState(int layer, std::string name, float lengthSeconds,
                                         std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size()))
        throw std::out_of_range(fmt::format("animator controller '{0}' has no layer {1}", this->name(), layer));
    Layer& l = m_layers[static_cast<size_t>(layer)];
    if (name.empty())
        throw std::invalid_argument(fmt::format("animator controller '{0}': a state needs a name", this->name()));
    // isfinite is needed besides the sign test, because NaN < 0 is false and would pass.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0)
        throw std::invalid_argument(fmt::format("animator controller '{0}': state '{1}' cannot last {2} seconds",
                                                this->name(), name, lengthSeconds));
    // Refused here so that evaluate can dereference each behaviour without a test.
    for (auto& b : behaviours)
        if (!b)
            throw std::invalid_argument(fmt::format("animator controller '{0}': state '{1}' has a null behaviour",
                                                    this->name(), name));
    // States are looked up by hash, so the clash test compares hashes and not names. Two different
    // names with the same hash would leave the second state out of reach, since findState returns
    // the first match.
    int32_t shortHash = Animator::stringToHash(name);
    for (auto& s : l.states)
        if (s.shortNameHash == shortHash)
            throw std::invalid_argument(fmt::format("animator controller '{0}': layer '{1}' already has a state '{2}'"
                                                    " (or one of the same hash)",
                                                    this->name(), l.name, name));
    // The path is the layer's name, a dot and the state's name, hashed as one string.
    int32_t fullHash = Animator::stringToHash(l.name + "." + name);
    l.states.push_back({std::move(name), lengthSeconds, std::move(behaviours), shortHash, fullHash});
}

void AnimatorOverrideController::setRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
    // Overriding is kept to one level: the controller given here may be null or a plain one, but
    // not itself an override controller.
    if (controller != nullptr && controller->type().isAssignableTo(AnimatorOverrideController::staticType()))
        throw std::invalid_argument(fmt::format("override controller '{0}' cannot override the override controller '{1}'",
                                                name(), controller->name()));
    // The member takes ownership first, so the raw pointer passed on the next line refers to a
    // controller that is held here.
    m_overridden = std::move(controller);
    replaceStructure(m_overridden.get());
}

// The shared end of all the add functions. The checks come before the push, so a refused parameter
// leaves the list unchanged. New parameters go to the end, which keeps earlier indexes matching
// the slots in each animator's m_values.
void RuntimeAnimatorController::addParameterChecked(Parameter parameter) {
    if (parameter.name.empty())
        throw std::invalid_argument(fmt::format("animator controller '{0}': a parameter needs a name", name()));
    if (findParameter(parameter.name) >= 0)
        throw std::invalid_argument(fmt::format("animator controller '{0}' already has a parameter '{1}'", name(),
                                                parameter.name));
    parameter.nameHash = Animator::stringToHash(parameter.name);
    m_parameters.push_back(std::move(parameter));
}

void RuntimeAnimatorController::addParameter(std::string name, AnimatorControllerParameterType type) {
    addParameterChecked({.name = std::move(name), .type = type});
}
void RuntimeAnimatorController::addFloat(std::string name, float defaultValue) {
    addParameterChecked({.name = std::move(name), .type = AnimatorControllerParameterType::Float,
                         .defaultFloat = defaultValue});
}
void RuntimeAnimatorController::addInt(std::string name, int32_t defaultValue) {
    addParameterChecked({.name = std::move(name), .type = AnimatorControllerParameterType::Int,
                         .defaultInt = defaultValue});
}
void RuntimeAnimatorController::addBool(std::string name, bool defaultValue) {
    addParameterChecked({.name = std::move(name), .type = AnimatorControllerParameterType::Bool,
                         .defaultBool = defaultValue});
}
void RuntimeAnimatorController::addTrigger(std::string name) {
    addParameterChecked({.name = std::move(name), .type = AnimatorControllerParameterType::Trigger});
}

// The index returned is also the parameter's slot in Animator::m_values, once that has been
// synced.
int RuntimeAnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Takes either the short hash or the full path hash. The first match wins, and a layer outside the
// range gives -1 rather than an exception.
int RuntimeAnimatorController::findState(int layer, int32_t hash) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size()))
        return -1;
    const auto& states = m_layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].shortNameHash == hash || states[i].fullPathHash == hash)
            return static_cast<int>(i);
    return -1;
}

// Animator.

int32_t Animator::stringToHash(std::string_view name) {
    // Zero is kept for the empty name, which requestPlay reads as the current state.
    if (name.empty())
        return 0;
    // This is 32-bit FNV-1a: each byte is XORed in before the multiplication. The arithmetic is
    // unsigned, so its overflow wraps in a defined way.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // A name that is not empty must not end up with the reserved value 0, or playing it would
    // address the current state instead.
    if (hash == 0)
        hash = 1;
    int32_t out;
    // Copies the bits as they are, so hashes with the top bit set come out as negative numbers.
    std::memcpy(&out, &hash, sizeof out);
    return out;
}

void Animator::setRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
    // The controller is replaced before the reset, because resetToDefaults rebuilds layers and
    // values from m_controller. list comes last, since it refuses an animator without a
    // controller.
    m_controller = std::move(controller);
    resetToDefaults();
    list();
}

// Emptying both vectors makes syncLayers build them anew: default parameter values, and a request
// for state 0 on each layer that has states. Without a controller they stay empty.
void Animator::resetToDefaults() {
    m_layers.clear();
    m_values.clear();
    syncLayers();
}

// Adds what the controller has gained since the last call and leaves existing entries as they are,
// so current states and set parameters survive. Code that indexes m_layers or m_values by a
// controller index has to call this first or check the size.
void Animator::syncLayers() {
    if (!m_controller)
        return;
    const auto& layers = m_controller->layers();
    while (m_layers.size() < layers.size()) {
        LayerState layer;
        // The default state is filed as a request and not set directly, so the next evaluate
        // enters it and its onStateEnter is called.
        if (!layers[m_layers.size()].states.empty())
            layer.request = LayerState::Request{0, 0.0f, true};
        m_layers.push_back(layer);
    }
    // A layer that had no state when it was made gets its default state when one is added.
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].state < 0 && !m_layers[i].request && !layers[i].states.empty())
            m_layers[i].request = LayerState::Request{0, 0.0f, true};
    const auto& parameters = m_controller->parameters();
    while (m_values.size() < parameters.size()) {
        const auto& p = parameters[m_values.size()];
        m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
}

int Animator::layerCount() const { return m_controller ? static_cast<int>(m_controller->layers().size()) : 0; }

std::string Animator::getLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        Log::warning(fmt::format("Animator: there is no layer {0} (the animator has {1})", layer, layerCount()), this);
        return {};
    }
    return m_controller->layers()[static_cast<size_t>(layer)].name;
}

AnimatorStateInfo Animator::stateInfo(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // A negative state means that the layer has not entered one yet; the default info is returned.
    if (state < 0)
        return info;
    const auto& s = m_controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.shortNameHash = s.shortNameHash;
    info.fullPathHash = s.fullPathHash;
    info.length = s.length;
    info.time = time;
    // The value is not wrapped: 3 seconds into a 2 second state gives 1.5. A state of length 0
    // gives 0 instead of a division by zero.
    info.normalizedTime = s.length > 0.0f ? time / s.length : 0.0f;
    return info;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        Log::warning(fmt::format("Animator: there is no layer {0} (the animator has {1})", layer, layerCount()), this);
        return {};
    }
    // The controller can have a layer that this animator has not synced yet. This method is const
    // and cannot sync, so it answers with the default info.
    if (static_cast<size_t>(layer) >= m_layers.size())
        return {};
    const LayerState& l = m_layers[static_cast<size_t>(layer)];
    return stateInfo(layer, l.state, l.time);
}

// Parameters.

const RuntimeAnimatorController::Parameter* Animator::parameterFor(std::string_view name,
                                                                   AnimatorControllerParameterType type,
                                                                   AnimatorCall* call, int* outIndex) const {
    if (!m_controller) {
        Log::warning(fmt::format("Animator has no controller: parameter '{0}' does not exist", name), this);
        return nullptr;
    }
    int index = m_controller->findParameter(name);
    if (index < 0) {
        Log::warning(fmt::format("Parameter '{0}' does not exist.", name), this);
        return nullptr;
    }
    const auto& p = m_controller->parameters()[static_cast<size_t>(index)];
    // A null call marks a read. getBool may read a trigger, whereas setBool on a trigger is
    // refused as a type mismatch.
    bool boolRead = type == AnimatorControllerParameterType::Bool && call == nullptr &&
                    p.type == AnimatorControllerParameterType::Trigger;
    if (p.type != type && !boolRead) {
        Log::warning(fmt::format("Parameter '{0}' is a {1} parameter, not a {2}", name, typeName(p.type),
                                 typeName(type)),
                     this);
        return nullptr;
    }
    *outIndex = index;
    return &p;
}

// Shared by the setters. It records the call in m_calls either way and sets taken when the
// parameter exists with the right type. The setter must fill in the value beforehand, because a
// copy is stored here. The returned pointer is for immediate use: a later sync or reset may move
// or clear m_values.
Animator::ParameterValue* Animator::valueFor(std::string_view name, AnimatorControllerParameterType type,
                                             AnimatorCall& call) {
    call.name = std::string(name);
    call.hash = stringToHash(name);
    int index = -1;
    if (parameterFor(name, type, &call, &index) == nullptr) {
        m_calls.push_back(call);
        return nullptr;
    }
    // The parameter may have been added after the last sync, and then it has no slot in m_values
    // until this call.
    syncLayers();
    call.taken = true;
    m_calls.push_back(call);
    return &m_values[static_cast<size_t>(index)];
}

float Animator::getFloat(std::string_view name) const {
    int index = -1;
    if (!parameterFor(name, AnimatorControllerParameterType::Float, nullptr, &index))
        return 0.0f;
    // A parameter added since the last sync has no slot yet, so its default is returned, the value
    // the slot will start with. getInteger and getBool do the same.
    if (static_cast<size_t>(index) >= m_values.size())
        return m_controller->parameters()[static_cast<size_t>(index)].defaultFloat;
    return m_values[static_cast<size_t>(index)].f;
}

int32_t Animator::getInteger(std::string_view name) const {
    int index = -1;
    if (!parameterFor(name, AnimatorControllerParameterType::Int, nullptr, &index))
        return 0;
    if (static_cast<size_t>(index) >= m_values.size())
        return m_controller->parameters()[static_cast<size_t>(index)].defaultInt;
    return m_values[static_cast<size_t>(index)].i;
}

bool Animator::getBool(std::string_view name) const {
    int index = -1;
    if (!parameterFor(name, AnimatorControllerParameterType::Bool, nullptr, &index))
        return false;
    if (static_cast<size_t>(index) >= m_values.size())
        return m_controller->parameters()[static_cast<size_t>(index)].defaultBool;
    return m_values[static_cast<size_t>(index)].b;
}

void Animator::setFloat(std::string_view name, float value) {
    AnimatorCall call{.kind = AnimatorCall::Kind::SetFloat, .value = value};
    if (ParameterValue* v = valueFor(name, AnimatorControllerParameterType::Float, call))
        v->f = value;
}

void Animator::setInteger(std::string_view name, int32_t value) {
    AnimatorCall call{.kind = AnimatorCall::Kind::SetInteger, .intValue = value};
    if (ParameterValue* v = valueFor(name, AnimatorControllerParameterType::Int, call))
        v->i = value;
}

void Animator::setBool(std::string_view name, bool value) {
    AnimatorCall call{.kind = AnimatorCall::Kind::SetBool, .intValue = value ? 1 : 0};
    if (ParameterValue* v = valueFor(name, AnimatorControllerParameterType::Bool, call))
        v->b = value;
}

void Animator::setTrigger(std::string_view name) {
    AnimatorCall call{.kind = AnimatorCall::Kind::SetTrigger, .intValue = 1};
    // A trigger is stored in the bool slot, where getBool can see it. evaluate does not use it up:
    // it stays set until resetTrigger or a reset to defaults.
    if (ParameterValue* v = valueFor(name, AnimatorControllerParameterType::Trigger, call))
        v->b = true;
}

void Animator::resetTrigger(std::string_view name) {
    AnimatorCall call{.kind = AnimatorCall::Kind::ResetTrigger};
    if (ParameterValue* v = valueFor(name, AnimatorControllerParameterType::Trigger, call))
        v->b = false;
}

// Playing.

void Animator::requestPlay(AnimatorCall call, float time, bool fixed) {
    // The time is stored before any check, so the record of a refused call carries it too.
    call.value = time;
    auto refuse = [&](const std::string& why) {
        Log::warning(why, this);
        m_calls.push_back(call);
    };
    if (!m_controller)
        return refuse("Animator has no controller: a state cannot be played");
    if (!std::isfinite(time))
        return refuse(fmt::format("Animator: {0} is not a time to play a state at", time));
    const int count = layerCount();
    if (call.layer && (*call.layer < 0 || *call.layer >= count))
        return refuse(fmt::format("Animator: there is no layer {0} (the animator has {1})", *call.layer, count));
    syncLayers();
    int layer = call.layer.value_or(0);
    int state = -1; // the current state
    // Hash 0, from an empty name or passed directly, skips the search and leaves state at -1,
    // meaning the layer's current state.
    if (call.hash != 0) {
        if (call.layer) {
            state = m_controller->findState(layer, call.hash);
        } else {
            // Without a layer, the layers are searched from 0 upward and the first one that has
            // the state is used; the loop leaves its index in layer.
            for (layer = 0; layer < count; ++layer)
                if ((state = m_controller->findState(layer, call.hash)) >= 0)
                    break;
        }
        if (state < 0) {
            std::string what = call.name.empty() ? fmt::format("of hash {0}", call.hash) : "'" + call.name + "'";
            return refuse(fmt::format("Animator.Play: there is no state {0}{1}", what,
                                      call.layer ? fmt::format(" on layer {0}", layer) : std::string()));
        }
    } else if (count == 0) {
        return refuse("Animator.Play: the controller has no layer");
    }
    LayerState& l = m_layers[static_cast<size_t>(layer)];
    // Keeps a switch that has not been evaluated yet. After play("Run") and then play("", 0,
    // 0.5f), the request is for Run at 0.5; without this line the second call would replace the
    // switch by a mere time change of the old state.
    if (state < 0 && l.request && l.request->state >= 0)
        state = l.request->state; // the current state is the one already asked for
    // A layer has one pending request, so a later play call replaces an earlier one that evaluate
    // has not picked up.
    l.request = LayerState::Request{state, time, fixed};
    call.taken = true;
    m_calls.push_back(call);
}

void Animator::play(std::string_view stateName, std::optional<int> layer, float normalizedTime) {
    requestPlay({.kind = AnimatorCall::Kind::Play, .name = std::string(stateName), .hash = stringToHash(stateName),
                 .layer = layer},
                normalizedTime, false);
}

void Animator::play(int32_t stateHash, std::optional<int> layer, float normalizedTime) {
    requestPlay({.kind = AnimatorCall::Kind::Play, .hash = stateHash, .layer = layer}, normalizedTime, false);
}

void Animator::playInFixedTime(std::string_view stateName, std::optional<int> layer, float seconds) {
    requestPlay({.kind = AnimatorCall::Kind::PlayInFixedTime, .name = std::string(stateName),
                 .hash = stringToHash(stateName), .layer = layer},
                seconds, true);
}

void Animator::playInFixedTime(int32_t stateHash, std::optional<int> layer, float seconds) {
    requestPlay({.kind = AnimatorCall::Kind::PlayInFixedTime, .hash = stateHash, .layer = layer}, seconds, true);
}

// Lifecycle and evaluation.

void Animator::list() {
    // m_listed prevents a second entry, which would evaluate the animator twice in a frame. The
    // method is called both on enabling and on setting a controller, so the order of those two
    // does not matter.
    if (m_listed || !m_controller || !isActiveAndEnabled())
        return;
    m_listed = true;
    evaluatedList().emplace_back(this);
}

void Animator::onEnable() { list(); }

void Animator::onDisable() {
    // The list entry is left alone here, and m_listed stays true until the next walk. An animator
    // switched off and on again before that is therefore not added twice.
    if (!m_keepStateOnDisable)
        resetToDefaults();
}

void Animator::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<Animator&>(clone);
    c.m_applyRootMotion = m_applyRootMotion;
    c.m_updateMode = m_updateMode;
    c.m_cullingMode = m_cullingMode;
    c.m_keepStateOnDisable = m_keepStateOnDisable;
    c.m_speed = m_speed;
    // Goes through the setter, so the clone shares the controller but starts from its defaults:
    // current states, pending requests and parameter values are not copied.
    c.setRuntimeAnimatorController(m_controller);
}

size_t Animator::evaluatedCount() {
    size_t count = 0;
    // Each entry is checked again, because those that were destroyed or switched off stay in the
    // list until the next walk.
    for (auto& ref : evaluatedList())
        if (Animator* a = ref.get(); a && a->m_controller && a->isActiveAndEnabled())
            ++count;
    return count;
}

void Animator::evaluate() {
    WeakRef<Animator> self(this);
    // Holding a share of the controller keeps the layers reference below valid even if a behaviour
    // gives the animator another controller.
    const std::shared_ptr<RuntimeAnimatorController> controller = m_controller;
    // A behaviour may destroy the animator, switch it off or change its controller: stop then.
    auto stillHere = [&] { return self && m_controller == controller && isActiveAndEnabled(); };
    syncLayers();
    const auto& layers = controller->layers();
    // Fixed for this pass: a behaviour that sets a parameter can make syncLayers add layers, and
    // those wait for the next evaluation.
    const size_t count = m_layers.size();

    // Requests made by the behaviours below wait for the next evaluation.
    std::vector<std::optional<LayerState::Request>> requests(count);
    for (size_t i = 0; i < count; ++i)
        requests[i] = std::exchange(m_layers[i].request, std::nullopt);

    // Calls one callback on all behaviours of a state. It stops as soon as stillHere fails, so
    // after it returns the animator may be gone and the caller must test again before touching a
    // member.
    auto call = [&](int layer, int state, float time, auto member) {
        // A copy: a behaviour may add states to the controller while it is called.
        const auto behaviours = layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].behaviours;
        // Taken once, so all behaviours of the state get the same info, even if one of them files
        // a new play request.
        AnimatorStateInfo info = stateInfo(layer, state, time);
        for (size_t b = 0; b < behaviours.size() && stillHere(); ++b) {
            StateMachineBehaviour& behaviour = *behaviours[b];
            detail::guarded(*this, [&] { (behaviour.*member)(*this, info, layer); });
        }
    };

    // 1. Requested state changes, layer by layer.
    for (size_t i = 0; i < count && stillHere(); ++i) {
        if (!requests[i])
            continue;
        const int layer = static_cast<int>(i);
        const LayerState::Request r = *requests[i];
        // A request for the current state resolves here, at evaluation. If the layer has not
        // entered any state, there is nothing to move and the request is dropped.
        const int target = r.state >= 0 ? r.state : m_layers[i].state;
        if (target < 0)
            continue;
        const float length = layers[i].states[static_cast<size_t>(target)].length;
        // Normalized times become seconds: 0.5 in a state of 4 seconds gives 2, while a fixed time
        // is used as it is.
        const float time = r.fixed ? r.time : r.time * length;
        if (r.state < 0) { // the current state: only its time moves
            m_layers[i].time = time;
            continue;
        }
        // The exit callbacks run while m_layers still names the old state, and the enter callbacks
        // after it names the new one, so a behaviour that asks for the current state gets the
        // matching answer. Playing the state that is already current by name or hash also exits
        // and enters it.
        const int old = m_layers[i].state;
        if (old >= 0)
            call(layer, old, m_layers[i].time, &StateMachineBehaviour::onStateExit);
        // An exit behaviour may have destroyed the animator, so its members must not be written
        // before this test.
        if (!stillHere())
            return;
        m_layers[i].state = target;
        m_layers[i].time = time;
        call(layer, target, time, &StateMachineBehaviour::onStateEnter);
    }
    if (!stillHere())
        return;

    // 2. Time.
    const float frameTime = m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                              : Time::deltaTime();
    // A state entered in this pass advances at once: entered at 1.0 with a frame of 0.02 and speed
    // 1, its first update sees 1.02. The time is not stopped at the state's length.
    for (auto& l : m_layers)
        if (l.state >= 0)
            l.time += frameTime * m_speed;

    // 3. Update behaviours.
    for (size_t i = 0; i < count && stillHere(); ++i)
        if (m_layers[i].state >= 0)
            call(static_cast<int>(i), m_layers[i].state, m_layers[i].time, &StateMachineBehaviour::onStateUpdate);
}

void Animator::evaluateAll() {
    detail::walkListed(evaluatedList(), [](Animator& a) {
        // m_listed is set to the same answer that tells the walk whether to keep the entry. A
        // dropped animator can thus be listed again by list when it is enabled or given a
        // controller.
        const bool keep = a.m_listed = a.m_controller && a.isActiveAndEnabled();
        // A behaviour may destroy the animator: a is not used after evaluate. One that is switched
        // off meanwhile is dropped at the next walk.
        if (keep)
            a.evaluate();
        return keep;
    });
}

} // namespace engine
