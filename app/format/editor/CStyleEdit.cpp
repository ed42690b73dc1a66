// The template edit control: symbol conversion between stored and shown text, the
// keys that insert symbols, selection normalisation and the styled data exchange.
#include "CStyleEdit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dialog.h"

// Converts between stored template text, where layout characters are real spaces, breaks and tabs,
// and a rich text model that shows them as protected symbols. SetStyledText and GetStyledText run
// the two conversions against the control's default format, so Init must come before either. Keys
// that stand for layout characters go through InsertLayoutSymbol, which streams the symbol in
// already protected. Selection changes arm a timer, and once they settle NormalizeSelection widens
// the selection over cut symbols. The DDX functions at the end connect all this to dialog pages.
VL_IMPLEMENT_DYNCREATE(CStyleEdit, CRISEdit)

namespace {

// The index is the StyleSymbolKind value, so the enum, this array and both shown arrays must keep
// the same order and length.
constexpr std::array<char, kSymCount> kStored = {' ', '\n', '\r', '\f', '\t'};
// Shown forms in the model; '\r' is the model's paragraph mark.
const std::array<std::string, kSymCount> kShownMulti = {"\xB7", "\xAC\r", "\xB6\r", "\r\x85\r", "\x86"};
// One character each and no '\r', so a break does not start a new paragraph in a single-line
// control.
const std::array<std::string, kSymCount> kShownSingle = {"\xB7", "\xAC", "\xB6", "\x85", "\x86"};

// Heights are in twips, twenty to the point: 200 is 10 points.
constexpr LONG kFaceDefaultHeight = 200;

// Size 0 and an empty face inherit from `base`. A 12 point run gives a height of 240 and, if
// superscript, an offset of 80; superscript wins when both offset flags are set. Protection is
// cleared here, and the caller adds it for symbols alone.
CHARFORMAT FormatOfRun(const CStyleRun &run, const CHARFORMAT &base) {
    CHARFORMAT cf = base;
    cf.dwMask = CFM_ALL;
    cf.dwEffects = base.dwEffects & ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_PROTECTED);
    if (run.flags & kStyleBold)
        cf.dwEffects |= CFE_BOLD;
    if (run.flags & kStyleItalic)
        cf.dwEffects |= CFE_ITALIC;
    if (run.flags & kStyleUnderline)
        cf.dwEffects |= CFE_UNDERLINE;
    if (run.size > 0)
        cf.yHeight = run.size * 20;
    std::string face = run.GetFace();
    if (!face.empty())
        cf.szFaceName = face;
    cf.yOffset = 0;
    if (run.flags & kStyleSuperscript)
        cf.yOffset = cf.yHeight / 3;
    else if (run.flags & kStyleSubscript)
        cf.yOffset = -cf.yHeight / 3;
    return cf;
}

// The reverse of FormatOfRun. A size or face equal to the default is stored as 0 or empty, so such
// text keeps following the control's default instead of fixing it in the template.
CStyleRun RunOfFormat(const CHARFORMAT &cf, const CHARFORMAT &base) {
    CStyleRun run;
    uint16_t flags = 0;
    if (cf.dwEffects & CFE_BOLD)
        flags |= kStyleBold;
    if (cf.dwEffects & CFE_ITALIC)
        flags |= kStyleItalic;
    if (cf.dwEffects & CFE_UNDERLINE)
        flags |= kStyleUnderline;
    if (cf.yOffset > 0)
        flags |= kStyleSuperscript;
    else if (cf.yOffset < 0)
        flags |= kStyleSubscript;
    int16_t size = cf.yHeight != base.yHeight ? static_cast<int16_t>(cf.yHeight / 20) : 0;
    std::string face = cf.szFaceName != base.szFaceName ? cf.szFaceName : std::string();
    run.Set(flags, size, face.c_str(), 0);
    return run;
}

bool IsProtected(const UiRichText &m, LONG pos) {
    return (m.CharAt(pos).dwEffects & CFE_PROTECTED) != 0;
}

} // namespace

// The checked at() throws std::out_of_range for a kind outside the table, so callers must pass a
// valid one.
char StyleSymbolStored(int kind) {
    return kStored.at(static_cast<size_t>(kind));
}

const std::string &StyleSymbolShown(int kind, bool multiLine) {
    return multiLine ? kShownMulti.at(static_cast<size_t>(kind)) : kShownSingle.at(static_cast<size_t>(kind));
}

UiRichText StyledToShownModel(const CStyledString &stored, bool multiLine, const CHARFORMAT &base) {
    UiRichText model;
    CHARFORMAT def = base;
    def.dwMask = CFM_ALL;
    model.SetDefaultFormat(def, CFM_ALL);
    std::string text;
    std::vector<CHARFORMAT> formats;
    const std::string &s = stored.GetText();
    const CStyleRunArray &runs = stored.GetRuns();
    int runIndex = 0, runLeft = runs.GetSize() ? runs[0].length : static_cast<int>(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Steps over empty runs: with lengths 2, 0, 3 the third character takes the third run. If
        // the runs are shorter than the text, the last one covers the rest.
        while (runs.GetSize() && runLeft <= 0 && runIndex + 1 < runs.GetSize())
            runLeft = runs[++runIndex].length;
        CHARFORMAT cf = runs.GetSize() ? FormatOfRun(runs[runIndex], def) : def;
        --runLeft;
        const char *hit = std::find(kStored.begin(), kStored.end(), s[i]);
        if (hit != kStored.end()) {
            const std::string &form = StyleSymbolShown(static_cast<int>(hit - kStored.begin()), multiLine);
            CHARFORMAT sym = cf;
            sym.dwEffects |= CFE_PROTECTED;
            text += form;
            // Replace gets one format per shown character, so a multi-line page break adds three
            // entries for its one stored character.
            formats.insert(formats.end(), form.size(), sym);
        } else {
            text += s[i];
            formats.push_back(cf);
        }
    }
    model.Replace(0, model.Length(), text, formats);
    return model;
}

CStyledString ShownModelToStyled(const UiRichText &model, LONG start, LONG end, bool multiLine,
                                 const CHARFORMAT &base, bool trimBreaks) {
    const std::string &t = model.Text();
    // Out-of-range positions are pulled into the model, and an end before the start yields an
    // empty result.
    start = std::clamp<LONG>(start, 0, model.Length());
    end = std::clamp<LONG>(end, start, model.Length());
    if (trimBreaks && multiLine) {
        // Trailing marks and new lines of the shown breaks belong to no character.
        while (end > start &&
               std::string("\r\n\xAC\x85\xB6").find(t[static_cast<size_t>(end - 1)]) != std::string::npos)
            --end;
    }
    CStyledString out;
    LONG i = start;
    while (i < end) {
        CStyleRun run = RunOfFormat(model.CharAt(i), base);
        if (IsProtected(model, i)) {
            // The longest shown form that starts here and is protected throughout.
            int kind = -1;
            // Both display modes are tried because a selection may hold only part of a symbol:
            // "\xB6" without its '\r' still reads as a new paragraph through the single-line form.
            // The longest match wins, so a complete "\xB6\r" is consumed as one character.
            size_t len = 0;
            for (int k = 0; k < kSymCount; ++k) {
                for (bool ml : {multiLine, !multiLine}) {
                    const std::string &form = StyleSymbolShown(k, ml);
                    if (form.size() <= len || i + static_cast<LONG>(form.size()) > end ||
                        t.compare(static_cast<size_t>(i), form.size(), form) != 0)
                        continue;
                    bool all = true;
                    // One unprotected character rules the form out; this is what keeps a pilcrow
                    // typed by the user as text.
                    for (size_t j = 0; j < form.size(); ++j)
                        all = all && IsProtected(model, i + static_cast<LONG>(j));
                    if (all)
                        kind = k, len = form.size();
                }
            }
            // A page break cut to "\x85\r" gives '\f' from its first character, and the remaining
            // protected '\r' is then dropped below. Other protected characters that match no form
            // are copied as they are.
            if (kind >= 0) {
                char c = StyleSymbolStored(kind);
                out.AppendStyled(&c, 1, run);
                i += static_cast<LONG>(len);
                continue;
            }
            if (t[static_cast<size_t>(i)] == '\r') {
                ++i; // the new line of a symbol cut in half
                continue;
            }
        }
        char c = t[static_cast<size_t>(i)];
        out.AppendStyled(&c, 1, run);
        ++i;
    }
    return out;
}

// ---- CStyleEdit ----

CStyleEdit::CStyleEdit() {}

void CStyleEdit::Init(DWORD checkFlags, DWORD options) {
    Ext().SetValidationFlags(checkFlags);
    if (options & ES_READONLY)
        SetReadOnly(TRUE);
    // Selects the symbol forms for every later conversion, so text must not be set or read before
    // this point. ES_WANTRETURN in the options counts as multi-line even when the window style
    // lacks ES_MULTILINE.
    m_multiLine = (GetStyle() & ES_MULTILINE) != 0 || (options & ES_WANTRETURN) != 0;
    CHARFORMAT cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.szFaceName = "Courier New";
    cf.yHeight = kFaceDefaultHeight;
    SetDefaultCharFormat(cf);
    SetEventMask(GetEventMask() | ENM_CHANGE);
}

int CStyleEdit::InsertLayoutSymbol(int kind) {
    if (kind < 0 || kind >= kSymCount)
        return 0;
    const std::string &form = StyleSymbolShown(kind, m_multiLine);
    LONG s, e;
    GetSel(s, e);
    // Starting from the insertion format gives the symbol the font and style of the text around
    // it.
    CHARFORMAT cf = Model().InsertionFormat(s);
    cf.dwMask = CFM_ALL;
    cf.dwEffects |= CFE_PROTECTED;
    // The change is made on a copy, which only supplies the RTF; the control itself changes
    // through StreamIn.
    UiRichText shown = Model();
    shown.Replace(s, e, form, cf);
    // Streamed in whole so that the protection arrives with the characters.
    SetSel(s, e);
    StreamIn(SF_RTF | SFF_SELECTION, UiWriteRtf(shown, s, s + static_cast<LONG>(form.size()), false));
    LONG after = s + static_cast<LONG>(form.size());
    SetSel(after, after);
    ClearInsertionProtection();
    return 1;
}

void CStyleEdit::ClearInsertionProtection() {
    LONG s, e;
    GetSel(s, e);
    // Limited to a bare caret: clearing the effect on a real selection would unprotect its
    // symbols, and they would be read back as ordinary characters.
    if (s == e && (Model().InsertionFormat(s).dwEffects & CFE_PROTECTED)) {
        CHARFORMAT cf;
        cf.dwMask = CFM_PROTECTED;
        cf.dwEffects = 0;
        SetSelectionCharFormat(cf);
    }
}

void CStyleEdit::GetStyledText(CStyledString &out, bool selectionOnly) const {
    CHARFORMAT base;
    GetDefaultCharFormat(base);
    LONG s = 0, e = GetTextLength();
    if (selectionOnly)
        GetSel(s, e);
    // Trailing breaks are trimmed for the whole text only. In a multi-line control "a\xB6\r" reads
    // as "a" when taken whole, but as "a" plus '\r' when selected.
    out = ShownModelToStyled(Model(), s, e, m_multiLine, base, !selectionOnly);
}

void CStyleEdit::SetStyledText(const CStyledString &text, bool selectionOnly) {
    CHARFORMAT base;
    GetDefaultCharFormat(base);
    UiRichText shown = StyledToShownModel(text, m_multiLine, base);
    std::string rtf = UiWriteRtf(shown, 0, shown.Length(), !selectionOnly);
    if (selectionOnly)
        StreamIn(SF_RTF | SFF_SELECTION, rtf);
    else if (shown.Length() == 0)
        SetWindowText({});
    else
        StreamIn(SF_RTF, rtf);
}

void CStyleEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch == '\n' || ch == '\r')
        return; // Enter is taken on key-down
    const UINT mods = UiContext::Get().Modifiers();
    // Ctrl+T arrives as control character 0x14; with Shift held as well it inserts the tab symbol.
    if (ch == 0x14 && (mods & UI_MOD_CONTROL) && (mods & UI_MOD_SHIFT)) {
        InsertLayoutSymbol(kSymTab);
        return;
    }
    if (ch == ' ' && !IsReadOnly()) {
        InsertLayoutSymbol(kSymSpace);
        return;
    }
    if (!IsReadOnly())
        ClearInsertionProtection();
    CRISEdit::OnChar(ch, repeat, flags);
}

void CStyleEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (vk == VK_RETURN && !IsReadOnly()) {
        const UINT mods = UiContext::Get().Modifiers();
        // Ctrl is tested first, so Ctrl+Shift+Enter gives a page break.
        InsertLayoutSymbol(mods & UI_MOD_CONTROL   ? kSymPageBreak
                           : (mods & UI_MOD_SHIFT) ? kSymLineBreak
                                                   : kSymNewParagraph);
        return;
    }
    CRISEdit::OnKeyDown(vk, repeat, flags);
}

BOOL CStyleEdit::PreTranslateMessage(const UiMsg &msg) {
    // A dialog would otherwise take Enter for its default button. Single-line and read-only edits
    // let the key through, so there it still reaches the dialog.
    if (msg.hwnd == GetSafeHwnd() && msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && m_multiLine &&
        !IsReadOnly()) {
        OnKeyDown(VK_RETURN, 1, 0);
        return TRUE;
    }
    return CRISEdit::PreTranslateMessage(msg);
}

void CStyleEdit::OnSelChange() {
    // Changes made by NormalizeSelection itself are ignored, or each would arm the timer again.
    // Later user changes only move the time stamp, not the timer.
    if (!m_normalising) {
        if (!m_timerArmed) {
            SetTimer(kSelectionTimer, 200);
            m_timerArmed = true;
        }
        m_lastSelChange = UiContext::Get().Now();
    }
    CRISEdit::OnSelChange();
}

void CStyleEdit::OnTimer(UINT id) {
    // Waits for a pause so that a drag is not disturbed. With changes at 1000 and 1150, the tick
    // at 1200 sees 50 and does nothing; the one at 1400 sees 250 and normalises.
    if (id == kSelectionTimer && m_timerArmed && UiContext::Get().Now() - m_lastSelChange > 200) {
        KillTimer(kSelectionTimer);
        m_timerArmed = false;
        m_lastSelChange = 0;
        NormalizeSelection();
    }
    CRISEdit::OnTimer(id);
}

void CStyleEdit::NormalizeSelection() {
    if (m_normalising)
        return;
    m_normalising = true;
    LONG s, e;
    GetSel(s, e);
    // The call is virtual, so a derived edit can widen over its own units as well.
    ExtendSelection(Model().Text(), s, e);
    SetSel(s, e);
    m_normalising = false;
}

// In "a\xB6\rb" a caret at 2 becomes [1, 3), the whole symbol, and a selection [0, 2) grows to [0,
// 3). Only the characters are compared, not their protection. One-character forms are skipped
// since they cannot be cut.
void CStyleEdit::ExtendSelection(const std::string &text, LONG &start, LONG &end) const {
    const bool wasEmpty = start == end;
    const LONG n = static_cast<LONG>(text.size());
    for (int k = 0; k < kSymCount; ++k) {
        const std::string &form = StyleSymbolShown(k, m_multiLine);
        const LONG len = static_cast<LONG>(form.size());
        if (len < 2)
            continue;
        for (LONG i = start - 1; i >= start - len + 1 && i >= 0; --i) {
            if (i + len <= n && text.compare(static_cast<size_t>(i), form.size(), form) == 0) {
                start = i;
                end = std::max(end, i + len);
                break;
            }
        }
        if (!wasEmpty) {
            for (LONG k2 = end - 1; k2 >= end - len + 1 && k2 >= 0; --k2) {
                if (k2 + len <= n && text.compare(static_cast<size_t>(k2), form.size(), form) == 0) {
                    end = std::max(end, k2 + len);
                    break;
                }
            }
        }
    }
}

// ---- data exchange ----

void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value) {
    CWnd *w = pDX->PrepareCtrl(id);
    if (auto *edit = DynamicDowncast<CStyleEdit>(w)) {
        if (pDX->m_bSaveAndValidate)
            edit->GetStyledText(value);
        else
            edit->SetStyledText(value);
        return;
    }
    // A control that is no style edit exchanges plain text.
    if (pDX->m_bSaveAndValidate)
        value = CStyledString(w->GetWindowText());
    else
        w->SetWindowText(value.GetText());
}

void DDX_StyledInt(CDataExchange *pDX, UINT id, int &value, CStyleRun &run) {
    CStyledString text;
    if (pDX->m_bSaveAndValidate) {
        DDX_StyledText(pDX, id, text);
        // atoi reads leading digits only: "12a" gives 12, and empty text gives 0 with a default
        // run.
        value = std::atoi(text.GetText().c_str());
        run = text.GetRunCount() ? text.GetRuns()[0] : CStyleRun{};
        run.length = static_cast<int16_t>(text.GetLength());
        return;
    }
    std::string digits = std::to_string(value);
    CStyleRun r = run;
    text.AppendStyled(digits.c_str(), static_cast<int>(digits.size()), r);
    DDX_StyledText(pDX, id, text);
}

// Counts stored characters, so a page break shown as three counts as one.
void DDV_StyledMaxChars(CDataExchange *pDX, const CStyledString &value, int maxChars) {
    DDV_MaxChars(pDX, value.GetText(), maxChars);
}

void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value, int maxChars) {
    // The exchange comes first because the check reads `value`, which on saving is filled only
    // here, and a DDV routine refers to the control prepared last.
    DDX_StyledText(pDX, id, value);
    DDV_StyledMaxChars(pDX, value, maxChars);
}

void DDX_StyledTexts(CDataExchange *pDX, UINT firstId, std::initializer_list<CStyledString *> texts,
                     int maxChars) {
    UINT id = firstId;
    // Every pointer is dereferenced, so none may be null, and the list order must follow the
    // control ids.
    for (CStyledString *text : texts)
        DDX_StyledText(pDX, id++, *text, maxChars);
}
