// The PubMed and citation-service search-result readers.
#include "SearchResultReaders.h"

#include "VlTestSupport.h"

#include <gtest/gtest.h>

using namespace online;

TEST(PubMedSearchResult, CountAndIdsFromTheResultLevelOnly) {
    struct Case {
        const char *name;
        std::string xml;
        int count;
        std::string ids;
    } cases[] = {
        {"ordinary answer",
         "<?xml version=\"1.0\"?>\n<eSearchResult><Count>3</Count><RetMax>3</RetMax>"
         "<IdList>\n<Id>101</Id>\n<Id>102</Id>\n<Id>103</Id>\n</IdList>"
         "<TranslationStack><TermSet><Count>999</Count></TermSet></TranslationStack></eSearchResult>",
         3, "101,102,103"},
        {"count in capitals is read, IdList in capitals skipped",
         "<eSearchResult><COUNT>7</COUNT><IDLIST><Id>1</Id></IDLIST></eSearchResult>", 7, ""},
        {"empty id list", "<eSearchResult><Count>0</Count><IdList/></eSearchResult>", 0, ""},
        // An entity splits the text into pieces: one id, never "12,34".
        {"id in pieces", "<eSearchResult><Count>1</Count><IdList><Id>12&#51;4</Id></IdList></eSearchResult>",
         1, "1234"},
    };
    for (const Case &c : cases) {
        PubMedSearchResult r;
        std::string error;
        ASSERT_TRUE(ReadPubMedSearchResult(c.xml, r, error)) << c.name << ": " << error;
        EXPECT_EQ(r.count, c.count) << c.name;
        EXPECT_EQ(r.IdListText(), c.ids) << c.name;
    }
}

TEST(PubMedSearchResult, BrokenDocumentsFail) {
    for (const char *xml :
         {"", "<html><body>Service unavailable", "<eSearchResult><Count>5</Count><IdList><Id>1</Id>",
          "<eSearchResult><Count>2</Count></eSearchResult><extra/>"}) {
        PubMedSearchResult r;
        std::string error;
        EXPECT_FALSE(ReadPubMedSearchResult(xml, r, error)) << xml;
        EXPECT_FALSE(error.empty()) << xml;
        EXPECT_EQ(r.count, 0) << xml;
        EXPECT_TRUE(r.ids.empty()) << xml;
    }
}

TEST(CitationSearchResult, CountAndShownBelowResponseAndResults) {
    CitationSearchResult r;
    std::string error;
    ASSERT_TRUE(ReadCitationSearchResult(
        "<RESPONSE><CONTEXT><COUNT>1</COUNT></CONTEXT><RESULTS><COUNT>57</COUNT><SHOWN>20</SHOWN></RESULTS>"
        "</RESPONSE>",
        r, error))
        << error;
    EXPECT_EQ(r.count, 57);
    EXPECT_EQ(r.shown, 20);
    EXPECT_FALSE(ReadCitationSearchResult("<RESPONSE><COUNT>5</COUNT>", r, error));
    EXPECT_EQ(r.count, 0);
}

// A host's answer may declare its document type, as PubMed's do, but its entities are
// refused: they would be expanded into the count and ids, and an external one would read a
// local file. The DTD it names on the web is never fetched.
TEST(SearchResultReaders, DeclaredTypesAreReadAndEntitiesRefused) {
    const std::string entity =
        "<!DOCTYPE eSearchResult [<!ENTITY n \"999\">]>"
        "<eSearchResult><Count>&n;</Count><IdList><Id>&n;</Id></IdList></eSearchResult>";
    PubMedSearchResult pubmed;
    std::string error;
    EXPECT_FALSE(ReadPubMedSearchResult(entity, pubmed, error));
    EXPECT_NE(error.find("entity declarations are not accepted"), std::string::npos) << error;
    EXPECT_EQ(pubmed.count, 0);
    EXPECT_TRUE(pubmed.ids.empty());

    CitationSearchResult citation;
    error.clear();
    EXPECT_TRUE(ReadCitationSearchResult("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE RESPONSE "
                                         "SYSTEM \"file:///etc/hostname\">\r\n<RESPONSE><COUNT>5</COUNT></"
                                         "RESPONSE>\r\n",
                                         citation, error))
        << error;
    EXPECT_EQ(citation.count, 5);
    EXPECT_FALSE(ReadCitationSearchResult(
        "<!DOCTYPE RESPONSE SYSTEM \"file:///etc/hostname\"><RESPONSE><COUNT>&n;</COUNT></RESPONSE>",
        citation, error));
    EXPECT_NE(error.find("is not declared in the document"), std::string::npos) << error;
}

// PubMed's eSearch answers as recorded: the declaration naming the esearch DTD, the count
// alone, or the count, the ids and a translation stack whose terms carry counts of their own.
TEST(PubMedSearchResult, RecordedAnswersOfTheService) {
    const std::string dir = std::string(VL_TESTDATA) + "/online/eutils/";
    PubMedSearchResult r;
    std::string error;
    ASSERT_TRUE(ReadPubMedSearchResult(vltest::ReadWholeFile(dir + "esearch-count.xml"), r, error)) << error;
    EXPECT_EQ(r.count, 5);
    EXPECT_TRUE(r.ids.empty());
    ASSERT_TRUE(ReadPubMedSearchResult(vltest::ReadWholeFile(dir + "esearch.xml"), r, error)) << error;
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.IdListText(), "16403221,16377612,14871861,14630660,12230038");
}
