// The search-line parser and the parameter tree.
#include "TRTEParameters.h"

#include <cctype>

#include "TRTEFieldGroups.h"
#include "database/model/TDBMString.h"

namespace {
// Parses the text of a search line into terms joined by connectors and keeps the parsed lines in a
// map by line number. AddParameter drives it: it parses the text, wraps the result in a single or
// a list node, stores that under its line and clears the progress flags from there on. A parser
// holds one text at a time, and each Parse discards the elements, cursor and error of the one
// before.
bool IsBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool StartsNoCase(const std::string &s, size_t at, const char *word) {
    for (size_t k = 0; word[k]; ++k)
        if (at + k >= s.size() || std::toupper(static_cast<unsigned char>(s[at + k])) != word[k])
            return false;
    return true;
}
} // namespace

// ---- CRTEParseParameter ----

void CRTEParseParameter::SetError(int code, size_t start, size_t end) {
    // The positions count characters in the plain text, which differs from the caller's text when
    // that was RTF.
    fError = code;
    fErrorStart = int(start);
    fErrorEnd = int(end);
}

bool CRTEParseParameter::Append(int connector, TRTETerm term) {
    if (fElements.size() >= size_t(rte::kMaxElements)) {
        SetError(rte::kTooManyElements, fPlain.size(), fPlain.size());
        return false;
    }
    fElements.push_back({connector, std::move(term)});
    return true;
}

// A plain term: the whole text from its start. `first` is the first non-blank character.
size_t CRTEParseParameter::ParsePlain(size_t first) {
    const std::string &s = fPlain;
    const size_t n = s.size();
    TRTETerm t;
    size_t start = 0, i = first;
    // An escaped first character drops the blanks before it, while the other branch keeps them as
    // part of the term.
    if (first < n && s[first] == '\\' && first + 1 < n &&
        (s[first + 1] == '*' || s[first + 1] == '\\' || s[first + 1] == '{' || s[first + 1] == '}')) {
        // An escaped first character starts the term.
        start = first;
        t.text += s[first + 1];
        i = first + 2;
    } else {
        t.text.assign(s, 0, first);
        if (first < n && s[first] == '*') {
            // With wildcards on, "*ab" starts with a wildcard and a "*" that ends the text is one
            // even after blanks, but "  *ab" keeps a literal star. With wildcards off the star is
            // always literal.
            if (first + 1 == n && fWildcards)
                t.AppendWild();
            else if (first > 0 || !fWildcards)
                t.text += '*'; // after leading blanks a "*" stays literal
            else
                t.AppendWild();
            i = first + 1;
        }
    }
    while (i < n) {
        const char c = s[i];
        // A backslash takes the next character literally. As the last character it has nothing to
        // escape and stays in the text.
        if (c == '\\' && i + 1 < n) {
            t.text += s[i + 1];
            i += 2;
        } else if (c == '{' || c == '}') {
            // Braces are allowed in a plain term only when escaped. No element is appended on this
            // path.
            SetError(rte::kSyntaxError, start, i);
            return n;
        } else if (c == '*' && fWildcards) {
            t.AppendWild();
            ++i;
        } else {
            t.text += c;
            ++i;
        }
    }
    Append(rte::kOr, std::move(t));
    return n;
}

bool CRTEParseParameter::Parse(const std::string &text, bool wildcards) {
    fElements.clear();
    fIndex = -1;
    fError = 0;
    fErrorStart = fErrorEnd = -1;
    fWildcards = wildcards;
    TDBMString source(text);
    if (source.IsRTF()) {
        TDBMString plain;
        source.GetPlainText(plain, 0, 0);
        fPlain = plain;
    } else {
        fPlain = text;
    }
    const std::string &s = fPlain;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && IsBlank(s[i]))
        ++i;
    // Text without an opening brace is one plain term; empty text also succeeds and gives one
    // empty element.
    if (i >= n || s[i] != '{') {
        if (i < n && s[i] == '}')
            SetError(rte::kSyntaxError, i, n);
        else
            ParsePlain(i);
        return fError == 0;
    }
    int connector = rte::kOr;
    // Each round starts with `i` on a "{". The connector belongs to the term after it, so "{cat}
    // AND {dog}" gives OR cat, AND dog.
    while (fError == 0) {
        // At "{": read the braced term.
        const size_t termStart = ++i;
        TRTETerm t;
        // Only an unescaped "}" ends the term; a "{" inside it is ordinary text.
        while (i < n && s[i] != '}') {
            if (s[i] == '\\' && i + 1 < n) {
                t.text += s[i + 1];
                i += 2;
            } else if (s[i] == '*' && fWildcards) {
                t.AppendWild();
                ++i;
            } else {
                t.text += s[i++];
            }
        }
        if (i >= n) {
            SetError(rte::kSyntaxError, termStart, n);
            break;
        }
        if (!Append(connector, std::move(t)))
            break;
        ++i;
        while (i < n && IsBlank(s[i]))
            ++i;
        if (i >= n)
            break;
        // Only the leading letters are compared, in either case, so "{a}and{b}" works without
        // blanks.
        if (StartsNoCase(s, i, "AND")) {
            connector = rte::kAnd;
            i += 3;
        } else if (StartsNoCase(s, i, "NOT")) {
            connector = rte::kNot;
            i += 3;
        } else if (StartsNoCase(s, i, "OR")) {
            connector = rte::kOr;
            i += 2;
        } else {
            SetError(rte::kSyntaxError, termStart, n);
            break;
        }
        // Whatever stands between the connector word and the next "{" is skipped.
        while (i < n && s[i] != '{')
            ++i;
        if (i >= n)
            SetError(rte::kSyntaxError, termStart, n);
    }
    return fError == 0;
}

int CRTEParseParameter::GetFirstElement(TRTETerm &term) {
    if (fElements.empty())
        return rte::kNoFirstElement;
    fIndex = 0;
    term = fElements[0].term;
    return 0;
}

int CRTEParseParameter::GetNextElement(int &connector, TRTETerm &term) {
    // Parse leaves the cursor at -1, so calling this without GetFirstElement returns the first
    // element. At the end the cursor stays put, and ReplaceCurrentElement still addresses the last
    // element.
    if (fIndex + 1 >= int(fElements.size()))
        return rte::kNoNextElement;
    ++fIndex;
    connector = fElements[size_t(fIndex)].connector;
    term = fElements[size_t(fIndex)].term;
    return 0;
}

void CRTEParseParameter::ReplaceCurrentElement(int connector, const TRTETerm &term) {
    if (fIndex >= 0 && fIndex < int(fElements.size()))
        fElements[size_t(fIndex)] = {connector, term};
}

int CRTEParseParameter::AppendElement(int connector, const TRTETerm &term) {
    fElements.push_back({connector, term});
    return int(fElements.size()) - 1;
}

// Writes the elements back in the form Parse reads: one term without braces, several as "{cat} AND
// {dog}". The first element's connector is not written.
void CRTEParseParameter::GetLineText(std::string &out) const {
    out.clear();
    if (fElements.size() == 1) {
        out = fElements[0].term.Display();
        return;
    }
    for (size_t k = 0; k < fElements.size(); ++k) {
        if (k > 0) {
            const int c = fElements[k].connector;
            out += c == rte::kAnd ? " AND " : c == rte::kNot ? " NOT " : " OR ";
        }
        out += "{" + fElements[k].term.Display() + "}";
    }
}

// ---- nodes ----

void TRTEParameterNode::Reset() {
    type = 0;
    operationCreated = 0;
    evaluated = 0;
}

void TRTEPParamType::Reset() {
    // The base version sets the type to 0, so it must run before the type is set.
    TRTEParameterNode::Reset();
    type = kSingle;
    enabled = 1;
}

void TRTEPSubParamType::Reset() {
    TRTEParameterNode::Reset();
    type = kList;
}

// ---- TRTERetrievalParamType ----

int TRTERetrievalParamType::AddParameter(int operand, int connector, int kind, int code,
                                         const std::string &text, int line) {
    if (kind == rte::kKindGroup && code == 13)
        return rte::kIncompleteParameter;
    // Each line owns one bit of a record's 16-bit step set; bit 0 is scratch.
    if (line < 1 || line > rte::kMaxLines || operand < 0 || operand >= line)
        return rte::kNoSuchLine;
    // Wildcards apply to indexed lines only; elsewhere a "*" is searched as a character.
    fParser.Parse(text, IsIndexed(kind, code));
    std::unique_ptr<TRTEParameterNode> node;
    if (fParser.HasSubParameters()) {
        auto list = std::make_unique<TRTEPSubParamType>();
        list->elements = fParser.Elements();
        list->elements[0].connector = rte::kOr;
        node = std::move(list);
    } else {
        auto single = std::make_unique<TRTEPParamType>();
        if (!fParser.Elements().empty())
            single->term = fParser.Elements()[0].term;
        node = std::move(single);
    }
    node->operand = uint8_t(operand);
    // The first line has no connector: whatever a caller gives it, it starts the result.
    node->connector = line == 1 ? rte::kOr : connector;
    node->kind = kind;
    node->code = uint8_t(code);
    node->line = uint8_t(line);
    // The node must be stored before the reset, which stops at the first missing line. For a new
    // line in a gap, the reverse order would leave the lines after it with their old flags.
    SetLine(std::move(node));
    ResetFlagsFrom(line);
    return 0;
}

void TRTERetrievalParamType::SetLine(std::unique_ptr<TRTEParameterNode> node) {
    if (!node)
        return;
    // The number is read before the move, which leaves `node` null. A node already stored under
    // that line is destroyed.
    const int line = node->line;
    fLines[line] = std::move(node);
}

// Other lines keep their numbers, so removing one from the middle leaves a gap.
void TRTERetrievalParamType::RemoveLine(int line) {
    fLines.erase(line);
}

void TRTERetrievalParamType::ClearAll() {
    fLines.clear();
}

// The map keeps ownership; the pointer is valid only until that line is replaced or removed.
TRTEParameterNode *TRTERetrievalParamType::Find(int line) const {
    auto it = fLines.find(line);
    return it == fLines.end() ? nullptr : it->second.get();
}

int TRTERetrievalParamType::Lookup(int line, TRTEParameterNode *&node) const {
    node = Find(line);
    return node ? 0 : rte::kNoSuchLine;
}

void TRTERetrievalParamType::MarkEvaluated(int line) {
    if (line == 0)
        return;
    if (TRTEParameterNode *node = Find(line)) {
        node->evaluated = 1;
        if (line == 1)
            node->operationCreated = 1;
    }
}

void TRTERetrievalParamType::ResetFlagsFrom(int line) {
    for (int l = line; l <= rte::kMaxLines + 1; ++l) {
        TRTEParameterNode *node = Find(l);
        if (!node)
            break;
        node->evaluated = 0;
        node->operationCreated = 0;
    }
}
