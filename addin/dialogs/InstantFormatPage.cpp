#include "InstantFormatPage.h"

#include "CommandRoutines.h"
#include "DialogControls.h"
#include "DialogTemplates.h"
#include "HostAccess.h"
#include "PreferenceKeys.h"
#include "ProductIdentity.h"
#include "ScanIntervalControls.h"

#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"

#include <exception>

namespace penroost {

namespace {

const char kOnText[] =
    "Instant Formatting automatically updates your reference list as new citations are added "
    "to a document.\n\nInstant formatting is currently on.";
const char kOffText[] =
    "Instant Formatting automatically updates your reference list as new citations are added "
    "to a document.\n\nInstant formatting is currently off.";

// Older word processors scan on a timer of the add-in's own, which the interval sets.
bool HostShowsInterval() {
    try {
        return !IsWordVersion10OrLater();
    } catch (const std::exception &) {
        return false; // no host to ask: a current one
    }
}

} // namespace

void CInstantFormatPage::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = PageTemplate(kTemplateId, "Instant Formatting", 260, 120);
        tpl.Add(UiControlKind::Static, kIconId, "", 7, 7, 21, 20)
            .Add(UiControlKind::Static, kStatusId, kOnText, 36, 7, 217, 50)
            .Add(UiControlKind::Static, kOffTextId, kOffText, 36, 7, 217, 50)
            .Add(UiControlKind::PushButton, kToggleId, "&Turn On\n&Turn Off", 36, 64, 70, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kSettingsId, "&Settings...", 112, 64, 70, 14, WS_TABSTOP);
        return tpl;
    });
}

CInstantFormatPage::CInstantFormatPage() : CPropertyPage(kTemplateId) {
    RegisterTemplate();
    MapCommand(kToggleId, [this] { OnToggle(); });
    MapCommand(kSettingsId, [this] { OnSettings(); });
}

BOOL CInstantFormatPage::OnInitDialog() {
    m_onText = GetDlgItemText(kStatusId);
    m_offText = GetDlgItemText(kOffTextId);
    if (CWnd *hidden = GetDlgItem(kOffTextId))
        hidden->ShowWindow(SW_HIDE);
    const std::string captions = GetDlgItemText(kToggleId);
    const size_t newline = captions.find('\n');
    m_turnOn = captions.substr(0, newline);
    m_turnOff = newline == std::string::npos ? m_turnOn : captions.substr(newline + 1);
    if (IsWebEditionActive())
        if (CWnd *settings = GetDlgItem(kSettingsId))
            settings->ShowWindow(SW_HIDE);
    Refresh();
    return CPropertyPage::OnInitDialog();
}

void CInstantFormatPage::Refresh() {
    SetDlgItemText(kStatusId, m_enabled ? m_onText : m_offText);
    SetDlgItemText(kToggleId, m_enabled ? m_turnOff : m_turnOn);
    if (CWnd *settings = GetDlgItem(kSettingsId))
        settings->EnableWindow(m_enabled != 0);
}

void CInstantFormatPage::OnToggle() {
    m_enabled = !m_enabled;
    Refresh();
}

void CInstantFormatPage::OnSettings() {
    const bool withInterval = m_showInterval >= 0 ? m_showInterval != 0 : HostShowsInterval();
    CInstantFormatPrefsDlg dlg(withInterval, this);
    dlg.m_scanUnformatted = m_scanUnformatted;
    dlg.m_scanChanges = m_scanChanges;
    dlg.m_scanInterval = m_scanInterval;
    if (dlg.DoModal() != IDOK)
        return;
    m_scanUnformatted = dlg.m_scanUnformatted;
    m_scanChanges = dlg.m_scanChanges;
    m_scanInterval = dlg.m_scanInterval;
}

void CInstantFormatPrefsDlg::RegisterTemplates() {
    for (const bool withInterval : {true, false}) {
        const UINT id = withInterval ? kTemplateWithInterval : kTemplateWithoutInterval;
        RegisterTemplateOnce(id, [&] {
            UiDlgTemplate tpl = DialogTemplate(id, "%ls Instant Formatting Settings", 280, 62);
            tpl.Add(UiControlKind::CheckBox, kScanUnformattedId,
                    withInterval ? "&Scan for temporary citations every:" : "&Scan for temporary citations",
                    7, 9, 130, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
            if (withInterval)
                tpl.Add(UiControlKind::Edit, kIntervalId, "", 138, 7, 28, 13, ES_NUMBER | WS_TABSTOP)
                    .Add(UiControlKind::Spin, kSpinId, "", 166, 7, 10, 13)
                    .Add(UiControlKind::Static, kSecondsId, "s&econds", 178, 9, 30, 8);
            tpl.Add(UiControlKind::CheckBox, kScanChangesId, "&Check for citation changes", 7, 27, 130, 10,
                    BS_AUTOCHECKBOX | WS_TABSTOP);
            AddOkCancelHelp(tpl, kHelpId, ButtonLine::Row, 106, 43);
            return tpl;
        });
    }
}

CInstantFormatPrefsDlg::CInstantFormatPrefsDlg(bool withInterval, CWnd *parent)
    : CDialog(withInterval ? kTemplateWithInterval : kTemplateWithoutInterval, parent),
      m_withInterval(withInterval) {
    RegisterTemplates();
    MapCommand(kScanUnformattedId, [this] { EnableInterval(); });
}

BOOL CInstantFormatPrefsDlg::OnInitDialog() {
    ApplyProductNameToWindowText(*this);
    const BOOL result = CDialog::OnInitDialog();
    SetUpIntervalSpin(*this, kSpinId, kIntervalId);
    EnableInterval();
    return result;
}

void CInstantFormatPrefsDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kScanUnformattedId, m_scanUnformatted);
    DDX_Check(pDX, kScanChangesId, m_scanChanges);
    // Without the field the interval passes through unchanged.
    if (m_withInterval) {
        ExchangeInterval(pDX, kIntervalId, m_scanInterval);
    }
}

void CInstantFormatPrefsDlg::EnableInterval() {
    EnableDlgItems(*this, {kIntervalId, kSpinId}, IsDlgItemChecked(*this, kScanUnformattedId));
}

void CInstantFormatPage::SetSpec(const WT::InstantFormatSpec &spec) {
    m_enabled = spec.Enabled;
    m_scanUnformatted = spec.ScanUnformatted;
    m_scanChanges = spec.ScanChanges;
}

void CInstantFormatPage::GetSpec(WT::InstantFormatSpec &spec) const {
    spec.Enabled = m_enabled;
    spec.ScanUnformatted = m_scanUnformatted;
    spec.ScanChanges = m_scanChanges;
}

} // namespace penroost
