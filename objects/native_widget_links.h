#pragma once

// Linkable values: single float values of a node (a size of its rectangle, an alpha, a colour
// channel, a scroll position, a playback speed, a volume) addressed by a
// Config::NodeValueLinkPattern, read, written and changed through value linkers
// (util/object_value_linker.h) on the matching component of the node.
//
// The component is the node's own first component of the pattern's kind (or of a derived kind);
// children are not searched. Each creator call makes new linkers, which hold their component as
// the engine holds objects it does not own: once the component is destroyed, a read or write
// through an earlier linker raises engine::MissingObjectError to the caller.
//
//   number  pattern                                   component         value
//   -1      Float_None                                (no creator)
//   0, 1    Float_Rect_Width, _Height                 RectTransform     size, written along the anchors
//   2-5     Float_Rect_AnchorOffsetLeft ... Top       RectTransform     one anchor coordinate
//   6       Float_Image_FilledAmount                  Image             "fillAmount"
//   7       Float_Scrollable_CurrentValue             Selectable        slider, else scrollbar, else 0
//   8, 9    Float_ScrollRect_Current...Value          ScrollRect        normalised scroll positions
//   10-13   Float_LayoutElement_Min/Prefer...         LayoutElement     sizes
//   14      Float_CanvasGroup_Alpha                   CanvasGroup       "alpha"
//   15      Float_SpriteRenderer_Alpha                SpriteRenderer    colour alpha
//   16      Float_Modeler_Alpha                       IModelController  alpha of the parameter source's
//                                                                       expected colour (a scene host: 1,
//                                                                       writes ignored)
//   17-20   Float_Graphic_Alpha, _Red, _Green, _Blue  Graphic           one colour channel
//   21      Float_MeshEarser_DisplayMaxBlocks         MeshEraserForGraphic "displayMaxBlocks"
//   22, 23  Float_SpriteRenderer_ModeWidth, _Height   SpriteRenderer    one axis of the drawing size
//   24, 25  Float_RawSpriteRenderer_...UVOffset       RawSpriteRenderer x or y of the uv rectangle
//   26, 27  Float_RawImage_...UVOffset                RawImage          x or y of the uv rectangle
//   28      Float_Animator_Speed                      Animator          playback speed
//   29      Float_DigitalFormater_ValueAsFloat        DigitalCountableFormater  value, narrowed to float
//   30      Float_PlayableDirector_TimeAsFloat        PlayableDirector  time, narrowed to float
//   31      Float_AudioSource_Volume                  AudioSource       "volume"
// Property links ("...") look their property up by name once, when the table is built.
//
// No range is checked: a NaN or infinite value is written as given. Main thread only.

#include "objects/native_widget_method.h"
#include "platform/engine/boxed_value.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "util/object_value_linker.h"
#include "util/unity_reflection_utility.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace Config {

enum class NodeValueLinkPattern : int32_t {
    Float_None = -1,
    Float_Rect_Width = 0,
    Float_Rect_Height = 1,
    Float_Rect_AnchorOffsetLeft = 2,
    Float_Rect_AnchorOffsetBottom = 3,
    Float_Rect_AnchorOffsetRight = 4,
    Float_Rect_AnchorOffsetTop = 5,
    Float_Image_FilledAmount = 6,
    Float_Scrollable_CurrentValue = 7,
    Float_ScrollRect_CurrentHorizontalValue = 8,
    Float_ScrollRect_CurrentVerticalValue = 9,
    Float_LayoutElement_MinWidth = 10,
    Float_LayoutElement_MinHeight = 11,
    Float_LayoutElement_PreferWidth = 12,
    Float_LayoutElement_PreferHeight = 13,
    Float_CanvasGroup_Alpha = 14,
    Float_SpriteRenderer_Alpha = 15,
    Float_Modeler_Alpha = 16,
    Float_Graphic_Alpha = 17,
    Float_Graphic_Red = 18,
    Float_Graphic_Green = 19,
    Float_Graphic_Blue = 20,
    Float_MeshEarser_DisplayMaxBlocks = 21,
    Float_SpriteRenderer_ModeWidth = 22,
    Float_SpriteRenderer_ModeHeight = 23,
    Float_RawSpriteRenderer_HorizontalUVOffset = 24,
    Float_RawSpriteRenderer_VerticalUVOffset = 25,
    Float_RawImage_HorizontalUVOffset = 26,
    Float_RawImage_VerticalUVOffset = 27,
    Float_Animator_Speed = 28,
    Float_DigitalFormater_ValueAsFloat = 29,
    Float_PlayableDirector_TimeAsFloat = 30,
    Float_AudioSource_Volume = 31,
};

} // namespace Config

namespace NativeWidgetMethod {

// A new linker on the node's component, or none when the node lacks it.
using ValueLinkCreator = std::function<std::shared_ptr<ObjectValueLinker>(engine::Node& node)>;
// The current value to the new one.
template <class S, class R>
using ValueModifyFunction = std::function<R(S)>;
// The table: every pattern it holds to its creator (an empty creator for Float_None).
using ValueLinkDict = std::map<Config::NodeValueLinkPattern, ValueLinkCreator>;

// The linker of a function link: the sides of a fixed putter and a fixed fetcher over the setter
// and the getter. Its related type is the value type.
template <class C, class T>
class FunctionLinkConverter final : public ObjectValueLinker::CustomizedLinker {
public:
    using Modifier = std::function<void(C*, T)>;
    using Taker = std::function<T(C*)>;

    FunctionLinkConverter(std::shared_ptr<const ObjectValueLinker::Putter> putter,
                          std::shared_ptr<const ObjectValueLinker::Fetcher> fetcher)
        : m_fetcher(std::move(fetcher)), m_putter(std::move(putter)) {}

    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override { return m_fetcher; }
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override { return m_putter; }

private:
    std::shared_ptr<const ObjectValueLinker::Fetcher> m_fetcher;
    std::shared_ptr<const ObjectValueLinker::Putter> m_putter;
};

// How a property link finds its property: by default, among the instance properties (public and
// non-public) of the class.
using PropertyLookup = std::function<const engine::MemberInfo*(const engine::Type& type, std::string_view name)>;
const engine::MemberInfo* lookupInstanceProperty(const engine::Type& type, std::string_view name);

// A function link's creator: the node's C gives a new FunctionLinkConverter over setter and getter.
// The form with find takes the component that find answers for the node (null: none).
template <class C, class T, class Find>
ValueLinkCreator LinkFunction(Find find, typename FunctionLinkConverter<C, T>::Modifier setter,
                              typename FunctionLinkConverter<C, T>::Taker getter) {
    // The callables are made once; each creator call fixes them to the component it finds.
    engine::Callable put([setter = std::move(setter)](C* component, T value) { setter(component, value); });
    engine::Callable take([getter = std::move(getter)](C* component) -> T { return getter(component); });
    return [find = std::move(find), put = std::move(put),
            take = std::move(take)](engine::Node& node) -> std::shared_ptr<ObjectValueLinker> {
        C* component = find(node);
        if (engine::Object::isMissing(component))
            return nullptr;
        const std::array<engine::BoxedValue, 2> putArguments{engine::BoxedValue(component), engine::BoxedValue()};
        const std::array<engine::BoxedValue, 1> takeArguments{engine::BoxedValue(component)};
        auto putter = ObjectValueLinker::DelegateInvokeLinker::createFixedPutter(put, putArguments, 1);
        auto fetcher = ObjectValueLinker::DelegateInvokeLinker::createFixedFetcher(take, takeArguments);
        return std::make_shared<FunctionLinkConverter<C, T>>(putter ? putter->relatedPutter() : nullptr,
                                                             fetcher ? fetcher->relatedFetcher() : nullptr);
    };
}

template <class C, class T>
ValueLinkCreator LinkFunction(typename FunctionLinkConverter<C, T>::Modifier setter,
                              typename FunctionLinkConverter<C, T>::Taker getter) {
    return LinkFunction<C, T>([](engine::Node& node) { return node.getComponent<C>(); }, std::move(setter),
                              std::move(getter));
}

// A property link's creator over C's property of that name. Raises std::runtime_error
// "Property [{name}] of '{C}': Not Found!" when C has none, and
// "Property Type [{type}] of '{C}': Is Not {T}!" when its type is neither T nor derived from it.
template <class C, class T>
ValueLinkCreator LinkerProperty(std::string_view name, const PropertyLookup& lookup = lookupInstanceProperty) {
    const engine::Type& componentType = C::staticType();
    const engine::MemberInfo* property = lookup(componentType, name);
    if (property == nullptr)
        throw std::runtime_error(fmt::format("Property [{0}] of '{1}': Not Found!", name, componentType.name()));
    if (!UnityReflectionUtility::hasKindOfType(&engine::typeOf<T>(), &property->valueType()))
        throw std::runtime_error(fmt::format("Property Type [{0}] of '{1}': Is Not {2}!", property->valueType().name(),
                                             componentType.name(), engine::typeOf<T>().name()));
    return [property](engine::Node& node) -> std::shared_ptr<ObjectValueLinker> {
        C* component = node.getComponent<C>();
        if (engine::Object::isMissing(component))
            return nullptr;
        return ObjectValueLinker::MemberInfoLinker::createFixed(engine::BoxedValue(component), property, {});
    };
}

// The table, built on first use and never changed afterwards. A failure while building it stops
// the filling: the rows before it stay, the failure's text and stack trace ("{0}:{1}") go to the
// overlay as a red fatal line and to the log as a warning.
const ValueLinkDict& s_methodDict();
// Builds a table with the given property lookup (s_methodDict uses lookupInstanceProperty).
ValueLinkDict buildValueLinkDict(const PropertyLookup& lookup);

// The pattern's creator, or an empty one for a pattern without creator or outside the table.
const ValueLinkCreator& valueLinkCreator(Config::NodeValueLinkPattern pattern);

// The value, boxed (a float), or none: no creator, no component, no readable side.
engine::BoxedValue fetchLinkableValue(engine::Node* node, Config::NodeValueLinkPattern pattern);
// False without creator, component or writable side; otherwise written, true (also when the
// putter skips a value of a type it does not take).
bool putLinkableValue(engine::Node* node, Config::NodeValueLinkPattern pattern, const engine::BoxedValue& value);
// Reads, applies function, writes: true. False without creator, component, either side, or
// when the value read cannot be held in T.
template <class T>
bool modifyLinkableValue(engine::Node* node, Config::NodeValueLinkPattern pattern,
                         const ValueModifyFunction<T, T>& function) {
    const ValueLinkCreator& creator = valueLinkCreator(pattern);
    if (!creator || engine::Object::isMissing(node))
        return false;
    std::shared_ptr<ObjectValueLinker> linker = creator(*node);
    if (!linker)
        return false;
    auto fetcher = linker->relatedFetcher();
    auto putter = linker->relatedPutter();
    if (!fetcher || !putter)
        return false;
    const engine::BoxedValue current = fetcher->seekValue();
    if (!UnityReflectionUtility::canAssignFromObject(&engine::typeOf<T>(), current))
        return false;
    putter->putValue(engine::BoxedValue(function(current.as<T>())));
    return true;
}

} // namespace NativeWidgetMethod
