// What the window layer asks of the application object: the message pre-translation
// and thread messages of the loop, the main window, the command route after the frames,
// the recent-file list, saving and closing the documents, the message box and the name
// that captions message boxes. CWinApp implements it; a hook object is the current one while it
// lives, so that the context, windows, frames and documents reach the application
// without depending on the application class and the documents it owns.
//
// Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <string>

class CCmdTarget;
class CWnd;
struct UiMsg;

class UiAppHooks {
public:
    UiAppHooks();
    virtual ~UiAppHooks();
    UiAppHooks(const UiAppHooks &) = delete;
    UiAppHooks &operator=(const UiAppHooks &) = delete;

    // The application alive now, or null.
    static UiAppHooks *Current();

    virtual BOOL PreTranslateMessage(const UiMsg &msg) = 0;
    virtual void OnThreadMessage(const UiMsg &msg) = 0;
    virtual CWnd *AppMainWindow() const = 0;
    virtual void SetAppMainWindow(CWnd *wnd) = 0;
    // Where commands go that no frame took.
    virtual CCmdTarget &AppCommandTarget() = 0;
    virtual void AddToRecentFileList(const std::string &path) = 0;
    virtual BOOL AppSaveAllModified() = 0;
    virtual void AppCloseAllDocuments(BOOL endSession) = 0;
    virtual const std::string &AppName() const = 0;
    // Every framework message box goes through here.
    virtual int DoMessageBox(const std::string &text, UINT type, UINT helpId) = 0;
};
