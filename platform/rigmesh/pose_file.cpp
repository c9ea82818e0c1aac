/*
 * Reads pose and user-data JSON into shared read-only objects, giving null when the text does not
 * fit. A pose is checked entry by entry while its groups are built, so one bad entry discards the
 * whole file. User data is checked only for being an object, then moved in whole.
 */
#include "platform/rigmesh/pose_file.h"

#include "platform/rigmesh/detail/json_read.h"

namespace rigmesh {

std::shared_ptr<const PoseFile> PoseFile::read(std::string_view text) {
    using detail::Json;
    std::optional<Json> root = detail::parseJson(text);
    if (!root || !root->is_object())
        return nullptr;
    bool ok = true;
    const Json* groups = detail::findArray(*root, "Groups", ok);
    if (!groups)
        return nullptr;
    auto file = std::make_shared<PoseFile>();
    for (const Json& group : *groups) {
        if (!group.is_array())
            return nullptr;
        // This reference holds through the inner loop because groups grows only once per outer
        // pass. An empty group stays in the file as an empty vector, which keeps group indices
        // equal to those in the text.
        std::vector<Entry>& entries = file->groups.emplace_back();
        for (const Json& element : group) {
            if (!element.is_object() || !element.contains("Id"))
                return nullptr;
            Entry entry;
            if (!detail::readString(element, "Id", entry.id) || !detail::readStrings(element, "Link", entry.link))
                return nullptr;
            entries.push_back(std::move(entry));
        }
    }
    return file;
}

std::shared_ptr<const UserDataFile> UserDataFile::read(std::string_view text) {
    std::optional<detail::Json> root = detail::parseJson(text);
    if (!root || !root->is_object())
        return nullptr;
    auto file = std::make_shared<UserDataFile>();
    file->root = std::move(*root);
    return file;
}

} // namespace rigmesh
