// Getting a bibliography out of the reference list window: Print and Print Preview of
// the formatted references (all or marked, as the set-up sheet says), saving them in
// each file type, Copy with the formatted references beside the program's own
// formats, and Export from its dialog.
#include "Bibliography.h"
#include "BibliographySetup.h"
#include "CHTMLStream.h"
#include "CRTFStream.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "RecordWalk.h"
#include "RefBibliography.h"
#include "RefListFormats.h"
#include "RefWindowsTestEnv.h"
#include "SaveFormatted.h"
#include "maintenance/ui/CExportDlg.h"
#include "ui_print.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The style is used in three ways here: in the print and save requests, as the clipboard style,
// and by the formatter called directly. Output from the window can therefore be compared with
// output made without it. The expected author order and year letters depend on this style.
const std::string kStyle = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";

// Binary mode keeps line ends as they were written, which the byte-for-byte comparison with the
// formatter's text needs. A file that cannot be opened gives an empty string, so a missing file
// shows up as text that is not found.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every text drawn on the pages of a job, in drawing order.
std::string PageText(const CDC &job) {
    // A space follows each text operation, so words drawn one by one still read as a phrase:
    // "Salt" and "marsh" become "Salt marsh ". Headings and references end up in the same string.
    std::string out;
    for (const UiPage &page : job.GetPages())
        for (const UiDrawOp &op : page.ops)
            if (op.kind == UiDrawOp::Text)
                out += op.text + " ";
    return out;
}

// Each test starts with the main frame up and database Alpha holding three references. The list
// window is not opened until OpenView is called, so a test can first add records or choose the
// clipboard style.
class BibliographyTest : public RefWindowsTest {
protected:
    void SetUp() override {
        RefWindowsTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function. Without this check
        // the code below would go on with a half-built environment.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartMainFrame(
            new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                                  VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView))));
        db = OpenDatabase("Alpha");
        // The authors are added in the order Lindqvist, Okafor, Abernathy. A list sorted by author
        // starts with the last one added, so a sorted bibliography cannot be mistaken for one in
        // order of entry.
        Add(db, "R1", "Quiet rivers of the north", {"Lindqvist, Maren"});
        Add(db, "R2", "Salt marsh birds", {"Okafor, Chidi"});
        Add(db, "R3", "Glaciers in retreat", {"Abernathy, Jo"});
        // The printer and the preview are single shared objects. Jobs left in them by another test
        // would upset the checks for exactly one job or for none.
        UiPrinter::Instance().Clear();
        UiPrintPreview::Instance().Clear();
    }
    void TearDown() override {
        UiPrinter::Instance().Clear();
        UiPrintPreview::Instance().Clear();
        CloseMainFrame();
        RefWindowsTest::TearDown();
    }
    // Opens a new list document through the frame's template and returns the grid of the active
    // tab. Null comes back if the document or its frame is not of the expected class, so callers
    // assert on the result before they use it.
    CRefListGridView *OpenView() {
        auto *doc = DynamicDowncast<CZorlDoc>(tpl->OpenDocumentFile({}, TRUE));
        auto *frame = doc ? dynamic_cast<CRefListGridFrame *>(doc->GetListFrame()) : nullptr;
        return frame ? frame->GetActiveGridView() : nullptr;
    }
    // Builds what the set-up sheet would hand over, without showing the sheet. The style is
    // checked with EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    BibliographyRequest Request(bool markedOnly = false) {
        COutputStyleDoc style;
        int status = 0;
        EXPECT_TRUE(style.OpenFile(kStyle, kOpenForFormatting, &status));
        BibliographyRequest r = RequestForStyle(style, kStyle);
        r.markedOnly = markedOnly;
        return r;
    }
    uint16_t db = 0;
};

TEST_F(BibliographyTest, PrintFormatsTheMarkedReferencesOnlyWhenTheSetUpSaysSo) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    v->ToggleMarkAtRow(2); // the second row in the list's order
    // Column 4 is the title: column 1 holds the marks, then come Ref ID, Authors and Title. The
    // title is read from the grid so that the test does not depend on which reference stands
    // second.
    const std::string markedTitle = v->GetValueRowCol(2, 4);
    // The second argument picks the destination. In these tests 0 prints, 1 opens the preview and
    // 2 saves to a file.
    v->RunBibliography(Request(true), 0);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    std::string text = PageText(UiPrinter::Instance().Jobs().front());
    // Five characters, such as "Quiet" or "Glaci", are enough to tell the three titles apart and
    // do not reach into a second word, so a line break within the title does no harm.
    EXPECT_NE(text.find(markedTitle.substr(0, 5)), std::string::npos) << text;
    int titles = 0;
    // Each title found adds one. A total of 1, together with the check above, shows that the two
    // unmarked references stayed out.
    for (const char *t : {"Quiet", "Salt", "Glaciers"})
        titles += text.find(t) != std::string::npos;
    EXPECT_EQ(titles, 1) << text;

    // The mark on row 2 is still set for the second run. That all three titles now appear is
    // therefore due to the request's flag and not to the marks.
    UiPrinter::Instance().Clear();
    v->RunBibliography(Request(false), 0);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    text = PageText(UiPrinter::Instance().Jobs().front());
    for (const char *t : {"Quiet", "Salt", "Glaciers"})
        EXPECT_NE(text.find(t), std::string::npos) << text;
    // The style sorts by author: Abernathy's reference comes before Lindqvist's.
    EXPECT_LT(text.find("Glaciers"), text.find("Quiet")) << text;
}

TEST_F(BibliographyTest, PreviewShowsThePagesWithoutPrintingThem) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    v->RunBibliography(Request(), 1);
    EXPECT_TRUE(UiPrinter::Instance().Jobs().empty());
    // Last gives null when no preview was opened, so this has to be fatal before the pointer is
    // dereferenced below.
    ASSERT_NE(UiPrintPreview::Instance().Last(), nullptr);
    EXPECT_NE(PageText(*UiPrintPreview::Instance().Last()).find("Salt marsh birds"), std::string::npos);
}

TEST_F(BibliographyTest, PrintAndPreviewAreEnabledOnlyWithReferences) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    // The same four commands are asked of a list with three references and then of an empty one,
    // so the number of references is what makes the difference.
    for (UINT id : {57607u, 57609u, 7116u, 40112u})
        EXPECT_TRUE(v->QueryCommandState(id).enabled) << id;
    // This database is opened after the window, so its tab has to be brought up through the frame.
    // The list id is then checked, as otherwise Alpha's grid could be the one that is queried.
    const uint16_t empty = OpenDatabase("Empty");
    auto *frame = dynamic_cast<CRefListGridFrame *>(v->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    frame->ShowDatabaseTab(empty);
    CRefListGridView *ev = frame->GetActiveGridView();
    ASSERT_NE(ev, nullptr);
    ASSERT_EQ(ev->GetListId(), empty);
    for (UINT id : {57607u, 57609u, 7116u, 40112u})
        EXPECT_FALSE(ev->QueryCommandState(id).enabled) << id;
}

// The set-up sheet ends with OK but no style: the person is told and sees the sheet again.
TEST_F(BibliographyTest, GenerateAsksForAStyleBeforeItFormats) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    // The answers are queued before the command runs, because the sheet and the message are modal
    // and come up inside ExecuteCommand. Order matters: the sheet without a style, the message,
    // then the sheet again, which is cancelled so that the command ends without a job.
    prompts->ExpectDialogClass("CBibliographySetupDlg", [](CDialog &d) {
        if (auto *sheet = dynamic_cast<CBibliographySetupDlg *>(&d))
            sheet->m_general.m_stylePath.clear();
        d.EndDialog(IDOK);
    });
    prompts->ExpectMessageBox("An Output Style must be selected", IDOK);
    prompts->ExpectDialogClass("CBibliographySetupDlg", [](CDialog &d) { d.EndDialog(IDCANCEL); });
    v->ExecuteCommand(57607);
    EXPECT_TRUE(UiPrinter::Instance().Jobs().empty());
}

// Saving: each file type of the file dialog gives its own document of the same references.
TEST_F(BibliographyTest, SaveWritesTheChosenFileType) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    struct Case {
        const char *name;
        const char *starts;
    } cases[] = {{"refs.rtf", "{\\rtf"}, {"refs.htm", "<"}, {"refs.txt", ""}};
    for (const Case &c : cases) {
        const std::string path = root + "/" + c.name;
        prompts->ExpectFile({true, {path}});
        v->RunBibliography(Request(), 2);
        const std::string written = ReadFile(path);
        // With start position 0, rfind tries the prefix at the very beginning only and gives 0 or
        // npos. A "{\\rtf" further into the file would not count.
        EXPECT_EQ(written.rfind(c.starts, 0), 0u) << c.name << ": " << written.substr(0, 40);
        EXPECT_NE(written.find("Salt marsh birds"), std::string::npos) << c.name;
        EXPECT_NE(written.find("Okafor"), std::string::npos) << c.name;
    }
    // Cancelling the file dialog writes nothing.
    prompts->ExpectFile({false, {}});
    v->RunBibliography(Request(), 2);
}

// Two works of one author in one year: the list's bibliography tells them apart by year
// letters and, in every file type, writes what the formatting tool writes for the same
// style and references.
TEST_F(BibliographyTest, SavedBibliographyHasYearLettersAndIsTheToolsText) {
    // Same authors, same year, different titles: the author-date form of both would be identical,
    // which is what makes the style add letters and print 2004a and 2004b.
    for (const char *title : {"Open source clustering software", "Cluster analysis of expression data"}) {
        RefBuilder b;
        b.Id(title)
            .Title(title)
            .Authors({"de Hoon, Michiel", "Imoto, Seiya"})
            .Year(2004)
            .Journal("Bioinformatics");
        Add(db, std::move(b));
    }
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    COutputStyleDoc style;
    ASSERT_TRUE(style.OpenFile(kStyle, kOpenForFormatting));
    // The feed owns the records and the vector below holds plain pointers into it. The feed must
    // stay alive and unchanged for as long as those pointers are used.
    RecordFeed feed = FeedDatabase(*Handle(db)->GetDatabase());
    ASSERT_TRUE(feed.unreadable.empty());
    std::vector<VLDBRecord *> records;
    // The loop variable has to be a reference. With a copy, each stored address would point to a
    // temporary that is gone after its round.
    for (VLDBRecord &r : feed.records)
        records.push_back(&r);

    struct Case {
        const char *name;
        // A factory rather than a stream, so that the direct formatting of each case starts with a
        // fresh stream of the right kind.
        std::function<std::unique_ptr<CFileBasedStream>()> stream;
    } cases[] = {{"refs.txt", [] { return std::make_unique<CTextStream>(); }},
                 {"refs.rtf", [] { return std::make_unique<CRTFStream>(); }},
                 {"refs.htm", [] { return std::make_unique<CHTMLStream>(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root + "/" + c.name;
        prompts->ExpectFile({true, {path}});
        v->RunBibliography(Request(), 2);
        const std::string written = ReadFile(path);
        EXPECT_NE(written.find("2004a"), std::string::npos) << written;
        EXPECT_NE(written.find("2004b"), std::string::npos) << written;

        // The buffer is declared outside the block because the stream keeps a pointer to it. The
        // run and the stream end with the block, so whatever the stream writes while it is
        // destroyed is in the buffer before the comparison.
        std::string tool;
        {
            std::unique_ptr<CFileBasedStream> stream = c.stream();
            stream->SetBuffer(&tool);
            BibliographyRun run;
            run.style = &style;
            run.stream = stream.get();
            FormatBibliography(run, records);
        }
        EXPECT_EQ(written, tool);
    }
}

TEST_F(BibliographyTest, CopyPutsTheFormattedReferencesBesideTheListFormat) {
    SetClipboardStyleName(kStyle);
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    // The clicks go to column 2 because a click in column 1 would toggle a mark. The first click
    // selects row 1 alone, and the Ctrl+clicks add rows 2 and 3.
    v->UserClick(1, 2);
    v->UserClick(2, 2, UI_MOD_CONTROL);
    v->UserClick(3, 2, UI_MOD_CONTROL);
    v->ExecuteCommand(kCmdCopy);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    std::vector<uint32_t> records;
    ASSERT_TRUE(GetReferenceListData(data, records));
    EXPECT_EQ(records.size(), 3u);
    // A format that is absent from the clipboard becomes an empty string. The checks below then
    // fail with a message instead of reading an empty optional.
    const std::string rtf = data.GetText(RegisterClipboardFormat(CF_RTF_NAME)).value_or("");
    const std::string html = data.GetText(HtmlClipFormat()).value_or("");
    const std::string text = data.GetText(CF_TEXT).value_or("");
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    for (const std::string &form : {rtf, html, text}) {
        EXPECT_NE(form.find("Glaciers in retreat"), std::string::npos) << form;
        EXPECT_NE(form.find("Lindqvist"), std::string::npos) << form;
    }
    EXPECT_NE(html.find("<"), std::string::npos);
    EXPECT_EQ(text.find("Reference List"), std::string::npos) << "a copy has no bibliography title";
    EXPECT_EQ(text.find("\t"), std::string::npos) << "the formatted text replaces the cells";
    EXPECT_NE(text.find("\r\n"), std::string::npos);
}

// A drop target that keeps what was dropped on it.
class KeepingDropTarget : public COleDropTarget {
public:
    // The target accepts whatever is dragged over it as a copy, and that is the effect StartDrag
    // is expected to report.
    DWORD OnDragOver(CWnd *, COleDataObject *, DWORD, CPoint) override { return DROPEFFECT_COPY; }
    BOOL OnDrop(CWnd *, COleDataObject *data, DWORD, CPoint) override {
        // The drag's source lives only as long as the drag: its data is copied.
        dropped = std::make_shared<COleDataSource>();
        // Formats that are listed but deliver no bytes are left out of the copy.
        for (UINT format : data->GetFormats())
            if (auto bytes = data->GetData(format))
                dropped->CacheData(format, *bytes);
        return TRUE;
    }
    std::shared_ptr<COleDataSource> dropped;
};

// A drag of the selection carries what Copy puts on the clipboard: the list format for
// the program's own lists, the formatted references as RTF, HTML and text for other
// programs. It does not start while the docked editor holds unsaved changes.
TEST_F(BibliographyTest, ADragCarriesTheFormattedReferencesLikeCopy) {
    SetClipboardStyleName(kStyle);
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    v->UserClick(1, 2);
    v->UserClick(3, 2, UI_MOD_CONTROL);
    // A bare window stands in for another program, so the drop is taken by the keeping target and
    // not by one of the list's own.
    CWnd elsewhere;
    ASSERT_TRUE(elsewhere.CreateEx(0, "Target", "Target", WS_OVERLAPPED, CRect{0, 0, 100, 100}, nullptr, 0));
    KeepingDropTarget target;
    ASSERT_TRUE(target.Register(&elsewhere));
    // The pointer's path is laid down beforehand because StartDrag returns only when the drag is
    // over. The points are in the target window.
    UiDragDrop::Instance().PlanDrop(elsewhere.GetSafeHwnd(), {{5, 5}, {10, 10}}, 0);
    EXPECT_EQ(v->StartDrag(), DROPEFFECT_COPY);
    ASSERT_NE(target.dropped, nullptr);
    COleDataObject data;
    data.Attach(target.dropped);
    std::vector<uint32_t> records;
    ASSERT_TRUE(GetReferenceListData(data, records));
    EXPECT_EQ(records.size(), 2u);
    // CF_TEXT is cast because the elements of a braced list in a range loop must all have one
    // type.
    for (UINT format : {RegisterClipboardFormat(CF_RTF_NAME), HtmlClipFormat(), UINT(CF_TEXT)})
        EXPECT_NE(data.GetText(format).value_or("").find("Glaciers in retreat"), std::string::npos) << format;

    auto *doc = DynamicDowncast<CZorlDoc>(v->GetDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetDockedEditor(), nullptr);
    doc->GetDockedEditor()->SetModifiedFlag(TRUE);
    // The earlier drop is forgotten first, so that a null pointer after the second attempt proves
    // that nothing was delivered.
    target.dropped.reset();
    prompts->ExpectMessageBox("You must save it before perfoming a Drag and Drop", IDOK);
    UiDragDrop::Instance().PlanDrop(elsewhere.GetSafeHwnd(), {{5, 5}}, 0);
    EXPECT_EQ(v->StartDrag(), DROPEFFECT_NONE);
    // The refused drag never used its planned path. Cancelling it keeps a later drag from picking
    // it up.
    UiDragDrop::Instance().CancelPlan();
    EXPECT_EQ(target.dropped, nullptr);
    // With the flag put back, the editor has no unsaved changes when the window is closed in
    // TearDown.
    doc->GetDockedEditor()->SetModifiedFlag(FALSE);
    // The drop target is revoked while its window still exists, since the registration belongs to
    // the window.
    target.Revoke();
    elsewhere.DestroyWindow();
}

// Without a style file the copy keeps the program's formats and the cells' text.
TEST_F(BibliographyTest, CopyWithoutAStyleKeepsTheCellText) {
    // The name points into the test's own folder, where no such file was made, so there is no
    // style to format with.
    SetClipboardStyleName(root + "/missing.os");
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    v->UserClick(1, 2);
    v->ExecuteCommand(kCmdCopy);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(RegisterClipboardFormat(CF_RTF_NAME)));
    EXPECT_NE(data.GetText(CF_TEXT).value_or("").find("\t"), std::string::npos);
}

// Export from its dialog: each format writes a file that reads back with the references,
// an existing file is refused, and the choices are remembered.
TEST_F(BibliographyTest, ExportWritesEachFormatFromTheDialog) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    struct Case {
        // An index into the dialog's format buttons. The name is typed without an extension and
        // the file read back has one: "records" with format 4 gives records.xml, the others give
        // .txt.
        int format;
        const char *name, *file, *expect;
    } cases[] = {{0, "vuz", "vuz.txt", "Salt marsh birds"},
                 {1, "medlars", "medlars.txt", "Salt marsh birds"},
                 {2, "comma", "comma.txt", "\"Salt marsh birds\""},
                 {3, "tab", "tab.txt", "Salt marsh birds"},
                 {4, "records", "records.xml", "Salt marsh birds"}};
    for (const Case &c : cases) {
        const std::string base = root + "/" + c.name;
        // The handler captures by reference. That works because the dialog opens and closes inside
        // ExecuteCommand, while the case and its base name still exist.
        prompts->ExpectDialog(exportdlg::kTemplateId, [&](CDialog &d) {
            d.SetDlgItemText(exportdlg::kFileName, base);
            d.CheckRadioButton(exportdlg::kFormats[0], exportdlg::kFormats[4], exportdlg::kFormats[c.format]);
            // Nothing has been marked or clicked in this test, and the last choice is expected to
            // export all three titles.
            d.CheckRadioButton(exportdlg::kChoices[0], exportdlg::kChoices[3], exportdlg::kChoices[3]);
            d.ClickButton(IDOK);
        });
        prompts->ExpectMessageBox("Export completed.", IDOK);
        v->ExecuteCommand(kCmdExport);
        const std::string written = ReadFile(root + "/" + c.file);
        EXPECT_NE(written.find(c.expect), std::string::npos) << c.name << ":\n" << written;
        for (const char *t : {"Quiet rivers", "Glaciers in retreat"})
            EXPECT_NE(written.find(t), std::string::npos) << c.name;
    }
    // The last choices come back; an existing file is refused and left alone.
    const std::string before = ReadFile(root + "/records.xml");
    prompts->ExpectDialog(exportdlg::kTemplateId, [&](CDialog &d) {
        // The remembered name is the completed one, with its extension, although only "records"
        // was typed.
        EXPECT_EQ(d.GetDlgItemText(exportdlg::kFileName), root + "/records.xml");
        EXPECT_TRUE(d.IsDlgButtonChecked(exportdlg::kFormats[4]));
        EXPECT_TRUE(d.IsDlgButtonChecked(exportdlg::kChoices[3]));
        d.ClickButton(IDOK);
        // The refusal leaves the dialog open after OK, so Cancel is needed to end the command.
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("already exists and cannot be overwritten", IDOK);
    v->ExecuteCommand(kCmdExport);
    EXPECT_EQ(ReadFile(root + "/records.xml"), before);
}

TEST_F(BibliographyTest, ExportOfTheHighlightedRowsTakesOnlyThem) {
    CRefListGridView *v = OpenView();
    ASSERT_NE(v, nullptr);
    v->UserClick(2, 2);
    const std::string chosen = v->GetValueRowCol(2, 4);
    prompts->ExpectDialog(exportdlg::kTemplateId, [&](CDialog &d) {
        // No reference is marked: the marked choice is disabled.
        EXPECT_FALSE(d.GetDlgItem(exportdlg::kChoices[1])->IsWindowEnabled());
        d.SetDlgItemText(exportdlg::kFileName, root + "/one");
        d.CheckRadioButton(exportdlg::kFormats[0], exportdlg::kFormats[4], exportdlg::kFormats[3]);
        // The first choice stands for the highlighted rows, here row 2 alone, while the other two
        // references stay in the database and must not reach the file.
        d.CheckRadioButton(exportdlg::kChoices[0], exportdlg::kChoices[3], exportdlg::kChoices[0]);
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("Export completed.", IDOK);
    v->ExecuteCommand(kCmdExport);
    const std::string written = ReadFile(root + "/one.txt");
    EXPECT_NE(written.find(chosen), std::string::npos) << written;
    int titles = 0;
    for (const char *t : {"Quiet rivers", "Salt marsh", "Glaciers"})
        titles += written.find(t) != std::string::npos;
    EXPECT_EQ(titles, 1) << written;
}

} // namespace
