/*
 * Pins down how citation XML is kept in a word processor field and found again: inline in the
 * field code while short, in nested data fields once long, behind a prefix that depends on the
 * active application. The tests store XML in a FakeField and read it back through ReadCitationXml,
 * or hand oddly held data straight to the decoder. The active application and the cached field
 * keywords outlive a test. So the fixture sets the first anew before each of its tests, and the
 * tests that ask for a cached keyword reset the second before and after.
 */
#include "CitationFieldCodes.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "FakeField.h"
#include "WordFieldHosts.h"

namespace penroost {
namespace {

const std::u16string K = u" ADDIN ";
// The blanks on both sides belong to the prefixes: codes are compared exactly, and one with two
// blanks after ADDIN is refused below.
const FieldPrefixes kPrefixes{K, u" QUOTE "};

// Citation XML of exactly n bytes.
std::string XmlOfSize(size_t n) {
    // The tags take 24 and 27 bytes, so n must be at least 51; a smaller n would wrap the unsigned
    // subtraction below. For n = 100 the body is 49 letters.
    const std::string open = "<Vellicor><Cite><Author>", close = "</Author></Cite></Vellicor>";
    std::string body(n - open.size() - close.size(), 'a');
    // The letters run through the alphabet instead of repeating one, so bytes read back in the
    // wrong order change the text and not just its length.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return open + body + close;
}

class CitationFieldCodesTest : public AddinSettingsTest {
protected:
    // Some tests end with a sibling application active, so each one relies on this to start as
    // this product.
    void SetUp() override {
        AddinSettingsTest::SetUp();
        SetActiveApplication(kThisProduct);
    }
};

TEST_F(CitationFieldCodesTest, LongXmlIsSplitIntoDataFields) {
    struct Case {
        size_t bytes;
        std::vector<size_t> stored; // bytes in each data field; none for inline
    };
    // 2048 bytes are the most that stay inline. Data is held in units of two bytes, so 2049 bytes
    // are stored as 2050. One field takes at most 31744 bytes: 31745 fills one and leaves a single
    // byte, which is padded to 2 in the next.
    const Case cases[] = {
        {100, {}},
        {2048, {}},
        {2049, {2050}},
        {31744, {31744}},
        {31745, {31744, 2}},
        {63488, {31744, 31744}},
        {63489, {31744, 31744, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string xml = XmlOfSize(c.bytes);
        FakeField field;
        StoreCitationXml(field, xml, kPrefixes);
        // Stops here on a wrong count, because the loop below uses the indexes of c.stored on
        // field.nested.
        ASSERT_EQ(field.nested.size(), c.stored.size());
        if (c.stored.empty()) {
            // Copying char by char into UTF-16 is right only because XmlOfSize makes pure ASCII;
            // other text would need real decoding.
            EXPECT_EQ(field.code, u" ADDIN TOLVEX.CITE " + std::u16string(xml.begin(), xml.end()));
        } else {
            EXPECT_EQ(field.code, u" ADDIN TOLVEX.CITE ");
            // The encoder's chunks decode alone, before any field holds them.
            EXPECT_EQ(DecodeCitationDataBytes(EncodeCitationXml(xml, u"P").data),
                      std::u16string(xml.begin(), xml.end()));
            std::string joined;
            for (size_t i = 0; i < c.stored.size(); ++i) {
                EXPECT_EQ(field.nested[i].code, u" ADDIN QV.CITE.DATA ");
                const std::string bytes = DataUnitsToBytes(*field.nested[i].data);
                EXPECT_EQ(bytes.size(), c.stored[i]);
                joined += bytes;
            }
            // The padding is one zero byte after the last chunk, nothing else.
            EXPECT_EQ(joined.substr(0, xml.size()), xml);
            // An odd length gets one byte of padding and an even one none: 31745 % 2 is 1, 31744 %
            // 2 is 0.
            EXPECT_EQ(joined.size() - xml.size(), xml.size() % 2);
            if (joined.size() > xml.size()) {
                EXPECT_EQ(joined.back(), '\0');
            }
        }
        // Reading must drop the padding again, since the result is compared with the unpadded XML.
        const std::optional<std::u16string> read = ReadCitationXml(field, kPrefixes);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, std::u16string(xml.begin(), xml.end()));
    }
}

// The nested fields of the long text have to go when a short one replaces it. Data fields are read
// before inline text, so a leftover one would bring the old citation back.
TEST_F(CitationFieldCodesTest, RewritingShortRemovesDataFieldsAndUtf8SurvivesInline) {
    FakeField field;
    StoreCitationXml(field, XmlOfSize(5000), kPrefixes);
    ASSERT_EQ(field.nested.size(), 1u);
    const std::string shortXml =
        "<Vellicor><Cite><Author>Ch\xC3\xA9ret \xE2\x82\xAC</Author></Cite></Vellicor>";
    StoreCitationXml(field, shortXml, kPrefixes);
    EXPECT_TRUE(field.nested.empty());
    // The two bytes C3 A9 become the one character U+00E9, and E2 82 AC becomes U+20AC: inline
    // text is decoded from UTF-8, not copied byte by byte.
    EXPECT_EQ(field.code,
              u" ADDIN TOLVEX.CITE <Vellicor><Cite><Author>Ch\u00E9ret \u20AC</Author></Cite></Vellicor>");
    EXPECT_EQ(ReadCitationXml(field, kPrefixes),
              u"<Vellicor><Cite><Author>Ch\u00E9ret \u20AC</Author></Cite></Vellicor>");
}

TEST_F(CitationFieldCodesTest, PrefixesNeverCrossFamilies) {
    struct Case {
        int32_t active;
        std::u16string code;
        bool citation;
    };
    // The match is exact: lower case, a second blank or a missing last blank each make the code
    // foreign. The last blank also keeps QV.CITE.DATA apart from QV.CITE, as a dot follows CITE
    // there. Both siblings share the QV prefix.
    const Case cases[] = {
        {kThisProduct, u" ADDIN TOLVEX.CITE <Vellicor/>", true},
        {kThisProduct, u" ADDIN QV.CITE <Quiverly/>", false},
        {kThisProduct, u" ADDIN tolvex.cite <Vellicor/>", false},
        {kThisProduct, u" ADDIN  TOLVEX.CITE <Vellicor/>", false},
        {kThisProduct, u" ADDIN TOLVEX.CITE", false},
        {kSiblingDesktop, u" ADDIN QV.CITE <Quiverly/>", true},
        {kSiblingWeb, u" ADDIN QV.CITE <Quiverly/>", true},
        {kSiblingDesktop, u" ADDIN TOLVEX.CITE <Vellicor/>", false},
        {kSiblingDesktop, u" ADDIN QV.CITE.DATA ", false},
        {kSiblingDesktop, u" ADDIN Qv.CITE <Quiverly/>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code.begin(), c.code.end()));
        // Must come before CitationCodePrefix, whose answer follows the active application.
        SetActiveApplication(c.active);
        EXPECT_EQ(IsCitationCode(kFieldAddin, c.code, CitationCodePrefix(K)), c.citation);
        FakeField field;
        field.code = c.code;
        EXPECT_EQ(ReadCitationXml(field, kPrefixes).has_value(), c.citation);
    }
    SetActiveApplication(kThisProduct);
    // The code matches here, but the field type is wrong, and that alone is enough to refuse it.
    EXPECT_FALSE(IsCitationCode(kFieldQuote, u" ADDIN TOLVEX.CITE x", CitationCodePrefix(K)));
    // The family test is wider than the citation test: with this product active, a QV code still
    // counts as family.
    EXPECT_TRUE(IsFamilyCode(kFieldAddin, u" ADDIN QV.FIGURE", FamilyCodePrefix(K)));
    EXPECT_EQ(ReferenceListCodePrefix(K), u" ADDIN TOLVEX.REFLIST ");
    SetActiveApplication(kSiblingDesktop);
    EXPECT_EQ(ReferenceListCodePrefix(K), u" ADDIN QV.REFLIST ");
    // The data prefix is the same QV one that this product writes in the first test, so it does
    // not follow the application as the two other prefixes do.
    EXPECT_EQ(CitationDataCodePrefix(K), u" ADDIN QV.CITE.DATA ");
}

TEST_F(CitationFieldCodesTest, DataFieldsComeBeforeInlineTextAndOthersArePassedOver) {
    FakeField field;
    field.code = u" ADDIN TOLVEX.CITE <Vellicor>inline</Vellicor>";
    // Only the first and last entries count. The others fail on field type, code or missing data,
    // and XX or YY would show up in the result if they were taken. The first piece is 12 bytes, an
    // even number, so no padding falls inside the joined text.
    field.nested = {
        {kFieldAddin, u" ADDIN QV.CITE.DATA ", DataBytesToUnits("<Vellicor>da")},
        {kFieldQuote, u" ADDIN QV.CITE.DATA ", DataBytesToUnits("XX")},
        {kFieldAddin, u" ADDIN QV.OTHER ", DataBytesToUnits("YY")},
        {kFieldAddin, u" ADDIN QV.CITE.DATA ", std::nullopt},
        {kFieldAddin, u" ADDIN QV.CITE.DATA ", DataBytesToUnits("ta</Vellicor>")},
    };
    EXPECT_EQ(ReadCitationXml(field, kPrefixes), u"<Vellicor>data</Vellicor>");
    // Empty data fields give nothing: the inline text is read.
    field.nested = {{kFieldAddin, u" ADDIN QV.CITE.DATA ", u""}};
    EXPECT_EQ(ReadCitationXml(field, kPrefixes), u"<Vellicor>inline</Vellicor>");
}

TEST_F(CitationFieldCodesTest, TextHeldDataIsReadAsWindows1252) {
    // The word processor handed the UTF-8 bytes of "café €" back one character per byte
    // in the ANSI code page: 0x82 is U+201A there, not U+0082.
    const std::u16string part1 = u"<Vellicor><Cite><Author>caf\u00C3\u00A9\r";
    const std::u16string part2 = u" \u00E2\u201A\u00AC</Author></Cite></Vellicor>\r";
    // Each part loses its own closing carriage return before the parts are joined; otherwise one
    // would stand in the middle of the author.
    EXPECT_EQ(DecodeCitationData({part1, part2}),
              u"<Vellicor><Cite><Author>caf\u00E9 \u20AC</Author></Cite></Vellicor>");
    bool text = false;
    // DataFieldBytes keeps both carriage returns; dropping one is left to DecodeCitationData.
    EXPECT_EQ(DataFieldBytes(u"ab\r\r", &text), "ab\r\r");
    EXPECT_TRUE(text);
    // Only one carriage return is dropped per field.
    EXPECT_EQ(DecodeCitationData({u"ab\r\r"}), u"ab\r");
    // Two units or fewer are bytes, whatever their value.
    EXPECT_EQ(DataFieldBytes(u"\u0041\u0042", &text), std::string("A\0B\0", 4).substr(0, 1));
    // The flag was true from the call above, so this also shows that it is written when the answer
    // is no.
    EXPECT_FALSE(text);
    // No bytes at all give no value, not an empty string, so a caller can tell missing data from
    // text.
    EXPECT_EQ(DecodeCitationData({}), std::nullopt);
    EXPECT_EQ(DecodeCitationData({u"", std::u16string(1, u'\0')}), std::nullopt);
}

TEST_F(CitationFieldCodesTest, PairSwappedDataIsRepairedForEitherRoot) {
    // The first document has 52 bytes and the second 53, so both the plain and the padded case are
    // covered.
    const std::string xmls[] = {
        "<Quiverly><Cite><RecNum>1</RecNum></Cite></Quiverly>",
        "<Vellicor><Cite><RecNum>12</RecNum></Cite></Vellicor>",
    };
    // Either root must be repaired whichever application is active, as a document may come from
    // the other family.
    for (int32_t active : {kThisProduct, kSiblingDesktop}) {
        SetActiveApplication(active);
        for (const std::string &xml : xmls) {
            SCOPED_TRACE(xml);
            std::string stored = xml;
            if (stored.size() % 2)
                stored += '\0';
            // Swapping turns "<Quiverly>" into "Q<iuevlr>y". In the padded document the zero byte
            // ends up before the last '>', which must still come back.
            for (size_t i = 0; i + 1 < stored.size(); i += 2)
                std::swap(stored[i], stored[i + 1]);
            EXPECT_EQ(DecodeCitationData({DataBytesToUnits(stored)}), std::u16string(xml.begin(), xml.end()));
        }
    }
    // Data that only looks swapped further on is left alone.
    std::string plain = "<Cite>Q<ivero>yl";
    RepairSwappedCitationData(plain);
    EXPECT_EQ(plain, "<Cite>Q<ivero>yl");
}

TEST_F(CitationFieldCodesTest, AllCapsCodeIsReadInRealCase) {
    for (int32_t active : {kThisProduct, kSiblingDesktop}) {
        SetActiveApplication(active);
        const std::u16string xml = active == kThisProduct
                                       ? u"<Vellicor><Cite><Author>Smith</Author></Cite></Vellicor>"
                                       : u"<Quiverly><Cite><Author>Smith</Author></Cite></Quiverly>";
        FakeField field;
        field.code = CitationCodePrefix(K) + xml;
        field.allCaps = 1;
        // The prefixes are in capitals anyway, so a code read in capitals would still pass as a
        // citation; only comparing the XML shows that its case survived.
        EXPECT_EQ(ReadCitationXml(field, kPrefixes), xml);
        // Reading must leave the field's formatting as it was.
        EXPECT_EQ(field.allCaps, 1);
    }
    // Capitals in the document itself, without the formatting, stay as they are.
    SetActiveApplication(kThisProduct);
    FakeField field;
    field.code = u" ADDIN TOLVEX.CITE <VELLICOR/>";
    EXPECT_EQ(ReadCitationXml(field, kPrefixes), u"<VELLICOR/>");
    EXPECT_EQ(field.allCaps, 0);
}

TEST_F(CitationFieldCodesTest, OlderQuoteBibliographyIsUpgraded) {
    struct Case {
        int type;
        std::u16string code;
        bool bibliography;
        std::u16string after;
    };
    // The fixture leaves this product active, so the QV list is foreign. In the last case the code
    // matches but the field type does not.
    const Case cases[] = {
        {kFieldAddin, u" ADDIN TOLVEX.REFLIST ", true, u" ADDIN TOLVEX.REFLIST "},
        {kFieldAddin, u" ADDIN QV.REFLIST ", false, u" ADDIN QV.REFLIST "},
        {kFieldQuote, u" QUOTE TOLVEX.REFLIST old text", true, u" ADDIN TOLVEX.REFLIST "},
        {kFieldQuote, u" QUOTE \"hello\"", false, u" QUOTE \"hello\""},
        {kFieldWordBibliography, u" ADDIN TOLVEX.REFLIST ", false, u" ADDIN TOLVEX.REFLIST "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code.begin(), c.code.end()));
        FakeField field;
        field.type = c.type;
        field.code = c.code;
        // The question has a side effect: an older QUOTE bibliography is turned into an ADDIN
        // field, which drops " old text" from its code. The other cases must come out unchanged
        // and without an update.
        EXPECT_EQ(IsReferenceListField(field, kPrefixes), c.bibliography);
        EXPECT_EQ(field.code, c.after);
        EXPECT_EQ(field.updates, c.type == kFieldQuote && c.bibliography ? 1 : 0);
    }
}

TEST_F(CitationFieldCodesTest, KeywordIsAskedUntilTheWordProcessorReportsOne) {
    ResetFieldKeywords();
    int asked = 0;
    std::u16string answer;
    const auto discover = [&] {
        ++asked;
        return answer;
    };
    EXPECT_EQ(GetAddinKeyword(discover), u"");
    answer = u" ADDIN ";
    EXPECT_EQ(GetAddinKeyword(discover), u" ADDIN ");
    answer = u" OTHER ";
    EXPECT_EQ(GetAddinKeyword(discover), u" ADDIN ");
    // The empty first answer is not kept, so the second call asks again. The third gets the cached
    // keyword and never sees " OTHER ".
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(GetQuoteKeyword([] { return std::u16string(u" QUOTE "); }), u" QUOTE ");
    ResetFieldKeywords();
}

// The host's events for the scratch document of a discovery reach the add-in, whose handlers
// ask for the keyword again: they get the empty cache, and one discovery runs, not one
// inside another until the stack ends.
TEST(FieldKeywords, QuestionAskedDuringDiscoveryDiscoversNothingMore) {
    ResetFieldKeywords();
    int asked = 0;
    // Starts as something other than the expected empty text, so the check below proves that the
    // inner question was really asked.
    std::u16string inner = u"unasked";
    // A std::function, because the lambda has to name itself to ask again from inside.
    std::function<std::u16string()> discover = [&] {
        ++asked;
        // The limit lets a broken guard fail on the count below instead of running out of stack.
        if (asked < 100)
            inner = GetAddinKeyword(discover);
        return std::u16string(u" ADDIN ");
    };
    EXPECT_EQ(GetAddinKeyword(discover), u" ADDIN ");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(inner, u"");
    // The other keyword is discovered while the first is, as a handler may ask for it.
    ResetFieldKeywords();
    std::u16string quote;
    EXPECT_EQ(GetAddinKeyword([&] {
                  quote = GetQuoteKeyword([] { return std::u16string(u" QUOTE "); });
                  return std::u16string(u" ADDIN ");
              }),
              u" ADDIN ");
    EXPECT_EQ(quote, u" QUOTE ");
    ResetFieldKeywords();
}

// A host that writes its fields' codes itself answers the keyword without a scratch document
// (whose window would show and whose events would reach the add-in).
TEST(FieldKeywords, HostThatKnowsItsCodesOpensNoScratchDocument) {
    struct Counting : wordproc::DocumentEvents {
        int made = 0;
        void NewDocument(wordproc::Document &) override { ++made; }
    };
    auto app = wordproc::CreateFileApplication();
    auto events = std::make_shared<Counting>();
    // Listening has to begin before the discovery, or a scratch document would go uncounted.
    app->AddEvents(events);
    EXPECT_EQ(DiscoverFieldKeyword(*app, wordproc::wdFieldAddin), u" ADDIN ");
    EXPECT_EQ(DiscoverFieldKeyword(*app, wordproc::wdFieldQuote), u" QUOTE ");
    EXPECT_EQ(events->made, 0);
    app->RemoveEvents(events.get());
}

} // namespace
} // namespace penroost
