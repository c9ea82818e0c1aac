/*
 * Turns line-based motion text into lists of frame values and plays them on tracks that blend into
 * one another. Setting or adding a motion creates a track entry; update then advances the clocks
 * and switches to queued entries, and apply samples the values and writes them into the model. The
 * two form a loop: apply records the time it has shown, and the next update reads that record to
 * decide whether a follow-up is due. A replaced entry stays linked behind its successor through
 * mixingFrom until the fade has run out.
 */
#include "models/rigged/live2d_motion.h"

#include "models/rigged/cubism_data_asset.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace l2dfixed {

namespace {

// The no-break space and the byte order mark (0xFEFF) count as space too, so a mark at the start
// of the text is trimmed off the first key and "$fps" still matches there.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
           c == 0xFEFF;
}

std::u16string_view trim(std::u16string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        // A surrogate pair is joined into one code point and takes two units, hence the extra step
        // of i. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        // The code point's size picks one to four bytes, six bits in each continuation byte:
        // U+00E9 becomes C3 A9, U+3042 becomes E3 81 82.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Succeeds only when the whole trimmed text is one number in the int32 range. For "12px" the
// result is false although out already holds 12, so callers must not use out after a failure.
bool parseInt(std::u16string_view text, int32_t& out) {
    std::string narrow = toUtf8(trim(text));
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over here.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

int32_t intOrZero(std::u16string_view text) {
    int32_t value = 0;
    return parseInt(text, value) ? value : 0;
}

float floatOrZero(std::u16string_view text) {
    std::string narrow = toUtf8(trim(text));
    if (narrow.empty())
        return 0.0f;
    char* end = nullptr;
    // The end pointer shows whether all of the text was read: "0.5" gives 0.5, while "0.5x" counts
    // as unreadable and gives 0.
    float value = std::strtof(narrow.c_str(), &end);
    return end == narrow.c_str() + narrow.size() ? value : 0.0f;
}

} // namespace

Live2dMotion::Live2dMotion(std::string motionName, int32_t fps, int32_t fadeIn, int32_t fadeOut,
                           int32_t motionFrameCount, std::vector<Live2dMotionNode> motionNodes)
    : m_name(std::move(motionName)), m_fadeInMsec(std::max(fadeIn, 0)), m_fadeOutMsec(std::max(fadeOut, 0)),
      m_motionNodes(std::move(motionNodes)), m_fps(fps), m_motionFrameCount(motionFrameCount) {}

std::shared_ptr<Live2dMotion> Live2dMotion::loadMotionData(std::u16string_view mtnBuff, std::string motionName) {
    // These values stand when the text has no matching line. A repeated setting overwrites the
    // earlier one, whereas a repeated parameter adds another node, applied after the first.
    int32_t fps = 30;
    int32_t fadeIn = 500;
    int32_t fadeOut = 500;
    // Starting at 1 keeps the length above zero for a text without parameter lines: at 30 fps it
    // lasts 1/30 second.
    int32_t frameCount = 1;
    std::vector<Live2dMotionNode> nodes;

    auto readLine = [&](std::u16string_view line) {
        // The first "=" splits the line; a line without one, such as a blank line, changes
        // nothing.
        size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos)
            return;
        std::u16string_view key = trim(line.substr(0, equals));
        std::u16string_view value = trim(line.substr(equals + 1));
        if (key == u"$fps") {
            fps = intOrZero(value);
        } else if (key == u"$fadein") {
            fadeIn = intOrZero(value);
        } else if (key == u"$fadeout") {
            fadeOut = intOrZero(value);
        } else if (size_t colon = key.find(u':'); colon != std::u16string_view::npos) {
            int32_t opacity = 0;
            // A visibility value must be a single integer, so "VISIBLE:A=1,0" adds no node. A key
            // such as "$fadein:A" also lands in this branch and is dropped.
            if (key.substr(0, colon) == u"VISIBLE" && parseInt(value, opacity)) {
                std::u16string_view partId = key.substr(colon + 1);
                // Anything after a second colon is cut off: "VISIBLE:A:B" addresses part "A".
                size_t nextColon = partId.find(u':');
                if (nextColon != std::u16string_view::npos)
                    partId = partId.substr(0, nextColon);
                Live2dMotionNode node;
                node.paramName = toUtf8(partId);
                // One value is enough for the whole motion, because applyMotionNode holds the last
                // value for later frames. It does not count towards the frame count.
                node.values.push_back(static_cast<float>(opacity));
                node.paramType = Live2dMotionParamType::OPACITY;
                nodes.push_back(std::move(node));
            }
        } else {
            Live2dMotionNode node;
            node.paramName = toUtf8(key);
            // Each comma starts a new value and an empty piece reads as 0, so "1,,3" gives 1, 0, 3
            // and an empty value gives a single 0. The list is therefore never empty.
            size_t start = 0;
            while (true) {
                size_t comma = value.find(u',', start);
                node.values.push_back(floatOrZero(value.substr(start, comma == std::u16string_view::npos ? value.npos : comma - start)));
                if (comma == std::u16string_view::npos)
                    break;
                start = comma + 1;
            }
            // The longest list sets the motion's length; parameters with shorter lists stay at
            // their last value until the end.
            frameCount = std::max(frameCount, static_cast<int32_t>(std::min<size_t>(node.values.size(), INT32_MAX)));
            nodes.push_back(std::move(node));
        }
    };

    size_t lineStart = 0;
    // Lines end at the line feed. A carriage return before it stays in the line and is removed
    // when readLine trims the value.
    for (size_t i = 0; i < mtnBuff.size(); ++i) {
        if (mtnBuff[i] == u'\n') {
            readLine(mtnBuff.substr(lineStart, i - lineStart));
            lineStart = i + 1;
        }
    }
    if (lineStart < mtnBuff.size()) {
        readLine(mtnBuff.substr(lineStart)); // a last line without line feed is a line too
    }
    return std::make_shared<Live2dMotion>(std::move(motionName), fps, fadeIn, fadeOut, frameCount, std::move(nodes));
}

std::shared_ptr<Live2dMotion> Live2dMotion::loadMotionFromJson(std::string_view, std::string_view) { return nullptr; }

float Live2dMotion::getMotionLength() const {
    // For example, 60 frames at 30 fps last 2 seconds. effectiveFps is never 0, so the division is
    // sound even for a text with "$fps=0".
    return 1.0f / static_cast<float>(effectiveFps()) * static_cast<float>(m_motionFrameCount);
}

float Live2dMotionTrackEntry::motionTime() const {
    if (!m_loop) {
        // Stopping at the end makes a motion that does not loop hold its last frame while its
        // track keeps running.
        return std::min(m_trackTime + m_motionStart, m_motionEnd);
    }
    float span = m_motionEnd - m_motionStart;
    // fmod with a span of 0 would give NaN. With a span of 2 and a start of 0, a track time of 5
    // gives 1.
    if (span == 0.0f) {
        return m_motionStart;
    }
    return m_motionStart + std::fmod(m_trackTime, span);
}

std::string Live2dMotionEntryManager::MotionPair::toString() const {
    return (a1 ? a1->name() : std::string()) + "->" + (a2 ? a2->name() : std::string());
}

Live2dMotionEntryManager::Live2dMotionEntryManager(std::shared_ptr<CubismDataAsset> data) : m_data(std::move(data)) {}

bool Live2dMotionEntryManager::preloadMotion(std::string_view motionName) {
    bool known = false;
    if (m_data) {
        const auto* group = m_data->findMotionDefine(motionName);
        // An empty motion group does not make the name known by itself; the expression lookup
        // still decides. Without a data asset, every name is logged.
        known = (group && !group->empty()) || m_data->findExpressionDefine(motionName);
    }
    if (!known) {
        engine::Log::error("Can not preload motion:" + std::string(motionName));
    }
    return false;
}

bool Live2dMotionEntryManager::preloadMotion(const std::vector<std::string>& motionNames) {
    if (motionNames.empty()) {
        return true;
    }
    // The single form returns false for any name, so the list ends at its first one and later
    // names are not looked up.
    preloadMotion(motionNames.front());
    return false;
}

const Live2dMotionEntryManager::MotionPtr& Live2dMotionEntryManager::cachedMotion(std::string_view motionName) {
    auto found = m_motionCacheDict.find(std::string(motionName));
    if (found == m_motionCacheDict.end()) {
        // A miss is not loaded here: the call can only log the unknown name before the throw.
        // Motions must already be in the dictionary, put there through motionCacheDict or
        // setMotionCacheDict.
        preloadMotion(motionName);
        throw ArgumentError("motion not found: " + std::string(motionName), "motionName");
    }
    return found->second;
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::setMotion(int32_t trackIndex, std::string_view motionName,
                                                                       bool isLoop) {
    return setMotion(trackIndex, cachedMotion(motionName), isLoop);
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::setMotion(int32_t trackIndex, MotionPtr motion, bool isLoop) {
    if (!motion) {
        throw ArgumentNullError("motion cannot be null.", "motion");
    }
    if (trackIndex < 0) {
        throw ArgumentError("trackIndex must be >= 0.", "trackIndex");
    }
    // The argument checks come before this call because it can grow the track table; a refused
    // call leaves the tracks untouched.
    EntryPtr current = expandTracksToIndex(trackIndex);
    if (current) {
        // Motions queued behind the current entry are dropped, as the new motion replaces the
        // queue as well.
        disposeNext(*current);
    }
    EntryPtr entry = newLive2dMotionTrackEntry(trackIndex, std::move(motion), isLoop, current);
    setCurrent(trackIndex, entry, false);
    return entry;
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::addMotion(int32_t trackIndex, std::string_view motionName,
                                                                       bool isLoop, float delay) {
    return addMotion(trackIndex, cachedMotion(motionName), isLoop, delay);
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::addMotion(int32_t trackIndex, MotionPtr motion, bool isLoop,
                                                                       float delay) {
    if (!motion) {
        throw ArgumentNullError("motion cannot be null.", "motion");
    }
    if (trackIndex < 0) {
        throw ArgumentError("trackIndex must be >= 0.", "trackIndex");
    }
    EntryPtr last = expandTracksToIndex(trackIndex);
    if (last) {
        // Walks to the end of the queue, so the new entry follows everything already added and its
        // delay is measured on that last entry's track time.
        while (last->next())
            last = last->next();
    }
    // The motion is copied rather than moved here, because its fade-in time is still needed below.
    EntryPtr entry = newLive2dMotionTrackEntry(trackIndex, motion, isLoop, last);
    if (last) {
        last->setNext(entry);
        if (delay <= 0.0f) {
            float span = last->motionEnd() - last->motionStart();
            if (span != 0.0f) {
                // Places the switch so that the fade-in ends with the pass now running. With a
                // span of 2, a track time of 3, a 500 ms fade-in and a delay of 0: one pass is
                // complete, so 2 * (1 + 1) - 0.5 = 3.5, and the fade ends at 4.
                float passes = std::trunc(last->trackTime() / span);
                delay = span * (passes + 1.0f) - static_cast<float>(motion->fadeInMsec()) / 1000.0f + delay;
            } else {
                delay = 0.0f;
            }
        }
    } else {
        // On an empty track the entry becomes current at once; a positive delay then counts down
        // in update before apply shows it.
        m_tracks[static_cast<size_t>(trackIndex)] = entry;
    }
    entry->setDelay(delay);
    return entry;
}

void Live2dMotionEntryManager::update(float dt) {
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // The copied pointer keeps the entry alive when its slot is replaced or cleared further
        // down.
        EntryPtr e = m_tracks[i];
        if (!e) {
            continue;
        }
        // Takes over the times stored by the last apply. Without an apply in between, trackLast
        // stands still and no follow-up becomes due.
        e->setMotionLast(e->nextMotionLast());
        e->setTrackLast(e->nextTrackLast());
        float step = dt * m_timeScale * e->timeScale();
        if (e->delay() > 0.0f) {
            e->setDelay(e->delay() - step);
            if (e->delay() > 0.0f) {
                continue;
            }
            // The part of the step beyond the delay is kept as playing time: a delay of 0.1 and a
            // step of 0.25 leave 0.15.
            step = -e->delay();
            e->setDelay(0.0f);
        }
        if (EntryPtr n = e->next()) {
            // The difference is how far the shown time has passed the follow-up's start: 3.6 shown
            // against a delay of 3.5 gives 0.1, which the follow-up starts with so that no time is
            // lost. It must be read before the delay is cleared.
            float t = e->trackLast() - n->delay();
            if (t >= 0.0f) {
                n->setDelay(0.0f);
                n->setTrackTime(t + dt * m_timeScale * n->timeScale());
                // The old entry is advanced here because the continue below skips the usual step,
                // and it goes on playing while it fades out.
                e->setTrackTime(e->trackTime() + step);
                setCurrent(static_cast<int32_t>(i), n, false);
                // setCurrent has just set the new entry's mix time to 0, so the fades along the
                // chain are advanced after it, not before.
                for (Live2dMotionTrackEntry* x = n.get(); x->mixingFrom(); x = x->mixingFrom().get()) {
                    x->setMixTime(x->mixTime() + step);
                }
                continue;
            }
        } else if (e->trackLast() >= e->trackEnd() && !e->mixingFrom()) {
            // Reached only with nothing queued and no fade left. New entries have the largest
            // float as track end, so a track is normally emptied here only after a caller has set
            // a nearer end.
            m_tracks[i] = nullptr;
            continue;
        }
        // True means that the whole chain of outgoing entries has faded, so the link to it can be
        // released.
        if (e->mixingFrom() && updateMixingFrom(*e, dt * m_timeScale)) {
            e->setMixingFrom(nullptr);
        }
        e->setTrackTime(e->trackTime() + step);
    }
}

bool Live2dMotionEntryManager::apply(Live2dCubismModel* model) {
    if (!model) {
        throw ArgumentNullError("skeleton cannot be null.", "skeleton");
    }
    bool applied = false;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // Tracks are written in index order, so a higher track blends over what the lower ones
        // wrote.
        EntryPtr e = m_tracks[i];
        if (!e || e->delay() > 0.0f) {
            continue;
        }
        applied = true;
        float alpha;
        // The outgoing entries are written first and this entry blends over them, weighted by the
        // fade progress that the call returns.
        if (e->mixingFrom()) {
            alpha = applyMixingFrom(*e, *model);
        } else if (e->trackTime() >= e->trackEnd() && !e->next()) {
            alpha = 0.0f;
        } else {
            alpha = e->alpha();
        }
        float t = e->motionTime();
        if (const MotionPtr& motion = e->motion()) {
            float frames = t * static_cast<float>(motion->effectiveFps());
            for (const auto& node : motion->motionNodes()) {
                applyMotionNode(node, frames, *model, alpha);
            }
        }
        // Both times are handed to the next update, which uses the track time to test whether a
        // queued entry is due.
        e->setNextMotionLast(t);
        e->setNextTrackLast(e->trackTime());
    }
    return applied;
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::expandTracksToIndex(int32_t index) {
    size_t slot = static_cast<size_t>(std::max(index, 0));
    if (slot < m_tracks.size()) {
        return m_tracks[slot];
    }
    // New slots are empty and are skipped by update and apply: index 3 on a table of one slot
    // leaves slots 1 and 2 empty.
    m_tracks.resize(slot + 1);
    return nullptr;
}

Live2dMotionEntryManager::EntryPtr Live2dMotionEntryManager::newLive2dMotionTrackEntry(int32_t trackIndex, MotionPtr motion,
                                                                                       bool loop, const EntryPtr&) {
    // Reset on an entry does nothing, so the playback values are set here one by one.
    EntryPtr entry = m_trackEntryPool.Obtain();
    entry->setTrackIndex(trackIndex);
    entry->setLoop(loop);
    entry->setMotionStart(0.0f);
    entry->setMotionEnd(motion->getMotionLength());
    entry->setMixDuration(static_cast<float>(motion->fadeInMsec()) / 1000.0f);
    // The motion is moved away only after its length and fade-in time have been read; moving it
    // earlier would leave a null pointer to read from.
    entry->setMotion(std::move(motion));
    entry->setAlpha(1.0f);
    entry->setInterruptAlpha(1.0f);
    // -1 marks an entry that has not been applied yet. With a follow-up delay of 0, update
    // computes -1 - 0, which is below 0, so the switch waits for the first apply.
    entry->setMotionLast(-1.0f);
    entry->setNextMotionLast(-1.0f);
    entry->setTrackLast(-1.0f);
    entry->setNextTrackLast(-1.0f);
    entry->setTrackTime(0.0f);
    entry->setDelay(0.0f);
    entry->setTimeScale(1.0f);
    entry->setTrackEnd(std::numeric_limits<float>::max());
    entry->setMixTime(0.0f);
    return entry;
}

void Live2dMotionEntryManager::setCurrent(int32_t index, EntryPtr current, bool) {
    EntryPtr previous = expandTracksToIndex(index);
    m_tracks[static_cast<size_t>(std::max(index, 0))] = current;
    // Comparing with the previous entry keeps an entry from becoming its own mixing source, which
    // would make the walks along the chain endless.
    if (previous && previous != current) {
        current->setMixingFrom(previous);
        current->setMixTime(0.0f);
        // Replacing an entry in the middle of its own fade scales the interrupt alpha by the
        // progress made: 0.2 of 0.5 seconds gives 0.4. The duration test avoids a division by 0.
        if (previous->mixingFrom() && previous->mixDuration() > 0.0f) {
            current->setInterruptAlpha(current->interruptAlpha() *
                                       std::min(1.0f, previous->mixTime() / previous->mixDuration()));
        }
    }
}

bool Live2dMotionEntryManager::updateMixingFrom(Live2dMotionTrackEntry& to, float delta) {
    EntryPtr from = to.mixingFrom();
    if (!from) {
        return true;
    }
    // Older fades are advanced first, and a finished fade reports true only when those behind it
    // are finished too; otherwise the chain would be released while an older entry is still
    // fading.
    bool finished = updateMixingFrom(*from, delta);
    // The mix time must be above 0, so even a fade of no length gets one step. A time scale of 0
    // would stop the mix time from growing, so a fade already begun counts as over.
    if (to.mixTime() > 0.0f && (to.mixTime() >= to.mixDuration() || to.timeScale() == 0.0f)) {
        if (to.mixDuration() == 0.0f || from->totalAlpha() == 0.0f) {
            // Takes the source out of the chain by linking to the one behind it. The local pointer
            // keeps the source alive while its values are read.
            to.setMixingFrom(from->mixingFrom());
            to.setInterruptAlpha(from->interruptAlpha());
        }
        return finished;
    }
    from->setMotionLast(from->nextMotionLast());
    from->setTrackLast(from->nextTrackLast());
    // The outgoing motion keeps moving at its own time scale during the fade. With a duration of
    // 0.5 and steps of 0.25, the mix time is full after two calls and the third one reports the
    // end.
    from->setTrackTime(from->trackTime() + delta * from->timeScale());
    to.setMixTime(to.mixTime() + delta * to.timeScale());
    return false;
}

float Live2dMotionEntryManager::applyMixingFrom(Live2dMotionTrackEntry& to, Live2dCubismModel& model) {
    // The entry must have a mixing source; apply and the recursive call below both test this
    // first.
    EntryPtr from = to.mixingFrom();
    if (from->mixingFrom()) {
        // The oldest entry is written first, so that newer ones blend over it.
        applyMixingFrom(*from, model);
    }
    // A duration of 0 counts as fully mixed, which also avoids dividing by 0. A mix time of 0.2
    // out of 0.5 gives 0.4: the outgoing motion is written with 0.6 and the incoming one with 0.4.
    float mix = to.mixDuration() == 0.0f ? 1.0f : std::min(1.0f, to.mixTime() / to.mixDuration());
    float t = from->motionTime();
    if (const MotionPtr& motion = from->motion()) {
        float frames = t * static_cast<float>(motion->effectiveFps());
        for (const auto& node : motion->motionNodes()) {
            applyMotionNode(node, frames, model, 1.0f - mix);
        }
    }
    // Stored for updateMixingFrom, which takes these times over in the next update.
    from->setNextMotionLast(t);
    from->setNextTrackLast(from->trackTime());
    return mix;
}

bool Live2dMotionEntryManager::applyMotionNode(const Live2dMotion::Live2dMotionNode& node, float indexOffset,
                                               Live2dCubismModel& target, float alpha) {
    // For an empty list, size() - 1 would wrap around to a huge index.
    if (node.values.empty()) {
        return true;
    }
    size_t last = node.values.size() - 1;
    // The frame index is clamped into the values (a negative or non-finite offset reads frame 0).
    float offset = indexOffset > 0.0f ? indexOffset : 0.0f;
    float value;
    // Taking the last value here also keeps the i + 1 below inside the list.
    if (offset >= static_cast<float>(last)) {
        value = node.values[last];
    } else {
        size_t i = static_cast<size_t>(offset);
        // Interpolates between neighbouring frames: values 0, 10, 20 at offset 1.25 give 10 + 0.25
        // * 10 = 12.5.
        value = node.values[i] + (offset - static_cast<float>(i)) * (node.values[i + 1] - node.values[i]);
    }
    bool full = alpha >= 1.0f;
    switch (node.paramType) {
    case Live2dMotion::Live2dMotionParamType::SET:
        // A full weight writes the value directly. Below that, a share of the distance to it is
        // added: from 2 towards 10 at 0.25 adds 2.
        if (full)
            target.setParamFloat(node.paramName, value);
        else
            target.addToParamFloat(node.paramName, (value - target.getParamFloat(node.paramName)) * alpha);
        break;
    case Live2dMotion::Live2dMotionParamType::ADD:
        target.addToParamFloat(node.paramName, full ? value : value * alpha);
        break;
    case Live2dMotion::Live2dMotionParamType::MULT:
        target.multParamFloat(node.paramName, full ? value : value * alpha);
        break;
    case Live2dMotion::Live2dMotionParamType::OPACITY:
        if (full) {
            target.setPartsOpacity(node.paramName, value);
        } else {
            // Opacity is blended by reading, mixing and setting it again: from 1 towards 0 at 0.25
            // gives 0.75. The node's name is a part id here, not a parameter id.
            float opacity = target.getPartsOpacity(node.paramName);
            target.setPartsOpacity(node.paramName, opacity + (value - opacity) * alpha);
        }
        break;
    }
    return true;
}

} // namespace l2dfixed
