// Test support implementation.
#include "WebTestSupport.h"

#include "CPProtect.h"
#include "Query.h"
#include "QueryFactory.h"
#include "TamsellInternet.h"
#include "VlHiddenWindow.h"
#include "VlSettings.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace webtest {

namespace {

int Run(const std::string &command) {
    return std::system(command.c_str());
}

} // namespace

void UseSettingsIn(const std::string &dir) {
    setenv("VELLICOR_CONFIG_DIR", (dir + "/user").c_str(), 1);
    setenv("VELLICOR_MACHINE_CONFIG_DIR", (dir + "/machine").c_str(), 1);
    vl::settings::Store::ResetRoots();
    Kestrelwood::CP::SetProtectionKeyFile("");
}

// ---- the server ----

LocalWebServer &LocalWebServer::Get() {
    static LocalWebServer server;
    return server;
}

LocalWebServer::LocalWebServer() {
    Start();
}

LocalWebServer::~LocalWebServer() {
    Stop();
}

std::string LocalWebServer::Http(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(m_http) + path;
}
std::string LocalWebServer::Https(const std::string &path) const {
    return "https://127.0.0.1:" + std::to_string(m_https) + path;
}
std::string LocalWebServer::Other(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(m_other) + path;
}

bool LocalWebServer::Start() {
    const char *candidates[] = {"/usr/sbin/lighttpd", "/usr/bin/lighttpd"};
    std::string exe;
    for (const char *c : candidates)
        if (access(c, X_OK) == 0)
            exe = c;
    if (exe.empty())
        return false;
    m_root = MakeTempDir();
    std::string www = m_root + "/www";
    // A certificate for 127.0.0.1, made for this run.
    m_cert = m_root + "/cert.pem";
    std::string key = m_root + "/key.pem";
    if (Run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
            "subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + m_cert + " >/dev/null 2>&1") != 0)
        return false;
    vltest::WriteWholeFile(m_root + "/server.pem",
                           vltest::ReadWholeFile(m_cert) + vltest::ReadWholeFile(key));

    // Recorded answers in the formats the caller reads.
    const std::string count = "<?xml version=\"1.0\"?>\n<eSearchResult><Count>3</Count></eSearchResult>\n";
    vltest::WriteWholeFile(www + "/eutils/esearch.fcgi", count);
    vltest::WriteWholeFile(www + "/eutils/count.xml", count);
    vltest::WriteWholeFile(www + "/eutils/many.xml",
                           "<?xml version=\"1.0\"?>\n<eSearchResult><Count>120</Count></eSearchResult>\n");
    vltest::WriteWholeFile(www + "/eutils/zero.xml",
                           "<?xml version=\"1.0\"?>\n<eSearchResult><Count>0</Count></eSearchResult>\n");
    vltest::WriteWholeFile(www + "/eutils/ids.xml",
                           "<?xml version=\"1.0\"?>\n<eSearchResult><Count>3</Count><IdList>\n"
                           "<Id>101</Id>\n<Id>102</Id>\n<Id>103</Id>\n</IdList></eSearchResult>\n");
    vltest::WriteWholeFile(www + "/eutils/records1.txt",
                           "PMID- 101\r\nTI  - First title\r\n\r\nPMID- 102\r\nTI  - Second\r\n");
    vltest::WriteWholeFile(www + "/eutils/records2.txt", "PMID- 103\r\nTI  - Caf\xE9 third\r\n");
    vltest::WriteWholeFile(www + "/secure/count.xml", count);
    vltest::WriteWholeFile(www + "/eutils/slow.sh",
                           "sleep 2\nprintf 'Content-Type: text/xml\\r\\n\\r\\n'\n"
                           "printf '<eSearchResult><Count>3</Count></eSearchResult>'\n");
    vltest::WriteWholeFile(m_root + "/users", "reader:secret\n");

    // Another test program may take a port between the look-up and lighttpd's bind:
    // a server that does not come up, or that answers with another server's token, is
    // started again on other ports.
    const std::string token = fs::path(m_root).filename().string();
    vltest::WriteWholeFile(www + "/token.txt", token);
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_http = vltest::FreeLoopbackPort();
        do
            m_https = vltest::FreeLoopbackPort();
        while (m_https == m_http);
        do
            m_other = vltest::FreeLoopbackPort();
        while (m_other == m_http || m_other == m_https);
        if (Launch(exe, www) && Answers(token))
            return true;
        Stop();
    }
    return false;
}

void LocalWebServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

bool LocalWebServer::Answers(const std::string &token) const {
    CTamsellInternet::SetExtraCaFile(m_cert);
    for (const std::string &url : {Http("/token.txt"), Https("/token.txt"), Other("/token.txt")}) {
        CTamsellInternet internet(nullptr, nullptr);
        CHttpResponse *r = internet.Connect(url, "", "") ? internet.Get(url) : nullptr;
        if (!r || r->Body() != token)
            return false;
    }
    return true;
}

bool LocalWebServer::Launch(const std::string &exe, const std::string &www) {
    std::string conf = "server.document-root = \"" + www + "\"\n" + "server.bind = \"127.0.0.1\"\n" +
                       "server.port = " + std::to_string(m_http) + "\n" + "server.errorlog = \"" + m_root +
                       "/error.log\"\n" +
                       "server.modules = (\"mod_redirect\", \"mod_auth\", \"mod_authn_file\", \"mod_cgi\", "
                       "\"mod_openssl\")\n" +
                       "mimetype.assign = (\".xml\" => \"text/xml\", \".txt\" => \"text/plain\", \"\" => "
                       "\"text/xml\")\n" +
                       "cgi.assign = (\".sh\" => \"/bin/sh\")\n" + "auth.backend = \"plain\"\n" +
                       "auth.backend.plain.userfile = \"" + m_root + "/users\"\n" +
                       "auth.require = (\"/secure/\" => (\"method\" => \"basic\", \"realm\" => \"test\", "
                       "\"require\" => \"valid-user\"))\n" +
                       "url.redirect-code = 302\n" +
                       "url.redirect = (\"^/moved/(.*)$\" => \"/eutils/$1\", \"^/moved-secure/(.*)$\" => "
                       "\"/secure/$1\", \"^/away/(.*)$\" => \"" +
                       Other("/secure/$1") + "\", \"^/nowhere$\" => \"ftp://127.0.0.1/file\")\n" +
                       "$SERVER[\"socket\"] == \"127.0.0.1:" + std::to_string(m_https) +
                       "\" {\n  ssl.engine = \"enable\"\n  ssl.pemfile = \"" + m_root + "/server.pem\"\n}\n" +
                       "$SERVER[\"socket\"] == \"127.0.0.1:" + std::to_string(m_other) + "\" { }\n";
    vltest::WriteWholeFile(m_root + "/lighttpd.conf", conf);

    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(exe.c_str(), exe.c_str(), "-D", "-f", (m_root + "/lighttpd.conf").c_str(), nullptr);
        _exit(127);
    }
    m_pid = pid;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (vltest::LoopbackPortOpen(m_http) && vltest::LoopbackPortOpen(m_https) &&
            vltest::LoopbackPortOpen(m_other))
            return true;
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// ---- proxy ----

bool TestProxy::ChooseRecordRange(int *first, int *last) {
    if (rangeLimit > 0 && *last > rangeLimit)
        *last = rangeLimit;
    return true;
}

int TestProxy::ParseHitCount(CQuery *, std::string *text) {
    size_t p = text->find("<Count>");
    return p == std::string::npos ? 0 : std::atoi(text->c_str() + p + 7);
}

bool TestProxy::ParseSearchResponse(CQuery *, std::string *text, WebSearchIds *ids) {
    size_t p = 0;
    while ((p = text->find("<Id>", p)) != std::string::npos) {
        size_t e = text->find("</Id>", p);
        ids->push_back(text->substr(p + 4, e - p - 4));
        p = e;
    }
    return !ids->empty();
}

std::string TestProxy::BuildRequest(CQuery *, int last, int *position, const WebSearchIds *ids) {
    if (!recordUrl.empty()) {
        *position = last;
        return recordUrl;
    }
    int batch = *position / batchSize + 1;
    *position = std::min(last, *position + batchSize);
    (void)ids;
    return recordsBase + std::to_string(batch) + ".txt";
}

bool TestProxy::ConvertRecords(CQuery *, CMemFile *response, std::string *out) {
    ++convertCalls;
    if (response->GetLength() == 0)
        return false;
    *out = response->Contents();
    return true;
}

// ---- sink ----

namespace {
std::string NameOf(IWeb::IHost *host) {
    if (!host)
        return "(none)";
    return TakeText(host->GetName());
}
std::string TextOf(IWeb::IStatusMsg *m) {
    return TakeText(m->GetText());
}
} // namespace

void RecordingSink::OnFinished() {
    ++finished;
    events.push_back("finished");
}
void RecordingSink::OnSearchDone() {
    ++searchDone;
    events.push_back("search done");
}
void RecordingSink::OnRecord(IWeb::IHost *host, int32_t flag) {
    recordFlags.push_back(flag);
    events.push_back("record " + NameOf(host) + " " + std::to_string(flag));
}
void RecordingSink::OnStatus(IWeb::IStatusMsg *message) {
    statuses.push_back(TextOf(message));
    events.push_back("status " + NameOf(message->GetHost()) + ": " + statuses.back());
}
void RecordingSink::OnError(IWeb::IStatusMsg *message) {
    errors.push_back(TextOf(message));
    events.push_back("error " + NameOf(message->GetHost()) + ": " + errors.back());
}
void RecordingSink::OnRecordCount(int32_t count, IWeb::IHost *host) {
    recordCount += count;
    events.push_back("count " + NameOf(host) + " " + std::to_string(count));
}
bool RecordingSink::HasStatus(const std::string &text) const {
    for (const auto &s : statuses)
        if (s == text)
            return true;
    return false;
}

bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
    return PumpWindowMessagesUntil(done, timeoutMs);
}

CQuery *LoadDefinition(QueryObjectArray &array, const std::string &dir, const std::string &name,
                       const std::string &base, bool oneAtATime, int databases,
                       const std::string &countFile) {
    std::string dbs;
    for (int i = 1; i <= databases; ++i)
        dbs += "    <database name=\"db" + std::to_string(i) + "\">Database " + std::to_string(i) +
               "</database>\n";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REC name=\"" + name + "\">\n  <host>\n" +
        "    <config_file>" + name + "</config_file>\n    <host_name>" + name + "</host_name>\n" +
        "    <host_url>" + base + "/</host_url>\n    <ip_address>" + base +
        "/eutils/esearch.fcgi</ip_address>\n" +
        "    <description>Test service</description>\n    <library_type>Public</library_type>\n" +
        "    <library_location>Online</library_location>\n" + "    <search_one_database_at_a_time>" +
        (oneAtATime ? "true" : "false") + "</search_one_database_at_a_time>\n" +
        "    <user_required>false</user_required>\n    <username></username>\n" +
        "    <password_required>false</password_required>\n    <password></password>\n  </host>\n" +
        "  <query>\n    <search_prefix>" + base + "/eutils/</search_prefix>\n" + "    <general_search>" +
        countFile + "?db=x&amp;term=</general_search>\n" +
        "    <retrieve_range>&amp;retstart=%s&amp;retmax=%s</retrieve_range>\n" +
        "    <http_fetch_recid_list>ids.xml?term=%s&amp;retmax=%s&amp;retstart=%s"
        "</http_fetch_recid_list>\n" +
        "    <http_fetch_rec_count>&amp;rettype=count</http_fetch_rec_count>\n" +
        "    <unique_identifier_search>true</unique_identifier_search>\n" +
        "    <capture_format>PubMed (XML)</capture_format>\n  </query>\n" + "  <search>\n    <link_url>" +
        base + "/%s</link_url>\n  </search>\n" + "  <database_fields xmlns=\"database_fields\">\n" +
        "    <Author short=\"[AU]\" index=\"1\">Author</Author>\n  </database_fields>\n" +
        "  <databases xmlns=\"databases\">\n" + dbs + "  </databases>\n</REC>\n";
    std::string path = dir + "/" + name + ".xml";
    vltest::WriteWholeFile(path, xml);
    CQueryFactory factory;
    int index = -1;
    if (!factory.load_file(&array, path, &index))
        return nullptr;
    CQuery *q = array.get_element(index);
    q->set_formatted_search("cancer", true);
    return q;
}

} // namespace webtest
