// This product's format-bibliography sheet: the output style and the bibliography layout of
// the document (font, title, orders, numbering, indents, spacing), the optional fields the
// reference list shows, the document's instant-formatting switches and, for reading, the
// databases the document uses. The sheet edits copies: the caller fills it from the
// document's layout and reads the result back after OK.
//
// Thread: user-interface thread.
#pragma once

#include "BibliographyLayout.h"
#include "InstantFormatPage.h"
#include "LibrariesUsedPage.h"
#include "ServerInterfaces.h"
#include "StyleChoice.h"

#include <functional>
#include <string>
#include <vector>

namespace penroost::VL {

// Where the page's server calls go; tests give their own.
struct BibliographyServers {
    // The current server: it validates the style.
    std::function<WT::IServer *()> current;
    // This product's server: style folders, style list.
    std::function<WT::IServer *()> product;
    // A style's layout defaults into the layout (its Style is set).
    std::function<void(WT::LayoutSpec &)> layoutDefaults;
    // The running add-in's servers.
    static BibliographyServers Default();
};

class CFormatBibliographyPage : public CBibliographyLayoutBase {
public:
    enum : UINT {
        kTemplateId = 5256,
        kStyleId = 5049,
        kBrowseId = 5091,
        kResetId = 1016,
        kReflistOrderId = 1000,
        kCitationOrderId = 1001,
        kNumberId = 5087,
    };
    explicit CFormatBibliographyPage(BibliographyServers servers = BibliographyServers::Default());
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    std::u16string m_style;
    int m_reflistOrder = 0, m_citationOrder = 0, m_numberReferences = 1;

    CFileListComboBox &StyleList() { return m_styles; }

private:
    void ApplyStyleDefaults();
    void OnBrowse();

    BibliographyServers m_servers;
    CFileListComboBox m_styles;
};

class CBibliographySetup_Fields : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5257,
        kRecordIdId = 1072,
        kNotesId = 1044,
        kAbstractId = 1073,
        kReprintId = 7029,
        kKeywordsId = 1046,
    };
    CBibliographySetup_Fields();
    static void RegisterTemplate();
    void DoDataExchange(CDataExchange *pDX) override;

    int m_showRecordId = 0, m_showNotes = 1, m_showAbstract = 0, m_showReprint = 0, m_showKeywords = 0;
};

class CFormatBibliographyDlg : public CPropertySheet {
public:
    explicit CFormatBibliographyDlg(CWnd *parent = nullptr, UINT firstPage = 0,
                                    BibliographyServers servers = BibliographyServers::Default());
    BOOL OnInitDialog() override;

    void SetLayout(const WT::LayoutSpec &layout);
    // The pages' values over the given layout: the delimiters stay as they are.
    void GetLayout(WT::LayoutSpec &layout) const;
    void SetInstantFormat(const WT::InstantFormatSpec &spec);
    void GetInstantFormat(WT::InstantFormatSpec &spec) const;
    void SetLibrariesUsed(const std::vector<std::u16string> &libraries);

    CFormatBibliographyPage m_bibliography;
    CBibliographySetup_Fields m_fields;
    CInstantFormatPage m_instant;
    CLibrariesUsedPage m_databases{true};
};

} // namespace penroost::VL
