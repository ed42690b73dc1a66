// The definition edit: field markers selected whole, double-click to their format,
// separators on insertion.
#include "COSDefinitionEdit.h"

// Keeps each "<name>" marker whole while the user selects, inserts or double-clicks. Insertion
// goes through InsertText, which asks WithItemSeparators for any "|" needed and leaves the new
// text selected. Selections are widened by ExtendSelection, which the base class also calls from
// its delayed normalisation. GetSelectedFieldToken then reads the marker back from that selection.
VL_IMPLEMENT_DYNCREATE(COSDefinitionEdit, CStyleEdit)

void ExtendOverMarkers(const std::string &text, LONG &start, LONG &end) {
    // In "ab<cd>ef" a caret at 4 gives start 2 and end 6, the whole marker. Each scan stops at the
    // opposite bracket, so a position between two markers does not move.
    const LONG n = static_cast<LONG>(text.size());
    if (start > 0 && start < n && text[static_cast<size_t>(start)] != '<') {
        for (LONG i = start - 1; i >= 0; --i) {
            char c = text[static_cast<size_t>(i)];
            if (c == '<') {
                start = i;
                break;
            }
            if (c == '>')
                break;
        }
    }
    if (end > 0 && end < n && text[static_cast<size_t>(end - 1)] != '>') {
        for (LONG i = end; i < n; ++i) {
            char c = text[static_cast<size_t>(i)];
            if (c == '>') {
                end = i + 1;
                break;
            }
            if (c == '<')
                break;
        }
    }
    if (start > end)
        start = end;
}

std::string WithItemSeparators(const std::string &text, LONG start, LONG end, const std::string &inserted) {
    // With "<a>, " before the caret, "<b>" becomes "|<b>"; after "<a>|" it stays "<b>", because
    // the nearest "|" ends the item.
    std::string out = inserted;
    for (LONG i = start - 1; i >= 0; --i) {
        char c = text[static_cast<size_t>(i)];
        if (c == '>') {
            out.insert(out.begin(), '|');
            break;
        }
        if (c == '|')
            break;
    }
    for (LONG i = end; i < static_cast<LONG>(text.size()); ++i) {
        char c = text[static_cast<size_t>(i)];
        if (c == '<') {
            out += '|';
            break;
        }
        if (c == '|')
            break;
    }
    return out;
}

void COSDefinitionEdit::Init(DWORD checkFlags, DWORD options) {
    CStyleEdit::Init(checkFlags, options);
    // The base Init adds only ENM_CHANGE; without selection notices its normalising timer would
    // not be armed.
    SetEventMask(GetEventMask() | ENM_SELCHANGE);
}

void COSDefinitionEdit::ExtendSelection(const std::string &text, LONG &start, LONG &end) const {
    ExtendOverMarkers(text, start, end);
    CStyleEdit::ExtendSelection(text, start, end);
}

void COSDefinitionEdit::InsertFieldToken(const std::string &name) {
    InsertText("<" + name + ">");
}

void COSDefinitionEdit::InsertText(const std::string &label) {
    SetFocus();
    LONG s, e;
    GetSel(s, e);
    std::string text = WithItemSeparators(Model().Text(), s, e, label);
    ClearInsertionProtection();
    ReplaceSel(text, TRUE);
    SetSel(s, s + static_cast<LONG>(text.size()));
}

std::string COSDefinitionEdit::GetSelectedFieldToken(bool withBrackets) const {
    // Styled text turns shown symbols back first, so a protected middle dot in a name returns as a
    // space.
    CStyledString sel;
    GetStyledText(sel, true);
    const std::string &t = sel.GetText();
    size_t open = t.find('<');
    if (open == std::string::npos)
        return {};
    size_t close = t.find('>', open);
    if (close == std::string::npos)
        return {};
    return withBrackets ? t.substr(open, close - open + 1) : t.substr(open + 1, close - open - 1);
}

void COSDefinitionEdit::OnLButtonDblClk(UINT flags, CPoint pt) {
    CStyleEdit::OnLButtonDblClk(flags, pt);
    LONG s, e;
    GetSel(s, e);
    ExtendSelection(Model().Text(), s, e);
    SetSel(s, e);
    if (HasSelectedFieldToken() && GetParent())
        GetParent()->SendMessage(kMsgFieldDoubleClick, 0, 0);
}
