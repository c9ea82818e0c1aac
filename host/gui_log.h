#pragma once

// Overlay log lines: short-lived coloured texts that any part of the host adds with one call
// (GUILog::create and the creates of the higher ranks). A line lives 15 seconds of local time in
// the list of all lines, oldest first; the overlay's expiry pass removes it after that (not in
// terminate mode). The overlay draws the lines newest first in two panes: every line in a
// scrolling pane over the right half of the screen, and fatal lines also in a large centred box.
//
// The ranks form a chain, each derived from the one before: GUILog (plain), GUIWarning, GUIError,
// GUIFatal. A pane shows the lines of its filter rank and of every rank derived from it.
//
// The current local date and time comes from an injectable clock (no wall clock is read): by
// default a fixed starting moment plus the engine's real time since start-up.
//
// Main thread only; the list has no lock.

#include "platform/engine/color.h"
#include "platform/engine/vector.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The rank of a line: its class in the chain GUILog < GUIWarning < GUIError < GUIFatal.
enum class GUILogRank { Log, Warning, Error, Fatal };

class GUILog {
public:
    using Ptr = std::shared_ptr<GUILog>;
    using LocalTime = std::chrono::local_time<std::chrono::microseconds>;
    using LocalClock = std::function<LocalTime()>;
    static constexpr std::chrono::seconds kLifeTime{15};

    // A pane of log lines.
    class LogDisplayGroup {
    public:
        virtual ~LogDisplayGroup() = default;
        // The rank the pane shows; lines of that rank and of the ranks derived from it are shown.
        virtual GUILogRank filterType() const = 0;
        virtual void drawArea(const std::vector<Ptr>& items) = 0;
    };

    GUILog(const GUILog&) = delete;
    GUILog& operator=(const GUILog&) = delete;
    virtual ~GUILog() = default;

    // Adds a plain line to the list and returns it (callers need not keep it).
    static Ptr create(std::string text, engine::Color color);

    virtual GUILogRank rank() const { return GUILogRank::Log; }
    // Whether this line is of the given rank or of one derived from it.
    bool isKindOf(GUILogRank rank) const { return this->rank() >= rank; }

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    engine::Color color() const { return m_color; }
    void setColor(engine::Color color) { m_color = color; }
    LocalTime lifeLimit() const { return m_lifeLimit; }
    void setLifeLimit(LocalTime limit) { m_lifeLimit = limit; }

    // Takes the line out of the list; it is not drawn any more.
    void Detach();
    // The live lines, newest first.
    static std::vector<Ptr> getAllItems();
    // Detaches every line whose life limit is not later than now; returns how many.
    static size_t detachExpired(LocalTime now);

    // Local clock.
    static LocalTime localNow();
    // Replaces the clock and returns the previous one; a null clock restores the default.
    static LocalClock setLocalClock(LocalClock clock);
    // For tests: no lines and the default clock.
    static void resetForTesting();

protected:
    GUILog();

    template <class T>
    static std::shared_ptr<T> add(std::string text, engine::Color color) {
        std::shared_ptr<T> line(new T());
        line->m_text = std::move(text);
        line->m_color = color;
        s_allItems.push_back(line);
        return line;
    }

private:
    std::string m_text;
    engine::Color m_color = engine::Color::white();
    LocalTime m_lifeLimit;

    static std::vector<Ptr> s_allItems; // oldest first
};

class GUIWarning : public GUILog {
public:
    static std::shared_ptr<GUIWarning> create(std::string text, engine::Color color);
    GUILogRank rank() const override { return GUILogRank::Warning; }

protected:
    friend class GUILog;
    GUIWarning() = default;
};

class GUIError : public GUIWarning {
public:
    static std::shared_ptr<GUIError> create(std::string text, engine::Color color);
    GUILogRank rank() const override { return GUILogRank::Error; }

protected:
    friend class GUILog;
    GUIError() = default;
};

class GUIFatal : public GUIError {
public:
    static std::shared_ptr<GUIFatal> create(std::string text, engine::Color color);
    GUILogRank rank() const override { return GUILogRank::Fatal; }

protected:
    friend class GUILog;
    GUIFatal() = default;
};

// Every line, in a scrolling pane over the right half of the screen (x = W / 2 with integer
// division, full height); the scroll position is kept from one drawing to the next.
class DefaultLogDisplayer : public GUILog::LogDisplayGroup {
public:
    GUILogRank filterType() const override { return GUILogRank::Log; }
    void drawArea(const std::vector<GUILog::Ptr>& items) override;

private:
    engine::Vector2 m_lastScrollPosition;
};

// Fatal lines in a centred box: 80% of the screen width, from 15% of its height down, in the box
// style at font size 24 with word wrap.
class FatalLogDisplayer : public GUILog::LogDisplayGroup {
public:
    GUILogRank filterType() const override { return GUILogRank::Fatal; }
    void drawArea(const std::vector<GUILog::Ptr>& items) override;
};
