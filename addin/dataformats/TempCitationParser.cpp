/*
 * Writes citations as delimited plain text and splits such text back into single citations, in the
 * dialect of whichever product is active. A parser is a plain set of syntax strings, filled from
 * the shared instance or from the preferences, and its formatting and splitting methods read
 * nothing else but the active product. Splitting expects the inner text of a group, so
 * StripDelimiters comes before ExtractCitation. The free functions at the end manage the counted
 * shared instance and format through it while it has users.
 */
#include "TempCitationParser.h"

#include "AddinPrefs.h"
#include "VlCodePage.h"

#include <memory>

namespace penroost {

namespace {

constexpr char16_t kEscape = u'`';

// This product's settings, section "Prefs" of the add-in's profile.
constexpr const char kPrefsSection[] = "Prefs";
// The sibling's, section "Preferences".
constexpr const char kSiblingSection[] = "Preferences";

// The pointer to member lets one table drive both the loading constructor and Save, so a setting
// added to the table is read and written alike.
struct SiblingString {
    const char *name;
    const char16_t *def;
    std::u16string TempCitationParser::*field;
};
const SiblingString kSiblingStrings[] = {
    {"PrefsString(003)", u"{", &TempCitationParser::LeftDelimiter},
    {"PrefsString(004)", u"}", &TempCitationParser::RightDelimiter},
    {"PrefsString(032)", u"#", &TempCitationParser::RecNumMark},
    {"PrefsString(013)", u"\\", &TempCitationParser::PrefixMark},
    {"PrefsString(033)", u"NOTE:", &TempCitationParser::NotePrefix},
};

std::unique_ptr<TempCitationParser> gShared;
// Counts the open uses of gShared. A parser constructed while this is zero goes to the
// preferences.
int gUsers = 0;

std::u16string Wide(const std::string &utf8) {
    return vl::os::Utf8ToWide(utf8);
}

std::u16string Quoted(const char16_t *mark, const std::u16string &text) {
    return std::u16string(u" ") + mark + u" \"" + text + u"\"";
}

} // namespace

TempCitationParser::TempCitationParser() {
    if (gUsers > 0 && gShared)
        *this = *gShared;
    else
        *this = TempCitationParser(FromPreferences{});
}

TempCitationParser::TempCitationParser(FromPreferences) {
    if (IsThisProductActive()) {
        LeftDelimiter = Wide(CProfileString(kPrefsSection, "Left Delimiter", "{").GetValue());
        RightDelimiter = Wide(CProfileString(kPrefsSection, "Right Delimiter", "}").GetValue());
        // This mark and the next are fixed in this dialect, and Save does not store them. The
        // empty prefix mark also means that IsSpecialChar has no prefix character to match.
        RecNumMark = u"#";
        PrefixMark.clear();
        NotePrefix = Wide(CProfileString(kPrefsSection, "Note Prefix", "NOTE:").GetValue());
        CitationFormat = CProfileInt(kPrefsSection, "Default Citation Format", 0).GetValue();
        return;
    }
    for (const SiblingString &s : kSiblingStrings)
        this->*s.field = CProfileWString(kSiblingSection, s.name, s.def).GetValue();
    // The identifier form belongs to the other branch, so SeparatorChar answers ";" for these
    // settings.
    CitationFormat = 0;
}

bool TempCitationParser::Save() const {
    if (IsThisProductActive()) {
        CProfileString(kPrefsSection, "Left Delimiter", "{").SetValue(vl::os::WideToUtf8(LeftDelimiter));
        CProfileString(kPrefsSection, "Right Delimiter", "}").SetValue(vl::os::WideToUtf8(RightDelimiter));
        CProfileString(kPrefsSection, "Note Prefix", "NOTE:").SetValue(vl::os::WideToUtf8(NotePrefix));
        CProfileInt(kPrefsSection, "Default Citation Format", 0).SetValue(CitationFormat);
        return false;
    }
    bool wrote = false;
    for (const SiblingString &s : kSiblingStrings) {
        const std::u16string &value = this->*s.field;
        // The comparison is with the raw stored text and passes an empty string instead of s.def,
        // so the built-in default is not mistaken for a stored value. Strings that already match
        // are not written again.
        const std::u16string stored = ReadProfileStringRaw(kSiblingSection, s.name, u"");
        if (stored != value) {
            WriteProfileMultiString(kSiblingSection, s.name, &value);
            wrote = true;
        }
    }
    return wrote;
}

std::u16string TempCitationParser::FormatCitation(const WT::Citation &c) const {
    return IsThisProductActive() ? FormatCitationVL(c) : FormatCitationQV(c);
}

// A note replaces everything else. Otherwise Smith, 1999 with RecNum 12 gives "Smith, 1999 12 /id"
// in form 0 and just "12" in form 1; a prefix "see" then adds /pt "see" in quotes, and pages 45
// add "@45". Form 1 falls back to the author-year form when the citation has no identifier at all.
std::u16string TempCitationParser::FormatCitationVL(const WT::Citation &c) const {
    if (!c.Note.empty())
        return NotePrefix + c.Note;
    // The reference's Ref ID identifies it; a citation without one (typed, or converted from
    // the word processor's own) keeps its identifier text there. The main program reads the
    // word before "/id" as the Ref ID, and the title form when no Ref ID matches.
    const std::u16string &id = c.RecNum.empty() ? c.IDText : c.RecNum;
    std::u16string body;
    if (CitationFormat == 1 && !id.empty()) {
        body = id;
    } else {
        body = c.Author;
        if (!c.Year.empty())
            body += (body.empty() ? u"" : u", ") + c.Year;
        if (!id.empty())
            body += (body.empty() ? u"" : u" ") + id + u" /id";
    }
    // The case with both exclusions has a flag of its own and must be tested first, or the author
    // test would take it and lose the year exclusion.
    if (c.ExcludeAuth && c.ExcludeYear)
        body += u" /h";
    else if (c.ExcludeAuth)
        body += u" /d";
    else if (c.ExcludeYear)
        body += u" /a";
    if (!c.Prefix.empty())
        body += Quoted(u"/pt", c.Prefix);
    if (!c.Suffix.empty())
        body += Quoted(u"/ft", c.Suffix);
    if (!c.Pages.empty())
        body += u"@" + c.Pages;
    return body;
}

// Smith, 1999 with RecNum 12 gives "Smith, 1999 #12". Author, year and identifier text are escaped
// because the separators between them are special characters; prefix, suffix and pages are copied
// as they are.
std::u16string TempCitationParser::FormatCitationQV(const WT::Citation &c) const {
    if (!c.Note.empty())
        return NotePrefix + c.Note;
    std::u16string out;
    if (!c.Prefix.empty())
        out += c.Prefix + PrefixMark;
    if (!c.ExcludeAuth)
        out += Escape(c.Author);
    // The comma is written even when the author or year is left out, so that the position still
    // tells them apart: without the author the example reads ", 1999 #12".
    out += u", ";
    if (!c.ExcludeYear)
        out += Escape(c.Year);
    bool identified = false;
    if (!c.IDText.empty()) {
        out += u", " + Escape(c.IDText);
        identified = true;
    } else if (c.RecNum.empty()) {
        // With no identifier of either kind, the excluded author or year goes into the
        // identifier's place, so the text still names the reference. Excluding both from Smith,
        // 1999 gives ", , Smith 1999".
        std::u16string excluded;
        if (c.ExcludeAuth && !c.Author.empty())
            excluded = c.Author;
        if (c.ExcludeYear && !c.Year.empty())
            excluded += (excluded.empty() ? u"" : u" ") + c.Year;
        if (!excluded.empty()) {
            out += u", " + Escape(excluded);
            identified = true;
        }
    } else {
        out += u" " + RecNumMark + c.RecNum;
    }
    if (!c.Suffix.empty()) {
        // The suffix follows the identifier's place. After identifier text one comma ends it; with
        // nothing there two commas mark it as empty, as in "Smith, 1999,, suffix"; after a record
        // number no comma is added.
        if (identified)
            out += u",";
        else if (c.RecNum.empty())
            out += u",,";
        out += c.Suffix;
    }
    if (!c.Pages.empty())
        out += u"@" + c.Pages;
    return out;
}

std::u16string TempCitationParser::FormatCitationGroup(const std::vector<WT::Citation> &citations) const {
    // When there is no shared instance this parser becomes it for the loop, so FormatTempCitation
    // does not read the preferences again for each citation. An empty list gives the two
    // delimiters alone.
    TempCitationParserUse use(*this);
    const std::u16string separator = SeparatorChar() == u',' ? u", " : u";";
    std::u16string out = LeftDelimiter;
    for (size_t i = 0; i < citations.size(); ++i) {
        if (i > 0)
            out += separator;
        out += FormatTempCitation(citations[i]);
    }
    return out + RightDelimiter;
}

char16_t TempCitationParser::SeparatorChar() const {
    return IsThisProductActive() && CitationFormat == 1 ? u',' : u';';
}

size_t TempCitationParser::FindSeparator(const std::u16string &text, size_t from) const {
    const char16_t sep = SeparatorChar();
    for (size_t i = from; i < text.size(); ++i) {
        // The test for i == from comes first and also keeps text[i - 1] from reading before the
        // start of the string. In "a`;b;c" a search from 0 passes the escaped semicolon at 2 and
        // answers 4.
        if (text[i] == sep && (i == from || text[i - 1] != kEscape))
            return i;
    }
    return text.size();
}

// Each round steps past one separator and at most one space after it. For "Smith, 1999;Jones,
// 2001" and n = 1 the separator is at 11, so the result starts at 12. Since pos can reach the size
// but not pass it, a trailing separator yields one more, empty citation.
bool TempCitationParser::GetNthCitation(std::u16string &out, const std::u16string &text, int n) const {
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        const size_t sep = FindSeparator(text, pos);
        if (sep >= text.size()) {
            out.clear();
            return false;
        }
        pos = sep + 1;
        if (pos < text.size() && text[pos] == u' ')
            ++pos;
    }
    out = text.substr(pos, FindSeparator(text, pos) - pos);
    return true;
}

bool TempCitationParser::IsNote(const std::u16string &text) const {
    // An empty note prefix means that nothing is a note (not that everything is).
    return !NotePrefix.empty() && text.compare(0, NotePrefix.size(), NotePrefix) == 0;
}

bool TempCitationParser::ExtractCitation(std::u16string &out, const std::u16string &text, int n) const {
    if (IsNote(text)) {
        if (n != 0)
            return false;
        out = text;
        return true;
    }
    return GetNthCitation(out, text, n);
}

std::u16string TempCitationParser::StripDelimiters(const std::u16string &text) const {
    const size_t l = LeftDelimiter.size(), r = RightDelimiter.size();
    // The length test comes first so that one character cannot serve as both ends when the
    // delimiters are equal, and so that the subtraction of r cannot wrap below zero.
    if (text.size() < l + r || text.compare(0, l, LeftDelimiter) != 0 ||
        text.compare(text.size() - r, r, RightDelimiter) != 0)
        return text;
    return text.substr(l, text.size() - l - r);
}

bool TempCitationParser::IsSpecialChar(char16_t c) const {
    switch (c) {
    case u'#':
    case u',':
    case u';':
    case u'@':
    case kEscape:
        return true;
    default:
        // Just the first character of the mark counts, and front() needs the test for an empty
        // mark.
        return !PrefixMark.empty() && c == PrefixMark.front();
    }
}

std::u16string TempCitationParser::Escape(const std::u16string &text) const {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (IsSpecialChar(c))
            out.push_back(kEscape);
        out.push_back(c);
    }
    return out;
}

std::u16string TempCitationParser::Unescape(const std::u16string &text) const {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backquote at the very end has nothing to escape and is kept; "a`;b" becomes "a;b".
        if (text[i] == kEscape && i + 1 < text.size())
            ++i;
        out.push_back(text[i]);
    }
    return out;
}

void TempCitationParser::EscapeUnescaped(std::u16string &text) const {
    // Walking backwards keeps the indexes still to be visited valid after an insertion. "a;b`;c"
    // becomes "a`;b`;c": the second semicolon is passed over together with its backquote, and the
    // first gains one.
    for (size_t i = text.size(); i-- > 0;) {
        if (!IsSpecialChar(text[i]))
            continue;
        if (i > 0 && text[i - 1] == kEscape)
            --i; // already escaped: pass over its backquote too
        else
            text.insert(i, 1, kEscape);
    }
}

// Asks for citation 0, 1, 2 and so on until one is refused. Citation 0 is there even in an empty
// text, so the answer is at least 1; a note counts as exactly one.
int CountTempCitations(const TempCitationParser &parser, const std::u16string &text) {
    int n = 0;
    std::u16string piece;
    while (parser.ExtractCitation(piece, text, n))
        ++n;
    return n;
}

std::u16string TempCitationTextWithoutExtras(const WT::Citation &c, const TempCitationParser &parser,
                                             const std::u16string &fallback) {
    if (c.Prefix.empty() && c.Suffix.empty() && c.Pages.empty())
        return fallback;
    WT::Citation bare = c;
    bare.Prefix.clear();
    bare.Suffix.clear();
    bare.Pages.clear();
    return parser.FormatCitation(bare);
}

void AcquireTempCitationParser() {
    // The instance is built while gShared is still null, so the default constructor reads the
    // preferences here.
    if (!gShared)
        gShared = std::make_unique<TempCitationParser>();
    ++gUsers;
}

void AcquireTempCitationParserCopy(const TempCitationParser &parser) {
    if (!gShared)
        gShared = std::make_unique<TempCitationParser>(parser);
    ++gUsers;
}

void ReleaseTempCitationParser() {
    if (gUsers <= 0)
        return; // an unmatched release changes nothing
    // Dropping the instance with its last user makes the next acquire build a new one, which then
    // picks up preferences changed in between.
    if (--gUsers == 0)
        gShared.reset();
}

bool HasSharedTempCitationParser() {
    return gShared != nullptr;
}

std::u16string FormatTempCitation(const WT::Citation &c) {
    if (gUsers > 0 && gShared)
        return gShared->FormatCitation(c);
    return TempCitationParser().FormatCitation(c);
}

std::u16string FormatTempCitationGroup(const std::vector<WT::Citation> &citations) {
    if (gUsers > 0 && gShared)
        return gShared->FormatCitationGroup(citations);
    return TempCitationParser().FormatCitationGroup(citations);
}

} // namespace penroost
