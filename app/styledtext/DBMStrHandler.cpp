// Style codes <-> the RTF subset, and comparison forms. Reading goes through
// the RTF reader, which reports each character with its format; writing emits
// one group per format change so that the RTF stays small and regular.
#include "DBMStrHandler.h"

#include <algorithm>
#include <iterator>

// Converts styled field text between RTF and one-byte style codes, and builds byte-pair forms for
// comparing. For reading, ReadRTF has the parser call PutChar with each character; EmitFormatted
// compares the parser's format with fWritten and adds the needed commands to fOut, and FinishCodes
// closes what is still open. For writing, CodesToRTF walks the codes with GetChar, collects the
// wanted format in fCodeFormat and lets RewriteGroup open a group for it. The conversions share
// fOut and the read buffer, so one must end before the next begins. Two ring buffers remember
// recent results so that repeats skip the parser.
bool IsStyledText(const std::string &text) {
    return text.compare(0, 5, "{\\rtf") == 0;
}

namespace {
// Upper case of Windows-1252, as the system folds it.
uint8_t Upper1252(uint8_t c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 32);
    // The accented small letters lie 32 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign; subtracting 32 would turn it into the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<uint8_t>(c - 32);
    // These four have their capitals outside the regular distance of 32 and need their own cases.
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

// Any nonzero value counts as on, so two formats that hold different nonzero values for a property
// need no command between them.
bool On(uint8_t flag) {
    return flag != 0;
}

// The character properties that codes carry, with their codes and RTF control words, in
// the order they are written.
struct CharStyle {
    // A pointer to member lets one loop read or set each property as f.*s.prop.
    uint8_t RTFCharProps::*prop;
    uint8_t on, off;
    const char *rtf;
};
// Both directions work from this table. StyleOfCode is asked before the font, tab and line break
// codes are looked at in CodesToRTF, so a new row must not reuse one of those bytes or one of 32
// and above.
constexpr CharStyle kCharStyles[] = {
    {&RTFCharProps::bold, StyleCode::kBoldOn, StyleCode::kBoldOff, "\\b"},
    {&RTFCharProps::underline, StyleCode::kUnderlineOn, StyleCode::kUnderlineOff, "\\ul"},
    {&RTFCharProps::italic, StyleCode::kItalicOn, StyleCode::kItalicOff, "\\i"},
    {&RTFCharProps::superscript, StyleCode::kSuperOn, StyleCode::kSuperOff, "\\super"},
    {&RTFCharProps::subscript, StyleCode::kSubOn, StyleCode::kSubOff, "\\sub"},
    {&RTFCharProps::protect, StyleCode::kProtectOn, StyleCode::kProtectOff, "\\protect"},
};

// The style whose on or off code `c` is, or null.
const CharStyle *StyleOfCode(int c) {
    for (const CharStyle &style : kCharStyles)
        if (c == style.on || c == style.off)
            return &style;
    return nullptr;
}
} // namespace

namespace StyleCode {
bool IsStyleCommand(uint8_t c) {
    return StyleOfCode(c) != nullptr;
}
} // namespace StyleCode

DBMStrHandler::DBMStrHandler() : fPrivateTable(RTFFontTableCapacity()) {
    for (int i = 0; i < 256; ++i)
        fUpper[i] = static_cast<uint8_t>(i);
    for (int i = 1; i < 256; ++i)
        fUpper[i] = Upper1252(static_cast<uint8_t>(i));
    UseFontTable(&fPrivateTable);
    // A virtual call in a constructor runs this class's version, even while a derived handler is
    // being built.
    InitFontTable();
}

DBMStrHandler::~DBMStrHandler() = default;

void DBMStrHandler::InitFontTable() {
    fPrivateTable.Clear();
    fPrivateTable.Add(RTFFontEntry{2, 0x10, 2, "Symbol"});
    fPrivateTable.Add(RTFFontEntry{0, 0x20, 2, "Arial"});
    UseFontTable(&fPrivateTable);
    // Arial is added second, after Symbol, and so has index 1.
    fDefaultFont = 1;
    fFontSize = 8;
    SetFallbackFont(fDefaultFont);
    // -1 equals no font count, so the next WriteHeader must build the header again.
    fHeaderFonts = -1;
}

void DBMStrHandler::RebuildFontTable() {
    InitFontTable();
}

void DBMStrHandler::SetFontTable(const std::vector<RTFFontEntry> &entries, int defaultFont, int points) {
    fPrivateTable.Clear();
    // Entries keep their stored order, because style codes name fonts by index. The first entry
    // that the table refuses ends the copying.
    for (const RTFFontEntry &e : entries)
        if (fPrivateTable.Add(e) < 0)
            break;
    // The table must never stay empty: FontCharSet and the header rely on the default font's
    // entry.
    if (fPrivateTable.Count() == 0)
        fPrivateTable.Add(RTFFontEntry{0, 0x20, 2, "Arial"});
    UseFontTable(&fPrivateTable);
    fDefaultFont = defaultFont >= 0 && defaultFont < fPrivateTable.Count() ? defaultFont : 0;
    fFontSize = points;
    SetFallbackFont(fDefaultFont);
    fHeaderFonts = -1;
}

int DBMStrHandler::AddFont(const RTFFontEntry &entry) {
    return LookupOrAddFont(entry);
}

void DBMStrHandler::SetDefaultFont(int index) {
    if (index < 0 || index >= GetFontCount())
        return;
    fDefaultFont = index;
    SetFallbackFont(index);
    // The default font's number is part of the cached header, while the font count has not
    // changed, so the cache has to be dropped by hand.
    fHeaderFonts = -1;
}

uint8_t DBMStrHandler::FontCharSet(int index) const {
    if (index < 0 || index >= GetFontCount())
        index = fDefaultFont;
    return FontTable().At(index).charSet;
}

int DBMStrHandler::CodeFont(int index) const {
    // Codes carry the index plus one in a single byte. Index 254 gives 255, the largest that fits;
    // 255 would wrap to 0, which ends the codes.
    if (index < 0 || index >= GetFontCount() || index > 254)
        return fDefaultFont;
    return index;
}

void DBMStrHandler::Reset() {
    fWritten = RTFCharProps{};
    fWritten.fontIndex = fDefaultFont;
    fCodeFormat = fWritten;
    fOut.clear();
    fOffPending = false;
    fGroupOpen = false;
    SetDirectSource(nullptr);
}

void DBMStrHandler::SetReadText(const std::string &text) {
    fReadText = text;
    fReadPos = 0;
}

int DBMStrHandler::GetChar() {
    if (fReadPos >= fReadText.size())
        return 0;
    // The cast keeps bytes from 128 up positive: 0xE9 is returned as 233. A zero byte inside the
    // text looks like the end to the callers' loops.
    return static_cast<unsigned char>(fReadText[fReadPos++]);
}

void DBMStrHandler::UngetChar() {
    if (fReadPos > 0)
        --fReadPos;
}

// ---- reading RTF into codes ----

void DBMStrHandler::WriteOffCommands(const RTFCharProps &f) {
    for (const CharStyle &s : kCharStyles)
        if (On(f.*s.prop))
            WriteByte(s.off);
}

void DBMStrHandler::WriteOnCommands(const RTFCharProps &f) {
    for (const CharStyle &s : kCharStyles)
        if (On(f.*s.prop))
            WriteByte(s.on);
}

void DBMStrHandler::PutChar(int ch) {
    // Bytes below 32 other than tab and line break are commands in codes (and 0
    // ends them): a text character must never become one.
    if (ch < 32 && ch != 9 && ch != 10)
        return;
    EmitFormatted(ch);
}

void DBMStrHandler::EmitFormatted(int ch) {
    using namespace StyleCode;
    // A character in the format of the one before needs no command.
    if (CharProps() == fWritten && CodeFont(fWritten.fontIndex) == fWritten.fontIndex) {
        WriteByte(static_cast<uint8_t>(ch));
        return;
    }
    RTFCharProps p = CharProps();
    p.fontIndex = CodeFont(p.fontIndex);
    // A font change closes all styles, returns to the default font, then opens the new state.
    // Going from bold in the default font 1 to bold in font 0 writes 4, 5, 1, 2 and then the
    // character. The way back to plain text in font 1 writes 4, 6 and the character.
    if (p.fontIndex != fWritten.fontIndex) {
        WriteOffCommands(fWritten);
        if (fWritten.fontIndex != fDefaultFont)
            WriteByte(kDefaultFont);
        // After the off commands nothing is on, so the loop below switches on every style that the
        // new format has.
        fWritten = RTFCharProps{};
        fWritten.fontIndex = p.fontIndex;
        if (p.fontIndex != fDefaultFont) {
            WriteByte(kFont);
            WriteByte(static_cast<uint8_t>(p.fontIndex + 1));
        }
    }
    for (const CharStyle &s : kCharStyles)
        if (On(p.*s.prop) != On(fWritten.*s.prop))
            WriteByte(On(p.*s.prop) ? s.on : s.off);
    WriteByte(static_cast<uint8_t>(ch));
    fWritten = p;
}

void DBMStrHandler::RestartRead() {
    fOut.clear();
    fWritten = RTFCharProps{};
    fWritten.fontIndex = fDefaultFont;
}

int DBMStrHandler::ReadRTF(const std::string &rtf) {
    // The parser is given a pointer into this member, so the copy must stay unchanged until Parse
    // returns. The fallback below reads it once more.
    fRTFSource = rtf;
    SetDirectSource(fRTFSource.c_str());
    // Every text starts plain: a damaged text read before must not lend its
    // formatting to this one.
    RTFCharProps start;
    start.fontIndex = fDefaultFont;
    SetCharProps(start);
    int rc = Parse();
    SetDirectSource(nullptr);
    fLastStatus = rc;
    // An unmatched brace still counts as a usable read, and the characters reported so far are
    // kept.
    if (rc != RTFParse::kOk && rc != RTFParse::kUnmatchedBrace) {
        // The reader stopped inside the text: report the whole original as
        // plain characters so that nothing of the field is lost.
        RestartRead();
        RTFCharProps plain;
        plain.fontIndex = fDefaultFont;
        SetCharProps(plain);
        for (char c : fRTFSource)
            PutChar(static_cast<unsigned char>(c));
    }
    return rc;
}

void DBMStrHandler::FinishCodes(int dropTrailingBlanks) {
    // Codes must end in the plain default format, so that other codes can be joined on without
    // taking over a style or font.
    WriteOffCommands(fWritten);
    if (fWritten.fontIndex != fDefaultFont)
        WriteByte(StyleCode::kDefaultFont);
    fWritten = RTFCharProps{};
    fWritten.fontIndex = fDefaultFont;
    // Removes the line break that CodesToRTF puts at the end, and any others before it. With
    // dropTrailingBlanks set, "ab" followed by a blank and a line break becomes "ab"; without it
    // the blank stays.
    while (!fOut.empty() && (fOut.back() == '\n' || (dropTrailingBlanks && fOut.back() == ' ')))
        fOut.pop_back();
}

std::string &DBMStrHandler::RTFToCodes(std::string &text, int dropTrailingBlanks) {
    if (!IsStyledText(text))
        return text;
    for (const ReadMemo &m : fReadMemo) {
        // The same RTF can give other codes under another font table or default font, so these
        // must match too. The long text comparison comes last, after the cheap ones.
        if (m.table == FontTable().Generation() && m.defaultFont == fDefaultFont &&
            m.fallbackFont == FallbackFont() && m.dropTrailingBlanks == dropTrailingBlanks && m.rtf == text) {
            // The status is restored as well, so GetLastParseStatus answers as if the text had
            // just been read.
            fLastStatus = m.status;
            text = m.codes;
            return text;
        }
    }
    Reset();
    ReadRTF(text);
    FinishCodes(dropTrailingBlanks);
    // Remembered with the table as the read left it: a font the text added is found again.
    ReadMemo &m = fReadMemo[fNextRead];
    // The oldest entry is overwritten once all slots are used.
    fNextRead = (fNextRead + 1) % fReadMemo.size();
    m.rtf = text;
    m.codes = fOut;
    m.table = FontTable().Generation();
    m.defaultFont = fDefaultFont;
    m.fallbackFont = FallbackFont();
    m.dropTrailingBlanks = dropTrailingBlanks;
    m.status = fLastStatus;
    text = fOut;
    return text;
}

bool DBMStrHandler::WrittenVisibleLength(const std::string &rtf, int &length) const {
    for (const auto &[written, visible] : fWrittenMemo) {
        // Slots not yet used hold an empty string, which an empty text would otherwise match.
        if (written == rtf && !rtf.empty()) {
            length = visible;
            return true;
        }
    }
    return false;
}

// ---- writing codes as RTF ----

void DBMStrHandler::WriteHeader() {
    // The header is rebuilt when the number of fonts has changed. Changes that can leave the
    // number the same set fHeaderFonts to -1 instead.
    if (fHeaderFonts != GetFontCount()) {
        std::string h = "{\\rtf1\\ansi\\deff" + std::to_string(fDefaultFont) + "{\\fonttbl";
        for (int i = 0; i < GetFontCount(); ++i) {
            const RTFFontEntry &e = FontTable().At(i);
            h += "{\\f" + std::to_string(i) + RTFFamilyWord(e.family) + "\\fcharset" +
                 std::to_string(e.charSet) + "\\fprq" + std::to_string(e.pitch) + " " + e.faceName + ";}";
        }
        h += "}";
        fHeaderCache = std::move(h);
        fHeaderFonts = GetFontCount();
    }
    fOut += fHeaderCache;
}

// Groups are never nested: the open one is closed and a new one states the whole format. Bold on,
// italic on and "x" give "{\b }{\b\i x".
void DBMStrHandler::RewriteGroup() {
    const RTFCharProps &f = fCodeFormat;
    if (fGroupOpen)
        WriteByte('}');
    const bool anyStyle = std::any_of(std::begin(kCharStyles), std::end(kCharStyles),
                                      [&](const CharStyle &s) { return On(f.*s.prop); });
    fGroupOpen = anyStyle;
    if (anyStyle)
        WriteByte('{');
    if (f.fontIndex != fDefaultFont) {
        if (!fGroupOpen) {
            WriteByte('{');
            fGroupOpen = true;
        }
        WriteText("\\f");
        WriteNumber(f.fontIndex);
    }
    for (const CharStyle &s : kCharStyles)
        if (On(f.*s.prop))
            WriteText(s.rtf);
    // The blank ends the last control word and is not part of the text.
    if (fGroupOpen)
        WriteByte(' ');
}

void DBMStrHandler::CodesToRTF(const std::string &codes, std::string &out) {
    using namespace StyleCode;
    // The copy also matters when the caller passes fOut itself, since Reset clears it.
    std::string input = codes; // `out` may be `codes`
    Reset();
    SetReadText(input);
    // Every character written here is read back as one visible character.
    int visible = 0;
    WriteHeader();
    WriteText("\\pard\\plain\\fs");
    // RTF gives font sizes in half points, so 8 points are written as \fs16.
    WriteNumber(2 * fFontSize);
    WriteByte(' ');
    for (int c = GetChar(); c != 0; c = GetChar()) {
        RTFCharProps &f = fCodeFormat;
        if (const CharStyle *style = StyleOfCode(c)) {
            const bool on = c == style->on;
            f.*style->prop = on ? 1 : 0;
            // Turning a style on starts a group at once; turning one off waits for the
            // next visible character, so that runs of codes make one group.
            if (on)
                RewriteGroup();
            // Turning a style on has just written the whole format, including any earlier change
            // that was waiting, so nothing is pending any more.
            fOffPending = !on;
            continue;
        }
        switch (c) {
        case kFont: {
            int n = GetChar();
            if (n == 0) {
                // The codes end after a font command without its number. The break leaves only the
                // switch, so c is set to 0 for the test below it to end the loop.
                c = 0;
                break;
            }
            int font = n - 1;
            f.fontIndex = font < GetFontCount() ? font : fDefaultFont;
            RewriteGroup();
            fOffPending = false;
            break;
        }
        case kDefaultFont:
            f.fontIndex = fDefaultFont;
            fOffPending = true;
            break;
        default:
            if (c != kTab && c != kLineBreak && c < 32)
                break;
            if (fOffPending) {
                fOffPending = false;
                RewriteGroup();
            }
            ++visible;
            // The blank after \tab and \par is the delimiter of the control word. Backslash and
            // braces are escaped, or they would be read as RTF syntax.
            if (c == kTab)
                WriteText("\\tab ");
            else if (c == kLineBreak)
                WriteText("\\par ");
            else if (c == '\\')
                WriteText("\\\\");
            else if (c == '{')
                WriteText("\\{");
            else if (c == '}')
                WriteText("\\}");
            else
                WriteByte(static_cast<uint8_t>(c));
        }
        if (c == 0)
            break;
    }
    if (fGroupOpen)
        WriteByte('}');
    // This closing line break is in every text written here, which is why readers take one final
    // line break as not belonging to the content.
    WriteText("\\par}");
    fGroupOpen = false;
    out = fOut;
    auto &[written, length] = fWrittenMemo[fNextWritten];
    fNextWritten = (fNextWritten + 1) % fWrittenMemo.size();
    written = fOut;
    length = visible;
}

int DBMStrHandler::ToRTF(std::string &text) {
    CodesToRTF(text, text);
    return 0;
}

// ---- comparison forms ----

void DBMStrHandler::CodesToCompareForm(const std::string &codes, std::string &out) {
    using namespace StyleCode;
    SetReadText(codes); // a copy: `out` may be `codes`
    std::string form;
    form.reserve(codes.size() * 2);
    // Each visible character becomes two bytes, a class and the upper-cased character. The class
    // is the font's charset plus 2, so equal bytes in fonts of different charsets compare as
    // different.
    uint8_t cls = static_cast<uint8_t>(FontCharSet(fDefaultFont) + 2);
    for (int c = GetChar(); c != 0; c = GetChar()) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b == kFont) {
            int n = GetChar();
            if (n == 0)
                break;
            int font = n - 1;
            cls = static_cast<uint8_t>(FontCharSet(font < GetFontCount() ? font : fDefaultFont) + 2);
        } else if (b == kDefaultFont) {
            cls = static_cast<uint8_t>(FontCharSet(fDefaultFont) + 2);
        } else if (IsStyleCommand(b)) {
            continue;
        } else if (b < 32) {
            form.push_back(2);
            form.push_back(static_cast<char>(fUpper[b]));
        } else {
            // Characters up to 64, such as blanks, digits and most punctuation, get class 2 in
            // every font. "A1" in a font of charset 2 gives 4, 'A', 2, '1'.
            form.push_back(static_cast<char>(b <= 64 ? 2 : cls));
            form.push_back(static_cast<char>(fUpper[b]));
        }
    }
    out = std::move(form);
}

void DBMStrHandler::ToCompareForm(std::string &text) {
    CodesToCompareForm(text, text);
}
