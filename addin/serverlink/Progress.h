// One progress dialog for nested work. Every layer that takes part in a long operation
// (formatting, scanning, matching, web calls) brackets it with BeginProgress/EndProgress; only
// the outermost bracket that asks for it makes the dialog, and only the last EndProgress
// deletes it, so inner layers neither open a second dialog nor close the outer one. The
// free functions do nothing (or answer the value given) while no dialog exists.
//
// Contract: single user-interface thread; the counters are plain integers. A cancel is told
// only through the continue flags (ProgressSetPos, ProgressPumpMessages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

class CProgressDlg;

// A story range of a document: its story type (1 main text, 2 footnotes, 3 end notes,
// 4 comments, 5 text frames) and its start and end positions.
struct StoryRange {
    int type = 1;
    int32_t start = 0, end = 0;
};

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual void SetRange(int low, int high) = 0;
    virtual bool SetPos(int position) = 0;
    virtual void SetText(const std::string &text) = 0;
    virtual void Show(bool busy) = 0;
    virtual bool PumpMessages() = 0;
    // The stories in the document's order; returns the total length.
    virtual int32_t MeasureDocument(const std::vector<StoryRange> &stories) = 0;
    // A range's place on the scale MeasureDocument made.
    virtual int32_t RangeOffset(const StoryRange &range) = 0;
};

class IProgressImp : public IProgress {
public:
    IProgressImp();
    ~IProgressImp() override;
    void Resume() override;
    void Suspend() override;
    void SetRange(int low, int high) override;
    bool SetPos(int position) override;
    void SetText(const std::string &text) override;
    void Show(bool busy) override;
    bool PumpMessages() override;
    int32_t MeasureDocument(const std::vector<StoryRange> &stories) override;
    int32_t RangeOffset(const StoryRange &range) override;

    CProgressDlg &Dialog() { return *m_dialog; }

private:
    CProgressDlg *m_dialog;
    int32_t m_storyStart[6] = {};
};

void BeginProgress(bool create);
void EndProgress();
void SuspendProgress();
void ResumeProgress();
// The caller reports positions 0 to b - a for a phase that covers c % to d % of the bar.
void ProgressSetPhaseRange(int a, int b, int c, int d);
bool ProgressSetPos(int position);
void ProgressSetText(const std::string &text);
void ProgressShow(bool busy);
int32_t ProgressMeasureDocument(const std::vector<StoryRange> &stories);
int32_t ProgressRangeOffset(const StoryRange &range);
// With a dialog its PumpMessages; without one, every pending message is delivered and true
// is answered unless a quit request arrived.
bool ProgressPumpMessages();

// For tests and diagnostics: the current dialog (null when none), the begin level and the
// suspend count.
IProgressImp *CurrentProgress();
int ProgressLevel();
int ProgressSuspendCount();
// The bar range ProgressSetPhaseRange sets for (a, b, c, d).
void PhaseRange(int a, int b, int c, int d, int &low, int &high);

} // namespace penroost
