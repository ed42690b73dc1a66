// Screenshots under a real X server: the test starts Xvfb on a free display, shows a
// main window with menus, tool bar, status bar and a child frame holding a grid, and
// a dialog drawn from its template, grabs both, checks that they are not blank and
// writes them as PNG files into the build folder. Skipped where Xvfb is missing.
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

#include "ui_controls.h"
#include "ui_ctrlbars.h"
#include "ui_dialog.h"
#include "ui_frame.h"
#include "ui_gridwnd.h"
#include "ui_listctrls.h"
#include "ui_menu.h"
#include "ui_strings.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Builds its whole surroundings inside one test, and the order matters: the X server runs first,
// the environment then points Qt at it, UiInstallScreenBackend starts Qt, and the resources are
// registered before the windows that load them by id. Each picture is grabbed from the Qt widget
// behind a window and judged by its number of distinct colours. Taking down goes the other way,
// windows, context, application and last the server, because each of these depends on the next.
// `environ` is handed to the spawned server as its environment.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Gives the first path that this user may execute, or an empty string, on which the test skips
// itself.
std::string FindXvfb() {
    for (const char *dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        fs::path p = fs::path(dir) / "Xvfb";
        if (access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return {};
}

// An X server of our own on the first display number nobody uses, stopped on exit.
class XvfbServer {
public:
    // Returns true only once the server's socket exists, so a client can connect straight away. On
    // a timeout the process is left running, and the destructor stops it.
    bool Start(const std::string &exe) {
        for (int n = 91; n < 200; ++n) {
            // Either a lock file or a socket marks a number as taken, so both must be absent.
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            m_display = n;
            break;
        }
        if (!m_display)
            return false;
        std::string disp = ":" + std::to_string(m_display);
        const char *argv[] = {exe.c_str(),   disp.c_str(), "-screen", "0",
                              "1280x800x24", "-nolisten",  "tcp",     nullptr};
        // posix_spawn returns an error number instead of -1, so anything but zero is a failure.
        // The cast only satisfies its signature; the strings belong to `exe` and `disp`, which
        // outlive the call.
        if (posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
            return false;
        fs::path socket = "/tmp/.X11-unix/X" + std::to_string(m_display);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) { // up to 10 s
            // With WNOHANG this returns the pid only if the server has already exited, which ends
            // the wait early. The pid has then been collected, so it is cleared to keep the
            // destructor from signalling it.
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return fs::exists(socket);
    }
    ~XvfbServer() {
        if (m_pid > 0) {
            // SIGTERM asks the server to shut down in an orderly way; the loop after it gives it
            // up to 50 x 100 ms = 5 s.
            kill(m_pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(m_pid, nullptr, WNOHANG) != m_pid; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, WNOHANG);
        }
    }
    std::string Display() const { return ":" + std::to_string(m_display); }

private:
    pid_t m_pid = 0;
    // Zero means that no free number was found, which works because the search starts at 91.
    int m_display = 0;
};

constexpr UINT IDR_MAIN = 7300, IDR_LIBRARY = 7301, IDD_FIND = 7310;
constexpr UINT ID_REF_NEW = 32900, ID_REF_EDIT = 32901, ID_REF_DELETE = 32902, ID_REF_FIND = 32903,
               ID_TOOLS_FORMAT = 32904, ID_TOOLS_SPELL = 32905;

void RegisterResources() {
    // The menu bar: each popup and its items, a separator where an item has no id.
    struct Item {
        UINT id;
        const char *text;
    };
    struct Popup {
        const char *text;
        std::vector<Item> items;
    };
    const Popup popups[] = {
        {"&File",
         {{ID_FILE_NEW, "&New Library...\tCtrl+N"},
          {ID_FILE_OPEN, "&Open Library...\tCtrl+O"},
          {ID_FILE_CLOSE, "&Close"},
          {0, ""},
          {ID_FILE_PRINT, "&Print...\tCtrl+P"},
          {0, ""},
          {ID_APP_EXIT, "E&xit"}}},
        {"&Edit",
         {{ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
          {0, ""},
          {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
          {ID_EDIT_COPY, "&Copy\tCtrl+C"},
          {ID_EDIT_PASTE, "&Paste\tCtrl+V"}}},
        {"&References",
         {{ID_REF_NEW, "&New Reference\tIns"},
          {ID_REF_EDIT, "&Edit Reference\tEnter"},
          {ID_REF_DELETE, "&Delete Reference\tDel"},
          {0, ""},
          {ID_REF_FIND, "&Find...\tCtrl+F"}}},
        {"&Tools", {{ID_TOOLS_FORMAT, "&Format Bibliography..."}, {ID_TOOLS_SPELL, "&Spell Check"}}},
        {"&Window", {{0xE130, "&Cascade"}}},
        {"&Help", {{ID_APP_ABOUT, "&About Vellicor..."}}},
    };
    CMenu bar;
    for (const Popup &popup : popups) {
        CMenu menu;
        for (const Item &item : popup.items)
            item.id ? menu.AppendMenu(MF_STRING, item.id, item.text) : menu.AppendMenu(MF_SEPARATOR);
        bar.AppendPopup(popup.text, std::move(menu));
    }
    // LoadFrame is later given this same id, which ties together the frame's menu and its title
    // string.
    UiMenuTemplates::Instance().Register(IDR_MAIN, bar);
    CStringTable &s = CStringTable::Instance();
    s.Add(IDR_MAIN, "Vellicor");
    s.Add(IDR_LIBRARY, "Library\nLibrary");
    // By MFC's convention the part before the line break is the status bar's prompt and the part
    // after it the tool tip.
    s.Add(ID_FILE_NEW, "Creates a library\nNew");
    s.Add(ID_FILE_OPEN, "Opens a library\nOpen");
    s.Add(ID_REF_NEW, "Adds a reference\nAdd");
    s.Add(ID_REF_FIND, "Finds references\nFind");
    s.Add(ID_TOOLS_FORMAT, "Formats a bibliography\nFormat");

    UiDlgTemplate t;
    t.id = IDD_FIND;
    t.caption = "Find References";
    t.cx = 220, t.cy = 110;
    // Labels and the group box share the id 0xFFFF because no code looks them up; FindDialog
    // reaches 1002 and 1004 by number, so those must match.
    t.Add(UiControlKind::Static, 0xFFFF, "Find &what:", 7, 9, 50, 8)
        .Add(UiControlKind::Edit, 1001, "marsh", 60, 7, 150, 12)
        .Add(UiControlKind::Static, 0xFFFF, "&In field:", 7, 27, 50, 8)
        .Add(UiControlKind::ComboBox, 1002, "", 60, 25, 150, 60, 0x0003)
        .Add(UiControlKind::GroupBox, 0xFFFF, "Options", 7, 45, 203, 36)
        .Add(UiControlKind::CheckBox, 1003, "&Match case", 14, 57, 80, 10)
        .Add(UiControlKind::CheckBox, 1004, "Whole &words", 110, 57, 80, 10)
        .Add(UiControlKind::DefPushButton, IDOK, "Find", 106, 89, 50, 14)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 160, 89, 50, 14);
    UiDialogTemplates::Instance().Register(t);
}

class MainFrame : public CMDIFrameWnd {
public:
    CToolBar toolbar;
    CStatusBar status;
    MainFrame() {
        // The handlers do nothing. They give the tool bar's commands a target, since by MFC's rule
        // the command update greys out a button that nobody handles.
        for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_REF_NEW, ID_REF_FIND, ID_TOOLS_FORMAT})
            MapCommand(id, [] {});
    }

protected:
    int OnCreate() override {
        toolbar.Create(this);
        toolbar.SetButtons({ID_FILE_NEW, ID_FILE_OPEN, ID_SEPARATOR, ID_REF_NEW, ID_REF_FIND, ID_SEPARATOR,
                            ID_TOOLS_FORMAT});
        status.Create(this);
        // The panes must exist before their texts are set by index, 0 and 1, below.
        status.SetIndicators({ID_SEPARATOR, ID_SEPARATOR});
        status.SetPaneText(0, "Ready");
        status.SetPaneText(1, "4 references");
        // By MFC's convention zero lets the creation go on, while -1 would abandon the window.
        return 0;
    }
};

class FindDialog : public CDialog {
public:
    FindDialog() : CDialog(IDD_FIND) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (auto *c = DynamicDowncast<CComboBox>(GetDlgItem(1002))) {
            for (const char *f : {"Any field", "Author", "Title", "Year", "Keywords"})
                c->AddString(f);
            // Adding strings selects none of them; without this the closed combo box would show no
            // text in the picture.
            c->SetCurSel(0);
        }
        CheckDlgButton(1004, BST_CHECKED);
        return TRUE;
    }
};

// The number of distinct colours in an image, sampled on a grid.
size_t Colours(const QImage &img) {
    std::set<QRgb> seen;
    // Every third pixel each way is about one in nine. A blank image yields 1 and a null one 0, so
    // the tests ask for more than 1.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            seen.insert(img.pixel(x, y));
    return seen.size();
}

void Pump(int ms) {
    UiQtBackend::ProcessFor(ms);
}

TEST(ScreenshotTest, MainWindowAndDialogUnderXvfbAreNotBlank) {
    std::string xvfb = FindXvfb();
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    // Qt reads both variables when the application object is made, so they must be set before
    // UiInstallScreenBackend.
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char prog[] = "vellicor";
    char *argv[] = {prog, nullptr};
    int argc = 1;
    ASSERT_TRUE(UiInstallScreenBackend(argc, argv));
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RegisterResources();

    auto *frame = new MainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAIN));
    frame->MoveWindow(CRect{0, 0, 1000, 640});
    frame->ShowWindow(SW_SHOW);
    auto *child = new CMDIChildWnd;
    ASSERT_TRUE(child->LoadFrame(IDR_LIBRARY, WS_CHILD | WS_OVERLAPPEDWINDOW, frame));
    child->MoveWindow(CRect{10, 10, 760, 330});
    child->SetWindowText("Library.vdb");
    auto *grid = new CGXGridWnd;
    // AFX_IDW_PANE_FIRST is the id by which an MFC frame knows the window that fills its client
    // area.
    ASSERT_TRUE(grid->CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 740, 300}, child,
                               AFX_IDW_PANE_FIRST));
    grid->SetRowCount(4);
    grid->SetColCount(3);
    const char *cells[5][3] = {{"Author", "Year", "Title"},
                               {"Alder, M.", "1987", "Tidal Marshes of the Northern Coast"},
                               {"Brennan, K. & Osei, T.", "2003", "Soil Carbon under Grazing"},
                               {"Castellan, R.", "2011", "A History of the Lending Library"},
                               {"Dunmore, P.", "2019", "Notes on Field Sampling"}};
    // Row 0 is the heading row, which SetRowCount(4) does not count, hence five rows of text.
    // Column 0 holds the row headings, so the texts move one to the right: cells[1][0] goes to row
    // 1, column 1.
    for (ROWCOL r = 0; r < 5; ++r)
        for (ROWCOL c = 0; c < 3; ++c)
            grid->SetValueRange(CGXRange::Cell(r, c + 1), cells[r][c]);
    grid->SetColWidth(1, 1, 170);
    grid->SetColWidth(3, 3, 340);
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
    // The command update normally runs when the loop is idle. No Run is active here, so it is
    // called by hand before the picture is taken.
    frame->OnIdleUpdateCmdUI();
    // Showing a window under X takes several exchanges with the server, so events are processed
    // for a while before the grab.
    Pump(600);

    QWidget *win = UiQtPeer::Of(frame)->Widget();
    QImage mainShot = win->grab().toImage();
    EXPECT_GT(Colours(mainShot), 1u);
    EXPECT_GT(mainShot.width(), 500);
    EXPECT_TRUE(mainShot.save(QStringLiteral(VL_BINARY_DIR "/ui_qt_main_window.png")));

    FindDialog dlg;
    QImage dialogShot;
    // The timer fires inside DoModal, after half a second for the dialog to be drawn. The dialog
    // is ended even if it has no peer; the image then stays null and the check after DoModal
    // reports it.
    QTimer::singleShot(500, [&] {
        if (UiQtPeer *p = UiQtPeer::Of(&dlg))
            dialogShot = p->Widget()->grab().toImage();
        dlg.EndDialog(IDCANCEL);
    });
    QTimer guard; // never hang: the dialog ends after 10 s whatever happens
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        // The code -2 differs from IDCANCEL, so a dialog ended by the guard fails the check on
        // DoModal's result.
        if (dlg.IsModalLoopRunning())
            dlg.EndDialog(-2);
    });
    guard.start(10000);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(dialogShot.isNull());
    EXPECT_GT(Colours(dialogShot), 1u);
    EXPECT_TRUE(dialogShot.save(QStringLiteral(VL_BINARY_DIR "/ui_qt_dialog.png")));

    frame->DestroyWindow();
    UiContext::Reset(); // back to the headless backend before Qt goes
    delete qApp;        // before the X server stops
}

} // namespace
