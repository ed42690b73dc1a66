// RTF reader and writer for the rich text model.
#include "ui_rtf.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace {

// Converts RTF into plain text with a format per character and paragraph, and writes a range of a
// UiRichText model back as RTF. Reading is one forward pass: UiReadRtf checks the signature, then
// Reader::Run splits the source into braces, controls and characters, Control updates the current
// State, and Emit appends text with that state. Braces save and restore State, while the font and
// colour tables last for the whole pass and must precede the text that uses them. UiWriteRtf
// gathers the tables first, then builds the body from the format differences between neighbouring
// characters.
struct FontEntry {
    std::string face;
    BYTE charset = 0;
    BYTE pitch = 0;
};

// What '{' saves and '}' restores, so a change made inside a group ends with it. The font and
// colour tables stay outside because later groups still need them.
struct State {
    CHARFORMAT cf;
    PARAFORMAT pf;
    int uc = 1;
};

// Serves one pass over one source: m_pos only moves forward and the tables fill up as it goes. The
// source is held by reference, so the string must outlive the reader.
class Reader {
public:
    // Groups nested deeper than this make the text unreadable.
    static constexpr size_t kMaxDepth = 256;

    Reader(const std::string &src, const CHARFORMAT &base) : m_src(src), m_base(base) {}
    bool TooDeep() const { return m_tooDeep; }

    // Each turn of the loop consumes one token: a brace, a line break, a control or a plain
    // character. The mode decides whether text goes to the document or into a table. When nesting
    // is too deep it returns early with out incomplete, so the caller must test TooDeep before
    // using the result.
    void Run(UiRtfDocument &out) {
        State st;
        st.cf = m_base;
        st.pf.dwMask = PFM_ALL;
        std::vector<State> stack;
        int skipDepth = 0; // >0 while inside a skipped destination group
        enum { Body, FontTable, ColorTable } mode = Body;
        int tableDepth = 0;
        bool groupStart = false;
        int pendingSkip = 0; // characters to drop after \u
        FontEntry font;
        // -1 means no font entry is open; text in the font table is then ignored.
        int fontNum = -1;
        std::string colorAcc;
        int r = 0, g = 0, b = 0;
        bool colorHasValue = false;

        while (m_pos < m_src.size()) {
            char c = m_src[m_pos];
            if (c == '{') {
                ++m_pos;
                // Tested before the push, so 256 groups may be open at once and the 257th ends the
                // pass. Groups inside skipped destinations count too.
                if (stack.size() >= kMaxDepth) {
                    m_tooDeep = true; // damaged or hostile input: refused as a whole
                    return;
                }
                stack.push_back(st);
                if (skipDepth)
                    ++skipDepth;
                groupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_pos;
                // A closing brace without a partner leaves the state as it is instead of popping
                // an empty stack.
                if (!stack.empty()) {
                    st = stack.back();
                    stack.pop_back();
                }
                if (skipDepth)
                    --skipDepth;
                // tableDepth is the stack size inside the table's own group. In
                // "{\rtf1{\fonttbl{\f0 Arial;}}" it is 2: closing the entry takes the stack from 3
                // to 2 and stays in the table, closing the table gives 1 and returns to the body.
                // A last font without its ';' is stored here.
                if (mode != Body && static_cast<int>(stack.size()) < tableDepth) {
                    if (mode == FontTable && fontNum >= 0 && !font.face.empty())
                        m_fonts[fontNum] = font;
                    mode = Body;
                }
                groupStart = false;
                continue;
            }
            // Raw line breaks only lay out the source and are not text; paragraphs come from \par.
            // They leave groupStart alone, so a destination word may stand on the line after its
            // brace.
            if (c == '\r' || c == '\n') {
                ++m_pos;
                continue;
            }
            // A destination is recognised only as the first token of its group, so the flag is
            // taken for this token and cleared for the following ones.
            bool atGroupStart = groupStart;
            groupStart = false;
            if (c == '\\') {
                std::string word;
                long param = 0;
                bool hasParam = false;
                // Controls are parsed even inside a skipped group. Otherwise the brace in an
                // escaped "\}" would be taken for the end of a group and skipping would stop too
                // early.
                char sym = ReadControl(word, param, hasParam);
                if (skipDepth)
                    continue;
                if (sym) {
                    // "\*" marks a destination that a reader may ignore, and here the whole group
                    // is dropped. This comes before the mode test so that such groups inside a
                    // font entry do not add to the face name.
                    if (sym == '*' && atGroupStart) {
                        skipDepth = 1;
                        continue;
                    }
                    // Escaped characters inside the font and colour tables are dropped and never
                    // reach the document text.
                    if (mode != Body)
                        continue;
                    if (sym == '\'') {
                        Emit(out, st, static_cast<char>(param), pendingSkip);
                    } else if (sym == '~') {
                        Emit(out, st, '\xA0', pendingSkip);
                    } else if (sym == '_') {
                        Emit(out, st, '-', pendingSkip);
                    } else if (sym == '\\' || sym == '{' || sym == '}') {
                        Emit(out, st, sym, pendingSkip);
                    }
                    continue;
                }
                // Starts at 1 for the group already open; nested braces raise and lower it, and it
                // reaches 0 at that group's own closing brace.
                if (atGroupStart && IsSkippedDestination(word)) {
                    skipDepth = 1;
                    continue;
                }
                if (word == "fonttbl") {
                    mode = FontTable;
                    tableDepth = static_cast<int>(stack.size());
                    fontNum = -1;
                    continue;
                }
                if (word == "colortbl") {
                    mode = ColorTable;
                    tableDepth = static_cast<int>(stack.size());
                    continue;
                }
                if (mode == FontTable) {
                    if (word == "f") {
                        // A new \f also closes the entry before it, for tables that leave out the
                        // ';'. The entry is then reset so that charset and family do not carry
                        // over to the next font.
                        if (fontNum >= 0 && !font.face.empty())
                            m_fonts[fontNum] = font;
                        font = FontEntry{};
                        fontNum = static_cast<int>(param);
                    } else if (word == "fcharset") {
                        font.charset = static_cast<BYTE>(param);
                    } else if (word == "froman") {
                        // The font family sits in the upper four bits. Words not listed here, such
                        // as \fnil, leave it 0.
                        font.pitch = 0x10;
                    } else if (word == "fswiss") {
                        font.pitch = 0x20;
                    } else if (word == "fmodern") {
                        font.pitch = 0x30;
                    } else if (word == "fscript") {
                        font.pitch = 0x40;
                    } else if (word == "fdecor") {
                        font.pitch = 0x50;
                    }
                    continue;
                }
                if (mode == ColorTable) {
                    if (word == "red")
                        r = static_cast<int>(param), colorHasValue = true;
                    else if (word == "green")
                        g = static_cast<int>(param), colorHasValue = true;
                    else if (word == "blue")
                        b = static_cast<int>(param), colorHasValue = true;
                    continue;
                }
                // Only the number is kept. The font is looked up when \plain needs it, because
                // \deff normally stands ahead of the font table.
                if (word == "deff" && hasParam)
                    m_deff = static_cast<int>(param);
                Control(out, st, word, param, hasParam, pendingSkip);
                continue;
            }
            ++m_pos;
            if (skipDepth)
                continue;
            if (mode == FontTable) {
                // The ';' ends the face name and stores the entry. Setting fontNum back to -1
                // keeps the closing braces from storing it again.
                if (c == ';') {
                    if (fontNum >= 0)
                        m_fonts[fontNum] = font;
                    font = FontEntry{};
                    fontNum = -1;
                } else if (fontNum >= 0) {
                    font.face += c;
                }
                continue;
            }
            if (mode == ColorTable) {
                // Each ';' adds one entry, even an empty one, so that positions match the numbers
                // used by \cf. An entry without components gets 0xFFFFFFFF, which \cf treats as
                // automatic: ";\red255\green0\blue0;" gives that marker at 0 and red at 1.
                if (c == ';') {
                    m_colors.push_back(colorHasValue ? MakeRgb(static_cast<BYTE>(r), static_cast<BYTE>(g),
                                                               static_cast<BYTE>(b))
                                                     : 0xFFFFFFFFu);
                    r = g = b = 0;
                    colorHasValue = false;
                }
                continue;
            }
            Emit(out, st, c, pendingSkip);
        }
        // The paragraph after the last mark takes the state in force at the end.
        out.paras.push_back(st.pf);
    }

private:
    // Matches the whole word, case included. These groups hold data or side text that would
    // otherwise show up in the body.
    static bool IsSkippedDestination(const std::string &w) {
        static const char *skip[] = {"stylesheet",
                                     "info",
                                     "pict",
                                     "object",
                                     "header",
                                     "footer",
                                     "headerl",
                                     "headerr",
                                     "footerl",
                                     "footerr",
                                     "footnote",
                                     "listtable",
                                     "listoverridetable",
                                     "rsidtbl",
                                     "generator",
                                     "themedata",
                                     "colorschememapping",
                                     "latentstyles",
                                     "datastore",
                                     "xmlnstbl",
                                     "pntext",
                                     "pntxta",
                                     "pntxtb",
                                     "fldinst"};
        return std::find_if(std::begin(skip), std::end(skip), [&](const char *s) { return w == s; }) !=
               std::end(skip);
    }

    // Reads one control word or symbol after a backslash. Returns the symbol
    // character for control symbols (with \'hh: '\'' and the byte in param), else 0.
    char ReadControl(std::string &word, long &param, bool &hasParam) {
        ++m_pos; // the backslash
        if (m_pos >= m_src.size())
            return '\\';
        char c = m_src[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            if (c == '\'') {
                // Takes at most two hex digits: "\'e9" gives 14 * 16 + 9 = 233. With fewer digits
                // the value is built from those present.
                int v = 0, n = 0;
                while (n < 2 && m_pos < m_src.size() &&
                       std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))) {
                    char h = m_src[m_pos++];
                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                                                                              : (std::tolower(h) - 'a' + 10));
                    ++n;
                }
                param = v;
            }
            if (c == '\r' || c == '\n')
                return '\\'; // a backslash before a line break is \par in old writers
            return c;
        }
        // At most 32 letters are taken as the word, which bounds its length on damaged input.
        while (m_pos < m_src.size() && std::isalpha(static_cast<unsigned char>(m_src[m_pos])) &&
               word.size() < 32)
            word += m_src[m_pos++];
        bool neg = false;
        if (m_pos < m_src.size() && m_src[m_pos] == '-') {
            neg = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_src.size() && std::isdigit(static_cast<unsigned char>(m_src[m_pos]))) {
            // Digits after the tenth are consumed but not added, so a long number does not spill
            // into the text.
            if (digits++ < 10)
                param = param * 10 + (m_src[m_pos] - '0');
            ++m_pos;
            hasParam = true;
        }
        if (neg)
            param = -param;
        // Every word this reader acts on takes a small number (half-points, twips, table
        // indexes, a 16-bit character); bounding the parameter once here keeps every sum and
        // product of one in range.
        param = std::clamp<long>(param, -kMaxParam, kMaxParam);
        // One space after a control word is its delimiter and belongs to it. Left in place, it
        // would appear as text: "\b word" must give "word" without a leading blank. A second space
        // is real text.
        if (m_pos < m_src.size() && m_src[m_pos] == ' ')
            ++m_pos;
        return 0;
    }

    // The single place where the document grows. It keeps text and chars equally long and adds a
    // paragraph format for each '\r', which is what UiRtfDocument requires.
    void Emit(UiRtfDocument &out, State &st, char c, int &pendingSkip) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        out.text += c;
        CHARFORMAT f = st.cf;
        // A character in the document has a definite value for every attribute, whatever mask the
        // base format carried.
        f.dwMask = CFM_ALL;
        out.chars.push_back(f);
        // A paragraph takes the format in force at its mark, so alignment words placed anywhere
        // before \par apply to the whole paragraph.
        if (c == '\r')
            out.paras.push_back(st.pf);
    }

    // Applies one body control word to the current state or emits the character it stands for.
    // Words that match no branch have no effect.
    void Control(UiRtfDocument &out, State &st, const std::string &w, long p, bool hasParam,
                 int &pendingSkip) {
        CHARFORMAT &cf = st.cf;
        // Toggle words switch on when bare or nonzero and off at zero: \b and \b1 set bold, \b0
        // clears it.
        auto effect = [&](DWORD bit) {
            if (!hasParam || p != 0)
                cf.dwEffects |= bit;
            else
                cf.dwEffects &= ~bit;
        };
        if (w == "par") {
            pendingSkip = 0;
            Emit(out, st, '\r', pendingSkip);
        } else if (w == "line") {
            Emit(out, st, '\v', pendingSkip);
        } else if (w == "tab") {
            Emit(out, st, '\t', pendingSkip);
        } else if (w == "u") {
            // The parameter is a signed 16-bit number, so codes above 32767 arrive negative: -3913
            // + 65536 = 61623.
            unsigned code = static_cast<unsigned>(p < 0 ? p + 65536 : p);
            pendingSkip = 0;
            Emit(out, st, UiUnicodeToCp1252(code), pendingSkip);
            pendingSkip = st.uc;
        } else if (w == "uc") {
            st.uc = static_cast<int>(std::clamp<long>(p, 0, 10));
        } else if (w == "plain") {
            // Returns to the caller's base format, with the face of the \deff font on top if the
            // table holds it.
            cf = m_base;
            if (auto it = m_fonts.find(m_deff); it != m_fonts.end())
                SetFont(cf, it->second);
        } else if (w == "b") {
            effect(CFE_BOLD);
        } else if (w == "i") {
            effect(CFE_ITALIC);
        } else if (w == "ul") {
            effect(CFE_UNDERLINE);
        } else if (w == "ulnone") {
            cf.dwEffects &= ~CFE_UNDERLINE;
        } else if (w == "strike") {
            effect(CFE_STRIKEOUT);
        } else if (w == "protect") {
            effect(CFE_PROTECTED);
        } else if (w == "f") {
            if (auto it = m_fonts.find(static_cast<int>(p)); it != m_fonts.end())
                SetFont(cf, it->second);
        } else if (w == "fs") {
            // Half-points to twips: \fs24 is 12 points, stored as 240. Zero, negative or oversized
            // values keep the current height.
            if (p > 0 && p <= kMaxHalfPoints)
                cf.yHeight = static_cast<LONG>(p) * 10;
        } else if (w == "cf") {
            // Index 0, an index past the table and an entry without components all mean the
            // automatic colour. The colour value is then left alone, since the effect bit
            // overrides it.
            if (p > 0 && static_cast<size_t>(p) < m_colors.size() &&
                m_colors[static_cast<size_t>(p)] != 0xFFFFFFFFu) {
                cf.crTextColor = m_colors[static_cast<size_t>(p)];
                cf.dwEffects &= ~CFE_AUTOCOLOR;
            } else {
                cf.dwEffects |= CFE_AUTOCOLOR;
            }
        } else if (w == "up") {
            cf.yOffset =
                static_cast<LONG>(std::clamp<long>(hasParam ? p : 6, -kMaxHalfPoints, kMaxHalfPoints)) * 10;
        } else if (w == "dn") {
            cf.yOffset =
                -static_cast<LONG>(std::clamp<long>(hasParam ? p : 6, -kMaxHalfPoints, kMaxHalfPoints)) * 10;
        } else if (w == "super") {
            // A third of the height in force now: 240 twips raises by 80. A later \fs does not
            // recompute the offset.
            cf.yOffset = cf.yHeight / 3;
        } else if (w == "sub") {
            cf.yOffset = -cf.yHeight / 3;
        } else if (w == "nosupersub") {
            cf.yOffset = 0;
        } else if (w == "pard") {
            // m_fi and m_li must be cleared too, because the next \li or \fi computes the indents
            // from both.
            st.pf = PARAFORMAT{};
            st.pf.dwMask = PFM_ALL;
            m_fi = 0, m_li = 0;
        } else if (w == "ql") {
            st.pf.wAlignment = PFA_LEFT;
        } else if (w == "qr") {
            st.pf.wAlignment = PFA_RIGHT;
        } else if (w == "qc") {
            st.pf.wAlignment = PFA_CENTER;
        } else if (w == "qj") {
            st.pf.wAlignment = PFA_JUSTIFY;
        } else if (w == "li") {
            // RTF gives the left indent and the first line relative to it; PARAFORMAT gives the
            // first line and the later lines relative to that. \li720\fi-360 becomes start 360 and
            // offset 360, so later lines begin at 720. Both words recompute both fields, so their
            // order does not matter.
            m_li = static_cast<LONG>(p);
            st.pf.dxStartIndent = m_li + m_fi;
            st.pf.dxOffset = -m_fi;
        } else if (w == "fi") {
            m_fi = static_cast<LONG>(p);
            st.pf.dxStartIndent = m_li + m_fi;
            st.pf.dxOffset = -m_fi;
        } else if (w == "ri") {
            st.pf.dxRightIndent = static_cast<LONG>(p);
        } else if (w == "tx") {
            // Tab stops beyond the array's size are dropped.
            if (st.pf.cTabCount < MAX_TAB_STOPS)
                st.pf.rgxTabs[st.pf.cTabCount++] = static_cast<LONG>(p);
        } else if (w == "emdash") {
            Emit(out, st, '\x97', pendingSkip);
        } else if (w == "endash") {
            Emit(out, st, '\x96', pendingSkip);
        } else if (w == "lquote") {
            Emit(out, st, '\x91', pendingSkip);
        } else if (w == "rquote") {
            Emit(out, st, '\x92', pendingSkip);
        } else if (w == "ldblquote") {
            Emit(out, st, '\x93', pendingSkip);
        } else if (w == "rdblquote") {
            Emit(out, st, '\x94', pendingSkip);
        } else if (w == "bullet") {
            Emit(out, st, '\x95', pendingSkip);
        }
    }

    static void SetFont(CHARFORMAT &cf, const FontEntry &f) {
        // Keeps to the 31-character limit of szFaceName.
        cf.szFaceName = f.face.substr(0, 31);
        cf.bCharSet = f.charset;
        cf.bPitchAndFamily = f.pitch;
    }

    static constexpr long kMaxParam = 1L << 24;
    static constexpr long kMaxHalfPoints = 32767; // sizes and raised or lowered offsets
    const std::string &m_src;
    size_t m_pos = 0;
    bool m_tooDeep = false;
    CHARFORMAT m_base;
    std::map<int, FontEntry> m_fonts;
    std::vector<COLORREF> m_colors; // index 0 is the automatic colour
    int m_deff = 0;
    // The last \fi and \li as written, needed because the stored indents combine the two.
    LONG m_fi = 0, m_li = 0;
};

// Writes one character so that Reader gives back the same byte. The paragraph mark is handled by
// the caller as \par.
void AppendEscaped(std::string &out, char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += c;
    } else if (c == '\t') {
        // The trailing space ends the control word; without it a following letter would be read as
        // part of the word.
        out += "\\tab ";
    } else if (c == '\v') {
        out += "\\line ";
    } else if (u >= 0x80 || u < 0x20) {
        // Two digits, high half first: 0x97 is written as \'97. A line feed needs this form as
        // well, because a raw one is ignored on reading.
        static const char hex[] = "0123456789abcdef";
        out += "\\'";
        out += hex[u >> 4];
        out += hex[u & 15];
    } else {
        out += c;
    }
}

} // namespace

char UiUnicodeToCp1252(unsigned code) {
    // In these ranges Windows-1252 and Unicode agree. Codes 0x80 to 0x9F are left out because
    // Windows-1252 uses those bytes for other characters, found through the table: 0x2019 gives
    // 0x92, while code 0x85 gives '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    static const std::map<unsigned, unsigned char> table = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    auto it = table.find(code);
    return it == table.end() ? '?' : static_cast<char>(it->second);
}

bool UiReadRtf(const std::string &rtf, const CHARFORMAT &base, UiRtfDocument &out) {
    // Text shorter than the signature compares unequal, so an empty string is refused too.
    if (rtf.compare(0, 5, "{\\rtf") != 0)
        return false;
    UiRtfDocument doc;
    Reader reader(rtf, base);
    reader.Run(doc);
    // Nesting beyond kMaxDepth also returns false. Reading into a local document means out is
    // touched only on success.
    if (reader.TooDeep())
        return false;
    out = std::move(doc);
    return true;
}

std::string UiWriteRtf(const UiRichText &model, LONG start, LONG end, bool wholeDocument) {
    start = std::clamp<LONG>(start, 0, model.Length());
    // The lower bound is the clamped start, so a reversed range becomes empty.
    end = std::clamp<LONG>(end, start, model.Length());
    // Tables: the default face first, then faces and colours in order of use.
    std::vector<FontEntry> fonts;
    std::vector<COLORREF> colors;
    // Returns the index of a font, adding it when new. The same face with another charset is a
    // separate entry.
    auto fontIndex = [&](const CHARFORMAT &f) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].face == f.szFaceName && fonts[i].charset == f.bCharSet)
                return static_cast<int>(i);
        fonts.push_back(FontEntry{f.szFaceName, f.bCharSet, f.bPitchAndFamily});
        return static_cast<int>(fonts.size() - 1);
    };
    // Results are one higher than the position in colors, because entry 0 of the written table is
    // the empty, automatic one.
    auto colorIndex = [&](const CHARFORMAT &f) {
        if (f.dwEffects & CFE_AUTOCOLOR)
            return 0;
        auto it = std::find(colors.begin(), colors.end(), f.crTextColor);
        if (it != colors.end())
            return static_cast<int>(it - colors.begin()) + 1;
        colors.push_back(f.crTextColor);
        return static_cast<int>(colors.size());
    };
    // Registered before the text so that it gets index 0, the font that \deff0 names in the
    // header.
    fontIndex(model.DefaultFormat());
    for (LONG i = start; i < end; ++i) {
        fontIndex(model.CharAt(i));
        colorIndex(model.CharAt(i));
    }

    std::string body;
    bool first = true;
    CHARFORMAT cur;
    int curFont = -1, curColor = -1;
    int para = -1;
    for (LONG i = start; i < end; ++i) {
        int p = model.ParagraphAt(i);
        if (p != para) {
            para = p;
            const PARAFORMAT &pf = model.Paragraph(p);
            // Each paragraph starts from a reset, so only values that differ from the defaults
            // follow. \pard leaves character formatting alone, which lets the differences below
            // run on across paragraphs.
            body += "\\pard";
            static const char *align[] = {"", "\\ql", "\\qr", "\\qc", "\\qj"};
            // An alignment outside the table writes no word.
            if (pf.wAlignment >= 1 && pf.wAlignment <= 4)
                body += align[pf.wAlignment];
            // The reverse of the reader's indent sums: start 360 and offset 360 give \fi-360 and
            // \li720.
            LONG fi = -pf.dxOffset, li = pf.dxStartIndent + pf.dxOffset;
            if (li)
                body += "\\li" + std::to_string(li);
            if (fi)
                body += "\\fi" + std::to_string(fi);
            if (pf.dxRightIndent)
                body += "\\ri" + std::to_string(pf.dxRightIndent);
            for (int t = 0; t < pf.cTabCount; ++t)
                body += "\\tx" + std::to_string(pf.rgxTabs[t]);
            body += ' ';
        }
        const CHARFORMAT &f = model.CharAt(i);
        char c = model.Text()[static_cast<size_t>(i)];
        std::string ctl;
        // Writes an effect only when it differs from the previous character. The first character
        // has nothing to compare with, so it writes the effects that are on and no "off" words.
        auto flag = [&](DWORD bit, const char *on, const char *off) {
            if (first || ((cur.dwEffects ^ f.dwEffects) & bit))
                if ((f.dwEffects & bit) || !first)
                    ctl += (f.dwEffects & bit) ? on : off;
        };
        flag(CFE_BOLD, "\\b", "\\b0");
        flag(CFE_ITALIC, "\\i", "\\i0");
        flag(CFE_UNDERLINE, "\\ul", "\\ulnone");
        flag(CFE_STRIKEOUT, "\\strike", "\\strike0");
        flag(CFE_PROTECTED, "\\protect", "\\protect0");
        int fi = fontIndex(f);
        if (fi != curFont)
            ctl += "\\f" + std::to_string(fi);
        // Twips to half-points: 240 becomes \fs24. The first character states its size even if it
        // is the default.
        if (first || f.yHeight != cur.yHeight)
            ctl += "\\fs" + std::to_string(f.yHeight / 10);
        int ci = colorIndex(f);
        // An automatic colour needs no word at the very start, but a later return to it is written
        // as \cf0.
        if (ci != curColor && !(first && ci == 0))
            ctl += "\\cf" + std::to_string(ci);
        if ((first && f.yOffset) || (!first && f.yOffset != cur.yOffset))
            ctl += f.yOffset > 0   ? "\\up" + std::to_string(f.yOffset / 10)
                   : f.yOffset < 0 ? "\\dn" + std::to_string(-f.yOffset / 10)
                                   : std::string("\\up0");
        // The space closes the last control word; without it a digit in the text would extend its
        // number, turning "\fs24 7" into \fs247.
        if (!ctl.empty())
            body += ctl + ' ';
        cur = f;
        curFont = fi;
        curColor = ci;
        first = false;
        if (c == '\r')
            body += "\\par\n";
        else
            AppendEscaped(body, c);
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i)
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts[i].charset) + ' ' +
               fonts[i].face + ";}";
    out += "}\n";
    // With no explicit colours the table is left out, as no index above 0 is then written.
    if (!colors.empty()) {
        out += "{\\colortbl ;";
        // A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF becomes
        // \red255\green0\blue0.
        for (COLORREF c : colors)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
                   "\\blue" + std::to_string((c >> 16) & 0xFF) + ';';
        out += "}\n";
    }
    if (body.empty())
        body = "\\pard ";
    out += body;
    if (wholeDocument)
        out += "\\par";
    out += '}';
    return out;
}
