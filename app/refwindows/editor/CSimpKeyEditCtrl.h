// CSimpKeyEditCtrl: the editor grid's cell for keyed fields (authors, keywords, the
// periodical). Its text is a sequence of terms, each followed by a protected separator
// ("; " in term lists, " " in the single-term periodical); terms are the runs between
// the separators, so a ";" or blank inside a term never splits it. Each term is shown
// existing, new or (author fields) invalid in the formats of the settings; the terms
// under the selection are shown active. ";" opens a new term, Enter and Ctrl+Right/Left
// move between terms, Delete and Backspace over several terms remove them whole.
// The popup term browser follows the caret and hands its chosen terms back as a list.
//
// Ownership: registered with the editor grid, which owns it. One popup browser is
// shared by all keyed cells: made with the first cell, destroyed with the last.
// Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "COGRISEditCtrl.h"
#include "KeyedTerms.h"

class TDBMDataBase;
class CPopupBrowser;
class CVLOleDataObject;

// The grid that takes a whole reference pasted into a keyed cell (the editor's grid
// implements it); false when it did not take it.
class IReferencePasteTarget {
public:
    virtual bool PasteReference(CVLOleDataObject &data) = 0;

protected:
    ~IReferencePasteTarget() = default;
};

class CSimpKeyEditCtrl : public COGRISEditCtrl {
public:
    static constexpr int kMaxListTerms = 255;
    static constexpr UINT kCmdInsertFirstTerm = 10216, kCmdInsertTerm = 10217;

    CSimpKeyEditCtrl(CGXGridCore *grid, UINT id);
    ~CSimpKeyEditCtrl() override;

    // The database and field the cell edits; authorCheck shows failing names invalid.
    void BindKey(TDBMDataBase *db, int field, bool authorCheck, int maxTerms);
    bool IsSingleTerm() const { return m_maxTerms == 1; }
    const std::string &Separator() const { return m_separator; }

    // ---- the grid-cell protocol ----
    // Loads the cell's value and divides it into terms (an empty cell gets one empty term).
    void Init(ROWCOL row, ROWCOL col) override;
    // The terms, each followed by the separator (what the document stores).
    BOOL GetValue(std::string &text) const override;
    // A whole text from another editor (TermsOfEditedText: the cell's terms stay whole).
    void SetValue(const std::string &text) override;

    // ---- terms ----
    std::vector<TermRun> Runs() const;
    std::vector<std::string> TermTexts() const;
    // Replaces the text by these terms, each with its separator.
    void SetTerms(const std::vector<std::string> &terms);
    // The term the caret is in (-1 when none).
    int CurrentTerm() const;
    // A new empty term after the current one (or first), which gets the caret; false
    // when the maximum number of terms is reached.
    bool InsertTerm();
    bool InsertFirstTerm();
    // Moves the caret to the next (+1) or previous (-1) term and selects it; moving on
    // from the last term opens a new one.
    bool MoveToTerm(int delta);
    // Delete or Backspace: TRUE when the control handled the key.
    bool DeleteKey(bool backspace);
    // Terms from the popup browser or the clipboard: each replaces the current empty
    // term and a new empty term follows it.
    void InsertTermList(const std::vector<std::string> &texts);
    // Clipboard text the cell takes: 1 to 255 characters.
    bool CanPasteText(const std::string &text) const { return IsPastableTermText(text); }
    bool PasteText(const std::string &text);
    // Gives every term the format of its state; the terms under the selection active.
    void ClassifyTerms();
    TermState StateOf(int term) const;
    // Shows the first selected term in the popup browser when the caret follows it.
    void ShowTermInBrowser();
    static CPopupBrowser *SharedBrowser();

    // Clipboard: whole terms go as term records of the field's key (with their "; "
    // joined text); term records and texts of 1 to 255 characters come in as terms.
    bool CopyTerms();
    BOOL OnEditorClipboard(UINT command) override;

    BOOL OnEditorKey(UINT message, UINT key) override;
    // A term list is typed term after term: Return never makes a line of its own.
    bool EndsOnReturn() const override { return true; }
    void OnEditorSelChange() override;
    void OnEditorFocus(bool gained) override;

private:
    // Writes text at pos, protected or not; the caret ends behind it.
    void InsertAt(long pos, const std::string &text, bool protectedText);
    void ApplyFormat(long start, long end, const TermFormat &format);
    void SelectTerm(int index);
    void Changed();
    bool CaretInSeparator() const;

    TDBMDataBase *m_db = nullptr;
    int m_field = 0;
    KeyedField m_keyed;
    int m_maxTerms = kMaxListTerms;
    std::string m_separator = "; ";
    std::vector<TermState> m_states;
    TermFormat m_formats[4];
    int m_redraw = 0;
    std::string m_shownText;
};
