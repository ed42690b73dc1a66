#include "AnsiMarkup.h"

#include <cstdio>

#include "VlCodePage.h"

namespace {

unsigned CodePointOf(char byte) {
    std::u16string wide;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, std::string_view(&byte, 1), wide);
    return wide.empty() ? static_cast<unsigned char>(byte) : static_cast<unsigned>(wide[0]);
}

} // namespace

std::string EscapeAnsiMarkup(std::string_view text, AnsiEscapeForm form) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "&quot;";
            continue;
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\'':
            if (form.apos) {
                out += "&apos;";
                continue;
            }
            break;
        default:
            break;
        }
        if (c >= 0x80) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, form.hexReferences ? "&#x%X;" : "&#%u;", CodePointOf(ch));
            out += buffer;
        } else if (c < 0x20 && form.xmlControls) {
            if (c == '\t')
                out += "&#x9;";
            else if (c == '\n')
                out += "&#xA;";
            else if (c == '\r')
                out += "&#xD;";
            else
                out += ' ';
        } else {
            out += ch;
        }
    }
    return out;
}
