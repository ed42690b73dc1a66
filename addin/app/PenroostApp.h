// The add-in's application object: its registry key and profile name (the branch every
// preference lies below), its message boxes (in front of the word processor, captioned with
// the active product's name), its main window (the word processor's when the add-in has
// none) and its help, which the library program shows.
//
// One instance per process, made by the shared library when it loads. The command layer
// above starts it as CPenroostCommandApp, which installs the commands too. Thread:
// user-interface thread.
#pragma once

#include "ui_app.h"

#include <functional>
#include <string>
#include <vector>

namespace penroost {

inline constexpr unsigned kIdsAppTitle = 57344; // "Quiverly X2"

class CPenroostApp : public CWinApp {
public:
    CPenroostApp();
    ~CPenroostApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The box comes up over the main window (below), through the prompt provider.
    int DoMessageBox(const std::string &text, UINT type, UINT helpId) override;
    // The add-in's main window, else the word processor's (set by the host binding), else null.
    CWnd *GetMainWnd();
    void SetWordWindow(CWnd *window) { m_wordWindow = window; }
    // Every help request goes to the library program of the current product.
    void WinHelpInternal(unsigned topic);
    // Replaces the caption of every message box; nothing when it was never set.
    void SetApplicationName(const std::string &name);

    const std::string &RegistryKey() const { return m_registryKey; }
    const std::string &ProfileName() const { return m_profileName; }

private:
    std::string m_registryKey, m_profileName;
    CWnd *m_wordWindow = nullptr;
};

// The process's add-in application object (null before the library made it).
CPenroostApp *PenroostApp();

// Opens a link a person clicked with the desktop's opener (xdg-open, by argument vector).
// Only http, https and mailto links are opened; false for any other and when the opener
// could not be started.
bool OpenLink(const std::string &url);
bool IsOpenableLink(const std::string &url);
// Tests replace the program start; an empty function restores it.
using LinkOpener = std::function<int(const std::vector<std::string> &argv)>;
void SetLinkOpener(LinkOpener opener);

} // namespace penroost
