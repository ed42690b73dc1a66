// TRTEUIInformation: what a running search shows. During a scan of records the window
// shows a progress bar (showProgress set, progress in percent of total); during index
// searches it shows the key term being looked at (currentTerm). The driver also keeps
// here the time of its last cancel poll: the cancel check is asked at most every 101 ms.
// User-interface thread only: the window reads it on its timer between search steps.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class TRTEResultType;

class TRTEUIInformation {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPollInterval{101};

    explicit TRTEUIInformation(TRTEResultType *owner = nullptr) : fOwner(owner) {}
    virtual ~TRTEUIInformation() = default;

    // A scan of `total` records starts: progress bar shown, at 0.
    void StartScan(uint32_t total) {
        showProgress = true;
        progress = 0;
        this->total = total;
        fSum = 0;
    }
    // One record of the scan is done.
    void Step() {
        fSum += 100;
        progress = total ? uint32_t(fSum / total) : 100;
    }
    // An index search starts: the window shows the current term instead.
    void StartIndex() {
        showProgress = false;
        currentTerm.clear();
    }
    // True when the poll interval has passed since the last poll (then it restarts).
    bool PollDue(Clock::time_point now = Clock::now()) {
        if (now - lastPoll < kPollInterval)
            return false;
        lastPoll = now;
        return true;
    }
    // The next poll checks at once.
    void ResetPoll() { lastPoll = Clock::time_point{}; }
    TRTEResultType *Owner() const { return fOwner; }

    bool showProgress = false;
    uint32_t progress = 0;
    uint32_t total = 0;
    std::string currentTerm;
    Clock::time_point lastPoll{};

private:
    TRTEResultType *fOwner;
    uint64_t fSum = 0;
};
