/*
 * Supplies the add-in's application object, with its message boxes and help, and opens links
 * through the desktop. The constructor registers the object in a process-wide pointer that
 * PenroostApp returns. GetMainWnd picks the window that owns message boxes and receives the
 * message posted before help. Link opening needs no application object: OpenLink checks the
 * address, then hands it to a replaceable opener or starts the program.
 */
#include "PenroostApp.h"

#include "AddinPrefs.h"
#include "AddinUtility.h"
#include "LinkText.h"
#include "ServerInterfaces.h"
#include "VlSpawn.h"
#include "ui_window.h"

#include <algorithm>
#include <cctype>

namespace penroost {

namespace {

CPenroostApp *g_app = nullptr;

LinkOpener &Opener() {
    static LinkOpener opener;
    return opener;
}

} // namespace

CPenroostApp::CPenroostApp() : CWinApp(link::ToAnsi(LoadResourceString(kIdsAppTitle))) {
    g_app = this;
}

CPenroostApp::~CPenroostApp() {
    // An object that is no longer the registered one must not clear the pointer to its successor.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CPenroostApp::InitInstance() {
    m_registryKey = kAddinRegistryKey;
    m_profileName = kAddinProfileName;
    m_pszHelpFilePath = "Quiverly.chm";
    return CWinApp::InitInstance();
}

int CPenroostApp::ExitInstance() {
    return CWinApp::ExitInstance();
}

CWnd *CPenroostApp::GetMainWnd() {
    if (m_pMainWnd)
        return m_pMainWnd;
    // The handle is tested at each call because the word processor can close its window at any
    // time. The CWnd object itself must stay alive while it is set here.
    if (m_wordWindow && UiContext::Get().IsWindow(m_wordWindow->GetSafeHwnd()))
        return m_wordWindow;
    return nullptr;
}

int CPenroostApp::DoMessageBox(const std::string &text, UINT type, UINT) {
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = m_pszAppName;
    req.type = type;
    // The owner decides where the box comes up: over the add-in's or the word processor's window.
    if (CWnd *owner = GetMainWnd())
        req.owner = owner->GetSafeHwnd();
    return UiContext::Get().Prompts().MessageBox(req);
}

void CPenroostApp::WinHelpInternal(unsigned topic) {
    if (CWnd *main = GetMainWnd())
        UiContext::Get().Post(main->GetSafeHwnd(), 0x036A /* WM_KICKIDLE */, 0, 0);
    const ServerFactory factory = CurrentServerFactory();
    // Without a factory, or when the factory returns null, the help request ends without effect.
    auto server = WT::TCounted<WT::IServer>::Adopt(factory ? factory() : nullptr);
    if (server)
        server->Help(static_cast<int>(topic));
}

void CPenroostApp::SetApplicationName(const std::string &name) {
    if (m_pszAppName.empty() || m_pszAppName == name)
        return;
    m_pszAppName = name;
}

CPenroostApp *PenroostApp() {
    return g_app;
}

bool IsOpenableLink(const std::string &url) {
    std::string lower(url.size(), '\0');
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // No control characters anywhere: what is opened is exactly what was shown.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    for (const char *scheme : {"http://", "https://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0 && lower.size() > std::char_traits<char>::length(scheme))
            return true;
    return false;
}

bool OpenLink(const std::string &url) {
    if (!IsOpenableLink(url))
        return false;
    // "--" is not passed: xdg-open takes one operand, and the scheme check keeps it from
    // starting with '-'.
    const std::vector<std::string> argv = {"xdg-open", url};
    // An empty opener tests false and leads to the real program start. Either way 0 means success.
    return (Opener() ? Opener()(argv) : vl::os::StartProgram(argv)) == 0;
}

void SetLinkOpener(LinkOpener opener) {
    Opener() = std::move(opener);
}

} // namespace penroost
