// The editor grid over a document: rows by type, Tab and Shift+Tab through the cells
// that take the focus, cell texts reaching the document, the year-only date display.
#include "CRefEditGrid.h"
#include "CSimpKeyEditCtrl.h"
#include "DBMStrHandler.h"
#include "EditorTestEnv.h"
#include "KeyedTerms.h"
#include "ShellClipboard.h"
#include "database/model/TDBMFieldValues.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace refedit;

namespace {

// Fixture for a grid shown over a document opened on the in-memory database. The document points
// into the database and the grid into the document, so both are torn down in the reverse of that
// order, grid first.
class EditorGridTest : public EditorTest {
protected:
    // May be called again within a test to open a record afresh: the old grid and document are
    // dropped, so controls and cell pointers taken from them are dead afterwards. Row numbers
    // found before stay usable as long as the reference type is the same.
    void Show(uint32_t record, int yearOnly = 0) {
        grid.reset(); // the grid goes before the document it shows
        doc = Open(record);
        // Set before the grid is built and loaded, so that the date cell is laid out for this
        // display from the start.
        doc->Settings().pubYearFormat = yearOnly;
        grid = std::make_unique<CRefEditGrid>(nullptr, doc.get());
        grid->Initialize();
        grid->LoadReference(true, true);
    }
    // Grid rows count from 1, as FindRow does. The document's GetRow takes an index from 0, which
    // is why the tests subtract one before calling it.
    ROWCOL RowOf(int field) { return static_cast<ROWCOL>(doc->FindRow(field)); }
    // Opens the keyed cell of `row` for typing, as a click into it does.
    void EditKeyedCell(ROWCOL row, CSimpKeyEditCtrl *&cell) {
        // The order matters: the cell must be current before it can be edited, and the control is
        // fetched once it is open for typing. A failed assertion returns from this helper alone,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test before they use a null
        // cell.
        ASSERT_TRUE(grid->SetCurrentCell(row, CRefEditGrid::kDataCol));
        ASSERT_TRUE(grid->StartEditing());
        cell = dynamic_cast<CSimpKeyEditCtrl *>(grid->GetControl(row, CRefEditGrid::kDataCol));
        ASSERT_NE(cell, nullptr);
    }
    std::pair<ROWCOL, ROWCOL> Current() {
        // Row and column come back as one pair so that a single comparison checks both and a
        // failure prints both.
        ROWCOL r = 0, c = 0;
        grid->GetCurrentCell(r, c);
        return {r, c};
    }
    void TearDown() override {
        // Done here rather than left to the destructors, because the base TearDown resets the
        // window layer and frees the database, and both of these must be gone by then.
        grid.reset();
        doc.reset();
        EditorTest::TearDown();
    }
    std::unique_ptr<CRefEditDoc> doc;
    std::unique_ptr<CRefEditGrid> grid;
};

TEST_F(EditorGridTest, RowsFollowTheTypeAndTheRestAreHidden) {
    Show(Store(RefBuilder().Id("A1").Title("T")));
    // As rows count from 1, the row count is also the number of the last row in use: row n is
    // shown and row n + 1 is the first hidden one.
    const ROWCOL n = static_cast<ROWCOL>(doc->GetRowCount());
    ASSERT_GT(n, 3u);
    EXPECT_FALSE(grid->IsRowHidden(n));
    // When the type fills the whole grid there is no row n + 1 to ask about.
    if (n < CRefEditGrid::kRows) {
        EXPECT_TRUE(grid->IsRowHidden(n + 1));
    }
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
    // The last row's data cell may not take the focus, so walk up to the nearest one that does.
    // The title row takes it, as shown above, so the loop ends there at the latest.
    while (!grid->IsFocusCell(last, CRefEditGrid::kDataCol))
        --last;
    ASSERT_TRUE(grid->SetCurrentCell(last, CRefEditGrid::kDataCol));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(last, CRefEditGrid::kDataCol));
    // Open turns automatic Ref IDs on by default. The cell refuses the focus when asked for
    // directly too, not just when Shift+Tab passes over it.
    EXPECT_FALSE(grid->SetCurrentCell(RowOf(kFieldRefId), CRefEditGrid::kDataCol));
}

TEST_F(EditorGridTest, TypedTextMarksTheRowAndSaves) {
    Show(Store(RefBuilder().Id("A1").Title("Old")));
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldTitle), CRefEditGrid::kDataCol, "New"));
    // Leaving the cell is what stores its text in the document; the checks that follow would
    // otherwise see the old title.
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(doc->IsModified());
    // The row carries its own changed mark beside the document's modified flag, and both must be
    // set.
    EXPECT_EQ(doc->GetRow(doc->FindRow(kFieldTitle) - 1).changed, 1);
    EXPECT_EQ(grid->OnSave(), kSaved);
    // Index 0 is the one reference this test has stored.
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "New");
}

TEST_F(EditorGridTest, BadDateKeepsThePersonInTheCell) {
    Show(Store(RefBuilder().Id("A1").Title("T").Year(2001)));
    const ROWCOL date = RowOf(kFieldDate);
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "02302001")); // no 30 February
    // Prompts are scripted, so the answer must be queued before the key that raises the message.
    // One that is queued but not shown fails the test in TearDown, which proves that the message
    // did appear.
    prompts->ExpectMessageBox("valid date", IDOK);
    grid->UserKey(VK_TAB);
    EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kDataCol));
}

TEST_F(EditorGridTest, YearOnlyDateKeepsMonthAndDay) {
    // DatedRef takes day, month, year, so this is 3 May 2001, shown as its year alone.
    Show(Store(DatedRef(3, 5, 2001)), 1);
    const ROWCOL date = RowOf(kFieldDate);
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "2001");
    // Typing the year the date already has is no change of date, so the hidden month 5 and day 3
    // must survive the store.
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "2001"));
    grid->UserKey(VK_TAB);
    const auto *kept = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetDate().GetMonth(), 5);
    EXPECT_EQ(kept->GetDate().GetDay(), 3);
    // A different year makes the old month and day meaningless: 2002 is stored with month 0, which
    // stands for no month. Leaving by Shift+Tab stores the text just as Tab does.
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "2002"));
    grid->UserKey(VK_TAB, MK_SHIFT);
    // Looked up again, so the check doesn't depend on the earlier pointer still being the field's
    // object after the second store.
    const auto *changed = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
    EXPECT_EQ(changed->GetDate().GetYear(), 2002);
    EXPECT_EQ(changed->GetDate().GetMonth(), 0);
}

TEST_F(EditorGridTest, ChangingTheTypeLaysTheEditorOutAgain) {
    Show(Store(RefBuilder().Id("A1").Title("T")));
    const int before = doc->GetRowCount();
    TDBMString name;
    // The type cell takes a type's name as its text, so the name of type 1 is fetched from the
    // database's definition instead of being written into the test.
    db->GetRefTypeName(name, 1);
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldType), CRefEditGrid::kDataCol, name.GetString()));
    grid->UserKey(VK_TAB);
    EXPECT_EQ(doc->GetRefType(), 1);
    // The row count is read after the change, so this checks the hidden rows against the new
    // type's layout. The loop has no turns if that type uses the whole grid.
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
    const TDBMStrFieldType *title = nullptr;
    // The returned title points into ref, so ref has to live as long as title is used.
    ASSERT_NO_FATAL_FAILURE(ReadStoredField(rec, kFieldTitle, ref, title));
    const TDBMString stored = title->GetText();
    ASSERT_TRUE(stored.IsRTF());
    // Plain drops the styles and keeps the characters, so the subscript 2 and superscript 1 stay
    // as ordinary digits. This checks the text; the codes below check the styles.
    EXPECT_EQ(Plain(stored), "H2O is wet and 1bold");
    // Read back as styled text, every style is there.
    DBMStrHandler handler;
    std::string codes = stored;
    // Converts the string in place: each style switch becomes a one-byte code that can be searched
    // for.
    handler.RTFToCodes(codes, 0);
    // The codes are cast to char to match the string's bytes, and printed as int because a uint8_t
    // would come out as an unreadable character.
    for (uint8_t code : {StyleCode::kSubOn, StyleCode::kItalicOn, StyleCode::kSuperOn, StyleCode::kBoldOn})
        EXPECT_NE(codes.find(static_cast<char>(code)), std::string::npos) << int(code);
}

TEST_F(EditorGridTest, KeyedCellTermsReachTheDocument) {
    Show(Store(RefBuilder().Id("A1").Title("T").Authors({"Smith,J."})));
    const ROWCOL authors = RowOf(kFieldAuthors);
    CSimpKeyEditCtrl *cell = nullptr;
    ASSERT_NO_FATAL_FAILURE(EditKeyedCell(authors, cell));
    EXPECT_EQ(cell->TermTexts(), (std::vector<std::string>{"Smith,J."}));
    // An empty selection at the end of the text puts the caret after "Smith,J.", so the new terms
    // are added behind it and replace nothing.
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    cell->InsertTermList({"Roe,B.", "Doe,A."}); // as the popup browser hands them
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(grid->OnSave(), kSaved);
    // Authors keep the order in which they were entered: Roe stays before Doe, although sorting
    // would swap them.
    EXPECT_EQ(db->FieldText(0, kFieldAuthors), "Smith,J.; Roe,B.; Doe,A.");
}

TEST_F(EditorGridTest, SemicolonInsideAKeywordSurvivesSaveAndReload) {
    // Terms are joined with "; " when a list is written as one text, so a keyword holding those
    // characters could come apart into "C" and "the language". The test follows such a term
    // through cell, document, database and back.
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("T").Keywords({"cells"}));
    Show(rec);
    const ROWCOL row = RowOf(kFieldKeywords);
    ASSERT_LE(row, static_cast<ROWCOL>(doc->GetRowCount()));
    CSimpKeyEditCtrl *cell = nullptr;
    ASSERT_NO_FATAL_FAILURE(EditKeyedCell(row, cell));
    cell->Edit().SetSel(cell->Edit().GetTextLength(), cell->Edit().GetTextLength());
    ASSERT_TRUE(cell->PasteText("C; the language"));
    grid->UserKey(VK_TAB);
    ASSERT_EQ(grid->OnSave(), kSaved);
    TDBMReference ref;
    const TDBMRepeatingSimpKeyType *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadStoredField(rec, kFieldKeywords, ref, list));
    std::vector<std::string> stored;
    // GetLastIndex is the index of the last term and not a count, hence the <=. Null and empty
    // terms are passed over so that just the real keywords are compared.
    for (int i = 0; i <= list->GetLastIndex(); ++i)
        if (const TDBMBasicSimpKeyType *t = list->GetTerm(i); t && !t->GetText().empty())
            stored.push_back(Plain(t->GetText()));
    std::sort(stored.begin(), stored.end()); // the keyword list may be saved sorted
    // Plain byte order puts the capital C before the small c, so this is the sorted order of the
    // two terms.
    EXPECT_EQ(stored, (std::vector<std::string>{"C; the language", "cells"}));
    // Shown again, the term is still one term of the cell.
    Show(rec);
    // Show has destroyed the control that cell pointed to, so the pointer must be filled again
    // before it is used. The row is still right because the type has not changed.
    ASSERT_NO_FATAL_FAILURE(EditKeyedCell(row, cell));
    std::vector<std::string> shown = cell->TermTexts();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"C; the language", "cells"}));
}

TEST_F(EditorGridTest, ReferencePastedIntoAKeyedCellOverwritesAfterAsking) {
    const uint32_t from = Store(RefBuilder().Id("FROM").Title("Pasted").Authors({"Roe,B."}));
    const uint32_t to = Store(RefBuilder().Id("TO").Title("Old").Authors({"Doe,A."}));
    {
        // The reference is read back from the database and put on the clipboard in the editor's
        // own reference format, so the paste has a whole reference to work with and not a text.
        TDBMReference ref;
        ASSERT_NO_FATAL_FAILURE(ReadStored(from, ref));
        CVLOleDataSource source(std::make_shared<COleDataSource>());
        source.Source().CacheData(RefClipFormat(), refclip::EncodeReference(*db, ref));
        ASSERT_TRUE(source.SetClipboard());
    }
    Show(to);
    const ROWCOL authors = RowOf(kFieldAuthors);
    CSimpKeyEditCtrl *cell = nullptr;
    ASSERT_NO_FATAL_FAILURE(EditKeyedCell(authors, cell));
    // No: nothing changes, and the reference is not pasted into the cell as a term.
    prompts->ExpectMessageBox("Overwrite this reference with the reference on the clipboard?", IDNO);
    // The cell answers true even when the person says No: the command counts as handled, so the
    // reference doesn't go on to be pasted as text.
    EXPECT_TRUE(cell->OnEditorClipboard(ID_EDIT_PASTE));
    EXPECT_EQ(cell->TermTexts(), (std::vector<std::string>{"Doe,A."}));
    EXPECT_FALSE(doc->IsModified());
    // Yes: every field comes from the clipboard; the record number and Ref ID stay.
    prompts->ExpectMessageBox("Overwrite this reference", IDYES);
    EXPECT_TRUE(cell->OnEditorClipboard(ID_EDIT_PASTE));
    EXPECT_TRUE(doc->IsModified());
    // The record number decides which record the save writes. Were it taken from the clipboard,
    // the save would overwrite FROM.
    EXPECT_EQ(doc->GetRecordNumber(), to);
    EXPECT_EQ(grid->GetValueRowCol(RowOf(kFieldTitle), CRefEditGrid::kDataCol), "Pasted");
    EXPECT_EQ(doc->GetRow(doc->FindRow(kFieldTitle) - 1).changed, 1);
    ASSERT_EQ(grid->OnSave(), kSaved);
    TDBMReference saved;
    TDBMRecNum r(to);
    // Read from the database rather than the document, to prove that the pasted fields were saved
    // under the old record number and Ref ID.
    ASSERT_EQ(db->ReadWholeReference(r, saved), 0);
    std::string title, id;
    ASSERT_NE(saved.GetField(kFieldTitle), nullptr);
    ASSERT_NE(saved.GetField(kFieldRefId), nullptr);
    saved.GetField(kFieldTitle)->GetPlainText(title);
    saved.GetField(kFieldRefId)->GetPlainText(id);
    EXPECT_EQ(title, "Pasted");
    EXPECT_EQ(id, "TO");
    // The paste rewrote TO in place and added no third record beside FROM and TO.
    EXPECT_EQ(db->GetRecordCount(), 2u);
}

// The date cells read the user's date order from the locale: these tests use month,
// day, year ("C") whatever the machine's locale is.
class EditorDateCellTest : public EditorGridTest {
protected:
    // LC_ALL outranks LC_TIME, so both are set and neither can bring back the machine's own date
    // order. They belong to the whole process, so the old values are kept for TearDown.
    void SetUp() override {
        EditorGridTest::SetUp();
        for (const char *name : {"LC_ALL", "LC_TIME"}) {
            const char *old = std::getenv(name);
            // Copied before setenv runs, as the text getenv points to may not outlive the change.
            // An unset variable is kept as nullopt, apart from one set to an empty text.
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, "C", 1);
        }
    }
    void TearDown() override {
        // A variable that was not set before is removed again; setting it to an empty text would
        // leave the process different from how it was found.
        for (const auto &[name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        EditorGridTest::TearDown();
    }
    // Takes day, month, year, while ExpectStoredDate takes year, month, day. The compiler can't
    // catch a mix-up, as they are all ints.
    uint32_t StoreDated(int day, int month, int year) { return Store(DatedRef(day, month, year)); }
    // The date in the document's working copy, which shows what a cell has stored before a save. A
    // missing field or one of another kind gives an empty date, so a test fails on its comparison
    // instead of crashing.
    TVuzDate WorkingDate() {
        const auto *v = dynamic_cast<const TDBMPubDateType *>(doc->GetWorkingCopy().GetField(kFieldDate));
        return v ? v->GetDate() : TVuzDate{};
    }
    // The style is composed anew at each call, so it reflects the settings as they are now,
    // including a display just toggled.
    std::string Attr(ROWCOL row, UINT id) {
        return grid->ComposeStyleRowCol(row, CRefEditGrid::kDataCol).GetUserAttribute(id);
    }
    // The date stored in record `rec`'s date field is year/month/day.
    void ExpectStoredDate(uint32_t rec, int year, int month, int day) {
        TDBMReference ref;
        const TDBMPubDateType *stored = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadStoredField(rec, kFieldDate, ref, stored));
        EXPECT_EQ(stored->GetDate().GetYear(), year);
        EXPECT_EQ(stored->GetDate().GetMonth(), month);
        EXPECT_EQ(stored->GetDate().GetDay(), day);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(EditorDateCellTest, DateCellShowsTheDateThroughTheMaskedControl) {
    Show(StoreDated(3, 5, 2001));
    const ROWCOL date = RowOf(kFieldDate);
    EXPECT_NE(dynamic_cast<COGDateCtrl *>(grid->GetControl(date, CRefEditGrid::kDataCol)), nullptr);
    EXPECT_EQ(Attr(date, GX_IDS_UA_DATEMODE), "SpellOut");
    // The year part has five places. A four-digit year leaves the last one blank, and the value
    // below is just eight digits long.
    EXPECT_EQ(Attr(date, GX_IDS_UA_INPUTMASK), "##/##/#####");
    EXPECT_EQ(Attr(date, GX_IDS_UA_INPUTPROMPT), " ");
    EXPECT_EQ(Attr(date, GX_IDS_UA_DATESPELL), "]05032001");
    // The value holds the digits without the separators, in the order month, day, year: 05, 03,
    // 2001 for 3 May 2001. The spelled date above is the same digits behind a "]".
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "05032001");
}

// One typed text and what it should become. The date parts are read for valid cases alone and are
// 0 in the others.
struct TypedDate {
    const char *typed;
    bool valid;
    int year, month, day;
};

TEST_F(EditorDateCellTest, TypedMaskedTextsBecomeDates) {
    // Digits fill the mask from the left: "12252003" splits into 12, 25 and 2003. In "    1999"
    // four blanks take up the month and day places, so the year falls into its own.
    const TypedDate cases[] = {
        {"12252003", true, 2003, 12, 25}, // month, day, year without separators
        {"    1999", true, 1999, 0, 0},   // blank month and day: the year alone
        {"1999", true, 1999, 0, 0},       // a year typed alone
        {"13252003", false, 0, 0, 0},     // no month 13
        {"0231x003", false, 0, 0, 0},
    };
    for (const TypedDate &c : cases) {
        // Every case starts from a new record dated 3 May 2001, so a refused text in one case
        // can't affect the next and "unchanged" has a known meaning.
        Show(StoreDated(3, 5, 2001));
        const ROWCOL date = RowOf(kFieldDate);
        ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, c.typed));
        if (!c.valid)
            prompts->ExpectMessageBox("valid date", IDOK);
        // The same key serves both outcomes: a good date lets Tab move on to the other information
        // cell, a bad one keeps the focus where it is.
        grid->UserKey(VK_TAB);
        if (!c.valid) {
            EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kDataCol)) << c.typed;
            EXPECT_EQ(WorkingDate().GetYear(), 2001) << c.typed; // unchanged
            EXPECT_EQ(doc->GetLastMessage(), kMsgBadDate);
            continue;
        }
        EXPECT_EQ(Current(), std::make_pair(date, CRefEditGrid::kOtherCol)) << c.typed;
        EXPECT_EQ(WorkingDate().GetYear(), c.year) << c.typed;
        EXPECT_EQ(WorkingDate().GetMonth(), c.month) << c.typed;
        EXPECT_EQ(WorkingDate().GetDay(), c.day) << c.typed;
    }
}

// Each form a date cell reads, saved while the cell is still being edited (Save stores the
// cell's text first) and after leaving the cell: stored as read, and shown so again when
// the reference is opened anew.
TEST_F(EditorDateCellTest, EveryTypedFormIsStoredAsReadAndShownSoAgain) {
    const struct {
        const char *typed;
        int year, month, day;
        const char *shown;
    } cases[] = {
        {"3/2021", 2021, 3, 0, "03/  /2021"}, // a month and a year
        {"03/2021", 2021, 3, 0, "03/  /2021"},
        {"3/14/2021", 2021, 3, 14, "03/14/2021"}, // a whole date in the date order
        {"12/5/1998", 1998, 12, 5, "12/05/1998"},
        {"//2021", 2021, 0, 0, "  /  /2021"},     // the year alone after its separators
        {"2021", 2021, 0, 0, "  /  /2021"},       // four digits alone: a year
        {"12252003", 2003, 12, 25, "12/25/2003"}, // digits through the mask's places
    };
    // Numbers the Ref IDs D1, D2 and so on, so that the cases' references differ in the one
    // database they share.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const uint32_t rec = Store(DatedRef(3, 5, 2001, "D" + std::to_string(++n)));
        Show(rec);
        const ROWCOL date = RowOf(kFieldDate);
        ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, c.typed));
        // Saved with no Tab before it, so the text is still in the open cell and OnSave itself has
        // to take it from there.
        ASSERT_EQ(grid->OnSave(), kSaved);
        ASSERT_NO_FATAL_FAILURE(ExpectStoredDate(rec, c.year, c.month, c.day));

        Show(rec);
        const std::string value = grid->GetValueRowCol(date, CRefEditGrid::kDataCol);
        const std::string mask = Attr(date, GX_IDS_UA_INPUTMASK);
        // The cell's value has no separators; the mask puts them in, giving the text a person
        // would see, with blanks where the month or day is missing.
        std::string shown = COGMaskData::DisplayText(mask, value);
        // Trailing blanks are cut from the expected text before comparing, while inner ones count,
        // as in "03/  /2021". For a text of blanks alone, npos + 1 wraps to 0 and leaves an empty
        // string.
        EXPECT_EQ(shown, std::string(c.shown).substr(0, std::string(c.shown).find_last_not_of(' ') + 1));
    }
}

TEST_F(EditorDateCellTest, ButtonTogglesYearOnlyAndBackKeepingMonthAndDay) {
    Show(StoreDated(3, 5, 2001));
    const ROWCOL date = RowOf(kFieldDate);
    grid->UserClick(date, CRefEditGrid::kButtonCol);
    EXPECT_EQ(doc->Settings().pubYearFormat, 1);
    EXPECT_EQ(Attr(date, GX_IDS_UA_DATEMODE), "YearOnly");
    EXPECT_EQ(Attr(date, GX_IDS_UA_INPUTMASK), "#####");
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "2001");
    EXPECT_EQ(Attr(date, GX_IDS_UA_DATESPELL), "]05032001"); // the full date goes along
    EXPECT_FALSE(doc->IsModified());                         // only the display changed
    // The second click must bring back month and day although the cell's own text was just "2001"
    // in between.
    grid->UserClick(date, CRefEditGrid::kButtonCol);
    EXPECT_EQ(doc->Settings().pubYearFormat, 0);
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "05032001");
}

TEST_F(EditorDateCellTest, ToggleStoresTheTypedDateFirst) {
    Show(StoreDated(3, 5, 2001));
    const ROWCOL date = RowOf(kFieldDate);
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    ASSERT_TRUE(grid->StartEditing());
    // Set straight into the open control, so the document doesn't know the text yet when the
    // button is clicked. If the toggle didn't store it first, the cell would be laid out again
    // from the old date and the typed 4 July 2010 lost.
    grid->GetControl(date, CRefEditGrid::kDataCol)->SetValue("07042010");
    grid->UserClick(date, CRefEditGrid::kButtonCol);
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "2010");
    EXPECT_EQ(WorkingDate().GetMonth(), 7);
    EXPECT_EQ(WorkingDate().GetDay(), 4);
}

TEST_F(EditorDateCellTest, SavedYearOnlyEditKeepsTheStoredMonthAndDay) {
    const uint32_t rec = StoreDated(3, 5, 2001);
    Show(rec);
    const ROWCOL date = RowOf(kFieldDate);
    grid->UserClick(date, CRefEditGrid::kButtonCol);
    // The stored year typed again in the year-only cell, which must not count as a new date
    // without month and day.
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "2001"));
    grid->UserKey(VK_TAB);
    // A change in another field gives the save something to write whatever the date cell did, so
    // the date is checked after a real write to the database.
    ASSERT_TRUE(grid->UserEditCell(RowOf(kFieldTitle), CRefEditGrid::kDataCol, "Changed"));
    grid->UserKey(VK_TAB);
    ASSERT_EQ(grid->OnSave(), kSaved);
    ASSERT_NO_FATAL_FAILURE(ExpectStoredDate(rec, 2001, 5, 3));
    // A new year in the year-only cell is saved without the old month and day.
    Show(rec, 1);
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "1998"));
    grid->UserKey(VK_TAB);
    ASSERT_EQ(grid->OnSave(), kSaved);
    TDBMReference ref;
    const TDBMPubDateType *stored = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadStoredField(rec, kFieldDate, ref, stored));
    EXPECT_EQ(stored->GetDate().GetYear(), 1998);
    EXPECT_EQ(stored->GetDate().GetMonth(), 0);
}

TEST_F(EditorDateCellTest, KeysTypedIntoADateCellAreCheckedOneByOne) {
    Show(StoreDated(3, 5, 2001));
    const ROWCOL date = RowOf(kFieldDate);
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    // Beeps are recorded by the headless backend alone. Without one the count is skipped and the
    // typed date is still checked. Clearing first leaves out beeps from setting up the cell.
    if (UiHeadlessBackend *h = UiContext::Get().Headless())
        h->ClearBeeps();
    // The keys go in one at a time: 1, then x is refused, 2 completes month 12, "/" moves on, 25
    // is the day and 2003 the year. The cast through unsigned char keeps a negative char from
    // turning into a huge key code.
    for (char c : std::string("1x2/25/2003"))
        grid->ProcessKeys(WM_CHAR, static_cast<UINT>(static_cast<unsigned char>(c)), 1, 0);
    if (UiHeadlessBackend *h = UiContext::Get().Headless()) {
        EXPECT_EQ(h->Beeps().size(), 1u); // "x" was refused; each "/" ended a part
    }
    grid->UserKey(VK_TAB);
    EXPECT_EQ(WorkingDate().GetYear(), 2003);
    EXPECT_EQ(WorkingDate().GetMonth(), 12);
    EXPECT_EQ(WorkingDate().GetDay(), 25);
    // Letters alone change nothing: the cell keeps its date and nobody is asked.
    ASSERT_TRUE(grid->UserEditCell(date, CRefEditGrid::kDataCol, "soon"));
    grid->UserKey(VK_TAB, MK_SHIFT);
    EXPECT_EQ(WorkingDate().GetYear(), 2003);
}

// A year typed key by key over a whole date, with or without its separators, is the date's
// year alone once the cell is left or the reference saved straight from the cell.
TEST_F(EditorDateCellTest, AYearTypedOverAWholeDateIsStoredAsTheYearAlone) {
    struct Case {
        const char *keys;
        bool saveFromTheCell;
        int year, month, day;
    };
    // The date typed over is 28 December 2026. A year alone must clear both month and day,
    // "3/2021" the day alone, and the last case repeats the old month and day to show that they
    // stay when they are typed.
    const Case cases[] = {{"2021", false, 2021, 0, 0},
                          {"//2021", true, 2021, 0, 0},
                          {"3/2021", true, 2021, 3, 0},
                          {"12/28/2021", false, 2021, 12, 28}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        const uint32_t rec = Store(DatedRef(28, 12, 2026, "Y" + std::to_string(++n)));
        Show(rec);
        const ROWCOL date = RowOf(kFieldDate);
        ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
        for (const char *k = c.keys; *k; ++k)
            grid->ProcessKeys(WM_CHAR, static_cast<UINT>(static_cast<unsigned char>(*k)), 1, 0);
        // Leaving the cell stores its text first; in the other cases the save has to do so from
        // the open cell. Both ways must give the same stored date.
        if (!c.saveFromTheCell)
            grid->UserKey(VK_TAB);
        ASSERT_EQ(grid->OnSave(), kSaved);
        ASSERT_NO_FATAL_FAILURE(ExpectStoredDate(rec, c.year, c.month, c.day));
    }
}

// Edit > Paste into a date cell: the digits of a year become the year of a date without
// day and month; any other text changes nothing; a reference list is never pasted.
TEST_F(EditorDateCellTest, PastedDigitsSetTheYearAlone) {
    Show(StoreDated(3, 5, 2001));
    const ROWCOL date = RowOf(kFieldDate);
    UiClipboard &clipboard = UiContext::Get().Clipboard();
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    for (const char *refused : {"1998a", "May 1998", "12/03/1998", "0", "-", "123456"}) {
        clipboard.SetText(refused);
        // A refusal is seen in two ways: Paste answers false, and the cell still holds the whole
        // old date rather than part of the pasted text.
        EXPECT_FALSE(grid->Paste()) << refused;
        EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "05032001") << refused;
    }
    // Leaving after refused pastes must not store anything, so the document stays unmodified and
    // the month is still 5.
    grid->UserKey(VK_TAB);
    EXPECT_EQ(WorkingDate().GetMonth(), 5);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    clipboard.SetText("1998\r\n"); // as a spreadsheet cell comes
    EXPECT_TRUE(grid->CanPaste());
    EXPECT_TRUE(grid->Paste());
    // The four blanks stand in the month and day places, so the old 05 and 03 are gone and not
    // merely hidden.
    EXPECT_EQ(grid->GetValueRowCol(date, CRefEditGrid::kDataCol), "    1998");
    grid->UserKey(VK_TAB);
    EXPECT_EQ(WorkingDate().GetYear(), 1998);
    EXPECT_EQ(WorkingDate().GetMonth(), 0);
    EXPECT_EQ(WorkingDate().GetDay(), 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetRow(static_cast<int>(date) - 1).changed, 1);

    // A list of references has no place in one reference's cell.
    ASSERT_TRUE(grid->SetCurrentCell(date, CRefEditGrid::kDataCol));
    // The source offers a reference list and also the text "1990", which could be pasted as a year
    // on its own. The refusal therefore comes from the list being there, not from a lack of usable
    // text.
    auto list = std::make_shared<COleDataSource>();
    list->CacheText(RefListClipFormat(), std::string(8, '\0'));
    list->CacheText(CF_TEXT, "1990");
    ASSERT_TRUE(clipboard.SetDataSource(list));
    EXPECT_FALSE(grid->CanPaste());
    EXPECT_FALSE(grid->Paste());
    grid->UserKey(VK_TAB);
    EXPECT_EQ(WorkingDate().GetYear(), 1998);
}

// The reprint row holds two cells: the status in the data column and the request date in the extra
// column, which depends on that status.
class ReprintDateTest : public EditorDateCellTest {
protected:
    uint32_t StoreReprint(int status, int day = 0, int month = 0, int year = 0) {
        RefBuilder b;
        b.Id("A1").Title("T");
        auto value = std::make_unique<TDBMReprintType>();
        value->SetStatus(status);
        // Year 0, the default, means that no request date is set at all, which differs from
        // storing a date made of zeros.
        if (year) {
            value->SetRequestDate(DateOf(day, month, year));
        }
        b.ref.SetField(kFieldReprint, std::move(value));
        return Store(b);
    }
    TVuzDate RequestDate() {
        const auto *v = dynamic_cast<const TDBMReprintType *>(doc->GetWorkingCopy().GetField(kFieldReprint));
        return v ? v->GetRequestDate() : TVuzDate{};
    }
    // Composed at each call, so a test can ask again after changing the status and see whether the
    // date cell has opened.
    CGXStyle Cell(ROWCOL row) { return grid->ComposeStyleRowCol(row, CRefEditGrid::kExtraCol); }
};

TEST_F(ReprintDateTest, RequestDateIsAMaskedTwoDigitYearCell) {
    const uint32_t rec = StoreReprint(TDBMReprintType::kOnRequest, 3, 5, 2001);
    Show(rec);
    const ROWCOL row = RowOf(kFieldReprint);
    ASSERT_LE(row, static_cast<ROWCOL>(doc->GetRowCount()));
    EXPECT_NE(dynamic_cast<COGDateCtrl *>(grid->GetControl(row, CRefEditGrid::kExtraCol)), nullptr);
    EXPECT_EQ(Cell(row).GetUserAttribute(GX_IDS_UA_DATEMODE), "ShortYear");
    EXPECT_EQ(Cell(row).GetUserAttribute(GX_IDS_UA_INPUTMASK), "##/##/##");
    EXPECT_EQ(Cell(row).GetUserAttribute(GX_IDS_UA_INPUTPROMPT), " ");
    // The same order as the full date but with the last two digits of the year: 05, 03, 01 for 3
    // May 2001.
    EXPECT_EQ(Cell(row).GetValue(), "050301");
    EXPECT_TRUE(Cell(row).GetEnabled());
    // Typed key by key; two digits that end the stored year keep its century.
    ASSERT_TRUE(grid->SetCurrentCell(row, CRefEditGrid::kExtraCol));
    // "12/05/01" is month 12, day 5. The stored year 2001 ends in 01, so the typed year is read as
    // 2001.
    for (char c : std::string("12/05/01"))
        grid->ProcessKeys(WM_CHAR, static_cast<UINT>(c), 1, 0);
    grid->UserKey(VK_TAB);
    EXPECT_EQ(RequestDate().GetYear(), 2001);
    EXPECT_EQ(RequestDate().GetMonth(), 12);
    EXPECT_EQ(RequestDate().GetDay(), 5);
    EXPECT_EQ(grid->OnSave(), kSaved);
    TDBMReference ref;
    const TDBMReprintType *stored = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadStoredField(rec, kFieldReprint, ref, stored));
    EXPECT_EQ(stored->GetRequestDate().GetMonth(), 12);
    // Changing the date must leave the status beside it in the same field as it was.
    EXPECT_EQ(stored->GetStatus(), TDBMReprintType::kOnRequest);
}

TEST_F(ReprintDateTest, RequestDateOpensOnlyOnRequestAndABadOneKeepsThePersonThere) {
    Show(StoreReprint(TDBMReprintType::kInFile));
    const ROWCOL row = RowOf(kFieldReprint);
    ASSERT_LE(row, static_cast<ROWCOL>(doc->GetRowCount()));
    EXPECT_FALSE(Cell(row).GetEnabled());
    EXPECT_TRUE(Cell(row).GetReadOnly());
    EXPECT_EQ(Cell(row).GetValue(), "");
    EXPECT_FALSE(grid->SetCurrentCell(row, CRefEditGrid::kExtraCol));
    // Choosing On Request in the status list opens the date.
    std::string choices = doc->ReprintChoices();
    std::vector<std::string> names;
    // Each name in the list ends with a newline, and the loop takes the text before each one. A
    // last name without a newline would be left out, which the count below would show.
    for (size_t at = 0, nl; (nl = choices.find('\n', at)) != std::string::npos; at = nl + 1)
        names.push_back(choices.substr(at, nl - at));
    ASSERT_EQ(names.size(), 3u);
    ASSERT_TRUE(grid->UserEditCell(row, CRefEditGrid::kDataCol, names[2]));
    // Tab stores the new status before it looks for the next cell; otherwise the date cell would
    // still be closed and be passed over.
    grid->UserKey(VK_TAB);
    EXPECT_TRUE(Cell(row).GetEnabled());
    EXPECT_FALSE(Cell(row).GetReadOnly());
    ROWCOL r = 0, c = 0;
    grid->GetCurrentCell(r, c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(row, CRefEditGrid::kExtraCol)); // Tab reaches it
    // No 13th month: the date is refused with the field's message.
    ASSERT_TRUE(grid->UserEditCell(row, CRefEditGrid::kExtraCol, "130101"));
    prompts->ExpectMessageBox("valid date", IDOK);
    grid->UserKey(VK_TAB);
    grid->GetCurrentCell(r, c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(row, CRefEditGrid::kExtraCol));
    // The refused text, month 13, has not reached the working copy: the field now has its status
    // but still no request date.
    EXPECT_EQ(RequestDate().GetYear(), TVuzDate::kNoYear);
}

} // namespace
