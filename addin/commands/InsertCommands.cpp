// Insert Selected (Marked) Citation(s), Find Citation(s) and Insert Note.
#include "CommandPrologue.h"
#include "CommandRoutines.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "InsertCitations.h"
#include "LinkText.h"
#include "ScopedLocks.h"
#include "ServerInterfaces.h"
#include "TempCitationParser.h"
#include "WideStyledString.h"
#include "ui_app.h"

namespace penroost {

namespace {

void Tell(const std::u16string &message) { TellUser(message, MB_OK); }

// Only IDYES counts as consent; with any other result the cut is declined and nothing is inserted.
bool AskYesNo(const std::u16string &question) { return UiMessageBox(link::ToAnsi(question), MB_YESNO) == IDYES; }

// The first record alone decides; an empty group does not count as a note.
bool StartsWithNote(const std::vector<WT::Citation> &records) {
    return !records.empty() && !records.front().Note.empty();
}

// The selection collapsed to its end, after a blank when it ends in a word.
void MoveBehindSelection(WTDocumentImp &document) {
    auto selection = document.GetSelection();
    // A bare insertion point stays where it is and gets no blank, even directly behind a word.
    if (selection->Start() == selection->End())
        return;
    const std::u16string text = selection->Text();
    // A selection that spans a range but yields no text is treated as ending in a blank, so back()
    // is never called on an empty string.
    const char16_t last = text.empty() ? u' ' : text.back();
    int end = selection->End();
    selection->SetRange(end, end);
    selection->Select();
    if (last != u'\n' && last != u'\r' && last != u'\t' && last != u' ') {
        auto blank = document.GetSelection();
        blank->SetText(u" ");
        end = blank->End();
        blank->SetRange(end, end);
        blank->Select();
    }
}

} // namespace

// Must choose as InsertCitationsAtSelection does: 0 where that function starts a new field, the
// present count where it appends. If the two disagreed, the cut would be planned for the wrong
// group.
size_t JoinableGroupSize(WTDocumentImp &document) {
    auto existing = GetCitationAtInsertionPoint(document);
    std::vector<WT::Citation> records;
    if (existing)
        existing->GetCitations(records);
    return StartsWithNote(records) ? 0 : records.size();
}

void InsertCitationsAtSelection(const std::shared_ptr<WTDocumentImp> &document,
                                const std::vector<WT::Citation> &citations, bool keepSelection) {
    {
        // Both locks end with this block, before FormatEditedDocument runs, and also when an edit
        // throws.
        CScreenUpdatingLock screen(*document);
        CRevisionsViewLock revisions(*document);
        auto existing = GetCitationAtInsertionPoint(*document);
        std::vector<WT::Citation> records;
        if (existing)
            existing->GetCitations(records);
        if (existing && StartsWithNote(records)) {
            // A note stays alone: the new citations get a field right behind it.
            const int behind = existing->GetField()->Result()->End() + 1;
            auto at = document->GetSelection()->Duplicate();
            at->SetRange(behind, behind);
            document->InsertCitations(*at, FormatTempCitationGroup(citations), citations);
        } else if (existing) {
            // The new citations go behind the old ones, and the field's text is built again from
            // the joined list, so text and records match. A group of 48 with 2 new ones is
            // rewritten as one of 50.
            records.insert(records.end(), citations.begin(), citations.end());
            existing->SetFormatted(true, CStyledString(FormatTempCitationGroup(records)), true, records);
        } else {
            // Matters only where no citation is at the insertion point; the two branches above
            // ignore keepSelection.
            if (!keepSelection)
                MoveBehindSelection(*document);
            auto at = document->GetSelection();
            document->InsertCitations(*at, FormatTempCitationGroup(citations), citations);
        }
    }
    FormatEditedDocument(document);
}

// Checks the document and the insertion point before the library is opened, so a refused position
// costs no more work. The background stays paused through the question, the insertion and the
// format pass.
void InsertCitationsCommand(bool askBeforeCut) {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    EnsureLibraryOpen();
    PausedBackground paused;
    std::vector<WT::Citation> selected;
    RequireCommandServer()->GetSelectedRefs(selected);
    // The cut counts the group the new citations join: a group never grows past 50.
    const std::vector<WT::Citation> taken = TakeCitationsForGroup(
        std::move(selected), JoinableGroupSize(*document), askBeforeCut ? YesNoPrompt(AskYesNo) : YesNoPrompt(),
        Tell);
    // Nothing selected, a full group and a declined cut all end here, with the document unedited
    // and no format pass started.
    if (taken.empty())
        return;
    InsertCitationsAtSelection(document, taken, true);
}

void FindCitationsCommand() {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    EnsureLibraryOpen();
    PausedBackground paused;
    if (!PromptOpenLibraryIfNone())
        return;
    const size_t group = JoinableGroupSize(*document);
    // Tries the plan with a single citation: if not even one fits, the user hears so before
    // searching instead of after choosing.
    if (PlanCitationCut(1, group).groupFull) {
        Tell(GroupFullMessage());
        return;
    }
    auto &dialog = RequireDialog(GetCommandDialogs().citationSearch);
    std::vector<WT::Citation> chosen;
    if (!dialog.Run(GetSelectionSearchText(*document->GetSelection()), group, chosen))
        return;
    // The dialog keeps to the room left; a longer answer is cut without asking.
    chosen = TakeCitationsForGroup(std::move(chosen), group, nullptr, nullptr);
    // False, because the selected text served as the search text and has to stay: the citation
    // goes behind it.
    if (!chosen.empty())
        InsertCitationsAtSelection(document, chosen, false);
}

// Unlike the other two commands this one neither opens a library nor counts a group, as the note
// becomes a record of its own and joins no existing citation. The range is taken only after the
// dialog, so cancelling leaves the document untouched.
void InsertNoteCommand() {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    PausedBackground paused;
    auto &dialog = RequireDialog(GetCommandDialogs().note);
    std::u16string note;
    if (!dialog.Run(note))
        return;
    WT::Citation record;
    record.Note = note;
    const TempCitationParser parser;
    const std::u16string text = parser.Enclose(FormatTempCitation(record));
    {
        CScreenUpdatingLock screen(*document);
        CRevisionsViewLock revisions(*document);
        auto at = GetInsertionRangeAfterCitation(*document);
        document->InsertCitation(*at, text, record);
    }
    FormatEditedDocument(document);
}

} // namespace penroost
