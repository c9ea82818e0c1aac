#pragma once

// Numbers shown to the player: value casts, sectioned format rules and the counting formatter.
//
// A value cast (o1, d, m, s, o5) of v: o5 when d = 0; else x = (o1 + v) / d, then the truncated
// remainder of x / m when m > 0, then x rounded down to a multiple of s when s > 0 (up to a
// multiple of |s| when s < 0), plus o5. A section renders its cast value through a pattern:
//   "{0}"          the general form: up to 15 significant digits without trailing zeros, with an
//                  exponent ("1E+15", "1E-05") beyond that range
//   "{0:F<n>}"     fixed point with n decimals (n up to 99)
//   "{0:<zeros>}"  a whole number (rounded half away from zero) padded with leading zeros to that
//                  many digits (up to 99)
//   "{{" "}}"      one brace
// Every form rounds an exact half away from zero ("{0:F0}" of 2.5 is "3", of -2.5 "-3"; "{0:F1}" of
// 0.25 is "0.3"); a value that only looks like a half in decimal (0.15 is 0.1499...) rounds by its
// exact value.
// Anything else cannot be formatted and the section yields its pattern as it stands (a null
// pattern: empty text). Numbers use the "C" conventions (a full stop as the decimal point); NaN and
// the infinities read "NaN", "Infinity" and "-Infinity" in every form. All arithmetic is in 64-bit
// floating point. Main thread only.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DigitalFormatRule {
public:
    struct ValueCastRule {
        double phase1Offset = 0;
        double phase2Divider = 0;
        double phase3Modulo = 0;
        double phase4Step = 0;
        double phase5Offset = 0;
        static const ValueCastRule preserve; // (0, 1, 0, 0, 0)
        static const ValueCastRule zero;
        friend bool operator==(const ValueCastRule&, const ValueCastRule&) = default;
    };
    struct DisplayFilter {
        enum class TargetPattern : int32_t { DisplaySource = 0, CastResult = 1 };
        TargetPattern pattern = TargetPattern::DisplaySource;
        double lowerBoundInclude = 0;
        double upperBoundExclude = 0;
        static const DisplayFilter always; // every finite value
        friend bool operator==(const DisplayFilter&, const DisplayFilter&) = default;
    };
    struct Entry {
        std::optional<std::string> textFormater;
        ValueCastRule valueCastRule;
        DisplayFilter filter;
        static const Entry empty;  // (null, preserve, always)
        static const Entry direct; // ("{0:F4}", preserve, always)
    };

    DigitalFormatRule();
    explicit DigitalFormatRule(std::vector<Entry> sections) : m_sections(std::move(sections)) {}

    std::vector<Entry> sections() const { return m_sections; }
    // Nothing stands for a null array: no sections.
    void setSections(std::optional<std::vector<Entry>> sections) { m_sections = sections ? std::move(*sections) : std::vector<Entry>{}; }

    // The sections' texts in order.
    std::string ToString(double value) const { return ToString(m_sections, value); }
    static std::string ToString(std::span<const Entry> entries, double value);

private:
    std::vector<Entry> m_sections;
};

class DigitalCalculateFactor {
public:
    enum class FactorCalculateMode : int32_t { Plus = 0, Minus = 1, Multiply = 2, Divid = 3, Exponent = 4, Extract = 5 };
    FactorCalculateMode factorMode = FactorCalculateMode::Plus;
    double factorValue = 0;
    static const DigitalCalculateFactor preserve;

    double calculate(double baseValue) const;
};

namespace DigitalCalculateUntility {
// Plus, Minus, Multiply, Divid, Exponent (base^v), Extract (base^(1/v)); another mode: the base.
double caculateByFactor(double baseValue, const DigitalCalculateFactor& factor);
} // namespace DigitalCalculateUntility

namespace DigitalFormatUntility {
double arithmetic(const DigitalFormatRule::ValueCastRule& castRule, double value);
// lower <= value < upper.
bool checkBound(double value, double lowerBoundInclude, double upperBoundExclude);
// One section's text for value; castValue receives the section's cast of value.
std::string display(const DigitalFormatRule::Entry& entry, double value);
std::string display(const DigitalFormatRule::Entry& entry, double value, double& castValue);
// Appends pattern formatted with value to out; false (out unchanged) when it cannot be formatted.
bool formatPattern(std::string_view pattern, double value, std::string& out);
// The timer rule: the given units (day, hour, minute, second) each as its count within the next
// larger given unit (the largest as its total), arranged for the section count.
DigitalFormatRule caculateRuleForTimer(const std::optional<std::string>& afterSec,
                                       const std::optional<std::string>& afterMin,
                                       const std::optional<std::string>& afterHour,
                                       const std::optional<std::string>& afterDay, int32_t sectionForceCount);
DigitalFormatRule::Entry entryOfDividedModulo(const std::string& suffix, double currentModulo, double nextModulo,
                                              double step);
void arrangeConditionsForSectionCount(std::vector<DigitalFormatRule::Entry>& entries, int32_t sectionForceCount);
} // namespace DigitalFormatUntility

// result = castAfter(factor(castBefore(base))), recomputed on every write; onResultChanged hears a
// new result (or the first, or a forced one), narrowed to 32 bits.
class DigitalCalculateShifter final : public engine::Behaviour {
    ENGINE_OBJECT(DigitalCalculateShifter)
public:
    using ResultChangedEvent = engine::Event<float>;
    using ValueCastRule = DigitalFormatRule::ValueCastRule;

    double baseValue() const { return m_baseValue; }
    void setBaseValue(double value);
    float baseValueAsSingle() const { return static_cast<float>(m_baseValue); }
    void setBaseValueAsSingle(float value) { setBaseValue(value); }
    DigitalCalculateFactor::FactorCalculateMode factorMode() const { return m_calculateFactor.factorMode; }
    void setFactorMode(DigitalCalculateFactor::FactorCalculateMode mode);
    double factorValue() const { return m_calculateFactor.factorValue; }
    void setFactorValue(double value);
    float factorValueAsSingle() const { return static_cast<float>(m_calculateFactor.factorValue); }
    void setFactorValueAsSingle(float value) { setFactorValue(value); }
    const ValueCastRule& castBeforeFactor() const { return m_castBeforeFactor; }
    void setCastBeforeFactor(const ValueCastRule& rule);
    const ValueCastRule& castAfterFactor() const { return m_castAfterFactor; }
    void setCastAfterFactor(const ValueCastRule& rule);
    // Computed on first read.
    double result();
    ResultChangedEvent& onResultChanged() { return *m_onResultChanged; }

    void refreshResult() { recompute(false); }
    void setbaseAndFactorValue(double baseVal, double factorVal);

    void awake() override { recompute(true); }
    void onEditorReset() override { recompute(true); }
    void onEditorValidate() override { recompute(true); }

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
    void recompute(bool force);

    std::optional<double> m_lastResult;
    double m_baseValue = 0;
    ValueCastRule m_castBeforeFactor = ValueCastRule::preserve;
    DigitalCalculateFactor m_calculateFactor = DigitalCalculateFactor::preserve;
    ValueCastRule m_castAfterFactor = ValueCastRule::preserve;
    std::shared_ptr<ResultChangedEvent> m_onResultChanged = std::make_shared<ResultChangedEvent>();
};

// A bounded value that can run at a speed, a displayed value chasing it within a maximum delay,
// and the displayed value written into the node's UI text through format sections. Every value
// setter ignores NaN (value and display stay); infinities are clamped by the bounds.
class DigitalCountableFormater final : public engine::Behaviour {
    ENGINE_OBJECT(DigitalCountableFormater)
public:
    using DigitalDisplayEvent = engine::Event<float>;
    using DigitalBoundedEvent = engine::Event<double>;
    using ValueCastRule = DigitalFormatRule::ValueCastRule;

    class SectionCallbacks {
    public:
        DigitalDisplayEvent& onSectionChanged() { return *m_onSectionChanged; }
        const std::shared_ptr<DigitalDisplayEvent>& event() const { return m_onSectionChanged; }

    private:
        std::shared_ptr<DigitalDisplayEvent> m_onSectionChanged = std::make_shared<DigitalDisplayEvent>();
    };
    class InnerFormatRule {
    public:
        struct SectionEntry {
            std::optional<std::string> textFormater;
            ValueCastRule valueCastRule;
            DigitalFormatRule::DisplayFilter filter;
            SectionCallbacks callbacks;
        };
        InnerFormatRule();
        explicit InnerFormatRule(std::span<const DigitalFormatRule::Entry> entries);

        std::vector<SectionEntry>& sections() { return m_sections; }
        const std::vector<SectionEntry>& sections() const { return m_sections; }
        std::vector<DigitalFormatRule::Entry> entries() const;
        using PendingEvents = std::vector<std::pair<std::shared_ptr<DigitalDisplayEvent>, float>>;
        // Renders the sections for value into out (cleared first) and lists the callbacks of the
        // sections whose cast value changed (all of them the first time) with that value.
        void render(double value, std::string& out, PendingEvents& changed);

    private:
        std::vector<SectionEntry> m_sections;
        std::optional<std::vector<double>> m_sectionStatus;
    };

    double value() const { return m_value; }
    void setValue(double value);
    double speedPerSec() const { return m_speedPerSec; }
    void setSpeedPerSec(double speed) { m_speedPerSec = speed; }
    bool speedUseRealtime() const { return m_speedUseRealtime; }
    void setSpeedUseRealtime(bool realtime) { m_speedUseRealtime = realtime; }
    double inferiorBound() const { return m_inferiorBound; }
    void setInferiorBound(double bound) { m_inferiorBound = bound; }
    double superiorBound() const { return m_superiorBound; }
    void setSuperiorBound(double bound) { m_superiorBound = bound; }
    float floatInferior() const { return static_cast<float>(m_inferiorBound); }
    float floatSuperior() const { return static_cast<float>(m_superiorBound); }
    double displayStep() const { return m_displayStep; }
    void setDisplayStep(double step) { m_displayStep = step; }
    const ValueCastRule& displayCast() const { return m_displayCast; }
    void setDisplayCast(const ValueCastRule& cast) { m_displayCast = cast; }
    float displayMaxDelaySec() const { return m_displayMaxDelaySec; }
    void setDisplayMaxDelaySec(float seconds) { m_displayMaxDelaySec = seconds; }
    double displayMinSpeedPerSec() const { return m_displayMinSpeedPerSec; }
    void setDisplayMinSpeedPerSec(double speed) { m_displayMinSpeedPerSec = speed; }
    std::vector<DigitalFormatRule::Entry> displayFormat() const { return m_displayFormat.entries(); }
    void setDisplayFormat(std::optional<std::vector<DigitalFormatRule::Entry>> rules) { resetFormat(std::move(rules)); }
    InnerFormatRule& innerFormat() { return m_displayFormat; }
    // The displayed value after the display cast.
    double displayValue() const;
    float floatDisplay() const { return static_cast<float>(displayValue()); }
    double displayingStatus() const { return m_displayingStatus; }
    DigitalBoundedEvent& onBoundReached() { return *m_onBoundReached; }
    DigitalDisplayEvent& onDisplayChanged() { return *m_onDisplayChanged; }

    void resetValue(double value, bool immediateDisplay);
    void resetAsFloatValue(float value);
    void immediateSynchronizeDisplay();
    void updateForSpeed(double deltaTime);
    // Nothing stands for a null array: no sections.
    void resetFormat(std::optional<std::vector<DigitalFormatRule::Entry>> rules);

    void start() override;
    void update() override;
    void onEditorReset() override;
    void onEditorValidate() override { onEditorReset(); }

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
    // False (nothing changed) for NaN.
    bool setInnerValue(double value, bool forceTrigger, bool resetDelayTime);
    void updateDisplay(double deltaTime, bool forced);

    double m_displayingStatus = 0;
    float m_displayingLeftDelayRate = 0;
    double m_value = 0;
    double m_speedPerSec = 0;
    bool m_speedUseRealtime = true;
    double m_inferiorBound = 0;
    double m_superiorBound = 1e10;
    double m_displayStep = 0;
    ValueCastRule m_displayCast = ValueCastRule::preserve;
    InnerFormatRule m_displayFormat;
    float m_displayMaxDelaySec = 0;
    double m_displayMinSpeedPerSec = 0;
    std::shared_ptr<DigitalDisplayEvent> m_onDisplayChanged = std::make_shared<DigitalDisplayEvent>();
    std::shared_ptr<DigitalBoundedEvent> m_onBoundReached = std::make_shared<DigitalBoundedEvent>();
    std::string m_rendered; // reused between renderings
};
