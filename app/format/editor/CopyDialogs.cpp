// Copy-definition dialogs: the target list, the field list, and the request they fill.
#include "CopyDialogs.h"

#include "EditorIds.h"
#include "database/model/VLDBRecord.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"

using namespace osed;

// Lets the user choose target reference types and the parts to copy, and collects the answer in
// m_request. The base class owns the target list, keeps its ticks in m_checks and turns them into
// type codes in OnOK. Each subclass sets its own copy flags and fields first and then calls the
// base OnOK, which ends the dialog. The base OnInitDialog clears the copy flags, so subclasses
// read them before calling it and put them back as check marks.
VL_IMPLEMENT_DYNAMIC(COSCopyBaseDialog, CDialog)
VL_IMPLEMENT_DYNAMIC(COSCopySimpleDialog, COSCopyBaseDialog)
VL_IMPLEMENT_DYNAMIC(COSCopyAdvancedDialog, COSCopyBaseDialog)
VL_IMPLEMENT_DYNAMIC(COSCopyFieldDialog, COSCopyBaseDialog)

namespace {
constexpr UINT kTargetList = 7311;
// Gives null when the control is missing or is not a list box, so callers test the result.
CListBox *List(CWnd *dlg, UINT id) {
    return DynamicDowncast<CListBox>(dlg->GetDlgItem(id));
}
} // namespace

std::string CopyFieldName(int field) {
    // Field 9 has a fixed name here; the other fields take their label from the default workform.
    if (field == 9)
        return "Page Numbers";
    std::string label;
    StyleWorkforms().GetDefaultWorkform()->GetFieldLabel(label, field);
    return label;
}

// The order matters: entry 0 is the generic type, and the list rows, m_checks and the loop in OnOK
// all use the same index.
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
    // Starts with a tick for each target, the generic one included.
    m_checks.assign(TargetNames().size(), 1);
    MapNotify(7309, BN_CLICKED, [this] { CheckAll(kTargetList, true); });
    MapNotify(7310, BN_CLICKED, [this] { CheckAll(kTargetList, false); });
}

BOOL COSCopyBaseDialog::OnInitDialog() {
    // The rows must exist before the base OnInitDialog, because its data exchange sizes m_checks
    // by the row count and selects rows from it.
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
    // Keeps one tick per row. Rows beyond the old size start ticked, and surplus ticks are
    // dropped.
    m_checks.resize(static_cast<size_t>(list->GetCount()), 1);
    for (int i = 0; i < list->GetCount(); ++i) {
        if (pDX->m_bSaveAndValidate)
            m_checks[static_cast<size_t>(i)] = list->GetSel(i) > 0 ? 1 : 0;
        else
            list->SetSel(i, m_checks[static_cast<size_t>(i)] != 0);
    }
}

// Changes the rows on screen only; m_checks follows at the next UpdateData(TRUE).
void COSCopyBaseDialog::CheckAll(UINT listId, bool on) {
    if (CListBox *list = List(this, listId))
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetSel(i, on);
}

void COSCopyBaseDialog::UpdateOk(PartBoxes boxes) {
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(IsDlgButtonChecked(boxes.citation) || IsDlgButtonChecked(boxes.bibliography));
}

// The handlers run long after this call returns, so they capture the pair of ids by value.
void COSCopyBaseDialog::WatchParts(PartBoxes boxes) {
    MapNotify(boxes.citation, BN_CLICKED, [this, boxes] { UpdateOk(boxes); });
    MapNotify(boxes.bibliography, BN_CLICKED, [this, boxes] { UpdateOk(boxes); });
}

void COSCopyBaseDialog::ShowParts(PartBoxes boxes, int citation, int bibliography) {
    CheckDlgButton(boxes.citation, citation);
    CheckDlgButton(boxes.bibliography, bibliography);
    // Setting a box from code sends no BN_CLICKED, so the OK button has to be updated here.
    UpdateOk(boxes);
}

void COSCopyBaseDialog::TakeParts(PartBoxes boxes) {
    m_request.m_copyCitations = IsDlgButtonChecked(boxes.citation);
    m_request.m_copyBibliography = IsDlgButtonChecked(boxes.bibliography);
}

// Rebuilds the target types from the ticks. With ticks 1, 0, 1 the result is kGenericRefType
// followed by the type named in row 2. If the exchange fails, the dialog stays open; if nothing is
// ticked, it closes with an empty target list.
void COSCopyBaseDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    m_request.m_targetTypes.clear();
    std::vector<std::string> names = TargetNames();
    for (size_t i = 0; i < m_checks.size() && i < names.size(); ++i) {
        if (!m_checks[i])
            continue;
        // Row 0 shows the generic name in angle brackets, so it is mapped by position and not
        // looked up by name.
        m_request.m_targetTypes.push_back(i == 0 ? kGenericRefType
                                                 : COutputStyleDoc::FindRefTypeOfName(names[i]));
    }
    EndDialog(IDOK);
}

// ---- simple ----

namespace {
constexpr UINT kSimpleCitation = 7345, kSimpleBibliography = 7346;
constexpr UINT kAdvancedCitation = 7375, kAdvancedBibliography = 7376;
constexpr UINT kFieldCitation = 7373, kFieldBibliography = 7374;
} // namespace

COSCopySimpleDialog::COSCopySimpleDialog(const std::string &sourceType, CWnd *parent)
    : COSCopyBaseDialog(sourceType, kTplCopySimple, parent) {
    WatchParts({kSimpleCitation, kSimpleBibliography});
    // Leaves with a result that asks for the advanced dialog. The ticks and part choices are saved
    // first, but m_targetTypes is not filled, as only OnOK does that.
    MapNotify(7329, BN_CLICKED, [this] {
        UpdateData(TRUE);
        TakeParts({kSimpleCitation, kSimpleBibliography});
        EndDialog(kResultAdvanced);
    });
}

BOOL COSCopySimpleDialog::OnInitDialog() {
    // Must be read before the base call, which sets both flags to 0.
    int cite = m_request.m_copyCitations, bib = m_request.m_copyBibliography;
    COSCopyBaseDialog::OnInitDialog();
    ShowParts({kSimpleCitation, kSimpleBibliography}, cite, bib);
    return TRUE;
}

void COSCopySimpleDialog::OnOK() {
    TakeParts({kSimpleCitation, kSimpleBibliography});
    // A simple copy takes whole definitions, so each field slot is set as well.
    m_request.m_copyAllFields = 1;
    m_request.m_fields.fill(true);
    COSCopyBaseDialog::OnOK();
}

// ---- advanced ----

COSCopyAdvancedDialog::COSCopyAdvancedDialog(const std::string &sourceType, CWnd *parent)
    : COSCopyBaseDialog(sourceType, kTplCopyAdvanced, parent) {
    WatchParts({kAdvancedCitation, kAdvancedBibliography});
    MapNotify(7314, BN_CLICKED, [this] { CheckAll(7316, true); });
    MapNotify(7315, BN_CLICKED, [this] { CheckAll(7316, false); });
    MapNotify(7340, BN_CLICKED, [this] {
        UpdateData(TRUE);
        TakeParts({kAdvancedCitation, kAdvancedBibliography});
        EndDialog(kResultSimple);
    });
}

BOOL COSCopyAdvancedDialog::OnInitDialog() {
    int cite = m_request.m_copyCitations, bib = m_request.m_copyBibliography;
    COSCopyBaseDialog::OnInitDialog();
    if (CListBox *fields = List(this, 7316)) {
        // Rows are added in the order of kFieldCodes, which lets OnOK turn a row back into a field
        // code by index.
        for (int code : kFieldCodes)
            fields->AddString(CopyFieldName(code));
        for (int i = 0; i < fields->GetCount(); ++i)
            fields->SetSel(i, TRUE);
    }
    CheckDlgButton(7312, m_request.m_copyAllFields);
    ShowParts({kAdvancedCitation, kAdvancedBibliography}, cite, bib);
    return TRUE;
}

void COSCopyAdvancedDialog::OnOK() {
    TakeParts({kAdvancedCitation, kAdvancedBibliography});
    m_request.m_copyAllFields = IsDlgButtonChecked(7312);
    // Slots are indexed by field code, not by row: selecting only row 2 sets slot 24. The bound of
    // 11 is the length of kFieldCodes.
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
    // The mask keeps the slot index within 0 to 255, while m_field keeps the full value for the
    // label.
    m_request.m_fields[static_cast<size_t>(field & 0xFF)] = true;
    m_request.m_copyCitationFieldProps = m_request.m_copyBibliographyFieldProps = 1;
    WatchParts({kFieldCitation, kFieldBibliography});
}

BOOL COSCopyFieldDialog::OnInitDialog() {
    // The constructor set both flags to 1, so both boxes open ticked although the base call clears
    // the flags.
    int cite = m_request.m_copyCitationFieldProps, bib = m_request.m_copyBibliographyFieldProps;
    COSCopyBaseDialog::OnInitDialog();
    SetDlgItemText(7330, CopyFieldName(m_field));
    ShowParts({kFieldCitation, kFieldBibliography}, cite, bib);
    return TRUE;
}

void COSCopyFieldDialog::OnOK() {
    // The definition flags stay at the 0 set by the base OnInitDialog, so this request asks for
    // field properties alone.
    m_request.m_copyCitationFieldProps = IsDlgButtonChecked(kFieldCitation);
    m_request.m_copyBibliographyFieldProps = IsDlgButtonChecked(kFieldBibliography);
    COSCopyBaseDialog::OnOK();
}
