/*
 * Turns a number into display text by casting it in fixed arithmetic steps, testing it against a
 * range and rendering it through a brace pattern, with sections joined into one string. One
 * component chains cast, factor and cast and raises an event when the result changes. The other
 * clamps a value, lets a displayed value chase it, casts the displayed value and hands that to the
 * sections, which each cast it again for their own text. Both store their state before raising an
 * event, because listeners may read it, write it or destroy the component.
 */
#include "components/digital_format.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/survives.h"
#include "platform/engine/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

ENGINE_DEFINE_TYPE(DigitalCalculateShifter,
                   {.fullName = "DigitalCalculateShifter", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(DigitalCountableFormater,
                   {.fullName = "DigitalCountableFormater", .base = &engine::Behaviour::staticType})

using Entry = DigitalFormatRule::Entry;
using ValueCastRule = DigitalFormatRule::ValueCastRule;
using DisplayFilter = DigitalFormatRule::DisplayFilter;

// Dividing by 1 with modulo and step off passes a value through. The divider must not be 0 here,
// since arithmetic takes that as a request for the bare offset.
const ValueCastRule ValueCastRule::preserve{0, 1, 0, 0, 0};
const ValueCastRule ValueCastRule::zero{0, 0, 0, 0, 0};
// NaN and both infinities fail the bounds check, so a section with this filter adds no text for
// them.
const DisplayFilter DisplayFilter::always{DisplayFilter::TargetPattern::DisplaySource,
                                          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
// Statics in one source file are initialised from top to bottom, so the constants copied by these
// two entries stay above them.
const Entry Entry::empty{std::nullopt, ValueCastRule::preserve, DisplayFilter::always};
const Entry Entry::direct{std::string("{0:F4}"), ValueCastRule::preserve, DisplayFilter::always};
const DigitalCalculateFactor DigitalCalculateFactor::preserve{DigitalCalculateFactor::FactorCalculateMode::Plus, 0};

DigitalFormatRule::DigitalFormatRule() : m_sections{Entry::direct} {}

// The texts are joined without a separator, so spacing and units have to be part of the patterns.
// A section that its filter hides adds nothing.
std::string DigitalFormatRule::ToString(std::span<const Entry> entries, double value) {
    std::string out;
    for (const Entry& entry : entries)
        out += DigitalFormatUntility::display(entry, value);
    return out;
}

// Arithmetic.

double DigitalCalculateUntility::caculateByFactor(double baseValue, const DigitalCalculateFactor& factor) {
    const double v = factor.factorValue;
    switch (factor.factorMode) {
    case DigitalCalculateFactor::FactorCalculateMode::Plus: return baseValue + v;
    case DigitalCalculateFactor::FactorCalculateMode::Minus: return baseValue - v;
    case DigitalCalculateFactor::FactorCalculateMode::Multiply: return baseValue * v;
    // A zero factor gives an infinity or NaN under floating-point rules, not an exception, and the
    // result travels on to the next cast.
    case DigitalCalculateFactor::FactorCalculateMode::Divid: return baseValue / v;
    case DigitalCalculateFactor::FactorCalculateMode::Exponent: return std::pow(baseValue, v);
    // A root is taken as a power: base 9 with factor 2 gives pow(9, 0.5) = 3. A negative base
    // gives NaN unless 1/v is a whole number, so base -8 with factor 3 does not give -2.
    case DigitalCalculateFactor::FactorCalculateMode::Extract: return std::pow(baseValue, 1.0 / v);
    }
    // Reached when the mode holds an integer outside the enum, which then acts as no factor.
    return baseValue;
}

double DigitalCalculateFactor::calculate(double baseValue) const {
    return DigitalCalculateUntility::caculateByFactor(baseValue, *this);
}

// The phases run in a fixed order, so modulo and step are in units of the divided value. With (0,
// 60, 60, 1, 0) and 3725 the quotient is 62.08, the remainder 2.08 and the step brings it to 2,
// which is the minutes of 1:02:05.
double DigitalFormatUntility::arithmetic(const ValueCastRule& castRule, double value) {
    if (castRule.phase2Divider == 0)
        return castRule.phase5Offset;
    double x = (castRule.phase1Offset + value) / castRule.phase2Divider;
    // The remainder keeps the sign of x. For x = -62.5 and modulo 60 it is -2.5, which a step of 1
    // then takes down to -3.
    if (castRule.phase3Modulo > 0)
        x = std::fmod(x, castRule.phase3Modulo);
    const double s = castRule.phase4Step;
    // The sign of the step picks the direction: 7.8 becomes 7.5 with step 2.5 and 10 with step
    // -2.5. A step of 0 skips rounding.
    if (s > 0)
        x = std::floor(x / s) * s;
    else if (s < 0)
        x = std::ceil(x / -s) * -s;
    return x + castRule.phase5Offset;
}

// NaN compares false on both sides, so it is outside every range.
bool DigitalFormatUntility::checkBound(double value, double lowerBoundInclude, double upperBoundExclude) {
    return lowerBoundInclude <= value && value < upperBoundExclude;
}

// Formatting.

namespace {

// Shared by the parser, the zero padding and the timer patterns. The timer builder must stop at
// this limit, because a longer run of zeros would be refused as a pattern.
constexpr int kMaxSpecDigits = 99;

// A true result means the text is already written and the caller must not format the number too.
// Neither decimals nor zero padding apply to these words.
bool appendNonFinite(double value, std::string& out) {
    if (std::isnan(value))
        out += "NaN";
    else if (std::isinf(value))
        out += value > 0 ? "Infinity" : "-Infinity";
    else
        return false;
    return true;
}

// Every pattern rounds a half away from zero. A value is a half when its exact binary value lies
// midway between two multiples of 10^-decimals (decimals may be negative); fmt's rounding of the
// exact value already decides every other case, so only a half is moved, by one step away from
// zero, past the midpoint.
bool isHalf(double magnitude, int decimals) {
    // For 0.25 at 1 decimal, scaled is 0.25 * 4 = 1, a whole number, and the text "0.25" ends in
    // 5, so it is a half. For 0.15 scaled is about 0.6, so it is rejected before any text is made.
    // 0.5 passes the first test, but "0.50" ends in 0.
    if (decimals >= 0) {
        // A half has exactly decimals + 1 fractional digits, so at most that many fractional bits.
        const double scaled = std::ldexp(magnitude, decimals + 1);
        if (magnitude == std::floor(magnitude) || !std::isfinite(scaled) || scaled != std::floor(scaled))
            return false;
        // Now the expansion to decimals + 1 digits is exact. A value with a fraction is below 2^52:
        // at most 16 digits before the point and 100 after it, written without allocating.
        char digits[128];
        const auto written = fmt::format_to_n(digits, sizeof digits, "{:.{}f}", magnitude, decimals + 1);
        // The reported size is the full length even when the output was cut off, so it is checked
        // before it serves as an index.
        return written.size <= sizeof digits && digits[written.size - 1] == '5';
    }
    // A multiple of 5 x 10^(k-1) with k above 22 needs a factor 5^k that no double holds.
    const int k = -decimals;
    if (k > 22)
        return false;
    double unit = 1;
    for (int i = 0; i < k; ++i)
        unit *= 10; // exact up to 10^22
    // With decimals = -1 the unit is 10, so 25 leaves 5 and is a half, while 26 leaves 6 and is
    // not.
    return std::fmod(magnitude, unit) == unit / 2;
}

double halvesAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value) || !isHalf(std::fabs(value), decimals))
        return value;
    // One representable step is enough to break the tie and too small to show in the digits: 2.5
    // moves just above 2.5 and prints as 3 with no decimals.
    return std::nextafter(value, value > 0 ? INFINITY : -INFINITY);
}

constexpr int kGeneralDigits = 15;

// Up to 15 significant digits, trailing zeros dropped; an exponent below 1e-5 and from 1e15.
void appendGeneral(double value, std::string& out) {
    if (appendNonFinite(value, out))
        return;
    // Zero has no logarithm. log10 would give minus infinity, which must not be converted to int.
    if (value != 0) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // Translates significant digits into decimals. For 123.4 the exponent is 2, which leaves
        // 12 decimals. From 1e15 on the count is negative and isHalf works on tens, hundreds and
        // so on.
        value = halvesAwayFromZero(value, kGeneralDigits - 1 - exponent);
    }
    fmt::format_to(std::back_inserter(out), "{:.15G}", value);
}

// A count of 1 or 2 digits, at most kMaxSpecDigits.
std::optional<int> parseCount(std::string_view digits) {
    // An F without digits fails here, so "{0:F}" is not a valid placeholder and has no default
    // number of decimals.
    if (digits.empty() || digits.size() > 2)
        return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n <= kMaxSpecDigits ? std::optional<int>(n) : std::nullopt;
}

// A false result is given before anything is written for this placeholder. The caller still has to
// remove the text of earlier parts of the pattern.
bool appendPlaceholder(std::string_view spec, double value, std::string& out) {
    if (spec.empty()) {
        appendGeneral(value, out);
        return true;
    }
    if (spec[0] == 'F' || spec[0] == 'f') {
        const std::optional<int> decimals = parseCount(spec.substr(1));
        if (!decimals)
            return false;
        if (!appendNonFinite(value, out))
            fmt::format_to(std::back_inserter(out), "{:.{}f}", halvesAwayFromZero(value, *decimals), *decimals);
        return true;
    }
    if (spec.size() > static_cast<size_t>(kMaxSpecDigits) || spec.find_first_not_of('0') != std::string_view::npos)
        return false;
    if (appendNonFinite(value, out))
        return true;
    double whole = std::round(value); // half away from zero, as halvesAwayFromZero(value, 0)
    // Rounding -0.3 gives negative zero, which would print with a minus sign. It compares equal to
    // 0, so this assignment replaces it with plain zero.
    if (whole == 0)
        whole = 0; // no "-0"
    // The width counts the sign as well, so a negative number gets one more place. -5 with "00"
    // uses width 3 and reads "-05", keeping two digits.
    const int width = static_cast<int>(spec.size()) + (whole < 0 ? 1 : 0);
    fmt::format_to(std::back_inserter(out), "{:0{}.0f}", whole, width);
    return true;
}

} // namespace

bool DigitalFormatUntility::formatPattern(std::string_view pattern, double value, std::string& out) {
    // The text already in out belongs to earlier sections. Each failing path cuts back to this
    // length, so half a pattern never remains.
    const size_t start = out.size();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // This is reached only for a brace outside a placeholder, since a placeholder's own
        // closing brace is skipped along with it. In "{0}}}" the first closing brace ends the
        // placeholder and the other two print one brace.
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            out.resize(start);
            return false;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.resize(start);
            return false;
        }
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        std::string_view spec;
        if (inside.substr(0, 2) == "0:")
            spec = inside.substr(2);
        else if (inside != "0") {
            // Only index 0 exists, so "{1}" or "{ 0}" fails the whole pattern.
            out.resize(start);
            return false;
        }
        if (!appendPlaceholder(spec, value, out)) {
            out.resize(start);
            return false;
        }
        i = close;
    }
    return true;
}

namespace {

// One section rendered into out (appended); castValue receives the cast.
void renderSection(const std::optional<std::string>& textFormater, const ValueCastRule& cast,
                   const DisplayFilter& filter, double value, double& castValue, std::string& out) {
    // The cast is computed before the filter can return, so a hidden section still reports its
    // value and its change callback still works.
    castValue = DigitalFormatUntility::arithmetic(cast, value);
    if (filter.pattern == DisplayFilter::TargetPattern::DisplaySource &&
        !DigitalFormatUntility::checkBound(value, filter.lowerBoundInclude, filter.upperBoundExclude))
        return;
    if (filter.pattern == DisplayFilter::TargetPattern::CastResult &&
        !DigitalFormatUntility::checkBound(castValue, filter.lowerBoundInclude, filter.upperBoundExclude))
        return;
    if (!textFormater)
        return;
    // A failed pattern left out unchanged, so the raw pattern can be appended directly and shows
    // up on screen in place of the number.
    if (!DigitalFormatUntility::formatPattern(*textFormater, castValue, out))
        out += *textFormater;
}

} // namespace

std::string DigitalFormatUntility::display(const Entry& entry, double value) {
    double ignored = 0;
    return display(entry, value, ignored);
}

std::string DigitalFormatUntility::display(const Entry& entry, double value, double& castValue) {
    std::string out;
    renderSection(entry.textFormater, entry.valueCastRule, entry.filter, value, castValue, out);
    return out;
}

// Timer rule.

Entry DigitalFormatUntility::entryOfDividedModulo(const std::string& suffix, double currentModulo, double nextModulo,
                                                  double step) {
    // The quotient says how many of this unit fit in the next larger one, and so how many digits
    // its count needs. Hours within days give 24, then 2.4, then 0.24, which makes two zeros and
    // the pattern "{0:00}". The largest unit has currentModulo 0, so it gets "{0}" and no modulo
    // and shows its total.
    double q = currentModulo / nextModulo;
    std::string pattern = "{0";
    if (q > 0) {
        pattern += ':';
        // Bounded: q is a quotient of two unit lengths; a huge or non-finite q stops at 99 zeros.
        int zeros = 0;
        while (q > 1 && zeros < kMaxSpecDigits) {
            q /= 10;
            pattern += '0';
            ++zeros;
        }
    }
    pattern += '}';
    // The suffix becomes part of the pattern, so a brace in it must be doubled to print as one.
    pattern += suffix;
    return Entry{std::move(pattern), ValueCastRule{0, nextModulo, currentModulo / nextModulo, step, 0},
                 DisplayFilter::always};
}

void DigitalFormatUntility::arrangeConditionsForSectionCount(std::vector<Entry>& entries, int32_t sectionForceCount) {
    // Widened to 64 bits so that negating the smallest 32-bit count cannot overflow.
    const int64_t n = sectionForceCount;
    const int64_t k = n < 0 ? -n : n;
    const int64_t count = static_cast<int64_t>(entries.size());
    // Entries must run from the largest unit to the smallest, with bounds in source seconds. For
    // four units and a count of 2, days need at least 86400 and hours at least 3600, minutes stop
    // at 86400 and seconds at 3600. So 4000 shows hours and minutes, and 90 shows minutes and
    // seconds.
    for (int64_t i = 0; i < count; ++i) {
        Entry& entry = entries[static_cast<size_t>(i)];
        // A negative count passes this test for each entry but the last, so leading zero units are
        // hidden: 5 seconds with -2 shows seconds alone, with 2 it shows minutes too. The last
        // entry gets no lower bound, which leaves something to show for 0.
        if (n < count - i && i != count - 1)
            entry.filter.lowerBoundInclude = entry.valueCastRule.phase2Divider;
        if (k > 0 && i >= k)
            entry.filter.upperBoundExclude = entries[static_cast<size_t>(i - k)].valueCastRule.phase2Divider;
    }
}

DigitalFormatRule DigitalFormatUntility::caculateRuleForTimer(const std::optional<std::string>& afterSec,
                                                             const std::optional<std::string>& afterMin,
                                                             const std::optional<std::string>& afterHour,
                                                             const std::optional<std::string>& afterDay,
                                                             int32_t sectionForceCount) {
    const std::pair<const std::optional<std::string>*, double> units[] = {
        {&afterDay, 86400}, {&afterHour, 3600}, {&afterMin, 60}, {&afterSec, 1}};
    std::vector<Entry> entries;
    double currentModulo = 0;
    for (const auto& [suffix, unit] : units) {
        if (!*suffix)
            continue;
        entries.push_back(entryOfDividedModulo(**suffix, currentModulo, unit, 1));
        // Missing units are skipped without moving currentModulo, so the next given unit counts up
        // to the last given one. With days and minutes only, the minutes run to 1439.
        currentModulo = unit;
    }
    arrangeConditionsForSectionCount(entries, sectionForceCount);
    return DigitalFormatRule(std::move(entries));
}

// DigitalCalculateShifter

void DigitalCalculateShifter::copyTo(engine::Component& clone, const CloneMap& remap) const {
    // The clone must be of this same type. Its last result is left unset, so its first recompute
    // counts as a change.
    auto& c = static_cast<DigitalCalculateShifter&>(clone);
    c.m_baseValue = m_baseValue;
    c.m_castBeforeFactor = m_castBeforeFactor;
    c.m_calculateFactor = m_calculateFactor;
    c.m_castAfterFactor = m_castAfterFactor;
    m_onResultChanged->copyStoredListenersTo(*c.m_onResultChanged, remap);
}

void DigitalCalculateShifter::recompute(bool force) {
    const double result = DigitalFormatUntility::arithmetic(
        m_castAfterFactor, m_calculateFactor.calculate(DigitalFormatUntility::arithmetic(m_castBeforeFactor, m_baseValue)));
    // NaN differs from itself, so two NaN results are matched explicitly. Otherwise each write
    // that leads to NaN would raise the event again.
    const bool changed = !m_lastResult || force || !(*m_lastResult == result || (std::isnan(result) && std::isnan(*m_lastResult)));
    // Stored before the event, so a listener that reads result() gets the new value and does not
    // start another computation.
    m_lastResult = result;
    if (changed)
        engine::raiseEvent(m_onResultChanged, *this, static_cast<float>(result));
}

double DigitalCalculateShifter::result() {
    // A first read also raises the event, because a missing last result counts as a change.
    if (!m_lastResult)
        recompute(false);
    return *m_lastResult;
}

void DigitalCalculateShifter::setBaseValue(double value) {
    m_baseValue = value;
    recompute(false);
}

void DigitalCalculateShifter::setFactorMode(DigitalCalculateFactor::FactorCalculateMode mode) {
    m_calculateFactor.factorMode = mode;
    recompute(false);
}

void DigitalCalculateShifter::setFactorValue(double value) {
    m_calculateFactor.factorValue = value;
    recompute(false);
}

void DigitalCalculateShifter::setCastBeforeFactor(const ValueCastRule& rule) {
    m_castBeforeFactor = rule;
    recompute(false);
}

void DigitalCalculateShifter::setCastAfterFactor(const ValueCastRule& rule) {
    m_castAfterFactor = rule;
    recompute(false);
}

void DigitalCalculateShifter::setbaseAndFactorValue(double baseVal, double factorVal) {
    // Both inputs are stored before the one recompute, so listeners never hear a result made from
    // a new base and the old factor.
    m_baseValue = baseVal;
    m_calculateFactor.factorValue = factorVal;
    recompute(false);
}

// DigitalCountableFormater::InnerFormatRule

DigitalCountableFormater::InnerFormatRule::InnerFormatRule()
    : InnerFormatRule(std::span<const Entry>(&Entry::direct, 1)) {}

DigitalCountableFormater::InnerFormatRule::InnerFormatRule(std::span<const Entry> entries) {
    m_sections.reserve(entries.size());
    // Each section starts with new callbacks, so listeners added to the sections of an earlier
    // rule do not carry over.
    for (const Entry& e : entries)
        m_sections.push_back(SectionEntry{e.textFormater, e.valueCastRule, e.filter, SectionCallbacks{}});
}

std::vector<Entry> DigitalCountableFormater::InnerFormatRule::entries() const {
    std::vector<Entry> out;
    out.reserve(m_sections.size());
    for (const SectionEntry& s : m_sections)
        out.push_back(Entry{s.textFormater, s.valueCastRule, s.filter});
    return out;
}

void DigitalCountableFormater::InnerFormatRule::render(double value, std::string& out, PendingEvents& changed) {
    out.clear();
    const bool first = !m_sectionStatus;
    // The list is sized once, at the first render, and indexed by section afterwards. The number
    // of sections must therefore stay fixed for this object; a different set comes in through
    // resetFormat, which builds a new rule.
    if (first)
        m_sectionStatus.emplace(m_sections.size(), 0.0);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        SectionEntry& section = m_sections[i];
        double cast = 0;
        renderSection(section.textFormater, section.valueCastRule, section.filter, value, cast, out);
        double& status = (*m_sectionStatus)[i];
        const bool same = status == cast || (std::isnan(status) && std::isnan(cast));
        if (first || !same) {
            status = cast;
            // The event is queued with shared ownership and not invoked here, since a listener
            // could replace the sections while this loop walks them.
            changed.emplace_back(section.callbacks.event(), static_cast<float>(cast));
        }
    }
}

// DigitalCountableFormater

void DigitalCountableFormater::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<DigitalCountableFormater&>(clone);
    c.m_displayingStatus = m_displayingStatus;
    c.m_displayingLeftDelayRate = m_displayingLeftDelayRate;
    c.m_value = m_value;
    c.m_speedPerSec = m_speedPerSec;
    c.m_speedUseRealtime = m_speedUseRealtime;
    c.m_inferiorBound = m_inferiorBound;
    c.m_superiorBound = m_superiorBound;
    c.m_displayStep = m_displayStep;
    c.m_displayCast = m_displayCast;
    // Going through plain entries gives the clone section events of its own. Copying the rule
    // directly would copy the shared pointers, and both components would then raise the same
    // events.
    const std::vector<Entry> entries = m_displayFormat.entries();
    c.m_displayFormat = InnerFormatRule(entries);
    c.m_displayMaxDelaySec = m_displayMaxDelaySec;
    c.m_displayMinSpeedPerSec = m_displayMinSpeedPerSec;
    m_onDisplayChanged->copyStoredListenersTo(*c.m_onDisplayChanged, remap);
    m_onBoundReached->copyStoredListenersTo(*c.m_onBoundReached, remap);
}

double DigitalCountableFormater::displayValue() const {
    ValueCastRule cast = m_displayCast;
    // The plain display step fills in only when the cast has no step of its own.
    if (cast.phase4Step == 0)
        cast.phase4Step = m_displayStep;
    return DigitalFormatUntility::arithmetic(cast, m_displayingStatus);
}

bool DigitalCountableFormater::setInnerValue(double value, bool forceTrigger, bool resetDelayTime) {
    if (std::isnan(value))
        return false;
    const double old = m_value;
    m_value = value;
    bool bounded = false;
    // Landing exactly on a bound counts as reaching it. The upper bound is applied last, so it
    // wins if the two are crossed.
    if (m_value <= m_inferiorBound) {
        m_value = m_inferiorBound;
        bounded = true;
    }
    if (m_value >= m_superiorBound) {
        m_value = m_superiorBound;
        bounded = true;
    }
    // A value resting on a bound raises the event only when forced, so a running speed does not
    // repeat it each frame. A false return from the event ends the call before another member is
    // touched.
    if (bounded && (forceTrigger || m_value != old) && !engine::raiseEvent(m_onBoundReached, *this, m_value))
        return false;
    // A rate of 1 gives the chase the full delay again. Speed steps skip this, otherwise the
    // display would never use up its delay while the value runs.
    if (resetDelayTime)
        m_displayingLeftDelayRate = 1.0f;
    return true;
}

// Only the value changes here; the display starts moving at the next update.
void DigitalCountableFormater::setValue(double value) { setInnerValue(value, false, true); }

void DigitalCountableFormater::resetValue(double value, bool immediateDisplay) {
    // Taken before the bound event can run, because after it this component may be gone and its
    // members must not be touched.
    const engine::WeakRef<DigitalCountableFormater> self(this);
    if (!setInnerValue(value, true, true) || self.get() == nullptr)
        return;
    // This has to follow setInnerValue, which has just set the rate to 1. A rate of 0 makes the
    // next display update jump.
    if (immediateDisplay)
        m_displayingLeftDelayRate = 0.0f;
    updateDisplay(0.0, false);
}

void DigitalCountableFormater::resetAsFloatValue(float value) {
    const engine::WeakRef<DigitalCountableFormater> self(this);
    if (!setInnerValue(value, true, true) || self.get() == nullptr)
        return;
    updateDisplay(0.0, false);
}

void DigitalCountableFormater::immediateSynchronizeDisplay() {
    m_displayingLeftDelayRate = 0.0f;
    updateDisplay(0.0, true);
}

void DigitalCountableFormater::updateForSpeed(double deltaTime) {
    if (m_speedPerSec != 0)
        setInnerValue(m_value + m_speedPerSec * deltaTime, false, false);
}

void DigitalCountableFormater::resetFormat(std::optional<std::vector<Entry>> rules) {
    // Without rules the format has no sections and the text becomes empty, unlike a default rule,
    // which has one section with four decimals.
    m_displayFormat = rules ? InnerFormatRule(*rules) : InnerFormatRule(std::span<const Entry>{});
    updateDisplay(0.0, true);
}

void DigitalCountableFormater::start() {
    m_displayingLeftDelayRate = 0.0f;
    updateDisplay(0.0, true);
}

void DigitalCountableFormater::onEditorReset() {
    m_displayingLeftDelayRate = 1.0f;
    updateDisplay(0.0, true);
}

void DigitalCountableFormater::update() {
    double dt = 0;
    if (engine::Application::isPlaying())
        dt = m_speedUseRealtime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // A speed step can reach a bound and run listeners, so the display is updated only if the
    // component outlived it.
    if (engine::survives([&] { updateForSpeed(dt); }, *this))
        updateDisplay(dt, false);
}

void DigitalCountableFormater::updateDisplay(double deltaTime, bool forced) {
    const double before = displayValue();
    // Once the display has arrived the rate drops to 0, so a value moved by speed alone is then
    // followed at once, without a delay.
    if (m_displayingStatus == m_value && !forced) {
        m_displayingLeftDelayRate = 0.0f;
        return;
    }
    const double maxDelay = m_displayMaxDelaySec;
    const double rate = m_displayingLeftDelayRate;
    const double gap = std::fabs(m_value - m_displayingStatus);
    // The rate is the share of the maximum delay still left, and the display jumps when this step
    // would use it up. With delay 2, gap 100 and steps of 0.5 seconds, speed is 50 and the display
    // reads 25, 50, 75, then jumps to 100 after exactly 2 seconds.
    bool jump = maxDelay <= 0 || rate <= 0 || rate - deltaTime / maxDelay <= 0;
    double speed = 0;
    if (!jump) {
        // The gap divided by the seconds left arrives on time, while the minimum speed lets small
        // gaps close sooner. The extra millisecond below makes a near arrival jump, so the display
        // neither overshoots nor leaves a sliver.
        speed = std::max(m_displayMinSpeedPerSec, gap / (rate * maxDelay));
        // A NaN or infinite step (an infinite bound) jumps: the chase stays defined.
        jump = !(gap > speed * (deltaTime + 0.001)) || !std::isfinite(speed);
    }
    if (jump) {
        m_displayingStatus = m_value;
        m_displayingLeftDelayRate = 0.0f;
    } else {
        m_displayingLeftDelayRate = static_cast<float>(rate - deltaTime / maxDelay);
        m_displayingStatus += (m_value > m_displayingStatus ? speed : -speed) * deltaTime;
    }
    const double after = displayValue();
    // The comparison is made after the display cast, so with a step of 1 a move from 3.2 to 3.7
    // writes no text and raises no event.
    if (!forced && (after == before || (std::isnan(after) && std::isnan(before))))
        return;

    if (!engine::raiseEvent(m_onDisplayChanged, *this, static_cast<float>(after)))
        return;
    // The sections' callbacks run after the text is written, over held events: a listener may
    // change the format or destroy the node.
    InnerFormatRule::PendingEvents changed;
    m_displayFormat.render(after, m_rendered, changed);
    if (engine::Text* text = getComponent<engine::Text>())
        if (text->text() != m_rendered)
            text->setText(m_rendered);
    // From here on only locals are used. The list keeps each event alive even when an earlier
    // listener has replaced the format or destroyed this component.
    for (auto& [event, cast] : changed)
        event->invoke(cast);
}
