// WTServer: the add-in server "Vellicor12.AddinServer", through which the word-processor
// add-in searches the open databases, resolves typed citations, formats citations and
// bibliographies, asks about output styles, reference types and open databases, and imports
// the references a document carries. WTServer is the thin automation shell (21 methods by
// dispatch id); WTServerImp does the work.
//
// Contract: VARIANT arguments that carry records must be byte arrays (E_INVALIDARG
// otherwise); document and format sinks must not be null. Every call comes from a peer of
// the same user (the automation layer checks the caller's uid). Automation thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ComRuntime.h"
#include "Dispatch.h"
#include "WTRecordSet.h"
#include "WTSinks.h"

struct FormatRequest;

namespace WT {

class IServer : public IBase {
public:
    virtual bool SearchLibrary(const std::string &text, IRecordSet **recordSet, IMDLSink *documentSink) = 0;
    virtual bool ResolveUnformatted(const std::string &text, Citation &citation, IMDLSink *documentSink,
                                    bool createCache) = 0;
    virtual uint32_t FormatBibliography(std::unique_ptr<FormatRequest> request) = 0;
    virtual void EditRefs(const std::vector<Citation> &citations) = 0;
    virtual int32_t GetMainWnd() = 0;
    virtual void GetSelectedRefs(std::vector<Citation> &citations) = 0;
    virtual void Help(int32_t topic) = 0;
    virtual void GetStyleList(StringArray &styles) = 0;
    virtual std::string GetCurrentStyle() = 0;
    virtual bool ValidateStyle(const std::string &style) = 0;
    virtual bool ValidateDelimiterPrefs(const std::string &first, const std::string &second) = 0;
    virtual void SetDelimiterPrefs(const std::string &first, const std::string &second) = 0;
    virtual void GetLayoutDefaults(LayoutSpec &layout) = 0;
    virtual void GetStylePaths(std::string &path) = 0;
    virtual void SetStyleList(const StringArray &styles) = 0;
    virtual void EditStyle(const std::string &style) = 0;
    virtual void GetRefTypes(CStyledString &text) = 0;
    virtual void GetLibList(StringArray &paths) = 0;
    virtual bool ImportMDL(int32_t mode, const std::string &databasePath, IMDLSink *documentSink) = 0;
    virtual void OpenLibrary(const std::string &databasePath) = 0;
    virtual std::string GetDefaultLibraryFolder() = 0;
};

} // namespace WT

class WTServerImp : public WT::IServer {
public:
    bool SearchLibrary(const std::string &text, WT::IRecordSet **recordSet,
                       WT::IMDLSink *documentSink) override;
    bool ResolveUnformatted(const std::string &text, WT::Citation &citation, WT::IMDLSink *documentSink,
                            bool createCache) override;
    uint32_t FormatBibliography(std::unique_ptr<FormatRequest> request) override;
    void EditRefs(const std::vector<WT::Citation> &citations) override;
    int32_t GetMainWnd() override;
    void GetSelectedRefs(std::vector<WT::Citation> &citations) override;
    void Help(int32_t topic) override;
    void GetStyleList(WT::StringArray &styles) override;
    std::string GetCurrentStyle() override;
    bool ValidateStyle(const std::string &style) override;
    bool ValidateDelimiterPrefs(const std::string &first, const std::string &second) override;
    void SetDelimiterPrefs(const std::string &, const std::string &) override {}
    void GetLayoutDefaults(WT::LayoutSpec &layout) override;
    void GetStylePaths(std::string &path) override;
    void SetStyleList(const WT::StringArray &) override {}
    void EditStyle(const std::string &style) override;
    void GetRefTypes(CStyledString &text) override;
    void GetLibList(WT::StringArray &paths) override;
    bool ImportMDL(int32_t mode, const std::string &databasePath, WT::IMDLSink *documentSink) override;
    void OpenLibrary(const std::string &databasePath) override;
    std::string GetDefaultLibraryFolder() override { return {}; }
};

// The reference-type description of a definition as the add-in reads it.
std::string DescribeRefTypes(const TDBMDatabaseDef &definition);

class WTServer : public vlcom::CDispatchObject {
public:
    WTServer();

private:
    vlcom::CAppLock m_lock;
    CBasePtr<WT::IServer> m_imp;
};
