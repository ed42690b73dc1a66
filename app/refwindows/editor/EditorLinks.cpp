// Link detection in field texts and the safe opening of a link with the desktop's opener.
#include "EditorLinks.h"

#include <algorithm>
#include <cctype>

namespace {
const std::vector<std::string> kLongList = {
    "http://", "https://", "ftp://", "ftp:",   "www.",    "file://", "file:\\\\", "mailto:", "news:",
    "pmid:",   "pmcid:",   "doi:",   "isbn:",  "issn:",   "arxiv:",  "hdl:",      "urn:",    "oclc:",
    "lccn:",   "bibcode:", "eric:",  "agris:", "embase:", "cinahl:", "psycinfo:"};
const std::vector<std::string> kShortList = {"http://", "https://", "ftp://", "www.", "file://", "file:\\\\"};

bool IsSeparator(char c) {
    return c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Changes byte for byte and keeps the length, so a position found in the lowered copy is also
// valid in the original text.
std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Cuts a rest of text after its file name: the last "." followed by a non-blank; the
// rest ends at the first blank after it.
std::string CutAfterFileName(std::string rest) {
    // Each pass either returns or shortens the text to before its last dot, so the loop ends. With
    // " Files\a.pdf see p. 3" the dot of "p." is dropped first, then the dot before "pdf"
    // qualifies and " Files\a.pdf" is returned.
    for (;;) {
        const size_t dot = rest.rfind('.');
        // Without a usable dot there is no file name to extend to; the empty result leaves the
        // caller's link at its old end.
        if (dot == std::string::npos)
            return std::string();
        if (dot + 1 >= rest.size() || rest[dot + 1] == ' ') {
            rest.resize(dot);
            continue;
        }
        const size_t blank = rest.find(' ', dot);
        return blank == std::string::npos ? rest : rest.substr(0, blank);
    }
}

} // namespace

bool IsUserField(int field) {
    return field >= 18 && field <= 22;
}
bool IsLinkField(int field) {
    return (field >= 33 && field <= 37 && field != 34) || IsUserField(field);
}

// Finds the earliest prefix at or after start and extends it to the next separator or the end of
// the text. Matching ignores case. A negative start, or one past the end, finds nothing.
LinkSpan FindLinkPrefix(const std::string &text, int start, const std::vector<std::string> &prefixes) {
    const std::string lower = Lower(text);
    while (start >= 0 && start < static_cast<int>(text.size())) {
        size_t best = std::string::npos, bestLen = 0;
        for (const std::string &p : prefixes) {
            const size_t at = lower.find(p, static_cast<size_t>(start));
            // The strict comparison lets the earlier list entry win a tie.
            if (at != std::string::npos && (best == std::string::npos || at < best)) {
                best = at;
                bestLen = p.size();
            }
        }
        if (best == std::string::npos)
            return {};
        size_t end = best + bestLen;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end == best + bestLen) {
            start = static_cast<int>(best + bestLen);
            continue;
        }
        return {true, static_cast<int>(best), static_cast<int>(end)};
    }
    return {};
}

LinkSpan FindUrlLink(const std::string &text, int start, bool userField) {
    return FindLinkPrefix(text, start, userField ? kShortList : kLongList);
}

// Searches for the colon and slash, then takes in the drive letter before them. For "see C:\a" the
// prefix is found at 5 and the span becomes 4 to 8.
LinkSpan FindDrivePathLink(const std::string &text, int start) {
    LinkSpan hit = FindLinkPrefix(text, start, {":\\", ":/"});
    if (!hit.found || hit.start == 0 || !std::isalpha(static_cast<unsigned char>(text[hit.start - 1])))
        return {};
    --hit.start;
    return hit;
}

LinkSpan FindUncPathLink(const std::string &text, int start) {
    return FindLinkPrefix(text, start, {"\\\\"});
}

// The path that starts first wins, whichever kind it is.
LinkSpan FindPathLink(const std::string &text, int start) {
    const LinkSpan drive = FindDrivePathLink(text, start);
    const LinkSpan unc = FindUncPathLink(text, start);
    if (drive.found && unc.found)
        return unc.start < drive.start ? unc : drive;
    return drive.found ? drive : unc;
}

// Takes the nearer of a URL and a path, then lets a path or "file" link run on over blanks, since
// file names may contain them. The end returned can therefore lie beyond the separator at which
// FindLinkPrefix stopped.
LinkSpan FindNextLink(const std::string &text, int start, bool userField) {
    const LinkSpan a = FindUrlLink(text, start, userField);
    const LinkSpan b = FindPathLink(text, start);
    if (!a.found && !b.found)
        return {};
    LinkSpan r;
    bool isPath = false;
    if (a.found && b.found) {
        isPath = b.end <= a.start;
        r = isPath ? b : a;
    } else {
        isPath = b.found;
        r = isPath ? b : a;
    }
    if (isPath || text.compare(static_cast<size_t>(r.start), 4, "file") == 0) {
        // Only a blank can be crossed; a link stopped by any other separator is complete.
        if (r.end < static_cast<int>(text.size()) && text[static_cast<size_t>(r.end)] == ' ') {
            // The rest keeps its leading blank, so its final length can simply be added to the
            // end. For "C:\My Files\a.pdf; x" the link first ends at 5, the rest becomes "
            // Files\a.pdf" with 12 characters, and the end moves to 17.
            std::string rest = text.substr(static_cast<size_t>(r.end));
            const size_t cut = rest.find_first_of(";,\t\n\r\f");
            if (cut != std::string::npos)
                rest.resize(cut);
            // A URL further on is a link of its own and must not be swallowed by the path before
            // it.
            const LinkSpan inner = FindUrlLink(rest, 0, userField);
            if (inner.found)
                rest.resize(static_cast<size_t>(inner.start));
            if (userField)
                rest = CutAfterFileName(rest);
            // Blanks before a separator or a following URL don't belong to the name.
            while (!rest.empty() && rest.back() == ' ')
                rest.pop_back();
            r.end += static_cast<int>(rest.size());
        } else if (userField) {
            // Nothing follows the link itself.
        }
    }
    return r;
}

std::vector<LinkSpan> FindAllLinks(const std::string &text, bool userField) {
    std::vector<LinkSpan> out;
    for (int at = 0;;) {
        const LinkSpan l = FindNextLink(text, at, userField);
        if (!l.found)
            break;
        out.push_back(l);
        // Continues behind the link just found; at + 1 guarantees progress, so the loop ends.
        at = std::max(l.end, at + 1);
    }
    return out;
}

// The end is exclusive: a position just behind the last character is not on the link. Without a
// hit, out is left untouched.
bool GetLinkAtPosition(const std::string &text, bool userField, int position, std::string *out) {
    for (const LinkSpan &l : FindAllLinks(text, userField)) {
        // Links come in text order, so once one starts beyond the position no later one can cover
        // it.
        if (l.start > position)
            return false;
        if (position >= l.start && position < l.end) {
            if (out)
                *out = text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
            return true;
        }
    }
    return false;
}

// Works as a list of permitted forms: whatever matches none of them gives an empty string. Schemes
// are compared in lower case, but the target keeps the case of the link, because paths may depend
// on it.
std::string ResolveOpenTarget(const std::string &link, bool *isLocalFile) {
    // Cleared first, so that each return below, except the one for a local path, leaves it false.
    if (isLocalFile)
        *isLocalFile = false;
    std::string text = link;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    const std::string lower = Lower(text);
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0)
            return text;
    if (lower.rfind("www.", 0) == 0)
        return "http://" + text;
    if (lower.rfind("doi:", 0) == 0)
        return "https://doi.org/" + text.substr(4);
    // A bare "10." could also begin a plain number, so a slash is required too.
    if (lower.rfind("10.", 0) == 0 && text.find('/') != std::string::npos)
        return "https://doi.org/" + text;
    std::string path;
    if (lower.rfind("file://", 0) == 0)
        path = text.substr(7);
    else if (lower.rfind("file:\\\\", 0) == 0)
        path = text.substr(7);
    else if (!text.empty() && text[0] == '/')
        path = text;
    else
        return std::string(); // any other scheme, drive letters and UNC paths: refused
    if (path.empty() || path[0] != '/')
        return std::string();
    if (isLocalFile)
        *isLocalFile = true;
    return path;
}

// A refused link ends here and never reaches OpenLinkAsked, so the person isn't asked about it.
LinkOpenResult OpenLink(const std::string &link) {
    const std::string target = ResolveOpenTarget(link, nullptr);
    if (target.empty())
        return LinkOpenResult::Refused;
    return OpenLinkAsked(target);
}
