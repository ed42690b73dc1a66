// The add-in's preference sheet: what happens when the word processor starts and ends,
// instant formatting defaults, the temporary-citation syntax (this product), keyboard
// shortcuts, figure placement (the sibling desktop product) and, when more than one
// product family is loaded in the word processor, which family serves the add-in with the
// web edition's account. The preferences command fills the pages' members, runs the sheet
// and writes the members back after OK; the pages only show and validate.
//
// Thread: user-interface thread.
#pragma once

#include "KeyboardPage.h"
#include "TempCitesPage.h"

#include "ui_propsheet.h"

#include <string>
#include <vector>

namespace penroost {

class CGeneralPrefsPage : public CPropertyPage {
public:
    enum : UINT {
        kSiblingOld = 5007,
        kSiblingNew = 5034,
        kWebOld = 5030,
        kWebNew = 5035,
        kThisProduct = 5258,
        kIconId = 1000,
        kProductNameId = 1001,
        kAutoStartId = 5076,
        kShutDownId = 5077,
        kBringToFrontId = 5024,
        kEnableInstantId = 5072,
        kScanUnformattedId = 5053,
        kScanChangesId = 5054,
        kIntervalId = 5085,
        kSpinId = 5087,
        kSecondsId = 5089,
    };
    // The template for a family (0, 1, 2) and word-processor generation.
    static UINT TemplateFor(int family, bool word10OrLater);
    CGeneralPrefsPage(int family, bool word10OrLater);
    static void RegisterTemplates();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    int m_autoStart = 0, m_shutDown = 0, m_bringToFront = 0, m_enableInstant = 0;
    int m_scanUnformatted = 0, m_scanChanges = 0, m_scanInterval = 5;

private:
    void EnableControls();
    int m_family;
};

class CFigurePrefsPage : public CPropertyPage {
public:
    enum : UINT { kTemplateId = 5029, kAfterParagraphId = 5106, kKeepPositionId = 5107 };
    CFigurePrefsPage();
    static void RegisterTemplate();
    void DoDataExchange(CDataExchange *pDX) override;

    int m_placement = -1; // 0 after the first referencing paragraph, 1 keep; -1 none
};

class CApplicationPage : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5015,
        kFamilyId = 5120,
        kServerId = 3007,
        kEmailId = 3008,
        kPasswordId = 3009,
        kRememberId = 3050,
    };
    static constexpr int kMaxAddress = 255, kMaxPassword = 31;

    explicit CApplicationPage(std::vector<int> loadedFamilies);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    int m_family = 0;
    std::u16string m_server, m_email, m_password;
    int m_remember = 0;

private:
    void EnableWebControls();
    std::vector<int> m_loaded;
};

// What decides the sheet's pages.
struct PreferencesContext {
    int family = 2;             // the active family
    bool word10OrLater = true;  // the word processor's generation
    std::vector<int> loaded{2}; // the families whose templates the word processor has loaded
    // The running add-in's: active family, host version, and only the active family loaded.
    static PreferencesContext Current();
};

class CPreferencesDlg : public CPropertySheet {
public:
    explicit CPreferencesDlg(const PreferencesContext &context, CWnd *parent = nullptr, UINT initialPage = 0);
    BOOL OnInitDialog() override;

    CGeneralPrefsPage m_general;
    CTempCitesPage m_tempCites;
    CKeyboardPrefsPage m_keyboard;
    CFigurePrefsPage m_figures;
    CApplicationPage m_application;

    bool HasTempCites() const { return m_hasTempCites; }
    bool HasFigures() const { return m_hasFigures; }
    bool HasApplication() const { return m_hasApplication; }

private:
    bool m_hasTempCites = false, m_hasFigures = false, m_hasApplication = false;
};

} // namespace penroost
