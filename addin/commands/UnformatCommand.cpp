// Unformat Citation(s): formatted citations back to their temporary text.
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "ScopedLocks.h"
#include "TempCitationParser.h"

namespace penroost {

namespace {

// The citation field becomes its temporary text; false when it has no records.
bool UnformatCitation(WTFormattedCitation &citation) {
    std::vector<WT::Citation> records;
    citation.GetCitations(records);
    if (records.empty())
        return false;
    const std::u16string text = FormatTempCitationGroup(records);
    citation.Unformat(&text);
    return true;
}

// Deletes the paragraph at the range's start when it holds only its paragraph mark.
bool DeleteEmptyParagraphAt(wordproc::Range &range) {
    if (range.ParagraphsCount() < 1)
        return false;
    auto paragraph = range.ParagraphsItem(1);
    if (paragraph->End() - paragraph->Start() != 1)
        return false;
    // The story's last paragraph mark cannot go: an empty last paragraph goes with the mark
    // before it.
    auto story = paragraph->Duplicate();
    story->WholeStory();
    if (paragraph->End() >= story->End()) {
        if (paragraph->Start() <= story->Start())
            return false;
        auto before = paragraph->Duplicate();
        before->SetRange(paragraph->Start() - 1, paragraph->Start());
        if (before->Text() != u"\r")
            return false;
        before->Delete();
        return true;
    }
    paragraph->Delete();
    return true;
}

} // namespace

void UnformatCitationsCommand() {
    auto document = RequireCommandDocument();
    PausedBackground paused;
    // Instant formatting would format the citations again at once.
    document->DisableInstantFormatting();
    CScreenUpdatingLock screen(*document);
    CRevisionsViewLock revisions(*document);
    const auto selection = document->GetSelection();
    if (selection->Start() == selection->End()) {
        auto citation = document->GetFirstCitation(&WTDocumentImp::IsCitationField);
        while (citation) {
            auto next = citation->Next();
            UnformatCitation(*citation);
            citation = next;
        }
        if (document->HasReferenceList()) {
            auto list = document->GetReferenceList();
            auto where = list->GetField()->Result()->Duplicate();
            list->Delete();
            // Up to two empty paragraphs where the bibliography stood go with it.
            if (DeleteEmptyParagraphAt(*where))
                DeleteEmptyParagraphAt(*where);
        }
        return;
    }
    auto within = selection->Duplicate();
    auto fields = within->GetFields();
    for (int i = fields->Count(); i >= 1; --i) {
        auto field = fields->Item(i);
        if (!document->IsCitationField(*field))
            continue;
        auto citation = document->GetCitation(field);
        if (UnformatCitation(*citation))
            within->Select();
    }
}

} // namespace penroost
