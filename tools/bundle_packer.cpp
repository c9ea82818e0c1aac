/*
 * Turns a JSON recipe and the payload files it names into one bundle, and reads finished bundles
 * back to list or check them. Packing parses the recipe, resolves and reads each payload file,
 * joins the bytes into one area while rewriting the recipe in memory as a manifest of ranges, then
 * serialises both. Listing and verifying start from the parsed contents that the engine's reader
 * returns. The command line entry picks one of the three by the shape of its arguments and turns
 * their exceptions into error text and an exit code.
 */
#include "tools/bundle_packer.h"

#include "platform/engine/bundle_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace tools {

namespace {

using engine::BundleFormatError;
using nlohmann::json;
namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BundleFormatError(fmt::format("cannot read '{0}'", path.string()));
    // The stream buffer iterators copy raw bytes without skipping white space, and an empty file
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every outside reference of a field value, by bundle name.
void outsideBundles(const json& value, std::set<std::string>& names) {
    // A reference ends the descent, so its own members are not searched. Other objects and arrays
    // are walked to any depth, scalars add nothing, and the set drops repeated names.
    if (engine::isOutsideRef(value)) {
        names.insert(value["bundle"].get<std::string>());
        return;
    }
    if (value.is_object() || value.is_array())
        for (const auto& item : value)
            outsideBundles(item, names);
}

// The payload file of a recipe entry: a relative name that stays inside the recipe's folder, also
// through links.
fs::path payloadFile(const fs::path& recipe, const std::string& name, const std::string& entry) {
    const fs::path relative(name);
    auto refuse = [&] {
        return BundleFormatError(
            fmt::format("entry {0}: the payload file '{1}' is outside the recipe's folder", entry, name));
    };
    // A root name needs its own test: on Windows "C:x" is not absolute, yet joining it to the
    // folder could replace the folder.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name())
        throw refuse();
    for (const fs::path& part : relative)
        if (part == "..")
            throw refuse();
    std::error_code error;
    // A bare recipe name such as "a.json" has an empty parent path, so it is made absolute first.
    const fs::path folder = fs::weakly_canonical(fs::absolute(recipe).parent_path(), error);
    // Skipped when the first call failed, because a second call could clear the error. A missing
    // file can pass here, since weakly_canonical accepts a tail that does not exist; it fails
    // later when it is read.
    const fs::path file = error ? fs::path() : fs::weakly_canonical(folder / relative, error);
    if (error)
        throw BundleFormatError(fmt::format("entry {0}: cannot read '{1}'", entry, name));
    // Compares whole path components after links are resolved. For the folder /r/pack, the file
    // /r/pack2/x differs at "pack2" and is refused, where a plain text prefix test would let it
    // through.
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (end != folder.end())
        throw refuse();
    return file;
}

const char* usage = "usage: nhbundle pack RECIPE -o OUT | list FILE | verify FILE";

} // namespace

std::vector<uint8_t> packRecipe(const fs::path& recipe) {
    const std::vector<uint8_t> text = readFile(recipe);
    json manifest = engine::parseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!manifest.is_object() || !manifest.contains("entries") || !manifest["entries"].is_array())
        throw BundleFormatError("the recipe has no \"entries\" list");
    std::vector<uint8_t> area;
    // Entries and objects are taken by reference because the payloads inside them are rewritten in
    // place.
    for (json& entry : manifest["entries"]) {
        if (!entry.is_object() || !entry.contains("objects") || !entry["objects"].is_array())
            continue; // the bundle check below names it
        for (json& object : entry["objects"]) {
            if (!object.is_object() || !object.contains("payloads") || !object["payloads"].is_array())
                continue;
            for (json& payload : object["payloads"]) {
                if (!payload.is_object() || !payload.contains("file") || !payload["file"].is_string())
                    throw BundleFormatError(fmt::format("entry {0}: a payload without a \"file\" text",
                                                        entry.value("path", json()).dump()));
                // Dumping the value gives a printable name whatever its JSON type; a missing path
                // shows as null.
                const std::string entryName = entry.value("path", json()).dump();
                const fs::path file = payloadFile(recipe, payload["file"].get<std::string>(), entryName);
                std::vector<uint8_t> bytes;
                // readFile knows only the path, so its message is wrapped to say which entry asked
                // for the file.
                try {
                    bytes = readFile(file);
                } catch (const BundleFormatError& e) {
                    throw BundleFormatError(fmt::format("entry {0}: {1}", entryName, e.what()));
                }
                // The offset is the area's size before the append, so this must come before the
                // insert. Files of 10 and 5 bytes become offset 0, length 10 and offset 10, length
                // 5. A file named twice is stored twice.
                payload = json{{"offset", area.size()}, {"length", bytes.size()}};
                area.insert(area.end(), bytes.begin(), bytes.end());
            }
        }
    }
    std::vector<uint8_t> bundle = engine::writeBundle(manifest, area);
    engine::readBundle(bundle); // every check of the loader
    return bundle;
}

std::vector<std::string> listBundle(const fs::path& path) {
    const auto contents = engine::readBundle(readFile(path));
    std::vector<std::string> lines;
    // Walks entries rather than the object table, so an object listed by two entries gives two
    // lines and an entry without objects gives none.
    for (const auto& entry : contents->entries)
        for (size_t index : entry.objects) {
            const auto& object = contents->objects[index];
            uint64_t size = 0;
            for (const auto& range : object.payloads)
                size += range.length;
            lines.push_back(fmt::format("{0}\t{1}\t{2}\t{3}", entry.path, object.className, object.name, size));
        }
    return lines;
}

std::string verifyBundle(const fs::path& path) {
    const auto contents = engine::readBundle(readFile(path));
    const std::set<std::string> listed(contents->dependencies.begin(), contents->dependencies.end());
    for (const auto& object : contents->objects) {
        std::set<std::string> named;
        outsideBundles(object.fields, named);
        // The set is sorted, so an object with several unlisted bundles reports the alphabetically
        // first one.
        for (const std::string& name : named)
            if (listed.count(name) == 0)
                throw BundleFormatError(fmt::format("object {0} refers to bundle '{1}', which is not among the "
                                                    "bundle's dependencies",
                                                    object.id, name));
    }
    return fmt::format("{0}: bundle '{1}' is valid: {2} entries, {3} objects, {4} dependencies", path.string(),
                       contents->name, contents->entries.size(), contents->objects.size(),
                       contents->dependencies.size());
}

int runNhbundle(const std::vector<std::string>& args, std::string& out, std::string& err) {
    try {
        if (args.size() == 4 && args[0] == "pack" && args[2] == "-o") {
            // Packing finishes before the output is opened and truncated, so a faulty recipe
            // leaves an existing output file as it was.
            const std::vector<uint8_t> bundle = packRecipe(args[1]);
            std::ofstream file(args[3], std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bundle.data()), static_cast<std::streamsize>(bundle.size()));
            // Closing flushes buffered bytes, so the state is tested only afterwards; that one
            // test covers a failed open, write or flush.
            file.close();
            if (!file)
                throw BundleFormatError(fmt::format("cannot write '{0}'", args[3]));
            out += fmt::format("{0}: {1} bytes\n", args[3], bundle.size());
            return 0;
        }
        if (args.size() == 2 && args[0] == "list") {
            for (const std::string& line : listBundle(args[1]))
                out += line + "\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "verify") {
            out += verifyBundle(args[1]) + "\n";
            return 0;
        }
    } catch (const std::exception& e) {
        err += fmt::format("nhbundle: {0}\n", e.what());
        return 1;
    }
    // Reached when no command matched both its name and its exact argument count.
    err += fmt::format("nhbundle: {0}\n", usage);
    return 2;
}

} // namespace tools
