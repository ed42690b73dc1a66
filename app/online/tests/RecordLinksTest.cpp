// The OpenURL record link and the PubMed page address.
#include "RecordLinks.h"

#include <gtest/gtest.h>

using online::BuildOpenUrl;

namespace {

const char *kBase = "https://resolver.example.org/sfx";

// The title holds the words DATE, TITLE and AULAST on purpose: a builder that replaced
// placeholders one after another in the finished text would fill them in again inside the title.
const std::string kRecord = "TY  - JOUR\r\n"
                            "A1  - Smith, John\r\n"
                            "T1  - Effects of DATE & TITLE on =AULAST\r\n"
                            "JF  - Journal of Tests\r\n"
                            "Y1  - 1999/05/01/\r\n"
                            "SN  - 1234-5678\r\n"
                            "ER  - \r\n";

} // namespace

// The one SN value serves both isbn and issn, the name is split at its comma, and 1999/05/01/ is
// cut at the first slash to give 1999.
TEST(OpenUrl, DefaultTemplateFillsMappedParametersEncodedOnce) {
    const auto link = BuildOpenUrl(kRecord, kBase, online::kDefaultOpenURLParams);
    EXPECT_FALSE(link.incomplete);
    // Parameters in ascending placeholder order; volume, issue and pages dropped; a
    // title holding other placeholders, "&" and "=" stays one encoded value.
    EXPECT_EQ(link.url, "https://resolver.example.org/sfx?sid=Orvid:Cvn"
                        "&atitle=Effects%20of%20DATE%20%26%20TITLE%20on%20%3DAULAST"
                        "&aufirst=John&aulast=Smith&date=1999"
                        "&isbn=1234-5678&issn=1234-5678&title=Journal%20of%20Tests");
}

// The head is the template up to its first "&" and is copied without filling, so a placeholder
// there stays as it is and the link is reported incomplete. Later parameters are dropped when the
// record has no value for them.
TEST(OpenUrl, ValuesAndTemplatesAtTheEdges) {
    struct Case {
        const char *name;
        std::string record;
        std::string params;
        bool incomplete;
        std::string url;
    } cases[] = {
        {"author without comma fills both", "A1  - Plato\r\nVL  - 3\r\n",
         "sid=x&aufirst=AUFIRST&aulast=AULAST&volume=VOLUME", false,
         "?sid=x&aufirst=Plato&aulast=Plato&volume=3"},
        {"date without slash is whole", "Y1  - 2004\r\n", "?sid=x&date=DATE", false, "?sid=x&date=2004"},
        {"no mapped tags gives the head", "KW  - x\r\n", "?sid=x&title=TITLE&date=DATE", false, "?sid=x"},
        {"unknown parameter is dropped", "JF  - J\r\n", "?sid=x&foo=BAR&title=TITLE", false,
         "?sid=x&title=J"},
        {"template without & is used as it stands", "JF  - J\r\n", "?title=TITLE", true, "?title=TITLE"},
        {"placeholder before the first &", "JF  - J\r\n", "?title=TITLE&sid=x", true, "?title=TITLE"},
    };
    for (const Case &c : cases) {
        const auto link = BuildOpenUrl(c.record, kBase, c.params);
        EXPECT_EQ(link.incomplete, c.incomplete) << c.name;
        // The base has no question mark, and the first row's template has none either, yet its
        // link gets one; templates that begin with one do not get a second.
        EXPECT_EQ(link.url, kBase + c.url) << c.name;
    }
}

TEST(OpenUrl, ControlBytesAreRemovedBeforeTagsAreRead) {
    // One control byte stands between the tag and its separator and one inside the value; tab,
    // carriage return and line feed must survive, since they shape the lines.
    const std::string dirty = "JF\x01  - Jour\x02nal\r\n\tVL  - 7\r\n";
    EXPECT_EQ(online::CleanRecordText(dirty), "JF  - Journal\r\n\tVL  - 7\r\n");
    EXPECT_EQ(BuildOpenUrl(online::CleanRecordText(dirty), kBase, "?sid=x&title=TITLE").url,
              std::string(kBase) + "?sid=x&title=Journal");
}

TEST(OpenUrl, OnlyWebAddressesAreOpened) {
    // The scheme is compared without regard to case.
    for (const char *ok : {"http://a.example/x", "HTTPS://a.example/?q=1"})
        EXPECT_TRUE(online::IsWebLink(ok)) << ok;
    // The last entry shows that beginning with "http" is not enough.
    for (const char *bad :
         {"", "file:///etc/passwd", "javascript:alert(1)", "?sid=x", "/usr/bin/x", "httpx://a"})
        EXPECT_FALSE(online::IsWebLink(bad)) << bad;
    // Without a resolver address in the settings nothing is opened.
    bool incomplete = true;
    EXPECT_EQ(online::OpenRecordLink(kRecord, &incomplete), online::kOpenURLLaunchError);
    // The flag was set to true beforehand, so this proves that the call resets it even when it
    // fails.
    EXPECT_FALSE(incomplete);
}

TEST(PubMedLink, BuiltInTemplateWithEncodedId) {
    EXPECT_EQ(online::BuildPubMedLinkUrl("12345"),
              "https://www.ncbi.nlm.nih.gov/entrez/"
              "query.fcgi?cmd=Retrieve&db=pubmed&dopt=Citation&list_uids=12345");
    // The "&" and "=" in the id are encoded, so it cannot add a second cmd parameter to the
    // address.
    EXPECT_NE(online::BuildPubMedLinkUrl("1&cmd=x").find("list_uids=1%26cmd%3Dx"), std::string::npos);
}
