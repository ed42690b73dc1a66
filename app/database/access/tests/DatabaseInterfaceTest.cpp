// Tests of the database interface's own bodies: defaults of a kind that
// overrides nothing, keys and labels, type walking, field-edit preparation,
// path comparison, font rewriting; the read-only sibling base; colour schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RTFValidChars.h"
#include "VLArchive.h"
#include "database/access/CDBColorScheme.h"
#include "database/model/TAlienDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMEditControl.h"

namespace {

// Calls the base class of the databases through a subclass that replaces just one method, so
// nearly all answers come from the base itself. Definitions, references and a recording edit cell
// are built by hand in the tests and passed in. Later tests cover the base for read-only kinds,
// which refuses writes, and the colour schemes chosen by database ID, including their way through
// an archive and back.
class PlainDatabase : public TDBMDataBase {
public:
    using TDBMDataBase::fAccessMode;
    int updates = 0;
    // The unusual result 17 and the counter let a test see that another method ended up here.
    int UpdateReference(TDBMReference &) override {
        ++updates;
        return 17;
    }
};

TEST(TDBMDataBase, DefaultsOfAKindThatOverridesNothing) {
    PlainDatabase db;
    EXPECT_EQ(db.GetRecordCount(), 0u);
    EXPECT_EQ(db.GetCreatedTime(), -1);
    EXPECT_EQ(db.GetModifiedTime(), -1);
    EXPECT_EQ(db.GetRefTypeCount(), 35);
    char line[TDBMDataBase::kListLineSize];
    EXPECT_STREQ(db.GetListLine(7, line), "         7");
    TDBMString key;
    EXPECT_EQ(db.GetSortKeyText(7, key).GetString(), "         7");
    TDBMString name("x");
    // The name passed in starts as "x", so the empty result shows that the base overwrites it.
    EXPECT_EQ(db.GetDisplayName(name).GetString(), "");
    EXPECT_EQ(db.IsReadOnly(), 1) << "a new database is read-only";
    db.fAccessMode = TDBMDataBase::kReadWriteShared;
    EXPECT_EQ(db.IsReadOnly(), 0);
    EXPECT_EQ(db.Close(), 1);
    // The base keeps no open state: it still answers 1 after Close.
    EXPECT_EQ(db.IsOpen(), 1);
    EXPECT_NE(db.GetChangeLogMgr(), nullptr);
    TDBMReference ref;
    // The base passes the call to the virtual UpdateReference, so a kind that overrides that one
    // method gets this one as well.
    EXPECT_EQ(db.UpdateReferenceForTerm(ref, TDBMBasicSimpKeyType(), 2), 17);
    EXPECT_EQ(db.updates, 1) << "behaves exactly as UpdateReference";
    // PlainDatabase declares no runtime class of its own, so the name is that of the base.
    EXPECT_EQ(std::string(db.GetRuntimeClass()->className), "TDBMDataBase");
}

TEST(TDBMDataBase, KeysLabelsAndTypes) {
    PlainDatabase db;
    EXPECT_EQ(db.HasKey(10), 0);
    EXPECT_EQ(db.GetKeyTermCount(2), 0);
    TDBMString text;
    TDBMRecNum n;
    EXPECT_EQ(db.GetKeyTermText(2, 0, text, n), TDBMDataBase::kNotSupported);

    TDBMDatabaseDef def;
    auto generic = std::make_unique<TDBMRefDefType>();
    struct {
        int field;
        const char *label;
    } labels[] = {{2, "Reference ID"}, {4, "Authors"},  {5, "Year"},   {7, "Keywords"},
                  {11, "Periodical"},  {14, "Editors"}, {24, "Series"}};
    for (auto &l : labels) {
        TDBMFieldDefType *fd = NewFieldDef(nullptr);
        fd->SetLabel(l.label);
        generic->SetField(l.field, fd);
    }
    generic->SetLabel("Generic");
    // Key labels are read from the fields of type 33, so this is the type that has to be filled.
    def.SetRefType(33, std::move(generic));
    db.SetDatabaseDef(&def);
    // Each key kind leads to a field of type 33: kind 1 to field 4 (Authors), 6 to field 5 (Year),
    // 7 to field 2 (Reference ID). Kind 8 shares the authors' label, and 9 and 0 have none.
    struct {
        int kind;
        const char *label;
    } cases[] = {{1, "Authors"}, {2, "Keywords"},     {3, "Periodical"}, {4, "Editors"}, {5, "Series"},
                 {6, "Year"},    {7, "Reference ID"}, {8, "Authors"},    {9, ""},        {0, ""}};
    for (auto &c : cases)
        EXPECT_EQ(db.GetKeyLabel(c.kind).GetString(), c.label) << c.kind;

    // Without an order in the definition the walk gives the type numbers themselves: index 0 is
    // type 1, index 34 is type 35, and past the end comes 0.
    EXPECT_EQ(db.GetRefTypeAt(0), 1);
    EXPECT_EQ(db.GetRefTypeAt(34), 35);
    EXPECT_EQ(db.GetRefTypeAt(35), 0);
    // Places in the definition count from 1 and the walk counts from 0, so place 1 is what index 0
    // returns.
    def.SetTypeAt(33, 1);
    EXPECT_EQ(db.GetRefTypeAt(0), 33);
    TDBMString out;
    EXPECT_EQ(db.GetRefTypeName(out, 33).GetString(), "Generic");
    EXPECT_EQ(db.GetFieldLabel(out, 33, 7).GetString(), "Keywords");
    // Type 12 has no definition. The text left in out by the call before must be cleared, not
    // returned.
    EXPECT_EQ(db.GetFieldLabel(out, 12, 7).GetString(), "");
}

class FakeCell : public IRichEditCell {
public:
    void SetValidChars(const CRTFValidChars *t) override { table = t; }
    void SetValidationFlags(uint32_t f) override { flags = f; }
    // Keeps the last message only, and answers 1 to whatever is sent.
    intptr_t SendMessage(unsigned msg, uintptr_t w, intptr_t) override {
        message = msg;
        limit = w;
        return 1;
    }
    void GetRTFText(std::string &out, int) override { out = "{\\rtf1 cell}"; }
    const CRTFValidChars *table = nullptr;
    // Starts at a value the test does not expect, so a call that never sets the flags would show.
    uint32_t flags = 99;
    unsigned message = 0;
    uintptr_t limit = 0;
};

TEST(TDBMDataBase, PrepareFieldEditAppliesTheDefinition) {
    PlainDatabase db;
    TDBMDatabaseDef def;
    CRTFValidChars chars;
    auto type = std::make_unique<TDBMRefDefType>();
    TDBMFieldDefType *fd = NewFieldDef(nullptr);
    fd->SetMaxLength(234);
    fd->SetCheckChars(1);
    fd->SetCharSet(&chars);
    type->SetField(2, fd);
    def.SetRefType(1, std::move(type));
    db.SetDatabaseDef(&def);
    FakeCell cell;
    EXPECT_EQ(db.PrepareFieldEdit(cell, 2, 1), 1);
    EXPECT_EQ(cell.table, &chars);
    EXPECT_EQ(cell.flags, 0x1007u);
    EXPECT_EQ(cell.message, 1077u);
    // The maximum length from the field definition travels as the first message argument.
    EXPECT_EQ(cell.limit, 234u);
    EXPECT_EQ(db.PrepareFieldEdit(cell, 3, 1), 0) << "no definition: nothing applied";

    TDBMString loaded;
    loaded.LoadFromControl(cell);
    // The control's RTF is taken over as it is, without being converted to plain text.
    EXPECT_EQ(loaded.GetString(), "{\\rtf1 cell}");
}

TEST(TDBMDataBase, SamePathAndSameFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vl_db_path_test_" + std::to_string(::getpid()));
    // Creates the folder but no database files: comparing needs the folder alone.
    fs::create_directories(dir / "Sub");
    PlainDatabase db;
    db.SetPath(TDBMString((dir / "Sub" / "Refs").string()));
    EXPECT_EQ(db.IsSamePathText(TDBMString((dir / "Sub" / "Refs").string())), 1);
    EXPECT_EQ(db.IsSamePathText(TDBMString((dir / "Sub" / "refs").string())), 0);
    // The two folder forms lead to the same directory, and the names Refs and REFS are compared
    // without regard to case.
    EXPECT_EQ(db.IsSameFile((dir / "Sub" / ".." / "Sub" / "REFS").string()), 1)
        << "another form of the folder, another case";
    EXPECT_EQ(db.IsSameFile((dir / "Sub" / "Other").string()), 0);
    PlainDatabase missing;
    missing.SetPath(TDBMString("/no/such/folder/Refs"));
    EXPECT_EQ(missing.IsSameFile("/NO/such/folder/refs"), 1) << "compared as passed, ignoring case";
    // Where the folder does not exist nothing resolves the "..", so another spelling of the same
    // place counts as different.
    EXPECT_EQ(missing.IsSameFile("/no/such/../such/folder/Refs"), 0);
    fs::remove_all(dir);
}

TEST(TDBMDataBase, SetReferenceFontRewritesStyledTextsOnly) {
    PlainDatabase db;
    TDBMString styled("\2bold\4");
    styled.ConvertToRTF();
    TDBMReference ref(1);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(styled));
    // Carries no RTF, so the font change must pass it by.
    ref.SetField(6, std::make_unique<TDBMStrFieldType>(TDBMString("plain text")));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(styled));
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYear(1999);
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    // Copied before the change, so that the date can be compared with its old value.
    TDBMReference before(ref);
    db.SetReferenceFont(ref, "Times New Roman", 12);
    const std::string &title = static_cast<TDBMStrFieldType *>(ref.GetField(3))->GetText();
    EXPECT_NE(title.find("\\f1 Times New Roman;"), std::string::npos);
    // RTF gives font sizes in half points, so 12 points become \fs24.
    EXPECT_NE(title.find("\\fs24"), std::string::npos);
    EXPECT_EQ(static_cast<TDBMStrFieldType *>(ref.GetField(6))->GetText().GetString(), "plain text");
    const auto *list = static_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(4));
    // Terms inside a list are rewritten too, not just fields that hold a single text.
    EXPECT_NE(list->GetTerm(0)->GetText().find("Times New Roman"), std::string::npos);
    EXPECT_TRUE(ref.GetField(5)->IsEqualTo(*before.GetField(5)));
}

TEST(TAlienDataBase, RefusesWritesAndFindsUsableTerms) {
    TAlienDataBase db(TDBMDataBase::kKindQuiverly);
    TDBMReference ref;
    TDBMRecNum n;
    EXPECT_EQ(db.GetType(), 5);
    EXPECT_EQ(db.AddReference(n, ref), TDBMDataBase::kNotSupported);
    EXPECT_EQ(db.UpdateReference(ref), TDBMDataBase::kNotSupported);
    EXPECT_EQ(db.DeleteReference(n), TDBMDataBase::kNotSupported);
    EXPECT_EQ(db.DeleteFiles(), TDBMDataBase::kNotSupported);
    EXPECT_EQ(db.GetHeaderNumber(), 2147483647);
    EXPECT_EQ(db.GetCapabilityB(), 1);

    TDBMRepeatingSimpKeyType list;
    EXPECT_EQ(TAlienDataBase::FindFirstUsableKey(&list), nullptr);
    EXPECT_EQ(TAlienDataBase::FindFirstUsableKey(nullptr), nullptr);
    list.SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>());
    list.SetTerm(2, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("Found")));
    // Term 0 exists but is empty and position 1 was never set, so the search has to pass both and
    // stop at 2.
    EXPECT_EQ(TAlienDataBase::FindFirstUsableKey(&list), list.GetTerm(2));

    // The escapes \2, \4, \20 and \31 are octal, which makes them 2, 4, 16 and 25. These four are
    // removed, while \x18, which is 24, stays.
    std::string legacy = "a\2b\4c\20d\31e\x18";
    StripLegacyControlChars(legacy);
    EXPECT_EQ(legacy, "abcde\x18");
}

TEST(CDBColorSchemeHandler, SchemesByDatabaseId) {
    CDBColorSchemeHandler h;
    EXPECT_EQ(h.GetCount(), 16);
    PlainDatabase db;
    // Three different start values, so that a refused call which still wrote to them would be
    // noticed.
    uint32_t a = 1, b = 2, c = 3;
    EXPECT_EQ(h.GetColors(nullptr, a, b, c), 0);
    EXPECT_EQ(a, 1u);
    // These IDs have no scheme of their own, so the answer is 0.
    for (int id : {0, 253, 254, 255}) {
        db.SetId(id);
        EXPECT_EQ(h.GetColors(&db, a, b, c), 0) << id;
    }
    db.SetId(3);
    EXPECT_EQ(h.GetColors(&db, a, b, c), 1);
    EXPECT_EQ(a, CDBColorSchemeHandler::GetSystemColor(CDBColorSchemeHandler::kColorWindow));
    EXPECT_EQ(b, CDBColorSchemeHandler::GetSystemColor(CDBColorSchemeHandler::kColorInactiveBorder));
    EXPECT_EQ(c, b);

    EXPECT_EQ(h.IsLowColorDisplay(), 0) << "a display without a palette";
    CDBColorSchemeHandler::SetDisplayColorCount(16);
    EXPECT_EQ(h.IsLowColorDisplay(), 1);
    // The count is static and would otherwise carry the 16 over into later tests.
    CDBColorSchemeHandler::SetDisplayColorCount(-1);

    VLArchive out;
    h.Serialize(out);
    // Two bytes at the front and 14 for each of the 16 schemes make 226.
    EXPECT_EQ(out.Buffer().size(), 2u + 16u * 14u);
    CDBColorSchemeHandler other;
    other.LoadDefaults(1);
    // Built from the written bytes, this archive makes the same Serialize method read instead of
    // write.
    VLArchive in(out.Buffer());
    other.Serialize(in);
    // Compares the contents of the two entries, not their addresses, since each handler has its
    // own.
    EXPECT_EQ(*other.Lookup(5), *h.Lookup(5));
}

} // namespace
