// The format and export services over a private list of two native databases: the stream of
// each destination, titles, one text per record id, the styles list, and exports into memory
// and into files with their failures.
#include "plugins/FormatService.h"
#include "ServiceTestHost.h"
#include "plugins/DatabaseList.h"
#include "plugins/RecordService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace KWServices;

// Runs the format and export services against databases built for each test, comparing returned
// text by searching for known titles. SetUp opens one sample database, puts it in a list and
// creates both services; each test then builds an XML request, passes it with records or record
// ids, and checks the status code before reading the result. Records reach the services either as
// a record list or as a string of ids looked up through the database list. Failure cases expect
// kServiceGeneric.
class FormatServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = m_host.MakeDatabase("Refs", SampleReferences());
        // The services are held by raw pointer, so each Retain in SetUp is matched by a Release in
        // TearDown. The database and the list sit in Held members instead.
        m_service = new Kestrelwood::CBaseObject<IDatabaseServiceImp>(1);
        m_service->Retain();
        ASSERT_EQ(m_service->OpenDatabase(path.c_str(), 1, m_db.Out()), kServiceOk);
        ASSERT_EQ(m_service->NewDatabaseList(m_list.Out()), kServiceOk);
        ASSERT_EQ(m_list->Add(m_db.Get()), kServiceOk);
        m_format = new Kestrelwood::CBaseObject<IFormatServiceImp>();
        m_format->Retain();
        m_export = new Kestrelwood::CBaseObject<IExportServiceImp>();
        m_export->Retain();
    }
    void TearDown() override {
        m_format->Release();
        m_export->Release();
        // The list and the database are let go before the service that produced them. Left to the
        // destructors of the Held members, this would happen only after TearDown, when the service
        // has already been released.
        m_list.Reset();
        m_db.Reset();
        m_service->Release();
    }

    // Wraps the options in a request that always names the Author-Date style. `inner` is pasted in
    // as XML without escaping, so it must be well formed. An empty string leaves the destination
    // out, which selects HTML.
    static std::string Request(const std::string &inner) {
        return "<format_reflist><style>Author-Date</style>" + inner + "</format_reflist>";
    }
    // The texts of the references `ids` names, one each, formatted for destination 2.
    void FormatIds(const std::string &ids, std::vector<std::string> &texts) {
        // The result goes back through `texts` because ASSERT macros need a function returning
        // void. A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        Held<IStringList> list;
        ASSERT_EQ(m_format->FormatRecordIds(m_list.Get(), ids.c_str(),
                                            Request("<destination>2</destination>").c_str(), list.Out()),
                  kServiceOk);
        texts = TextsOf(*list.Get());
    }

    // Declared first and therefore destroyed last, so the host outlives the Held handles to
    // databases made through it.
    ServiceTestHost m_host;
    IDatabaseService *m_service = nullptr;
    IFormatService *m_format = nullptr;
    IExportService *m_export = nullptr;
    Held<IDatabase> m_db;
    Held<IDatabaseList> m_list;
};

TEST_F(FormatServiceTest, StyleListNamesTheShippedStyles) {
    Held<IStringList> styles;
    ASSERT_EQ(m_format->GetStyleList(styles.Out()), kServiceOk);
    const std::vector<std::string> names = TextsOf(*styles.Get());
    // Request relies on this style name, so the other tests depend on it being in the list.
    EXPECT_NE(std::find(names.begin(), names.end(), "Author-Date"), names.end());
    // Asking for the index just past the end gives null instead of failing.
    EXPECT_EQ(styles->Get(styles->GetCount()), nullptr);
}

TEST_F(FormatServiceTest, FormatRecordIdsGivesOneTextPerIdInTheirOrder) {
    // The ids run 2, 0, 1, so a service that sorted its output or followed database order would
    // put the wrong title in texts[0].
    const std::string ids =
        "<RecordIDs>" + m_host.Id("Refs", 2) + m_host.Id("Refs", 0) + m_host.Id("Refs", 1) + "</RecordIDs>";
    std::vector<std::string> texts;
    ASSERT_NO_FATAL_FAILURE(FormatIds(ids, texts));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Plant growth"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Cell biology"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("Cellular structures"), std::string::npos) << texts[2];
    // The text for record 0 must not carry the title of record 2, which shows that each entry
    // holds its own reference and not the whole list.
    EXPECT_EQ(texts[1].find("Plant growth"), std::string::npos);

    // The id is well formed and names a real database, but no record has that number. With nothing
    // to format, the call reports an error, not success with an empty list.
    const char *missing = "<RecordIDs><RecordID database=\"Refs\" recNum=\"99999\"/></RecordIDs>";
    Held<IStringList> none;
    EXPECT_EQ(m_format->FormatRecordIds(m_list.Get(), missing, Request("").c_str(), none.Out()),
              kServiceGeneric);
}

TEST_F(FormatServiceTest, DestinationChoosesTheStreamAndTheTitleComesFirst) {
    Held<IRecordList> all;
    ASSERT_EQ(m_db->GetAllRecords(all.Out()), kServiceOk);
    struct Case {
        const char *request;
        const char *expect;
    };
    // The first case gives no destination and expects HTML, the second expects RTF for 1, and the
    // third checks that a title is carried into the output for 2.
    const Case cases[] = {
        {"", "<html"},
        {"<destination>1</destination>", "{\\rtf"},
        {"<destination>2</destination><title>My List</title>", "My List"},
    };
    for (const Case &c : cases) {
        Held<IString> text;
        // The database list may be null here, since the records came straight from an open
        // database and need no lookup by id.
        ASSERT_EQ(m_format->FormatRecords(nullptr, all.Get(), Request(c.request).c_str(), text.Out()),
                  kServiceOk)
            << c.request;
        std::string s = text->Get();
        EXPECT_NE(s.find(c.expect), std::string::npos) << s;
        EXPECT_NE(s.find("Plant growth"), std::string::npos) << s;
    }
    Held<IString> text;
    ASSERT_EQ(m_format->FormatRecords(nullptr, all.Get(),
                                      Request("<destination>2</destination><title>My List</title>").c_str(),
                                      text.Out()),
              kServiceOk);
    std::string s = text->Get();
    // Compares positions, so the title must precede the first reference. A missing title would
    // make find return npos, the largest value, and the check would fail.
    EXPECT_LT(s.find("My List"), s.find("Cell biology"));
    // An unknown style is an error; the service doesn't fall back to another one.
    EXPECT_EQ(m_format->FormatRecords(nullptr, all.Get(),
                                      "<format_reflist><style>No Such Style</style>"
                                      "</format_reflist>",
                                      text.Out()),
              kServiceGeneric);

    Held<IRecord> record;
    ASSERT_EQ(m_db->ReadRecord(m_host.Id("Refs", 1).c_str(), record.Out()), kServiceOk);
    ASSERT_EQ(m_format->FormatRecord(nullptr, record.Get(), Request("<destination>2</destination>").c_str(),
                                     text.Out()),
              kServiceOk);
    EXPECT_NE(std::string(text->Get()).find("Cellular structures"), std::string::npos);
    EXPECT_EQ(std::string(text->Get()).find("Plant growth"), std::string::npos);
}

// A bibliography of records that none of can be read fails as the record-by-record format
// does; a record id naming the database by its file name ("Refs.vld") reaches it.
TEST_F(FormatServiceTest, ABibliographyOfRecordsNoneCanBeReadFails) {
    struct Case {
        const char *name;
        std::string id;
        ServiceErrorCodes expect;
    } cases[] = {
        {"display name", m_host.Id("Refs", 1), kServiceOk},
        {"file name", MakeRecordIdXml("Refs.vld", m_host.recordNumbers["Refs"][1]), kServiceOk},
        {"no such record", "<RecordID database=\"Refs\" recNum=\"99999\"/>", kServiceGeneric},
        {"no such database", MakeRecordIdXml("Other.vld", m_host.recordNumbers["Refs"][1]), kServiceGeneric},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh list with a single id, so a readable record from one case can't
        // hide the failure expected in another.
        Held<IRecordList> records;
        ASSERT_EQ(m_list->NewRecordList(records.Out()), kServiceOk);
        // AddId accepts all four ids, even those naming no record or no database. The failure
        // shows only when FormatRecords tries to read them.
        ASSERT_EQ(records->AddId(c.id.c_str()), kServiceOk) << c.name;
        Held<IString> text;
        EXPECT_EQ(m_format->FormatRecords(m_list.Get(), records.Get(),
                                          Request("<destination>2</destination>").c_str(), text.Out()),
                  c.expect)
            << c.name;
        if (c.expect == kServiceOk)
            EXPECT_NE(std::string(text->Get()).find("Cellular structures"), std::string::npos) << c.name;
    }
}

// Two works of one author in one year are told apart by year letters in the order of
// their reference list, whichever way the plug-in asks for them.
TEST_F(FormatServiceTest, SameAuthorAndYearGetYearLetters) {
    // Record order is the reverse of title order for the two 2019 works. "Stone tools" sorts
    // before "Tooth wear", so it becomes 2019a although it was stored second, and the only 2020
    // work gets no letter.
    std::vector<RefBuilder> refs(3);
    refs[0].Id("1").Title("Tooth wear").Authors({"Marwick, B."}).Year(2019);
    refs[1].Id("2").Title("Stone tools").Authors({"Marwick, B."}).Year(2019);
    refs[2].Id("3").Title("Later work").Authors({"Marwick, B."}).Year(2020);
    Held<IDatabase> db;
    ASSERT_EQ(m_service->OpenDatabase(m_host.MakeDatabase("Twins", refs).c_str(), 1, db.Out()), kServiceOk);
    // FormatIds looks ids up through m_list, so the new database has to be in it before the second
    // half of the test.
    ASSERT_EQ(m_list->Add(db.Get()), kServiceOk);
    Held<IRecordList> all;
    ASSERT_EQ(db->GetAllRecords(all.Out()), kServiceOk);
    Held<IString> text;
    ASSERT_EQ(m_format->FormatRecords(nullptr, all.Get(), Request("<destination>2</destination>").c_str(),
                                      text.Out()),
              kServiceOk);
    const std::string list = text->Get();
    EXPECT_NE(list.find("2019b. Tooth wear"), std::string::npos) << list;
    EXPECT_NE(list.find("2019a. Stone tools"), std::string::npos) << list;
    EXPECT_NE(list.find("2020. Later work"), std::string::npos) << list;

    // The ids ask for "Tooth wear" first. It still gets 2019b, so letters follow the sorted
    // reference list while the texts keep the order of the ids.
    const std::string ids = "<RecordIDs>" + m_host.Id("Twins", 0) + m_host.Id("Twins", 1) + "</RecordIDs>";
    std::vector<std::string> texts;
    ASSERT_NO_FATAL_FAILURE(FormatIds(ids, texts));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("2019b. Tooth wear"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("2019a. Stone tools"), std::string::npos) << texts[1];
}

TEST_F(FormatServiceTest, ExportIntoMemoryAndIntoAFile) {
    Held<IRecordList> hits;
    ASSERT_EQ(m_list->Search("<query><term field=\"Authors\">Smith*</term></query>", hits.Out()), kServiceOk);
    ASSERT_EQ(hits->GetCount(), 2);
    Held<IString> text;
    // A request with no options returns the export in memory, in the default format. The text is
    // kept in `vuz` to compare with the file written below.
    ASSERT_EQ(m_export->Export(m_list.Get(), hits.Get(), "<export_reflist/>", text.Out()), kServiceOk);
    std::string vuz = text->Get();
    EXPECT_NE(vuz.find("Plant growth"), std::string::npos) << vuz;
    EXPECT_EQ(vuz.find("Cellular structures"), std::string::npos) << vuz;

    ASSERT_EQ(m_export->Export(m_list.Get(), hits.Get(),
                               "<export_reflist><OutputFormat>4</OutputFormat>"
                               "</export_reflist>",
                               text.Out()),
              kServiceOk);
    EXPECT_NE(std::string(text->Get()).find("<records>"), std::string::npos);

    std::string file = m_host.scratch.Path("export.txt");
    // The temporary stream closes at the end of the statement, so the old contents are on disk
    // before the export starts.
    std::ofstream(file) << "old contents";
    Held<IString> untouched;
    std::string request =
        "<export_reflist><OutputType>1</OutputType><Pathname>" + file + "</Pathname></export_reflist>";
    ASSERT_EQ(m_export->Export(m_list.Get(), hits.Get(), request.c_str(), untouched.Out()), kServiceOk);
    // With output type 1 the text goes to the file alone, and the out parameter stays empty.
    EXPECT_FALSE(untouched);
    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    // Comparing the whole file proves that the export replaced the old contents and didn't append
    // to them, and that both routes give the same text.
    EXPECT_EQ(written.str(), vuz);

    // Output type 1 needs a Pathname; without one the call fails and does not fall back to memory.
    EXPECT_EQ(m_export->Export(m_list.Get(), hits.Get(),
                               "<export_reflist><OutputType>1</OutputType></export_reflist>", text.Out()),
              kServiceGeneric);
    // The parent directories were never made by this test, so the file can't be opened and the
    // export must report that.
    std::string unwritable = "<export_reflist><OutputType>1</OutputType><Pathname>" +
                             m_host.scratch.Path("no/dir/x") + "</Pathname></export_reflist>";
    EXPECT_EQ(m_export->Export(m_list.Get(), hits.Get(), unwritable.c_str(), text.Out()), kServiceGeneric);
    // A null record list is answered with an error code.
    EXPECT_EQ(m_export->Export(m_list.Get(), nullptr, "<export_reflist/>", text.Out()), kServiceGeneric);
}

} // namespace
