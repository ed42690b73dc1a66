// The format bar: button state from the attached edit's selection, its commands, and
// the rich combo box's item drawing.
#include "CFormatBar.h"

#include "CRISFontDlg.h"
#include "CRTFTextOut.h"
#include "CSymbolDialogs.h"
#include "RTFFontTable.h"
#include "ui_system.h"

// Formatting flows two ways between the bar and one attached edit. SyncFromSelection takes the
// selection's record in and derives the m_ flags, which the commands flip to decide whether to set
// or clear a format; the change goes out through ApplyChar. The buttons themselves are drawn from
// the edit's own state in RefreshButtons, not from those flags. Dialog commands save the selection
// first and put it back before they change text, and they look at m_edit again afterwards because
// the edit can detach while a dialog runs.
VL_IMPLEMENT_DYNAMIC(CFormatBar, CRISToolBar)
VL_IMPLEMENT_DYNAMIC(CRichComboBox, CComboBox)

namespace {
CFormatBar *g_bar = nullptr;
constexpr const char *kSymbolFace = "Symbol";

// The bar's toggle buttons: the edit's format flag that allows each, and the edit's state
// it shows pressed.
struct ToggleButton {
    UINT id;
    DWORD allow;
    bool (CRISEditExt::*isOn)() const;
};
// The font and insert-symbol buttons are absent here because they have no pressed state;
// RefreshButtons enables them by GetFontDialogAllowed instead. Superscript and subscript share one
// permission flag.
constexpr ToggleButton kToggles[] = {
    {ID_FMT_BOLD, kAllowBold, &CRISEditExt::IsBold},
    {ID_FMT_ITALIC, kAllowItalic, &CRISEditExt::IsItalic},
    {ID_FMT_UNDERLINE, kAllowUnderline, &CRISEditExt::IsUnderline},
    {ID_FMT_SUPERSCRIPT, kAllowScripts, &CRISEditExt::IsSuperscript},
    {ID_FMT_SUBSCRIPT, kAllowScripts, &CRISEditExt::IsSubscript},
    {ID_FMT_GREEK, kAllowSymbolFont, &CRISEditExt::IsSymbolFont},
};
} // namespace

CFormatBar::CFormatBar() {
    g_bar = this;
}

CFormatBar::~CFormatBar() {
    // Detaching clears the edit's pointer back to this bar, which would otherwise outlive it.
    SetEdit(nullptr);
    // A bar created later may have taken over the pointer, and then it must stay.
    if (g_bar == this)
        g_bar = nullptr;
}

CFormatBar *CFormatBar::Instance() {
    return g_bar;
}

BOOL CFormatBar::Create(CWnd *parent, DWORD style, UINT id) {
    if (!CRISToolBar::Create(parent, style, id))
        return FALSE;
    g_bar = this;
    SetButtons(std::vector<UINT>(kCommands.begin(), kCommands.end()));
    RefreshButtons();
    return TRUE;
}

void CFormatBar::SetEdit(CRISEditExt *edit) {
    if (m_edit == edit)
        return;
    // The old edit lets go before the new one is taken, so two edits do not both point to this
    // bar.
    if (m_edit)
        m_edit->m_bar = nullptr;
    m_edit = edit;
    if (edit) {
        // An edit belongs to one bar at a time. The other bar's SetEdit(nullptr) sets edit->m_bar
        // to null, so our own pointer has to be written after it.
        if (edit->m_bar && edit->m_bar != this)
            edit->m_bar->SetEdit(nullptr);
        edit->m_bar = this;
    }
    RefreshButtons();
}

BOOL CFormatBar::OwnsFocusWindow(CWnd *wnd) const {
    // A dialog need not have the bar among its parents, so while one runs every non-null window
    // counts as the bar's.
    if (wnd && m_dialogOpen)
        return TRUE;
    for (CWnd *w = wnd; w; w = w->GetParent())
        if (w == this)
            return TRUE;
    return FALSE;
}

// The records are compared field by field, and an equal one returns before flags or buttons are
// touched. ApplyChar overwrites m_record with the bare change it sent, so the next selection
// record is compared with that change.
BOOL CFormatBar::SyncFromSelection(const CFormatRecord &r) {
    const CHARFORMAT &a = r.cf, &b = m_record.cf;
    bool same = a.dwMask == b.dwMask && a.dwEffects == b.dwEffects && a.yHeight == b.yHeight &&
                a.yOffset == b.yOffset && a.crTextColor == b.crTextColor && a.bCharSet == b.bCharSet &&
                a.bPitchAndFamily == b.bPitchAndFamily && a.szFaceName == b.szFaceName;
    const PARAFORMAT &p = r.pf, &q = m_record.pf;
    same = same && p.dwMask == q.dwMask && p.wNumbering == q.wNumbering &&
           p.dxStartIndent == q.dxStartIndent && p.dxRightIndent == q.dxRightIndent &&
           p.dxOffset == q.dxOffset && p.wAlignment == q.wAlignment && p.cTabCount == q.cTabCount;
    // Only the tab stops in use are compared, and the second bound keeps a large count inside the
    // array.
    for (int i = 0; same && i < p.cTabCount && i < MAX_TAB_STOPS; ++i)
        same = p.rgxTabs[i] == q.rgxTabs[i];
    if (same)
        return FALSE;
    m_record = r;
    // A clear mask bit means the selection has no single value for the effect, as in half-bold
    // text, and it is shown as off.
    m_bold = (a.dwMask & CFM_BOLD) && (a.dwEffects & CFE_BOLD);
    m_italic = (a.dwMask & CFM_ITALIC) && (a.dwEffects & CFE_ITALIC);
    m_underline = (a.dwMask & CFM_UNDERLINE) && (a.dwEffects & CFE_UNDERLINE);
    m_super = m_sub = 0;
    // Raised and lowered text is recognised by comparing with the edit's own script offsets, so
    // without an edit both flags stay 0.
    if ((a.dwMask & CFM_OFFSET) && m_edit) {
        m_super = a.yOffset == m_edit->GetScriptOffset(true);
        m_sub = a.yOffset == m_edit->GetScriptOffset(false);
    }
    m_greek = (a.dwMask & (CFM_FACE | CFM_CHARSET)) && a.szFaceName == kSymbolFace;
    RefreshButtons();
    return TRUE;
}

bool CFormatBar::ViewFlag(UINT id) const {
    switch (id) {
    case ID_FMT_BOLD:
        return m_bold;
    case ID_FMT_ITALIC:
        return m_italic;
    case ID_FMT_UNDERLINE:
        return m_underline;
    case ID_FMT_SUPERSCRIPT:
        return m_super;
    case ID_FMT_SUBSCRIPT:
        return m_sub;
    case ID_FMT_GREEK:
        return m_greek;
    default:
        return false;
    }
}

void CFormatBar::RefreshButtons() {
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = GetItemID(i);
        bool enabled = false, checked = false;
        if (m_edit) {
            if (id == ID_FMT_FONT || id == ID_FMT_INSERT_SYMBOL)
                enabled = m_edit->GetFontDialogAllowed();
            for (const ToggleButton &t : kToggles)
                if (t.id == id) {
                    enabled = m_edit->GetValidationFlags() & t.allow;
                    checked = (m_edit->*t.isOn)();
                }
        }
        // A disabled button is not shown pressed, even when the edit reports the effect as on.
        SetButtonState(i, enabled, enabled && checked);
    }
}

void CFormatBar::UpdateButtons(CCmdTarget &) {
    RefreshButtons();
}

void CFormatBar::FocusEdit() {
    if (m_edit && m_edit->Ctrl().IsWindow())
        m_edit->Ctrl().SetFocus();
}

// Both indexes become command ids, with -1 for a place off the buttons. Pressing button 1 and
// releasing on button 2 runs nothing, but the focus still goes back to the edit.
void CFormatBar::UserPressRelease(int downIndex, int upIndex) {
    m_pressed = downIndex >= 0 && downIndex < GetCount() ? static_cast<int>(GetItemID(downIndex)) : -1;
    int released = upIndex >= 0 && upIndex < GetCount() ? static_cast<int>(GetItemID(upIndex)) : -1;
    RefreshButtons();
    if (m_pressed >= 0 && m_pressed == released && IsButtonEnabled(upIndex))
        ExecuteCommand(static_cast<UINT>(released));
    m_pressed = -1;
    FocusEdit();
}

BOOL CFormatBar::ClickButton(int index) {
    // Read before the press, since the command may change whether the button is enabled.
    bool ran = IsWindowVisible() && IsButtonEnabled(index);
    UserPressRelease(index, index);
    return ran;
}

void CFormatBar::ApplyChar(const CHARFORMAT &cf) {
    m_record = CFormatRecord::Cleared();
    m_record.cf = cf;
    if (m_edit)
        m_edit->ApplyFormat(m_record);
}

void CFormatBar::ToggleEffect(int &state, DWORD mask, DWORD effect) {
    state = !state;
    CHARFORMAT cf = CFormatRecord::Cleared().cf;
    // The mask names the effect to change and the effects word gives its new value, so a set mask
    // with 0 switches the effect off and leaves the others alone.
    cf.dwMask = mask, cf.dwEffects = state ? effect : 0;
    ApplyChar(cf);
}

int CFormatBar::ExecuteCommand(UINT id) {
    if (!m_edit)
        return 1;
    CHARFORMAT cf = CFormatRecord::Cleared().cf;
    switch (id) {
    case ID_FMT_BOLD:
        ToggleEffect(m_bold, CFM_BOLD, CFE_BOLD);
        break;
    case ID_FMT_ITALIC:
        ToggleEffect(m_italic, CFM_ITALIC, CFE_ITALIC);
        break;
    case ID_FMT_UNDERLINE:
        ToggleEffect(m_underline, CFM_UNDERLINE, CFE_UNDERLINE);
        break;
    case ID_FMT_SUPERSCRIPT:
    case ID_FMT_SUBSCRIPT: {
        bool super = id == ID_FMT_SUPERSCRIPT;
        int &flag = super ? m_super : m_sub;
        flag = !flag;
        cf.dwMask = CFM_OFFSET;
        cf.dwEffects = flag ? 0x1000 : 0;
        cf.yOffset = flag ? m_edit->GetScriptOffset(super) : 0;
        // Switching off sends offset 0, which puts the text back on the baseline.
        cf.yHeight = flag ? m_edit->GetScriptSize(super) : 0;
        ApplyChar(cf);
        break;
    }
    case ID_FMT_GREEK:
        m_greek = !m_greek;
        cf.dwMask = CFM_FACE | CFM_CHARSET;
        if (m_greek) {
            cf.szFaceName = kSymbolFace;
            cf.bCharSet = 2;
        } else {
            // Leaving Greek applies the default display font; the face the text had before is not
            // remembered.
            cf.szFaceName = GetDefaultDisplayFont().faceName;
            cf.bCharSet = GetDefaultDisplayFont().charSet;
        }
        ApplyChar(cf);
        break;
    case ID_FMT_FONT:
        RunFontDialog();
        break;
    case ID_FMT_INSERT_SYMBOL:
        RunInsertSymbol();
        break;
    default:
        break;
    }
    RefreshButtons();
    return 1;
}

void CFormatBar::RunFontDialog() {
    CRISEditExt *edit = m_edit;
    edit->Ctrl().GetSel(m_savedSel);
    // Set before the dialog opens so that OwnsFocusWindow claims the focus change the dialog
    // causes.
    m_dialogOpen = true;
    CRISFontDlg dlg(GetParent());
    dlg.m_edit = edit;
    m_dialog = &dlg;
    bool ok = dlg.DoModal() == IDOK;
    m_dialog = nullptr;
    // The edit may have gone while the dialog ran (its window closed): it detached.
    if (ok && m_edit == edit) {
        edit->Ctrl().SetSel(m_savedSel);
        CHARFORMAT cf = CFormatRecord::Cleared().cf;
        cf.dwMask = CFM_FACE | CFM_CHARSET;
        cf.szFaceName = dlg.m_faceName;
        cf.bCharSet = InstalledFontCharSet(dlg.m_faceName);
        ApplyChar(cf);
        cf = CFormatRecord::Cleared().cf;
        cf.dwMask = CFM_BOLD | CFM_ITALIC;
        cf.dwEffects = (dlg.m_bold ? CFE_BOLD : 0) | (dlg.m_italic ? CFE_ITALIC : 0);
        ApplyChar(cf);
        cf = CFormatRecord::Cleared().cf;
        cf.dwMask = CFM_UNDERLINE;
        cf.dwEffects = dlg.m_underline ? CFE_UNDERLINE : 0;
        ApplyChar(cf);
        // Raised or lowered text as chosen (the dialog never leaves both checked);
        // neither returns the text to the baseline.
        bool super = dlg.m_superscript != 0, on = dlg.m_superscript || dlg.m_subscript;
        cf = CFormatRecord::Cleared().cf;
        cf.dwMask = CFM_OFFSET;
        cf.dwEffects = on ? 0x1000 : 0;
        cf.yOffset = on ? edit->GetScriptOffset(super) : 0;
        cf.yHeight = on ? edit->GetScriptSize(super) : 0;
        ApplyChar(cf);
        // ApplyChar does not touch these flags, so they are set here for the next toggle to start
        // from the dialog's choice.
        m_bold = dlg.m_bold, m_italic = dlg.m_italic, m_underline = dlg.m_underline;
        m_super = dlg.m_superscript, m_sub = dlg.m_subscript;
    }
    m_dialogOpen = false;
}

void CFormatBar::RunInsertSymbol() {
    std::string face = m_edit->GetFontName(false);
    m_dialogOpen = true;
    m_edit->Ctrl().GetSel(m_savedSel);
    // The callback runs while the dialog is still open, so several symbols can be inserted in one
    // session.
    CFmtInsertSymbolDlg dlg(face.empty() ? nullptr : &face, this,
                            [this](const std::string &text) { InsertSymbolText(text); });
    m_dialog = &dlg;
    dlg.DoModal();
    m_dialog = nullptr;
    if (m_edit)
        m_edit->Ctrl().SetSel(m_savedSel);
    m_dialogOpen = false;
}

void CFormatBar::InsertSymbolText(const std::string &text) {
    if (!m_edit || text.empty())
        return;
    CRichEditCtrl &ctrl = m_edit->Ctrl();
    // The saved selection is the insertion point here, whatever the edit's selection has become
    // during the dialog.
    ctrl.SetSel(m_savedSel);
    if (!m_edit->IsCharValid(static_cast<unsigned char>(text[0]), -1))
        return;
    CHARFORMAT cf;
    // Protection is taken off the selection first, because a rich edit can refuse to replace
    // protected text.
    cf.dwMask = CFM_PROTECTED;
    cf.dwEffects = 0;
    ctrl.SetSelectionCharFormat(cf);
    ctrl.ReplaceSel(text, TRUE);
    // Saving the caret behind the new text lets symbols follow one another: a caret at 5 becomes 6
    // after one character, and the next symbol goes there.
    ctrl.GetSel(m_savedSel);
    ctrl.SetModify(TRUE);
}

// --- Rich combo box ---

int CRichComboBox::AddRtfItem(const std::string *rtf) {
    // The item data keeps the caller's pointer, which DrawItem follows later. A null text gives an
    // empty item, and a failed add stores no pointer.
    int index = AddString(rtf ? *rtf : std::string());
    if (index >= 0)
        SetItemData(index, reinterpret_cast<std::uintptr_t>(rtf));
    return index;
}

void CRichComboBox::DrawItem(CDC &dc, int index, const CRect &rect, bool focus) {
    COLORREF back = UiGetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF text = UiGetSysColor(focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    dc.FillSolidRect(rect, back);
    dc.SetTextColor(text);
    dc.SetBkMode(OPAQUE);
    // The background is already painted, so a box with no selected item (-1) still shows its
    // colour.
    if (index < 0)
        return;
    if (auto *rtf = reinterpret_cast<const std::string *>(GetItemData(index))) {
        CRTFTextOut out;
        out.DrawText(dc, rect, *rtf);
    }
}

int CRichComboBox::MeasureItem() const {
    CDC dc(CDC::Screen);
    UiFont f;
    f.face = GetDefaultDisplayFont().faceName;
    // The font height is in twips, 1440 to the inch, and is turned into pixels at 96 to the inch:
    // 200 gives 200 * 96 / 1440 = 13. A tiny height still counts as one pixel.
    f.height = -std::max<int>(1, GetDefaultDisplayFont().height * 96 / 1440);
    dc.SelectFont(f);
    UiTextMetrics tm{};
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}
