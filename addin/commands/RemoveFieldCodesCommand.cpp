// Remove Field Codes: the document's citations, bibliography and figure lists become plain
// text, normally in a new copy of the document. The copy is made from the document as it is
// in memory, never from its file, so edits not yet saved are in it too.
#include "AddinUtility.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FieldObjects.h"
#include "FigureFields.h"
#include "HostAccess.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "ScopedLocks.h"
#include "ui_app.h"

namespace penroost {

namespace {

constexpr unsigned kIdsNoAddinFields = 22048, kIdsCopyWarning = 22045;
constexpr char16_t kSaveFirstQuestion[] =
    u"\"%s\" has changes that are not saved. Save them before the copy is made?";

// Every field of every story the add-in walks, in story and field order.
template <class Visit> void ForEachField(WTDocumentImp &document, Visit visit) {
    for (auto story = document.GetFirstStory(); story; story = document.GetNextStory(*story)) {
        auto fields = story->GetFields();
        for (int i = 1; i <= fields->Count(); ++i)
            if (!visit(fields->Item(i)))
                return;
    }
}

std::shared_ptr<wordproc::Field> FindFigureListField(WTDocumentImp &document, int kind) {
    std::shared_ptr<wordproc::Field> found;
    ForEachField(document, [&](const std::shared_ptr<wordproc::Field> &field) {
        if (IsFigureListField(document, *field, kind))
            found = field;
        return !found;
    });
    return found;
}

// Deletes every bookmark inside the range, hidden ones included, the last first.
void DeleteRangeBookmarks(wordproc::Document &doc, const wordproc::Range &range) {
    auto bookmarks = doc.GetBookmarks();
    for (int i = bookmarks->Count(); i >= 1; --i) {
        auto bookmark = bookmarks->Item(i);
        if (bookmark->GetRange()->InRange(range))
            bookmark->Delete();
    }
}

void UnlinkWithBookmarks(wordproc::Document &doc, wordproc::Field &field) {
    DeleteRangeBookmarks(doc, *field.Result());
    field.Unlink();
}

bool DocumentIsUnsaved(const wordproc::Document &doc) { return doc.FullName() == doc.Name(); }

std::u16string WithName(const std::u16string &pattern, const std::u16string &name) {
    std::u16string out = pattern;
    out.replace(out.find(u"%s"), 2, name);
    return out;
}

// A new document holding the source as it is in memory (every story, styles, fields), made
// the active one.
std::shared_ptr<WTDocumentImp> CreateDocumentCopy(WTDocumentImp &source) {
    auto app = HostApplication();
    if (!app)
        throw vlcom::CComError(vlcom::E_POINTER, "The word processor is not connected.");
    auto copy = app->GetDocuments()->AddCopy(*source.GetWordDocument());
    copy->Activate();
    return std::make_shared<WTDocumentImp>(app, copy);
}

void StripAddinFields(WTDocumentImp &document) {
    document.DisableInstantFormatting();
    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    auto citation = document.GetFirstCitation(&WTDocumentImp::IsCitationField);
    while (citation) {
        auto next = citation->Next();
        citation->Unformat(nullptr);
        citation = next;
    }
    if (document.HasReferenceList())
        document.GetReferenceList()->Finish(nullptr);
    wordproc::Document &doc = document.PeekWordDocument();
    for (int kind : {kFigure, kTable}) {
        std::vector<std::shared_ptr<wordproc::Field>> figures;
        FigureFieldFinder finder(document, kind);
        for (auto field = finder.First(); field; field = finder.Next(*field))
            figures.push_back(field);
        for (auto it = figures.rbegin(); it != figures.rend(); ++it)
            UnlinkWithBookmarks(doc, **it);
        if (auto list = FindFigureListField(document, kind))
            UnlinkWithBookmarks(doc, *list);
    }
}

} // namespace

bool DocumentHasAddinFields(WTDocumentImp &document) {
    CScreenUpdatingLock screen(document);
    CRevisionsViewLock revisions(document);
    return document.GetFirstCitation(&WTDocumentImp::IsCitationField) || document.HasReferenceList() ||
           FindFigureListField(document, kFigure) || FindFigureListField(document, kTable);
}

void RemoveFieldCodesCommand() {
    auto document = RequireCommandDocument();
    PausedBackground paused;
    if (!DocumentHasAddinFields(*document)) {
        TellUser(LoadResourceString(MapStringIdForProduct(kIdsNoAddinFields)), MB_OK);
        return;
    }
    const std::shared_ptr<wordproc::Document> word = document->GetWordDocument();
    std::shared_ptr<WTDocumentImp> target = document;
    if (word->IsMasterDocument()) {
        if (!RequireDialog(GetCommandDialogs().removeFieldCodes).ConfirmMaster())
            return;
        // Continue: the master document itself is stripped.
    } else if (DocumentIsUnsaved(*word)) {
        switch (RequireDialog(GetCommandDialogs().removeFieldCodes).AskUnsaved()) {
        case UnsavedChoice::Save:
            word->Save(); // a failure ends the command before any copy is made
            target = CreateDocumentCopy(*document);
            break;
        case UnsavedChoice::Continue:
            break; // the never-saved document itself is stripped
        case UnsavedChoice::Cancel:
            return;
        }
    } else {
        if (!word->Saved()) {
            const int answer =
                UiMessageBox(link::ToAnsi(WithName(kSaveFirstQuestion, word->Name())), MB_YESNOCANCEL);
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                word->Save();
        }
        const std::u16string warning = LoadResourceString(MapStringIdForProduct(kIdsCopyWarning));
        if (UiMessageBox(link::ToAnsi(warning), MB_OKCANCEL) != IDOK)
            return;
        target = CreateDocumentCopy(*document);
    }
    StripAddinFields(*target);
}

} // namespace penroost
