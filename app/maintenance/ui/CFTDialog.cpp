// The reference type and field label editor (template 14000) and its two grids.
#include "CFTDialog.h"
#include "CommandIds.h"
#include "ui_newdlgtemplate.h"

#include "CVLDBDirectory.h"
#include "FieldTypeEdit.h"
#include "StringFormat.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_gridctrl.h"
#include "ui_listctrls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

using namespace fieldtypeedit;

namespace {

constexpr COLORREF kWindowText = 0x000000;
constexpr COLORREF kWindowColour = 0xFFFFFF;
constexpr COLORREF kFaceColour = 0xD4D0C8;

void RegisterTemplates() {
    RegisterDialogTemplate(CFTDialog::kTemplateId, "Field and Type Edit", 378, 237, [&](UiDlgTemplate &tpl) {
        using D = CFTDialog;
        tpl.Add(UiControlKind::Static, 0xFFFF, "I = Include   M = Mandatory", 7, 4, 121, 10)
            .Add(UiControlKind::PushButton, D::kIncludeTypes, "Include All ", 7, 200, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kExcludeTypes, "Exclude All", 66, 200, 55, 14, WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Field Labels for Type:", 135, 4, 75, 10)
            .Add(UiControlKind::ComboBox, D::kTypeCombo, "", 212, 2, 110, 120, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Default Type Name:", 135, 18, 75, 10)
            .Add(UiControlKind::Static, D::kDefaultName, "", 212, 18, 110, 10)
            .Add(UiControlKind::PushButton, D::kIncludeFields, "Include All", 135, 200, 44, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kExcludeFields, "Exclude All", 183, 200, 44, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kUpdateAllTypes, "Update Field For All Types", 231, 200, 92,
                 14, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 328, 7, 43, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 328, 24, 43, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kCopy, "Copy...", 328, 41, 43, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kSetDefault, "Set Default", 328, 58, 43, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, D::kGetDefault, "Get Default", 328, 75, 43, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, 57670, "Help", 328, 92, 43, 14, WS_TABSTOP);
    });
    RegisterDialogTemplate(
        CFTDialog::kCopyTemplate, "Copy Field and Type Info.", 270, 87, [&](UiDlgTemplate &tpl) {
            using D = CFTDialog;
            tpl.Add(UiControlKind::Static, 14216,
                    "Please select the source database from which to copy the field and type information "
                    "and the target database to which the field and type information will be copied.",
                    7, 4, 256, 20)
                .Add(UiControlKind::Static, 0xFFFF, "Copy From Source Database:", 7, 28, 90, 10)
                .Add(UiControlKind::Edit, D::kCopySource, "", 100, 26, 140, 12, ES_AUTOHSCROLL | WS_TABSTOP)
                .Add(UiControlKind::PushButton, 14214, "...", 244, 26, 18, 12, WS_TABSTOP)
                .Add(UiControlKind::Static, 0xFFFF, "Copy To       Target Database:", 7, 46, 90, 10)
                .Add(UiControlKind::Edit, D::kCopyTarget, "", 100, 44, 140, 12, ES_AUTOHSCROLL | WS_TABSTOP)
                .Add(UiControlKind::PushButton, 14215, "...", 244, 44, 18, 12, WS_TABSTOP)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 80, 66, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 140, 66, 50, 14, WS_TABSTOP);
        });
    RegisterDialogTemplate(CFTDialog::kPickTemplate, "Select Default", 150, 70, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::RadioButton, CFTDialog::kPickUser, "User Defined", 10, 8, 100, 10,
                BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, CFTDialog::kPickStandard, "VUZ Standard", 10, 22, 100, 10,
                 BS_AUTORADIOBUTTON)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 20, 48, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 80, 48, 50, 14, WS_TABSTOP);
    });
}

// "User Defined" (checked at first) or "VUZ Standard".
class CDlgPickDefault : public CDialog {
public:
    explicit CDlgPickDefault(CWnd *parent) : CDialog(CFTDialog::kPickTemplate, parent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CheckDlgButton(CFTDialog::kPickUser, 1);
        return TRUE;
    }
    void OnOK() override {
        m_user = IsDlgButtonChecked(CFTDialog::kPickUser) != 0;
        CDialog::OnOK();
    }
    bool m_user = true;
};

// The source and target databases of a definition copy, checked before the dialog closes.
class CCopyDefDlg : public CDialog {
public:
    CCopyDefDlg(std::string source, CWnd *parent)
        : CDialog(CFTDialog::kCopyTemplate, parent), m_source(source) {
        const auto browse = [this](UINT edit, unsigned helpId) {
            std::string chosen;
            if (SelectDatabaseFile(chosen, helpId, dbfiles::kMaskNative))
                SetDlgItemText(edit, chosen);
        };
        MapCommand(14214, [browse] { browse(CFTDialog::kCopySource, 14100); });
        MapCommand(14215, [browse] { browse(CFTDialog::kCopyTarget, 14101); });
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(CFTDialog::kCopySource, m_source);
        return TRUE;
    }
    void OnOK() override {
        m_source = GetDlgItemText(CFTDialog::kCopySource);
        m_target = GetDlgItemText(CFTDialog::kCopyTarget);
        const std::string message =
            CheckCopyDefinitionPaths(m_source, m_target, std::filesystem::current_path().string());
        if (!message.empty()) {
            UiMessageBox(message, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
            return;
        }
        CDialog::OnOK();
    }
    std::string m_source, m_target;
};

std::unique_ptr<TDBMDatabaseDef> NewDefinition(const TDBMDatabaseDef *from) {
    auto def = std::make_unique<TZorlDBMDbDef>(nullptr, nullptr);
    def->LoadBuiltIn();
    if (from)
        CopyDefinition(*from, *def);
    return def;
}

std::string Flag(int on) {
    return on ? "1" : "0";
}

// "1" sets, "0" clears, anything else keeps.
void ApplyFlag(const std::string &cell, int current, const std::function<void(int)> &set) {
    if (cell == "1" || cell == "0")
        set(cell == "1" ? 1 : 0);
    else
        set(current);
}

} // namespace

// ---- grids ----

void CRefTypeGridWnd::OnMovedCurrentCell(ROWCOL row, ROWCOL) {
    m_dlg.OnTypeRowMoved(row);
}

void CRefTypeGridWnd::OnModifyCell(ROWCOL row, ROWCOL col) {
    m_dlg.OnTypeCellChanged(row, col);
}

namespace {
// The text being entered in a cell of the grid's column `textCol`; false for another column
// or a cell without a control.
bool EnteredText(CGXGridWnd &grid, ROWCOL row, ROWCOL col, ROWCOL textCol, std::string &text) {
    if (col != textCol)
        return false;
    CGXControl *control = grid.GetControl(row, col);
    return control && control->GetValue(text);
}
} // namespace

BOOL CRefTypeGridWnd::OnValidateCell(ROWCOL row, ROWCOL col) {
    std::string text;
    if (!EnteredText(*this, row, col, CFTDialog::kTypeNameCol, text))
        return TRUE;
    return m_dlg.ValidateTypeName(row, text) ? TRUE : FALSE;
}

void CFieldLabelGridWnd::OnModifyCell(ROWCOL row, ROWCOL col) {
    m_dlg.OnFieldCellChanged(row, col);
}

BOOL CFieldLabelGridWnd::OnValidateCell(ROWCOL row, ROWCOL col) {
    std::string text;
    if (!EnteredText(*this, row, col, CFTDialog::kLabelCol, text))
        return TRUE;
    return m_dlg.ValidateFieldLabel(row, text) ? TRUE : FALSE;
}

namespace {

// Moves row `from` of a grid to the place of row `to`; the rows between move up or down.
bool MoveGridRow(CGXGridCore &grid, ROWCOL from, ROWCOL to) {
    if (from == to || from < 1 || to < 1 || from > grid.GetRowCount() || to > grid.GetRowCount())
        return false;
    std::vector<std::vector<CGXStyle>> rows;
    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) {
        std::vector<CGXStyle> cells;
        for (ROWCOL c = 0; c <= grid.GetColCount(); ++c)
            cells.push_back(grid.ComposeStyleRowCol(r, c));
        rows.push_back(std::move(cells));
    }
    auto moved = rows[from - 1];
    rows.erase(rows.begin() + long(from - 1));
    rows.insert(rows.begin() + long(to - 1), std::move(moved));
    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r)
        for (ROWCOL c = 0; c <= grid.GetColCount(); ++c)
            grid.SetStyleRange(CGXRange::Cell(r, c), rows[r - 1][c]);
    return true;
}

bool NameBefore(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void CFieldLabelGridWnd::MoveRow(ROWCOL from, ROWCOL to) {
    if (MoveGridRow(*this, from, to))
        m_dlg.OnFieldCellChanged(to, 0);
}

// ---- the dialog ----

CFTDialog::CFTDialog(TDBMDataBase &db, std::string defaultDefinition, bool showNumbers, CWnd *parent)
    : CDialog(kTemplateId, parent), m_db(db), m_defaultDefinition(std::move(defaultDefinition)),
      m_showNumbers(showNumbers), m_typeGrid(*this), m_fieldGrid(*this) {
    RegisterTemplates();
    MapCommand(kIncludeTypes, [this] { IncludeTypes(true); });
    MapCommand(kExcludeTypes, [this] { IncludeTypes(false); });
    MapCommand(kIncludeFields, [this] { IncludeFields(true); });
    MapCommand(kExcludeFields, [this] { IncludeFields(false); });
    MapCommand(kSetDefault, [this] { OnSetDefault(); });
    MapCommand(kGetDefault, [this] { OnGetDefault(); });
    MapCommand(kCmdHelp, [] {});
    MapCommand(kUpdateAllTypes, [this] { OnUpdateAllTypes(); });
    MapCommand(kCopy, [this] { OnCopy(); });
    MapCommand(kTypeCombo, [this] {
        auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kTypeCombo));
        if (combo && combo->GetCurSel() >= 0)
            m_typeGrid.SetCurrentCell(ROWCOL(combo->GetCurSel() + 1), kTypeIncludedCol);
    });
}

CFTDialog::~CFTDialog() = default;

void CFTDialog::Tell(const std::string &what, int code) {
    UiMessageBox(StringFormat("%s (error %d).", what.c_str(), code), MB_OK | MB_ICONERROR);
}

void CFTDialog::FitColumns() {
    // The names take the width the check columns and the scroll bar leave.
    constexpr int kCheckWidth = 28, kScrollBar = 20;
    CRect types, fields;
    m_typeGrid.GetClientRect(&types);
    m_fieldGrid.GetClientRect(&fields);
    m_typeGrid.SetColWidth(kTypeIncludedCol, kTypeIncludedCol, kCheckWidth);
    m_typeGrid.SetColWidth(kTypeNameCol, kTypeNameCol,
                           std::max(60, types.Width() - kCheckWidth - kScrollBar));
    const int labels = std::max(60, (fields.Width() - 2 * kCheckWidth - kScrollBar) / 2);
    m_fieldGrid.SetColWidth(kGenericCol, kGenericCol, labels);
    m_fieldGrid.SetColWidth(kMandatoryCol, kIncludedCol, kCheckWidth);
    m_fieldGrid.SetColWidth(kLabelCol, kLabelCol, labels);
}

LRESULT CFTDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDialog::OnWndMsg(message, wParam, lParam);
    if (message == WM_SIZE && m_typeGrid.IsWindow() && m_fieldGrid.IsWindow())
        FitColumns();
    return result;
}

BOOL CFTDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_modified = false;
    SetWindowText("Field and Type Edit - " + std::filesystem::path(m_db.GetPathString()).filename().string());
    // The grids fill the room the template leaves them: the types under the legend, the
    // fields under the type choice, both above their buttons.
    CRect types{7, 16, 128, 196}, fields{135, 30, 323, 196};
    MapDialogRect(&types);
    MapDialogRect(&fields);
    m_typeGrid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, types, this, kTypeGrid);
    m_fieldGrid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, fields, this, kFieldGrid);
    for (CGXGridCore *grid :
         {static_cast<CGXGridCore *>(&m_typeGrid), static_cast<CGXGridCore *>(&m_fieldGrid)})
        grid->GetParam()->EnableUndo(false);
    m_typeGrid.SetColCount(2);
    m_typeGrid.HideCols(kTypeNumberCol, kTypeNumberCol);
    m_typeGrid.SetValueRange(CGXRange::Cell(0, kTypeIncludedCol), "I");
    m_typeGrid.SetValueRange(CGXRange::Cell(0, kTypeNameCol), "Reference Types");
    m_typeGrid.SetStyleRange(
        CGXRange::ColRange(kTypeIncludedCol, kTypeIncludedCol),
        CGXStyle().SetControl(GRID_CTRL_CHECKBOX).SetHorizontalAlignment(GRID_ALIGN_CENTER));
    m_fieldGrid.SetColCount(3);
    FitColumns();
    m_fieldGrid.SetValueRange(CGXRange::Cell(0, kGenericCol), "Generic");
    m_fieldGrid.SetValueRange(CGXRange::Cell(0, kMandatoryCol), "M");
    m_fieldGrid.SetValueRange(CGXRange::Cell(0, kIncludedCol), "I");
    m_fieldGrid.SetValueRange(CGXRange::Cell(0, kLabelCol), "Current Labels");
    m_fieldGrid.SetStyleRange(
        CGXRange::ColRange(kMandatoryCol, kIncludedCol),
        CGXStyle().SetControl(GRID_CTRL_CHECKBOX).SetHorizontalAlignment(GRID_ALIGN_CENTER));
    // What each column header says when the pointer rests on it.
    const std::pair<ROWCOL, const char *> typeTips[] = {{kTypeIncludedCol, "Included Reference Types"},
                                                        {kTypeNameCol, "Reference Type Labels"}};
    for (const auto &[col, tip] : typeTips)
        m_typeGrid.SetStyleRange(CGXRange::Cell(0, col),
                                 CGXStyle().SetUserAttribute(GRID_UA_TOOLTIPTEXT, tip));
    const std::pair<ROWCOL, const char *> fieldTips[] = {{kGenericCol, "Generic Field Labels"},
                                                         {kMandatoryCol, "Mandatory Fields"},
                                                         {kIncludedCol, "Included Fields"},
                                                         {kLabelCol, "Current Field Labels"}};
    for (const auto &[col, tip] : fieldTips)
        m_fieldGrid.SetStyleRange(CGXRange::Cell(0, col),
                                  CGXStyle().SetUserAttribute(GRID_UA_TOOLTIPTEXT, tip));

    const TDBMDatabaseDef *def = m_db.GetDatabaseDef();
    m_reference = NewDefinition(def);
    FillCombo(def ? *def : *m_reference);
    FillTypeGrid();
    m_typeRow = 0;
    if (m_typeGrid.GetRowCount() >= 2)
        m_typeGrid.SetCurrentCell(2, kTypeIncludedCol);
    if (m_typeGrid.GetRowCount() >= 1)
        m_typeGrid.SetCurrentCell(1, kTypeIncludedCol);
    m_modified = false;
    return TRUE;
}

void CFTDialog::FillCombo(const TDBMDatabaseDef &def) {
    m_combo.clear();
    int t = 0;
    while (def.GetNextRefType(t) != 0)
        if (const TDBMRefDefType *type = def.GetRefType(t))
            m_combo.emplace_back(type->GetLabel(), t);
    // The list is sorted by name, as the person reads it.
    std::stable_sort(m_combo.begin(), m_combo.end(),
                     [](const auto &a, const auto &b) { return NameBefore(a.first, b.first); });
    FillComboBox();
}

void CFTDialog::FillComboBox() {
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kTypeCombo))) {
        combo->ResetContent();
        for (const auto &[name, type] : m_combo)
            combo->SetItemData(combo->AddString(name), std::uintptr_t(type));
    }
}

int CFTDialog::TypeOfRow(ROWCOL row) {
    return std::atoi(m_typeGrid.GetValueRowCol(row, kTypeNumberCol).c_str());
}

void CFTDialog::FillTypeGrid() {
    if (!m_working)
        m_working = NewDefinition(m_db.GetDatabaseDef());
    m_filling = true;
    m_typeGrid.SetRowCount(ROWCOL(m_combo.size()));
    for (ROWCOL row = 1; row <= m_combo.size(); ++row) {
        const int t = m_combo[row - 1].second;
        const TDBMRefDefType *type = m_working->GetRefType(t);
        const bool generic = t == kGenericType;
        m_typeGrid.SetValueRange(CGXRange::Cell(row, kTypeNumberCol), std::to_string(t));
        m_typeGrid.SetStyleRange(CGXRange::Cell(row, kTypeIncludedCol),
                                 CGXStyle().SetValue(Flag(type ? type->GetInUse() : 0)).SetReadOnly(generic));
        CGXStyle name;
        name.SetValue(type ? type->GetLabel() : std::string()).SetTextColor(kWindowText).SetReadOnly(generic);
        if (generic)
            name.SetControl(GRID_CTRL_STATIC);
        m_typeGrid.SetStyleRange(CGXRange::Cell(row, kTypeNameCol), name);
    }
    m_filling = false;
    m_typeGrid.Redraw();
}

void CFTDialog::FillFieldGrid(int t, const TDBMDatabaseDef &def) {
    const TDBMRefDefType *type = def.GetRefType(t);
    const TDBMRefDefType *generic = def.GetRefType(kGenericType);
    const TDBMRefDefType *reference = m_reference->GetRefType(t);
    std::vector<int> fields;
    int f = 0;
    while (type && type->GetNextField(f) != 0 && fields.size() < size_t(kFields))
        fields.push_back(f);
    m_filling = true;
    m_fieldGrid.SetRowCount(ROWCOL(fields.size()));
    for (ROWCOL row = 1; row <= fields.size(); ++row) {
        const int field = fields[row - 1];
        const TDBMFieldDefType *fd = type->GetField(field);
        const TDBMFieldDefType *gd = generic ? generic->GetField(field) : nullptr;
        const TDBMFieldDefType *rd = reference ? reference->GetField(field) : nullptr;
        const bool mandatory = fd && fd->GetIsRequired();
        const std::string label = fd ? fd->GetLabel() : std::string();
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kGenericCol),
                                  CGXStyle().SetValue(FieldDisplayLabel(
                                      field, gd ? gd->GetLabel() : std::string(), m_showNumbers)));
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kMandatoryCol),
                                  CGXStyle().SetValue(Flag(mandatory)).SetReadOnly(mandatory && field <= 2));
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kIncludedCol),
                                  CGXStyle().SetValue(Flag(fd && fd->GetInUse())).SetReadOnly(mandatory));
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kLabelCol),
                                  CGXStyle().SetValue(label).SetTextColor(
                                      rd && rd->GetLabel() != label ? kChangedColour : kWindowText));
    }
    m_fieldGrid.m_type = t;
    m_filling = false;
    m_fieldGrid.Redraw();
}

void CFTDialog::StoreGrids() {
    if (!m_working)
        return;
    if (m_typeGrid.m_modified)
        for (ROWCOL row = 1; row <= m_typeGrid.GetRowCount(); ++row) {
            TDBMRefDefType *type = m_working->GetRefType(TypeOfRow(row));
            if (!type)
                continue;
            type->SetLabel(m_typeGrid.GetValueRowCol(row, kTypeNameCol));
            ApplyFlag(m_typeGrid.GetValueRowCol(row, kTypeIncludedCol), type->GetInUse(),
                      [type](int v) { type->SetInUse(v); });
        }
    if (m_fieldGrid.m_modified && m_typeRow != 0)
        if (TDBMRefDefType *type = m_working->GetRefType(TypeOfRow(m_typeRow)))
            for (ROWCOL row = 1; row <= m_fieldGrid.GetRowCount(); ++row) {
                const int f = FindFieldByGenericLabel(
                    *m_working, m_fieldGrid.GetValueRowCol(row, kGenericCol), m_showNumbers);
                TDBMFieldDefType *field = f ? type->GetField(f) : nullptr;
                if (!field)
                    continue;
                field->SetLabel(m_fieldGrid.GetValueRowCol(row, kLabelCol));
                ApplyFlag(m_fieldGrid.GetValueRowCol(row, kIncludedCol), field->GetInUse(),
                          [field](int v) { field->SetInUse(v); });
                ApplyFlag(m_fieldGrid.GetValueRowCol(row, kMandatoryCol), field->GetIsRequired(),
                          [field](int v) { field->SetIsRequired(v); });
                type->SetFieldAt(f, int(row));
            }
    m_typeGrid.m_modified = m_fieldGrid.m_modified = false;
}

void CFTDialog::OnTypeRowMoved(ROWCOL row) {
    if (m_filling || row == 0)
        return;
    StoreGrids();
    const int t = TypeOfRow(row);
    if (row != m_typeRow || m_fieldGrid.m_type != t) {
        m_typeRow = row;
        FillFieldGrid(t, *m_working);
    }
    const bool generic = t == kGenericType;
    m_fieldGrid.SetReadOnly(generic ? TRUE : FALSE);
    m_fieldGrid.SetStyleRange(
        CGXRange::All(), CGXStyle().SetEnabled(!generic).SetInterior(generic ? kFaceColour : kWindowColour),
        gxOverride);
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kTypeCombo)))
        combo->SetCurSel(int(row) - 1);
    const TDBMRefDefType *builtIn =
        GetDefaultDatabaseDef() ? GetDefaultDatabaseDef()->GetRefType(t) : nullptr;
    SetDlgItemText(kDefaultName, builtIn ? builtIn->GetLabel() : std::string());
}

void CFTDialog::OnTypeCellChanged(ROWCOL row, ROWCOL col) {
    if (m_filling)
        return;
    m_typeGrid.m_modified = true;
    m_modified = true;
    m_typeGrid.SetStyleRange(CGXRange::Cell(row, col), CGXStyle().SetTextColor(kChangedColour));
    if (col == kTypeNameCol && row >= 1 && row <= m_combo.size()) {
        m_combo[row - 1].first = m_typeGrid.GetValueRowCol(row, col);
        if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kTypeCombo))) {
            combo->DeleteString(int(row) - 1);
            combo->InsertString(int(row) - 1, m_combo[row - 1].first);
            combo->SetItemData(int(row) - 1, std::uintptr_t(m_combo[row - 1].second));
        }
        // The row moves to its place in name order a moment later, once the edit is over.
        m_renamedRow = row;
        m_renamedAt = UiContext::Get().Now();
        SetTimer(kMoveTimer, kMoveTickMs);
    }
}

void CFTDialog::OnTimer(UINT id) {
    if (id != kMoveTimer)
        return CDialog::OnTimer(id);
    if (UiContext::Get().Now() - m_renamedAt <= kMoveDelayMs)
        return;
    KillTimer(kMoveTimer);
    MoveRenamedType();
}

void CFTDialog::MoveRenamedType() {
    const ROWCOL from = m_renamedRow;
    m_renamedRow = 0;
    if (from < 1 || from > m_combo.size() || m_typeGrid.GetRowCount() != m_combo.size())
        return;
    // The place among the other names: after every name that sorts before it or equal.
    auto entry = m_combo[from - 1];
    m_combo.erase(m_combo.begin() + long(from - 1));
    const auto at = std::upper_bound(m_combo.begin(), m_combo.end(), entry, [](const auto &a, const auto &b) {
        return NameBefore(a.first, b.first);
    });
    const ROWCOL to = ROWCOL(at - m_combo.begin()) + 1;
    m_combo.insert(at, std::move(entry));
    if (to == from)
        return;
    ROWCOL col = kTypeNameCol, current = 0;
    const bool hadCurrent = m_typeGrid.GetCurrentCell(current, col) != FALSE;
    m_filling = true;
    MoveGridRow(m_typeGrid, from, to);
    m_filling = false;
    auto follow = [from, to](ROWCOL row) { return GridRowAfterMove(row, from, to); };
    m_typeRow = follow(m_typeRow);
    m_typeGrid.m_modified = true;
    m_modified = true;
    FillComboBox();
    if (hadCurrent && current != 0)
        m_typeGrid.SetCurrentCell(follow(current), col);
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kTypeCombo)))
        combo->SetCurSel(int(m_typeRow) - 1);
    m_typeGrid.Redraw();
}

void CFTDialog::OnFieldCellChanged(ROWCOL row, ROWCOL col) {
    if (m_filling)
        return;
    m_fieldGrid.m_modified = true;
    m_modified = true;
    if (col == kMandatoryCol) {
        // A mandatory field is always included; cleared, the box may be changed again.
        const bool mandatory = m_fieldGrid.GetValueRowCol(row, kMandatoryCol) == "1";
        CGXStyle included;
        included.SetReadOnly(mandatory);
        if (mandatory)
            included.SetValue("1");
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kIncludedCol), included, gxOverride);
    } else if (col == kLabelCol) {
        const TDBMRefDefType *reference = m_reference->GetRefType(m_fieldGrid.m_type);
        const int f =
            FindFieldByGenericLabel(*m_working, m_fieldGrid.GetValueRowCol(row, kGenericCol), m_showNumbers);
        const TDBMFieldDefType *rd = reference && f ? reference->GetField(f) : nullptr;
        const bool changed = rd && rd->GetLabel() != m_fieldGrid.GetValueRowCol(row, kLabelCol);
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kLabelCol),
                                  CGXStyle().SetTextColor(changed ? kChangedColour : kWindowText));
    }
}

namespace {
// The texts of column `col` in every row of the grid but `row`.
std::vector<std::string> TextsBesideRow(CGXGridWnd &grid, ROWCOL row, ROWCOL col) {
    std::vector<std::string> others;
    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r)
        if (r != row)
            others.push_back(grid.GetValueRowCol(r, col));
    return others;
}

// Shows why a name was refused; whether there was no reason, so the name stands.
bool Accepted(const std::string &refusal) {
    if (!refusal.empty())
        UiMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
    return refusal.empty();
}
} // namespace

bool CFTDialog::ValidateTypeName(ROWCOL row, const std::string &name) {
    return Accepted(CheckTypeName(name, TextsBesideRow(m_typeGrid, row, kTypeNameCol)));
}

bool CFTDialog::ValidateFieldLabel(ROWCOL row, const std::string &label) {
    return Accepted(CheckFieldLabel(label, TextsBesideRow(m_fieldGrid, row, kLabelCol)));
}

int CFTDialog::Apply(bool save) {
    const ROWCOL row = m_typeRow ? m_typeRow : 1;
    StoreGrids();
    int rc = 0;
    if (save) {
        if (TDBMDatabaseDef *def = m_db.GetDatabaseDef()) {
            CopyDefinition(*m_working, *def);
            if ((rc = def->Save()) != 0)
                Tell("The database definition could not be saved", rc);
        }
        m_modified = false;
    }
    CopyDefinition(*m_working, *m_reference);
    FillCombo(*m_working);
    FillTypeGrid();
    m_typeRow = 0;
    if (row <= m_typeGrid.GetRowCount())
        m_typeGrid.SetCurrentCell(row, kTypeIncludedCol);
    return rc;
}

void CFTDialog::IncludeTypes(bool include) {
    const TDBMDatabaseDef *def = m_db.GetDatabaseDef();
    const TDBMRefDefType *generic = def ? def->GetRefType(kGenericType) : nullptr;
    for (ROWCOL row = 1; row <= m_typeGrid.GetRowCount(); ++row)
        if (include || !generic || m_typeGrid.GetValueRowCol(row, kTypeNameCol) != generic->GetLabel())
            m_typeGrid.SetValueRange(CGXRange::Cell(row, kTypeIncludedCol), Flag(include));
    m_typeGrid.m_modified = m_modified = true;
}

void CFTDialog::IncludeFields(bool include) {
    if (m_fieldGrid.m_type == kGenericType)
        return;
    for (ROWCOL row = 1; row <= m_fieldGrid.GetRowCount(); ++row) {
        if (include) {
            m_fieldGrid.SetValueRange(CGXRange::Cell(row, kIncludedCol), "1");
            continue;
        }
        const int f =
            FindFieldByGenericLabel(*m_working, m_fieldGrid.GetValueRowCol(row, kGenericCol), m_showNumbers);
        if (f == 1 || f == 2)
            continue;
        m_fieldGrid.SetStyleRange(CGXRange::Cell(row, kIncludedCol),
                                  CGXStyle().SetValue("0").SetReadOnly(false));
        m_fieldGrid.SetValueRange(CGXRange::Cell(row, kMandatoryCol), "0");
    }
    m_fieldGrid.m_modified = m_modified = true;
}

void CFTDialog::OnOK() {
    StoreGrids();
    if (TDBMDatabaseDef *def = m_db.GetDatabaseDef()) {
        CopyDefinition(*m_working, *def);
        if (const int rc = def->Save(); rc != 0) {
            // The dialog stays open: nothing the person changed is lost.
            Tell("The database definition could not be saved", rc);
            return;
        }
    }
    EndDialog(IDOK);
}

void CFTDialog::OnSetDefault() {
    const char *question =
        m_modified
            ? "Are you sure you want to save this definiton and make it the default database definition?"
            : "Are you sure you want to set this definition as the default database definition?";
    if (UiMessageBox(question, MB_YESNO) != IDYES)
        return;
    Apply(true);
    if (const int rc = m_working->ExportToFile(TDBMString(m_defaultDefinition)); rc != 0)
        Tell("The default definition could not be written to " + m_defaultDefinition, rc);
}

void CFTDialog::OnGetDefault() {
    std::error_code ec;
    bool user = false;
    if (std::filesystem::exists(m_defaultDefinition, ec)) {
        CDlgPickDefault pick(this);
        if (pick.DoModal() != IDOK)
            return;
        user = pick.m_user;
    }
    if (user) {
        if (const int rc = m_working->ImportFromFile(TDBMString(m_defaultDefinition)); rc != 0) {
            // A file read halfway leaves the working copy as it was before.
            m_working = NewDefinition(m_reference.get());
            Tell("The default definition could not be read from " + m_defaultDefinition, rc);
            return;
        }
    } else {
        m_working->LoadBuiltIn();
    }
    m_typeGrid.m_modified = m_fieldGrid.m_modified = false;
    Apply(false);
}

void CFTDialog::OnUpdateAllTypes() {
    ROWCOL row = 0, col = 0;
    if (!m_fieldGrid.GetCurrentCell(row, col) || row == 0) {
        UiMessageBox("You need to select a field in order\nto perform this operation.", MB_OK);
        return;
    }
    const std::string generic = m_fieldGrid.GetValueRowCol(row, kGenericCol);
    const bool mandatory = m_fieldGrid.GetValueRowCol(row, kMandatoryCol) == "1";
    const bool included = m_fieldGrid.GetValueRowCol(row, kIncludedCol) == "1";
    std::string label = m_fieldGrid.GetValueRowCol(row, kLabelCol);
    if (col == kLabelCol && m_fieldGrid.IsActiveCurrentCell()) {
        // The label being typed counts, once it passes the label checks.
        if (CGXControl *edit = m_fieldGrid.GetControl(row, col))
            edit->GetValue(label);
        if (!ValidateFieldLabel(row, label))
            return;
    }
    const char *state = mandatory ? "mandatory" : included ? "included" : "not included";
    if (UiMessageBox(
            StringFormat("Are you sure you want to update the %s field to be \"%s\" with the label \"%s\" "
                         "for all reference types?",
                         generic.c_str(), state, label.c_str()),
            MB_YESNO) != IDYES)
        return;
    const int f = FindFieldByGenericLabel(*m_working, generic, m_showNumbers);
    if (f == 0)
        return;
    for (ROWCOL r = 1; r <= m_typeGrid.GetRowCount(); ++r) {
        const int t = TypeOfRow(r);
        TDBMRefDefType *type = t == kGenericType ? nullptr : m_working->GetRefType(t);
        if (TDBMFieldDefType *field = type ? type->GetField(f) : nullptr) {
            field->SetInUse(included || mandatory ? 1 : 0);
            field->SetIsRequired(mandatory ? 1 : 0);
            field->SetLabel(label);
        }
    }
}

void CFTDialog::OnCopy() {
    if (m_modified) {
        const int answer = UiMessageBox("Save changes before copying?", MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            Apply(true);
        } else {
            const ROWCOL row = m_typeRow;
            m_typeGrid.m_modified = m_fieldGrid.m_modified = false;
            FillTypeGrid();
            if (row != 0)
                FillFieldGrid(TypeOfRow(row), *m_working);
            m_modified = false;
        }
    }
    CCopyDefDlg ask(m_db.GetPathString(), this);
    if (ask.DoModal() != IDOK)
        return;
    // Each side is the database the program holds open, or one opened here for the copy.
    std::vector<std::unique_ptr<TZorlDataBase>> opened;
    const auto resolve = [&](const std::string &path) -> TDBMDataBase * {
        std::error_code ec;
        if (std::filesystem::equivalent(path + ".vld", m_db.GetPathString() + ".vld", ec))
            return &m_db;
        if (m_findOpen)
            if (TDBMDataBase *open = m_findOpen(path))
                return open;
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(path);
        if (const int rc = db->Open(TDBMDataBase::kAccessAsAllowed); rc != 0) {
            Tell("The database " + path + " could not be opened", rc);
            return nullptr;
        }
        opened.push_back(std::move(db));
        return opened.back().get();
    };
    TDBMDataBase *source = resolve(ask.m_source);
    TDBMDataBase *target = source ? resolve(ask.m_target) : nullptr;
    if (source && target) {
        const int rc = CopyDatabaseDefinition(*source, *target);
        if (rc != 0 && rc != 1)
            Tell("The definition could not be saved into " + ask.m_target, rc);
        else if (target == &m_db && m_db.GetDatabaseDef()) {
            CopyDefinition(*m_db.GetDatabaseDef(), *m_working);
            m_typeGrid.m_modified = m_fieldGrid.m_modified = false;
            Apply(false);
        }
    }
    for (auto &db : opened)
        db->Close();
}
