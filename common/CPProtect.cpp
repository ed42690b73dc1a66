// Protected strings (stub until the cipher lands).
#include "CPProtect.h"

namespace Kestrelwood::CP {

std::atomic<bool> gCryptoAvailable{false};

bool CheckCryptoService() {
    return false;
}
bool ProtectString(const std::u16string &, std::string &out) {
    out.clear();
    return false;
}
bool UnprotectString(const char *, size_t, std::u16string &out) {
    out.clear();
    return false;
}
std::u16string ProtectionPassPhrase() {
    return {};
}
std::string ScrambleKey() {
    return {};
}
void SetProtectionPassPhrase(const std::u16string &) {}
void SetScrambleKey(const std::string &) {}
void SetProtectionKeyFile(const std::string &) {}
std::string ProtectionKeyFile() {
    return {};
}

} // namespace Kestrelwood::CP
