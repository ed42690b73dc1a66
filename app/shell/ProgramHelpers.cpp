// Program-wide window and text helpers.
#include "ProgramHelpers.h"

#include <spawn.h>

#include <cctype>
#include <cstdio>
#include <ctime>

#include "CMainFrame.h"
#include "ShellDocuments.h"
#include "ShellServices.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_listctrls.h"

namespace {

// Finds windows and documents, sends messages down the window tree, and converts texts, paths,
// times and font sizes. The broadcasts and GetActiveMDIDocument start from MainWindow(), so
// without an application object or a main window they do nothing or answer null; the other finders
// start from a template, a document or the shell services. Both broadcasts share the recursive
// SendToTree, which waits for each handler before going on. The two path helpers are a pair and
// need the same program folder, ending with "/".
CWnd *MainWindow() {
    CWinApp *app = CWinApp::GetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// Sends to the parent before its children, depth first. The window `skip` is left out together
// with everything below it; a null `skip` leaves nothing out.
void SendToTree(CWnd *w, UINT message, WPARAM wParam, LPARAM lParam, const CWnd *skip) {
    if (w == skip)
        return;
    w->SendMessage(message, wParam, lParam);
    // A handler may close windows: walk a copy of the children.
    const std::vector<CWnd *> children = w->GetChildren();
    for (CWnd *c : children)
        SendToTree(c, message, wParam, lParam, skip);
}

bool SameChar(char a, char b) {
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // casts. Characters are compared byte by byte.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace

CDocument *GetFirstDocument(CDocTemplate *tpl) {
    return tpl && !tpl->GetDocuments().empty() ? tpl->GetDocuments().front() : nullptr;
}

CView *GetDocFirstView(CDocument *doc) {
    return doc && !doc->GetViews().empty() ? doc->GetViews().front() : nullptr;
}

CDocument *GetFirstOf(const IShellServices &app, ShellWindow kind) {
    const std::vector<CDocument *> docs = app.GetDocuments(kind);
    return docs.empty() ? nullptr : docs.front();
}

CDocument *GetRefListDoc(const IShellServices &app) {
    return GetFirstOf(app, ShellWindow::RefList);
}

IRefListFrame *GetRefListFrame(const IShellServices &app) {
    auto *doc = DynamicDowncast<CZorlDoc>(GetRefListDoc(app));
    return doc ? doc->GetListFrame() : nullptr;
}

CDocument *GetActiveMDIDocument() {
    // Any link of the chain may be missing: a main window that is not an MDI frame, no active
    // child, or a child without a document. Each gives null.
    auto *main = DynamicDowncast<CMDIFrameWnd>(MainWindow());
    CMDIChildWnd *child = main ? main->MDIGetActive() : nullptr;
    return child ? child->GetActiveDocument() : nullptr;
}

void BroadcastToAllWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd *main = MainWindow())
        SendToTree(main, message, wParam, lParam, nullptr);
}

void BroadcastReferenceChanged(WPARAM wParam, LPARAM lParam) {
    CWnd *main = MainWindow();
    if (!main)
        return;
    auto *mdi = DynamicDowncast<CMDIFrameWnd>(main);
    CMDIChildWnd *active = mdi ? mdi->MDIGetActive() : nullptr;
    const std::vector<CWnd *> children = main->GetChildren();
    // The active child usually sits deeper than these children, so it is passed down as `skip` for
    // the recursion to leave out at whatever level it is found.
    for (CWnd *c : children)
        SendToTree(c, WM_VL_REFRESH, wParam, lParam, active);
    // The handlers that ran above may have closed the active child, so its window is tested again
    // before its own turn.
    if (active && active->IsWindow())
        SendToTree(active, WM_VL_REFRESH, wParam, lParam, nullptr);
}

void ActivateChildForCommand(CMDIChildWnd *child) {
    if (!child || !child->IsWindow())
        return;
    if (child->IsIconic())
        child->ShowWindow(SW_RESTORE);
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
    // Activation may already have put the focus on a view inside the child. It is moved only when
    // it lies outside, so that an inner control keeps it.
    CWnd *focus = CWnd::GetFocus();
    if (!focus || (focus != child && !child->IsChild(focus)))
        child->SetFocus();
}

std::string DwordToHex8(uint32_t value) {
    // Eight digits and the terminating zero: 0x1A2B gives "00001A2B".
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", unsigned(value));
    return buffer;
}

CRect RectSubtract(const CRect &a, const CRect &b) {
    // This works on coordinates, not areas: (10, 10, 50, 40) minus (1, 2, 3, 4) is (9, 8, 47, 36).
    return CRect{a.left - b.left, a.top - b.top, a.right - b.right, a.bottom - b.bottom};
}

int FindStringNoCase(const std::string &text, size_t length, const std::vector<std::string> &array) {
    // substr stops at the end of the text, so a larger `length` takes all of it. "Author: Smith"
    // with length 6 looks for "Author" and finds an element "AUTHOR".
    const std::string wanted = text.substr(0, length);
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string &s = array[i];
        // The size test comes first: it rules out mere prefixes and keeps std::equal from reading
        // past `wanted`.
        if (s.size() == wanted.size() && std::equal(s.begin(), s.end(), wanted.begin(), SameChar))
            return int(i);
    }
    return -1;
}

std::string MakeProgramRelativePath(const std::string &path, const std::string &programFolder) {
    if (programFolder.empty() || programFolder.back() != '/')
        return path;
    // The path must be longer than the folder, so the folder itself is returned whole and not as
    // an empty text.
    if (path.size() > programFolder.size() && path.compare(0, programFolder.size(), programFolder) == 0)
        return path.substr(programFolder.size());
    return path;
}

std::string ResolveProgramRelativePath(const std::string &stored, const std::string &programFolder) {
    if (stored.empty() || stored.front() == '/')
        return stored;
    return programFolder + stored;
}

CSplitPath::CSplitPath(const std::string &path) {
    // "/a/b.c/file.tar.gz" gives the folder "/a/b.c/", the name "file.tar" and the extension
    // ".gz". The dot is looked for after the last slash, so dots in folder names do not count.
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // A leading dot belongs to the name: ".profile" has no extension.
    if (dot == std::string::npos || dot == 0) {
        name = file;
    } else {
        name = file.substr(0, dot);
        extension = file.substr(dot);
    }
}

const std::vector<int> &FontSizes() {
    static const std::vector<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

void FillFontSizeCombo(CComboBox &combo) {
    // Emptied first, so filling the same combo again does not double the sizes.
    combo.ResetContent();
    for (int size : FontSizes())
        combo.AddString(std::to_string(size));
}

bool StartProgramBeside(const std::string &name, const std::vector<std::string> &args) {
    std::string path = vl::os::ExecutableFolder();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    // Tested beforehand because posix_spawn may report success and let a missing program fail
    // later in the new process.
    if (!vl::os::IsRegularFile(path))
        return false;
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of `words`, so it is built only after that vector has its final
    // size; growing it later could move the strings.
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    extern char **environ;
    pid_t pid = 0;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

namespace {

// The local calendar time of a time; false when it cannot be converted.
bool LocalTimeOf(int64_t time, struct tm &local) {
    const time_t t = static_cast<time_t>(time);
    // Times before 1970 are refused here, so the year and month helpers answer 0 for them.
    return time >= 0 && localtime_r(&t, &local) != nullptr;
}

} // namespace

int GetYearOfTime(int64_t time) {
    struct tm local {};
    // tm_year counts from 1900, so 125 is the year 2025.
    return LocalTimeOf(time, local) ? local.tm_year + 1900 : 0;
}

int GetMonthOfTime(int64_t time) {
    struct tm local {};
    // tm_mon runs from 0 to 11; adding 1 leaves 0 free to mean "not converted".
    return LocalTimeOf(time, local) ? local.tm_mon + 1 : 0;
}
