// Splitting, joining and classifying the terms of keyed fields.
#include "KeyedTerms.h"

#include <algorithm>
#include <cstdio>

#include "DBMStrHandler.h"
#include "TVuzAut.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

namespace {
// A term as the cell keeps it: trimmed and cut to the longest a term may be.
std::string TermText(const std::string &text) {
    // Trimming comes before the cut, so blanks at the front do not use up any of the 255
    // characters.
    std::string t = TrimTerm(text);
    if (t.size() > static_cast<size_t>(kMaxTermLength))
        t.resize(static_cast<size_t>(kMaxTermLength));
    return t;
}
} // namespace

std::string TrimTerm(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    // A text of nothing but blanks gives an empty term, which the splitting functions drop.
    if (b == std::string::npos)
        return {};
    // For "  ab " the first kept character is at 2 and the last at 3, so the length is 3 - 2 + 1 =
    // 2.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> SplitTerms(const std::string &text, bool singleTerm) {
    std::vector<std::string> out;
    // The limit counts kept terms, not parts: a blank part uses no slot, and once 256 terms are
    // held further ones are dropped silently.
    const auto add = [&out](const std::string &part) {
        const std::string term = TermText(part);
        if (!term.empty() && out.size() < static_cast<size_t>(kMaxTerms))
            out.push_back(term);
    };
    if (singleTerm) {
        add(text);
        return out;
    }
    size_t at = 0;
    for (;;) {
        const size_t semi = text.find(';', at);
        // The last part runs to the end of the text. "a;" ends with at equal to the size, where
        // substr still gives an empty part, which add drops.
        add(text.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos)
            break;
        at = semi + 1;
    }
    return out;
}

std::string JoinTerms(const std::vector<std::string> &terms, bool singleTerm) {
    std::string out;
    // The last term gets its separator too: "a" and "b" become "a; b; ".
    for (const std::string &t : terms)
        out += t + (singleTerm ? " " : "; ");
    return out;
}

std::string MarkedTermsText(const std::vector<std::string> &terms, bool singleTerm) {
    std::string codes;
    for (const std::string &t : terms) {
        // A term is plain text: stray marking codes in it would end its run early.
        for (char c : t)
            if (static_cast<unsigned char>(c) >= 32 || c == '\t')
                codes += c;
        // The separator stands between its own on and off codes, so ReadMarks later sees just
        // these characters as protected, and a ";" from the term itself as text.
        codes += static_cast<char>(StyleCode::kProtectOn);
        codes += singleTerm ? " " : "; ";
        codes += static_cast<char>(StyleCode::kProtectOff);
    }
    // Without terms the result stays an empty string and is not turned into styled text.
    if (codes.empty())
        return codes;
    DBMStrHandler handler;
    handler.ToRTF(codes);
    return codes;
}

namespace {
// The plain text of a cell text and which of its characters are protected.
struct MarkedPlain {
    std::string text;
    std::vector<bool> marked;
};
// Keeps text and marked at equal length, one flag for each character, since the callers index both
// with the same position. Text without styles comes back unchanged and wholly unprotected.
MarkedPlain ReadMarks(const std::string &cellText) {
    if (!IsStyledText(cellText))
        return {cellText, std::vector<bool>(cellText.size(), false)};
    std::string codes = cellText;
    DBMStrHandler handler;
    handler.RTFToCodes(codes, 0);
    MarkedPlain out;
    bool on = false;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Compared as an unsigned byte, because a plain char may be negative for codes above 127.
        const auto b = static_cast<uint8_t>(codes[i]);
        if (b == StyleCode::kProtectOn) {
            on = true;
        } else if (b == StyleCode::kProtectOff) {
            on = false;
        } else if (b == StyleCode::kFont) {
            // The font number must be skipped here: its byte could otherwise be taken for a style
            // code or land in the text as a character.
            ++i; // the font number follows
        } else if (b != StyleCode::kDefaultFont && !StyleCode::IsStyleCommand(b)) {
            out.text += codes[i];
            out.marked.push_back(on);
        }
    }
    return out;
}
} // namespace

std::vector<std::string> TermsOfCellText(const std::string &text, bool singleTerm) {
    if (!IsStyledText(text))
        return SplitTerms(text, singleTerm);
    const MarkedPlain plain = ReadMarks(text);
    // Only runs of ";" and blanks are separators: a protected run holding other text (an
    // editor that protected everything it wrote) means the marks divide nothing.
    bool marked = false, separatorsOnly = true;
    for (size_t i = 0; i < plain.text.size(); ++i)
        if (plain.marked[i]) {
            marked = true;
            separatorsOnly = separatorsOnly && (plain.text[i] == ';' || plain.text[i] == ' ');
        }
    // The marks divide the text only if there are some and they cover nothing but ";" and blanks;
    // otherwise the plain text is split at each ";" as unmarked text is.
    if (!marked || !separatorsOnly)
        return SplitTerms(plain.text, singleTerm);
    std::vector<std::string> out;
    std::string term;
    // Clears the collected text even when the term is dropped, so that the next term starts empty.
    const auto add = [&] {
        const std::string t = TermText(term);
        term.clear();
        if (!t.empty() && t != ";" && out.size() < static_cast<size_t>(kMaxTerms))
            out.push_back(t);
    };
    // Only the first character of a protected run ends a term. In "a; b; " with both separators
    // protected, add runs at 1 for "a", at 4 for "b" and once more for the empty tail, which is
    // dropped.
    for (size_t i = 0; i < plain.text.size(); ++i) {
        if (!plain.marked[i])
            term += plain.text[i];
        else if (i == 0 || !plain.marked[i - 1])
            add(); // a separator ends the term before it
    }
    add(); // an unterminated tail
    if (singleTerm && out.size() > 1)
        out.resize(1);
    return out;
}

std::vector<std::string> TermsOfEditedText(const std::string &text, bool singleTerm,
                                           const std::vector<std::string> &before) {
    // Unstyled text has no marks, so it becomes one single piece below and is divided by its typed
    // ";" alone.
    const MarkedPlain plain = ReadMarks(text);
    const size_t n = plain.text.size();
    // The pieces between separators.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < n;) {
        if (!plain.marked[i]) {
            pieces.back() += plain.text[i++];
            continue;
        }
        // The protected run is [i, end); sep stops behind the ";" and blanks it begins with.
        size_t end = i, sep = i;
        while (end < n && plain.marked[end])
            ++end;
        while (sep < end && (plain.text[sep] == ';' || plain.text[sep] == ' '))
            ++sep;
        const std::string lead = plain.text.substr(i, sep - i);
        // In a term list a lead of blanks alone is no separator and stays text; for a single term
        // the blank is the separator. A protected run "; xy" opens a new piece, which then
        // receives "xy".
        if (!lead.empty() && (singleTerm || lead.find(';') != std::string::npos)) {
            pieces.emplace_back();
            i = sep;
        }
        pieces.back() += plain.text.substr(i, end - i);
        i = end;
    }
    // The comparison is exact, and the callers pass trimmed and cut text, so a term in before
    // matches only if it is in that form too.
    const auto known = [&](const std::string &t) {
        return !t.empty() && std::find(before.begin(), before.end(), t) != before.end();
    };
    // A former term spans at most as many typed ";" as it holds itself.
    size_t widest = 0;
    // With "a;b;c" as a former term widest is 2, so up to three neighbouring parts are tried
    // together below.
    for (const std::string &t : before)
        widest = std::max(widest, static_cast<size_t>(std::count(t.begin(), t.end(), ';')));
    std::vector<std::string> out;
    const auto add = [&](const std::string &t) {
        if (!t.empty() && t != ";" && out.size() < static_cast<size_t>(kMaxTerms))
            out.push_back(t);
    };
    for (const std::string &piece : pieces) {
        // A piece that is a former term as a whole is taken undivided, whatever ";" it contains.
        if (singleTerm || known(TermText(piece))) {
            add(TermText(piece));
            continue;
        }
        // Typed ";" divide the piece; the longest run of parts that makes a former term
        // is kept together.
        std::vector<std::string> parts;
        for (size_t at = 0;;) {
            const size_t semi = piece.find(';', at);
            parts.push_back(piece.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
            if (semi == std::string::npos)
                break;
            at = semi + 1;
        }
        for (size_t first = 0; first < parts.size();) {
            // last starts one past the widest run because the loop lowers it before each try. With
            // parts x, a, b and the former term "a;b", "x;a" fails and x is added alone; then
            // "a;b" is found and added whole.
            size_t last = std::min(parts.size(), first + widest + 1);
            std::string joined;
            while (--last > first) {
                joined = parts[first];
                for (size_t k = first + 1; k <= last; ++k)
                    joined += ";" + parts[k];
                if (known(TermText(joined)))
                    break;
            }
            // Without a match last has come down to first, so one part is added and the search
            // goes on with the next.
            add(TermText(last > first ? joined : parts[first]));
            first = last + 1;
        }
    }
    if (singleTerm && out.size() > 1)
        out.resize(1);
    return out;
}

// Asks the generic type, not the type of a certain reference. If a definition is missing, the
// result has key kind 0, no name check and several terms.
KeyedField KeyedFieldOf(TDBMDataBase &db, int field) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    KeyedField k;
    k.keyKind = fd ? fd->GetKeyKind() : 0;
    k.authors = k.keyKind == TDBMDataBase::kKeyAllAuthors || k.keyKind == TDBMDataBase::kKeyPrimaryAuthors ||
                k.keyKind == TDBMDataBase::kKeySecondaryAuthors ||
                k.keyKind == TDBMDataBase::kKeySeriesAuthors || (fd && fd->GetIsAuthorField());
    k.single = fd && fd->GetValueKind() == 8;
    return k;
}

// The name check comes before the lookup, so a name that fails it is Invalid even if the key holds
// it.
TermState ClassifyTerm(TDBMDataBase &db, const KeyedField &keyed, const std::string &term) {
    uint16_t status = 0;
    if (keyed.authors && (!TVuzAut::CheckAuthorName(term, status) || status != 0))
        return TermState::Invalid;
    if (keyed.keyKind > 0) {
        TDBMString lookup(term);
        // Only whether the lookup succeeds matters here; the record number it fills in is not
        // used.
        TDBMRecNum number;
        if (db.FindKeyTermEqual(keyed.keyKind, lookup, number) == 0)
            return TermState::Existing;
    }
    return TermState::New; // also when the key cannot be looked up
}

std::vector<KeyedTerm> ClassifyTerms(TDBMDataBase &db, int field, const std::string &text) {
    const KeyedField keyed = KeyedFieldOf(db, field);
    std::vector<KeyedTerm> out;
    // The terms are already trimmed and cut at this point, and the result keeps their order.
    for (const std::string &term : SplitTerms(text, keyed.single))
        out.push_back({term, ClassifyTerm(db, keyed, term)});
    return out;
}

std::vector<TermRun> FindTermRuns(const std::string &text, const std::function<bool(size_t)> &isProtected,
                                  long separatorLength) {
    std::vector<TermRun> runs;
    const size_t n = text.size();
    size_t at = 0;
    while (at < n && runs.size() < static_cast<size_t>(kMaxTerms)) {
        TermRun run;
        run.start = static_cast<long>(at);
        while (at < n && !isProtected(at))
            ++at;
        run.length = static_cast<long>(at) - run.start;
        const size_t sepStart = at;
        // With a separatorLength of 2, the four protected characters in "a; ; b" become two
        // separators: the runs start at 0, 3 and 5, and the middle one has length 0.
        while (at < n && isProtected(at) &&
               (separatorLength <= 0 || static_cast<long>(at - sepStart) < separatorLength))
            ++at;
        run.separator = static_cast<long>(at - sepStart);
        // Stops the loop if neither part moved forward, as could happen when isProtected changes
        // its answer between the two loops.
        if (run.separator == 0 && run.length == 0)
            break;
        runs.push_back(run);
    }
    return runs;
}

// The runs adjoin without gaps, so the first one that ends behind the position is the one holding
// it, and the starts need no test.
int TermAt(const std::vector<TermRun> &runs, long position) {
    for (size_t i = 0; i < runs.size(); ++i)
        if (position < runs[i].start + runs[i].length + runs[i].separator)
            return static_cast<int>(i);
    return static_cast<int>(runs.size()) - 1; // behind the end: the last term
}

bool IsPastableTermText(const std::string &text) {
    return !text.empty() && text.size() <= static_cast<size_t>(kMaxTermLength);
}

// Existing is the one state formatted here; the others take the stored defaults, so both places
// show them alike.
TermFormat DefaultTermFormat(TermState state) {
    switch (state) {
    case TermState::Existing:
        return {kTermFormatMask, kEffectAutoColour, 0};
    case TermState::New:
        return DefaultStoredTermFormat(StoredTermState::New);
    case TermState::Invalid:
        return DefaultStoredTermFormat(StoredTermState::Invalid);
    case TermState::Active:
        return DefaultStoredTermFormat(StoredTermState::Active);
    }
    // Reached only with a value outside the enumeration, as each state returns above.
    return {};
}

TermFormat ParseTermFormat(const std::string &text, TermState state) {
    return ParseTermFormatText(text, DefaultTermFormat(state));
}
