// The Find/Replace dialog and its run.
#include "CVLFindReplaceDialog.h"

#include "CRefListGridFrame.h"
#include "RefListContext.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

namespace {
// Serves both as the window title and as the heading of the run's report.
const char *const kCaption = "Find/Replace";

// Without case, bytes are compared through tolower. The sizes are compared first because
// std::equal reads as many characters from b as a has. The cast is needed since tolower is
// undefined for negative char values.
bool SameText(const std::string &a, const std::string &b, bool matchCase) {
    if (matchCase)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// Numbers after each text are left, top, width and height in dialog units. The four radio buttons
// form one group because only the first has WS_GROUP; they must stay next to each other, or
// choosing one would no longer clear the others.
void CVLFindReplaceDialog::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, kCaption, 330, 220, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0, "Find Text:", 7, 7, 60, 10)
            .Add(UiControlKind::Edit, kFindId, "", 70, 5, 250, 14, WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "Replace With:", 7, 25, 60, 10)
            .Add(UiControlKind::Edit, kReplaceId, "", 70, 23, 250, 14, WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "Reference List:", 7, 45, 60, 10)
            .Add(UiControlKind::ComboBox, kRefListId, "", 70, 43, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0, "Non-Indexed Fields to Search", 7, 62, 150, 130)
            .Add(UiControlKind::ListBox, kFieldsId, "", 12, 74, 140, 96, LBS_MULTIPLESEL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, kIncludeAllId, "&Include All", 12, 174, 66, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kExcludeAllId, "&Exclude All", 84, 174, 66, 14, WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0, "Replace Options", 165, 62, 155, 40)
            .Add(UiControlKind::CheckBox, kMatchCaseId, "Match &case", 170, 74, 140, 10, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kWholeWordId, "Match &whole word only", 170, 86, 140, 10,
                 WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0, "Replace in", 165, 106, 155, 62)
            .Add(UiControlKind::RadioButton, kHighlightedId, "High&lighted reference(s)", 170, 118, 140, 10,
                 WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, kMarkedId, "&Marked reference(s)", 170, 130, 140, 10)
            .Add(UiControlKind::RadioButton, kUnmarkedId, "&Unmarked reference(s)", 170, 142, 140, 10)
            .Add(UiControlKind::RadioButton, kAllId, "&All references in list", 170, 154, 140, 10)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 210, 198, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 270, 198, 50, 14, WS_TABSTOP);
    });
}

// The base class gets the template's id before the template is registered in the body, so
// registration has to be complete before the dialog is shown.
CVLFindReplaceDialog::CVLFindReplaceDialog(CDBHDatabaseList &list, IShellServices *app, CWnd *parent)
    : CFieldRunDlg(kTemplateId, list, app, parent, kRefListId, kHighlightedId) {
    RegisterTemplate();
    // The list box does not exist yet during construction, so it is looked up at each click. Both
    // commands hold their own copy of this function.
    const auto selectAll = [this](BOOL select) {
        if (auto *fields = dynamic_cast<CListBox *>(GetDlgItem(kFieldsId)))
            for (int i = 0; i < fields->GetCount(); ++i)
                fields->SetSel(i, select);
    };
    MapCommand(kIncludeAllId, [selectAll] { selectAll(TRUE); });
    MapCommand(kExcludeAllId, [selectAll] { selectAll(FALSE); });
}

BOOL CVLFindReplaceDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kFindId, m_find);
    auto *fields = dynamic_cast<CListBox *>(GetDlgItem(kFieldsId));
    if (!fields)
        return TRUE;
    // With no usable database the dialog reports it and ends as cancelled before any field is
    // listed.
    if (!FillLists(true)) {
        UiMessageBox("Cannot find and replace in database(s) that are empty or read-only.",
                     MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The field names come from the generic type of the first chosen list's database. If the
    // database or its definition is not found, the field list stays empty and OnOK will ask for a
    // field.
    CDBHDatabase *first = nullptr;
    m_list.GetDatabase(ChosenList(), first);
    const TDBMDatabaseDef *def = first ? first->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *generic = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    // GetNextField moves f on to the next field number and returns 0 after the last one, so the
    // loop has no step of its own.
    for (int f = 0; generic && generic->GetNextField(f) != 0;) {
        const TDBMFieldDefType *fd = generic->GetField(f);
        // Fields of other value kinds are left out, so a row's place in the list does not tell its
        // field number.
        if (!fd || (fd->GetValueKind() != 4 && fd->GetValueKind() != 5))
            continue;
        const int at = fields->AddString(fd->GetLabel());
        // The field number is kept with the row; OnOK reads it back from there, whatever place the
        // row has.
        fields->SetItemData(at, static_cast<std::uintptr_t>(f));
        fields->SetSel(at, TRUE);
    }
    return TRUE;
}

// Each check that fails returns without closing, so the person's input stays for another try.
// Nothing is changed in the references before the confirmation.
void CVLFindReplaceDialog::OnOK() {
    FindReplaceRequest request;
    request.find = GetDlgItemText(kFindId);
    request.replace = GetDlgItemText(kReplaceId);
    request.matchCase = IsDlgButtonChecked(kMatchCaseId) != 0;
    request.wholeWord = IsDlgButtonChecked(kWholeWordId) != 0;
    // A find text of blanks alone is refused, but blanks around other text are kept and searched
    // for as typed.
    if (request.find.find_first_not_of(" \t\r\n") == std::string::npos) {
        UiMessageBox("Please enter text to find and then continue.", MB_OK);
        return;
    }
    // The comparison follows the case option: replacing "abc" by "ABC" is refused when case is
    // ignored and allowed when it is matched.
    if (SameText(request.find, request.replace, request.matchCase)) {
        UiMessageBox("The replace text must be different than the find text in order to continue.", MB_OK);
        return;
    }
    std::string labels;
    if (auto *fields = dynamic_cast<CListBox *>(GetDlgItem(kFieldsId)))
        for (int i = 0; i < fields->GetCount(); ++i)
            if (fields->GetSel(i) > 0) {
                // Indexed by the field number stored with the row, not by the row's position.
                request.fields[fields->GetItemData(i)] = true;
                labels += (labels.empty() ? "" : ";  ") + fields->GetText(i);
            }
    // The label list also serves as the test for a chosen field.
    if (labels.empty()) {
        UiMessageBox("Please select at least one field to search.", MB_OK);
        return;
    }
    // Anything but OK returns to the open dialog with all choices intact.
    if (UiMessageBox("Find: " + request.find + "\nReplace With: " + request.replace +
                         "\nIn the Field(s): " + labels,
                     MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const std::vector<ListEntry> entries = ChosenEntries(false);
    FieldRunOptions options = RunOptions();
    // The counts are kept in a member, so they outlast this call and the closing of the dialog.
    m_counts = RunFindReplace(entries, request, options);
    // A message appears only when references failed or could not be read; the dialog closes with
    // IDOK in either case, since the run has taken place.
    if (m_counts.failed || m_counts.unreadable)
        UiMessageBox(DescribeRun(kCaption, m_counts), MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}
