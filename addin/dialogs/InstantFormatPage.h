// The "Instant Formatting" page of the format-bibliography sheets: whether instant
// formatting is on for the document, a button that switches it, and a settings dialog
// for the scanning switches and the scan interval. The sheet's runner fills the members
// and reads them back (the switch also when the sheet is cancelled).
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "ui_dialog.h"
#include "ui_propsheet.h"

#include <string>

namespace penroost {

class CInstantFormatPage : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5001,
        kIconId = 1000,
        kStatusId = 5117,
        kOffTextId = 5118,
        kToggleId = 5072,
        kSettingsId = 5073,
    };

    CInstantFormatPage();
    static void RegisterTemplate();

    BOOL OnInitDialog() override;

    int m_enabled = 0;
    int m_scanUnformatted = 0;
    int m_scanChanges = 0;
    int m_scanInterval = 0; // seconds

    // The switches to and from the document's instant-formatting settings.
    void SetSpec(const WT::InstantFormatSpec &spec);
    void GetSpec(WT::InstantFormatSpec &spec) const;

    // Whether the settings dialog shows the interval field (older word processors only).
    // By default asked of the host; tests set it.
    int m_showInterval = -1;

private:
    void Refresh();
    void OnToggle();
    void OnSettings();

    std::string m_onText, m_offText, m_turnOn, m_turnOff;
};

class CInstantFormatPrefsDlg : public CDialog {
public:
    enum : UINT {
        kTemplateWithInterval = 5005,
        kTemplateWithoutInterval = 5033,
        kScanUnformattedId = 5053,
        kIntervalId = 5085,
        kSpinId = 5087,
        kSecondsId = 5088,
        kScanChangesId = 5054,
        kHelpId = 9,
    };

    explicit CInstantFormatPrefsDlg(bool withInterval, CWnd *parent = nullptr);
    static void RegisterTemplates();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    int m_scanUnformatted = 0;
    int m_scanChanges = 0;
    int m_scanInterval = 0;

private:
    void EnableInterval();
    bool m_withInterval;
};

} // namespace penroost
