// OpenURL and PubMed record links.
#include "RecordLinks.h"

#include "OnlineText.h"
#include "RetSettings.h"
#include "ShellRegistrations.h"

#include <cctype>
#include <map>
#include <strings.h>

namespace online {

namespace {

// Placeholder -> tag of the tagged record text, walked in ascending placeholder order.
const std::map<std::string, std::string> &PlaceholderTags() {
    // The map is built on the first call and sorted by key, so BuildOpenUrl walks ATITLE, AUFIRST,
    // AULAST, DATE and so on, whatever order the entries stand in here. Two tags serve two
    // placeholders each: A1 is split between AUFIRST and AULAST by TrimOpenURLValue, while SN goes
    // unchanged to both ISSN and ISBN.
    static const std::map<std::string, std::string> map = {
        {"AUFIRST", "A1"}, {"AULAST", "A1"}, {"ATITLE", "T1"}, {"TITLE", "JF"},
        {"DATE", "Y1"},    {"ISSN", "SN"},   {"ISBN", "SN"},   {"VOLUME", "VL"},
        {"ISSUE", "IS"},   {"SPAGE", "SP"},  {"EPAGE", "EP"},
    };
    return map;
}

// The position of "=" + placeholder as the whole value of a parameter.
size_t FindPlaceholder(const std::string &url, const std::string &placeholder) {
    // The "=" in the key keeps TITLE from matching inside "atitle=ATITLE", and the check of the
    // following character rejects longer words: in "a=ISSN2&b=ISSN" the first hit is followed by
    // "2", so the second one is returned. The result is the index of the "=", not of the
    // placeholder.
    const std::string key = "=" + placeholder;
    for (size_t at = url.find(key); at != std::string::npos; at = url.find(key, at + 1)) {
        const size_t after = at + key.size();
        if (after == url.size() || url[after] == '&')
            return at;
    }
    return std::string::npos;
}

} // namespace

std::string GetTagValue(const std::string &text, const std::string &marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return {};
    size_t begin = at + marker.size();
    // The search starts right behind the marker, so a tag with nothing after it yields an empty
    // value instead of running on into the next line. The last line may lack a line break.
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos)
        end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    return text.substr(begin, end - begin);
}

// With the value "Smith, John", AULAST gets "Smith" and AUFIRST gets " John", whose blank
// BuildOpenUrl strips afterwards. A date such as "1999/05/01" becomes "1999". A value without the
// separator, or with another tag, comes back whole.
std::string TrimOpenURLValue(const std::string &tag, const std::string &placeholder, std::string value) {
    if (tag == "Y1") {
        const size_t slash = value.find('/');
        if (slash != std::string::npos)
            value.erase(slash);
    } else if (tag == "A1") {
        const size_t comma = value.find(',');
        if (comma != std::string::npos) {
            if (placeholder == "AUFIRST")
                value.erase(0, comma + 1);
            else if (placeholder == "AULAST")
                value.erase(comma);
        }
    }
    return value;
}

std::string EncodeQueryValue(const std::string &value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters twice: isalnum accepts no negative values, and the shift below
    // must give an index from 0 to 15. For example "&" is 0x26, so the two halves 2 and 6 give
    // "%26".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool IsWebLink(const std::string &url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// `url` is the template being used up and `result` the address being built. Values go only into
// `result`, while placeholders are looked up only in `url`, so inserted text is never searched.
// With "B?sid=S&issn=ISSN&date=DATE", `result` starts as "B?sid=S" and ends as
// "B?sid=S&date=1999&issn=0028-0836", because DATE sorts before ISSN.
OpenUrlLink BuildOpenUrl(const std::string &record, const std::string &base, const std::string &params) {
    OpenUrlLink link;
    std::string url = base;
    if (params.find('?') == std::string::npos)
        url += '?';
    url += params;
    const size_t firstAmp = url.find('&');
    // Without an "&" no parameter can be cut out, so the template is returned with its
    // placeholders unfilled.
    if (firstAmp == std::string::npos) {
        link.url = url;
        link.incomplete = true;
        return link;
    }
    std::string result = url.substr(0, firstAmp);
    for (const auto &[placeholder, tag] : PlaceholderTags()) {
        const size_t at = FindPlaceholder(url, placeholder);
        if (at == std::string::npos)
            continue;
        // `at` is the "=" of the parameter, so the nearest "&" before it starts that same
        // parameter. From there to the next "&", or to the end, is the piece removed below.
        const size_t start = url.rfind('&', at);
        if (start == std::string::npos) {
            // The parameter is part of the address before the first "&": as it stands.
            link.url = result;
            link.incomplete = true;
            return link;
        }
        size_t end = url.find('&', at);
        if (end == std::string::npos)
            end = url.size();
        std::string value = GetTagValue(record, tag + "  - ");
        // A tag that is missing or empty drops its parameter altogether. A value that only becomes
        // empty by trimming, such as the first names of "Smith,", still writes the parameter with
        // nothing after its "=".
        if (!value.empty()) {
            value = TrimOpenURLValue(tag, placeholder, value);
            // "Smith, John" gives " John" after the comma: no blank belongs in the link.
            const size_t first = value.find_first_not_of(' ');
            value = first == std::string::npos ? std::string()
                                               : value.substr(first, value.find_last_not_of(' ') + 1 - first);
            // The parameter's own placeholder, once, by the encoded value.
            std::string parameter = url.substr(start, at + 1 - start);
            result += parameter + EncodeQueryValue(value);
        }
        url.erase(start, end - start);
    }
    link.url = result;
    return link;
}

std::string CleanRecordText(const std::string &text) {
    std::string out;
    // Line breaks count as white space and must survive, since GetTagValue ends each value at
    // them.
    for (unsigned char c : text)
        if (std::isprint(c) || std::isspace(c))
            out += char(c);
    return out;
}

int OpenRecordLink(const std::string &record, bool *incomplete) {
    const std::string base = retset::GetString(kSecOpenURL, kValOpenURL);
    const std::string params = retset::GetString(kSecOpenURL, kValOpenURLParams, kDefaultOpenURLParams);
    const OpenUrlLink link = BuildOpenUrl(CleanRecordText(record), base, params);
    // Set before the address is checked, so the caller learns of an incomplete template even when
    // the launch fails.
    if (incomplete)
        *incomplete = link.incomplete;
    // An empty base address ends here too, because the link then starts with the parameters and
    // has no scheme.
    if (!IsWebLink(link.url))
        return kOpenURLLaunchError;
    return OpenFileWithShell(link.url) ? 0 : kOpenURLLaunchError;
}

std::string BuildPubMedLinkUrl(const std::string &id) {
    std::string pattern;
    // Hosts are numbered without gaps: the first empty entry ends the search. The first entry
    // named PubMed that has a colon wins, even if its template is empty, in which case the
    // built-in one is used.
    for (int i = 0;; ++i) {
        const std::string value = retset::GetString(kSecPubMedLinkHosts, "Host" + std::to_string(i));
        if (value.empty())
            break;
        const size_t colon = value.find(':');
        const std::string name = value.substr(0, colon);
        if (strcasecmp(name.c_str(), "PubMed") != 0 || colon == std::string::npos)
            continue;
        const size_t semi = value.find(';', colon + 1);
        // Only the first colon separates name and template, so the colon of a scheme stays in the
        // template. The template ends at the next ";": "PubMed:T;x" gives "T".
        pattern = value.substr(colon + 1, semi == std::string::npos ? std::string::npos : semi - colon - 1);
        break;
    }
    std::string url;
    // The configured template is given up when it is empty, cannot be filled or does not produce a
    // web address; the second call then fills `url` from the built-in one.
    if (pattern.empty() || !FillPlaceholders(pattern, {EncodeQueryValue(id)}, url) || !IsWebLink(url))
        FillPlaceholders(kDefaultPubMedTemplate, {EncodeQueryValue(id)}, url);
    return url;
}

} // namespace online
