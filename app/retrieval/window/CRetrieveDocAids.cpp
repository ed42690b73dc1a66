// The retrieval document's parameter aids: a sub-parameter connector at the caret, the
// term at the caret for the term browser, and a value chosen from a list.
#include "CFieldTypeList.h"
#include "CRetrieveDoc.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RetrieveIds.h"
#include "RetrieveTextAids.h"
#include "StrategyDialogs.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_gridctrl.h"

using namespace retwin;

void CRetrieveDoc::InsertSubParameterConnector(int type) {
    CGXGridCore &grid = Grid();
    ROWCOL r = 0, c = 0;
    if (!grid.GetCurrentCell(r, c) || c != kColParam)
        return;
    const bool braces = !m_service || m_service->UsesSubParameterBraces();
    CGXRichEditCtrl *ctl = m_view ? m_view->ParamControl() : nullptr;
    if (ctl && grid.StartEditing()) {
        LONG s = 0, e = 0;
        ctl->Edit().GetSel(s, e);
        std::string t = ctl->Edit().GetWindowText();
        size_t caret = size_t(std::max<LONG>(0, s));
        InsertConnectorText(t, caret, ConnectorText(type), braces);
        ctl->SetValue(t);
        ctl->Edit().SetSel(LONG(caret), LONG(caret));
        return;
    }
    std::string t = GetCellPlain(r, kColParam);
    size_t caret = t.size();
    InsertConnectorText(t, caret, ConnectorText(type), braces);
    SetCellValue(r, kColParam, t);
}

std::string CRetrieveDoc::GetCurrentCellTerm() {
    ROWCOL r = 0, c = 0;
    if (!Grid().GetCurrentCell(r, c))
        return {};
    std::string t = GetCellPlain(r, kColParam);
    size_t caret = t.size();
    CGXRichEditCtrl *ctl = m_view ? m_view->ParamControl() : nullptr;
    if (ctl && Grid().IsActiveCurrentCell()) {
        LONG s = 0, e = 0;
        ctl->Edit().GetSel(s, e);
        t = ctl->Edit().GetWindowText();
        caret = size_t(std::max<LONG>(0, s));
    }
    size_t a = 0, b = 0;
    TermRange(t, caret, m_view && m_view->IsRangeDelimited(), a, b);
    return t.substr(a, b - a);
}

void CRetrieveDoc::ChooseParameterValue() {
    CGXGridCore &grid = Grid();
    ROWCOL r = 0, c = 0;
    if (!grid.GetCurrentCell(r, c))
        return;
    if (c != kColParam && !grid.SetCurrentCell(r, kColParam))
        return;
    const int i = m_fields->Find(GetCellPlain(r, kColField));
    if (i < 0)
        return;
    const CRetParamInfo &e = m_fields->At(i);
    const bool group = e.kind == 1 || e.kind == 0;
    int listKind = 0;
    if ((e.kind == 2 && e.number == 1) || (group && e.number == 6))
        listKind = CRETListDlg::kRefTypes;
    else if ((e.kind == 2 && e.number == 8) || (group && e.number == 8))
        listKind = CRETListDlg::kReprintStates;
    if (listKind == 0) {
        const bool browse = e.kind == 2 ? (e.number == 2 || e.number == 4 || e.number == 5 || e.number == 7 ||
                                           e.number == 11 || e.number == 14 || e.number == 24)
                                        : (e.number == 1 || e.number == 2 || e.number == 3 || e.number == 4 ||
                                           e.number == 10);
        if (!browse)
            return;
        if (RetrieveServices().showTermBrowser) {
            RetrieveServices().showTermBrowser(e.keyKind, GetCurrentCellTerm());
            return;
        }
        // No term browser follows the cell: the term list is offered as a list to pick from,
        // at the last term of the parameter, and the pick takes that term's place. The typed
        // text is stored first: the cell's editor may be the screen's own, whose caret the
        // grid does not see.
        if (grid.IsActiveCurrentCell() && !grid.TransferCurrentCell(TRUE))
            return;
        std::string t = GetCellPlain(r, kColParam);
        size_t a = 0, b = 0;
        TermRange(t, t.size(), m_view && m_view->IsRangeDelimited(), a, b);
        CRETListDlg dlg(m_view);
        TDBMDataBase *db = GetSelectedDatabase();
        if (!db || !db->HasKey(e.keyKind) || dlg.RunTerms(db, e.keyKind, t.substr(a, b - a)) != IDOK ||
            dlg.GetSelectedCount() != 1)
            return;
        t.replace(a, b - a, dlg.GetResult());
        SetCellValue(r, kColParam, t);
        return;
    }
    CRETListDlg dlg(m_view);
    CDBHDatabaseList *list = List();
    CDBHDatabase *h = list ? list->GetCurrentDatabase() : nullptr;
    if (dlg.Run(h ? h->GetDatabase() : GetSelectedDatabase(), listKind) != IDOK)
        return;
    std::string t = GetCellPlain(r, kColParam);
    size_t start = t.size(), end = t.size();
    CGXRichEditCtrl *ctl = m_view ? m_view->ParamControl() : nullptr;
    if (ctl && grid.IsActiveCurrentCell()) {
        LONG s = 0, x = 0;
        ctl->Edit().GetSel(s, x);
        t = ctl->Edit().GetWindowText();
        start = size_t(std::max<LONG>(0, s));
    }
    FindBraceRange(t, start, dlg.GetSelectedCount() > 1, end);
    t.replace(start, end - start, dlg.GetResult());
    // The cell's editor may be the screen's own, which the control's text does not reach:
    // the entry ends and the cell takes the text.
    if (grid.IsActiveCurrentCell())
        grid.TransferCurrentCell(FALSE);
    SetCellValue(r, kColParam, t);
}
