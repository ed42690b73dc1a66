// The filter definition dialog with its tag grid, and the filter properties dialog.
#include "CapEditDefDlg.h"
#include "ui_newdlgtemplate.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "CapControls.h"
#include "CapFilterPreview.h"
#include "CapStatus.h"
#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ProgramHelpers.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

using namespace capui;

namespace {

// Lets the user choose which tags of an import filter are included, edit their text and direct
// them to database fields. The dialog loads the filter, selects one database and reference type,
// and has the grid show that type's tags. Edits stay in the grid's cells until CommitEdits copies
// them into the filter, so the dialog commits before it switches type or saves. The properties
// dialog changes the same filter object in memory, and the file is written only through SaveTo.
constexpr COLORREF kChangedColor = 0xFF0000; // terms new to the database: blue
// Visible marks for carriage return and space in the tag column. Each is a single byte, so a shown
// tag is as long as the real one.
constexpr char kPilcrow = '\xB6';
constexpr char kMiddleDot = '\xB7';

} // namespace

// ---- the grid ----

CCapDefTagGrid::CCapDefTagGrid(CCapService &filter, TDBMDataBase *db) : m_filter(filter), m_db(db) {}

// Makes otherwise invisible characters of a tag readable: a carriage return followed by "TI "
// shows as a pilcrow, "TI" and a middle dot. CommitEdits turns the text back with FromDisplay.
std::string CCapDefTagGrid::ToDisplay(const std::string &tag) {
    std::string out = tag;
    for (char &c : out)
        c = c == '\r' ? kPilcrow : c == ' ' ? kMiddleDot : c;
    return out;
}

std::string CCapDefTagGrid::FromDisplay(const std::string &shown) {
    std::string out = shown;
    for (char &c : out)
        c = c == kPilcrow ? '\r' : c == kMiddleDot ? ' ' : c;
    return out;
}

// The casts here and in CellText let const methods call the grid's getters without changing the
// grid.
int CCapDefTagGrid::RowCount() const {
    return static_cast<int>(const_cast<CCapDefTagGrid *>(this)->GetRowCount());
}

std::string CCapDefTagGrid::CellText(int row, int col) const {
    return const_cast<CCapDefTagGrid *>(this)->GetValueRowCol(row, col);
}

// Maps a grid row to its tag, or to null for the header, the common tags heading and rows past the
// end. The pointer refers into the type's own vectors, so it must not be kept once they change.
CCapTagInfo *CCapDefTagGrid::InfoOfRow(int row) const {
    CCapRefTypeDefinition *type = m_filter.GetRefType(m_database, m_refType);
    if (!type || row < 1)
        return nullptr;
    const int n = static_cast<int>(type->fTagInfos.size());
    if (row <= n)
        return &type->fTagInfos[static_cast<size_t>(row - 1)];
    // The heading takes row n + 1. With three own tags, row 4 gives -1 and no tag, while row 5
    // gives 0, the first common tag.
    const int common = row - n - 2;
    if (common >= 0 && common < static_cast<int>(type->fCommonInfos.size()))
        return &type->fCommonInfos[static_cast<size_t>(common)];
    return nullptr;
}

void CCapDefTagGrid::BuildDestinations() {
    m_fieldOfText.clear();
    m_textOfField.clear();
    m_fieldOfText[CapUIText(kTxtNone)] = 0;
    m_textOfField[0] = CapUIText(kTxtNone);
    m_fieldOfText[CapUIText(kTxtSource)] = -1;
    m_textOfField[-1] = CapUIText(kTxtSource);
    CCapRefTypeDefinition *type = m_filter.GetRefType(m_database, m_refType);
    // Labels come from the open database when there is one, otherwise from the default definition,
    // so a filter can be edited without a database.
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    if (!def)
        def = DefaultDatabaseDefinition();
    const TDBMRefDefType *refDef = def && type ? def->GetRefType(type->fRefType) : nullptr;
    for (int field = 2; field <= 37; ++field) {
        const TDBMFieldDefType *fd = refDef ? refDef->GetField(field) : nullptr;
        if (!fd || fd->GetLabel().empty())
            continue;
        // emplace keeps the first field when two share a label, so that label leads back to the
        // lower field number.
        m_fieldOfText.emplace(fd->GetLabel(), field);
        m_textOfField[field] = fd->GetLabel();
    }
}

std::string CCapDefTagGrid::DestinationText(int field) const {
    auto it = m_textOfField.find(field);
    return it != m_textOfField.end() ? it->second : CapUIText(kTxtNone);
}

int CCapDefTagGrid::FieldOfText(const std::string &text) const {
    auto it = m_fieldOfText.find(text);
    return it != m_fieldOfText.end() ? it->second : 0;
}

// Shows one type's tags afresh and forgets any uncommitted edits, so callers run CommitEdits
// first. A type that cannot be found leaves the grid empty and disabled.
void CCapDefTagGrid::Load(int database, int refType) {
    m_database = database;
    m_refType = refType;
    m_modified = false;
    m_commonRow = 0;
    SetRowCount(0);
    SetColCount(3);
    CCapRefTypeDefinition *type = m_filter.GetRefType(database, refType);
    if (!type) {
        EnableWindow(FALSE);
        return;
    }
    BuildDestinations();
    // The choices of column 3, in alphabetical order after <None> and <Source>.
    std::vector<std::string> names;
    // Only positive numbers are fields; 0 and -1 are <None> and <Source>, which are put in front
    // separately.
    for (const auto &[field, text] : m_textOfField)
        if (field > 0)
            names.push_back(text);
    std::sort(names.begin(), names.end());
    std::string choices = CapUIText(kTxtNone) + "\n" + CapUIText(kTxtSource);
    for (const std::string &n : names)
        choices += "\n" + n;

    const int n = static_cast<int>(type->fTagInfos.size());
    const int common = static_cast<int>(type->fCommonInfos.size());
    // The extra row is the common tags heading, present even when there are no common tags. Three
    // own and two common tags give six rows; no tags at all give none.
    const int rows = n + common == 0 ? 0 : n + common + 1;
    SetRowCount(rows);
    SetValueRange(CGXRange::Cell(0, 1), CapUIText(kTxtColInclude));
    SetValueRange(CGXRange::Cell(0, 2), CapUIText(kTxtColTag));
    SetValueRange(CGXRange::Cell(0, 3), CapUIText(kTxtColDest));
    for (int row = 1; row <= rows; ++row) {
        // Resets the text to black, since cells may still carry the changed colour from the type
        // shown before.
        SetStyleRange(CGXRange::Span(row, 0, row, 3), CGXStyle().SetTextColor(0));
        if (row == n + 1) {
            m_commonRow = row;
            SetValueRange(CGXRange::Cell(row, 0), CapUIText(kTxtCommonTags));
            SetCoveredCellsRowCol(row, 0, row, 3);
            continue;
        }
        CCapTagInfo *info = InfoOfRow(row);
        // Common tags are numbered from 1 again: with three own tags, row 5 shows 1.
        SetValueRange(CGXRange::Cell(row, 0), std::to_string(row <= n ? row : row - n - 1));
        SetStyleRange(CGXRange::Cell(row, 1),
                      CGXStyle().SetControl(GRID_CTRL_CHECKBOX).SetValue(info->fInclude ? "1" : "0"));
        SetStyleRange(
            CGXRange::Cell(row, 2),
            CGXStyle().SetFont("Courier New", 10).SetValue(ToDisplay(std::string(info->GetTag().View()))));
        SetStyleRange(CGXRange::Cell(row, 3), CGXStyle()
                                                  .SetControl(GRID_CTRL_COMBOBOX)
                                                  .SetChoiceList(choices)
                                                  .SetValue(DestinationText(info->GetDestination())));
    }
    if (rows > 0) {
        EnableWindow(TRUE);
        SetCurrentCell(1, 1);
    } else {
        EnableWindow(FALSE);
    }
}

// Takes an edit into the grid only; the filter stays as it was until CommitEdits. Answers false
// for a row without a tag, an unknown column or a refused destination.
bool CCapDefTagGrid::UserSetCell(int row, int col, const std::string &value) {
    CCapTagInfo *info = InfoOfRow(row);
    if (!info || row == m_commonRow)
        return false;
    if (col == 1) {
        SetValueRange(CGXRange::Cell(row, 1), value);
        // Compares with the filter's value, not the previous cell value, so setting a box to what
        // the filter holds marks nothing. The row number takes the colour, as a check box has no
        // text to show it.
        if (value != (info->fInclude ? "1" : "0")) {
            m_modified = true;
            SetStyleRange(CGXRange::Cell(row, 0), CGXStyle().SetTextColor(kChangedColor));
        }
        return true;
    }
    if (col == 2) {
        SetValueRange(CGXRange::Cell(row, 2), value);
        m_modified = true;
        SetStyleRange(CGXRange::Cell(row, 2), CGXStyle().SetTextColor(kChangedColor));
        return true;
    }
    if (col == 3) {
        const std::string before = GetValueRowCol(row, 3);
        unsigned refusal = 0;
        // A tag sent to <Source> cannot be redirected here, not even to <Source> again, and no
        // other tag can be given <Source>. The current value is tested first, so its message wins
        // when both apply.
        if (FieldOfText(before) == -1)
            refusal = kTxtAdvancedOnly;
        else if (FieldOfText(value) == -1)
            refusal = kTxtNoSourceHere;
        if (refusal) {
            CapMessageBox(CapUIText(refusal), MB_OK | MB_ICONEXCLAMATION, CapUIText(kTxtColDest));
            return false;
        }
        if (value != before) {
            SetValueRange(CGXRange::Cell(row, 3), value);
            m_modified = true;
            SetStyleRange(CGXRange::Cell(row, 3), CGXStyle().SetTextColor(kChangedColor));
        }
        return true;
    }
    return false;
}

void CCapDefTagGrid::SetAllIncluded(bool on) {
    for (int row = 1; row <= RowCount(); ++row)
        if (row != m_commonRow)
            UserSetCell(row, 1, on ? "1" : "0");
}

// Copies every tag row back, changed or not, once anything was edited. InfoOfRow looks rows up by
// the database and type of the last Load, so this must run before the next Load.
void CCapDefTagGrid::CommitEdits() {
    if (!m_modified)
        return;
    for (int row = 1; row <= RowCount(); ++row) {
        CCapTagInfo *info = row == m_commonRow ? nullptr : InfoOfRow(row);
        if (!info)
            continue;
        info->fInclude = GetValueRowCol(row, 1) == "1" ? 1 : 0;
        CCapBuffer tag;
        tag.Assign(std::string_view(FromDisplay(GetValueRowCol(row, 2))));
        info->SetTag(tag, true);
        // <Source> reads back as -1, so a tag with that destination keeps it through a commit.
        info->SetDestination(FieldOfText(GetValueRowCol(row, 3)), true);
    }
    // Passes the change from the grid to the filter, so that OnOK and OnCancel still know of it
    // after the grid's own flag is cleared.
    m_filter.SetModified();
    m_modified = false;
}

// ---- the dialog ----

void CCapEditDefDlg::RegisterTemplates() {
    UiDialogTemplates &all = UiDialogTemplates::Instance();
    using K = UiControlKind;
    if (std::optional<UiDlgTemplate> t = NewDialogTemplate(kDlgEditFilter, "Filter", 320, 230)) {
        // The Save button carries IDOK and therefore runs OnOK. Controls with id 0xFFFF are labels
        // and frames that no code looks up.
        t->Add(K::Static, 0xFFFF, "&Data source:", 7, 9, 50, 8)
            .Add(K::ComboBox, kIdDataSource, "", 60, 7, 180, 100, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(K::GroupBox, 0xFFFF, "Tags", 7, 24, 240, 198)
            .Add(K::Static, 0xFFFF, "&Reference type:", 14, 38, 55, 8)
            .Add(K::ComboBox, kIdRefType, "", 72, 36, 168, 100, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(K::Grid, kIdTagGrid, "", 14, 54, 226, 142, WS_TABSTOP | WS_BORDER)
            .Add(K::PushButton, kIdIncludeAll, "&Include All", 14, 202, 60, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdExcludeAll, "&Exclude All", 80, 202, 60, 14, WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "Save", 256, 7, 57, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdSaveAs, "Save As...", 256, 24, 57, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 256, 41, 57, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdProperties, "&Properties...", 256, 65, 57, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdHelp, "Help", 256, 82, 57, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdAdvanced, "Advanced...", 256, 106, 57, 14, WS_TABSTOP);
        all.Register(std::move(*t));
    }
    if (std::optional<UiDlgTemplate> t = NewDialogTemplate(kDlgFilterProps, "Filter Properties", 260, 210)) {
        // The access and platform lines start with "Read only" and "Windows/DOS"; OnInitDialog
        // overwrites them only when the filter says otherwise.
        t->Add(K::Static, 0xFFFF, "&Service name:", 7, 9, 55, 8)
            .Add(K::Edit, kIdPropService, "", 65, 7, 188, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "&Description:", 7, 25, 55, 8)
            .Add(K::Edit, kIdPropDescription, "", 65, 23, 188, 40, ES_MULTILINE | WS_VSCROLL | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "File name:", 7, 70, 55, 8)
            .Add(K::Static, kIdPropFileName, "", 65, 70, 188, 8)
            .Add(K::Static, 0xFFFF, "File access:", 7, 82, 55, 8)
            .Add(K::Static, kIdPropAccess, "Read only", 65, 82, 188, 8)
            .Add(K::GroupBox, 0xFFFF, "Create information", 7, 96, 120, 84)
            .Add(K::Static, kIdPropCreatedBy, "", 14, 108, 108, 8)
            .Add(K::Static, kIdPropCreatedDate, "", 14, 120, 108, 16)
            .Add(K::Static, kIdPropCreatedPlatform, "Windows/DOS", 14, 140, 108, 8)
            .Add(K::Static, kIdPropCreatedVersion, "", 14, 152, 108, 8)
            .Add(K::GroupBox, 0xFFFF, "Last modified information", 133, 96, 120, 84)
            .Add(K::Static, kIdPropModifiedBy, "", 140, 108, 108, 8)
            .Add(K::Static, kIdPropModifiedDate, "", 140, 120, 108, 16)
            .Add(K::Static, kIdPropModifiedPlatform, "Windows/DOS", 140, 140, 108, 8)
            .Add(K::Static, kIdPropModifiedVersion, "", 140, 152, 108, 8)
            .Add(K::DefPushButton, IDOK, "OK", 90, 188, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 145, 188, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, kIdHelp, "Help", 200, 188, 50, 14, WS_TABSTOP);
        all.Register(std::move(*t));
    }
}

CCapEditDefDlg::CCapEditDefDlg(std::string filterPath, TDBMDataBase *db, CWnd *parent)
    : CDialog(kDlgEditFilter, parent), m_path(std::move(filterPath)),
      m_filter(std::make_unique<CCapService>()), m_db(db) {
    RegisterTemplates();
    LoadImportUIStrings();
    MapNotify(kIdDataSource, CBN_SELCHANGE, [this] { OnDataSource(); });
    MapNotify(kIdRefType, CBN_SELCHANGE, [this] { OnRefType(); });
    // The grid does not exist until OnInitDialog, so the handlers test it first.
    MapCommand(kIdIncludeAll, [this] {
        if (m_grid)
            m_grid->SetAllIncluded(true);
    });
    MapCommand(kIdExcludeAll, [this] {
        if (m_grid)
            m_grid->SetAllIncluded(false);
    });
    MapCommand(kIdSaveAs, [this] { OnSaveAs(); });
    MapCommand(kIdProperties, [this] {
        CCapDefPropertiesDlg props(*m_filter, this);
        props.DoModal();
    });
    MapCommand(kIdAdvanced, [this] { OnAdvanced(); });
    MapCommand(kIdHelp, [] {});
}

CCapEditDefDlg::~CCapEditDefDlg() {
    if (m_filter)
        m_filter->Clear();
}

void CCapEditDefDlg::Fail(const std::string &text) {
    // The caption is still empty when Open fails for want of a path, hence the fallback title.
    CapMessageBox(text, MB_OK | MB_ICONERROR, m_caption.empty() ? "Filter" : m_caption);
}

// Loads the filter and picks the starting database and type. Answers 0 or a number that DoModal
// passes to CapUIText for the message.
int CCapEditDefDlg::Open() {
    if (m_path.empty())
        return kCapNoFilter;
    CapResolvedPath r = ResolveFilePath(m_path, {}, {});
    m_fileName = r.name;
    // Set before loading, so that a load error already names the file in its title.
    m_caption = "Filter - " + m_fileName;
    if (int rc = m_filter->Load(m_path))
        return rc;
    if (m_filter->DatabaseCount() == 0)
        return kTxtNoFilterDbs;
    // A default outside the list falls back to the first entry: default 5 among three databases
    // gives 0. The reference type below follows the same rule.
    m_database = m_filter->fDefaultDatabase >= 0 && m_filter->fDefaultDatabase < m_filter->DatabaseCount()
                     ? m_filter->fDefaultDatabase
                     : 0;
    const CCapDatabase &db = *m_filter->fDatabases[static_cast<size_t>(m_database)];
    if (db.RefTypeCount() == 0)
        return kTxtNoFilterTypes;
    m_refType = db.fDefaultRefType >= 0 && db.fDefaultRefType < db.RefTypeCount() ? db.fDefaultRefType : 0;
    return 0;
}

std::intptr_t CCapEditDefDlg::DoModal() {
    // Opening comes before the window is created, so OnInitDialog can rely on a loaded filter with
    // at least one database and a type in the chosen one.
    if (int rc = Open()) {
        Fail(CapUIText(static_cast<unsigned>(rc)));
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL CCapEditDefDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdDataSource))) {
        for (int i = 0; i < m_filter->DatabaseCount(); ++i) {
            const CCapDatabase &db = *m_filter->fDatabases[static_cast<size_t>(i)];
            std::string name = db.fName.empty() ? CapUIText(kTxtNoneGiven) : db.fName;
            if (i == m_filter->fDefaultDatabase)
                name += CapUIText(kTxtDefaultMark);
            // OnDataSource uses the selected position as the database index, so the box must keep
            // the order of fDatabases and must not sort. The reference type box relies on the same
            // rule.
            box->SetItemData(box->AddString(name), static_cast<std::uintptr_t>(i));
        }
        box->SetCurSel(m_database);
    }
    m_grid = std::make_unique<CCapDefTagGrid>(*m_filter, m_db);
    m_grid->SubclassDlgItem(kIdTagGrid, this);
    FillRefTypes();
    m_grid->Load(m_database, m_refType);
    // Only Save is blocked for a read-only filter; Save As stays available and clears the flag.
    if (m_filter->fProperties.fReadOnly) {
        if (CWnd *save = GetDlgItem(IDOK))
            save->EnableWindow(FALSE);
    }
    return TRUE;
}

// Refills the type box for m_database and selects m_refType, so both must be set before the call.
void CCapEditDefDlg::FillRefTypes() {
    auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdRefType));
    if (!box)
        return;
    box->ResetContent();
    const CCapDatabase &db = *m_filter->fDatabases[static_cast<size_t>(m_database)];
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    if (!def)
        def = DefaultDatabaseDefinition();
    for (int i = 0; i < db.RefTypeCount(); ++i) {
        const int type = db.fRefTypes[static_cast<size_t>(i)]->fRefType;
        const TDBMRefDefType *refDef = def ? def->GetRefType(type) : nullptr;
        // A type unknown to the definition, or without a label there, is still listed, which keeps
        // positions equal to type indexes.
        std::string name =
            refDef && !refDef->GetLabel().empty() ? refDef->GetLabel() : CapUIText(kTxtNoneGiven);
        if (i == db.fDefaultRefType)
            name += CapUIText(kTxtDefaultMark);
        box->SetItemData(box->AddString(name), static_cast<std::uintptr_t>(i));
    }
    box->SetCurSel(m_refType);
}

void CCapEditDefDlg::OnDataSource() {
    auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdDataSource));
    const int chosen = box ? box->GetCurSel() : -1;
    // Nothing selected, or the same source chosen again, leaves the grid and its pending edits
    // alone.
    if (chosen < 0 || chosen == m_database)
        return;
    // Must precede Load, which discards what the cells hold. The edits go into the filter in
    // memory, not to the file.
    m_grid->CommitEdits();
    m_database = chosen;
    const CCapDatabase &db = *m_filter->fDatabases[static_cast<size_t>(chosen)];
    m_refType = db.fDefaultRefType >= 0 && db.fDefaultRefType < db.RefTypeCount() ? db.fDefaultRefType : 0;
    FillRefTypes();
    m_grid->Load(m_database, m_refType);
}

void CCapEditDefDlg::OnRefType() {
    auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kIdRefType));
    const int chosen = box ? box->GetCurSel() : -1;
    if (chosen < 0 || chosen == m_refType)
        return;
    // Keeps the edits of the type being left; Load would drop them.
    m_grid->CommitEdits();
    m_refType = chosen;
    m_grid->Load(m_database, m_refType);
}

void CCapEditDefDlg::StampUserName() {
    const std::string name = CapReadString(kSecUserInfo, kValUserName);
    // Without a configured user name, the names already in the filter stay. The creator is
    // replaced only while fStampCreation is set.
    if (name.empty())
        return;
    m_filter->fProperties.fModifiedBy = name;
    if (m_filter->fProperties.fStampCreation)
        m_filter->fProperties.fCreatedBy = name;
}

// Stamps the user name, saves and reports a failure itself, so callers need only test the result
// and keep the dialog open when it is not 0.
int CCapEditDefDlg::SaveTo(const std::string &path, bool asNew) {
    StampUserName();
    const int rc = m_filter->Save(path, asNew);
    if (rc != 0)
        CapMessageBox(CapUIText(static_cast<unsigned>(rc)), MB_OK | MB_ICONERROR, m_fileName);
    return rc;
}

void CCapEditDefDlg::OnOK() {
    if (m_grid)
        m_grid->CommitEdits();
    // A failed save keeps the dialog open, so that the edits can still go to a new file
    // with Save As.
    if (m_filter->fModified && SaveTo(m_path, false) != 0)
        return;
    EndDialog(IDOK);
}

void CCapEditDefDlg::OnSaveAs() {
    if (m_grid)
        m_grid->CommitEdits();
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = "Save As";
    req.defaultExt = "cap";
    req.fileName = m_fileName;
    req.initialDir = ResolveFilePath(m_path, {}, {}).folder;
    req.filter = CapUIText(kTxtFilterFilter) + "||";
    req.owner = GetSafeHwnd();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    // Cleared before the save, so the new file does not inherit the read-only state of the one it
    // came from.
    m_filter->fProperties.fReadOnly = 0;
    if (SaveTo(answer.paths.front(), true) != 0)
        return;
    // The path moves to the new file only after a successful save. Ending with kIdSaveAs lets the
    // caller tell this from a plain Save.
    m_path = answer.paths.front();
    EndDialog(kIdSaveAs);
}

void CCapEditDefDlg::OnCancel() {
    // Checks both places where changes can wait: cells not yet committed, and the filter itself
    // after a type switch or a change in the properties dialog.
    if ((m_grid && m_grid->IsModified()) || m_filter->fModified) {
        const int answer =
            CapMessageBox(CapUIText(kTxtSaveChanges), MB_YESNOCANCEL | MB_ICONQUESTION, m_caption);
        if (answer == IDYES) {
            // OnOK closes the dialog only if the save succeeds, so answering Yes cannot lose edits
            // to a failed write. No falls through and discards them.
            OnOK();
            return;
        }
        if (answer == IDCANCEL)
            return;
    }
    EndDialog(IDCANCEL);
}

// The other program gets only the path and so reads the file on disk; edits not yet saved here are
// not in it.
void CCapEditDefDlg::OnAdvanced() {
    // The filter's path is the program's one argument; the dialog does not wait for it.
    if (!StartProgramBeside("ostrel", {m_path}))
        CapMessageBox(CapUIText(kTxtNoEditor), MB_OK | MB_ICONEXCLAMATION);
}

// ---- properties ----

CCapDefPropertiesDlg::CCapDefPropertiesDlg(CCapService &filter, CWnd *parent)
    : CDialog(kDlgFilterProps, parent), m_filter(filter) {
    // Shares the registration with the filter dialog, so this dialog also works when opened by
    // itself.
    CCapEditDefDlg::RegisterTemplates();
}

// Puts a point before the last two digits, padding short numbers with zeros: 210 gives "2.10", 95
// gives ".95" and 5 gives ".05".
std::string CCapDefPropertiesDlg::VersionText(int version) {
    std::string digits = std::to_string(version);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 2);
    return whole + "." + digits.substr(digits.size() - 2);
}

BOOL CCapDefPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_service = m_filter.fServiceName;
    // The trailing asterisk is hidden from the user. m_service keeps the shortened name, so an
    // untouched field compares equal in OnOK and the stored name, asterisk included, is left
    // alone.
    if (!m_service.empty() && m_service.back() == '*')
        m_service.pop_back();
    m_description = m_filter.fProperties.fDescription;
    SetDlgItemText(kIdPropService, m_service);
    SetDlgItemText(kIdPropDescription, m_description);
    SetDlgItemText(kIdPropFileName, std::filesystem::path(m_filter.fPath).filename().string());
    if (!m_filter.fProperties.fReadOnly)
        SetDlgItemText(kIdPropAccess, CapUIText(kTxtReadWrite));
    const CCapProperties &p = m_filter.fProperties;
    SetDlgItemText(kIdPropCreatedBy, p.fCreatedBy);
    SetDlgItemText(kIdPropCreatedDate, CapFilterTimeText(p.fCreated));
    if (p.fCreatedPlatform)
        SetDlgItemText(kIdPropCreatedPlatform, CapUIText(kTxtMacintosh));
    SetDlgItemText(kIdPropCreatedVersion, VersionText(p.fCreatedVersion));
    SetDlgItemText(kIdPropModifiedBy, p.fModifiedBy);
    SetDlgItemText(kIdPropModifiedDate, CapFilterTimeText(p.fModified));
    if (p.fModifiedPlatform)
        SetDlgItemText(kIdPropModifiedPlatform, CapUIText(kTxtMacintosh));
    SetDlgItemText(kIdPropModifiedVersion, VersionText(p.fModifiedVersion));
    return TRUE;
}

// Writes back only the texts that differ from those shown at the start, so OK without an edit
// leaves the filter unmodified. The change stays in memory until the filter dialog saves.
void CCapDefPropertiesDlg::OnOK() {
    const std::string description = GetDlgItemText(kIdPropDescription);
    const std::string service = GetDlgItemText(kIdPropService);
    if (description != m_description) {
        m_filter.fProperties.fDescription = description;
        m_filter.SetModified();
    }
    if (service != m_service) {
        m_filter.fServiceName = service;
        m_filter.SetModified();
    }
    EndDialog(IDOK);
}
