// The popup term browser: a small tool window that follows the caret of a keyed field
// (authors, keywords, periodicals and the other indexed kinds) and shows the term index
// of that kind in a one-column grid, scrolled to the text typed so far about 100 ms
// after the last keystroke. Enter or a double click hands the chosen terms to the edit.
//
// The main frame owns one browser and attaches the edits to it; the browser hears the
// edit's keys first through the edit's keystroke listener. Without an attached edit
// showing and key handling do nothing. Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "CRISEditExt.h"
#include "ui_gridwnd.h"

class TDBMDataBase;
class TDBMSimpKey;

inline constexpr UINT kBrowserTimer = 100; // timer id and period (ms)
inline constexpr UINT kBrowserGridId = 1053;

// Moves a browser window next to the edit's caret: below it when there is room, else
// above it (`mayShrink`: cut to fit, with the new height in `height`). False when the
// caret is off the screen.
bool PlaceNearCaret(CWnd &browser, CRichEditCtrl &ctrl, int width, int &height, bool mayShrink);
// The caret's screen y of an edit.
int CaretScreenY(CRichEditCtrl &ctrl);

// What an edit talks to: the two term browsers.
class CRISBaseBrowser : public CRISKeystrokeListener {
public:
    virtual bool Show(bool show) = 0;
    // TRUE when the browser consumed the key.
    virtual bool OnEditKey(UINT message, UINT key, UINT repeat, UINT flags) = 0;
    BOOL OnEditKeystroke(UINT message, UINT key, UINT repeat, UINT flags) override {
        return OnEditKey(message, key, repeat, flags) ? TRUE : FALSE;
    }

protected:
    ~CRISBaseBrowser() override = default;
};

// The window both term browsers are: a small tool window beside the caret of the edit it
// follows. The edit's keys reach the browser first; without a usable edit showing does
// nothing. A size a person gives the window is kept ("Desktop" / "Popup Browser Default
// Width" and "... Height") when the browser goes.
class CTermBrowserWnd : public CWnd, public CRISBaseBrowser {
public:
    // Keys the window layer does not name.
    static constexpr UINT kVkPageUp = 0x21, kVkPageDown = 0x22, kVkF3 = 0x72;

    // Attaches the edit (its keystroke listener becomes this browser); none hides the browser.
    virtual void SetTargetEdit(CRISEditExt *edit);
    CRISEditExt *GetTargetEdit() const { return m_edit; }
    // Shows the browser beside the caret (hidden when the caret is off the screen) or hides
    // it; the edit keeps the focus. False without a usable edit.
    bool ShowBrowser(bool show);
    bool Show(bool show) override { return ShowBrowser(show); }
    // While shown, Return picks the highlighted terms and Escape hides the browser.
    BOOL WantsEditKey(UINT vk) const override;
    // The edit's key messages: typed characters go to OnTypedChar (Ctrl+Enter's line feed
    // is consumed), key presses to OnKeyDown; nothing is taken without a usable edit.
    bool OnEditKey(UINT message, UINT key, UINT repeat, UINT flags) final;

protected:
    CTermBrowserWnd();
    // Detaches the edit, keeps the size and destroys the window: the derived destructor
    // calls it while its child windows still exist.
    void CloseBrowser();
    bool EditUsable() const;
    void Hide();
    // Moves the window beside the caret; false (and hidden) when the caret is off the screen.
    virtual bool Place();
    bool PlaceBesideCaret(bool mayShrink);
    // The browser became visible.
    virtual void OnShown() {}
    // The list the window holds, laid over the whole client area after a person's resize.
    virtual void LayOutContent() = 0;
    virtual bool ContentExists() const = 0;
    void OnSize(UINT type, int cx, int cy) override;
    // A printable character the edit is about to take.
    virtual void OnTypedChar() = 0;
    virtual bool OnKeyDown(UINT key, bool ctrl) = 0;
    // The keys both browsers take alike: Escape hides, F3 shows, and while shown the
    // movement keys move the list (MoveInList) with the focus left in the edit. False for
    // any other key and for a movement key while hidden.
    bool OnCommonKey(UINT key);
    // Moves the list's current entry by one movement key; true when the key was consumed.
    virtual bool MoveInList(UINT key) = 0;

    CRISEditExt *m_edit = nullptr;
    int m_width = 200, m_height = 300;
    bool m_placing = false;
};

// The grid of the popup: row r shows term r - 1 of the database's term index of one kind.
class CTermListGridWnd : public CGXGridWnd {
    VL_DECLARE_DYNAMIC(CTermListGridWnd)
public:
    void SetDatabase(TDBMDataBase *db) { m_db = db; }
    TDBMDataBase *GetDatabase() const { return m_db; }
    int GetKeyKind() const { return m_kind; }
    // True when the database has a term index of the kind (1 to 8); else none is shown.
    bool LoadListKind(int kind);
    // Makes the term at or after the text the current, selected row.
    void ScrollToTerm(int kind, const std::string &text);
    void GetSelectedTerms(std::vector<std::string> &out);
    std::string GetTermText(ROWCOL row);
    // Returns the negation of the new value, or the old value when nothing changes.
    bool SetMultipleSelection(bool on);
    void Setup();

    std::function<void()> onDoubleClick;

protected:
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) override;
    BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;

private:
    TDBMDataBase *m_db = nullptr;
    TDBMSimpKey *m_key = nullptr;
    int m_kind = -1;
    bool m_multiple = true;
};

class CPopupBrowser : public CTermBrowserWnd {
    VL_DECLARE_DYNAMIC(CPopupBrowser)
public:
    CPopupBrowser();
    ~CPopupBrowser() override;
    // Creates the hidden tool window with its grid.
    BOOL Create(CWnd *owner);

    void SetTargetEdit(CRISEditExt *edit) override;
    void SetDatabase(TDBMDataBase *db);
    bool SetListKind(int kind);
    int GetListKind() const { return m_kind; }
    // The typed text; the grid follows it at the next timer step after 100 ms.
    void SetTypedText(const std::string &text);
    void SetListKindAndText(int kind, const std::string &text);
    void GetSelectedTerms(std::vector<std::string> &out) { m_grid.GetSelectedTerms(out); }
    CTermListGridWnd &Grid() { return m_grid; }
    void RefreshFont();

    void OnTypedChar() override;
    bool OnKeyDown(UINT key, bool ctrl) override;
    bool MoveInList(UINT key) override;

    // The follow-the-editor switch ("Term Manager" / "BrowserDynaLinkEnabled", on by default).
    static bool IsFollowingEditor();

protected:
    void OnTimer(UINT id) override;
    bool Place() override;
    void OnShown() override;
    void LayOutContent() override;
    bool ContentExists() const override { return m_grid.IsWindow(); }

private:
    void TimerStep();
    CTermListGridWnd m_grid;
    std::string m_typed;
    int m_kind = 0;
    std::uint64_t m_stamp = 0; // 0: nothing pending; else when the text was typed
    bool m_readEdit = false;   // the pending text is the edit's own
    int m_lastCaretY = -1;
};
