// In-Text Citation Settings: two pages over copies of the style's citation layouts.
#include "CitationSettings.h"

#include "EditorIds.h"
#include "EditorLists.h"
#include "ui_app.h"
#include "ui_listctrls.h"

using namespace osed;

// Runs a two-page sheet that edits the in-text citation settings of one style document. Each page
// copies the document's records when it is constructed, DoDataExchange moves values between that
// copy and the controls, and OnApply hands the copy to the document through WriteToDocument. Both
// pages hold a copy of the same OSCitationLayoutEx record, so each writes back just the members it
// edits. Control handlers report edits through Changed, and OnOK uses its flag to decide whether
// the document counts as modified.
VL_IMPLEMENT_DYNAMIC(CITSettingsPages, CPropertyPage)
VL_IMPLEMENT_DYNAMIC(CCitationSettingsPage, CITSettingsPages)
VL_IMPLEMENT_DYNAMIC(CAmbiguousCitationsPage, CITSettingsPages)
VL_IMPLEMENT_DYNAMIC(CITSettingsPropSheet, CPropertySheet)

namespace {
// The position in the list is the stored value: DDX_CBIndex exchanges the selected index with
// m_citationOrder, so "Author/Title" is 3. Reordering the entries would change the meaning of
// values a style already holds.
const char *const kOrders[] = {"Citation order",    "Author/Date",      "Author/Date/Title", "Author/Title",
                               "Author/Title/Date", "Date (ascending)", "Date (descending)"};
// Stored by index in m_nameFormat, so "Full Name" is 0 and "AB" is 4.
const char *const kNameFormats[] = {"Full Name", "A. B.", "A.B.", "A B", "AB"};
const char *const kLetterFormats[] = {"2000a, b", "2000a, 2000b"};
} // namespace

// Records an edit twice: SetModified tells the sheet there is something to apply, while m_changed
// is kept for OnOK.
void CITSettingsPages::Changed() {
    SetModified(TRUE);
    m_changed = 1;
}

// Writes the page's copy as it stands. No UpdateData is called here, so the control values must
// already have been exchanged into the copy.
BOOL CITSettingsPages::OnApply() {
    WriteToDocument();
    OnOK();
    return TRUE;
}

void CITSettingsPages::OnOK() {
    // WriteToDocument runs even for an untouched page, so this test is what keeps a plain OK from
    // marking the document as modified.
    if (m_changed)
        m_doc.SetModifiedFlag(TRUE);
    CPropertyPage::OnOK();
}

// ---- Citation Settings ----

CCitationSettingsPage::CCitationSettingsPage(COutputStyleDoc &doc)
    : CITSettingsPages(kTplCitationSettings, doc), m_layout(doc.m_citationLayout),
      m_layoutEx(doc.m_citationLayoutEx) {
    for (UINT id : {7006u, 7007u, 7008u, 7009u, 7382u})
        MapNotify(id, EN_CHANGE, [this] { Changed(); });
    MapNotify(7026, BN_CLICKED, [this] { Changed(); });
    MapNotify(7027, BN_CLICKED, [this] { Changed(); });
    MapNotify(7292, CBN_SELCHANGE, [this] { Changed(); });
    // The separator edit 7382 follows this box at once. The state is read from the control because
    // m_layoutEx holds the old value until the next exchange.
    MapNotify(7345, BN_CLICKED, [this] {
        if (CWnd *w = GetDlgItem(7382))
            w->EnableWindow(IsDlgButtonChecked(7345));
        Changed();
    });
}

BOOL CCitationSettingsPage::OnInitDialog() {
    // The combo needs its items and the edits their subclass before the base OnInitDialog, whose
    // data exchange selects an index and loads the styled texts.
    FillCombo(this, 7292, kOrders);
    const UINT ids[5] = {7006, 7007, 7008, 7009, 7382};
    for (int i = 0; i < 5; ++i) {
        m_edits[i].SubclassDlgItem(ids[i], this);
        m_edits[i].Init(CStyleEdit::kEditorCheckFlags, 0);
    }
    CITSettingsPages::OnInitDialog();
    if (CWnd *w = GetDlgItem(7382))
        w->EnableWindow(IsDlgButtonChecked(7345));
    // Loading the edits can raise EN_CHANGE and so call Changed. Clearing both marks last lets the
    // page open as unmodified.
    m_changed = 0;
    SetModified(FALSE);
    return TRUE;
}

BOOL CCitationSettingsPage::OnSetActive() {
    if (CWnd *w = GetDlgItem(7382))
        w->ShowWindow(SW_HIDE);
    return CITSettingsPages::OnSetActive();
}

void CCitationSettingsPage::DoDataExchange(CDataExchange *pDX) {
    DDX_CBIndex(pDX, 7292, m_layout.m_citationOrder);
    DDX_StyledText(pDX, 7006, m_layout.m_leftDelimiter);
    DDX_StyledText(pDX, 7007, m_layout.m_rightDelimiter);
    DDX_StyledText(pDX, 7008, m_layout.m_citationSeparator);
    DDX_Check(pDX, 7026, m_layout.m_numberRanges);
    DDX_StyledText(pDX, 7009, m_layout.m_rangeSeparator);
    DDX_Check(pDX, 7027, m_layout.m_citedPagesOnly);
    DDX_Check(pDX, 7345, m_layoutEx.m_groupedCitations);
    DDX_StyledText(pDX, 7382, m_layoutEx.m_groupedSeparator);
}

void CCitationSettingsPage::WriteToDocument() {
    // This page edits the whole of m_citationLayout, so it can be assigned in one go. Assigning
    // m_citationLayoutEx the same way would put back old values of the ambiguity members that the
    // other page may just have written.
    m_doc.m_citationLayout = m_layout;
    m_doc.m_citationLayoutEx.m_groupedCitations = m_layoutEx.m_groupedCitations;
    m_doc.m_citationLayoutEx.m_groupedSeparator = m_layoutEx.m_groupedSeparator;
}

// ---- Ambiguous Citations ----

CAmbiguousCitationsPage::CAmbiguousCitationsPage(COutputStyleDoc &doc)
    : CITSettingsPages(kTplAmbiguous, doc), m_layoutEx(doc.m_citationLayoutEx) {
    MapNotify(7345, BN_CLICKED, [this] {
        UpdateEnabling();
        Changed();
    });
    MapNotify(7386, BN_CLICKED, [this] {
        UpdateEnabling();
        Changed();
    });
    MapNotify(7384, BN_CLICKED, [this] { Changed(); });
    MapNotify(7385, BN_CLICKED, [this] { Changed(); });
    MapNotify(7383, CBN_SELCHANGE, [this] { Changed(); });
    MapNotify(7387, CBN_SELCHANGE, [this] { Changed(); });
}

BOOL CAmbiguousCitationsPage::OnInitDialog() {
    FillCombo(this, 7383, kNameFormats);
    FillCombo(this, 7387, kLetterFormats);
    CITSettingsPages::OnInitDialog();
    // Author-date citations are told apart by a letter after the year: the page's copy
    // says so, and the document takes it only when the sheet is confirmed.
    if (!m_doc.m_numericCitation) {
        m_layoutEx.m_addLetter = 1;
        m_layoutEx.m_letterFormat = 1;
    }
    UpdateEnabling();
    return TRUE;
}

// Lets the name format combo follow box 7345 and the letter format combo follow box 7386. It reads
// the controls, so it has to run after their check marks are set.
void CAmbiguousCitationsPage::UpdateEnabling() {
    if (CWnd *w = GetDlgItem(7383))
        w->EnableWindow(IsDlgButtonChecked(7345));
    if (CWnd *w = GetDlgItem(7387))
        w->EnableWindow(IsDlgButtonChecked(7386));
}

void CAmbiguousCitationsPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, 7345, m_layoutEx.m_authorNames);
    DDX_CBIndex(pDX, 7383, m_layoutEx.m_nameFormat);
    DDX_Check(pDX, 7384, m_layoutEx.m_moreAuthors);
    DDX_Check(pDX, 7385, m_layoutEx.m_addTitle);
    DDX_Check(pDX, 7386, m_layoutEx.m_addLetter);
    DDX_CBIndex(pDX, 7387, m_layoutEx.m_letterFormat);
}

void CAmbiguousCitationsPage::WriteToDocument() {
    // Member by member for the same reason as on the first page: the grouped-citation members are
    // left as the document has them.
    OSCitationLayoutEx &ex = m_doc.m_citationLayoutEx;
    ex.m_authorNames = m_layoutEx.m_authorNames;
    ex.m_nameFormat = m_layoutEx.m_nameFormat;
    ex.m_moreAuthors = m_layoutEx.m_moreAuthors;
    ex.m_addTitle = m_layoutEx.m_addTitle;
    ex.m_addLetter = m_layoutEx.m_addLetter;
    ex.m_letterFormat = m_layoutEx.m_letterFormat;
}

// ---- the sheet ----

CITSettingsPropSheet::CITSettingsPropSheet(COutputStyleDoc &doc, CWnd *owner)
    : CPropertySheet(7014, owner), m_citation(doc), m_ambiguous(doc) {
    RegisterStyleEditorResources();
    // The pages are members of the sheet and live as long as it does. The order of the calls is
    // the order of the tabs.
    AddPage(&m_citation);
    AddPage(&m_ambiguous);
}

// Closing from the system menu with changes pending asks first. Cancel returns with the sheet
// still open; Yes and No both close it.
void CITSettingsPropSheet::OnSysCommand(UINT id, LPARAM lParam) {
    if (id == SC_CLOSE && IsApplyEnabled()) {
        int answer = UiMessageBox(kStrSaveChanges, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // Yes applies and then falls through to the Cancel button, which by then only closes the
        // sheet. No goes straight to Cancel, so the page copies are dropped unwritten.
        if (answer == IDYES)
            PressButton(PSBTN_APPLYNOW);
        PressButton(PSBTN_CANCEL);
        return;
    }
    CPropertySheet::OnSysCommand(id, lParam);
}
