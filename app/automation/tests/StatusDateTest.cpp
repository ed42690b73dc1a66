// A reference whose date holds only the status "In Press" (stored with no year): the record
// set's row, the citation record, its embedded record and the record preview all show
// "In Press"; and the preview's RTF layout.
#include "AutomationFixture.h"
#include "CitationObjects.h"
#include "MdlRecordForm.h"
#include "WTRecordSet.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"

namespace {

class StatusDate : public AutomationTest {
protected:
    // Authors, title, keyword "k" and a date of other text only, as the editor stores "In Press".
    uint32_t AddInPress() {
        TDBMReference ref(TDBMDataBase::kGenericType);
        auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
        authors->SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("Miller, M")));
        authors->SetEmpty(0);
        ref.SetField(4, std::move(authors));
        auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
        keywords->SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(TDBMString("k")));
        keywords->SetEmpty(0);
        ref.SetField(7, std::move(keywords));
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Apple")));
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetOtherInfo("In Press");
        date->SetDate(d);
        ref.SetField(5, std::move(date));
        TDBMRecNum rec;
        db->AddReference(rec, ref);
        db->Key(TDBMDataBase::kKeyKeywords)->Post("k", rec.Get());
        db->Key(TDBMDataBase::kKeyAllAuthors)->Post("Miller, M", rec.Get());
        return rec.Get();
    }
};

TEST_F(StatusDate, RowsCitationsAndEmbeddedRecordsSayInPress) {
    AddInPress();
    auto set = std::make_unique<CBaseObject<WTRecordSetImp>>(host.GetDatabaseList());
    set->Search("k", nullptr);
    ASSERT_EQ(set->GetCount(), 1);
    WT::RecordSetRow row;
    set->GetRow(0, row);
    EXPECT_EQ(row.Year, "In Press");
    WT::Citation citation;
    set->GetCitation(row.ID, citation);
    EXPECT_EQ(citation.Year, "In Press");
    EXPECT_EQ(citation.Author, "Miller");
    EXPECT_NE(citation.EmbeddedRecord.find("<Date_Primary>In Press<"), std::string::npos)
        << citation.EmbeddedRecord;
    VLDBRecord back;
    ASSERT_TRUE(ReadMdlRecord(citation.EmbeddedRecord, back));
    EXPECT_EQ(back.GetField(5).GetText(), "In Press");
}

TEST_F(StatusDate, PreviewIsEightPointWithLabelsInBoldAndValuesInAColumn) {
    VLDBRecord record;
    record.SetRefType(TDBMDataBase::kGenericType);
    record.SetField(CStyledString("Apple"), 3);
    record.SetField(CStyledString("In Press"), 5);
    CStyledString notes;
    CStyleRun italic;
    italic.flags = kStyleItalic;
    notes.AppendStyled("Two\nlines", 9, italic);
    record.SetField(notes, 6);
    const TDBMRefDefType *type = db->GetDatabaseDef()->GetRefType(TDBMDataBase::kGenericType);
    ASSERT_NE(type, nullptr);
    const std::string rtf = RecordPreviewRtf(record, type, 0);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deff1\\deflang1033{\\fonttbl{\\f1\\fswiss MS Sans Serif;}", 0), 0u)
        << rtf;
    // One paragraph format: values at 2160 twips, each label hanging to the left of them;
    // a value's second line starts at the value column.
    const std::string body =
        "\\pard\\li2160\\ri0\\fi-2160\\tx2160\\f1\\fs16\r\n"
        "{\\f1\\fs16\\b Title, primary}{\\f1\\fs16 \\tab Apple\\par }\r\n"
        "{\\f1\\fs16\\b Date, primary}{\\f1\\fs16 \\tab In Press\\par }\r\n"
        "{\\f1\\fs16\\b Notes}{\\f1\\fs16 \\tab }{\\f1\\fs16\\i Two\\line \\tab lines}{\\f1\\fs16 \r\n"
        "\\par }}";
    const size_t at = rtf.find("\\pard");
    ASSERT_NE(at, std::string::npos) << rtf;
    EXPECT_EQ(rtf.substr(at), body);
}

} // namespace
