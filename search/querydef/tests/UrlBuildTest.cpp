// The request URLs a definition builds for given terms, as a table: definition
// text is copied literally, and search terms and database names are encoded.

#include "TestSupport.h"

struct UrlCase {
    const char *name;
    const char *definition;
    std::vector<std::pair<std::string, std::string>> terms; // (field name, term) joined by " AND "
    std::vector<std::string> editions;
    const char *kind; // "search", "ids" or "count"
    int first, last;
    const char *expected;
};

void PrintTo(const UrlCase &c, std::ostream *os) {
    *os << c.name;
}

class RequestUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(RequestUrls, BuildExactly) {
    const UrlCase &c = GetParam();
    CQuery *q = nullptr;
    auto array = load_fixture(c.definition, &q);
    ASSERT_NE(q, nullptr);
    std::string search;
    for (const auto &[field, text] : c.terms) {
        std::string term = text;
        q->insert_search_param(term, field);
        if (!search.empty())
            search += " AND ";
        search += term;
    }
    q->set_formatted_search(search, true);
    bool restart = true;
    for (const std::string &e : c.editions) {
        q->set_editions(e, restart);
        restart = false;
    }
    std::string url;
    if (std::string(c.kind) == "search")
        q->get_search_url(url, c.first, c.last);
    else if (std::string(c.kind) == "ids")
        q->get_HttpReqIDList(url, c.first, c.last);
    else
        q->get_HttpReqNumRef(url);
    EXPECT_EQ(url, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestUrls,
    ::testing::Values(
        UrlCase{"PagedSearch",
                "paging.xml",
                {{"Any", "cancer"}},
                {},
                "search",
                21,
                40,
                "https://eutils.example.org/esearch.fcgi?db=pubmed&retmode=xml&cancer&retstart=21&retmax=40"},
        UrlCase{
            "TermsAreEncodedConnectorsNormalised",
            "paging.xml",
            {{"Any", "heart attack"}, {"Any", "a&b=c"}},
            {},
            "search",
            1,
            20,
            "https://eutils.example.org/esearch.fcgi?db=pubmed&retmode=xml&heart%20attack%20AND%20a%26b%3Dc"
            "&retstart=1&retmax=20"},
        UrlCase{"IdBlockGetsSearchCountAndOffset",
                "paging.xml",
                {{"Any", "cancer"}},
                {},
                "ids",
                21,
                40,
                "https://eutils.example.org/esearch.fcgi?term=cancer&retmax=20&retstart=20&usehistory=n"},
        // The count template's own "%%" and "%20%d" are definition text: never conversions.
        UrlCase{"CountTemplateFilledAsPlainText",
                "paging.xml",
                {{"Any", "x%s y"}},
                {},
                "count",
                0,
                0,
                "https://eutils.example.org/esearch.fcgi?db=pubmed&retmode=xml&x%25s%20y&retstart=1&retmax=1"
                "&rettype=count&q=x%25s%20y&pct=100%&lit=%20%d"},
        UrlCase{"CitationServiceCountIsUnfilled",
                "citation.xml",
                {{"Any", "gene"}},
                {},
                "count",
                0,
                0,
                "https://cite.example.com/ws?gene&from=1&to=1&count=%s"},
        UrlCase{"EditionsFollowTheSearch",
                "databases.xml",
                {{"Any", "rust"}},
                {"MED", "CHEM", "A B"},
                "search",
                1,
                20,
                "https://db.example.org/search?format=xml&rust&db=MED+CHEM+A%20B&first=1&last=20"},
        UrlCase{"EditionsWithoutSearchWithoutRangeTemplate",
                "hosts.xml",
                {{"Any", "x"}},
                {"MED"},
                "search",
                1,
                20,
                ""},
        UrlCase{"FieldTokensWrapTheTerm",
                "fields.xml",
                {{"Author", "Smith, J"}, {"Title", "cell \"wall\""}},
                {},
                "search",
                1,
                20,
                "https://fields.example.org/find?&author=Smith,%20J&[au]%20AND%20&title=cell%20%22wall%22"
                "&start=1&end=20"},
        UrlCase{"FieldWithoutTokenKeepsTheDelimiter",
                "fields.xml",
                {{"Journal", "Nature"}},
                {},
                "search",
                1,
                20,
                "https://fields.example.org/find?&Nature&start=1&end=20"},
        UrlCase{"TokenWithoutTextGetsNoAppend",
                "fields.xml",
                {{"Year", "2001"}},
                {},
                "search",
                1,
                20,
                "https://fields.example.org/find?&2001&start=1&end=20"},
        UrlCase{"NonAsciiTermsGoOutAsUtf8",
                "paging.xml",
                {{"Any", "M\xFCller"}},
                {},
                "search",
                1,
                1,
                "https://eutils.example.org/"
                "esearch.fcgi?db=pubmed&retmode=xml&M%C3%BCller&retstart=1&retmax=1"}));

TEST(RequestUrlsWithoutEntries, LeaveTheOutputAsGiven) {
    CQuery *q = nullptr;
    auto array = load_fixture("hosts.xml", &q); // no unique ids, no count template
    std::string out = "kept";
    q->get_HttpReqIDList(out, 1, 20);
    EXPECT_EQ(out, "kept");
    q->get_HttpReqNumRef(out);
    EXPECT_EQ(out, "kept");

    // An id search whose id template is missing builds nothing rather than the bare
    // prefix, so the caller can report the missing entry.
    CQuery *ids = nullptr;
    auto other = load_definition_text("<REC name=\"x\"><h><search_prefix>https://h/?</search_prefix>"
                                      "<unique_identifier_search>true</unique_identifier_search></h></REC>",
                                      &ids);
    out.clear();
    ids->get_HttpReqIDList(out, 1, 20);
    EXPECT_EQ(out, "");
}

TEST(Editions, RestartClearsAndAnEmptyParameterSelectsNothing) {
    CQuery *q = nullptr;
    auto array = load_fixture("databases.xml", &q);
    q->set_editions("A", true);
    q->set_editions("B", false);
    std::string editions;
    q->get_selected_editions(editions);
    EXPECT_EQ(editions, "&db=A+B");
    q->set_editions("", true); // an empty edition changes nothing
    q->get_selected_editions(editions);
    EXPECT_EQ(editions, "&db=A+B");
    q->set_editions("C", true);
    q->get_selected_editions(editions);
    EXPECT_EQ(editions, "&db=C");

    CQuery *none = nullptr;
    auto other = load_fixture("hosts.xml", &none);
    none->set_editions("A", true);
    none->set_editions("B", false);
    none->get_selected_editions(editions);
    EXPECT_EQ(editions, "");
}

TEST(SearchParams, WithoutTokensTheTermIsOnlyEncoded) {
    CQuery *q = nullptr;
    auto array = load_fixture("hosts.xml", &q);
    std::string term = "a b&c";
    q->insert_search_param(term, "Author");
    EXPECT_EQ(term, "a%20b%26c");
}
