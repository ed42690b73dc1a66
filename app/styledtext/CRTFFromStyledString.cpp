/*
 * Turns a styled string into RTF text: a header with a font table, document defaults, then the
 * characters in brace groups that each carry one style. Convert drives the steps in a fixed order
 * and registers the faces of the text first, because the font table comes before the body that
 * refers to it by number. The fonts and the built table stay in the object between calls, while
 * the output pointer, open group, previous style and carriage-return flag describe the conversion
 * in progress. One object therefore can't run two conversions at once.
 */
#include "CRTFFromStyledString.h"

#include <cstdio>

namespace {

// RTF family words of the faces the writer knows by name; others are "fnil".
const char *FamilyOf(const std::string &face) {
    static const std::unordered_map<std::string, const char *> families = {
        {"Arial", "fswiss"},         {"Courier New", "fmodern"}, {"MS Serif", "froman"},
        {"MS Sans Serif", "fswiss"}, {"Symbol", "fdecor"},       {"Times New Roman", "froman"},
        {"Wingdings", "fdecor"},
    };
    auto it = families.find(face);
    return it == families.end() ? "fnil" : it->second;
}

} // namespace

// The order of this list fixes the numbers 1 to 7, so Arial is font 1.
CRTFFromStyledString::CRTFFromStyledString(int) {
    for (const char *face :
         {"Arial", "Courier New", "MS Serif", "MS Sans Serif", "Symbol", "Times New Roman", "Wingdings"})
        AddFont(face);
    fDefaultFont = "Arial";
}

void CRTFFromStyledString::SetDefaultFont(const std::string &face) {
    fDefaultFont = face;
    AddFont(face);
    // Set even if the face was already registered, because the cached table also names the default
    // font.
    fFontTableChanged = true;
}

void CRTFFromStyledString::AddFont(const std::string &face) {
    if (face.empty() || fFontNumbers.count(face))
        return;
    // Numbers follow the order of registration and no entry is removed here, so a face keeps its
    // number in later conversions.
    const int number = static_cast<int>(fFontEntries.size()) + 1;
    fFontEntries.push_back("{\\f" + std::to_string(number) + "\\" + FamilyOf(face) + " " + face + ";}");
    fFontNumbers[face] = number;
    fFontTableChanged = true;
}

// An empty face means the default font. 0 means the face is not registered, and WriteBody then
// writes no font command.
int CRTFFromStyledString::FontNumber(const std::string &face) const {
    auto it = fFontNumbers.find(face.empty() ? fDefaultFont : face);
    return it == fFontNumbers.end() ? 0 : it->second;
}

int CRTFFromStyledString::Convert(std::string &out, const CStyledString &text) {
    out.clear();
    fOut = &out;
    for (int i = 0; i < text.GetRunCount(); ++i)
        AddFont(text.GetRunFace(i));
    WriteHeader();
    WriteDocumentFormat();
    WriteBody(text);
    CloseGroup();
    WriteTrailer();
    fOut = nullptr;
    return 0;
}

void CRTFFromStyledString::WriteHeader() {
    if (fFontTableChanged) {
        int deff = FontNumber(fDefaultFont);
        fFontTable = "\\deff" + std::to_string(deff ? deff : 1) + "\\deflang1033{\\fonttbl";
        for (const std::string &entry : fFontEntries)
            fFontTable += entry;
        fFontTable += "}";
        fFontTableChanged = false;
    }
    *fOut += "{\\rtf1\\ansi" + fFontTable + "\r\n\r\n\\sectd\r\n";
    fGroupOpen = false;
    // Starting from a default style means that opening text in that style is written without a
    // group.
    fPrevious = CStyleRun();
    fLastWasCR = false;
}

void CRTFFromStyledString::WriteDocumentFormat() {
    *fOut += "\\widowctrl\r\n\\pard\\plain\r\n";
    // RTF gives font sizes in half-points, so size 12 is written as \fs24.
    if (fDefaultSize != 0)
        *fOut += "\\fs" + std::to_string(2 * fDefaultSize);
    *fOut += "\r\n";
}

void CRTFFromStyledString::CloseGroup() {
    if (fGroupOpen)
        *fOut += "}";
    fGroupOpen = false;
}

void CRTFFromStyledString::WriteBody(const CStyledString &text) {
    const std::string &chars = text.GetText();
    size_t pos = 0;
    for (int i = 0; i < text.GetRunCount() && pos < chars.size(); ++i) {
        const CStyleRun &run = text.GetRuns()[i];
        // Neighbouring runs of the same style share one group. Closing the old group drops all its
        // formatting, so the new one has to state just the properties it has.
        if (!run.SameStyle(fPrevious)) {
            CloseGroup();
            *fOut += "{";
            fGroupOpen = true;
            if (int number = FontNumber(run.GetFace()))
                *fOut += "\\f" + std::to_string(number);
            if (run.size != 0)
                *fOut += "\\fs" + std::to_string(2 * run.size);
            if (run.flags & 0x001)
                *fOut += "\\b";
            if (run.flags & 0x002)
                *fOut += "\\i";
            if (run.flags & 0x004)
                *fOut += "\\ul";
            if (run.flags & 0x100)
                *fOut += "\\super";
            else if (run.flags & 0x200)
                *fOut += "\\sub";
            fPrevious = run;
            *fOut += " ";
        }
        // Limits the run to the characters left and treats a negative length as 0, so the copy
        // stays inside the text.
        size_t len = std::min(static_cast<size_t>(std::max<int>(run.length, 0)), chars.size() - pos);
        WriteEscaped(chars.data() + pos, len);
        pos += len;
    }
}

// The carriage-return flag is a member so that a CR and LF pair split between two runs still gives
// one paragraph break.
void CRTFFromStyledString::WriteEscaped(const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool pairedLF = c == '\n' && fLastWasCR;
        fLastWasCR = c == '\r';
        if (c >= 0x80) {
            char hex[8];
            // Bytes from 0x80 up are written as two hex digits, so 0xE9 becomes \'e9.
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            *fOut += hex;
        } else if (c == '\t') {
            *fOut += "\\tab ";
        } else if (c == '\r' || c == '\n') {
            if (!pairedLF)
                *fOut += "\r\n\\par ";
        } else if (c == '\f') {
            *fOut += "\\page \r\n";
        } else if (c == '\\' || c == '{' || c == '}') {
            *fOut += '\\';
            *fOut += static_cast<char>(c);
        } else {
            *fOut += static_cast<char>(c);
        }
    }
}
