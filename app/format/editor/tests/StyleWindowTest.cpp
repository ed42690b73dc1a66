// The output style window: a style opened in its tabbed window, definitions edited on
// the pages and stored in token form, Check Syntax, the sample that follows typing,
// saving and reloading, and the new-style wizard making a numbered style.
#include <filesystem>

#include "COutputStyleDoc.h"
#include "CitationSettings.h"
#include "EditorTestEnv.h"
#include "NewStyleWizard.h"
#include "VlFiles.h"
#include "database/model/VLDBRecord.h"
#include "ui_input.h"
#include "ui_listctrls.h"

namespace {

// The saved file as another program would read it (the window keeps the file locked).
bool LoadCopy(const std::string &path, COutputStyleDoc &doc) {
    std::string bytes;
    return vl::os::ReadWholeFile(path, bytes) && doc.LoadFromBytes(bytes);
}

// Open fills doc and view; the tests then drive the pages through view and check the result in doc
// or in the saved file. Both are plain pointers that nothing here resets, so they must not be used
// once a style is closed, as after a confirmed Cancel in the wizard. Dialogs are modal, so a test
// scripts its answers in prompts before the call that opens them.
class StyleWindow : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        StartApp();
        stylePath = tmp / "Author-Date.os";
        // A test saves over stylePath, so it has to be a copy and not the shipped style.
        std::filesystem::copy_file(std::string(VL_SHIPPED_STYLES) + "/Author-Date.os", stylePath);
    }
    // The null check is an EXPECT because a gtest ASSERT can't be used in a function that returns
    // a value. Callers therefore assert on the returned view, or on doc, before they go on.
    COutputStyleView *Open(const std::string &path) {
        doc = DynamicDowncast<COutputStyleEditDoc>(tpl->OpenDocumentFile(path, TRUE));
        EXPECT_NE(doc, nullptr);
        view = doc ? ViewOf(doc) : nullptr;
        return view;
    }
    // A new style window and a styles folder for the wizard to save into; the folder.
    std::string OpenNewWithFolder() {
        std::string folder = tmp / "styles";
        std::filesystem::create_directory(folder);
        Open({});
        return folder;
    }
    // Returns the definition as the edit shows it, with labels such as <[03] Title, primary>. The
    // document stores that field as FieldToken(3), so compare page text with labels and stored
    // templates with tokens.
    std::string Text(COSDefinitionEdit *e) {
        CStyledString s;
        e->GetStyledText(s);
        return s.GetText();
    }
    // Finds a type with or without the list's trailing asterisk, so "Book, Whole" also matches
    // "Book, Whole*". An unknown name records a failure and leaves the selection alone, but the
    // test runs on.
    void SelectType(COSTemplatePage &page, const std::string &name) {
        CListBox &list = page.TypeList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == name || list.GetText(i) == name + "*") {
                list.UserSelect(i);
                return;
            }
        ADD_FAILURE() << "no type " << name;
    }
    std::string stylePath;
    COutputStyleEditDoc *doc = nullptr;
    COutputStyleView *view = nullptr;
};

TEST_F(StyleWindow, OpensWithInTextFirstAndShowsDefinitionsWithLabels) {
    ASSERT_NE(Open(stylePath), nullptr);
    ASSERT_EQ(view->Sheet().GetPageCount(), 2);
    EXPECT_EQ(view->Sheet().GetPage(0), &view->IntextPage());
    COSTemplatePage &intext = view->IntextPage();
    ASSERT_TRUE(intext.IsWindow());
    // rfind with a start of 0 can match only at position 0, so this is a starts-with test.
    EXPECT_EQ(intext.TypeList().GetText(0).rfind("<", 0), 0u);
    std::string first = Text(intext.Edit(DefinitionKind::FirstCitation));
    EXPECT_NE(first.find("<Any Author>"), std::string::npos) << first;
    EXPECT_FALSE(doc->IsModified()) << "loading the pages changes nothing";
    view->ShowPage(true);
    std::string bib = Text(view->BibliographyPage().Edit(DefinitionKind::Bibliography));
    EXPECT_NE(bib.find("<[04] Authors, primary>"), std::string::npos) << bib;
}

// Follows one edit from label to disk: the label of field 3 and a typed period become
// FieldToken(3) plus a period, both in the open document and in a second one loaded from the file.
TEST_F(StyleWindow, EditsAreStoredAsTokensAndSavedAndReloaded) {
    ASSERT_NE(Open(stylePath), nullptr);
    view->ShowPage(true);
    COSTemplatePage &bib = view->BibliographyPage();
    SelectType(bib, "Book, Whole");
    COSDefinitionEdit *edit = bib.Edit(DefinitionKind::Bibliography);
    edit->SetFocus();
    edit->SetWindowText({});
    // Labels is indexed by field number, so entry 3 is the label whose stored form is
    // FieldToken(3).
    const std::string title = bib.Labels()[3];
    ASSERT_FALSE(title.empty());
    edit->InsertText(title);
    // The caret goes behind the inserted label, so that the period lands after the field and not
    // inside it.
    edit->SetSel(edit->GetTextLength(), edit->GetTextLength());
    UiInput::TypeText(".", edit);
    EXPECT_TRUE(doc->IsModified());
    // Typing does not refresh the sample; a pause of more than 200 ms does.
    std::string before = bib.GetDlgItemText(7027);
    // The test moves the clock by hand instead of waiting. After 100 ms the pause is too short;
    // 400 more make 500 ms, past the limit.
    UiContext::Get().AdvanceClock(100);
    EXPECT_EQ(bib.GetDlgItemText(7027), before);
    UiContext::Get().AdvanceClock(400);
    EXPECT_NE(bib.GetDlgItemText(7027), before);

    ASSERT_TRUE(doc->OnSaveDocument(stylePath)) << "the save stores the edit first";
    uint16_t book = static_cast<uint16_t>(StyleWorkforms().FindRefType("Book, Whole"));
    CWorkformStyle stored;
    ASSERT_TRUE(doc->GetWorkformStyle(book, stored));
    EXPECT_EQ(stored.m_template.GetText(), FieldToken(3) + ".");

    COutputStyleDoc reloaded;
    ASSERT_TRUE(LoadCopy(stylePath, reloaded));
    CWorkformStyle again;
    ASSERT_TRUE(reloaded.GetWorkformStyle(book, again));
    EXPECT_EQ(again.m_template.GetText(), FieldToken(3) + ".");
    // The list marks the type once another one is selected.
    SelectType(bib, "Journal");
    bool marked = false;
    for (int i = 0; i < bib.TypeList().GetCount(); ++i)
        marked = marked || bib.TypeList().GetText(i) == "Book, Whole*";
    EXPECT_TRUE(marked);
}

// Checks three definitions: two fields side by side, an opening mark with no closing one, and two
// fields parted by |. The first and the third differ in that one character, which shows that |
// ends an item.
TEST_F(StyleWindow, CheckSyntaxNamesTheFieldsThatShareAnItem) {
    ASSERT_NE(Open(stylePath), nullptr);
    view->ShowPage(true);
    COSTemplatePage &bib = view->BibliographyPage();
    COSDefinitionEdit *edit = bib.Edit(DefinitionKind::Bibliography);
    edit->SetStyledText(CStyledString("<[04] Authors, primary><[05] Date, primary>"));
    // Flags the text set by code as changed, the state typing would leave it in. It comes after
    // SetStyledText here and for both later definitions.
    edit->SetModify(TRUE);
    prompts->ExpectMessageBox("between fields <[04] Authors, primary> and <[05] Date, primary>", IDOK);
    EXPECT_TRUE(view->ExecuteCommand(kCmdCheckSyntax));
    // 0xAB and 0xBB are the opening and closing angle quotes in Windows-1252. The hex escape ends
    // at the < because that isn't a hex digit; a letter from A to F there would be read into it.
    edit->SetStyledText(CStyledString("\xAB<[04] Authors, primary>"));
    edit->SetModify(TRUE);
    prompts->ExpectMessageBox("missing \xBB", IDOK);
    view->ExecuteCommand(kCmdCheckSyntax);
    edit->SetStyledText(CStyledString("<[04] Authors, primary>|<[05] Date, primary>"));
    edit->SetModify(TRUE);
    prompts->ExpectMessageBox("Definition syntax is valid.", IDOK);
    view->ExecuteCommand(kCmdCheckSyntax);
    prompts->VerifyDone();
}

TEST_F(StyleWindow, PageCommandsFollowTheCaret) {
    ASSERT_NE(Open(stylePath), nullptr);
    view->ShowPage(true);
    COSTemplatePage &bib = view->BibliographyPage();
    COSDefinitionEdit *edit = bib.Edit(DefinitionKind::Bibliography);
    edit->SetFocus();
    edit->SetStyledText(CStyledString("Text <[03] Title, primary>"));
    // "Text " takes positions 0 to 4 and the label starts at 5, so caret 1 is in plain text and
    // caret 10 inside the label. A change to the text means working out both positions again.
    edit->SetSel(1, 1);
    EXPECT_FALSE(view->QueryCommandState(kCmdFieldProps).enabled);
    EXPECT_FALSE(view->QueryCommandState(kCmdCopyTemplateField).enabled);
    edit->SetSel(10, 10);
    EXPECT_TRUE(view->QueryCommandState(kCmdFieldProps).enabled);
    // Properties menu items name the type's field, or say it is missing.
    UiCommandState item = view->QueryCommandState(7150);
    EXPECT_EQ(item.text, "[04] Authors, primary...");
    // The edit commands act only on a style edit that has the focus.
    bib.TypeList().SetFocus();
    EXPECT_FALSE(view->QueryCommandState(ID_EDIT_COPY).enabled);
    EXPECT_FALSE(view->QueryCommandState(ID_EDIT_PASTE).enabled);
}

// Makes the same choice in the title format dialog twice, so the button that closes it is the sole
// difference: Cancel must keep the stored case mode, OK must store index 1.
TEST_F(StyleWindow, FieldFormatCancelLeavesTheStyleAndOkStoresIt) {
    ASSERT_NE(Open(stylePath), nullptr);
    view->ShowPage(true);
    COSTemplatePage &bib = view->BibliographyPage();
    CWorkformStyle before;
    ASSERT_TRUE(doc->GetWorkformStyle(kGenericRefType, before));
    // The lambda runs while EditFieldFormat is still waiting in the dialog, so it has to end with
    // a click that closes it.
    prompts->ExpectDialog(osed::kTplTitle, [](CDialog &d) {
        auto *c = DynamicDowncast<CComboBox>(d.GetDlgItem(7212));
        c->UserSelect(1);
        d.ClickButton(IDCANCEL);
    });
    bib.EditFieldFormat(3, 0);
    CWorkformStyle after;
    doc->GetWorkformStyle(kGenericRefType, after);
    EXPECT_EQ(after.m_titles[0].m_titleCase, before.m_titles[0].m_titleCase);
    prompts->ExpectDialog(osed::kTplTitle, [](CDialog &d) {
        DynamicDowncast<CComboBox>(d.GetDlgItem(7212))->UserSelect(1);
        d.ClickButton(IDOK);
    });
    bib.EditFieldFormat(3, 0);
    doc->GetWorkformStyle(kGenericRefType, after);
    EXPECT_EQ(after.m_titles[0].m_titleCase, 1);
    prompts->VerifyDone();
}

// Changes both pages of the sheet before Cancel, which shows that edits on a page no longer in
// front are dropped as well. The second round repeats one change and confirms it.
TEST_F(StyleWindow, CitationSettingsCancelLeavesTheStyleUntouched) {
    ASSERT_NE(Open(stylePath), nullptr);
    OSCitationLayout layout = doc->m_citationLayout;
    OSCitationLayoutEx ex = doc->m_citationLayoutEx;
    // With the flag cleared here, a modified document further down can come only from the sheet.
    doc->SetModifiedFlag(FALSE);
    prompts->ExpectDialogClass("CITSettingsPropSheet", [](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        sheet.SetActivePage(1); // the ambiguous page opens on an author-date style
        sheet.GetPage(1)->CheckDlgButton(7384, 1);
        sheet.SetActivePage(0);
        sheet.GetPage(0)->TypeInto(7006, "[");
        sheet.PressButton(PSBTN_CANCEL);
    });
    view->IntextPage().ClickButton(7363);
    EXPECT_TRUE(doc->m_citationLayout == layout);
    EXPECT_TRUE(doc->m_citationLayoutEx == ex);
    EXPECT_FALSE(doc->IsModified());

    prompts->ExpectDialogClass("CITSettingsPropSheet", [](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        sheet.GetPage(0)->TypeInto(7006, "[");
        sheet.PressButton(PSBTN_OK);
    });
    view->IntextPage().ClickButton(7363);
    EXPECT_EQ(doc->m_citationLayout.m_leftDelimiter.GetText(), "[");
    EXPECT_TRUE(doc->IsModified());
    prompts->VerifyDone();
}

// Copies the generic type's definition to Journal alone, by way of both dialogs. Book, Whole is
// the control that has to stay as it was.
TEST_F(StyleWindow, CopyDefinitionGoesThroughTheAdvancedDialogToTheChosenTypes) {
    ASSERT_NE(Open(stylePath), nullptr);
    view->ShowPage(true);
    const uint16_t journal = static_cast<uint16_t>(StyleWorkforms().FindRefType("Journal"));
    const uint16_t book = static_cast<uint16_t>(StyleWorkforms().FindRefType("Book, Whole"));
    CWorkformStyle generic, bookBefore;
    ASSERT_TRUE(doc->GetWorkformStyle(kGenericRefType, generic));
    // Book, Whole may have no definition of its own, so the answer is kept: the same one is
    // expected afterwards, and templates are compared only if there was one.
    bool bookHad = doc->GetWorkformStyle(book, bookBefore);
    auto chooseJournal = [&](CDialog &d) {
        // Excluding everything first makes Journal the sole selected type, whatever was selected
        // when the dialog opened.
        d.ClickButton(7310); // exclude all
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(7311));
        list->SetSel(list->FindStringExact(-1, "Journal"), TRUE);
    };
    prompts->ExpectDialog(osed::kTplCopySimple, [&](CDialog &d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(7346)) << "the bibliography page copies bibliography definitions";
        EXPECT_FALSE(d.IsDlgButtonChecked(7345));
        // The clicks go from 7346 alone to neither box, to 7345 alone, to neither, and back to
        // 7346 alone. OK is disabled with neither checked, and the last two clicks restore the
        // starting choice for the copy.
        d.ClickButton(7346);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing to copy: no OK";
        d.ClickButton(7345);
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.ClickButton(7345);
        d.ClickButton(7346);
        chooseJournal(d);
        // This click opens the second dialog from inside the first one's lambda, which is why both
        // are scripted before the command runs.
        d.ClickButton(7329); // Advanced...
    });
    prompts->ExpectDialog(osed::kTplCopyAdvanced, [&](CDialog &d) {
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(7311));
        EXPECT_EQ(list->GetSelCount(), 1) << "the choice of types goes along";
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(view->ExecuteCommand(kCmdCopyDefinition));
    prompts->VerifyDone();
    CWorkformStyle copied;
    ASSERT_TRUE(doc->GetWorkformStyle(journal, copied));
    EXPECT_EQ(copied.m_template.GetText(), generic.m_template.GetText());
    CWorkformStyle bookAfter;
    EXPECT_EQ(doc->GetWorkformStyle(book, bookAfter), bookHad) << "an unchosen type is left alone";
    if (bookHad) {
        EXPECT_EQ(bookAfter.m_template.GetText(), bookBefore.m_template.GetText());
    }
    EXPECT_TRUE(doc->IsModified());
}

// Drives the wizard to Finish and judges the style by the saved file. Authors get a following ". "
// and the title no extra text, so the definition must read FieldToken(4) + ". |" + FieldToken(3) +
// "|".
TEST_F(StyleWindow, WizardMakesANumberedStyleThatSavesAndReloads) {
    const std::string folder = OpenNewWithFolder();
    ASSERT_NE(doc, nullptr);
    // With the generic definition removed and the pages reloaded, the one found in the saved file
    // must come from the wizard.
    doc->RemoveWorkformStyle(kGenericRefType);
    view->UpdateData(FALSE);
    prompts->ExpectDialogClass("COSWizPropSheet", [&](CDialog &d) {
        auto &w = static_cast<COSWizPropSheet &>(d);
        w.m_pg1.m_directory = folder + "/";
        w.GetPage(0)->TypeInto(7618, "My Numbers");
        // The typed extension gives way to .os, so the file to look for is Mine.os.
        w.GetPage(0)->TypeInto(7620, "Mine.bar");
        w.PressButton(PSBTN_NEXT); // type
        w.m_pg2.CheckRadioButton(7379, 7623, 7379);
        w.PressButton(PSBTN_NEXT);       // numeric settings
        w.m_pg3.CheckDlgButton(7627, 1); // number ranges on
        w.PressButton(PSBTN_NEXT);       // bibliography settings
        w.PressButton(PSBTN_NEXT);       // definition entry, bibliography
        auto *list = DynamicDowncast<CListBox>(w.m_pg7.GetDlgItem(7412));
        int authors = list->FindStringExact(-1, "<[04] Authors, primary>");
        ASSERT_GE(authors, 0);
        list->SetCurSel(authors);
        // Scripted right before the press that opens it, since moving on from a chosen field
        // brings up its format first. Cancelling the format doesn't stop the step: the wizard
        // still goes on to the add field page.
        prompts->ExpectDialogClass("CPropertySheet", [](CDialog &a) { a.ClickButton(IDCANCEL); });
        w.PressButton(PSBTN_NEXT); // add field page (the author format opened first)
        w.m_pg8.TypeInto(7639, ". ");
        w.PressButton(PSBTN_NEXT); // back on the entry page
        list->SetCurSel(list->FindStringExact(-1, "<[03] Title, primary>"));
        prompts->ExpectDialog(osed::kTplTitle, [](CDialog &t) { t.ClickButton(IDCANCEL); });
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_NEXT);
        w.m_pg7.CheckRadioButton(7409, 7411, 7411); // done
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_FINISH);
    });
    RunNewStyleWizard(*doc, *view);
    prompts->VerifyDone();
    std::string saved = folder + "/Mine.os";
    ASSERT_TRUE(std::filesystem::exists(saved));
    COutputStyleDoc reloaded;
    ASSERT_TRUE(LoadCopy(saved, reloaded));
    EXPECT_EQ(reloaded.GetSummaryTitle(), "My Numbers");
    EXPECT_EQ(reloaded.m_referenceListStyle.m_sortOrder, 0);
    EXPECT_EQ(reloaded.m_citationLayout.m_numberRanges, 1);
    CCitationStyle first;
    EXPECT_TRUE(reloaded.GetPrimaryCitationStyle(kGenericRefType, first));
    EXPECT_EQ(first.m_template.GetText(), FieldToken(kFieldCitationNumber) + "|");
    EXPECT_TRUE(reloaded.m_numericCitation);
    CWorkformStyle bib;
    ASSERT_TRUE(reloaded.GetWorkformStyle(kGenericRefType, bib));
    // Each field ends its item, also with number ranges on: the definition is valid.
    EXPECT_EQ(bib.m_template.GetText(), FieldToken(4) + ". |" + FieldToken(3) + "|");
    CFieldNameTable tokens{};
    BuildFieldTokens(tokens);
    CTemplateSegmentList list;
    ParseTemplateSegments(tokens, bib.m_template.GetText(), list);
    EXPECT_EQ(list.error, kTemplateOk);
}

// Adds the title, starts a second step with the volume, then goes back twice. Back must undo one
// step at a time and bring back the text and choices of that step, until the definition is empty
// again.
TEST_F(StyleWindow, WizardBackRetracesAFieldStep) {
    const std::string folder = OpenNewWithFolder();
    ASSERT_NE(doc, nullptr);
    prompts->ExpectDialogClass("COSWizPropSheet", [&](CDialog &d) {
        auto &w = static_cast<COSWizPropSheet &>(d);
        w.m_pg1.m_directory = folder + "/";
        w.GetPage(0)->TypeInto(7618, "Back");
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_NEXT); // numeric
        w.PressButton(PSBTN_NEXT); // its settings
        w.PressButton(PSBTN_NEXT); // bibliography settings
        auto *list = DynamicDowncast<CListBox>(w.m_pg7.GetDlgItem(7412));
        list->SetCurSel(list->FindStringExact(-1, "<[03] Title, primary>"));
        prompts->ExpectDialog(osed::kTplTitle, [](CDialog &t) { t.ClickButton(IDCANCEL); });
        w.PressButton(PSBTN_NEXT);
        w.m_pg8.TypeInto(7414, "In: ");
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(w.m_bibText, "In: <[03] Title, primary>|");
        list->SetCurSel(list->FindStringExact(-1, "<[12] Volume>"));
        w.PressButton(PSBTN_NEXT); // a field without a format opens none
        EXPECT_EQ(w.GetActivePage(), &w.m_pg8);
        w.PressButton(PSBTN_BACK);
        EXPECT_EQ(w.GetActivePage(), &w.m_pg7);
        EXPECT_EQ(list->GetText(list->GetCurSel()), "<[12] Volume>");
        EXPECT_EQ(w.m_bibText, "In: <[03] Title, primary>|") << "the step's text is as before it";
        w.PressButton(PSBTN_BACK); // back over the title step: page 8 with its texts
        EXPECT_EQ(w.GetActivePage(), &w.m_pg8);
        EXPECT_EQ(w.m_pg8.m_preceding, "In: ");
        EXPECT_EQ(w.m_bibText, "");
        prompts->ExpectMessageBox("All work will be lost", IDYES);
        w.PressButton(PSBTN_CANCEL);
    });
    RunNewStyleWizard(*doc, *view);
    prompts->VerifyDone();
}

// The wizard must test the name it will save, not the one typed: Foo.bar becomes Foo.os, which is
// already in the folder. It has to warn and stay on its first page.
TEST_F(StyleWindow, WizardChecksTheNameItWillSaveUnder) {
    const std::string folder = OpenNewWithFolder();
    ASSERT_NE(doc, nullptr);
    std::filesystem::copy_file(stylePath, folder + "/Foo.os");
    prompts->ExpectDialogClass("COSWizPropSheet", [&](CDialog &d) {
        auto &w = static_cast<COSWizPropSheet &>(d);
        w.m_pg1.m_directory = folder + "/";
        w.GetPage(0)->TypeInto(7618, "Foo");
        w.GetPage(0)->TypeInto(7620, "Foo.bar");
        prompts->ExpectMessageBox("already exists", IDOK);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(w.GetActiveIndex(), 0);
        prompts->ExpectMessageBox("All work will be lost", IDYES);
        w.PressButton(PSBTN_CANCEL);
    });
    RunNewStyleWizard(*doc, *view);
    prompts->VerifyDone();
    // Asks the template for its documents because doc points at a style that is closed by now.
    EXPECT_TRUE(tpl->GetDocuments().empty()) << "Cancel confirmed closes the new style";
}

} // namespace
