// Pasting chosen fields of the clipboard reference into the edited reference.
#include "CRefPasteDlg.h"

#include <algorithm>

#include "EditorSettings.h"
#include "FieldChoiceList.h"
#include "ShellClipboard.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"
#include "ui_richedit.h"

namespace {
// Left out of the list, the paste and the saved choice alike, so the target keeps its own value in
// this field.
constexpr int kRefIdField = 2;

// A copy of a value of the kinds a field may be pasted as; null for any other kind.
std::unique_ptr<TDBMBaseRefFieldType> PastedCopy(const TDBMBaseRefFieldType &value) {
    switch (value.GetKind()) {
    case TDBMBaseRefFieldType::kKindRefType:
    case TDBMBaseRefFieldType::kKindRefLabel:
    case TDBMBaseRefFieldType::kKindTermList:
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText:
    case TDBMBaseRefFieldType::kKindPubDate:
    case TDBMBaseRefFieldType::kKindJournal:
    case TDBMBaseRefFieldType::kKindReprint:
        // The clone belongs to the caller, so the pasted value stays independent of the clipboard
        // reference it came from.
        return value.Clone();
    default:
        return nullptr;
    }
}
} // namespace

void CRefPasteDlg::RegisterTemplate() {
    // LBS_SORT orders the rows by label, so a row's position says nothing about its field number;
    // that travels as item data. LBS_NOTIFY is what makes the list send the LBN_SELCHANGE that
    // keeps the Paste button current.
    RegisterDialogTemplate(kTemplateId, "Paste Special", 330, 200, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0, "Fields to paste:", 7, 7, 120, 10)
            .Add(UiControlKind::ListBox, kFieldListId, "", 7, 19, 130, 150,
                 LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "*  Field contains data.", 7, 172, 130, 10)
            .Add(UiControlKind::Static, 0, "Reference on clipboard:", 145, 7, 120, 10)
            .Add(UiControlKind::RichEdit, kPreviewId, "", 145, 19, 178, 130,
                 ES_READONLY | ES_MULTILINE | WS_VSCROLL)
            .Add(UiControlKind::PushButton, kIncludeAllId, "Include All", 145, 155, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kExcludeAllId, "Exclude All", 205, 155, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "Paste", 145, 179, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 205, 179, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, 57670, "Help", 268, 179, 55, 14, WS_TABSTOP);
    });
}

// Keeps plain pointers to target and db, so both must outlive the dialog. Either may be null:
// without a target the dialog cancels itself, without a database it makes its own.
CRefPasteDlg::CRefPasteDlg(TDBMReference *target, TDBMDataBase *db, CWnd *parent, bool numbered)
    : CDialog(kTemplateId, parent), m_target(target), m_db(db), m_numbered(numbered) {
    RegisterTemplate();
    MapNotify(kFieldListId, LBN_SELCHANGE, [this] { UpdatePasteButton(); });
    MapCommand(kIncludeAllId, [this] { SetAll(true); });
    MapCommand(kExcludeAllId, [this] { SetAll(false); });
}

CRefPasteDlg::~CRefPasteDlg() = default;

BOOL CRefPasteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_db) {
        // A definition is needed to read the clipboard: an empty database of our kind.
        m_ownDb = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
        if (m_ownDb && m_ownDb->GetDatabaseDef())
            m_ownDb->GetDatabaseDef()->LoadBuiltIn();
        // m_ownDb keeps the ownership; m_db only points into it, so the code below need not care
        // which database it uses.
        m_db = m_ownDb.get();
    }
    // The order matters: m_db is dereferenced only after its null test. Ending here gives the
    // caller IDCANCEL, the same result as a person's cancel.
    if (!m_target || !m_db || !GetProgramClipboard().GetReferenceData(*m_db, m_clip)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    auto *list = dynamic_cast<CListBox *>(GetDlgItem(kFieldListId));
    const TDBMDatabaseDef *def = m_db->GetDatabaseDef();
    // The clipboard reference's type, not the target's, decides which fields are offered and how
    // they are labelled.
    const TDBMRefDefType *type = def ? def->GetRefType(m_clip.GetRefType()) : nullptr;
    if (!list || !type) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const std::string choice = LoadPasteFieldChoice();
    const bool numbered = m_numbered;
    for (int field = 1; field <= 37; ++field) {
        const TDBMFieldDefType *fd = field == kRefIdField ? nullptr : type->GetField(field);
        if (!fd)
            continue;
        std::string label;
        fd->GetLabelText(field, numbered ? 1 : 0, label, 1);
        if (!m_clip.IsFieldEmpty(field))
            label += "*";
        // The number is attached at once because a later insertion into the sorted list can shift
        // this position; the item data then moves with its row.
        const int at = list->AddString(label);
        list->SetItemData(at, static_cast<std::uintptr_t>(field));
    }
    // The marks of the last paste, once the sorted list is complete.
    SelectChosenFields(*list, choice);
    if (list->GetCount() == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Needed for the first state of the button: a list box reports selection changes made by the
    // person, not those set by code.
    UpdatePasteButton();
    // The preview is optional: without RTF on the clipboard it stays empty and fields can still be
    // pasted.
    std::string rtf;
    if (auto *preview = dynamic_cast<CRichEditCtrl *>(GetDlgItem(kPreviewId));
        preview && GetProgramClipboard().GetRtf(rtf))
        preview->StreamIn(SF_RTF, rtf);
    return TRUE;
}

// Returns field numbers in the list's label order, not ascending; a missing list gives an empty
// result.
std::vector<int> CRefPasteDlg::ChosenFields() const {
    std::vector<int> fields;
    auto *list = dynamic_cast<CListBox *>(const_cast<CRefPasteDlg *>(this)->GetDlgItem(kFieldListId));
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (list->GetSel(i) > 0)
            fields.push_back(static_cast<int>(list->GetItemData(i)));
    return fields;
}

void CRefPasteDlg::UpdatePasteButton() {
    if (CWnd *paste = GetDlgItem(IDOK))
        paste->EnableWindow(!ChosenFields().empty());
}

void CRefPasteDlg::SetAll(bool chosen) {
    if (auto *list = dynamic_cast<CListBox *>(GetDlgItem(kFieldListId)))
        SelectAllFields(*list, chosen);
    UpdatePasteButton();
}

// Replaces rather than merges. With fields {2, 5, 40}, 2 and 40 are skipped and 5 is replaced.
void CRefPasteDlg::PasteFields(const TDBMReference &source, TDBMReference &target,
                               const std::vector<int> &fields) {
    for (int field : fields) {
        if (field == kRefIdField || field < 1 || field > 37)
            continue;
        // Removed before the source is looked at, so choosing a field that is empty on the
        // clipboard clears it in the target.
        target.RemoveField(field);
        if (!source.IsFieldEmpty(field))
            if (const TDBMBaseRefFieldType *value = source.GetField(field))
                target.SetField(field, PastedCopy(*value));
    }
}

// Position n stands for field n, so position 0 stays '0'; fields 1 and 3 give a text beginning
// 0101. OnInitDialog reads this text back to restore the marks.
std::string CRefPasteDlg::ChoiceText(const std::vector<int> &fields) {
    std::string text(kChoiceLength, '0');
    for (int field : fields)
        if (field > 0 && field < kChoiceLength && field != kRefIdField)
            text[static_cast<size_t>(field)] = '1';
    return text;
}

// With nothing chosen the dialog stays open. The target changes only here, and the choice is saved
// only after a paste, so cancelling leaves both as they were.
void CRefPasteDlg::OnOK() {
    const std::vector<int> fields = ChosenFields();
    if (fields.empty())
        return;
    PasteFields(m_clip, *m_target, fields);
    SavePasteFieldChoice(ChoiceText(fields));
    EndDialog(IDOK);
}
