// Sealing and opening stored passwords with libsodium (see PasswordProtection.h).

#include "PasswordProtection.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

constexpr char kTag[] = "VLP1:";
constexpr size_t kTagLength = sizeof(kTag) - 1;

std::string key_folder() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/Vellicor";
    const char *home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::string(home) + "/.config/Vellicor";
}

bool make_folders(const std::string &path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

bool read_exact(int fd, unsigned char *buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, buf + got, n - got);
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Loads the user's key, creating it when create is set and there is none.
bool load_key(unsigned char key[crypto_secretbox_KEYBYTES], bool create) {
    std::string folder = key_folder();
    if (folder.empty())
        return false;
    std::string path = folder + "/kelvane.key";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && create && errno == ENOENT && make_folders(folder)) {
        // Written under a temporary name and linked in place, so that two processes
        // never see a half-written key and the first one to finish wins.
        std::string temp = path + ".XXXXXX";
        std::vector<char> name(temp.begin(), temp.end());
        name.push_back('\0');
        int tfd = mkstemp(name.data());
        if (tfd >= 0) {
            unsigned char fresh[crypto_secretbox_KEYBYTES];
            crypto_secretbox_keygen(fresh);
            bool ok = fchmod(tfd, 0600) == 0 &&
                      write(tfd, fresh, sizeof(fresh)) == static_cast<ssize_t>(sizeof(fresh)) &&
                      fsync(tfd) == 0;
            close(tfd);
            sodium_memzero(fresh, sizeof(fresh));
            if (ok)
                (void)link(name.data(), path.c_str());
            unlink(name.data());
        }
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    bool ok = read_exact(fd, key, crypto_secretbox_KEYBYTES);
    close(fd);
    return ok;
}

bool sodium_ready() {
    return sodium_init() >= 0;
}

} // namespace

bool protect_password(const std::string &password, std::string &stored) {
    if (password.empty()) {
        stored.clear();
        return true;
    }
    if (!sodium_ready())
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!load_key(key, true))
        return false;
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      password.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(password.data()), password.size(),
                          sealed.data(), key);
    sodium_memzero(key, sizeof(key));
    std::vector<char> text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    stored = std::string(kTag) + text.data();
    return true;
}

bool unprotect_password(const std::string &stored, std::string &password) {
    password.clear();
    if (stored.compare(0, kTagLength, kTag) != 0) {
        password = stored; // an older password kept in plain text
        return true;
    }
    if (!sodium_ready())
        return false;
    std::string text = stored.substr(kTagLength);
    std::vector<unsigned char> sealed(text.size());
    size_t length = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!load_key(key, false))
        return false;
    size_t plain_length = length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::vector<unsigned char> plain(plain_length + 1);
    int rc = crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                        length - crypto_secretbox_NONCEBYTES, sealed.data(), key);
    sodium_memzero(key, sizeof(key));
    if (rc != 0)
        return false;
    password.assign(reinterpret_cast<const char *>(plain.data()), plain_length);
    sodium_memzero(plain.data(), plain.size());
    return true;
}

} // namespace kelvane
