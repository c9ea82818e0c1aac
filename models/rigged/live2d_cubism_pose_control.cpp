/*
 * Builds a tree of control, groups and poses from the pose file and looks up the model's parts
 * once, so that a reset only walks a flat list. The control's initialStatus creates the groups,
 * and each group creates one pose per entry. Ownership runs the same way down, with weak pointers
 * back up, so there is no cycle. Poses whose part was found are also gathered in m_validPoses;
 * resetDefaultPose and ensuredPoseValidCache read only that list, so initialStatus has to come
 * first.
 */
#include "models/rigged/live2d_cubism_pose_control.h"

#include "models/rigged/live2d_cubism_model.h"

namespace l2dfixed {

std::shared_ptr<Live2dCubismAnimationPose>
Live2dCubismAnimationPose::create(const std::shared_ptr<Live2dCubismPoseGroup>& group,
                                  const rigmesh::PoseFile::Entry& groupEntry, const Live2dCubismPartControl& partControl,
                                  int32_t partIndex) {
    auto pose = std::make_shared<Live2dCubismAnimationPose>();
    pose->m_group = group;
    pose->m_poseIndex = partIndex;
    pose->initialStatus(groupEntry, partControl);
    return pose;
}

// An entry whose own part is not in the model gets no links either, so a reset leaves its linked
// parts alone. Linked ids without a part are dropped, which keeps m_links free of nulls.
void Live2dCubismAnimationPose::initialStatus(const rigmesh::PoseFile::Entry& groupEntry,
                                              const Live2dCubismPartControl& partControl) {
    m_part = partControl.findPart(groupEntry.id);
    m_links.clear();
    if (!m_part)
        return;
    for (const std::string& id : groupEntry.link)
        if (std::shared_ptr<Live2dCubismCorePart> linked = partControl.findPart(id))
            m_links.push_back(std::move(linked));
}

int32_t Live2dCubismAnimationPose::groupIndex() const {
    std::shared_ptr<Live2dCubismPoseGroup> group = m_group.lock();
    return group ? group->groupIndex() : -1;
}

std::shared_ptr<Live2dCubismPoseGroup>
Live2dCubismPoseGroup::create(const std::vector<std::vector<rigmesh::PoseFile::Entry>>& groups,
                              const Live2dCubismPartControl& partControl, int32_t groupIndex) {
    auto group = std::make_shared<Live2dCubismPoseGroup>();
    // Set before initialStatus, which passes it on to the poses; without it their groupIndex()
    // would be -1.
    group->m_self = group;
    group->m_groupIndex = groupIndex;
    if (groupIndex >= 0 && static_cast<size_t>(groupIndex) < groups.size())
        group->initialStatus(groups[static_cast<size_t>(groupIndex)], partControl);
    return group;
}

void Live2dCubismPoseGroup::initialStatus(const std::vector<rigmesh::PoseFile::Entry>& group,
                                          const Live2dCubismPartControl& partControl) {
    m_poses.clear();
    std::shared_ptr<Live2dCubismPoseGroup> self = m_self.lock();
    // The position counts entries whose part is missing too: if entry 0 is not found, entry 1
    // still has pose index 1.
    for (size_t i = 0; i < group.size(); ++i)
        m_poses.push_back(Live2dCubismAnimationPose::create(self, group[i], partControl, static_cast<int32_t>(i)));
}

std::shared_ptr<Live2dCubismPoseControl> Live2dCubismPoseControl::create(const std::shared_ptr<Live2dCubismModel>& model,
                                                                         std::shared_ptr<CubismDataAsset> dataAsset,
                                                                         Live2dCubismAnimator::UpdateMethod& updater) {
    auto control = std::make_shared<Live2dCubismPoseControl>(std::move(dataAsset));
    control->initialStatus(model);
    updater = Live2dCubismAnimator::updateMethodOf(control);
    return control;
}

void Live2dCubismPoseControl::initialStatus(const std::shared_ptr<Live2dCubismModel>& model) {
    if (!m_dataAsset || !model || !model->parts())
        return;
    std::shared_ptr<const rigmesh::PoseFile> file = m_dataAsset->pose3Json();
    if (!file)
        return;
    std::vector<std::shared_ptr<Live2dCubismPoseGroup>> groups(file->groups.size());
    std::vector<std::shared_ptr<Live2dCubismAnimationPose>> valid;
    for (size_t g = 0; g < file->groups.size(); ++g) {
        groups[g] = Live2dCubismPoseGroup::create(file->groups, *model->parts(), static_cast<int32_t>(g));
        for (const auto& pose : groups[g]->poses())
            if (pose->part())
                valid.push_back(pose);
    }
    m_currentPoseGroups = std::move(groups);
    m_validPoses = std::move(valid);
}

// The index is a position inside each group, applied to all groups alike. With 0, a group of three
// has poses 1 and 2 hidden, while pose 0 keeps the opacity it had. An index past the end of a
// group hides that whole group.
void Live2dCubismPoseControl::resetDefaultPose(int32_t defaultPoseIndex) {
    if (!m_validPoses)
        return;
    for (const auto& pose : *m_validPoses) {
        if (pose->poseIndex() == defaultPoseIndex)
            continue;
        pose->part()->setOpacity(0.0f);
        for (const auto& linked : pose->links())
            linked->setOpacity(0.0f);
    }
}

const Live2dCubismPoseControl::PoseIndex& Live2dCubismPoseControl::ensuredPoseValidCache() {
    if (!m_poseIndexCache) {
        PoseIndex index;
        if (m_validPoses)
            for (const auto& pose : *m_validPoses)
                if (pose->part())
                    index[pose->part().get()].push_back(pose);
        m_poseIndexCache = std::move(index);
    }
    return *m_poseIndexCache;
}

} // namespace l2dfixed
