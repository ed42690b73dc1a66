// CSOAPDispatch.h: the Web Publisher's request handler inside the program. One request
// text in, one reply text out: a reply envelope, a fault envelope or the empty text. The
// envelope and the "version" parameter are checked first; then the first Body entry whose
// name is an operation runs. Requests come one at a time on the user-interface thread.
//
// Which settings store applies (the instance) is fixed when the dispatcher is made, by
// the caller that knows which web server it serves; a request cannot choose it.
#pragma once

#include "CSoapInterfaces.h"
#include "SoapMessages.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::wpplugin {

struct SoapEnvironment {
    SoapServices services;
    IPublishSettings *settings = nullptr;
    // The program folder: "xmlConfigFiles" below it holds the query-definition files.
    std::string programFolder;
    // Called after "CloseAllDBs" has closed the databases (a services instance ends).
    std::function<void()> onCloseAll;
};

class CSOAPDispatch {
public:
    explicit CSOAPDispatch(SoapEnvironment environment);
    ~CSOAPDispatch();
    CSOAPDispatch(const CSOAPDispatch &) = delete;
    CSOAPDispatch &operator=(const CSOAPDispatch &) = delete;

    std::string SoapHandler(std::string_view request);
    // Closes every database opened for requests (at exit and when the server stops).
    void CloseAllDatabases();
    CPublishedState &State() { return m_state; }

private:
    using Handler = std::string (CSOAPDispatch::*)(const CSoapRequest &);
    void BuildTable();
    CSoapInterfaces Interfaces();
    // The fault for a message the operation's host work recorded, or empty.
    void ThrowRecordedError();

    std::string GetPublishedDatabases(const CSoapRequest &request);
    std::string SearchAndReturnIDs(const CSoapRequest &request);
    std::string FormatRecords(const CSoapRequest &request);
    std::string ReadRecord(const CSoapRequest &request);
    std::string WriteRecord(const CSoapRequest &request);
    std::string CreateRecord(const CSoapRequest &request);
    std::string DeleteRecord(const CSoapRequest &request);
    std::string SearchAndReturnRecords(const CSoapRequest &request);
    std::string FormatXMLRecords(const CSoapRequest &request);
    std::string GetFieldInfo(const CSoapRequest &request);
    std::string GetReferenceTypes(const CSoapRequest &request);
    std::string FormatBibliography(const CSoapRequest &request);
    std::string FormatBibliographyFromXML(const CSoapRequest &request);
    std::string Export(const CSoapRequest &request);
    std::string ExportFromXML(const CSoapRequest &request);
    std::string GetSearchableFields(const CSoapRequest &request);
    std::string GetOutputStyles(const CSoapRequest &request);
    std::string GetURLs(const CSoapRequest &request);
    std::string CloseAllDBs(const CSoapRequest &request);

    SoapEnvironment m_env;
    CPublishedState m_state;
    std::vector<std::pair<std::string_view, Handler>> m_table;
};

// One link entry of "GetURLs".
struct LinkEntry {
    std::string app;
    std::string url;
};
// "PM" from PMQuery.xml, the names of HSQuery.xml, then "Orvid" with the gateway.
std::vector<LinkEntry> BuildLinkList(const std::string &programFolder, const std::string &gateway);

} // namespace vl::wpplugin
