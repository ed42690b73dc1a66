// Column layouts in the settings (the exact stored strings and reading them back), the
// list clipboard format, the progress dialog's percent text and the repository paths.
#include "CColInfoLst.h"
#include "RefCommandDlgs.h"
#include "RefLinks.h"
#include "RefListFormats.h"
#include "RefListSaveAs.h"
#include "RefWindowsTestEnv.h"
#include "shell/testsupport/RawSettings.h"

namespace {

using ColumnsTest = RefWindowsTest;

TEST_F(ColumnsTest, EachListKindIsStoredInItsSectionInTheExactStrings) {
    const struct {
        // Ids 253 to 255 have sections of their own, while 3 and 0xFFFF share the Database
        // section: an id that is not a result list counts as a database.
        uint16_t id;
        const char *section;
    } cases[] = {{253, "ReferenceList\\Duplicated"},
                 {254, "ReferenceList\\Imported"},
                 {255, "ReferenceList\\Retrieved"},
                 {3, "ReferenceList\\Database"},
                 {0xFFFF, "ReferenceList\\Database"}};
    for (const auto &c : cases) {
        CColInfoLst cols;
        cols.AddColumn(2, 70, "Ref ID");
        // The width varies with the id so that a value left by an earlier case is noticed. Ids 3
        // and 0xFFFF write to the same section with widths 103 and 101.
        cols.AddColumn(4, 100 + c.id % 7, "Authors");
        cols.AddColumn(34, 40, "File Attachments");
        EXPECT_EQ(cols.Save(c.id), 1);
        // The separator follows each value, including the last. A value without it counts as
        // incomplete when it is read back.
        EXPECT_EQ(RawSetting(c.section, "Column Fields"), "2||4||34||") << c.section;
        EXPECT_EQ(RawSetting(c.section, "Column Headers"), "Ref ID||Authors||File Attachments||")
            << c.section;
        EXPECT_EQ(RawSetting(c.section, "Column Widths"), "70||" + std::to_string(100 + c.id % 7) + "||40||");

        CColInfoLst back;
        ASSERT_EQ(back.Load(c.id), 1);
        EXPECT_EQ(back.IsSameLayout(cols), 1);
        EXPECT_EQ(back.GetAt(1).width, 100 + c.id % 7);
    }
}

TEST_F(ColumnsTest, ParsingStopsAtTheShortestValueAndRestoresEmptyHeaders) {
    // Four fields and four widths meet three complete headers, since "Third" has no separator
    // after it, so the fourth entry is dropped. The second entry goes because its field is 0.
    // Fields 3 and 5 remain, and the empty header of field 5 is filled with the field's own name.
    WriteRawSetting("ReferenceList\\Imported", "Column Fields", "3||0||5||7||");
    WriteRawSetting("ReferenceList\\Imported", "Column Headers", "Title||Skipped||||Third");
    WriteRawSetting("ReferenceList\\Imported", "Column Widths", "600||10||55||80||");
    WriteRawSetting("ReferenceList\\Imported", "Column Sort", "0||1||0||0||0||0||");
    CColInfoLst cols;
    ASSERT_EQ(cols.Load(254), 1);
    ASSERT_EQ(cols.GetCount(), 2); // field 0 skipped, the fourth header lacks its separator
    EXPECT_EQ(cols.GetAt(0).header, "Title");
    EXPECT_EQ(cols.GetAt(1).field, 5);
    EXPECT_EQ(cols.GetAt(1).header, "File Attachments");
    EXPECT_EQ(cols.GetAt(1).width, 55);
    // Directions are matched by position in the finished layout. The stored 1 stood beside the
    // skipped field 0, yet it goes to the column of field 5, which is now second.
    cols.LoadSortDirections(254);
    EXPECT_EQ(cols.GetAt(0).sortDirection, 0);
    EXPECT_EQ(cols.GetAt(1).sortDirection, 1); // values go to the columns in order
}

TEST_F(ColumnsTest, MissingValuesGiveTheDefaultLayout) {
    // Fields alone are not enough: with headers and widths missing, Load answers 0 and adds no
    // column. The caller then asks for the defaults.
    WriteRawSetting("ReferenceList\\Database", "Column Fields", "3||");
    CColInfoLst cols;
    EXPECT_EQ(cols.Load(1), 0);
    EXPECT_EQ(cols.GetCount(), 0);
    cols.LoadDefaults();
    ASSERT_EQ(cols.GetCount(), 3);
    EXPECT_EQ(cols.GetAt(0).field, 2);
    EXPECT_EQ(cols.GetAt(0).width, 70);
    EXPECT_EQ(cols.GetAt(1).header, "Authors");
    EXPECT_EQ(cols.GetAt(2).width, 600);
    // No directions are stored for this list, so the columns get direction 1.
    cols.LoadSortDirections(255);
    EXPECT_EQ(cols.GetAt(2).sortDirection, 1);
    cols.SetFieldKinds(nullptr);
    EXPECT_EQ(cols.GetAt(1).fieldKind, 3); // authors are a term list
}

TEST(ListFormat, RecordsWithTheirMemberIdsSurviveTheRoundTrip) {
    // The member id takes the top 4 bits and the record number the other 28. Record 1 of member 1
    // packs to 0x10000001, and the largest pair, 0x0FFFFFFF with 15, fills all 32 bits.
    const std::vector<uint32_t> records = {reflist::PackRecord(1, 1), reflist::PackRecord(0x0FFFFFFF, 15),
                                           reflist::PackRecord(42, 3)};
    const UiBytes bytes = EncodeRefList(records);
    // Four bytes of count and three entries of four bytes each make 16.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 3);        // count, little-endian
    EXPECT_EQ(bytes[4 + 3], 0x10); // member 1 in the top 4 bits
    EXPECT_EQ(bytes[8 + 3], 0xFF); // member 15 over the top bits of the record
    std::vector<uint32_t> back;
    ASSERT_TRUE(DecodeRefList(bytes, back));
    EXPECT_EQ(back, records);
    EXPECT_EQ(reflist::MemberOf(back[1]), 15);
    EXPECT_EQ(back[2] & reflist::kRecordMask, 42u);

    auto source = std::make_shared<COleDataSource>();
    CacheReferenceListData(*source, records);
    COleDataObject data;
    data.Attach(source);
    EXPECT_TRUE(GetReferenceListData(data, back));
    EXPECT_EQ(back, records);
}

TEST(ListFormat, DamagedBlocksAreRefused) {
    const std::vector<UiBytes> bad = {
        {},                                  // no count
        {1, 0, 0},                           // short count
        {2, 0, 0, 0, 1, 0, 0, 0},            // count says two entries, one present
        {1, 0, 0, 0, 1, 0, 0, 0, 9},         // trailing byte
        {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0} // absurd count
    };
    for (const UiBytes &b : bad) {
        // The output starts with an entry in it, to show that a refused block also clears what the
        // caller had there.
        std::vector<uint32_t> out{7};
        EXPECT_FALSE(DecodeRefList(b, out)) << b.size();
        EXPECT_TRUE(out.empty());
    }
    std::vector<uint32_t> out;
    // A count of zero with nothing after it is a valid, empty list, unlike a block that has no
    // count at all.
    EXPECT_TRUE(DecodeRefList({0, 0, 0, 0}, out));
    EXPECT_TRUE(out.empty());
}

TEST(ProgressText, PercentOfTheRange) {
    // The percentage is the distance from the lower bound over the width of the range: 150 in 100
    // to 200 is 50 of 100, so 50%. An empty range such as 3 to 3 has no percentage and gives empty
    // text, which avoids a division by zero.
    const struct {
        int pos, low, high;
        const char *text;
    } cases[] = {
        {0, 0, 10, "0%"}, {5, 0, 10, "50%"}, {10, 0, 10, "100%"}, {3, 3, 3, ""}, {150, 100, 200, "50%"}};
    for (const auto &c : cases)
        EXPECT_EQ(CDelRefProgressDlg::PercentText(c.pos, c.low, c.high), c.text) << c.pos;
}

TEST(SaveAsPath, OnlyATrailingExtensionIsStripped) {
    // The extension is matched without regard to case and only at the very end of the path, so
    // ".vld" inside a folder name and the longer ".vldx" both stay. A path that is nothing but the
    // extension becomes empty.
    const struct {
        const char *in, *out;
    } cases[] = {{"/d/Refs.vld", "/d/Refs"},
                 {"/d/Refs.VLD", "/d/Refs"},
                 {"/d/my.vld.files/Refs", "/d/my.vld.files/Refs"},
                 {"/d/Refs.vldx", "/d/Refs.vldx"},
                 {"/d/Refs", "/d/Refs"},
                 {".vld", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(StripDatabaseExtension(c.in), c.out) << c.in;
}

TEST(RepositoryPaths, OutsideNamesBecomeOneComponentInsideTheRepository) {
    // Separators and the characters : * ? turn into underscores, dots and spaces at the ends are
    // trimmed, and an empty result becomes "_". So "../../etc" is first ".._.._etc" and then
    // "_.._etc", while ".." is trimmed to nothing and gives "_".
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Smith2001", "Smith2001"}, {"../../etc", "_.._etc"}, {"..", "_"}, {"a/b\\c", "a_b_c"}, {"", "_"},
        {"x:y*?", "x_y__"},         {" .hid. ", "hid"}};
    for (const auto &c : cases)
        EXPECT_EQ(SafePathComponent(c.in), c.out) << c.in;
    // Each part is cleaned by itself, so the link keeps exactly three components below the
    // repository whatever the parts contain. Without a repository path there is no link.
    EXPECT_EQ(RepositoryLink("/repo", "Lib", "../../../etc", "passwd"), "file:///repo/Lib/_.._.._etc/passwd");
    EXPECT_EQ(RepositoryLink("/repo", "..", "..", ".."), "file:///repo/_/_/_");
    EXPECT_EQ(RepositoryLink("", "Lib", "1", "a.pdf"), "");
}

} // namespace
