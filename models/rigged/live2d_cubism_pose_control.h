#pragma once

// l2dfixed::Live2dCubismPoseControl: the pose file's groups of alternative parts. On request it
// resets the model to a default pose: in every group each part other than the one at the default
// position, with the parts linked to it, becomes fully transparent. Its per-frame update does
// nothing; after a reset the part opacities are left to the animations.
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_animator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace l2dfixed {

class Live2dCubismCorePart;
class Live2dCubismPoseGroup;

class Live2dCubismAnimationPose {
public:
    static std::shared_ptr<Live2dCubismAnimationPose> create(const std::shared_ptr<Live2dCubismPoseGroup>& group,
                                                             const rigmesh::PoseFile::Entry& groupEntry,
                                                             const Live2dCubismPartControl& partControl,
                                                             int32_t partIndex);
    void initialStatus(const rigmesh::PoseFile::Entry& groupEntry, const Live2dCubismPartControl& partControl);
    // The group's index, -1 without group.
    int32_t groupIndex() const;
    int32_t poseIndex() const { return m_poseIndex; }
    const std::shared_ptr<Live2dCubismCorePart>& part() const { return m_part; }
    const std::vector<std::shared_ptr<Live2dCubismCorePart>>& links() const { return m_links; }

private:
    std::weak_ptr<Live2dCubismPoseGroup> m_group;
    int32_t m_poseIndex = -1;
    std::shared_ptr<Live2dCubismCorePart> m_part;
    std::vector<std::shared_ptr<Live2dCubismCorePart>> m_links;
};

class Live2dCubismPoseGroup {
public:
    static std::shared_ptr<Live2dCubismPoseGroup> create(const std::vector<std::vector<rigmesh::PoseFile::Entry>>& groups,
                                                         const Live2dCubismPartControl& partControl, int32_t groupIndex);
    void initialStatus(const std::vector<rigmesh::PoseFile::Entry>& group, const Live2dCubismPartControl& partControl);
    int32_t groupIndex() const { return m_groupIndex; }
    const std::vector<std::shared_ptr<Live2dCubismAnimationPose>>& poses() const { return m_poses; }

private:
    friend class Live2dCubismAnimationPose;
    int32_t m_groupIndex = -1;
    std::vector<std::shared_ptr<Live2dCubismAnimationPose>> m_poses;
    std::weak_ptr<Live2dCubismPoseGroup> m_self;
};

class Live2dCubismPoseControl {
public:
    using PoseIndex = std::map<const Live2dCubismCorePart*, std::vector<std::shared_ptr<Live2dCubismAnimationPose>>>;

    static std::shared_ptr<Live2dCubismPoseControl> create(const std::shared_ptr<Live2dCubismModel>& model,
                                                           std::shared_ptr<CubismDataAsset> dataAsset,
                                                           Live2dCubismAnimator::UpdateMethod& updater);
    explicit Live2dCubismPoseControl(std::shared_ptr<CubismDataAsset> dataAsset) : m_dataAsset(std::move(dataAsset)) {}

    // Reads the pose file into groups and poses (nothing without a pose file or a model).
    void initialStatus(const std::shared_ptr<Live2dCubismModel>& model);
    // Every valid pose not at the default position, and its links, get opacity 0.
    void resetDefaultPose(int32_t defaultPoseIndex);
    void update(Live2dCubismParameterControl&, Live2dCubismPartControl&) {}
    // The valid poses by part, built on first call.
    const PoseIndex& ensuredPoseValidCache();

    const std::optional<std::vector<std::shared_ptr<Live2dCubismPoseGroup>>>& currentPoseGroups() const {
        return m_currentPoseGroups;
    }
    const std::optional<std::vector<std::shared_ptr<Live2dCubismAnimationPose>>>& validPoses() const {
        return m_validPoses;
    }

private:
    std::shared_ptr<CubismDataAsset> m_dataAsset;
    std::optional<std::vector<std::shared_ptr<Live2dCubismPoseGroup>>> m_currentPoseGroups;
    std::optional<std::vector<std::shared_ptr<Live2dCubismAnimationPose>>> m_validPoses;
    std::optional<PoseIndex> m_poseIndexCache;
};

} // namespace l2dfixed
