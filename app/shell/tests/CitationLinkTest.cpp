// Citation-index record links: service links told from web links, the gateway request
// for a record or a search, percent-encoded values and schemes that cannot reach into
// the request's address.
#include "CFileAttachmentList.h"
#include "COptionsPropSheet.h"
#include "COrvidPayPerView.h"
#include "CZorlSettings.h"
#include "ShellTestEnv.h"

namespace {

class CitationLinkTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        SetLinkLauncher([this](const std::string &url) {
            launched.push_back(url);
            return true;
        });
        COrvidPayPerView::GetLinkOutHost(base, keyFormat);
    }
    void TearDown() override {
        SetLinkLauncher(nullptr);
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    std::string Request(const std::string &text, int expectCode = 0) {
        int code = -1;
        std::string url = link.BuildRequestFromVuzText(text, code);
        EXPECT_EQ(code, expectCode) << text;
        return url;
    }
    CZorlSettings settings;
    COrvidPayPerView link;
    std::vector<std::string> launched;
    std::string base, keyFormat;
};

TEST_F(CitationLinkTest, ServiceLinksAreToldFromWebLinks) {
    const struct {
        const char *text;
        bool service;
    } cases[] = {{"Orvid:000123", true},
                 {"http://example.org/x", false},
                 {"C:\\papers\\a.pdf", false},
                 {"mailto:a@example.org", false},
                 {"www.example.org", false},
                 {"XYZ9:77", true},
                 {"a b:1", false},
                 {"nothing", false}};
    for (const auto &c : cases)
        EXPECT_EQ(COrvidPayPerView::IsServiceLink(c.text), c.service) << c.text;
}

TEST_F(CitationLinkTest, RecordLinksOpenTheGatewayWithTheEncodedKey) {
    EXPECT_EQ(keyFormat, "&RecKey=%s");
    EXPECT_NE(
        base.find("/linkgate/open?Version=2&Source=Kestrelwood&App=Vellicor&LinkType=FullRecord&DestApp=CVN"),
        std::string::npos);
    EXPECT_EQ(optset::GetString("Internet Search\\LinkOut Params\\Hosts\\HalvornScientific", "Host0", ""),
              ":" + base + ";&RecKey=%s");

    EXPECT_EQ(link.OpenRecordFromVuzText("TY  - JOUR\r\nUR  - Orvid:A123\r\nER  - \r\n"), 0);
    EXPECT_EQ(launched.back(), base + "&RecKey=A123");
    // Imported text cannot add parameters of its own.
    EXPECT_EQ(Request("UR  - Orvid:A1&DestApp=Evil#x\r\n"), base + "&RecKey=A1%26DestApp%3DEvil%23x");
    // Another scheme becomes the destination; digits and blanks before it are dropped.
    std::string other = base;
    other.replace(other.find("CVN"), 3, "XYZ");
    EXPECT_EQ(Request("UR  - 12 XYZ:77\r\n"), other + "&RecKey=77");
    // A scheme that is not letters and digits gives no link at all.
    Request("UR  - X?Y=1&Z:77\r\n", COrvidPayPerView::kNoRecordKey);
    for (const char *none : {"UR  - nocolon\r\n", "TI  - no link\r\n"})
        EXPECT_EQ(link.OpenRecordFromVuzText(none), COrvidPayPerView::kNoRecordKey) << none;
}

TEST_F(CitationLinkTest, AnEmptyRecordNumberSearchesByTheReferencesTags) {
    const std::string text = "UR  - Orvid:\r\nJF  - Cell Biology\r\nAU  - Smith, J.R.\r\nVL  - 12\r\n"
                             "SP  - 100\r\nPY  - 2001/05/01\r\nIS  - 3\r\nT1  - " +
                             std::string(300, 't') + "\r\n";
    const std::string url = Request(text);
    EXPECT_EQ(url.substr(0, base.size()), base);
    EXPECT_NE(url.find("&KeyJournalTitle=Cell%20Biology&KeyAuthorName=Smith%2C%20JR&KeyVolume=12"
                       "&KeyFirstPage=100&KeyPubYear=2001&KeyIssue=3&KeyArticleTitle=ttt"),
              std::string::npos);
    EXPECT_EQ(url.size(), 256u) << "the title is cut to the limit";
}

TEST_F(CitationLinkTest, LinkByTextAndHostWithoutKeyFormat) {
    int code = 0;
    std::string url = link.BuildRequestByLink("Orvid:000123", code);
    EXPECT_EQ(url, base.substr(0, base.size() - 3) + "Orvid&RecKey=000123");
    link.BuildRequestByLink("../x:1", code);
    EXPECT_EQ(code, COrvidPayPerView::kNoRecordKey);

    optset::SetString("Internet Search\\LinkOut Params\\Hosts\\HalvornScientific", "Host0",
                      "name:http://h/x");
    std::string b, k = "kept";
    COrvidPayPerView::GetLinkOutHost(b, k);
    EXPECT_EQ(b, "name:http://h/x");
    EXPECT_EQ(k, "kept");

    std::string text;
    COrvidPayPerView::GetErrorText(COrvidPayPerView::kNoRecordKey, text);
    EXPECT_EQ(text, "Cannot link to the Orvid record without a UT number.");
    COrvidPayPerView::GetErrorText(12345, text);
    EXPECT_EQ(text, "An error occurred launching the URL.");
}

} // namespace
