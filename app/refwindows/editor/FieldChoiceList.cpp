// Selecting the chosen fields in a field-choice list box.
#include "FieldChoiceList.h"

#include "ui_listctrls.h"

// Selects the items whose data, a field number, indexes a '1' in the choice; other items keep
// their selection, so an exact match needs SelectAllFields(false) first.
void SelectChosenFields(CListBox &list, const std::string &choice) {
    for (int i = 0; i < list.GetCount(); ++i) {
        const size_t field = list.GetItemData(i);
        if (field < choice.size() && choice[field] == '1')
            list.SetSel(i, TRUE);
    }
}

void SelectAllFields(CListBox &list, bool chosen) {
    for (int i = 0; i < list.GetCount(); ++i)
        list.SetSel(i, chosen ? TRUE : FALSE);
}
