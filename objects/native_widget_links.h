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
#include <optional>
#include <type_traits>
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

// The typed sides of a function link over a value of type T, whatever its component class: the
// same calls as its boxed fetcher and putter (a destroyed component throws the same
// engine::MissingObjectError), with the value passed as it is.
template <class T>
class TypedFunctionSides {
public:
    virtual ~TypedFunctionSides() = default;
    virtual bool canTakeTyped() const = 0;
    virtual bool canModifyTyped() const = 0;
    virtual T takeTyped() const = 0;
    virtual void modifyTyped(T value) const = 0;
};

// The linker of a function link: the sides of a fixed putter and a fixed fetcher over the setter
// and the getter. Its related type is the value type. Made by LinkFunction it also has typed sides
// over the same component, setter and getter, which directCopyTo uses between two such linkers of
// one value type.
template <class C, class T>
class FunctionLinkConverter final : public ObjectValueLinker::CustomizedLinker, public TypedFunctionSides<T> {
public:
    using Modifier = std::function<void(C*, T)>;
    using Taker = std::function<T(C*)>;
    // The getter as a plain function over its own state (context) and the component (as void*, so
    // that a float copy can hand it out as it is).
    struct Reader {
        std::shared_ptr<const void> context;
        T (*read)(const void* context, void* component) = nullptr;
    };
    // A reader over any callable taking the component.
    template <class Get>
        requires std::is_invocable_r_v<T, const Get&, C*>
    static Reader readerOf(Get getter) {
        return {std::make_shared<const Get>(std::move(getter)), [](const void* context, void* component) -> T {
                    return (*static_cast<const Get*>(context))(static_cast<C*>(component));
                }};
    }

    FunctionLinkConverter(std::shared_ptr<const ObjectValueLinker::Putter> putter,
                          std::shared_ptr<const ObjectValueLinker::Fetcher> fetcher)
        : m_fetcher(std::move(fetcher)), m_putter(std::move(putter)) {}
    // Also typed: the component (boxed as the fixed argument of both sides), setter and getter
    // the sides call.
    FunctionLinkConverter(std::shared_ptr<const ObjectValueLinker::Putter> putter,
                          std::shared_ptr<const ObjectValueLinker::Fetcher> fetcher, C* component,
                          std::shared_ptr<const Modifier> setter, Reader getter)
        : m_fetcher(std::move(fetcher)), m_putter(std::move(putter)), m_component(component),
          m_componentBox(component), m_setter(m_putter ? std::move(setter) : nullptr),
          m_getter(m_fetcher ? std::move(getter) : Reader{}) {}

    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override { return m_fetcher; }
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override { return m_putter; }

    bool canTakeTyped() const override { return m_getter.read != nullptr; }
    bool canModifyTyped() const override { return m_setter != nullptr; }
    T takeTyped() const final { return m_getter.read(m_getter.context.get(), liveComponent()); }
    void modifyTyped(T value) const override { (*m_setter)(liveComponent(), value); }

    std::shared_ptr<const ObjectValueLinker::DirectCopy> directCopyTo(const ObjectValueLinker& target) const override {
        const auto* sides = dynamic_cast<const TypedFunctionSides<T>*>(&target);
        if (!canTakeTyped() || m_component.get() == nullptr || sides == nullptr || !sides->canModifyTyped())
            return nullptr;
        return std::make_shared<const Copy>(target.shared_from_this(), *this, *sides);
    }

private:
    class Copy final : public ObjectValueLinker::DirectCopy {
    public:
        Copy(std::shared_ptr<const ObjectValueLinker> targetLinker, const FunctionLinkConverter& source,
             const TypedFunctionSides<T>& target)
            : m_sourceLinker(source.shared_from_this()), m_targetLinker(std::move(targetLinker)), m_source(source),
              m_target(target) {
            if constexpr (std::is_same_v<T, float>) {
                C* component = source.m_component.get();
                m_float = {source.m_getter.read, source.m_getter.context.get(), component,
                           &engine::detail::ObjectTable::instance(), component->slot(), component->generation()};
            }
        }
        void copyIfChanged(engine::BoxedValue& last) const override {
            const T value = m_source.takeTyped();
            // A number equal to the last one is equal as a box too; anything else is compared as
            // boxes.
            if constexpr (std::is_arithmetic_v<T>)
                if (const std::optional<T> previous = last.tryAs<T>(); previous && *previous == value)
                    return;
            engine::BoxedValue boxed(value);
            if (boxed == last)
                return;
            m_target.modifyTyped(value);
            last = std::move(boxed);
        }
        const FloatSource* floatSource() const override {
            if constexpr (std::is_same_v<T, float>)
                return &m_float;
            else
                return nullptr;
        }
        void writeFloat(float value) const override {
            if constexpr (std::is_same_v<T, float>)
                m_target.modifyTyped(value);
            else
                ObjectValueLinker::DirectCopy::writeFloat(value);
        }

    private:
        std::shared_ptr<const ObjectValueLinker> m_sourceLinker, m_targetLinker;
        const FunctionLinkConverter& m_source;
        const TypedFunctionSides<T>& m_target;
        FloatSource m_float;
    };

    C* liveComponent() const {
        if (C* component = m_component.get())
            return component;
        ObjectValueLinker::requireLiveArgument(m_componentBox); // throws the calls' error
        throw engine::MissingObjectError("the argument of a value link is a destroyed object");
    }

    std::shared_ptr<const ObjectValueLinker::Fetcher> m_fetcher;
    std::shared_ptr<const ObjectValueLinker::Putter> m_putter;
    engine::WeakRef<C> m_component;
    engine::BoxedValue m_componentBox;
    std::shared_ptr<const Modifier> m_setter;
    Reader m_getter;
};

// How a property link finds its property: by default, among the instance properties (public and
// non-public) of the class.
using PropertyLookup = std::function<const engine::MemberInfo*(const engine::Type& type, std::string_view name)>;
const engine::MemberInfo* lookupInstanceProperty(const engine::Type& type, std::string_view name);

// A function link's creator: the node's C gives a new FunctionLinkConverter over setter and getter
// (any callables taking the component; the getter is called as it is, not through std::function).
// The form with find takes the component that find answers for the node (null: none).
template <class C, class T, class Find, class Get>
    requires std::is_invocable_r_v<T, const Get&, C*>
ValueLinkCreator LinkFunction(Find find, typename FunctionLinkConverter<C, T>::Modifier setter, Get getter) {
    // The callables are made once; each creator call fixes them to the component it finds.
    using Converter = FunctionLinkConverter<C, T>;
    auto set = std::make_shared<const typename Converter::Modifier>(std::move(setter));
    const typename Converter::Reader get = Converter::readerOf(std::move(getter));
    engine::Callable put([set](C* component, T value) { (*set)(component, value); });
    engine::Callable take([get](C* component) -> T { return get.read(get.context.get(), component); });
    return [find = std::move(find), put = std::move(put), take = std::move(take), set,
            get](engine::Node& node) -> std::shared_ptr<ObjectValueLinker> {
        C* component = find(node);
        if (engine::Object::isMissing(component))
            return nullptr;
        const std::array<engine::BoxedValue, 2> putArguments{engine::BoxedValue(component), engine::BoxedValue()};
        const std::array<engine::BoxedValue, 1> takeArguments{engine::BoxedValue(component)};
        auto putter = ObjectValueLinker::DelegateInvokeLinker::createFixedPutter(put, putArguments, 1);
        auto fetcher = ObjectValueLinker::DelegateInvokeLinker::createFixedFetcher(take, takeArguments);
        return std::make_shared<Converter>(putter ? putter->relatedPutter() : nullptr,
                                           fetcher ? fetcher->relatedFetcher() : nullptr, component, set, get);
    };
}

template <class C, class T, class Get>
    requires std::is_invocable_r_v<T, const Get&, C*>
ValueLinkCreator LinkFunction(typename FunctionLinkConverter<C, T>::Modifier setter, Get getter) {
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
// The linker the pattern's creator makes for the node; null without creator, for a missing node,
// or when the creator makes none (the node lacks the component).
std::shared_ptr<ObjectValueLinker> linkerOf(engine::Node* node, Config::NodeValueLinkPattern pattern);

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
    const std::shared_ptr<ObjectValueLinker> linker = linkerOf(node, pattern);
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
