#pragma once

// How engine classes are read from asset bundles: one BundleClass per class, registered at start-up
// (registerBundleClass), that checks an object's fields, makes the object and links its references.
// The engine's own classes (textures, sprites, fonts, shaders, materials, node templates, audio,
// animator controllers, timelines) are listed in bundle_classes.cpp; a class of a higher layer
// registers its own reader at start-up. Classes derived from ScriptableAsset
// and components of node templates need no reader: their fields are set by member name through
// the reflection registry.
//
// Loading runs in two passes so that references may form any graph: every object is made first
// (make), then linked (link). A reader that cannot make its object without another one (a sprite
// needs its texture) resolves that reference in make; the loader makes the target first.

#include "platform/engine/boxed_value.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Object;
class Type;

// What a reader may ask of the load in progress.
class BundleLinker {
public:
    virtual ~BundleLinker() = default;
    // The object a reference names (an inside {"ref": id} or an outside reference resolved against
    // the bundles loaded now); null for a JSON null, and null with a warning for an outside
    // reference that no loaded bundle answers.
    virtual std::shared_ptr<Object> resolve(const nlohmann::json& reference) = 0;
    // The bytes of one of the object's payload ranges (checked to lie inside the area).
    virtual std::span<const uint8_t> payload(const BundleObjectRecord& object, size_t index) const = 0;
    // The bundle being loaded.
    virtual const BundleContents& contents() const = 0;
};

class BundleClass {
public:
    virtual ~BundleClass() = default;
    // Checks the object's fields and payloads before anything of the bundle is made; throws
    // BundleFormatError naming the field.
    virtual void check(const BundleObjectRecord& object, const BundleContents& bundle) const = 0;
    // Makes the object.
    virtual std::shared_ptr<Object> make(const BundleObjectRecord& object, BundleLinker& linker) const = 0;
    // Sets the object's references once every object of the load is made.
    virtual void link(Object& made, const BundleObjectRecord& object, BundleLinker& linker) const {}
    // True when the reader also serves classes derived from its class that have none of their own.
    virtual bool servesDerivedClasses() const { return false; }
};

// Registers (or replaces) the reader of a class.
void registerBundleClass(const Type& type, std::shared_ptr<const BundleClass> reader);
// The reader of a class: its own, else the nearest base's that serves derived classes; null when
// the class cannot be read from a bundle.
const BundleClass* findBundleClass(const Type& type);

namespace detail {
// bundle_classes.cpp: registers the readers of the engine's own classes (once, on first use of the
// registry) through addBundleClass.
void registerEngineBundleClasses();
void addBundleClass(const Type& type, std::shared_ptr<const BundleClass> reader);
} // namespace detail

// Field readers for BundleClass implementations. Each throws BundleFormatError naming the field
// when it holds the wrong type; a missing field gives the default.
namespace bundle_fields {
const nlohmann::json* find(const nlohmann::json& fields, std::string_view name);
bool flag(const nlohmann::json& fields, std::string_view name, bool fallback);
int64_t integer(const nlohmann::json& fields, std::string_view name, int64_t fallback, int64_t min, int64_t max);
// A number that must be finite.
float number(const nlohmann::json& fields, std::string_view name, float fallback);
std::string text(const nlohmann::json& fields, std::string_view name, std::string fallback = {});
std::vector<std::string> texts(const nlohmann::json& fields, std::string_view name);
// Arrays of 2 or 4 finite numbers.
Vector2 vector2(const nlohmann::json& fields, std::string_view name, Vector2 fallback);
Vector4 vector4(const nlohmann::json& fields, std::string_view name, Vector4 fallback);
// A reference (inside or outside) or null; checks its shape only.
const nlohmann::json* reference(const nlohmann::json& fields, std::string_view name);

// A field value as a boxed value of a member's type (numbers, flags, texts, vectors, colours,
// rectangles, enums by number, object references, records). References are resolved through
// linker; without one (the check) they box as null. A reference may add "node": a path of child
// names ("Face/Desc") below the node template it names; a node given for a component type (or an
// interface) stands for its first component of that type. A record is a JSON object of its fields
// by name (a missing field keeps the record's default); a list of records is a JSON array of such
// objects. Throws BundleFormatError naming the field ("indexes[1].target") when the value does not
// fit the type.
BoxedValue boxed(const nlohmann::json& value, const Type& valueType, BundleLinker* linker, std::string_view name);
// Sets every field of an object by member name through the reflection registry (instance fields
// and writable properties, public or not). Throws BundleFormatError for an unknown member or a
// value of the wrong type, before any member is set; with linker null only checks.
void setMembers(Object* target, const Type& type, const nlohmann::json& fields, BundleLinker* linker);
} // namespace bundle_fields

} // namespace engine
