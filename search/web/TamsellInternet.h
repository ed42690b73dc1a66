// The HTTP transport of one association: a libcurl session reused for every request
// of the worker, GET requests with status texts for the caller's status window, one
// redirect followed, and the whole response kept for reading.
//
// Rules it keeps:
// - Only http and https URLs; https is verified against the system's certificates
//   (plus an extra trusted file, see SetExtraCaFile).
// - Credentials go only to the origin (scheme, host, port) they were given for: a
//   redirect to another origin is followed without them.
// - Any answer other than 2xx (a refused login, a failed redirect target) is a
//   failure with its status code, never returned as data.
// - A reply is bounded twice: by size (a larger one fails before it is held whole) and by
//   the time the whole request takes, redirect included (a server that drips its answer
//   fails at the limit). Both are settings with defaults (see TransferLimits).
// - Errors are returned as texts (LastError) for the worker to report on the
//   caller's thread; nothing here shows a message box.
//
// Thread: one object belongs to one worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Settings of section kTransferSection: "MaxReplyMB" (a reply's largest size) and
// "RequestSeconds" (the longest time one request may take).
inline constexpr const char *kTransferSection = "Moravel API\\Transfers";

struct TransferLimits {
    static constexpr int kDefaultMaxReplyMB = 64;
    static constexpr int kDefaultRequestSeconds = 300;
    size_t maxReplyBytes = size_t(kDefaultMaxReplyMB) << 20;
    std::chrono::milliseconds requestTime{kDefaultRequestSeconds * 1000};
    // The limits of the user's settings; a missing or non-positive value takes the default.
    static TransferLimits FromSettings();
};

class CHttpResponse {
public:
    long StatusCode() const { return m_status; }
    // The header lines of the first answer, as received.
    const std::string &RawHeaders() const { return m_rawHeaders; }
    const std::string &Body() const { return m_body; }
    // The URL that answered (after a redirect, the new one).
    const std::string &Url() const { return m_url; }

    // Reads the next line without its line end; false at the end of the body.
    bool ReadString(std::string &line);
    // Reads up to count bytes; 0 at the end.
    size_t Read(void *data, size_t count);

private:
    friend class CTamsellInternet;
    long m_status = 0;
    std::string m_rawHeaders;
    std::string m_body;
    std::string m_url;
    size_t m_pos = 0;
};

class CTamsellInternet {
public:
    using StatusSink = std::function<void(const std::string &text)>;
    using CancelCheck = std::function<bool()>;

    // status: receives the status texts (may be empty); cancel: asked while a transfer
    // runs, a true answer ends it within a second (may be empty).
    CTamsellInternet(StatusSink status, CancelCheck cancel);
    ~CTamsellInternet();
    CTamsellInternet(const CTamsellInternet &) = delete;
    CTamsellInternet &operator=(const CTamsellInternet &) = delete;

    // Opens the session for the service address (an http or https URL) with the
    // login. False, with LastError set, when the address is not usable.
    bool Connect(const std::string &address, const std::string &user, const std::string &password);
    // Sends a GET for the object path (relative to the connected server) or for an
    // absolute URL. Null on failure, with LastError set; the response stays valid
    // until the next Get or Close.
    CHttpResponse *Get(const std::string &objectPath);
    void Close();

    // The limits read from the settings when the object was made; replaced for every
    // later request.
    const TransferLimits &Limits() const { return m_limits; }
    void SetLimits(const TransferLimits &limits) { m_limits = limits; }

    const std::string &LastError() const { return m_lastError; }
    // The origin ("scheme://host:port") of the connected address.
    const std::string &Origin() const { return m_origin; }
    // The URL a path resolves to on the connected server.
    std::string ResolveUrl(const std::string &objectPath) const;

    // A file of certificates trusted besides the system's, for every session made
    // afterwards (empty for none). Process-wide.
    static void SetExtraCaFile(const std::string &path);

    static constexpr long kTimeoutMs = 120000;

private:
    struct Transfer;
    using Deadline = std::chrono::steady_clock::time_point;
    bool Perform(const std::string &url, bool withLogin, Deadline deadline, CHttpResponse &out);
    int RunTransfer(void *easy, Transfer &t);
    void Status(int stringId);

    StatusSink m_status;
    CancelCheck m_cancel;
    void *m_curl = nullptr; // CURL easy handle (the session)
    std::string m_origin;
    std::string m_user;
    std::string m_password;
    std::unique_ptr<CHttpResponse> m_response;
    std::string m_lastError;
    TransferLimits m_limits;
};

// "scheme://host:port" of a URL (default ports filled in, lower-case scheme and host),
// or empty when the URL is not an absolute http or https URL.
std::string HttpOriginOf(const std::string &url);
