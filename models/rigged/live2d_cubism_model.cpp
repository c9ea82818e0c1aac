/*
 * Mirrors one rigged model's core as C++ parameter, part and drawable objects and steps that core
 * once per frame. The binding callback stores the controler and loads the core from the asset's
 * bytes; the three controls are then built on the arrays the core exposes. In a frame, parameter
 * values and part opacities are written into the core, the core is updated, the controler is
 * notified, and parameter values are read back. Values present at the save point are restored at
 * the end, so later changes last for that frame's core update. Controls hand out shared objects
 * with a raw pointer back to their control, which is why teardown detaches them first.
 */
#include "models/rigged/live2d_cubism_model.h"

#include "models/rigged/live2d_cubism_controler.h"

namespace l2dfixed {

namespace {

// The sign test comes first, so the -1 that a failed name lookup returns counts as invalid and is
// not used as a position.
bool validIndex(int32_t index, int32_t count) {
    return index >= 0 && index < count;
}

// Reads one entry of a core array without trusting the index: an empty or too short array gives
// the fallback. With 3 entries, index 2 gives the last entry, while 3 and -1 give the fallback.
template <typename Span>
auto elementOr(const Span& span, int32_t index, typename Span::value_type fallback) {
    return validIndex(index, static_cast<int32_t>(span.size())) ? span[static_cast<size_t>(index)] : fallback;
}

// The name map of a control: the core's ids in index order, a later duplicate winning.
std::map<std::string, int32_t, std::less<>> buildNameMap(std::span<const std::string> ids) {
    std::map<std::string, int32_t, std::less<>> map;
    for (size_t i = 0; i < ids.size(); ++i)
        map[ids[i]] = static_cast<int32_t>(i);
    return map;
}

} // namespace

// Parameters.

std::optional<std::string> Live2dCubismCoreParameter::key() const {
    // A parameter outlives its control when someone else holds it. After detach it has no owner
    // and so reports no id.
    return m_owner ? m_owner->getParameterID(m_index) : std::nullopt;
}

void Live2dCubismParameterStore::storeFrom(const std::vector<std::shared_ptr<Live2dCubismCoreParameter>>& parameters) {
    // Refilled in place, so a steady frame allocates nothing.
    std::vector<float>& values = m_storeValues ? *m_storeValues : m_storeValues.emplace();
    // clear keeps the vector's capacity, so the reserve below allocates again when the parameter
    // count has grown past it.
    values.clear();
    values.reserve(parameters.size());
    for (const auto& parameter : parameters)
        values.push_back(parameter->value());
}

// Values are matched by position, not by id, so the sizes must agree. With nothing stored, or 5
// stored values for 6 parameters, it returns false before touching a parameter; there is no
// partial restore.
bool Live2dCubismParameterStore::recoverTo(const std::vector<std::shared_ptr<Live2dCubismCoreParameter>>& parameters) const {
    if (!m_storeValues || m_storeValues->size() != parameters.size())
        return false;
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i]->setValue((*m_storeValues)[i]);
    return true;
}

const std::shared_ptr<Live2dCubismCoreParameter> Live2dCubismParameterControl::dummyParameter =
    std::make_shared<Live2dCubismCoreParameter>(nullptr, 0, 0.0f, 0.0f, 0.0f);

std::shared_ptr<Live2dCubismParameterControl> Live2dCubismParameterControl::create(std::shared_ptr<rigmesh::CoreModel> modelCore) {
    return std::make_shared<Live2dCubismParameterControl>(std::move(modelCore));
}

// The arrays are fetched once and kept. With a null core they stay default-constructed, and
// initialStatus builds from that.
Live2dCubismParameterControl::Live2dCubismParameterControl(std::shared_ptr<rigmesh::CoreModel> modelCore)
    : m_core(std::move(modelCore)) {
    if (m_core)
        m_unmanagedParameters = m_core->parameters();
    initialStatus();
}

// The parameters are shared and may outlive the control. Clearing their raw owner pointers here
// keeps key() from following a dangling one.
Live2dCubismParameterControl::~Live2dCubismParameterControl() { detach(); }

void Live2dCubismParameterControl::detach() {
    for (const auto& parameter : m_selfParameters)
        parameter->m_owner = nullptr;
}

// Rebuilds the parameter objects from the core's arrays. The old objects are detached before the
// list is cleared, because holders elsewhere would otherwise keep pointing at a control that no
// longer lists them.
void Live2dCubismParameterControl::initialStatus() {
    detach();
    const rigmesh::ParameterArrays& core = m_unmanagedParameters;
    m_selfParameters.clear();
    m_selfParameters.reserve(static_cast<size_t>(core.count));
    for (int32_t i = 0; i < core.count; ++i) {
        size_t at = static_cast<size_t>(i);
        // The default, minimum and maximum arrays are indexed without a check, so each must hold
        // at least count entries.
        m_selfParameters.push_back(std::make_shared<Live2dCubismCoreParameter>(
            this, i, core.defaultValues[at], core.minimumValues[at], core.maximumValues[at]));
    }
    saveToStore();
    // The map is dropped, not rebuilt; the next lookup by id makes a new one matching the new
    // list.
    m_nameMap.reset();
}

// The reference is never to a null pointer: a bad index gives the shared dummy. A caller that must
// tell a miss from a hit uses findParameter.
const std::shared_ptr<Live2dCubismCoreParameter>& Live2dCubismParameterControl::operator[](int32_t paramIndex) const {
    return validIndex(paramIndex, count()) ? m_selfParameters[static_cast<size_t>(paramIndex)] : dummyParameter;
}

// An unknown id becomes index -1, which the index operator turns into the dummy.
const std::shared_ptr<Live2dCubismCoreParameter>& Live2dCubismParameterControl::operator[](std::string_view paramID) const {
    return (*this)[getParameterIndex(paramID)];
}

// A non-negative index needs no further range check, since the name map covers no more ids than
// there are parameter objects. An unknown id gives null here instead of the dummy.
std::shared_ptr<Live2dCubismCoreParameter> Live2dCubismParameterControl::findParameter(std::string_view paramID) const {
    int32_t index = getParameterIndex(paramID);
    return index < 0 ? nullptr : m_selfParameters[static_cast<size_t>(index)];
}

// The map is built on the first lookup, hence the call before the dereference. Its transparent
// comparator lets a string_view be looked up without building a string.
int32_t Live2dCubismParameterControl::getParameterIndex(std::string_view paramID) const {
    tryBuildNameMap();
    auto found = m_nameMap->find(paramID);
    return found == m_nameMap->end() ? -1 : found->second;
}

// The bound is the core's id array, not the list of parameter objects, so the answer does not
// depend on the name map.
std::optional<std::string> Live2dCubismParameterControl::getParameterID(int32_t paramIndex) const {
    if (!validIndex(paramIndex, static_cast<int32_t>(m_unmanagedParameters.ids.size())))
        return std::nullopt;
    return m_unmanagedParameters.ids[static_cast<size_t>(paramIndex)];
}

void Live2dCubismParameterControl::tryBuildNameMap() const {
    // Limiting the ids to the number of parameter objects keeps each mapped index valid. first()
    // requires at least that many ids in the core.
    if (!m_nameMap)
        m_nameMap = buildNameMap(m_unmanagedParameters.ids.first(m_selfParameters.size()));
}

// Copies the core's values into the parameter objects through setValue. The shorter of the two
// lists sets the limit, so a mismatch leaves the remaining objects unchanged.
void Live2dCubismParameterControl::read() {
    std::span<float> values = m_unmanagedParameters.values;
    size_t count = std::min(values.size(), m_selfParameters.size());
    for (size_t i = 0; i < count; ++i)
        m_selfParameters[i]->setValue(values[i]);
}

void Live2dCubismParameterControl::write() {
    // Copying the span copies a view, not the floats, so the assignments below land in the array
    // the core exposed.
    std::span<float> values = m_unmanagedParameters.values;
    size_t count = std::min(values.size(), m_selfParameters.size());
    for (size_t i = 0; i < count; ++i)
        values[i] = m_selfParameters[i]->value();
}

// Parts.

const std::shared_ptr<Live2dCubismCorePart> Live2dCubismPartControl::dummyPart =
    std::make_shared<Live2dCubismCorePart>(nullptr, 0, 0.0f);

std::shared_ptr<Live2dCubismPartControl> Live2dCubismPartControl::create(std::shared_ptr<rigmesh::CoreModel> modelCore) {
    return std::make_shared<Live2dCubismPartControl>(std::move(modelCore));
}

Live2dCubismPartControl::Live2dCubismPartControl(std::shared_ptr<rigmesh::CoreModel> modelCore) : m_core(std::move(modelCore)) {
    if (m_core)
        m_unmanagedParts = m_core->parts();
    initialStatus();
}

Live2dCubismPartControl::~Live2dCubismPartControl() { detach(); }

// Parts follow the same rule as parameters: they can be held outside the control, so their back
// pointers are cleared before the control goes or its list is rebuilt.
void Live2dCubismPartControl::detach() {
    for (const auto& part : m_selfParts)
        part->m_owner = nullptr;
}

void Live2dCubismPartControl::initialStatus() {
    detach();
    m_selfParts.clear();
    m_selfParts.reserve(static_cast<size_t>(m_unmanagedParts.count));
    // Each part starts with the opacity the core holds at this moment. The opacity array must have
    // at least count entries, as the index is not checked.
    for (int32_t i = 0; i < m_unmanagedParts.count; ++i)
        m_selfParts.push_back(std::make_shared<Live2dCubismCorePart>(this, i, m_unmanagedParts.opacities[static_cast<size_t>(i)]));
    m_nameMap.reset();
}

// A bad index gives the shared dummy part, built with opacity 0, so the result can be dereferenced
// directly.
const std::shared_ptr<Live2dCubismCorePart>& Live2dCubismPartControl::operator[](int32_t partIndex) const {
    return validIndex(partIndex, count()) ? m_selfParts[static_cast<size_t>(partIndex)] : dummyPart;
}

const std::shared_ptr<Live2dCubismCorePart>& Live2dCubismPartControl::operator[](std::string_view partID) const {
    return (*this)[getPartsIndex(partID)];
}

// Gives null for an unknown id, where the operators give the dummy part.
std::shared_ptr<Live2dCubismCorePart> Live2dCubismPartControl::findPart(std::string_view partsID) const {
    int32_t index = getPartsIndex(partsID);
    return index < 0 ? nullptr : m_selfParts[static_cast<size_t>(index)];
}

int32_t Live2dCubismPartControl::getPartsIndex(std::string_view partsID) const {
    tryBuildNameMap();
    auto found = m_nameMap->find(partsID);
    return found == m_nameMap->end() ? -1 : found->second;
}

// Lazy like the parameter map: initialStatus resets it and the next lookup refills it. The core
// must supply at least as many ids as there are parts.
void Live2dCubismPartControl::tryBuildNameMap() const {
    if (!m_nameMap)
        m_nameMap = buildNameMap(m_unmanagedParts.ids.first(m_selfParts.size()));
}

void Live2dCubismPartControl::read() {
    size_t count = std::min(m_unmanagedParts.opacities.size(), m_selfParts.size());
    for (size_t i = 0; i < count; ++i)
        m_selfParts[i]->setOpacity(m_unmanagedParts.opacities[i]);
}

// Pushes the opacities set on the part objects into the core's own array, where the next core
// update can use them.
void Live2dCubismPartControl::write() {
    size_t count = std::min(m_unmanagedParts.opacities.size(), m_selfParts.size());
    for (size_t i = 0; i < count; ++i)
        m_unmanagedParts.opacities[i] = m_selfParts[i]->opacity();
}

// Drawables.

std::shared_ptr<Live2dCubismDrawableControl> Live2dCubismDrawableControl::create(std::shared_ptr<rigmesh::CoreModel> modelCore) {
    return std::make_shared<Live2dCubismDrawableControl>(std::move(modelCore));
}

Live2dCubismDrawableControl::Live2dCubismDrawableControl(std::shared_ptr<rigmesh::CoreModel> modelCore)
    : m_core(std::move(modelCore)) {
    if (m_core)
        m_unmanagedDrawables = m_core->drawables();
    initialStatus();
}

Live2dCubismDrawableControl::~Live2dCubismDrawableControl() { detach(); }

void Live2dCubismDrawableControl::detach() {
    for (const auto& drawable : m_selfDrawables)
        drawable->m_owner = nullptr;
}

// A drawable gets no more than its owner and index. Its getters read the core's arrays on each
// call, so drawables need no read or write step in the frame.
void Live2dCubismDrawableControl::initialStatus() {
    detach();
    m_selfDrawables.clear();
    m_selfDrawables.reserve(static_cast<size_t>(m_unmanagedDrawables.count));
    for (int32_t i = 0; i < m_unmanagedDrawables.count; ++i)
        m_selfDrawables.push_back(std::make_shared<Live2dCubismCoreDrawable>(this, i));
}

// There is no dummy drawable: an index out of range gives null, and callers must check for it.
std::shared_ptr<Live2dCubismCoreDrawable> Live2dCubismDrawableControl::at(int32_t index) const {
    return validIndex(index, count()) ? m_selfDrawables[static_cast<size_t>(index)] : nullptr;
}

// This getter and those below share one pattern: a detached drawable, or one beyond the end of the
// array, gives an empty or zero value instead of failing.
std::string Live2dCubismCoreDrawable::id() const {
    return m_owner ? elementOr(m_owner->unmanagedDrawables().ids, m_index, std::string()) : std::string();
}
int32_t Live2dCubismCoreDrawable::textureIndex() const {
    return m_owner ? elementOr(m_owner->unmanagedDrawables().textureIndices, m_index, 0) : 0;
}
int32_t Live2dCubismCoreDrawable::renderOrder() const {
    return m_owner ? elementOr(m_owner->unmanagedDrawables().renderOrders, m_index, 0) : 0;
}
float Live2dCubismCoreDrawable::opacity() const {
    return m_owner ? elementOr(m_owner->unmanagedDrawables().opacities, m_index, 0.0f) : 0.0f;
}
// The owner is tested first, so a detached drawable counts as unmasked.
bool Live2dCubismCoreDrawable::isMasked() const {
    return m_owner && elementOr(m_owner->unmanagedDrawables().maskCounts, m_index, 0) > 0;
}
// With no owner the flags are 0, so the four bit tests below all answer false.
uint8_t Live2dCubismCoreDrawable::constantFlags() const {
    return m_owner ? elementOr(m_owner->unmanagedDrawables().constantFlags, m_index, uint8_t{0}) : uint8_t{0};
}
bool Live2dCubismCoreDrawable::isInverted() const { return (constantFlags() & rigmesh::IsInvertedMask) != 0; }
bool Live2dCubismCoreDrawable::isBlendAdditive() const { return (constantFlags() & rigmesh::BlendAdditive) != 0; }
bool Live2dCubismCoreDrawable::isMultiplyBlend() const { return (constantFlags() & rigmesh::BlendMultiplicative) != 0; }
bool Live2dCubismCoreDrawable::isDoubleSided() const { return (constantFlags() & rigmesh::DoubleSided) != 0; }

// Resolves the core's mask indices into drawable objects of the same control, in the core's order
// and with repeats kept.
std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> Live2dCubismCoreDrawable::caculateMasks() const {
    std::vector<std::shared_ptr<Live2dCubismCoreDrawable>> masks;
    if (!m_owner)
        return masks;
    const rigmesh::DrawableArrays& core = m_owner->unmanagedDrawables();
    if (!validIndex(m_index, static_cast<int32_t>(core.masks.size())))
        return masks;
    // at() gives null for an index naming no drawable, and that null is stored too. The list keeps
    // the core's length, so users must check each entry.
    for (int32_t index : core.masks[static_cast<size_t>(m_index)])
        masks.push_back(m_owner->at(index));
    return masks;
}

// Turns the core's flat x, y list into points with z set to 0, as a fresh copy on each call. A
// detached drawable gives an empty list.
std::vector<engine::Vector3> Live2dCubismCoreDrawable::caculateVertexPositions() const {
    std::vector<engine::Vector3> positions;
    if (!m_owner || !validIndex(m_index, static_cast<int32_t>(m_owner->unmanagedDrawables().vertexPositions.size())))
        return positions;
    std::span<const float> xy = m_owner->unmanagedDrawables().vertexPositions[static_cast<size_t>(m_index)];
    positions.reserve(xy.size() / 2);
    // Testing i + 1 guards the second read and drops an unpaired last float: 5 floats give the
    // pairs 0-1 and 2-3, and i = 4 stops the loop. Writing it as size() - 1 would wrap around on
    // an empty span.
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        positions.emplace_back(xy[i], xy[i + 1], 0.0f);
    return positions;
}

// Uses the same pairing as the positions, so entry n here belongs to vertex n there as long as the
// core's two arrays have equal length.
std::vector<engine::Vector2> Live2dCubismCoreDrawable::caculateVertexUvs() const {
    std::vector<engine::Vector2> uvs;
    if (!m_owner || !validIndex(m_index, static_cast<int32_t>(m_owner->unmanagedDrawables().vertexUvs.size())))
        return uvs;
    std::span<const float> uv = m_owner->unmanagedDrawables().vertexUvs[static_cast<size_t>(m_index)];
    uvs.reserve(uv.size() / 2);
    for (size_t i = 0; i + 1 < uv.size(); i += 2)
        uvs.emplace_back(uv[i], uv[i + 1]);
    return uvs;
}

std::vector<int32_t> Live2dCubismCoreDrawable::caculateIndices() const {
    if (!m_owner || !validIndex(m_index, static_cast<int32_t>(m_owner->unmanagedDrawables().indices.size())))
        return {};
    std::span<const uint16_t> indices = m_owner->unmanagedDrawables().indices[static_cast<size_t>(m_index)];
    // The 16-bit indices are unsigned, so widening keeps their value: 65535 stays 65535 and does
    // not turn negative.
    return std::vector<int32_t>(indices.begin(), indices.end());
}

// The model.

Live2dCubismModel::Live2dCubismModel() : m_lock(std::make_shared<Lock>()) {}

Live2dCubismModel::~Live2dCubismModel() { release(); }

// The controler is set up with bindSelfToControler as its callback, and that callback stores the
// controler and loads the core. Success is therefore judged from the model's own members
// afterwards; if either is absent the caller gets null, not a half-loaded model.
std::shared_ptr<Live2dCubismModel> Live2dCubismModel::loadModel(std::shared_ptr<CubismDataAsset> dataAsset,
                                                                const engine::Matrix4x4& meshMartix, bool scaleByPixelsPerUnit) {
    auto model = std::make_shared<Live2dCubismModel>();
    Live2dCubismControler::initialForModel(model, std::move(dataAsset), bindSelfToControler, meshMartix, scaleByPixelsPerUnit);
    if (!model->m_controler || !model->m_unmanagedModel)
        return nullptr;
    return model;
}

// The first controler bound stays: binding the same one again is accepted, a different one is
// refused. The controler is stored before the core is tried, because tryUpdateCore reaches the
// asset through it. A false result can thus leave a controler bound without a core.
bool Live2dCubismModel::bindSelfToControler(const std::shared_ptr<Live2dCubismModel>& model,
                                            const std::shared_ptr<Live2dCubismControler>& controler) {
    if (!model || !controler)
        return false;
    if (!model->m_controler)
        model->m_controler = controler;
    else if (model->m_controler != controler)
        return false;
    return model->tryUpdateCore();
}

std::shared_ptr<CubismDataAsset> Live2dCubismModel::dataAsset() const {
    return m_controler ? m_controler->dataAsset() : nullptr;
}

// Reloads the core when the asset's bytes differ from those last used; otherwise it just reports
// whether a core exists. A failed load is not tried again while the bytes stay the same.
bool Live2dCubismModel::tryUpdateCore() {
    std::shared_ptr<CubismDataAsset> asset = dataAsset();
    rigmesh::ByteArray bytes = asset ? asset->mocBuff() : nullptr;
    if (bytes != m_modelData) {
        // The new bytes must be stored before ensure, which loads from this member. release must
        // also come first, since ensure returns early while an old core exists and ensuredMoc
        // reuses model data it still holds.
        m_modelData = std::move(bytes);
        release();
        ensure();
    }
    return m_unmanagedModel != nullptr;
}

// Loads the model data once and hands back the held copy on later calls, until release disposes of
// it. Bytes that cannot be loaded leave nothing held and give null.
std::shared_ptr<rigmesh::ModelData> Live2dCubismModel::ensuredMoc() {
    if (!m_unmanagedMoc.source()) {
        std::shared_ptr<rigmesh::ModelData> data = rigmesh::ModelData::fromBytes(m_modelData);
        if (!data)
            return nullptr;
        // The data is wrapped together with its own clean-up step, so the holder can release the
        // content without this class calling it directly.
        auto holder = SystemUtility::createRetainable(std::move(data), [](std::shared_ptr<rigmesh::ModelData>& content) {
            content->release();
        });
        m_unmanagedMoc = SystemUtility::retained(holder);
    }
    return m_unmanagedMoc.content();
}

// Builds core, controls and canvas information together, or returns the existing core. The members
// are set after the last check has passed, so a failure leaves no core and no controls, though
// model data already loaded stays held until release.
std::shared_ptr<rigmesh::CoreModel> Live2dCubismModel::ensure() {
    if (m_unmanagedModel)
        return m_unmanagedModel;
    std::shared_ptr<rigmesh::ModelData> moc = ensuredMoc();
    if (!moc || !moc->isUsable())
        return nullptr;
    std::shared_ptr<rigmesh::CoreModel> core = rigmesh::CoreModel::fromModelData(moc);
    if (!core)
        return nullptr;
    std::optional<rigmesh::CanvasInformation> canvas = core->canvasInformation();
    if (!canvas) {
        // No member holds this core yet, so releaseModel could not reach it; it has to be released
        // here.
        core->release();
        return nullptr;
    }
    m_unmanagedModel = core;
    m_parameters = Live2dCubismParameterControl::create(core);
    m_parts = Live2dCubismPartControl::create(core);
    m_drawables = Live2dCubismDrawableControl::create(core);
    m_canvasInformation = canvas;
    return m_unmanagedModel;
}

// Detaches explicitly instead of relying on the destructors: someone else may share a control, and
// then reset alone would not end it or clear its objects' owner pointers.
void Live2dCubismModel::dropControls() {
    if (m_parameters)
        m_parameters->detach();
    if (m_parts)
        m_parts->detach();
    if (m_drawables)
        m_drawables->detach();
    m_parameters.reset();
    m_parts.reset();
    m_drawables.reset();
    m_canvasInformation.reset();
}

void Live2dCubismModel::releaseModel() {
    // Moving the pointer out leaves the member null before the core is released, so a second call
    // finds nothing to release.
    if (std::shared_ptr<rigmesh::CoreModel> core = std::move(m_unmanagedModel))
        core->release();
    dropControls();
}

// The core was created from the model data, so it is released before that data is disposed of.
void Live2dCubismModel::release() {
    releaseModel();
    m_unmanagedMoc.dispose();
}

// Frame step and copies.

void Live2dCubismModel::update(const Step& beforeSave, const Step& afterSaved) {
    if (!m_unmanagedModel)
        return;
    // A step may drop the last outside hold on this model; it stays alive until the step ends.
    std::shared_ptr<Live2dCubismModel> keepAlive = weak_from_this().lock();
    // The local copy keeps the same controler for the whole frame, even if a step changes the
    // member.
    std::shared_ptr<Live2dCubismControler> controler = m_controler;
    // Runs before the save, so parameter changes made here carry over to later frames.
    if (controler)
        controler->updateCommanded();
    if (beforeSave)
        beforeSave();
    saveParam();
    if (afterSaved)
        afterSaved();
    // Runs after the save, so parameter changes made here reach the core in this frame and are
    // then undone by loadParam. Part opacities are not in the store and keep what they are given.
    if (controler)
        controler->updateDynamic();
    writeToModel();
    updateModel();
    readFromModel();
    loadParam();
}

void Live2dCubismModel::saveParam() {
    if (m_unmanagedModel && m_parameters)
        m_parameters->saveToStore();
}

void Live2dCubismModel::loadParam() {
    if (m_unmanagedModel && m_parameters)
        m_parameters->loadFromStore();
}

// Must run before the core's update, or that update would work with the previous frame's
// parameters and opacities.
void Live2dCubismModel::writeToModel() {
    if (!m_unmanagedModel)
        return;
    if (m_parameters)
        m_parameters->write();
    if (m_parts)
        m_parts->write();
}

void Live2dCubismModel::updateModel() {
    // The controler is given a raw pointer below; this local hold keeps the core object alive
    // during that call even if the member is reset.
    std::shared_ptr<rigmesh::CoreModel> core = m_unmanagedModel;
    if (!core)
        return;
    core->update();
    // Notified after the core's update, so the controler sees this frame's drawable data.
    if (std::shared_ptr<Live2dCubismControler> controler = m_controler)
        controler->onModelUpdated(core.get());
}

// Reads back parameters but not parts, so the part objects keep the opacities last set on them.
void Live2dCubismModel::readFromModel() {
    if (m_unmanagedModel && m_parameters)
        m_parameters->read();
}

// Parameters and parts by index and id.

int32_t Live2dCubismModel::getParamIndex(std::string_view paramID) const {
    return m_parameters ? m_parameters->getParameterIndex(paramID) : -1;
}

// An invalid index, or a model without controls, reads the dummy's value, so no error is reported.
float Live2dCubismModel::getParamFloat(int32_t paramIndex) const {
    return m_parameters ? (*m_parameters)[paramIndex]->value() : Live2dCubismParameterControl::dummyParameter->value();
}

float Live2dCubismModel::getParamFloat(std::string_view paramID) const { return getParamFloat(getParamIndex(paramID)); }

void Live2dCubismModel::setParamFloat(int32_t paramIndex, float value, float weight) {
    if (!m_parameters)
        return;
    // Weight 1 stores the value as given. Other weights blend it with the current one: current 10,
    // value 20 and weight 0.25 give 5 + 7.5 = 12.5. The weight is not limited to 0..1 here.
    const std::shared_ptr<Live2dCubismCoreParameter>& parameter = (*m_parameters)[paramIndex];
    if (weight != 1.0f)
        value = value * weight + (1.0f - weight) * parameter->value();
    parameter->setValue(value);
}

void Live2dCubismModel::setParamFloat(std::string_view paramID, float value, float weight) {
    setParamFloat(getParamIndex(paramID), value, weight);
}

// The sum is the blend target, so in effect value times weight is added: current 10, value 4 and
// weight 0.5 aim at 14 and give 12. Looking the index up once serves both the read and the write.
void Live2dCubismModel::addToParamFloat(std::string_view paramID, float value, float weight) {
    int32_t index = getParamIndex(paramID);
    setParamFloat(index, getParamFloat(index) + value, weight);
}

// The weight fades the factor towards 1: current 10, mult 3 and weight 0.5 aim at 30 and give 15 +
// 5 = 20.
void Live2dCubismModel::multParamFloat(std::string_view paramID, float mult, float weight) {
    int32_t index = getParamIndex(paramID);
    setParamFloat(index, getParamFloat(index) * mult, weight);
}

int32_t Live2dCubismModel::getPartsDataIndex(std::string_view partsID) const {
    return m_parts ? m_parts->getPartsIndex(partsID) : -1;
}

float Live2dCubismModel::getPartsOpacity(int32_t partsIndex) const {
    return m_parts ? (*m_parts)[partsIndex]->opacity() : Live2dCubismPartControl::dummyPart->opacity();
}

float Live2dCubismModel::getPartsOpacity(std::string_view partsID) const { return getPartsOpacity(getPartsDataIndex(partsID)); }

// Sets the part object without blending; the core receives the opacity at the next writeToModel.
// An invalid index lands on the dummy part.
void Live2dCubismModel::setPartsOpacity(int32_t partsIndex, float opacity) {
    if (m_parts)
        (*m_parts)[partsIndex]->setOpacity(opacity);
}

void Live2dCubismModel::setPartsOpacity(std::string_view partsID, float opacity) {
    setPartsOpacity(getPartsDataIndex(partsID), opacity);
}

} // namespace l2dfixed
