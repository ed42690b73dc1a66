/*
 * Moves text between the terminal's encoding and Windows-1252. ArgumentText and TerminalText ask
 * TerminalCodeset for the encoding on each call, so no state is kept, and pass it to
 * TerminalToProgramText and ProgramToTerminalText. For a UTF-8 codeset these go through UTF-16
 * with the code-page functions; for another one they go through iconv in Convert.
 */
#include "VlTerminalText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>

#include "VlCodePage.h"

namespace vl::os {

namespace {

bool IsUtf8(const std::string &codeset) {
    return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

// Converts through iconv, one '?' for each character that cannot be converted.
std::string Convert(std::string_view in, const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    // iconv does not know one of the two names: the text goes through unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    std::string out;
    char buffer[256];
    char *src = const_cast<char *>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char *dst = buffer;
        size_t room = sizeof buffer;
        const size_t rc = iconv(cd, &src, &left, &dst, &room);
        // Output made before an error counts too, so it is appended before rc is looked at.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        // The buffer is full. iconv has already moved src and left past what it converted, so the
        // next turn continues from there with an empty buffer.
        if (errno == E2BIG)
            continue;
        // A character the target lacks, or bytes the source does not define: one '?',
        // then on after that byte.
        out += '?';
        ++src;
        --left;
        // Puts the converter back into its initial shift state before it goes on after the skipped
        // byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string TerminalCodeset() {
    // The empty name takes the locale from the environment; a separate locale object leaves the
    // process's own locale alone.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    std::string codeset;
    if (loc != static_cast<locale_t>(0)) {
        // The name may belong to loc, so it is copied before freelocale.
        if (const char *name = nl_langinfo_l(CODESET, loc))
            codeset = name;
        freelocale(loc);
    }
    // The "C" locale names ASCII; a terminal that sends bytes above 127 then sends UTF-8.
    if (codeset.empty() || strcasecmp(codeset.c_str(), "ANSI_X3.4-1968") == 0 ||
        strcasecmp(codeset.c_str(), "ASCII") == 0 || strcasecmp(codeset.c_str(), "US-ASCII") == 0)
        codeset = "UTF-8";
    return codeset;
}

std::string TerminalToProgramText(std::string_view text, const std::string &codeset) {
    if (IsUtf8(codeset)) {
        std::string out;
        WideToNarrow(kCodePageAnsi, Utf8ToWide(text), out);
        return out;
    }
    return Convert(text, "WINDOWS-1252", codeset.c_str());
}

std::string ProgramToTerminalText(std::string_view text, const std::string &codeset) {
    if (IsUtf8(codeset)) {
        std::u16string wide;
        NarrowToWide(kCodePageAnsi, text, wide);
        return WideToUtf8(wide);
    }
    return Convert(text, codeset.c_str(), "WINDOWS-1252");
}

std::string ArgumentText(const char *arg) {
    return TerminalToProgramText(arg ? std::string_view(arg) : std::string_view(), TerminalCodeset());
}

std::string TerminalText(std::string_view programText) {
    return ProgramToTerminalText(programText, TerminalCodeset());
}

} // namespace vl::os
