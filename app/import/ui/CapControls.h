// The import dialog's own controls and helpers: path resolution against a base folder
// with a default extension, the history of the last ten filters or text files in a combo
// box, the keyword edit that works with the popup term browser and the dialog's format
// buttons, and the text file viewer (dialog 122).
//
// Contract: ResolveFilePath never changes the process's current folder; paths keep their
// case and extensions are compared without regard to case. User-interface thread.
#pragma once

#include <array>
#include <string>

#include "CRISEdit.h"
#include "ui_dialog.h"

class CComboBox;
class CPopupBrowser;

struct CapResolvedPath {
    std::string folder; // ends with '/'
    std::string name;   // file name with extension; empty when the path named a folder
    bool namedFile = false;
    std::string Full() const { return folder + name; }
};

// Empty path: nothing (namedFile false, folder empty). A relative path is made absolute
// against `base` (else the current folder); a missing extension becomes `defaultExt`
// (".cap"; empty for none). A path naming an existing folder gives that folder.
CapResolvedPath ResolveFilePath(const std::string &path, const std::string &base,
                                const std::string &defaultExt);

// True when `path` ends with the extension `ext` (".cap"), compared without regard to case.
bool HasExtension(const std::string &path, const std::string &ext);

// The history of a combo box: ten settings of section "Capture" from `firstSetting` on.
class CCapPickList {
public:
    static constexpr int kEntries = 10;
    explicit CCapPickList(unsigned firstSetting) : m_first(firstSetting) {}
    void Attach(CComboBox *box) { m_box = box; }
    CComboBox *Box() const { return m_box; }

    void LoadHistory();
    void SaveHistory();
    // Moves (or puts) the text to the top and selects it; more than ten drop the last.
    void AddToHistory(const std::string &text);

private:
    unsigned m_first;
    CComboBox *m_box = nullptr;
};

// An additional-keyword edit of the import dialog. With the focus it enables the
// dialog's FONT, GREEK and SYMBOL buttons and gives the popup term browser (the
// database's keywords) this edit to follow; a term taken from the browser replaces the
// text and the browser hides. When the focus goes to one of the format buttons the
// button's command runs on this edit, which keeps the focus; when it goes anywhere else
// but the browser the buttons are disabled and the browser hides.
class CCapVUZEdit : public CRISEdit {
public:
    CCapVUZEdit();
    // The dialog's browser (may be null) and the ids of its three format buttons.
    void Link(CPopupBrowser *browser, const std::array<unsigned, 3> &formatButtons);

protected:
    void OnSetFocus(CWnd *oldWnd) override;
    void OnKillFocus(CWnd *newWnd) override;

private:
    void EnableFormatButtons(bool on);
    CPopupBrowser *m_browser = nullptr;
    std::array<unsigned, 3> m_buttons{};
};

// Dialog 122: the whole of a text file, NUL bytes shown as 0x01.
class CCapViewTextFileDlg : public CDialog {
public:
    CCapViewTextFileDlg(std::string path, CWnd *parent = nullptr);
    std::intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    static void RegisterTemplate();
    // The file's text as the viewer shows it; false when the file cannot be read.
    static bool ReadForDisplay(const std::string &path, std::string &text);

private:
    std::string m_path;
    std::string m_text;
};
