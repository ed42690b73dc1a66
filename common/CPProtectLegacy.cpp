// The old protected-string forms: the key-index scramble and the RC4 cipher
// form. RC4 is written out here because current crypto libraries keep it only
// in optional legacy modules; MD5 comes from OpenSSL's default provider.
#include "CPProtectLegacy.h"

#include <array>
#include <openssl/evp.h>
#include <vector>

namespace Kestrelwood::CP::Private {
namespace {

// RC4 only XORs a keystream over the input, so the same call would encrypt or decrypt. The state
// is local, which restarts the keystream at its beginning for each value. keyLen must not be zero,
// because the key index is taken modulo it.
void Rc4(const unsigned char *key, size_t keyLen, const unsigned char *in, size_t count, unsigned char *out) {
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    unsigned i = 0;
    j = 0;
    for (size_t n = 0; n < count; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = in[n] ^ s[(s[i] + s[j]) & 0xFF];
    }
}

} // namespace

bool LooksScrambled(const unsigned char *bytes, size_t count, const std::string &key) {
    // The empty key is refused before the loop, where key.size() is a divisor. UnprotectString
    // then moves on to the cipher form when no scramble key is set.
    if (key.empty() || count == 0 || count % 2 != 0)
        return false;
    // The key repeats over the value: with a 20-byte key, byte 21 is compared with key[1].
    for (size_t n = 1; n < count; n += 2)
        if (bytes[n] != static_cast<unsigned char>(key[n % key.size()]))
            return false;
    return true;
}

bool Unscramble(const unsigned char *bytes, size_t count, const std::string &key, std::u16string &out) {
    out.clear();
    if (key.empty() || count % 2 != 0)
        return false;
    out.reserve(count / 2);
    // Only even positions carry text, and the index into the key still counts both bytes of a
    // pair. For example, a stored 0x0A under key byte 0x4B gives 0x41, 'A'.
    for (size_t n = 0; n < count; n += 2)
        out.push_back(static_cast<char16_t>(bytes[n] ^ static_cast<unsigned char>(key[n % key.size()])));
    return true;
}

// Once the digest is made, this accepts bytes of any content, as the form holds nothing to check
// the text against. That is why UnprotectString tests LooksScrambled first.
bool DecryptRc4Form(const unsigned char *bytes, size_t count, const std::u16string &passPhrase,
                    std::u16string &out) {
    out.clear();
    if (passPhrase.empty())
        return false;
    std::vector<unsigned char> units;
    for (char16_t c : passPhrase) {
        units.push_back(static_cast<unsigned char>(c & 0xFF));
        units.push_back(static_cast<unsigned char>(c >> 8));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    if (EVP_Digest(units.data(), units.size(), digest, &digestLen, EVP_md5(), nullptr) != 1 ||
        digestLen != 16)
        return false;
    // All 16 bytes go to Rc4, zeros included. Passing just the 5 digest bytes would repeat them in
    // the key schedule and give a different keystream.
    unsigned char key[16] = {};
    for (int n = 0; n < 5; ++n)
        key[n] = digest[n];
    std::vector<unsigned char> clear(count);
    Rc4(key, sizeof key, bytes, count, clear.data());
    out.reserve(count / 2);
    // Testing n + 1 keeps the high-byte read in range: 5 clear bytes give two characters.
    for (size_t n = 0; n + 1 < count; n += 2)
        out.push_back(static_cast<char16_t>(clear[n] | (clear[n + 1] << 8)));
    return true;
}

} // namespace Kestrelwood::CP::Private
