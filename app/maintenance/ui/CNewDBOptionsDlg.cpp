// The advanced options of a new database (template 14510).
#include "CNewDBOptionsDlg.h"
#include "CommandIds.h"
#include "ui_newdlgtemplate.h"

#include "CVLDBDirectory.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {

// These texts are both the entries shown in the lists and the values that Load, Store, ApplyChoice
// and OnOK compare against, so a changed wording has to stay one shared constant.
const char *kDatabase = "Database";
const char *kUserDefault = "User Default";
const char *kStandard = "VL Standard";
const char *kNone = "None";
const char *kTermListExt = ".pst";

// The three arrays run in parallel: index 0 to 2 is the sort key, which also picks the pair of
// elements at key * 2 in sortOrder.
const UINT kFields[3] = {CNewDBOptionsDlg::kField1, CNewDBOptionsDlg::kField2, CNewDBOptionsDlg::kField3};
const UINT kAsc[3] = {CNewDBOptionsDlg::kAsc1, CNewDBOptionsDlg::kAsc2, CNewDBOptionsDlg::kAsc3};
const UINT kDesc[3] = {CNewDBOptionsDlg::kDesc1, CNewDBOptionsDlg::kDesc2, CNewDBOptionsDlg::kDesc3};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A group that copies a part of the new database from another: where from, and the
// database's path with its browse button.
void AddCopyFromGroup(UiDlgTemplate &tpl, const char *title, int y, UINT choice, UINT label, UINT path,
                      UINT browse) {
    // The fixed captions share the id 0xFFFF since no code looks them up. The path's label has its
    // own id because ApplyChoice enables and disables it along with the path and the button.
    tpl.Add(UiControlKind::GroupBox, 0xFFFF, title, 7, y, 205, 50)
        .Add(UiControlKind::Static, 0xFFFF, "Copy From:", 13, y + 12, 45, 10)
        .Add(UiControlKind::ComboBox, choice, "", 60, y + 10, 140, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(UiControlKind::Static, label, "Select Database:", 13, y + 28, 60, 10)
        .Add(UiControlKind::Edit, path, "", 13, y + 38, 160, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(UiControlKind::PushButton, browse, "...", 178, y + 38, 20, 12, WS_TABSTOP);
}

void RegisterTemplate() {
    using D = CNewDBOptionsDlg;
    RegisterDialogTemplate(
        D::kTemplateId, "New Database Advanced Options", 437, 186, [&](UiDlgTemplate &tpl) {
            AddCopyFromGroup(tpl, "Database Definition", 7, D::kDefinitionChoice, D::kDefinitionLabel,
                             D::kDefinitionPath, D::kDefinitionBrowse);
            AddCopyFromGroup(tpl, "Periodical Synonyms", 62, D::kPeriodicalChoice, D::kPeriodicalLabel,
                             D::kPeriodicalPath, D::kPeriodicalBrowse);
            tpl.Add(UiControlKind::Static, 0xFFFF, "Database Author:", 7, 120, 60, 10)
                .Add(UiControlKind::Edit, D::kAuthor, "", 70, 118, 142, 12, ES_AUTOHSCROLL | WS_TABSTOP)
                .Add(UiControlKind::Static, 0xFFFF, "Database Subject:", 7, 136, 60, 10)
                .Add(UiControlKind::Edit, D::kSubject, "", 70, 134, 142, 40,
                     ES_MULTILINE | WS_VSCROLL | WS_TABSTOP)
                .Add(UiControlKind::GroupBox, 0xFFFF, "Default Sort", 220, 7, 150, 120);
            // The rows start at y 18, 52 and 86, so the last radio button ends at 114, inside the
            // group box that ends at 127. WS_GROUP on each "Ascending" starts a new radio group;
            // without it the automatic buttons of all three keys would exclude one another.
            for (int key = 0; key < 3; ++key) {
                const int y = 18 + key * 34;
                tpl.Add(UiControlKind::Static, 0xFFFF, key == 0 ? "Sort By" : "Then By", 226, y, 60, 10)
                    .Add(UiControlKind::ComboBox, kFields[key], "", 226, y + 10, 80, 120,
                         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
                    .Add(UiControlKind::RadioButton, kAsc[key], "Ascending", 310, y + 8, 55, 10,
                         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
                    .Add(UiControlKind::RadioButton, kDesc[key], "Descending", 310, y + 18, 55, 10,
                         BS_AUTORADIOBUTTON);
            }
            tpl.Add(UiControlKind::DefPushButton, IDOK, "OK", 380, 7, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 380, 24, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, 57670, "Help", 380, 41, 50, 14, WS_TABSTOP);
        });
}

// Drops the folder and the last extension only: "/x/Term Lists/Medical.pst" gives "Medical", and
// "a.b.pst" gives "a.b".
std::string FileStem(const std::string &path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

CNewDBOptionFolders &NewDatabaseOptionFolders() {
    // Built on the first call and shared by every later caller, so a change made through the
    // returned reference is seen by all of them.
    static CNewDBOptionFolders folders;
    return folders;
}

CNewDBOptionsDlg::CNewDBOptionsDlg(std::string userDefaultDefinition, std::string programFolder, CWnd *parent)
    : CDialog(kTemplateId, parent), m_userDefault(std::move(userDefaultDefinition)),
      m_programFolder(std::move(programFolder)) {
    RegisterTemplate();
    // The dialog's own start order, for a record that has none.
    const int32_t start[6] = {4, 1, 5, 1, 0, 1};
    // The array holds three pairs of field number and direction (1 is ascending): field 4, then
    // field 5, then 0 for no third key. Load replaces them only when the record brings an order of
    // its own.
    std::copy(std::begin(start), std::end(start), m_values.sortOrder);
    MapNotify(kDefinitionChoice, CBN_SELCHANGE, [this] { ApplyChoice(kDefinitionChoice); });
    MapNotify(kPeriodicalChoice, CBN_SELCHANGE, [this] { ApplyChoice(kPeriodicalChoice); });
    MapCommand(kDefinitionBrowse, [this] {
        auto *choice = DynamicDowncast<CComboBox>(GetDlgItem(kDefinitionChoice));
        if (choice && choice->GetCurSel() >= 0 && choice->GetLBText(choice->GetCurSel()) == kDatabase)
            Browse(kDefinitionPath);
    });
    MapCommand(kPeriodicalBrowse, [this] { Browse(kPeriodicalPath); });
    MapCommand(kCmdHelp, [] {});
}

// Returns file names without extension, which is the form Load keeps and Store turns back into a
// path. With the error_code overload a folder that cannot be opened gives an empty list instead of
// an exception. The order is whatever the file system delivers.
std::vector<std::string> CNewDBOptionsDlg::TermLists() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(m_programFolder + "/Term Lists", ec))
        if (entry.is_regular_file(ec) && Lower(entry.path().extension().string()) == kTermListExt)
            out.push_back(entry.path().stem().string());
    return out;
}

// Translates stored paths into list choices before the dialog is shown. A definition source
// containing ".def" becomes the user default choice and its path is not kept, since Store writes
// m_userDefault for that choice. An empty definition source leaves the choice empty, and
// OnInitDialog then selects entry 0.
void CNewDBOptionsDlg::Load(const CNewDBOptions &options) {
    m_values.author = options.author;
    m_values.subject = options.subject;
    m_values.definitionSource = m_values.periodicalSource = {};
    m_definitionChoice = m_periodicalChoice = {};
    if (!options.definitionSource.empty()) {
        if (options.definitionSource.find(".def") != std::string::npos) {
            m_definitionChoice = kUserDefault;
        } else {
            m_definitionChoice = kDatabase;
            m_values.definitionSource = options.definitionSource;
        }
    }
    // The lowered copy serves only the tests; the name and path are taken from the original text
    // so that their case survives. "/x/Term Lists/Medical.pst" becomes the choice "Medical".
    const std::string periodical = Lower(options.periodicalSource);
    if (periodical.find(kTermListExt) != std::string::npos) {
        m_periodicalChoice = FileStem(options.periodicalSource);
    } else if (!periodical.empty()) {
        m_periodicalChoice = kDatabase;
        m_values.periodicalSource = options.periodicalSource;
    } else {
        m_periodicalChoice = kNone;
    }
    // A first field of 0 marks a record without a sort order, and the order already in m_values
    // stays.
    if (options.sortOrder[0] != 0)
        std::copy(std::begin(options.sortOrder), std::end(options.sortOrder), m_values.sortOrder);
}

// The reverse of Load, working from the members and not from the controls, so it does not need the
// window. "VL Standard" and an empty choice both store an empty definition source.
void CNewDBOptionsDlg::Store(CNewDBOptions &options) const {
    options.author = m_values.author;
    options.subject = m_values.subject;
    if (m_definitionChoice == kDatabase)
        options.definitionSource = m_values.definitionSource;
    else if (m_definitionChoice == kUserDefault)
        options.definitionSource = m_userDefault;
    else
        options.definitionSource.clear();
    // Any text other than "Database", "None" or empty is taken as a term list name and expanded:
    // "Medical" becomes the program folder plus "/Term Lists/Medical.pst".
    if (m_periodicalChoice == kDatabase)
        options.periodicalSource = m_values.periodicalSource;
    else if (m_periodicalChoice == kNone || m_periodicalChoice.empty())
        options.periodicalSource.clear();
    else
        options.periodicalSource = m_programFolder + "/Term Lists/" + m_periodicalChoice + kTermListExt;
    std::copy(std::begin(m_values.sortOrder), std::end(m_values.sortOrder), options.sortOrder);
}

BOOL CNewDBOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both path groups start disabled; the select calls below enable a group again if its list
    // ends up on "Database".
    for (UINT id : {kDefinitionLabel, kDefinitionPath, kDefinitionBrowse, kPeriodicalLabel, kPeriodicalPath,
                    kPeriodicalBrowse})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    SetDlgItemText(kAuthor, m_values.author);
    SetDlgItemText(kSubject, m_values.subject);
    SetDlgItemText(kDefinitionPath, m_values.definitionSource);
    SetDlgItemText(kPeriodicalPath, m_values.periodicalSource);

    // Picks the first entry that begins with the loaded text, case ignored, and falls back to
    // entry 0 when none does. A term list whose file has gone therefore shows as "None".
    // ApplyChoice is called directly so that the path controls match the initial selection without
    // waiting for a change notification.
    auto select = [this](UINT id, const std::string &loaded) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(id));
        if (!list)
            return;
        list->SetCurSel(0);
        if (!loaded.empty())
            for (int i = 0; i < list->GetCount(); ++i)
                if (Lower(list->GetLBText(i)).rfind(Lower(loaded), 0) == 0) {
                    list->SetCurSel(i);
                    break;
                }
        ApplyChoice(id);
    };
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kPeriodicalChoice))) {
        list->ResetContent();
        list->AddString(kNone);
        list->AddString(kDatabase);
        for (const std::string &name : TermLists())
            list->AddString(name);
    }
    select(kPeriodicalChoice, m_periodicalChoice);
    if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kDefinitionChoice))) {
        list->ResetContent();
        std::error_code ec;
        // The user default is offered only if its file exists now. Without it "VL Standard" is
        // entry 0, and a loaded "User Default" choice falls back to that.
        if (!m_userDefault.empty() && std::filesystem::is_regular_file(m_userDefault, ec))
            list->AddString(kUserDefault);
        list->AddString(kStandard);
        list->AddString(kDatabase);
    }
    select(kDefinitionChoice, m_definitionChoice);

    const TDBMRefDefType *generic = GetDefaultDatabaseDef()->GetRefType(TDBMDataBase::kGenericType);
    for (int key = 0; key < 3; ++key) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kFields[key]));
        if (!list)
            continue;
        list->ResetContent();
        if (key > 0)
            list->AddString("None");
        for (int f = 1; f <= TDBMRefDefType::kFields; ++f) {
            std::string label;
            // A field without a definition still gets an entry, with an empty label. Skipping it
            // would shift the later entries, and positions in this list stand for field numbers.
            if (const TDBMFieldDefType *def = generic ? generic->GetField(f) : nullptr)
                def->GetLabelText(f, 1, label, 1);
            list->AddString(label);
        }
        // Key 1 lists fields from entry 0, the others after "None".
        const int field = m_values.sortOrder[key * 2];
        // With the start order, field 4 selects entry 3 for the first key, field 5 selects entry 5
        // for the second, and 0 selects "None" for the third. This holds only while the lists stay
        // unsorted. OnOK does the reverse.
        list->SetCurSel(key == 0 ? std::max(0, field - 1) : std::max(0, field));
        CheckRadioButton(kAsc[key], kDesc[key], m_values.sortOrder[key * 2 + 1] ? kAsc[key] : kDesc[key]);
    }
    return TRUE;
}

void CNewDBOptionsDlg::ApplyChoice(UINT choiceId) {
    auto *list = DynamicDowncast<CComboBox>(GetDlgItem(choiceId));
    // Compares the text because the position of "Database" varies: entry 1 or 2 in the definition
    // list, depending on whether the user default is offered.
    const bool database = list && list->GetCurSel() >= 0 && list->GetLBText(list->GetCurSel()) == kDatabase;
    const bool definition = choiceId == kDefinitionChoice;
    for (UINT id : definition ? std::vector<UINT>{kDefinitionLabel, kDefinitionPath, kDefinitionBrowse}
                              : std::vector<UINT>{kPeriodicalLabel, kPeriodicalPath, kPeriodicalBrowse})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(database ? TRUE : FALSE);
}

void CNewDBOptionsDlg::Browse(UINT pathId) {
    std::string chosen;
    // A result of 0 leaves the path typed so far untouched.
    if (SelectDatabaseFile(chosen, kTemplateId, dbfiles::kMaskNative) != 0)
        SetDlgItemText(pathId, chosen);
}

// May rewrite the caller's path: a bare name such as "refs" gets the current directory in front,
// while a path with a slash stays as it is. On failure it has already told the user, so callers
// just return.
bool CNewDBOptionsDlg::CheckDatabasePath(std::string &path) {
    if (path.find('/') == std::string::npos) {
        char cwd[4096] = {};
        if (::getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    std::unique_ptr<TDBMDataBase> probe = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    if (probe && probe->Exists(path))
        return true;
    UiMessageBox(
        StringFormat("Unable to find the database %s.  The database either does not exist or one or more "
                     "database files is missing.",
                     path.c_str()),
        MB_OK | MB_ICONERROR);
    return false;
}

void CNewDBOptionsDlg::OnOK() {
    // Everything is collected in a local first, so a failed check leaves the dialog open and
    // m_values as it was.
    CNewDBOptions read;
    read.author = GetDlgItemText(kAuthor);
    read.subject = GetDlgItemText(kSubject);
    read.definitionSource = GetDlgItemText(kDefinitionPath);
    read.periodicalSource = GetDlgItemText(kPeriodicalPath);
    auto choiceText = [this](UINT id) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(id));
        return list && list->GetCurSel() >= 0 ? list->GetLBText(list->GetCurSel()) : std::string();
    };
    const std::string definitionChoice = choiceText(kDefinitionChoice);
    const std::string periodicalChoice = choiceText(kPeriodicalChoice);
    for (int key = 0; key < 3; ++key) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kFields[key]));
        // No selection counts as entry 0, which means field 1 for the first key and no field for
        // the others.
        const int sel = list ? std::max(0, list->GetCurSel()) : 0;
        read.sortOrder[key * 2] = key == 0 ? sel + 1 : sel;
        read.sortOrder[key * 2 + 1] = IsDlgButtonChecked(kAsc[key]) ? 1 : 0;
    }
    // The checks run only for a group set to "Database", as an unused path may be stale or empty.
    // For the periodical group the enabled state alone tells this, since ApplyChoice enables it
    // for no other choice.
    if (GetDlgItem(kDefinitionPath)->IsWindowEnabled() && definitionChoice == kDatabase &&
        !CheckDatabasePath(read.definitionSource))
        return;
    if (GetDlgItem(kPeriodicalPath)->IsWindowEnabled() && !CheckDatabasePath(read.periodicalSource))
        return;
    // The paths copied here are the ones CheckDatabasePath may have completed, so Store passes on
    // the full form.
    m_values = read;
    m_definitionChoice = definitionChoice;
    m_periodicalChoice = periodicalChoice;
    EndDialog(IDOK);
}
