// CP::CStringConverter: turns narrow text into wide (UTF-16) text and back in a
// chosen code page, or into the protected-string form (mode 6, CPProtect.h).
// A converter holds one side and makes the other on first request.
#pragma once

#include "CPException.h"

#include <optional>
#include <string>

namespace Kestrelwood::CP {

class CStringConverter {
public:
    enum Mode {
        kModeAnsi = 0,  // the ANSI code page (Windows-1252 here)
        kModeUtf8,      // UTF-8 (code page 65001)
        kModeMac,       // Macintosh Roman (10000)
        kModeSymbol,    // symbol code page (42)
        kModeCodePage,  // the code page held in the converter
        kModeNone,      // every conversion fails
        kModeProtected, // the protected-string form
    };

    // From narrow text. A null pointer holds the empty text. The std::string
    // form keeps every byte (protected bytes may hold NULs); code-page modes
    // convert only up to the first NUL.
    CStringConverter(const char *narrow, int mode, int codePage = 0);
    CStringConverter(const std::string &narrow, int mode, int codePage = 0);
    // From wide text; a null pointer holds the empty text.
    CStringConverter(const char16_t *wide, int mode, int codePage = 0);
    CStringConverter(const std::u16string &wide, int mode, int codePage = 0);
    virtual ~CStringConverter();

    // The narrow text; made from the wide text on first request. A failed
    // conversion gives (and keeps) the empty text; never throws for it. Throws
    // CException(kNullPointer) only when no string can be provided at all.
    const std::string &GetNarrow();
    // The wide text, the same way in the other direction.
    const std::u16string &GetWide();

protected:
    // Wide -> narrow; true when the output is not empty.
    virtual bool ConvertToNarrow(const std::u16string &wide, std::string &narrow);
    // Narrow -> wide; true when the output is not empty.
    virtual bool ConvertToWide(const std::string &narrow, std::u16string &wide);

private:
    unsigned CodePage() const;

    int m_mode;
    int m_codePage;
    std::optional<std::string> m_narrow;
    std::optional<std::u16string> m_wide;
};

} // namespace Kestrelwood::CP
