// Readers of the two older, untagged protected-string forms, kept so values
// stored by earlier installations keep working. Nothing writes these forms.
#pragma once

#include <cstddef>
#include <string>

namespace Kestrelwood::CP::Private {

// True when the bytes carry the scramble form's signature: an even count and
// every second byte equal to the scramble key's byte at that position.
bool LooksScrambled(const unsigned char *bytes, size_t count, const std::string &scrambleKey);

// Scramble form: each pair of bytes gives one character, the first byte XOR the
// key byte (the high byte was never stored). False for an odd count or no key.
bool Unscramble(const unsigned char *bytes, size_t count, const std::string &scrambleKey,
                std::u16string &out);

// Cipher form: RC4 with a 40-bit key made from the MD5 of the pass phrase's
// UTF-16LE code units (the first 5 hash bytes followed by 11 zero bytes of
// salt); the clear bytes are UTF-16LE code units, a final odd byte dropped.
// False when no pass phrase is set or the digest is unavailable.
bool DecryptRc4Form(const unsigned char *bytes, size_t count, const std::u16string &passPhrase,
                    std::u16string &out);

} // namespace Kestrelwood::CP::Private
