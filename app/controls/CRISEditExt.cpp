// The rich edit mix-in: character policy, RTF and clipboard transfer, key filters and
// the format-bar link. The formatting commands are in CRISEditExtFormat.cpp.
#include "CRISEditExt.h"

#include "CFormatBar.h"
#include "RTFParse.h"
#include "RTFTextEdit.h"
#include "ui_context.h"
#include "ui_menu.h"
#include "ui_print.h"
#include "ui_rtf.h"

#include <algorithm>
#include <cctype>

namespace {

// Implements what a rich edit gains from the mix-in: a filter for typed and pasted characters, RTF
// and text transfer, and a link to the shared format bar. Typed keys go to the listener first,
// then to the formatting shortcuts, then to the character policy; TRUE lets the control go on with
// the key. The same policy, together with the room left under the text limit, judges clipboard
// content when a content check is asked for. Focus attaches the edit to the bar, and each
// selection change refreshes it. The display font and the paste hooks are shared by all edits.
constexpr UINT kBeepPlain = 0xFFFFFFFF;
constexpr UINT kContextMenu = 162;

RISDisplayFont &DisplayFont() {
    // A function-local static is built on first use, so the font can be set or read during
    // start-up in any order.
    static RISDisplayFont font;
    return font;
}

struct PasteHooks {
    RISPasteCheckHook check;
    RISPasteConvertHook convert;
};
PasteHooks &Hooks() {
    static PasteHooks hooks;
    return hooks;
}

bool IsRtf(const std::string &s) {
    return s.rfind("{\\rtf", 0) == 0;
}

// The context menu (Cut, Copy, Paste) registered once.
void RegisterContextMenu() {
    if (UiMenuTemplates::Instance().Find(kContextMenu))
        return;
    CMenu popup;
    popup.AppendMenu(MF_STRING, ID_EDIT_CUT, "Cu&t");
    popup.AppendMenu(MF_STRING, ID_EDIT_COPY, "&Copy");
    popup.AppendMenu(MF_STRING, ID_EDIT_PASTE, "&Paste");
    CMenu menu;
    menu.AppendPopup("Edit", std::move(popup));
    UiMenuTemplates::Instance().Register(kContextMenu, std::move(menu));
}

// Reads RTF and checks every text character against the edit's policy and room.
class CRTFCharCheckParser : public RTFParse {
public:
    // Keeps references to the text and the edit, so both must outlive the parser. Room is the
    // number of characters that may still be added.
    CRTFCharCheckParser(const std::string &text, const CRISEditExt &edit, LONG room)
        : m_text(text), m_edit(edit), m_room(room) {}
    // Returns 0 when the text is accepted, 1 for a forbidden character or unreadable RTF, and 2
    // when it is too long.
    int Run() {
        if (RTFParse::Parse() != kOk && m_result == 0)
            m_result = 1; // unreadable RTF is not accepted
        return m_result;
    }
    int GetChar() override {
        // After a rejection this reports end of input, which cuts the parse short. Run therefore
        // sets its own code only while the result is still 0.
        if (m_result != 0 || m_pos >= m_text.size())
            return 0;
        return static_cast<unsigned char>(m_text[m_pos++]);
    }
    void UngetChar() override {
        if (m_pos > 0)
            --m_pos;
    }
    void PutChar(int ch) override {
        if (m_result != 0)
            return;
        // The character set comes from the RTF font in force at this point, so faces are not
        // compared. With a room of 3, the fourth valid character makes the count 4 and gives
        // result 2.
        if (!m_edit.IsCharValid(static_cast<unsigned char>(ch), CurrentFontEntry().charSet)) {
            m_result = 1;
        } else if (++m_count > m_room) {
            m_result = 2;
        }
    }

private:
    const std::string &m_text;
    const CRISEditExt &m_edit;
    LONG m_room;
    size_t m_pos = 0;
    LONG m_count = 0;
    int m_result = 0;
};

} // namespace

// Plain text of RTF with paragraph and line breaks dropped (what goes on the
// clipboard beside the RTF).
std::string RISPlainTextOf(const std::string &rtf) {
    UiRtfDocument doc;
    // Input that cannot be read as RTF is used as it stands, minus its line breaks.
    std::string text = UiReadRtf(rtf, CHARFORMAT{}, doc) ? doc.text : rtf;
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

CFormatRecord CFormatRecord::Cleared() {
    CFormatRecord r;
    r.cf = CHARFORMAT{};
    r.cf.dwMask = 0;
    r.cf.yHeight = 0;
    r.cf.szFaceName.clear();
    r.pf = PARAFORMAT{};
    r.pf.wAlignment = 0;
    return r;
}

void SetDefaultDisplayFont(const RISDisplayFont &font) {
    DisplayFont() = font;
}

const RISDisplayFont &GetDefaultDisplayFont() {
    return DisplayFont();
}

void SetRISPasteHooks(RISPasteCheckHook check, RISPasteConvertHook convert) {
    // Both hooks are replaced together, so an empty argument removes the one installed before.
    Hooks() = PasteHooks{std::move(check), std::move(convert)};
}

CRISKeystrokeListener::~CRISKeystrokeListener() {
    // Clears the pointers directly: SetKeystrokeListener would erase entries from m_edits while
    // this loop walks it.
    for (CRISEditExt *edit : m_edits)
        edit->m_listener = nullptr;
}

CRISEditExt::CRISEditExt(CRichEditCtrl &ctrl) : m_ctrl(ctrl) {
    CDC dc(CDC::Screen);
    int px = dc.GetDeviceCaps(LOGPIXELSX), py = dc.GetDeviceCaps(LOGPIXELSY);
    // An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel and 144 give 10. A
    // device reporting 0 falls back to 1, which avoids dividing by zero.
    m_twipsPerPixelX = px > 0 ? 1440 / px : 1;
    m_twipsPerPixelY = py > 0 ? 1440 / py : 1;
    SetValidationFlags(kDefaultValidationFlags);
}

CRISEditExt::~CRISEditExt() {
    if (m_bar)
        m_bar->SetEdit(nullptr);
    // Takes this edit off the listener's list; otherwise the listener's destructor would later
    // write into a destroyed edit.
    SetKeystrokeListener(nullptr);
}

void CRISEditExt::SetKeystrokeListener(CRISKeystrokeListener *listener) {
    // Leaving the old list before joining the new one keeps a single entry even when the same
    // listener is set twice.
    if (m_listener) {
        auto &v = m_listener->m_edits;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_listener = listener;
    if (listener)
        listener->m_edits.push_back(this);
}

// --- Text ---

void CRISEditExt::SetRecordText(const std::vector<std::string> &texts) {
    if (texts.empty())
        return;
    // The empty list has already returned, so the handler gets at least one string. The control's
    // own text is not touched on this path.
    if (m_termList) {
        m_termList(texts);
        return;
    }
    m_ctrl.SetSel(0, -1);
    SetRTFText(texts.front(), true);
}

std::string CRISEditExt::GetRTFText(bool selectionOnly) const {
    return m_ctrl.StreamOut(SF_RTF | (selectionOnly ? SFF_SELECTION : 0));
}

void CRISEditExt::SetRTFText(std::string rtf, bool selectionOnly) {
    // Replacing a selection adds no paragraph mark of its own.
    if (selectionOnly && rtf.size() >= 5 && rtf.compare(rtf.size() - 5, 5, "\\par}") == 0)
        rtf.erase(rtf.size() - 5, 4);
    m_ctrl.StreamIn(SF_RTF | (selectionOnly ? SFF_SELECTION : 0), rtf);
    m_ctrl.Invalidate();
}

LONG CRISEditExt::GetSelLength() const {
    LONG s, e;
    m_ctrl.GetSel(s, e);
    return e - s;
}

bool CRISEditExt::IsTextValid(const std::string &rtf) {
    // The RTF signature alone is five characters, so a bare signature is refused, as is plain
    // text.
    if (rtf.size() <= 5 || !IsRtf(rtf))
        return false;
    LONG room = m_ctrl.GetLimitText() - GetSelLength() - m_ctrl.GetTextLength();
    // The selection is replaced, so its length counts as room.
    room += 2 * GetSelLength();
    CRTFCharCheckParser parser(rtf, *this, room);
    return parser.Run() == 0;
}

// --- Character policy ---

bool CRISEditExt::IsCharValid(unsigned char ch, int charSet) const {
    // Backspace arrives as a character too and must pass whatever the table holds.
    if (!m_validChars || ch == VK_BACK)
        return true;
    std::string face;
    bool fromSelection = charSet == -1;
    if (fromSelection) {
        CHARFORMAT cf = SelectionFormat();
        // Character set 1 is the system's "default" value, so it is looked up as set 0.
        charSet = cf.bCharSet == 1 ? 0 : cf.bCharSet;
        face = cf.szFaceName;
    }
    for (int i = 0; i < m_validChars->GetCount(); ++i) {
        CSetOfChar set;
        int kind = -1;
        std::optional<std::string> entryFace;
        m_validChars->GetEntry(i, &set, &kind, &entryFace);
        if (kind != charSet)
            continue;
        // An entry without a face serves every face of its character set. Faces are compared only
        // when the selection supplied one.
        if (fromSelection && entryFace && *entryFace != face)
            continue;
        // The first matching entry decides; later entries for the same character set are not
        // consulted, so table order matters.
        return set.Contains(static_cast<char>(ch));
    }
    return false;
}

void CRISEditExt::SetValidChars(const CRTFValidChars *table) {
    m_validChars.reset();
    m_upperOnly = false;
    if (table) {
        m_validChars = std::make_unique<CRTFValidChars>();
        m_validChars->CopyFrom(*table);
        // Typing is turned into upper case only if the table has exactly one entry and that entry
        // holds no letter from a to z.
        if (m_validChars->GetCount() == 1) {
            CSetOfChar set;
            m_validChars->GetEntry(0, &set, nullptr, nullptr);
            const std::string &t = set.Text();
            m_upperOnly = std::none_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        }
    }
    // Works out the symbol font flag again, since it depends on the table just installed.
    SetValidationFlags(m_flags);
}

void CRISEditExt::SetValidationFlags(DWORD flags) {
    // The symbol bit is dropped and then derived. With a table, only an entry for character set 2
    // (symbol) sets it, whatever the caller passed; without one, the caller's bit counts. The
    // default 0x310F becomes 0x300F here and regains 0x100 below.
    m_flags = flags & ~kAllowSymbolFont;
    if (m_validChars) {
        for (int i = 0; i < m_validChars->GetCount(); ++i) {
            int kind = -1;
            m_validChars->GetEntry(i, nullptr, &kind, nullptr);
            if (kind == 2)
                m_flags |= kAllowSymbolFont;
        }
    } else if (flags & kAllowSymbolFont) {
        m_flags |= kAllowSymbolFont;
    }
}

// --- Clipboard ---

bool CRISEditExt::CanPasteFrom(COleDataObject &data, bool checkContent) {
    UINT rtfFormat = RegisterClipboardFormat(CF_RTF_NAME);
    bool rtf = data.IsDataAvailable(rtfFormat);
    if (!rtf && !data.IsDataAvailable(CF_TEXT))
        return false;
    // Without the content check only the offered formats count, and the data is not fetched.
    if (!checkContent)
        return true;
    std::optional<std::string> text = data.GetText(rtf ? rtfFormat : CF_TEXT);
    if (!text)
        return false;
    // An installed check hook replaces the built-in policy and room tests entirely.
    if (Hooks().check)
        return Hooks().check(*text, *this);
    if (rtf)
        return IsTextValid(*text);
    LONG room = m_ctrl.GetLimitText() - GetSelLength() - m_ctrl.GetTextLength() + 2 * GetSelLength();
    LONG n = 0;
    for (char c : *text) {
        if (c == '\0')
            break;
        // Plain text carries no font, so it is judged as character set 0. Line breaks are tested
        // and counted like other characters.
        if (!IsCharValid(static_cast<unsigned char>(c), 0) || ++n > room)
            return false;
    }
    return true;
}

bool CRISEditExt::CanPaste() {
    COleDataObject obj;
    if (!obj.AttachClipboard())
        return false;
    return CanPasteFrom(obj, false);
}

bool CRISEditExt::PasteFrom(COleDataObject &data) {
    UINT rtfFormat = RegisterClipboardFormat(CF_RTF_NAME);
    bool rtf = data.IsDataAvailable(rtfFormat);
    std::optional<std::string> text = data.GetText(rtf ? rtfFormat : CF_TEXT);
    if (!text)
        return false;
    std::string s = *text;
    // Clipboard text may carry a terminating null and bytes after it; only what precedes the null
    // is pasted.
    if (size_t nul = s.find('\0'); nul != std::string::npos)
        s.resize(nul);
    LONG start, end;
    // The old start is kept because the insertion moves the selection; it marks where the pasted
    // text begins.
    m_ctrl.GetSel(start, end);
    if (Hooks().convert)
        Hooks().convert(s, *this);
    // The converter may have turned plain text into RTF, so the text itself is tested again and
    // not just the clipboard format.
    if (!rtf && !IsRtf(s)) {
        m_ctrl.ReplaceSel(s, TRUE);
    } else {
        if (Hooks().convert)
            ClearRTFIndents(s);
        SetRTFText(s, true);
    }
    LONG newStart, newEnd;
    m_ctrl.GetSel(newStart, newEnd);
    // Covers the pasted text: if it began at 5 and the caret now stands at 15, positions 5 to 15
    // are stripped of forbidden formatting.
    StripDisallowedFormatting(start, newEnd);
    m_ctrl.Invalidate();
    return false;
}

bool CRISEditExt::Paste() {
    COleDataObject obj;
    if (!obj.AttachClipboard())
        return false;
    return PasteFrom(obj);
}

bool CRISEditExt::CopyTo(COleDataSource &source) {
    std::string rtf = m_ctrl.StreamOut(SF_RTF | SFF_SELECTION);
    source.CacheText(RegisterClipboardFormat(CF_RTF_NAME), rtf);
    source.CacheText(CF_TEXT, RISPlainTextOf(rtf));
    return true;
}

bool CRISEditExt::Copy() {
    // Shared ownership lets the clipboard keep the source after this method returns. The selection
    // stays as it was, so a cut can delete it next.
    auto source = std::make_shared<COleDataSource>();
    CopyTo(*source);
    UiContext::Get().Clipboard().SetDataSource(source);
    return true;
}

BOOL CRISEditExt::QueryAcceptData(COleDataObject &data, BOOL reallyInsert) {
    return TRUE;
}

// --- Format bar ---

void CRISEditExt::NotifyBar(const CFormatRecord &change) {
    // Stored even when no bar is attached, so GetFormatRecord still returns the latest formats.
    m_record = change;
    if (m_bar)
        m_bar->SyncFromSelection(m_record);
}

void CRISEditExt::UpdateFormatBar() {
    CFormatRecord r = CFormatRecord::Cleared();
    m_ctrl.GetSelectionCharFormat(r.cf);
    m_ctrl.GetParaFormat(r.pf);
    NotifyBar(r);
}

void CRISEditExt::ShowContextMenu(CWnd *owner, int x, int y) {
    if (m_ctrl.IsReadOnly())
        return;
    // Must precede LoadMenu, which looks the menu up by this number.
    RegisterContextMenu();
    CMenu menu;
    menu.LoadMenu(kContextMenu);
    CMenu *popup = menu.GetSubMenu(0);
    if (!CanPaste())
        popup->EnableMenuItem(ID_EDIT_PASTE, MF_BYCOMMAND | MF_GRAYED);
    // The point is in the control's client coordinates; the popup needs screen coordinates.
    CPoint pt{x, y};
    m_ctrl.ClientToScreen(&pt);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, owner ? owner : &m_ctrl);
}

// --- Key filters ---

bool CRISEditExt::CtrlHeld() const {
    return (UiContext::Get().Modifiers() & UI_MOD_CONTROL) != 0;
}

BOOL CRISEditExt::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // The listener sees the key before any shortcut does, and a key it consumes goes no further.
    if (m_listener && m_listener->OnEditKeystroke(WM_KEYDOWN, vk, repeat, flags))
        return FALSE;
    if (!CtrlHeld())
        return TRUE;
    if (vk == 'I' && (m_flags & kAllowItalic)) {
        ToggleCharEffect(CFM_ITALIC, CFE_ITALIC, 0);
        return FALSE;
    }
    if ((vk == VK_ADD || vk == VK_OEM_PLUS) && (m_flags & kAllowScripts)) {
        ToggleCharEffect(CFM_OFFSET, 1, m_superOffset);
        return FALSE;
    }
    if ((vk == VK_SUBTRACT || vk == VK_OEM_MINUS) && (m_flags & kAllowScripts)) {
        ToggleCharEffect(CFM_OFFSET, 1, m_subOffset);
        return FALSE;
    }
    return TRUE;
}

BOOL CRISEditExt::OnChar(UINT &ch, UINT repeat, UINT flags) {
    if (m_listener && m_listener->OnEditKeystroke(WM_CHAR, ch, repeat, flags))
        return FALSE;
    // The range test keeps toupper within the values it is defined for. Since ch is a reference,
    // the caller inserts the capital.
    if (m_upperOnly && ch < 256)
        ch = static_cast<UINT>(std::toupper(static_cast<int>(ch)));
    // Selected text will be replaced, so it is not counted: with limit 10, length 10 and 3
    // selected, 7 is below 10 and there is no beep.
    if (m_ctrl.GetTextLength() - GetSelLength() >= m_ctrl.GetLimitText())
        UiContext::Get().Beep(kBeepPlain);
    const bool ctrl = CtrlHeld();
    if (ctrl) {
        // Ctrl with a letter arrives as the letter's place in the alphabet: 2 is B, 7 is G, 11 is
        // K and 21 is U. A shortcut whose flag is off falls through to the checks below.
        switch (ch) {
        case 2:
            if (m_flags & kAllowBold)
                return ToggleCharEffect(CFM_BOLD, CFE_BOLD, 0), FALSE;
            break;
        case 11:
            if (m_flags & kAllowStrikeOut)
                return ToggleCharEffect(CFM_STRIKEOUT, CFE_STRIKEOUT, 0), FALSE;
            break;
        case 21:
            if (m_flags & kAllowUnderline)
                return ToggleCharEffect(CFM_UNDERLINE, CFE_UNDERLINE, 0), FALSE;
            break;
        case 7:
            ToggleSymbolFont();
            return FALSE;
        default:
            break;
        }
        if (m_tabEnabled && ch == m_tabChar)
            ch = '\t';
    }
    // Copy, cut and the Ctrl+I control character never reach the text.
    if (ch == 3 || ch == 24 || (ch == 9 && ctrl))
        return FALSE;
    // Passing -1 applies the policy for the character set and face at the selection. Codes of 256
    // and above are refused even when there is no table.
    if (ch < 256 && IsCharValid(static_cast<unsigned char>(ch), -1))
        return TRUE;
    UiContext::Get().Beep(MB_ICONEXCLAMATION);
    return FALSE;
}

// --- Events ---

void CRISEditExt::OnCreate() {
    m_ctrl.SetDefaultCharFormat(DefaultCharFormat());
}

void CRISEditExt::OnSetFocus() {
    // Rich edit controls send selection notices only when this bit is set; the OR keeps the other
    // events enabled.
    m_ctrl.SetEventMask(m_ctrl.GetEventMask() | ENM_SELCHANGE);
    if (CFormatBar *bar = CFormatBar::Instance())
        bar->SetEdit(this);
    // Follows the attachment, so the bar immediately shows this edit's formats.
    UpdateFormatBar();
}

void CRISEditExt::OnSelChange() {
    LONG s, e;
    m_ctrl.GetSel(s, e);
    // A rich edit counts a final paragraph mark that the text length leaves out, so selecting all
    // of 10 characters can end at 11; the end is pulled back to 10. A further notice caused by
    // SetSel finds the end in range, so this does not repeat.
    if (e > m_ctrl.GetTextLength())
        m_ctrl.SetSel(s, m_ctrl.GetTextLength());
    UpdateFormatBar();
}

void CRISEditExt::OnKillFocus(CWnd *newWnd) {
    // When the focus moves into the bar itself the link is kept, so the bar can still format this
    // edit's selection.
    if (m_bar && !m_bar->OwnsFocusWindow(newWnd))
        m_bar->SetEdit(nullptr);
}
