// HTTP transport over libcurl.
#include "TamsellInternet.h"

#include "LockedValue.h"
#include "WebProfile.h"
#include "WebStrings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace {

// Fetches one URL at a time through a reused libcurl handle and keeps the reply in memory. Connect
// opens the handle and fixes the origin and login; Get then resolves the path, calls Perform,
// follows one redirect by hand and publishes the response only for a 2xx status. Perform sets the
// options afresh for each request, and RunTransfer drives it while the Transfer callbacks collect
// data and watch for cancelling. Failures leave their text in m_lastError. The extra certificate
// file is shared by all sessions, hence the locked value.
LockedValue<std::string> g_extraCaFile;

void GlobalInit() {
    static std::once_flag once;
    // Sessions may be constructed on several worker threads at once; the flag lets just one of
    // them run the global initialisation while the others wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns a libcurl URL parser handle. Part copies the text and frees libcurl's buffer; a part that
// is missing or cannot be read comes back empty.
struct UrlHandle {
    CURLU *h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    std::string Part(CURLUPart part, unsigned flags = 0) const {
        char *s = nullptr;
        if (curl_url_get(h, part, &s, flags) != CURLUE_OK || !s)
            return {};
        std::string out(s);
        curl_free(s);
        return out;
    }
};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsHttpScheme(const std::string &scheme) {
    return scheme == "http" || scheme == "https";
}

// Other 3xx codes, such as 304, are not redirects here, so Get reports them as failures.
bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The value of the first "Location:" header line, without its line end or spaces.
bool FindLocation(const std::string &headers, std::string &out) {
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        std::string line = headers.substr(start, end - start);
        if (line.size() >= 9 && Lower(line.substr(0, 9)) == "location:") {
            std::string v = line.substr(9);
            auto notSpace = [](unsigned char c) { return !std::isspace(c); };
            v.erase(v.begin(), std::find_if(v.begin(), v.end(), notSpace));
            // base() turns the reverse iterator into the position after the last non-space
            // character. This also removes the '\r' that splitting at '\n' leaves behind.
            v.erase(std::find_if(v.rbegin(), v.rend(), notSpace).base(), v.end());
            out = v;
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

TransferLimits TransferLimits::FromSettings() {
    TransferLimits limits;
    int mb = WebProfile::GetInt(kTransferSection, "MaxReplyMB", kDefaultMaxReplyMB);
    int seconds = WebProfile::GetInt(kTransferSection, "RequestSeconds", kDefaultRequestSeconds);
    // The value is widened to size_t before the shift, so the multiplication by 1,048,576 is not
    // done in int; 64 MB gives 67,108,864 bytes.
    limits.maxReplyBytes = size_t(mb > 0 ? mb : kDefaultMaxReplyMB) << 20;
    limits.requestTime = std::chrono::seconds(seconds > 0 ? seconds : kDefaultRequestSeconds);
    return limits;
}

std::string HttpOriginOf(const std::string &url) {
    UrlHandle u;
    if (curl_url_set(u.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    std::string scheme = Lower(u.Part(CURLUPART_SCHEME));
    if (!IsHttpScheme(scheme))
        return {};
    std::string host = Lower(u.Part(CURLUPART_HOST));
    std::string port = u.Part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (host.empty())
        return {};
    return scheme + "://" + host + ":" + port;
}

// The body "a\r\n\r\nb" yields "a", an empty line and "b". An empty line still returns true, so
// callers must test the result and not the text.
bool CHttpResponse::ReadString(std::string &line) {
    if (m_pos >= m_body.size())
        return false;
    size_t end = m_body.find('\n', m_pos);
    if (end == std::string::npos)
        end = m_body.size();
    line = m_body.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_pos = end + 1;
    return true;
}

size_t CHttpResponse::Read(void *data, size_t count) {
    // ReadString can leave the position one past the end of the body, so the comparison must come
    // before the unsigned subtraction, which would otherwise wrap round.
    size_t n = m_pos < m_body.size() ? std::min(count, m_body.size() - m_pos) : 0;
    if (n > 0)
        std::memcpy(data, m_body.data() + m_pos, n);
    m_pos += n;
    return n;
}

void CTamsellInternet::SetExtraCaFile(const std::string &path) {
    g_extraCaFile.Set(path);
}

CTamsellInternet::CTamsellInternet(StatusSink status, CancelCheck cancel)
    : m_status(std::move(status)), m_cancel(std::move(cancel)), m_limits(TransferLimits::FromSettings()) {
    GlobalInit();
}

// Closing an open session sends status texts, so whatever the status sink refers to must outlive
// this object.
CTamsellInternet::~CTamsellInternet() {
    Close();
}

void CTamsellInternet::Status(int stringId) {
    if (m_status)
        m_status(LoadWebString(stringId));
}

bool CTamsellInternet::Connect(const std::string &address, const std::string &user,
                               const std::string &password) {
    // A pointer returned by an earlier Get is invalid from here on, even if the new address is
    // refused.
    m_response.reset();
    m_lastError.clear();
    if (!m_curl) {
        m_curl = curl_easy_init();
        if (!m_curl) {
            m_lastError = "Error: the internet session could not be opened.";
            return false;
        }
    }
    // A refused address leaves the origin empty, and Get then answers "not connected" although the
    // curl handle exists.
    m_origin = HttpOriginOf(address);
    if (m_origin.empty()) {
        m_lastError = "Error: can only use URLs beginning with http:// or https://";
        return false;
    }
    m_user = user;
    m_password = password;
    return true;
}

// "a/b" and "/a/b" give the same URL on the connected origin. An absolute http or https URL passes
// through unchanged, even for another server; Get compares origins before it adds the login.
std::string CTamsellInternet::ResolveUrl(const std::string &objectPath) const {
    if (!HttpOriginOf(objectPath).empty())
        return objectPath;
    std::string path = objectPath;
    if (path.empty() || path[0] != '/')
        path.insert(path.begin(), '/');
    return m_origin + path;
}

// State shared by the callbacks and RunTransfer for one request. It lives on Perform's stack,
// which works because the transfer has ended before Perform returns. The flags record why a
// transfer was ended, which the curl result code alone does not tell.
struct CTamsellInternet::Transfer {
    CTamsellInternet *self;
    CHttpResponse *out;
    bool cancelled = false;
    bool tooLarge = false;

    static size_t OnBody(char *data, size_t size, size_t n, void *user) {
        auto *t = static_cast<Transfer *>(user);
        // Checked before appending, so the body never grows past the limit even when the server
        // declared no length.
        if (t->out->m_body.size() + size * n > t->self->m_limits.maxReplyBytes) {
            t->tooLarge = true;
            return 0; // ends the transfer
        }
        t->out->m_body.append(data, size * n);
        return size * n;
    }
    static size_t OnHeader(char *data, size_t size, size_t n, void *user) {
        auto *t = static_cast<Transfer *>(user);
        std::string line(data, size * n);
        // An authentication round or an interim answer starts a new header block.
        if (line.compare(0, 5, "HTTP/") == 0)
            t->out->m_rawHeaders.clear();
        t->out->m_rawHeaders += line;
        return size * n;
    }
    static int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto *t = static_cast<Transfer *>(user);
        // An empty std::function throws when called, so the check for a missing callback comes
        // first.
        if (t->self->m_cancel && t->self->m_cancel()) {
            t->cancelled = true;
            return 1;
        }
        return 0;
    }
};

// Runs the transfer, asking the cancel check at least every 100 ms (the progress
// callback alone may wait a second while a server is silent).
int CTamsellInternet::RunTransfer(void *easy, Transfer &t) {
    CURL *c = static_cast<CURL *>(easy);
    CURLM *multi = curl_multi_init();
    // Without a multi handle the blocking call is used; cancelling then depends on OnProgress
    // alone.
    if (!multi)
        return curl_easy_perform(c);
    curl_multi_add_handle(multi, c);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (m_cancel && m_cancel()) {
            t.cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early on socket activity and otherwise after 100 ms, which brings the loop back
        // to the cancel check.
        if (running)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // The transfer's own result arrives as a message. After a cancel it is ignored, and Perform
    // looks at the cancelled flag before the result code.
    while (CURLMsg *msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c && !t.cancelled)
            result = msg->data.result;
    // The easy handle is detached before the multi handle is destroyed; it belongs to the session
    // and serves the next request.
    curl_multi_remove_handle(multi, c);
    curl_multi_cleanup(multi);
    return static_cast<int>(result);
}

bool CTamsellInternet::Perform(const std::string &url, bool withLogin, Deadline deadline,
                               CHttpResponse &out) {
    CURL *c = static_cast<CURL *>(m_curl);
    // Clears the options of the previous request, including its login, so a request made without
    // login cannot inherit one.
    curl_easy_reset(c);
    Transfer t{this, &out};
    out = CHttpResponse();
    out.m_url = url;
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to Get, which must compare origins before deciding whether the login goes
    // along.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tamsell Internet connection");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Zero would mean "no limit" to libcurl, so a deadline already reached becomes 1 ms. With a
    // 300 s limit, a redirect answered after 120 s leaves 180,000 ms for the second request.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(left.count(), 1)));
    // A declared length above the limit fails before any of the body is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_limits.maxReplyBytes));
    // A server that sends nothing for the receive time-out ends the request.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte per second for 120 seconds counts as silence.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    // Keeps libcurl from using signals for time-outs, which does not suit a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The library keeps its own copy of the text.
    if (const std::string ca = g_extraCaFile.Get(); !ca.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (withLogin && (!m_user.empty() || !m_password.empty())) {
        curl_easy_setopt(c, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }
    Status(WebStr::HttpSending);
    auto rc = static_cast<CURLcode>(RunTransfer(c, t));
    // The buffer is local to this call while the handle lives on, so the pointer is withdrawn
    // before any return.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // Cancelling and the size limit are tested before the general result, because curl's code for
    // them would give a less exact message.
    if (t.cancelled) {
        m_lastError = "Cancelled.";
        return false;
    }
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        // Clearing alone would keep the allocated memory, which may be close to the limit.
        out.m_body.clear();
        out.m_body.shrink_to_fit();
        m_lastError = "Error: the reply is larger than " + std::to_string(m_limits.maxReplyBytes >> 20) +
                      " MB, the limit set for one reply.";
        return false;
    }
    // The connect and silence time-outs give the same code; only the request's limit ends
    // at its deadline (curl's clock runs a little behind this one).
    if (rc == CURLE_OPERATION_TIMEDOUT &&
        std::chrono::steady_clock::now() + std::chrono::milliseconds(250) >= deadline) {
        // With a 300 s limit, a time-out at 299.9 s lands here; one caused by 120 s of silence
        // from the start is 180 s short of the deadline and falls through to curl's own text.
        m_lastError =
            "Error: the server did not finish its reply within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_limits.requestTime).count()) +
            " seconds, the limit set for one request.";
        return false;
    }
    if (rc != CURLE_OK) {
        m_lastError = std::string("Error: ") + (errbuf[0] ? errbuf : curl_easy_strerror(rc));
        return false;
    }
    // True means that an answer arrived, whatever its status; Get decides whether a 404, for
    // example, is a failure.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.m_status);
    Status(WebStr::HttpReceived);
    return true;
}

CHttpResponse *CTamsellInternet::Get(const std::string &objectPath) {
    m_response.reset();
    m_lastError.clear();
    if (!m_curl || m_origin.empty()) {
        m_lastError = "Error: not connected.";
        return nullptr;
    }
    std::string url = ResolveUrl(objectPath);
    // One deadline covers both requests, so a redirect does not start the time again.
    const Deadline deadline = std::chrono::steady_clock::now() + m_limits.requestTime;
    auto first = std::make_unique<CHttpResponse>();
    if (!Perform(url, HttpOriginOf(url) == m_origin, deadline, *first))
        return nullptr;
    // Copied because the first response is moved or dropped below, while the closing status text
    // shows its headers even after a redirect.
    std::string headers = first->m_rawHeaders;
    if (IsRedirect(first->m_status)) {
        std::string location;
        if (!FindLocation(headers, location) || location.empty()) {
            m_lastError = "Error: Site redirects with no new location";
            return nullptr;
        }
        // Setting a second URL on the same handle resolves it against the first: "c" after "/a/b"
        // becomes "/a/c" on the same server.
        UrlHandle u;
        if (curl_url_set(u.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
            curl_url_set(u.h, CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
            m_lastError = "Error: the redirected URL could not be parsed.";
            return nullptr;
        }
        std::string target = u.Part(CURLUPART_URL);
        if (!IsHttpScheme(Lower(u.Part(CURLUPART_SCHEME)))) {
            m_lastError = "Error: the redirected URL does not reference a HTTP resource.";
            return nullptr;
        }
        if (m_status)
            m_status("Caution: redirected to " + target);
        // Only one redirect is followed; the login goes only to its own origin.
        auto second = std::make_unique<CHttpResponse>();
        if (!Perform(target, HttpOriginOf(target) == m_origin, deadline, *second))
            return nullptr;
        // A second redirect also ends here as a failure, since its status is outside 200 to 299.
        if (second->m_status < 200 || second->m_status > 299) {
            m_lastError = "Error: Got status code " + std::to_string(second->m_status);
            return nullptr;
        }
        m_response = std::move(second);
    } else if (first->m_status < 200 || first->m_status > 299) {
        m_lastError = "Error: Got status code " + std::to_string(first->m_status);
        return nullptr;
    } else {
        m_response = std::move(first);
    }
    if (m_status)
        m_status("Status Code is " + headers);
    return m_response.get();
}

// The origin is kept, but Get refuses to run without a curl handle until Connect is called again.
// A repeated call, as from the destructor, sends no status texts.
void CTamsellInternet::Close() {
    m_response.reset();
    m_user.clear();
    m_password.clear();
    if (m_curl) {
        Status(WebStr::HttpClosing);
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
        m_curl = nullptr;
        Status(WebStr::HttpClosed);
    }
}
