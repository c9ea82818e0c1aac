/*
 * Answers read requests about scene nodes: it locates a node from a key, match mode and grope
 * pattern, then returns handles, names, transformed positions or component settings. Lookups that
 * return a StrBuff use prepareObjectLocate or exactObjectLocate and answer Zero when nothing is
 * found, while the status and component fetches use throwOrPrepareObjectLocate, which leaves by
 * exception. Methods with several outputs bind their slots to a collector, fill the bound values
 * and commit at the end. Returning a handle can change the scene, since a node without one is
 * given it on the spot.
 */
#include "entry/widgets/interface_object_fetch.h"

#include "host/interface_register_utility.h"
#include "host/native_utility.h"
#include "objects/manager_nodes.h"
#include "objects/native_widget_method.h"
#include "objects/nv_object_index.h"
#include "objects/object_binders.h"
#include "objects/objects_invoke.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/renderer.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"
#include "platform/engine/transform.h"

#include <string>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

namespace NU = NativeUtility;
namespace NWM = NativeWidgetMethod;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using engine::Node;
using engine::Vector3;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrBuff;

namespace {

// The node's handle, issued now when it has none; Zero for no node.
StrBuff handleOf(Node* node) {
    // Callers rely on this test instead of checking first: FindObjectByGrope passes its untouched
    // nullptr when nothing was found. It has to come before ensureHandleCode, which works on the
    // node itself.
    if (engine::Object::isMissing(node))
        return StrBuff::Zero;
    // The handle is a view that owns no text, so it is turned into a buffer at once and not kept.
    const std::optional<std::string_view> handle = NvObjectIndex::ensureHandleCode(node);
    return handle ? InterfaceRegisterUtility::mallocBuff(*handle) : StrBuff::Zero;
}

// The handles of the nodes as a list (Zero for none). The nodes are taken as a copy, since issuing
// a handle adds a component.
StrBuff handleListOf(const std::vector<Node*>& nodes) {
    // Owned strings, not views: each further ensureHandleCode call may change what an earlier view
    // points at, and the list is built after the loop.
    std::vector<std::string> handles;
    handles.reserve(nodes.size());
    for (Node* node : nodes) {
        // Missing nodes, and below them nodes that get no handle, are dropped without a
        // placeholder, so positions need not match the input: for A, a missing node and B, the
        // list is A, B and B sits at index 1.
        if (engine::Object::isMissing(node))
            continue;
        if (const std::optional<std::string_view> handle = NvObjectIndex::ensureHandleCode(node))
            handles.emplace_back(*handle);
    }
    return InterfaceRegisterUtility::mallocZeroTrmtBuff(std::span<const std::string>(handles));
}

} // namespace

StrBuff InterfaceObjectFetch::FindObjectByGrope(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    // Starts as nullptr because the result of the locate call is not looked at; if found is left
    // unset, handleOf answers Zero.
    Node* found = nullptr;
    exactObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern), found);
    return handleOf(found);
}

// There is no grope pattern to pass, so the node is looked up with Self. Zero covers both a node
// that was not found and a search that yields no trunk, and the caller cannot tell these apart.
StrBuff InterfaceObjectFetch::GetObjectAffiliatedTrunk(StrZeroTrmt keyStr, int32_t keyMatch) {
    Node* node = prepareObjectLocate(keyStr, matchOf(keyMatch), NodeGropePattern::Self);
    if (node == nullptr)
        return StrBuff::Zero;
    return handleOf(NvObjectIndex::serachBeAffiliatedTrunk(node, true));
}

// Looks for a named part inside one prefab instance. The key must lead to the trunk itself: a node
// without an index component, or one whose status is not Trunk, gives Zero even if it belongs to a
// prefab that has such a part.
StrBuff InterfaceObjectFetch::FindObjectInNameOfPrefab(StrZeroTrmt prefabStr, int32_t prefabMatch,
                                                       StrZeroTrmt objectName) {
    // Refused before the lookup, so an empty name can never match a part whose own name is empty.
    if (InterfaceRegisterUtility::isEmpty(objectName))
        return StrBuff::Zero;
    Node* node = prepareObjectLocate(prefabStr, matchOf(prefabMatch), NodeGropePattern::Self);
    // A node not found and a node without the component both end up as a null index, so the next
    // test handles them together; its null check must stay ahead of the status call.
    NvObjectIndex* index = node != nullptr ? node->getComponent<NvObjectIndex>() : nullptr;
    if (index == nullptr || index->tracingStatus() != NvObjectIndex::TracingStatus::Trunk)
        return StrBuff::Zero;
    const InterfaceRegisterUtility::NativeText name = InterfaceRegisterUtility::ToText(objectName);
    // The first part with an equal name wins. With two parts called Icon, the later one cannot be
    // reached through this method.
    for (Node* part : index->affiliatedChildren())
        if (part->name() == *name)
            return handleOf(part);
    return StrBuff::Zero;
}

// Zero means either that the node was not found or that it has no parent.
StrBuff InterfaceObjectFetch::GetNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    Node* node = prepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    return node != nullptr ? handleOf(node->parent()) : StrBuff::Zero;
}

StrBuff InterfaceObjectFetch::GetNodeChildren(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    Node* node = prepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    if (node != nullptr)
        return handleListOf(node->children());
    // Falling back to the scene roots needs both an empty key and the Self pattern. A key that
    // matches nothing gives Zero instead; without this test a mistyped key would return the whole
    // top level as if it were the node's children.
    if (patternOf(gropePattern) != NodeGropePattern::Self || !InterfaceRegisterUtility::isEmpty(keyStr))
        return StrBuff::Zero;
    std::vector<Node*> roots;
    // Only the active scene is walked, and host manager nodes are left out. The roots are gathered
    // first and given handles afterwards, so no component is added while the scene's own root list
    // is being read.
    for (Node* root : engine::SceneManager::activeScene().roots())
        if (!engine::Object::isMissing(root) && !isHostManagerNode(*root))
            roots.push_back(root);
    return handleListOf(roots);
}

StrBuff InterfaceObjectFetch::GetNodeComponentTypes(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    Node* node = prepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    if (node == nullptr)
        return StrBuff::Zero;
    std::vector<std::string_view> names;
    names.reserve(node->components().size());
    // A type is listed once for each component that has it, so two components of one type give its
    // name twice. The names are kept as views, which works because nothing in this loop adds or
    // removes components.
    for (const engine::Component* component : node->components())
        if (!engine::Object::isMissing(component))
            names.push_back(component->type().name());
    return InterfaceRegisterUtility::mallocZeroTrmtBuff(std::span<const std::string_view>(names));
}

// This read can also leave a mark: if the camera's node has no handle yet, handleOf issues one.
StrBuff InterfaceObjectFetch::FetchMainCamera() {
    engine::Camera* camera = engine::Camera::main();
    return camera != nullptr ? handleOf(&camera->node()) : StrBuff::Zero;
}

NativeBool InterfaceObjectFetch::FetchNodeBaseStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     TypeRef<StrBuff> objectNameOut,
                                                     TypeRef<NativeBool> isSelfActiveOut,
                                                     TypeRef<NativeBool> isSelfAndParentsActiveOut,
                                                     TypeRef<int32_t> siblingIndexOut, TypeRef<NativeBool> isStaticOut,
                                                     TypeRef<int32_t> layerOut, TypeRef<StrBuff> tagOut) {
    Node& node = throwOrPrepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    NU::ValueRefBindCollector collector;
    auto name = NU::src(collector, objectNameOut);
    auto activeSelf = NU::solo(collector, isSelfActiveOut);
    auto activeInHierarchy = NU::solo(collector, isSelfAndParentsActiveOut);
    auto siblingIndex = NU::solo(collector, siblingIndexOut);
    auto isStatic = NU::solo(collector, isStaticOut);
    auto layer = NU::solo(collector, layerOut);
    auto tag = NU::src(collector, tagOut);
    // Plain bools stand in because fetchWidgetBaseStatus fills these two by reference as bool,
    // while the slots hold NativeBool; they are copied over once the call has succeeded.
    bool self = false, staticFlag = false;
    // Returning here skips the commit, so values already placed in the bound name, layer or tag
    // are not published.
    if (!NWM::fetchWidgetBaseStatus(&node, name.binded, self, staticFlag, layer.binded, tag.binded))
        return false;
    activeSelf.binded = self;
    isStatic.binded = staticFlag;
    activeInHierarchy.binded = node.activeInHierarchy();
    siblingIndex.binded = node.siblingIndex();
    collector.commitAllRegistered();
    return true;
}

// Takes the point from the node's space to world space, then into the reference's space. A node
// that is not found is no failure: without the first, the point counts as a world position;
// without the second, the result stays in world space; without both, the point comes back as
// given. With unrotated, unscaled nodes at world x 5 and x 2, local x 1 becomes 6 and then 4.
NativeBool InterfaceObjectFetch::FetchNodePositionTransformed(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, FloatVector3D localPosition,
                                                              StrZeroTrmt referkeyStr, int32_t referkeyMatch,
                                                              int32_t referGropePattern,
                                                              TypeRef<FloatVector3D> positionOut) {
    Node* node = prepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    Node* refer = prepareObjectLocate(referkeyStr, matchOf(referkeyMatch), patternOf(referGropePattern));
    NU::ValueRefBindCollector collector;
    auto position = NU::solo(collector, positionOut);
    const Vector3 point = localPosition.toVector3();
    Vector3 result = point;
    // The origin of a node seen from its direct parent is just its local position, so reading that
    // avoids the rounding of a trip through world space. The squared length is compared with a
    // squared limit, so a tiny offset below it is treated as zero and dropped.
    if (node != nullptr && refer != nullptr && node->parent() == refer &&
        point.sqrMagnitude() < NWM::kVectorEqualSqr)
        result = node->transform().localPosition();
    else {
        if (node != nullptr)
            result = node->transform().transformPoint(result);
        if (refer != nullptr)
            result = refer->transform().inverseTransformPoint(result);
    }
    position.binded = FloatVector3D::from(result);
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceObjectFetch::FetchSpriteRendererGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetSpriteOut,
    TypeRef<uint32_t> color32Out, TypeRef<int32_t> orderInLayerOut, TypeRef<NativeBool> isFlipXOut,
    TypeRef<NativeBool> isFlipYOut, TypeRef<int32_t> drawModeOut, TypeRef<FloatPoint2D> modeSizeOut,
    TypeRef<int32_t> tileModeOut, TypeRef<float> adaptiveModeThresholdOut, TypeRef<int32_t> maskInteractionOut,
    TypeRef<int32_t> spriteSortPointOut) {
    Node& node = throwOrPrepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    const engine::SpriteRenderer* renderer = node.getComponent<engine::SpriteRenderer>();
    // A node without the component gives false, whereas a node not found has already left by
    // exception; in both cases no slot has been bound yet.
    if (renderer == nullptr)
        return false;
    NU::ValueRefBindCollector collector;
    auto sprite = NU::asset<engine::Sprite>(collector, assetSpriteOut);
    auto color = NU::color(collector, color32Out);
    auto orderInLayer = NU::solo(collector, orderInLayerOut);
    auto flipX = NU::solo(collector, isFlipXOut);
    auto flipY = NU::solo(collector, isFlipYOut);
    // Enum settings go through bind with their engine type because the caller's slot is an
    // int32_t; sprite and colour have binders of their own for the same reason.
    auto drawMode = NU::bind<engine::SpriteDrawMode>(collector, drawModeOut);
    auto modeSize = NU::solo(collector, modeSizeOut);
    auto tileMode = NU::bind<engine::SpriteTileMode>(collector, tileModeOut);
    auto threshold = NU::solo(collector, adaptiveModeThresholdOut);
    auto maskInteraction = NU::bind<engine::SpriteMaskInteraction>(collector, maskInteractionOut);
    auto sortPoint = NU::bind<engine::SpriteSortPoint>(collector, spriteSortPointOut);
    sprite.binded = renderer->sprite();
    color.binded = renderer->color();
    orderInLayer.binded = renderer->sortingOrder();
    flipX.binded = renderer->flipX();
    flipY.binded = renderer->flipY();
    drawMode.binded = renderer->drawMode();
    modeSize.binded = FloatPoint2D::from(renderer->size());
    tileMode.binded = renderer->tileMode();
    threshold.binded = renderer->adaptiveModeThreshold();
    maskInteraction.binded = renderer->maskInteraction();
    sortPoint.binded = renderer->spriteSortPoint();
    collector.commitAllRegistered();
    return true;
}

// Works like the sprite fetch above. A further setting needs a slot parameter, a binding and an
// assignment before the commit; a binding without its assignment would still be committed, and the
// caller would be told true.
NativeBool InterfaceObjectFetch::FetchAudioSourceGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetAudioOut,
    TypeRef<float> timePositionOut, TypeRef<NativeBool> isMuteOut, TypeRef<NativeBool> bypassEffectsOut,
    TypeRef<NativeBool> isLoopOut, TypeRef<float> volumeOut, TypeRef<float> pitchOut,
    TypeRef<StrBuff> assetMixerGroupOut, TypeRef<float> spatialBlendOut, TypeRef<float> dopplerLevelOut,
    TypeRef<float> spreadOut, TypeRef<int32_t> rolloffModeOut, TypeRef<float> minDistanceOut,
    TypeRef<float> maxDistanceOut, TypeRef<int32_t> priorityOut) {
    Node& node = throwOrPrepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
    const engine::AudioSource* source = node.getComponent<engine::AudioSource>();
    if (source == nullptr)
        return false;
    NU::ValueRefBindCollector collector;
    auto clip = NU::asset<engine::AudioClip>(collector, assetAudioOut);
    auto time = NU::solo(collector, timePositionOut);
    auto mute = NU::solo(collector, isMuteOut);
    auto bypass = NU::solo(collector, bypassEffectsOut);
    auto loop = NU::solo(collector, isLoopOut);
    auto volume = NU::solo(collector, volumeOut);
    auto pitch = NU::solo(collector, pitchOut);
    auto mixerGroup = NU::asset<engine::AudioMixerGroup>(collector, assetMixerGroupOut);
    auto spatialBlend = NU::solo(collector, spatialBlendOut);
    auto doppler = NU::solo(collector, dopplerLevelOut);
    auto spread = NU::solo(collector, spreadOut);
    auto rolloff = NU::bind<engine::AudioRolloffMode>(collector, rolloffModeOut);
    auto minDistance = NU::solo(collector, minDistanceOut);
    auto maxDistance = NU::solo(collector, maxDistanceOut);
    auto priority = NU::solo(collector, priorityOut);
    clip.binded = source->clip();
    time.binded = source->time();
    mute.binded = source->mute();
    bypass.binded = source->bypassEffects();
    loop.binded = source->loop();
    volume.binded = source->volume();
    pitch.binded = source->pitch();
    mixerGroup.binded = source->outputAudioMixerGroup();
    spatialBlend.binded = source->spatialBlend();
    doppler.binded = source->dopplerLevel();
    spread.binded = source->spread();
    rolloff.binded = source->rolloffMode();
    minDistance.binded = source->minDistance();
    maxDistance.binded = source->maxDistance();
    priority.binded = source->priority();
    collector.commitAllRegistered();
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
