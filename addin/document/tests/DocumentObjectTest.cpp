// The document object over both backends: stories and fields in walk order, citation XML
// inline and in data fields, field positions, the word processor's own citations, and the
// temporary citations and insertion of citations.
#include "DocumentHostFixture.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "TempCitationFinder.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

#include <gtest/gtest.h>

#include <set>

namespace penroost {
namespace {

using namespace wordproc;

// Checks citation fields from insertion through reading and rewriting to deletion, with the tests
// run on both backends. A test builds its document through the object model, usually hands it to
// Reopen and then takes a new document object, because the file backend closes the first document.
// Reading starts at GetFirstCitation, whose predicate decides which fields count, and goes on with
// Next until null. Here that walk becomes one flat list with an entry for each citation, so a
// field holding two citations adds two authors.
std::vector<std::u16string> Authors(WTDocumentImp &obj, FieldPredicate p) {
    std::vector<std::u16string> out;
    for (auto c = obj.GetFirstCitation(p); c; c = c->Next()) {
        std::vector<WT::Citation> cites;
        EXPECT_TRUE(c->GetCitations(cites));
        for (const auto &x : cites)
            out.push_back(x.Author);
    }
    return out;
}

TEST_P(DocumentHostTest, StoriesAndCitationsComeMainNotesThenFrames) {
    auto doc = NewDocument(u"Main one two.");
    {
        auto obj = Object(doc);
        // At uses just the start of this range, so it stays usable while the insertions below make
        // the text longer. Offset 12 is in front of the full stop and offset 4 is right after
        // "Main".
        auto main = doc->Content();
        // Fields are added from the end so that earlier offsets stay where they are.
        obj->InsertCitationField(*At(*main, 12), CStyledString(u"(B)"), {Cite(u"Second", u"2001", u"2")});
        obj->InsertCitationField(*At(*main, 4), CStyledString(u"(A)"), {Cite(u"First", u"2000", u"1")});
        // "Note " has five characters, so offset 5 below is the end of the note's text. The frames
        // work the same way with six.
        auto note = doc->Footnotes()->Add(*At(*main, 0), u"Note ");
        obj->InsertCitationField(*At(*note->GetRange(), 5), CStyledString(u"(N)"),
                                 {Cite(u"Noted", u"2002", u"3")});
        auto frame1 = doc->AddTextFrame(*At(*main, 0), u"Frame ");
        obj->InsertCitationField(*At(*frame1, 6), CStyledString(u"(F1)"), {Cite(u"Framed", u"2003", u"4")});
        auto frame2 = doc->AddTextFrame(*At(*main, 0), u"Other ");
        obj->InsertCitationField(*At(*frame2, 6), CStyledString(u"(F2)"), {Cite(u"Boxed", u"2004", u"5")});
    }
    doc = Reopen(doc);
    auto obj = Object(doc);

    std::vector<int> types;
    // GetNextStory takes the current story and gives null after the last one. Two frames are two
    // ranges of the same type, so wdTextFrameStory is expected twice.
    for (auto s = obj->GetFirstStory(); s; s = obj->GetNextStory(*s))
        types.push_back(s->StoryType());
    EXPECT_EQ(types,
              (std::vector<int>{wdMainTextStory, wdFootnotesStory, wdTextFrameStory, wdTextFrameStory}));

    const auto authors = Authors(*obj, &WTDocumentImp::IsCitationField);
    // Stops the test here on a wrong count, since the lines below index and iterate up to the
    // fifth entry.
    ASSERT_EQ(authors.size(), 5u);
    EXPECT_EQ(authors[0], u"First");
    EXPECT_EQ(authors[1], u"Second");
    EXPECT_EQ(authors[2], u"Noted"); // the walk goes on from the main text into the notes
    // The two frames follow each other; both are reached.
    EXPECT_EQ(std::set<std::u16string>(authors.begin() + 3, authors.end()),
              (std::set<std::u16string>{u"Framed", u"Boxed"}));
}

TEST_P(DocumentHostTest, CitationXmlTravelsInlineOrInDataFields) {
    // The size of the whole XML, the number of data fields nested in the field code, and the size
    // of the first one's data. The last is not looked at when the XML is kept inline.
    struct Case {
        size_t bytes;
        int dataFields;
        size_t firstDataBytes;
    };
    // Up to 2048 bytes stay in the field code, and one byte more moves the XML into data fields of
    // at most 31744 bytes. 31745 leaves one byte for a second field, while 63488 is 2 x 31744 and
    // fills two fields without a third.
    const Case cases[] = {
        {2048, 0, 0},
        {2049, 1, 2050}, // an odd chunk takes one zero byte
        {31745, 2, 31744},
        {63488, 2, 31744},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string open = "<Vellicor><Cite><Author>", close = "</Author></Cite></Vellicor>";
        // The tags take 24 + 27 = 51 bytes, so the 2048 case gets 1997 letters and the XML comes
        // out at exactly the size asked for.
        std::string body(c.bytes - open.size() - close.size(), 'a');
        // The changing letters give each chunk its own content. 31744 is not a multiple of 26, so
        // chunks joined in the wrong order would not match the original.
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>('a' + i % 26);
        const std::string xml = open + body + close;

        auto doc = NewDocument(u"Text ");
        {
            auto obj = Object(doc);
            auto field = doc->GetFields()->Add(*At(*doc->Content(), 5), wdFieldAddin);
            WordCitationFieldHost host(field);
            StoreCitationXml(host, xml, obj->Prefixes());
            field->Result()->SetText(u"(Smith)");
        }
        doc = Reopen(doc);
        auto obj = Object(doc);
        auto cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
        ASSERT_TRUE(cite);
        const auto read = cite->GetXml();
        ASSERT_TRUE(read);
        // The comparison is exact, so the zero byte that pads 2049 to 2050 must be gone again
        // after reading.
        EXPECT_EQ(*read, vl::os::Utf8ToWide(xml));
        auto nested = cite->GetField()->Code()->GetFields();
        ASSERT_EQ(nested->Count(), c.dataFields);
        // Item counts from 1, and inline XML has no nested field to ask for.
        if (c.dataFields) {
            EXPECT_EQ(nested->Item(1)->Data().size(), c.firstDataBytes);
        }
        // The data fields nested in the code must not turn up in the walk as citations of their
        // own.
        EXPECT_EQ(cite->Next(), nullptr);
        doc->Close();
    }
}

TEST_P(DocumentHostTest, FieldPositionsCountTheFieldCharacters) {
    // Code from 100, result ending at 130: an add-in field, and the word processor's own
    // citation whose content control adds one character on each side.
    struct Case {
        int type, addAt;
        std::u16string code, result;
        int wholeStart, wholeEnd;
    };
    // In the first case the field's opening character is at 99 and its 19 characters of code run
    // from 100 to 119. The separator is at 119, the ten result characters run from 120 to 130, and
    // the closing character is at 130, so the field ends at 131. The shorter code of 16 characters
    // is balanced by a result of 13. The second case goes in at 98 because the content control's
    // own character comes first.
    const Case cases[] = {
        {wdFieldAddin, 99, u" ADDIN TOLVEX.CITE ", std::u16string(10, u'r'), 99, 131},
        {wdFieldCitation, 98, u" CITATION Smi99 ", std::u16string(13, u'r'), 98, 132},
        // The same citation kept without its content control (as Writer keeps it): the text
        // on either side is not part of it.
        {wdFieldEmpty, 99, u" CITATION Smi99 ", std::u16string(13, u'r'), 99, 131},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto doc = NewDocument(std::u16string(110, u'x'));
        auto field = doc->GetFields()->Add(*At(*doc->Content(), c.addAt), c.type);
        field->Code()->SetText(c.code);
        field->Result()->SetText(c.result);
        doc = Reopen(doc);
        auto obj = Object(doc);
        // Fetched again, since the field added above belongs to the document that the file backend
        // has closed.
        field = doc->GetFields()->Item(1);
        ASSERT_EQ(field->Code()->Start(), 100);
        ASSERT_EQ(field->Result()->End(), 130);
        // Built directly on the field instead of through the walk, because IsCitationField would
        // not let the word processor's own citation through.
        WTFormattedCitation cite(field, obj, &WTDocumentImp::IsCitationField);
        // The citation's limits take in the field's opening and closing characters but not the
        // content control, so they are the same in all three cases. GetWholeFieldRange below adds
        // the control where there is one.
        EXPECT_EQ(cite.GetStart(), 99);
        EXPECT_EQ(cite.GetEnd(), 131);
        auto whole = GetWholeFieldRange(*field);
        EXPECT_EQ(whole->Start(), c.wholeStart);
        EXPECT_EQ(whole->End(), c.wholeEnd);
        doc->Close();
    }
}

TEST_P(DocumentHostTest, OwnCitationFieldGivesItsSourcesInCodeOrder) {
    auto doc = NewDocument(u"See .");
    auto source = [](const std::string &tag, const std::string &last, const std::string &year) {
        return "<b:Source><b:Tag>" + tag +
               "</b:Tag><b:SourceType>Book</b:SourceType><b:Author><b:Author>"
               "<b:NameList><b:Person><b:Last>" +
               last +
               "</b:Last></b:Person></b:NameList></b:Author>"
               "</b:Author><b:Title>T</b:Title><b:Year>" +
               year + "</b:Year></b:Source>";
    };
    // Added in the opposite order to the field code, so that a list in the order of the stored
    // sources would fail the checks below.
    doc->AddSource(u"Smi99", source("Smi99", "Smith", "1999"));
    doc->AddSource(u"Jon03", source("Jon03", "Jones", "2003"));
    auto field = doc->GetFields()->Add(*At(*doc->Content(), 4), wdFieldCitation);
    // The \p switch stands before \m and so gives page 7 to Jon03. The \m switch brings in Smi99
    // as the second source of the same field.
    field->Code()->SetText(u" CITATION Jon03 \\p 7 \\m Smi99 \\l 1033 ");
    field->Result()->SetText(u"(Jones 2003; Smith 1999)");
    doc = Reopen(doc);
    auto obj = Object(doc);
    auto cite = obj->GetFirstCitation(&WTDocumentImp::IsWord2007CitationField);
    ASSERT_TRUE(cite);
    std::vector<WT::Citation> cites;
    ASSERT_TRUE(cite->GetCitations(cites));
    ASSERT_EQ(cites.size(), 2u);
    EXPECT_EQ(cites[0].Author, u"Jones");
    EXPECT_EQ(cites[0].Year, u"2003");
    EXPECT_EQ(cites[0].Pages, u"7");
    EXPECT_EQ(cites[1].Author, u"Smith");
    EXPECT_EQ(cites[1].Year, u"1999");
    // The family's own test does not take the word processor's citation.
    EXPECT_EQ(obj->GetFirstCitation(&WTDocumentImp::IsCitationField), nullptr);
}

TEST_P(DocumentHostTest, CitationsAreInsertedAsFieldsOnlyWhileInstantFormattingIsOn) {
    auto doc = NewDocument(u"A B ");
    auto obj = Object(doc);
    // The first number is the switch that decides here. The other two stay 1 in both calls, so the
    // difference between plain text and a field comes from it alone.
    obj->SetInstantFormatSpec({0, 1, 1});
    obj->InsertCitations(*At(*doc->Content(), 2), u"{Plain, 1990 #1}", {Cite(u"Plain", u"1990", u"1")});
    obj->SetInstantFormatSpec({1, 1, 1});
    obj->InsertCitation(*At(*doc->Content(), 0), u"(Field, 1991)", Cite(u"Field", u"1991", u"2"));
    Reopen(doc, obj);
    EXPECT_EQ(Authors(*obj, &WTDocumentImp::IsCitationField), (std::vector<std::u16string>{u"Field"}));
    EXPECT_NE(doc->Content()->Text().find(u"{Plain, 1990 #1}"), std::u16string::npos);

    // The plain text is a temporary citation of the layout's delimiters.
    auto temps = obj->FindTempCitations();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0]->GetText(), u"{Plain, 1990 #1}");
}

TEST_P(DocumentHostTest, CitationObjectReadsAndRewritesItsField) {
    auto doc = NewDocument(u"Text ");
    auto obj = Object(doc);
    obj->InsertCitationField(*At(*doc->Content(), 5), CStyledString(u"(Old)"), {Cite(u"Old", u"1900", u"1")});
    auto cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(cite);
    // Replaces both the visible text and the stored citations of the existing field, going from
    // one citation to two.
    cite->SetFormatted(true, CStyledString(u"(New, 2020)"), true,
                       {Cite(u"New", u"2020", u"9"), Cite(u"Two", u"2021", u"10")});
    Reopen(doc, obj);
    // Reopen has replaced the document and its object, so the citation is looked up again before
    // it is read.
    cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(cite);
    EXPECT_EQ(cite->GetField()->Result()->Text(), u"(New, 2020)");
    EXPECT_TRUE(cite->GetField()->Result()->NoProofing());
    std::vector<WT::Citation> cites;
    ASSERT_TRUE(cite->GetCitations(cites));
    ASSERT_EQ(cites.size(), 2u);
    EXPECT_EQ(cites[1].RecNum, u"10");
    cite->Delete();
    // After Delete the citation object has no field left, and asking for it throws instead of
    // giving null.
    EXPECT_THROW(cite->GetField(), WordError);
    EXPECT_EQ(obj->GetFirstCitation(&WTDocumentImp::IsCitationField), nullptr);
}

TEST_P(DocumentHostTest, SiblingReadsPagesEscapedForItsTemporaryCitations) {
    SetActiveApplication(kSiblingDesktop);
    auto doc = NewDocument(u"Text ");
    {
        WT::Citation c = Cite(u"Smith", u"1999", u"12");
        // The comma in the pages is bare, while the one in the suffix already has its backquote.
        // Reading must add one backquote to the first and none to the second.
        c.Pages = u"3,4";
        c.Suffix = u"see `,";
        Object(doc)->InsertCitationField(*At(*doc->Content(), 5), CStyledString(u"(Smith)"), {c});
    }
    doc = Reopen(doc);
    // The document object is a temporary without a name here, so the citation itself has to keep
    // alive what GetCitations needs later.
    auto cite = Object(doc)->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(cite);
    std::vector<WT::Citation> cites;
    ASSERT_TRUE(cite->GetCitations(cites));
    ASSERT_EQ(cites.size(), 1u);
    EXPECT_EQ(cites[0].Pages, u"3`,4");
    EXPECT_EQ(cites[0].Suffix, u"see `,"); // already escaped: left alone
}

TEST_P(DocumentHostTest, OlderFieldHostDeletesInTheFieldsOwnStory) {
    auto doc = NewDocument(u"Main text.");
    auto note = doc->Footnotes()->Add(*At(*doc->Content(), 4), u"abcdef");
    // Offset 3 puts the field between "abc" and "def", so the letters join up as "abcdef" again
    // once the whole field is gone.
    doc->GetFields()->Add(*At(*note->GetRange(), 3), wdFieldAddin, u"QVRef ");
    doc = Reopen(doc);
    auto noteStory = doc->GetStoryRanges()->Item(wdFootnotesStory);
    auto field = noteStory->GetFields()->Item(1);
    // Positions count within a story, so the same numbers can also name places in the main text.
    // Comparing this copy afterwards shows that the deletion did not land there.
    const std::u16string mainBefore = doc->Content()->Text();
    WordOlderFieldHost host(field, doc);
    EXPECT_EQ(host.Next(), nullptr);
    // One position further on each side takes in the field's opening and closing characters along
    // with its code and result.
    host.DeleteRange(field->Code()->Start() - 1, field->Result()->End() + 1);
    EXPECT_EQ(doc->Content()->Text(), mainBefore);
    EXPECT_EQ(doc->GetStoryRanges()->Item(wdFootnotesStory)->GetFields()->Count(), 0);
    EXPECT_NE(doc->GetStoryRanges()->Item(wdFootnotesStory)->Text().find(u"abcdef"), std::u16string::npos);
}

// One instantiation runs the backend tests of every file of this program.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentHostTest, ::testing::Values(Backend::Memory, Backend::Docx),
                         BackendName);

} // namespace
} // namespace penroost
