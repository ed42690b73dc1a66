// The Duplicate command's field choice and the duplicate it makes.
#include "CDuplicateRefDlg.h"

#include <ctime>

#include "EditorSettings.h"
#include "FieldChoiceList.h"
#include "RefEditCodes.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

using namespace refedit;

namespace {
// Lets the user choose which fields survive a duplication, and builds the new reference from such
// a choice. The choice is one string of '0'/'1' flags indexed by field number: the constructor
// overlays the stored setting on the defaults, the list shows the flags as selected rows, and OK
// reads the rows back and saves the string. Each row carries its field number as item data, so
// OnInitDialog has to fill the list before ListedFields or OnOK can tell which field a row means.
// BuildDuplicate is static and takes the flags as an argument, so it needs no dialog.
bool TypeHasField(const TDBMRefDefType *type, int field) {
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    return fd && fd->GetInUse() && fd->GetValueKind() != 0 && fd->GetValueKind() != 7;
}
} // namespace

void CDuplicateRefDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Duplicate Reference", 230, 190, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0, "Fields containing data:", 7, 7, 150, 10)
            .Add(UiControlKind::ListBox, kFieldListId, "", 7, 19, 150, 164,
                 LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 166, 19, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 166, 37, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kIncludeAllId, "&Include All", 166, 65, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kExcludeAllId, "&Exclude All", 166, 83, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, 57670, "Help", 166, 169, 57, 14, WS_TABSTOP);
    });
}

// The reference is held by C++ reference and read again in OnInitDialog, so the caller's object
// must outlive the dialog.
CDuplicateRefDlg::CDuplicateRefDlg(const TDBMReference &reference, const TDBMRefDefType *type, bool numbered,
                                   CWnd *parent)
    : CDialog(kTemplateId, parent), m_reference(reference), m_type(type), m_numbered(numbered),
      m_flags(kFlagCount, '1') {
    RegisterTemplate();
    m_flags[kFieldRefId] = '0';
    // Only '0' and '1' override a default, and only within the 38 positions. A stored "01x" sets
    // positions 0 and 1 and leaves position 2 and all later ones at their defaults.
    const std::string stored = LoadDuplicateFieldChoice();
    for (size_t i = 0; i < stored.size() && i < m_flags.size(); ++i)
        if (stored[i] == '0' || stored[i] == '1')
            m_flags[i] = stored[i];
    MapCommand(kIncludeAllId, [this] { SetAll(true); });
    MapCommand(kExcludeAllId, [this] { SetAll(false); });
}

int CDuplicateRefDlg::IsIncluded(int field) const {
    return field >= 0 && field < kFlagCount && m_flags[static_cast<size_t>(field)] == '1' ? 1 : 0;
}

BOOL CDuplicateRefDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *list = dynamic_cast<CListBox *>(GetDlgItem(kFieldListId));
    if (!list)
        return TRUE;
    list->ResetContent();
    // A null type ends the loop at once and leaves the list empty; OK then saves the flags
    // unchanged.
    for (int field = 3; field <= 37 && m_type; ++field) {
        const TDBMFieldDefType *fd = m_type->GetField(field);
        if (!fd || m_reference.IsFieldEmpty(field))
            continue;
        std::string label;
        fd->GetLabelText(field, m_numbered ? 1 : 0, label, 1);
        // The list sorts, so the row returned here is the insertion position, not the count so
        // far; the field number must go on that row.
        const int at = list->AddString(label);
        list->SetItemData(at, static_cast<std::uintptr_t>(field));
    }
    SelectChosenFields(*list, m_flags);
    return TRUE;
}

std::vector<int> CDuplicateRefDlg::ListedFields() const {
    std::vector<int> fields;
    auto *list = dynamic_cast<CListBox *>(const_cast<CDuplicateRefDlg *>(this)->GetDlgItem(kFieldListId));
    for (int i = 0; list && i < list->GetCount(); ++i)
        fields.push_back(static_cast<int>(list->GetItemData(i)));
    return fields;
}

void CDuplicateRefDlg::SetAll(bool chosen) {
    if (auto *list = dynamic_cast<CListBox *>(GetDlgItem(kFieldListId)))
        SelectAllFields(*list, chosen);
}

void CDuplicateRefDlg::OnOK() {
    if (auto *list = dynamic_cast<CListBox *>(GetDlgItem(kFieldListId)))
        for (int i = 0; i < list->GetCount(); ++i) {
            const size_t field = list->GetItemData(i);
            if (field < m_flags.size())
                m_flags[field] = list->GetSel(i) > 0 ? '1' : '0';
        }
    SaveDuplicateFieldChoice(m_flags);
    EndDialog(IDOK);
}

TDBMReference CDuplicateRefDlg::BuildDuplicate(const TDBMReference &source, const TDBMRefDefType *type,
                                               const std::string &flags, int year, int reprintStatus) {
    // Copying everything and then removing what is not wanted carries over the kept fields without
    // handling each kind of value.
    TDBMReference copy = source;
    copy.GetRecNum() = TDBMRecNum(0);
    // The reference type is always kept: a reference without one cannot be stored.
    for (int field = 2; field <= TDBMReference::kFieldCount; ++field)
        if (static_cast<size_t>(field) >= flags.size() || flags[static_cast<size_t>(field)] != '1')
            copy.RemoveField(field);
    // Runs whatever the flags say, so the source's Ref ID is not carried over even if its flag is
    // '1'.
    copy.SetField(kFieldRefId, std::make_unique<TDBMRefLabelType>());
    // Date and reprint status are set after the removal loop, so the copy has them even when their
    // flags are '0', and a kept value from the source is replaced.
    if (TypeHasField(type, kFieldDate)) {
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate when;
        when.SetYear(static_cast<int16_t>(year));
        date->SetDate(when);
        copy.SetField(kFieldDate, std::move(date));
    }
    if (TypeHasField(type, kFieldReprint)) {
        auto reprint = std::make_unique<TDBMReprintType>();
        reprint->SetStatus(reprintStatus >= 1 && reprintStatus <= 3 ? reprintStatus : 2);
        copy.SetField(kFieldReprint, std::move(reprint));
    }
    return copy;
}

int CDuplicateRefDlg::CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return 0;
    // tm_year counts from 1900, so 124 becomes 2024.
    return local.tm_year + 1900;
}
