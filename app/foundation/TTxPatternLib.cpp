// TTxPatternLib: named patterns with process-wide ids, and the reader of
// library texts. A library text holds definitions "{Name} = pattern", each
// continued on following lines that begin with a blank or tab; definitions are
// compiled from the bottom of the text upwards, so a pattern may use only the
// names defined below it.
#include "TTxPatternLib.h"

#include <atomic>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::atomic<int> gNextPatternID{1};

constexpr size_t kMaxPatternText = 2047;

struct Line {
    int start;
    int length;
};

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of a "{Name}" header at the start of the line, 0 when there is none.
int HeaderLength(const char *s, int length) {
    if (length < 3 || s[0] != '{' || !IsNameStart(s[1]))
        return 0;
    int k = 2;
    while (k < length && IsNameChar(s[k]))
        ++k;
    return k < length && s[k] == '}' ? k + 1 : 0;
}

// Adds one line's part of a definition: blanks and tabs outside quotes are
// dropped, quoted text is kept whole, "#" outside quotes starts a comment.
int AddPatternLine(const char *s, int length, std::string &out) {
    for (int k = 0; k < length; ++k) {
        char c = s[k];
        if (c == ' ' || c == '\t')
            continue;
        if (c == '#')
            break;
        if (c == '"') {
            int close = k + 1;
            while (close < length && s[close] != '"')
                ++close;
            if (close >= length)
                return kPatSyntax;
            size_t quoted = static_cast<size_t>(close - k + 1);
            if (out.size() + quoted > kMaxPatternText)
                return kPatLibTooLong;
            out.append(s + k, quoted);
            k = close;
            continue;
        }
        if (out.size() < kMaxPatternText)
            out.push_back(c);
    }
    return 0;
}

} // namespace

int TTxPatternLib::AddPattern(const char *name, std::unique_ptr<TTxPattern> pattern) {
    if (!name || !pattern)
        return 0;
    if (fIDs.count(name))
        return kPatLibDuplicateName;
    int id = gNextPatternID.fetch_add(1);
    fIDs.emplace(name, id);
    fPatterns.emplace(id, std::move(pattern));
    return 0;
}

int TTxPatternLib::GetPatternID(const char *name) const {
    if (!name)
        return 0;
    auto it = fIDs.find(name);
    return it == fIDs.end() ? 0 : it->second;
}

TTxPattern *TTxPatternLib::GetPattern(const char *name) const {
    return GetPatternByID(GetPatternID(name));
}

TTxPattern *TTxPatternLib::GetPatternByID(int id) const {
    auto it = fPatterns.find(id);
    return it == fPatterns.end() ? nullptr : it->second.get();
}

void LoadPatternLibrary(TTxPatternLib *lib, const char *base, int first, int last, int *error, int *line) {
    if (line)
        *line = 0;
    if (error)
        *error = 0;
    if (!lib || !base || first < 0 || last < first)
        return;

    // Lines end at CR, LF, CR LF or LF CR.
    std::vector<Line> lines;
    int start = first;
    for (int k = first; k <= last + 1; ++k) {
        if (k == last + 1 || base[k] == '\r' || base[k] == '\n') {
            lines.push_back({start, k - start});
            if (k <= last && k + 1 <= last && (base[k + 1] == '\r' || base[k + 1] == '\n') &&
                base[k + 1] != base[k])
                ++k;
            start = k + 1;
        }
    }

    // Definitions, top to bottom: a header line and its continuation lines.
    struct Definition {
        size_t header;
        size_t count;
    };
    std::vector<Definition> defs;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (!HeaderLength(base + lines[n].start, lines[n].length))
            continue;
        size_t m = n + 1;
        while (m < lines.size() && lines[m].length > 0 &&
               (base[lines[m].start] == ' ' || base[lines[m].start] == '\t'))
            ++m;
        defs.push_back({n, m - n});
        n = m - 1;
    }

    // Compiled from the last definition towards the first.
    for (auto d = defs.rbegin(); d != defs.rend(); ++d) {
        const Line &head = lines[d->header];
        const char *s = base + head.start;
        int h = HeaderLength(s, head.length);
        std::string name(s + 1, static_cast<size_t>(h - 2));
        int k = h;
        while (k < head.length && (s[k] == ' ' || s[k] == '\t'))
            ++k;
        int err = 0;
        if (k >= head.length || s[k] != '=')
            err = kPatSyntax;
        std::string text;
        if (!err)
            err = AddPatternLine(s + k + 1, head.length - k - 1, text);
        for (size_t c = 1; !err && c < d->count; ++c) {
            const Line &more = lines[d->header + c];
            err = AddPatternLine(base + more.start, more.length, text);
        }
        if (!err) {
            auto pattern = std::make_unique<TTxPattern>();
            if (pattern->Compile(text.c_str(), lib) != 0)
                err = kPatLibCompileFailed;
            else
                err = lib->AddPattern(name.c_str(), std::move(pattern));
        }
        if (err) {
            if (error)
                *error = err;
            return;
        }
    }
}
