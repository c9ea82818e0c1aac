// The bundle readers of the engine's own classes, and the engine's script-defined data base.
//
// Fields by class (all optional unless marked):
//   engine.Texture2D  format "png" | "jpeg" | "raw" (required); width, height (raw: required);
//                     mipmaps (true); readable (true); wrapMode 0..3 (other numbers are ignored with
//                     a warning when the texture is made); filterMode 0..2; one payload: the image
//                     file, or width x height RGBA pixels, rows bottom to top
//   engine.Sprite     texture (reference, required); rect [x, y, w, h] (required); pivot [x, y]
//                     (0.5, 0.5); pixelsPerUnit (100); meshType 0 full rect | 1 tight (1); border
//                     [left, bottom, right, top] (0); extrude 0..32 (0); all numbers finite
//   engine.Font       size >= 0; dynamic; fontNames [texts]
//   engine.Shader     passCount >= 1 (1); supported (true)
//   engine.Material   shader: a reference or a registered shader's name; renderQueue; keywords
//                     [texts]; floats {name: number}; ints {name: integer}; vectors and colors
//                     {name: [4 numbers]}; textures {name: reference}
//   engine.Node       a template: active (true); layer 0..31 (0); tag ("Untagged"); components
//                     [{"class": registered component class, "fields": {member: value}}] (an
//                     engine.RectTransform entry makes the node's transform a rectangle); children
//                     [{"name": text, and the same fields}]
//   engine.AudioClip  length: seconds >= 0
//   engine.Audio.AudioMixer       groups [texts] added after "Master"; parameters {name: number}
//                                 exposed with that mixer value
//   engine.Audio.AudioMixerGroup  mixer (reference, required): the mixer's group of the object's
//                                 name (added when the mixer has none)
//   engine.RuntimeAnimatorController  layers [{"name", "states": [{"name", "length"}]}];
//                     parameters [{"name", "type": "float" | "int" | "bool" | "trigger", "default"}]
//   engine.AnimatorOverrideController controller (reference): the controller it overrides
//   engine.Timeline.TimelineAsset duration: seconds >= 0; tracks [references]
//   track classes (derived from engine.Timeline.TrackAsset): muted; clips [{"name", "start",
//                     "duration", "asset": reference}]; markers [{"time", "signal": reference}];
//                     children [references] (child tracks)
//   clip classes (derived from engine.Playables.PlayableAsset): AudioPlayableAsset: clip
//                     (reference to an audio clip), loop
//   engine.Timeline.SignalAsset   no fields
//   classes derived from engine.ScriptableAsset: {member: value} through the reflection registry

#include "platform/engine/bundle_class.h"

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/detail/image_codec.h"
#include "platform/engine/font.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/scriptable_asset.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/timeline.h"
#include "platform/engine/timeline_track.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <iterator>
#include <map>
#include <set>

namespace engine {

// Turns the JSON fields and payload bytes of bundle objects into live engine objects, with one
// stateless reader for each engine class. In check, each reader parses the record and discards the
// result, so bad data throws before anything is made. Then make builds the object, and link fills
// in references to objects that may not have existed during make. Since a reader keeps nothing
// between these passes, make and link parse the same record again, mostly through the helper that
// check used. The readers take effect once registerEngineBundleClasses has put them in the
// registry.
ENGINE_DEFINE_TYPE(ScriptableAsset, {.fullName = "engine.ScriptableAsset", .base = &Object::staticType})

std::shared_ptr<ScriptableAsset> ScriptableAsset::createInstance(std::string_view className) {
    // Three tests must pass before create is called: the name is registered, the class derives
    // from ScriptableAsset, and it can be made. The second one is what makes the static_cast below
    // valid. A failed test gives a warning and null, not an exception, so callers must test the
    // result.
    const Type* type = Type::find(className);
    if (type == nullptr || !type->isAssignableTo(staticType()) || !type->canCreate()) {
        Log::warning(fmt::format("'{0}' names no data asset class that can be made", className));
        return nullptr;
    }
    // create hands over sole ownership. The release passes the bare pointer on to the shared
    // pointer, which deletes the object from then on.
    return std::shared_ptr<ScriptableAsset>(static_cast<ScriptableAsset*>(type->create().release()));
}

namespace {

using nlohmann::json;
namespace f = bundle_fields;

// The one way a reader rejects data. Being noreturn, it can end a branch without a return value,
// and code after a failed test may rely on that test having held.
[[noreturn]] void fail(std::string message) { throw BundleFormatError(std::move(message)); }

// Reads RGBA bytes as pixels, so that a pixel array is built in one pass (no clearing first).
class PixelReader {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Color32;
    using difference_type = std::ptrdiff_t;
    using pointer = const Color32*;
    using reference = Color32;

    // Must point at the first byte of a pixel. Each step moves 4 bytes, so the reader stays on
    // pixel borders as long as it started on one.
    explicit PixelReader(const uint8_t* at) : m_at(at) {}
    // Builds the pixel from four bytes and returns it by value, which is why the reference type
    // above is a plain Color32. No Color32 object exists in the byte buffer to refer to.
    Color32 operator*() const { return {m_at[0], m_at[1], m_at[2], m_at[3]}; }
    Color32 operator[](difference_type n) const { return *(*this + n); }
    PixelReader& operator++() { m_at += 4; return *this; }
    PixelReader operator++(int) { PixelReader old = *this; ++*this; return old; }
    PixelReader& operator--() { m_at -= 4; return *this; }
    PixelReader operator--(int) { PixelReader old = *this; --*this; return old; }
    PixelReader& operator+=(difference_type n) { m_at += 4 * n; return *this; }
    PixelReader& operator-=(difference_type n) { m_at -= 4 * n; return *this; }
    // The reader is taken by value, so += changes a copy and the caller's reader stays where it
    // was.
    friend PixelReader operator+(PixelReader a, difference_type n) { return a += n; }
    // The whole random-access set, though the pixel array's constructor uses only some of it.
    [[maybe_unused]] friend PixelReader operator+(difference_type n, PixelReader a) { return a += n; }
    [[maybe_unused]] friend PixelReader operator-(PixelReader a, difference_type n) { return a -= n; }
    // Counts pixels, not bytes: readers 16 bytes apart are 4 pixels apart. The vector constructor
    // takes this difference as its element count and allocates once. Both readers must come from
    // the same buffer.
    friend difference_type operator-(PixelReader a, PixelReader b) { return (a.m_at - b.m_at) / 4; }
    [[maybe_unused]] friend auto operator<=>(PixelReader a, PixelReader b) = default;

private:
    // Borrowed from the payload span, so a reader must not outlive those bytes.
    const uint8_t* m_at;
};

// Must run before code indexes object.payloads, as it is what proves that the entry exists.
void expectPayloads(const BundleObjectRecord& object, size_t count) {
    if (object.payloads.size() != count)
        fail(fmt::format("expects {0} payload range(s), has {1}", count, object.payloads.size()));
}

// Texture2D.

struct TextureSettings {
    std::string format;
    // Width and height are read for raw data and stay 0 for png and jpeg, where the image file
    // carries its own size.
    int64_t width = 0;
    int64_t height = 0;
    bool mipmaps = true;
    bool readable = true;
    int64_t wrapMode = 0;
    int64_t filterMode = 1;
};

// Parses and checks the texture record for both check and make, so the two cannot disagree on what
// is valid. Defaults apply to missing fields; a missing format does not match any of the three
// names and fails.
TextureSettings textureSettings(const BundleObjectRecord& object) {
    const json& fields = object.fields;
    TextureSettings s;
    s.format = f::text(fields, "format");
    if (s.format != "png" && s.format != "jpeg" && s.format != "raw")
        fail(fmt::format("field 'format' is \"{0}\", not \"png\", \"jpeg\" or \"raw\"", s.format));
    s.mipmaps = f::flag(fields, "mipmaps", true);
    s.readable = f::flag(fields, "readable", true);
    // Takes the full 32-bit range, unlike filterMode, so an unknown wrap number does not reject
    // the bundle. The range still keeps the later cast to int from losing bits.
    s.wrapMode = f::integer(fields, "wrapMode", 0, INT32_MIN, INT32_MAX);
    s.filterMode = f::integer(fields, "filterMode", 1, 0, 2);
    expectPayloads(object, 1);
    if (s.format == "raw") {
        // The fallback -1 lies outside the range allowed for a stored value, so a missing width or
        // height reaches the size test below as a number that no bundle can state itself.
        s.width = f::integer(fields, "width", -1, 0, INT32_MAX);
        s.height = f::integer(fields, "height", -1, 0, INT32_MAX);
        // This test has to come before the product below: it bounds width and height, which alone
        // may each be as large as INT32_MAX.
        if (!imageSizeFits(s.width, s.height))
            fail(fmt::format("raw size {0} x {1} is outside the image budget", s.width, s.height));
        // The length must match exactly, neither shorter nor longer. A 2 x 3 image needs 2 * 3 * 4
        // = 24 bytes. This also guarantees a whole number of pixels for the PixelReader pair in
        // make.
        if (object.payloads[0].length != static_cast<uint64_t>(s.width * s.height * 4))
            fail(fmt::format("raw payload of {0} bytes is not {1} x {2} x 4", object.payloads[0].length, s.width,
                             s.height));
    }
    return s;
}

// Needs no link pass, since a texture refers to no other object. Decoding a png or jpeg happens in
// make, so a damaged image file passes check and fails there.
class TextureReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { textureSettings(object); }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker& linker) const override {
        const TextureSettings s = textureSettings(object);
        std::span<const uint8_t> bytes = linker.payload(object, 0);
        // Starts empty, because both branches below replace the size and the pixels: raw data by
        // adoptPixels, an image file by loadImage.
        auto texture = Texture2D::create(0, 0, TextureFormat::RGBA32, s.mipmaps);
        if (s.format == "raw") {
            // The end reader sits at the end of the payload, so 24 bytes give 6 pixels. The vector
            // is then moved into the texture, which avoids a second copy of the image.
            std::vector<Color32> pixels(PixelReader(bytes.data()), PixelReader(bytes.data() + bytes.size()));
            texture->adoptPixels(static_cast<int>(s.width), static_cast<int>(s.height), std::move(pixels));
            texture->setReadable(s.readable);
        } else if (!texture->loadImage(bytes, !s.readable)) {
            fail(fmt::format("the {0} image of '{1}' cannot be decoded", s.format, object.name));
        }
        texture->setName(object.name);
        // The number is passed on unfiltered, whereas the filter mode below can be cast straight
        // to its enum because textureSettings has limited it to 0..2.
        texture->setWrapModeNumber(static_cast<int>(s.wrapMode));
        texture->setFilterMode(static_cast<FilterMode>(s.filterMode));
        return texture;
    }
};

// Sprite.

struct SpriteSettings {
    // Points into the record's JSON, so the settings must not outlive the record. It is not null
    // once spriteSettings has returned.
    const json* texture = nullptr;
    Vector4 rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    int64_t meshType = 1;
    Vector4 border;
    int64_t extrude = 0;
};

// Shared by check and make. The texture is tested for the shape of its reference only; whether it
// names a loaded texture is found out in make.
SpriteSettings spriteSettings(const BundleObjectRecord& object) {
    const json& fields = object.fields;
    SpriteSettings s;
    s.texture = f::reference(fields, "texture");
    if (s.texture == nullptr)
        fail("field 'texture' is missing");
    // Asked for separately, because vector4 would quietly give its default for a missing field and
    // the sprite would get an empty rectangle.
    if (f::find(fields, "rect") == nullptr)
        fail("field 'rect' is missing");
    s.rect = f::vector4(fields, "rect", {});
    s.pivot = f::vector2(fields, "pivot", s.pivot);
    s.pixelsPerUnit = f::number(fields, "pixelsPerUnit", s.pixelsPerUnit);
    s.meshType = f::integer(fields, "meshType", 1, 0, 1);
    s.border = f::vector4(fields, "border", Vector4::zero());
    s.extrude = f::integer(fields, "extrude", 0, 0, 32);
    return s;
}

// Has no link pass: Sprite::create takes the texture as an argument, so the reference is resolved
// in make.
class SpriteReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { spriteSettings(object); }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker& linker) const override {
        const SpriteSettings s = spriteSettings(object);
        // The cast gives null both for a reference that resolved to nothing and for an object of
        // another class, so one test covers both cases. A sprite without its texture stops the
        // load.
        auto texture = std::dynamic_pointer_cast<Texture2D>(linker.resolve(*s.texture));
        if (texture == nullptr)
            fail(fmt::format("the texture of sprite '{0}' is not a loaded 2D texture", object.name));
        // The four rect numbers arrive as a Vector4, so z holds the width and w the height. [8,
        // 16, 32, 64] is a rectangle at (8, 16), 32 wide and 64 high.
        return Sprite::create(std::move(texture), Rect{s.rect.x, s.rect.y, s.rect.z, s.rect.w}, s.pivot,
                              s.pixelsPerUnit, static_cast<uint32_t>(s.extrude),
                              static_cast<SpriteMeshType>(s.meshType), s.border);
    }
};

// Font.

class FontReader final : public BundleClass {
public:
    // The values are thrown away here; the calls are made for the exceptions they raise. The
    // names, defaults and ranges have to stay the same as in make, which reads the fields again.
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        f::integer(object.fields, "size", 0, 0, INT32_MAX);
        f::flag(object.fields, "dynamic", false);
        f::texts(object.fields, "fontNames");
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        auto font = std::make_shared<Font>(object.name, static_cast<int>(f::integer(object.fields, "size", 0, 0, INT32_MAX)),
                                           f::flag(object.fields, "dynamic", false));
        font->setFontNames(f::texts(object.fields, "fontNames"));
        return font;
    }
};

// Shader.

class ShaderReader final : public BundleClass {
public:
    // A stored pass count below 1 or above 1024 is rejected here, so the cast to int in make
    // cannot lose anything. Keep the limits equal in both places.
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        f::integer(object.fields, "passCount", 1, 1, 1024);
        f::flag(object.fields, "supported", true);
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return std::make_shared<Shader>(object.name, static_cast<int>(f::integer(object.fields, "passCount", 1, 1, 1024)),
                                        f::flag(object.fields, "supported", true));
    }
};

// Material.

template <class F>
void eachProperty(const json& fields, std::string_view group, F&& apply) {
    // Goes through a table of named properties and wraps each one in a JSON object of its own,
    // because the field readers take an object and a name. With floats {"glow": 2}, apply gets
    // "glow" and {"glow": 2}, and an error then names the property itself. A missing table counts
    // as empty.
    const json* table = f::find(fields, group);
    if (table == nullptr)
        return;
    if (!table->is_object())
        fail(fmt::format("field '{0}' is not a JSON object of properties", group));
    // The wrapper is a temporary that dies when apply returns, so apply must not keep a pointer
    // into it.
    for (const auto& [name, value] : table->items())
        apply(name, json{{name, value}});
}

// Makes an empty material first and applies all its fields in link, when the shader and the
// textures it may refer to have been made. Check and link go through the same read, so what passes
// one is parsed the same way in the other.
class MaterialReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { read(object, nullptr, nullptr); }
    std::shared_ptr<Object> make(const BundleObjectRecord&, BundleLinker&) const override {
        return Material::create(nullptr);
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        read(object, static_cast<Material*>(&made), &linker);
    }

private:
    // Checks (material null) or applies.
    static void read(const BundleObjectRecord& object, Material* m, BundleLinker* linker) {
        // Either both m and linker are null, or both are set. Each use of linker below stands
        // behind a test of m, so a call with a material but no linker would dereference null.
        const json& fields = object.fields;
        if (const json* shader = f::find(fields, "shader"); shader != nullptr && !shader->is_null()) {
            // A text is the name of a registered shader, and anything else has to be a reference.
            // The name is looked up when the fields are applied, not in check, so an unknown name
            // does not reject the bundle: it logs a warning and sets a null shader.
            if (shader->is_string()) {
                if (m != nullptr) {
                    std::shared_ptr<Shader> found = Shader::find(shader->get<std::string>());
                    if (found == nullptr)
                        Log::warning(fmt::format("material '{0}': shader '{1}' is not registered", object.name,
                                                 shader->get<std::string>()));
                    m->setShader(std::move(found));
                }
            } else {
                // Called for its shape check, which is all that can be tested before the objects
                // exist. When applying, a target that is not a Shader turns into null through the
                // cast.
                f::reference(fields, "shader");
                if (m != nullptr) {
                    auto found = std::dynamic_pointer_cast<Shader>(linker->resolve(*shader));
                    m->setShader(std::move(found));
                }
            }
        }
        // A missing queue is applied as 3000, not left at whatever the material had. Likewise,
        // missing keywords are applied as an empty list.
        const int64_t queue = f::integer(fields, "renderQueue", 3000, -1, 5000);
        const std::vector<std::string> keywords = f::texts(fields, "keywords");
        if (m != nullptr) {
            m->setRenderQueue(static_cast<int>(queue));
            m->setShaderKeywords(keywords);
        }
        eachProperty(fields, "floats", [&](const std::string& name, const json& one) {
            const float v = f::number(one, name, 0);
            if (m != nullptr)
                m->setFloat(name, v);
        });
        eachProperty(fields, "ints", [&](const std::string& name, const json& one) {
            const auto v = static_cast<int32_t>(f::integer(one, name, 0, INT32_MIN, INT32_MAX));
            if (m != nullptr)
                m->setInt(name, v);
        });
        eachProperty(fields, "vectors", [&](const std::string& name, const json& one) {
            const Vector4 v = f::vector4(one, name, {});
            if (m != nullptr)
                m->setVector(name, v);
        });
        // Colours are read as plain 4-number arrays, with x, y, z, w becoming the four Color
        // components in that order.
        eachProperty(fields, "colors", [&](const std::string& name, const json& one) {
            const Vector4 v = f::vector4(one, name, {});
            if (m != nullptr)
                m->setColor(name, Color{v.x, v.y, v.z, v.w});
        });
        eachProperty(fields, "textures", [&](const std::string& name, const json& one) {
            // The pointer leads into the wrapper object that eachProperty made, which lives until
            // this call ends. A null reference is still applied: it sets the property to no
            // texture.
            const json* ref = f::reference(one, name);
            if (m != nullptr)
                m->setTexture(name, ref ? std::dynamic_pointer_cast<Texture>(linker->resolve(*ref)) : nullptr);
        });
    }
};

// Node templates.

const Type& componentType(const json& component) {
    // Used by checkNode, build and setFields alike, so an entry means the same class in all three.
    // The order of the tests matters: the class text may be read only after it is known to exist
    // and to be a string.
    if (!component.is_object() || !component.contains("class") || !component["class"].is_string())
        fail("a component without a \"class\" text");
    const std::string name = component["class"].get<std::string>();
    const Type* type = Type::find(name);
    if (type == nullptr || !type->isAssignableTo(Component::staticType()))
        fail(fmt::format("unknown component class \"{0}\"", name));
    // Transform classes are excused from this test, because a node already has its transform and
    // an entry for one refers to that instead of adding a second.
    if (!type->canCreate() && !type->isAssignableTo(Transform::staticType()))
        fail(fmt::format("component class \"{0}\" cannot be made", name));
    return *type;
}

const json& componentFields(const json& component) {
    // A static empty object lets the function return a reference in both cases; a local one would
    // be gone before the caller used it. The JSON library's find gives end for a value that is not
    // an object, so such an entry also ends up here.
    static const json kNone = json::object();
    auto it = component.find("fields");
    return it == component.end() ? kNone : *it;
}

// The result refers either to the node's own JSON or to the static empty list, so a loop over it
// is valid while the record lives. A present field of another kind fails instead of counting as
// empty.
const json& children(const json& node) {
    static const json kNone = json::array();
    auto it = node.find("children");
    if (it == node.end())
        return kNone;
    if (!it->is_array())
        fail("field 'children' is not a list");
    return *it;
}

const json& components(const json& node) {
    static const json kNone = json::array();
    auto it = node.find("components");
    if (it == node.end())
        return kNone;
    if (!it->is_array())
        fail("field 'components' is not a list");
    return *it;
}

// The component that the k-th component entry of its class stands for: the transform for a
// transform class, else the k-th component of exactly that class.
Component* claimed(Node& node, const Type& type, int k) {
    // The index is ignored here: a node has one transform, so several transform entries all lead
    // to it.
    if (type.isAssignableTo(Transform::staticType()))
        return &node.transform();
    int seen = 0;
    for (Component* c : node.components())
        if (&c->type() == &type && seen++ == k)
            return c;
    return nullptr;
}

// Builds the whole tree of nodes and components in make and sets the component members in link. By
// then the components exist, so members may refer to each other within the template or across
// objects. Both passes must walk the JSON in the same order, as position is the only tie between
// an entry and what was made for it.
class NodeReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { checkNode(object.fields); }

    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        Node& root = Node::createTemplate(object.name);
        WeakRef<Node> ref(root);
        // The deleter destroys the template through the engine instead of deleting the pointer. It
        // holds a weak reference, so it does nothing when the node has already been destroyed.
        // Wrapping the root before build matters too: if build throws, the half-made tree is torn
        // down.
        std::shared_ptr<Node> held(&root, [ref](Node*) {
            if (Node* node = ref.get())
                Object::destroyImmediate(node);
        });
        build(root, object.fields);
        return held;
    }

    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        setFields(static_cast<Node&>(made), object.fields, linker);
    }

private:
    // Checks one node and then, by recursion, the nodes below it. With neither target nor linker,
    // setMembers tests the component fields without writing. No node is made here, so every class
    // name and member of the template is tested before make starts.
    static void checkNode(const json& node) {
        f::flag(node, "active", true);
        f::integer(node, "layer", 0, 0, 31);
        f::text(node, "tag");
        for (const json& c : components(node))
            bundle_fields::setMembers(nullptr, componentType(c), componentFields(c), nullptr);
        for (const json& child : children(node)) {
            if (!child.is_object())
                fail("a child node is not a JSON object");
            f::text(child, "name");
            checkNode(child);
        }
    }

    // Sets the node's own values, adds its components and recurses into the children. Member
    // values are left for setFields.
    static void build(Node& node, const json& fields) {
        node.setActive(f::flag(fields, "active", true));
        node.setLayer(static_cast<int>(f::integer(fields, "layer", 0, 0, 31)));
        node.setTag(f::text(fields, "tag", "Untagged"));
        // Counts the entries seen so far for each class on this node, giving each entry its index
        // k among entries of its class.
        std::map<const Type*, int> counts;
        for (const json& c : components(fields)) {
            const Type& type = componentType(c);
            const int k = counts[&type]++;
            // A rectangle entry makes a plain transform a rectangle (the node's one transform).
            if (&type == &RectTransform::staticType() && node.transform().asRectTransform() == nullptr &&
                node.addComponent(type) == nullptr)
                fail(fmt::format("the transform of '{0}' cannot become a rectangle", node.name()));
            // Adds a component only if the node does not already hold the one this entry stands
            // for. A transform entry therefore adds nothing, and neither does an entry whose k-th
            // component is already present.
            if (claimed(node, type, k) == nullptr && node.addComponent(type) == nullptr)
                fail(fmt::format("component {0} cannot be added to '{1}'", type.name(), node.name()));
        }
        // Children are created in list order beneath this node; setFields relies on that order to
        // pair them with their JSON again.
        for (const json& child : children(fields))
            build(Node::createTemplate(f::text(child, "name"), &node), child);
    }

    static void setFields(Node& node, const json& fields, BundleLinker& linker) {
        // Has to count just as build does, so that the k-th entry of a class finds the component
        // build provided for it.
        std::map<const Type*, int> counts;
        for (const json& c : components(fields)) {
            const Type& type = componentType(c);
            Component* component = claimed(node, type, counts[&type]++);
            if (component == nullptr)
                fail(fmt::format("component {0} of '{1}' is missing", type.name(), node.name()));
            bundle_fields::setMembers(component, type, componentFields(c), &linker);
        }
        const json& list = children(fields);
        // Pairs child i with entry i. The second bound keeps the index valid if the node has fewer
        // children than the list.
        for (size_t i = 0; i < list.size() && i < node.children().size(); ++i)
            setFields(*node.children()[i], list[i], linker);
    }
};

// Script-defined data assets.

class ScriptableReader final : public BundleClass {
public:
    // One reader covers the whole family of data assets, since it works from object.type, the
    // record's class, and not from a fixed one.
    bool servesDerivedClasses() const override { return true; }
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        // Tested here because make calls create without asking again.
        if (!object.type->canCreate())
            fail(fmt::format("class {0} cannot be made", object.className));
        bundle_fields::setMembers(nullptr, *object.type, object.fields, nullptr);
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        // The asset leaves make with the values its class gives it. Its fields arrive in link, so
        // another reader that resolves it during make sees it unfilled.
        return std::shared_ptr<Object>(object.type->create().release());
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        bundle_fields::setMembers(&made, *object.type, object.fields, &linker);
    }
};

// A list field of JSON objects (empty when missing).
const json& objectList(const json& fields, std::string_view name) {
    // The result refers into fields or to this static list, never to a temporary. referenceList
    // and controllerLayout depend on that, as they keep pointers to items.
    static const json kNone = json::array();
    const json* v = f::find(fields, name);
    if (v == nullptr)
        return kNone;
    if (!v->is_array())
        fail(fmt::format("field '{0}' is not a list", name));
    for (const json& item : *v)
        if (!item.is_object() && !isInsideRef(item) && !isOutsideRef(item))
            fail(fmt::format("field '{0}' holds an item that is not a JSON object", name));
    return *v;
}

// A list of references (each checked for its shape).
std::vector<const json*> referenceList(const json& fields, std::string_view name) {
    // The pointers lead into the record's JSON and are valid only as long as that is. The
    // references are not resolved here, so check can call this without a linker.
    std::vector<const json*> out;
    for (const json& item : objectList(fields, name)) {
        if (!isInsideRef(item) && !isOutsideRef(item))
            fail(fmt::format("field '{0}' holds an item that is not a reference", name));
        out.push_back(&item);
    }
    return out;
}

// Tells two cases apart: a reference that resolves to nothing gives null, which the caller may
// accept, while an object of the wrong class throws. The argument what is the text that names the
// place in that error.
template <class T>
std::shared_ptr<T> resolveAs(BundleLinker& linker, const json& reference, std::string_view what) {
    std::shared_ptr<Object> target = linker.resolve(reference);
    if (target == nullptr)
        return nullptr;
    // Copies the pointer instead of moving it, since target is still needed for the class name in
    // the message.
    auto typed = std::dynamic_pointer_cast<T>(target);
    if (typed == nullptr)
        fail(fmt::format("{0} refers to a {1}, not a {2}", what, target->type().name(), T::staticType().name()));
    return typed;
}

float seconds(const json& fields, std::string_view name) {
    // A missing field gives 0, which is accepted; -0.5 is not. The number is known to be finite,
    // so a NaN cannot slip past the comparison below.
    const float v = f::number(fields, name, 0);
    if (v < 0)
        fail(fmt::format("field '{0}' is negative", name));
    return v;
}

// Audio.

class AudioClipReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { seconds(object.fields, "length"); }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return AudioClip::create(object.name, seconds(object.fields, "length"));
    }
};

// Fills the mixer completely in make, as groups and parameters are plain names and numbers. The
// same read serves check, with a null mixer meaning that nothing is applied.
class AudioMixerReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { read(object, nullptr); }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        auto mixer = AudioMixer::create(object.name);
        read(object, mixer.get());
        return mixer;
    }

private:
    static void read(const BundleObjectRecord& object, AudioMixer* mixer) {
        for (const std::string& group : f::texts(object.fields, "groups"))
            if (mixer != nullptr && mixer->findGroup(group) == nullptr)
                mixer->addGroup(group);
        const json* parameters = f::find(object.fields, "parameters");
        if (parameters == nullptr)
            return;
        if (!parameters->is_object())
            fail("field 'parameters' is not a JSON object of numbers");
        for (const auto& [name, value] : parameters->items()) {
            // Wraps the pair in an object of one entry, as eachProperty does, so that the field
            // reader checks the number and names the parameter if it is wrong.
            const float v = f::number(json{{name, value}}, name, 0);
            if (mixer != nullptr)
                mixer->exposeParameter(name, v);
        }
    }
};

// Produces a group that belongs to a mixer, not a free-standing object. That is why the mixer is
// resolved in make and why there is no link pass.
class AudioMixerGroupReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        if (f::reference(object.fields, "mixer") == nullptr)
            fail("field 'mixer' is missing");
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker& linker) const override {
        // The dereference relies on check having rejected a record without a mixer. An unresolved
        // mixer fails below, because there would be nothing to add the group to.
        auto mixer = resolveAs<AudioMixer>(linker, *f::reference(object.fields, "mixer"), "field 'mixer'");
        if (mixer == nullptr)
            fail(fmt::format("the mixer of group '{0}' is not loaded", object.name));
        auto group = mixer->findGroup(object.name);
        // If the mixer's own record already listed this name, that same group is returned, so both
        // routes lead to one object. Otherwise it is added now.
        return group ? group : mixer->addGroup(object.name);
    }
};

// Animator controllers.

struct ControllerLayout {
    // The parsed form of a controller record, with names already known to be filled and unique
    // where they must be.
    struct State {
        std::string name;
        float length = 0;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
    };
    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        // Points to the parameter's JSON, from which make reads the default in the right type. The
        // layout must therefore not outlive the record.
        const json* fields = nullptr;
    };
    std::vector<Layer> layers;
    std::vector<Parameter> parameters;
};

// Does all the checking for a controller and returns what make needs, so check can simply drop the
// result.
ControllerLayout controllerLayout(const json& fields) {
    ControllerLayout out;
    std::set<std::string> layerNames;
    for (const json& l : objectList(fields, "layers")) {
        ControllerLayout::Layer layer{f::text(l, "name"), {}};
        // The insert reports whether the name was new, so one test catches both empty and repeated
        // names.
        if (layer.name.empty() || !layerNames.insert(layer.name).second)
            fail(fmt::format("layer name \"{0}\" is empty or repeated", layer.name));
        // A fresh set for each layer: two layers may each have a state "Idle", but one layer may
        // not have it twice.
        std::set<std::string> stateNames;
        for (const json& st : objectList(l, "states")) {
            ControllerLayout::State state{f::text(st, "name"), seconds(st, "length")};
            if (state.name.empty() || !stateNames.insert(state.name).second)
                fail(fmt::format("state name \"{0}\" of layer \"{1}\" is empty or repeated", state.name, layer.name));
            layer.states.push_back(std::move(state));
        }
        out.layers.push_back(std::move(layer));
    }
    std::set<std::string> parameterNames;
    for (const json& p : objectList(fields, "parameters")) {
        // The address stays valid after the loop, because p is an item of the record's own list
        // and not a copy. The type is a placeholder until the branches below set it or fail.
        ControllerLayout::Parameter parameter{f::text(p, "name"), {}, &p};
        if (parameter.name.empty() || !parameterNames.insert(parameter.name).second)
            fail(fmt::format("parameter name \"{0}\" is empty or repeated", parameter.name));
        const std::string type = f::text(p, "type", "float");
        if (type == "float") {
            parameter.type = AnimatorControllerParameterType::Float;
            // The default is read here just to be checked against the declared type; make reads it
            // again. A trigger has no such call, so a default given for one is ignored.
            f::number(p, "default", 0);
        } else if (type == "int") {
            parameter.type = AnimatorControllerParameterType::Int;
            f::integer(p, "default", 0, INT32_MIN, INT32_MAX);
        } else if (type == "bool") {
            parameter.type = AnimatorControllerParameterType::Bool;
            f::flag(p, "default", false);
        } else if (type == "trigger") {
            parameter.type = AnimatorControllerParameterType::Trigger;
        } else {
            fail(fmt::format("parameter \"{0}\" has the unknown type \"{1}\"", parameter.name, type));
        }
        out.parameters.push_back(parameter);
    }
    return out;
}

class ControllerReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override { controllerLayout(object.fields); }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        const ControllerLayout layout = controllerLayout(object.fields);
        auto controller = RuntimeAnimatorController::create(object.name);
        for (const auto& layer : layout.layers) {
            // The states are added by the index that addLayer returns, so each layer has to be
            // added before its states.
            const int index = controller->addLayer(layer.name);
            for (const auto& state : layer.states)
                controller->addState(index, state.name, state.length);
        }
        for (const auto& p : layout.parameters) {
            switch (p.type) {
            case AnimatorControllerParameterType::Float:
                // Names, defaults and ranges repeat those in controllerLayout. A change on one
                // side without the other would let make reject a record that passed check.
                controller->addFloat(p.name, f::number(*p.fields, "default", 0));
                break;
            case AnimatorControllerParameterType::Int:
                controller->addInt(p.name, static_cast<int32_t>(f::integer(*p.fields, "default", 0, INT32_MIN, INT32_MAX)));
                break;
            case AnimatorControllerParameterType::Bool:
                controller->addBool(p.name, f::flag(*p.fields, "default", false));
                break;
            case AnimatorControllerParameterType::Trigger:
                controller->addTrigger(p.name);
                break;
            }
        }
        return controller;
    }
};

// Resolves the controller in link, so it does not matter which of the two objects is made first.
class OverrideControllerReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        f::reference(object.fields, "controller");
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return std::make_shared<AnimatorOverrideController>(object.name);
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        // A missing or null field leaves the object as it was made. A reference that resolves to
        // nothing sets a null controller, and one to another class throws.
        if (const json* ref = f::reference(object.fields, "controller"))
            static_cast<AnimatorOverrideController&>(made).setRuntimeAnimatorController(
                resolveAs<RuntimeAnimatorController>(linker, *ref, "field 'controller'"));
    }
};

// Timelines.

class TimelineReader final : public BundleClass {
public:
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        seconds(object.fields, "duration");
        referenceList(object.fields, "tracks");
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return TimelineAsset::create(object.name, seconds(object.fields, "duration"));
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        auto& timeline = static_cast<TimelineAsset&>(made);
        for (const json* ref : referenceList(object.fields, "tracks"))
            if (auto track = resolveAs<TrackAsset>(linker, *ref, "field 'tracks'"))
                timeline.addTrack(std::move(track));
    }
};

// Serves the track classes by making object.type itself. Clips, markers and child tracks are all
// attached in link, since each may refer to other objects.
class TrackReader final : public BundleClass {
public:
    bool servesDerivedClasses() const override { return true; }
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        // As with data assets, a class that cannot be made has to be stopped here, before make
        // calls create on it.
        if (!object.type->canCreate())
            fail(fmt::format("class {0} cannot be made", object.className));
        f::flag(object.fields, "muted", false);
        for (const json& clip : objectList(object.fields, "clips")) {
            f::text(clip, "name");
            f::number(clip, "start", 0);
            f::number(clip, "duration", 0);
            f::reference(clip, "asset");
        }
        for (const json& marker : objectList(object.fields, "markers")) {
            f::number(marker, "time", 0);
            f::reference(marker, "signal");
        }
        referenceList(object.fields, "children");
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return std::shared_ptr<Object>(object.type->create().release());
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        auto& track = static_cast<TrackAsset&>(made);
        track.setMuted(f::flag(object.fields, "muted", false));
        for (const json& c : objectList(object.fields, "clips")) {
            // The asset starts as null and stays so if the reference is null or unresolved. The
            // clip is still added then, keeping its place and times, unlike a child track, which
            // is dropped.
            TimelineClip clip{f::text(c, "name"), f::number(c, "start", 0), f::number(c, "duration", 0), nullptr};
            if (const json* ref = f::reference(c, "asset"))
                clip.asset = resolveAs<PlayableAsset>(linker, *ref, "a clip's asset");
            track.addClip(std::move(clip));
        }
        for (const json& m : objectList(object.fields, "markers")) {
            // Treated like a clip: the marker is added with its time even when no signal is found.
            TimelineMarker marker{f::number(m, "time", 0), nullptr};
            if (const json* ref = f::reference(m, "signal"))
                marker.signal = resolveAs<SignalAsset>(linker, *ref, "a marker's signal");
            track.addMarker(std::move(marker));
        }
        // Links just the direct children. A deeper track is attached by the record of its own
        // parent, so nesting needs no recursion here.
        for (const json* ref : referenceList(object.fields, "children"))
            if (auto child = resolveAs<TrackAsset>(linker, *ref, "field 'children'"))
                track.addChildTrack(std::move(child));
    }
};

// Accepts the classes derived from PlayableAsset that have no reader of their own, though link
// fills in values for audio assets alone.
class ClipAssetReader final : public BundleClass {
public:
    bool servesDerivedClasses() const override { return true; }
    void check(const BundleObjectRecord& object, const BundleContents&) const override {
        if (!object.type->canCreate())
            fail(fmt::format("class {0} cannot be made", object.className));
        f::reference(object.fields, "clip");
        f::flag(object.fields, "loop", false);
    }
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return std::shared_ptr<Object>(object.type->create().release());
    }
    void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const override {
        // A dynamic_cast, since the object may be of another clip class. Such an object keeps the
        // values that create gave it, even though check tested the same two fields for it.
        if (auto* audio = dynamic_cast<AudioPlayableAsset*>(&made)) {
            if (const json* ref = f::reference(object.fields, "clip"))
                audio->setClip(resolveAs<AudioClip>(linker, *ref, "field 'clip'"));
            // Applied even when the field is missing, which sets false, whereas a missing clip
            // leaves the asset's clip untouched.
            audio->setLoop(f::flag(object.fields, "loop", false));
        }
    }
};

// A signal is just its name, so there is nothing to check or link. What matters is the object
// itself, which markers refer to.
class SignalReader final : public BundleClass {
public:
    void check(const BundleObjectRecord&, const BundleContents&) const override {}
    std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker&) const override {
        return SignalAsset::create(object.name);
    }
};

} // namespace

namespace detail {

// The order of entries does not matter for lookup, because a class's own reader comes before a
// base's. So AudioPlayableAsset, which has no entry here, falls to the PlayableAsset reader. A
// class without an entry is readable only if a base's reader returns true from
// servesDerivedClasses; a reader that creates one fixed class must leave that false, or a derived
// class would be made as its base.
void registerEngineBundleClasses() {
    addBundleClass(Texture2D::staticType(), std::make_shared<TextureReader>());
    addBundleClass(Sprite::staticType(), std::make_shared<SpriteReader>());
    addBundleClass(Font::staticType(), std::make_shared<FontReader>());
    addBundleClass(Shader::staticType(), std::make_shared<ShaderReader>());
    addBundleClass(Material::staticType(), std::make_shared<MaterialReader>());
    addBundleClass(Node::staticType(), std::make_shared<NodeReader>());
    addBundleClass(ScriptableAsset::staticType(), std::make_shared<ScriptableReader>());
    addBundleClass(AudioClip::staticType(), std::make_shared<AudioClipReader>());
    addBundleClass(AudioMixer::staticType(), std::make_shared<AudioMixerReader>());
    addBundleClass(AudioMixerGroup::staticType(), std::make_shared<AudioMixerGroupReader>());
    addBundleClass(RuntimeAnimatorController::staticType(), std::make_shared<ControllerReader>());
    addBundleClass(AnimatorOverrideController::staticType(), std::make_shared<OverrideControllerReader>());
    addBundleClass(TimelineAsset::staticType(), std::make_shared<TimelineReader>());
    addBundleClass(TrackAsset::staticType(), std::make_shared<TrackReader>());
    addBundleClass(PlayableAsset::staticType(), std::make_shared<ClipAssetReader>());
    addBundleClass(SignalAsset::staticType(), std::make_shared<SignalReader>());
}

} // namespace detail

} // namespace engine
