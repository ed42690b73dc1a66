// The reference editor's view, frame and docked view, and their hook-up to the shell.
#include "CRefEditView.h"

#include "CDuplicateRefDlg.h"
#include "CFieldDialogs.h"
#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "COrvidPayPerView.h"
#include "CRISEditExt.h"
#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "CRefListGridView.h"
#include "CRefPasteDlg.h"
#include "CVLFindReplaceDialog.h"
#include "EditorLinks.h"
#include "EditorSettings.h"
#include "EditorSpelling.h"
#include "RefEditCodes.h"
#include "RefListContext.h"
#include "RefListIds.h"
#include "ShellClipboard.h"
#include "ShellMenus.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_menu.h"
#include "ui_prompt.h"

// RegisterRefEditor at the end of the file hands the runtime classes of the view, the frame and
// the docked view to the shell, so each class needs its entry here and a constructor without
// arguments.
VL_IMPLEMENT_DYNCREATE(CRefEditView, CView)
VL_IMPLEMENT_DYNCREATE(CRefEditFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CDockedRefEditView, CRefListRefEditView)

using namespace refedit;

namespace {
constexpr UINT kGridId = 100;
constexpr UINT kContextMenuId = 150;
constexpr UINT kVkF9 = 0x78;
// Whether the OpenURL record link is switched on in the options.
bool OpenUrlEnabled() {
    // With nothing stored in the options the default 0 counts as off. The setting is read on each
    // call, so a change in the options shows at the next menu update.
    return optset::GetInt("General\\OpenURL", "OpenURLEnabled", 0) != 0;
}

// The editor's context menu: its commands reach the active editor view.
void RegisterEditorMenu() {
    // Each editor frame calls this from OnCreate, but the template is shared, so calls after the
    // first one end at the Find test. The menu is therefore built once, and whatever can change
    // later has to be handled by the MapUpdate handlers in RegisterCommands.
    UiMenuTemplates &menus = UiMenuTemplates::Instance();
    if (menus.Find(kContextMenuId))
        return;
    CMenu popup;
    const std::pair<UINT, const char *> items[] = {{kCmdSave, "&Save Reference\tCtrl+S"},
                                                   {kCmdSaveAndNew, "Sav&e and New\tF9"},
                                                   {0, ""},
                                                   {kCmdDuplicate, "Du&plicate...\tCtrl+D"},
                                                   {kCmdAssignRefId, "&Assign Ref ID"},
                                                   {kCmdCopyField, "Copy &Field..."},
                                                   {kCmdMoveField, "&Move Field..."},
                                                   {kCmdFindReplace, "Find/Replace..."},
                                                   {0, ""},
                                                   {kCmdAttachFile, "Attach File..."},
                                                   {kCmdOpenFile, "Open File"},
                                                   {kCmdGoToLink, "&Go to Link"},
                                                   {kCmdLinkTo, "Link To..."},
                                                   {kCmdCitationIndexLink, ""},
                                                   {kCmdOpenUrlLink, "OpenURL Record Link"},
                                                   {kCmdSpellCheck, "Check &Spelling"},
                                                   {0, ""},
                                                   {kCmdPrevious, "&Previous Reference"},
                                                   {kCmdNext, "Ne&xt Reference"}};
    // An id of 0 makes a separator. The citation-index item has an empty text here because
    // UpdateCitationIndexLinkMenu fills it in below.
    for (const auto &[id, text] : items)
        popup.AppendMenu(id ? MF_STRING : MF_SEPARATOR, id, text);
    // The citation-index item: named, greyed or removed as the service's link state says.
    COrvidPayPerView links;
    bool available = false, enabled = false;
    links.GetLinkState(available, enabled);
    links.UpdateCitationIndexLinkMenu(popup, available, enabled);
    CMenu menu;
    // The popup is moved into the outer menu, so every change to its items has to come before this
    // line.
    menu.AppendPopup("_POPUP_", std::move(popup));
    menus.Register(kContextMenuId, std::move(menu));
}

// Grid rows count from 1 and document rows from 0. The grid keeps a fixed number of rows, so the
// current row can lie below the last field: with 20 document rows, grid row 6 reads document row
// 5, while grid row 25 gives 0. Callers take 0 as "no field", which is also the answer without a
// grid, a document or a current cell.
int CurrentField(CRefEditGrid *grid, CRefEditDoc *doc) {
    ROWCOL row = 0, col = 0;
    if (!grid || !doc || !grid->GetCurrentCell(row, col) || row < 1 ||
        static_cast<int>(row) > doc->GetRowCount())
        return 0;
    return doc->GetRow(static_cast<int>(row) - 1).field;
}
} // namespace

// ---- shared commands ----

IShellServices *RefEditViewCommands::Services() {
    // The shell services are reached through the document, so without a document there are none,
    // and callers must test for null.
    CRefEditDoc *doc = EditorDoc();
    return doc ? doc->Services() : nullptr;
}

// Does nothing when the grid already exists. The window has to be created before Initialize sets
// up its controls, rows and columns. A view with little or no client height still gets a grid 100
// high; ResizeGrid applies the real size at the next size message.
void RefEditViewCommands::CreateGrid(CView &view, CRefEditDoc *doc) {
    if (m_grid)
        return;
    m_grid = std::make_unique<CRefEditGrid>(&view, doc);
    CRect client;
    view.GetClientRect(&client);
    m_grid->Create("", "", WS_CHILD | WS_VISIBLE, CRect{0, 0, client.Width(), std::max(client.Height(), 100)},
                   &view, kGridId);
    m_grid->Initialize();
}

void RefEditViewCommands::ResizeGrid(CView &view) {
    // A size message can arrive before OnInitialUpdate has made the grid, hence both tests.
    if (!m_grid || !m_grid->IsWindow())
        return;
    CRect client;
    view.GetClientRect(&client);
    m_grid->MoveWindow(CRect{0, 0, client.Width(), client.Height()});
}

// Both view constructors call this, at a time when neither the grid nor the document is connected.
// The handlers therefore capture only the object and look up EditorDoc() and m_grid each time they
// run; nothing may be fetched here and kept. The captured view is the same object as this, so the
// two live equally long.
void RefEditViewCommands::RegisterCommands(CView &view) {
    view.MapCommand(kCmdSave, [this] {
        if (m_grid)
            m_grid->OnSave();
    });
    view.MapCommand(kCmdSaveAndNew, [this] {
        CRefEditDoc *doc = EditorDoc();
        // A cancelled save leaves the present reference in the editor, with its changes.
        if (!doc || !m_grid || m_grid->OnSave() == kCancelled)
            return;
        // Record number 0 and no source reference start an empty new reference in the same window.
        // The last argument keeps the document's docked state.
        doc->LoadRecord(doc->GetDatabase(), 0, nullptr, 1, doc->IsDocked() ? 1 : 0);
        m_grid->LoadReference(true, false);
    });
    // Save is offered as soon as a change is typed, before the cell is left.
    auto changed = [this] {
        CRefEditDoc *doc = EditorDoc();
        return doc && (doc->IsModified() || (m_grid && m_grid->HasTypedText()));
    };
    // changed() is true only when there is a document, so the second EditorDoc() call is reached
    // only with one. The order of the two tests matters.
    view.MapUpdate(kCmdSaveAndNew,
                   [this, changed](CCmdUI *ui) { ui->Enable(changed() && !EditorDoc()->IsDocked()); });
    view.MapUpdate(kCmdSave, [changed](CCmdUI *ui) { ui->Enable(changed()); });
    // New opens another editor window for a new reference of the same database.
    view.MapCommand(kCmdNewReference, [this] {
        CRefEditDoc *doc = EditorDoc();
        IShellServices *app = Services();
        // The document holds its database through a more general type, while the request needs a
        // CDBHDatabase. A null result means either no database or one of another kind, and the
        // command then does nothing.
        auto *handle = doc ? dynamic_cast<CDBHDatabase *>(doc->GetDatabase()) : nullptr;
        if (!handle || !app)
            return;
        CRefEditRequest request;
        request.database = handle;
        app->OpenNewReferenceEditor(request);
    });
    view.MapUpdate(kCmdNewReference, [this](CCmdUI *ui) {
        CRefEditDoc *doc = EditorDoc();
        ui->Enable(doc && dynamic_cast<CDBHDatabase *>(doc->GetDatabase()) && !doc->IsReadOnly());
    });
    view.MapCommand(kCmdDuplicate, [this, &view] { OnDuplicate(view); });
    view.MapUpdate(kCmdDuplicate, [this](CCmdUI *ui) {
        CRefEditDoc *doc = EditorDoc();
        ui->Enable(doc && dynamic_cast<CDBHDatabase *>(doc->GetDatabase()) && !doc->IsReadOnly() &&
                   doc->GetTypeDef());
    });
    view.MapCommand(kCmdAssignRefId, [this] {
        if (CRefEditDoc *doc = EditorDoc())
            doc->OnAssignRefId();
    });
    view.MapUpdate(kCmdAssignRefId, [this](CCmdUI *ui) {
        CRefEditDoc *doc = EditorDoc();
        // With automatic assignment switched on in the settings, the manual command is greyed.
        ui->Enable(doc && !doc->IsReadOnly() && !doc->Settings().autoAssignRefId);
    });
    view.MapCommand(kCmdAttachFile, [this] { OnAttachFile(); });
    view.MapUpdate(kCmdAttachFile, [this](CCmdUI *ui) {
        CRefEditDoc *doc = EditorDoc();
        // FindRow counts from 1, as the subtraction in OnAttachFile shows. A result beyond the row
        // count means that this reference type has no attachments row, so there would be no place
        // to store the file.
        ui->Enable(doc && !doc->IsReadOnly() && doc->Attachments().CheckLimit(false) &&
                   doc->FindRow(kFieldAttachments) <= doc->GetRowCount());
    });
    view.MapCommand(kCmdOpenFile, [this] { OnOpenFile(); });
    view.MapUpdate(kCmdOpenFile, [this](CCmdUI *ui) {
        ui->Enable(EditorDoc() && EditorDoc()->Attachments().GetCount() > 0);
    });
    view.MapCommand(kCmdGoToLink, [this] { OnGoToLink(); });
    view.MapUpdate(kCmdGoToLink,
                   [this](CCmdUI *ui) { ui->Enable(IsLinkField(CurrentField(m_grid.get(), EditorDoc()))); });
    view.MapCommand(kCmdLinkTo, [this] { OnLinkTo(); });
    view.MapUpdate(kCmdLinkTo, [this](CCmdUI *ui) {
        CRefEditDoc *doc = EditorDoc();
        ui->Enable(doc && !doc->IsReadOnly() && IsLinkField(CurrentField(m_grid.get(), doc)));
    });
    view.MapCommand(kCmdCitationIndexLink, [this] { OnCitationIndexLink(); });
    view.MapUpdate(kCmdCitationIndexLink, [this](CCmdUI *ui) {
        bool available = false, enabled = false;
        // The link state is asked again at each update because the menu template took it only
        // once, when it was registered.
        COrvidPayPerView().GetLinkState(available, enabled);
        ui->Enable(EditorDoc() && available && enabled);
    });
    view.MapCommand(kCmdOpenUrlLink, [this] { OnOpenUrlLink(); });
    view.MapUpdate(kCmdOpenUrlLink, [this](CCmdUI *ui) { ui->Enable(EditorDoc() && OpenUrlEnabled()); });
    view.MapCommand(kCmdSpellCheck, [this] { OnSpellCheck(); });
    view.MapCommand(kCmdSpellCheckField, [this] { OnSpellCheck(); });
    view.MapCommand(kCmdPrevious, [this] { StepInList(-1); });
    view.MapCommand(kCmdNext, [this] { StepInList(1); });
    view.MapUpdate(kCmdPrevious, [this](CCmdUI *ui) { ui->Enable(CanStepInList(-1)); });
    view.MapUpdate(kCmdNext, [this](CCmdUI *ui) { ui->Enable(CanStepInList(1)); });
    view.MapCommand(kCmdFindReplace, [this, &view] { OnFindReplace(view); });
    view.MapCommand(kCmdCopyField, [this, &view] { OnCopyField(view); });
    view.MapCommand(kCmdMoveField, [this, &view] { OnMoveField(view); });
    view.MapCommand(kCmdPasteAs, [this, &view] { OnPasteAs(view); });
    view.MapCommand(ID_EDIT_PASTE, [this] {
        if (m_grid)
            m_grid->Paste();
    });
    view.MapUpdate(ID_EDIT_PASTE, [this](CCmdUI *ui) { ui->Enable(m_grid && m_grid->CanPaste()); });
    view.MapCommand(kCmdScanKeywords, [this] { OnScanKeywords(); });
    view.MapUpdate(kCmdScanKeywords,
                   [this](CCmdUI *ui) { ui->Enable(EditorDoc() && !EditorDoc()->IsReadOnly()); });
    view.MapUpdate(kCmdPasteAs, [this](CCmdUI *ui) {
        ui->Enable(EditorDoc() && !EditorDoc()->IsReadOnly() &&
                   GetProgramClipboard().IsFormatAvailable(RefClipFormat()));
    });
    view.MapUpdate(kCmdFindReplace, [this](CCmdUI *ui) { ui->Enable(RefDatabases(Services()) != nullptr); });
}

// The position of the edited reference in its database's list, -1 when the list does
// not hold it.
static int ListPosition(CRefEditDoc &doc, int &count) {
    // Every early return leaves count at 0 and gives -1, so a caller cannot mistake a failed
    // lookup for a position. Record number 0 is a reference not yet stored and is in no list.
    count = 0;
    auto *handle = dynamic_cast<CDBHDatabase *>(doc.GetDatabase());
    CDBHDatabaseList *list = RefDatabases(doc.Services());
    int position = -1;
    if (!handle || !list || doc.GetRecordNumber() == 0 ||
        handle->FindRecordPosition(doc.GetRecordNumber(), position) != 0)
        return -1;
    count = list->GetRecordCount(static_cast<uint16_t>(handle->GetId()));
    return position;
}

bool RefEditViewCommands::CanStepInList(int step) {
    CRefEditDoc *doc = EditorDoc();
    int count = 0;
    const int position = doc ? ListPosition(*doc, count) : -1;
    // Positions count from 0. With 5 records and position 4, a step of 1 gives 5, which is not
    // below 5, so Next is greyed; a step of -1 gives 3 and Previous stays enabled.
    return position >= 0 && position + step >= 0 && position + step < count;
}

void RefEditViewCommands::StepInList(int step) {
    CRefEditDoc *doc = EditorDoc();
    CDBHDatabaseList *list = RefDatabases(Services());
    int count = 0;
    const int position = doc ? ListPosition(*doc, count) : -1;
    // The same bounds as in CanStepInList are tested again, so the command does not depend on the
    // update handler having run just before.
    if (!doc || !list || position < 0 || position + step < 0 || position + step >= count)
        return;
    const uint16_t id = static_cast<uint16_t>(doc->GetDatabase()->GetId());
    TDBMRecNum rec;
    uint16_t member = 0;
    // The list's id only says which list to read. The database that really holds the record comes
    // back in member, and the handle to load from is fetched with that, not with id.
    if (ListRecordAt(*list, id, position + step, rec, member) != 0)
        return;
    CDBHDatabase *handle = nullptr;
    if (list->GetDatabase(member, handle) != 0 || !handle)
        return;
    // The list follows: its current row moves with the editor.
    if (CRefListGridFrame *frame = GetRefListGridFrame(Services()))
        if (CRefListGridView *grid = frame->FindDatabaseTab(id))
            step < 0 ? grid->MoveCurrentRowUp() : grid->MoveCurrentRowDown();
    doc->LoadRequest(CRefEditRequest{handle, rec.Get(), 0}); // saves first, asking
}

// Follows the same rules as CurrentField above; a change to the row test in one belongs in the
// other too.
int RefEditViewCommands::CurrentFieldNumber() {
    CRefEditDoc *doc = EditorDoc();
    ROWCOL row = 0, col = 0;
    if (!doc || !m_grid || !m_grid->GetCurrentCell(row, col) || row < 1 ||
        static_cast<int>(row) > doc->GetRowCount())
        return 0;
    return doc->GetRow(static_cast<int>(row) - 1).field;
}

void RefEditViewCommands::OnCopyField(CView &view) {
    CRefEditDoc *doc = EditorDoc();
    CDBHDatabaseList *list = RefDatabases(Services());
    const int field = CurrentFieldNumber();
    if (!doc || !list || !field)
        return;
    // A field number other than 0 already proves that the grid exists. The open cell is committed
    // first because the dialog works from the working copy, which would otherwise lack the text
    // just typed.
    m_grid->CommitCurrentCell();
    const TDBMBaseRefFieldType *value = doc->GetWorkingCopy().GetField(field);
    // The dialog owns its value, so it gets a clone and cannot alter the edited reference through
    // it. A field without a value passes null. The reference type is read through GetRefType, so
    // for that field a value is built from it.
    std::unique_ptr<TDBMBaseRefFieldType> copy = value ? value->Clone() : nullptr;
    if (field == kFieldType)
        copy = std::make_unique<TDBMRefTypeFieldType>(doc->GetWorkingCopy().GetRefType());
    CFieldAssignDlg dlg(field, std::move(copy), *list, Services(), &view, doc);
    dlg.DoModal();
}

void RefEditViewCommands::OnMoveField(CView &view) {
    CRefEditDoc *doc = EditorDoc();
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!doc || !list)
        return;
    m_grid->CommitCurrentCell();
    CFieldMoveDlg dlg(CurrentFieldNumber(), *list, Services(), &view, doc);
    // The move can change more than one row, so the whole grid is filled again. The second
    // argument keeps the current cell from jumping to the first editable one.
    if (dlg.DoModal() == IDOK)
        m_grid->LoadReference(false, true);
}

void RefEditViewCommands::OnPasteAs(CView &view) {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || doc->IsReadOnly())
        return;
    m_grid->CommitCurrentCell();
    CRefPasteDlg dlg(&doc->GetWorkingCopy(), doc->GetDatabase(), &view, ShowsFieldNumbers(Services()));
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog was given the working copy itself. The document has to be told which fields were
    // chosen before the grid is filled from it again.
    doc->FieldsReplaced(dlg.ChosenFields());
    m_grid->LoadReference(false, true);
}

void RefEditViewCommands::OnScanKeywords() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || doc->IsReadOnly())
        return;
    m_grid->CommitCurrentCell();
    const int added = doc->ScanForKeywords();
    // The rows are refreshed before the message box opens, so the new keywords can already be seen
    // behind it. With nothing added the grid is left alone.
    if (added > 0)
        m_grid->LoadReference(false, true);
    if (added == 0)
        doc->ShowMessage(kMsgNoKeywords, -1);
    else if (added == 1)
        doc->ShowMessage(kMsgOneKeyword, -1);
    else
        UiMessageBox(std::to_string(added) + " new keywords were found while scanning the reference",
                     MB_OK | MB_ICONINFORMATION);
}

void RefEditViewCommands::OnFindReplace(CView &view) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    // Only the database list is needed for the dialog; without a document or a current cell it
    // opens with no find text.
    CVLFindReplaceDialog dlg(*list, Services(), &view);
    // The current field's text is the find text (text, Ref ID, term and journal fields).
    if (CRefEditDoc *doc = EditorDoc(); doc && m_grid) {
        ROWCOL row = 0, col = 0;
        if (m_grid->GetCurrentCell(row, col) && row >= 1 && static_cast<int>(row) <= doc->GetRowCount()) {
            const int kind = doc->GetRow(static_cast<int>(row) - 1).kind;
            if (kind != 1 && kind != 6 && kind != 9) {
                // Rich text is reduced to plain text, since its markup would otherwise become part
                // of the search. The local variable plain receives the converted text and has to
                // live until SetFindText has run.
                TDBMString text(doc->GetCellText(static_cast<int>(row) - 1)), plain;
                dlg.SetFindText(text.IsRTF() ? text.GetPlainText(plain, 1, 0).GetString() : text.GetString());
            }
        }
    }
    dlg.DoModal();
}

void RefEditViewCommands::OnAttachFile() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || doc->IsReadOnly())
        return;
    UiFileRequest request;
    request.title = "Attach File";
    request.filter = "All Files(*.*)|*.*||";
    request.multiSelect = true;
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(request);
    if (!answer.ok)
        return;
    bool added = false;
    // The loop ends at the first file that is refused, but files taken before it stay. With three
    // chosen and the third refused, two are attached, and the flag makes sure that they are
    // stored.
    for (const std::string &path : answer.paths) {
        if (!doc->Attachments().AddAttachment("file://" + path, doc->Attachments().IsRepositoryOn()))
            break;
        added = true;
    }
    if (added) {
        // The row is written once for all the files together, and then only that row of the grid
        // is redrawn from the document; FindRow counts from 1, RefreshRow from 0.
        doc->StoreAttachmentsRow();
        if (m_grid)
            m_grid->RefreshRow(doc->FindRow(kFieldAttachments) - 1);
    }
}

void RefEditViewCommands::OnOpenFile() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || doc->Attachments().GetCount() == 0)
        return;
    // Only the first attachment is opened, however many there are. The entry passes through
    // LookupAlias before it is opened, and only the result Refused brings up a message.
    const std::string entry = doc->Attachments().Entries().front();
    if (OpenLink(doc->Attachments().LookupAlias(entry)) == LinkOpenResult::Refused)
        UiMessageBox("Error Jumping to URL", MB_OK);
}

void RefEditViewCommands::OnGoToLink() {
    ROWCOL row = 0, col = 0;
    if (!EditorDoc() || !m_grid || !m_grid->GetCurrentCell(row, col))
        return;
    // Going to the link is the same as a double-click on the value column of the current row,
    // whichever column is current, so both ways share the grid's code.
    m_grid->OnLButtonDblClkRowCol(row, CRefEditGrid::kDataCol, 0, CPoint{});
}

// Puts a chosen file's link into the current row. The file is asked for first, so cancelling
// leaves the cell as it was; then the open cell is stored, the link is merged into the document's
// text, and the row is drawn again from the document.
void RefEditViewCommands::OnLinkTo() {
    CRefEditDoc *doc = EditorDoc();
    ROWCOL row = 0, col = 0;
    if (!doc || doc->IsReadOnly() || !m_grid || !m_grid->GetCurrentCell(row, col))
        return;
    const int field = CurrentFieldNumber();
    if (!IsLinkField(field))
        return;
    UiFileRequest request;
    request.title = "Insert File";
    request.filter = "All Files (*.*)|*.*||";
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(request);
    if (!answer.ok || answer.paths.empty() || answer.paths.front().empty())
        return;
    // What is typed into the open cell is stored first (the screen's own editor holds it);
    // the selection it had is where a user field takes the link.
    LONG from = -1, to = -1;
    // The selection must be read before TransferCurrentCell, which ends the edit. When the cell is
    // not open or is no rich-text control, from and to stay -1. A refused transfer stops here and
    // leaves the person in the cell.
    if (m_grid->IsActiveCurrentCell()) {
        if (auto *cell = dynamic_cast<CGXRichEditCtrl *>(m_grid->GetControl(row, col)))
            cell->Edit().GetSel(from, to);
        if (!m_grid->TransferCurrentCell(TRUE))
            return;
    }
    const int docRow = static_cast<int>(row) - 1;
    // The selection counts visible characters, so it can only be applied to the text without its
    // markup.
    std::string text = RISPlainTextOf(doc->GetCellText(docRow));
    const std::string link = "file://" + answer.paths.front();
    if (!IsUserField(field)) {
        // A link field gathers its links: the new one goes at the end, after ";".
        text = text.empty() ? link : text + ";" + link;
    } else {
        // Both ends are held within the text. With 10 characters and a selection from 4 to 7,
        // start is 4, end is 7 and the link replaces three characters. Without a selection from is
        // -1, so start is 10; to becomes 0, end is raised to 10, and the link is added at the end.
        const size_t start = from < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(from));
        const size_t end = std::max(start, std::min(text.size(), static_cast<size_t>(std::max<LONG>(to, 0))));
        text.replace(start, end - start, link);
    }
    int message = 0, converted = 0;
    if (!doc->StoreCellText(docRow, static_cast<int>(col), text, message, converted))
        return;
    m_grid->OnModifyCell(row, col); // changed: Save is offered
    m_grid->RefreshRow(docRow);
    m_grid->Redraw();
}

void RefEditViewCommands::OnOpenUrlLink() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || !m_grid)
        return;
    m_grid->CommitCurrentCell();
    // The text is made from the working copy after the commit, so unsaved changes are included.
    // Nothing is opened when no opener has been set or the text is empty.
    const std::string text = TaggedTextOf(doc->GetDatabase(), doc->GetWorkingCopy());
    if (const RecordLinkOpener &open = GetRecordLinkOpener(); open && !text.empty())
        open(text);
}

// The working copy, typed changes included, opened in the citation-index service.
void RefEditViewCommands::OnCitationIndexLink() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || !m_grid)
        return;
    m_grid->CommitCurrentCell();
    OpenCitationIndexRecord(TaggedTextOf(doc->GetDatabase(), doc->GetWorkingCopy()));
}

// Duplicate: a new reference of the same database from the fields the person keeps,
// opened in an editor window of its own; nothing is stored until it is saved there.
void RefEditViewCommands::OnDuplicate(CView &view) {
    CRefEditDoc *doc = EditorDoc();
    IShellServices *app = Services();
    auto *handle = doc ? dynamic_cast<CDBHDatabase *>(doc->GetDatabase()) : nullptr;
    if (!doc || !m_grid || !handle || !app || doc->IsReadOnly() || !doc->GetTypeDef())
        return;
    // Committed before the dialog opens, so that the fields offered there include what was just
    // typed, and so that IsModified below takes it into account.
    m_grid->CommitCurrentCell();
    const bool numbered = ShowsFieldNumbers(app);
    CDuplicateRefDlg dlg(doc->GetWorkingCopy(), doc->GetTypeDef(), numbered, &view);
    if (dlg.DoModal() != IDOK)
        return;
    // An unchanged reference is duplicated from its original copy, a changed one from the working
    // copy with its unsaved edits.
    const TDBMReference &from = doc->IsModified() ? doc->GetWorkingCopy() : doc->GetOriginalCopy();
    const TDBMReference copy = CDuplicateRefDlg::BuildDuplicate(
        from, doc->GetTypeDef(), dlg.GetFlags(), CDuplicateRefDlg::CurrentYear(), LoadLastReprintStatus());
    CRefEditRequest request;
    request.database = handle;
    // The request only points to the local copy, which ends with this method. The pointer is good
    // for the length of the OpenNewReferenceEditor call and must not be kept beyond it.
    request.reference = &copy;
    app->OpenNewReferenceEditor(request);
}

// Checks from the current row to the end, then offers the rows above it, and in the docked editor
// offers the other records of the list. With 20 rows and grid row 6 current, r is 5: rows 5 to 19
// are checked first, then rows 0 to 4 if the person agrees. A false result from SpellCheckRows
// ends the command without a closing message.
void RefEditViewCommands::OnSpellCheck() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || !m_grid || doc->GetRowCount() == 0)
        return;
    m_grid->CommitCurrentCell();
    ROWCOL row = 0, col = 0;
    const int n = doc->GetRowCount();
    const int r = m_grid->GetCurrentCell(row, col) && row >= 1 && static_cast<int>(row) <= n
                      ? static_cast<int>(row) - 1
                      : 0;
    if (!SpellCheckRows(*doc, *m_grid, r, n - 1))
        return;
    // Starting at row 0 has covered everything, so the question is skipped. Answering No does not
    // end the command; it goes on to the list question or the closing message.
    if (r > 0 &&
        UiMessageBox("The spelling check is complete to the end of the reference, do you want to "
                     "continue checking from the beginning of the reference?",
                     MB_YESNO | MB_ICONQUESTION) == IDYES &&
        !SpellCheckRows(*doc, *m_grid, 0, r - 1))
        return;
    // In the list window the check may go on over every reference of the list.
    CRefListGridFrame *frame = doc->IsDocked() ? GetRefListGridFrame(Services()) : nullptr;
    CRefListGridView *list = frame ? frame->GetActiveGridView() : nullptr;
    if (list && list->GetCachedRowCount() > 1) {
        // Changes are saved before the check can move on to other records. A cancelled save ends
        // the command before the question is asked.
        if ((doc->IsModified() || m_grid->HasTypedText()) && m_grid->OnSave() == kCancelled)
            return;
        if (UiMessageBox("The spelling check is complete for this record. \n Do you want to continue spell "
                         "checking all records?",
                         MB_YESNO | MB_ICONQUESTION) == IDYES) {
            list->OnSpellCheck();
            // The list's own check takes over here, so the closing message below is not shown by
            // this method.
            return;
        }
    }
    UiMessageBox("The spelling check is complete.", MB_OK | MB_ICONINFORMATION);
}

// Checks one record without the questions of OnSpellCheck. The result goes back to the sender of
// kMsgSpellCheckRecord: 1 when the record was finished, and saved if it had changes; 0 when there
// is no editor, the check was stopped or the save was cancelled.
int RefEditViewCommands::SpellCheckRecord() {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || !m_grid)
        return 0;
    m_grid->CommitCurrentCell();
    const int n = doc->GetRowCount();
    if (n > 2)
        m_grid->SetCurrentCell(3, CRefEditGrid::kDataCol);
    // The first two rows are passed over: 12 rows are checked from 2 to 11, which matches grid row
    // 3 being made current above. With only 2 rows the start drops to 1, so that it does not lie
    // past the last row.
    if (!SpellCheckRows(*doc, *m_grid, std::min(2, n - 1), n - 1))
        return 0;
    if ((doc->IsModified() || m_grid->HasTypedText()) && m_grid->OnSave() == kCancelled)
        return 0;
    return 1;
}

// ---- CRefEditView ----

CRefEditView::CRefEditView() {
    RegisterCommands(*this);
    MapMessage(reflist::kMsgRecordDeleted, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnRecordDeleted(w, l);
        return 0;
    });
    MapMessage(reflist::kMsgMayCloseDb, [this](WPARAM w, LPARAM l) -> LRESULT {
        // The message carries a pointer to numbers whose second element is the permission to
        // close. When it is already 0, another receiver has refused and no question is asked here.
        // This view only ever turns it to 0, and only for its own database, compared by the low 16
        // bits of the id.
        auto *permission = reinterpret_cast<int32_t *>(l);
        CRefEditDoc *doc = EditorDoc();
        if (!doc || !permission || !permission[1] || !doc->GetDatabase())
            return 0;
        if (static_cast<uint16_t>(w) == static_cast<uint16_t>(doc->GetDatabase()->GetId()) &&
            doc->TakeTypedText() && doc->SaveReference(1) == kCancelled)
            permission[1] = 0;
        return 0;
    });
}

CRefEditView::~CRefEditView() = default;

CRefEditDoc *CRefEditView::EditorDoc() {
    return GetEditorDocument(this);
}

void CRefEditView::OnInitialUpdate() {
    // The grid has to exist before it can be filled, and this override fills it itself, since it
    // does not call the base class.
    CreateGrid(*this, EditorDoc());
    if (m_grid)
        m_grid->LoadReference(true, false);
}

void CRefEditView::OnUpdate(CView *, LPARAM, CObject *) {
    if (m_grid)
        m_grid->LoadReference(true, false);
}

void CRefEditView::OnSize(UINT, int, int) {
    ResizeGrid(*this);
}

// The low 16 bits of wParam are the database id, and a high part of 0 means there is nothing to
// do. Only the low 28 bits of the record value are its number: 0x30000012 is compared as 0x12,
// record 18. The docked editor is left out.
void CRefEditView::OnRecordDeleted(WPARAM wParam, LPARAM record) {
    CRefEditDoc *doc = EditorDoc();
    if (!doc || doc->IsDocked() || (wParam >> 16) == 0 || !doc->GetDatabase())
        return;
    if ((wParam & 0xFFFF) != static_cast<WPARAM>(doc->GetDatabase()->GetId() & 0xFFFF) ||
        (static_cast<uint32_t>(record) & 0x0FFFFFFF) != doc->GetRecordNumber())
        return;
    // The frame is destroyed directly, without QueryClose, so no question about saving a deleted
    // record appears. The view goes with its frame, so nothing after this call may use it.
    if (doc->OnReferenceDeleted())
        if (CFrameWnd *frame = GetParentFrame())
            frame->DestroyWindow();
}

// ---- CRefEditFrame ----

bool CRefEditFrame::QueryClose() {
    auto *doc = DynamicDowncast<CRefEditDoc>(GetActiveDocument());
    // Typed text is taken in before the save, so that a change still in the open cell counts. Only
    // a cancelled save keeps the window open; a frame whose document is of another class may
    // close.
    if (doc && doc->TakeTypedText() && doc->SaveReference(1) == kCancelled)
        return false;
    return true;
}

int CRefEditFrame::OnCreate() {
    // Returning -1 makes the window's creation fail. The menu has to be registered before its id
    // is given to the frame.
    if (CZorlMDIChildWnd::OnCreate() != 0)
        return -1;
    RegisterEditorMenu();
    SetContextMenu(kContextMenuId);
    SetAccelerators({{'S', UI_MOD_CONTROL, kCmdSave}, {kVkF9, UI_MOD_NONE, kCmdSaveAndNew}});
    return 0;
}

void CRefEditFrame::OnSysCommand(UINT id, LPARAM lParam) {
    if (id != SC_CLOSE) {
        CZorlMDIChildWnd::OnSysCommand(id, lParam);
        return;
    }
    // Asking comes before destroying, because DestroyWindow by itself leaves no way back for the
    // person.
    if (!QueryClose())
        return;
    DestroyWindow();
}

// ---- CDockedRefEditView ----

CDockedRefEditView::CDockedRefEditView() {
    RegisterCommands(*this);
    // Unlike CRefEditView, the docked view answers this message and not the ones about deleted
    // records or a closing database.
    MapMessage(reflist::kMsgSpellCheckRecord,
               [this](WPARAM, LPARAM) -> LRESULT { return SpellCheckRecord(); });
}

CRefEditDoc *CDockedRefEditView::EditorDoc() {
    return GetEditorDocument(this);
}

void CDockedRefEditView::OnInitialUpdate() {
    // The grid is made before the base class runs, because OnUpdate returns early without one and
    // an update coming from there would show nothing.
    CreateGrid(*this, EditorDoc());
    CRefListRefEditView::OnInitialUpdate();
}

void CDockedRefEditView::OnSize(UINT, int, int) {
    ResizeGrid(*this);
}

// Follows the list's current record. The base class runs first because the shown record and
// database are read from it afterwards.
void CDockedRefEditView::OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) {
    CRefListRefEditView::OnUpdate(sender, hint, hintObj);
    CRefEditDoc *doc = EditorDoc();
    if (!doc || !m_grid)
        return;
    CDBHDatabaseList *list = RefDatabases(Services());
    CDBHDatabase *handle = nullptr;
    if (GetShownRecord() == 0 || !list || list->GetDatabase(GetShownDatabase(), handle) != 0 || !handle)
        return;
    // An update for the record already being edited changes nothing; loading it again would lose
    // the typed text and the current cell.
    if (doc->IsEditingReference(handle, GetShownRecord()))
        return;
    // A cancelled save leaves the previous reference in the editor, although the list now shows
    // another record.
    if (doc->TakeTypedText() && doc->SaveReference(1) == kCancelled)
        return;
    doc->LoadRecord(handle, GetShownRecord(), nullptr, 1, 1);
    // The second argument leaves the current cell alone, so the grid does not pull the person into
    // a cell while moving through the list.
    m_grid->LoadReference(true, true);
}

// Has to run before the shell opens its first editor window, since the shell learns the classes to
// create only from these two calls.
void RegisterRefEditor() {
    SetRefEditWindowClasses(VL_RUNTIME_CLASS(CRefEditDoc), VL_RUNTIME_CLASS(CRefEditFrame),
                            VL_RUNTIME_CLASS(CRefEditView), &CRefEditDoc::MakeDocked);
    SetDockedEditorViewClass(VL_RUNTIME_CLASS(CDockedRefEditView));
}
