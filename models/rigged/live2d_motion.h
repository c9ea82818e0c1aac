#pragma once

// The older motion facility of the rigged model runtime.
//
// l2dfixed::Live2dMotion: a motion read from the line-based motion text: "key=value" lines, where
// "$fps", "$fadein" and "$fadeout" (milliseconds) set the timing, "VISIBLE:<part id>" a part's
// opacity, another key with ":" is ignored and any other key names a parameter whose value is the
// comma-separated list of its values, one per frame.
//
// l2dfixed::Live2dMotionEntryManager: plays such motions on numbered tracks, with queued follow-ups,
// delays and cross-fades, and applies them to a model through its by-id parameter and part
// operations. Entries come from a pool (l2dfixed::Pool) and are never returned to it.
//
// Main thread only.

#include "models/rigged/live2d_pool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace l2dfixed {

class CubismDataAsset;
class Live2dCubismModel;

class Live2dMotion {
public:
    enum class Live2dMotionParamType : int32_t { SET = 0, ADD = 1, MULT = 2, OPACITY = 3 };

    struct Live2dMotionNode {
        int32_t paramIndex = -1;
        std::string paramName; // the parameter or part id
        std::vector<float> values; // one per frame
        Live2dMotionParamType paramType = Live2dMotionParamType::SET;
        float weight = 1.0f;
    };

    // A negative fade time counts as 0, so a cross-fade stays between the two motions.
    Live2dMotion(std::string motionName, int32_t fps, int32_t fadeIn, int32_t fadeOut, int32_t motionFrameCount,
                 std::vector<Live2dMotionNode> motionNodes);

    // Reads the motion text (one pass over the characters); never fails: unreadable numbers are 0.
    static std::shared_ptr<Live2dMotion> loadMotionData(std::u16string_view mtnBuff, std::string motionName);
    // The other sources give no motion.
    static std::shared_ptr<Live2dMotion> loadMotionFromJson(std::string_view jsonText, std::string_view motionName);

    // Seconds: the frame count at the motion's fps (30 when it is 0 or below).
    float getMotionLength() const;
    // The fps used to turn seconds into frames: the motion's, or 30 when it is 0 or below.
    int32_t effectiveFps() const { return m_fps > 0 ? m_fps : 30; }

    const std::string& name() const { return m_name; }
    int32_t fadeInMsec() const { return m_fadeInMsec; }
    int32_t fadeOutMsec() const { return m_fadeOutMsec; }
    float weight() const { return m_weight; }
    const std::vector<Live2dMotionNode>& motionNodes() const { return m_motionNodes; }
    int32_t fps() const { return m_fps; }
    int32_t motionFrameCount() const { return m_motionFrameCount; }

private:
    std::string m_name;
    int32_t m_fadeInMsec = 0;
    int32_t m_fadeOutMsec = 0;
    float m_weight = 1.0f;
    std::vector<Live2dMotionNode> m_motionNodes;
    int32_t m_fps = 30;
    int32_t m_motionFrameCount = 0;
};

class Live2dMotionTrackEntry : public IPoolable {
public:
    void Reset() override {}

    // Without loop: track time + start, at most the end; with loop: start + track time wrapped
    // into the motion's span (start when the span is 0).
    float motionTime() const;

    int32_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(int32_t value) { m_trackIndex = value; }
    const std::shared_ptr<Live2dMotionTrackEntry>& next() const { return m_next; }
    void setNext(std::shared_ptr<Live2dMotionTrackEntry> value) { m_next = std::move(value); }
    const std::shared_ptr<Live2dMotionTrackEntry>& mixingFrom() const { return m_mixingFrom; }
    void setMixingFrom(std::shared_ptr<Live2dMotionTrackEntry> value) { m_mixingFrom = std::move(value); }
    bool loop() const { return m_loop; }
    void setLoop(bool value) { m_loop = value; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float value) { m_timeScale = value; }
    const std::shared_ptr<Live2dMotion>& motion() const { return m_motion; }
    void setMotion(std::shared_ptr<Live2dMotion> value) { m_motion = std::move(value); }
    float delay() const { return m_delay; }
    void setDelay(float value) { m_delay = value; }
    float motionStart() const { return m_motionStart; }
    void setMotionStart(float value) { m_motionStart = value; }
    float motionEnd() const { return m_motionEnd; }
    void setMotionEnd(float value) { m_motionEnd = value; }
    float motionLast() const { return m_motionLast; }
    void setMotionLast(float value) { m_motionLast = value; }
    float nextMotionLast() const { return m_nextMotionLast; }
    void setNextMotionLast(float value) { m_nextMotionLast = value; }
    float trackTime() const { return m_trackTime; }
    void setTrackTime(float value) { m_trackTime = value; }
    float trackLast() const { return m_trackLast; }
    void setTrackLast(float value) { m_trackLast = value; }
    float trackEnd() const { return m_trackEnd; }
    void setTrackEnd(float value) { m_trackEnd = value; }
    float nextTrackLast() const { return m_nextTrackLast; }
    void setNextTrackLast(float value) { m_nextTrackLast = value; }
    float mixTime() const { return m_mixTime; }
    void setMixTime(float value) { m_mixTime = value; }
    float mixDuration() const { return m_mixDuration; }
    void setMixDuration(float value) { m_mixDuration = value; }
    float alpha() const { return m_alpha; }
    void setAlpha(float value) { m_alpha = value; }
    float interruptAlpha() const { return m_interruptAlpha; }
    void setInterruptAlpha(float value) { m_interruptAlpha = value; }
    float totalAlpha() const { return m_totalAlpha; }
    void setTotalAlpha(float value) { m_totalAlpha = value; }

private:
    int32_t m_trackIndex = 0;
    std::shared_ptr<Live2dMotionTrackEntry> m_next;
    std::shared_ptr<Live2dMotionTrackEntry> m_mixingFrom;
    bool m_loop = false;
    float m_timeScale = 1.0f;
    std::shared_ptr<Live2dMotion> m_motion;
    float m_delay = 0.0f;
    float m_motionStart = 0.0f;
    float m_motionEnd = 0.0f;
    float m_motionLast = -1.0f;
    float m_nextMotionLast = -1.0f;
    float m_trackTime = 0.0f;
    float m_trackLast = 0.0f;
    float m_trackEnd = 0.0f;
    float m_nextTrackLast = 0.0f;
    float m_mixTime = 0.0f;
    float m_mixDuration = 0.0f;
    float m_alpha = 1.0f;
    float m_interruptAlpha = 1.0f;
    float m_totalAlpha = 1.0f;
};

class Live2dMotionEntryManager {
public:
    using EntryPtr = std::shared_ptr<Live2dMotionTrackEntry>;
    using MotionPtr = std::shared_ptr<Live2dMotion>;

    enum class MixPose : int32_t { Setup = 0, Current = 1, CurrentLayered = 2 };

    struct MotionPair {
        MotionPtr a1;
        MotionPtr a2;
        std::string toString() const;
    };

    explicit Live2dMotionEntryManager(std::shared_ptr<CubismDataAsset> data);

    // Fields.
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float value) { m_timeScale = value; }
    std::unordered_map<std::string, MotionPtr>& motionCacheDict() { return m_motionCacheDict; }
    void setMotionCacheDict(std::unordered_map<std::string, MotionPtr> value) { m_motionCacheDict = std::move(value); }
    std::vector<EntryPtr>& tracks() { return m_tracks; }
    void setTracks(std::vector<EntryPtr> value) { m_tracks = std::move(value); }
    const MotionPtr& nowPlayMotion() const { return m_nowPlayMotion; }

    // Preloading: logs "Can not preload motion:<name>" when the data asset knows no such motion
    // group or expression; never fills the cache (false). The list form is true only when empty.
    bool preloadMotion(std::string_view motionName);
    bool preloadMotion(const std::vector<std::string>& motionNames);

    // Playing. By name: a name not in the cache fails with ArgumentError "motion not found: <name>"
    // ("motionName"); a null motion fails with ArgumentNullError "motion cannot be null." ("motion").
    EntryPtr setMotion(int32_t trackIndex, std::string_view motionName, bool isLoop);
    EntryPtr setMotion(int32_t trackIndex, MotionPtr motion, bool isLoop);
    EntryPtr addMotion(int32_t trackIndex, std::string_view motionName, bool isLoop, float delay);
    EntryPtr addMotion(int32_t trackIndex, MotionPtr motion, bool isLoop, float delay);

    // Frame.
    void update(float dt);
    // Writes every playing track into the model; a null model fails with ArgumentNullError
    // "skeleton cannot be null." ("skeleton"). True when some track was applied.
    bool apply(Live2dCubismModel* model);

    // Steps.
    EntryPtr expandTracksToIndex(int32_t index);
    static void disposeNext(Live2dMotionTrackEntry& entry) { entry.setNext(nullptr); }
    EntryPtr newLive2dMotionTrackEntry(int32_t trackIndex, MotionPtr motion, bool loop, const EntryPtr& last);
    void setCurrent(int32_t index, EntryPtr current, bool interrupt);
    bool updateMixingFrom(Live2dMotionTrackEntry& to, float delta);
    float applyMixingFrom(Live2dMotionTrackEntry& to, Live2dCubismModel& model);
    // Writes the node's value at the frame offset (interpolated, clamped into the values).
    static bool applyMotionNode(const Live2dMotion::Live2dMotionNode& node, float indexOffset,
                                Live2dCubismModel& target, float alpha);

private:
    const MotionPtr& cachedMotion(std::string_view motionName);

    float m_timeScale = 1.0f;
    Pool<Live2dMotionTrackEntry> m_trackEntryPool{16, 2147483647};
    std::unordered_map<std::string, MotionPtr> m_motionCacheDict;
    std::shared_ptr<CubismDataAsset> m_data;
    MotionPtr m_nowPlayMotion;
    std::vector<EntryPtr> m_tracks;
};

} // namespace l2dfixed
