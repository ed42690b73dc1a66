// The style browser: the output styles the current server offers, one to pick. The
// sibling desktop product lists name and category, the other products the name only. The
// window's placement and the list's widths and sort order are kept between runs
// ("Styles.Window", "Styles.Grid" in section "Penroost").
//
// Thread: user-interface thread.
#pragma once

#include "DialogState.h"
#include "LayoutManager.h"
#include "ServerInterfaces.h"

#include "ui_commonctrls.h"
#include "ui_dialog.h"

#include <string>
#include <vector>

namespace penroost {

class CStyleBrowserDlg : public CDialog {
public:
    enum : UINT { kTemplateId = 5021, kListId = 5090, kStatusId = 5083, kHelpId = 9 };

    explicit CStyleBrowserDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam) override;

    // A click on a column's header: the first click on a column sorts ascending, the next
    // reverses. The selected style stays selected and in sight.
    void OnColumnClick(int column);

    std::u16string m_chosenStyle;
    // The family whose server is asked (0 sibling desktop, 1 web edition, 2 this product);
    // by default the active one.
    int m_family = -1;

private:
    void SortRows(int column, bool ascending);
    void UpdateOk();
    bool TwoColumns() const { return m_family == 0; }

    CListCtrl m_list;
    CLayoutManager m_layout;
    ColumnLayout m_columns;
    std::u16string m_folder;
    std::vector<std::u16string> m_names, m_categories;
};

} // namespace penroost
