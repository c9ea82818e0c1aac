#pragma once

// rigmesh::PoseFile: a parsed pose file, {"Groups": [[{"Id": text, "Link": [text, ...]}, ...], ...]}:
// groups of alternative parts, each entry a part id with the ids of the parts linked to it ("Link"
// may be missing: none). Other keys are ignored. Unreadable (null): text that is not JSON, a
// missing "Groups", a group that is not an array, an entry that is not an object or has no "Id",
// a known key of another JSON type.
//
// rigmesh::UserDataFile: a parsed user-data file, any JSON object, kept as it is (null for text
// that is not JSON or not an object).

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rigmesh {

struct PoseFile {
    struct Entry {
        std::string id;
        std::vector<std::string> link;
    };
    std::vector<std::vector<Entry>> groups;

    static std::shared_ptr<const PoseFile> read(std::string_view text);
};

struct UserDataFile {
    nlohmann::ordered_json root;

    static std::shared_ptr<const UserDataFile> read(std::string_view text);
};

} // namespace rigmesh
