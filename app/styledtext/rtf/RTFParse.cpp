// The RTF reader: tokenising, groups, properties, the document font table and
// the mapping of document font numbers onto the parser's font table.
// The keyword table drives everything; words it does not list are ignored.
#include "RTFParse.h"
#include "VlCodePage.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The kind tells DispatchKeyword how to read a row's index: as a destination, a property, a
// special action or a font attribute. kChar and kDefFont rows do not use the index.
enum Kind { kChar = 0, kDest = 1, kProp = 2, kSpecial = 3, kFontProp = 4, kDefFont = 5 };

// ApplyProperty finds most of these in its member rows; the ones that touch more than one member
// are handled in its switch. A new value needs a place in one of the two, or its keyword does
// nothing.
enum Prop {
    pBold,
    pUnderline,
    pItalic,
    pSuper,
    pSub,
    pNoSuperSub,
    pProtect,
    pFontSize,
    pPlain,
    pPard,
    pLeftIndent,
    pRightIndent,
    pFirstIndent,
    pJustify,
    pColumns,
    pBreakKind,
    pPgnX,
    pPgnY,
    pPgnFormat,
    pPaperW,
    pPaperH,
    pMargL,
    pMargR,
    pMargT,
    pMargB,
    pPgnStart,
    pFacing,
    pLandscape,
};

enum Special { sBin, sHex, sSkipDest };
enum FontProp { fNumber, fCharSet, fPitch, fFamily };
enum DestIdx { dFontTable, dSkip };

using KW = RTFParse::Keyword;

// keyword, default value, use-default flag, kind, index
const KW kKeywords[] = {
    // characters
    {"par", 10, false, kChar, 0},
    {"\n", 10, false, kChar, 0},
    {"\r", 10, false, kChar, 0},
    {"line", 10, false, kChar, 0},
    {"tab", 9, false, kChar, 0},
    {"ldblquote", 34, false, kChar, 0},
    {"rdblquote", 34, false, kChar, 0},
    {"lquote", 39, false, kChar, 0},
    {"rquote", 39, false, kChar, 0},
    {"{", '{', false, kChar, 0},
    {"}", '}', false, kChar, 0},
    {"\\", '\\', false, kChar, 0},
    {"endash", 150, false, kChar, 0},
    {"emdash", 151, false, kChar, 0},
    {"bullet", 149, false, kChar, 0},
    // destinations
    {"fonttbl", 0, false, kDest, dFontTable},
    {"author", 0, false, kDest, dSkip},
    {"buptim", 0, false, kDest, dSkip},
    {"colortbl", 0, false, kDest, dSkip},
    {"comment", 0, false, kDest, dSkip},
    {"creatim", 0, false, kDest, dSkip},
    {"doccomm", 0, false, kDest, dSkip},
    {"footer", 0, false, kDest, dSkip},
    {"footerf", 0, false, kDest, dSkip},
    {"footerl", 0, false, kDest, dSkip},
    {"footerr", 0, false, kDest, dSkip},
    {"footnote", 0, false, kDest, dSkip},
    {"ftncn", 0, false, kDest, dSkip},
    {"ftnsep", 0, false, kDest, dSkip},
    {"ftnsepc", 0, false, kDest, dSkip},
    {"header", 0, false, kDest, dSkip},
    {"headerf", 0, false, kDest, dSkip},
    {"headerl", 0, false, kDest, dSkip},
    {"headerr", 0, false, kDest, dSkip},
    {"info", 0, false, kDest, dSkip},
    {"keywords", 0, false, kDest, dSkip},
    {"operator", 0, false, kDest, dSkip},
    {"pict", 0, false, kDest, dSkip},
    {"printim", 0, false, kDest, dSkip},
    {"private1", 0, false, kDest, dSkip},
    {"revtim", 0, false, kDest, dSkip},
    {"rxe", 0, false, kDest, dSkip},
    {"stylesheet", 0, false, kDest, dSkip},
    {"subject", 0, false, kDest, dSkip},
    {"tc", 0, false, kDest, dSkip},
    {"title", 0, false, kDest, dSkip},
    {"txe", 0, false, kDest, dSkip},
    {"xe", 0, false, kDest, dSkip},
    // specials
    {"bin", 0, false, kSpecial, sBin},
    {"'", 0, false, kSpecial, sHex},
    {"*", 0, false, kSpecial, sSkipDest},
    // character, paragraph, section and document properties
    {"b", 1, false, kProp, pBold},
    {"ul", 1, false, kProp, pUnderline},
    {"ulnone", 0, false, kProp, pUnderline},
    {"i", 1, false, kProp, pItalic},
    {"super", 1, false, kProp, pSuper},
    {"up", 1, false, kProp, pSuper},
    {"sub", 1, false, kProp, pSub},
    {"dn", 1, false, kProp, pSub},
    {"nosupersub", 0, false, kProp, pNoSuperSub},
    {"protect", 1, false, kProp, pProtect},
    {"fs", 24, false, kProp, pFontSize},
    {"plain", 0, false, kProp, pPlain},
    {"pard", 0, false, kProp, pPard},
    {"li", 0, false, kProp, pLeftIndent},
    {"ri", 0, false, kProp, pRightIndent},
    {"fi", 0, false, kProp, pFirstIndent},
    {"ql", 0, true, kProp, pJustify},
    {"qr", 1, true, kProp, pJustify},
    {"qc", 2, true, kProp, pJustify},
    {"qj", 3, true, kProp, pJustify},
    {"cols", 1, false, kProp, pColumns},
    {"sbknone", 0, true, kProp, pBreakKind},
    {"sbkcol", 1, true, kProp, pBreakKind},
    {"sbkeven", 2, true, kProp, pBreakKind},
    {"sbkodd", 3, true, kProp, pBreakKind},
    {"sbkpage", 4, true, kProp, pBreakKind},
    {"pgnx", 0, false, kProp, pPgnX},
    {"pgny", 0, false, kProp, pPgnY},
    {"pgndec", 0, true, kProp, pPgnFormat},
    {"pgnucrm", 1, true, kProp, pPgnFormat},
    {"pgnlcrm", 2, true, kProp, pPgnFormat},
    {"pgnucltr", 3, true, kProp, pPgnFormat},
    {"pgnlcltr", 4, true, kProp, pPgnFormat},
    {"paperw", 12240, false, kProp, pPaperW},
    {"paperh", 15480, false, kProp, pPaperH},
    {"margl", 1800, false, kProp, pMargL},
    {"margr", 1800, false, kProp, pMargR},
    {"margt", 1440, false, kProp, pMargT},
    {"margb", 1440, false, kProp, pMargB},
    {"pgnstart", 1, true, kProp, pPgnStart},
    {"facingp", 1, true, kProp, pFacing},
    {"landscape", 1, true, kProp, pLandscape},
    // font table
    {"f", 0, false, kFontProp, fNumber},
    {"fcharset", 0, false, kFontProp, fCharSet},
    {"fprq", 0, false, kFontProp, fPitch},
    {"fnil", 0x00, true, kFontProp, fFamily},
    {"froman", 0x10, true, kFontProp, fFamily},
    {"fswiss", 0x20, true, kFontProp, fFamily},
    {"fmodern", 0x30, true, kFontProp, fFamily},
    {"fscript", 0x40, true, kFontProp, fFamily},
    {"fdecor", 0x50, true, kFontProp, fFamily},
    {"deff", 0, false, kDefFont, 0},
};

// The keyword table in an open-addressing hash table, searched without building a string
// per control word.
class KeywordIndex {
public:
    // Collisions move on to the next free slot, wrapping at the end. The slots hold pointers into
    // kKeywords, which lives as long as the program.
    KeywordIndex() {
        for (const KW &kw : kKeywords) {
            size_t slot = Hash(kw.word);
            while (fSlots[slot])
                slot = (slot + 1) % kSlots;
            fSlots[slot] = &kw;
        }
    }
    // The search ends at the first empty slot, so the table must never be full, or an unknown word
    // would loop forever.
    const KW *Find(std::string_view word) const {
        for (size_t slot = Hash(word); fSlots[slot]; slot = (slot + 1) % kSlots)
            if (word == fSlots[slot]->word)
                return fSlots[slot];
        return nullptr;
    }

private:
    static constexpr size_t kSlots = 512; // under a quarter full
    // The cast to unsigned char keeps bytes above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed.
    static size_t Hash(std::string_view word) {
        uint32_t h = 2166136261u;
        for (char c : word)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h % kSlots;
    }
    const KW *fSlots[kSlots] = {};
};

const KeywordIndex &Keywords() {
    static const KeywordIndex index;
    return index;
}

// Looked up once and kept, so that a font change, which ParseControlWord tests for by name, skips
// the hash search.
const KW *FontNumberKeyword() {
    static const KW *f = Keywords().Find("f");
    return f;
}

// Letters beyond the 31st are read but dropped. A word cut this way matches nothing, since the
// listed keywords are all much shorter.
constexpr size_t kMaxWord = 31;
constexpr size_t kMaxFaceName = 127;

// The shared font table and the number of parsers using it.
struct SharedTable {
    // Font indexes held by parsers on the shared table point into this one object, so it may go
    // only when the last parser does.
    std::unique_ptr<RTFFontTable> table;
    int users = 0;
};
SharedTable &Shared() {
    static SharedTable shared;
    return shared;
}

bool IsLower(int c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Arial goes in first, so the shared table is never empty and index 0 is a valid last resort. The
// table's capacity also limits the fonts of one document and the font numbers that can be cached.
RTFParse::RTFParse() {
    SharedTable &shared = Shared();
    if (!shared.table) {
        shared.table = std::make_unique<RTFFontTable>(RTFFontTableCapacity());
        shared.table->Add(RTFFontEntry{InstalledFontCharSet("Arial"), 0x20, 2, "Arial"});
    }
    ++shared.users;
    fTable = shared.table.get();
    size_t cap = static_cast<size_t>(fTable->Capacity());
    fDocFonts.resize(cap);
    fNumberCache.assign(cap, -1);
    (void)Keywords();
}

// The last parser frees the shared table; a parser made later starts again with a new one holding
// only Arial.
RTFParse::~RTFParse() {
    SharedTable &shared = Shared();
    if (--shared.users == 0)
        shared.table.reset();
}

// Clears only the slots listed in fCachedNumbers, so every write of an index to fNumberCache must
// also list its number there.
void RTFParse::ForgetFontNumbers() {
    for (int number : fCachedNumbers)
        fNumberCache[static_cast<size_t>(number)] = -1;
    fCachedNumbers.clear();
}

// Null goes back to the shared table. Cached indexes refer to the old table and are all dropped,
// and the fallback and current font go to 0 when the new table is too short for them. A table
// passed in is not freed by the parser.
void RTFParse::UseFontTable(RTFFontTable *table) {
    fTable = table ? table : Shared().table.get();
    fNumberCache.assign(fNumberCache.size(), -1);
    fCachedNumbers.clear();
    if (fFallbackFont >= fTable->Count())
        fFallbackFont = 0;
    if (fChar.fontIndex >= fTable->Count())
        fChar.fontIndex = 0;
}

// Zero means the end, and the end is final: later calls return 0 without reading. In direct mode
// the pointer stays on the terminator and never moves past it.
int RTFParse::ReadByte() {
    if (fAtEnd)
        return 0;
    int c;
    if (fDirect) {
        c = static_cast<unsigned char>(*fDirect);
        if (c != 0)
            ++fDirect;
    } else {
        c = GetChar();
    }
    if (c == 0)
        fAtEnd = true;
    return c;
}

void RTFParse::PutBack() {
    if (fAtEnd)
        return; // the end is never put back; nothing more will be read
    if (fDirect)
        --fDirect;
    else
        UngetChar();
}

// Runs until the input ends or a step returns something other than kOk, which becomes the result.
// Text leaves through PutChar while groups and control words change the state.
int RTFParse::Parse() {
    // Only what the last parse used is reset: a table holds hundreds of entries.
    for (size_t i = 0; i < fDocFontCount; ++i)
        fDocFonts[i].used = false;
    fDocFontCount = 0;
    ForgetFontNumbers();
    fNameBuffer.clear();
    fPending = PendingFont{};
    fDefaultFontNumber = 0;
    fChar.fontIndex = fFallbackFont < fTable->Count() ? fFallbackFont : 0;
    fDest = kDestNormal;
    fInput = kInNormal;
    fBinCount = 0;
    fHexDigits = 0;
    fDepth = 0;
    fStack.clear();
    fSkipIfUnknown = false;
    fAtEnd = false;
    fRecordingDepth = -1;

    for (;;) {
        int ch = ReadByte();
        // A zero byte within the binary data ends the parse here too, since ReadByte cannot tell
        // it from the end of input.
        if (ch == 0 && fInput == kInBinary)
            return kEndOfFile; // the input ended inside binary data
        if (ch == 0)
            return fDepth < 0 ? kStackUnderflow : fDepth == 0 ? kOk : kUnmatchedBrace;
        // Binary bytes are counted off unseen, so braces and backslashes among them have no
        // effect. After \bin3 the third byte brings the count to 0 and normal reading resumes.
        if (fInput == kInBinary) {
            if (--fBinCount <= 0)
                fInput = kInNormal;
            continue;
        }
        int rc = kOk;
        switch (ch) {
        // Raw line ends only lay out the source, so they are dropped, even between two hex digits.
        // A visible line break comes from a control word such as \par.
        case '\n':
        case '\r':
            continue;
        case '\\':
            rc = ParseControlWord();
            break;
        case '{':
            rc = PushGroup();
            break;
        case '}':
            rc = PopGroup();
            break;
        default:
            if (fInput == kInNormal) {
                // The first character of a run takes the normal route. The loop after it stops in
                // front of a control byte or the terminator without consuming it, so that ReadByte
                // sees it next.
                HandleChar(ch);
                // The rest of a run of plain text goes straight to the text: most of a
                // document is such runs.
                if (fDirect && fDest == kDestNormal)
                    for (int c; (c = static_cast<unsigned char>(*fDirect)) != 0 && c != '\\' && c != '{' &&
                                c != '}' && c != '\n' && c != '\r';
                         ++fDirect)
                        PutChar(c);
            } else if (fInput == kInHex) {
                int v = ch < 0 ? -1 : vl::os::HexDigitValue(static_cast<char32_t>(ch));
                if (v < 0)
                    return kInvalidHex;
                // For \'e9 the digits give 14, then 14 * 16 + 9 = 233, which is handed on as a
                // single character.
                fHexValue = fHexValue * 16 + v;
                if (++fHexDigits == 2) {
                    fInput = kInNormal;
                    HandleChar(fHexValue);
                }
            } else {
                return kAssertion;
            }
        }
        if (rc != kOk)
            return rc;
    }
}

// The backslash has already been read. A lowercase word may carry a signed number and one closing
// space; any other character is a complete control symbol by itself.
int RTFParse::ParseControlWord() {
    int ch = ReadByte();
    if (ch == 0)
        return kEndOfFile;
    char word[kMaxWord];
    size_t length = 0;
    int param = 0;
    bool hasParam = false;
    if (!IsLower(ch)) {
        word[length++] = static_cast<char>(ch);
    } else {
        while (IsLower(ch)) {
            if (length < kMaxWord)
                word[length++] = static_cast<char>(ch);
            ch = ReadByte();
        }
        bool negative = false;
        // A minus with no digit after it is dropped, and the word counts as having no parameter.
        if (ch == '-') {
            negative = true;
            ch = ReadByte();
            if (ch == 0)
                return kEndOfFile;
        }
        if (IsDigit(ch)) {
            long long value = 0;
            // Accumulation stops once the value reaches INT_MAX, so it cannot overflow long long.
            // 99999999999 stops at 9999999999 and is then cut to 2147483647; the remaining digits
            // are still consumed.
            while (IsDigit(ch)) {
                if (value < INT_MAX)
                    value = value * 10 + (ch - '0');
                ch = ReadByte();
            }
            if (value > INT_MAX)
                value = INT_MAX;
            param = static_cast<int>(negative ? -value : value);
            hasParam = true;
        }
        // A space only ends the word and is swallowed; any other byte belongs to what follows. In
        // "\b1 x" the text is "x", while in "\par\b" the second backslash is put back.
        if (ch != ' ' && ch != 0)
            PutBack();
    }

    const std::string_view name(word, length);
    const KW *kw = name == "f" ? FontNumberKeyword() : Keywords().Find(name);
    // An unknown word is normally ignored and the text of its group is kept. Straight after \* it
    // makes the rest of the group skipped, until PopGroup restores the outer destination.
    if (!kw) {
        if (fSkipIfUnknown)
            fDest = kDestSkip;
        fSkipIfUnknown = false;
        return kOk;
    }
    // The flag set by \* must outlive its own dispatch to reach the next word; any other word uses
    // it up.
    bool wasStar = kw->kind == kSpecial && kw->index == sSkipDest;
    int rc = DispatchKeyword(*kw, param, hasParam);
    if (!wasStar)
        fSkipIfUnknown = false;
    return rc;
}

int RTFParse::DispatchKeyword(const Keyword &kw, int param, bool hasParam) {
    // Rows with the flag ignore a written number: \qc5 still gives 2. The others use their default
    // only when no number is given, so \fs gives 24, \fs20 gives 20 and \b0 gives 0.
    int value = (kw.useDefault || !hasParam) ? kw.defaultValue : param;
    switch (kw.kind) {
    case kChar:
        HandleChar(kw.defaultValue);
        return kOk;
    case kDest:
        // A destination inside a skipped group must not reopen it, so a \fonttbl there is ignored
        // as well.
        if (fDest == kDestSkip)
            return kOk;
        if (kw.index == dFontTable) {
            // Only the first \fonttbl of a group tries the remembered table. The name buffer is
            // cleared before that, because a hit fills it with the remembered contents.
            const bool first = fDest != kDestFontTable;
            fDest = kDestFontTable;
            fNameBuffer.clear();
            if (first)
                TakeRememberedFontTable();
        } else {
            fDest = kDestSkip;
        }
        return kOk;
    case kProp:
        if (fDest != kDestSkip)
            ApplyProperty(kw, value);
        return kOk;
    case kSpecial:
        // \bin counts even in a skipped group: a picture's raw bytes may contain braces, which
        // would upset the group depth if they were read as RTF.
        if (fDest == kDestSkip && kw.index != sBin)
            return kOk;
        switch (kw.index) {
        case sBin:
            if (hasParam && (param < 0 || param > kMaxBinary))
                return kBadBinary;
            // With a zero or missing count there is no data to pass over, and the next byte is
            // read normally.
            if (hasParam && param > 0) {
                fInput = kInBinary;
                fBinCount = param;
            }
            break;
        case sHex:
            fInput = kInHex;
            fHexValue = 0;
            fHexDigits = 0;
            break;
        case sSkipDest:
            fSkipIfUnknown = true;
            break;
        }
        return kOk;
    case kFontProp:
        if (fDest == kDestFontTable) {
            switch (kw.index) {
            case fNumber:
                // A new number closes the entry before it. In {\f0 Arial;}{\f1 Symbol;} Arial is
                // stored on reaching \f1, and Symbol when the whole table ends.
                StorePendingFont();
                fPending = PendingFont{};
                fPending.number = value;
                break;
            case fCharSet:
                fPending.entry.charSet = static_cast<uint8_t>(value);
                break;
            case fPitch:
                fPending.entry.pitch = static_cast<uint8_t>(value);
                break;
            case fFamily:
                fPending.entry.family = static_cast<uint8_t>(value);
                break;
            }
        } else if (fDest == kDestNormal && kw.index == fNumber) {
            // Outside the font table only \f has a meaning; family, pitch and character set words
            // are ignored there.
            fChar.fontIndex = ResolveFontNumber(value);
        }
        return kOk;
    case kDefFont:
        // Only the number is kept, as \deff usually stands before the font table and cannot be
        // resolved yet. EndFontTable and \plain look it up later.
        fDefaultFontNumber = value;
        return kOk;
    default:
        return kBadTable;
    }
}

void RTFParse::HandleChar(int ch) {
    switch (fDest) {
    case kDestNormal:
        PutChar(ch);
        break;
    case kDestFontTable:
        // The semicolon completes the name, but the entry stays pending until the next \f or the
        // end of the table. It is tested before the length limit, so an overlong name still ends
        // properly.
        if (ch == ';') {
            fPending.entry.faceName = fNameBuffer;
            fNameBuffer.clear();
        } else if (fNameBuffer.size() < kMaxFaceName) {
            fNameBuffer.push_back(static_cast<char>(ch));
        }
        break;
    default:
        break;
    }
}

namespace {
// Sets the member the row for `index` names, if there is one.
template <class S, class M, size_t N>
bool Assign(const std::pair<int, M S::*> (&rows)[N], int index, S &target, M value) {
    for (const auto &[rowIndex, member] : rows)
        if (rowIndex == index) {
            target.*member = value;
            return true;
        }
    return false;
}
} // namespace

// The member's type decides whether it gets the byte or the full number. A property in no row
// falls through to the switch, which handles those with side effects.
void RTFParse::ApplyProperty(const Keyword &kw, int value) {
    // The properties that set one member each: byte-sized switches and numbers.
    static constexpr std::pair<int, uint8_t RTFCharProps::*> kCharBytes[] = {
        {pBold, &RTFCharProps::bold},
        {pUnderline, &RTFCharProps::underline},
        {pItalic, &RTFCharProps::italic},
        {pProtect, &RTFCharProps::protect}};
    static constexpr std::pair<int, int RTFCharProps::*> kCharInts[] = {{pFontSize, &RTFCharProps::fontSize}};
    static constexpr std::pair<int, int RTFParaProps::*> kParaInts[] = {
        {pLeftIndent, &RTFParaProps::leftIndent},
        {pRightIndent, &RTFParaProps::rightIndent},
        {pFirstIndent, &RTFParaProps::firstIndent}};
    static constexpr std::pair<int, uint8_t RTFParaProps::*> kParaBytes[] = {
        {pJustify, &RTFParaProps::justification}};
    static constexpr std::pair<int, int RTFSectProps::*> kSectInts[] = {{pColumns, &RTFSectProps::columns},
                                                                        {pPgnX, &RTFSectProps::pageNumberX},
                                                                        {pPgnY, &RTFSectProps::pageNumberY}};
    static constexpr std::pair<int, uint8_t RTFSectProps::*> kSectBytes[] = {
        {pBreakKind, &RTFSectProps::breakKind}, {pPgnFormat, &RTFSectProps::pageNumberFormat}};
    static constexpr std::pair<int, int RTFDocProps::*> kDocInts[] = {
        {pPaperW, &RTFDocProps::paperWidth}, {pPaperH, &RTFDocProps::paperHeight},
        {pMargL, &RTFDocProps::marginLeft},  {pMargR, &RTFDocProps::marginRight},
        {pMargT, &RTFDocProps::marginTop},   {pMargB, &RTFDocProps::marginBottom},
        {pPgnStart, &RTFDocProps::firstPage}};
    static constexpr std::pair<int, uint8_t RTFDocProps::*> kDocBytes[] = {
        {pFacing, &RTFDocProps::facingPages}, {pLandscape, &RTFDocProps::landscape}};
    const int index = kw.index;
    uint8_t b = static_cast<uint8_t>(value);
    // The chain stops at the first row set that has the index. Each property stands in one set at
    // most, so the order of the sets does not matter.
    if (Assign(kCharBytes, index, fChar, b) || Assign(kCharInts, index, fChar, value) ||
        Assign(kParaInts, index, fPara, value) || Assign(kParaBytes, index, fPara, b) ||
        Assign(kSectInts, index, fSect, value) || Assign(kSectBytes, index, fSect, b) ||
        Assign(kDocInts, index, fDoc, value) || Assign(kDocBytes, index, fDoc, b))
        return;
    switch (index) {
    case pSuper:
        fChar.superscript = b;
        if (b == 0)
            fChar.subscript = 0;
        break;
    case pSub:
        fChar.subscript = b;
        if (b == 0)
            fChar.superscript = 0;
        break;
    case pNoSuperSub:
        fChar.superscript = 0;
        fChar.subscript = 0;
        break;
    case pPlain:
        // The reset also wipes the font index, so the default font has to be resolved after it.
        fChar = RTFCharProps{};
        fChar.fontIndex = ResolveFontNumber(fDefaultFontNumber);
        break;
    case pPard:
        fPara = RTFParaProps{};
        break;
    }
}

// The destination carries over into the new group, which keeps groups nested in a skipped one
// skipped. Input starts as normal, and an unfinished hex value waits in the saved state.
int RTFParse::PushGroup() {
    if (fDepth >= kMaxDepth)
        return kStackOverflow;
    fStack.push_back(SavedGroup{fChar, fPara, fSect, fDoc, fDest, fInput, fHexValue, fHexDigits});
    ++fDepth;
    fInput = kInNormal;
    return kOk;
}

int RTFParse::PopGroup() {
    if (fStack.empty())
        return kStackUnderflow;
    SavedGroup saved = fStack.back();
    fStack.pop_back();
    // Each font may have its own braces inside the table; only the brace that leads back to
    // another destination ends the table.
    if (fDest == kDestFontTable && saved.dest != kDestFontTable) {
        // This must come before EndFontTable, because the memo keeps the last font still pending.
        // A replayed table then goes through the same ending as one that was read.
        if (fDepth == fRecordingDepth)
            RememberFontTable();
        fRecordingDepth = -1;
        EndFontTable();
    }
    // EndFontTable has just put the document's default font in fChar, and restoring the saved
    // properties would undo it. fDest still has its inner value here, so this test must precede
    // its restoration.
    if (fDest != kDestFontTable)
        fChar = saved.chr;
    fPara = saved.para;
    fSect = saved.sect;
    fDoc = saved.doc;
    fDest = saved.dest;
    fInput = saved.input;
    fHexValue = saved.hexValue;
    fHexDigits = saved.hexDigits;
    --fDepth;
    return kOk;
}

// An entry without a name is dropped, which also covers the blank one that is pending before the
// first \f. A repeated number replaces the earlier font, and once every slot is taken further
// numbers are ignored.
void RTFParse::StorePendingFont() {
    if (fPending.entry.faceName.empty())
        return;
    // The entries in use come first: the pending font replaces the one of its number, else
    // takes the first free entry.
    size_t i = 0;
    while (i < fDocFontCount && fDocFonts[i].number != fPending.number)
        ++i;
    if (i == fDocFontCount) {
        if (i == fDocFonts.size())
            return;
        ++fDocFontCount;
    }
    DocFont &df = fDocFonts[i];
    df.used = true;
    df.number = fPending.number;
    df.entry = fPending.entry;
    // The number may have been resolved before this definition, perhaps to the fallback, and that
    // answer no longer holds.
    if (fPending.number >= 0 && static_cast<size_t>(fPending.number) < fNumberCache.size())
        fNumberCache[static_cast<size_t>(fPending.number)] = -1;
}

// Saves parsing a font table again when the next text has the same one. It works only on a direct
// source, with no fonts stored or pending. On a miss it returns false and sets up recording, and
// the table is read as usual.
bool RTFParse::TakeRememberedFontTable() {
    fRecordingDepth = -1;
    if (!fDirect || fDocFontCount != 0 || !(fPending == PendingFont{}) || fInput != kInNormal)
        return false;
    // The group's bytes up to its closing brace, as the reader will see its braces: a
    // backslash takes the next byte with it. Binary data could hold any brace: not kept.
    const char *end = fDirect;
    // Depth counts the groups inside the table. In "{\f0 Arial;}}" the first closing brace brings
    // it from 1 back to 0, and the second is met at 0 and ends the scan.
    for (int depth = 0;; ++end) {
        const char c = *end;
        if (c == 0)
            return false;
        // The escaped byte is stepped over so that \} is not taken for a brace. The test for a
        // terminator behind the backslash keeps the scan inside the string.
        if (c == '\\') {
            if (end[1] == 0 || std::strncmp(end + 1, "bin", 3) == 0)
                return false;
            ++end;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth-- == 0)
                break;
        }
    }
    const std::string_view content(fDirect, size_t(end - fDirect));
    const Props now = CurrentProps();
    FontTableMemo &m = fFontMemo;
    // The same bytes can lead to different results from a different starting state, so the
    // properties before the table must match too.
    if (m.valid && m.content == content && m.before == now && m.fonts.size() <= fDocFonts.size()) {
        for (const DocFont &font : m.fonts) {
            fDocFonts[fDocFontCount++] = font;
            // An answer cached before the table was reached may not fit the font just put back.
            if (font.number >= 0 && size_t(font.number) < fNumberCache.size())
                fNumberCache[size_t(font.number)] = -1;
        }
        fPending = m.pending;
        fNameBuffer = m.nameBuffer;
        fChar = m.after.chr;
        fPara = m.after.para;
        fSect = m.after.sect;
        fDoc = m.after.doc;
        fSkipIfUnknown = m.after.skipIfUnknown;
        fDefaultFontNumber = m.after.defaultFontNumber;
        // The pointer stops on the brace, not after it, so that Parse reads it and PopGroup closes
        // the group. fRecordingDepth is still -1, so nothing is recorded again.
        fDirect = end; // the closing brace ends the group as read
        return true;
    }
    // The memo stays invalid until RememberFontTable completes it, so a parse that fails inside
    // the table leaves no half-filled memo to be used.
    m.valid = false;
    m.content.assign(content);
    m.before = now;
    fRecordingDepth = fDepth;
    fRecordingEnd = end;
    return false;
}

void RTFParse::RememberFontTable() {
    // ReadByte has already moved past the closing brace, hence the + 1. If the group ended
    // elsewhere, the stored bytes do not describe what was read, and the memo stays invalid.
    FontTableMemo &m = fFontMemo;
    // Only a group that ended at the brace its bytes were seen to end with, read as plain input.
    if (!fDirect || fDirect != fRecordingEnd + 1 || fInput != kInNormal)
        return;
    m.fonts.assign(fDocFonts.begin(), fDocFonts.begin() + long(fDocFontCount));
    m.pending = fPending;
    m.nameBuffer = fNameBuffer;
    m.after = CurrentProps();
    m.valid = true;
}

// The last font has no \f after it to store it, so it is stored here. That has to happen before
// the default number is resolved, since it may be the very font meant.
void RTFParse::EndFontTable() {
    StorePendingFont();
    fPending = PendingFont{};
    fChar.fontIndex = ResolveFontNumber(fDefaultFontNumber);
}

// Turns a document's font number into an index of fTable. Numbers the document does not define get
// the fallback font, and that answer is cached too until StorePendingFont withdraws it. Negative
// numbers and those beyond the cache are looked up each time.
int RTFParse::ResolveFontNumber(int number) {
    bool cacheable = number >= 0 && static_cast<size_t>(number) < fNumberCache.size();
    if (cacheable && fNumberCache[static_cast<size_t>(number)] >= 0)
        return fNumberCache[static_cast<size_t>(number)];
    int index = fFallbackFont < fTable->Count() ? fFallbackFont : 0;
    for (size_t i = 0; i < fDocFontCount; ++i) {
        if (fDocFonts[i].number == number) {
            index = LookupOrAddFont(fDocFonts[i].entry);
            break;
        }
    }
    if (cacheable) {
        fNumberCache[static_cast<size_t>(number)] = index;
        fCachedNumbers.push_back(number);
    }
    return index;
}

// Fonts are matched by exact face name alone. A new face takes its character set from the
// installed-font registry, not from the document, and a full table answers index 0.
int RTFParse::LookupOrAddFont(const RTFFontEntry &entry) {
    int index = fTable->Find(entry.faceName);
    if (index < 0) {
        RTFFontEntry added{InstalledFontCharSet(entry.faceName), entry.family, entry.pitch, entry.faceName};
        index = fTable->Add(added);
        if (index < 0)
            return 0;
        return index;
    }
    RTFFontEntry &found = fTable->At(index);
    // A known face only has gaps filled in: a family or pitch of 0 takes the document's value, and
    // one already set stays. The table's generation does not change with this.
    if (found.family == 0 && entry.family != 0)
        found.family = entry.family;
    if (found.pitch == 0 && entry.pitch != 0)
        found.pitch = entry.pitch;
    return index;
}

// The default number counts only if the document's font table defined it; otherwise the answer is
// the fallback font, or 0 when that lies outside the table.
int RTFParse::GetDefaultFontIndex() {
    for (size_t i = 0; i < fDocFontCount; ++i)
        if (fDocFonts[i].number == fDefaultFontNumber)
            return ResolveFontNumber(fDefaultFontNumber);
    return fFallbackFont < fTable->Count() ? fFallbackFont : 0;
}

// The font becomes the fallback for undefined numbers, the current font and the cached answer for
// number 0. That cached answer lasts only until the next Parse, which clears the cache; the
// fallback stays.
int RTFParse::SetDefaultFont(uint8_t /*charSet*/, uint8_t family, uint8_t pitch,
                             const std::string &faceName) {
    int index = LookupOrAddFont(RTFFontEntry{0, family, pitch, faceName});
    fFallbackFont = index;
    if (!fNumberCache.empty()) {
        // Number 0 is listed only if it had no cached index, as otherwise ResolveFontNumber or an
        // earlier call has listed it already.
        if (fNumberCache[0] < 0)
            fCachedNumbers.push_back(0);
        fNumberCache[0] = index;
    }
    fChar.fontIndex = index;
    return index;
}

// The entry is copied, so it stays usable when the table later grows or is cleared. For an index
// out of range out is left untouched.
bool RTFParse::GetFontEntry(int index, RTFFontEntry &out) const {
    if (index < 0 || index >= fTable->Count())
        return false;
    out = fTable->At(index);
    return true;
}
