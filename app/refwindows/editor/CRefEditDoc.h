// CRefEditDoc: the reference editor's document. It holds one reference of one open
// database as a working copy beside the stored (original) copy, the table of the rows
// the editor shows, the changed marks, the Ref ID bases and the attachment list with its
// pending file work. The grid reads and writes it only through the cell services here.
//
// Saving validates first, then writes, and only after a successful write does anything
// outside the database happen (attachment files copied or deleted, the last type and
// status remembered). A Ref ID reserved by this editor is checked again just before the
// write, so two editors never store the same Ref ID.
//
// Ownership: an editor window's document belongs to the window framework; the docked one
// to its reference list document. Thread: user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CEditorAttachments.h"
#include "EditorSettings.h"
#include "ShellDocuments.h"
#include "TVuzDate.h"
#include "database/model/TDBMReference.h"

class TDBMDataBase;
class TDBMRefDefType;
class TDBMFieldDefType;
class CRefEditDoc;

// What the document asks of the grid that edits it (the editor's grid implements it).
class IRefEditCells {
public:
    virtual void SetDocument(CRefEditDoc *doc) = 0;
    // Fills every row from the document; unless noFocus, the first editable data cell
    // becomes current.
    virtual void LoadReference(bool show, bool noFocus) = 0;
    // Refreshes one row's cells (0-based row) and every label's changed style.
    virtual void RefreshRow(int row) = 0;
    virtual void RefreshLabels() = 0;
    // The current cell's active edit goes to the document (messages not shown).
    virtual void CommitCurrentCell() = 0;
    // Whether the cell may be left: its text is stored without asking.
    virtual BOOL ValidateCell(uint32_t row, uint32_t col) = 0;
    // Makes a cell current (scrolled into view).
    virtual void MoveToCell(uint32_t row, uint32_t col) = 0;

protected:
    ~IRefEditCells() = default;
};

struct EditorRow {
    int field = 0;
    int kind = 0;
    int changed = 0;
};

// The first author's surname, the year and the stored author text from which a
// name-based Ref ID is made, and whether the current ID is reserved.
struct RefIdBase {
    TDBMString surname;
    TDBMString year;
    TDBMString author;
    int reserved = 0;
};

class CRefEditDoc : public CRefEditDocBase {
    VL_DECLARE_DYNCREATE(CRefEditDoc)
public:
    static constexpr const char *kNoOriginal = "Flag For No ORiGInAL";

    CRefEditDoc();
    explicit CRefEditDoc(bool docked);
    ~CRefEditDoc() override;

    // ---- shell ----
    void LoadRequest(const CRefEditRequest &request) override;
    BOOL IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const override;
    std::string GetTitleText() const override;
    bool OnReferenceDeleted() override;
    bool EndEditForOtherProgram() override;
    void SetPathName(const std::string &, BOOL) override {}
    BOOL CanCloseFrame(CFrameWnd *frame) override;
    BOOL SaveModified() override { return m_modified ? FALSE : TRUE; }
    // The maker the shell uses for each reference list's docked editor.
    static std::unique_ptr<CRefEditDocBase> MakeDocked();

    // ---- loading and saving ----
    int LoadRecord(TDBMDataBase *db, uint32_t record, const TDBMReference *source, int reload, int docked);
    int InitNewReference();
    // kSaved, kDropped or kCancelled (RefEditCodes.h).
    int SaveReference(int ask);
    int UpdateRecord();
    int AddRecord();
    void DiscardEdits(bool discard);
    bool MergeStoredReference();

    // ---- state ----
    BOOL IsModified() const override { return m_modified ? TRUE : FALSE; }
    // Takes the text typed into the open cell into the reference, then answers whether the
    // reference has changes: what leaving it (another reference, closing) asks first.
    bool TakeTypedText();
    void SetModified(bool modified);
    bool IsNewReference() const { return m_new != 0; }
    void ClearNewReference() { m_new = 0; }
    bool IsDocked() const { return m_docked != 0; }
    bool IsReadOnly() const;
    TDBMDataBase *GetDatabase() const { return m_db; }
    const TDBMRefDefType *GetTypeDef() const { return m_typeDef; }
    uint32_t GetRecordNumber() const { return m_record; }
    int GetRefType() const { return m_refType; }
    TDBMReference &GetWorkingCopy() { return m_working; }
    const TDBMReference &GetOriginalCopy() const { return m_original; }
    const RefEditorSettings &Settings() const { return m_settings; }
    RefEditorSettings &Settings() { return m_settings; }
    CEditorAttachments &Attachments() { return m_attachments; }
    void SetGrid(IRefEditCells *grid) { m_grid = grid; }
    IRefEditCells *GetGrid() const { return m_grid; }
    // The question asked before saving and the messages (tests and the grid may route them).
    int ShowMessage(int id, int row);
    int GetLastMessage() const { return m_lastMessage; }
    // A message found by the grid before the text reached the document (a date cell's
    // text that is not a date).
    void NoteMessage(int id) { m_lastMessage = id; }
    void SetLastCell(int row, int col) { m_lastRow = row, m_lastCol = col; }

    // ---- rows and cells (row = 0-based row of the table) ----
    int GetRowCount() const { return m_rowCount; }
    const EditorRow &GetRow(int row) const { return m_rows[static_cast<size_t>(row)]; }
    int FindRow(int field) const; // 1-based grid row; row count + 1 when not shown
    std::string GetFieldLabel(int row) const;
    std::string GetCellText(int row, bool fromWorkingCopy = true) const;
    std::string GetDateText(int row, bool yearOnly, bool fromWorkingCopy = true) const;
    std::string GetDateOther(int row) const;
    // The row's stored date (of the working copy); cleared when the field is empty.
    TVuzDate GetDateValue(int row) const;
    // Whether the row's date shows the year alone (the setting of its field).
    bool IsYearOnlyDate(int row) const;
    int GetReprintStatus(int row) const;
    // The reprint row's request date (cleared when there is none).
    TVuzDate GetReprintDate(int row) const;
    int GetFieldMaxLength(int row, int column) const;
    bool IsMandatory(int row) const;
    bool StoreCellText(int row, int column, const std::string &text, int &message, int &converted);
    bool IsChangedFromOriginal(int kind, int field) const;
    void SetRowChanged(int row);
    void ClearChangeMarks();
    // Rebuilds the rows for the working copy's (possibly changed) type.
    void RebuildRows();
    // Keywords: the working copy's free-text fields scanned for terms of the keyword key,
    // the new ones added to the keywords (the number added); a changed free-text row
    // scanned when the person leaves it ("Scan for Keywords" on), true when any was added.
    int ScanForKeywords();
    bool ScanFieldForKeywords(int row);
    // Fields of the working copy were replaced from outside (pasted): the rows are
    // rebuilt, those fields marked changed and the document modified.
    void FieldsReplaced(const std::vector<int> &fields);
    std::string ReferenceTypeChoices() const;
    std::string ReprintChoices() const;

    // ---- Ref ID ----
    void BuildRefIdBase(RefIdBase &base, int reserved) const;
    void AssignNewRefId();
    bool OnAssignRefId();
    bool UpdateAutoRefId(std::string &text);
    bool IsRefIdNumeric() const;
    bool CheckRefId(const std::string &text, int &message);
    bool ReleaseRefId();
    std::string GetRefIdText() const;
    const RefIdBase &CurrentIdBase() const { return m_currentBase; }

    // ---- attachments ----
    // Applies after a successful write; failures are reported to the person.
    void ApplyAttachmentFileChanges();
    void StoreAttachmentsRow();

    // Side effects after a save: the notice of a changed author, year or title (by default
    // to the running word-processor add-in) and the duplicate search (not installed:
    // none runs).
    using ChangeNotice = std::function<void(const TDBMReference &before, const TDBMReference &after)>;
    static void SetChangeNotice(ChangeNotice notice);
    using DuplicateSearch = std::function<bool(TDBMReference &, TDBMDataBase &)>;
    static void SetDuplicateSearch(DuplicateSearch search);

private:
    // Rows rebuilt, the keywords row marked changed, the document modified.
    void MarkKeywordsChanged();
    void Reset();
    void BuildRows(bool markChanges);
    const TDBMFieldDefType *FieldDef(int field) const;
    const TDBMFieldDefType *GenericFieldDef(int field) const;
    bool UsesField(int field) const;
    void SetTitleFromReference();
    int RecheckRefIdBeforeWrite();
    bool ReserveId(const std::string &text);
    void GenerateRefId(bool numeric, bool reserve);
    void SetRefIdText(const std::string &text);
    // The working copy's field of `row` as a `Field`, or null.
    template <class Field> const Field *WorkingField(int row) const {
        return dynamic_cast<const Field *>(m_working.GetField(m_rows[static_cast<size_t>(row)].field));
    }

    TDBMDataBase *m_db = nullptr;
    const TDBMRefDefType *m_typeDef = nullptr;
    uint32_t m_record = 0;
    TDBMReference m_working;
    TDBMReference m_original;
    int m_refType = 0;
    int m_docked = 0;
    std::array<EditorRow, 37> m_rows{};
    int m_rowCount = 0;
    int m_new = 0;
    int m_rebuildRows = 1;
    int m_fresh = 1;
    bool m_modified = false;
    int m_lastRow = -1, m_lastCol = -1;
    int m_lastMessage = 0;
    RefIdBase m_currentBase, m_originalBase;
    RefEditorSettings m_settings;
    CEditorAttachments m_attachments;
    IRefEditCells *m_grid = nullptr;
    std::string m_reservedId; // the Ref ID text this editor holds reserved
};

// The editor document of a view: its own when it is one, else the docked editor of the
// view's reference list document.
CRefEditDoc *GetEditorDocument(CView *view);
