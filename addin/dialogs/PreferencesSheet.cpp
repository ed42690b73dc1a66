/*
 * Builds the preference sheet in code: each page registers its dialog template under a numeric id,
 * and the base class is given that id. Values travel through the pages' public members, which
 * DoDataExchange moves to the controls on loading and back on saving, so the members must be
 * filled before the sheet runs. A PreferencesContext decides which pages join the sheet and which
 * variant of the general page is used. Controls that depend on others are enabled once after
 * loading and again when the deciding check box or combo box changes.
 */
#include "PreferencesSheet.h"

#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "DialogControls.h"
#include "DialogExchange.h"
#include "DialogTemplates.h"
#include "HostAccess.h"
#include "PreferenceKeys.h"
#include "ProductIdentity.h"
#include "ScanIntervalControls.h"
#include "SheetButtons.h"
#include "VlCodePage.h"

#include "ui_commonctrls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

#include <algorithm>
#include <exception>

namespace penroost {

namespace {

// An automatic check box toggles itself before its click is reported, so a mapped handler such as
// EnableControls already reads the new state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

// Each product family the sheet serves: its name in the application list and its general
// page before and from the word processor's version 10. Any other family is this product's.
struct FamilyRow {
    const char *name;
    UINT olderTemplate, newerTemplate;
};
// The row position is the family code (0, 1, 2) that Family indexes with, so the order of the rows
// must not change.
constexpr FamilyRow kFamilies[] = {
    {"Quiverly", CGeneralPrefsPage::kSiblingOld, CGeneralPrefsPage::kSiblingNew},
    {"Quiverly Web", CGeneralPrefsPage::kWebOld, CGeneralPrefsPage::kWebNew},
    {"Vellicor", CGeneralPrefsPage::kThisProduct, CGeneralPrefsPage::kThisProduct},
};

// Codes other than 0 and 1 are turned into 2 before indexing, so a stray -1 or 7 still lands
// inside the table.
const FamilyRow &Family(int family) {
    return kFamilies[family == 0 || family == 1 ? family : 2];
}

} // namespace

// ---- General ------------------------------------------------------------------------------

UINT CGeneralPrefsPage::TemplateFor(int family, bool word10OrLater) {
    return word10OrLater ? Family(family).newerTemplate : Family(family).olderTemplate;
}

// All five variants carry the same control ids, even for controls a variant doesn't show.
// OnInitDialog and DoDataExchange can therefore address any of them by id, and hiding is left to
// run time.
void CGeneralPrefsPage::RegisterTemplates() {
    for (const UINT id : {kSiblingOld, kSiblingNew, kWebOld, kWebNew, kThisProduct}) {
        // The builder captures id by reference, so it must run before this pass of the loop ends.
        RegisterTemplateOnce(id, [&] {
            const std::string product = id == kThisProduct ? "Vellicor" : "Quiverly";
            // This only changes the wording of the scan check box. The interval field, its spin
            // and the "seconds" label are added to every variant.
            const bool withInterval = id == kSiblingOld;
            UiDlgTemplate tpl = PageTemplate(id, "General", 260, 170);
            tpl.Add(UiControlKind::Static, kIconId, "", 7, 7, 21, 20)
                .Add(UiControlKind::Static, kProductNameId, product + " Penroost", 36, 12, 200, 10)
                .Add(UiControlKind::CheckBox, kAutoStartId, "&Open " + product + " when starting Writer", 7,
                     36, 240, 10, kCheck)
                .Add(UiControlKind::CheckBox, kShutDownId, "&Close " + product + " when leaving Writer", 7,
                     52, 240, 10, kCheck)
                .Add(UiControlKind::CheckBox, kBringToFrontId,
                     "&Return to document after inserting citations", 7, 68, 240, 10, kCheck)
                .Add(UiControlKind::CheckBox, kEnableInstantId,
                     "&Enable Instant Formatting on new Word documents", 7, 90, 240, 10, kCheck)
                .Add(UiControlKind::CheckBox, kScanUnformattedId,
                     withInterval ? "&Scan for temporary citations every:" : "&Scan for temporary citations",
                     19, 106, 140, 10, kCheck)
                .Add(UiControlKind::Edit, kIntervalId, "", 160, 104, 28, 13, ES_NUMBER | WS_TABSTOP)
                .Add(UiControlKind::Spin, kSpinId, "", 188, 104, 10, 13)
                .Add(UiControlKind::Static, kSecondsId, "s&econds", 200, 106, 40, 8)
                .Add(UiControlKind::CheckBox, kScanChangesId, "&Check for citation changes", 19, 122, 200, 10,
                     kCheck);
            return tpl;
        });
    }
}

CGeneralPrefsPage::CGeneralPrefsPage(int family, bool word10OrLater)
    : CPropertyPage(TemplateFor(family, word10OrLater)), m_family(family) {
    RegisterTemplates();
    MapCommand(kEnableInstantId, [this] { EnableControls(); });
    MapCommand(kScanUnformattedId, [this] { EnableControls(); });
}

// The order matters: unused controls are hidden first, the base call then loads the members into
// the controls, and only after that can EnableControls read meaningful check marks.
BOOL CGeneralPrefsPage::OnInitDialog() {
    const UINT id = GetTemplateId();
    std::vector<UINT> hidden;
    if (id != kSiblingOld)
        hidden = {kIntervalId, kSpinId, kSecondsId};
    // This assignment replaces the list above instead of adding to it, which is why the three
    // interval ids are repeated. Of the check boxes, the web variants keep only the instant
    // formatting one.
    if (id == kWebOld || id == kWebNew)
        hidden = {kAutoStartId,   kShutDownId, kBringToFrontId, kScanUnformattedId,
                  kScanChangesId, kIntervalId, kSpinId,         kSecondsId};
    HideDlgItems(*this, hidden);
    const BOOL result = CPropertyPage::OnInitDialog();
    SetUpIntervalSpin(*this, kSpinId, kIntervalId);
    EnableControls();
    return result;
}

void CGeneralPrefsPage::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Hidden check boxes are exchanged as well. They hold what was loaded into them, so their
    // members come back unchanged on saving.
    DDX_Check(pDX, kAutoStartId, m_autoStart);
    DDX_Check(pDX, kShutDownId, m_shutDown);
    DDX_Check(pDX, kBringToFrontId, m_bringToFront);
    DDX_Check(pDX, kEnableInstantId, m_enableInstant);
    DDX_Check(pDX, kScanUnformattedId, m_scanUnformatted);
    DDX_Check(pDX, kScanChangesId, m_scanChanges);
    // A hidden interval field passes the interval through: it may not hold a value to check.
    if (GetTemplateId() == kSiblingOld) {
        ExchangeInterval(pDX, kIntervalId, m_scanInterval);
    }
}

// Scanning depends on instant formatting, and the interval depends on both. With instant
// formatting on and scanning off, both scan boxes can be used but the interval field and spin are
// greyed. Disabling a box leaves its check mark, so the setting isn't lost.
void CGeneralPrefsPage::EnableControls() {
    const bool instant = IsDlgItemChecked(*this, kEnableInstantId);
    const bool scan = IsDlgItemChecked(*this, kScanUnformattedId);
    EnableDlgItems(*this, {kScanUnformattedId, kScanChangesId, kSecondsId}, instant);
    EnableDlgItems(*this, {kIntervalId, kSpinId}, instant && scan);
}

// ---- Figures and Tables -------------------------------------------------------------------

void CFigurePrefsPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Figures and Tables", 260, 150);
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, "For in-text placement of figures and tables", 7, 7, 246, 84)
            .Add(UiControlKind::RadioButton, kAfterParagraphId,
                 "For default placement, position all figures and tables directly after the paragraph in "
                 "which each "
                 "is first referenced",
                 14, 20, 232, 26, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, kKeepPositionId,
                 "For custom placement, keep figures and tables in their current position when re-generating "
                 "the "
                 "figure list",
                 14, 52, 232, 26, BS_AUTORADIOBUTTON)
            .Add(UiControlKind::Static, 0xFFFF,
                 "Additional figure and table settings are available in the Style Manager in Quiverly.", 7,
                 100, 246, 20);
        return tpl;
    });
}

CFigurePrefsPage::CFigurePrefsPage() : CPropertyPage(kTemplateId) {
    RegisterTemplate();
}

void CFigurePrefsPage::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // A value of -1 leaves both buttons clear, and it's also what comes back if the user picks
    // neither.
    DDX_Radio(pDX, kAfterParagraphId, m_placement);
}

// ---- Application --------------------------------------------------------------------------

void CApplicationPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Application", 260, 170);
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Select the Penroost application", 7, 7, 246, 156)
            .Add(UiControlKind::Static, 0xFFFF, "A&pplication:", 14, 22, 60, 8)
            .Add(UiControlKind::ComboBox, kFamilyId, "", 78, 20, 120, 60,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Enter &Your Quiverly Web Subscription Details:", 14, 44, 230,
                 8)
            .Add(UiControlKind::Edit, kServerId, "", 14, 56, 232, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "E-mail &Address:", 14, 78, 60, 8)
            .Add(UiControlKind::Edit, kEmailId, "", 78, 76, 168, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "&Password:", 14, 96, 60, 8)
            .Add(UiControlKind::Edit, kPasswordId, "", 78, 94, 168, 13,
                 ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kRememberId, " &Remember my address and password", 78, 114, 168, 10,
                 kCheck);
        return tpl;
    });
}

CApplicationPage::CApplicationPage(std::vector<int> loadedFamilies)
    : CPropertyPage(kTemplateId), m_loaded(std::move(loadedFamilies)) {
    RegisterTemplate();
    MapNotify(kFamilyId, CBN_SELCHANGE, [this] { EnableWebControls(); });
}

// The combo box is filled before the base call because loading then selects the entry for
// m_family. With an empty list, no entry could be selected.
BOOL CApplicationPage::OnInitDialog() {
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kFamilyId))) {
        combo->ResetContent();
        // Walking the known codes instead of m_loaded drops duplicates and unknown families. The
        // box sorts its entries, so the family code is attached as item data at the position
        // AddString returns.
        for (const int family : {0, 1, 2})
            if (std::find(m_loaded.begin(), m_loaded.end(), family) != m_loaded.end())
                combo->SetItemData(combo->AddString(Family(family).name),
                                   static_cast<std::uintptr_t>(family));
    }
    const BOOL result = CPropertyPage::OnInitDialog();
    EnableWebControls();
    return result;
}

// The position in the list isn't the family code. With families 0 and 2 loaded, "Vellicor" sits at
// position 1 but carries 2, so both directions go through the item data.
void CApplicationPage::DoDataExchange(CDataExchange *pDX) {
    CPropertyPage::DoDataExchange(pDX);
    if (auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kFamilyId))) {
        if (pDX->m_bSaveAndValidate) {
            // Without a selection m_family keeps its earlier value.
            if (combo->GetCurSel() >= 0)
                m_family = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
        } else {
            // The first entry is the fallback when m_family isn't among the loaded families; an
            // empty box gets -1, no selection.
            int pick = combo->GetCount() > 0 ? 0 : -1;
            for (int i = 0; i < combo->GetCount(); ++i)
                if (static_cast<int>(combo->GetItemData(i)) == m_family) {
                    pick = i;
                    break;
                }
            combo->SetCurSel(pick);
        }
    }
    // The account fields are exchanged whatever family is selected, so choosing another family and
    // pressing OK doesn't empty them.
    DDX_Text16(pDX, kServerId, m_server, kMaxAddress);
    DDX_Text16(pDX, kEmailId, m_email, kMaxAddress);
    DDX_Text16(pDX, kPasswordId, m_password, kMaxPassword);
    DDX_Check(pDX, kRememberId, m_remember);
}

// The selection on screen decides, since m_family isn't updated until the page is saved; m_family
// serves only when there is no combo box or no selection.
void CApplicationPage::EnableWebControls() {
    auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kFamilyId));
    const bool web =
        combo && combo->GetCurSel() >= 0 ? combo->GetItemData(combo->GetCurSel()) == 1 : m_family == 1;
    bool after = false;
    // Children before the combo box, such as its label, are left alone, and so is the box itself,
    // so the user can always switch back.
    for (CWnd *child : GetChildren()) {
        if (child == combo) {
            after = true;
            continue;
        }
        if (after)
            child->EnableWindow(web);
    }
}

// ---- The sheet ----------------------------------------------------------------------------

PreferencesContext PreferencesContext::Current() {
    PreferencesContext c;
    c.family = NormalizedProduct(GetActiveApplication());
    try {
        c.word10OrLater = IsWordVersion10OrLater();
    } catch (const std::exception &) {
        c.word10OrLater = true; // no host to ask: a current one
    }
    // A single loaded family means that a sheet built from this context has no Application page.
    c.loaded = {c.family};
    return c;
}

// Pages left out still exist as members, and the Has... methods tell the caller which ones were
// shown. The order of the AddPage calls fixes what initialPage means: the keyboard page is number
// 2 for family 2 but number 1 for families 0 and 1.
CPreferencesDlg::CPreferencesDlg(const PreferencesContext &context, CWnd *parent, UINT initialPage)
    : CPropertySheet(Utf8(FormatWithProductName(u"%ls Penroost Preferences")), parent, initialPage),
      m_general(context.family, context.word10OrLater), m_application(context.loaded) {
    m_hasTempCites = context.family == 2;
    m_hasFigures = context.family == 0;
    m_hasApplication = context.loaded.size() > 1;
    // Set even when the Application page is left out, so that m_family still names the active
    // family.
    m_application.m_family = context.family;
    AddPage(&m_general);
    if (m_hasTempCites)
        AddPage(&m_tempCites);
    AddPage(&m_keyboard);
    if (m_hasFigures)
        AddPage(&m_figures);
    if (m_hasApplication)
        AddPage(&m_application);
}

// The buttons belong to the sheet's window, so Apply can be removed only after the base has set
// the sheet up.
BOOL CPreferencesDlg::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    RemoveApplyButton(*this);
    return result;
}

} // namespace penroost
