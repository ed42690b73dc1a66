// The field parsers: the token file of named patterns, the end markers and
// replacements of a tag's text, cleaning and case conversion, and the parse
// methods that turn one field's text into values for the field store.
#include "CapFieldParsers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "CapDictionaries.h"
#include "CapFieldStore.h"
#include "CapFolders.h"
#include "CapParseHost.h"
#include "CapParseOptions.h"
#include "CapStatus.h"
#include "VlFiles.h"

namespace {

// A request date as exports write it, month, day and a two-digit year ("04/07/01"),
// in the VUZ order year/month/day ("2001/04/07"); other texts unchanged.
std::string RequestDateAsVuzDate(const std::string &text) {
    int month = 0, day = 0, year = 0;
    char a = 0, b = 0, end = 0;
    // The sixth conversion must fail: in "4/7/2001", also eight characters long, it would read the
    // "0" after the year "20", so that text is returned unchanged.
    if (text.size() != 8 ||
        std::sscanf(text.c_str(), "%2d%c%2d%c%2d%c", &month, &a, &day, &b, &year, &end) != 5 || a != b ||
        (a != '/' && a != '-' && a != '.') || month < 1 || month > 12 || day < 1 || day > 31)
        return text;
    char out[16];
    // Two-digit years below 50 fall in the 2000s and the others in the 1900s: "12/31/75" becomes
    // "1975/12/31".
    std::snprintf(out, sizeof out, "%d/%02d/%02d", year < 50 ? 2000 + year : 1900 + year, month, day);
    return out;
}

// These letter tests cover ASCII only, whatever the locale; an accented byte is neither lower nor
// upper case here.
bool IsLowerAZ(unsigned char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpperAZ(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLetterAZ(unsigned char c) {
    return IsLowerAZ(c) || IsUpperAZ(c);
}
bool IsSentenceMark(char c) {
    return c && std::strchr(".?!:;<>()[]{}\"", c) != nullptr;
}

// Looks at the first 50 bytes only. A tie, such as a text without any ASCII letters, is not mostly
// lower, so ConvertCase goes on to convert it.
bool MostlyLower(const std::string &t) {
    int lower = 0, upper = 0;
    for (size_t i = 0; i < t.size() && i < 50; ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        lower += IsLowerAZ(c);
        upper += IsUpperAZ(c);
    }
    return lower > upper;
}

// The word runs from `at` to the next blank, with punctuation included, so "and," is not a small
// word. The blanks around the probe make it match whole words only: "an" is not found inside
// "and".
bool IsSmallWord(const std::string &text, size_t at) {
    size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (char &c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string probe = " " + word + " ";
    static const std::string english = " and of the in for on to be at with from by ";
    static const std::string others =
        " de la las y der zu et du des en l den su da do e fur und les di aus dem del ";
    return english.find(probe) != std::string::npos || others.find(probe) != std::string::npos;
}

// Initials of a name: single letters get a period, runs of capitals split.
std::string Initials(const std::string &name) {
    std::string out;
    int run = 0;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool nameChar = IsLetterAZ(c) || c == ':';
        if (nameChar) {
            // A capital after a single letter closes that letter: "JA" becomes "J.A.". In "Mary"
            // the run has grown past one, so no period is added, and "J.A." gets no second period
            // because its own are recognised below.
            if (IsUpperAZ(c) && run == 1) {
                out.push_back('.');
                run = 0;
            }
            out.push_back(ch);
            ++run;
        } else {
            if (run == 1 && ch != '.')
                out.push_back('.');
            out.push_back(ch);
            run = 0;
        }
    }
    if (run == 1)
        out.push_back('.');
    return out;
}

// Positions where a filter text (a CR standing for any line break) occurs.
int FindIn(const std::string &text, int from, const CCapBuffer &pattern, int *length) {
    CCapBuffer view(reinterpret_cast<uint8_t *>(const_cast<char *>(text.data())),
                    static_cast<int>(text.size()), static_cast<int>(text.size()));
    return view.Find(from, -1, pattern, length);
}

// Returns at least one piece and keeps empty ones: "a;;b" split at ";" gives "a", "" and "b".
// Callers drop the empty pieces themselves.
std::vector<std::string> Split(const std::string &text, const CCapBuffer &separator) {
    std::vector<std::string> pieces;
    if (separator.IsEmpty()) {
        pieces.push_back(text);
        return pieces;
    }
    int from = 0, length;
    for (;;) {
        int p = FindIn(text, from, separator, &length);
        // A match of no length would leave `from` where it is and the loop would not end.
        if (p < 0 || length <= 0)
            break;
        pieces.push_back(text.substr(static_cast<size_t>(from), static_cast<size_t>(p - from)));
        from = p + length;
    }
    pieces.push_back(text.substr(static_cast<size_t>(std::min<int>(from, static_cast<int>(text.size())))));
    return pieces;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty `from` is turned away because find would report it at every
// position.
void ReplaceEvery(std::string &text, const std::string &from, const std::string &to) {
    if (from.empty() || from == to)
        return;
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
}

// Blanks, and the line breaks that end a reference's last field.
void TrimBlanks(std::string &t) {
    const char *space = " \t\r\n";
    size_t b = t.find_first_not_of(space);
    if (b == std::string::npos) {
        t.clear();
        return;
    }
    t = t.substr(b, t.find_last_not_of(space) - b + 1);
}

} // namespace

// Takes one field from raw bytes to the store. The tag is removed, the end is set by fEndsBefore,
// the replacements run up to that end, and only then does fEndsAfter shorten what is parsed. This
// order lets the replacements see text that fEndsAfter cuts off later. Returns 0 for a field that
// is not taken, otherwise the result of the replacements; a full buffer does not stop the parse.
int CCapFieldParsers::ProcessField(const CCapTagInfo &info, CCapBuffer &buffer, int tagLength) {
    const CCapTagDefinition *def = info.fDefinition;
    if (!def)
        return 0;
    if (!fStore.AcceptsField(info.GetDestination()))
        return 0;
    if (def->fRemoveTag)
        buffer.Delete(0, tagLength);
    int length;
    int end = def->fEndsBefore.IsEmpty() ? -1 : buffer.Find(0, -1, def->fEndsBefore, &length);
    if (end < 0)
        end = buffer.Length();
    if (buffer.IsEmpty())
        return 0;
    int rc = ApplyReplaceList(def->fReplaceList, buffer, end);
    if (buffer.IsEmpty())
        return rc;
    int cut = -1;
    // With end at 0, end - 1 would be -1, the value the search above passes when it has no last
    // position to give.
    if (!def->fEndsAfter.IsEmpty() && end > 0)
        cut = buffer.Find(0, end - 1, def->fEndsAfter, &length);
    if (cut < 0 || cut > end)
        cut = end;
    ParseFieldText(info,
                   std::string(reinterpret_cast<const char *>(buffer.Data()), static_cast<size_t>(cut)));
    return rc;
}

// Applies the items in list order, each to the result of the one before. `end` is both input and
// output: it moves with each replacement, so 5 bytes replaced by 2 turn an end of 20 into 17, and
// the text behind the field moves along but is not searched.
int CCapFieldParsers::ApplyReplaceList(const CCapReplaceList &list, CCapBuffer &buffer, int &end) {
    int result = 0;
    if (end > buffer.Length())
        end = buffer.Length();
    for (const CCapReplace &item : list.fItems) {
        // `position` and `limit` enclose the part still to be searched. A forward item raises
        // `position`, a backward item lowers `limit`, so text already put in is not matched again
        // by the same item.
        int position = 0, limit = end, done = 0;
        for (;;) {
            if (position >= end || limit <= 0)
                break;
            int start = -1, fromLength = 0;
            if (!item.fFindFrom.IsEmpty()) {
                if (item.fForward)
                    start = buffer.Find(position, limit - 1, item.fFindFrom, &fromLength);
                else
                    start = buffer.FindLast(position, limit - 1, item.fFindFrom.Data(),
                                            item.fFindFrom.Length(), &fromLength);
            } else if (!item.fFindTo.IsEmpty()) {
                // With only an end text the replaced stretch starts at `position`, the field's
                // start on the first pass. A backward item then replaces once at most, since
                // `limit` becomes 0.
                start = position;
            }
            if (start < 0)
                break;
            int after = start + fromLength;
            int stop;
            // The stretch replaced is the start text alone, or everything from it up to the
            // field's end when fToFieldEnd is set. With an end text it includes both markers, and
            // an end text that is not found ends this item unless fToFieldEnd lets it run to the
            // limit.
            if (item.fFindTo.IsEmpty()) {
                stop = item.fToFieldEnd ? limit : after;
            } else {
                int toLength;
                int p = after <= limit - 1 ? buffer.Find(after, limit - 1, item.fFindTo, &toLength) : -1;
                if (p >= 0)
                    stop = p + toLength;
                else if (item.fToFieldEnd)
                    stop = limit;
                else
                    break;
            }
            stop = std::min(stop, buffer.Length());
            if (stop <= start && item.fReplaceWith.IsEmpty())
                break; // nothing to replace and nothing to put in: no progress
            int replacement = item.fReplaceWith.Length();
            // The new length is checked before anything is deleted, so a replacement that does not
            // fit leaves the buffer as it was. Only this item stops; later items are still tried
            // and the result stays kCapBufferFull.
            if (buffer.Length() - (stop - start) + replacement > buffer.Capacity()) {
                result = kCapBufferFull;
                fHost.LogMessage(kCapLogReplaceFull,
                                 std::string(reinterpret_cast<const char *>(buffer.Data()) + start,
                                             static_cast<size_t>(stop - start)));
                break;
            }
            buffer.Delete(start, stop - start);
            buffer.Insert(start, item.fReplaceWith.Data(), replacement);
            end = end - (stop - start) + replacement;
            ++done;
            // A count of 0 or less puts no limit on the number of replacements.
            if (item.fNumberToReplace > 0 && done >= item.fNumberToReplace)
                break;
            if (item.fForward) {
                // An empty match replaced by text moves on past the new text.
                position = start + std::max(replacement, stop > start ? replacement : 1);
                limit = end;
            } else {
                limit = start;
            }
        }
    }
    return result;
}

// Until this has succeeded SelectPattern returns null and PartText an empty string; the parse
// methods then fall back to plain handling, for example pages split at the dash. An empty file is
// no error and gives a library to which nothing has been loaded.
int CCapFieldParsers::LoadTokens() {
    std::string path = "captoken.dat";
    PrependProgramFolder(path);
    if (!vl::os::IsRegularFile(path))
        return kCapTokenNotFound;
    std::string data;
    if (!vl::os::ReadWholeFile(path, data))
        return kCapTokenReadError;
    if (!fTokens) {
        fTokens.reset(new (std::nothrow) TTxPatternLib());
        if (!fTokens)
            return kCapNoMemory;
    }
    if (!data.empty()) {
        int error = 0, line = 0;
        LoadPatternLibrary(fTokens.get(), data.data(), 0, static_cast<int>(data.size()) - 1, &error, &line);
    }
    return 0;
}

TTxPattern *CCapFieldParsers::SelectPattern(const char *name) const {
    return fTokens ? fTokens->GetPattern(name) : nullptr;
}

// `text` must be the very string that was searched, unchanged since, because the tree holds only
// byte positions, the end position included in the part. An empty result means that the part is
// absent, and callers use it to ask whether the match contained a part at all.
std::string CCapFieldParsers::PartText(const TTxParsing *tree, const std::string &text,
                                       const char *name) const {
    if (!fTokens || !tree)
        return std::string();
    int id = fTokens->GetPatternID(name);
    if (id <= 0)
        return std::string();
    // Depth first: a node, its first child, then its next sibling.
    std::vector<const TTxParsing *> stack{tree};
    while (!stack.empty()) {
        const TTxParsing *n = stack.back();
        stack.pop_back();
        if (!n)
            continue;
        // The first node with the ID decides: if its range does not fit the text the result is
        // empty, and no later node is tried.
        if (n->fID == id) {
            if (n->fStart < 0 || n->fEnd < n->fStart || n->fStart >= static_cast<int>(text.size()))
                return std::string();
            int end = std::min(n->fEnd, static_cast<int>(text.size()) - 1);
            return text.substr(static_cast<size_t>(n->fStart), static_cast<size_t>(end - n->fStart + 1));
        }
        // The sibling is pushed before the child because the stack hands back the last one first,
        // which gives the depth-first order.
        stack.push_back(n->fNext.get());
        stack.push_back(n->fChild.get());
    }
    return std::string();
}

namespace {

// Whether a cleaning pattern can match in `text`. The token file's own patterns match only at
// a line break ("[\r\n]+[\s\t]*") or at two blanks ("\s\s+"): a text with neither is left
// as it is without a match tried at every position. A pattern of any other text may match.
bool CleaningMayMatch(const TTxPattern &pattern, const std::string &text) {
    const std::unique_ptr<char[]> source = pattern.GetText();
    if (!source)
        return true;
    // The comparison is with the pattern's source text, so an edited token file turns the shortcut
    // off and the search runs.
    if (std::strcmp(source.get(), "[\\r\\n]+[\\s\\t]*") == 0)
        return text.find_first_of("\r\n") != std::string::npos;
    if (std::strcmp(source.get(), "\\s\\s+") == 0)
        return text.find("  ") != std::string::npos;
    return true;
}

} // namespace

// HangingIndent must come first: it turns a line break and the indent after it into one blank,
// which may then stand beside a blank that ended the line. "Gene \r\n   therapy" becomes "Gene",
// two blanks and "therapy", and ExtraSpaces makes one blank of the two. Without loaded patterns
// the text is only trimmed.
void CCapFieldParsers::CleanText(std::string &text) {
    for (const char *name : {"HangingIndent", "ExtraSpaces"}) {
        TTxPattern *pattern = SelectPattern(name);
        if (pattern && !CleaningMayMatch(*pattern, text))
            continue;
        int from = 0;
        while (pattern && from < static_cast<int>(text.size())) {
            int s, e;
            if (!pattern->Search(text.data(), from, static_cast<int>(text.size()) - 1, &s, &e) || e < s)
                break;
            text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s + 1), " ");
            // Going on behind the inserted blank keeps the loop moving, as each pass searches a
            // shorter rest.
            from = s + 1;
        }
    }
    TrimBlanks(text);
}

// Upper and lower case apply to the whole text. The other three codes first lower everything and
// then raise letters again: "GENE THERAPY IN MICE" becomes "Gene therapy in mice" as a sentence
// and "Gene Therapy in Mice" as a title. An unknown code changes nothing.
void CCapFieldParsers::ConvertCase(std::string &text, int code) {
    switch (code) {
    case kCaseUpper:
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return;
    case kCaseLower:
        for (char &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return;
    case kCaseSentence:
    case kCaseTitle:
    case kCaseAuthor:
        break;
    default:
        return;
    }
    // A text that is mostly lower case already has capitals that mean something, and lowering it
    // would lose names and abbreviations.
    if (MostlyLower(text))
        return;
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CCasingDictionary *casing = fHost.GetCasingDictionary();
    bool capitalise = true, wordStart = true, firstWord = true;
    size_t i = 0;
    while (i < text.size()) {
        std::string term;
        // Dictionary terms are tried only where a word starts, or "DNA" could match in the middle
        // of another word. The term overwrites the same number of bytes and is then skipped, so
        // its own capitals survive. An empty term would not advance `i`.
        if (wordStart && casing &&
            casing->MatchAt(text.data() + i, static_cast<int>(text.size() - i), term) && !term.empty()) {
            text.replace(i, term.size(), term);
            i += term.size();
            char last = term.back();
            if (code == kCaseSentence) {
                capitalise = IsSentenceMark(last);
                wordStart = capitalise || last == ' ';
            } else {
                capitalise = wordStart = !IsLetterAZ(static_cast<unsigned char>(last));
                firstWord = false;
            }
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (code == kCaseSentence) {
            // The wish for a capital outlasts blanks, quotes and digits: after "mice. " it is
            // still open when the next lower-case letter comes.
            if (capitalise) {
                if (IsLowerAZ(c)) {
                    text[i] = static_cast<char>(std::toupper(c));
                } else {
                    wordStart = true;
                    ++i;
                    continue;
                }
            }
            capitalise = IsSentenceMark(text[i]);
            wordStart = capitalise || text[i] == ' ';
            ++i;
            continue;
        }
        // title and author case
        if (wordStart && !firstWord && IsLetterAZ(c) && IsSmallWord(text, i)) {
            size_t end = text.find(' ', i);
            i = end == std::string::npos ? text.size() : end;
            capitalise = wordStart = false;
            continue;
        }
        if (capitalise && IsLowerAZ(c)) {
            text[i] = static_cast<char>(std::toupper(c));
            firstWord = false;
        } else if (capitalise) {
            wordStart = true;
        }
        // Any byte that is not an ASCII letter starts a new word, so both halves of "T-cell" get a
        // capital: "T-Cell".
        capitalise = wordStart = !IsLetterAZ(static_cast<unsigned char>(text[i]));
        ++i;
    }
}

namespace {

// Whether a match that ends at `end` stops inside a word of the text: "Biblical Research
// A" of "Biblical Research Associates" is no name with an initial but a corporate name,
// which is stored as it stands.
bool EndsInsideAWord(const std::string &text, int end) {
    const size_t next = static_cast<size_t>(end) + 1;
    // `end` is the last byte of the match, so a match that reaches the end of the text cannot stop
    // inside a word.
    if (end < 0 || next >= text.size())
        return false;
    const unsigned char c = static_cast<unsigned char>(text[next]);
    // Bytes from 0xC0 up count as letters here, unlike in IsLetterAZ, so a match that stops before
    // an accented letter is also seen as cut off.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

} // namespace

// Joins the parts as last name, comma, given names, then comma and suffix. Parts "Smith", "J" and
// "A" with a JrTitle give "Smith,J.A.,Jr.", and "Smith", "John" and "A" give "Smith,John A.". An
// institute is returned whole, without any of this.
std::string CCapFieldParsers::BuildAuthorName(const std::string &piece, const TTxParsing *tree) {
    std::string institute = PartText(tree, piece, "InstituteAuthor");
    if (!institute.empty())
        return institute;
    // Only a LastHyphen part keeps its hyphen; in other last names "-" and "_" become blanks.
    std::string last = PartText(tree, piece, "LastHyphen");
    if (last.empty()) {
        std::string prefix = PartText(tree, piece, "LastPrefix");
        std::string name = PartText(tree, piece, "Last");
        // The prefix is put in front only when the name does not already contain it. No blank is
        // added, so the prefix must bring its own.
        last = (!prefix.empty() && name.find(prefix) == std::string::npos) ? prefix + name : name;
        if (!prefix.empty() && name.find(prefix) != std::string::npos)
            last = name;
        for (char &c : last)
            if (c == '-' || c == '_')
                c = ' ';
    }
    std::string first = PartText(tree, piece, "First");
    if (first.empty())
        first = PartText(tree, piece, "FirstInit");
    // Given names are treated as initials only when the tree has no FirstName part; "JA" then
    // becomes "J.A.". The middle name follows the same rule with MiddleName.
    if (PartText(tree, piece, "FirstName").empty())
        first = Initials(first);
    std::string middle = PartText(tree, piece, "Middle");
    if (middle.empty())
        middle = PartText(tree, piece, "MiddleInit");
    if (PartText(tree, piece, "MiddleName").empty())
        middle = Initials(middle);
    std::string suffix;
    if (!PartText(tree, piece, "Title").empty()) {
        static const char *const kinds[][2] = {
            {"JrTitle", "Jr."},     {"SrTitle", "Sr."},     {"ITitle", "I"},      {"IITitle", "II"},
            {"IIITitle", "III"},    {"IVTitle", "IV"},      {"VTitle", "V"},      {"VITitle", "VI"},
            {"VIITitle", "VII"},    {"VIIITitle", "VIII"},  {"IXTitle", "IX"},    {"XTitle", "X"},
            {"MDTitle", "M.D."},    {"PhDTitle", "Ph.D."},  {"EsqTitle", "Esq."}, {"DCTitle", "D.C."},
            {"DDSTitle", "D.D.S."}, {"DVMTitle", "D.V.M."},
        };
        // The first kind present in the tree supplies the spelling; a title of no listed kind
        // keeps the text's own.
        for (const auto &k : kinds)
            if (!PartText(tree, piece, k[0]).empty()) {
                suffix = k[1];
                break;
            }
        if (suffix.empty())
            suffix = PartText(tree, piece, "Title");
    }
    std::string name = last;
    if (!last.empty() && (!first.empty() || !middle.empty()))
        name += ",";
    name += first;
    // A first name that ends with a period is followed directly by the middle one, as in "J.A."; a
    // full name needs the blank.
    if (!first.empty() && first.back() != '.' && !middle.empty())
        name += " ";
    name += middle;
    if (!suffix.empty())
        name += "," + suffix;
    return name;
}

namespace {

// An author name reduced to what its short form keeps: the last name, the
// initials of the given names and the suffix, without periods or blanks,
// upper case.
std::string AuthorKey(const std::string &name) {
    std::string key;
    size_t comma = name.find(',');
    // The last name is copied whole, blanks and hyphens included. A name without a comma is its
    // own key in upper case.
    for (size_t i = 0; i < std::min(comma, name.size()); ++i)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (comma == std::string::npos)
        return key;
    key += ',';
    size_t suffix = name.find(',', comma + 1);
    bool wordStart = true;
    for (size_t i = comma + 1; i < std::min(suffix, name.size()); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ' ' || c == '.' || c == '-') {
            wordStart = true;
            continue;
        }
        // Capitals inside a word count as initials too, so "JA" gives the same key as "J.A.":
        // "Smith,JA" becomes "SMITH,JA".
        if (wordStart || std::isupper(c))
            key += static_cast<char>(std::toupper(c));
        wordStart = false;
    }
    if (suffix != std::string::npos)
        for (size_t i = suffix; i < name.size(); ++i)
            if (name[i] != ' ' && name[i] != '.')
                key += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    return key;
}

} // namespace

bool CCapFieldParsers::IsShortFormOfLastAuthor(const CCapTagInfo &info, const std::string &name) const {
    // A name is dropped only when it goes to the same field as the last author but came from a
    // different tag. Names repeated under one tag are kept, and a destination of 0 means that no
    // author has been noted yet.
    if (fLastAuthorField == 0 || fLastAuthorField != info.GetDestination() ||
        fLastAuthorTag == info.fDefinition || name.empty())
        return false;
    // Same last name, and the short form's initials begin the full form's
    // ("Saqi,M.A." after "Saqi,Mansoor A S").
    std::string shortKey = AuthorKey(name), fullKey = AuthorKey(fLastAuthorName);
    size_t comma = shortKey.find(',');
    // Without initials there is nothing to compare by prefix, so the keys must be equal; otherwise
    // "Smith" would pass as a short form of "Smithson".
    if (comma == std::string::npos || shortKey.size() <= comma + 1)
        return shortKey == fullKey;
    // "Saqi,M.A." has the key "SAQI,MA", which begins "SAQI,MAS" from "Saqi,Mansoor A S", so it is
    // a short form. "Saqi,M.B." gives "SAQI,MB" and is stored as another author.
    return fullKey.compare(0, shortKey.size(), shortKey) == 0 && fullKey.size() >= shortKey.size() &&
           fullKey.compare(0, comma + 1, shortKey, 0, comma + 1) == 0;
}

// Must run before the fields of each reference, or the last author of one reference could suppress
// the first author of the next.
void CCapFieldParsers::StartReference() {
    fLastAuthorField = 0;
    fLastAuthorTag = nullptr;
    fLastAuthorName.clear();
}

// Called only after a name has been stored. A skipped short form therefore does not replace the
// full name, and later short forms are still compared with it.
void CCapFieldParsers::NoteAuthor(const CCapTagInfo &info, const std::string &name) {
    fLastAuthorField = info.GetDestination();
    fLastAuthorTag = info.fDefinition;
    fLastAuthorName = name;
}

// Returns year, month, day and other text with kCapPartMark between them. All three marks are
// present even when parts are empty, because the position tells the parts apart.
std::string CCapFieldParsers::DateForm(const std::string &text, const TTxParsing *tree) {
    std::string year;
    for (const char *n : {"Year", "YearBC", "Year4Num", "Year3Num", "Year2Num", "Year1Num"}) {
        year = PartText(tree, text, n);
        if (!year.empty())
            break;
    }
    // Drops the apostrophe of a shortened year: "'98" becomes "98".
    year.erase(std::remove(year.begin(), year.end(), '\''), year.end());
    std::string month;
    if (!PartText(tree, text, "MonthWd").empty()) {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // A month written as a word is turned into its number, so "Mar" gives "3"; a month in
        // digits is taken below as it was written.
        for (int m = 0; m < 12; ++m)
            if (!PartText(tree, text, months[m]).empty()) {
                month = std::to_string(m + 1);
                break;
            }
    }
    if (month.empty())
        month = PartText(tree, text, "Month");
    if (month.empty())
        month = PartText(tree, text, "Month2Num");
    std::string day = PartText(tree, text, "Day");
    if (day.empty())
        day = PartText(tree, text, "Day2Num");
    std::string other = PartText(tree, text, "DateOther");
    return year + kCapPartMark + month + kCapPartMark + day + kCapPartMark + other;
}

// Tries the slash form first, then the Date pattern. A text neither accepts is kept whole as the
// fourth part, behind three marks, so nothing the user typed is lost. Empty input gives an empty
// string without marks.
std::string CCapFieldParsers::ParseDateText(const std::string &text) {
    if (text.empty())
        return std::string();
    // The tagged form without a year ("///Spring", "/05//"): month and day as numbers,
    // the rest after the third slash as the date's other text.
    if (text[0] == '/') {
        const size_t second = text.find('/', 1);
        const size_t third = second == std::string::npos ? second : text.find('/', second + 1);
        auto digits = [](const std::string &part) {
            return part.size() <= 2 &&
                   std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (third != std::string::npos) {
            const std::string month = text.substr(1, second - 1),
                              day = text.substr(second + 1, third - second - 1);
            // "/05//" gives month "5" and the other parts empty. An empty part passes the digit
            // test but must not reach stoi, which throws on it; at most two digits cannot
            // overflow.
            if (digits(month) && digits(day))
                return std::string(1, kCapPartMark) +
                       (month.empty() ? "" : std::to_string(std::stoi(month))) + kCapPartMark +
                       (day.empty() ? "" : std::to_string(std::stoi(day))) + kCapPartMark +
                       text.substr(third + 1);
        }
    }
    if (TTxPattern *date = SelectPattern("Date")) {
        int s, e;
        std::unique_ptr<TTxParsing> tree;
        if (date->Search(text.data(), 0, static_cast<int>(text.size()) - 1, &s, &e, &tree))
            return DateForm(text, tree.get());
    }
    return std::string(3, kCapPartMark) + text;
}

// Hands the text to the parse method of its tag. Options of another type than the method expects,
// or none, make the casts null, and each method then has its own default; a source field without
// options stores nothing.
void CCapFieldParsers::ParseFieldText(const CCapTagInfo &info, std::string text) {
    const CCapTagDefinition *def = info.fDefinition;
    if (!def)
        return;
    const CCapBaseType *options = def->fOptions.get();
    auto *normal = dynamic_cast<const CCapNormalParse *>(options);
    int caseCode = normal ? normal->fCase : 0;
    switch (def->fParseMethod) {
    case kParseNormal:
        CleanText(text);
        ConvertCase(text, caseCode);
        fStore.StoreFieldValue(info, text);
        break;
    case kParseMultiKey: {
        auto *multi = dynamic_cast<const CCapMultiKeyParse *>(options);
        std::vector<std::string> pieces =
            multi ? Split(text, multi->fKeySeparator) : std::vector<std::string>{text};
        for (std::string &piece : pieces) {
            if (multi)
                ReplaceEvery(piece, multi->fSpaceChar.ToText(), " ");
            CleanText(piece);
            ConvertCase(piece, caseCode);
            if (!piece.empty())
                fStore.StoreFieldValue(info, piece);
        }
        break;
    }
    case kParseAuthor: {
        auto *multi = dynamic_cast<const CCapMultiKeyParse *>(options);
        std::vector<std::string> pieces =
            multi ? Split(text, multi->fKeySeparator) : std::vector<std::string>{text};
        TTxPattern *author = SelectPattern("Author");
        for (std::string &piece : pieces) {
            if (piece.empty())
                continue;
            int s, e;
            std::unique_ptr<TTxParsing> tree;
            // Pieces that the pattern does not match, or matches only up to the middle of a word,
            // are stored unchanged, without case conversion. The tree points into `piece`, which
            // must stay untouched until BuildAuthorName has read it.
            if (author &&
                author->Search(piece.data(), 0, static_cast<int>(piece.size()) - 1, &s, &e, &tree) &&
                !EndsInsideAWord(piece, e)) {
                std::string name = BuildAuthorName(piece, tree.get());
                ConvertCase(name, caseCode);
                if (IsShortFormOfLastAuthor(info, name))
                    continue;
                fStore.StoreFieldValue(info, name);
                NoteAuthor(info, name);
            } else {
                fStore.StoreFieldValue(info, piece);
                NoteAuthor(info, piece);
            }
        }
        break;
    }
    case kParsePeriodical: {
        CleanText(text);
        auto *per = dynamic_cast<const CCapPeriodicalParse *>(options);
        std::string space = per ? per->fSpaceChar.ToText() : " ";
        std::string period = per ? per->fPeriodChar.ToText() : ".";
        CPeriodicalDictionary *dict = fHost.GetPeriodicalDictionary();
        // When blank and period have characters of their own, the text shows which words are
        // abbreviated. With a true "." as period it can teach the dictionary its full words; with
        // another character only the last word is looked up.
        if (space != period) {
            ReplaceEvery(text, period, ".");
            ReplaceEvery(text, space, " ");
            if (dict) {
                if (period != ".")
                    text = dict->MarkAbbreviations(text, 1);
                else
                    dict->AddTermsFromText(TDBMString(text));
            }
        } else {
            // One character serves as both blank and period, so the text cannot show which words
            // are abbreviated, and each is looked up in mode 0. With "_" for both, "J_Biol_Chem"
            // becomes "J.Biol.Chem." if none of the words is known.
            ReplaceEvery(text, space, " ");
            if (dict && period != ".")
                text = dict->MarkAbbreviations(text, 0);
        }
        ConvertCase(text, caseCode);
        fStore.StoreFieldValue(info, text);
        break;
    }
    case kParseReprint: {
        auto *rp = dynamic_cast<const CCapReprintParse *>(options);
        // The status texts are compared in upper case on both sides, which makes their search
        // independent of case.
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string form;
        if (rp && rp->fStatus) {
            auto upper = [](std::string s) {
                for (char &c : s)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return s;
            };
            auto has = [&](const CCapBuffer &id) {
                std::string u = upper(id.ToText());
                // An empty status text must not count as present, since find reports an empty
                // string in any text.
                return !u.empty() && text.find(u) != std::string::npos;
            };
            // "Not in file" is tested first because it may contain the in-file text: "NOT IN FILE"
            // also contains "IN FILE" and would otherwise get status 1.
            if (has(rp->fNotInFile))
                form.push_back(2);
            else if (has(rp->fInFile))
                form.push_back(1);
            else if (has(rp->fOnRequest))
                form.push_back(3);
        }
        // The mark is written even without a status, so the date parts keep their places behind
        // it.
        form.push_back(kCapPartMark);
        if (rp && rp->fRequestDate) {
            std::string begins = rp->fDateBegins.ToText(), ends = rp->fDateEnds.ToText();
            size_t from = 0;
            if (!begins.empty()) {
                size_t b = text.find(begins);
                from = b == std::string::npos ? 0 : b + begins.size();
            }
            size_t to = std::string::npos;
            if (!ends.empty())
                to = text.find(ends, from);
            std::string dateText = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
            TrimBlanks(dateText);
            form += ParseDateText(RequestDateAsVuzDate(dateText));
        }
        fStore.StoreFieldValue(info, form);
        break;
    }
    case kParseSource: {
        auto *source = dynamic_cast<const CCapSourceParse *>(options);
        if (!source)
            break;
        int position = 0;
        for (const CCapTagInfo &sub : source->fSubfieldInfos) {
            if (!sub.fInclude || !sub.fDefinition)
                continue;
            int length;
            // With fInOrder the search starts at the tag found last, so a subfield that stands
            // before it is not found; otherwise each search covers the whole remaining text.
            int p = FindIn(text, source->fInOrder ? position : 0, sub.GetTag(), &length);
            if (p < 0)
                continue;
            CCapBuffer field;
            int n = static_cast<int>(text.size()) - p;
            if (!field.Reserve(
                    std::max(1, std::min(CCapBuffer::kMaxLength, static_cast<int>(text.size()))))) {
                fHost.LogMessage(kCapLogNoMemory, sub.GetTag().ToText());
                break;
            }
            std::memcpy(field.Data(), text.data() + p, static_cast<size_t>(n));
            field.SetLength(n);
            // A subfield takes the same path as a field of its own, through ProcessField and back
            // into ParseFieldText, with its own end markers, replacements and parse method.
            ProcessField(sub, field, length);
            text.resize(static_cast<size_t>(p) + static_cast<size_t>(field.Length()));
            position = p;
        }
        break;
    }
    case kParsePages: {
        std::string start, end;
        TTxPattern *pages = SelectPattern("Pages");
        int s, e;
        std::unique_ptr<TTxParsing> tree;
        if (!text.empty() && pages &&
            pages->Search(text.data(), 0, static_cast<int>(text.size()) - 1, &s, &e, &tree)) {
            start = PartText(tree.get(), text, "PageStart");
            end = PartText(tree.get(), text, "PageEnd");
        } else {
            // Without a match the first dash divides the pages: "123-45" gives "123" and "45". A
            // text without a dash is all start page.
            size_t dash = text.find('-');
            start = text.substr(0, dash);
            end = dash == std::string::npos ? std::string() : text.substr(dash + 1);
        }
        TrimBlanks(start);
        TrimBlanks(end);
        // A single page normally goes behind the mark, in the second part: "123" is stored as the
        // mark and "123". For destination 9 it stays in the first part, with the mark after it.
        if (info.GetDestination() != 9 && end.empty())
            fStore.StoreFieldValue(info, std::string(1, kCapPartMark) + start);
        else
            fStore.StoreFieldValue(info, start + kCapPartMark + end);
        break;
    }
    case kParseDate:
        // Dates are only trimmed, not cleaned, and a blank one stores nothing, not even the empty
        // parts.
        TrimBlanks(text);
        if (!text.empty())
            fStore.StoreFieldValue(info, ParseDateText(text));
        break;
    default:
        break;
    }
}
