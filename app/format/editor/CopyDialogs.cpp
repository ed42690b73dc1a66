// Copy-definition dialogs: the target list, the field list, and the request they fill.
#include "CopyDialogs.h"

#include "EditorIds.h"
#include "database/model/VLDBRecord.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"

using namespace osed;

VL_IMPLEMENT_DYNAMIC(COSCopyBaseDialog, CDialog)
VL_IMPLEMENT_DYNAMIC(COSCopySimpleDialog, COSCopyBaseDialog)
VL_IMPLEMENT_DYNAMIC(COSCopyAdvancedDialog, COSCopyBaseDialog)
VL_IMPLEMENT_DYNAMIC(COSCopyFieldDialog, COSCopyBaseDialog)

namespace {
constexpr UINT kTargetList = 7311;
CListBox *List(CWnd *dlg, UINT id) {
    return DynamicDowncast<CListBox>(dlg->GetDlgItem(id));
}
} // namespace

std::string CopyFieldName(int field) {
    if (field == 9)
        return "Page Numbers";
    std::string label;
    StyleWorkforms().GetDefaultWorkform()->GetFieldLabel(label, field);
    return label;
}

std::vector<std::string> COSCopyBaseDialog::TargetNames() {
    std::string generic;
    StyleWorkforms().GetDefaultWorkform()->GetName(generic);
    std::vector<std::string> names{"<" + generic + ">"};
    std::vector<std::string> types;
    StyleWorkforms().GetRefTypeNames(types);
    names.insert(names.end(), types.begin(), types.end());
    return names;
}

COSCopyBaseDialog::COSCopyBaseDialog(const std::string &sourceType, UINT templateId, CWnd *parent)
    : CDialog(templateId, parent) {
    RegisterStyleEditorResources();
    m_request.m_sourceType = sourceType;
    m_checks.assign(TargetNames().size(), 1);
    MapNotify(7309, BN_CLICKED, [this] { CheckAll(kTargetList, true); });
    MapNotify(7310, BN_CLICKED, [this] { CheckAll(kTargetList, false); });
}

BOOL COSCopyBaseDialog::OnInitDialog() {
    if (CListBox *list = List(this, kTargetList))
        for (const std::string &name : TargetNames())
            list->AddString(name);
    // The subclass sets the copy flags from its own boxes.
    m_request.m_copyCitations = m_request.m_copyBibliography = 0;
    m_request.m_copyCitationFieldProps = m_request.m_copyBibliographyFieldProps = 0;
    return CDialog::OnInitDialog();
}

void COSCopyBaseDialog::DoDataExchange(CDataExchange *pDX) {
    CWnd *source = pDX->PrepareCtrl(7308);
    if (!pDX->m_bSaveAndValidate)
        source->SetWindowText(m_request.m_sourceType);
    CListBox *list = List(this, kTargetList);
    if (!list)
        return;
    m_checks.resize(static_cast<size_t>(list->GetCount()), 1);
    for (int i = 0; i < list->GetCount(); ++i) {
        if (pDX->m_bSaveAndValidate)
            m_checks[static_cast<size_t>(i)] = list->GetSel(i) > 0 ? 1 : 0;
        else
            list->SetSel(i, m_checks[static_cast<size_t>(i)] != 0);
    }
}

void COSCopyBaseDialog::CheckAll(UINT listId, bool on) {
    if (CListBox *list = List(this, listId))
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetSel(i, on);
}

void COSCopyBaseDialog::UpdateOk(UINT a, UINT b) {
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(IsDlgButtonChecked(a) || IsDlgButtonChecked(b));
}

void COSCopyBaseDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_request.m_targetTypes.clear();
    std::vector<std::string> names = TargetNames();
    for (size_t i = 0; i < m_checks.size() && i < names.size(); ++i) {
        if (!m_checks[i])
            continue;
        m_request.m_targetTypes.push_back(i == 0 ? kGenericRefType
                                                 : COutputStyleDoc::FindRefTypeOfName(names[i]));
    }
    EndDialog(IDOK);
}

// ---- simple ----

COSCopySimpleDialog::COSCopySimpleDialog(const std::string &sourceType, CWnd *parent)
    : COSCopyBaseDialog(sourceType, kTplCopySimple, parent) {
    MapNotify(7345, BN_CLICKED, [this] { UpdateOk(7345, 7346); });
    MapNotify(7346, BN_CLICKED, [this] { UpdateOk(7345, 7346); });
    MapNotify(7329, BN_CLICKED, [this] {
        UpdateData(TRUE);
        m_request.m_copyCitations = IsDlgButtonChecked(7345);
        m_request.m_copyBibliography = IsDlgButtonChecked(7346);
        EndDialog(kResultAdvanced);
    });
}

BOOL COSCopySimpleDialog::OnInitDialog() {
    int cite = m_request.m_copyCitations, bib = m_request.m_copyBibliography;
    COSCopyBaseDialog::OnInitDialog();
    CheckDlgButton(7345, cite);
    CheckDlgButton(7346, bib);
    UpdateOk(7345, 7346);
    return TRUE;
}

void COSCopySimpleDialog::OnOK() {
    m_request.m_copyCitations = IsDlgButtonChecked(7345);
    m_request.m_copyBibliography = IsDlgButtonChecked(7346);
    m_request.m_copyAllFields = 1;
    m_request.m_fields.fill(true);
    COSCopyBaseDialog::OnOK();
}

// ---- advanced ----

COSCopyAdvancedDialog::COSCopyAdvancedDialog(const std::string &sourceType, CWnd *parent)
    : COSCopyBaseDialog(sourceType, kTplCopyAdvanced, parent) {
    MapNotify(7375, BN_CLICKED, [this] { UpdateOk(7375, 7376); });
    MapNotify(7376, BN_CLICKED, [this] { UpdateOk(7375, 7376); });
    MapNotify(7314, BN_CLICKED, [this] { CheckAll(7316, true); });
    MapNotify(7315, BN_CLICKED, [this] { CheckAll(7316, false); });
    MapNotify(7340, BN_CLICKED, [this] {
        UpdateData(TRUE);
        m_request.m_copyCitations = IsDlgButtonChecked(7375);
        m_request.m_copyBibliography = IsDlgButtonChecked(7376);
        EndDialog(kResultSimple);
    });
}

BOOL COSCopyAdvancedDialog::OnInitDialog() {
    int cite = m_request.m_copyCitations, bib = m_request.m_copyBibliography;
    COSCopyBaseDialog::OnInitDialog();
    if (CListBox *fields = List(this, 7316)) {
        for (int code : kFieldCodes)
            fields->AddString(CopyFieldName(code));
        for (int i = 0; i < fields->GetCount(); ++i)
            fields->SetSel(i, TRUE);
    }
    CheckDlgButton(7312, m_request.m_copyAllFields);
    CheckDlgButton(7375, cite);
    CheckDlgButton(7376, bib);
    UpdateOk(7375, 7376);
    return TRUE;
}

void COSCopyAdvancedDialog::OnOK() {
    m_request.m_copyCitations = IsDlgButtonChecked(7375);
    m_request.m_copyBibliography = IsDlgButtonChecked(7376);
    m_request.m_copyAllFields = IsDlgButtonChecked(7312);
    m_request.m_fields.fill(false);
    if (CListBox *fields = List(this, 7316))
        for (int i = 0; i < fields->GetCount() && i < 11; ++i)
            if (fields->GetSel(i) > 0)
                m_request.m_fields[static_cast<size_t>(kFieldCodes[i])] = true;
    COSCopyBaseDialog::OnOK();
}

// ---- one field ----

COSCopyFieldDialog::COSCopyFieldDialog(const std::string &sourceType, int field, CWnd *parent)
    : COSCopyBaseDialog(sourceType, kTplCopyField, parent), m_field(field) {
    m_request.m_copyAllFields = 0;
    m_request.m_fields.fill(false);
    m_request.m_fields[static_cast<size_t>(field & 0xFF)] = true;
    m_request.m_copyCitationFieldProps = m_request.m_copyBibliographyFieldProps = 1;
    MapNotify(7373, BN_CLICKED, [this] { UpdateOk(7373, 7374); });
    MapNotify(7374, BN_CLICKED, [this] { UpdateOk(7373, 7374); });
}

BOOL COSCopyFieldDialog::OnInitDialog() {
    int cite = m_request.m_copyCitationFieldProps, bib = m_request.m_copyBibliographyFieldProps;
    COSCopyBaseDialog::OnInitDialog();
    SetDlgItemText(7330, CopyFieldName(m_field));
    CheckDlgButton(7373, cite);
    CheckDlgButton(7374, bib);
    UpdateOk(7373, 7374);
    return TRUE;
}

void COSCopyFieldDialog::OnOK() {
    m_request.m_copyCitationFieldProps = IsDlgButtonChecked(7373);
    m_request.m_copyBibliographyFieldProps = IsDlgButtonChecked(7374);
    COSCopyBaseDialog::OnOK();
}
