// The sheets the filter editor's windows embed follow their window's size: the
// tab control and the pages fill the sheet (less the room of a pane below the
// pages, when the sheet has one), and a page shown later takes the same size.
//
// User-interface thread.
#pragma once

#include "ui_propsheet.h"

class COstrelSheet : public CPropertySheet {
public:
    // Sizes a page to the sheet's page area (size only).
    void FitPage(CPropertyPage &page);
    // Lays the sheet out again at its current size.
    void Relayout();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    // The height the pages share of a sheet `cy` high; a sheet with a pane below
    // its pages places the pane here.
    virtual int PagesHeight(int cx, int cy) { return cy; }

private:
    CSize m_pageSize{0, 0};
};

// Sizes `page` when its sheet is one of the editor's.
void FitPageToSheet(CPropertyPage &page);
