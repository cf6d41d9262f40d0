/*
 * Adds and compares token counters, and answers yes-or-no questions over a report's rows and a
 * plan's windows.
 */
#include "engine/history/history_types.h"

#include <algorithm>

namespace vantor::history {

TokenFigures& TokenFigures::operator+=(const TokenFigures& other) {
    input += other.input;
    cachedInput += other.cachedInput;
    output += other.output;
    reasoning += other.reasoning;
    total += other.total;
    return *this;
}

TokenFigures TokenFigures::increase(const TokenFigures& before, const TokenFigures& now) {
    // A counter that fell, say from 500 to 200, gives 0 and not -300, so a total that starts over
    // takes nothing away from the usage already added.
    const auto grown = [](qint64 a, qint64 b) { return std::max<qint64>(0, b - a); };
    return TokenFigures{grown(before.input, now.input), grown(before.cachedInput, now.cachedInput),
                        grown(before.output, now.output), grown(before.reasoning, now.reasoning),
                        grown(before.total, now.total)};
}

bool UsageReport::anyUsage() const {
    const auto used = [](const UsageRow& row) { return !row.period.isZero(); };
    return std::any_of(nodes.begin(), nodes.end(), used) ||
           std::any_of(others.begin(), others.end(), used);
}

bool PlanLimits::allReset() const {
    // Also true for an empty list; a caller that must tell "no windows" apart tests for that
    // itself, as trayPlanLine does.
    return std::all_of(windows.begin(), windows.end(),
                       [](const PlanWindow& window) { return window.reset; });
}

}  // namespace vantor::history
