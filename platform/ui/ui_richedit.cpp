// The rich edit control over the rich text model.
#include "ui_richedit.h"

#include "ui_controls.h"
#include "ui_textkeys.h"

#include <algorithm>

// Turns calls, keys, streams and clipboard data into edits of m_model, where a lone '\r' ends a
// paragraph; line breaks are converted on the way in and out. Typed text and pasted plain text
// pass through InsertTyped, which enforces m_limit, and then ReplaceSel; RTF passes through
// StreamIn and InsertDocument. An edit updates the model and the selection first and sends its
// notifications last, so a handler that reads the control back sees the finished state. Typing,
// Cut and Paste check the read-only style; SetWindowText, ReplaceSel and StreamIn do not.
VL_IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {
std::string CrToCrLf(const std::string &s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\r')
            out += '\n';
    }
    return out;
}
// Plain text in: "\r\n" and a lone '\n' become one paragraph mark.
std::string NormaliseBreaks(const std::string &s) {
    // "a\r\nb\nc" becomes "a\rb\rc". The '\n' after a '\r' is skipped, so the pair counts as one
    // mark, while "\r\r\n" still gives two.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\r';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else if (s[i] == '\n') {
            out += '\r';
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

// The selection goes back to 0 because the old positions may lie past the end of the new text. The
// undo snapshot is dropped as well, so Undo cannot bring back the text from before this call.
void CRichEditCtrl::SetWindowText(const std::string &text) {
    m_model.SetText(NormaliseBreaks(text));
    m_selStart = m_selEnd = 0;
    m_pendingFormat.reset();
    m_undo.reset();
    NotifyPeer(UiPeerChange::Text);
    Changed();
}

// The result is longer than GetTextLength by one for each paragraph mark: a model text "a\rb" has
// length 3 but comes back as four characters. Positions for SetSel must not be taken from this
// string.
std::string CRichEditCtrl::GetWindowText() const {
    return CrToCrLf(m_model.Text());
}

void CRichEditCtrl::SetSel(LONG start, LONG end) {
    LONG len = m_model.Length();
    if (start == -1) {
        start = end = m_selEnd; // -1: no selection, caret stays
    } else {
        // SetSel(0, -1) selects the whole text. Values past the end are pulled back to the length.
        if (end == -1 || end > len)
            end = len;
        start = std::clamp<LONG>(start, 0, len);
        end = std::clamp<LONG>(end, 0, len);
    }
    // The ends are stored in order, so SetSel(8, 3) gives 3..8; the other methods rely on
    // m_selStart <= m_selEnd.
    LONG s = std::min(start, end), e = std::max(start, end);
    // An unchanged selection sends no notification and keeps the pending format, which a real move
    // discards.
    if (s == m_selStart && e == m_selEnd)
        return;
    m_selStart = s;
    m_selEnd = e;
    m_pendingFormat.reset();
    SelectionChanged();
}

// There is one undo level: each call overwrites the snapshot before it. It holds the whole model,
// so going back to it also drops format changes made since it was taken.
void CRichEditCtrl::Remember() {
    m_undo = Snapshot{m_model, m_selStart, m_selEnd};
}

void CRichEditCtrl::ReplaceSel(const std::string &text, BOOL canUndo) {
    if (canUndo)
        Remember();
    // The format is read before the replacement, while the characters around m_selStart are still
    // the old ones. A format chosen at the caret wins over the one taken from the text.
    CHARFORMAT fmt = m_pendingFormat ? *m_pendingFormat : m_model.InsertionFormat(m_selStart);
    std::string t = NormaliseBreaks(text);
    m_model.Replace(m_selStart, m_selEnd, t, fmt);
    // Uses the converted text's size, not the argument's: inserting "a\r\nb" at 5 puts the caret
    // at 8, not 9.
    m_selStart = m_selEnd = m_selStart + static_cast<LONG>(t.size());
    m_pendingFormat.reset();
    m_modified = true;
    NotifyPeer(UiPeerChange::Text);
    Changed();
    SelectionChanged();
}

// The text goes in first with its formats per character; paragraph formats can only be set once
// the marks exist. With two marks inserted in paragraph 3, paragraphs 3 and 4 get the first two
// entries of doc.paras, and the paragraph after the last mark is left to the caller.
void CRichEditCtrl::InsertDocument(LONG start, LONG end, UiRtfDocument doc) {
    m_model.Replace(start, end, doc.text, doc.chars);
    // Paragraphs that the inserted marks end take the formats the RTF gave them.
    int firstPara = m_model.ParagraphAt(start);
    int marks = static_cast<int>(std::count(doc.text.begin(), doc.text.end(), '\r'));
    for (int k = 0; k < marks && k < static_cast<int>(doc.paras.size()); ++k) {
        PARAFORMAT pf = doc.paras[static_cast<size_t>(k)];
        // SetParaFormat applies only the attributes in the mask. The full mask makes sure nothing
        // remains of the format copied from the paragraph that was split.
        pf.dwMask = PFM_ALL;
        LONG ps = m_model.ParagraphStart(firstPara + k);
        m_model.SetParaFormat(ps, ps, pf);
    }
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT &cf) const {
    cf = m_pendingFormat && m_selStart == m_selEnd ? *m_pendingFormat
                                                   : m_model.GetCharFormat(m_selStart, m_selEnd);
    // ApplyCharAttributes leaves the mask of its target alone, so the pending format's own mask
    // says nothing about uniformity. One format is uniform by nature, hence all attributes.
    if (m_pendingFormat && m_selStart == m_selEnd)
        cf.dwMask = CFM_ALL;
    return cf.dwMask;
}

BOOL CRichEditCtrl::SetSelectionCharFormat(const CHARFORMAT &cf) {
    if (m_selStart == m_selEnd) {
        // Builds on an earlier pending format, so switching on bold and then italic at the same
        // caret keeps both. No text has changed yet, so neither the modified flag nor a
        // notification is touched.
        CHARFORMAT f = m_pendingFormat ? *m_pendingFormat : m_model.InsertionFormat(m_selStart);
        ApplyCharAttributes(f, cf, cf.dwMask);
        m_pendingFormat = f;
        return TRUE;
    }
    m_model.SetCharFormat(m_selStart, m_selEnd, cf);
    m_modified = true;
    NotifyPeer(UiPeerChange::Content);
    Changed();
    return TRUE;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT &cf) const {
    cf = m_model.DefaultFormat();
    cf.dwMask = CFM_ALL;
    return cf.dwMask;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(const CHARFORMAT &cf) {
    // Characters already in the model carry their own full formats and keep them.
    m_model.SetDefaultFormat(cf, cf.dwMask);
    // The default format is what an empty control shows and types.
    if (m_model.Length() == 0)
        m_pendingFormat.reset();
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT &pf) const {
    pf = m_model.GetParaFormat(m_selStart, m_selEnd);
    return pf.dwMask;
}

BOOL CRichEditCtrl::SetParaFormat(const PARAFORMAT &pf) {
    m_model.SetParaFormat(m_selStart, m_selEnd, pf);
    m_modified = true;
    NotifyPeer(UiPeerChange::Content);
    Changed();
    return TRUE;
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    // The state lives only in the window style, which IsReadOnly reads back; there is no separate
    // flag to keep in step.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    return TRUE;
}

BOOL CRichEditCtrl::IsReadOnly() const {
    return (GetStyle() & ES_READONLY) != 0;
}

BOOL CRichEditCtrl::Undo() {
    if (!m_undo)
        return FALSE;
    // The snapshot is moved out and m_undo emptied before anything is notified, so a handler
    // already sees CanUndo as false. There is no redo.
    Snapshot s = std::move(*m_undo);
    m_undo.reset();
    m_model = std::move(s.model);
    m_selStart = s.selStart;
    m_selEnd = s.selEnd;
    NotifyPeer(UiPeerChange::Text);
    Changed();
    SelectionChanged();
    return TRUE;
}

// Takes no undo snapshot and does not check m_limit; PasteFrom does both before it calls this. RTF
// that cannot be read returns before the model is touched.
LONG CRichEditCtrl::StreamIn(DWORD format, const std::string &data) {
    const bool selection = format & SFF_SELECTION;
    UiRtfDocument doc;
    if (format & SF_RTF) {
        CHARFORMAT base = selection ? m_model.InsertionFormat(m_selStart) : m_model.DefaultFormat();
        if (!UiReadRtf(data, base, doc))
            return 0;
    } else {
        doc.text = NormaliseBreaks(data);
        CHARFORMAT base = selection ? m_model.InsertionFormat(m_selStart) : m_model.DefaultFormat();
        doc.chars.assign(doc.text.size(), base);
    }
    if (!selection && !doc.text.empty() && doc.text.back() == '\r') {
        // The last paragraph mark of a whole document is the control's own final mark.
        doc.text.pop_back();
        // chars must stay as long as text, so both lose their last entry. A whole text "a\r" is
        // therefore stored as "a" and returns 1, while a selection keeps its final mark.
        doc.chars.pop_back();
        if (doc.paras.size() > 1)
            doc.paras.pop_back();
    }
    LONG start = selection ? m_selStart : 0, end = selection ? m_selEnd : m_model.Length();
    if (!selection) {
        // SetText keeps the first paragraph's format, and new paragraphs copy it. Without formats
        // in doc.paras, the whole new text therefore takes the old first paragraph's format.
        m_model.SetText({});
        if (!doc.paras.empty()) {
            PARAFORMAT last = doc.paras.back();
            last.dwMask = PFM_ALL;
            m_model.SetParaFormat(0, 0, last);
        }
        start = end = 0;
    }
    InsertDocument(start, end, doc);
    if (!selection && !doc.paras.empty()) {
        // The final paragraph (after the last mark) takes the last format read.
        PARAFORMAT last = doc.paras.back();
        last.dwMask = PFM_ALL;
        LONG ps = m_model.ParagraphStart(m_model.ParagraphCount() - 1);
        m_model.SetParaFormat(ps, ps, last);
    }
    LONG n = static_cast<LONG>(doc.text.size());
    // A replaced selection leaves the caret after the inserted text; a whole new text puts it at
    // the start.
    m_selStart = m_selEnd = selection ? start + n : 0;
    m_pendingFormat.reset();
    m_modified = true;
    NotifyPeer(UiPeerChange::Text);
    Changed();
    SelectionChanged();
    return n;
}

std::string CRichEditCtrl::StreamOut(DWORD format) const {
    const bool selection = format & SFF_SELECTION;
    LONG s = selection ? m_selStart : 0, e = selection ? m_selEnd : m_model.Length();
    if (format & SF_RTF)
        return UiWriteRtf(m_model, s, e, !selection);
    return CrToCrLf(m_model.GetRange(s, e));
}

void CRichEditCtrl::Copy() {
    if (m_selStart == m_selEnd)
        return;
    // Both forms are written out now, so later edits do not change what was copied. An empty
    // selection leaves the clipboard as it was.
    auto src = std::make_shared<COleDataSource>();
    src->CacheText(RegisterClipboardFormat(CF_RTF_NAME), StreamOut(SF_RTF | SFF_SELECTION));
    src->CacheText(CF_TEXT, StreamOut(SF_TEXT | SFF_SELECTION));
    UiContext::Get().Clipboard().SetDataSource(src);
}

void CRichEditCtrl::Cut() {
    if (IsReadOnly() || m_selStart == m_selEnd)
        return;
    // Copy must come first, since ReplaceSel removes the selected text it reads.
    Copy();
    ReplaceSel({}, TRUE);
}

void CRichEditCtrl::Paste() {
    if (IsReadOnly())
        return;
    COleDataObject obj;
    if (obj.AttachClipboard())
        PasteFrom(obj);
}

BOOL CRichEditCtrl::PasteFrom(COleDataObject &obj) {
    if (IsReadOnly() || !QueryAcceptData(obj, TRUE))
        return FALSE;
    UINT rtf = RegisterClipboardFormat(CF_RTF_NAME);
    std::string data;
    bool isRtf = false;
    if (auto r = obj.GetText(rtf)) {
        data = *r;
        isRtf = true;
    } else if (auto t = obj.GetText(CF_TEXT)) {
        data = *t;
    } else {
        return FALSE;
    }
    // The selected text will be replaced, so it does not count against the limit: limit 10, length
    // 9 and 3 selected leave room for 4.
    LONG room = m_limit - (m_model.Length() - (m_selEnd - m_selStart));
    UiRtfDocument doc;
    // This first read only measures the text; StreamIn reads the data again to insert it. RTF that
    // is too long is refused whole, whereas InsertTyped cuts plain text to fit.
    if (isRtf && UiReadRtf(data, m_model.InsertionFormat(m_selStart), doc)) {
        if (static_cast<LONG>(doc.text.size()) > room) {
            UiContext::Get().Beep(0xFFFFFFFF);
            return FALSE;
        }
        Remember();
        // RTF without any text makes StreamIn return 0 although it was read; the second test
        // counts that as success.
        return StreamIn(SF_RTF | SFF_SELECTION, data) > 0 || doc.text.empty();
    }
    if (isRtf) {
        // RTF that cannot be read: the plain text beside it, else nothing.
        auto text = obj.GetText(CF_TEXT);
        if (!text)
            return FALSE;
        data = *text;
    }
    return InsertTyped(data);
}

BOOL CRichEditCtrl::CanPaste(UINT format) const {
    UiClipboard &cb = UiContext::Get().Clipboard();
    if (format)
        return cb.IsFormatAvailable(format);
    return cb.IsFormatAvailable(RegisterClipboardFormat(CF_RTF_NAME)) || cb.IsFormatAvailable(CF_TEXT);
}

// Text that is too long is cut to the room left, with a beep: "hello" with room for 2 inserts
// "he". Only when there is no room at all is nothing changed.
bool CRichEditCtrl::InsertTyped(const std::string &text) {
    std::string t = NormaliseBreaks(text);
    LONG room = m_limit - (m_model.Length() - (m_selEnd - m_selStart));
    if (static_cast<LONG>(t.size()) > room) {
        UiContext::Get().Beep(0xFFFFFFFF);
        if (room <= 0)
            return false;
        t.resize(static_cast<size_t>(room));
    }
    ReplaceSel(t, TRUE);
    return true;
}

void CRichEditCtrl::Changed() {
    if ((m_eventMask & ENM_CHANGE) && IsWindow())
        NotifyParent(EN_CHANGE);
}

void CRichEditCtrl::SelectionChanged() {
    if (!IsWindow())
        return;
    // The control's own hook runs whatever the event mask says; the mask governs only the message
    // to the parent.
    OnSelChange();
    if (m_eventMask & ENM_SELCHANGE) {
        CWnd *parent = GetParent();
        if (!parent)
            return;
        // hdr lives on the stack, so the parent may use the pointer only until SendMessage
        // returns.
        NMHDR hdr{GetSafeHwnd(), GetDlgCtrlID(), EN_SELCHANGE};
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&hdr));
    }
}

void CRichEditCtrl::OnChar(UINT ch, UINT, UINT) {
    if (IsReadOnly())
        return;
    if (ch == VK_BACK) {
        ui_textkeys::EraseAtCaret(*this, m_selStart, m_selEnd, m_model.Length(), false);
        return;
    }
    // A paragraph ends with a lone CR here, and a tab is text.
    if (ch == '\r') {
        // In a single-line control Enter is swallowed and inserts nothing.
        if (GetStyle() & ES_MULTILINE)
            InsertTyped("\r");
        return;
    }
    // Other control characters, such as Escape (27), are dropped.
    if (ch < 32 && ch != '\t')
        return;
    InsertTyped(std::string(1, static_cast<char>(ch)));
}

void CRichEditCtrl::OnKeyDown(UINT vk, UINT, UINT) {
    const LONG len = m_model.Length();
    if (vk == VK_DELETE) {
        // A read-only control still swallows Delete, but the caret keys below keep working.
        if (!IsReadOnly())
            ui_textkeys::EraseAtCaret(*this, m_selStart, m_selEnd, len, true);
        return;
    }
    // Through SetSel, which tells the parent the selection changed.
    LONG caret = 0;
    if (ui_textkeys::CaretAfterKey(vk, len, m_selStart, m_selEnd, caret))
        SetSel(caret, caret);
}

LRESULT CRichEditCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A message answered here must not reach the base class too; result counts only when the
    // helper returns true.
    if (ui_textkeys::AnswerEditMessage(*this, message, result))
        return result;
    return CWnd::OnWndMsg(message, wParam, lParam);
}

void CRichEditCtrl::DumpState(std::string &out) const {
    // An empty selection prints as a pair such as 4..4, which is the caret position.
    out += " sel=" + std::to_string(m_selStart) + ".." + std::to_string(m_selEnd) +
           " len=" + std::to_string(m_model.Length());
    if (IsReadOnly())
        out += " read-only";
}
