// OEM text <-> style codes for tagged import and export. The code-page tables
// come from the system's code-page conversion; Greek and mathematical OEM
// characters travel as letters of the Symbol font (font 0 of the table).
#include "VUZStrHandler.h"

#include "VlCodePage.h"

namespace {
// Maps every byte of one code page to the other; bytes without a partner
// become '?'.
void BuildTable(unsigned from, unsigned to, uint8_t *table) {
    // A byte counts as converted only when it yields exactly one byte without loss. Failing that,
    // bytes below 128 keep their own value and only the upper half falls back to '?'.
    for (int b = 0; b < 256; ++b) {
        std::string in(1, static_cast<char>(b));
        std::u16string wide;
        std::string out;
        bool lossy = false;
        if (vl::os::NarrowToWide(from, in, wide) && vl::os::WideToNarrow(to, wide, out, &lossy) &&
            out.size() == 1 && !lossy)
            table[b] = static_cast<uint8_t>(out[0]);
        else
            table[b] = b < 128 ? static_cast<uint8_t>(b) : static_cast<uint8_t>('?');
    }
}
} // namespace

VUZStrHandler::VUZStrHandler() {
    BuildTable(vl::os::kCodePageOem, vl::os::kCodePageAnsi, fOemToAnsi);
    BuildTable(vl::os::kCodePageAnsi, vl::os::kCodePageOem, fAnsiToOem);
    // Set after both BuildTable calls, which fill all 256 entries and would overwrite these two.
    fOemToAnsi['\r'] = '\n';
    fAnsiToOem['\n'] = '\r';
}

VUZStrHandler::~VUZStrHandler() = default;

// One input byte can yield several codes: the first is returned and the rest wait in fPending,
// which is emptied before more input is read. Pending bytes are final and are not converted again.
int VUZStrHandler::GetChar() {
    if (!fConverting)
        return DBMStrHandler::GetChar();
    if (!fPending.empty()) {
        uint8_t b = fPending.front();
        fPending.pop_front();
        return b;
    }
    int c = DBMStrHandler::GetChar();
    if (c == 0)
        return 0;
    uint8_t b = static_cast<uint8_t>(c);
    if (uint8_t sym = fCharMap.OemToSymbol(b)) {
        fPending = {1, sym, StyleCode::kDefaultFont};
        return StyleCode::kFont;
    }
    // RTFToTaggedCodes writes a Symbol letter without a partner as kFont, letter, kDefaultFont,
    // leaving out the font byte. The 1 is put back here, so the letter that follows is read in
    // that font.
    if (b == StyleCode::kFont) {
        fPending = {1};
        return StyleCode::kFont;
    }
    return fOemToAnsi[b];
}

int VUZStrHandler::ToRTF(std::string &text) {
    fConverting = true;
    // Codes left over from an earlier conversion would otherwise come out ahead of this text.
    fPending.clear();
    CodesToRTF(text, text);
    fConverting = false;
    return 0;
}

void VUZStrHandler::ToCompareForm(std::string &text) {
    fConverting = true;
    fPending.clear();
    CodesToCompareForm(text, text);
    fConverting = false;
}

std::string &VUZStrHandler::RTFToCodes(std::string &text, int dropTrailingBlanks) {
    return RTFToTaggedCodes(text, dropTrailingBlanks, true);
}

std::string &VUZStrHandler::RTFToAnsiCodes(std::string &text, int dropTrailingBlanks) {
    return RTFToTaggedCodes(text, dropTrailingBlanks, false);
}

// The base class first turns the RTF into codes; this pass then drops the font changes and maps
// each letter according to the font it stood in.
std::string &VUZStrHandler::RTFToTaggedCodes(std::string &text, int dropTrailingBlanks, bool oemText) {
    DBMStrHandler::RTFToCodes(text, dropTrailingBlanks);
    std::string oem;
    bool inSymbol = false;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == 0)
            break;
        if (b == StyleCode::kFont) {
            if (i + 1 >= text.size())
                break;
            // The byte after kFont is its operand and must be consumed here, or it would be copied
            // out as text.
            inSymbol = static_cast<uint8_t>(text[++i]) == 1;
            continue;
        }
        if (b == StyleCode::kDefaultFont) {
            inSymbol = false;
            continue;
        }
        uint8_t converted = oemText ? fAnsiToOem[b] : b;
        // Codes below 32 are not letters, so they pass even inside a Symbol run. With oemText a
        // line break becomes a carriage return through the table; without it the byte stays as it
        // is.
        if (!inSymbol || b < 32) {
            oem.push_back(static_cast<char>(converted));
        } else if (uint8_t partner = fCharMap.SymbolToOem(b)) {
            oem.push_back(static_cast<char>(partner));
        } else {
            oem.push_back(static_cast<char>(StyleCode::kFont));
            oem.push_back(static_cast<char>(converted));
            oem.push_back(static_cast<char>(StyleCode::kDefaultFont));
        }
    }
    text = std::move(oem);
    return text;
}
