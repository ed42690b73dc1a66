// Copy, move and delete runs over references, with their questions and counts.
#include "RefBatch.h"

#include <algorithm>

#include "ProcessHook.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "database/access/CDBHRefList.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"
#include "ui_app.h"
#include "ui_strings.h"

namespace {

// The questions and the progress line that a copy and a move share.
constexpr char kAskCopy[] = "Copy reference %s from the database %s to the database %s?";
constexpr char kAskPossibleDuplicate[] =
    "Ref ID %s is a possible duplicate in the database %s.  Do you still want to copy this reference?";
constexpr char kAskCopyUnderNewId[] =
    "Ref ID %s is already in use in the database %s.  If you copy this reference, "
    "the system will automatically assign a new ID.\n\nCopy reference?";
constexpr char kCopyingStep[] = "Copy reference %s from %s to %s...";

// Yes, once or to all.
bool IsYes(int answer) {
    return answer == reflist::kYes || answer == reflist::kYesToAll;
}

// These tags are never defined; they only make the two hooks distinct types, whatever their
// function types are.
struct DupCheckTag;
struct NotifierTag;
using DupCheckHook = ProcessHook<DuplicateCheck, DupCheckTag>;
using NotifierHook = ProcessHook<MainWindowNotifier, NotifierTag>;

const DuplicateCheck &DupCheck() {
    return DupCheckHook::Get();
}

std::string DisplayName(CDBHDatabase &db) {
    TDBMString name;
    db.GetDisplayName(name);
    return name.GetString();
}

// Holds a database's write bracket for a scope.
struct WriteBracket {
    explicit WriteBracket(CDBHDatabase &db) : m_db(db) { m_db.BeginWrite(); }
    ~WriteBracket() { m_db.EndWrite(); }
    CDBHDatabase &m_db;
};

} // namespace

void SetDuplicateCheck(DuplicateCheck check) {
    DupCheckHook::Set(std::move(check));
}

void SetMainWindowNotifier(MainWindowNotifier notify) {
    NotifierHook::Set(std::move(notify));
}

void NotifyMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    // An installed notifier replaces the window message altogether. With neither a notifier nor an
    // existing main window the message is dropped, so callers need not check for a window.
    if (const MainWindowNotifier &notify = NotifierHook::Get()) {
        notify(message, wParam, lParam);
        return;
    }
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
        app->m_pMainWnd->SendMessage(message, wParam, lParam);
}

std::string RefIdText(const TDBMReference &ref) {
    std::string text;
    // Field 2 holds the Ref ID, and GiveNewRefId writes to the same field. A reference without it
    // gives an empty text, which RefIdInUse treats as not in use.
    if (const TDBMBaseRefFieldType *f = ref.GetField(2))
        f->GetPlainText(text);
    return text;
}

// ---- CRefTransfer ----

CRefTransfer::CRefTransfer(CDBHDatabaseList &list, CDBHDatabase &target, CConfirmCopyRefDlg &confirm,
                           CDelRefProgressDlg *progress)
    : m_list(list), m_target(target), m_confirm(confirm), m_progress(progress),
      m_settings(LoadReferenceEditSettings()) {}

// Shows the shared dialog and stores the result in the caller's variable. Callers pass one of the
// remembered answers, so a Yes to All given here silences that question for later references.
// Cancel and a negative DoModal result both become kCancel and set m_cancel. The return value is
// false for No as well as for Cancel, so m_cancel must be read to tell them apart.
bool CRefTransfer::Ask(int &answer, const std::string &text, UINT captionId, bool showField, bool noToAll) {
    m_confirm.SetText(text);
    m_confirm.SetCaptionId(captionId);
    m_confirm.SetNoToAll(noToAll);
    // The dialog object serves every question, so the choice of a field for the old Ref ID is
    // switched on for this call only and off again below.
    if (showField)
        m_confirm.ShowOldRefIdField(1);
    answer = static_cast<int>(m_confirm.DoModal());
    if (showField)
        m_confirm.ShowOldRefIdField(0);
    if (answer == reflist::kCancel || answer < 0) {
        answer = reflist::kCancel;
        m_cancel = true;
    }
    return answer == reflist::kYes || answer == reflist::kYesToAll;
}

bool CRefTransfer::RefIdInUse(const std::string &id) {
    // A result of 0 means that the term was found. A target without a Ref ID key, or an empty ID,
    // counts as free, and the reference then keeps the ID it has.
    TDBMSimpKey *key = m_target.GetRefIDKey();
    if (!key || id.empty())
        return false;
    TDBMString text(id);
    TDBMRecNum n;
    return key->FindTermTextEqual(text, n) == 0;
}

// Replaces the Ref ID in memory with one made by the target. A failure is counted here, so callers
// only finish the step and must not count it again. They keep the old ID in a local beforehand,
// because AddToTarget needs it.
bool CRefTransfer::GiveNewRefId(TDBMReference &ref) {
    TDBMBasicSimpKeyType made;
    if (m_target.MakeReferenceID(ref, made) != 0) {
        ++m_counts.failed;
        return false;
    }
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText(made.GetText());
    ref.SetField(2, std::move(label));
    return true;
}

// Stores the old Ref ID in the field chosen in the dialog. Nothing happens without a chosen field,
// with an empty ID, or when the field is not of kind 3, 4 or 5. A field the reference lacks is
// created first, so the casts below have an object to work on.
void CRefTransfer::PutOldRefId(TDBMReference &ref, const std::string &oldId) {
    const int field = m_confirm.GetChosenField();
    if (field <= 0 || oldId.empty())
        return;
    const int kind = m_confirm.GetFieldKind(field);
    if (kind != 3 && kind != 4 && kind != 5)
        return;
    if (!ref.GetField(field))
        ref.SetField(field, TDBMBaseRefFieldType::CreateOfKind(kind));
    TDBMBaseRefFieldType *value = ref.GetField(field);
    if (auto *terms = dynamic_cast<TDBMRepeatingSimpKeyType *>(value)) {
        // A term list whose last index has reached 254 is full: it stays as it is and the old ID
        // is left out.
        if (terms->GetLastIndex() < 254)
            terms->AddTerm(TDBMBasicSimpKeyType(TDBMString(oldId)));
    } else if (auto *str = dynamic_cast<TDBMStrFieldType *>(value)) {
        std::string text;
        str->GetPlainText(text);
        // Existing text is kept and the ID goes behind it: "abc" and the ID "X1" give "abc; X1",
        // or two lines when the kind is 5. An empty field gets the ID alone, without a separator.
        if (text.empty())
            str->SetText(TDBMString(oldId));
        else
            str->SetText(TDBMString(str->GetText().GetString() + (kind == 5 ? "\n" : "; ") + oldId));
    }
}

// The old ID goes in before the keyword steps, and the sort follows the scan so that it works on
// the field as the scan left it.
bool CRefTransfer::AddToTarget(TDBMReference &ref, const std::string &oldId) {
    PutOldRefId(ref, oldId);
    if (m_settings.scanKeywords)
        m_target.ScanReferenceKeywords(ref);
    if (m_settings.sortKeywords)
        m_target.SortKeywordField(ref);
    // The number still belongs to the source database, so it is cleared before the target adds the
    // reference as a new record. Whoever needs the source record afterwards must have saved its
    // number.
    ref.GetRecNum() = TDBMRecNum(0);
    TDBMRecNum added;
    if (m_target.AddReference(added, ref) != 0) {
        ++m_counts.failed;
        return false;
    }
    ++m_counts.done;
    return true;
}

// Ends the handling of one reference, whether it was added, skipped or failed, and returns false
// when the run is to stop. References added before a cancel stay in the target.
bool CRefTransfer::FinishStep() {
    if (m_progress) {
        m_progress->StepIt();
        if (!m_cancel && m_progress->CheckCancelled())
            m_cancel = true;
    }
    return !m_cancel;
}

bool CRefTransfer::CopyOrMoveReference(TDBMReference &ref, CDBHDatabase &source, bool move) {
    const std::string id = RefIdText(ref);
    const std::string sourceName = DisplayName(source), targetName = DisplayName(m_target);
    // Taken now because the duplicate check and AddToTarget both set the reference's own number to
    // 0, while a move needs the source record at the end.
    const uint32_t sourceRec = ref.GetRecNum().Get() & reflist::kRecordMask;
    bool plainCopy = false; // a move into its own database turned into a copy

    if (move && &source == &m_target) {
        const int a = UiMessageBox(
            StringFormat(
                "You cannot move the reference %s into its own database.\nDo you want to make a copy "
                "of it instead?",
                id.c_str()),
            MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel ends the whole run, whereas No below skips just this reference and lets the run
        // go on.
        if (a == IDCANCEL) {
            m_cancel = true;
            return false;
        }
        if (a != IDYES) {
            ++m_counts.skipped;
            return FinishStep();
        }
        move = false;
        plainCopy = true;
    }
    if (!plainCopy && m_copyAnswer != reflist::kYesToAll) {
        const std::string q =
            move ? StringFormat("Move reference %s from the database %s to the database %s?", id.c_str(),
                                sourceName.c_str(), targetName.c_str())
                 : StringFormat(kAskCopy, id.c_str(), sourceName.c_str(), targetName.c_str());
        Ask(m_copyAnswer, q, move ? 14682 : 14681, false, false);
        if (m_cancel)
            return false;
    }
    if (!IsYes(m_copyAnswer)) {
        ++m_counts.skipped;
        return FinishStep();
    }
    if (!plainCopy && m_settings.checkDuplicates && DupCheck()) {
        ref.GetRecNum() = TDBMRecNum(0);
        if (DupCheck()(ref, m_target)) {
            // The question is put only while the last answer was a plain Yes or No. Any other
            // remembered answer stands for the rest of the run: after Yes to All, later duplicates
            // pass without a question.
            if (m_dupAnswer == reflist::kYes || m_dupAnswer == reflist::kNo) {
                Ask(m_dupAnswer, StringFormat(kAskPossibleDuplicate, id.c_str(), targetName.c_str()), 0,
                    false, true);
                if (m_cancel)
                    return false;
            }
            if (!IsYes(m_dupAnswer)) {
                ++m_counts.skipped;
                return FinishStep();
            }
        }
    }
    if (RefIdInUse(id)) {
        // For a copy within one database the user has already agreed, and the original holds the
        // ID, so a clash is expected and a new ID is made without asking.
        int answer = plainCopy ? reflist::kYes : m_idAnswer;
        if (!plainCopy && m_idAnswer != reflist::kYesToAll) {
            const std::string q =
                move ? StringFormat(
                           "The Ref ID %s is already in use in the database %s.  If you move this "
                           "reference, the system will automatically assign a new ID.\n\nMove reference?",
                           id.c_str(), targetName.c_str())
                     : StringFormat(kAskCopyUnderNewId, id.c_str(), targetName.c_str());
            Ask(m_idAnswer, q, 0, true, false);
            if (m_cancel)
                return false;
            answer = m_idAnswer;
        }
        if (!IsYes(answer)) {
            ++m_counts.skipped;
            return FinishStep();
        }
        if (!GiveNewRefId(ref))
            return FinishStep();
    }
    if (m_progress)
        m_progress->SetMessage(
            move ? StringFormat("Move reference %s from %s to %s...", id.c_str(), sourceName.c_str(),
                                targetName.c_str())
                 : StringFormat(kCopyingStep, id.c_str(), sourceName.c_str(), targetName.c_str()));
    // A move takes the reference out of its source only once the target holds it.
    if (AddToTarget(ref, id) && move) {
        const WORD_ID sourceId = m_list.GetDatabaseId(&source);
        NotifyMainWindow(reflist::kMsgRecordDeleted, sourceId, sourceRec);
        TDBMRecNum rec(sourceRec);
        // AddToTarget has already counted the reference as done. If the source cannot delete it,
        // it exists in both databases and is counted in notRemoved as well, which ReportFailures
        // tells the user.
        if (source.DeleteReference(rec) == 0)
            m_list.RemoveRecordFromResults(sourceId, sourceRec);
        else
            ++m_counts.notRemoved;
    }
    return FinishStep();
}

// Kept apart from CopyOrMoveReference on purpose: Copy Between never moves, skips the
// duplicate check for the duplicates list, and a cancelled question still steps the progress.
bool CRefTransfer::CopyReference(TDBMReference &ref, CDBHDatabase &source, uint16_t sourceId) {
    const std::string id = RefIdText(ref);
    const std::string sourceName = DisplayName(source), targetName = DisplayName(m_target);
    if (m_copyAnswer != reflist::kYesToAll) {
        // Ask returns false for both No and Cancel, but only No counts as skipped. After a cancel
        // FinishStep returns false, which ends the caller's loop.
        if (!Ask(m_copyAnswer, StringFormat(kAskCopy, id.c_str(), sourceName.c_str(), targetName.c_str()), 0,
                 false, false)) {
            if (!m_cancel)
                ++m_counts.skipped;
            return FinishStep();
        }
    }
    if (sourceId != reflist::kDuplicatesId && m_settings.checkDuplicates && DupCheck()) {
        ref.GetRecNum() = TDBMRecNum(0);
        if (DupCheck()(ref, m_target)) {
            if (m_dupAnswer == reflist::kYes || m_dupAnswer == reflist::kNo)
                Ask(m_dupAnswer, StringFormat(kAskPossibleDuplicate, id.c_str(), targetName.c_str()), 0,
                    false, true);
            // A cancelled question leaves kCancel in m_dupAnswer, so this branch catches it too
            // and nothing is added.
            if (!IsYes(m_dupAnswer)) {
                if (!m_cancel)
                    ++m_counts.skipped;
                return FinishStep();
            }
        }
    }
    if (RefIdInUse(id)) {
        if (m_idAnswer != reflist::kYesToAll) {
            Ask(m_idAnswer, StringFormat(kAskCopyUnderNewId, id.c_str(), targetName.c_str()), 0, true, false);
            if (!IsYes(m_idAnswer)) {
                if (!m_cancel)
                    ++m_counts.skipped;
                return FinishStep();
            }
        }
        if (!GiveNewRefId(ref))
            return FinishStep();
    }
    if (m_progress)
        m_progress->SetMessage(
            StringFormat(kCopyingStep, id.c_str(), sourceName.c_str(), targetName.c_str()));
    AddToTarget(ref, id);
    return FinishStep();
}

// Gives at most one message for each kind of failure, with its total, so it belongs after the run
// and not after each reference.
void CRefTransfer::ReportFailures() const {
    if (m_counts.failed)
        UiMessageBox(StringFormat("%d reference(s) could not be added to the database %s.", m_counts.failed,
                                  DisplayName(m_target).c_str()),
                     MB_OK | MB_ICONERROR);
    if (m_counts.notRemoved)
        UiMessageBox(
            StringFormat("%d moved reference(s) could not be deleted from their database and are now "
                         "in both databases.",
                         m_counts.notRemoved),
            MB_OK | MB_ICONERROR);
}

// ---- choosing references ----

std::vector<int> ChoosePositions(CDBHDatabaseList &list, uint16_t listId, RefChoice choice,
                                 const std::vector<int> &selectedRows) {
    std::vector<int> positions;
    switch (choice) {
    case RefChoice::Highlighted:
        // Rows count from 1 and positions from 0: rows 0, 3 and 5 give positions 2 and 4, as
        // anything below 1 is dropped.
        for (int row : selectedRows)
            if (row >= 1)
                positions.push_back(row - 1);
        break;
    case RefChoice::Marked:
    case RefChoice::Unmarked: {
        const int wanted = choice == RefChoice::Marked ? 1 : 0;
        int pos = 0;
        // Both calls return 0 while they find an entry; pos carries the last hit into the next
        // search.
        for (int rc = list.FindFirstMarked(listId, pos, wanted); rc == 0;
             rc = list.FindNextMarked(listId, pos, wanted))
            positions.push_back(pos);
        break;
    }
    case RefChoice::All:
        for (int i = 0, n = list.GetRecordCount(listId); i < n; ++i)
            positions.push_back(i);
        break;
    }
    return positions;
}

// ---- Copy Between Databases ----

RefBatchCounts CopyReferencesBetween(CDBHDatabaseList &list, uint16_t sourceId, uint16_t destId,
                                     const std::vector<int> &positions, bool markCopies) {
    CDBHDatabase *source = nullptr, *dest = nullptr;
    if (list.GetDatabase(sourceId, source) != 0 || list.GetDatabase(destId, dest) != 0 || !source || !dest ||
        source == dest)
        return {};
    CConfirmCopyRefDlg confirm(dest);
    CDelRefProgressDlg progress;
    progress.Create(nullptr, 0);
    progress.SetWindowText("Copying References");
    progress.SetRange(0, static_cast<int>(positions.size()));
    // The remembered answers, the counts and the cancel state live in this object, so one serves
    // the whole batch. A new one for each reference would forget a Yes to All.
    CRefTransfer run(list, *dest, confirm, &progress);
    {
        // The inner scope closes the write bracket before ReportFailures, so it is not held open
        // while those messages wait for the user.
        WriteBracket bracket(*dest);
        if (markCopies) {
            // Old marks must be cleared before copying starts, or the marks of the new copies
            // would go too. If the user declines, old and new marks end up together.
            if (list.GetMarkedCount(destId, 1) > 0 &&
                UiMessageBox(
                    "The target database already contains a set of marked references.\n\nDo you want "
                    "to clear all the marks? ",
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
                list.MarkAll(destId, 0);
            dest->SetMarkNewReferences();
        }
        for (int pos : positions) {
            TDBMRecNum rec;
            WORD_ID member = 0;
            if (ListRecordAt(list, sourceId, pos, rec, member) != 0)
                continue;
            CDBHDatabase *holder = source;
            // In list 0 and the pseudo lists a record belongs to a member database, so the
            // reference is read from that member and not from the list's own handle.
            if (sourceId == 0 || reflist::IsPseudoList(sourceId))
                if (list.GetDatabase(member, holder) != 0 || !holder)
                    continue;
            TDBMReference ref;
            TDBMRecNum whole(rec.Get() & reflist::kRecordMask);
            if (holder->ReadWholeReference(whole, ref) != 0)
                continue;
            if (!run.CopyReference(ref, *source, sourceId))
                break;
        }
        // The loop is left with break, not return, so marking is switched off again after a
        // cancelled run too.
        if (markCopies)
            dest->ClearMarkNewReferences();
    }
    progress.DestroyWindow();
    run.ReportFailures();
    return run.Counts();
}

// ---- Delete ----

RefBatchCounts DeleteReferences(CDBHDatabaseList &list, uint16_t listId, std::vector<int> positions) {
    RefBatchCounts counts;
    // Works from the end of the list to its start: positions 2, 7 and 4 are handled as 7, 4, 2.
    // The vector is a copy, so the caller's order is untouched.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    CConfirmDelRefDlg confirm(nullptr, nullptr);
    CDelRefProgressDlg progress;
    progress.Create(nullptr, 0);
    progress.SetRange(0, static_cast<int>(positions.size()));
    int answer = reflist::kYes;
    bool stop = false;
    // Positions stay valid while references go: the lists drop them only afterwards.
    list.BeginDeferredRemoval();
    for (int pos : positions) {
        if (stop)
            break;
        TDBMRecNum rec;
        WORD_ID member = 0;
        CDBHDatabase *db = nullptr;
        if (ListRecordAt(list, listId, pos, rec, member) != 0 || list.GetDatabase(member, db) != 0 || !db) {
            ++counts.failed;
            continue;
        }
        const uint32_t n = rec.Get() & reflist::kRecordMask;
        TDBMReference ref;
        TDBMRefRequest request;
        // Only the Ref ID is requested, since the questions and messages below use nothing else of
        // the reference.
        request.Set(2, 1);
        TDBMRecNum readRec(n);
        db->ReadReference(readRec, ref, request, 0);
        const std::string id = RefIdText(ref), name = DisplayName(*db);
        // Such a database is never asked to delete. OK goes on to the next reference and Cancel
        // stops the run; the reference counts as skipped either way. The version message wins when
        // the database is also read-only.
        if (db->GetType() == TDBMDataBase::kKindPreviousFormat || db->IsReadOnly()) {
            const std::string text =
                db->IsReadOnly() && db->GetType() != TDBMDataBase::kKindPreviousFormat
                    ? StringFormat(
                          "Cannot delete reference %s from the database %s.\nThe database is read-only.",
                          id.c_str(), name.c_str())
                    : StringFormat("Cannot delete reference %s from the database %s!\n\nThe database %s is a "
                                   "version 6/7 database and you are not allowed to modify it.",
                                   id.c_str(), name.c_str(), name.c_str());
            if (UiMessageBox(text, MB_OKCANCEL | MB_ICONERROR) == IDCANCEL)
                stop = true;
            ++counts.skipped;
        } else {
            if (answer != reflist::kYesToAll) {
                confirm.m_text =
                    StringFormat("Delete the reference %s from the database %s?", id.c_str(), name.c_str());
                answer = static_cast<int>(confirm.DoModal());
            }
            // A negative result means that the dialog failed, and it stops the run like Cancel.
            // Without this test it would fall through to the last branch and delete.
            if (answer == reflist::kCancel || answer < 0) {
                stop = true;
            } else if (answer == reflist::kNo) {
                ++counts.skipped;
            } else {
                progress.SetMessage(
                    StringFormat("Deleting the reference %s from the database %s", id.c_str(), name.c_str()));
                TDBMRecNum del(n);
                // The window and the result lists hear of the deletion only once it has succeeded,
                // so a reference that could not be deleted stays listed.
                if (db->DeleteReference(del) == 0) {
                    ++counts.done;
                    NotifyMainWindow(reflist::kMsgRecordDeleted, member, n);
                    list.RemoveRecordFromResults(member, n);
                } else {
                    ++counts.failed;
                }
            }
        }
        progress.StepIt();
        if (!stop && progress.CheckCancelled())
            stop = true;
    }
    // Pairs with BeginDeferredRemoval; the loop has no return, so a cancelled run gets here as
    // well. It comes before the failure message, so the lists are up to date when that appears.
    list.EndDeferredRemoval();
    progress.DestroyWindow();
    if (counts.failed)
        UiMessageBox(StringFormat("%d reference(s) could not be deleted.", counts.failed),
                     MB_OK | MB_ICONERROR);
    return counts;
}
