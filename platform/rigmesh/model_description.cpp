/*
 * Reads a model's description and fetches the files it names through the caller's loader when they
 * are first asked for. load fills the parsed fields once, and they stay fixed afterwards; the file
 * getters then build a path, ask the loader and cache the answer in the object. Each cache
 * separates "no answer yet", which is asked again, from "answered", which is final even if the
 * content cannot be parsed. The getters change these caches without a lock, so calls from several
 * threads need outside ordering.
 */
#include "platform/rigmesh/model_description.h"

#include "platform/rigmesh/detail/json_read.h"

namespace rigmesh {

namespace {

using detail::Json;

// Reads an optional array of objects with read(object, element) per element.
template <typename T, typename Read>
bool readObjects(const Json& object, const char* key, std::vector<T>& out, Read read) {
    bool ok = true;
    const Json* array = detail::findArray(object, key, ok);
    // A null array has two meanings, told apart by ok: still true for a missing key, which leaves
    // out untouched, and false for a wrong type.
    if (!array)
        return ok;
    out.clear();
    for (const Json& element : *array) {
        if (!element.is_object())
            return false;
        // The element is appended before it is read, so a failure leaves a partial one in out;
        // load then drops the whole description.
        if (!read(element, out.emplace_back()))
            return false;
    }
    return true;
}

bool readMotionGroups(const Json& files, std::vector<ModelDescription::MotionGroup>& out) {
    bool ok = true;
    const Json* motions = detail::findObject(files, "Motions", ok);
    if (!motions)
        return ok;
    // Json is the ordered variant of the library's type, so groups come out in file order rather
    // than sorted by name.
    for (const auto& [name, entries] : motions->items()) {
        if (!entries.is_array())
            return false;
        ModelDescription::MotionGroup& group = out.emplace_back();
        group.name = name;
        for (const Json& entry : entries) {
            if (!entry.is_object())
                return false;
            ModelDescription::MotionEntry& motion = group.motions.emplace_back();
            if (!detail::readString(entry, "File", motion.file) ||
                !detail::readFloat(entry, "FadeInTime", motion.fadeInTime) ||
                !detail::readFloat(entry, "FadeOutTime", motion.fadeOutTime))
                return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<ModelDescription> ModelDescription::load(std::string path, AssetLoader loader) {
    if (!loader)
        return nullptr;
    LoadedAsset own = loader(AssetType::Text, path);
    // This points into own, which must therefore live until parse has returned.
    const std::string* text = std::get_if<std::string>(&own);
    if (!text)
        return nullptr;
    // The path and the loader are moved only here, after the loader call above has used both.
    std::shared_ptr<ModelDescription> description(new ModelDescription(std::move(path), std::move(loader)));
    if (!description->parse(*text))
        return nullptr;
    return description;
}

bool ModelDescription::parse(std::string_view text) {
    std::optional<Json> root = detail::parseJson(text);
    if (!root || !root->is_object())
        return false;
    bool ok = true;
    const Json* files = detail::findObject(*root, "FileReferences", ok);
    if (!files)
        return false;
    // The chain stops at the first failing reader and leaves the later fields at their defaults.
    ok = detail::readString(*files, "Moc", m_files.moc) && detail::readStrings(*files, "Textures", m_files.textures) &&
         detail::readString(*files, "Pose", m_files.pose) && detail::readString(*files, "Physics", m_files.physics) &&
         detail::readString(*files, "UserData", m_files.userData) &&
         readObjects(*files, "Expressions", m_files.expressions,
                     [](const Json& e, ExpressionEntry& out) {
                         return detail::readString(e, "Name", out.name) && detail::readString(e, "File", out.file) &&
                                detail::readFloat(e, "FadeInTime", out.fadeInTime) &&
                                detail::readFloat(e, "FadeOutTime", out.fadeOutTime);
                     }) &&
         readMotionGroups(*files, m_files.motions) &&
         readObjects(*root, "Groups", m_groups,
                     [](const Json& g, Group& out) {
                         return detail::readString(g, "Target", out.target) &&
                                detail::readString(g, "Name", out.name) && detail::readStrings(g, "Ids", out.ids);
                     }) &&
         readObjects(*root, "HitAreas", m_hitAreas, [](const Json& h, HitArea& out) {
             return detail::readString(h, "Name", out.name) && detail::readString(h, "Id", out.id);
         });
    return ok;
}

std::string ModelDescription::joinedPath(const std::string& reference) const {
    // From "models/a/m.json" the reference "b.png" becomes "models/a/b.png"; from "/m.json" the
    // directory part is empty and the result is "/b.png". The reference is not normalised, so a
    // ".." stays in the path.
    const size_t slash = m_path.rfind('/');
    if (slash == std::string::npos)
        return reference;
    return m_path.substr(0, slash) + "/" + reference;
}

std::optional<std::string> ModelDescription::askText(const std::string& reference) {
    // Without this test an empty reference would ask the loader for the bare directory path.
    if (reference.empty())
        return std::nullopt;
    LoadedAsset answer = m_loader(AssetType::Text, joinedPath(reference));
    if (std::string* text = std::get_if<std::string>(&answer))
        return std::move(*text);
    return std::nullopt;
}

ByteArray ModelDescription::modelBytes() {
    if (!m_modelBytes && !m_files.moc.empty()) {
        LoadedAsset answer = m_loader(AssetType::Bytes, joinedPath(m_files.moc));
        if (ByteArray* bytes = std::get_if<ByteArray>(&answer))
            m_modelBytes = *bytes;
    }
    return m_modelBytes;
}

std::shared_ptr<const PoseFile> ModelDescription::pose() {
    // The text, not m_pose, marks the file as answered. If PoseFile::read gives null, the kept
    // text stops later calls from loading and parsing it again.
    if (!m_poseText) {
        m_poseText = askText(m_files.pose);
        if (m_poseText)
            m_pose = PoseFile::read(*m_poseText);
    }
    return m_pose;
}

std::optional<std::string> ModelDescription::physicsText() {
    // An empty text is still an answer and is kept; only an absent one is asked for again.
    if (!m_physicsText)
        m_physicsText = askText(m_files.physics);
    return m_physicsText;
}

std::optional<std::string> ModelDescription::userDataText() {
    if (!m_userDataText)
        m_userDataText = askText(m_files.userData);
    return m_userDataText;
}

// Returns the cache itself, so a later call can fill elements that were null in a reference
// obtained earlier.
const std::vector<std::shared_ptr<const ExpressionFile>>& ModelDescription::expressions() {
    const size_t n = m_files.expressions.size();
    // The entry count does not change after load, so both resizes take effect on the first call
    // only.
    m_expressions.resize(n);
    m_expressionRead.resize(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (m_expressionRead[i])
            continue;
        if (std::optional<std::string> text = askText(m_files.expressions[i].file)) {
            // Set before parsing and whatever its result: of three files where the second has no
            // answer and the third is malformed, the next call asks for the second alone.
            m_expressionRead[i] = true;
            m_expressions[i] = ExpressionFile::read(*text);
        }
    }
    return m_expressions;
}

} // namespace rigmesh
