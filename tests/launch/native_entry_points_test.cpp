// The public header host/native_entry_points.h against the host: every function type it declares is,
// at compile time, the C form of the signature the host registers under that name (a parameter type
// changed in either place stops this file from compiling), and at run time its names stand in the
// order of the registered-names list, under the families that register them, the comment on each
// optional input and output slot names the host's value type of the slot, and docs/entry-points.md
// shows the same types and value sets.
//
// The list of what the header declares (native_entry_points_list.inc) is read from the header's
// text by tests/launch/CMakeLists.txt: one NH_HEADER_ENTRY(family, group, function) per entry-point
// type under its family's comment line, one NH_HEADER_CALLBACK(group, function) per callback type.

#include "host/native_entry_points.h"

#include "assets/heuristic_invoke.h"
#include "assets/interface_assets.h"
#include "entry/nodes/common_object_create.h"
#include "entry/nodes/common_object_detail.h"
#include "entry/nodes/common_object_modify.h"
#include "entry/nodes/extended_common_object_detail.h"
#include "entry/nodes/extended_common_object_modify.h"
#include "entry/nodes/extended_global_object_functions.h"
#include "entry/nodes/extra_object_operate.h"
#include "entry/widgets/canvas_object_create.h"
#include "entry/widgets/canvas_object_detail.h"
#include "entry/widgets/canvas_object_modify.h"
#include "entry/widgets/extended_canvas_object_detail.h"
#include "entry/widgets/extended_canvas_object_modify.h"
#include "host/entry_signature.h"
#include "host/gui_invoke.h"
#include "host/native_callbacks.h"
#include "services/interface_external.h"
#include "services/interface_inspect.h"
#include "services/interface_linear.h"
#include "services/interface_network.h"
#include "services/interface_settings.h"
#include "services/interface_system.h"
#include "services/native_assembly.h"
#include "tests/launch/registered_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstddef>
#include <fstream>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

namespace IR = InterfaceRegister;

// The C type of a host boundary type, as the header writes it.
template <class T>
struct CType {
    using type = T; // integers, floats, void, void*, const char*
};
template <> struct CType<IR::NativeBool> { using type = NhBool; };
template <> struct CType<IR::NativeBool*> { using type = NhBool*; };
template <> struct CType<IR::StrZeroTrmt> { using type = NhStrZeroTrmt; };
template <> struct CType<IR::StrBuff> { using type = NhStrBuff; };
template <> struct CType<IR::FloatPoint2D> { using type = NhFloatPoint2D; };
template <> struct CType<IR::FloatVector3D> { using type = NhFloatVector3D; };
template <class T> struct CType<IR::ArrayBuff<T>> { using type = NhArrayPtr; };
template <class T> struct CType<IR::TypeFetcher<T>> { using type = NhTypeFetcher; };
template <class T> struct CType<IR::TypeRef<T>> { using type = NhTypeRef; };

template <class Signature>
struct CFunction;
template <class R, class... Args>
struct CFunction<R(Args...)> {
    using type = typename CType<R>::type (*)(typename CType<Args>::type...);
};

// The C function type of the entry point the host makes from an Implement member.
template <auto Method>
struct CEntry;
template <class Impl, class R, class... Args, R (Impl::*Method)(Args...)>
struct CEntry<Method> : CFunction<R(Args...)> {};

// The host's callback of a registered name, found in the one list of callbacks.
template <class List>
struct CallbackTable;
template <class... Callbacks>
struct CallbackTable<IR::CallbackList<Callbacks...>> {
    static constexpr std::size_t size = sizeof...(Callbacks);
    static constexpr std::size_t indexOf(std::string_view name) {
        constexpr std::string_view names[] = {Callbacks::RegisteredName::view()...};
        for (std::size_t i = 0; i < size; ++i)
            if (names[i] == name)
                return i;
        return size;
    }
    template <std::size_t I>
    using At = std::tuple_element_t<I, std::tuple<Callbacks...>>;
};
using HostCallbacks = CallbackTable<IR::NativeCallbacks>;

#define NH_HEADER_ENTRY(family, group, function)                                                             \
    static_assert(std::is_same_v<NhFn_##group##_##function,                                                  \
                                 CEntry<&IR::family::Implement::function>::type>,                            \
                  "NhFn_" #group "_" #function " is not the C form of the host's " #family "::" #function);
#define NH_HEADER_CALLBACK(group, function)                                                                  \
    static_assert(HostCallbacks::indexOf(NH_NAME_##group##_##function) < HostCallbacks::size,                \
                  "the host looks up no callback " NH_NAME_##group##_##function);                          \
    static_assert(std::is_same_v<NhCb_##group##_##function,                                                  \
                                 CFunction<HostCallbacks::At<HostCallbacks::indexOf(                          \
                                     NH_NAME_##group##_##function)>::Signature>::type>,                      \
                  "NhCb_" #group "_" #function " is not the C form of the host's callback");
#include "native_entry_points_list.inc"
#undef NH_HEADER_ENTRY
#undef NH_HEADER_CALLBACK

// What the header declares, in its order: the family, the registered name and the name its type
// and macro are spelt from.
struct HeaderName {
    std::string_view family;
    std::string_view registered;
    std::string spelt;
};
const std::vector<HeaderName>& headerEntries() {
#define NH_HEADER_ENTRY(family, group, function)                                                             \
    HeaderName{#family, NH_NAME_##group##_##function, "NativeInterface." #group "." #function},
#define NH_HEADER_CALLBACK(group, function)
    static const std::vector<HeaderName> names = {
#include "native_entry_points_list.inc"
    };
#undef NH_HEADER_ENTRY
#undef NH_HEADER_CALLBACK
    return names;
}
const std::vector<HeaderName>& headerCallbacks() {
#define NH_HEADER_ENTRY(family, group, function)
#define NH_HEADER_CALLBACK(group, function)                                                                  \
    HeaderName{"", NH_NAME_##group##_##function, "NativeInterface." #group "." #function},
    static const std::vector<HeaderName> names = {
#include "native_entry_points_list.inc"
    };
#undef NH_HEADER_ENTRY
#undef NH_HEADER_CALLBACK
    return names;
}

std::vector<std::string> registeredOf(const std::vector<HeaderName>& names) {
    std::vector<std::string> out;
    for (const HeaderName& name : names)
        out.emplace_back(name.registered);
    return out;
}

TEST(NativeEntryPointsHeaderTest, NamesStandInTheOrderOfTheRegisteredNames) {
    EXPECT_EQ(registeredOf(headerEntries()), namesOfSection("entry points"));
    EXPECT_EQ(registeredOf(headerCallbacks()), namesOfSection("callbacks"));
}

TEST(NativeEntryPointsHeaderTest, EachTypeAndItsNameAreSpeltAlike) {
    for (const auto* names : {&headerEntries(), &headerCallbacks()})
        for (const HeaderName& name : *names)
            EXPECT_EQ(name.registered, name.spelt);
}

// The family a type stands under is the family that registers it, in the family's slot order.
template <class Family>
void expectFamilyEntries(std::string_view familyName) {
    std::vector<std::string> registered;
    for (const IR::Entry& entry : Family::entries())
        registered.push_back("NativeInterface." + std::string(Family::group) + "." + std::string(entry.name));
    std::vector<std::string> declared;
    for (const HeaderName& name : headerEntries())
        if (name.family == familyName)
            declared.emplace_back(name.registered);
    EXPECT_EQ(declared, registered) << familyName;
}

TEST(NativeEntryPointsHeaderTest, EachFamilysTypesStandUnderItsComment) {
#define NH_HEADER_FAMILY(family) expectFamilyEntries<IR::family>(#family);
#include "native_entry_points_families.inc"
#undef NH_HEADER_FAMILY
}

std::string fileText(const char* path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every "typedef ... (*NhFn_... or (*NhCb_...;" of a text, its white space made single spaces, sorted.
std::vector<std::string> functionTypes(const std::string& text) {
    static const std::regex typedefs(R"(typedef[^;]*\(\*Nh(Fn|Cb)_[^;]*;)");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), typedefs), end; it != end; ++it) {
        std::istringstream words(it->str());
        std::string word, joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        out.push_back(joined);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every enum value as "NH_NAME value": "NH_NAME = value" in the header, a row "| `NH_NAME` | value |"
// in the reference.
std::vector<std::string> enumValues(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        out.push_back((*it)[1].str() + " " + (*it)[2].str());
    std::sort(out.begin(), out.end());
    return out;
}

// The one value behind an optional input or an output slot, as the comment before its name in the
// header gives it ("int32_t NhMatchMode", "NhArrayPtr of NhStrZeroTrmt"), in the host's own words
// ("Int32", "ArrayBuff<StrZeroTrmt>"); empty for a type it does not know.
std::string describedValue(std::string_view commented) {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"int16_t", "Int16"},           {"int32_t", "Int32"},         {"int64_t", "Int64"},
        {"uint32_t", "UInt32"},         {"NhColor", "UInt32"},        {"float", "Single"},
        {"double", "Double"},           {"NhBool", "Boolean"},        {"NhStrZeroTrmt", "StrZeroTrmt"},
        {"NhStrBuff", "StrBuff"},       {"NhFloatPoint2D", "FloatPoint2D"}, {"NhFloatVector3D", "FloatVector3D"}};
    constexpr std::string_view array = "NhArrayPtr of ";
    if (commented.starts_with(array)) {
        const std::string element = describedValue(commented.substr(array.size()));
        return element.empty() ? element : "ArrayBuff<" + element + ">";
    }
    const auto known = names.find(commented.substr(0, commented.find(' ')));
    return known == names.end() ? std::string() : known->second;
}

// Each parameter of each entry-point type in the header, as the host describes a boundary type:
// "TypeRef<Single>" for "NhTypeRef /* float */ xOut", the C type itself for any other parameter.
std::map<std::string, std::vector<std::string>> headerParameters(const std::string& header) {
    static const std::regex typedefs(R"(typedef [^;]*?\(\*NhFn_([A-Za-z0-9]+)_([A-Za-z0-9]+)\)\(([^;]*)\);)");
    static const std::regex generic(R"(^\s*(NhTypeRef|NhTypeFetcher)\s*/\*\s*(.*?)\s*\*/)");
    std::map<std::string, std::vector<std::string>> out;
    for (std::sregex_iterator it(header.begin(), header.end(), typedefs), end; it != end; ++it) {
        std::vector<std::string>& parameters = out["NativeInterface." + (*it)[1].str() + "." + (*it)[2].str()];
        if ((*it)[3] == "void")
            continue;
        std::istringstream list((*it)[3].str());
        for (std::string parameter; std::getline(list, parameter, ',');) {
            std::smatch match;
            if (std::regex_search(parameter, match, generic))
                parameters.push_back((match[1] == "NhTypeRef" ? "TypeRef<" : "TypeFetcher<") +
                                     describedValue(match[2].str()) + ">");
            else
                parameters.push_back(parameter);
        }
    }
    return out;
}

template <class Family>
void addHostSignatures(std::map<std::string, const IR::EntrySignature*>& out) {
    for (const IR::Entry& entry : Family::entries())
        out["NativeInterface." + std::string(Family::group) + "." + std::string(entry.name)] = entry.signature;
}

// The C types cannot tell an output slot of a float from one of a text: the comment before the
// slot's name says it, and that comment is the host's type of the slot, for every optional input
// and output slot of every entry point.
TEST(NativeEntryPointsHeaderTest, EachSlotsCommentNamesTheHostsValueType) {
    std::map<std::string, const IR::EntrySignature*> host;
#define NH_HEADER_FAMILY(family) addHostSignatures<IR::family>(host);
#include "native_entry_points_families.inc"
#undef NH_HEADER_FAMILY
    const std::map<std::string, std::vector<std::string>> header = headerParameters(fileText(NH_ENTRY_POINTS_HEADER));
    ASSERT_EQ(header.size(), host.size());
    std::size_t slots = 0;
    for (const auto& [name, parameters] : header) {
        const auto found = host.find(name);
        ASSERT_NE(found, host.end()) << name;
        const std::span<const IR::ValueType* const> hostParameters = found->second->parameters;
        ASSERT_EQ(parameters.size(), hostParameters.size()) << name;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const IR::ValueKind kind = hostParameters[i]->kind;
            if (kind != IR::ValueKind::Fetcher && kind != IR::ValueKind::Ref)
                continue;
            ++slots;
            EXPECT_EQ(parameters[i], IR::describe(*hostParameters[i])) << name << ", parameter " << i;
        }
    }
    EXPECT_GT(slots, 300u);
}

// docs/entry-points.md shows each entry point's and callback's type as the header writes it, once,
// and every value of every value set.
TEST(NativeEntryPointsHeaderTest, TheReferenceByTaskShowsTheHeadersTypesAndValues) {
    const std::string header = fileText(NH_ENTRY_POINTS_HEADER);
    const std::string reference = fileText(NH_ENTRY_POINTS_REFERENCE);
    const std::vector<std::string> declared = functionTypes(header);
    EXPECT_EQ(declared.size(), headerEntries().size() + headerCallbacks().size());
    EXPECT_EQ(functionTypes(reference), declared);
    const std::vector<std::string> values = enumValues(header, std::regex(R"(\n    (NH_\w+) = (-?\d+))"));
    EXPECT_GT(values.size(), 100u);
    EXPECT_EQ(enumValues(reference, std::regex(R"(\| `(NH_\w+)` \| (-?\d+) \|)")), values);
}

} // namespace
