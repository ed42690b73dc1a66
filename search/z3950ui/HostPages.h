// The pages that edit one Z39.50 host and one of its databases. A page loads from
// its record when made, validates on OK (a failed check names the problem and keeps
// the sheet open with the focus in the field) and is copied into the record by its
// caller through StoreToHost / StoreToDefinition.
//
// Thread: the user-interface thread.
#pragma once

#include "FrwgMessages.h"
#include "HostDefs.h"
#include "HostDialogKit.h"
#include "SrchAttrGrid.h"
#include "ui_propsheet.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ZFarrowgate {

// The library registers its templates with the program's window layer, where the
// web-database library's pages carry the same numbers: ours are moved by this base.
inline constexpr UINT kZ3950Templates = 0x5A390000;

enum : UINT {
    IDD_Z_CONFIGURE = kZ3950Templates + 10002,
    IDD_Z_CONFIGURE_REDUCED = kZ3950Templates + 10008,
    IDD_Z_DATABASE = kZ3950Templates + 10003,
    IDD_Z_SERVER = kZ3950Templates + 10005,
    IDC_Z_DB_DESCRIPTION = 1016,
    IDC_Z_DB_NAME = 1019,
    IDC_Z_DB_RECORD_TYPE,
    IDC_Z_DB_TEXT = 20126,
    IDC_Z_DB_ATTRIBUTES,
    IDC_Z_ADDRESS = 1026,
    IDC_Z_LIBRARY_TYPE = 1014,
    IDC_Z_LOCATION,
    IDC_Z_DESCRIPTION = 1038,
    IDC_Z_NAME,
    IDC_Z_PORT,
    IDC_Z_URL,
    IDC_Z_TREE = 1030,
    IDC_Z_NEW_HOST = 1033,
    IDC_Z_NEW_DATABASE = 1032,
    IDC_Z_DELETE = 1027,
    IDC_Z_PROPERTIES = 1031,
    IDC_Z_PORTS = 1034,
    IDC_Z_TEST_HOST = 1036,
    IDC_Z_TEST_ALL,
    IDC_Z_PROGRESS = 1068,
    IDC_Z_PROXY = 1035,
    IDD_Z_PROXY = kZ3950Templates + 10007,
    IDC_PROXY_ADDRESS = 1056,
    IDC_PROXY_DNS,
    IDC_PROXY_NONE,
    IDC_PROXY_PASSWORD,
    IDC_PROXY_PORT,
    IDC_PROXY_SOCKS4,
    IDC_PROXY_SOCKS5,
    IDC_PROXY_USER,
    IDD_Z_STATUS = kZ3950Templates + 10006,
    IDC_STATUS_VERSION = 1021,
    IDC_STATUS_ID,
    IDC_STATUS_NAME,
    IDC_STATUS_IMPL_VERSION,
    IDC_STATUS_USER_INFO,
    IDC_STATUS_RESULT = 1064,
};
// Ids that run on by one from the first of their group; the templates' numbers stay fixed.
static_assert(IDC_Z_URL == 1041 && IDC_PROXY_USER == 1063 && IDC_STATUS_USER_INFO == 1025);

// The option boxes of the status page, in the order of the server's option list.
inline constexpr UINT kStatusOptionIds[14] = {1000, 1007, 1008, 1009, 1010, 1011, 1012,
                                              1013, 1001, 1002, 1003, 1004, 1005, 1006};

void RegisterZ3950DialogTemplates();

class CHostServerPage : public CPropertyPage {
public:
    // edited: the host whose values are shown (null for a new host); it never
    // conflicts with itself.
    CHostServerPage(const CHostArray &hosts, const CHost *edited);
    void StoreToHost(CHost *host) const;

    std::string name, address, libraryType, location, url, description, userName, password;
    int port = 210;
    int requiresUserName = 0, requiresPassword = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    const CHostArray &m_hosts;
    const CHost *m_edited;
};

class CHostDatabasePage : public CPropertyPage {
public:
    // owner: the host the database belongs to; edited: the definition shown.
    CHostDatabasePage(const CHost *owner, const CDatabaseDef *edited);
    BOOL OnInitDialog() override;
    void StoreToDefinition(CDatabaseDef *def) const;

    std::string name, description;
    int recordType = 0;   // record-syntax number; -1 when none is chosen
    int characterSet = 0; // 0 ANSEL, 1 Latin-1
    // The search fields, edited in the page's grid; a new database starts with the
    // default ones, so that its searches have attributes to send.
    std::vector<SrchAttrItem> attributes;
    CSrchAttrGrid *AttributeGrid() const { return m_grid.get(); }

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    const CHost *m_owner;
    const CDatabaseDef *m_edited;
    std::unique_ptr<CSrchAttrGrid> m_grid;
};

// What a tested server reported about itself; the option boxes only show.
class CHostStatusPage : public CPropertyPage {
public:
    CHostStatusPage(const InitInfo &info, bool answered);
    BOOL OnInitDialog() override;

private:
    InitInfo m_info;
    bool m_answered;
};

// The proxy settings ("Farrowgate API\\ProxyFirewall"), which the connection layer
// reads; the password is stored only in protected form.
class CProxyServerPage : public CPropertyPage {
public:
    CProxyServerPage();
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // Address, port, DNS and user need a proxy; the password needs SOCKS V5.
    void UpdateEnabling();

    int protocol = 0; // 0 none, 1 SOCKS V4, 2 SOCKS V5
    std::string address, user, password;
    int port = 1080;
    int handleDns = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    int m_storedProtocol = 0;
};

} // namespace ZFarrowgate
