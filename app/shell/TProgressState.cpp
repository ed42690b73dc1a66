/*
 * Turns positions into a filled bar edge and decides once whether the dialog appears. SetProgress
 * drives both, and GetPercent reads the edge it leaves.
 */
#include "TProgressState.h"

#include <algorithm>

TProgressState::TProgressState(int32_t lower, int32_t upper, int64_t nowMs, int32_t interiorLeft,
                               int32_t interiorWidth)
    : fLower(lower), fUpper(upper), fPosition(lower), fLeft(interiorLeft), fWidth(std::max(0, interiorWidth)),
      fEdge(interiorLeft), fShowAt(nowMs + kShowDelayMs) {
    // Zero means "already decided", so a start at -500 ms must not produce it.
    if (fShowAt == 0)
        fShowAt = 1;
}

int TProgressState::GetPercent() const {
    if (fWidth == 0)
        return 100;
    return int(int64_t(fEdge - fLeft) * 100 / fWidth);
}

bool TProgressState::SetProgress(int32_t position, int64_t nowMs) {
    fRepaint = false;
    if (fCancelled)
        return false;
    // Runs before the edge moves, so it judges the previous call's percentage: 19 shows the
    // dialog, 20 keeps it hidden.
    if (fShowAt && nowMs >= fShowAt) {
        fShowAt = 0;
        fShown = GetPercent() < kShowBelowPercent;
        if (!fShown)
            fOwnerDisabled = false;
    }
    int32_t edge = fLeft + fWidth;
    const int64_t span = int64_t(fUpper) - fLower;
    if (span > 0) {
        const int64_t done = std::clamp<int64_t>(int64_t(position) - fLower, 0, span);
        edge = fLeft + int32_t(int64_t(fWidth) * done / span);
    }
    if (edge != fEdge) {
        fEdge = edge;
        fRepaint = true;
    }
    fPosition = position;
    return !fCancelled;
}
