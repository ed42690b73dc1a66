// The message loop on Qt's event dispatcher: layer timers on the real clock, posts
// from a worker thread waking the loop, idle processing, printing to PDF, the Qt
// prompts and the start-up choice of backend.
#include "qt_fixture.h"
#include "ui_qt_print.h"
#include "ui_qt_prompts.h"
#include "ui_qt_text.h"

#include "ui_app.h"
#include "ui_docview.h"
#include "ui_print.h"
#include "ui_system.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the real loop and real Qt dialogs, with whatever will end them arranged beforehand: a
// worker thread or window timer posts the quit for CWinApp::Run, and a zero-delay timer plays the
// person for a modal box. The blocking call comes after that set-up, and the checks on the outcome
// follow once it returns. Fallback timers turn a hang into a failed check. The tests touch
// process-wide state (the context, the printer's output, the text measure, system colours and
// metrics), which later tests also see, so what a test replaces has to be put back.
constexpr UINT WM_WORKER_DONE = WM_APP + 7;

// Nothing may keep the loop waiting for ever: after 5 s it is told to stop, and
// `timedOut` says so.
struct LoopGuard {
    // The timeout is delivered by the very loop being watched, so the guard works only while that
    // loop dispatches Qt events. Create it just before Run, because the five seconds start here.
    LoopGuard() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            timedOut = true;
            // Neither test expects exit code 1 (they want 0 and 3), so a timeout shows in the code
            // as well as in the flag.
            UiContext::Get().PostQuit(1);
        });
        timer.start(5000);
    }
    QTimer timer;
    bool timedOut = false;
};

class LoopApp : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        ++idle;
        // The base class's answer is passed on unchanged, so counting does not alter how long idle
        // processing goes on.
        return CWinApp::OnIdle(count);
    }
    int idle = 0;
};

// Ends the loop only when both sources have delivered: the worker's message and at least three
// timer ticks. Either may come last, so both handlers finish in MaybeQuit. `result` doubles as the
// "message arrived" flag, so the posted value must not be zero.
class Receiver : public CWnd {
public:
    Receiver() {
        MapMessage(WM_WORKER_DONE, [this](WPARAM w, LPARAM) -> LRESULT {
            result = static_cast<int>(w);
            MaybeQuit();
            return 0;
        });
    }
    void OnTimer(UINT) override {
        ++ticks;
        MaybeQuit();
    }
    void MaybeQuit() {
        if (result && ticks >= 3)
            UiContext::Get().PostQuit(0);
    }
    int result = 0, ticks = 0;
};

using LoopTest = QtUiTest;

TEST_F(LoopTest, TimersAndWorkerPostsRunOnQtsEventLoop) {
    LoopApp app;
    Receiver rx;
    ASSERT_TRUE(rx.CreateEx(0, "Receiver", {}, WS_OVERLAPPED, CRect{}, nullptr, 0));
    rx.SetTimer(1, 10);
    // The handle is read on the main thread and copied into the worker, which therefore never
    // touches `rx` itself.
    HWND target = rx.GetSafeHwnd();
    std::thread worker([target] {
        // The delay gives Run time to go idle and wait, so that the post has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        UiContext::Get().Post(target, WM_WORKER_DONE, 42, 0);
    });
    LoopGuard guard;
    auto start = std::chrono::steady_clock::now();
    int code = app.Run();
    // A std::thread that is destroyed while still joinable ends the program, so the join comes
    // before anything that could leave the test.
    worker.join();
    EXPECT_FALSE(guard.timedOut);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rx.result, 42);
    EXPECT_GE(rx.ticks, 3);
    EXPECT_GE(app.idle, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    rx.DestroyWindow();
}

// This test makes no window and no timer but the guard's, so the worker's quit has to wake the
// loop by itself. Its code, 3, must come back from Run.
TEST_F(LoopTest, QuitFromAWorkerWakesTheWaitingLoop) {
    LoopApp app;
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        UiContext::Get().PostQuit(3);
    });
    LoopGuard guard;
    int code = app.Run();
    worker.join();
    EXPECT_FALSE(guard.timedOut);
    EXPECT_EQ(code, 3);
}

TEST_F(LoopTest, PrintJobsBecomePdfPages) {
    CDC dc(CDC::Printer);
    ASSERT_GT(dc.StartDoc("Report"), 0);
    dc.StartPage();
    // Byte 0x80 is the euro sign in Windows-1252, so the text has to be converted and not just
    // copied as Latin-1.
    dc.TextOut(100, 100, "First page \x80");
    dc.FillSolidRect(CRect{100, 300, 1000, 400}, MakeRgb(200, 0, 0));
    dc.MoveTo(100, 500);
    dc.LineTo(2000, 500);
    dc.EndPage();
    dc.StartPage();
    dc.TextOut(100, 100, "Second page");
    dc.EndPage();
    dc.EndDoc();
    QString path = QStringLiteral(VL_BINARY_DIR "/ui_qt_print_test.pdf");
    // A PDF left by an earlier run could satisfy the checks below without anything having been
    // written.
    QFile::remove(path);
    ASSERT_TRUE(UiQtPrintJobToPdf(dc, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // /Count is the number of pages in a PDF page tree. The search goes over the raw bytes, so it
    // relies on that object being written uncompressed.
    EXPECT_TRUE(pdf.contains("/Count 2")) << "two pages";
    // A file that cannot be written is a failure, not a success.
    EXPECT_FALSE(UiQtPrintJobToPdf(dc, QStringLiteral("/nonexistent-folder/x.pdf")));
}

// Lines are laid out with the widths the replay draws: narrow letters take less room
// than wide ones, so a run that follows another starts where the first one ends.
TEST_F(LoopTest, PrintedTextIsMeasuredAsItIsDrawn) {
    UiQtInstallPrintOutput();
    CDC dc(CDC::Printer);
    UiFont font;
    font.face = "Times New Roman";
    // The negative height corresponds to the pixel size of 100 given to the QFont below; the two
    // must change together.
    font.height = -100;
    dc.SelectFont(font);
    const int narrow = dc.GetTextExtent("iiiiiiiiii").cx;
    const int wide = dc.GetTextExtent("MMMMMMMMMM").cx;
    // A width worked out from the number of characters alone would make both strings equal and
    // fail here.
    EXPECT_LT(narrow * 2, wide);
    QFont drawn(QStringLiteral("Times New Roman"));
    drawn.setPixelSize(100);
    const double expected =
        QFontMetricsF(drawn).horizontalAdvance(QStringLiteral("Keeping a reference library"));
    // The extent is a whole number and Qt's advance a fraction, so a difference of one unit is
    // allowed for rounding.
    EXPECT_NEAR(dc.GetTextExtent("Keeping a reference library").cx, expected, 1.0);
    // The measure is shared by the whole process. Without it the layer falls back to its estimate,
    // which gives two strings of ten letters the same width.
    UiSetTextMeasure(nullptr);
    EXPECT_EQ(dc.GetTextExtent("iiiiiiiiii").cx, dc.GetTextExtent("MMMMMMMMMM").cx); // the layer's estimate
}

TEST_F(LoopTest, QtMessageBoxesReturnThePersonsButton) {
    UiQtPrompts qt;
    struct Case {
        UINT type;
        QMessageBox::StandardButton press;
        int answer;
        QMessageBox::Icon icon;
    };
    // Each case lists the type bits, the button to press, the expected answer and the expected
    // icon. The last one has no icon bits and so expects NoIcon.
    for (Case c :
         {Case{MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
          Case{MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
          Case{MB_RETRYCANCEL | MB_ICONERROR, QMessageBox::Retry, IDRETRY, QMessageBox::Critical},
          Case{MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, IDOK, QMessageBox::Information},
          Case{MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon}}) {
        // `shown` starts as NoIcon, which is also what the last case expects, so `pressed` is
        // needed to prove that a box was really found.
        bool pressed = false;
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        // Queued before the blocking call, this fires inside the box's own event loop, when the
        // box is the active modal widget. Capturing by reference works because that loop runs
        // within this iteration.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                if (QAbstractButton *b = box->button(c.press)) {
                    pressed = true;
                    // The icon is read before the click, since the click ends the box.
                    shown = box->icon();
                    b->click();
                }
        });
        // Nothing is captured here, because this timer may fire long after the iteration's locals
        // are gone.
        QTimer::singleShot(3000, [] { // never hang: close any box left open
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        UiMessageBoxRequest req;
        req.text = "Save changes to \"Notes\"?";
        req.type = c.type;
        EXPECT_EQ(qt.MessageBox(req), c.answer);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(shown, c.icon) << c.type;
    }
}

TEST(UiQtTextTest, FiltersAndTextConvertAtTheEdge) {
    struct FilterCase {
        const char *layer, *qt;
    };
    // The layer writes name|pattern pairs closed by "||"; Qt wants entries joined by ";;" with the
    // patterns in brackets, separated by spaces. So "Databases|*.vdb;*.vdx||" becomes "Databases
    // (*.vdb *.vdx)". A name that already shows its pattern does not get it twice, and "*.*"
    // becomes "*", which also matches names without a dot.
    for (FilterCase c :
         {FilterCase{"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "Text Files (*.txt);;All Files (*)"},
          FilterCase{"Databases|*.vdb;*.vdx||", "Databases (*.vdb *.vdx)"}, FilterCase{"", ""}})
        EXPECT_EQ(UiQtFileFilter(c.layer), c.qt) << c.layer;
    EXPECT_EQ(UiQtFromCp1252("\x80 caf\xe9 \x93q\x94"), QString::fromUtf8("\u20ac caf\u00e9 \u201cq\u201d"));
    // The last character has no place in Windows-1252 and comes out as "?", so this direction can
    // lose text.
    EXPECT_EQ(UiQtToCp1252(QString::fromUtf8("\u20ac caf\u00e9 \u4e2d")), "\x80 caf\xe9 ?");
    // Every byte survives the way to the screen and back.
    std::string all;
    // Zero is left out. The range does include bytes to which Windows-1252 assigns no character,
    // such as 0x81, and these must come back unchanged too.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(UiQtToCp1252(UiQtFromCp1252(all)), all);
    EXPECT_EQ(UiQtToCp1252Lines(UiQtFromCp1252Lines("a\r\nb")), "a\r\nb");
}

TEST(UiQtStartTest, ScreenBackendIsChosenUnlessHeadlessIsAsked) {
    // Start-up replaces the process's system values; the layer's own tests expect the
    // fixed ones, so they are put back afterwards.
    const std::vector<int> colours = {COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                                      COLOR_BTNFACE, COLOR_BTNTEXT,    COLOR_GRAYTEXT};
    const std::vector<int> metrics = {SM_CXSCREEN, SM_CYSCREEN, SM_CXVSCROLL, SM_CYHSCROLL, SM_CYCAPTION};
    std::vector<COLORREF> savedColours;
    std::vector<int> savedMetrics;
    for (int c : colours)
        savedColours.push_back(UiGetSysColor(c));
    for (int m : metrics)
        savedMetrics.push_back(UiGetSystemMetrics(m));
    std::vector<UiFontInfo> savedFonts = UiInstalledFonts();

    // The test program makes Qt the default backend. Taking that factory away and resetting lets
    // the choice start without it.
    UiContext::SetDefaultBackendFactory({});
    UiContext::Reset();
    char prog[] = "vellicor", headless[] = "--headless";
    char *withFlag[] = {prog, headless, nullptr};
    int argc = 2;
    EXPECT_FALSE(UiInstallScreenBackend(argc, withFlag));
    EXPECT_NE(UiContext::Get().Headless(), nullptr);

    // The array ends in a null pointer that argc does not count, as in main: 2 with the flag, 1
    // without.
    char *plain[] = {prog, nullptr};
    argc = 1;
    EXPECT_TRUE(UiInstallScreenBackend(argc, plain)); // the tests run with QT_QPA_PLATFORM set
    EXPECT_STREQ(UiContext::Get().Backend().Name(), "qt");
    EXPECT_TRUE(UiContext::Get().Backend().HasScreen());
    // Start-up installs the Qt prompts along with the backend, not just the drawing side.
    EXPECT_NE(dynamic_cast<UiQtPrompts *>(&UiContext::Get().Prompts()), nullptr);
    UiPrinter::Instance().SetOutput({});
    EXPECT_FALSE(UiInstalledFonts().empty());
    for (size_t i = 0; i < colours.size(); ++i)
        UiSetSysColor(colours[i], savedColours[i]);
    for (size_t i = 0; i < metrics.size(); ++i)
        UiSetSystemMetrics(metrics[i], savedMetrics[i]);
    UiSetInstalledFonts(savedFonts);
    // The factory is set before the reset, so the context that follows is made with the Qt backend
    // again for the remaining tests.
    UiContext::SetDefaultBackendFactory([] { return std::make_unique<UiQtBackend>(); });
    UiContext::Reset();
}

} // namespace

namespace {

TEST_F(LoopTest, QtFileChooserAnswersWithThePersonsFile) {
    UiQtPrompts qt;
    QString dir = QStringLiteral(VL_BINARY_DIR);
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dlg->nameFilters().value(0), "Libraries (*.vdb)");
            // The name is given without an extension, so the ".vdb" in the final check can only
            // come from `defaultExt`.
            dlg->selectFile(dir + "/ui_qt_chosen");
            accepted = true;
            // accept is a protected slot of QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dlg, "accept"); // as the Save button does
        }
    });
    QTimer::singleShot(3000, [] { // never hang
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = "Save Library As";
    req.filter = "Libraries (*.vdb)|*.vdb||";
    req.defaultExt = "vdb";
    req.initialDir = VL_BINARY_DIR;
    UiFileAnswer answer = qt.ChooseFile(req);
    EXPECT_TRUE(accepted);
    ASSERT_TRUE(answer.ok);
    // This has to stop the test on failure, because the next check reads the first path.
    ASSERT_EQ(answer.paths.size(), 1u);
    EXPECT_EQ(answer.paths[0],
              std::string(VL_BINARY_DIR) + "/ui_qt_chosen.vdb"); // the default extension added
}

} // namespace

namespace {

class LetterView : public CView {
public:
    void OnDraw(CDC *dc) override { dc->TextOut(200, 200, "Dear reader"); }
};

TEST_F(LoopTest, PrintCommandGoesThroughThePrintDialogToThePrinter) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "TestParent", "Letters", WS_OVERLAPPED | WS_VISIBLE, CRect{0, 0, 300, 200},
                                nullptr, 0));
    auto *view = new LetterView; // deletes itself with its window
    ASSERT_TRUE(view->CreateEx(0, "View", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 200}, &parent, 1));
    // This replaces the fixture's scripted prompts, so that the print command opens a real dialog.
    UiContext::Get().SetPrompts(std::make_unique<UiQtPrompts>());
    UiQtInstallPrintOutput();
    QString path = QStringLiteral(VL_BINARY_DIR "/ui_qt_print_command.pdf");
    QFile::remove(path);
    // The reference is to the printer the job will use, so the PDF format and file name set here
    // decide where the pages go, and no real printer is needed.
    QPrinter &printer = UiQtCurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->accept(); // the person presses Print
        }
    });
    QTimer::singleShot(3000, [] { // never hang
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    // The job list belongs to the whole process and may already hold other tests' jobs, so only
    // the growth by one is checked.
    size_t jobs = UiPrinter::Instance().Jobs().size();
    // The call returns only after the dialog has closed and the job has been printed, which is why
    // both timers are queued before it.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    UiPrinter::Instance().SetOutput({});
    // The fixture's TearDown calls VerifyDone through `prompts`, so the pointer must refer to the
    // prompts now in use.
    prompts = &UiContext::Get().UseScriptedPrompts(); // the fixture's script again, for its checks
    EXPECT_TRUE(asked);
    EXPECT_EQ(UiPrinter::Instance().Jobs().size(), jobs + 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the job reached the printer's PDF file";
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    parent.DestroyWindow();
}

} // namespace
