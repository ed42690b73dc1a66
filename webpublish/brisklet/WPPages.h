// The four pages of the Web Publisher sheet: the published databases, the site's display
// settings, its texts and picture, and the web server's address, port, mode and access.
// Each page loads its values when it is made, has a profile save (the user's store) and a
// shared save (the machine-wide service's store), and binds its controls by data exchange.
//
// The templates are the plug-in's own resources: their ids are the plug-in's numbers
// (129 to 132) above kResourceBase, so that they never replace a template of the program.
// Thread: user-interface thread.
#pragma once

#include "ServerConfigSave.h"
#include "WPSiteSettings.h"

#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_propsheet.h"
#include "ui_richedit.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vl::brisklet {

inline constexpr UINT kResourceBase = 0x5000;
inline constexpr UINT kDlgDatabases = kResourceBase + 129;
inline constexpr UINT kDlgDisplay = kResourceBase + 130;
inline constexpr UINT kDlgSetUp = kResourceBase + 131;
inline constexpr UINT kDlgConfigure = kResourceBase + 132;
inline constexpr UINT kDlgProgress = kResourceBase + 140;

// Control ids of the pages (the plug-in's own numbers).
namespace idc {
inline constexpr UINT kDbCombo = 1002, kPublishedList = 1004, kAdd = 1005, kRemove = 1006, kBrowse = 1031,
                      kReadOnly = 1032, kReadWrite = 1033;
inline constexpr UINT kStyle = 1027, kCitesOnly = 1029, kCitesAbstract = 1030, kPerPage = 1009,
                      kIncludeLink = 1010, kShowEmpty = 1018, kEditOnly = 1019, kReadAndEdit = 1020;
inline constexpr UINT kWebName = 1034, kDescription = 1035, kAbout = 1036, kGraphic = 1002,
                      kGraphicBrowse = 1038, kExternalLink = 1025;
inline constexpr UINT kAddress = 1026, kPort = 1021, kStatus = 1041, kModeProgram = 1007, kCloseWp = 1010,
                      kModeService = 1019, kModeDisabled = 1008, kLink = 1022, kAuthentication = 1040,
                      kUserName = 1023, kPassword = 1024;
} // namespace idc

// Registers the templates (again, when the program cleared them).
void RegisterWebPublisherTemplates();

// The host's view the pages need: the open databases and the output styles.
struct OpenDatabase {
    std::string path;
    bool ownKind = true;    // the program's own database kind
    bool exclusive = false; // open read-write exclusive
};
struct PageHost {
    std::function<std::vector<OpenDatabase>()> openDatabases;
    std::function<std::vector<std::string>()> outputStyles;
};

inline constexpr int kMaxPublished = 15;
inline constexpr int kRecentPaths = 10;

class CDatabasePanel : public CPropertyPage {
public:
    explicit CDatabasePanel(PageHost host);
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;

    void FillDatabaseCombo();
    void FillPublishedList();
    // False (with the message) for a database open read-write exclusive.
    bool AddPublished(const std::string &path);
    // Withdraws the published database of this file name: its path is stored as the next
    // censored database at once, so that the service closes it even if nothing else is saved.
    void RemovePublished(const std::string &name);
    void OnAdd();
    void OnRemove();
    void OnBrowse();

    void ProfileSave() const;
    void SharedSave() const;

    std::array<std::string, kRecentPaths> recent;
    std::array<std::string, kMaxPublished> published;
    std::string lastPublished;
    int access = 0;

private:
    CComboBox *Combo();
    CListBox *List();
    PageHost m_host;
};

class CDisplayPanel : public CPropertyPage {
public:
    CDisplayPanel(PageHost host, webpublish::CWPSiteSettings &site);
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void UpdateFieldChecks();

private:
    PageHost m_host;
    webpublish::CWPSiteSettings &m_site;
};

class CSetUpPanel : public CPropertyPage {
public:
    explicit CSetUpPanel(webpublish::CWPSiteSettings &site);
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void FillGraphicCombo();
    void OnBrowse();

private:
    webpublish::CWPSiteSettings &m_site;
};

// The site link on the Configure page: blue and underlined, still editable. Ctrl and a
// click without a selection, or Enter, opens it (only a web address) in the browser.
class CURLEdit : public CRichEditCtrl {
public:
    using Opener = std::function<void(const std::string &url)>;
    explicit CURLEdit(Opener *open) : m_open(open) {}
    void ShowAsLink();
    void Launch();

protected:
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

private:
    Opener *m_open;
};

// Opens a web address with the desktop's browser (xdg-open).
void OpenInBrowser(const std::string &url);

class CConfigPanel : public CPropertyPage {
public:
    CConfigPanel();
    ~CConfigPanel() override;
    void OnDestroy() override;
    void LoadSettings();
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void UpdateAuthFields();
    void UpdateLink();
    void OnTimer();

    webpublish::ServerConfig config;
    std::string addressText; // dotted
    bool serverSettingsChanged = false;
    CURLEdit::Opener openUrl = OpenInBrowser;

private:
    void Changed(bool serverSetting);
    UINT m_timer = 0;
    CURLEdit m_link{&openUrl};
    bool m_filling = false; // the fields are being filled from the values
};

} // namespace vl::brisklet
