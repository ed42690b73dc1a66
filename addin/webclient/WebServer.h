// CQVWebServer: the add-in's server for the sibling's web edition behind the common server
// interface. Searches go out as SearchLibrary, bibliographies as FormatBibliography,
// traveling libraries as ExportTravelingLibrary, style names come from GetOutputStyles;
// what the service cannot do (documents, libraries on disk, editing, figures) does nothing
// or answers fixed values.
//
// Contract: a server lives for one command (CreateQVWebServer hands it out with one
// reference). Every operation that reaches the service turns a CSoapException into
// ThrowSoapFailure: a cancelled wait (10000) ends the command silently (UserCancelled);
// any other failure is a vlcom::CComError whose text is the user's message. Answers that
// are not what the service's documents promise (a result or a record that does not parse)
// are failures too. User-interface thread only.
#pragma once

#include "CSoapException.h"
#include "ServerInterfaces.h"
#include "WebRecordSet.h"

#include <string>
#include <vector>

namespace penroost {

class CQVWebServer : public WT::IServer {
public:
    void Connect() override {}
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **result, WT::IMDLSink *document) override;
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &citation, WT::IMDLSink *document,
                            int background) override;
    void FormatBibliography(WT::FormatSpec &spec) override;
    void EditRefs(const std::vector<WT::Citation> &) override {}
    uint32_t GetMainWnd() override;
    void GetSelectedRefs(std::vector<WT::Citation> &) override {}
    void Help(int topic) override;
    void GetStyleList(std::vector<std::u16string> &styles) override;
    std::u16string GetCurrentStyle() override;
    bool ValidateStyle(const std::u16string &style) override;
    bool ValidateDelimiterPrefs(const std::u16string &left, const std::u16string &right) override;
    void SetDelimiterPrefs(const std::u16string &, const std::u16string &) override {}
    void GetStylePaths(std::u16string &folder, std::vector<std::u16string> &names,
                       std::vector<std::u16string> &categories) override;
    void SelectStyle(const std::u16string &) override {}
    void GetLibList(std::vector<std::u16string> &libraries) override;
    // False when a citation's record does not parse (nothing is sent) or the service
    // answers a negative number.
    bool ExportToLibrary(int destination, const std::u16string &libraryPath,
                         const std::vector<WT::Citation> &citations) override;
    void OpenLibrary(const std::u16string &) override {}
    std::u16string GetDefaultLibraryFolder() override { return {}; }
    bool IsLibraryOpen() override { return true; }
    void GetRefTypes(std::u16string &) override {}
    bool GetFigureLayout(const std::u16string &, WT::FigureLayoutSpec &) override { return false; }
    void GetRecordPreview(const std::u16string &recordXml, std::vector<CStyledString> &lines) override;

    // The search of SearchLibrary and ResolveUnformatted; throws CSoapException.
    virtual bool SearchLibraryRecords(const std::u16string &text, const std::string &query,
                                      WT::IRecordSet **result, WT::IMDLSink *document);

protected:
    ~CQVWebServer() = default;
};

// A new server with one reference.
WT::IServer *CreateQVWebServer();
// Forgets the last search (the add-in unloading; tests).
void ClearWebSearchCache();

// False for an empty text, a control character or blank, ",", ";", "@", "`", DEL, and, when
// asked, a letter or digit.
bool IsValidDelimiter(const std::u16string &text, bool refuseAlphanumeric);
// Author, year and ID text, each when not empty, joined by blanks; a value holding a blank,
// comma, tab or line feed is put in double quotes.
std::u16string BuildCitationSearchText(const WT::Citation &citation);
// The common end of a failed service operation (see the contract above).
[[noreturn]] void ThrowSoapFailure(const CSoapException &e);

} // namespace penroost
