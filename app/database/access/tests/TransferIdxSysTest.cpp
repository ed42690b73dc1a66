// Transfer index files and the transfer index system: file names from index names, the
// bytes of a file, loading and saving, slots that follow databases as they close and
// reopen, walks for one database and for the view, and damaged or foreign files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VlFiles.h"
#include "VlTestSupport.h"
#include "database/access/TransferIdxFile.h"
#include "database/access/TransferIdxSys.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// Exercises the transfer index system and its file codec against real files in a temporary folder.
// Tests open in-memory databases under a chosen id, create and select an index, add references,
// and then check the file's bytes or what the walks deliver. Damaged and foreign files are written
// by hand before the system reads the folder. The codec test needs neither folder nor system.
struct TransferFixture : ::testing::Test {
    void SetUp() override { sys.SetUserDataFolder(folder.string()); }
    std::string Path(const std::string &file) const { return (folder / file).string(); }
    std::unique_ptr<CDBHMemoryDatabase> Open(const std::string &name, int id,
                                             int type = TDBMDataBase::kKindNative) {
        auto db = std::make_unique<CDBHMemoryDatabase>(name, type);
        // The id has to be set first: registration gets only the pointer, and references are
        // stored under the id as slot number.
        db->SetId(id);
        sys.RegisterDatabase(db.get());
        return db;
    }
    std::vector<uint32_t> Walk(TDBMDataBase *db) { return Walk(sys, db); }
    static std::vector<uint32_t> Walk(CTransferIdxSys &s, TDBMDataBase *db) {
        std::vector<uint32_t> out;
        TDBMRecNum rec;
        for (int more = s.GetFirstRecNum(db, rec); more; more = s.GetNextRecNum(rec))
            out.push_back(rec.Get());
        return out;
    }
    vltest::TempDir scratch;
    std::filesystem::path folder = scratch.path();
    CTransferIdxSys sys;
};

TEST_F(TransferFixture, FileNamesComeFromTheLettersOfTheName) {
    struct Case {
        const char *name;
        const char *file;
    };
    // The cases share one system, so each name meets the files of those before it. Only letters
    // count, in upper case and cut to eight: "Physics and astronomy" gives PHYSICSA. "Physics &
    // Astronomy!" leads to the same eight letters, so the base is cut to six and a digit added,
    // PHYSIC1. A name without letters leaves just the extension.
    for (const Case c : {Case{"Test", "TEST.TRF"}, Case{"T-e-s-t", "TEST1.TRF"},
                         Case{"Physics and astronomy", "PHYSICSA.TRF"},
                         Case{"Physics & Astronomy!", "PHYSIC1.TRF"}, Case{"1234", ".TRF"}}) {
        ASSERT_TRUE(sys.CreateIndex(c.name)) << c.name;
        std::string path;
        ASSERT_TRUE(sys.FindPath(c.name, path));
        EXPECT_EQ(path, Path(c.file)) << c.name;
    }
    EXPECT_FALSE(sys.IsNameUnique("TEST"));
    EXPECT_TRUE(sys.IsNameUnique("Other"));
}

TEST_F(TransferFixture, ANewIndexFileHoldsHeaderNameAndTheSlotTable) {
    auto db = Open("Main", 1);
    ASSERT_TRUE(sys.CreateIndex("Mine"));
    std::string bytes;
    ASSERT_TRUE(vl::os::ReadWholeFile(Path("MINE.TRF"), bytes));
    std::string expected;
    // Strings are stored as a length byte and their characters: 0x1d is 29, the length of the
    // header text.
    expected += '\x1d';
    expected += " YeS ThIs iS A TrAnSfEr iNdEx";
    expected += '\x05';
    expected += " 8.00";
    expected += '\x04';
    expected += "Mine";
    // All 32 slots are written, used or not: four bytes, the path with its length, four more
    // bytes. Only slot 1, the id Main was opened with, has a path. The file ends with the table
    // because no reference was added.
    for (int i = 0; i < 32; ++i) {
        expected += std::string(4, '\0');
        const std::string path = i == 1 ? "/memory/Main" : "";
        expected += static_cast<char>(path.size());
        expected += path;
        expected += i == 1 ? std::string("\x03\0\0\0", 4) : std::string(4, '\0');
    }
    EXPECT_EQ(bytes, expected);
}

TEST_F(TransferFixture, ReferencesAreSavedLoadedAndWalked) {
    auto a = Open("A", 1), b = Open("B", 3);
    ASSERT_TRUE(sys.CreateIndex("Work"));
    sys.SelectIndex("Work");
    for (uint32_t n : {5u, 9u})
        sys.AddRecord(1, n);
    sys.AddRecord(3, 2);
    EXPECT_TRUE(sys.Save());
    EXPECT_FALSE(sys.Save()) << "nothing changed since";

    std::string bytes;
    ASSERT_TRUE(vl::os::ReadWholeFile(Path("WORK.TRF"), bytes));
    // A reference takes five bytes, the slot and then the number in four bytes, lowest first. The
    // last 15 bytes are thus the three references in the order they were added.
    EXPECT_EQ(bytes.substr(bytes.size() - 15), std::string("\x01\x05\0\0\0\x01\x09\0\0\0\x03\x02\0\0\0", 15));

    // A second system has only the file to go by, so what it walks was really saved.
    CTransferIdxSys fresh(folder.string());
    fresh.RegisterDatabase(a.get());
    fresh.RegisterDatabase(b.get());
    std::vector<std::string> names;
    ASSERT_TRUE(fresh.Enumerate(names));
    fresh.SelectIndex("work");
    EXPECT_EQ(fresh.GetRecords().size(), 3u);
    EXPECT_EQ(Walk(fresh, a.get()), (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(Walk(fresh, b.get()), (std::vector<uint32_t>{2}));
    CDBHMemoryDatabase view("view", TDBMDataBase::kKindAllDatabases);
    // For the view, the slot sits in the top four bits above a 28-bit number: record 2 of slot 3
    // comes out as 0x30000002.
    EXPECT_EQ(Walk(fresh, &view), (std::vector<uint32_t>{(1u << 28) | 5, (1u << 28) | 9, (3u << 28) | 2}));
}

TEST_F(TransferFixture, AClosedDatabaseIsParkedAndWalksAgainUnderItsNewId) {
    auto a = Open("A", 2);
    ASSERT_TRUE(sys.CreateIndex("Park"));
    sys.SelectIndex("Park");
    sys.AddRecord(2, 17);
    sys.UnregisterDatabase(2);
    // Closing the database moves its path and its mark from slot 2 to slot 16, a number the view's
    // four slot bits cannot express.
    EXPECT_EQ(sys.GetSlot(16).path.GetString(), "/memory/A");
    EXPECT_EQ(sys.GetSlot(16).referenced, 1);
    CDBHMemoryDatabase view("view", TDBMDataBase::kKindAllDatabases);
    EXPECT_TRUE(Walk(&view).empty()) << "parked references are never walked";
    EXPECT_TRUE(Walk(a.get()).empty());

    // The database returns under another id, and its unchanged path ties it to the parked slot, so
    // record 17 is walked again.
    a->SetId(5);
    sys.RegisterDatabase(a.get());
    EXPECT_EQ(sys.GetSlot(16).referenced, 0);
    EXPECT_EQ(Walk(a.get()), (std::vector<uint32_t>{17}));
    EXPECT_TRUE(sys.Save());
}

TEST_F(TransferFixture, ReferencesOfOtherKindsOnlyMarkTheSlot) {
    auto old = Open("Old", 4, TDBMDataBase::kKindPreviousFormat);
    ASSERT_TRUE(sys.CreateIndex("Mixed"));
    sys.SelectIndex("Mixed");
    sys.AddRecord(4, 1);
    EXPECT_TRUE(sys.GetRecords().empty());
    EXPECT_EQ(sys.GetSlot(4).referenced, 1);
    EXPECT_FALSE(sys.AddRecord(40, 1)) << "a slot outside the table is refused";
}

TEST_F(TransferFixture, SlotBytesOfThirtyTwoOrMoreAreDroppedWhenRead) {
    auto a = Open("A", 1);
    trf::FileImage image;
    image.name = "Odd";
    image.slots[1] = {1, "/memory/A", 3};
    image.references = {{1, 7}, {32, 8}, {255, 9}, {1, 10}};
    // The stream is a temporary, closed at the end of the statement, so the whole file is written
    // before Enumerate reads it. The two extra bytes are fewer than the five a reference needs.
    std::ofstream(Path("ODD.TRF"), std::ios::binary) << trf::Encode(image) << std::string("\x01\x02", 2);
    std::vector<std::string> names;
    ASSERT_TRUE(sys.Enumerate(names));
    sys.SelectIndex("Odd");
    EXPECT_EQ(Walk(a.get()), (std::vector<uint32_t>{7, 10})) << "and the partial reference at the end";
}

TEST_F(TransferFixture, ForeignAndDamagedFilesAreSkippedAndNeverOverwritten) {
    std::ofstream(Path("NOTES.TRF")) << "just text";
    std::string truncated = trf::Encode(trf::FileImage{});
    truncated.resize(20); // ends inside the header text
    std::ofstream(Path("CUT.TRF"), std::ios::binary) << truncated;
    std::vector<std::string> names;
    EXPECT_FALSE(sys.Enumerate(names));

    // "Notes" would be NOTES.TRF, which holds somebody else's text.
    ASSERT_TRUE(sys.CreateIndex("Notes"));
    std::string path, bytes;
    sys.FindPath("Notes", path);
    EXPECT_EQ(path, Path("NOTES1.TRF"));
    ASSERT_TRUE(vl::os::ReadWholeFile(Path("NOTES.TRF"), bytes));
    EXPECT_EQ(bytes, "just text");
}

TEST_F(TransferFixture, EnumerateKeepsTheLaterOfTwoFilesWithOneName) {
    for (const char *file : {"A.TRF", "B.TRF"}) {
        trf::FileImage image;
        image.name = "Same";
        std::ofstream(Path(file), std::ios::binary) << trf::Encode(image);
    }
    std::vector<std::string> names;
    ASSERT_TRUE(sys.Enumerate(names));
    EXPECT_EQ(names, (std::vector<std::string>{"Same"}));
    std::string path;
    sys.FindPath("same", path);
    EXPECT_EQ(path, Path("B.TRF"));
}

TEST_F(TransferFixture, DeletingTheCurrentIndexForgetsItAndItsFile) {
    auto a = Open("A", 1);
    ASSERT_TRUE(sys.CreateIndex("Gone"));
    sys.SelectIndex("Gone");
    sys.AddRecord(1, 3);
    // The file is found without regard to case, but the current name is compared exactly. Deleting
    // "GONE" therefore removes the file and leaves "Gone" as the current name; the later deletion
    // with the exact name clears it and the records.
    EXPECT_TRUE(sys.DeleteIndex("GONE"));
    EXPECT_FALSE(std::filesystem::exists(Path("GONE.TRF")));
    EXPECT_TRUE(sys.IsNameUnique("Gone"));
    EXPECT_EQ(sys.GetCurrentName(), "Gone") << "a name differing in case is not the current one";
    ASSERT_TRUE(sys.CreateIndex("Gone"));
    EXPECT_TRUE(sys.DeleteIndex("Gone"));
    EXPECT_EQ(sys.GetCurrentName(), "");
    EXPECT_TRUE(sys.GetRecords().empty());
    EXPECT_TRUE(sys.DeleteIndex("Unknown"));
}

TEST(TransferIdxCodec, StringsUseTheArchiveLengthForms) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // The lengths sit on the edges of three forms: one byte up to 254, 0xFF and two bytes up to
    // 0xFFFD, then three 0xFF bytes and four bytes. 0xFFFE cannot use the two-byte form, as it
    // would read 0xFF 0xFE 0xFF, the marker of a wide string.
    for (const Case &c :
         {Case{0, std::string("\x00", 1)}, Case{254, "\xFE"}, Case{255, "\xFF\xFF\x00"},
          Case{0xFFFD, "\xFF\xFD\xFF"}, Case{0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)}}) {
        std::string out;
        trf::PutString(out, std::string(c.length, 'x'));
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
        size_t pos = 0;
        std::string back;
        ASSERT_TRUE(trf::GetString(out, pos, back));
        EXPECT_EQ(back.size(), c.length);
        EXPECT_EQ(pos, out.size());
    }
    // The wide form: marker, then a length prefix counting UTF-16 units.
    const std::string wide("\xFF\xFE\xFF\x02H\0i\0", 8);
    size_t pos = 0;
    std::string text;
    ASSERT_TRUE(trf::GetString(wide, pos, text));
    EXPECT_EQ(text, "Hi");
    pos = 0;
    // Five characters are announced and three follow, so the read fails and leaves pos where it
    // was. The literal is split because the letters a, b and c would otherwise be read as part of
    // the hex escape.
    EXPECT_FALSE(trf::GetString(std::string("\x05"
                                            "abc"),
                                pos, text));
    EXPECT_EQ(pos, 0u);
}

TEST_F(TransferFixture, AnIndexDamagedInItsSlotTableIsNeitherExtendedNorRewritten) {
    auto a = Open("A", 1);
    trf::FileImage image;
    image.name = "Torn";
    std::string bytes = trf::Encode(image);
    bytes.resize(bytes.size() - 10); // ends inside the slot table
    std::ofstream(Path("TORN.TRF"), std::ios::binary) << bytes;
    std::vector<std::string> names;
    ASSERT_TRUE(sys.Enumerate(names)) << "its header is whole, so it is listed";
    sys.SelectIndex("Torn");
    EXPECT_TRUE(sys.IsDamaged());
    EXPECT_FALSE(sys.AddRecord(1, 5));
    EXPECT_FALSE(sys.Save());
    std::string after;
    ASSERT_TRUE(vl::os::ReadWholeFile(Path("TORN.TRF"), after));
    EXPECT_EQ(after, bytes);
    // Clearing makes it usable again.
    sys.DeleteIndex("Torn");
    ASSERT_TRUE(sys.CreateIndex("Torn"));
    sys.SelectIndex("Torn");
    EXPECT_FALSE(sys.IsDamaged());
    EXPECT_TRUE(sys.AddRecord(1, 5));
    EXPECT_TRUE(sys.Save());
}

} // namespace
