// What the caller hands the web-database library for a search: a request object
// (CRequestInformation) whose proxy (CWebProxy) builds request addresses, checks and
// converts responses and reaches the caller's session. The caller derives from both;
// every operation has a default, and a bare request's proxy answers "cancelled" so a
// worker given one stops at its first check.
//
// Thread: the proxy's operations are called from the library's worker threads. Calls
// that take a definition are made with the host's definition lock held, so a
// definition is never used by two workers at once. State that belongs to one search
// of one host (its record ids) lives in the worker and is passed in (WebSearchIds),
// never kept in the proxy.
#pragma once

#include "VlHiddenWindow.h"

#include <string>
#include <vector>

class CQuery;
class CMemFile;
class CMemFileList;
class CHttpResponse;
class FieldInfoArray;

// The record ids one worker found for its search.
using WebSearchIds = std::vector<std::string>;

class CWebProxy {
public:
    virtual ~CWebProxy() = default;
    virtual int ReservedQuery(int) { return 0; }
    virtual bool ChooseRecordRange(int *first, int *last) { return false; }
    // Reads the record ids of a search answer into ids; true when there are any.
    virtual bool ParseSearchResponse(CQuery *definition, std::string *text, WebSearchIds *ids) {
        return false;
    }
    virtual bool CheckSearchResponse(CQuery *definition, const char *url, CHttpResponse *response) {
        return false;
    }
    virtual int ParseSearchResult(CQuery *definition, std::string *text) { return 0; }
    virtual int ParseHitCount(CQuery *definition, std::string *text) { return 0; }
    virtual bool ConvertRecords(CQuery *definition, CMemFile *response, std::string *out) { return false; }
    virtual bool IsCancelled() { return true; }
    virtual bool AddDefinition(int *index) { return false; }
    virtual bool CitationHostsOnly() { return false; }
    virtual int DeleteDefinition(int index) { return 0; }
    virtual void RemoveDefinition(int index) {}
    virtual bool DeleteDefinitionFile(const std::string &name) { return false; }
    virtual bool IsAvailable() { return true; }
    virtual CMemFileList *GetReceivedBuffers() { return nullptr; }
    // The next request of a retrieval; advances *position. ids: the worker's ids.
    virtual std::string BuildRequest(CQuery *definition, int last, int *position, const WebSearchIds *ids) {
        return {};
    }
    virtual int NoteLastRecord(const std::string &hostName, int *last) { return 0; }
    virtual void PostNoDocuments() {}
    virtual int GetImportedCount() { return 0; }
    virtual void LoadSearchFields(FieldInfoArray *fields) {}
    virtual void SaveSearchFields(FieldInfoArray *fields) {}
    virtual int MarkDuplicateFields(FieldInfoArray *fields) { return 0; }
};

class CRequestInformation {
public:
    virtual ~CRequestInformation() = default;
    virtual CWebProxy *GetProxy() { return &m_defaultProxy; }

    // The window that shows the transport's status texts (message kWmSetText with a
    // const char * as lParam); 0 for none.
    WindowHandle m_statusWindow = 0;

private:
    CWebProxy m_defaultProxy;
};

// The message that sets a window's text.
inline constexpr uint32_t kWmSetText = 0x000C;
