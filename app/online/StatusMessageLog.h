// The logs of an online session: the status log (one line per status or error text of a
// host) and the record log (every record text before it is imported). Each log is a
// temporary file that only its user can read, removed when the log goes.
//
// Lines pass through RedactSecrets before they are written, so a password or key that a
// host or a request address carries never reaches the disk.
#pragma once

#include <string>

namespace online {

// The line with the value of every password, key or token parameter ("password=...",
// "api_key=...", "pw: ...") replaced by "****".
std::string RedactSecrets(const std::string &line);

class CStatusMessageLog {
public:
    CStatusMessageLog() = default;
    CStatusMessageLog(const CStatusMessageLog &) = delete;
    CStatusMessageLog &operator=(const CStatusMessageLog &) = delete;
    virtual ~CStatusMessageLog() { CloseAndDelete(); }

    // Creates the file "vl" + a unique part in the temporary folder; false (and the log
    // stays closed, every later call doing nothing) when it cannot be made.
    bool Open();
    bool IsOpen() const { return m_fd >= 0; }
    // Appends the text as it stands, after RedactSecrets.
    void Append(const std::string &text);
    void Clear();
    // The whole text written so far.
    std::string ReadAll() const;
    const std::string &GetPath() const { return m_path; }
    void CloseAndDelete();

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace online
