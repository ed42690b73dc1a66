// A database of the previous native format read and written through the generic
// database interface: definition, references, record walk and the seven keys.
#include "database/access/TVL6DataBase.h"
#include "CLanguageSort.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "foreign/legacy/LegacyCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace legacy;

namespace {

class PreviousFormatDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("vl-vl6db-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "Refs").string();
        const Vl6Definitions defs = Vl6Definitions::standard();
        // The files are made through the engine first, because opening a database without files
        // fails. FolderOf turns the database path into the folder that holds them.
        ASSERT_EQ(Vl6Database::create(TVL6DataBase::FolderOf(path), &defs), kOk);
        // Made by kind and not by class, so the tests reach it through the generic interface, as
        // other callers do.
        db = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
        ASSERT_TRUE(db);
        db->SetPath(TDBMString(path));
        ASSERT_EQ(db->Open(TDBMDataBase::kReadOnly), 0);
    }
    void TearDown() override {
        // The database goes before its folder, so its files are no longer in use when they are
        // deleted.
        db.reset();
        std::filesystem::remove_all(dir);
    }

    // Adds a reference of type 1 with title (field 3), authors (4), journal (11) and date (5), and
    // returns the record number it was given. A failed addition is recorded as a test failure but
    // does not stop the caller.
    uint32_t Add(const std::string &title, std::vector<std::string> authors, const std::string &journal,
                 int16_t year) {
        TDBMReference ref(1);
        ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString(title)));
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        for (std::size_t i = 0; i < authors.size(); ++i)
            list->SetTerm(static_cast<int>(i),
                          std::make_unique<TDBMBasicSimpKeyType>(TDBMString(authors[i])));
        // The list is told outright whether it is empty, since without authors no term is set.
        list->SetEmpty(authors.empty());
        ref.SetField(4, std::move(list));
        auto j = std::make_unique<TDBMJournalType>();
        j->SetText(TDBMString(journal));
        ref.SetField(11, std::move(j));
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        // Just the year is given; the other two parts are zero.
        d.SetDate(0, 0, year);
        date->SetDate(d);
        ref.SetField(5, std::move(date));
        TDBMRecNum n;
        EXPECT_EQ(db->AddReference(n, ref), 0);
        return n.Get();
    }

    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<TDBMDataBase> db;
};

} // namespace

TEST_F(PreviousFormatDatabase, ReferencesRoundTripAndWalk) {
    EXPECT_EQ(db->GetType(), TDBMDataBase::kKindPreviousFormat);
    EXPECT_TRUE(db->Exists(TDBMString(path)));
    EXPECT_FALSE(db->Exists(TDBMString((dir / "Other").string())));
    TDBMString name;
    EXPECT_EQ(db->GetDisplayName(name).GetString(), "Refs.vl");
    // The refusal must leave the files alone, since the rest of the test works with them.
    EXPECT_EQ(db->DeleteFiles(), kVL6NotFound);
    TDBMDatabaseDef *def = db->GetDatabaseDef();
    ASSERT_TRUE(def && def->GetRefType(1));
    EXPECT_EQ(def->GetRefType(1)->GetLabel(), "Journal Article");
    ASSERT_TRUE(def->GetRefType(1)->GetField(4));
    EXPECT_EQ(def->GetRefType(1)->GetField(4)->GetValueKind(), 3);

    // Jones, A. stands in both references, so three author entries make two terms, and one term
    // has two postings.
    const uint32_t a = Add("First", {"Smith, J.", "Jones, A."}, "Nature", 1999);
    const uint32_t b = Add("Second", {"Jones, A."}, "J. Biol. Chem.", 2001);
    EXPECT_EQ(db->GetRecordCount(), 2u);

    TDBMReference ref;
    TDBMRecNum n(a);
    ASSERT_EQ(db->ReadWholeReference(n, ref), 0);
    EXPECT_EQ(ref.GetRefType(), 1);
    std::string text;
    ref.GetField(3)->GetPlainText(text);
    EXPECT_EQ(text, "First");
    auto *authors = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(4));
    ASSERT_TRUE(authors);
    EXPECT_EQ(authors->GetTerm(1)->GetText().GetString(), "Jones, A.");
    // An author read from a record must already be tied to its term in the key; zero would mean it
    // is not.
    EXPECT_NE(authors->GetTerm(1)->GetTermNumber().Get(), 0u);
    auto *date = dynamic_cast<TDBMPubDateType *>(ref.GetField(5));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetDate().GetYear(), 1999);
    // Add sets no field 2, so the ID found here was filled in by the database.
    ASSERT_TRUE(ref.GetField(2));
    ref.GetField(2)->GetPlainText(text);
    EXPECT_EQ(text, "1"); // the first free ID

    // The walk visits as many records as the count says.
    std::vector<uint32_t> seen;
    TDBMRecNum r;
    for (int rc = db->GetFirstRecNum(r, 0); rc == 0; rc = db->GetNextRecNum(r, 0))
        seen.push_back(r.Get());
    EXPECT_EQ(seen.size(), db->GetRecordCount());
    // The test asks that the record is visited and leaves the order of the walk open.
    EXPECT_NE(std::find(seen.begin(), seen.end(), b), seen.end());

    // Keys: authors, periodicals, years and IDs.
    TDBMSimpKey *key = db->GetKey(TDBMDataBase::kKeyPrimaryAuthors);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTermCount(), 2);
    TDBMString term("jones, a.");
    TDBMRecNum termNumber;
    ASSERT_EQ(key->FindTermTextEqual(term, termNumber), 0);
    // Found without regard to case, and the text is replaced by the stored spelling.
    EXPECT_EQ(term.GetString(), "Jones, A.");
    TDBMRecNum posted;
    std::vector<uint32_t> postings;
    for (int rc = key->GetFirstRecordOfTermNumber(termNumber, posted); rc == 0;
         rc = key->GetNextRecordOfTermNumber(termNumber, posted))
        postings.push_back(posted.Get());
    EXPECT_EQ(postings.size(), 2u);
    int position = -1;
    // No term is just "S". The position returned is that of the first term not before it: Jones is
    // 0 and Smith 1.
    ASSERT_EQ(key->FindTermText(TDBMString("S"), position), 0);
    EXPECT_EQ(position, 1);
    TDBMSimpKey *journals = db->GetKey(TDBMDataBase::kKeyPeriodicals);
    TDBMString jt("nature");
    ASSERT_EQ(journals->FindTermTextEqual(jt, termNumber), 0);
    EXPECT_EQ(jt.GetString(), "Nature");
    TDBMSimpKey *years = db->GetKey(TDBMDataBase::kKeyYears);
    EXPECT_EQ(years->GetTermCount(), 2);
    TDBMSimpKey *ids = db->GetKey(TDBMDataBase::kKeyRefIDs);
    EXPECT_EQ(ids->GetTermCount(), 2);
    TDBMString id;
    ASSERT_EQ(ids->GetTermTextAt(1, id, termNumber), 0);
    EXPECT_EQ(id.GetString(), "2");
    // In the ID key the term number is the number of the record that carries the ID.
    EXPECT_EQ(termNumber.Get(), b);

    // Update and delete, then see it all again after reopening.
    ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString("First, revised")));
    ASSERT_EQ(db->UpdateReference(ref), 0);
    TDBMRecNum gone(b);
    ASSERT_EQ(db->DeleteReference(gone), 0);
    // Closing and opening again makes the following checks read from the files and not from
    // memory.
    ASSERT_EQ(db->Close(), 0);
    ASSERT_EQ(db->Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(db->GetRecordCount(), 1u);
    // Deleting the second reference leaves both authors in place, because the first one names
    // Smith as well as Jones.
    EXPECT_EQ(db->GetKey(TDBMDataBase::kKeyPrimaryAuthors)->GetTermCount(), 2);
    TDBMReference back;
    ASSERT_EQ(db->ReadWholeReference(n, back), 0);
    back.GetField(3)->GetPlainText(text);
    EXPECT_EQ(text, "First, revised");
    TDBMRecNum missing(b);
    EXPECT_NE(db->ReadWholeReference(missing, back), 0);
}

TEST_F(PreviousFormatDatabase, TermNormalisationAndPeriodicalForms) {
    struct Case {
        int key;
        const char *in, *out;
    };
    // Each key has its own rules. Authors lose their spaces and a control character; keywords keep
    // one space out of a run; periodicals lose the spaces after a period but keep one after a
    // comma; blanks alone become empty.
    const Case cases[] = {
        {TDBMDataBase::kKeyPrimaryAuthors, "  Smith,  J.  R. ", "Smith,J.R."},
        {TDBMDataBase::kKeyPrimaryAuthors, "Sm\x16ith, J.", "Smith,J."},
        {TDBMDataBase::kKeyKeywords, "cell   biology", "cell biology"},
        {TDBMDataBase::kKeyPeriodicals, " J.  Biol.  Chem, Part A ", "J.Biol.Chem, Part A"},
        {TDBMDataBase::kKeyPeriodicals, "   ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        TDBMString text(c.in);
        db->GetKey(c.key)->NormaliseTermText(text);
        EXPECT_EQ(text.GetString(), c.out);
    }

    Add("Paper", {"Jones, A."}, "Nature", 1999);
    TDBMSimpKey *journals = db->GetKey(TDBMDataBase::kKeyPeriodicals);
    TDBMString name("Nature");
    TDBMRecNum number;
    ASSERT_EQ(journals->FindTermTextEqual(name, number), 0);
    TDBMSimpSynonyms forms;
    ASSERT_EQ(journals->GetSynonymsOfNumber(number, forms), 0);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        if (const auto &slot = forms.GetSlot(i)) {
            std::string text;
            names.push_back(slot->GetPlainText(text));
        }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Nature");
    EXPECT_NE(db->GetKey(TDBMDataBase::kKeyPrimaryAuthors)->GetSynonymsOfNumber(number, forms), 0)
        << "only periodicals keep name forms";
}

// The anchored contains search: the text must end the term, or stand before the
// comma of an author's family name; without the flag any occurrence counts.
TEST_F(PreviousFormatDatabase, ContainsSearchHonoursItsEndingFlag) {
    // All three names contain "smith". In Smith and Goldsmith it ends the family name; in Smithson
    // "son" follows before the comma.
    Add("One", {"Smith, J.", "Smithson, A.", "Goldsmith, B."}, "Nature", 1999);
    Add("Two", {"Jones, A."}, "Nature", 2000);
    TDBMSimpKey *authors = db->GetKey(TDBMDataBase::kKeyPrimaryAuthors);
    ASSERT_NE(authors, nullptr);
    auto texts = [&](int anchored) {
        TDBMSimpkeyContainsResult found;
        // The limit of 100 is far above the number of matches, so it cannot hide a difference made
        // by the flag.
        EXPECT_EQ(authors->FindTermsContainingText(TDBMString("smith"), found, 1, anchored, 100), 0);
        std::vector<std::string> out;
        for (int i = 0; i < found.GetSize(); ++i) {
            TDBMString text;
            // Hits are term numbers, so each is read back as text before comparing.
            authors->ReadTermText(text, TDBMRecNum(found.GetAt(i)));
            out.push_back(text.GetString());
        }
        // Sorted so that the order of the hits does not matter.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Goldsmith, B.", "Smith, J."}));
    EXPECT_EQ(texts(0), (std::vector<std::string>{"Goldsmith, B.", "Smith, J.", "Smithson, A."}));
}

TEST(PreviousFormatDatabaseOpen, MissingFilesAreAnEngineError) {
    auto db = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
    db->SetPath(TDBMString("/nonexistent/Refs"));
    // An engine code reaches the caller added to a fixed base, so it can be told from other codes
    // and still be recovered by subtraction.
    EXPECT_EQ(db->Open(TDBMDataBase::kReadOnly), kVL6ErrorBase + kFilesMissing);
    EXPECT_FALSE(db->IsOpen());
}

TEST_F(PreviousFormatDatabase, TextsTravelInTheOldCoding) {
    // Windows-1252 in the model, code page 437 in the engine: e-acute is 0xE9 and 0x82.
    const uint32_t a = Add("Caf\xE9", {"M\xFCller, K."}, "Acta \xC9tudes", 2000);
    // Goes past the generic interface to look at the stored bytes; db keeps ownership of the
    // engine.
    auto &engine = dynamic_cast<TVL6DataBase &>(*db).Engine();
    ASSERT_EQ(engine.readRecord(a), kOk);
    // Title, authors and journal are three kinds of field, and each has to be converted on its
    // own. Besides e-acute, u-umlaut goes from 0xFC to 0x81 and capital E-acute from 0xC9 to 0x90.
    EXPECT_EQ(engine.current().field(3)->asText(), "Caf\x82");
    EXPECT_EQ(engine.current().field(4)->terms.at(0).text, "M\x81ller, K.");
    EXPECT_EQ(engine.current().field(11)->asText(), "Acta \x90tudes");
    TDBMReference ref;
    TDBMRecNum n(a);
    ASSERT_EQ(db->ReadWholeReference(n, ref), 0);
    std::string text;
    ref.GetField(3)->GetPlainText(text);
    EXPECT_EQ(text, "Caf\xE9");
    // The search text needs converting too, and matching without regard to case; the stored
    // spelling comes back in the model's coding.
    TDBMString author("m\xFCller, k.");
    TDBMRecNum termNumber;
    ASSERT_EQ(db->GetKey(TDBMDataBase::kKeyPrimaryAuthors)->FindTermTextEqual(author, termNumber), 0);
    EXPECT_EQ(author.GetString(), "M\xFCller, K.");

    // Style codes (italic on and off) and a Greek letter come back as styled text;
    // a quick read gives the plain characters.
    engine.current().field(3)->text = "\x10Vitro\x11 \xE0";
    ASSERT_EQ(engine.rewriteRecord(a), kOk);
    ASSERT_EQ(db->ReadWholeReference(n, ref), 0);
    auto *title = dynamic_cast<TDBMStrFieldType *>(ref.GetField(3));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->GetText().IsRTF());
    EXPECT_NE(title->GetText().GetString().find("\\i"), std::string::npos);
    TDBMRefRequest request;
    // Asks for the title alone, and the last argument of ReadReference chooses the quick read.
    request.Set(3, 1);
    ASSERT_EQ(db->ReadReference(n, ref, request, 1), 0);
    ref.GetField(3)->GetPlainText(text);
    // The comparison stops before the Greek letter, which has no character in Windows-1252.
    EXPECT_EQ(text.substr(0, 6), "Vitro ");
    // Written back, the styled text becomes the same old codes again.
    ASSERT_EQ(db->ReadWholeReference(n, ref), 0);
    ASSERT_EQ(db->UpdateReference(ref), 0);
    ASSERT_EQ(engine.readRecord(a), kOk);
    EXPECT_EQ(engine.current().field(3)->asText(), "\x10Vitro\x11 \xE0");
}

TEST_F(PreviousFormatDatabase, SortKeyTextFromAuthorsYearAndTitle) {
    // The sort method is a global, so it is put back at the end. The checks are EXPECTs, which
    // carry on after a mismatch and let the restoring line run.
    const uint16_t savedMethod = gSortMethod;
    gSortMethod = 9; // no collation: the key is the text itself
    const uint32_t five =
        Add("Five", {"Adams, A.", "Baker, B.", "Clark, C.", "Dunn, D.", "Ellis, E."}, "J", 1999);
    const uint32_t two = Add("Two", {"Smith, J.", "Jones, A."}, "J", 850);
    const uint32_t none = Add("None", {"Young, Y."}, "J", TVuzDate::kNoYear);
    TDBMString key;
    db->SetSortKeyOptions(3, 1);
    // With options 3 and 1, five authors are cut to the first, while the two authors of the next
    // record both stay. Neither key has the title.
    EXPECT_EQ(db->GetSortKeyText(five, key).GetString(), "Adams, A. 1999 \x01\x01");
    // The year is padded to four digits, so that 850 sorts before 1999 as text.
    EXPECT_EQ(db->GetSortKeyText(two, key).GetString(), "Smith, J. Jones, A. 0850 \x01\x01");
    // A missing year leaves no gap and no placeholder.
    EXPECT_EQ(db->GetSortKeyText(none, key).GetString(), "Young, Y. \x01\x01");
    db->SetSortKeyOptions(255, 255);
    // With 255 for both options the title joins the key after the year.
    EXPECT_EQ(db->GetSortKeyText(two, key).GetString(), "Smith, J. Jones, A. 0850 Two \x01\x01");
    // A record that does not exist gives just the two closing bytes and no error.
    EXPECT_EQ(db->GetSortKeyText(12345, key).GetString(), "\x01\x01");
    gSortMethod = savedMethod;
}

TEST_F(PreviousFormatDatabase, HeaderNumberFontsAndCharacterSets) {
    // The database has to let go of its files before the record store below opens them directly.
    ASSERT_EQ(db->Close(), 0);
    {
        Vl6RecordStore store;
        const std::string folder = TVL6DataBase::FolderOf(path);
        ASSERT_EQ(store.open(folder + "/Vellicor1.Dat", folder + "/Vellicor2.Dat"), kOk);
        std::vector<std::uint8_t> header;
        // Record 1 is the header. It is read whole and written back whole, so everything but the
        // four changed bytes stays as it was.
        ASSERT_EQ(store.read(1, header), kOk);
        const std::uint8_t number[] = {0x78, 0x56, 0x34, 0x12};
        // Bytes 45 to 48 hold the number with the lowest byte first, so 78 56 34 12 is read back
        // as 0x12345678.
        std::copy(std::begin(number), std::end(number), header.begin() + 45);
        ASSERT_EQ(store.update(1, header), kOk);
        ASSERT_EQ(store.close(), kOk);
    }
    ASSERT_EQ(db->Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(db->GetHeaderNumber(), 0x12345678);

    EXPECT_EQ(db->GetFontCount(), 2);
    RTFFontEntry font;
    db->GetFont(0, font);
    EXPECT_EQ(font.faceName, "Symbol");
    RTFFontEntry times;
    times.faceName = "Times New Roman";
    // AddFont returns the font's index. Two fonts are there from the start at 0 and 1, so the new
    // one gets 2.
    EXPECT_EQ(db->AddFont(times, 0), 2);
    EXPECT_EQ(db->GetFontCount(), 3);
    EXPECT_EQ(db->AddFont(times, 0), 2); // known fonts are not added twice
    EXPECT_EQ(db->GetFontCount(), 3);
    db->SetDefaultFont(2, 0);
    EXPECT_EQ(db->GetDefaultFont(), 2);
    db->SetFontSize(11, 0);
    EXPECT_EQ(db->GetFontSize(), 11);

    auto *def = dynamic_cast<TVL6DatabaseDef *>(db->GetDatabaseDef());
    ASSERT_TRUE(def);
    const TDBMRefDefType *article = def->GetRefType(1);
    ASSERT_TRUE(article);
    // Pairs a field number with the character set it should use. The comparison below is by
    // address, so the fields must share the definition's own sets and not hold equal copies.
    struct Case {
        int field;
        const CRTFValidChars *chars;
    } cases[] = {
        {2, &def->RefIdChars()},   {3, &def->GeneralChars()},   {4, &def->ExtendedChars()},
        {5, &def->GeneralChars()}, {11, &def->ExtendedChars()},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(article->GetField(c.field)) << c.field;
        EXPECT_EQ(article->GetField(c.field)->GetCharSet(), c.chars) << c.field;
    }
    CSetOfChar set;
    int kind = -1;
    std::optional<std::string> face;
    def->GeneralChars().GetEntry(0, &set, &kind, &face);
    // Accented letters are allowed in general text, control characters are not.
    EXPECT_TRUE(set.Contains('\xE9'));
    EXPECT_FALSE(set.Contains('\x1F'));
    // The extended set is the general idea plus a second entry for the Symbol font, whose plain
    // letters stand for Greek ones.
    ASSERT_EQ(def->ExtendedChars().GetCount(), 2);
    def->ExtendedChars().GetEntry(1, &set, &kind, &face);
    EXPECT_EQ(face.value_or(""), "Symbol");
    EXPECT_TRUE(set.Contains('a'));
    def->RefIdChars().GetEntry(0, &set, &kind, &face);
    // IDs take capital letters but not small ones.
    EXPECT_TRUE(set.Contains('Z'));
    EXPECT_FALSE(set.Contains('z'));
}

TEST_F(PreviousFormatDatabase, ConversionSourceMustBeWritable) {
    namespace fs = std::filesystem;
    const std::string folder = TVL6DataBase::FolderOf(path);
    EXPECT_TRUE(TVL6DataBase::SourceFilesWritable(path));
    // One file without write permission is enough to turn down the whole database.
    fs::permissions(folder + "/Vellicor3.Dat", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(TVL6DataBase::SourceFilesWritable(path));
    // Giving the permission back restores the answer, which shows that it was the cause and that
    // the result is worked out anew on each call.
    fs::permissions(folder + "/Vellicor3.Dat", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(TVL6DataBase::SourceFilesWritable(path));
    ASSERT_EQ(db->Close(), 0);
    // A missing file counts like one that cannot be written. The ending is in small letters here,
    // unlike the third file's, which matters where file names are case-sensitive.
    fs::remove(folder + "/Vellicor5.dat");
    EXPECT_FALSE(TVL6DataBase::SourceFilesWritable(path));
}
