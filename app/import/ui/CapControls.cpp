// Path resolution, the history combo boxes and the text file viewer of the import dialog.
#include "CapControls.h"
#include "ui_newdlgtemplate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CFormatBar.h"
#include "CPopupBrowser.h"
#include "CapStatus.h"
#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ShellStrings.h"
#include "TString.h"
#include "ui_controls.h"
#include "ui_listctrls.h"

using namespace capui;
namespace fs = std::filesystem;

// Supports the import dialog with path resolution, combo box histories kept in settings, a keyword
// edit and a read-only text viewer. A history is loaded into its box, changed there by
// AddToHistory and reaches the settings only through SaveHistory. The keyword edit shares the term
// browser and format buttons with its dialog, taking them over when it gains the focus and
// releasing them when it loses it. The viewer reads its file before any window opens, then hands
// the text to the edit control.
bool HasExtension(const std::string &path, const std::string &ext) {
    return path.size() >= ext.size() && EqualsNoCase(path.substr(path.size() - ext.size()), ext);
}

CapResolvedPath ResolveFilePath(const std::string &path, const std::string &base,
                                const std::string &defaultExt) {
    CapResolvedPath out;
    if (path.empty())
        return out;
    // The error code overloads keep a file system failure from throwing.
    std::error_code ec;
    fs::path p(path);
    if (p.is_relative())
        p = (base.empty() ? fs::current_path(ec) : fs::path(base)) / p;
    // Removes "." and ".." by text alone, so the path need not exist. With base "/home/u",
    // "a/../b" becomes "/home/u/b".
    p = p.lexically_normal();
    if (fs::is_directory(p, ec)) {
        out.folder = p.string();
        if (out.folder.empty() || out.folder.back() != '/')
            out.folder += '/';
        return out;
    }
    out.folder = p.parent_path().string() + "/";
    out.name = p.filename().string();
    // Whatever follows the last dot counts as an extension: with default ".cap", "list" becomes
    // "list.cap" but "list.2001" stays as it is.
    if (!p.has_extension() && !defaultExt.empty())
        out.name += defaultExt;
    out.namedFile = !out.name.empty();
    return out;
}

void CCapPickList::LoadHistory() {
    if (!m_box)
        return;
    m_box->ResetContent();
    for (int i = 0; i < kEntries; ++i) {
        const std::string text = CapReadString(shellstr::kSecCapture, m_first + i);
        // Empty settings are skipped, so gaps close up in the list.
        if (!text.empty())
            m_box->AddString(text);
    }
}

void CCapPickList::SaveHistory() {
    if (!m_box)
        return;
    // Writes all ten settings, blanking those past the end of the list; otherwise entries dropped
    // from a shorter list would come back at the next load.
    for (int i = 0; i < kEntries; ++i)
        CapWriteString(shellstr::kSecCapture, m_first + i, i < m_box->GetCount() ? m_box->GetLBText(i) : "");
}

void CCapPickList::AddToHistory(const std::string &text) {
    if (!m_box)
        return;
    // Runs backwards because deleting an entry shifts those after it. Removing the old copy first
    // means that re-adding one of ten entries drops none, and the new spelling wins.
    for (int i = m_box->GetCount() - 1; i >= 0; --i)
        if (EqualsNoCase(m_box->GetLBText(i), text))
            m_box->DeleteString(i);
    m_box->InsertString(0, text);
    m_box->SetCurSel(0);
    while (m_box->GetCount() > kEntries)
        m_box->DeleteString(kEntries);
}

void CCapViewTextFileDlg::RegisterTemplate() {
    std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kDlgViewTextFile, "View Text File", 320, 220);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::Edit, kIdViewerText, "", 7, 7, 306, 184,
             ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDCANCEL, "Close", 7, 198, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kIdHelp, "Help", 263, 198, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CCapViewTextFileDlg::CCapViewTextFileDlg(std::string path, CWnd *parent)
    : CDialog(kDlgViewTextFile, parent), m_path(std::move(path)) {
    // The base class has only the dialog id so far; the template must be registered before DoModal
    // creates the window.
    RegisterTemplate();
}

bool CCapViewTextFileDlg::ReadForDisplay(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    // Binary mode keeps line ends as they are. An empty file adds nothing to the stream and still
    // counts as read, giving an empty text.
    s << in.rdbuf();
    text = s.str();
    for (char &c : text)
        if (c == '\0')
            c = '\x01';
    return true;
}

std::intptr_t CCapViewTextFileDlg::DoModal() {
    if (!ReadForDisplay(m_path, m_text)) {
        CapMessageBox(CapStatusText(kCapTextFileOpenError), MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL CCapViewTextFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetWindowText() + " - " + m_path);
    if (CWnd *edit = GetDlgItem(kIdViewerText)) {
        UiFont font;
        font.face = "Courier New";
        font.height = -12;
        edit->SetFont(font);
        edit->SetWindowText(m_text);
    }
    return TRUE;
}

// ---- keyword edit ----

CCapVUZEdit::CCapVUZEdit() {
    Ext().SetTermListHandler([this](const std::vector<std::string> &texts) {
        if (texts.empty())
            return;
        // Selects everything, so that the term set next replaces the whole text. Only the first
        // term of the list is used.
        SetSel(0, -1);
        Ext().SetRTFText(texts.front(), true);
        if (m_browser && m_browser->IsWindow())
            m_browser->ShowBrowser(false);
    });
}

void CCapVUZEdit::Link(CPopupBrowser *browser, const std::array<unsigned, 3> &formatButtons) {
    m_browser = browser;
    m_buttons = formatButtons;
}

void CCapVUZEdit::EnableFormatButtons(bool on) {
    if (CWnd *dialog = GetParent())
        for (unsigned id : m_buttons)
            if (CWnd *button = dialog->GetDlgItem(id))
                button->EnableWindow(on);
}

void CCapVUZEdit::OnSetFocus(CWnd *oldWnd) {
    CRISEdit::OnSetFocus(oldWnd);
    EnableFormatButtons(true);
    if (m_browser && m_browser->IsWindow()) {
        // Several edits can share one browser, so each claims it again on gaining the focus and
        // passes on its current text.
        m_browser->SetTargetEdit(&Ext());
        m_browser->SetTypedText(GetWindowText());
    }
}

void CCapVUZEdit::OnKillFocus(CWnd *newWnd) {
    // A format button that takes the focus runs its command here and gives it back.
    constexpr UINT kCommands[3] = {ID_FMT_FONT, ID_FMT_GREEK, ID_FMT_INSERT_SYMBOL};
    // Button i runs command i, so Link must receive the ids in the order font, Greek, symbol. The
    // parent test keeps a control with the same id in another window from matching.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (newWnd && newWnd->GetDlgCtrlID() == m_buttons[i] && newWnd->GetParent() == GetParent()) {
            CRISEdit::OnKillFocus(newWnd);
            if (CFormatBar *bar = CFormatBar::Instance()) {
                bar->SetEdit(&Ext());
                bar->ExecuteCommand(kCommands[i]);
            }
            // Taking the focus back leads to OnSetFocus again; the return skips the hiding and
            // disabling below.
            SetFocus();
            return;
        }
    CRISEdit::OnKillFocus(newWnd);
    // The browser stays open when the focus moves to it or to one of its children, so a term can
    // be picked there.
    if (m_browser && m_browser->IsWindow() && m_browser->IsWindowVisible() && newWnd != m_browser &&
        !(newWnd && m_browser->IsChild(newWnd)) && newWnd != this)
        m_browser->ShowBrowser(false);
    EnableFormatButtons(false);
}
