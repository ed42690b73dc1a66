// CRISEditExt: what every rich edit of the program adds to the rich edit control: RTF
// get and set, clipboard transfer in RTF and text, the valid-character policy (which
// characters may be typed or pasted, per character set and face) and the text limit,
// keyboard shortcuts for character formatting, a context menu, and the link to the
// format bar that shows and changes the formatting of the focused edit.
//
// Ownership: the mix-in belongs to the window that embeds it and never owns the
// control it extends. The format bar and the keystroke listener are linked both ways
// and each side detaches itself when it goes, so neither ever points at freed memory.
// Thread: user-interface thread.
#pragma once

#include "RTFValidChars.h"
#include "ui_richedit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFormatBar;
class CRISEditExt;

// Allowed-format flags of an edit.
inline constexpr DWORD kAllowBold = 0x1;
inline constexpr DWORD kAllowItalic = 0x2;
inline constexpr DWORD kAllowUnderline = 0x4;
inline constexpr DWORD kAllowStrikeOut = 0x8;
inline constexpr DWORD kAllowSymbolFont = 0x100;
inline constexpr DWORD kAllowScripts = 0x1000;
inline constexpr DWORD kDefaultValidationFlags = 0x310F;

// The record the format bar receives: the selection's character and paragraph formats.
struct CFormatRecord {
    CHARFORMAT cf;
    PARAFORMAT pf;
    // Both cleared: nothing in either mask.
    static CFormatRecord Cleared();
};

// The process-wide display font from which every edit's default character format
// starts (start-up passes the user's display font). Height is in twips, as the
// control's default format takes it.
struct RISDisplayFont {
    LONG height = 160;
    int weight = 400;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0x22;
    std::string faceName = "Arial";
};
void SetDefaultDisplayFont(const RISDisplayFont &font);
const RISDisplayFont &GetDefaultDisplayFont();

// A window that wants to see an edit's keys before the edit does (the term browsers).
// It detaches itself from every edit it listens to when it is destroyed.
class CRISKeystrokeListener {
public:
    CRISKeystrokeListener() = default;
    CRISKeystrokeListener(const CRISKeystrokeListener &) = delete;
    CRISKeystrokeListener &operator=(const CRISKeystrokeListener &) = delete;
    // TRUE consumes the key (message is WM_KEYDOWN or WM_CHAR).
    virtual BOOL OnEditKeystroke(UINT message, UINT key, UINT repeat, UINT flags) = 0;
    // Whether a key the edit's dialog would take (Return, Escape) comes here first.
    virtual BOOL WantsEditKey(UINT vk) const { return FALSE; }

protected:
    virtual ~CRISKeystrokeListener();

private:
    friend class CRISEditExt;
    std::vector<CRISEditExt *> m_edits;
};

// The paste hooks start-up installs (either may be empty): the check hook answers
// whether text may be pasted into the edit; the converter rewrites pasted text.
using RISPasteCheckHook = std::function<bool(const std::string &text, CRISEditExt &edit)>;
using RISPasteConvertHook = std::function<void(std::string &text, CRISEditExt &edit)>;
void SetRISPasteHooks(RISPasteCheckHook check, RISPasteConvertHook convert);

// Plain text of RTF with paragraph and line breaks dropped (what goes on the
// clipboard beside the RTF).
std::string RISPlainTextOf(const std::string &rtf);

class CRISEditExt {
public:
    explicit CRISEditExt(CRichEditCtrl &ctrl);
    virtual ~CRISEditExt();
    CRISEditExt(const CRISEditExt &) = delete;
    CRISEditExt &operator=(const CRISEditExt &) = delete;

    CRichEditCtrl &Ctrl() const { return m_ctrl; }

    // --- Text and clipboard ---
    // Replaces everything with the first string as RTF; nothing for an empty list. An
    // edit that keeps a list of terms takes the whole list through its handler instead.
    virtual void SetRecordText(const std::vector<std::string> &texts);
    using TermListHandler = std::function<void(const std::vector<std::string> &texts)>;
    void SetTermListHandler(TermListHandler handler) { m_termList = std::move(handler); }
    // Whether RTF text fits the character policy and the room left in the edit.
    virtual bool IsTextValid(const std::string &rtf);
    virtual bool CanPasteFrom(COleDataObject &data, bool checkContent);
    virtual bool CanPaste();
    // Pastes RTF (preferred) or text, then strips formatting the flags forbid.
    // Always FALSE (callers do not use the result).
    virtual bool PasteFrom(COleDataObject &data);
    virtual bool Paste();
    virtual bool CopyTo(COleDataSource &source);
    virtual bool Copy();
    // The control asks whether data may be pasted or dropped: TRUE accepts.
    virtual BOOL QueryAcceptData(COleDataObject &data, BOOL reallyInsert);

    std::string GetRTFText(bool selectionOnly) const;
    void SetRTFText(std::string rtf, bool selectionOnly);

    // --- Character policy ---
    // charSet -1: the selection's character set (1 counts as 0) and face decide.
    bool IsCharValid(unsigned char ch, int charSet) const;
    // Installs a copy of the table (null: no table, everything valid).
    void SetValidChars(const CRTFValidChars *table);
    const CRTFValidChars *GetValidChars() const { return m_validChars.get(); }
    void SetValidationFlags(DWORD flags);
    DWORD GetValidationFlags() const { return m_flags; }
    bool IsUpperCaseOnly() const { return m_upperOnly; }
    void SetTabSubstitute(UINT ch, bool enabled) { m_tabChar = ch, m_tabEnabled = enabled; }
    bool GetFontDialogAllowed() const { return m_fontDialogAllowed; }
    void SetFontDialogAllowed(bool on) { m_fontDialogAllowed = on; }
    LONG GetSelLength() const;

    // --- Format bar and listener ---
    CFormatBar *GetFormatBar() const { return m_bar; }
    const CFormatRecord &GetFormatRecord() const { return m_record; }
    // Reads the selection's formats and hands them to the attached bar.
    void UpdateFormatBar();
    // Null detaches. The listener detaches itself when destroyed.
    void SetKeystrokeListener(CRISKeystrokeListener *listener);
    CRISKeystrokeListener *GetKeystrokeListener() const { return m_listener; }
    void ShowContextMenu(CWnd *owner, int x, int y);

    // --- Key filters and events; TRUE: the control's own handling follows ---
    BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags);
    BOOL OnChar(UINT &ch, UINT repeat, UINT flags);
    void OnSetFocus();
    void OnKillFocus(CWnd *newWnd);
    void OnSelChange();
    void OnCreate();

    // --- Formatting (selection queries, toggles, faces and sizes, paragraphs) ---
    bool IsBold() const;
    bool IsItalic() const;
    bool IsUnderline() const;
    bool IsSuperscript() const;
    bool IsSubscript() const;
    bool IsSymbolFont() const;
    std::string GetFontName(bool defaultFormat) const;
    LONG GetFontSize(bool defaultFormat) const;
    LONG GetScriptOffset(bool superscript) const { return superscript ? m_superOffset : m_subOffset; }
    LONG GetScriptSize(bool superscript) const { return superscript ? m_superSize : m_subSize; }
    BOOL ApplyCharEffect(DWORD mask, DWORD effects, LONG offset);
    BOOL SetBold(bool on) { return ApplyCharEffect(CFM_BOLD, on ? CFE_BOLD : 0, 0); }
    BOOL SetItalic(bool on) { return ApplyCharEffect(CFM_ITALIC, on ? CFE_ITALIC : 0, 0); }
    BOOL ToggleCharEffect(DWORD mask, DWORD effect, LONG offset);
    BOOL SetFontName(const std::string &face, BYTE charSet, BYTE pitchAndFamily, bool defaultFormat);
    BOOL SetFontSize(LONG twips, bool defaultFormat);
    BOOL SetSymbolFont(bool on);
    BOOL ToggleSymbolFont();
    void StripDisallowedFormatting(LONG start, LONG end);
    BOOL SetAlignment(WORD alignment);
    BOOL SetNumbering(WORD numbering);
    // Units: hundredths of an inch, or dialog units when dialogUnits is set.
    BOOL SetIndents(LONG startIndent, LONG offset, bool dialogUnits = false);
    BOOL SetRightIndent(LONG indent, bool dialogUnits = false);
    BOOL SetTabStops(int count, const LONG *positions, bool dialogUnits = false);
    BOOL ApplyFormat(const CFormatRecord &record);
    // The default character format, built from the display font on first use.
    const CHARFORMAT &DefaultCharFormat();

private:
    friend class CFormatBar;
    friend class CRISKeystrokeListener;
    void NotifyBar(const CFormatRecord &change);
    CHARFORMAT SelectionFormat() const;
    LONG ToTwips(LONG value, bool dialogUnits) const;
    BOOL ApplyPara(DWORD mask, const PARAFORMAT &pf);
    bool CtrlHeld() const;

    CRichEditCtrl &m_ctrl;
    CFormatBar *m_bar = nullptr;
    CRISKeystrokeListener *m_listener = nullptr;
    TermListHandler m_termList;
    CFormatRecord m_record = CFormatRecord::Cleared();
    int m_twipsPerPixelX = 15, m_twipsPerPixelY = 15;
    std::unique_ptr<CRTFValidChars> m_validChars;
    CHARFORMAT m_defaultCf;
    bool m_defaultInit = false;
    DWORD m_flags = kDefaultValidationFlags;
    LONG m_superOffset = 50, m_subOffset = -50;
    LONG m_superSize = 50, m_subSize = 50;
    UINT m_tabChar = 0;
    bool m_tabEnabled = false;
    bool m_upperOnly = false;
    bool m_fontDialogAllowed = true;
};
