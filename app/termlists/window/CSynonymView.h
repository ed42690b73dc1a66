// The synonym pane of the term browser: the forms of the current term's synonym group
// other than the term itself, one a row, with empty rows below for further forms (a group
// holds at most 255). A person types over a form or into an empty row; the changed rows
// wait until Save Synonyms writes them or Cancel Synonym Editing drops them. Tab moves to
// the next row, Shift+Tab to the one above; Return ends the entry.
//
// Saving, for each changed row in the order of its first change: the form the row showed
// when the term was loaded leaves the group as a term of its own (its references keep it),
// then the typed text joins: a new text as a further form, a stored term with its whole
// group (combined), a form of this group stays. Two rows with the same text are refused
// before anything is written.
//
// Periodicals show their four name forms in their places, each row named in the row
// header; a form is typed over in place. Saving gives the periodical the four forms: a
// name given up becomes a periodical of its own with its references, a name of another
// periodical is refused as the cell is left.
//
// Ownership: the view belongs to the window framework and owns its grid. User-interface
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_docview.h"
#include "ui_gridwnd.h"

class CBrowserFrame;
class CSynonymView;
class TGlobalEdit;

class CSynonymGrid : public CGXGridWnd {
public:
    explicit CSynonymGrid(CSynonymView &pane) : m_pane(pane) {}
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) override;
    // Also the number of rows holding a form, and whether edits wait.
    void DumpState(std::string &out) const override;

private:
    CSynonymView &m_pane;
};

class CSynonymView : public CView {
    VL_DECLARE_DYNCREATE(CSynonymView)
public:
    static constexpr ROWCOL kRows = 255;
    static constexpr int kJournalForms = 4;
    static constexpr int kSaved = 6, kRefused = 2;

    CSynonymView();
    ~CSynonymView() override;

    // Shows the group of a term (empty: nothing) and drops edits not saved.
    void LoadTerm(const std::string &term);
    const std::string &GetTerm() const { return m_term; }
    // The rows that hold a text, and the text of a row (0-based).
    int GetFormCount() const;
    std::string GetForm(int row) const;
    // The current cell's text, or "".
    std::string GetSelectedForm() const;
    // The column's heading ("Synonyms: " and the term).
    std::string GetHeading() const;
    CSynonymGrid &Grid() { return *m_grid; }

    bool IsModified() const { return !m_changed.empty(); }
    // Writes the changed rows (kSaved) or refuses them (kRefused, nothing written); the
    // pane then shows the group again.
    int SaveSynonyms();
    // Drops the edits: the stored group again.
    void CancelEdits() { LoadTerm(m_term); }

    // A committed cell: the row counts as changed while its text differs from the text it
    // was loaded with and is not empty.
    void OnRowEdited(ROWCOL row);
    // The check of a cell being left: a periodical's name that another periodical holds
    // is refused with a message.
    bool ValidateRow(ROWCOL row);

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    CBrowserFrame *Frame() const;
    std::string RowText(ROWCOL row) const;
    std::string LoadedText(ROWCOL row) const;
    int SaveJournalForms(TGlobalEdit &edit);
    // The form column fills the pane beside the row names.
    void Relayout();

    std::unique_ptr<CSynonymGrid> m_grid;
    std::string m_term;
    // The text each row had when the term was loaded (row r is entry r - 1).
    std::vector<std::string> m_loaded;
    // Rows changed since loading, each once, in the order of their first change.
    std::vector<ROWCOL> m_changed;
    bool m_editable = false;
    bool m_journal = false;
};
