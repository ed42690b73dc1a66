// The batch commands that move references between lists: copying or moving one reference
// into a database with its questions (copy, duplicate, Ref ID in use), copying chosen
// references of a list into another database, and deleting chosen references of a list.
//
// Each run checks what the database answers: a reference whose add fails is counted and
// reported and, when it was being moved, stays in its source; a reference whose delete
// fails stays in every list. Questions go through the confirmation dialogs of
// RefCommandDlgs.h; a Yes to All holds for the rest of the run and Cancel ends it after
// the current reference.
//
// Ownership: the caller owns the databases and the list; a run owns its dialogs.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RefCommandDlgs.h"
#include "RefEditSettings.h"
#include "database/access/CDBHDatabaseList.h"

class TDBMReference;

// The duplicate search of the maintenance subsystem: true when the reference has possible
// duplicates in the database. Not installed: no duplicates are reported.
using DuplicateCheck = std::function<bool(TDBMReference &, CDBHDatabase &)>;
void SetDuplicateCheck(DuplicateCheck check);

// What one run did.
struct RefBatchCounts {
    int done = 0;       // references added (or deleted)
    int skipped = 0;    // answered No or refused
    int failed = 0;     // the database refused the add or the delete
    int notRemoved = 0; // moved references whose source could not delete them
};

std::string RefIdText(const TDBMReference &ref);

// One copy or move run into a target database (a drop of references, Copy Between).
class CRefTransfer {
public:
    CRefTransfer(CDBHDatabaseList &list, CDBHDatabase &target, CConfirmCopyRefDlg &confirm,
                 CDelRefProgressDlg *progress = nullptr);

    // Copies (or moves) one reference read from source. Answers false when the run must
    // stop (Cancel).
    bool CopyOrMoveReference(TDBMReference &ref, CDBHDatabase &source, bool move);
    // One reference of Copy Between Databases (its own wording: no move, no "own database").
    bool CopyReference(TDBMReference &ref, CDBHDatabase &source, uint16_t sourceId);

    bool Cancelled() const { return m_cancel; }
    const RefBatchCounts &Counts() const { return m_counts; }
    RefEditSettings &Settings() { return m_settings; }
    // Shows the failures of the run, when there were any.
    void ReportFailures() const;

private:
    // One reference done: the progress steps and may cancel; false once the run is cancelled.
    bool FinishStep();
    bool Ask(int &answer, const std::string &text, UINT captionId, bool showField, bool noToAll);
    bool AddToTarget(TDBMReference &ref, const std::string &oldId);
    void PutOldRefId(TDBMReference &ref, const std::string &oldId);
    bool RefIdInUse(const std::string &id);
    // A new Ref ID from the target for `ref`; false (counted as failed) when none can be made.
    bool GiveNewRefId(TDBMReference &ref);

    CDBHDatabaseList &m_list;
    CDBHDatabase &m_target;
    CConfirmCopyRefDlg &m_confirm;
    CDelRefProgressDlg *m_progress;
    RefEditSettings m_settings;
    int m_copyAnswer = 6, m_idAnswer = 6, m_dupAnswer = 6;
    bool m_cancel = false;
    RefBatchCounts m_counts;
};

// Which references of a list a command takes.
enum class RefChoice { Highlighted, Marked, Unmarked, All };
// The radio buttons by which the Delete and Copy Between dialogs choose, in RefChoice order
// from this id; any other checked id chooses the highlighted references.
inline constexpr unsigned kRefChoiceFirstButton = 1000;
inline RefChoice RefChoiceOfButton(unsigned checkedId) {
    const unsigned n = checkedId - kRefChoiceFirstButton;
    return n <= unsigned(RefChoice::All) ? RefChoice(n) : RefChoice::Highlighted;
}

// The list positions (0-based) of a choice; rows are the selected grid rows (1-based).
std::vector<int> ChoosePositions(CDBHDatabaseList &list, uint16_t listId, RefChoice choice,
                                 const std::vector<int> &selectedRows);

// Copy Between Databases after its dialog: copies the chosen references of the source
// list into the destination, optionally marking the copies. Answers the run's counts.
RefBatchCounts CopyReferencesBetween(CDBHDatabaseList &list, uint16_t sourceId, uint16_t destId,
                                     const std::vector<int> &positions, bool markCopies);

// The Delete command's run over list positions: asks per reference, deletes from the
// database that holds each one, and only then takes it out of the result lists and closes
// its editors. Positions are deleted from the last to the first.
RefBatchCounts DeleteReferences(CDBHDatabaseList &list, uint16_t listId, std::vector<int> positions);

// Sends a message to the main window (the editors of a record close on 0x8069); tests and
// the program may replace it.
using MainWindowNotifier = std::function<void(UINT message, WPARAM, LPARAM)>;
void SetMainWindowNotifier(MainWindowNotifier notify);
void NotifyMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
