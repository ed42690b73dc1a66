// Process-wide settings store and secret protection for the Z39.50 library.
// File form: one value per line, "U" or "M" (user or machine root), tab, section,
// tab, name, tab, value; tabs, line feeds and backslashes escaped as \t \n \\.
#include "Profile.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Key = std::tuple<char, std::string, std::string>;

struct Store {
    std::mutex mu;
    bool loaded = false;
    std::string path;
    std::map<Key, std::string> values;
};

Store &TheStore() {
    static Store s;
    return s;
}

std::string Escape(const std::string &s) {
    std::string o;
    for (char c : s) {
        if (c == '\\')
            o += "\\\\";
        else if (c == '\t')
            o += "\\t";
        else if (c == '\n')
            o += "\\n";
        else
            o += c;
    }
    return o;
}

std::string Unescape(const std::string &s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            o += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            o += s[i];
        }
    }
    return o;
}

void LoadLocked(Store &s) {
    s.values.clear();
    s.loaded = true;
    if (s.path.empty())
        return;
    std::ifstream in(s.path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> parts;
        std::string cur;
        for (char c : line) {
            if (c == '\t') {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        parts.push_back(cur);
        if (parts.size() != 4 || parts[0].size() != 1)
            continue;
        s.values[{parts[0][0], Unescape(parts[1]), Unescape(parts[2])}] = Unescape(parts[3]);
    }
}

void EnsureLoaded(Store &s) {
    if (s.loaded)
        return;
    s.path = FrwgProfile::ConfigFolder() + "/FrwgAPI.settings";
    LoadLocked(s);
}

bool SaveLocked(Store &s) {
    if (s.path.empty())
        return true;
    std::string dir = s.path.substr(0, s.path.rfind('/'));
    ::mkdir(dir.c_str(), 0700);
    std::string tmp = s.path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (auto &[k, v] : s.values)
            out << std::get<0>(k) << '\t' << Escape(std::get<1>(k)) << '\t' << Escape(std::get<2>(k)) << '\t'
                << Escape(v) << '\n';
        out.flush();
        if (!out)
            return false;
    }
    ::chmod(tmp.c_str(), 0600);
    return std::rename(tmp.c_str(), s.path.c_str()) == 0;
}

} // namespace

namespace FrwgProfile {

std::string ConfigFolder() {
    const char *x = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (x && *x)
        base = x;
    else if (const char *h = std::getenv("HOME"))
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/Vellicor";
}

std::optional<std::string> GetString(const std::string &section, const std::string &name) {
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    EnsureLoaded(s);
    auto it = s.values.find({'U', section, name});
    if (it == s.values.end())
        return std::nullopt;
    return it->second;
}

bool WriteString(const std::string &section, const std::string &name, const std::string &value) {
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    EnsureLoaded(s);
    s.values[{'U', section, name}] = value;
    return SaveLocked(s);
}

int32_t GetInt(const std::string &section, const std::string &name, int32_t def) {
    auto v = GetString(section, name);
    if (!v || v->empty())
        return def;
    return static_cast<int32_t>(std::strtol(v->c_str(), nullptr, 10));
}

bool WriteInt(const std::string &section, const std::string &name, int32_t value) {
    return WriteString(section, name, std::to_string(value));
}

int DeleteRegistryTree(const std::string &section) {
    if (section.empty())
        return 1010;
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    EnsureLoaded(s);
    std::string prefix = section + "\\";
    for (auto it = s.values.begin(); it != s.values.end();) {
        const std::string &sec = std::get<1>(it->first);
        if (std::get<0>(it->first) == 'U' && (sec == section || sec.compare(0, prefix.size(), prefix) == 0))
            it = s.values.erase(it);
        else
            ++it;
    }
    return SaveLocked(s) ? 0 : 1;
}

std::optional<std::string> GetMachineString(const std::string &key, const std::string &name) {
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    EnsureLoaded(s);
    auto it = s.values.find({'M', key, name});
    if (it == s.values.end())
        return std::nullopt;
    return it->second;
}

void SetMachineString(const std::string &key, const std::string &name, const std::string &value) {
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    EnsureLoaded(s);
    s.values[{'M', key, name}] = value;
    SaveLocked(s);
}

void SetBackingFile(const std::string &path) {
    Store &s = TheStore();
    std::lock_guard lk(s.mu);
    s.path = path;
    LoadLocked(s);
}

} // namespace FrwgProfile

namespace {

const char kTag[] = "VLP1:";

// The per-user key: 32 random bytes in a 0600 file, made on first use.
bool UserKey(unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES]) {
    static std::mutex mu;
    std::lock_guard lk(mu);
    if (sodium_init() < 0)
        return false;
    std::string dir = FrwgProfile::ConfigFolder();
    ::mkdir(dir.c_str(), 0700);
    std::string path = dir + "/frwgapi.key";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = ::read(fd, key, crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
        ::close(fd);
        return n == crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
    }
    crypto_aead_xchacha20poly1305_ietf_keygen(key);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, key, crypto_aead_xchacha20poly1305_ietf_KEYBYTES) ==
              crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
    ::close(fd);
    return ok;
}

} // namespace

std::string ProtectSecret(const std::string &plain) {
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    if (!UserKey(key))
        return {};
    std::vector<unsigned char> buf(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                                   crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned char *nonce = buf.data();
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long clen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(buf.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                                               &clen, reinterpret_cast<const unsigned char *>(plain.data()),
                                               plain.size(), reinterpret_cast<const unsigned char *>(kTag), 4,
                                               nullptr, nonce, key);
    sodium_memzero(key, sizeof key);
    size_t total = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + clen;
    std::string b64(sodium_base64_encoded_len(total, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), buf.data(), total, sodium_base64_VARIANT_ORIGINAL);
    b64.resize(std::char_traits<char>::length(b64.c_str()));
    return kTag + b64;
}

std::optional<std::string> UnprotectSecret(const std::string &stored) {
    if (stored.compare(0, 5, kTag) == 0) {
        unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
        if (!UserKey(key))
            return std::nullopt;
        std::string b64 = stored.substr(5);
        std::vector<unsigned char> bin(b64.size());
        size_t len = 0;
        if (sodium_base642bin(bin.data(), bin.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                              sodium_base64_VARIANT_ORIGINAL) != 0 ||
            len < crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES)
            return std::nullopt;
        std::string plain(len, '\0');
        unsigned long long plen = 0;
        int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &plen, nullptr,
            bin.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            len - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, reinterpret_cast<const unsigned char *>(kTag),
            4, bin.data(), key);
        sodium_memzero(key, sizeof key);
        if (rc != 0)
            return std::nullopt;
        plain.resize(plen);
        return plain;
    }
    // The older form: the joined text with every byte inverted. The joined text always
    // holds the line feed between user name and password, which tells it apart.
    std::string plain;
    for (char c : stored)
        plain += static_cast<char>(~static_cast<unsigned char>(c));
    if (plain.find('\n') == std::string::npos)
        return std::nullopt;
    return plain;
}
