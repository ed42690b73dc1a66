// Protected strings: a wide text turned into a byte string fit to be stored in a
// setting or a file, and back (mode 6 of CP::CStringConverter).
//
// Written form: "VLP1:" followed by base64 of a 24-byte nonce and the
// XChaCha20-Poly1305 sealed UTF-16LE code units of the text. The key is 32 random
// bytes kept per user in the file "protection.key" (mode 0600) in the user's
// settings folder, made on first use. Every character survives, and a changed
// byte makes the reading fail.
//
// Two older untagged forms are still read so stored values keep working: the
// RC4 cipher form (key from the MD5 of the installation's pass phrase) and the
// byte scramble (installation's scramble key; it lost the high byte of every
// character). They are told apart by the scramble's fixed odd bytes. Both
// secrets are installation settings (ProtectionPassPhrase, ScrambleKey); they
// have no built-in value: without them the old forms cannot be read.
//
// Thread: all functions may be called from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace Kestrelwood::CP {

// Whether the protection service works (key file readable or creatable and the
// cipher library ready). Set by CheckCryptoService.
extern std::atomic<bool> gCryptoAvailable;

// Prepares the service once at start-up; stores and returns the result.
bool CheckCryptoService();

// Wide text -> protected bytes in the written form. False (and `out` empty)
// when the per-user key cannot be had.
bool ProtectString(const std::u16string &text, std::string &out);

// Protected bytes (any of the three forms) -> wide text. False (and `out`
// empty) for damaged, tampered or unreadable values.
bool UnprotectString(const char *bytes, size_t count, std::u16string &out);

// The same for 8-bit text carried byte for byte (each byte one code unit), as the
// search libraries keep their logins. Empty when the per-user key cannot be had.
std::string ProtectBytes(const std::string &plain);
// Reads any of the forms UnprotectString reads; nullopt when it does not decode.
std::optional<std::string> UnprotectBytes(const std::string &stored);
// True when the text is in the written form (as opposed to old clear or scrambled text).
bool IsProtectedForm(const std::string &stored);

// The installation settings behind the old forms. When not set explicitly they
// are read on first need from the machine settings, key
// "Software\Orvid Kestrelwood\Protection", string values "ProtectionPassPhrase"
// (8 characters) and "ScrambleKey" (20 ASCII characters).
std::u16string ProtectionPassPhrase();
std::string ScrambleKey();
void SetProtectionPassPhrase(const std::u16string &passPhrase);
void SetScrambleKey(const std::string &scrambleKey);
// Forgets both secrets, so the next need reads them from the settings again.
void ResetProtectionSecrets();

// The per-user key file; "" restores the default (protection.key in
// vl::os::UserConfigFolder()). Forgets any key already loaded.
void SetProtectionKeyFile(const std::string &path);
std::string ProtectionKeyFile();

} // namespace Kestrelwood::CP
