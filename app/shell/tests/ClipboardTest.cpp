// Clipboard transfer: the Reference Format's bytes for a reference of every value kind,
// its round trip through a data source, damaged blocks refused, the index and list
// formats, and the copy without a copy/paste style.
#include <filesystem>
#include <fstream>

#include "CZorlSettings.h"
#include "ShellClipboard.h"
#include "ShellTestEnv.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_context.h"

namespace {

using refclip::Bytes;

// One reference type whose fields cover every value kind.
std::unique_ptr<TDBMDatabaseDef> KindsDefinition() {
    auto def = std::make_unique<TDBMDatabaseDef>();
    auto type = std::make_unique<TDBMRefDefType>();
    type->SetInUse(1);
    const struct {
        int field, kind, keyKind;
    } fields[] = {{1, 1, 0}, {2, 2, 5}, {3, 5, 0}, {4, 3, 8},  {5, 6, 0}, {6, 4, 0},
                  {7, 3, 2}, {8, 7, 0}, {9, 9, 0}, {11, 8, 3}, {12, 4, 0}};
    for (const auto &f : fields) {
        auto *fd = new TDBMFieldDefType();
        fd->SetValueKind(f.kind);
        fd->SetKeyKind(f.keyKind);
        fd->SetInUse(1);
        type->SetField(f.field, fd);
    }
    def->SetRefType(6, std::move(type));
    return def;
}

TVuzDate Date(int16_t d, int16_t m, int16_t y, const char *other) {
    TVuzDate date;
    date.SetDate(d, m, 0, other);
    date.SetYearWithCentury(y, 0);
    return date;
}

TDBMReference EveryKind() {
    TDBMReference ref(6);
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText("Smith2001");
    ref.SetField(2, std::move(label));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("A title")));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Smith, J.")));
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Ng, A.")));
    authors->SetEmpty(0);
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    date->SetDate(Date(3, 4, 2001, "Spring"));
    ref.SetField(5, std::move(date));
    ref.SetField(6, std::make_unique<TDBMStrFieldType>(TDBMString("{\\rtf1 styled}")));
    auto kind7 = std::make_unique<TDBMBaseRefFieldType>();
    kind7->SetEmpty(0);
    ref.SetField(8, std::move(kind7));
    auto reprint = std::make_unique<TDBMReprintType>();
    reprint->SetStatus(TDBMReprintType::kOnRequest);
    reprint->SetRequestDate(Date(9, 10, 2002, ""));
    ref.SetField(9, std::move(reprint));
    auto journal = std::make_unique<TDBMJournalType>();
    journal->SetText("Nature");
    ref.SetField(11, std::move(journal));
    ref.GetRecNum().Set(42);
    return ref;
}

Bytes Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
Bytes Le16(uint16_t v) {
    return {uint8_t(v), uint8_t(v >> 8)};
}
Bytes Text(const std::string &s) {
    Bytes b = Le32(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
void PutAt(Bytes &b, size_t at, uint32_t v) {
    Bytes le = Le32(v);
    std::copy(le.begin(), le.end(), b.begin() + long(at));
}

class ClipboardTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        def = KindsDefinition();
        db.SetDatabaseDef(def.get());
        db.SetId(2);
        db.SetPath(TDBMString("/dbs/Papers"));
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        style = root + "/ClipRef.os";
        std::filesystem::copy_file(std::string(VL_SOURCE_DIR) + "/content/Styles/Author-Date.os", style);
        SetClipboardStyleName(style);
    }
    void TearDown() override {
        SetReferenceRtfRenderer(nullptr);
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    std::unique_ptr<TDBMDatabaseDef> def;
    CDBHMemoryDatabase db{"Papers"};
    CZorlSettings settings;
    std::string style;
};

TEST_F(ClipboardTest, ReferenceFormatBytesForEveryValueKind) {
    const Bytes values = Cat({
        Le32(6),           // 1 type
        Text("Smith2001"), // 2 label
        Text("A title"),   // 3 free text
        Le32(8),
        Le32(2),
        Text("Smith, J."),
        Text("Ng, A."), // 4 authors
        Le16(3),
        Le16(4),
        Le16(2001),
        Text("Spring"),           // 5 date
        Text("{\\rtf1 styled}"),  // 6 text
        /* 8: kind 7, no bytes */ //
        Le32(3),
        Le16(9),
        Le16(10),
        Le16(2002),
        Text(""),       // 9 reprint
        Text("Nature"), // 11 periodical
        Le32((2u << 28) | 42),
        Text("/dbs/Papers"), // trailer
    });
    Bytes expected(152, 0);
    expected.insert(expected.end(), values.begin(), values.end());
    const size_t at1 = 152, at2 = at1 + 4, at3 = at2 + 13, at4 = at3 + 11, at5 = at4 + 8 + 13 + 10,
                 at6 = at5 + 6 + 10, at8 = at6 + 18, at9 = at8, at11 = at9 + 14;
    for (auto [field, at] : {std::pair<int, size_t>{1, at1},
                             {2, at2},
                             {3, at3},
                             {4, at4},
                             {5, at5},
                             {6, at6},
                             {8, at8},
                             {9, at9},
                             {11, at11}})
        PutAt(expected, 4 * size_t(field), uint32_t(at));

    EXPECT_EQ(refclip::EncodeReference(db, EveryKind()), expected);
}

TEST_F(ClipboardTest, ReferenceRoundTripsThroughTheClipboardWithoutChoosingTheRecord) {
    CVLOleDataSource writer(std::make_shared<COleDataSource>());
    TDBMReference original = EveryKind();
    original.RemoveField(2); // an empty Reference ID leaves its slot 0
    writer.CacheReferenceData(db, original);
    ASSERT_TRUE(writer.SetClipboard());

    TDBMReference pasted;
    CVLOleDataObject reader;
    ASSERT_TRUE(reader.AttachClipboard());
    std::string path = "unchanged";
    refclip::RefSource source;
    ASSERT_TRUE(reader.GetReferenceData(db, pasted, &path, &source));
    EXPECT_EQ(pasted.GetRefType(), 6);
    for (int field : {3, 4, 5, 6, 9, 11})
        EXPECT_TRUE(pasted.GetField(field) && original.GetField(field)->IsEqualTo(*pasted.GetField(field)))
            << field;
    EXPECT_TRUE(pasted.IsFieldEmpty(2));
    EXPECT_EQ(pasted.GetRecNum().Get(), 0u) << "the paste must not pick the record it is saved to";
    EXPECT_EQ(source.recordNumber, (2u << 28) | 42);
    EXPECT_EQ(path, "/dbs/Papers");

    // Into another database the source path is not handed out.
    CDBHMemoryDatabase other("Other");
    other.SetDatabaseDef(def.get());
    TDBMReference elsewhere;
    ASSERT_TRUE(reader.GetReferenceData(other, elsewhere, &path));
    EXPECT_EQ(path, "");
}

TEST_F(ClipboardTest, PastingKeepsAnExistingReferenceId) {
    const Bytes block = refclip::EncodeReference(db, EveryKind());
    TDBMReference target(6);
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText("Mine1");
    target.SetField(2, std::move(label));
    ASSERT_TRUE(refclip::DecodeReference(block, db, target));
    EXPECT_EQ(static_cast<TDBMRefLabelType *>(target.GetField(2))->GetText(), "Mine1");
    EXPECT_EQ(static_cast<TDBMJournalType *>(target.GetField(11))->GetText(), "Nature");
}

TEST_F(ClipboardTest, DamagedReferenceBlocksAreRefusedAndLeaveTheTargetAlone) {
    const Bytes good = refclip::EncodeReference(db, EveryKind());
    const uint32_t at3 = 152 + 4 + 13;
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const struct {
        const char *what;
        Bytes block;
    } cases[] = {
        {"shorter than the offset table", Bytes(100, 0)},
        {"cut inside the trailer", Bytes(good.begin(), good.end() - 3)},
        {"no reference type", with([](Bytes &b) { PutAt(b, 4, 0); })},
        {"unknown reference type", with([](Bytes &b) { PutAt(b, 152, 7); })},
        {"offset inside the table", with([](Bytes &b) { PutAt(b, 12, 40); })},
        {"offset past the end", with([&](Bytes &b) { PutAt(b, 12, uint32_t(b.size() + 10)); })},
        {"offsets out of order", with([&](Bytes &b) { PutAt(b, 16, at3 - 1); })},
        {"text length past the end", with([&](Bytes &b) { PutAt(b, at3, 0x7FFFFFF0); })},
        {"term count past the end", with([&](Bytes &b) { PutAt(b, at3 + 11 + 4, 1000000); })},
        {"values overlapping", with([&](Bytes &b) { PutAt(b, at3, 20); })},
        {"garbage after the trailer", with([](Bytes &b) { b.push_back(9); })},
    };
    for (const auto &c : cases) {
        TDBMReference target(6);
        target.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("kept")));
        EXPECT_FALSE(refclip::DecodeReference(c.block, db, target)) << c.what;
        EXPECT_EQ(static_cast<TDBMFreeTextType *>(target.GetField(3))->GetText(), "kept") << c.what;
        EXPECT_EQ(target.GetField(4), nullptr) << c.what;
    }
    // Zero-filled slack after the data, as a grown block has, is not damage.
    Bytes padded = good;
    padded.resize(4096, 0);
    TDBMReference target;
    EXPECT_TRUE(refclip::DecodeReference(padded, db, target));
}

TEST_F(ClipboardTest, IndexFormatCarriesTheTermsWithRtfAndText) {
    CVLOleDataSource writer(std::make_shared<COleDataSource>());
    writer.CacheIndexData(2, {"cells", "mice", "genes"});
    ASSERT_TRUE(writer.SetClipboard());
    EXPECT_EQ(*UiContext::Get().Clipboard().GetDataSource()->GetData(IndexClipFormat()),
              Cat({Le32(2), Le32(3), Text("cells"), Text("mice"), Text("genes")}));
    std::string text, rtf;
    CVLOleDataObject reader;
    ASSERT_TRUE(reader.AttachClipboard());
    ASSERT_TRUE(reader.GetText(text));
    EXPECT_EQ(text, "cells; mice; genes");
    ASSERT_TRUE(reader.GetRtf(rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);

    int kind = 0;
    std::vector<std::string> terms;
    ASSERT_TRUE(GetProgramClipboard().GetIndexData(kind, terms));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(terms, (std::vector<std::string>{"cells", "mice", "genes"}));

    for (const Bytes &bad : {Cat({Le32(2)}), Cat({Le32(2), Le32(2), Text("one")}),
                             Cat({Le32(2), Le32(1), Le32(50), Bytes{'a'}})}) {
        std::vector<std::string> out{"x"};
        EXPECT_FALSE(refclip::DecodeIndex(bad, kind, out));
        EXPECT_EQ(out, std::vector<std::string>{"x"});
    }
}

TEST_F(ClipboardTest, ReferenceListFormatAndItsDamage) {
    CVLOleDataSource writer(std::make_shared<COleDataSource>());
    writer.CacheReferenceListData({});
    EXPECT_EQ(*writer.Source().GetData(RefListClipFormat()), Le32(0));
    std::vector<uint32_t> records{1};
    EXPECT_TRUE(refclip::DecodeRefList(Cat({Le32(2), Le32(5), Le32(6), Bytes(8, 0)}), records));
    EXPECT_EQ(records, (std::vector<uint32_t>{5, 6}));
    EXPECT_FALSE(refclip::DecodeRefList(Cat({Le32(3), Le32(5), Le32(6)}), records));
    EXPECT_TRUE(records.empty());
}

TEST_F(ClipboardTest, CopiesCarryTheCopyStylesRenderingAsRtfAndText) {
    CDBHMemoryDatabase target{CDBHMemoryDatabase::kImportTarget};
    TDBMReference ref(1); // a journal article of the default definition
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Cells that copy themselves")));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Smith, J.")));
    authors->SetEmpty(0);
    ref.SetField(4, std::move(authors));
    CVLOleDataSource writer(std::make_shared<COleDataSource>());
    writer.CacheReferenceData(target, ref);
    auto rtf = writer.Source().GetData(RtfClipFormat());
    auto text = writer.Source().GetData(CF_TEXT);
    ASSERT_TRUE(rtf && text);
    EXPECT_EQ(BytesToText(*rtf).rfind("{\\rtf", 0), 0u);
    EXPECT_NE(BytesToText(*text).find("Cells that copy themselves"), std::string::npos) << BytesToText(*text);
    EXPECT_NE(BytesToText(*text).find("Smith"), std::string::npos);
}

TEST_F(ClipboardTest, MissingCopyStyleKeepsTheReferenceFormatOnly) {
    bool rendered = false;
    SetReferenceRtfRenderer(
        [&](TDBMDataBase &, const TDBMReference &, const std::string &, std::string &rtf) {
            rendered = true;
            rtf = "{\\rtf1 Smith 2001\\par}";
            return true;
        });
    CVLOleDataSource withStyle(std::make_shared<COleDataSource>());
    withStyle.CacheReferenceData(db, EveryKind());
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(withStyle.Source().HasFormat(RtfClipFormat()));
    EXPECT_TRUE(withStyle.Source().HasFormat(CF_TEXT));

    // A style file that is gone, or that is no style, leaves the Reference Format alone.
    SetReferenceRtfRenderer(nullptr);
    for (bool damaged : {false, true}) {
        std::filesystem::remove(style);
        if (damaged)
            std::ofstream(style) << "no style";
        prompts->ExpectMessageBox("The current Output Style " + style + " does not exist.", IDOK);
        CVLOleDataSource without(std::make_shared<COleDataSource>());
        without.CacheReferenceData(db, EveryKind());
        EXPECT_TRUE(without.Source().HasFormat(RefClipFormat()));
        EXPECT_FALSE(without.Source().HasFormat(RtfClipFormat()));
        EXPECT_FALSE(without.Source().HasFormat(CF_TEXT));
    }
}

} // namespace
