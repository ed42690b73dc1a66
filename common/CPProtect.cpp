// Protected strings: the tagged XChaCha20-Poly1305 form written today, with a
// per-user key file, and the dispatch to the old forms' readers for values that
// carry no tag. Layout of the written form (after the 5-byte text tag "VLP1:",
// base64 with padding):
//
//   offset  size      field
//   0       24        nonce, random per value
//   24      2n + 16   sealed UTF-16LE code units of the n-character text
//                     (Poly1305 tag last; associated data: the tag text "VLP1")
#include "CPProtect.h"

#include "CPProtectLegacy.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kestrelwood::CP {

std::atomic<bool> gCryptoAvailable{false};

namespace {

constexpr char kTag[] = "VLP1:";
constexpr size_t kTagLen = sizeof kTag - 1;
constexpr unsigned char kAssociated[] = {'V', 'L', 'P', '1'};
constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kMacBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Where the old forms' secrets live in the machine settings.
constexpr char kSecretsKey[] = "Software\\Orvid Kestrelwood\\Protection";

struct State {
    std::mutex mutex;
    std::string keyFile; // "" = default
    bool keyLoaded = false;
    unsigned char key[kKeyBytes] = {};
    std::optional<std::u16string> passPhrase;
    std::optional<std::string> scrambleKey;
};

State &GetState() {
    static State state;
    return state;
}

std::string KeyFilePathLocked(const State &s) {
    if (!s.keyFile.empty())
        return s.keyFile;
    std::string folder = vl::os::UserConfigFolder();
    return folder.empty() ? std::string() : folder + "/protection.key";
}

// Reads an existing key file. Refuses a file that is not a regular file of the
// right size owned by the user; tightens loose permissions to 0600.
bool ReadKeyFile(const std::string &path, unsigned char *key) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
              st.st_size == static_cast<off_t>(kKeyBytes);
    if (ok && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    size_t got = 0;
    while (ok && got < kKeyBytes) {
        ssize_t n = ::read(fd, key + got, kKeyBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            got += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Makes a new key file. The key is written to a private temporary file first and
// linked into place, so two processes starting at once agree on one key: the
// loser of the race reads the winner's.
bool CreateKeyFile(const std::string &path, unsigned char *key) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !vl::os::MakeFolders(path.substr(0, slash), 0700))
        return false;
    unsigned char fresh[kKeyBytes];
    randombytes_buf(fresh, sizeof fresh);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".new.%u.%08x", static_cast<unsigned>(::getpid()),
                  randombytes_random());
    std::string temp = path + suffix;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    bool linked = ok && ::link(temp.c_str(), path.c_str()) == 0;
    int linkErr = errno;
    ::unlink(temp.c_str());
    sodium_memzero(fresh, sizeof fresh);
    if (!linked)
        return ok && linkErr == EEXIST && ReadKeyFile(path, key);
    return ReadKeyFile(path, key);
}

// Loads (or makes) the per-user key. Caller holds the state mutex.
bool EnsureKeyLocked(State &s) {
    if (s.keyLoaded)
        return true;
    if (sodium_init() < 0)
        return false;
    std::string path = KeyFilePathLocked(s);
    if (path.empty())
        return false;
    if (!ReadKeyFile(path, s.key)) {
        if (vl::os::PathExists(path) || !CreateKeyFile(path, s.key))
            return false; // an unusable key file is never replaced: values sealed with it stay readable
    }
    s.keyLoaded = true;
    return true;
}

void LoadSecretsLocked(State &s) {
    if (s.passPhrase && s.scrambleKey)
        return;
    vl::settings::Key key;
    bool open =
        vl::settings::Key::Open(vl::settings::Root::LocalMachine, kSecretsKey, key) == vl::settings::kOk;
    if (!s.passPhrase) {
        std::u16string text;
        if (open)
            key.GetString("ProtectionPassPhrase", text);
        s.passPhrase = text;
    }
    if (!s.scrambleKey) {
        std::string text;
        if (open)
            key.GetString("ScrambleKey", text);
        s.scrambleKey = text;
    }
}

bool Seal(State &s, const std::u16string &text, std::string &out) {
    std::vector<unsigned char> clear;
    clear.reserve(text.size() * 2 + 1); // never a null buffer, even for an empty text
    for (char16_t c : text) {
        clear.push_back(static_cast<unsigned char>(c & 0xFF));
        clear.push_back(static_cast<unsigned char>(c >> 8));
    }
    std::vector<unsigned char> sealed(kNonceBytes + clear.size() + kMacBytes);
    randombytes_buf(sealed.data(), kNonceBytes);
    unsigned long long sealedLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceBytes, &sealedLen, clear.data(),
                                                   clear.size(), kAssociated, sizeof kAssociated, nullptr,
                                                   sealed.data(), s.key) != 0)
        return false;
    sodium_memzero(clear.data(), clear.size());
    sealed.resize(kNonceBytes + sealedLen);
    std::string encoded(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.size() - 1); // the terminator
    out = kTag + encoded;
    return true;
}

bool Open(State &s, const char *text, size_t count, std::u16string &out) {
    if (count == 0)
        return false;
    std::vector<unsigned char> sealed(count);
    size_t sealedLen = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), text, count, nullptr, &sealedLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    if (sealedLen < kNonceBytes + kMacBytes)
        return false;
    // One spare byte keeps the buffer real when the sealed text holds nothing.
    std::vector<unsigned char> clear(sealedLen - kNonceBytes - kMacBytes + 1);
    unsigned long long clearLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            clear.data(), &clearLen, nullptr, sealed.data() + kNonceBytes, sealedLen - kNonceBytes,
            kAssociated, sizeof kAssociated, sealed.data(), s.key) != 0)
        return false;
    if (clearLen % 2 != 0)
        return false;
    out.reserve(clearLen / 2);
    for (size_t n = 0; n < clearLen; n += 2)
        out.push_back(static_cast<char16_t>(clear[n] | (clear[n + 1] << 8)));
    sodium_memzero(clear.data(), clear.size());
    return true;
}

} // namespace

bool CheckCryptoService() {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    bool ok = EnsureKeyLocked(s);
    gCryptoAvailable = ok;
    return ok;
}

bool ProtectString(const std::u16string &text, std::string &out) {
    out.clear();
    try {
        State &s = GetState();
        std::lock_guard lock(s.mutex);
        if (!EnsureKeyLocked(s))
            return false;
        gCryptoAvailable = true;
        return Seal(s, text, out);
    } catch (...) {
        out.clear();
        return false;
    }
}

bool UnprotectString(const char *bytes, size_t count, std::u16string &out) {
    out.clear();
    if (!bytes)
        return false;
    try {
        State &s = GetState();
        std::lock_guard lock(s.mutex);
        if (count >= kTagLen && std::string_view(bytes, kTagLen) == kTag) {
            // A tagged value that does not open was damaged or changed: it must
            // not be "read" as an old cipher-form value.
            if (EnsureKeyLocked(s) && Open(s, bytes + kTagLen, count - kTagLen, out))
                return true;
            out.clear();
        }
        LoadSecretsLocked(s);
        auto *raw = reinterpret_cast<const unsigned char *>(bytes);
        if (count >= kTagLen && std::string_view(bytes, kTagLen) == kTag) {
            // Only an old scramble-form value whose first bytes happen to spell
            // the tag, which its fixed odd bytes show, is read another way.
            if (Private::LooksScrambled(raw, count, *s.scrambleKey))
                return Private::Unscramble(raw, count, *s.scrambleKey, out);
            return false;
        }
        if (Private::LooksScrambled(raw, count, *s.scrambleKey))
            return Private::Unscramble(raw, count, *s.scrambleKey, out);
        return Private::DecryptRc4Form(raw, count, *s.passPhrase, out);
    } catch (...) {
        out.clear();
        return false;
    }
}

std::u16string ProtectionPassPhrase() {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    LoadSecretsLocked(s);
    return *s.passPhrase;
}

std::string ScrambleKey() {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    LoadSecretsLocked(s);
    return *s.scrambleKey;
}

void SetProtectionPassPhrase(const std::u16string &passPhrase) {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    s.passPhrase = passPhrase;
}

void SetScrambleKey(const std::string &scrambleKey) {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    s.scrambleKey = scrambleKey;
}

void ResetProtectionSecrets() {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    s.passPhrase.reset();
    s.scrambleKey.reset();
}

void SetProtectionKeyFile(const std::string &path) {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    s.keyFile = path;
    s.keyLoaded = false;
    sodium_memzero(s.key, sizeof s.key);
}

std::string ProtectionKeyFile() {
    State &s = GetState();
    std::lock_guard lock(s.mutex);
    return KeyFilePathLocked(s);
}

std::string ProtectBytes(const std::string &plain) {
    std::u16string wide;
    wide.reserve(plain.size());
    for (char c : plain)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    std::string out;
    if (!ProtectString(wide, out))
        return {};
    return out;
}

bool IsProtectedForm(const std::string &stored) {
    return stored.compare(0, kTagLen, kTag) == 0;
}

std::optional<std::string> UnprotectBytes(const std::string &stored) {
    std::u16string wide;
    if (stored.empty() || !UnprotectString(stored.data(), stored.size(), wide))
        return std::nullopt;
    std::string plain;
    plain.reserve(wide.size());
    for (char16_t c : wide)
        plain += static_cast<char>(c & 0xFF);
    return plain;
}

} // namespace Kestrelwood::CP
