/*
 * Maps value patterns to creators of linkers, each giving read and write access to one float of a
 * node's component. The table is filled on first use, partly from closures over typed accessors
 * and partly from properties looked up by name. Reading and writing both go through linkerOf,
 * which runs the pattern's creator on the node; the linker then supplies a fetcher or a putter.
 * Where a step yields nothing, a read ends in an empty value and a write in false.
 */
#include "objects/native_widget_links.h"

#include "components/core/mesh_eraser_for_graphic.h"
#include "components/digital_format.h"
#include "components/raw_sprite_renderer.h"
#include "host/gui_log.h"
#include "models/core/model_controller.h"
#include "host/interface_utility.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/selectable.h"
#include "platform/engine/timeline.h"
#include "platform/engine/transform.h"

namespace NativeWidgetMethod {

namespace {

using engine::Color;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using Pattern = Config::NodeValueLinkPattern;

// One colour channel (0 red, 1 green, 2 blue, 3 alpha) read and written with the others kept.
float channelOf(Color c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a; }
// Changes its own copy of the colour. The conditional yields the chosen field itself, so it can be
// assigned to; a channel other than 0, 1 or 2 means alpha. Channel 3 with 0.5 turns (1, 0, 0, 1)
// into (1, 0, 0, 0.5).
Color withChannel(Color c, int channel, float value) {
    (channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a) = value;
    return c;
}

// The channel is fixed at compile time, so that the getter is a bare read.
template <class C, int Channel>
ValueLinkCreator colourChannel() {
    // The setter reads the component's current colour at each write, so links to different
    // channels of one component do not undo each other.
    return LinkFunction<C, float>([](C* c, float v) { c->setColor(withChannel(c->color(), Channel, v)); },
                                  [](C* c) { return channelOf(c->color(), Channel); });
}

// One anchor coordinate: minimum or maximum anchor, x (0) or y (1).
ValueLinkCreator anchorCoordinate(bool maximum, int axis) {
    // Both values are captured by copy, because the lambdas stay in the table after this call has
    // returned.
    return LinkFunction<RectTransform, float>(
        [maximum, axis](RectTransform* r, float v) {
            // The anchor is read and written as a pair to keep the other axis: writing 0.25 to x
            // of (0.5, 1) gives (0.25, 1).
            Vector2 anchor = maximum ? r->anchorMax() : r->anchorMin();
            (axis == 0 ? anchor.x : anchor.y) = v;
            maximum ? r->setAnchorMax(anchor) : r->setAnchorMin(anchor);
        },
        [maximum, axis](RectTransform* r) {
            const Vector2 anchor = maximum ? r->anchorMax() : r->anchorMin();
            return axis == 0 ? anchor.x : anchor.y;
        });
}

ValueLinkCreator rectSize(RectTransform::Axis axis) {
    // Reading takes the size from the resulting rect, so it also reflects changes that stretched
    // anchors bring when the parent is resized.
    return LinkFunction<RectTransform, float>(
        [axis](RectTransform* r, float v) { r->setSizeWithCurrentAnchors(axis, v); },
        [axis](RectTransform* r) { return axis == RectTransform::Axis::Horizontal ? r->rect().width : r->rect().height; });
}

ValueLinkCreator rawImageUV(int axis) {
    return LinkFunction<engine::RawImage, float>(
        [axis](engine::RawImage* image, float v) {
            // Only the origin of the rectangle moves; its width and height go back as they were
            // read.
            Rect uv = image->uvRect();
            (axis == 0 ? uv.x : uv.y) = v;
            image->setUVRect(uv);
        },
        [axis](engine::RawImage* image) { return axis == 0 ? image->uvRect().x : image->uvRect().y; });
}

ValueLinkCreator rawSpriteUV(int axis) {
    return LinkFunction<RawSpriteRenderer, float>(
        [axis](RawSpriteRenderer* s, float v) {
            // As for the raw image, the rectangle is read anew at each write so that the other
            // axis and the size survive.
            Rect uv = s->uvRect();
            (axis == 0 ? uv.x : uv.y) = v;
            s->setUvRect(uv);
        },
        [axis](RawSpriteRenderer* s) { return axis == 0 ? s->uvRect().x : s->uvRect().y; });
}

// The node's first model host, as the component it is.
engine::Component* modelHostOf(engine::Node& node) {
    // A cross-cast from the interface to the component base. A null pointer stays null through it,
    // so a node without a model host gives null.
    return dynamic_cast<engine::Component*>(node.getComponent<IModelController>());
}
// The reference form of the cast throws std::bad_cast for a component that is no model host, so it
// must be given only what modelHostOf found.
IModelController& asModelHost(engine::Component* component) { return dynamic_cast<IModelController&>(*component); }

ValueLinkCreator modelerAlpha() {
    // The finder is passed explicitly because the linked type is plain engine::Component, which
    // does not by itself single out the model host.
    return LinkFunction<engine::Component, float>(
        modelHostOf,
        [](engine::Component* c, float v) {
            RuntimeModelImplement::ModelParameterSource& source = asModelHost(c).parameterSource();
            // Alpha is held in the expected colour of the model's parameter source, so red, green
            // and blue are carried over from there.
            source.setExpectColor(withChannel(source.expectColor(), 3, v));
        },
        [](engine::Component* c) { return asModelHost(c).parameterSource().expectColor().a; });
}

ValueLinkCreator spriteDrawSize(int axis) {
    return LinkFunction<engine::SpriteRenderer, float>(
        [axis](engine::SpriteRenderer* s, float v) {
            Vector2 size = s->size();
            (axis == 0 ? size.x : size.y) = v;
            s->setSize(size);
        },
        [axis](engine::SpriteRenderer* s) { return axis == 0 ? s->size().x : s->size().y; });
}

// The order of the additions matters when one throws: the entries already added stay in dict, and
// those after it are never reached.
void fillValueLinkDict(ValueLinkDict& dict, const PropertyLookup& lookup) {
    auto add = [&dict](Pattern pattern, ValueLinkCreator creator) { dict.emplace(pattern, std::move(creator)); };
    add(Pattern::Float_Rect_Width, rectSize(RectTransform::Axis::Horizontal));
    add(Pattern::Float_Rect_Height, rectSize(RectTransform::Axis::Vertical));
    // The four AnchorOffset patterns act on the anchors themselves: left and bottom are x and y of
    // the minimum anchor, right and top are x and y of the maximum.
    add(Pattern::Float_Rect_AnchorOffsetLeft, anchorCoordinate(false, 0));
    add(Pattern::Float_Rect_AnchorOffsetBottom, anchorCoordinate(false, 1));
    add(Pattern::Float_Rect_AnchorOffsetRight, anchorCoordinate(true, 0));
    add(Pattern::Float_Rect_AnchorOffsetTop, anchorCoordinate(true, 1));
    add(Pattern::Float_Image_FilledAmount, LinkerProperty<engine::Image, float>("fillAmount", lookup));
    add(Pattern::Float_Scrollable_CurrentValue,
        LinkFunction<engine::Selectable, float>([](engine::Selectable* s, float v) { adjustForScrollableValue(s, v); },
                                                [](engine::Selectable* s) {
                                                    // Starts at 0 so that the getter has a defined
                                                    // result even if the fetch writes nothing.
                                                    float value = 0.0f;
                                                    fetchForScrollableValue(s, value);
                                                    return value;
                                                }));
    add(Pattern::Float_ScrollRect_CurrentHorizontalValue,
        LinkerProperty<engine::ScrollRect, float>("horizontalNormalizedPosition", lookup));
    add(Pattern::Float_ScrollRect_CurrentVerticalValue,
        LinkerProperty<engine::ScrollRect, float>("verticalNormalizedPosition", lookup));
    add(Pattern::Float_LayoutElement_MinWidth, LinkerProperty<engine::LayoutElement, float>("minWidth", lookup));
    add(Pattern::Float_LayoutElement_MinHeight, LinkerProperty<engine::LayoutElement, float>("minHeight", lookup));
    add(Pattern::Float_LayoutElement_PreferWidth,
        LinkerProperty<engine::LayoutElement, float>("preferredWidth", lookup));
    add(Pattern::Float_LayoutElement_PreferHeight,
        LinkerProperty<engine::LayoutElement, float>("preferredHeight", lookup));
    add(Pattern::Float_CanvasGroup_Alpha, LinkerProperty<engine::CanvasGroup, float>("alpha", lookup));
    add(Pattern::Float_SpriteRenderer_Alpha, colourChannel<engine::SpriteRenderer, 3>());
    add(Pattern::Float_Modeler_Alpha, modelerAlpha());
    add(Pattern::Float_Graphic_Alpha, colourChannel<engine::Graphic, 3>());
    add(Pattern::Float_Graphic_Red, colourChannel<engine::Graphic, 0>());
    add(Pattern::Float_Graphic_Green, colourChannel<engine::Graphic, 1>());
    add(Pattern::Float_Graphic_Blue, colourChannel<engine::Graphic, 2>());
    add(Pattern::Float_MeshEarser_DisplayMaxBlocks,
        LinkerProperty<MeshEraserForGraphic, float>("displayMaxBlocks", lookup));
    add(Pattern::Float_SpriteRenderer_ModeWidth, spriteDrawSize(0));
    add(Pattern::Float_SpriteRenderer_ModeHeight, spriteDrawSize(1));
    add(Pattern::Float_RawSpriteRenderer_HorizontalUVOffset, rawSpriteUV(0));
    add(Pattern::Float_RawSpriteRenderer_VerticalUVOffset, rawSpriteUV(1));
    add(Pattern::Float_RawImage_HorizontalUVOffset, rawImageUV(0));
    add(Pattern::Float_RawImage_VerticalUVOffset, rawImageUV(1));
    add(Pattern::Float_Animator_Speed,
        LinkFunction<engine::Animator, float>([](engine::Animator* a, float v) { a->setSpeed(v); },
                                              [](engine::Animator* a) { return a->speed(); }));
    // The reading is narrowed to float, which holds whole numbers exactly only up to 16777216;
    // 16777217 would read as 16777216.
    add(Pattern::Float_DigitalFormater_ValueAsFloat,
        LinkFunction<DigitalCountableFormater, float>([](DigitalCountableFormater* f, float v) { f->setValue(v); },
                                                      [](DigitalCountableFormater* f) { return float(f->value()); }));
    // The time is narrowed to float on reading, so its steps grow coarser as the time gets larger.
    add(Pattern::Float_PlayableDirector_TimeAsFloat,
        LinkFunction<engine::PlayableDirector, float>([](engine::PlayableDirector* d, float v) { d->setTime(v); },
                                                      [](engine::PlayableDirector* d) { return float(d->time()); }));
    add(Pattern::Float_AudioSource_Volume, LinkerProperty<engine::AudioSource, float>("volume", lookup));
}

} // namespace

// The lookup that s_methodDict passes in; buildValueLinkDict takes it as a parameter, so the table
// can also be built with another.
const engine::MemberInfo* lookupInstanceProperty(const engine::Type& type, std::string_view name) {
    return engine::findProperty(type, name, engine::BindingFlags::AllInstance);
}

ValueLinkDict buildValueLinkDict(const PropertyLookup& lookup) {
    ValueLinkDict dict;
    // An entry with an empty creator: the pattern is in the table, yet linkerOf treats it like one
    // that is absent.
    dict.emplace(Pattern::Float_None, nullptr);
    try {
        fillValueLinkDict(dict, lookup);
    } catch (const std::exception& e) {
        std::string text = InterfaceUtility::what(e) + ":" + InterfaceUtility::stackTrace();
        GUIFatal::create(text, Color(1, 0, 0, 1));
        // The text is moved from here, so this must stay its last use.
        engine::Log::warning(std::move(text));
    }
    return dict;
}

const ValueLinkDict& s_methodDict() {
    // Built once, at the first call. A partly filled table is kept for good, since
    // buildValueLinkDict catches the exception and returns normally.
    static const ValueLinkDict dict = buildValueLinkDict(lookupInstanceProperty);
    return dict;
}

const ValueLinkCreator& valueLinkCreator(Config::NodeValueLinkPattern pattern) {
    // Static because a reference to it is returned; a local one would dangle.
    static const ValueLinkCreator none;
    const ValueLinkDict& dict = s_methodDict();
    auto found = dict.find(pattern);
    return found == dict.end() ? none : found->second;
}

std::shared_ptr<ObjectValueLinker> linkerOf(engine::Node* node, Config::NodeValueLinkPattern pattern) {
    const ValueLinkCreator& creator = valueLinkCreator(pattern);
    // Both tests come before the call: calling an empty std::function throws, and the node is
    // dereferenced for the creator.
    if (!creator || engine::Object::isMissing(node))
        return nullptr;
    return creator(*node);
}

engine::BoxedValue fetchLinkableValue(engine::Node* node, Config::NodeValueLinkPattern pattern) {
    const std::shared_ptr<ObjectValueLinker> linker = linkerOf(node, pattern);
    if (!linker)
        return {};
    auto fetcher = linker->relatedFetcher();
    // An empty box stands for nothing to read from, which the caller can tell apart from a value
    // of 0.
    return fetcher ? fetcher->seekValue() : engine::BoxedValue();
}

bool putLinkableValue(engine::Node* node, Config::NodeValueLinkPattern pattern, const engine::BoxedValue& value) {
    const std::shared_ptr<ObjectValueLinker> linker = linkerOf(node, pattern);
    if (!linker)
        return false;
    auto putter = linker->relatedPutter();
    if (!putter)
        return false;
    putter->putValue(value);
    // True means that a putter was given the value; whether the component kept it unchanged is not
    // checked, so a caller that needs to know must read it back.
    return true;
}

} // namespace NativeWidgetMethod
