// The hidden-character convention, the escape table of the special-character
// menu and the pattern conversion; see OstrelHiddenChars.h.
#include "OstrelHiddenChars.h"

#include <array>

#include "CapModel.h"
#include "VlCodePage.h"

using namespace std::string_view_literals;

namespace {

// Three kinds of text are converted into each other here: stored bytes, visible text with glyphs,
// and runs of character sets. The item table links them, and its positions are used as numbers by
// the submenus, the class tables and the range tests, so inserting or moving an item means
// changing all of these. PatternToText escapes literals first and turns hidden characters into
// glyphs last; TextToPattern undoes this in the opposite order. Both directions find escapes
// through the same longest-match search.
const char kHex[] = "0123456789ABCDEF";

// The escape mark counts as a glyph itself, so a literal mark is written as two marks and can be
// read back.
bool IsGlyph(char c) {
    return c == ostrel::kPilcrow || c == ostrel::kNotSign || c == ostrel::kMiddleDot ||
           c == ostrel::kEscapeMark;
}

// Items 1..20; index 0 unused.
const std::array<OstrelEscapeItem, kEscapeItemCount + 1> kItems = {{
    {0, "", ""sv, ""sv, 0},
    {32800, "End of Line\tCtrl+L", "\xB6"sv, "\r"sv, 0},
    {32799, "Tab\tCtrl+T", "\xAC"sv, "\x14"sv, 0},
    {32801, "Null Character (ASCII 0)\t\\0", "\\0"sv, "\0"sv, 0},
    {32802, "Backslash (\\)\t\\\\", "\\\\"sv, "\\"sv, 0},
    {32798, "]\t\\]", "\\]"sv, "]"sv, 0},
    {32790, "Tag Position\t$", "$"sv, "$"sv, 0},
    {32811, "Any Character(s)\t*", "*"sv, "*"sv, 0},
    {32812, "Any Number\t#", "#"sv, "#"sv, 0},
    {32789, "Dollar Sign ($)\t\\$", "\\$"sv, "\\$"sv, 0},
    {32813, "Asterisk (*)\t\\*", "\\*"sv, "\\*"sv, 0},
    {32814, "Number Sign (#)\t\\#", "\\#"sv, "\\#"sv, 0},
    {32803, "Any Upper Case Letter\t\\u", "\\u"sv, ""sv, 1},
    {32804, "Any Lower Case Letter\t\\l", "\\l"sv, ""sv, 2},
    {32806, "Any Number\t\\n", "\\n"sv, ""sv, 3},
    {32805, "Any Letter\t\\a", "\\a"sv, ""sv, 5},
    {32807, "Any Letter or Number\t\\b", "\\b"sv, ""sv, 6},
    {32808, "Any Letter or Space\t\\c", "\\c"sv, ""sv, 7},
    {32809, "Any Letter, Number or Space\t\\d", "\\d"sv, ""sv, 8},
    {32810, "Any Character\t\\*", "\\*"sv, ""sv, 4},
    {0, "", "\\["sv, ""sv, 9},
}};

// The item that writes a character class (1..8).
int ItemOfClass(int cls) {
    // Indexed by class and the inverse of kClassOfItem in TextToPattern: class 4 is written by
    // item 19, class 5 by item 15. The two tables must change together.
    static const int kItemOfClass[] = {0, 12, 13, 14, 19, 15, 16, 17, 18};
    return cls >= 1 && cls <= 8 ? kItemOfClass[cls] : 0;
}

// The item whose form stands at `pos`, trying items `first`..20: the longest
// form wins, and among equal forms the later item.
int MatchItemFrom(int first, std::string_view text, size_t pos, bool visibleForms) {
    int best = 0;
    std::string_view kept;
    for (int i = first; i <= kEscapeItemCount; ++i) {
        std::string_view form = visibleForms ? kItems[i].visible : kItems[i].stored;
        // An empty form would match everywhere and advance the caller by nothing, so it is
        // skipped. The position test must come before substr, which throws when pos lies past the
        // end.
        if (form.empty() || pos > text.size() || text.substr(pos, form.size()) != form)
            continue;
        // All matches start at the same place, so this prefix test holds exactly when the new form
        // is at least as long as the kept one. In stored text "\$", item 4 matches the backslash
        // first and item 9 then replaces it.
        if (best == 0 || form.substr(0, kept.size()) == kept) {
            best = i;
            kept = form;
        }
    }
    return best;
}

// Items 1 and 2 (line end, tab) are not escapes of the pattern text: the
// hidden-character conversion shows and takes them, so that a literal pilcrow
// or not sign written with the escape mark stays a literal.
int MatchPatternItem(std::string_view text, size_t pos, bool visibleForms) {
    return MatchItemFrom(3, text, pos, visibleForms);
}

} // namespace

bool IsHiddenChar(char c) {
    return c == '\n' || c == '\f' || c == '\r' || c == ostrel::kTabCode || c == ' ';
}

char ToDisplayChar(char c) {
    switch (c) {
    case '\n':
    case '\f':
    case '\r':
        return ostrel::kPilcrow;
    case ostrel::kTabCode:
        return ostrel::kNotSign;
    case ' ':
        return ostrel::kMiddleDot;
    default:
        return c;
    }
}

// Unlike ToDisplayChar, this keeps line feed and form feed apart from a carriage return: only the
// latter becomes a pilcrow, while a line feed becomes the escape mark and "0A", so ToStoredChars
// can restore it.
void ToDisplayChars(std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // These codes must be tested before the control-code branch, which would otherwise write a
        // carriage return as the mark and "0D".
        if (c == '\r' || c == ostrel::kTabCode || c == ' ') {
            out += ToDisplayChar(c);
        } else if (IsGlyph(c)) {
            out += ostrel::kEscapeMark;
            out += c;
        } else if (static_cast<unsigned char>(c) < 32) {
            // Where char is signed, bytes from 0x80 up are negative and would pass as control
            // codes without the cast.
            out += ostrel::kEscapeMark;
            out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    text.swap(out);
}

void ToStoredChars(std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The mark is special only before a glyph or two hex digits below 32; otherwise it stays
        // as an ordinary character. Mark and "0A" give a line feed, but mark and "41" are 65 and
        // remain three characters.
        if (c == ostrel::kEscapeMark && i + 1 < text.size()) {
            char next = text[i + 1];
            if (IsGlyph(next)) {
                out += next;
                ++i;
                continue;
            }
            int hi = vl::os::HexDigitValue(next);
            int lo = i + 2 < text.size() ? vl::os::HexDigitValue(text[i + 2]) : -1;
            if (hi >= 0 && lo >= 0 && hi * 16 + lo < 32) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
            out += c;
        } else if (c == ostrel::kPilcrow) {
            out += '\r';
        } else if (c == ostrel::kNotSign) {
            out += ostrel::kTabCode;
        } else if (c == ostrel::kMiddleDot) {
            out += ' ';
        } else {
            out += c;
        }
    }
    text.swap(out);
}

CCapBuffer StoredBuffer(std::string_view visible) {
    CCapBuffer b;
    b.Assign(std::string_view(StoredText(std::string(visible))));
    return b;
}

const OstrelEscapeItem &GetEscapeItem(int item) {
    // A number outside 1 to 20 yields the unused item 0, with command 0 and empty texts, so the
    // reference is valid for any input.
    return kItems[item >= 1 && item <= kEscapeItemCount ? item : 0];
}

const std::vector<int> &GetEscapeSubmenu(int index) {
    static const std::vector<int> kMenus[] = {
        {1, 2, 3, 4, 0, 12, 13, 14, 15, 16, 17, 18, 19, -1},
        {1, 2, 3, 4, 5, 0, 12, 13, 14, 15, 16, 17, 18},
        {1, 2},
        {7, 8, 0, 10, 11, 4},
        {6, 7, 8, 0, 9, 10, 11, 4},
    };
    static const std::vector<int> kNone;
    // The lists are static, so the returned reference stays valid; an index outside 0 to 4 gets
    // the empty list.
    return index >= 0 && index < 5 ? kMenus[index] : kNone;
}

int MatchEscapeItem(std::string_view text, size_t pos, bool visibleForms) {
    return MatchItemFrom(1, text, pos, visibleForms);
}

std::string EscapeLiteral(std::string_view text, bool insideSet) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        int item = MatchPatternItem(text, pos, false);
        // Matching stored forms keeps an escaped pair whole: "\$" is item 9 and stays "\$", while
        // the lone backslash in "a\b" is item 4 and becomes "\\". A closing bracket ends only a
        // set, so outside one it needs no escape.
        if (item >= 3 && item <= 11 && (item != 5 || insideSet)) {
            out += kItems[item].visible;
            pos += kItems[item].stored.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::string PatternToText(const CCapCharRun &run) {
    std::string text;
    for (const CCapCharSet &set : run.fSets) {
        if (set.fKind == CCapCharSet::kLiteral) {
            text += EscapeLiteral(set.fChars.View(), false);
        } else if (set.fKind == CCapCharSet::kUser) {
            text += "\\[";
            text += EscapeLiteral(set.fChars.View(), true);
            text += ']';
        } else if (int item = ItemOfClass(set.fKind)) {
            for (int i = 0; i < set.fCount; ++i)
                text += kItems[item].visible;
        }
    }
    ToDisplayChars(text);
    return text;
}

bool TextToPattern(std::string_view visible, CCapCharRun &run) {
    run.Clear();
    std::string text(visible);
    // This must come before matching. A literal pilcrow is then a plain character again, and the
    // search from item 3 cannot mistake it for a line end.
    ToStoredChars(text);
    static const int kClassOfItem[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 5, 6, 7, 8, 4, 9};
    std::string accumulated;
    CCapCharSet *current = nullptr;
    bool insideSet = false;
    auto storeAccumulated = [&] {
        // The empty test protects the sets of a predefined class, which gather no text here and
        // must keep the characters FillPredefined gave them.
        if (current && !accumulated.empty())
            current->fChars.Assign(accumulated);
    };
    for (size_t pos = 0; pos < text.size();) {
        int item = MatchPatternItem(text, pos, true);
        // Outside a set "\]" is no escape, and inside one neither "\*" nor "\[" is; the backslash
        // is then taken alone and the next character is matched afresh.
        if ((!insideSet && item == 5) || (insideSet && (item == 19 || item == 20)))
            item = 0;
        std::string_view token = item ? kItems[item].visible : std::string_view(text).substr(pos, 1);
        int k = kClassOfItem[item];
        if (!insideSet && (!current || k != current->fKind)) {
            // The finished set takes its text before push_back, which may move the sets and leave
            // current dangling; current is then pointed at the new last set.
            storeAccumulated();
            // On this refusal run keeps the sets built so far, so a caller must not treat it as a
            // complete pattern.
            if (run.fSets.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
                return false;
            CCapCharSet set;
            set.fKind = static_cast<int16_t>(k);
            set.fCount = 0;
            set.FillPredefined();
            run.fSets.push_back(std::move(set));
            current = &run.fSets.back();
            accumulated.clear();
        }
        std::string_view stored = item >= 3 && item <= 11 ? kItems[item].stored : token;
        if (k == 9) {
            insideSet = true;
            current->fCount = 1;
        } else if (k >= 1 && k <= 8 && insideSet) {
            // A class inside a set adds its members: the import's own predefined set.
            const CCapCharSet members(k, {}, 1);
            for (char m : members.fChars.View())
                if (accumulated.find(m) == std::string::npos)
                    accumulated += m;
        } else if (k >= 1 && k <= 8) {
            ++current->fCount;
        } else if (insideSet) {
            // Only a bare bracket closes the set, because the token of an escaped one is "\]":
            // "\[a\]]" gives the one set "a]". Clearing current makes a following "\[" open a new
            // set instead of joining this one.
            if (token == "]") {
                storeAccumulated();
                insideSet = false;
                current = nullptr;
                accumulated.clear();
            } else {
                for (char c : stored)
                    if (accumulated.find(c) == std::string::npos)
                        accumulated += c;
            }
        } else {
            accumulated += stored;
            // The count follows tokens, not bytes: "a\$" stores three characters but counts 2.
            ++current->fCount;
        }
        pos += token.size();
    }
    // The last literal has no later set to trigger its storing, and a set left open at the end of
    // the text, as in "\[ab", keeps its members this way too.
    storeAccumulated();
    return true;
}
