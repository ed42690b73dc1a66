// The Options sheet: its pages in order, the save question on Cancel, the result-count
// test before OK and Apply.
#include "COptionsPropSheet.h"

#include "OptionPages.h"
#include "ui_app.h"

// Builds the seven option pages, hands them to the sheet in tab order and destroys them with it.
// OK, Apply and the Yes answer on Cancel pass through CountIsAcceptable before the base class
// applies anything. The Apply button's state steers Cancel: disabled closes at once, and still
// enabled after an apply keeps the sheet open.
VL_IMPLEMENT_DYNAMIC(COptionsPropSheet, CPropertySheet)

namespace {
const char kDupScope[] = "Dup Check against own db only";
// The trailing space is part of the key, so code reading this setting must use exactly the same
// string.
const char kDupScopeTemp[] = "Temporary Dup Check against own db only ";
} // namespace

COptionsPropSheet::COptionsPropSheet(CWnd *parent, IShellServices *services)
    : CPropertySheet("Options", parent) {
    RegisterOptionPageTemplates();
    m_general = std::make_unique<CGeneralPage>();
    m_general->SetShellServices(services);
    m_retrieval = std::make_unique<CRetrievalPage>();
    m_capture = std::make_unique<CCapturePage>();
    m_refEdit = std::make_unique<CRefEditPage>();
    m_dupCheck = std::make_unique<CDupCheckPage>();
    m_fileAttach = std::make_unique<CFileAttachPage>();
    m_internet = std::make_unique<CInternetPage>();
    // A new sheet starts the temporary scope from the stored one, or from 0 when none is stored,
    // so a temporary value from an earlier sheet does not carry over.
    optset::SetInt("ReferenceEdit", kDupScopeTemp, optset::GetInt("ReferenceEdit", kDupScope, 0));
    // The sheet gets plain pointers; the unique_ptr members keep ownership, so the pages must
    // outlive the sheet's window.
    for (CPropertyPage *p : std::initializer_list<CPropertyPage *>{
             m_general.get(), m_retrieval.get(), m_capture.get(), m_refEdit.get(), m_dupCheck.get(),
             m_fileAttach.get(), m_internet.get()})
        AddPage(p);
}

COptionsPropSheet::~COptionsPropSheet() {
    // The window goes first, while the pages it shows still exist.
    if (IsWindow())
        DestroyWindow();
    // Pages go in the reverse order of their construction.
    m_internet.reset();
    m_fileAttach.reset();
    m_dupCheck.reset();
    m_refEdit.reset();
    m_capture.reset();
    m_retrieval.reset();
    m_general.reset();
}

std::intptr_t COptionsPropSheet::DoModalWithPage(const CRuntimeClass *pageClass) {
    // The first match wins. Without a match the active page is left alone and the sheet opens all
    // the same.
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->IsKindOf(pageClass)) {
            SetActivePage(i);
            break;
        }
    return DoModal();
}

bool COptionsPropSheet::CountIsAcceptable() {
    // The test applies only while the Internet page is in front and has a window; otherwise the
    // count passes.
    if (GetActivePage() != m_internet.get() || !m_internet->IsWindow())
        return true;
    CInternetPage &page = *m_internet;
    const std::string count = page.GetDlgItemText(IDC_NET_COUNT);
    if (page.IsDlgButtonChecked(IDC_NET_AUTO)) {
        if (count.empty() || count == "0") {
            UiMessageBox("Please enter a positive integer", MB_OK);
            page.GotoDlgCtrl(page.GetDlgItem(IDC_NET_COUNT));
            return false;
        }
        const long long n = ParseCountText(count);
        // 1000000 passes and 1000001 does not. The field is then reset to "0", which the test
        // above refuses, so pressing OK again cannot slip through.
        if (n < 0 || n > 1000000) {
            UiMessageBox("Please enter an integer from 1 and 1000000.", MB_OK);
            page.SetDlgItemText(IDC_NET_COUNT, "0");
            page.GotoDlgCtrl(page.GetDlgItem(IDC_NET_COUNT));
            return false;
        }
    } else if (count.empty()) {
        // With the box unchecked an empty count is no error; it becomes "0" so that the field
        // holds a number.
        page.SetDlgItemText(IDC_NET_COUNT, "0");
    }
    return true;
}

void COptionsPropSheet::OnSheetOK() {
    if (CountIsAcceptable())
        CPropertySheet::OnSheetOK();
}

void COptionsPropSheet::OnSheetApply() {
    if (CountIsAcceptable())
        CPropertySheet::OnSheetApply();
}

void COptionsPropSheet::OnSheetCancel() {
    if (!IsApplyEnabled()) {
        CPropertySheet::OnSheetCancel();
        return;
    }
    switch (UiMessageBox("Do you want to save your changes?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Every modified page applies, then the sheet closes.
        if (!CountIsAcceptable())
            return;
        CPropertySheet::OnSheetApply();
        if (!IsApplyEnabled())
            CPropertySheet::OnSheetCancel();
        return;
    case IDNO:
        CPropertySheet::OnSheetCancel();
        return;
    default:
        return; // Cancel: the sheet stays open
    }
}
