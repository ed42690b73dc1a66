// Validation of search lines: terms in keys, range lists and dates.
#include "CRTEParamCheck.h"

#include <cctype>
#include <cstdlib>

#include "TRTEFieldGroups.h"
#include "TVuzDate.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// A text of blanks and tabs only has no first character to keep, and b would be npos, which substr
// does not accept; it becomes an empty string.
std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Holds the program-wide date settings and restores them when it goes.
class DateSettingsScope {
public:
    // Saves both settings on entry. The destructor puts them back on whatever path leaves the
    // scope, so an early return cannot leave a changed date order behind.
    DateSettingsScope() : fOrder(TVuzDate::sDateOrder), fCentury(TVuzDate::sCenturyOption) {}
    ~DateSettingsScope() {
        TVuzDate::sDateOrder = fOrder;
        TVuzDate::sCenturyOption = fCentury;
    }
    // A copy would write the saved settings back a second time, at the end of its own life.
    DateSettingsScope(const DateSettingsScope &) = delete;
    DateSettingsScope &operator=(const DateSettingsScope &) = delete;

private:
    int16_t fOrder;
    int fCentury;
};

} // namespace

// Splits the text at commas and stores each item as a pair of low and high. One bad item empties
// the whole list, so callers never see part of one. A blank text is valid and gives no ranges.
bool CRTERange::Set(const std::string &text, int mode) {
    fRanges.clear();
    fPos = 0;
    if (Trim(text).empty())
        return true;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        const std::string item =
            Trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        // The search starts at the second character, so a leading minus belongs to the number:
        // -5-10 splits into -5 and 10.
        const size_t dash = item.find('-', 1);
        const std::string low = Trim(item.substr(0, dash));
        // A single value becomes a range with equal ends: 7 is stored as 7 to 7.
        const std::string high = dash == std::string::npos ? low : Trim(item.substr(dash + 1));
        // Refuses open ranges such as 1990-, empty items as in 1,,2 or after a trailing comma, and
        // a second dash as in 1-2-3, where high would be 2-3.
        if (item.empty() || low.empty() || high.empty() || high.find('-', 1) != std::string::npos) {
            fRanges.clear();
            return false;
        }
        if (mode == kNumeric) {
            auto digits = [](const std::string &s) {
                return s.find_first_not_of("0123456789-") == std::string::npos;
            };
            const long a = std::atol(low.c_str()), b = std::atol(high.c_str());
            // The digits test is needed because atol reads 12x as 12. Zero is refused as an end,
            // and so is a falling range such as 1995-1990.
            if (!digits(low) || !digits(high) || a == 0 || b == 0 || a > b) {
                fRanges.clear();
                return false;
            }
        } else if (low > high) {
            fRanges.clear();
            return false;
        }
        fRanges.emplace_back(low, high);
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

// Restarts the walk that NextRange continues; Set also puts the position back to the start.
int CRTERange::FirstRange(std::string &low, std::string &high) {
    fPos = 0;
    return NextRange(low, high);
}

int CRTERange::NextRange(std::string &low, std::string &high) {
    // At the end low and high keep their former values, so callers must look at the result first.
    if (fPos >= fRanges.size())
        return rte::kNoFurtherRange;
    std::tie(low, high) = fRanges[fPos++];
    return 0;
}

// Looks one term up in one key. The term is changed in place when an author name is completed, so
// a caller that wants the typed form must pass a copy.
bool CRTEParamCheck::CheckTerm(int keyKind, TRTETerm &term) {
    TDBMSimpKey *key = fDatabase ? fDatabase->GetKey(keyKind) : nullptr;
    if (!key)
        return false;
    const TRTEWildcards w = AnalyseWildcards(term);
    // These two forms are accepted without a lookup in the key, even if no stored term would
    // match.
    if (w.mode == TRTEWildcards::kEndsWith || w.mode == TRTEWildcards::kAllTerms)
        return true;
    if (w.mode == TRTEWildcards::kNothing)
        return false;
    if (w.mode == TRTEWildcards::kContains) {
        TDBMSimpkeyContainsResult result;
        key->FindTermsContainingText(TDBMString(w.text), result, 1, 0, 1);
        return result.GetSize() > 0;
    }
    TDBMString at(w.text);
    TDBMRecNum n;
    // The lookup replaces the text in at with the stored term it found, which may merely follow
    // the typed one in order. The comparison at the end decides whether it really matches.
    if (key->FindTermTextAtLeast(at, n) != 0)
        return false;
    // A prefix is compared over its own length only; otherwise up to 255 characters count, the
    // same limit that CheckTermsInKeys sets for a term.
    int length = w.mode == TRTEWildcards::kPrefix ? w.compareLength : 255;
    const bool author = keyKind == 1 || keyKind == 4 || keyKind == 5 || keyKind == 8;
    if (author && w.mode == TRTEWildcards::kExact) {
        // Author completion: "Smith" finds "Smith, J." as "Smith, *". The found term is the
        // stored text, which may differ from what was typed in case.
        const std::string t = UpperText(at), typed = UpperText(term.text);
        const size_t b = typed.size();
        // The size tests come first, so t[b - 1] below is a valid index and t[b] is read only when
        // the stored term is longer.
        if (b > 0 && t.size() >= b && t.compare(0, b, typed) == 0) {
            // A typed comma already closes the last name, so for "Smith," only the wildcard is
            // missing.
            if (t[b - 1] == ',')
                term.AppendWild();
            else if (t.size() > b && (t[b] == ',' || t[b] == '-')) {
                term.text += ',';
                term.AppendWild();
            }
        }
        // Measured after the completion, so that an added comma is compared too.
        length = int(term.text.size());
    }
    return key->CompareTermTexts(TDBMString(term.text), at, length) == 0;
}

int CRTEParamCheck::CheckTermsInKey(int keyKind, CRTEParseParameter &parser) {
    // A field the database does not index is not checked.
    if (!fDatabase || !fDatabase->HasKey(keyKind))
        return 0;
    return CheckTermsInKeys({keyKind}, parser);
}

// Each sub-parameter is parsed as a range list of its own. The first invalid one ends the check,
// and the result does not tell which it was; an empty one passes, since Set accepts it.
int CRTEParamCheck::CheckRanges(CRTEParseParameter &parser, int mode) {
    for (const CRTESubParamInfo &e : parser.Elements()) {
        CRTERange range;
        if (!range.Set(e.term.text, mode))
            return rte::kRangeError;
    }
    return 0;
}

int CRTEParamCheck::CompileDate(const std::string &typed, TVuzDate &date, const std::string &shortFormat,
                                char separator) {
    // The order of the parts follows the short date format; it is set for this parse only.
    std::string parts;
    // Repeated letters collapse and other characters drop out: MM/dd/yy gives MDY and yyyy-MM-dd
    // gives YMD.
    for (char c : shortFormat) {
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        if ((u == 'D' || u == 'M' || u == 'Y') && (parts.empty() || parts.back() != u))
            parts += u;
    }
    // Must stand before the assignments below, since it saves the values they replace. A format
    // that starts with none of the three pairs, such as YDM, keeps the order already set.
    DateSettingsScope scope;
    if (parts.rfind("MD", 0) == 0)
        TVuzDate::sDateOrder = 0;
    else if (parts.rfind("DM", 0) == 0)
        TVuzDate::sDateOrder = 1;
    else if (parts.rfind("YM", 0) == 0)
        TVuzDate::sDateOrder = 2;
    TVuzDate::sCenturyOption = 1;
    std::string text = typed;
    // The parser is called with a slash, so another separator is replaced first: 31.12.99 becomes
    // 31/12/99.
    if (separator != '/')
        for (char &c : text)
            if (c == separator)
                c = '/';
    // The parse runs before scope is destroyed, so it still sees the temporary settings.
    return date.Parse(text.c_str(), '/') ? 0 : rte::kBadDate;
}

int CRTEParamCheck::CheckDate(CRTEParseParameter &parser, const std::string &shortFormat, char separator) {
    // Guards the access to element 0 below. Only that first element is checked, and the compiled
    // date is dropped.
    if (parser.Elements().empty())
        return rte::kBadDate;
    TVuzDate date;
    return CompileDate(parser.Elements()[0].term.text, date, shortFormat, separator);
}

// Compares the trimmed text with the name of each type in the database; the first equal name wins.
// A blank text or a missing database gives the unknown code, and refType then stays as it was.
int CRTEParamCheck::CompileRefType(const std::string &text, int &refType) const {
    const std::string wanted = UpperText(Trim(text));
    if (fDatabase && !wanted.empty())
        for (int i = 0; i < fDatabase->GetRefTypeCount(); ++i) {
            const int t = fDatabase->GetRefTypeAt(i);
            TDBMString name;
            if (UpperText(fDatabase->GetRefTypeName(name, t)) == wanted) {
                refType = t;
                return 0;
            }
        }
    return rte::kUnknownRefType;
}

int CRTEParamCheck::CompileReprintStatus(const std::string &text, int &status) const {
    const std::string wanted = UpperText(Trim(text));
    const TDBMDatabaseDef *def = fDatabase ? fDatabase->GetDatabaseDef() : nullptr;
    // The statuses run from 1 to 3, and a blank text skips the loop. With a database definition
    // its own names count, otherwise the fixed English ones below.
    for (int s = 1; s <= 3 && !wanted.empty(); ++s) {
        std::string name;
        if (def)
            def->GetReprintStatusText(name, s);
        else
            name = s == 1 ? "In File" : s == 2 ? "Not in File" : "On Request";
        if (UpperText(name) == wanted) {
            status = s;
            return 0;
        }
    }
    return rte::kUnknownReprintStatus;
}

// Goes through the elements in order and stops at the first term that is too long or stands in
// none of the keys. Terms may be rewritten on the way, so the parser can differ afterwards even
// when the check fails.
int CRTEParamCheck::CheckTermsInKeys(const std::vector<int> &keyKinds, CRTEParseParameter &parser) {
    TRTETerm term;
    // GetFirstElement delivers no connector, so this value is the one written back with the first
    // element.
    int connector = rte::kOr;
    int n = 1;
    for (int rc = parser.GetFirstElement(term); rc == 0; rc = parser.GetNextElement(connector, term), ++n) {
        if (term.text.size() > 255)
            return rte::kTermTooLong;
        bool found = false;
        for (int k : keyKinds) {
            if (!fDatabase || !fDatabase->HasKey(k))
                continue;
            // Each key starts from the term as typed, so a completion made for one key does not
            // carry over to the next.
            TRTETerm tried = term;
            found = CheckTerm(k, tried);
            parser.ReplaceCurrentElement(connector, tried);
            if (found)
                break;
        }
        // Also reached when the database has none of the keys. CheckTermsInKey differs here: it
        // tests for its key beforehand and answers 0 if it is missing.
        if (!found)
            return rte::NotFound(n);
    }
    return 0;
}

namespace {

// The not-found code of the first term that `compile` refuses (numbered from 1), or 0
// when every term compiles.
template <class Compile> int FirstUncompiledTerm(CRTEParseParameter &parser, Compile compile) {
    int n = 1, value = 0;
    for (const CRTESubParamInfo &e : parser.Elements()) {
        if (compile(e.term.text, value) != 0)
            return rte::NotFound(n);
        ++n;
    }
    return 0;
}

} // namespace

int CRTEParamCheck::CheckRefTypes(CRTEParseParameter &parser) {
    return FirstUncompiledTerm(
        parser, [this](const std::string &text, int &type) { return CompileRefType(text, type); });
}

int CRTEParamCheck::CheckReprintStatus(CRTEParseParameter &parser) {
    return FirstUncompiledTerm(
        parser, [this](const std::string &text, int &status) { return CompileReprintStatus(text, status); });
}

int CRTEParamCheck::CheckReferenceIndex(CRTEParseParameter &parser) {
    if (parser.Elements().empty())
        return rte::kUnknownReferenceIndex;
    const std::string wanted = UpperText(Trim(parser.Elements()[0].term.text));
    // The names come from SetReferenceIndexes. Until that has been called with some, the list is
    // empty and whatever is typed is refused.
    for (const std::string &name : fIndexNames)
        if (UpperText(name) == wanted)
            return 0;
    return rte::kUnknownReferenceIndex;
}

int CRTEParamCheck::CheckParameter(int kind, int code, int keyKind, CRTEParseParameter &parser,
                                   const std::string &shortFormat, char separator) {
    // For kind 2 the code is a field number; for other kinds it is taken as a group code, so the
    // same number can lead to different checks.
    if (kind == 2) { // a single field
        switch (code) {
        case 1:
        case 4:
        case 11:
        case 14:
        case 24:
            return CheckTermsInKey(keyKind, parser);
        case 2:
            return CheckRanges(parser, CRTERange::kRefIDs);
        case 5:
            return CheckRanges(parser, CRTERange::kNumeric);
        case 8:
            return CheckReprintStatus(parser);
        default:
            return 0;
        }
    }
    switch (code) {
    case rte::kGroupAuthors:
        // The key test must come first, because CheckTermsInKey accepts everything for a key the
        // database lacks. Without the caller's key, it is enough that each author stands in one of
        // the keys 1, 4 and 5.
        if (fDatabase && fDatabase->HasKey(keyKind))
            return CheckTermsInKey(keyKind, parser);
        return CheckTermsInKeys({1, 4, 5}, parser);
    case rte::kGroupKeywords:
    case rte::kGroupPeriodical:
        return CheckTermsInKey(keyKind, parser);
    case rte::kGroupYear:
        return CheckRanges(parser, CRTERange::kNumeric);
    case rte::kGroupRefType:
        return CheckRefTypes(parser);
    case rte::kGroupPendReprint:
        return CheckDate(parser, shortFormat, separator);
    case rte::kGroupReprintStat:
        return CheckReprintStatus(parser);
    case rte::kGroupRefIndex:
        return CheckReferenceIndex(parser);
    case rte::kGroupRefID:
        return CheckRanges(parser, CRTERange::kRefIDs);
    default:
        return 0;
    }
}
