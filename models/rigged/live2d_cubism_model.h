#pragma once

// l2dfixed::Live2dCubismModel: one live instance of a rigged 2D mesh model. It owns the core model
// that the runtime makes from its data asset's model bytes and wraps the core's parameter, part and
// drawable arrays in the program's own objects, held by three controls.
//
// Values. Parameter values and part opacities live in the program's objects; the frame step copies
// them into the core, evaluates it and copies the parameter values back. Writes are not clamped
// here (the core clamps what it evaluates).
//
// Lifetimes. m_modelData is the data asset's own byte array (compared by identity, never copied);
// the core's model data sits in a counted holder whose last release frees it; release() (also run
// when the model is destroyed) frees the core model and drops the controls. Parameter, part and
// drawable objects are shared-owned: once their control is dropped they are detached (no owner),
// so a holder that outlives the model reads the last value and its writes are dropped, like the
// shared dummies (unknown ids and indices), which are never written. Reads of a detached drawable
// give zero values and empty arrays.
//
// Everything runs on the engine's main thread.

#include "models/rigged/cubism_data_asset.h"
#include "platform/engine/math.h"
#include "platform/rigmesh/core_model.h"
#include "util/referable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace l2dfixed {

class Live2dCubismControler;
class Live2dCubismParameterControl;
class Live2dCubismPartControl;
class Live2dCubismDrawableControl;

class Live2dCubismCoreParameter final : public CubismDataAsset::IParameterInterface {
public:
    Live2dCubismCoreParameter(Live2dCubismParameterControl* owner, int32_t index, float defaultValue, float minimumValue,
                              float maximumValue)
        : m_owner(owner), m_index(index), m_value(defaultValue), m_defaultValue(defaultValue),
          m_minimumValue(minimumValue), m_maximumValue(maximumValue) {}

    float value() const override { return m_value; }
    // Stored only while the parameter has an owner.
    void setValue(float value) override {
        if (m_owner != nullptr)
            m_value = value;
    }
    float minimumValue() const override { return m_minimumValue; }
    float maximumValue() const override { return m_maximumValue; }
    float defaultValue() const override { return m_defaultValue; }
    // The core's id; none without an owner.
    std::optional<std::string> key() const;
    int32_t unmanagedIndex() const { return m_index; }
    bool hasOwner() const { return m_owner != nullptr; }

private:
    friend class Live2dCubismParameterControl;
    Live2dCubismParameterControl* m_owner;
    int32_t m_index;
    float m_value;
    float m_defaultValue;
    float m_minimumValue;
    float m_maximumValue;
};

class Live2dCubismCorePart final : public CubismDataAsset::IPartInterface {
public:
    Live2dCubismCorePart(Live2dCubismPartControl* owner, int32_t index, float opacity)
        : m_owner(owner), m_index(index), m_opacity(opacity) {}

    float opacity() const override { return m_opacity; }
    void setOpacity(float opacity) override {
        if (m_owner != nullptr)
            m_opacity = opacity;
    }
    int32_t unmanagedIndex() const { return m_index; }
    bool hasOwner() const { return m_owner != nullptr; }

private:
    friend class Live2dCubismPartControl;
    Live2dCubismPartControl* m_owner;
    int32_t m_index;
    float m_opacity;
};

// One drawable: every read goes to the core's drawable arrays.
class Live2dCubismCoreDrawable final {
public:
    Live2dCubismCoreDrawable(const Live2dCubismDrawableControl* owner, int32_t index) : m_owner(owner), m_index(index) {}

    int32_t unmanagedIndex() const { return m_index; }
    std::string id() const;
    int32_t textureIndex() const;
    int32_t renderOrder() const;
    float opacity() const;
    bool isMasked() const;
    bool isInverted() const;
    bool isBlendAdditive() const;
    bool isMultiplyBlend() const;
    bool isDoubleSided() const;
    // The drawables that mask this one, in the core's order; null for an index that names no drawable.
    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> caculateMasks() const;
    std::vector<engine::Vector3> caculateVertexPositions() const;
    std::vector<engine::Vector2> caculateVertexUvs() const;
    std::vector<int32_t> caculateIndices() const;
    bool checkOwner(const Live2dCubismDrawableControl* owner) const { return owner != nullptr && m_owner == owner; }

private:
    friend class Live2dCubismDrawableControl;
    uint8_t constantFlags() const;
    const Live2dCubismDrawableControl* m_owner;
    int32_t m_index;
};

class Live2dCubismParameterStore {
public:
    // Replaces the stored array by the values of the parameters, in order.
    void storeFrom(const std::vector<std::shared_ptr<Live2dCubismCoreParameter>>& parameters);
    // False when nothing is stored or the counts differ; else writes every value back.
    bool recoverTo(const std::vector<std::shared_ptr<Live2dCubismCoreParameter>>& parameters) const;
    const std::optional<std::vector<float>>& storeValues() const { return m_storeValues; }

private:
    std::optional<std::vector<float>> m_storeValues;
};

class Live2dCubismParameterControl {
public:
    static const std::shared_ptr<Live2dCubismCoreParameter> dummyParameter;

    static std::shared_ptr<Live2dCubismParameterControl> create(std::shared_ptr<rigmesh::CoreModel> modelCore);
    explicit Live2dCubismParameterControl(std::shared_ptr<rigmesh::CoreModel> modelCore);
    ~Live2dCubismParameterControl();
    Live2dCubismParameterControl(const Live2dCubismParameterControl&) = delete;
    Live2dCubismParameterControl& operator=(const Live2dCubismParameterControl&) = delete;

    std::vector<std::shared_ptr<Live2dCubismCoreParameter>> parameters() const { return m_selfParameters; }
    const std::vector<std::shared_ptr<Live2dCubismCoreParameter>>& parameterList() const { return m_selfParameters; }
    int32_t count() const { return static_cast<int32_t>(m_selfParameters.size()); }
    // The dummy on a miss.
    const std::shared_ptr<Live2dCubismCoreParameter>& operator[](int32_t paramIndex) const;
    const std::shared_ptr<Live2dCubismCoreParameter>& operator[](std::string_view paramID) const;
    std::shared_ptr<Live2dCubismCoreParameter> findParameter(std::string_view paramID) const;
    int32_t getParameterIndex(std::string_view paramID) const;
    std::optional<std::string> getParameterID(int32_t paramIndex) const;
    void read();
    void write();
    void saveToStore() { saveToStore(m_parameterStore); }
    void saveToStore(Live2dCubismParameterStore& store) const { store.storeFrom(m_selfParameters); }
    bool loadFromStore() { return loadFromStore(m_parameterStore); }
    bool loadFromStore(const Live2dCubismParameterStore& store) const { return store.recoverTo(m_selfParameters); }
    void initialStatus();
    void tryBuildNameMap() const;
    // Every parameter loses its owner (its value stays, its writes are dropped).
    void detach();

private:
    std::shared_ptr<rigmesh::CoreModel> m_core; // keeps the arrays' storage
    rigmesh::ParameterArrays m_unmanagedParameters;
    std::vector<std::shared_ptr<Live2dCubismCoreParameter>> m_selfParameters;
    mutable std::optional<std::map<std::string, int32_t, std::less<>>> m_nameMap; // built on first lookup
    Live2dCubismParameterStore m_parameterStore;
};

class Live2dCubismPartControl {
public:
    static const std::shared_ptr<Live2dCubismCorePart> dummyPart;

    static std::shared_ptr<Live2dCubismPartControl> create(std::shared_ptr<rigmesh::CoreModel> modelCore);
    explicit Live2dCubismPartControl(std::shared_ptr<rigmesh::CoreModel> modelCore);
    ~Live2dCubismPartControl();
    Live2dCubismPartControl(const Live2dCubismPartControl&) = delete;
    Live2dCubismPartControl& operator=(const Live2dCubismPartControl&) = delete;

    std::vector<std::shared_ptr<Live2dCubismCorePart>> parts() const { return m_selfParts; }
    int32_t count() const { return static_cast<int32_t>(m_selfParts.size()); }
    const std::shared_ptr<Live2dCubismCorePart>& operator[](int32_t partIndex) const;
    const std::shared_ptr<Live2dCubismCorePart>& operator[](std::string_view partID) const;
    std::shared_ptr<Live2dCubismCorePart> findPart(std::string_view partsID) const;
    int32_t getPartsIndex(std::string_view partsID) const;
    void read();
    void write();
    void initialStatus();
    void tryBuildNameMap() const;
    const rigmesh::PartArrays& unmanagedParts() const { return m_unmanagedParts; }
    void detach();

private:
    std::shared_ptr<rigmesh::CoreModel> m_core;
    rigmesh::PartArrays m_unmanagedParts;
    std::vector<std::shared_ptr<Live2dCubismCorePart>> m_selfParts;
    mutable std::optional<std::map<std::string, int32_t, std::less<>>> m_nameMap; // built on first lookup
};

class Live2dCubismDrawableControl {
public:
    static std::shared_ptr<Live2dCubismDrawableControl> create(std::shared_ptr<rigmesh::CoreModel> modelCore);
    explicit Live2dCubismDrawableControl(std::shared_ptr<rigmesh::CoreModel> modelCore);
    ~Live2dCubismDrawableControl();
    Live2dCubismDrawableControl(const Live2dCubismDrawableControl&) = delete;
    Live2dCubismDrawableControl& operator=(const Live2dCubismDrawableControl&) = delete;

    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> drawables() const { return m_selfDrawables; }
    const std::vector<std::shared_ptr<Live2dCubismCoreDrawable>>& drawableList() const { return m_selfDrawables; }
    int32_t count() const { return static_cast<int32_t>(m_selfDrawables.size()); }
    // The drawable at the index, null outside the array.
    std::shared_ptr<Live2dCubismCoreDrawable> at(int32_t index) const;
    const rigmesh::DrawableArrays& unmanagedDrawables() const { return m_unmanagedDrawables; }
    // True when that core model's drawable arrays are the ones this control reads.
    bool checkModel(const rigmesh::CoreModel* unmanagedModel) const {
        return unmanagedModel != nullptr && unmanagedModel == m_core.get();
    }
    bool checkDrawables(const rigmesh::DrawableArrays& unmanagedDrawables) const {
        return unmanagedDrawables.ids.data() == m_unmanagedDrawables.ids.data() &&
               unmanagedDrawables.count == m_unmanagedDrawables.count;
    }
    void initialStatus();
    // Every drawable loses its owner and reads as empty from here on.
    void detach();

private:
    std::shared_ptr<rigmesh::CoreModel> m_core;
    rigmesh::DrawableArrays m_unmanagedDrawables;
    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> m_selfDrawables;
};

// Holds nothing (hit areas are answered elsewhere).
class Live2dCubismHitAreaControl {
public:
    static std::shared_ptr<Live2dCubismHitAreaControl>
    create(const std::shared_ptr<Live2dCubismDrawableControl>& drawables,
           const std::vector<rigmesh::ModelDescription::HitArea>* hitAreas) {
        return std::make_shared<Live2dCubismHitAreaControl>();
    }
    void reinitial(const std::vector<rigmesh::ModelDescription::HitArea>* hitAreas) {}
};

class Live2dCubismModel : public std::enable_shared_from_this<Live2dCubismModel> {
public:
    struct Lock {};
    using Step = std::function<void()>;

    // A new model bound to a new controller over the asset; null when the asset has no usable
    // model (bytes the core refuses, no canvas information, no model description).
    static std::shared_ptr<Live2dCubismModel> loadModel(std::shared_ptr<CubismDataAsset> dataAsset,
                                                        const engine::Matrix4x4& meshMartix, bool scaleByPixelsPerUnit);
    // The rebind rule: a model without controller takes the given one, one bound to another
    // controller refuses; then tryUpdateCore.
    static bool bindSelfToControler(const std::shared_ptr<Live2dCubismModel>& model,
                                    const std::shared_ptr<Live2dCubismControler>& controler);

    Live2dCubismModel();
    virtual ~Live2dCubismModel();
    Live2dCubismModel(const Live2dCubismModel&) = delete;
    Live2dCubismModel& operator=(const Live2dCubismModel&) = delete;

    // The disposable interface.
    virtual void Dispose() { release(); }
    // One frame step (nothing without a core model): animator, beforeSave, save, afterSaved,
    // physics, write, evaluate (the controller hears of it), read, restore.
    virtual void update(const Step& beforeSave, const Step& afterSaved);

    std::shared_ptr<CubismDataAsset> dataAsset() const;
    const std::shared_ptr<Live2dCubismControler>& controler() const { return m_controler; }
    const std::shared_ptr<Live2dCubismParameterControl>& parameters() const { return m_parameters; }
    const std::shared_ptr<Live2dCubismPartControl>& parts() const { return m_parts; }
    const std::shared_ptr<Live2dCubismDrawableControl>& drawables() const { return m_drawables; }
    const std::optional<rigmesh::CanvasInformation>& canvasInformation() const { return m_canvasInformation; }
    const std::shared_ptr<Lock>& myLock() const { return m_lock; }
    const std::shared_ptr<rigmesh::CoreModel>& unmanagedModel() const { return m_unmanagedModel; }
    const rigmesh::ByteArray& modelData() const { return m_modelData; }

    void saveParam();
    void loadParam();
    void writeToModel();
    void updateModel();
    void readFromModel();

    int32_t getParamIndex(std::string_view paramID) const;
    float getParamFloat(int32_t paramIndex) const;
    float getParamFloat(std::string_view paramID) const;
    void setParamFloat(int32_t paramIndex, float value, float weight);
    void setParamFloat(std::string_view paramID, float value) { setParamFloat(paramID, value, 1.0f); }
    void setParamFloat(std::string_view paramID, float value, float weight);
    void addToParamFloat(std::string_view paramID, float value) { addToParamFloat(paramID, value, 1.0f); }
    void addToParamFloat(std::string_view paramID, float value, float weight);
    void multParamFloat(std::string_view paramID, float mult) { multParamFloat(paramID, mult, 1.0f); }
    void multParamFloat(std::string_view paramID, float mult, float weight);
    int32_t getPartsDataIndex(std::string_view partsID) const;
    float getPartsOpacity(int32_t partsIndex) const;
    float getPartsOpacity(std::string_view partsID) const;
    void setPartsOpacity(int32_t partsIndex, float opacity);
    void setPartsOpacity(std::string_view partsID, float opacity);

    // The core's model data, made on first use; null when the bytes are refused.
    std::shared_ptr<rigmesh::ModelData> ensuredMoc();
    // The core model, made when missing; null when it cannot be made or has no canvas information.
    std::shared_ptr<rigmesh::CoreModel> ensure();
    // Re-creates the core model when the asset's model bytes are another array; whether a core
    // model exists afterwards.
    bool tryUpdateCore();
    void resetForCoreData() {
        release();
        ensure();
    }
    // Frees the core model and the model data handle and drops the controls; the bytes and the
    // controller stay.
    void release();
    // Frees the core model and drops the controls, keeping the model data.
    void releaseModel();
    void disposeControlers() {}

private:
    void dropControls();

    rigmesh::ByteArray m_modelData;
    std::shared_ptr<Live2dCubismControler> m_controler;
    SystemUtility::Referable<std::shared_ptr<rigmesh::ModelData>>::Retained m_unmanagedMoc;
    std::shared_ptr<rigmesh::CoreModel> m_unmanagedModel;
    std::shared_ptr<Lock> m_lock;
    std::shared_ptr<Live2dCubismParameterControl> m_parameters;
    std::shared_ptr<Live2dCubismPartControl> m_parts;
    std::shared_ptr<Live2dCubismDrawableControl> m_drawables;
    std::optional<rigmesh::CanvasInformation> m_canvasInformation;
};

} // namespace l2dfixed
