// Insert Figure and Format Figures: the figure layout of the document's style from the
// library program, then the figures inserted and laid out by the document model.
#include "AddinUtility.h"
#include "CommandPrologue.h"
#include "CommandRoutines.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FigureFields.h"
#include "FigureLayout.h"
#include "FormatDocument.h"
#include "HostAccess.h"
#include "LinkText.h"
#include "Progress.h"
#include "ScopedLocks.h"
#include "ServerInterfaces.h"
#include "TempCitationParser.h"
#include "ui_app.h"

#include <algorithm>

namespace penroost {

namespace {

// The values the library program's figure layout starts from, in member order.
constexpr WT::FigureLayoutSpec kStartLayout{{1, 0, 2, 2, 0, 0, 1, 0, 0, 0, 0}};

// The document's figure layout from the library program, starting from kStartLayout; false
// when there is none to use.
bool StartFigureLayout(WTDocumentImp &document, WT::FigureLayoutSpec &layout) {
    layout = kStartLayout;
    return GetFigureLayoutForDocument(document, layout);
}

// What a figure command holds while it lays figures out: the wait cursor, screen updating
// off and the linked pictures locked, let go in the reverse order.
struct FigureWorkLocks {
    explicit FigureWorkLocks(WTDocumentImp &document) : screen(document), links(document) {}
    CWaitCursorLock cursor;
    CScreenUpdatingLock screen;
    CFigureLinkLock links;
};

} // namespace

bool GetFigureLayoutForDocument(WTDocumentImp &document, WT::FigureLayoutSpec &figureLayout) {
    auto server = RequireCommandServer();
    WT::LayoutSpec layout = document.GetLayoutSpec();
    if (!server->ValidateStyle(layout.Style)) {
        TellUser(MissingStyleMessage(layout.Style), MB_ICONEXCLAMATION); // the warning icon
        WT::InstantFormatSpec instant = document.GetInstantFormatSpec();
        const TempCitationParser parser;
        const auto dialog = GetFormatBibliographyDialog();
        const bool ok = dialog && dialog->Run(layout, instant, document.GetLibrariesUsed());
        document.SetInstantFormatSpec(instant); // kept as the sheet left it, also on Cancel
        if (!ok)
            return false;
        document.SetLayoutSpec(layout);
        server->SetDelimiterPrefs(parser.LeftDelimiter, parser.RightDelimiter);
        InvalidateStyleList();
    }
    return server->GetFigureLayout(layout.Style, figureLayout);
}

FigureProgress FigureProgressInDialog() {
    return [](int done, int total, const std::u16string &) {
        // Before each figure `done` counts those inserted: the text names the one coming.
        ProgressSetText(link::ToAnsi(FormatFigureProgressText(std::min(done + 1, total), total)));
        return ProgressSetPos(done);
    };
}

void InsertFigureCommand() {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Refused);
    EnsureLibraryOpen();
    PausedBackground paused;
    if (!PromptOpenLibraryIfNone())
        return;
    auto &dialog = RequireDialog(GetCommandDialogs().figureSearch);
    std::vector<WT::Figure> figures;
    if (!dialog.Run(GetSelectionSearchText(*document->GetSelection()), figures) || figures.empty())
        return;
    WT::FigureLayoutSpec layout;
    if (!StartFigureLayout(*document, layout))
        return;
    FigureWorkLocks locks(*document);
    {
        // The progress window counts the figures; its Cancel ends the kind being inserted.
        BeginProgress(true);
        struct End {
            ~End() { EndProgress(); }
        } end;
        ProgressSetPhaseRange(0, static_cast<int>(figures.size()), 0, 100);
        InsertFigures(*document, figures, layout, false, FigureProgressInDialog());
    }
    FormatFiguresAndTables(*document, layout, false);
}

void FormatFiguresCommand() {
    auto document = RequireCommandDocument();
    EnsureLibraryOpen();
    WT::FigureLayoutSpec layout;
    if (!StartFigureLayout(*document, layout))
        return;
    FigureWorkLocks locks(*document);
    FormatFiguresAndTables(*document, layout, true);
}

} // namespace penroost
