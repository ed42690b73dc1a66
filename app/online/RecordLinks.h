// Links from a reference to the web: the OpenURL record link, which fills the
// parameters of a link resolver's address with values of the reference's tagged text,
// and the address of a record's PubMed page.
//
// Every value is percent-encoded and replaces only the placeholder of its own
// parameter, so a title holding "DATE" or "&" cannot change another parameter; only
// http and https addresses are ever opened.
#pragma once

#include <string>

namespace online {

// Settings of the OpenURL link (section "General\OpenURL").
inline constexpr const char *kSecOpenURL = "General\\OpenURL";
inline constexpr const char *kValOpenURL = "OpenURL";
inline constexpr const char *kValOpenURLParams = "OpenURLParams";
inline constexpr const char *kValOpenURLEnabled = "OpenURLEnabled";
inline constexpr const char *kDefaultOpenURLParams =
    "?sid=Orvid:Cvn&aufirst=AUFIRST&aulast=AULAST&issn=ISSN&isbn=ISBN&atitle=ATITLE&title=TITLE&volume="
    "VOLUME&issue=ISSUE&date=DATE&spage=SPAGE&epage=EPAGE";
// The PubMed link hosts the web library writes ("Host0", "Host1", ...).
inline constexpr const char *kSecPubMedLinkHosts = "Internet Search\\LinkOut Params\\Hosts\\PubMed";
inline constexpr const char *kDefaultPubMedTemplate =
    "https://www.ncbi.nlm.nih.gov/entrez/query.fcgi?cmd=Retrieve&db=pubmed&dopt=Citation&list_uids=%s";

// Message codes of the link commands.
inline constexpr int kOpenURLLaunchError = 32145;
inline constexpr const char *kOpenURLLaunchErrorText = "An error occurred launching the OpenURL URL.";
inline constexpr const char *kOpenURLArgumentsWarning =
    "Please note that the current preferences set under 'OpenURL Settings...'    \n"
    "is missing recognizable arguments:  %s    ";

// The text after the first `marker` up to the line end, without leading blanks; empty
// when the marker does not occur.
std::string GetTagValue(const std::string &text, const std::string &marker);

// Shortens a value for its parameter: a date keeps its year (before the first "/"), an
// author gives its last name (before the first ",") or its first names (after it).
std::string TrimOpenURLValue(const std::string &tag, const std::string &placeholder, std::string value);

// Percent-encodes every byte outside the unreserved set of a URI.
std::string EncodeQueryValue(const std::string &value);

// True for an http or https address (scheme compared without case).
bool IsWebLink(const std::string &url);

struct OpenUrlLink {
    std::string url;
    // The template has no "&" or a known parameter no "&" precedes: the address is
    // used as it stands and the user is warned.
    bool incomplete = false;
};

// The OpenURL address of a reference's tagged text ("A1  - Smith, John" lines): the
// base, "?" when the template has none, the template up to its first "&", then each
// mapped parameter whose tag has a value, in ascending order of the placeholders.
OpenUrlLink BuildOpenUrl(const std::string &record, const std::string &base, const std::string &params);

// Removes every byte that is neither printable nor white space.
std::string CleanRecordText(const std::string &text);

// Builds the address from the settings and opens it with the user's browser; 0 on
// success, kOpenURLLaunchError when the address is not a web link or cannot be opened.
// `incomplete` (optional) tells the caller to show kOpenURLArgumentsWarning.
int OpenRecordLink(const std::string &record, bool *incomplete = nullptr);

// The address of the PubMed page of record `id`: the template of the "PubMed" link host
// in the settings, else the built-in one; the id is encoded.
std::string BuildPubMedLinkUrl(const std::string &id);

} // namespace online
