// The Search Fields dialog: each marked host with the search fields of its query
// definition as check boxes; fields that several hosts share ("common" fields) can
// be chosen together. The chosen fields come back in Chosen(), which the caller
// fills before (its previous choice; empty means all) and stores after OK.
//
// Thread: the user-interface thread.
#pragma once

#include "WebHostDefs.h"
#include "QueryArrays.h"
#include "ui_commonctrls.h"
#include "ui_dialog.h"

#include <map>
#include <vector>

namespace ZMoravel {

enum : UINT { IDD_SEARCH_FIELDS = 10018, IDC_FIELDS_TREE = 20128, IDC_FIELDS_COMMON_ONLY = 20144 };

class CSelectFieldsDlg : public CDialog {
public:
    explicit CSelectFieldsDlg(std::vector<CHost *> hosts);
    BOOL OnInitDialog() override;
    void OnOK() override;

    FieldInfoArray &Chosen() { return m_chosen; }
    CTreeCtrl *Tree() const;
    const FieldInfo *FieldOf(HTREEITEM item) const;
    bool IsCommon(HTREEITEM item) const;

    // The user set a field's check: common fields of the same text (equal, or one
    // containing the other) under every host follow it.
    void SetFieldCheck(HTREEITEM item, bool checked);
    // The user set a host's check: its common fields and their twins follow.
    void SetHostCheck(HTREEITEM hostItem, bool checked);
    // "Include only those fields common to all marked hosts".
    void OnCommonOnly();
    void UpdateCommonOnly();

private:
    struct FieldItem {
        const FieldInfo *field;
        bool common;
        std::string text;
    };
    void StoreMarks();

    FieldInfoArray m_chosen;
    std::vector<CHost *> m_hosts;
    std::map<HTREEITEM, FieldItem> m_fields;
};

} // namespace ZMoravel
