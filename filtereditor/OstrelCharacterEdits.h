// The edit controls of the filter editor that apply the hidden-character
// convention while a person types (CHiddenCharEdit), and the one with the menu
// of special characters and wildcards (CSpecCharEdit, menu 117), with the
// custom character set dialog.
//
// Contract: the controls hold visible text; GetStoredText and SetStoredText
// convert (OstrelHiddenChars.h). Menus and dialogs go through the window
// layer's prompt provider. User-interface thread.
#pragma once

#include <string>

#include "ui_controls.h"
#include "ui_dialog.h"

constexpr unsigned kEscapeMenuId = 117;
constexpr unsigned kCustomCharSetCommand = 32786;
constexpr unsigned kCustomCharSetTemplate = 146;
constexpr unsigned kCustomCharSetEdit = 1006;
constexpr unsigned kCustomCharSetButton = 1007;

class CHiddenCharEdit : public CEdit {
public:
    // The stored text shown in visible form.
    void SetStoredText(const std::string &stored);
    void GetStoredText(std::string &stored) const;
    // The stored text, shown, replaces the selection.
    void InsertStoredText(const std::string &stored, BOOL undoable);

protected:
    // A typed line end, form feed, tab code or space becomes its glyph.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
};

class CSpecCharEdit : public CHiddenCharEdit {
public:
    CSpecCharEdit();
    // The menu button's handler: shows submenu `index` of menu 117 at the
    // button, the edit receiving the chosen command.
    void ShowEscapeMenu(int index, CWnd *button);
    bool IsMenuShown() const { return fMenuShown; }

private:
    void OnCustomCharacterSet();
    bool fMenuShown = false;
};

// Shows submenu `index` of menu 117 at screen point (x, y), or beside the
// owner's top-left corner when both are -1; the owner gets the command. The
// chosen command, 0 for none.
UINT ShowEscapePopup(int index, int x, int y, CWnd *owner);
// Runs the custom character set dialog; true and "\[" + set + "]" (stored
// form) on OK, false and an empty text on Cancel.
bool AskCustomCharacterSet(std::string &text, CWnd *parent);

class CCustomCharSetDlg : public CDialog {
public:
    explicit CCustomCharSetDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The set's characters in stored form, after OK.
    const std::string &GetResult() const { return fResult; }
    CSpecCharEdit &Edit() { return fEdit; }

private:
    void UpdateOk();
    CSpecCharEdit fEdit;
    std::string fResult;
};
