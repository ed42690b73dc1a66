// The import dialog run as a person runs it: a VUZ file imported through the shipped
// filter into a database of the program, with each reference confirmed, then a second
// import that meets the previous one.
#include <deque>
#include <fstream>

#include "COptionsPropSheet.h"
#include "CapFolders.h"
#include "CapPrevImport.h"
#include "CapStatus.h"
#include "CaptureDlg.h"
#include "ImportUITestEnv.h"
#include "OptionPages.h"
#include "ui_controls.h"
#include "ui_input.h"

using namespace capui;

namespace {

// The dialog with a person who answers each confirmation with the next button of a script.
class AnsweringCaptureDlg : public CCaptureDlg {
public:
    using CCaptureDlg::CCaptureDlg;
    std::deque<unsigned> answers;
    int questions = 0;
    // Clicks as a screen delivers them (straight to the button) instead of through the queue.
    bool direct = false;
    void EnableAnswerButtons(bool on) override {
        CCaptureDlg::EnableAnswerButtons(on);
        if (!on)
            return;
        ++questions;
        if (!answers.empty()) {
            if (direct)
                dynamic_cast<CButton *>(GetDlgItem(answers.front()))->Click();
            else
                UiInput::PostClick(GetDlgItem(answers.front()));
            answers.pop_front();
        }
    }
};

} // namespace

// Ends the dialog as a person does after a run: Close of the log view, else Close.
void CloseAfterRun(CDialog &d) {
    auto &dlg = dynamic_cast<CCaptureDlg &>(d);
    const UINT button = dlg.LogShown() ? static_cast<UINT>(kIdRunCancel) : static_cast<UINT>(IDCANCEL);
    EXPECT_TRUE(d.ClickButton(button));
}

class CaptureDialogTest : public ImportUITest {
protected:
    // Expects the dialog on the main window: the filter named as a person types it, the
    // sample text file and Import; `after` runs once the run is over. Further questions
    // of the run are expected by the caller after this call.
    void ExpectImport(const std::string &file, std::function<void(CDialog &)> after) {
        prompts->ExpectDialog(kDlgCapture, [this, file, after](CDialog &d) {
            d.TypeInto(kIdFilter, "VUZ");
            d.TypeInto(kIdTextFile, Sample(file));
            d.ClickButton(IDOK);
            after(d);
        });
    }
};

TEST_F(CaptureDialogTest, ConfirmEachAnswersYesNoYesToAll) {
    ASSERT_TRUE(Start());
    const std::string db = OpenNewDatabase("Target");
    SetCapture(kValConfirmImport, 1);
    AnsweringCaptureDlg dlg(app->m_pMainWnd);
    dlg.answers = {kIdYes, kIdNo, kIdYesToAll};
    ExpectImport("six.vuz", [](CDialog &d) { CloseAfterRun(d); });
    prompts->ExpectMessageBox("Import successfully completed.", IDOK);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastStatus(), 0);
    EXPECT_EQ(prompts->LastMessageBox().type & 0xF0u, unsigned(MB_ICONINFORMATION)) << "news, not a warning";
    // Three questions: after Yes to All the rest go in without one.
    EXPECT_EQ(dlg.questions, 3);
    EXPECT_EQ(dlg.LastImported(), 5);
    const std::vector<std::string> titles = Titles(db);
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[0], "THE EFFECT OF HEAT ON DNA");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "A whole book"), 0); // answered No
    EXPECT_EQ(ImportedCount(), 5);
    // The write bracket and the list updates were given back.
    EXPECT_EQ(app->GetMainFrame()->EnableListUpdates(1), 1);
    EXPECT_EQ(Engine(db)->BeginWrite(), 0);
    EXPECT_EQ(Engine(db)->EndWrite(), 0);
    // The choices are remembered for the next time.
    EXPECT_EQ(CapReadString(shellstr::kSecCapture, kValFilterHistory), GetImportFolder() + "VUZ.cap");
    EXPECT_EQ(CapReadString(shellstr::kSecCapture, kValTextHistory), Sample("six.vuz"));
}

TEST_F(CaptureDialogTest, SecondImportAsksAboutThePreviousOne) {
    ASSERT_TRUE(Start());
    const std::string db = OpenNewDatabase("Again");
    SetCapture(kValConfirmImport, 0);
    {
        AnsweringCaptureDlg dlg(app->m_pMainWnd);
        ExpectImport("six.vuz", [](CDialog &d) { CloseAfterRun(d); });
        prompts->ExpectMessageBox("Import successfully completed.", IDOK);
        dlg.DoModal();
        EXPECT_EQ(dlg.questions, 0);
        ASSERT_EQ(Titles(db).size(), 6u);
    }
    {
        // Cancel in the question stops the run without a message and imports nothing.
        AnsweringCaptureDlg dlg(app->m_pMainWnd);
        ExpectImport("six.vuz", [](CDialog &d) {
            EXPECT_EQ(dynamic_cast<CCaptureDlg &>(d).LastStatus(), kCapStoppedSilently);
            EXPECT_FALSE(dynamic_cast<CCaptureDlg &>(d).InImportMode());
            d.ClickButton(IDCANCEL);
        });
        prompts->ExpectDialog(kDlgPrevCapture, [](CDialog &q) {
            EXPECT_TRUE(q.GetDlgItem(kIdAppend)->IsWindowEnabled()); // same database
            q.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(Titles(db).size(), 6u);
        EXPECT_EQ(ImportedCount(), 6);
    }
    {
        // Append keeps the previous references in the "Imported" list.
        AnsweringCaptureDlg dlg(app->m_pMainWnd);
        ExpectImport("six.vuz", [](CDialog &d) { CloseAfterRun(d); });
        prompts->ExpectDialog(kDlgPrevCapture, [](CDialog &q) { q.ClickButton(kIdAppend); });
        prompts->ExpectMessageBox("Import successfully completed.", IDOK);
        dlg.DoModal();
        EXPECT_EQ(Titles(db).size(), 12u);
        EXPECT_EQ(ImportedCount(), 12);
    }
}

TEST_F(CaptureDialogTest, ValidationKeepsTheDialogOpen) {
    ASSERT_TRUE(Start());
    OpenNewDatabase("Checked");
    struct Case {
        const char *filter;
        std::string text;
        const char *from;
        const char *to;
        const char *message;
    };
    const std::string six = Sample("six.vuz");
    const Case cases[] = {
        {"", six, nullptr, nullptr, "No filter specified."},
        {"NoSuchFilter", six, nullptr, nullptr, "Filter file not found."},
        {"VUZ", "", nullptr, nullptr, "No text file specified."},
        {"VUZ", root + "/missing.txt", nullptr, nullptr, "Text file not found."},
        {"VUZ", six, "5", "4", "Invalid reference range specified."},
        {"VUZ", six, "0", "4", ""}, // the range check's own message
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        CCaptureDlg dlg(app->m_pMainWnd);
        prompts->ExpectDialog(kDlgCapture, [&](CDialog &d) {
            d.TypeInto(kIdFilter, c.filter);
            d.TypeInto(kIdTextFile, c.text);
            if (c.from) {
                d.ClickButton(kIdRangeSome);
                d.TypeInto(kIdRangeFrom, c.from);
                d.TypeInto(kIdRangeTo, c.to);
            }
            prompts->ExpectMessageBox(c.message, IDOK);
            d.ClickButton(IDOK);
            EXPECT_FALSE(dynamic_cast<CCaptureDlg &>(d).InImportMode());
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
}

// The database whose list is in front is offered, whatever was used the time before.
TEST_F(CaptureDialogTest, TheDatabaseInFrontIsOffered) {
    ASSERT_TRUE(Start());
    OpenNewDatabase("First");
    OpenNewDatabase("Second");
    CDBHDatabaseList &list = *app->GetDatabaseList();
    const uint16_t second = list.GetCurrentDatabaseId();
    struct Case {
        const char *remembered;
        uint16_t front;
        const char *offered;
    };
    const Case cases[] = {{"", second, "Second"}, {"First", second, "Second"}, {"Second", 1, "First"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("in front: ") + std::to_string(c.front));
        CapWriteString(shellstr::kSecCapture, kValDatabase, c.remembered);
        list.SetCurrentDatabase(c.front);
        CCaptureDlg dlg(app->m_pMainWnd);
        prompts->ExpectDialog(kDlgCapture, [&](CDialog &d) {
            auto *box = dynamic_cast<CComboBox *>(d.GetDlgItem(kIdDatabase));
            ASSERT_NE(box, nullptr);
            ASSERT_GE(box->GetCurSel(), 0);
            EXPECT_EQ(box->GetLBText(box->GetCurSel()), c.offered);
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST_F(CaptureDialogTest, NoWritableDatabaseEndsTheDialog) {
    ASSERT_TRUE(Start());
    CCaptureDlg dlg(app->m_pMainWnd);
    prompts->ExpectMessageBox("Cannot import since database(s) currently open are read-only.", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CaptureDialogTest, CancelDuringTheRunStopsAfterTheQuestion) {
    ASSERT_TRUE(Start());
    SetCapture(kValConfirmImport, 1);
    SetCapture(kValPreviousCapture, 1);
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "clicked on screen" : "clicked through the queue");
        const std::string db = OpenNewDatabase(direct ? "Direct" : "Queued");
        CapWriteString(shellstr::kSecCapture, kValDatabase, direct ? "Direct" : "Queued");
        AnsweringCaptureDlg dlg(app->m_pMainWnd);
        dlg.direct = direct;
        dlg.answers = {kIdYes, kIdRunCancel};
        ExpectImport("six.vuz", [](CDialog &d) { CloseAfterRun(d); });
        // The first reference is imported; Cancel at the second question stops the run
        // without a result message.
        prompts->ExpectMessageBox("Are you sure you want to cancel Import?", IDYES);
        dlg.DoModal();
        EXPECT_EQ(dlg.LastStatus(), kCapCanceledByUser);
        EXPECT_EQ(Titles(db), std::vector<std::string>{"THE EFFECT OF HEAT ON DNA"});
        EXPECT_EQ(app->GetMainFrame()->EnableListUpdates(1), 1);
    }
}

TEST_F(CaptureDialogTest, LogViewShowsTheBeginningOfALongLog) {
    const std::string note = "<<FILE TRUNCATED FOR DISPLAY>>";
    const std::string path = root + "/import.log";
    struct Case {
        std::string log;
        std::string shown;
    };
    const Case cases[] = {
        {std::string("ab\0c", 4), "ab\x01"
                                  "c"},
        {std::string(16383, 'L'), std::string(16383, 'L')},
        {std::string(16384, 'L'), std::string(16381 - note.size(), 'L') + "\r\n" + note},
    };
    for (const Case &c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.log;
        EXPECT_EQ(CCaptureDlg::LogForDisplay(path), c.shown) << c.log.size();
    }
    EXPECT_EQ(CCaptureDlg::LogForDisplay(root + "/none.log"), "");
}

TEST_F(CaptureDialogTest, KeywordEditsWorkTheFormatButtonsAndTakeATermFromTheList) {
    ASSERT_TRUE(Start());
    OpenNewDatabase("Target");
    CCaptureDlg dlg(app->m_pMainWnd);
    prompts->ExpectDialog(kDlgCapture, [](CDialog &d) {
        auto *keyword = dynamic_cast<CCapVUZEdit *>(d.GetDlgItem(kIdKeyword2));
        ASSERT_NE(keyword, nullptr) << "the keyword edits are the import's own";
        auto buttonsOn = [&d] {
            std::string on;
            for (unsigned id : {kIdFontButton, kIdGreekButton, kIdSymbolButton})
                on += d.GetDlgItem(id)->IsWindowEnabled() ? "1" : "0";
            return on;
        };
        EXPECT_EQ(buttonsOn(), "000");
        keyword->SetFocus();
        EXPECT_EQ(buttonsOn(), "111");
        // A format button that is pressed leaves the focus in the keyword.
        d.GetDlgItem(kIdGreekButton)->SetFocus();
        EXPECT_EQ(CWnd::GetFocus(), keyword);
        EXPECT_EQ(buttonsOn(), "111");
        // A term chosen from the term list replaces what was typed.
        keyword->SetWindowText("Clus");
        keyword->Ext().SetRecordText({"{\\rtf1\\ansi *Cluster Analysis}"});
        EXPECT_EQ(keyword->GetWindowText(), "*Cluster Analysis");
        d.GetDlgItem(kIdDatabase)->SetFocus();
        EXPECT_EQ(buttonsOn(), "000");
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(CapReadString(shellstr::kSecCapture, kValKeyword1 + 1), "*Cluster Analysis");
}

TEST_F(CaptureDialogTest, OptionsOpensTheOptionsAtTheImportPage) {
    ASSERT_TRUE(Start());
    OpenNewDatabase("Target");
    CCaptureDlg dlg(app->m_pMainWnd);
    bool shown = false;
    prompts->ExpectDialog(kDlgCapture, [&](CDialog &d) {
        prompts->ExpectDialogClass("COptionsPropSheet", [&](CDialog &sheet) {
            shown = true;
            auto &options = static_cast<COptionsPropSheet &>(sheet);
            EXPECT_EQ(options.GetActivePage(), static_cast<CPropertyPage *>(&options.Capture()));
            sheet.EndDialog(IDCANCEL);
        });
        d.ClickButton(kIdOptions);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(shown);
}

// The filter chooser previews the selected filter: its name, description and history; a
// file that is not a filter, a missing one and a folder show nothing.
TEST_F(CaptureDialogTest, TheFilterChooserPreviewsTheSelectedFilter) {
    ASSERT_TRUE(Start());
    OpenNewDatabase("Target");
    CCaptureDlg dlg(app->m_pMainWnd);
    prompts->ExpectDialog(kDlgCapture, [&](CDialog &d) {
        prompts->ExpectFile(UiFileAnswer{}, "Select Filter");
        d.ClickButton(kIdFilterBrowse);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    const UiFileRequest &req = prompts->LastFileRequest();
    ASSERT_TRUE(req.preview);
    const std::string folder = root + "/program/Import/";
    const std::string text = req.preview(folder + "VUZ.cap");
    EXPECT_EQ(text.rfind("VUZ Tagged Format\nTwo-letter tags", 0), 0u) << text;
    EXPECT_NE(text.find("\nCreated: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nLast modified: "), std::string::npos) << text;
    { std::ofstream(folder + "Broken.cap") << "not a filter"; }
    for (const std::string &path : {folder + "Broken.cap", folder + "Missing.cap", folder})
        EXPECT_EQ(req.preview(path), "") << path;
}
