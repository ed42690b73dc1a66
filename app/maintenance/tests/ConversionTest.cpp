// Converting whole databases into new native ones: native and memory sources give the same
// references; unreadable references are counted, a failed write stops the copy, a stop from
// the progress callback ends it with 12050; values of other kinds than the native field of
// their number move to fields of their kind; the definition and the late fields.
#include <gtest/gtest.h>

#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/TVL6DataBase.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/ZorlEngine.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "foreign/legacy/LegacyCodes.h"
#include "maintenance/DatabaseConverter.h"
#include "maintenance/DefinitionMerge.h"

#include <map>
#include <set>

namespace {

// The tests share a pattern: make a source database, copy it into a new native one in the scratch
// folder, then walk the result and compare it with what went in. The sharing mode and sort method
// are program-wide settings, so they are set before each test makes its first database. The sort
// method is put back afterwards, so tests that run later in the same program still find the value
// they expect.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSharingMode(1);
        saved = gSortMethod;
        gSortMethod = 0;
    }
    void TearDown() override { gSortMethod = saved; }
    // Reports a failed Create with EXPECT, since the ASSERT macros return without a value and
    // can't be used in a function that returns one. The caller therefore gets a database object
    // even after a failure. Names must differ within one test because they all become paths in the
    // same scratch folder.
    std::unique_ptr<TZorlDataBase> NewNative(const std::string &name) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(scratch.Path(name));
        EXPECT_EQ(db->Create(1), 0);
        return db;
    }
    // Copies `from`'s definition and then its references into `to`: all `added` of them, every
    // value placed.
    static void ConvertWhole(TDBMDataBase &from, TDBMDataBase &to, long added) {
        // One converter does both steps, the definition first, so the destination has its final
        // fields before values are placed in them. A failed ASSERT here returns from this helper
        // alone, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        CDatabaseConverter converter;
        ASSERT_EQ(converter.CopyDefinition(*from.GetDatabaseDef(), *to.GetDatabaseDef()), 0);
        ASSERT_EQ(converter.CopyReferences(from, to), 0);
        EXPECT_EQ(converter.Counts().added, added);
        EXPECT_EQ(converter.Counts().unplacedValues, 0);
    }
    // Title and authors of every reference, as a set (record numbers differ).
    static std::set<std::string> Contents(TDBMDataBase &db) {
        // Two references with the same title and authors become one entry, and a reference that
        // can't be read is left out without an error. A comparison of two such sets therefore
        // needs a comparison of the record counts beside it.
        std::set<std::string> out;
        TDBMRecNum rec;
        // The walk moves `rec` forward in place and ends at the first nonzero result, so an empty
        // database gives an empty set.
        for (int r = db.GetFirstRecNum(rec, 0); r == 0; r = db.GetNextRecNum(rec, 0)) {
            TDBMReference ref;
            if (db.ReadWholeReference(rec, ref) == 0)
                out.insert(TextOf(ref, 3) + " / " + TextOf(ref, 4));
        }
        return out;
    }
    ZorlScratch scratch;
    uint16_t saved = 0;
};

TEST_F(ConversionTest, NativeAndMemorySourcesGiveEqualCountsAndFields) {
    auto native = NewNative("Source");
    for (auto [title, author] :
         {std::pair{"Alpha", "Young, A."}, {"Beta", "Adams, B."}, {"Gamma", "Moore, C."}}) {
        RefBuilder b;
        b.Title(title).Authors({author});
        TDBMRecNum rec;
        ASSERT_EQ(native->AddReference(rec, b.ref), 0);
    }
    CDBHMemoryDatabase memory;
    memory.AddTitled("Alpha", {"Young, A."});
    memory.AddTitled("Beta", {"Adams, B."});

    // The casts give both list elements the same pointer type, which a braced list in a range-for
    // needs. The native source holds three references and the memory one two, so the expectations
    // below use the source's own count instead of a fixed number.
    for (TDBMDataBase *source :
         {static_cast<TDBMDataBase *>(native.get()), static_cast<TDBMDataBase *>(&memory)}) {
        auto dest = NewNative(source == &memory ? "FromMemory" : "FromNative");
        CDatabaseConverter converter;
        long calls = 0;
        // The callback counts its calls and returns true each time, since false would stop the
        // copy. The later check that `calls` equals the total means exactly one call per
        // reference, with no extra one at the start or end.
        converter.SetProgress([&](long, long) { return ++calls > 0; });
        EXPECT_EQ(converter.CopyReferences(*source, *dest), 0);
        EXPECT_EQ(converter.Counts().total, static_cast<long>(source->GetRecordCount()));
        EXPECT_EQ(converter.Counts().added, converter.Counts().total);
        EXPECT_EQ(calls, converter.Counts().total);
        EXPECT_EQ(dest->GetRecordCount(), source->GetRecordCount());
        EXPECT_EQ(Contents(*dest), Contents(*source));
    }
}

TEST_F(ConversionTest, UnreadableReferencesAreCountedAndAFailedWriteStops) {
    CDBHMemoryDatabase source;
    for (const char *t : {"One", "Two", "Three"})
        source.AddTitled(t);
    // A reference that can't be read doesn't end the copy: the result is still 0, and the three
    // failures show up only in the counts.
    source.failReads = 12023;
    auto dest = NewNative("Dest");
    CDatabaseConverter converter;
    EXPECT_EQ(converter.CopyReferences(source, *dest), 0);
    EXPECT_EQ(converter.Counts().readFailures, 3);
    EXPECT_EQ(converter.Counts().added, 0);

    // The sources can be read again and now the destination refuses writes. The same converter is
    // reused, and the counts expected below are those of this second copy alone. A reference whose
    // write failed counts as done but not as added.
    source.failReads = 0;
    CDBHMemoryDatabase full;
    full.failWrites = 12035;
    EXPECT_EQ(converter.CopyReferences(source, full), 12035);
    EXPECT_EQ(converter.Counts().done, 1); // stopped at the first failed write
    EXPECT_EQ(converter.Counts().added, 0);
}

// A source whose fields hold other kinds than the native fields of the same numbers
// (keywords in field 6, an abstract in field 7): each value moves to a field of its
// kind and every converted reference reads back.
TEST_F(ConversionTest, ValuesOfOtherKindsMoveToFieldsOfTheirKind) {
    CDBHMemoryDatabase source;
    TDBMReference ref = RefBuilder().Title("Other kinds").ref;
    auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString("heart")));
    // The empty flag is cleared by hand, so the value counts as filled without relying on AddTerm
    // to do it. The same goes for the abstract below.
    keywords->SetEmpty(0);
    ref.SetField(6, std::move(keywords));
    auto abstract = std::make_unique<TDBMStrFieldType>(TDBMString("An abstract"));
    abstract->SetEmpty(0);
    ref.SetField(7, std::move(abstract));
    TDBMRecNum rec;
    ASSERT_EQ(source.AddReference(rec, ref), 0);
    source.AddTitled("Plain");
    auto dest = NewNative("Dest");
    CDatabaseConverter converter;
    EXPECT_EQ(converter.CopyReferences(source, *dest), 0);
    EXPECT_EQ(converter.Counts().added, 2);
    EXPECT_EQ(converter.Counts().unplacedValues, 0);
    // A vector, unlike the set in Contents, also checks the order: the references come back in the
    // order in which they were added to the source.
    std::vector<std::string> seen;
    TDBMRecNum stored;
    for (int r = dest->GetFirstRecNum(stored, 0); r == 0; r = dest->GetNextRecNum(stored, 0)) {
        TDBMReference back;
        ASSERT_EQ(dest->ReadWholeReference(stored, back), 0) << "every stored reference reads back";
        // The two values have changed places: "heart" went in as field 6 and is read from 7, "An
        // abstract" went in as 7 and is read from 6. No definition was copied here, so the new
        // database's own fields decide. "Plain" has neither value and leaves just the separators.
        seen.push_back(TextOf(back, 3) + " | " + TextOf(back, 6) + " | " +
                       (TermsOf(back, 7).empty() ? "" : TermsOf(back, 7)[0]));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Other kinds | An abstract | heart", "Plain |  | "}));
}

// A database of the previous format with its standard definition (keywords in 6, the
// abstract in 7, notes in 12, an edition number in 13): every reference is kept, every
// value lands in a field of its kind under its own label, and all of them read back.
TEST_F(ConversionTest, PreviousFormatDatabaseKeepsEveryFieldUnderItsLabel) {
    const std::string path = scratch.Path("Old");
    const legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
    // The legacy engine creates the files from its definitions first, and the database class then
    // opens the same folder by way of the path. The engine reports its own codes, hence kOk here
    // and 0 for the calls on the database.
    ASSERT_EQ(legacy::Vl6Database::create(TVL6DataBase::FolderOf(path), &defs), legacy::kOk);
    auto old = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
    old->SetPath(TDBMString(path));
    ASSERT_EQ(old->Open(TDBMDataBase::kAccessAsAllowed), 0);
    // Two reference types are stored because they differ in one field: type 1 gets a journal, read
    // back from field 11, and type 2 gets a series in field 24.
    for (int type : {1, 2}) {
        RefBuilder b;
        b.ref.SetRefType(type);
        b.Text(3, type == 1 ? "An article" : "A book")
            .Authors({"Smith,J."})
            .Year(1990 + type)
            .Terms(6, {"heart", "lung"})
            .Text(7, "The abstract")
            .Text(9, "12")
            .Text(10, "101-108")
            .Text(12, "A note")
            .Text(13, "2")
            .Terms(14, {"Editor, E."});
        if (type == 1)
            b.Journal("Nature");
        else
            b.Terms(24, {"Series, S."});
        // The reprint status is neither text nor a term list, so it is built by hand here and read
        // back through a cast to its own type.
        auto reprint = std::make_unique<TDBMReprintType>();
        reprint->SetStatus(1);
        b.ref.SetField(8, std::move(reprint));
        TDBMRecNum rec;
        ASSERT_EQ(old->AddReference(rec, b.ref), 0) << type;
    }

    auto dest = NewNative("New");
    ASSERT_NO_FATAL_FAILURE(ConvertWhole(*old, *dest, 2));
    // The database is closed and opened again through a new object, so the checks below see what
    // was stored and not what the converter left in memory.
    ASSERT_EQ(dest->Close(), 0);
    dest = std::make_unique<TZorlDataBase>();
    dest->SetPath(scratch.Path("New"));
    ASSERT_EQ(dest->Open(1), 0);

    // The fields of other kinds moved, with their labels; the others kept their numbers
    // and took the old labels.
    const TDBMDatabaseDef *def = dest->GetDatabaseDef();
    // Keywords moved from 6 to 7 and the abstract from 7 to 25, while notes and edition stay at 12
    // and 13. With the old definition copied first, the abstract lands in 25, not in 6 as in the
    // test above, where no definition was copied.
    for (int type : {1, 2}) {
        const TDBMRefDefType *t = def->GetRefType(type);
        for (auto [label, field] :
             {std::pair{"Keywords", 7}, {"Abstract", 25}, {"Notes", 12}, {"Edition", 13}})
            EXPECT_EQ(t->GetField(field)->GetLabel(), label) << type;
    }
    TDBMRecNum stored;
    // Counts the references walked, since a walk that ended at once would otherwise pass without
    // checking anything.
    int read = 0;
    for (int r = dest->GetFirstRecNum(stored, 0); r == 0; r = dest->GetNextRecNum(stored, 0)) {
        TDBMReference back;
        ASSERT_EQ(dest->ReadWholeReference(stored, back), 0);
        ++read;
        const int type = back.GetRefType();
        SCOPED_TRACE(type);
        EXPECT_EQ(TextOf(back, 3), type == 1 ? "An article" : "A book");
        EXPECT_EQ(TermsOf(back, 4), std::vector<std::string>{"Smith,J."}); // the old format's term form
        EXPECT_EQ(TermsOf(back, 7), (std::vector<std::string>{"heart", "lung"}));
        EXPECT_EQ(TextOf(back, 25), "The abstract");
        EXPECT_EQ(TextOf(back, 9), "12");
        EXPECT_EQ(TextOf(back, 10), "101-108");
        EXPECT_EQ(TextOf(back, 12), "A note");
        EXPECT_EQ(TextOf(back, 13), "2");
        EXPECT_EQ(TermsOf(back, 14), std::vector<std::string>{"Editor,E."});
        const auto *reprint = dynamic_cast<const TDBMReprintType *>(back.GetField(8));
        ASSERT_NE(reprint, nullptr);
        EXPECT_EQ(reprint->GetStatus(), 1);
        if (type == 1)
            EXPECT_EQ(TextOf(back, 11), "Nature");
        else
            EXPECT_EQ(TermsOf(back, 24), std::vector<std::string>{"Series,S."});
    }
    EXPECT_EQ(read, 2);
}

// Fields of the two three-byte kinds hold a 24-bit number in the engine's three-byte form
// (the word of number div 256, then the byte of number mod 256); the conversion keeps it,
// as digits, under the field's label. Zero bytes, a new record's value, stay empty.
TEST_F(ConversionTest, ThreeByteValuesComeOverAsTheirNumbers) {
    const std::string path = scratch.Path("Old");
    legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
    defs.setField(1, 15, legacy::Vl6Definitions::makeFieldDef("Entry Number", legacy::kKindThreeA, 0, 0, 3));
    defs.setField(1, 16, legacy::Vl6Definitions::makeFieldDef("Batch", legacy::kKindThreeB, 0, 0, 3));
    // The order is rebuilt from the fields present, in number order. This has to come after both
    // setField calls, or fields 15 and 16 would be missing from it.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> order;
    for (int f = 1; f <= legacy::kFields; ++f)
        if (defs.fieldPresent(1, f))
            order.emplace_back(static_cast<std::uint8_t>(f), 0);
    defs.setFieldOrder(1, order);
    // This works on a copy of the layout, so the two added entries take effect only through
    // setLayoutB. The definitions must be complete before create, which receives them.
    legacy::Vl6Layout part3 = defs.partLayout(3, 1);
    part3.entries.push_back({0, 3, false, 15});
    part3.entries.push_back({0, 3, false, 16});
    defs.setLayoutB(1, part3);
    ASSERT_EQ(legacy::Vl6Database::create(TVL6DataBase::FolderOf(path), &defs), legacy::kOk);
    // Worked through: 0x11, 0x01 is the word 273, low byte first, and 273 * 256 + 0x70 (112) =
    // 70000. The batch 0x01, 0x00, 0x02 gives 1 * 256 + 2 = 258. In the second case 65534 * 256 +
    // 255 = 16776959, and three zero bytes come back as empty text, not as "0".
    const struct {
        const char *title;
        std::vector<std::uint8_t> entry, batch;
        const char *entryText, *batchText;
    } cases[] = {
        {"Both", {0x11, 0x01, 0x70}, {0x01, 0x00, 0x02}, "70000", "258"},
        {"Largest and zero", {0xFE, 0xFF, 0xFF}, {0, 0, 0}, "16776959", ""},
    };
    {
        // The raw bytes are written through the engine itself, in a block of its own, so that it
        // is closed before the database class opens the same folder.
        legacy::Vl6Database engine;
        ASSERT_EQ(engine.open(TVL6DataBase::FolderOf(path)), legacy::kOk);
        for (const auto &c : cases) {
            // `r` below refers to the engine's own current record, which addRecord stores without
            // being handed it. Clearing it first keeps values of the previous case out of the next
            // one.
            engine.clearRecord();
            legacy::Vl6RefRecord &r = engine.current();
            legacy::Vl6FieldValue title;
            title.form = legacy::Vl6FieldValue::Form::Text;
            title.text = c.title;
            r.field(3) = title;
            legacy::Vl6FieldValue entry, batch;
            entry.bytes = c.entry;
            batch.bytes = c.batch;
            r.field(15) = entry;
            r.field(16) = batch;
            engine.completeRecord(r, 1);
            std::uint32_t rec = 0;
            ASSERT_EQ(engine.addRecord(rec), legacy::kOk) << c.title;
        }
        ASSERT_EQ(engine.close(), legacy::kOk);
    }
    auto old = CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
    old->SetPath(TDBMString(path));
    ASSERT_EQ(old->Open(TDBMDataBase::kAccessAsAllowed), 0);
    {
        // Written through the database: digits are stored, other text stores zero.
        RefBuilder b;
        b.ref.SetRefType(1);
        // 4660 is 18 * 256 + 52 and must come back as the same digits. "12a" is not wholly digits,
        // so it is stored as zero and is expected back as empty text.
        b.Text(3, "Written").Text(15, "4660").Text(16, "12a");
        TDBMRecNum rec;
        ASSERT_EQ(old->AddReference(rec, b.ref), 0);
    }
    auto dest = NewNative("New");
    ASSERT_NO_FATAL_FAILURE(ConvertWhole(*old, *dest, 3));

    const TDBMRefDefType *type = dest->GetDatabaseDef()->GetRefType(1);
    ASSERT_NE(type, nullptr);
    // The fields are looked up by label because the conversion may give them other numbers than 15
    // and 16.
    std::map<std::string, int> fieldOf;
    for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
        if (const TDBMFieldDefType *fd = type->GetField(f))
            fieldOf[fd->GetLabel()] = f;
    // Without this check, the [] lookups below would insert a missing label with field number 0
    // and read that field.
    ASSERT_TRUE(fieldOf.count("Entry Number") && fieldOf.count("Batch"));
    // Keyed by title, so the order in which the references come back doesn't matter. A title that
    // never came back yields two empty strings, which differ from each expected pair.
    std::map<std::string, std::pair<std::string, std::string>> got;
    TDBMRecNum stored;
    for (int r = dest->GetFirstRecNum(stored, 0); r == 0; r = dest->GetNextRecNum(stored, 0)) {
        TDBMReference back;
        ASSERT_EQ(dest->ReadWholeReference(stored, back), 0);
        got[TextOf(back, 3)] = {TextOf(back, fieldOf["Entry Number"]), TextOf(back, fieldOf["Batch"])};
    }
    for (const auto &c : cases)
        EXPECT_EQ(got[c.title], std::make_pair(std::string(c.entryText), std::string(c.batchText)))
            << c.title;
    EXPECT_EQ(got["Written"], std::make_pair(std::string("4660"), std::string()));
}

TEST_F(ConversionTest, AStopFromTheProgressEndsWith12050) {
    CDBHMemoryDatabase source;
    for (const char *t : {"One", "Two", "Three"})
        source.AddTitled(t);
    auto dest = NewNative("Dest");
    CDatabaseConverter converter;
    // The callback runs after a reference has been copied: at done = 1 it returns true, at done =
    // 2 false. Two references are therefore kept in the destination and the third is not copied.
    converter.SetProgress([](long done, long) { return done < 2; });
    EXPECT_EQ(converter.CopyReferences(source, *dest), 12050);
    EXPECT_EQ(converter.Counts().added, 2);
}

TEST_F(ConversionTest, TheDefinitionKeepsTheGenericTypeAndTheFirstTwoFields) {
    auto source = NewNative("Source");
    TDBMDatabaseDef *from = source->GetDatabaseDef();
    from->GetRefType(5)->SetLabel("Private Letter");
    // Type 33 and field 2 of type 5 are switched off in the source, yet must stay in use in the
    // destination. The copy still returns 0, so keeping them is not reported as an error, and the
    // new label of type 5 does come over.
    from->GetRefType(33)->SetInUse(0);
    from->GetRefType(5)->GetField(2)->SetInUse(0);
    auto dest = NewNative("Dest");
    CDatabaseConverter converter;
    EXPECT_EQ(converter.CopyDefinition(*from, *dest->GetDatabaseDef()), 0);
    const TDBMDatabaseDef *to = dest->GetDatabaseDef();
    EXPECT_EQ(to->GetRefType(5)->GetLabel(), "Private Letter");
    EXPECT_EQ(to->GetRefType(33)->GetInUse(), 1);
    EXPECT_EQ(to->GetRefType(5)->GetField(2)->GetInUse(), 1);
    EXPECT_EQ(to->GetRefType(5)->GetField(2)->GetIsRequired(), 1);
}

TEST_F(ConversionTest, ADefinitionCopiedFromAToBEqualsA) {
    auto a = NewNative("A");
    TDBMDatabaseDef *defA = a->GetDatabaseDef();
    defA->GetRefType(7)->SetLabel("Field Notes");
    defA->GetRefType(7)->GetField(3)->SetLabel("Heading");
    auto b = NewNative("B");
    EXPECT_EQ(CopyDefinitionWithLateFields(defA, b->GetDatabaseDef()), 0);
    // Closing and reopening compares A with what B stored. Nothing else saves B here, so the
    // copied definition must have reached its file by the time Close returns.
    ASSERT_EQ(b->Close(), 0);
    b = std::make_unique<TZorlDataBase>();
    b->SetPath(scratch.Path("B"));
    ASSERT_EQ(b->Open(1), 0);
    const TDBMDatabaseDef *defB = b->GetDatabaseDef();
    for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t) {
        const TDBMRefDefType *ta = defA->GetRefType(t), *tb = defB->GetRefType(t);
        // A type must be missing from both definitions or from neither; one missing from both is
        // then skipped, as there is nothing to compare.
        ASSERT_EQ(ta == nullptr, tb == nullptr) << t;
        if (!ta)
            continue;
        EXPECT_EQ(ta->GetLabel(), tb->GetLabel()) << t;
        EXPECT_EQ(ta->GetInUse(), tb->GetInUse()) << t;
        // Compares the order of the fields by position, which is separate from their numbers; the
        // loop after it compares labels by field number, where both types have the field.
        for (int pos = 1; pos <= TDBMRefDefType::kFields; ++pos)
            EXPECT_EQ(ta->GetFieldAt(pos), tb->GetFieldAt(pos)) << t << "/" << pos;
        for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
            if (ta->GetField(f) && tb->GetField(f))
                EXPECT_EQ(ta->GetField(f)->GetLabel(), tb->GetField(f)->GetLabel()) << t << "/" << f;
    }
}

TEST_F(ConversionTest, AMergeAddsOnlyTheMissingFieldsAndTheLateOnesFollowField33) {
    auto db = NewNative("Old");
    TDBMDatabaseDef *def = db->GetDatabaseDef();
    // This pointer is used again after the merge, so the test relies on the merge changing the
    // definition in place and not replacing its types.
    TDBMRefDefType *generic = def->GetRefType(33);
    // Taking field 34 out makes the database look like one made without the late fields; the
    // changed label on field 3 stands for a user's own edit that the merge must not overwrite.
    generic->SetField(34, nullptr);
    generic->GetField(3)->SetLabel("My Title");
    EXPECT_TRUE(LacksLateFields(*db));
    EXPECT_EQ(MergeBuiltInDefinition(*db), 0);
    EXPECT_FALSE(LacksLateFields(*db));
    EXPECT_EQ(generic->GetField(34)->GetLabel(), "File Attachments");
    EXPECT_EQ(generic->GetField(3)->GetLabel(), "My Title"); // left alone
    // Searches for the position that holds field 33, as a field's position need not equal its
    // number; 0 means not found, since positions start at 1.
    int at33 = 0;
    for (int pos = 1; pos <= TDBMRefDefType::kFields; ++pos)
        if (generic->GetFieldAt(pos) == 33)
            at33 = pos;
    ASSERT_GT(at33, 0);
    EXPECT_EQ(generic->GetFieldAt(at33 + 1), 34);
}

} // namespace
