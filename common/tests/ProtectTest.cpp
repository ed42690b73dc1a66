// Protected strings: the written form round-trips every character and detects
// tampering; the two old forms, built here by their original algorithms, still
// read back.
#include "CPProtect.h"
#include "CPStringConverter.h"
#include "VlFiles.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

namespace {

// The length matters to the wrap cases below: the old scramble spends two key characters on each
// text character, so this key starts over after ten of them.
const std::string kTestScrambleKey = "Q7w!e9R#t2Y$u5I%o8P&"; // 20 ASCII characters
// The one character outside ASCII makes the hash input depend on the text being hashed as
// UTF-16LE; these 8 characters give 16 bytes.
const std::u16string kTestPassPhrase = u"Pa55\u00E9Phr";     // 8 characters

class ProtectTest : public ::testing::Test {
protected:
    // The key file path and both old secrets are process-wide state behind free functions, so each
    // test sets them before its body runs and TearDown resets them for the next.
    void SetUp() override {
        // No test creates the cfg directory, so the protection code has to make it along with the
        // key file.
        CP::SetProtectionKeyFile(m_dir / "cfg/protection.key");
        CP::SetScrambleKey("");
        CP::SetProtectionPassPhrase(u"");
    }
    void TearDown() override {
        CP::SetProtectionKeyFile("");
        CP::ResetProtectionSecrets();
    }

    static std::string Protect(const std::u16string &text) {
        std::string out;
        EXPECT_TRUE(CP::ProtectString(text, out));
        return out;
    }
    // Pointer and size go in separately because old values can contain zero bytes: a scrambled
    // character equal to its key character gives 0, and a C string would end there.
    static bool Unprotect(const std::string &bytes, std::u16string &out) {
        return CP::UnprotectString(bytes.data(), bytes.size(), out);
    }

    vltest::TempDir m_dir;
};

// --- the old forms, as earlier installations wrote them -------------------

std::string OldScramble(const std::u16string &text, const std::string &key) {
    // Needs a non-empty key, since the index is taken modulo its length. With kTestScrambleKey,
    // 'a' (0x61) against 'Q' (0x51) gives 0x30, and the next key character '7' follows it, so "a"
    // becomes "07".
    std::string out;
    size_t k = 0;
    for (char16_t c : text) {
        // The old form ends at the first null character; text after it is not written.
        if (c == 0)
            break;
        out.push_back(static_cast<char>((c & 0xFF) ^ static_cast<unsigned char>(key[k])));
        k = (k + 1) % key.size();
        // The second byte is the bare key character, carrying nothing of the text. Every odd byte
        // of a scramble is therefore predictable from the key, which random-looking cipher bytes
        // are not.
        out.push_back(key[k]);
        k = (k + 1) % key.size();
    }
    return out;
}

// RC4 is its own inverse, so this one routine both encrypts and decrypts. The key must not be
// empty, because the schedule indexes it modulo its size.
std::string Rc4(const std::string &key, const std::string &data) {
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The cast keeps digest bytes of 0x80 and above positive; as signed chars they could drive
        // j negative and index outside the table.
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    std::string out;
    int i = 0, j = 0;
    for (char c : data) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // The sum is taken after the swap, as the algorithm requires. c may be promoted to a
        // negative int, but the cast back keeps just the low byte.
        out.push_back(static_cast<char>(c ^ s[(s[i] + s[j]) % 256]));
    }
    return out;
}

// Writes the low byte first whatever the host's byte order: U+20AC becomes AC 20. Surrogates pass
// through as separate units.
std::string Utf16Le(const std::u16string &text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// RC4 over the UTF-16LE text with the 40-bit key the old provider derived from
// the MD5 of the pass phrase: 5 hash bytes, then 11 zero bytes of salt.
std::string OldCipher(const std::u16string &text, const std::u16string &passPhrase) {
    std::string units = Utf16Le(passPhrase);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(units.data(), units.size(), digest, &len, EVP_md5(), nullptr);
    std::string key(reinterpret_cast<char *>(digest), 5);
    // The zero bytes change the result even though they hold no secret: the key schedule repeats
    // the key by its length, so a 5-byte key would give another key stream than this 16-byte one.
    key.append(11, '\0');
    return Rc4(key, Utf16Le(text));
}

// Checks the helper on its own, so that a failure in the cipher tests below points at the library
// and not at this RC4.
TEST(Rc4Fixture, KnownAnswer) {
    // The classic vector: key "Key", text "Plaintext".
    std::string out = Rc4("Key", "Plaintext");
    EXPECT_EQ(out, std::string("\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3", 9));
}

// --- the written form --------------------------------------------------------

TEST_F(ProtectTest, WrittenFormRoundTripsEveryCharacter) {
    // The null case passes its length, 10, because the literal would otherwise end after "nul".
    // The lone 0xDC00 has no valid UTF-8 form, so a conversion through strict UTF-8 would lose it.
    const std::u16string texts[] = {
        u"secret",
        u"\u0141\u00F3d\u017A \u041F\u0430\u0440\u043E\u043B\u044C \u5BC6\u7801 \u0645\u0631\u0648\u0631",
        u"emoji \U0001F511 and surrogates",
        std::u16string(u"nul\0inside", 10),
        std::u16string(1, char16_t(0xDC00)) + u"lone surrogate",
        std::u16string(5000, u'\uFFFF'),
        u"",
    };
    for (const std::u16string &text : texts) {
        std::string sealed = Protect(text);
        ASSERT_EQ(sealed.compare(0, 5, "VLP1:"), 0);
        // Only 0x21 to 0x7E pass. A byte of 0x80 or more fails whether char is signed (negative)
        // or unsigned (too large).
        for (char c : sealed)
            ASSERT_TRUE(c > 0x20 && c < 0x7F) << "fit for any text setting";
        std::u16string back;
        ASSERT_TRUE(Unprotect(sealed, back));
        EXPECT_EQ(back, text);
    }
    EXPECT_NE(Protect(u"same"), Protect(u"same")); // a fresh nonce every time
}

TEST_F(ProtectTest, EightBitTextRoundTripsByteForByte) {
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    for (const std::string &text : {std::string("user\nsecret"), all, std::string()}) {
        std::string sealed = CP::ProtectBytes(text);
        ASSERT_TRUE(CP::IsProtectedForm(sealed));
        // The optional is compared directly with the text, so a failed read cannot pass for an
        // empty string.
        EXPECT_EQ(CP::UnprotectBytes(sealed), text);
    }
    EXPECT_FALSE(CP::IsProtectedForm("user\nsecret"));
    EXPECT_EQ(CP::UnprotectBytes(""), std::nullopt);
    std::string sealed = CP::ProtectBytes("secret");
    sealed[sealed.size() - 3] ^= 1;
    EXPECT_EQ(CP::UnprotectBytes(sealed), std::nullopt) << "a changed byte fails the read";
}

TEST_F(ProtectTest, ConverterModeSixUsesTheWrittenForm) {
    std::u16string text = u"\u00C5ngstr\u00F6m \u2603";
    CP::CStringConverter protect(text, CP::CStringConverter::kModeProtected);
    std::string sealed = protect.GetNarrow();
    EXPECT_EQ(sealed.compare(0, 5, "VLP1:"), 0);
    CP::CStringConverter unprotect(sealed, CP::CStringConverter::kModeProtected);
    EXPECT_EQ(unprotect.GetWide(), text);
    // The converter shows damage only as empty text here, so a caller of GetWide cannot tell it
    // from a protected empty string.
    CP::CStringConverter damaged(sealed.substr(0, sealed.size() - 4), CP::CStringConverter::kModeProtected);
    EXPECT_EQ(damaged.GetWide(), u"");
}

TEST_F(ProtectTest, TamperingIsDetected) {
    std::string sealed = Protect(u"pass word");
    std::u16string out = u"x";
    // Starts behind the 5-character tag. The step of 7 shares no factor with 4, so the changes
    // fall on each position within a base64 group in turn.
    for (size_t pos = 5; pos < sealed.size(); pos += 7) {
        std::string changed = sealed;
        changed[pos] = changed[pos] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(Unprotect(changed, out)) << pos;
        EXPECT_TRUE(out.empty());
    }
    // Four characters make one base64 group, so the cut and the extended value keep a plausible
    // length and must be refused for their content.
    EXPECT_FALSE(Unprotect(sealed.substr(0, sealed.size() - 4), out));
    EXPECT_FALSE(Unprotect(sealed + "AAAA", out));
    EXPECT_FALSE(Unprotect("VLP1:", out));
    EXPECT_FALSE(Unprotect("VLP1:not base64!", out));
    EXPECT_FALSE(CP::UnprotectString(nullptr, 3, out));
}

TEST_F(ProtectTest, KeyFileIsPrivateAndKept) {
    std::string path = m_dir / "cfg/protection.key";
    EXPECT_TRUE(CP::CheckCryptoService());
    EXPECT_TRUE(CP::gCryptoAvailable);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    std::string sealed = Protect(u"kept");

    // A later run reads the same key; loose permissions are tightened.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Setting the path again stands in for a new run: the next read has to open the file, which is
    // when its mode is corrected.
    CP::SetProtectionKeyFile(path);
    std::u16string out;
    ASSERT_TRUE(Unprotect(sealed, out));
    EXPECT_EQ(out, u"kept");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another user's key cannot open it.
    CP::SetProtectionKeyFile(m_dir / "other/protection.key");
    EXPECT_FALSE(Unprotect(sealed, out));
}

// Writing a fresh key over a damaged file would make every value sealed with the earlier key
// unreadable for good, so protection must fail and leave the file as it was.
TEST_F(ProtectTest, DamagedKeyFileIsNeverReplaced) {
    std::string path = m_dir / "bad/protection.key";
    ASSERT_TRUE(std::filesystem::create_directories(m_dir / "bad"));
    ASSERT_TRUE(vl::os::WriteFileAtomic(path, "short", 0600));
    CP::SetProtectionKeyFile(path);
    std::string out = "x";
    EXPECT_FALSE(CP::ProtectString(u"text", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(CP::CheckCryptoService());
    std::string content;
    ASSERT_TRUE(vl::os::ReadWholeFile(path, content));
    EXPECT_EQ(content, "short");
}

// --- the old forms -------------------------------------------------------------

TEST_F(ProtectTest, ScrambleFormReadsBack) {
    CP::SetScrambleKey(kTestScrambleKey);
    struct {
        std::u16string text, expected;
    } cases[] = {
        {u"abcde", u"abcde"},
        {u"eleven char", u"eleven char"},                     // key index wraps after 20 bytes
        {u"twenty-one characters", u"twenty-one characters"}, // and again
        {u"\u0141\u00E9", u"\u0041\u00E9"},                   // the high byte was never stored
    };
    for (const auto &c : cases) {
        std::string old = OldScramble(c.text, kTestScrambleKey);
        EXPECT_EQ(old.size(), c.text.size() * 2);
        std::u16string out;
        ASSERT_TRUE(Unprotect(old, out));
        EXPECT_EQ(out, c.expected);
    }
    // The 11th character's first byte uses key[0] again.
    std::string eleven = OldScramble(u"aaaaaaaaaaa", kTestScrambleKey);
    EXPECT_EQ(eleven[20], eleven[0]);
}

TEST_F(ProtectTest, OldValueThatSpellsTheTagStillReads) {
    // With this key, the scramble of "72Y ok" begins with the bytes "VLP1:".
    const std::string key = "aLb1cdefghijklmnopqr";
    // Traced: '7' ^ 'a' = 'V', then 'L'; '2' ^ 'b' = 'P', then '1'; 'Y' ^ 'c' = ':'. The bytes
    // after that include control characters, which are not base64, so the tag alone must not
    // decide the form.
    CP::SetScrambleKey(key);
    std::string old = OldScramble(u"72Y ok", key);
    ASSERT_EQ(old.compare(0, 5, "VLP1:"), 0);
    std::u16string out;
    ASSERT_TRUE(Unprotect(old, out));
    EXPECT_EQ(out, u"72Y ok");
    // A damaged written value is still refused with that key configured.
    std::string sealed = Protect(u"new");
    sealed[8] = sealed[8] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Unprotect(sealed, out));
}

TEST_F(ProtectTest, ScrambleFormOfOddLengthFails) {
    CP::SetScrambleKey(kTestScrambleKey);
    std::string old = OldScramble(u"abc", kTestScrambleKey);
    old.pop_back();
    std::u16string out = u"x";
    // Five bytes are left of six. The whole value is refused, not shortened to "ab", unlike the
    // cipher form, which drops an odd last byte.
    EXPECT_FALSE(Unprotect(old, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ProtectTest, CipherFormReadsBack) {
    CP::SetProtectionPassPhrase(kTestPassPhrase);
    CP::SetScrambleKey(kTestScrambleKey); // both configured: the forms are told apart
    const std::u16string texts[] = {u"hunter2", u"\u00FCber \u20AC \u5BC6", u"x"};
    for (const std::u16string &text : texts) {
        std::string old = OldCipher(text, kTestPassPhrase);
        EXPECT_EQ(old.size(), text.size() * 2);
        std::u16string out;
        ASSERT_TRUE(Unprotect(old, out));
        EXPECT_EQ(out, text); // the cipher form kept every character
    }
    // These texts stay below U+0100, because the scramble keeps just the low byte of each
    // character.
    for (const std::u16string &text : {std::u16string(u"hunter2"), std::u16string(u"\u00FCber")}) {
        std::u16string out;
        ASSERT_TRUE(Unprotect(OldScramble(text, kTestScrambleKey), out));
        EXPECT_EQ(out, text);
    }
    std::string odd = OldCipher(u"ab", kTestPassPhrase) + "Z"; // a final odd byte is dropped
    std::u16string out;
    ASSERT_TRUE(Unprotect(odd, out));
    EXPECT_EQ(out, u"ab");
}

TEST_F(ProtectTest, OldFormsNeedTheInstallationSecrets) {
    std::u16string out = u"x";
    EXPECT_FALSE(Unprotect(OldScramble(u"abc", kTestScrambleKey), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ProtectTest, SecretsComeFromTheMachineSettings) {
    vltest::ScopedEnv machine("VELLICOR_MACHINE_CONFIG_DIR", (m_dir / "machine").c_str());
    // The variable is set first, so that the reset roots resolve to the temporary directory and
    // not to the machine's real settings.
    vl::settings::Store::ResetRoots();
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Store::ForMachineInstall(),
                                        "Software\\Orvid Kestrelwood\\Protection", key),
              vl::settings::kOk);
    ASSERT_EQ(key.SetString("ScrambleKey", kTestScrambleKey), vl::settings::kOk);
    ASSERT_EQ(key.SetString("ProtectionPassPhrase", kTestPassPhrase), vl::settings::kOk);
    // Drops the values SetUp put in place; until then they would stand in front of the ones just
    // stored.
    CP::ResetProtectionSecrets();
    EXPECT_EQ(CP::ScrambleKey(), kTestScrambleKey);
    EXPECT_EQ(CP::ProtectionPassPhrase(), kTestPassPhrase);
    std::u16string out;
    ASSERT_TRUE(Unprotect(OldCipher(u"from settings", kTestPassPhrase), out));
    EXPECT_EQ(out, u"from settings");
    vl::settings::Store::ResetRoots();
}

} // namespace
