// The editor grid over a document: rows by type, Tab and Shift+Tab through the cells
// that take the focus, cell texts reaching the document, the year-only date display.
#include "CRefEditGrid.h"
#include "CSimpKeyEditCtrl.h"
#include "DBMStrHandler.h"
#include "EditorTestEnv.h"
#include "database/model/TDBMFieldValues.h"

using namespace refedit;

namespace {

class EditorGridTest : public EditorTest {
protected:
    void Show(uint32_t record, int yearOnly = 0) {
        doc = Open(record);
        doc->Settings().pubYearFormat = yearOnly;
        grid = std::make_unique<CRefEditGrid>(nullptr, doc.get());
        grid->Initialize();
        grid->LoadReference(true, true);
    }
    ROWCOL RowOf(int field) { return static_cast<ROWCOL>(doc->FindRow(field)); }
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        grid->GetCurrentCell(r, c);
        return {r, c};
    }
    void TearDown() override {
        grid.reset();
        doc.reset();
        EditorTest::TearDown();
    }
    std::unique_ptr<CRefEditDoc> doc;
    std::unique_ptr<CRefEditGrid> grid;
};

TEST_F(EditorGridTest, RowsFollowTheTypeAndTheRestAreHidden) {
    Show(Store(RefBuilder().Id("A1").Title("T")));
    const ROWCOL n = static_cast<ROWCOL>(doc->GetRowCount());
    ASSERT_GT(n, 3u);
    EXPECT_FALSE(grid->IsRowHidden(n));
    if (n < CRefEditGrid::kRows)
        EXPECT_TRUE(grid->IsRowHidden(n + 1));
    EXPECT_EQ(grid->GetValueRowCol(RowOf(kFieldTitle), CRefEditGrid::kDataCol), "T");
}

TEST_F(EditorGridTest, TabAndShiftTabVisitOnlyDataCells) {
    Show(Store(RefBuilder().Id("A1").Title("T").Year(2001)));
    const ROWCOL title = RowOf(kFieldTitle), date = RowOf(kFieldDate), type = RowOf(kFieldType);
    ASSERT_TRUE(grid->SetCurrentCell(title, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(title + 1, CRefEditGrid::kDataCol)); // label and button skipped
    // A date row has two focus cells: the date and the other information (column 4 is a label).
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kOtherCol));
    grid->UserKey(VK_TAB, MK_SHIFT);
    EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kDataCol));
    // Shift+Tab from the title skips the Ref ID (automatic IDs cannot be edited).
    ASSERT_TRUE(grid->SetCurrentCell(title, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB, MK_SHIFT);
    EXPECT_EQ(Current(), std::make_pair(type, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB, MK_SHIFT); // first field: nothing moves
    EXPECT_EQ(Current(), std::make_pair(type, CRefEditGrid::kDataCol));
    // Last field: Tab does nothing.
    ROWCOL last = static_cast<ROWCOL>(doc->GetRowCount());
    while (!grid->IsFocusCell(last, CRefEditGrid::kDataCol))
        --last;
    ASSERT_TRUE(grid->SetCurrentCell(last, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(last, CRefEditGrid::kDataCol));
    EXPECT_FALSE(grid->SetCurrentCell(RowOf(kFieldRefId), CRefEditGrid::kDataCol));
}

TEST_F(EditorGridTest, TypedTextMarksTheRowAndSaves) {
    Show(Store(RefBuilder().Id("A1").Title("Old")));
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldTitle), CRefEditGrid::kDataCol, "New"));
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetRow(doc->FindRow(kFieldTitle) - 1).changed, 1);
    EXPECT_EQ(grid->OnSave(), kSaved);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "New");
}

TEST_F(EditorGridTest, BadDateKeepsThePersonInTheCell) {
    Show(Store(RefBuilder().Id("A1").Title("T").Year(2001)));
    const ROWCOL date = RowOf(kFieldDate);
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "soon"));
    prompts->ExpectMessageBox("valid date", IDOK);
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kDataCol));
}

TEST_F(EditorGridTest, YearOnlyDateKeepsMonthAndDay) {
    RefBuilder b;
    b.Id("A1").Title("T");
    auto value = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetDate(3, 5, 2001);
    value->SetDate(d);
    b.ref.SetField(kFieldDate, std::move(value));
    Show(Store(b), 1);
    const ROWCOL date = RowOf(kFieldDate);
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "2001");
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "2001"));
    grid->UserKey(VK_TAB);
    const auto *kept = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetDate().GetMonth(), 5);
    EXPECT_EQ(kept->GetDate().GetDay(), 3);
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "2002"));
    grid->UserKey(VK_TAB, MK_SHIFT);
    const auto *changed = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
    EXPECT_EQ(changed->GetDate().GetYear(), 2002);
    EXPECT_EQ(changed->GetDate().GetMonth(), 0);
}

TEST_F(EditorGridTest, ChangingTheTypeLaysTheEditorOutAgain) {
    Show(Store(RefBuilder().Id("A1").Title("T")));
    const int before = doc->GetRowCount();
    TDBMString name;
    db->GetRefTypeName(name, 1);
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldType), CRefEditGrid::kDataCol, name.GetString()));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(doc->GetRefType(), 1);
    for (ROWCOL r = static_cast<ROWCOL>(doc->GetRowCount()) + 1; r <= CRefEditGrid::kRows; ++r)
        EXPECT_TRUE(grid->IsRowHidden(r));
    (void)before;
}

TEST_F(EditorGridTest, StyledTextKeepsItsStylesThroughTheRichCell) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("{\\rtf1 Old {\\b bold}}"));
    Show(rec);
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldTitle), CRefEditGrid::kDataCol,
                                   "{\\rtf1 H{\\sub 2}O is {\\i wet} and {\\super 1}{\\b bold}}"));
    grid->UserKey(VK_TAB);
    ASSERT_EQ(grid->OnSave(), kSaved);
    TDBMReference ref;
    TDBMRecNum r(rec);
    ASSERT_EQ(db->ReadWholeReference(r, ref), 0);
    const auto *title = dynamic_cast<const TDBMStrFieldType *>(ref.GetField(kFieldTitle));
    ASSERT_NE(title, nullptr);
    const TDBMString stored = title->GetText();
    ASSERT_TRUE(stored.IsRTF());
    EXPECT_EQ(Plain(stored), "H2O is wet and 1bold");
    // Read back as styled text, every style is there.
    DBMStrHandler handler;
    std::string codes = stored;
    handler.RTFToCodes(codes, 0);
    for (uint8_t code : {StyleCode::kSubOn, StyleCode::kItalicOn, StyleCode::kSuperOn, StyleCode::kBoldOn})
        EXPECT_NE(codes.find(static_cast<char>(code)), std::string::npos) << int(code);
}

TEST_F(EditorGridTest, KeyedCellTermsReachTheDocument) {
    Show(Store(RefBuilder().Id("A1").Title("T").Authors({"Smith,J."})));
    const ROWCOL authors = RowOf(kFieldAuthors);
    ASSERT_TRUE(grid->SetCurrentCell(authors, CRefEditGrid::kDataCol));
    ASSERT_TRUE(grid->StartEditing());
    auto *cell = dynamic_cast<CSimpKeyEditCtrl *>(grid->GetControl(authors, CRefEditGrid::kDataCol));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->TermTexts(), (std::vector<std::string>{"Smith,J."}));
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    cell->InsertTermList({"Roe,B.", "Doe,A."}); // as the popup browser hands them
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(grid->OnSave(), kSaved);
    EXPECT_EQ(db->FieldText(0, kFieldAuthors), "Smith,J.; Roe,B.; Doe,A.");
}

} // namespace
