// The list view's commands that work through the docked reference editor: Duplicate of
// the current reference, and the spelling check of every reference of the list, one
// after the other in the docked editor, each saved when its check is done.
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "CZorlSettings.h"
#include "RefListIds.h"
#include "ui_app.h"

namespace {

// The docked editor's view of the list window, or null (no window, or the bare pane).
CView *DockedEditor(CRefListGridFrame *frame) {
    CView *view = frame ? frame->GetRefEditView() : nullptr;
    return view && view->IsWindow() ? view : nullptr;
}

} // namespace

void CRefListGridView::RegisterEditorHandlers() {
    // Duplicate is the docked editor's; its rule decides whether it is offered.
    MapCommand(kCmdDuplicate, [this] {
        if (CView *editor = DockedEditor(GetListFrame());
            editor && m_rowCount > 0 && m_currentRow > 0 && IsSingleRowSelected())
            editor->OnCmdMsg(kCmdDuplicate, CN_COMMAND, nullptr, nullptr);
    });
    MapUpdate(kCmdDuplicate, [this](CCmdUI *ui) {
        CView *editor = DockedEditor(GetListFrame());
        if (!editor || m_rowCount == 0 || m_currentRow < 1 || !IsSingleRowSelected() ||
            !editor->OnCmdMsg(kCmdDuplicate, CN_UPDATE_COMMAND_UI, ui, nullptr))
            ui->Enable(FALSE);
    });
    // Save from the list (its menu, tool bar or Ctrl+S) is the docked editor's, which
    // stores the cell being typed into first.
    MapCommand(kCmdSave, [this] {
        if (CView *editor = DockedEditor(GetListFrame()))
            editor->OnCmdMsg(kCmdSave, CN_COMMAND, nullptr, nullptr);
    });
    MapUpdate(kCmdSave, [this](CCmdUI *ui) {
        CView *editor = DockedEditor(GetListFrame());
        if (!editor || !editor->OnCmdMsg(kCmdSave, CN_UPDATE_COMMAND_UI, ui, nullptr))
            ui->Enable(FALSE);
    });
    MapCommand(kCmdSpellCheck, [this] { OnSpellCheck(); });
    MapUpdate(kCmdSpellCheck, [this](CCmdUI *ui) {
        ui->Enable(m_rowCount > 0 && IsReferenceViewEditable() != 0 && DockedEditor(GetListFrame()));
    });
}

void CRefListGridView::OnSpellCheck() {
    CView *editor = DockedEditor(GetListFrame());
    if (!editor || m_rowCount == 0)
        return;
    SetFocus();
    for (int row = 1; row <= m_rowCount; ++row) {
        SelectSingleRow(row - 1);
        m_currentRow = row;
        ShowReferenceNow(row, reflist::kHintShowRecord);
        if (editor->SendMessage(reflist::kMsgSpellCheckRecord, 0, 0) < 1)
            break;
    }
    UiMessageBox("The spelling check is complete.", MB_OK | MB_ICONINFORMATION);
}
