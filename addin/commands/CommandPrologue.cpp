/*
 * Commands reach the document and the background control through CommandContext, and the library
 * program through the current server factory. RequireServer and RequireCommandDocument either
 * return something usable or throw, so their callers go on without null checks. The citation
 * lookups share one route: GetFieldsAtInsertionPoint gathers candidates, IsCitationField filters
 * them, and the callers differ in taking the first, the only one or all. Each lookup asks the
 * document for its selection again, so an answer holds only until the selection moves. The two
 * pass functions at the end obtain their own server and sink and hand both to the format pass.
 */
#include "CommandPrologue.h"

#include "AddinUtility.h"
#include "ComRuntime.h"
#include "CommandContext.h"
#include "DocumentObject.h"
#include "DocumentSink.h"
#include "FieldObjects.h"
#include "FormatDocument.h"
#include "LinkText.h"
#include "ServerInterfaces.h"
#include "ui_app.h"
#include "ui_window.h"

namespace penroost {

namespace {

// How long one request to the library program may take.
constexpr int kRequestTimeoutMs = 30 * 60 * 1000;

void Tell(const std::u16string &message) {
    TellUser(message, MB_OK);
}

FormatDocumentOptions PassOptions() {
    FormatDocumentOptions options;
    options.wait = [](const std::function<bool()> &done) {
        // The limit works out at 1,800,000 ms, half an hour for a request.
        return vlcom::ComRunUntil(done, kRequestTimeoutMs);
    };
    options.report = Tell;
    return options;
}

// The fields of a collection as a list.
std::vector<std::shared_ptr<wordproc::Field>> ListOf(wordproc::Fields &fields) {
    std::vector<std::shared_ptr<wordproc::Field>> out;
    // The collection counts from 1, so the loop includes Count() itself.
    for (int i = 1; i <= fields.Count(); ++i)
        out.push_back(fields.Item(i));
    return out;
}

// The citation field among the fields at the insertion point, first in collection order.
std::shared_ptr<WTFormattedCitation> CitationFieldAtInsertionPoint(WTDocumentImp &document) {
    for (const auto &field : GetFieldsAtInsertionPoint(document))
        if (document.IsCitationField(*field))
            return document.GetCitation(field);
    return nullptr;
}

} // namespace

WT::TCounted<WT::IServer> RequireServer(vlcom::HRESULT status, const char *text) {
    const ServerFactory factory = CurrentServerFactory();
    // A missing factory and a factory that returns null meet in the same check below, so both give
    // the caller's status and text.
    auto server = WT::TCounted<WT::IServer>::Adopt(factory ? factory() : nullptr);
    if (!server)
        throw vlcom::CComError(status, text);
    return server;
}

WT::TCounted<WT::IServer> RequireCommandServer() {
    return RequireServer(vlcom::E_POINTER, "No library program serves the add-in.");
}

void TellUser(const std::u16string &message, unsigned type) {
    UiMessageBox(link::ToAnsi(message), type);
}

void StopWithMessage(unsigned stringId) {
    Tell(LoadResourceString(stringId));
    throw UserCancelled();
}

std::shared_ptr<WTDocumentImp> RequireCommandDocument() {
    std::shared_ptr<WTDocumentImp> document = CommandDocument();
    if (!document)
        StopWithMessage(kIdsNoDocumentWindow);
    return document;
}

void GoToLibraryProgram() {
    auto server = RequireCommandServer();
    // The step through uint32_t prevents sign extension where HWND is wider: a signed value with
    // the bits 0x80000001 stays 0x80000001 instead of gaining leading ones.
    const auto handle = static_cast<HWND>(static_cast<uint32_t>(server->GetMainWnd()));
    if (handle == 0)
        return; // the web edition opened its page itself; no window here
    if (CWnd *window = CWnd::FromHandle(handle)) {
        if (window->IsIconic())
            window->ShowWindow(SW_RESTORE);
    }
}

void EnsureLibraryOpen() {
    bool open = false;
    {
        // The inner scope ends this hold on the server before GoToLibraryProgram requests one of
        // its own.
        auto server = RequireCommandServer();
        open = server->IsLibraryOpen();
    }
    if (!open) {
        GoToLibraryProgram();
        throw UserCancelled();
    }
}

PausedBackground::PausedBackground() {
    if (const BackgroundControl &control = GetBackgroundControl(); control.pause)
        control.pause(true);
}

PausedBackground::~PausedBackground() {
    // The control is looked up again, not remembered from the constructor, so the one set when the
    // scope ends is the one resumed.
    if (const BackgroundControl &control = GetBackgroundControl(); control.resume)
        control.resume();
}

void CheckInsertionPoint(WTDocumentImp &document, CitationAtPoint citation) {
    const std::shared_ptr<wordproc::Range> selection = document.GetSelection();
    if (document.IsInReferenceList(*selection))
        StopWithMessage(kIdsInReferenceList);
    const bool inCitation = GetCitationAtInsertionPoint(document) != nullptr;
    // Within a citation the scan is skipped: the citation's own field would overlap the selection
    // and be reported as another field.
    if (!inCitation) {
        auto story = selection->Duplicate();
        story->WholeStory();
        for (const auto &field : ListOf(*story->GetFields())) {
            const auto whole = GetWholeFieldRange(*field);
            // Both comparisons are strict, so touching is no overlap. With a field at 10 to 20, a
            // caret at 10 or 20 passes, while one at 15 stops the command. Positions are compared
            // only within the same story.
            if (whole->StoryType() == selection->StoryType() && selection->Start() < whole->End() &&
                whole->Start() < selection->End())
                StopWithMessage(kIdsInOtherField);
        }
    }
    if (inCitation && citation == CitationAtPoint::Refused)
        StopWithMessage(kIdsInCitation);
    // Tested last, so a selection in a header that also lies in a foreign field gets the field
    // message.
    const int story = selection->StoryType();
    if (story < wordproc::wdMainTextStory || story > wordproc::wdTextFrameStory)
        StopWithMessage(kIdsInHeaderFooter);
}

std::vector<std::shared_ptr<wordproc::Field>> GetFieldsAtInsertionPoint(WTDocumentImp &document) {
    const std::shared_ptr<wordproc::Range> selection = document.GetSelection();
    if (auto own = selection->GetFields(); own && own->Count() > 0)
        return ListOf(*own);
    // The outermost field of the selection's paragraph that holds the selection.
    if (selection->ParagraphsCount() < 1)
        return {};
    const auto paragraph = selection->ParagraphsItem(1);
    const auto fields = paragraph->GetFields();
    if (!fields || fields->Count() == 0)
        return {};
    for (auto field = fields->Item(1); field; field = field->Next()) {
        const auto whole = GetWholeFieldRange(*field);
        // Next() may lead past the paragraph; a field that starts behind its end cannot hold the
        // selection, so the walk stops there.
        if (whole->Start() > paragraph->End())
            break;
        if (selection->InRange(*whole))
            return ListOf(*whole->GetFields());
    }
    return {};
}

std::shared_ptr<WTFormattedCitation> GetCitationAtInsertionPoint(WTDocumentImp &document) {
    auto citation = CitationFieldAtInsertionPoint(document);
    if (!citation)
        return nullptr;
    const auto field = citation->GetField();
    // The span is widened from the field code to the end of the result, so a selection in either
    // part, or across both, counts as inside.
    auto span = field->Code()->Duplicate();
    span->SetEnd(field->Result()->End());
    return document.GetSelection()->InRange(*span) ? citation : nullptr;
}

std::shared_ptr<WTFormattedCitation> GetSingleCitationAtInsertionPoint(WTDocumentImp &document) {
    std::shared_ptr<wordproc::Field> found;
    for (const auto &field : GetFieldsAtInsertionPoint(document)) {
        if (!document.IsCitationField(*field))
            continue;
        // A second citation field makes the choice ambiguous, and the answer is none rather than
        // the first.
        if (found)
            return nullptr;
        found = field;
    }
    return found ? document.GetCitation(found) : nullptr;
}

size_t CountCitationsAtInsertionPoint(WTDocumentImp &document) {
    auto citation = GetCitationAtInsertionPoint(document);
    std::vector<WT::Citation> records;
    if (citation)
        citation->GetCitations(records);
    return records.size();
}

void CollectCitationsAtInsertionPoint(WTDocumentImp &document, std::vector<WT::Citation> &out) {
    for (const auto &field : GetFieldsAtInsertionPoint(document)) {
        if (!document.IsCitationField(*field))
            continue;
        // A fresh list for each field keeps the records gathered so far out of GetCitations'
        // reach.
        std::vector<WT::Citation> records;
        document.GetCitation(field)->GetCitations(records);
        out.insert(out.end(), records.begin(), records.end());
    }
}

std::shared_ptr<wordproc::Range> GetInsertionRangeAfterCitation(WTDocumentImp &document) {
    if (auto citation = GetCitationAtInsertionPoint(document)) {
        // One position past the result steps over the field's closing mark: a result ending at 40
        // puts the caret at 41, outside the span GetCitationAtInsertionPoint tests.
        const int behind = citation->GetField()->Result()->End() + 1;
        auto selection = document.GetSelection();
        selection->SetRange(behind, behind);
        selection->Select();
    }
    return document.GetSelection();
}

std::u16string GetSelectionSearchText(const wordproc::Range &selection) {
    if (selection.Start() == selection.End() || selection.ParagraphsCount() > 1)
        return {};
    const std::u16string text = selection.Text();
    // The length is taken in UTF-16 units before line ends are dropped: 255 pass, while 256 give
    // empty text even if one of them is a line end.
    if (text.size() >= 256)
        return {};
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r')
            continue;
        // For example, "A", tab, "B", carriage return becomes "A B".
        out += c == u'\t' ? u' ' : c;
    }
    return out;
}

void FormatEditedDocument(const std::shared_ptr<WTDocumentImp> &document) {
    auto server = RequireCommandServer();
    auto sink = CreateDocumentSink(document);
    // The pass receives the server by reference and the sink through Get(); the two locals keep
    // their holds until it returns.
    FormatDocument(document, *server.Get(), sink.Get(), PassOptions());
}

void FormatDocumentWithStyle(const std::shared_ptr<WTDocumentImp> &document) {
    auto server = RequireCommandServer();
    auto sink = CreateDocumentSink(document);
    FormatBibliographyWithStyle(document, *server.Get(), sink.Get(), PassOptions());
}

} // namespace penroost
