#pragma once

// rigmesh::ModelDescription: the reader of a model's description file, the JSON file that names
// the model's other files.
//
// Reading. load(path, loader) asks the loader once for the description's own text (AssetType::Text
// at path) and parses it; it gives null when the answer is null or unreadable. The file properties
// (modelBytes, pose, physicsText, userDataText, expressions) ask the loader on first read for the
// referenced file at joinedPath(reference): the directory part of the description's path (up to
// its last "/"), "/" and the reference as written; a path without "/" has no directory and the
// reference is used as written. A non-null answer is kept for the reader's life; a null answer
// (or one of the other kind) is asked again on the next read. A property whose reference is
// missing or empty asks nothing and is null. Model bytes are the loader's array itself.
//
// The description's fields:
//   "FileReferences" (required object): "Moc", "Pose", "Physics", "UserData" (texts), "Textures"
//     (texts), "Expressions" (objects with "Name", "File" and "FadeInTime", "FadeOutTime"),
//     "Motions" (an object: group name -> array of objects with "File", "FadeInTime",
//     "FadeOutTime"; groups in file order);
//   "Groups" (objects with "Target", "Name", "Ids"); "HitAreas" (objects with "Name", "Id").
// Missing texts read as empty, missing lists as empty, a missing fade time as 0; negative fade
// times are kept as written; a key given twice keeps its last value. Unreadable: text that is not
// JSON or not an object, no "FileReferences" object, a known key of another JSON type, a number
// that is not a finite 32-bit float. Other keys are ignored.

#include "platform/rigmesh/expression.h"
#include "platform/rigmesh/model_data.h"
#include "platform/rigmesh/pose_file.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rigmesh {

enum class AssetType { Text = 0, Bytes = 1 };

// A loader's answer: nothing, a text, or bytes.
using LoadedAsset = std::variant<std::monostate, std::string, ByteArray>;
using AssetLoader = std::function<LoadedAsset(AssetType type, const std::string& path)>;

class ModelDescription {
public:
    struct ExpressionEntry {
        std::string name;
        std::string file;
        float fadeInTime = 0.0f;
        float fadeOutTime = 0.0f;
    };
    struct MotionEntry {
        std::string file;
        float fadeInTime = 0.0f;
        float fadeOutTime = 0.0f;
    };
    struct MotionGroup {
        std::string name;
        std::vector<MotionEntry> motions;
    };
    struct FileReferences {
        std::string moc;
        std::vector<std::string> textures;
        std::string pose;
        std::string physics;
        std::string userData;
        std::vector<ExpressionEntry> expressions;
        std::vector<MotionGroup> motions;
    };
    struct Group {
        std::string target;
        std::string name;
        std::vector<std::string> ids;
    };
    struct HitArea {
        std::string name;
        std::string id;
    };

    static std::shared_ptr<ModelDescription> load(std::string path, AssetLoader loader);

    // Parsed fields.
    const std::string& path() const { return m_path; }
    const FileReferences& fileReferences() const { return m_files; }
    const std::vector<Group>& groups() const { return m_groups; }
    const std::vector<HitArea>& hitAreas() const { return m_hitAreas; }

    // File properties (see the header comment).
    ByteArray modelBytes();
    std::shared_ptr<const PoseFile> pose(); // null also when the pose text is unreadable
    std::optional<std::string> physicsText();
    std::optional<std::string> userDataText();
    // One element per "Expressions" entry, in order; null where the file is missing or unreadable.
    const std::vector<std::shared_ptr<const ExpressionFile>>& expressions();

    std::string joinedPath(const std::string& reference) const;

private:
    ModelDescription(std::string path, AssetLoader loader) : m_path(std::move(path)), m_loader(std::move(loader)) {}
    bool parse(std::string_view text);
    std::optional<std::string> askText(const std::string& reference);

    std::string m_path;
    AssetLoader m_loader;
    FileReferences m_files;
    std::vector<Group> m_groups;
    std::vector<HitArea> m_hitAreas;

    ByteArray m_modelBytes;
    std::optional<std::string> m_poseText;
    std::shared_ptr<const PoseFile> m_pose;
    std::optional<std::string> m_physicsText;
    std::optional<std::string> m_userDataText;
    std::vector<bool> m_expressionRead;
    std::vector<std::shared_ptr<const ExpressionFile>> m_expressions;
};

} // namespace rigmesh
