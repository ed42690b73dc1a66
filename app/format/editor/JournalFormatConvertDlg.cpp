// The journal-format conversion dialog and command.
#include "JournalFormatConvertDlg.h"
#include "ui_newdlgtemplate.h"

#include <filesystem>

#include "COutputStyleDoc.h"
#include "JournalFormat.h"
#include "StyleCodes.h"
#include "StyleFiles.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_prompt.h"

VL_IMPLEMENT_DYNAMIC(CJournalFormatConvertDlg, CDialog)

namespace {

using K = UiControlKind;

void RegisterTemplate() {
    RegisterDialogTemplate(CJournalFormatConvertDlg::kTemplateId, "VL 6/7 Journal Format Conversion", 260, 92,
                           [&](UiDlgTemplate &t) {
                               t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
                               t.Add(K::Static, 0, "Journal Format to convert:", 7, 9, 90, 8)
                                   .Add(K::Edit, CJournalFormatConvertDlg::kJournalEdit, "", 7, 20, 220, 12,
                                        WS_TABSTOP | ES_AUTOHSCROLL)
                                   .Add(K::PushButton, CJournalFormatConvertDlg::kJournalBrowse, "...", 231,
                                        19, 22, 14, WS_TABSTOP)
                                   .Add(K::Static, 0, "Output Style to create:", 7, 39, 90, 8)
                                   .Add(K::Edit, CJournalFormatConvertDlg::kStyleEdit, "", 7, 50, 220, 12,
                                        WS_TABSTOP | ES_AUTOHSCROLL)
                                   .Add(K::PushButton, CJournalFormatConvertDlg::kStyleBrowse, "...", 231, 49,
                                        22, 14, WS_TABSTOP)
                                   .Add(K::DefPushButton, IDOK, "OK", 89, 72, 50, 14, WS_TABSTOP)
                                   .Add(K::PushButton, IDCANCEL, "Cancel", 145, 72, 50, 14, WS_TABSTOP)
                                   .Add(K::PushButton, 57670, "&Help", 201, 72, 50, 14, WS_TABSTOP);
                           });
}

bool HasExtension(const std::string &path, const char *ext) {
    std::string e = std::filesystem::path(path).extension().string();
    for (char &c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

// Asks for a file by `req` and puts it into the edit box `edit`. The dialog opens where
// the file the box names lies when it has the extension `ext` (the file chosen in
// it), in `whenEmpty` when the box is empty.
void ChooseInto(CDialog &dlg, UINT edit, UiFileRequest req, const char *ext, const std::string &whenEmpty) {
    req.defaultExt = ext + 1;
    req.owner = dlg.GetSafeHwnd();
    const std::string current = dlg.GetDlgItemText(edit);
    if (current.empty()) {
        req.initialDir = whenEmpty;
    } else if (HasExtension(current, ext)) {
        req.initialDir = std::filesystem::path(current).parent_path().string();
        req.fileName = std::filesystem::path(current).filename().string();
    }
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (answer.ok && !answer.paths.empty())
        dlg.SetDlgItemText(edit, answer.paths.front());
}

} // namespace

CJournalFormatConvertDlg::CJournalFormatConvertDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapNotify(kJournalBrowse, BN_CLICKED, [this] { BrowseJournal(); });
    MapNotify(kStyleBrowse, BN_CLICKED, [this] { BrowseStyle(); });
}

void CJournalFormatConvertDlg::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, kJournalEdit, m_journalPath);
    DDX_Text(pDX, kStyleEdit, m_stylePath);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Without a style name there is nowhere to save: the dialog stays, at that edit.
    if (m_stylePath.empty()) {
        UiMessageBox(kNoStyleName, MB_OK | MB_ICONEXCLAMATION);
        pDX->PrepareCtrl(kStyleEdit);
        pDX->Fail();
    }
    // A style named without an extension is saved as ".os".
    if (!std::filesystem::path(m_stylePath).has_extension())
        m_stylePath += ".os";
}

void CJournalFormatConvertDlg::BrowseJournal() {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = "Select Journal Format to convert";
    req.filter = "VL7 Journal Formats (*.jft)|*.jft|All Files (*.*)|*.*||";
    ChooseInto(*this, kJournalEdit, req, ".jft", {});
}

void CJournalFormatConvertDlg::BrowseStyle() {
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = "Specify Output Style to create";
    req.filter = "Output Styles (*.OS)|*.os|All Files (*.*)|*.*||";
    ChooseInto(*this, kStyleEdit, req, ".os", GetStylesFolder());
}

void CJournalFormatConvertDlg::Run(CWnd *parent) {
    CJournalFormatConvertDlg dlg(parent);
    if (dlg.DoModal() != IDOK)
        return;
    CJournalFormat jft;
    if (jft.Read(dlg.m_journalPath) != kStyleOk) {
        UiMessageBox(kReadError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    jft.Convert(doc);
    // A failed save has shown its own message; the file it would replace is left as it was.
    if (!doc.OnSaveDocument(dlg.m_stylePath))
        return;
    UiMessageBox(kConverted, MB_OK | MB_ICONINFORMATION);
}
