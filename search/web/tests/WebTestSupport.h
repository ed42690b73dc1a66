// Shared helpers of the web-database tests: isolated settings, a lighttpd server on
// localhost (HTTP, HTTPS with a certificate made for the run, and a second origin)
// serving recorded search answers, a caller-side proxy that reads them, a sink
// that records the library's events, and a message pump.
#pragma once

#include "VlTestSupport.h"

#include "WebHostDefs.h"
#include "IWeb.h"
#include "MemFileList.h"
#include "QueryArrays.h"
#include "WebServiceRequest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace webtest {

// A temporary folder kept until the test program ends.
inline std::string MakeTempDir() {
    return vltest::MakeKeptTempDir("moravel-test");
}
void UseSettingsIn(const std::string &dir);

// One lighttpd process for the whole test program, started on first use.
class LocalWebServer {
public:
    static LocalWebServer &Get(); // skips the calling test when it cannot start
    bool Running() const { return m_pid > 0; }
    std::string Http(const std::string &path = "/") const;
    std::string Https(const std::string &path = "/") const;
    std::string Other(const std::string &path = "/") const; // another origin
    const std::string &CertFile() const { return m_cert; }
    const std::string &Root() const { return m_root; }
    ~LocalWebServer();

private:
    LocalWebServer();
    bool Start();
    bool Launch(const std::string &exe, const std::string &www);
    bool Answers(const std::string &token) const;
    void Stop();
    int m_pid = -1;
    int m_http = 0, m_https = 0, m_other = 0;
    std::string m_root, m_cert;
};

// The caller's proxy: answers with the recorded formats (Count and Id elements of a
// search answer; records passed through as the converted text).
class TestProxy : public CWebProxy {
public:
    std::atomic<bool> cancelled{false};
    int rangeLimit = 0;      // when > 0, the chosen range ends there
    int batchSize = 2;       // ids per record request
    std::string recordsBase; // URL of the record files, followed by the batch number
    std::string recordUrl;   // when set, one request for all records
    CMemFileList buffers;
    std::atomic<int> convertCalls{0};

    bool ChooseRecordRange(int *first, int *last) override;
    bool ParseSearchResponse(CQuery *, std::string *text, WebSearchIds *ids) override;
    bool CheckSearchResponse(CQuery *, const char *, CHttpResponse *) override { return true; }
    int ParseHitCount(CQuery *, std::string *text) override;
    bool ConvertRecords(CQuery *, CMemFile *response, std::string *out) override;
    bool IsCancelled() override { return cancelled.load(); }
    CMemFileList *GetReceivedBuffers() override { return &buffers; }
    std::string BuildRequest(CQuery *, int last, int *position, const WebSearchIds *ids) override;
    int NoteLastRecord(const std::string &, int *last) override { return *last; }
};

class TestRequest : public CRequestInformation {
public:
    CWebProxy *GetProxy() override { return &proxy; }
    TestProxy proxy;
};

// Records the sink calls in order as text lines ("status PubMed: Idle", ...).
class RecordingSink : public IWeb::IAssocSink {
public:
    std::vector<std::string> events;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    int finished = 0, searchDone = 0, recordCount = 0;
    std::vector<int> recordFlags;

    VL_DECLARE_WEB_ASSOC_SINK()
    bool HasStatus(const std::string &text) const;
};

// Pumps the caller's messages until done() holds or the time runs out.
bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 15000);

// Writes a query definition for the local server into dir and loads it into the
// array; returns the definition. name: the REC name and host name.
CQuery *LoadDefinition(QueryObjectArray &array, const std::string &dir, const std::string &name,
                       const std::string &base, bool oneAtATime = false, int databases = 1,
                       const std::string &countFile = "count.xml");

} // namespace webtest
