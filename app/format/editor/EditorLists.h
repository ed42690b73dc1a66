// The choice lists that several of the editor's dialogs show, and the one way they
// fill a combo box.
#pragma once

#include "ui_listctrls.h"
#include "ui_window.h"

namespace osed {

// Reference-list sort orders of the Bibliography Settings dialog and the setup sheets.
inline constexpr const char *kReferenceSortOrders[] = {"Citation order",
                                                       "Author/Date",
                                                       "Author/Date/Title",
                                                       "Author/Title",
                                                       "Author/Title/Date",
                                                       "1st Author/# of Authors/Date",
                                                       "1st Author/Date/# of Authors"};
inline constexpr const char *kLineSpacings[] = {"Single", "1.5 Lines", "Double"};
inline constexpr const char *kSpacesAfter[] = {"None", "Single", "1.5 Lines", "Double", "Page Break"};
inline constexpr const char *kNumberAlignments[] = {"Left", "Right", "None"};

// Replaces the items of the combo box `id` of `dlg` by `items`, then `extra` if given.
template <size_t N>
void FillCombo(CWnd *dlg, UINT id, const char *const (&items)[N], const char *extra = nullptr) {
    auto *combo = DynamicDowncast<CComboBox>(dlg->GetDlgItem(id));
    if (!combo)
        return;
    combo->ResetContent();
    for (const char *item : items)
        combo->AddString(item);
    if (extra)
        combo->AddString(extra);
}

} // namespace osed
