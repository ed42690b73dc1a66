/*
 * Shares one progress dialog among nested layers of work through a process-wide state with a begin
 * level and a suspend count. Every BeginProgress needs its EndProgress, because the dialog goes
 * only when the level is back at zero. The other free functions forward to the dialog if there is
 * one and otherwise give a neutral answer, so callers need not ask whether it exists. PhaseRange
 * converts a phase's share of the bar into the range that the dialog scales by.
 */
#include "Progress.h"

#include "AddinPrefs.h"
#include "LinkProgressDlg.h"
#include "ui_context.h"

#include <memory>

namespace penroost {

namespace {

struct ProgressState {
    std::unique_ptr<IProgressImp> progress;
    int level = 0;
    int suspended = 0;
};

ProgressState &State() {
    static ProgressState state;
    return state;
}

bool WebEditionActive() {
    return Common::CPrefInt("Penroost", "Active Application", 0).GetValue() == 1;
}

} // namespace

IProgressImp::IProgressImp() : m_dialog(new CProgressDlg(0, 0, 0, nullptr, true)) {}

IProgressImp::~IProgressImp() {
    delete m_dialog;
}

void IProgressImp::Resume() {
    m_dialog->Resume();
}

void IProgressImp::Suspend() {
    m_dialog->Suspend();
}

void IProgressImp::SetRange(int low, int high) {
    m_dialog->SetRange(low, high);
}

bool IProgressImp::SetPos(int position) {
    return m_dialog->SetPos(position);
}

void IProgressImp::SetText(const std::string &text) {
    m_dialog->SetStatusText(text);
}

void IProgressImp::Show(bool busy) {
    m_dialog->ShowNow(busy);
}

bool IProgressImp::PumpMessages() {
    return m_dialog->PumpMessages();
}

// Lays the stories end to end on one scale. With a main text ending at 1000 and footnotes ending
// at 200, the footnotes start at 1000 and the total is 1200; RangeOffset then places a footnote
// range starting at 50 at 1050.
int32_t IProgressImp::MeasureDocument(const std::vector<StoryRange> &stories) {
    for (int32_t &s : m_storyStart)
        s = 0;
    int32_t total = 0;
    for (const StoryRange &r : stories) {
        if (r.type >= 1 && r.type <= 5)
            m_storyStart[r.type] = total;
        total += r.end;
    }
    return total;
}

int32_t IProgressImp::RangeOffset(const StoryRange &range) {
    const int32_t base = range.type >= 1 && range.type <= 5 ? m_storyStart[range.type] : 0;
    return base + range.start;
}

void BeginProgress(bool create) {
    ProgressState &s = State();
    // The level rises even when no dialog is made. After an outer begin with create false, an
    // inner begin with create true therefore makes none either.
    if (s.level++ != 0 || !create)
        return;
    s.progress.reset();
    s.progress = std::make_unique<IProgressImp>();
    // For the web edition the window appears at once with the busy animation, without the usual
    // delay.
    if (WebEditionActive())
        s.progress->Show(true);
}

void EndProgress() {
    ProgressState &s = State();
    if (s.level == 0)
        return;
    if (--s.level == 0)
        s.progress.reset();
}

void SuspendProgress() {
    ProgressState &s = State();
    // The count moves with or without a dialog; only the first suspend collapses the window and
    // only the last resume restores it.
    if (s.suspended++ == 0 && s.progress)
        s.progress->Suspend();
}

void ResumeProgress() {
    ProgressState &s = State();
    if (s.suspended == 0)
        return;
    if (--s.suspended == 0 && s.progress)
        s.progress->Resume();
}

void PhaseRange(int a, int b, int c, int d, int &low, int &high) {
    // An empty phase would divide by zero; the empty range set instead counts as complete in the
    // dialog.
    if (d == c) {
        low = high = 0;
        return;
    }
    // x is the length of the whole bar in the caller's units. For (0, 30, 20, 80) it is 50, so the
    // range is -10 to 40: position 0 lies at 20 % and position 30 at 80 %.
    const double x = 100.0 * (b - a) / (d - c);
    low = static_cast<int>(-x * c / 100.0);
    high = static_cast<int>(x * (100 - c) / 100.0);
}

void ProgressSetPhaseRange(int a, int b, int c, int d) {
    ProgressState &s = State();
    if (!s.progress)
        return;
    int low = 0, high = 0;
    PhaseRange(a, b, c, d, low, high);
    s.progress->SetRange(low, high);
}

bool ProgressSetPos(int position) {
    ProgressState &s = State();
    return s.progress ? s.progress->SetPos(position) : true;
}

void ProgressSetText(const std::string &text) {
    if (State().progress)
        State().progress->SetText(text);
}

void ProgressShow(bool busy) {
    if (State().progress)
        State().progress->Show(busy);
}

int32_t ProgressMeasureDocument(const std::vector<StoryRange> &stories) {
    return State().progress ? State().progress->MeasureDocument(stories) : 0;
}

int32_t ProgressRangeOffset(const StoryRange &range) {
    return State().progress ? State().progress->RangeOffset(range) : 0;
}

bool ProgressPumpMessages() {
    if (State().progress)
        return State().progress->PumpMessages();
    UiContext &ui = UiContext::Get();
    ui.PumpMessages();
    return !ui.QuitRequested();
}

IProgressImp *CurrentProgress() {
    return State().progress.get();
}

int ProgressLevel() {
    return State().level;
}

int ProgressSuspendCount() {
    return State().suspended;
}

} // namespace penroost
