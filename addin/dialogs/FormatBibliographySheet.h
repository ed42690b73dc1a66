// The format-bibliography sheet of the sibling products: which open document to format,
// with which output style, how temporary citations are delimited, the reference list's
// layout, instant formatting, and the libraries the document cites (not for the web
// edition). The runner fills it from the document and reads the results back.
//
// Thread: user-interface thread.
#pragma once

#include "BibliographyLayout.h"
#include "InstantFormatPage.h"
#include "LibrariesUsedPage.h"
#include "ServerInterfaces.h"

#include <functional>
#include <string>
#include <vector>

namespace penroost {

class IFmtBibNotifications {
public:
    virtual ~IFmtBibNotifications() = default;
    virtual void OnFormatDocumentChanged(const std::u16string &name) = 0;
};

// What the sheet asks of the word processor's open documents.
struct FormatSheetDocuments {
    std::function<std::vector<std::u16string>()> openNames;
    std::function<std::u16string()> activeName;
    // An open document's layout, instant-formatting switches and libraries; false when it
    // is not open.
    std::function<bool(const std::u16string &, WT::LayoutSpec &, WT::InstantFormatSpec &,
                       std::vector<std::u16string> &)>
        load;
};

class CFormatBibliographyPage : public CPropertyPage {
public:
    enum : UINT {
        kTemplateId = 5000,
        kDocumentId = 5048,
        kStyleId = 5049,
        kBrowseId = 5091,
        kLeftId = 5050,
        kRightId = 5051,
    };
    static constexpr int kMaxDelimiter = 10;

    // Asks the current server for its style list.
    CFormatBibliographyPage(std::function<WT::IServer *()> server, FormatSheetDocuments documents, bool web);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    std::u16string m_document, m_style, m_left, m_right;
    IFmtBibNotifications *m_notify = nullptr;

private:
    void FillDocuments();
    void OnBrowse();
    std::function<WT::IServer *()> m_server;
    FormatSheetDocuments m_documents;
    std::vector<std::u16string> m_styles;
    bool m_web;
};

class CBibliographyLayoutPage : public CBibliographyLayoutBase {
public:
    enum : UINT { kTemplateId = 5002 };
    CBibliographyLayoutPage();
    static void RegisterTemplate();
    void DoDataExchange(CDataExchange *pDX) override;
};

class CFormatBibliographyDlg : public CPropertySheet, public IFmtBibNotifications {
public:
    // web: the web edition's sheet (no Libraries Used page, no Browse button).
    CFormatBibliographyDlg(std::function<WT::IServer *()> server, FormatSheetDocuments documents, bool web,
                           CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

    void SetLayout(const WT::LayoutSpec &layout);
    void GetLayout(WT::LayoutSpec &layout) const;
    void SetDelimiters(const std::u16string &left, const std::u16string &right);
    void GetDelimiters(std::u16string &left, std::u16string &right) const;
    void SetInstantFormat(const WT::InstantFormatSpec &spec);
    void GetInstantFormat(WT::InstantFormatSpec &spec) const;
    void SetLibrariesUsed(const std::vector<std::u16string> &libraries);

    void OnFormatDocumentChanged(const std::u16string &name) override;

    CFormatBibliographyPage m_format;
    CBibliographyLayoutPage m_layout;
    CInstantFormatPage m_instant;
    CLibrariesUsedPage m_libraries{false};

private:
    FormatSheetDocuments m_documents;
};

} // namespace penroost
