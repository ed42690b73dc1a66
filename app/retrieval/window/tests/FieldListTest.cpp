// The field choices of the search grid and their customisation: the complete list of a
// database, names with and without field numbers, the customised list and its settings
// sections, shortcut assignment and the checks of the customisation grid.
#include "CCustomFieldsDlg.h"
#include "CCustomRefFieldsMap.h"
#include "RetSettings.h"
#include "RetWinTestEnv.h"

namespace {

// Checks the field list and its customisation against a library database, the stored settings and
// the customisation dialog. The tests write settings or edit a map or dialog first, then build a
// fresh list or map and compare what it holds, so they cover saving and reading together. Fields
// are addressed by a number of the form n * 256 + 1, for example 257 for Authors and 1281 for
// Titles. The order of choices matters throughout, since it decides both list positions and the
// numbers of the settings sections.
class FieldListTest : public RetWinTest {
protected:
    std::vector<std::string> Names(const CFieldTypeList &l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.GetSize(); ++i)
            out.push_back(l.GetName(i));
        return out;
    }
    TDBMDataBase *Db(uint16_t id) { return Handle(id)->GetDatabase(); }
};

TEST_F(FieldListTest, CompleteListOfANativeDatabase) {
    const uint16_t id = OpenLibrary();
    CFieldTypeList fields(Db(id));
    const auto names = Names(fields);
    // An assertion that ends the test, because names[0] is read next.
    ASSERT_GE(names.size(), 12u);
    // Groups first (those the database has an index for), then generic fields without
    // the ones the groups cover.
    EXPECT_EQ(names[0], "Authors");
    EXPECT_NE(fields.Find("Titles"), -1);
    EXPECT_NE(fields.Find("All Indexed Fields"), -1);
    // Only entries of kind 2 are looked at; none of them may carry a number that a group already
    // covers.
    for (int i = 0; i < fields.GetSize(); ++i) {
        if (fields.At(i).kind != 2)
            continue;
        for (int covered : {1, 2, 7, 8, 11}) {
            EXPECT_NE(fields.At(i).number, covered) << fields.GetName(i);
        }
    }
    EXPECT_FALSE(fields.UsesShortcuts());
}

TEST_F(FieldListTest, NamesFollowTheFieldNumberDisplayAndBothFormsAreFound) {
    const uint16_t id = OpenLibrary();
    // The display choice is set before each list is built, and a second list is built after the
    // change instead of asking the first one again.
    SetShowFieldNumbersSource([] { return true; });
    CFieldTypeList numbered(Db(id));
    EXPECT_EQ(numbered.GetName(0), "Authors [4,14,24]");
    EXPECT_EQ(numbered.Find("Authors"), 0);
    SetShowFieldNumbersSource([] { return false; });
    CFieldTypeList plain(Db(id));
    EXPECT_EQ(plain.GetName(0), "Authors");
    // The numbered form is found even while numbers are hidden, so a text written under one
    // display setting still matches under the other.
    EXPECT_EQ(plain.Find("Authors [4,14,24]"), 0);
    EXPECT_EQ(plain.Find("authors"), -1) << "names compare with case";
}

TEST_F(FieldListTest, CustomisedListByDefaultHasElevenChoicesWithShortcuts) {
    const uint16_t id = OpenLibrary();
    // The value 1 switches the list from the complete set of fields to the customised one.
    ASSERT_TRUE(retset::SetInt(retwin::kSecRetrieval, retwin::kValTypeList, 1));
    CFieldTypeList fields(Db(id));
    EXPECT_EQ(Names(fields), (std::vector<std::string>{
                                 "All Indexed Fields", "Authors", "Keywords", "Periodical", "Year", "Titles",
                                 "RefType", "Pend Reprint", "Reprint Stat", "Reference Index", "Ref ID"}));
    EXPECT_TRUE(fields.UsesShortcuts());
    EXPECT_EQ(fields.GetLabel(0), "[F] All Indexed Fields");
    // A lower-case letter finds the upper-case shortcut; the result is the position in the list,
    // here 1 for Authors.
    EXPECT_EQ(fields.FindByShortcut('a'), 1);
    EXPECT_EQ(fields.FindByShortcut('Q'), -1);
    // Returns 1 while shortcuts are on, and they are off afterwards.
    EXPECT_EQ(fields.EnableShortcuts(0), 1);
    EXPECT_FALSE(fields.UsesShortcuts());
}

TEST_F(FieldListTest, CustomisationIsStoredInNumberedSectionsAndReadBack) {
    const uint16_t id = OpenLibrary();
    const TDBMDatabaseDef *def = Db(id)->GetDatabaseDef();
    {
        CCustomRefFieldsMap map(def, false);
        map.Find(5 * 256 + 1)->included = false; // Titles
        // Renumbers the ten remaining fields from 1 without a gap after Titles has been taken out.
        int order = 0;
        for (CFieldInfo *info : map.Included())
            info->order = ++order;
        map.Find(1 * 256 + 1)->customLabel = "Who";
        map.Find(1 * 256 + 1)->shortcut = 'W';
        ASSERT_TRUE(map.SaveSettings());
    }
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(retset::SectionExists("Retrieval\\Custom\\Field " + std::to_string(n))) << n;
    // Section 11 must be absent, as the stored list is exactly as long as the run of numbered
    // sections.
    EXPECT_FALSE(retset::SectionExists("Retrieval\\Custom\\Field 11"));
    // Authors is second after "All Indexed Fields", so its values are in section 2.
    EXPECT_EQ(retset::GetInt("Retrieval\\Custom\\Field 2", "Type", 0), 257);
    EXPECT_EQ(retset::GetString("Retrieval\\Custom\\Field 2", "Custom Label"), "Who");
    // The shortcut is stored as the character's number, so it is read as an integer.
    EXPECT_EQ(retset::GetInt("Retrieval\\Custom\\Field 2", "Shortcut", 0), 'W');

    // The first map is gone by now, so these values can only come from the settings.
    CCustomRefFieldsMap back(def, false);
    EXPECT_FALSE(back.Find(5 * 256 + 1)->included);
    EXPECT_EQ(back.Find(257)->customLabel, "Who");
    EXPECT_EQ(back.Find(257)->shortcut, 'W');
    EXPECT_EQ(back.Included().size(), 10u);

    retset::SetInt(retwin::kSecRetrieval, retwin::kValTypeList, 1);
    CFieldTypeList fields(Db(id));
    EXPECT_EQ(fields.GetSize(), 10);
    // The custom label takes the place of the field's own name in the list.
    EXPECT_EQ(fields.GetName(fields.FindByShortcut('w')), "Who");
}

TEST_F(FieldListTest, AStoredChoiceThatNoLongerExistsEndsTheList) {
    const uint16_t id = OpenLibrary();
    retset::SetInt("Retrieval\\Custom\\Field 1", "Type", 257);
    retset::SetInt("Retrieval\\Custom\\Field 2", "Type", 513);
    retset::SetInt("Retrieval\\Custom\\Field 3", "Type", 40 * 256 + 2); // no field 40
    retset::SetInt("Retrieval\\Custom\\Field 4", "Type", 769);
    // Section 3 names a field that does not exist, so reading stops there. Section 4 is valid but
    // is never reached, which leaves two entries.
    retset::SetInt(retwin::kSecRetrieval, retwin::kValTypeList, 1);
    CFieldTypeList fields(Db(id));
    EXPECT_EQ(fields.GetSize(), 2);
}

TEST_F(FieldListTest, ShortcutsAreAssignedFromTheLabel) {
    // Without a database definition the map holds the default fields and shortcuts, which is all
    // this test needs.
    CCustomRefFieldsMap map(nullptr, false);
    CFieldInfo *refId = map.Find(10 * 256 + 1);
    ASSERT_EQ(refId->shortcut, 'I');
    refId->included = false;
    char c = refId->shortcut;
    map.AssignShortcut(refId->customLabel, c); // its own I counts as used
    EXPECT_EQ(c, 'R');
    // When every letter of the label is taken, the character passed in comes back unchanged.
    char blank = ' ';
    map.AssignShortcut("AKJ", blank); // A, K and J are taken by the defaults
    EXPECT_EQ(blank, ' ');
    // A wanted letter that nobody uses is kept, even though the label does not contain it.
    char free = 'Q';
    map.AssignShortcut("Authors", free);
    EXPECT_EQ(free, 'Q');
}

TEST_F(FieldListTest, CustomisationGridChecks) {
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> rows; // label, shortcut
        CCustomRefFieldsMap::Check want;
        int row, col;
    };
    // Rows and columns count from 1, column 1 being the label and column 2 the shortcut. A label
    // of blanks counts as missing, shortcuts that differ only in case count as equal, and a
    // duplicate is reported at the first row of the pair.
    const std::vector<Case> cases = {
        {"valid", {{"Authors", "a"}, {"Titles", "t"}}, CCustomRefFieldsMap::kValid, 0, 0},
        {"empty label", {{"Authors", "A"}, {"  ", "T"}}, CCustomRefFieldsMap::kMissing, 2, 1},
        {"hyphen shortcut", {{"Authors", "-"}, {"Titles", "T"}}, CCustomRefFieldsMap::kMissing, 1, 2},
        {"no shortcut", {{"Authors", ""}, {"Titles", "T"}}, CCustomRefFieldsMap::kMissing, 1, 2},
        {"same label", {{"Authors", "A"}, {"Authors", "T"}}, CCustomRefFieldsMap::kDuplicate, 1, 1},
        {"same shortcut", {{"Authors", "A"}, {"Titles", "a"}}, CCustomRefFieldsMap::kDuplicate, 1, 2},
    };
    for (const Case &c : cases) {
        // A fresh map for each case, so that rows applied by one case cannot influence the next.
        CCustomRefFieldsMap map(nullptr, false);
        std::vector<CCustomRefFieldsMap::Row> rows;
        // Two keys, so a case may have at most two rows.
        const uint16_t keys[] = {257, 1281};
        for (size_t i = 0; i < c.rows.size(); ++i)
            rows.push_back({map.Find(keys[i]), c.rows[i].first, c.rows[i].second});
        int row = 0, col = 0;
        EXPECT_EQ(map.ApplyRows(rows, row, col), c.want) << c.what;
        // The position is compared only for refused input; the zeros of the valid case are
        // placeholders.
        if (c.want != CCustomRefFieldsMap::kValid) {
            EXPECT_EQ(row, c.row) << c.what;
            EXPECT_EQ(col, c.col) << c.what;
        }
    }
}

TEST_F(FieldListTest, CustomizeDialogEditsAndSavesTheList) {
    // Remove "Titles" (row 6), give Authors a new label, then add "Titles" back at the top:
    // its own T counts as used and I belongs to Ref ID, so it takes L.
    prompts->ExpectDialog(CCustomFieldsDlg::kTemplateId, [this](CDialog &d) {
        auto &dlg = static_cast<CCustomFieldsDlg &>(d);
        ASSERT_EQ(dlg.Rows().size(), 11u);
        EXPECT_EQ(dlg.Grid().GetValueRowCol(1, 0), "All Indexed Fields");
        EXPECT_EQ(dlg.Grid().GetValueRowCol(2, 2), "A");
        // The current cell decides which row Remove acts on.
        ASSERT_TRUE(dlg.Grid().SetCurrentCell(6, 1));
        EXPECT_EQ(dlg.Grid().GetValueRowCol(6, 1), "Titles");
        d.ClickButton(CCustomFieldsDlg::kRemove);
        EXPECT_EQ(dlg.Rows().size(), 10u);
        ASSERT_TRUE(dlg.Grid().UserEditCell(2, 1, "Writers"));
        // Add inserts at the current row, so standing on row 1 puts Titles on top and moves
        // Authors from row 2 to row 3.
        ASSERT_TRUE(dlg.Grid().SetCurrentCell(1, 1));
        // Has to be registered before the click on Add, because that click opens the second dialog
        // and runs it to its end.
        prompts->ExpectDialog(CExcludedCustomFields::kTemplateId, [](CDialog &add) {
            auto *list = DynamicDowncast<CListBox>(add.GetDlgItem(CExcludedCustomFields::kList));
            list->UserSelect(list->FindStringExact(-1, "Titles"));
            add.ClickButton(IDOK);
        });
        d.ClickButton(CCustomFieldsDlg::kAdd);
        EXPECT_EQ(dlg.Grid().GetValueRowCol(1, 1), "Titles");
        EXPECT_EQ(dlg.Grid().GetValueRowCol(1, 2), "L");
        d.ClickButton(IDOK);
    });
    CCustomFieldsDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(retset::GetInt("Retrieval\\Custom\\Field 1", "Type", 0), 1281);
    // Authors was moved down by the inserted row, so its new label is in section 3.
    EXPECT_EQ(retset::GetString("Retrieval\\Custom\\Field 3", "Custom Label"), "Writers");
    EXPECT_TRUE(retset::SectionExists("Retrieval\\Custom\\Field 11"));
    EXPECT_FALSE(retset::SectionExists("Retrieval\\Custom\\Field 12"));
}

TEST_F(FieldListTest, CustomizeDialogRefusesDuplicatesAndSavesNothing) {
    prompts->ExpectDialog(CCustomFieldsDlg::kTemplateId, [this](CDialog &d) {
        auto &dlg = static_cast<CCustomFieldsDlg &>(d);
        // Gives row 3 the label that row 2 already has.
        ASSERT_TRUE(dlg.Grid().UserEditCell(3, 1, "Authors"));
        // Moves the typed text from the cell's editor into the grid before OK checks the rows.
        dlg.Grid().TransferCurrentCell(TRUE);
        prompts->ExpectMessageBox("unique Custom Label", IDOK);
        d.ClickButton(IDOK);
        ROWCOL r = 0, c = 0;
        dlg.Grid().GetCurrentCell(r, c);
        // After the refusal the grid stands in the label column, on either of the two equal rows;
        // the test accepts both.
        EXPECT_EQ(c, 1u);
        EXPECT_TRUE(r == 2 || r == 3);
        // The refused OK left the dialog open, so it has to be cancelled for DoModal to return.
        d.ClickButton(IDCANCEL);
    });
    CCustomFieldsDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Not even the parent section may exist, which shows that the refused OK wrote nothing.
    EXPECT_FALSE(retset::SectionExists("Retrieval\\Custom"));
}

} // namespace
