// The library program started with the word processor, and the temporary citations at the
// selection resolved into records for Edit Library References.
#include "CSingleInstanceGuard.h"
#include "CommandPrologue.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "LinkText.h"
#include "PreferenceKeys.h"
#include "ServerInterfaces.h"
#include "TempCitationFinder.h"
#include "TempCitationParser.h"

namespace penroost {

void AutoStartLibraryProgram() {
    if (!AddinPreferences().AutoStart.GetValue())
        return;
    const ServerFactory factory = CurrentServerFactory();
    if (!factory)
        return;
    // A program that cannot be started is told; the word processor starts all the same.
    try {
        auto server = WT::TCounted<WT::IServer>::Adopt(factory());
        if (server)
            server->Connect(); // starts the desktop program; the others connect on first use
        // Started for an automation client, the main program shows minimised; started for the
        // person, it comes up as when the person starts it again: a second start's (empty)
        // hand-over restores its window. Asking for its window first waits until it shows one.
        if (server && IsThisProductActive() && server->GetMainWnd() != 0) {
            CSingleInstanceGuard guard(CSingleInstanceGuard::DefaultName());
            guard.HandOver({}, 2000);
        }
    } catch (const std::exception &e) {
        link::ReportError(e.what());
    }
}

void ResolveTempCitationsAtSelection(WTDocumentImp &document, std::vector<WT::Citation> &records,
                                     size_t limit) {
    const std::shared_ptr<wordproc::Range> selection = document.GetSelection();
    if (!selection || records.size() >= limit)
        return;
    const ServerFactory factory = CurrentServerFactory();
    if (!factory)
        return;
    auto server = WT::TCounted<WT::IServer>::Adopt(factory());
    if (!server)
        return;
    TempCitationParserUse shared;
    const TempCitationParser parser;
    // At an insertion point its paragraph is searched and only a citation around the caret
    // counts; a selection is searched as it is.
    const bool caret = selection->Start() == selection->End();
    std::shared_ptr<wordproc::Range> searched = selection->Duplicate();
    if (caret && selection->ParagraphsCount() > 0)
        searched = selection->ParagraphsItem(1);
    auto finder = document.CreateUnformatted(parser.LeftDelimiter, parser.RightDelimiter, searched);
    while (finder->FindNext()) {
        const std::shared_ptr<wordproc::Range> found = finder->GetRange();
        if (caret && !(found->Start() <= selection->Start() && selection->End() <= found->End()))
            continue;
        const std::u16string inner = parser.StripDelimiters(found->Text());
        std::u16string one;
        for (int n = 0; parser.ExtractCitation(one, inner, n); ++n) {
            WT::Citation record;
            if (server->ResolveUnformatted(one, record, nullptr, 0))
                records.push_back(std::move(record));
            if (records.size() >= limit)
                return;
        }
    }
}

} // namespace penroost
