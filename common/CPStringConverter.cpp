// CP::CStringConverter over the code-page layer of platform/os; mode 6 hands over
// to the protected-string reader and writer.
#include "CPStringConverter.h"

#include "CPProtect.h"
#include "VlCodePage.h"

#include <cstring>
#include <new>

namespace Kestrelwood::CP {

namespace {

// One form of the text, converted from the other on first use (empty when that fails).
template <class To, class From, class Convert>
const To &MadeOnce(std::optional<To> &to, const std::optional<From> &from, Convert convert) {
    // An engaged optional means the form was already made, even if it came out empty, so a failed
    // conversion is not tried again. Later calls return the same stored string.
    if (!to) {
        try {
            to.emplace();
        } catch (const std::bad_alloc &) {
            throw CException(CException::kNullPointer);
        }
        // The conversion writes straight into the stored string, so a failure has to clear
        // whatever it left there.
        if (from && !convert(*from, *to))
            to->clear();
    }
    return *to;
}

} // namespace

// Each constructor fills one side only. The other optional stays disengaged, which is how MadeOnce
// knows it still has to be converted.
CStringConverter::CStringConverter(const char *narrow, int mode, int codePage)
    : m_mode(mode), m_codePage(codePage), m_narrow(narrow ? std::string(narrow) : std::string()) {}

CStringConverter::CStringConverter(const std::string &narrow, int mode, int codePage)
    : m_mode(mode), m_codePage(codePage), m_narrow(narrow) {}

CStringConverter::CStringConverter(const char16_t *wide, int mode, int codePage)
    : m_mode(mode), m_codePage(codePage), m_wide(wide ? std::u16string(wide) : std::u16string()) {}

CStringConverter::CStringConverter(const std::u16string &wide, int mode, int codePage)
    : m_mode(mode), m_codePage(codePage), m_wide(wide) {}

CStringConverter::~CStringConverter() = default;

// The converters deal with kModeNone and kModeProtected before asking for a code page, so the
// default branch serves kModeAnsi and any mode number outside the enum. m_codePage counts only in
// kModeCodePage.
unsigned CStringConverter::CodePage() const {
    switch (m_mode) {
    case kModeUtf8:
        return vl::os::kCodePageUtf8;
    case kModeMac:
        return vl::os::kCodePageMac;
    case kModeSymbol:
        return vl::os::kCodePageSymbol;
    case kModeCodePage:
        return static_cast<unsigned>(m_codePage);
    default:
        return vl::os::kCodePageAnsi;
    }
}

const std::string &CStringConverter::GetNarrow() {
    // The lambda calls the virtual method, so a derived class can replace the conversion and keep
    // the caching.
    return MadeOnce(m_narrow, m_wide,
                    [this](const std::u16string &w, std::string &n) { return ConvertToNarrow(w, n); });
}

const std::u16string &CStringConverter::GetWide() {
    return MadeOnce(m_wide, m_narrow,
                    [this](const std::string &n, std::u16string &w) { return ConvertToWide(n, w); });
}

bool CStringConverter::ConvertToNarrow(const std::u16string &wide, std::string &narrow) {
    narrow.clear();
    // Empty text succeeds in every mode and stays empty. In protected mode it is therefore not
    // sealed and needs no key.
    if (wide.empty())
        return true;
    if (m_mode == kModeNone)
        return false;
    // This comes before the cut at the first NUL, so the whole text is sealed, embedded NULs
    // included.
    if (m_mode == kModeProtected) {
        try {
            return ProtectString(wide, narrow) && !narrow.empty();
        } catch (...) {
            narrow.clear();
            return false;
        }
    }
    // The view shortens the text without copying it: "ab", NUL, "cd" is converted as "ab".
    std::u16string_view text(wide);
    size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos)
        text = text.substr(0, nul);
    if (!vl::os::WideToNarrow(CodePage(), text, narrow))
        narrow.clear();
    return !narrow.empty();
}

bool CStringConverter::ConvertToWide(const std::string &narrow, std::u16string &wide) {
    wide.clear();
    if (narrow.empty())
        return true;
    if (m_mode == kModeNone)
        return false;
    // The full size is passed because protected bytes may contain NULs. A sealed empty text opens
    // but returns false here, and GetWide gives the empty text either way.
    if (m_mode == kModeProtected)
        return UnprotectString(narrow.data(), narrow.size(), wide) && !wide.empty();
    std::string_view text(narrow);
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (!vl::os::NarrowToWide(CodePage(), text, wide))
        wide.clear();
    // Input was not empty at this point, so an empty result counts as failure even if the
    // code-page call succeeded.
    return !wide.empty();
}

} // namespace Kestrelwood::CP
