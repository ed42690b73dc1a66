// The state of the program's progress dialog apart from its window: the range, the filled
// part of the bar and its percentage, the Stop answer, and the one-time decision to show the
// dialog half a second after it was made. While the dialog lives the main window is disabled;
// when the dialog decides to stay hidden (the work was nearly done) the main window is
// enabled again, so the program is never left disabled with no window to show why.
//
// Contract: an empty or reversed range counts as complete (the bar is full, 100%). Times are
// milliseconds of a steady clock. Single thread.
#pragma once

#include <cstdint>

class TProgressState {
public:
    static constexpr int64_t kShowDelayMs = 500;
    static constexpr int kShowBelowPercent = 20;

    TProgressState(int32_t lower, int32_t upper, int64_t nowMs, int32_t interiorLeft, int32_t interiorWidth);

    // One step of the caller's loop: false once the user stopped the work.
    bool SetProgress(int32_t position, int64_t nowMs);
    // Stop pressed and confirmed.
    void Cancel() { fCancelled = true; }
    bool IsCancelled() const { return fCancelled; }

    bool IsShown() const { return fShown; }
    bool IsOwnerDisabled() const { return fOwnerDisabled; }
    bool IsDecided() const { return fShowAt == 0; }
    int32_t GetFilledEdge() const { return fEdge; }
    int GetPercent() const;
    // Whether the last SetProgress moved the filled edge (the bar must be repainted).
    bool NeedsRepaint() const { return fRepaint; }

private:
    int32_t fLower, fUpper, fPosition;
    int32_t fLeft, fWidth, fEdge;
    int64_t fShowAt;
    bool fCancelled = false;
    bool fShown = false;
    bool fOwnerDisabled = true;
    bool fRepaint = false;
};
