// The prompt provider of a program on screen: message boxes, file and folder
// choosers, the print dialog and popup menus as Qt dialogs that a person answers.
//
// Thread: user-interface thread.
#pragma once

#include "ui_prompt.h"

#include <QString>

class UiQtPrompts : public UiPromptProvider {
public:
    // The screen backend runs dialogs itself; one handed to RunDialog is cancelled.
    UI_DECLARE_PROMPT_PROVIDER()
    bool PageSetup(UiPageSetup &setup) override;
};

// A layer filter ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||") as a Qt filter
// ("Text Files (*.txt);;All Files (*)").
QString UiQtFileFilter(const std::string &filter);
