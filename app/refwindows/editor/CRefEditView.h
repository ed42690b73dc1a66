// The reference editor's windows: CRefEditView hosts the editor grid and carries the
// editor's commands; CRefEditFrame is its MDI child frame, which asks before closing an
// edited reference; CDockedRefEditView is the editor in the pane above the reference list,
// following the list's current reference. RegisterRefEditor makes the shell use them.
//
// Ownership: windows belong to the window framework; each view owns its grid.
// Thread: user-interface thread.
#pragma once

#include <memory>

#include "CRefListGridFrame.h"
#include "ShellDocuments.h"
#include "ui_docview.h"

class CRefEditGrid;
class CRefEditDoc;

// The commands and messages both editor views share.
class RefEditViewCommands {
public:
    virtual ~RefEditViewCommands() = default;
    CRefEditGrid *Grid() const { return m_grid.get(); }

protected:
    void CreateGrid(CView &view, CRefEditDoc *doc);
    void RegisterCommands(CView &view);
    void ResizeGrid(CView &view);
    virtual CRefEditDoc *EditorDoc() = 0;
    // The services the editor's document was given; null without them.
    IShellServices *Services();
    void OnAttachFile();
    void OnOpenFile();
    void OnGoToLink();
    // Link To... / Insert File...: a chosen file's "file://" link into the current cell.
    void OnLinkTo();
    // The working copy, as it stands, opened at the OpenURL resolver.
    void OnOpenUrlLink();
    void OnCitationIndexLink();
    void OnSpellCheck();
    void OnDuplicate(CView &view);
    // The list's check of all references: this reference from its third row, then saved;
    // 0 when the person stopped.
    int SpellCheckRecord();
    void OnFindReplace(CView &view);
    void OnCopyField(CView &view);
    void OnMoveField(CView &view);
    void OnPasteAs(CView &view);
    void OnScanKeywords();
    int CurrentFieldNumber();
    // Previous (-1) and next (1) reference of the edited reference's database list.
    bool CanStepInList(int step);
    void StepInList(int step);

    std::unique_ptr<CRefEditGrid> m_grid;
};

class CRefEditView : public CView, public RefEditViewCommands {
    VL_DECLARE_DYNCREATE(CRefEditView)
public:
    CRefEditView();
    ~CRefEditView() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    // The shown reference was deleted elsewhere (0x8069).
    void OnRecordDeleted(WPARAM wParam, LPARAM record);

protected:
    void OnSize(UINT type, int cx, int cy) override;
    CRefEditDoc *EditorDoc() override;
};

class CRefEditFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRefEditFrame)
public:
    // The close command: an edited reference is saved after asking; Cancel keeps the window.
    bool QueryClose();

protected:
    int OnCreate() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
};

class CDockedRefEditView : public CRefListRefEditView, public RefEditViewCommands {
    VL_DECLARE_DYNCREATE(CDockedRefEditView)
public:
    CDockedRefEditView();
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    CRefEditDoc *EditorDoc() override;
};

// Makes the shell's reference-editor template, each list's docked editor and the list
// window's editor pane use the classes above (before InitInstance).
void RegisterRefEditor();
