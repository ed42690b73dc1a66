// The Search Fields dialog.
#include "SearchFieldsDlg.h"

#include "Query.h"
#include "WebServiceRequest.h"
#include "WebThread.h"
#include "ui_app.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

#include <mutex>

namespace ZMoravel {

namespace {

// Builds a check-box tree of hosts and their search fields and turns the checks back into a field
// list when OK is accepted. OnInitDialog fills the tree together with m_fields, the map from tree
// item to field that the later methods work from; host items are not in it. The methods that
// change checks end in UpdateCommonOnly, so the "common only" box keeps mirroring the tree.
// StoreMarks reads the checks only when OK is pressed.
void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using K = UiControlKind;
        UiDlgTemplate t = MakeDialogTemplate(IDD_SEARCH_FIELDS, "Search Fields", 360, 220);
        t.Add(K::TreeView, IDC_FIELDS_TREE, "", 7, 7, 346, 170, WS_TABSTOP)
            .Add(K::CheckBox, IDC_FIELDS_COMMON_ONLY, "Include only those fields common to all marked hosts",
                 7, 182, 250, 10, WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "OK", 190, 200, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 245, 200, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, 20125, "Help", 300, 200, 50, 14, WS_TABSTOP);
        UiDialogTemplates::Instance().Register(t);
    });
}

// Containment counts in either direction, so "Title" is related to "Title Word" and the reverse;
// the comparison is case-sensitive.
bool Related(const std::string &a, const std::string &b) {
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

} // namespace

// The comma expression registers the template before the CDialog constructor receives its
// identifier.
CSelectFieldsDlg::CSelectFieldsDlg(std::vector<CHost *> hosts)
    : CDialog((RegisterTemplate(), IDD_SEARCH_FIELDS)), m_hosts(std::move(hosts)) {
    MapCommand(IDC_FIELDS_COMMON_ONLY, [this] { OnCommonOnly(); });
}

CTreeCtrl *CSelectFieldsDlg::Tree() const {
    return DynamicDowncast<CTreeCtrl>(GetDlgItem(IDC_FIELDS_TREE));
}

// Null for a host item, which has no entry in the map.
const FieldInfo *CSelectFieldsDlg::FieldOf(HTREEITEM item) const {
    auto it = m_fields.find(item);
    return it == m_fields.end() ? nullptr : it->second.field;
}

bool CSelectFieldsDlg::IsCommon(HTREEITEM item) const {
    auto it = m_fields.find(item);
    return it != m_fields.end() && it->second.common;
}

BOOL CSelectFieldsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRequestInformation *request = GetRequestInfo();
    CWebProxy *proxy = request ? request->GetProxy() : nullptr;
    CTreeCtrl *tree = Tree();
    const bool several = m_hosts.size() > 1;
    for (CHost *host : m_hosts) {
        HTREEITEM hostItem = tree->InsertItem(host->hostName);
        if (!host->definition)
            continue;
        // Held while the field array is marked and read. The map keeps plain pointers to the
        // fields, so they must stay valid for as long as the dialog uses them.
        std::lock_guard lk(host->definitionLock);
        FieldInfoArray *fields = host->definition->retrieve_database_fields_array();
        if (!fields)
            continue;
        // Must come before the loop, which asks the same array for its duplicates.
        if (proxy)
            proxy->MarkDuplicateFields(fields);
        for (int i = 0; i < fields->GetSize(); ++i) {
            const FieldInfo *f = fields->get_field(i);
            // With a single host no field counts as common, whatever the array reports.
            bool common = several && fields->duplicate_field(f);
            std::string text = common ? f->short_name : f->label;
            HTREEITEM item = tree->InsertItem(text, hostItem);
            m_fields[item] = {f, common, text};
            // An empty previous choice checks every field; otherwise only the fields found in it.
            tree->SetCheck(item, m_chosen.GetSize() == 0 || m_chosen.find_field(f));
        }
        tree->Expand(hostItem, TVE_EXPAND);
    }
    GetDlgItem(IDC_FIELDS_COMMON_ONLY)->EnableWindow(several);
    UpdateCommonOnly();
    return TRUE;
}

void CSelectFieldsDlg::SetFieldCheck(HTREEITEM item, bool checked) {
    auto it = m_fields.find(item);
    if (it == m_fields.end())
        return;
    if (it->second.common) {
        // Under every host, the first other common field of a related text follows.
        CTreeCtrl *tree = Tree();
        for (HTREEITEM h = tree->GetRootItem(); h; h = tree->GetNextSiblingItem(h))
            for (HTREEITEM c = tree->GetChildItem(h); c; c = tree->GetNextSiblingItem(c)) {
                if (c == item || !IsCommon(c) || !Related(m_fields[c].text, it->second.text))
                    continue;
                tree->SetCheck(c, checked);
                break;
            }
    }
    Tree()->SetCheck(item, checked);
    UpdateCommonOnly();
}

// Twins are matched here by equal text, unlike in SetFieldCheck, where containment is enough.
void CSelectFieldsDlg::SetHostCheck(HTREEITEM hostItem, bool checked) {
    CTreeCtrl *tree = Tree();
    for (HTREEITEM c = tree->GetChildItem(hostItem); c; c = tree->GetNextSiblingItem(c)) {
        if (!IsCommon(c))
            continue;
        for (HTREEITEM h = tree->GetRootItem(); h; h = tree->GetNextSiblingItem(h))
            for (HTREEITEM o = tree->GetChildItem(h); o; o = tree->GetNextSiblingItem(o))
                if (IsCommon(o) && m_fields[o].text == m_fields[c].text) {
                    if (tree->GetCheck(o) != static_cast<BOOL>(checked))
                        tree->SetCheck(o, checked);
                    break;
                }
    }
    tree->SetCheck(hostItem, checked);
    // The first pass reaches common fields under all hosts, this one the host's remaining fields.
    // If A has common "Title" and its own "Notes", checking A checks "Title" under A and B, and
    // "Notes" under A.
    for (HTREEITEM c = tree->GetChildItem(hostItem); c; c = tree->GetNextSiblingItem(c))
        tree->SetCheck(c, checked);
    UpdateCommonOnly();
}

void CSelectFieldsDlg::OnCommonOnly() {
    for (auto &[item, f] : m_fields)
        Tree()->SetCheck(item, f.common);
    UpdateCommonOnly();
}

void CSelectFieldsDlg::UpdateCommonOnly() {
    // Without fields the box stays clear; otherwise one field whose check differs from its common
    // flag clears it.
    bool exactly = !m_fields.empty();
    for (auto &[item, f] : m_fields)
        if ((Tree()->GetCheck(item) != 0) != f.common)
            exactly = false;
    CheckDlgButton(IDC_FIELDS_COMMON_ONLY, exactly ? 1 : 0);
}

void CSelectFieldsDlg::StoreMarks() {
    // Rebuilt from nothing on each OK, so marks from a refused attempt or the caller's earlier
    // choice do not linger.
    m_chosen.remove_all();
    for (auto &[item, f] : m_fields)
        if (Tree()->GetCheck(item))
            m_chosen.add_element(f.field->label, f.field->short_name, f.field->index, f.field->field_name,
                                 f.field->host_name);
}

void CSelectFieldsDlg::OnOK() {
    StoreMarks();
    if (m_chosen.GetSize() == 0) {
        UiMessageBox("Error: At least one Search Field must be selected.");
        // The base OnOK is not reached, so the dialog stays open for another choice.
        return;
    }
    CDialog::OnOK();
}

} // namespace ZMoravel
