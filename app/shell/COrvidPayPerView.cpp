// Citation-index record links: recognising service links, the link gateway's request
// (percent-encoded values, checked schemes) and launching it.
#include "COrvidPayPerView.h"
#include "CommandIds.h"

#include "ShellText.h"

#include <cctype>
#include <iterator>
#include <sstream>

#include "CFileAttachmentList.h"
#include "COptionsPropSheet.h"
#include "ui_menu.h"

namespace {

// Turns a "scheme:value" link, a bare record key or a reference's tagged text into a URL and
// launches it. The open methods share one path: a build step that reports through a code, then
// Launch, which the link and text variants reach only on kOk. Gateway requests take their base
// address from GetLinkOutHost, which reads the stored setting anew each time and writes the
// default when it is unusable. PubMed links skip the gateway.
const char kHostSection[] = "Internet Search\\LinkOut Params\\Hosts\\HalvornScientific";
const char kHostValue[] = "Host0";
const char kRecKey[] = "&RecKey=%s";
// Applied in AppendLinkKey to the whole URL so far, base address included; URLs put together with
// FillKey alone are not measured.
constexpr size_t kUrlLimit = 256;

bool LettersAndDigits(const std::string &s) {
    // An empty string is refused, so ":123" does not count as a link with an empty scheme.
    if (s.empty())
        return false;
    // isalnum is undefined for negative values, hence the cast: bytes above 127 may be negative as
    // char.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The gateway's address; its host is a setting.
std::string GatewayUrl() {
    // Read only when GetLinkOutHost writes its default. Once that value is stored, a changed
    // LinkGateHost does not alter these requests.
    const std::string host = optset::GetString("Internet Search", "LinkGateHost", "linkgate.halvorn.example");
    // "CVN" has to stay at the end: BuildRequestByLink strips it there, and
    // BuildRequestFromVuzText replaces it with the link's scheme.
    return "http://" + host +
           "/linkgate/open?Version=2&Source=Kestrelwood&App=Vellicor&LinkType=FullRecord&DestApp=CVN";
}

// The key format with its one "%s" replaced by the encoded value (the format is never
// handed to printf: a setting cannot smuggle other conversions in).
std::string FillKey(const std::string &format, const std::string &value) {
    // A format without "%s" comes back unchanged and the value is not used.
    std::string out = format;
    if (size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, PercentEncode(value));
    return out;
}

void AppendLinkKey(const std::string &value, std::string &url, const std::string &keyFormat, bool mayCut) {
    if (value.empty())
        return;
    std::string piece = FillKey(keyFormat, value);
    // A key that may not be cut is left out whole, so a shorter one after it can still fit.
    if (url.size() + piece.size() > kUrlLimit) {
        if (!mayCut)
            return;
        // With 236 characters used, 20 remain. "&KeyArticleTitle=a%20b" is first cut to
        // "&KeyArticleTitle=a%2" and then, because the escape is incomplete, to
        // "&KeyArticleTitle=a".
        piece.resize(url.size() < kUrlLimit ? kUrlLimit - url.size() : 0);
        // A cut never leaves half an escape behind.
        if (size_t pct = piece.rfind('%'); pct != std::string::npos && pct + 3 > piece.size())
            piece.resize(pct);
        // A cut that leaves no value is dropped: "&KeyArticleTitle=" takes 17 characters, so at
        // least 18 must be free. An empty piece fails the first test, which keeps back() from
        // being called on it.
        if (piece.find('=') == std::string::npos || piece.back() == '=')
            return;
    }
    url += piece;
}

// The order of the tags is their priority: the first one with a non-empty value wins, and blank
// tags are passed over.
std::string FirstTag(const std::string &text, std::initializer_list<const char *> tags) {
    for (const char *tag : tags)
        if (std::string v = COrvidPayPerView::GetVuzTagValue(tag, text); !v.empty())
            return v;
    return {};
}

void AppendVuzKeys(std::string &url, const std::string &text) {
    std::string author = FirstTag(text, {"A1  - ", "AU  - "});
    // "Smith, J.A." is searched as "Smith, JA".
    std::erase(author, '.');
    std::string year = FirstTag(text, {"Y1  - ", "PY  - "});
    // Only the part before the first slash is the year: "2004/05/12" becomes "2004".
    if (size_t slash = year.find('/'); slash != std::string::npos)
        year.resize(slash);
    // The order decides which keys get the limited room. The article title comes last because it
    // alone may be cut and can fill whatever is left.
    AppendLinkKey(FirstTag(text, {"JF  - ", "JO  - ", "JA  - "}), url, "&KeyJournalTitle=%s", false);
    AppendLinkKey(author, url, "&KeyAuthorName=%s", false);
    AppendLinkKey(FirstTag(text, {"VL  - "}), url, "&KeyVolume=%s", false);
    AppendLinkKey(FirstTag(text, {"SP  - "}), url, "&KeyFirstPage=%s", false);
    AppendLinkKey(year, url, "&KeyPubYear=%s", false);
    AppendLinkKey(FirstTag(text, {"IS  - "}), url, "&KeyIssue=%s", false);
    AppendLinkKey(FirstTag(text, {"T1  - ", "TI  - "}), url, "&KeyArticleTitle=%s", true);
}

int Launch(const std::string &url) {
    return OpenAttachmentLink(url) ? COrvidPayPerView::kOk : COrvidPayPerView::kLaunchFailed;
}

} // namespace

std::string PercentEncode(const std::string &text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps both hex indexes within 0 to 15: byte 0xE9 gives 14 and 9, hence
    // "%E9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool COrvidPayPerView::GetLinkState(bool &available, bool &enabled) const {
    available = enabled = true;
    return true;
}

void COrvidPayPerView::UpdateCitationIndexLinkMenu(CMenu &menu, bool available, bool enabled) const {
    // ModifyMenu changes an existing item only, so a command deleted here does not come back with
    // a later call on the same menu.
    if (!available) {
        menu.DeleteMenu(kCmdCitationIndexLink, MF_BYCOMMAND);
        return;
    }
    menu.ModifyMenu(kCmdCitationIndexLink, MF_BYCOMMAND | MF_STRING, kCmdCitationIndexLink,
                    GetLinkMenuText());
    menu.EnableMenuItem(kCmdCitationIndexLink, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool COrvidPayPerView::IsServiceLink(const std::string &text) {
    // A colon followed by a slash or backslash marks a web address or a file path, such as
    // "C:\refs".
    if (text.find(":\\") != std::string::npos || text.find(":/") != std::string::npos)
        return false;
    const size_t colon = text.find(':');
    size_t end = colon;
    if (end == std::string::npos)
        end = text.find('.');
    if (end == std::string::npos)
        return false;
    const std::string prefix = LowerAscii(text.substr(0, end + 1));
    for (const char *web : {"www.", "news:", "http:", "https:", "ftp:", "file:", "mailto:"})
        if (prefix == web)
            return false;
    // A scheme of letters and digits followed by a value: anything else is no link.
    return colon != std::string::npos && LettersAndDigits(text.substr(0, colon));
}

void COrvidPayPerView::GetLinkOutHost(std::string &baseUrl, std::string &keyFormat) {
    std::string value = optset::GetString(kHostSection, kHostValue, "");
    if (value.empty() || value.find(':') == std::string::npos) {
        baseUrl = GatewayUrl();
        keyFormat = kRecKey;
        // Stored as ":base;format". Parsing skips everything up to the first colon, so the leading
        // one is needed: without it the colon of "http:" would be taken and the address would lose
        // its scheme.
        value = ":" + baseUrl + ";" + keyFormat;
        optset::SetString(kHostSection, kHostValue, value);
    }
    const size_t colon = value.find(':');
    const size_t semi = value.find(';', colon + 1);
    // keyFormat keeps what the caller put in it, which is why callers preset it to kRecKey.
    if (semi == std::string::npos) {
        baseUrl = value;
        return;
    }
    baseUrl = value.substr(colon + 1, semi - colon - 1);
    keyFormat = value.substr(semi + 1);
}

std::string COrvidPayPerView::GetVuzTagValue(const std::string &tag, const std::string &text) {
    // The first occurrence counts, so of several author lines only the first is returned. A
    // missing tag and a blank value both give an empty string.
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return {};
    size_t start = at + tag.size();
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
        end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    return text.substr(start, end - start);
}

bool COrvidPayPerView::ExtractServiceLink(const std::string &taggedText, std::string &scheme,
                                          std::string &value) {
    const std::string url = GetVuzTagValue("UR  - ", taggedText);
    if (url.empty() || url.find(':') == std::string::npos)
        return false;
    // Found anywhere in the value, not just at its start, these rule out a service link.
    for (const char *web : {"www.", "ftp:", "mailto:", "news:", ":\\", ":/"})
        if (url.find(web) != std::string::npos)
            return false;
    const size_t colon = url.find(':');
    size_t start = 0;
    // Leading characters that are not letters are dropped: "<PM:123" gives scheme "PM:" and value
    // "123". If no letter precedes the colon, the scheme is empty and refused below.
    while (start < colon && !std::isalpha(static_cast<unsigned char>(url[start])))
        ++start;
    if (!LettersAndDigits(url.substr(start, colon - start)))
        return false;
    // The scheme keeps its colon, which BuildRequestFromVuzText relies on when it compares with
    // "PM:" and "Orvid:". The value may be empty.
    scheme = url.substr(start, colon + 1 - start);
    value = url.substr(colon + 1);
    return true;
}

std::string COrvidPayPerView::BuildRequestFromVuzText(const std::string &taggedText, int &code) const {
    std::string scheme, value;
    // Set ahead of the test so that the early return already carries the right code.
    code = kNoRecordKey;
    if (!ExtractServiceLink(taggedText, scheme, value))
        return {};
    code = kOk;
    if (scheme.find("PM:") != std::string::npos)
        return "https://pubmed.ncbi.nlm.nih.gov/" + PercentEncode(value) + "/";
    std::string base, keyFormat = kRecKey;
    GetLinkOutHost(base, keyFormat);
    // Scheme "ABC:" turns "DestApp=CVN" into "DestApp=ABC", while "Orvid:" leaves the base as it
    // is. Stepping past the inserted text ends the loop even when the scheme itself contains
    // "CVN".
    if (!scheme.empty() && scheme.find("Orvid:") == std::string::npos) {
        const std::string dest = scheme.substr(0, scheme.size() - 1); // letters and digits only
        for (size_t at = 0; (at = base.find("CVN", at)) != std::string::npos; at += dest.size())
            base.replace(at, 3, dest);
    }
    // A link without a record number becomes a search built from the reference's other tags.
    if (value.empty())
        AppendVuzKeys(base, taggedText);
    else
        AppendLinkKey(value, base, kRecKey, false);
    return base;
}

std::string COrvidPayPerView::BuildRequestByLink(const std::string &link, int &code) const {
    const size_t colon = link.find(':');
    code = kNoRecordKey;
    if (colon == std::string::npos || !LettersAndDigits(link.substr(0, colon)))
        return {};
    code = kOk;
    std::string base, keyFormat = kRecKey;
    GetLinkOutHost(base, keyFormat);
    // The scheme is appended directly to the base, so the default destination must go first:
    // "ABC:12" ends as "DestApp=ABC&RecKey=12".
    if (base.size() >= 3 && base.compare(base.size() - 3, 3, "CVN") == 0)
        base.resize(base.size() - 3);
    return base + link.substr(0, colon) + FillKey(kRecKey, link.substr(colon + 1));
}

int COrvidPayPerView::OpenRecordByKey(const std::string &key) const {
    std::string base, keyFormat = kRecKey;
    GetLinkOutHost(base, keyFormat);
    return Launch(base + FillKey(keyFormat, key));
}

int COrvidPayPerView::OpenRecordByLink(const std::string &link) const {
    int code = kOk;
    const std::string url = BuildRequestByLink(link, code);
    return code != kOk ? code : Launch(url);
}

int COrvidPayPerView::OpenRecordFromVuzText(const std::string &taggedText) const {
    int code = kOk;
    const std::string url = BuildRequestFromVuzText(taggedText, code);
    return code != kOk ? code : Launch(url);
}

int COrvidPayPerView::OpenRecordFromStream(std::istream &stream) const {
    // The extra parentheses around the first argument keep this line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return OpenRecordFromVuzText(text);
}

void COrvidPayPerView::GetErrorText(int code, std::string &text) {
    switch (code) {
    case kOk:
        text.clear();
        break;
    case kNoRecordKey:
        text = "Cannot link to the Orvid record without a UT number.";
        break;
    // Takes kLaunchFailed and any unknown code.
    default:
        text = "An error occurred launching the URL.";
        break;
    }
}
