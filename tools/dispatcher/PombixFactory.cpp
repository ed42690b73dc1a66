// The factory object and the destination chooser.
#include "PombixFactory.h"

#include <strings.h>

#include <cstring>

#include "PombixSupport.h"
#include "PombixTargets.h"
#include "ui_context.h"
#include "ui_listctrls.h"

namespace pombix {

// Lists the installed destinations, lets the user pick one by name and creates the importer for a
// name. GetTargetCount and GetTargetName both walk Destinations() and number only the entries that
// pass IsAvailable, and ChooseTarget builds the dialog's list from the two. The chosen name goes
// to the settings and is preselected the next time. GetTarget then turns a name into an object.
CWnd *ForegroundWindow() {
    CWnd *focus = UiContext::Get().GetFocus();
    return focus ? focus->GetNonChildAncestor() : nullptr;
}

HRESULT CPombixFactory::QueryInterface(const Guid &iid, void **out) {
    return QueryOne(static_cast<IPombixFactory *>(this), IID_IPombixFactory, iid, out);
}

int32_t CPombixFactory::GetTargetCount() {
    return Guarded<int32_t>(0, [] {
        int32_t n = 0;
        for (const Destination &d : Destinations())
            n += IsAvailable(d) ? 1 : 0;
        return n;
    });
}

// The index counts available destinations only, because n++ runs only after IsAvailable is true.
// With A, B, C in the table and B missing, index 1 passes A (n goes from 0 to 1), skips B and
// returns C. An index out of range gives "".
const char *CPombixFactory::GetTargetName(int32_t index) {
    return Guarded<const char *>("", [index]() -> const char * {
        int32_t n = 0;
        for (const Destination &d : Destinations())
            if (IsAvailable(d) && n++ == index)
                return d.name;
        return "";
    });
}

int32_t CPombixFactory::ChooseTarget(char *name) {
    return Guarded<int32_t>(0, [this, name] {
        std::vector<std::string> names;
        const int32_t count = GetTargetCount();
        for (int32_t i = 0; i < count; ++i)
            names.emplace_back(GetTargetName(i));
        // Reads at most kNameBufferSize - 1 characters, so a full buffer without a terminator is
        // not read past its end.
        std::string preselect = name ? std::string(name, strnlen(name, kNameBufferSize - 1)) : std::string();
        if (preselect.empty())
            preselect = ReadSetting("", kValTarget);
        CChooseDestinationDlg dlg(std::move(names), preselect, ForegroundWindow());
        // Cancel leaves both the saved setting and the caller's buffer untouched.
        if (dlg.DoModal() != IDOK)
            return 0;
        WriteSetting("", kValTarget, dlg.Chosen());
        CopyToBuffer(name, kNameBufferSize, dlg.Chosen());
        return 1;
    });
}

// Matches the whole name, case included, and does not probe availability. A null or unknown name
// gives null, which callers must check.
IPombixTarget *CPombixFactory::GetTarget(const char *name) {
    return Guarded<IPombixTarget *>(nullptr, [name]() -> IPombixTarget * {
        if (name == nullptr)
            return nullptr;
        for (const Destination &d : Destinations())
            if (std::strcmp(d.name, name) == 0)
                return d.create();
        return nullptr;
    });
}

IPombixFactory *NewFactory() {
    auto *f = new CBaseObject<CPombixFactory>();
    f->AddRef();
    return f;
}

// ---- the chooser ----

void CChooseDestinationDlg::RegisterTemplate() {
    if (UiDialogTemplates::Instance().Find(IDD_CHOOSE_DESTINATION))
        return;
    UiDlgTemplate t{.id = IDD_CHOOSE_DESTINATION, .caption = "Choose Destination", .cx = 187, .cy = 90};
    // LBS_SORT makes the list order differ from the order of the names passed in, so a list index
    // must not be used on m_names. LBS_NOTIFY is needed for the double-click notification that the
    // constructor maps.
    t.Add(UiControlKind::Static, 0xFFFF, "Export to:", 5, 5, 60, 8)
        .Add(UiControlKind::ListBox, IDC_DESTINATIONS, "", 4, 15, 116, 70,
             LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_BORDER)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 130, 15, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 130, 33, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

CChooseDestinationDlg::CChooseDestinationDlg(std::vector<std::string> names, std::string preselect,
                                             CWnd *owner)
    : CDialog(IDD_CHOOSE_DESTINATION, owner), m_names(std::move(names)), m_preselect(std::move(preselect)) {
    RegisterTemplate();
    MapNotify(IDC_DESTINATIONS, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL CChooseDestinationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_DESTINATIONS));
    if (list == nullptr)
        return TRUE;
    for (const std::string &n : m_names)
        list->AddString(n);
    // Stays in force when nothing matches below. An empty preselect compares zero characters and
    // so also ends on entry 0.
    list->SetCurSel(0);
    // The first entry in list order that begins with the preselect text, any case.
    for (int i = 0; i < list->GetCount(); ++i) {
        if (strncasecmp(list->GetText(i).c_str(), m_preselect.c_str(), m_preselect.size()) == 0) {
            list->SetCurSel(i);
            break;
        }
    }
    return TRUE;
}

// Takes the text from the list itself, as its indexes follow the sorted order. Without a selection
// the result is "", and the dialog still closes with IDOK.
void CChooseDestinationDlg::OnOK() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_DESTINATIONS));
    const int sel = list ? list->GetCurSel() : -1;
    m_chosen = sel >= 0 ? list->GetText(sel) : std::string();
    EndDialog(IDOK);
}

} // namespace pombix
