// The reference type and field label editor run headless: its grids fill from the database's
// definition, keep their rules (the generic type, mandatory fields, unique names), and OK,
// "Set Default" and "Get Default" write and read what they should.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMDefinition.h"
#include "maintenance/ui/CFTDialog.h"
#include "maintenance/ui/FieldTypeEdit.h"
#include "ui_listctrls.h"

#include <filesystem>

namespace {

using D = CFTDialog;

// Fixture that keeps one open database and the path of a default definition file for the dialog. A
// test passes Run a function that plays the person's part, then looks at Stored to see what
// reached the database.
class FieldTypeDialogTest : public MaintenanceDbTest {
protected:
    void SetUp() override {
        MaintenanceDbTest::SetUp();
        db = OpenDb(base);
        // Only the path is set here and no file is written, so a test starts without a default
        // definition until "Set Default" or the test itself creates one.
        defaults = scratch.Path("Default.def");
    }
    void TearDown() override {
        // The database is closed before the base class tears down its part of the fixture.
        db->Close();
        MaintenanceDbTest::TearDown();
    }
    // Runs the dialog with `drive` and answers DoModal's result.
    intptr_t Run(const std::function<void(D &)> &drive) {
        // The handler must be registered before DoModal, which runs it. Each drive function ends
        // by clicking IDOK or IDCANCEL, and that click is the result Run returns. The cast holds
        // because the handler is registered under this dialog's own template.
        prompts->ExpectDialog(D::kTemplateId, [&](CDialog &d) { drive(static_cast<D &>(d)); });
        // The dialog takes the default path when it is built, so a test that wants another path
        // changes the member before it calls Run.
        D dlg(*db, defaults);
        return dlg.DoModal();
    }
    // Finds a type by the number shown in its row, because the row itself can change when a type
    // is renamed. Data rows count from 1 and row 0 is the header, so 0 can stand for "not found".
    static ROWCOL RowOfType(D &d, int type) {
        for (ROWCOL r = 1; r <= d.TypeGrid().GetRowCount(); ++r)
            if (d.TypeGrid().GetValueRowCol(r, D::kTypeNumberCol) == std::to_string(type))
                return r;
        return 0;
    }
    // Finds a field by the generic type's label, which stays put while a test edits the label of
    // the selected type. The label comes from the dialog's working copy, and 0 again means that no
    // row matched.
    static ROWCOL RowOfField(D &d, int field) {
        const TDBMRefDefType *generic = d.Working().GetRefType(fieldtypeedit::kGenericType);
        for (ROWCOL r = 1; r <= d.FieldGrid().GetRowCount(); ++r)
            if (d.FieldGrid().GetValueRowCol(r, D::kGenericCol) == generic->GetField(field)->GetLabel())
                return r;
        return 0;
    }
    // The open database's own definition, as opposed to Working, the copy that the dialog edits.
    // Comparing the two shows whether an edit has been taken over or dropped.
    TDBMDatabaseDef &Stored() { return *db->GetDatabaseDef(); }

    std::unique_ptr<TZorlDataBase> db;
    std::string defaults;
};

TEST_F(FieldTypeDialogTest, ExcludingAllTypesKeepsTheGenericTypeAndOkSavesIt) {
    const std::string genericName = Stored().GetRefType(fieldtypeedit::kGenericType)->GetLabel();
    EXPECT_EQ(Run([&](D &d) {
                  EXPECT_EQ(d.TypeGrid().GetRowCount(), ROWCOL(fieldtypeedit::kTypes));
                  EXPECT_GT(d.FieldGrid().GetRowCount(), 0u);
                  // The button excludes the types in one go. The generic type has to come through
                  // with its mark still "1" and its name unchanged.
                  d.ClickButton(D::kExcludeTypes);
                  const ROWCOL generic = RowOfType(d, fieldtypeedit::kGenericType);
                  EXPECT_EQ(d.TypeGrid().GetValueRowCol(generic, D::kTypeIncludedCol), "1");
                  EXPECT_EQ(d.TypeGrid().GetValueRowCol(generic, D::kTypeNameCol), genericName);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    // Closing and opening again makes the checks below read the definition from the files, so they
    // prove a save and not just a change in memory.
    ASSERT_EQ(db->Close(), 0);
    db = OpenDb(base);
    for (int t = 1; t <= fieldtypeedit::kTypes; ++t) {
        // A type number may have no definition, and such gaps are passed over.
        if (const TDBMRefDefType *type = Stored().GetRefType(t)) {
            EXPECT_EQ(type->GetInUse(), t == fieldtypeedit::kGenericType ? 1 : 0) << t;
        }
    }
}

TEST_F(FieldTypeDialogTest, MandatoryFieldsAreIncludedAndMovedRowsGiveTheOrder) {
    EXPECT_EQ(Run([&](D &d) {
                  const ROWCOL row = RowOfType(d, 1);
                  ASSERT_NE(row, 0u);
                  // Moving the current cell to a type's row is what makes the field grid show that
                  // type's fields. The check of m_type confirms the switch before any field is
                  // edited.
                  d.TypeGrid().SetCurrentCell(row, D::kTypeIncludedCol);
                  CFieldLabelGridWnd &fields = d.FieldGrid();
                  ASSERT_EQ(fields.m_type, 1);
                  const ROWCOL r = RowOfField(d, 7);
                  ASSERT_NE(r, 0u);
                  // The field starts out excluded, so the "1" found after the click can only come
                  // from the mandatory rule.
                  fields.SetValueRange(CGXRange::Cell(r, D::kIncludedCol), "0");
                  fields.UserClick(r, D::kMandatoryCol);
                  EXPECT_EQ(fields.GetValueRowCol(r, D::kMandatoryCol), "1");
                  EXPECT_EQ(fields.GetValueRowCol(r, D::kIncludedCol), "1");
                  // While a field is mandatory its included mark is locked, which keeps the person
                  // from excluding it directly.
                  EXPECT_TRUE(fields.ComposeStyleRowCol(r, D::kIncludedCol).GetReadOnly());
                  // A second click takes the mandatory mark away. The field stays included, but
                  // its mark can be edited again.
                  fields.UserClick(r, D::kMandatoryCol);
                  EXPECT_EQ(fields.GetValueRowCol(r, D::kIncludedCol), "1");
                  EXPECT_FALSE(fields.ComposeStyleRowCol(r, D::kIncludedCol).GetReadOnly());
                  fields.UserClick(r, D::kMandatoryCol); // mandatory again
                  // Fields 1 and 2 keep their mandatory state and stay included.
                  const ROWCOL id = RowOfField(d, 2);
                  EXPECT_TRUE(fields.ComposeStyleRowCol(id, D::kMandatoryCol).GetReadOnly());
                  // Excluding the fields also drops field 7, although it was mandatory at this
                  // moment, while field 2 with its locked mandatory state stays in.
                  d.ClickButton(D::kExcludeFields);
                  EXPECT_EQ(fields.GetValueRowCol(id, D::kIncludedCol), "1");
                  EXPECT_EQ(fields.GetValueRowCol(r, D::kIncludedCol), "0");
                  // The exclusion cleared the mandatory mark as well, so one click sets it again
                  // and brings the field back in. The stored values 1 and 1 checked at the end
                  // depend on this click.
                  fields.UserClick(r, D::kMandatoryCol);
                  // Field 7 moves to the third place.
                  fields.MoveRow(r, 3);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    const TDBMRefDefType *type = Stored().GetRefType(1);
    EXPECT_EQ(type->GetFieldAt(3), 7);
    EXPECT_EQ(type->GetField(7)->GetIsRequired(), 1);
    EXPECT_EQ(type->GetField(7)->GetInUse(), 1);
    EXPECT_EQ(type->GetField(2)->GetInUse(), 1);
}

TEST_F(FieldTypeDialogTest, ANameInUseIsRefusedAndAnAcceptedOneIsSaved) {
    const std::string other = Stored().GetRefType(2)->GetLabel();
    // The other type's name is offered in capitals to show that the check for a name in use
    // ignores case.
    std::string upper = other;
    // The step through unsigned char is required because toupper is undefined for negative char
    // values other than EOF.
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Run([&](D &d) {
                  prompts->ExpectMessageBox("is already in use by another Reference Type", IDOK);
                  const ROWCOL row = RowOfType(d, 1);
                  CRefTypeGridWnd &types = d.TypeGrid();
                  ASSERT_TRUE(types.UserEditCell(row, D::kTypeNameCol, upper));
                  // Typing alone does not check the name; the transfer does. It answers false for
                  // the refused name and leaves the dialog running, so the next edit can replace
                  // the text in the same cell.
                  EXPECT_FALSE(types.TransferCurrentCell());
                  ASSERT_TRUE(types.UserEditCell(row, D::kTypeNameCol, "Conference Poster"));
                  EXPECT_TRUE(types.TransferCurrentCell());
                  EXPECT_TRUE(d.IsModified());
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Stored().GetRefType(1)->GetLabel(), "Conference Poster");
}

TEST_F(FieldTypeDialogTest, SetDefaultWritesTheFileAndGetDefaultReadsItOrTheBuiltIn) {
    // The label is read before it is changed, so it serves as the built-in name that "Get Default"
    // must bring back.
    const std::string builtIn = Stored().GetRefType(1)->GetLabel();
    Stored().GetRefType(1)->SetLabel("Paper");
    // "Paper" has to be stored first: the working copy then starts with "Paper", and finding the
    // built-in name in it proves that "Get Default" replaced it.
    ASSERT_EQ(Stored().Save(), 0);
    // Without a default file the built-in definition comes back without a question.
    EXPECT_EQ(Run([&](D &d) {
                  d.ClickButton(D::kGetDefault);
                  EXPECT_EQ(d.Working().GetRefType(1)->GetLabel(), builtIn);
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    // "Get Default" touches only the working copy, so Cancel leaves the stored definition at
    // "Paper".
    EXPECT_EQ(Stored().GetRefType(1)->GetLabel(), "Paper");

    EXPECT_EQ(Run([&](D &d) {
                  prompts->ExpectMessageBox("set this definition as the default", IDYES);
                  d.ClickButton(D::kSetDefault);
                  // Cancel does not undo "Set Default": the file was written at the click and must
                  // exist afterwards.
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    ASSERT_TRUE(std::filesystem::exists(defaults));

    EXPECT_EQ(Run([&](D &d) {
                  // Once a default file exists, a picker is shown first. Pressing OK without
                  // touching it takes the preselected choice, which here is the default file.
                  prompts->ExpectDialog(D::kPickTemplate, [](CDialog &pick) { pick.ClickButton(IDOK); });
                  // The working label is changed to something else first, so "Paper" can only have
                  // come from the file.
                  d.Working().GetRefType(1)->SetLabel("Changed");
                  d.ClickButton(D::kGetDefault);
                  EXPECT_EQ(d.Working().GetRefType(1)->GetLabel(), "Paper");
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
}

TEST_F(FieldTypeDialogTest, ADefaultFileThatCannotBeWrittenOrReadIsTold) {
    // "Default.def" in a folder that does not exist: the write fails with 12040.
    const std::string reachable = defaults;
    // This must happen before Run, which hands the path to the dialog, and the expected message
    // below is built from the same member.
    defaults = scratch.Path("no/such/folder/Default.def");
    EXPECT_EQ(Run([&](D &d) {
                  // Two prompts belong to one click: the question, answered with yes, and then the
                  // report of the failed write. Their order here is the order in which they
                  // appear.
                  prompts->ExpectMessageBox("set this definition as the default", IDYES);
                  prompts->ExpectMessageBox("could not be written to " + defaults + " (error 12040)", IDOK);
                  d.ClickButton(D::kSetDefault);
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);

    // A damaged file is refused and the working definition stays usable.
    defaults = reachable;
    // Three bytes are too few to be read as a definition, but the file exists, so the picker still
    // comes up before the read fails.
    WriteAll(defaults, {1, 2, 3});
    const std::string label = Stored().GetRefType(1)->GetLabel();
    EXPECT_EQ(Run([&](D &d) {
                  prompts->ExpectDialog(D::kPickTemplate, [](CDialog &pick) { pick.ClickButton(IDOK); });
                  prompts->ExpectMessageBox("could not be read from " + defaults + " (error", IDOK);
                  d.ClickButton(D::kGetDefault);
                  EXPECT_EQ(d.Working().GetRefType(1)->GetLabel(), label);
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(Stored().GetRefType(1)->GetLabel(), label);
}

TEST_F(FieldTypeDialogTest, CopyBringsAnotherDefinitionInAndRefusesTheSameFile) {
    const std::string other = scratch.Path("Other");
    MakeDatabase(other, {{"T", "A", 2000}});
    {
        // The source gets its own label, is saved and is closed before the dialog reads it by
        // path.
        auto source = OpenDb(other);
        source->GetDatabaseDef()->GetRefType(1)->SetLabel("Other Paper");
        ASSERT_EQ(source->GetDatabaseDef()->Save(), 0);
        ASSERT_EQ(source->Close(), 0);
    }
    const std::string folder = std::filesystem::path(base).parent_path().string();
    EXPECT_EQ(Run([&](D &d) {
                  prompts->ExpectDialog(D::kCopyTemplate, [&](CDialog &copy) {
                      // This handler runs inside the outer one, while the main dialog is still
                      // open. The copy dialog comes up with the current database already filled in
                      // as its source.
                      EXPECT_EQ(copy.GetDlgItemText(D::kCopySource), base);
                      // This is another spelling of base, so the first OK must be refused although
                      // the two texts differ.
                      copy.SetDlgItemText(D::kCopyTarget, folder + "/./Refs");
                      prompts->ExpectMessageBox("must not be the same", IDOK);
                      // The refused OK keeps the copy dialog open, so the same handler can correct
                      // both paths and press OK again.
                      copy.ClickButton(IDOK);
                      copy.SetDlgItemText(D::kCopySource, other);
                      copy.SetDlgItemText(D::kCopyTarget, base);
                      copy.ClickButton(IDOK);
                  });
                  d.ClickButton(D::kCopy);
                  // The target was the open database, so the dialog must reload its working copy
                  // and its type grid, or it would go on showing the old names.
                  EXPECT_EQ(d.Working().GetRefType(1)->GetLabel(), "Other Paper");
                  const ROWCOL row = RowOfType(d, 1);
                  EXPECT_EQ(d.TypeGrid().GetValueRowCol(row, D::kTypeNameCol), "Other Paper");
                  // Cancel comes after the copy was written, so it cannot take the copy back.
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
    // The copy wrote the current database's definition itself.
    EXPECT_EQ(Stored().GetRefType(1)->GetLabel(), "Other Paper");
}

TEST_F(FieldTypeDialogTest, AFieldIsUpdatedForEveryTypeButTheGenericOne) {
    EXPECT_EQ(Run([&](D &d) {
                  prompts->ExpectMessageBox("You need to select a field", IDOK);
                  // With no current cell there is no field to pass on, so the first click only
                  // raises the message queued above.
                  d.FieldGrid().ResetCurrentCell();
                  d.ClickButton(D::kUpdateAllTypes);
                  d.TypeGrid().SetCurrentCell(RowOfType(d, 1), D::kTypeIncludedCol);
                  const ROWCOL r = RowOfField(d, 7);
                  d.FieldGrid().SetValueRange(CGXRange::Cell(r, D::kLabelCol), "Issue Number");
                  d.FieldGrid().SetValueRange(CGXRange::Cell(r, D::kIncludedCol), "1");
                  // The current row decides which field is passed on. Type 1 was selected before,
                  // so its label and included mark for field 7 are the ones given to the other
                  // types.
                  d.FieldGrid().SetCurrentCell(r, D::kLabelCol);
                  // The question repeats the included state and the label about to be spread, and
                  // the change is made only after a yes.
                  prompts->ExpectMessageBox("to be \"included\" with the label \"Issue Number\"", IDYES);
                  d.ClickButton(D::kUpdateAllTypes);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    // Types 2, 5 and 20 stand as samples for the others; the generic type is checked separately
    // because it must keep its own label.
    for (int t : {2, 5, 20}) {
        const TDBMFieldDefType *field = Stored().GetRefType(t)->GetField(7);
        ASSERT_NE(field, nullptr) << t;
        EXPECT_EQ(field->GetLabel(), "Issue Number") << t;
    }
    EXPECT_NE(Stored().GetRefType(fieldtypeedit::kGenericType)->GetField(7)->GetLabel(), "Issue Number");
}

TEST_F(FieldTypeDialogTest, ARenamedTypeMovesToItsPlaceAndTheSelectionFollows) {
    // The move of a renamed row is delayed, so the test runs on a clock that it advances itself
    // and does not depend on real time.
    UiContext::Get().UseManualClock(1000);
    EXPECT_EQ(Run([&](D &d) {
                  CRefTypeGridWnd &types = d.TypeGrid();
                  auto *combo = DynamicDowncast<CComboBox>(d.GetDlgItem(D::kTypeCombo));
                  const ROWCOL row = RowOfType(d, 1);
                  types.SetCurrentCell(row, D::kTypeNameCol);
                  // The name starts with "Zz" so that it sorts behind the other types and the row
                  // must travel to the very end.
                  ASSERT_TRUE(types.UserEditCell(row, D::kTypeNameCol, "Zz Last Of All"));
                  ASSERT_TRUE(types.TransferCurrentCell());
                  // Not yet: the row waits for the edit to settle.
                  UiContext::Get().AdvanceClock(200);
                  EXPECT_EQ(RowOfType(d, 1), row);
                  UiContext::Get().AdvanceClock(300);
                  const ROWCOL last = types.GetRowCount();
                  EXPECT_EQ(RowOfType(d, 1), last);
                  EXPECT_EQ(types.GetValueRowCol(last, D::kTypeNameCol), "Zz Last Of All");
                  // The combo box and the current row follow it.
                  EXPECT_EQ(combo->GetLBText(int(last) - 1), "Zz Last Of All");
                  // The item data carries the type number, which must move together with the text.
                  // A stale number would make the combo box select a different type from the one
                  // it names.
                  EXPECT_EQ(combo->GetItemData(int(last) - 1), 1u);
                  ROWCOL cur = 0, col = 0;
                  ASSERT_TRUE(types.GetCurrentCell(cur, col));
                  EXPECT_EQ(cur, last);
                  EXPECT_EQ(combo->GetCurSel(), int(last) - 1);
                  // The field grid still shows type 1: the move changed the row number but not the
                  // selected type.
                  EXPECT_EQ(d.FieldGrid().m_type, 1);
                  // Every row still names its own type.
                  for (ROWCOL r = 1; r <= types.GetRowCount(); ++r)
                      EXPECT_EQ(combo->GetItemData(int(r) - 1),
                                std::uintptr_t(std::stoi(types.GetValueRowCol(r, D::kTypeNumberCol))));
                  // Row 0 is the header, whose style carries the tooltip text.
                  EXPECT_EQ(
                      types.ComposeStyleRowCol(0, D::kTypeNameCol).GetUserAttribute(GRID_UA_TOOLTIPTEXT),
                      "Reference Type Labels");
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Stored().GetRefType(1)->GetLabel(), "Zz Last Of All");
}

} // namespace
