// The prompt provider of a program on screen: message boxes, file and folder
// choosers, the print dialog and popup menus as Qt dialogs that a person answers.
//
// Thread: user-interface thread.
#pragma once

#include "ui_prompt.h"

#include <QString>

class UiQtPrompts : public UiPromptProvider {
public:
    int MessageBox(const UiMessageBoxRequest &req) override;
    UiFileAnswer ChooseFile(const UiFileRequest &req) override;
    // The screen backend runs dialogs itself; one handed here is cancelled.
    void RunDialog(CDialog &dlg) override;
    bool ChoosePrinter(const std::string &docName) override;
    UINT TrackMenu(const CMenu &menu, HWND owner) override;
    bool PageSetup(UiPageSetup &setup) override;
};

// A layer filter ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||") as a Qt filter
// ("Text Files (*.txt);;All Files (*)").
QString UiQtFileFilter(const std::string &filter);
