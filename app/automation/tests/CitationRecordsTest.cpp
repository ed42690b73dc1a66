// Citation records made from references, finding a citation's reference among references that
// share a Ref ID, the lookup of citation texts in the keys, the record number set's
// intersection, and the per-document caches.
#include "AutomationFixture.h"
#include "CitationLookup.h"
#include "CitationObjects.h"
#include "MdlRecordForm.h"

namespace {

// Checks how citations are made from references, matched back to them and found by text, from sets
// of record numbers up to the per-document cache. Most tests fill the fixture's in-memory library
// through Add, whose return value is the number that lookups report. The number set test needs no
// library, and the cache test fills a CMDLDatabase of its own. Fixture fields are pairs of field
// number and text, and the same numbers are used to set fields on records directly.
TEST(RecNumSet, IntersectionAndOrder) {
    CVlDbRecNumSet a, b, empty;
    for (uint32_t n : {1u, 3u, 5u, 7u})
        a.AddSorted(n);
    for (uint32_t n : {3u, 4u, 7u, 9u})
        b.AddSorted(n);
    a.IntersectWith(b);
    EXPECT_EQ(a.Numbers(), (std::vector<uint32_t>{3, 7}));
    a.IntersectWith(empty);
    EXPECT_EQ(a.GetSize(), 0);
    CVlDbRecNumSet s;
    EXPECT_TRUE(s.AddSorted(0x90000001u));
    EXPECT_TRUE(s.AddSorted(0x10000005u));
    EXPECT_FALSE(s.AddSorted(0x10000005u));
    EXPECT_EQ(s.GetAt(0), 0x10000005u); // member 9 sorts after member 1
    // Starting from true proves that a miss clears the flag. For a missing number the index is
    // where it would be inserted: 4 belongs before 5 in {1, 3, 5}, at index 2.
    bool found = true;
    CVlDbRecNumSet odd;
    for (uint32_t n : {1u, 3u, 5u})
        odd.AddSorted(n);
    EXPECT_EQ(odd.FindIndex(4, found), 2);
    EXPECT_FALSE(found);
}

using CitationRecords = AutomationTest;

TEST_F(CitationRecords, CitationTextsComeFromTheRecord) {
    // Only the first author's last name is used. Without fields 4 and 3 the author and title come
    // from 14 and 13. A year ends at "=", so "2001=1850" gives 2001 and "=1850" gives an empty
    // year.
    struct Case {
        FixtureFields fields;
        const char *author, *year, *title;
    } cases[] = {
        {{{4, "Smith, John\nJones, Amy"}, {5, "1999"}, {3, "Rivers"}}, "Smith", "1999", "Rivers"},
        {{{14, "Editor, Ed"}, {5, "In Press"}, {13, "Book"}}, "Editor", "In Press", "Book"},
        {{{5, "2001=1850"}, {3, "Reprint"}}, "", "2001", "Reprint"},
        {{{5, "=1850"}}, "", "", ""},
    };
    for (const Case &c : cases) {
        VLDBRecord r;
        ASSERT_EQ(host.AddReference(*db, c.fields) > 0, true);
        CVlOleDbHandler lookup(host.GetDatabaseList());
        for (const auto &[f, text] : c.fields) {
            std::string t = text;
            // Fixture texts separate names with a line feed, while a record field separates them
            // with a carriage return.
            std::replace(t.begin(), t.end(), '\n', '\r');
            r.SetField(CStyledString(t), f);
        }
        const WT::Citation cite = MakeCitationFromRecord(r);
        EXPECT_EQ(cite.Author, c.author);
        EXPECT_EQ(cite.Year, c.year);
        EXPECT_EQ(cite.IDText, c.title);
        VLDBRecord back;
        EXPECT_TRUE(ReadMdlRecord(cite.EmbeddedRecord, back));
    }
    VLDBRecord r;
    // The record is empty, so these values can come only from the text: /pt gives the prefix, /ft
    // the suffix, @ the pages, and the single switch /h excludes both author and year.
    const std::string text = "Smith /pt \"see\" /ft p.2 /h @12";
    const WT::Citation withText = MakeCitationFromRecord(r, &text);
    EXPECT_EQ(withText.Prefix, "see");
    EXPECT_EQ(withText.Suffix, "p.2");
    EXPECT_EQ(withText.Pages, "12");
    EXPECT_EQ(withText.ExcludeAuth, 1);
    EXPECT_EQ(withText.ExcludeYear, 1);
}

TEST_F(CitationRecords, FindsTheReferenceWhoseTextsAgreeAmongThoseSharingARefId) {
    Add({{2, "12"}, {4, "Adams, Carl"}, {5, "1990"}, {3, "Early"}});
    // Both references have Ref ID 12, so the Ref ID alone cannot decide; author, year and title
    // must pick the second.
    const uint32_t second = Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    CVlOleDbHandler lookup(host.GetDatabaseList());
    WT::Citation c;
    c.RecNum = "12";
    c.Author = "Smith";
    c.Year = "1999";
    c.IDText = "Rivers";
    uint32_t found = 0;
    ASSERT_TRUE(FindCitationRecord(lookup, c, found));
    EXPECT_EQ(found, second);
    // Without a Ref ID nothing is found, even though the other texts still agree.
    c.RecNum.clear();
    EXPECT_FALSE(FindCitationRecord(lookup, c, found));
    c.RecNum = "12";
    c.Year = "2005";
    EXPECT_FALSE(FindCitationRecord(lookup, c, found));
    EXPECT_TRUE(IsCitationUnresolved(lookup, c));
    // A citation with a note does not count as unresolved, although its reference still cannot be
    // found.
    c.Note = "a note";
    EXPECT_FALSE(IsCitationUnresolved(lookup, c));
}

TEST_F(CitationRecords, CitationTextsFindRecordsByEveryWord) {
    const uint32_t smith99 = Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}, {7, "water"}});
    const uint32_t smith04 = Add({{2, "13"}, {4, "Smith, John"}, {5, "2004"}, {3, "Soils"}});
    Add({{2, "14"}, {4, "Adams, Carl"}, {5, "1999"}, {3, "Early"}});
    CVlOleDbHandler lookup(host.GetDatabaseList());
    struct Case {
        const char *text;
        std::vector<uint32_t> found;
    } cases[] = {
        {"Smith", {smith99, smith04}},
        {"Smith, 1999", {smith99}},
        {"Smith 1999 #12", {smith99}},
        {"#13", {smith04}},
        {"Smith water", {smith99}},
        {"Smith, 1999 12 /id", {smith99}},
        // The title form of citations unformatted before they named the Ref ID: the word
        // before "/id" is no Ref ID, so it is a search word like the others (this library
        // has no word index, so a keyword stands for a title's word).
        {"Smith, 1999 water /id", {smith99}},
        // A Ref ID that exists names that reference only; one after " #" is never a title.
        {"Smith, 1999 13 /id", {}},
        {"Smith, 1999 #water", {}},
        {"Nobody", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) {
        CVlDbRecNumSet set;
        // The result 1 says that the search was carried out, not that it found something: "Nobody"
        // and the blank text also return 1, with an empty set. In "Smith, 1999 13 /id", 13 is the
        // Ref ID of the 2004 reference, so the year 1999 rules it out.
        EXPECT_EQ(lookup.FindRecords("", c.text, set), 1) << c.text;
        EXPECT_EQ(set.Numbers(), c.found) << c.text;
    }
    CVlDbRecNumSet set;
    // A database that is not open gives 0, which tells it apart from a search without matches.
    EXPECT_EQ(lookup.FindRecords("/memory/Elsewhere", "Smith", set), 0);
}

TEST_F(CitationRecords, MoreThan500CandidatesGiveTheEmptyArrayWithTheFlag) {
    // 501 is the smallest count over the limit. These Ref IDs run from 100 to 600, so they cannot
    // clash with the 9 added below.
    for (int i = 0; i < 501; ++i)
        Add({{2, std::to_string(100 + i)}, {4, "Many, Ann"}, {3, "Paper " + std::to_string(i)}});
    Add({{2, "9"}, {4, "Few, Bo"}, {3, "Lone"}});
    CBaseObject<CPNRTMatchCitation> match;
    // An empty database name does not limit the search to one database. A name that is given must
    // belong to an open one, or the call throws, as the last check shows.
    const WT::RecordInfoArray many = match.FindMatchingRecords("Many", "");
    EXPECT_EQ(many.TooMany, 1);
    EXPECT_TRUE(many.Items.empty());
    const WT::RecordInfoArray few = match.FindMatchingRecords("Few", "/memory/Library");
    EXPECT_EQ(few.TooMany, 0);
    ASSERT_EQ(few.Items.size(), 1u);
    EXPECT_EQ(few.Items[0].ID.RefID, "9");
    EXPECT_EQ(few.Items[0].ID.Database.Name, "/memory/Library");
    EXPECT_EQ(few.Items[0].Title.text, "Lone");
    EXPECT_THROW(match.FindMatchingRecords("Few", "/memory/Closed"), vlcom::CComError);
}

TEST_F(CitationRecords, UnformattedCitationOfARecordId) {
    Add({{2, "12"}, {4, "Smith, John\nJones, Amy"}, {5, "1999"}, {3, "Rivers"}});
    CBaseObject<CPNRTMatchCitation> match;
    WT::DbRecordID id{{"/memory/Library", 3}, "12"};
    // With false the citation carries names, year and Ref ID; with true it carries the Ref ID
    // alone. Of the old text only the switches survive: "x" gives way to 12, while /ft and /d
    // stay.
    EXPECT_EQ(match.GetUnformattedCitation(false, id, "").GetText(), "{Smith & Jones 1999 12 /id}");
    EXPECT_EQ(match.GetUnformattedCitation(true, id, "x /ft \"p. 3\" /d").GetText(), "{12 /ft \"p. 3\" /d}");
    // A switch value that contains double quotes keeps its single quotes, since double ones would
    // end it too early.
    EXPECT_EQ(match.GetUnformattedCitation(true, id, "x /pt 'say \"a\" b'").GetText(),
              "{12 /pt 'say \"a\" b'}");
    // No reference has this Ref ID. The error carries its number both as the code and inside the
    // message text.
    id.RefID = "404";
    try {
        match.GetUnformattedCitation(true, id, "");
        ADD_FAILURE() << "a missing reference was found";
    } catch (const vlcom::CComError &e) {
        EXPECT_EQ(e.Code(), 7401);
        EXPECT_NE(e.Text().find("(Error code: 7401)"), std::string::npos);
        EXPECT_NE(e.Text().find("reference ID has been edited"), std::string::npos);
    }
}

TEST_F(CitationRecords, CachesNumberDownwardsAndKeepOneCopyOfEachReference) {
    CMDLDatabase cache(7, "Doc");
    // Numbers start at 0x0FFFFFFF and go down by one for each record added. Each record gets its
    // own expected number as Ref ID, so that later checks can name it.
    for (uint32_t expected : {0x0FFFFFFFu, 0x0FFFFFFEu, 0x0FFFFFFDu}) {
        auto r = std::make_unique<VLDBRecord>();
        r->SetField(CStyledString(std::to_string(expected)), 2);
        EXPECT_EQ(cache.AddRecord(std::move(r)), expected);
    }
    VLDBRecord same;
    same.SetField(CStyledString(std::to_string(0x0FFFFFFEu)), 2);
    EXPECT_TRUE(cache.ContainsEqual(same));
    // One more field is enough to make the records differ, although the Ref ID is still the same.
    same.SetField(CStyledString("Other"), 3);
    EXPECT_FALSE(cache.ContainsEqual(same));
    CVlDbRecNumSet set;
    // 268435454 is 0x0FFFFFFE in decimal, the Ref ID of the second record.
    cache.FindMatching("#268435454", set);
    EXPECT_EQ(set.Numbers(), std::vector<uint32_t>{0x0FFFFFFEu});

    // The document's own records are found by the title form too, and by their Ref ID.
    auto carried = std::make_unique<VLDBRecord>();
    carried->SetField(CStyledString("77"), 2);
    carried->SetField(CStyledString("Marwick, Ben"), 4);
    carried->SetField(CStyledString("Keeping a reference library in order"), 3);
    const uint32_t marwick = cache.AddRecord(std::move(carried));
    // In the first text 77 is an existing Ref ID. In the second, "order" is not one, so it is
    // searched as a word like the rest of the title.
    for (const char *text : {"Marwick 77 /id", "Marwick Keeping a reference library in order /id"}) {
        CVlDbRecNumSet found;
        cache.FindMatching(text, found);
        EXPECT_EQ(found.Numbers(), std::vector<uint32_t>{marwick}) << text;
    }
    CVlDbRecNumSet none;
    // After " #" the word is taken as a Ref ID only, so nothing is found although "order" is in
    // the title.
    cache.FindMatching("Marwick #order", none);
    EXPECT_TRUE(none.Numbers().empty());
}

} // namespace
