// The tag editor: a modal sheet that edits one tag of a filter (or one subfield
// of a source tag) on a working copy of its own, with three pages: the tag itself
// (text, destination, parse method and its options, what the field ends with),
// its replace list, and, while the parse method is Source, its subfields.
//
// Contract: nothing reaches the filter before OK or Apply; then the working copy
// goes through COstrelDoc::SetTagObject (a tag) or into the outer sheet's working
// copy (a subfield), so undo, hints and the modified mark follow the document's
// rules. Cancel forgets the working copy. Loading a page does not count as a
// change. Ownership: the sheet owns its pages and its working copy; the caller
// owns the sheet (usually on the stack for one modal run). User-interface thread.
#pragma once

#include <functional>
#include <memory>

#include "CapModel.h"
#include "OstrelCharacterEdits.h"
#include "OstrelGrids.h"
#include "OstrelPreviewEdit.h"
#include "OstrelResourceIds.h"
#include "ui_listctrls.h"
#include "ui_propsheet.h"

class CTagEditPropSheet;
class CReplacePropPage;
class CSourcePropPage;
class CCapSourceParse;

// The replace items of the working tag: find from, find to, replace with.
class CReplaceGrid : public COstrelGrid {
public:
    CReplaceGrid() { SetEvenColumns(true); }
    void SetList(CCapReplaceList *list) { m_list = list; }
    void SetPage(CReplacePropPage *page) { m_page = page; }
    bool IsFindToEmpty(ROWCOL row);
    ROWCOL ShownRow() const { return m_shown; }
    void SetShownRow(ROWCOL row) { m_shown = row; }

    BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;

protected:
    VL_DECLARE_OSTREL_GRID()

private:
    CCapReplace *Item(ROWCOL row);
    CCapReplaceList *m_list = nullptr;
    CReplacePropPage *m_page = nullptr;
    ROWCOL m_shown = 0;
};

// The subfields of the working source tag: start delimiter, destination field,
// end delimiter.
class CSourceGrid : public COstrelGrid {
public:
    CSourceGrid() { SetEvenColumns(true); }
    void SetPage(CSourcePropPage *page) { m_page = page; }
    void RefreshRow(int subfield);
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) override;

protected:
    VL_DECLARE_OSTREL_GRID()

private:
    CCapSourceParse *Parse();
    CSourcePropPage *m_page = nullptr;
};

// A page of the tag editor: it edits the sheet's working copy of the tag, tells the sheet
// when a person changed it, and Apply stores the working copy.
class CTagSheetPage : public CPropertyPage {
public:
    explicit CTagSheetPage(UINT templateId);
    BOOL OnApply() override;
    CTagEditPropSheet &Sheet() const;
    void MarkChanged();

protected:
    bool m_changed = false;
};

// The tag page: the tag text, destination, parse method with its options and the
// ends-with texts of the working tag.
class CTagEditPropPage : public CTagSheetPage {
public:
    CTagEditPropPage();
    BOOL OnInitDialog() override;
    // Writes the controls into the working copy when the page was changed.
    void WriteBack();
    int DestinationField() const;

private:
    void Load();
    // Changes the controls make while the page loads them are not a person's.
    void MarkChanged();
    void FillMethodList(int field);
    void SelectMethod(int method);
    void OnDestinationChange();
    void OnMethodChange();
    void ChangeMethod(int method);
    void ApplyLayout(int method);
    void LoadOptions();
    void WriteOptions();
    void OnIndexChange(CComboBox &combo, int &stored);
    void EnableReprintRows(int choice);
    CSpecCharEdit &Option(int row) { return m_edits[3 + row]; }

    CSpecCharEdit m_edits[8]; // tag, ends before, ends after, five options
    CComboBox m_destination, m_method, m_case, m_synonym, m_reprint;
    int m_destIndex = 0, m_methodIndex = 0, m_caseIndex = 0, m_synonymIndex = 0, m_reprintIndex = 0;
    bool m_loading = false;
};

// The replace page: the grid of items and the options of the current item.
class CReplacePropPage : public CTagSheetPage {
public:
    CReplacePropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void WriteBack();
    // The grid's calls: "Find To" of the current row became empty or not; the
    // current row is being left (false keeps it); a new row became current.
    void SetFindToEmpty(bool empty);
    bool LeaveRow(ROWCOL row);
    void LoadItem(ROWCOL row);
    CReplaceGrid &Grid() { return m_grid; }

private:
    void StoreItem(ROWCOL row);
    void UpdateEnable();
    void OnNew();
    void OnDelete();
    void OnDirection();
    void OnCount();
    void OnNotFound();

    CReplaceGrid m_grid;
    int m_direction = 0, m_countChoice = 0, m_notFound = 0, m_count = 1;
    bool m_loading = false;
};

// The source subfields page: the grid of subfields, the in-order flag and the
// preview of the working tag.
class CSourcePropPage : public CTagSheetPage {
public:
    CSourcePropPage();
    BOOL OnInitDialog() override;
    // The in-order flag is read first.
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void WriteBack();
    void ShowPreview();
    CSourceGrid &Grid() { return m_grid; }
    // Opens the subfield editor for the grid's current row.
    void OnEdit();

private:
    void UpdateEnable();
    void OnNew();
    void OnDelete();

    CSourceGrid m_grid;
    CPreviewEdit m_preview;
    int m_inOrder = 0;
};

class CTagEditPropSheet : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CTagEditPropSheet)
public:
    // Edits the tag at `pos` of `doc`; field names follow reference-type number
    // `refType` (33 outside tags pages).
    CTagEditPropSheet(const CTagPosition &pos, COstrelDoc *doc, int refType, CWnd *parent = nullptr);
    // Edits subfield `subfield` (from 0) of the outer sheet's working source tag.
    CTagEditPropSheet(CTagEditPropSheet &outer, int subfield, CSourcePropPage *opener);
    ~CTagEditPropSheet() override;

    BOOL OnInitDialog() override;

    CCapTagInfo &Entry() { return m_entry; }
    CCapTagDefinition &Definition() { return *m_definition; }
    // The working definition's source subfields, or null when its method is not Source.
    CCapSourceParse *SourceParse();
    COstrelDoc *Doc() const { return m_doc; }
    int RefType() const { return m_refType; }
    bool IsSubfield() const { return m_subfield >= 0; }
    bool IsChanged() const { return m_changed; }
    void MarkChanged(CPropertyPage *page);
    // Adds the source subfields page while the method is Source, removes it otherwise.
    void UpdateSourcePage(int method);
    bool HasSourcePage() const { return GetPageIndex(&m_sourcePage) >= 0; }
    CTagEditPropPage &TagPage() { return m_tagPage; }
    CReplacePropPage &ReplacePage() { return m_replacePage; }
    CSourcePropPage &SourcePage() { return m_sourcePage; }
    // Writes every shown page and copies the working copy back; nothing when unchanged.
    void ApplyWork();
    // Runs after the working copy reached its target (the opener refreshes its row).
    void SetOnApplied(std::function<void()> fn) { m_onApplied = std::move(fn); }

private:
    void Init(const CCapTagInfo *entry, const CCapTagDefinition &definition);

    CTagEditPropPage m_tagPage;
    CReplacePropPage m_replacePage;
    CSourcePropPage m_sourcePage;
    CTagPosition m_pos;
    COstrelDoc *m_doc = nullptr;
    int m_refType = 33;
    int m_subfield = -1;
    bool m_hasEntry = false;
    CTagEditPropSheet *m_outer = nullptr;
    CSourcePropPage *m_opener = nullptr;
    std::unique_ptr<CCapTagDefinition> m_definition;
    CCapTagInfo m_entry;
    bool m_changed = false;
    std::function<void()> m_onApplied;
};

// Registers the tag editor's templates (once).
void RegisterTagEditTemplates();
