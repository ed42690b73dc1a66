// The history of last searches and the strategy files of the retrieval window: putting
// a remembered search back into the grid and exchanging the grid with strategy files.
#include "CFieldTypeList.h"
#include "CRTEStrategiesLow.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RetrieveIds.h"
#include "StrategyDialogs.h"

using namespace retwin;

// Gives the popup its pick handler before it is filled, so a choice made there comes back to
// LoadHistoryEntry with the position picked. The handler captures this document, and it is set
// anew on each call.
void CRetrieveDoc::OnLastSearches() {
    if (CRetrieveFrame *frame = GetFrame()) {
        if (CRETPrevStrategyWnd *popup = frame->LastSearches())
            popup->onPick = [this](int position) { LoadHistoryEntry(position); };
        frame->ShowLastSearches(GetCurrentHistory());
    }
}

void CRetrieveDoc::OnPreviousSearch() {
    CRETLastRetList &history = GetCurrentHistory();
    if (history.IsEmpty())
        return;
    LoadHistoryEntry(history.NextIndex());
}

// Replaces the whole grid with one remembered search. The open cell is closed first, because its
// editor would otherwise still hold text for a row that is about to be overwritten. A position the
// history doesn't have leaves the lines as they were.
void CRetrieveDoc::LoadHistoryEntry(int position) {
    CGXGridCore &grid = Grid();
    ROWCOL curRow = 0, curCol = 0;
    const bool had = grid.GetCurrentCell(curRow, curCol);
    grid.TransferCurrentCell(FALSE);
    CRETRetrievalString entry;
    if (!GetCurrentHistory().GetEntry(position, entry))
        return;
    unsigned row = 0;
    for (const CRETHistoryLine &line : entry.Lines()) {
        if (++row > kLines)
            break;
        if (row != 1)
            SetCellValue(row, kColConnector, line.connector);
        // The field's name as the program shows it now (with or without numbers).
        const int i = m_fields->Find(line.field);
        SetCellValue(row, kColField, i < 0 ? std::string() : m_fields->GetName(i));
        SetCellValue(row, kColParam, line.parameter);
    }
    // Rows below the entry are emptied so that no line of the former search takes part in the next
    // one. With an entry of three lines, rows 4 to 15 are cleared. Row 1 keeps its connector cell,
    // as it does while the lines are filled in.
    for (unsigned r = row + 1; r <= kLines; ++r)
        for (unsigned col = kColConnector; col <= kColParam; ++col)
            if (col != kColConnector || r != 1)
                SetCellValue(r, col, {});
    // Hit counts belong to the search that produced them, so they go for every row, including the
    // rows just filled.
    for (unsigned r = 1; r <= kLines; ++r) {
        SetCellValue(r, kColResults, {});
        SetEmphasis(r, false);
    }
    RedrawAll();
    if (had)
        grid.SetCurrentCell(curRow, curCol);
}

void CRetrieveDoc::OnStrategyFiles() {
    CStrategyDlg dlg(m_view);
    CRTEStrategiesLow store;
    store.SetFolder(RetrieveServices().userDataFolder);
    if (m_view)
        m_view->SetValidateOnLeave(false);
    // Stores the text still being typed, since ReadSearchLine reads the cells and not the editor.
    Grid().TransferCurrentCell(TRUE);
    CRetSearchLine line;
    // Copying stops at the first row that ReadSearchLine can't read, so lines below a gap don't
    // reach the strategy.
    for (int i = 1; i <= kLines && ReadSearchLine(i, line, nullptr); ++i) {
        if (i == 1)
            store.SetFirstLine(line.connector, line.kind, line.code, line.text);
        else
            store.AddLine(line.connector, line.kind, line.code, line.text);
    }
    dlg.SetStrategies(&store);
    if (dlg.DoModal() != CStrategyDlg::kLoaded)
        return;
    // The caret's cell is noted before the grid is cleared and restored once the lines are in.
    ROWCOL curRow = 0, curCol = 0;
    const bool had = Grid().GetCurrentCell(curRow, curCol);
    OnClearAll();
    int connector = 0, kind = 0, code = 0;
    std::string text;
    unsigned i = 0;
    for (bool ok = store.GetFirstLine(connector, kind, code, text); ok;
         ok = store.GetNextLine(connector, kind, code, text)) {
        ++i;
        if (i > kLines)
            break;
        // In template mode a strategy fills only the rows the template has, and a locked connector
        // or field keeps the template's own text. The parameter is written in either case.
        const CRTEParameterTemplate *t = nullptr;
        if (m_templateMode) {
            if (!m_template || i > m_template->size())
                break;
            t = &(*m_template)[i - 1];
        }
        // Codes 1 and 3 are kept and any other code is taken as 2, the code ReadSearchLine gives
        // to OR. A stored 0 therefore shows as OR.
        if (i != 1 && !(t && t->connectorLocked))
            SetCellValue(i, kColConnector, ConnectorText(connector == 1 || connector == 3 ? connector : 2));
        if (!(t && t->fieldLocked))
            SetCellValue(i, kColField, m_fields->GetNameOf(kind, code));
        SetCellValue(i, kColParam, text);
    }
    RedrawAll();
    if (had)
        Grid().SetCurrentCell(curRow, curCol);
}
