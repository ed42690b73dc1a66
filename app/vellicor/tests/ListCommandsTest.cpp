// The reference list's commands in the whole program on the headless window layer:
// Duplicate from the list and from an editor window, the spelling check of every
// reference of the list, and Print Setup kept from one run to the next.
#include <ctime>

#include "BibliographySetup.h"
#include "CDuplicateRefDlg.h"
#include "CMainFrame.h"
#include "CRefEditDoc.h"
#include "CRefEditView.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "CRetrieveServices.h"
#include "EditorSpelling.h"
#include "ProgramParts.h"
#include "ProgramTest.h"
#include "RefEditCodes.h"
#include "RefListIds.h"
#include "ShellPrintSetup.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMFieldValues.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_listctrls.h"
#include "ui_print.h"

namespace {

std::string Text(const TDBMReference &ref, int field) {
    std::string out;
    if (const TDBMBaseRefFieldType *v = ref.GetField(field))
        v->GetPlainText(out);
    return out;
}

class ListCommandsTest : public ProgramTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        StartProgram(Options());
    }
    // A native database of the given references, opened in the program; its list tab
    // active with the first reference current.
    void OpenDatabaseOf(const std::vector<RefBuilder> &refs, int mode = 1) {
        const std::string path = root + "/dbs/Listed";
        std::filesystem::create_directories(root + "/dbs");
        {
            std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
            db->SetPath(path);
            ASSERT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0);
            for (RefBuilder b : refs) {
                TDBMRecNum rec;
                ASSERT_EQ(db->AddReference(rec, b.ref), 0);
                records.push_back(rec.Get());
            }
            db->Close();
        }
        COpenDatabaseRequest r{path, 3, 0, mode};
        ASSERT_EQ(app->OpenDatabaseFile(r), 0);
        CDBHDatabaseList *list = app->GetDatabaseList();
        ASSERT_NE(list, nullptr);
        id = list->GetCurrentId();
        ASSERT_EQ(list->GetDatabase(id, handle), 0);
        listFrame = GetRefListGridFrame(app.get());
        ASSERT_NE(listFrame, nullptr);
        listFrame->ShowDatabaseTab(id);
        view = listFrame->FindDatabaseTab(id);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(frame->ExecuteCommand(1141)); // the list window in front
    }
    void SelectRecord(uint32_t record) {
        int position = -1;
        ASSERT_EQ(handle->FindRecordPosition(record, position), 0);
        view->SetCurrentCell(static_cast<ROWCOL>(position + 1), 2);
        view->SelectSingleRow(position);
        view->OnMovedCurrentCell(static_cast<ROWCOL>(position + 1), 2);
        view->ShowReferenceNow(position + 1, 1);
    }
    TDBMReference Read(uint32_t record) {
        TDBMReference ref;
        TDBMRecNum rec(record);
        EXPECT_EQ(handle->ReadWholeReference(rec, ref), 0);
        return ref;
    }
    std::vector<CRefEditDoc *> EditorDocs() {
        std::vector<CRefEditDoc *> out;
        for (CDocument *d : app->m_pRefEditTemplate->GetDocuments())
            if (auto *e = DynamicDowncast<CRefEditDoc>(d))
                out.push_back(e);
        return out;
    }
    // Answers the duplicate dialog: the listed fields are reported, the fields given are
    // left out, the others kept.
    void AnswerDuplicate(std::vector<int> leaveOut, std::vector<int> *listed = nullptr,
                         std::vector<int> *keptBefore = nullptr) {
        prompts->ExpectDialog(CDuplicateRefDlg::kTemplateId, [=](CDialog &d) {
            auto &dlg = static_cast<CDuplicateRefDlg &>(d);
            auto *box = dynamic_cast<CListBox *>(dlg.GetDlgItem(CDuplicateRefDlg::kFieldListId));
            ASSERT_NE(box, nullptr);
            if (listed)
                *listed = dlg.ListedFields();
            for (int i = 0; i < box->GetCount(); ++i) {
                const int field = static_cast<int>(box->GetItemData(i));
                if (keptBefore && box->GetSel(i) > 0)
                    keptBefore->push_back(field);
                box->SetSel(i, std::find(leaveOut.begin(), leaveOut.end(), field) == leaveOut.end());
            }
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
    }

    CRefListGridFrame *listFrame = nullptr;
    CRefListGridView *view = nullptr;
    CDBHDatabase *handle = nullptr;
    uint16_t id = 0;
    std::vector<uint32_t> records;
};

int ThisYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Duplicate from the list: the chosen fields go into a new reference opened in an editor
// window of its own, with no Ref ID, this year as its date and the last reprint status;
// nothing is stored until that editor saves it. The next Duplicate starts from the
// choice made.
TEST_F(ListCommandsTest, DuplicateFromTheListOpensTheChosenFieldsAsANewReference) {
    OpenDatabaseOf({RefBuilder()
                        .Id("Lake1")
                        .Title("Ice on northern lakes")
                        .Authors({"Berg, Anna"})
                        .Year(1987)
                        .Keywords({"limnology"})});
    SelectRecord(records[0]);
    const int before = handle->GetRecordCount();
    std::vector<int> listed;
    AnswerDuplicate({7}, &listed);
    ASSERT_TRUE(frame->GetCommandState(kCmdDuplicate).enabled);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdDuplicate));
    ASSERT_TRUE(prompts->VerifyDone());
    // Fields 1 and 2 are never offered; the fields with data are.
    EXPECT_EQ(listed.size(), 4u);
    for (int f : {3, 4, 5, 7})
        EXPECT_NE(std::find(listed.begin(), listed.end(), f), listed.end()) << f;

    std::vector<CRefEditDoc *> editors = EditorDocs();
    ASSERT_EQ(editors.size(), 1u);
    CRefEditDoc *copy = editors.front();
    const TDBMReference &made = copy->GetWorkingCopy();
    EXPECT_EQ(Text(made, 3), "Ice on northern lakes");
    EXPECT_FALSE(made.IsFieldEmpty(4));
    EXPECT_TRUE(made.IsFieldEmpty(7)) << "left out";
    EXPECT_NE(Text(made, 2), "Lake1") << "a new Ref ID, given by the editor's own rule";
    auto *date = dynamic_cast<const TDBMPubDateType *>(made.GetField(5));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetDate().GetYear(), ThisYear());
    EXPECT_EQ(handle->GetRecordCount(), before) << "nothing stored before the editor saves";

    CView *editorView = copy->GetViews().front();
    ASSERT_TRUE(editorView->ExecuteCommand(kCmdSave));
    EXPECT_EQ(handle->GetRecordCount(), before + 1);
    EXPECT_FALSE(Read(records[0]).IsFieldEmpty(7)) << "the original keeps its fields";

    // The editor window duplicates too, and starts from the choice made last.
    std::vector<int> kept;
    AnswerDuplicate({}, nullptr, &kept);
    ASSERT_TRUE(editorView->ExecuteCommand(kCmdDuplicate));
    EXPECT_EQ(std::find(kept.begin(), kept.end(), 7), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), 3), kept.end());
    EXPECT_EQ(EditorDocs().size(), 2u);
}

// Cancel in the dialog makes nothing.
TEST_F(ListCommandsTest, DuplicateCancelledMakesNothing) {
    OpenDatabaseOf({RefBuilder().Id("R1").Title("Salt marsh birds")});
    SelectRecord(records[0]);
    prompts->ExpectDialog(CDuplicateRefDlg::kTemplateId,
                          [](CDialog &d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    ASSERT_TRUE(frame->ExecuteCommand(kCmdDuplicate));
    EXPECT_TRUE(EditorDocs().empty());
}

// In a database opened read-only Duplicate is grey.
TEST_F(ListCommandsTest, DuplicateIsGreyInAReadOnlyDatabase) {
    OpenDatabaseOf({RefBuilder().Id("R1").Title("Salt marsh birds")}, 3);
    ASSERT_TRUE(handle->IsReadOnly());
    SelectRecord(records[0]);
    EXPECT_FALSE(frame->GetCommandState(kCmdDuplicate).enabled);
}

// The spelling check of the list goes through every reference in the docked editor: a
// changed word is saved into its reference, Ignore All keeps the same word from coming
// back in the next reference, and the end is told.
TEST_F(ListCommandsTest, SpellCheckOfTheListChangesAndSavesEachReference) {
    if (!SpellSession().IsOpen())
        GTEST_SKIP() << "no en_US dictionary";
    OpenDatabaseOf({RefBuilder().Id("S1").Title("Rivers of the nroth"),
                    RefBuilder().Id("S2").Title("Zqxwv tides and more zqxwv")});
    std::vector<std::string> asked;
    auto answer = [&](UINT button, std::string replacement = {}) {
        prompts->ExpectDialog(CSpellCheckDlg::kTemplateId, [&asked, button, replacement](CDialog &d) {
            asked.push_back(d.GetDlgItemText(CSpellCheckDlg::kWordId));
            if (!replacement.empty())
                d.SetDlgItemText(CSpellCheckDlg::kChangeToId, replacement);
            d.SendMessage(WM_COMMAND, button, 0);
        });
    };
    answer(CSpellCheckDlg::kChange, "north");
    answer(CSpellCheckDlg::kIgnoreAll);
    prompts->ExpectMessageBox("The spelling check is complete.", IDOK);
    ASSERT_TRUE(frame->GetCommandState(kCmdSpellCheck).enabled);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdSpellCheck));
    ASSERT_TRUE(prompts->VerifyDone());
    EXPECT_EQ(asked, (std::vector<std::string>{"nroth", "Zqxwv"})) << ::testing::PrintToString(asked);
    std::vector<std::string> titles;
    for (uint32_t r : records)
        titles.push_back(Text(Read(r), 3));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Rivers of the north"), titles.end())
        << ::testing::PrintToString(titles);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Zqxwv tides and more zqxwv"), titles.end());
}

// Cancel in the spelling dialog stops the whole list; nothing after it is asked. The
// context menus' Spell Check runs the same check of the list.
TEST_F(ListCommandsTest, SpellCheckOfTheListStopsAtCancel) {
    if (!SpellSession().IsOpen())
        GTEST_SKIP() << "no en_US dictionary";
    OpenDatabaseOf({RefBuilder().Id("C1").Title("Qwzzy one"), RefBuilder().Id("C2").Title("Qwzzk two")});
    prompts->ExpectDialog(CSpellCheckDlg::kTemplateId,
                          [](CDialog &d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    prompts->ExpectMessageBox("The spelling check is complete.", IDOK);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdSpellCheck));
    EXPECT_TRUE(prompts->VerifyDone());
}

// Print Setup: the chosen printer or PDF file, paper and orientation are in force for
// printing at once and come back in the next run.
// Bibliography Setup starts on the style last used for a bibliography (the first of the
// recent styles), not on the clipboard's style.
TEST_F(ListCommandsTest, BibliographySetupStartsOnTheStyleLastUsed) {
    RefBuilder b;
    b.Id("H1").Title("Open source clustering software").Authors({"de Hoon, Michiel"}).Year(2004);
    ASSERT_NO_FATAL_FAILURE(OpenDatabaseOf({b}));
    const std::string authorDate = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";
    app->AddToRecentStyleList(authorDate);
    std::string shown;
    prompts->ExpectDialogClass("CBibliographySetupDlg", [&](CDialog &d) {
        auto &sheet = dynamic_cast<CBibliographySetupDlg &>(d);
        shown = sheet.m_general.m_stylePath;
        d.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(frame->ExecuteCommand(kCmdGenerateBibliography));
    EXPECT_EQ(shown, authorDate);
}

TEST_F(ListCommandsTest, PrintSetupIsKeptFromOneRunToTheNext) {
    const std::string pdf = root + "/out/list.pdf";
    prompts->SetPageSetupDriver([&](UiPageSetup &s) {
        s.pdfFile = pdf;
        s.paper = "A4";
        s.landscape = true;
        return true;
    });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT_SETUP));
    prompts->SetPageSetupDriver({});
    EXPECT_EQ(UiPrintSetup::Instance().Get().pdfFile, pdf);
    // Cancelled, the set-up stays.
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(UiPrintSetup::Instance().Get().paper, "A4");

    CloseApp();
    StopApp();
    RetrieveServices() = CRetrieveServices{};
    UiPrintSetup::Instance().Set(UiPageSetup{});
    ASSERT_NO_FATAL_FAILURE(StartProgram(Options()));
    const UiPageSetup &again = UiPrintSetup::Instance().Get();
    EXPECT_EQ(again.pdfFile, pdf);
    EXPECT_EQ(again.paper, "A4");
    EXPECT_TRUE(again.landscape);
    UiPrintSetup::Instance().Set(UiPageSetup{});
}

} // namespace
