// Session logs in private temporary files.
#include "StatusMessageLog.h"

#include "CapFolders.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace online {

namespace {

// Names whose value is a secret, compared without case; the value follows "=" or ":".
const char *const kSecretNames[] = {"password", "passwd", "pwd",   "pw",
                                    "api_key",  "apikey", "token", "secret"};

bool IsNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

// Matching runs on a lower-case copy of equal length, so one index fits both strings, and the
// output is taken from the original. "PW: abc&x=1" becomes "PW: ****&x=1".
std::string RedactSecrets(const std::string &line) {
    std::string lower(line);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        size_t matched = 0;
        // A name counts only at the start of the line or after a character that is no letter,
        // digit or underscore, as in "&pw=".
        if (i == 0 || !IsNameChar(line[i - 1])) {
            for (const char *name : kSecretNames) {
                const std::string n(name);
                if (lower.compare(i, n.size(), n) == 0) {
                    size_t j = i + n.size();
                    while (j < line.size() && line[j] == ' ')
                        ++j;
                    // Requiring the separator also sorts out names that begin alike: "pw" fits the
                    // start of "pwd=1", but a "d" follows it. `matched` covers name, blanks and
                    // separator, so it is never 0 for a hit.
                    if (j < line.size() && (line[j] == '=' || line[j] == ':')) {
                        matched = j + 1 - i;
                        break;
                    }
                }
            }
        }
        if (!matched) {
            out += line[i++];
            continue;
        }
        out.append(line, i, matched);
        i += matched;
        while (i < line.size() && line[i] == ' ')
            out += line[i++];
        const size_t valueStart = i;
        while (i < line.size() && line[i] != '&' && line[i] != ' ' && line[i] != ';' && line[i] != '\r' &&
               line[i] != '\n')
            ++i;
        // An empty value gets no stars, so "pw=&x=1" stays as it is.
        if (i > valueStart)
            out += "****";
    }
    return out;
}

bool CStatusMessageLog::Open() {
    if (IsOpen())
        return true;
    std::string pattern = GetTempFolder() + "vlXXXXXX";
    // mkstemp replaces the six X's in place, so afterwards `pattern` holds the real file name,
    // which is kept for unlink.
    const int fd = mkstemp(pattern.data()); // mode 0600
    if (fd < 0)
        return false;
    m_fd = fd;
    m_path = pattern;
    return true;
}

void CStatusMessageLog::Append(const std::string &text) {
    if (!IsOpen())
        return;
    const std::string clean = RedactSecrets(text);
    // Clear shortens the file without moving the write position; without this seek, the next write
    // would leave a gap of zero bytes before its text.
    if (lseek(m_fd, 0, SEEK_END) < 0)
        return;
    size_t done = 0;
    while (done < clean.size()) {
        // write may take only part of the data, so the loop goes on from `done`. On an error the
        // rest of the text is dropped.
        const ssize_t n = write(m_fd, clean.data() + done, clean.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void CStatusMessageLog::Clear() {
    if (IsOpen() && ftruncate(m_fd, 0) != 0)
        return;
}

std::string CStatusMessageLog::ReadAll() const {
    std::string out;
    if (!IsOpen())
        return out;
    char buf[8192];
    off_t at = 0;
    for (;;) {
        // pread uses its own offset and leaves the write position of the descriptor alone.
        const ssize_t n = pread(m_fd, buf, sizeof buf, at);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
        at += n;
    }
    return out;
}

// May be called repeatedly, as the destructor calls it again: resetting `m_fd` makes IsOpen false,
// and Open can then create a new file.
void CStatusMessageLog::CloseAndDelete() {
    if (!IsOpen())
        return;
    close(m_fd);
    m_fd = -1;
    unlink(m_path.c_str());
    m_path.clear();
}

} // namespace online
