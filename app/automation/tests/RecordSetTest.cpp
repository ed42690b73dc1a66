// The record set of a search: the three sort orders with their keys, stable ties, rows that
// keep their ids across sorts, Find, the document cache's rows, previews, and the checks of
// indexes and ids that come from the client.
#include "AutomationFixture.h"
#include "MdlRecordForm.h"
#include "WTRecordSet.h"
#include "WTTransport.h"

namespace {

class RecordSetTest : public AutomationTest {
protected:
    // Runs a search over the open databases and, when one is given, the document cache. The set is
    // owned directly through the unique_ptr, without reference counting.
    std::unique_ptr<CBaseObject<WTRecordSetImp>> Search(const std::string &text,
                                                        CMDLDatabase *cache = nullptr) {
        auto set = std::make_unique<CBaseObject<WTRecordSetImp>>(host.GetDatabaseList());
        set->Search(text, cache);
        return set;
    }
    // Reads the rows by index, so the titles come out in the present sort order; the tests use
    // this to check a sort.
    std::vector<std::string> Titles(WTRecordSetImp &set) {
        std::vector<std::string> out;
        for (int i = 0; i < set.GetCount(); ++i) {
            WT::RecordSetRow row;
            set.GetRow(i, row);
            out.push_back(row.Title);
        }
        return out;
    }
};

// An article counts only as a whole word, so "Theory" keeps its first letters. Year keys are
// compared as strings but order by date: 500 BC comes before 100 although its number is larger. A
// date without a year falls back to the key of its text, which sorts after the years, as "In
// Press" does after 2001.
TEST(SortKeys, TitlesDropALeadingArticleAndYearsOrderByDate) {
    EXPECT_EQ(TitleSortKey(CStyledString("The Rivers")), TitleSortKey(CStyledString("Rivers")));
    EXPECT_EQ(TitleSortKey(CStyledString("An Apple")), TitleSortKey(CStyledString("Apple")));
    EXPECT_NE(TitleSortKey(CStyledString("Theory")), TitleSortKey(CStyledString("ory")));
    EXPECT_LT(YearSortKey("1999"), YearSortKey("2001"));
    EXPECT_LT(YearSortKey("500 BC"), YearSortKey("100"));
    EXPECT_EQ(YearSortKey("1999").size(), 8u);
    EXPECT_EQ(YearSortKey("undated"), TitleSortKey(CStyledString("undated")));
    EXPECT_GT(YearSortKey("In Press"), YearSortKey("2001"));
}

// All three records share the keyword "k", which the search matches. Their order by author, title
// and year differs, so each sort gives a sequence of its own.
TEST_F(RecordSetTest, SortsByAuthorByDefaultAndByTitleOrYearOnRequest) {
    Add({{4, "Young, Z"}, {5, "2001"}, {3, "The Zebra"}, {7, "k"}});
    Add({{4, "Adams, A"}, {5, "1999"}, {3, "Mountains"}, {7, "k"}});
    Add({{4, "Miller, M"}, {5, "In Press"}, {3, "An Apple"}, {7, "k"}});
    auto set = Search("k");
    ASSERT_EQ(set->GetCount(), 3);
    EXPECT_EQ(Titles(*set), (std::vector<std::string>{"Mountains", "An Apple", "The Zebra"}));
    // False asks for descending order. The articles do not count, so the titles compare as Zebra,
    // Mountains and Apple.
    set->Sort(WTRecordSetImp::kSortTitle, false);
    EXPECT_EQ(Titles(*set), (std::vector<std::string>{"The Zebra", "Mountains", "An Apple"}));
    set->Sort(WTRecordSetImp::kSortYear, true);
    EXPECT_EQ(Titles(*set), (std::vector<std::string>{"Mountains", "The Zebra", "An Apple"}));
    set->Sort(7, true); // any other mode is the author order
    EXPECT_EQ(Titles(*set), (std::vector<std::string>{"Mountains", "An Apple", "The Zebra"}));
    WT::RecordSetRow row;
    set->GetRow(1, row);
    EXPECT_EQ(row.Year, "In Press");
    EXPECT_EQ(row.Author, "Miller, M");
}

TEST_F(RecordSetTest, EqualKeysKeepRecordOrderAndIdsSurviveSorting) {
    const uint32_t first = Add({{4, "Same, S"}, {3, "B"}, {7, "k"}});
    const uint32_t second = Add({{4, "Same, S"}, {3, "A"}, {7, "k"}});
    auto set = Search("k");
    EXPECT_EQ(set->Records(), (std::vector<uint32_t>{first, second}));
    // The author order is taken before and after another one. The tie between the two equal
    // authors must give "B" both times, so it is settled by record order and not by the order the
    // last sort left behind.
    for (int16_t mode : {0, 2, 0}) {
        set->Sort(mode, true);
        WT::RecordSetRow row;
        set->GetRow(0, row);
        if (mode == 0) {
            EXPECT_EQ(row.Title, "B"); // tie: record order
        }
        WT::Citation c;
        // Looks the record up by the id from the row, not by its index. The id must lead to the
        // same record after each sort.
        set->GetCitation(row.ID, c);
        EXPECT_EQ(c.IDText, row.Title);
    }
    // A text that sorts after every key gives the row count, 2, which is one past the last row; an
    // empty text gives the first row.
    EXPECT_EQ(set->Find(0, 0, "\xFF"), 2);
    EXPECT_EQ(set->Find(0, 0, ""), 0);
}

TEST_F(RecordSetTest, IndexesAndIdsOutsideTheSetAreRefused) {
    Add({{4, "Adams, A"}, {3, "One"}, {7, "k"}});
    auto set = Search("k");
    // True just for a CComError with E_INVALIDARG. A call that returns normally or fails with
    // another status gives false, so the checks below also hold the status code fixed.
    auto refused = [](auto call) {
        try {
            call();
        } catch (const vlcom::CComError &e) {
            return e.Status() == vlcom::E_INVALIDARG;
        }
        return false;
    };
    WT::RecordSetRow row;
    std::vector<WT::RecordSetRow> rows;
    WT::Citation c;
    std::vector<CStyledString> preview;
    EXPECT_TRUE(refused([&] { set->GetRow(-1, row); }));
    EXPECT_TRUE(refused([&] { set->GetRow(1, row); }));
    // Both ends of a range are included, so 0 to 1 reaches past the single row. An end one below
    // the start is an empty range and is accepted, as in 1 to 0 further down, but 3 to 1 starts
    // outside the set and is refused.
    EXPECT_TRUE(refused([&] { set->GetRange(0, 1, rows); }));
    EXPECT_TRUE(refused([&] { set->GetRange(-1, 0, rows); }));
    EXPECT_TRUE(refused([&] { set->GetRange(3, 1, rows); }));
    // The single row has the key 1, so 0 and 2 lie just outside on either side. The last id has 1
    // in its second part but a first part that is not zero.
    EXPECT_TRUE(refused([&] { set->GetCitation(WT::RecordID{0, 0}, c); }));
    EXPECT_TRUE(refused([&] { set->GetDatabase(WT::RecordID{0, 2}); }));
    EXPECT_TRUE(refused([&] { set->GetPreview(WT::RecordID{1, 1}, preview); }));
    set->GetRange(1, 0, rows);
    EXPECT_TRUE(rows.empty());
    set->GetRange(0, 0, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ID.Key(), 1u);
}

TEST_F(RecordSetTest, RowsOfTheDocumentCacheNameTheDocumentAndPreviewsListFilledFields) {
    CMDLDatabase cache(3, "Draft.docx");
    auto r = std::make_unique<VLDBRecord>();
    r->SetRefType(1);
    r->SetField(CStyledString("Cached title"), 3);
    r->SetField(CStyledString("2010"), 5);
    r->SetField(CStyledString("Cachewriter, C"), 4);
    // The cache takes over the record; r is empty from here on.
    cache.AddRecord(std::move(r));
    Add({{4, "Cachewriter, D"}, {3, "Stored"}});
    // Both authors match the search text, one from the cache and one from the database, so the set
    // mixes rows of two sources.
    auto set = Search("Cachewriter", &cache);
    ASSERT_EQ(set->GetCount(), 2);
    // The cache's numbers (0x0FFFFFFF down) sort before those of database 1.
    EXPECT_EQ(set->GetDatabase(WT::RecordID::FromKey(1)), "Draft.docx");
    EXPECT_EQ(set->GetDatabase(WT::RecordID::FromKey(2)), "Library");
    std::vector<CStyledString> preview;
    set->GetPreview(WT::RecordID::FromKey(1), preview);
    std::vector<std::string> texts;
    for (const CStyledString &s : preview)
        texts.push_back(s.GetText());
    // Type 1 is the type of the cached record. The expected labels are read from its definition,
    // so the test does not depend on their wording.
    const TDBMRefDefType *type = host.GetDefaultDefinition()->GetRefType(1);
    ASSERT_NE(type, nullptr);
    // Label and value of each filled field, in the type's field order.
    std::vector<std::string> expected;
    int field = 0;
    // GetNextField moves field on to the next one of the type and returns 0 after the last.
    // Starting from 0 gives the first field.
    while (type->GetNextField(field) != 0) {
        // Just the three fields filled above have a value. For the others value stays null and
        // neither label nor text is expected, as the preview leaves empty fields out.
        const char *value = field == 3   ? "Cached title"
                            : field == 5 ? "2010"
                            : field == 4 ? "Cachewriter, C"
                                         : nullptr;
        if (value != nullptr) {
            expected.push_back(type->GetField(field)->GetLabel());
            expected.push_back(value);
        }
    }
    EXPECT_EQ(texts, expected);
}

TEST_F(RecordSetTest, TheAutomationObjectChecksItsVariants) {
    Add({{4, "Adams, A"}, {3, "One"}, {7, "k"}});
    auto *imp = new CBaseObject<WTRecordSetImp>(host.GetDatabaseList());
    imp->Search("k", nullptr);
    auto *object = new CBaseObject<WTRecordSet>(imp);
    vlcom::CDispatchDriver set;
    set.Attach(object);
    // Attach takes the pointer over without counting it, so this adds the reference that the
    // driver gives back when it is destroyed.
    object->AddRef();
    EXPECT_EQ(set.Call("GetCount").GetI4(), 1);
    vlcom::Variant out;
    set.Call("GetRow", {vlcom::Variant::I4(0), vlcom::Variant::ByRef(&out)});
    WT::RecordSetRow row;
    VariantToObject(out, row);
    EXPECT_EQ(row.Title, "One");
    try {
        // A record id travels as an array of bytes, so a string in its place has to be refused.
        // ADD_FAILURE is reached if the call does not throw.
        set.Call("GetDatabase", {vlcom::Variant::Str("not bytes")});
        ADD_FAILURE();
    } catch (const vlcom::CComError &e) {
        EXPECT_EQ(e.Status(), vlcom::E_INVALIDARG);
    }
    try {
        // The set has one row. The refusal of a bad index has to come through the dispatch call
        // with the same status as from the inner object.
        set.Call("GetRow", {vlcom::Variant::I4(5), vlcom::Variant::ByRef(&out)});
        ADD_FAILURE();
    } catch (const vlcom::CComError &e) {
        EXPECT_EQ(e.Status(), vlcom::E_INVALIDARG);
    }
}

} // namespace
