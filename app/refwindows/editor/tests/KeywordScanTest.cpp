// Keyword scanning in the editor over a native database: the command over the whole
// reference and the scan of a changed free-text field when the person leaves it.
#include "CRefEditDoc.h"
#include "RefEditCodes.h"
#include "RefWindowsTestEnv.h"

using namespace refedit;

namespace {

class KeywordScanTest : public RefWindowsTest {
protected:
    void SetUp() override {
        RefWindowsTest::SetUp();
        id = OpenDatabase("Scan");
        // The keyword key knows "mitochondria" from another reference.
        RefBuilder b;
        b.Id("K").Title("known").Keywords({"mitochondria"});
        TDBMRecNum rec;
        ASSERT_EQ(Handle(id)->AddReference(rec, b.ref), 0);
    }
    std::unique_ptr<CRefEditDoc> Open(uint32_t record) {
        auto doc = std::make_unique<CRefEditDoc>();
        doc->m_bAutoDelete = FALSE;
        doc->Settings().checkDuplicates = 0;
        doc->Settings().scanKeywords = 1;
        EXPECT_EQ(doc->LoadRecord(Handle(id), record, nullptr, 1, 0), 0);
        return doc;
    }
    bool Changed(CRefEditDoc &doc, int field) { return doc.GetRow(doc.FindRow(field) - 1).changed != 0; }
    uint16_t id = 0;
};

TEST_F(KeywordScanTest, TheCommandAddsKnownKeywordsOnce) {
    auto doc = Open(Add(id, "A", "Of Mitochondria and cells"));
    EXPECT_EQ(doc->ScanForKeywords(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Changed(*doc, kFieldKeywords));
    EXPECT_EQ(TermsOf(doc->GetWorkingCopy(), kFieldKeywords), std::vector<std::string>{"mitochondria"});
    EXPECT_EQ(doc->ScanForKeywords(), 0); // already there
    EXPECT_EQ(doc->SaveReference(0), kSaved);
}

TEST_F(KeywordScanTest, LeavingAChangedTextFieldScansIt) {
    auto doc = Open(Add(id, "B", "Plain"));
    const int row = doc->FindRow(kFieldTitle) - 1;
    EXPECT_FALSE(doc->ScanFieldForKeywords(row)); // unchanged: nothing to scan
    int message = 0, converted = 0;
    ASSERT_TRUE(doc->StoreCellText(row, 3, "Mitochondria at work", message, converted));
    doc->SetRowChanged(row);
    doc->SetModified(true);
    doc->Settings().scanKeywords = 0;
    EXPECT_FALSE(doc->ScanFieldForKeywords(row)); // switched off
    doc->Settings().scanKeywords = 1;
    EXPECT_TRUE(doc->ScanFieldForKeywords(row));
    EXPECT_EQ(TermsOf(doc->GetWorkingCopy(), kFieldKeywords), std::vector<std::string>{"mitochondria"});
}

} // namespace
