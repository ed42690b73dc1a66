/*
 * Builds the dialog templates in code, runs the dialogs on them and hands the answer back as a
 * result kind and path or as a dialog code. Each constructor registers its templates, so a dialog
 * can be created without any setup by the caller. In the export dialog, the radio buttons, the
 * list and Browse lead to three exits, and each sets the result just before it ends the dialog.
 * The two file choosers only pick a path; neither creates or opens the file. Both warnings share
 * one template builder and one initialiser, which rely on the icon having the same control id in
 * each.
 */
#include "LibraryDialogs.h"

#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "DialogTemplates.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "VlCodePage.h"

#include "ui_context.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_picture.h"
#include "ui_print.h"

#include <sys/stat.h>

namespace penroost {

namespace {

constexpr DWORD kSizingStyle = 0x00040000;
// The choices' pictures: the sibling's existing and new, then this product's.
constexpr UINT kChoiceBitmapBase = 0x7D005000;

// Caption and group text of modes 1..3 (mode 0 keeps the template's).
struct ModeTexts {
    const char *caption, *group;
};
// Indexed directly by mode. Row 0 repeats the template's own texts and is there to keep the index
// free of an offset.
constexpr ModeTexts kModeTexts[] = {
    {"Export Traveling Library", "Export Library to:"},
    {"Import Traveling Library", "Import Library into:"},
    {"Export Word 2007 Citations", "Export into:"},
    {"Export Word 2007 Master List", "Export into:"},
};

// The file name of a full path without its folder and extension.
std::u16string BaseName(const std::u16string &path) {
    // Either slash ends the folder part, and only the last extension goes: "C:\Refs\My.Papers.qvl"
    // gives "My.Papers". A name that starts with its only dot, such as ".qvl", is kept whole.
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// True for whatever stat can reach, a folder included; any failure of stat, not just a missing
// file, counts as not existing.
bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The pictures beside the two choices: a database as a stack of disks, and the same with a
// new page on it; in this product's colour or the sibling's.
UINT ChoiceBitmap(bool thisProduct, bool isNew) {
    // The two flags make four consecutive ids, for example base + 3 for this product's new
    // database. A bitmap already registered under its id is reused, so the drawing below is done
    // once per id.
    const UINT id = kChoiceBitmapBase + (thisProduct ? 2u : 0u) + (isNew ? 1u : 0u);
    if (UiFindBitmap(id))
        return id;
    static const std::vector<const char *> kExisting = {
        "..................", "....dddddddd......", ".ddbbbbbbbbbbdd...", "dbbbbbbbbbbbbbbd..",
        "dddbbbbbbbbbbddd..", "dbbddddddddddbbd..", "dbbbbbbbbbbbbbbd..", "dddbbbbbbbbbbddd..",
        "dbbddddddddddbbd..", "dbbbbbbbbbbbbbbd..", "dddbbbbbbbbbbddd..", "dbbddddddddddbbd..",
        "dbbbbbbbbbbbbbbd..", "dbbbbbbbbbbbbbbd..", "dddbbbbbbbbbbddd..", ".ddddddddddddd....",
        "....dddddddd......", "..................", "..................", "..................",
    };
    static const std::vector<const char *> kNew = {
        "..................", "....dddddddd......", ".ddbbbbbbbbbbdd...", "dbbbbbbbbbbbbbbd..",
        "dddbbbbbbbbbbddd..", "dbbddddddddddbbd..", "dbbbbbbbbbbbbbbd..", "dddbbbbbbbbbbddd..",
        "dbbdddddddkkkkkkkk", "dbbbbbbbbbkwwwwwwk", "dddbbbbbbbkwwwwwwk", "dbbdddddddkwkkkkwk",
        "dbbbbbbbbbkwwwwwwk", "dbbbbbbbbbkwkkkkwk", "dddbbbbbbbkwwwwwwk", ".dddddddddkwkkkkwk",
        "....ddddddkwwwwwwk", "..........kwwwwwwk", "..........kkkkkkkk", "..................",
    };
    const char *body = thisProduct ? "#3A7BC8" : "#C8873A";
    const char *edge = thisProduct ? "#1F4E79" : "#7A4A15";
    // Both products share the same rows; only the colours of 'b' and 'd' differ, and '.' stays
    // transparent.
    UiRegisterBitmap(
        id, UiXpmFromRows(isNew ? kNew : kExisting,
                          {{'.', "None"}, {'b', body}, {'d', edge}, {'k', "#404040"}, {'w', "#FFFFFF"}}));
    return id;
}

void RegisterExportTemplate(UINT id, bool thisProduct) {
    RegisterTemplateOnce(id, [&] {
        UiDlgTemplate tpl = DialogTemplate(id, "Export Traveling Library", 250, 112);
        const UINT icons[2] = {thisProduct ? 257u : 129u, thisProduct ? 258u : 130u};
        // The two radio buttons form one group although the list, Browse and a picture stand
        // between them: WS_GROUP on the first opens the group, and it runs on until the next
        // WS_GROUP, on OK. Giving a control in between that style would split the pair.
        tpl.Add(UiControlKind::GroupBox, CExportMdlDlg::kGroupId, "Export Library to:", 7, 7, 176, 98)
            .Add(UiControlKind::Picture, icons[0], UiImageResourceSource(ChoiceBitmap(thisProduct, false)),
                 14, 22, 20, 20)
            .Add(UiControlKind::RadioButton, CExportMdlDlg::kExistingId,
                 thisProduct ? "An &existing Vellicor database:" : "An existing Quiverly library:", 40, 22,
                 138, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::ComboBox, CExportMdlDlg::kListId, "", 40, 36, 100, 100,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, CExportMdlDlg::kBrowseId,
                 thisProduct ? "&Browse..." : "Browse...", 40, 54, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::Picture, icons[1], UiImageResourceSource(ChoiceBitmap(thisProduct, true)), 14,
                 78, 20, 20)
            .Add(UiControlKind::RadioButton, CExportMdlDlg::kNewId,
                 thisProduct ? "A &new Vellicor database" : "A new Quiverly library", 40, 82, 138, 10,
                 BS_AUTORADIOBUTTON)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 190, 7, 53, 14, WS_TABSTOP | WS_GROUP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 190, 25, 53, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, CExportMdlDlg::kHelpId, "Help", 190, 43, 53, 14, WS_TABSTOP);
        return tpl;
    });
}

void RegisterWarningTemplate(UINT id, const std::string &text, const std::string &question,
                             const std::vector<std::pair<UINT, std::string>> &buttons, UINT defaultButton) {
    // The builder captures the parameters by reference, temporaries among them, so it has to run
    // before RegisterTemplateOnce returns.
    RegisterTemplateOnce(id, [&] {
        UiDlgTemplate tpl = DialogTemplate(id, "Penroost", 260, question.empty() ? 74 : 94);
        tpl.Add(UiControlKind::Static, CFieldCodesUnsavedDlg::kIconId, "", 7, 7, 21, 20, SS_ICON)
            .Add(UiControlKind::Static, 0xFFFF, text, 36, 7, 217, 40);
        if (!question.empty())
            tpl.Add(UiControlKind::Static, 0xFFFF, question, 36, 52, 217, 10);
        // Right-aligns the row to x = 253, the 260 wide dialog less a margin of 7. Each button
        // takes 53 plus a gap of 4, and the last gap is given back by the + 4. Three buttons start
        // at 86, 143 and 200, two at 143 and 200, and the last one ends at 253 in both cases.
        int x = 253 - static_cast<int>(buttons.size()) * 57 + 4;
        for (const auto &[button, label] : buttons) {
            tpl.Add(button == defaultButton ? UiControlKind::DefPushButton : UiControlKind::PushButton,
                    button, label, x, tpl.cy - 21, 53, 14, WS_TABSTOP);
            x += 57;
        }
        return tpl;
    });
}

// The caption of both warnings: the add-in's application name. The default button takes
// the focus, so that Enter answers with it (Cancel, where no backup is made).
BOOL InitWarning(CDialog &dlg) {
    dlg.SetWindowText(link::ToAnsi(GetProductDisplayName()));
    if (CWnd *icon = dlg.GetDlgItem(CFieldCodesUnsavedDlg::kIconId))
        icon->SetWindowText("warning");
    // FALSE tells the dialog manager that the focus is already set. With TRUE it would go to the
    // first tab stop, which in the master document warning is Continue, not Cancel.
    if (CWnd *button = dlg.GetDefaultButton()) {
        dlg.GotoDlgCtrl(button);
        return FALSE;
    }
    return TRUE;
}

} // namespace

// --- CExportMdlDlg ---

void CExportMdlDlg::RegisterTemplates() {
    RegisterExportTemplate(kTemplateId, false);
    RegisterExportTemplate(kThisProductTemplateId, true);
}

// The active product is read here to pick the template, while the file choosers read it again when
// they run. A server passed in is retained for the dialog's lifetime and released in the
// destructor. Picking a library in the list goes through the same handler as the existing radio
// button, so the choice and the state of OK stay in step.
CExportMdlDlg::CExportMdlDlg(int mode, CWnd *parent, WT::IServer *server)
    : CDialog(IsThisProductActive() ? kThisProductTemplateId : kTemplateId, parent), m_mode(mode),
      m_server(server) {
    RegisterTemplates();
    if (m_server)
        m_server->Retain();
    MapCommand(kExistingId, [this] { EnableChoice(true); });
    MapCommand(kNewId, [this] { EnableChoice(false); });
    MapCommand(kBrowseId, [this] { OnBrowse(); });
    MapNotify(kListId, CBN_SELCHANGE, [this] { EnableChoice(true); });
}

CExportMdlDlg::~CExportMdlDlg() {
    if (m_server)
        m_server->Release();
}

void CExportMdlDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_libraryCombo);
}

BOOL CExportMdlDlg::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which ties m_libraryCombo to the
    // list; the combo can't be filled before that.
    CDialog::OnInitDialog();
    m_libraries.clear();
    // A server made by the factory is adopted, so its reference is dropped at the end of this
    // branch; only the copied paths are needed later. With neither a server nor a factory the list
    // stays empty.
    if (m_server) {
        m_server->GetLibList(m_libraries);
    } else if (ServerFactory factory = CurrentServerFactory()) {
        auto server = WT::TCounted<WT::IServer>::Adopt(factory());
        if (server)
            server->GetLibList(m_libraries);
    }
    // CBS_SORT puts each name in sorted position, so a row says nothing about the index in
    // m_libraries; the item data carries it. For "Zoo" then "Ants", Ants ends up in row 0 with
    // data 1. This also keeps apart two libraries of the same name in different folders.
    for (size_t i = 0; i < m_libraries.size(); ++i) {
        const int item = m_libraryCombo.AddString(link::ToAnsi(BaseName(m_libraries[i])));
        m_libraryCombo.SetItemData(item, i);
    }
    if (m_libraryCombo.GetCount() > 0)
        m_libraryCombo.SetCurSel(0);
    if (m_mode >= 1 && m_mode <= 3) {
        SetWindowText(kModeTexts[m_mode].caption);
        if (CWnd *group = GetDlgItem(kGroupId))
            group->SetWindowText(kModeTexts[m_mode].group);
    }
    // Cleared on each start, so a cancelled dialog reports None and an empty path even if the
    // object was used before.
    m_resultKind = ExportTarget::None;
    m_resultPath.clear();
    if (auto *existing = DynamicDowncast<CButton>(GetDlgItem(kExistingId)))
        existing->SetCheck(BST_CHECKED);
    // Has to follow the filling of the list and SetCurSel, because the state of OK is taken from
    // the current selection.
    EnableChoice(true);
    return TRUE;
}

// Sets both radio buttons itself, since it is also called from the list and at start-up, where no
// radio button was clicked. OK is always enabled for a new library, but for an existing one only
// while a row is selected. With an empty list OK is therefore grey until New is chosen, and Browse
// remains as the other way on.
void CExportMdlDlg::EnableChoice(bool existing) {
    if (auto *b = DynamicDowncast<CButton>(GetDlgItem(kExistingId)))
        b->SetCheck(existing ? BST_CHECKED : BST_UNCHECKED);
    if (auto *b = DynamicDowncast<CButton>(GetDlgItem(kNewId)))
        b->SetCheck(existing ? BST_UNCHECKED : BST_CHECKED);
    m_libraryCombo.EnableWindow(existing);
    if (CWnd *browse = GetDlgItem(kBrowseId))
        browse->EnableWindow(existing);
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(!existing || m_libraryCombo.GetCurSel() != CB_ERR);
}

// Closes the dialog straight from the chooser without passing through OnOK, so the file needs no
// row in the list. Cancelling the chooser returns to the dialog with the result untouched.
void CExportMdlDlg::OnBrowse() {
    COpenExistingLibDialog chooser;
    if (chooser.DoModal() != IDOK)
        return;
    m_resultKind = ExportTarget::LibraryFile;
    m_resultPath = chooser.GetPathName();
    EndDialog(IDOK);
}

void CExportMdlDlg::OnOK() {
    auto *create = DynamicDowncast<CButton>(GetDlgItem(kNewId));
    if (create && create->GetCheck() == BST_CHECKED) {
        CCreateLibDialog chooser;
        if (chooser.DoModal() != IDOK)
            return; // stays open, the new choice still on
        m_resultKind = ExportTarget::NewLibrary;
        m_resultPath = chooser.GetPathName();
        EndDialog(IDOK);
        return;
    }
    // These two checks repeat what the disabled OK button already prevents and guard the lookup:
    // without a selection, or with item data outside m_libraries, the dialog just stays open.
    const int item = m_libraryCombo.GetCurSel();
    if (item == CB_ERR)
        return;
    const size_t index = m_libraryCombo.GetItemData(item);
    if (index >= m_libraries.size())
        return;
    m_resultKind = ExportTarget::OpenLibrary;
    m_resultPath = m_libraries[index];
    EndDialog(IDOK);
}

// --- the file choosers ---

std::intptr_t CCreateLibDialog::DoModal() {
    // The request is built once and reused on each round of the loop below; m_path changes only
    // when a new name is accepted, so a cancel leaves it as it was.
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    if (IsThisProductActive()) {
        req.filter = "Databases (*.vld)|*.vld||";
        req.fileName = "Untitled.vld";
        req.defaultExt = ".vld";
        req.title = "New Vellicor Database";
    } else {
        req.filter = "Libraries (*.qvl)|*.qvl||";
        req.fileName = "Untitled.qvl";
        req.defaultExt = ".qvl";
        req.title = "New Reference Library";
    }
    // A name that exists is refused and the chooser asked again, as if it had stayed open.
    for (;;) {
        const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (!answer.ok || answer.paths.empty())
            return IDCANCEL;
        if (!FileExists(answer.paths.front())) {
            m_path = vl::os::Utf8ToWide(answer.paths.front());
            return IDOK;
        }
        UiMessageBoxRequest box;
        box.text = ExistsMessage();
        box.caption = link::ToAnsi(GetProductDisplayName());
        box.type = MB_OK | MB_ICONERROR;
        UiContext::Get().Prompts().MessageBox(box);
        // Offers the refused name again, now as the full path, so the person can edit it instead
        // of starting over from "Untitled".
        req.fileName = answer.paths.front();
    }
}

std::intptr_t COpenExistingLibDialog::DoModal() {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    if (IsThisProductActive()) {
        req.filter = "Database (*.VLD;vellicor1.dat;*.TDT;*.QVL)|*.VLD;vellicor1.dat;*.TDT;*.QVL|";
        req.title = "Open Vellicor Database";
    } else {
        req.filter = "Libraries (*.qvl;*.lib)|*.qvl;*.lib|All Files (*.*)|*.*||";
        req.title = "Select a Reference Library:";
    }
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    // A path that doesn't exist is treated like a cancel, without a message, so IDOK means the
    // file was there at this moment.
    if (!answer.ok || answer.paths.empty() || !FileExists(answer.paths.front()))
        return IDCANCEL;
    m_path = vl::os::Utf8ToWide(answer.paths.front());
    return IDOK;
}

// --- the two warnings ---

void CFieldCodesUnsavedDlg::RegisterTemplates() {
    const char *question = "Would you like to save the document or continue without saving?";
    // One button list serves both products' templates; only the product name in the text differs.
    // Yes is the default here, as saving first is the choice that keeps a copy.
    const std::vector<std::pair<UINT, std::string>> buttons = {
        {kYes, "Yes"}, {kContinue, "Continue"}, {IDCANCEL, "Cancel"}};
    RegisterWarningTemplate(
        kTemplateId,
        "This document has not yet been saved. It is suggested that you save the document before "
        "performing the Remove Field Codes command to retain a copy of the document with the "
        "Quiverly field codes.",
        question, buttons, kYes);
    RegisterWarningTemplate(
        kThisProductTemplateId,
        "This document has not yet been saved. It is suggested that you save the document before "
        "performing the Remove Field Codes command to retain a copy of the document with the "
        "Vellicor field codes.",
        question, buttons, kYes);
}

CFieldCodesUnsavedDlg::CFieldCodesUnsavedDlg(CWnd *parent)
    : CDialog(IsThisProductActive() ? kThisProductTemplateId : kTemplateId, parent) {
    RegisterTemplates();
    // The base dialog handles IDOK and IDCANCEL by itself, but these two ids need their own
    // handlers to end the dialog. The master document warning uses only the standard ids and maps
    // nothing.
    MapCommand(kYes, [this] { EndDialog(kYes); });
    MapCommand(kContinue, [this] { EndDialog(kContinue); });
}

BOOL CFieldCodesUnsavedDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return InitWarning(*this);
}

void CRemoveFieldCodes_Master::RegisterTemplates() {
    // No question is passed, which gives the shorter layout of 74 units with the buttons at 53
    // instead of 73.
    RegisterWarningTemplate(
        kTemplateId,
        "The Remove Field Codes command cannot automatically make backup copies of your master "
        "and subdocuments. If you have not made backup copies, please cancel and do so before "
        "continuing.",
        {}, {{IDOK, "Continue"}, {IDCANCEL, "Cancel"}}, IDCANCEL);
}

CRemoveFieldCodes_Master::CRemoveFieldCodes_Master(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplates();
}

BOOL CRemoveFieldCodes_Master::OnInitDialog() {
    CDialog::OnInitDialog();
    return InitWarning(*this);
}

} // namespace penroost
