/*
 * Moves styled text between dialog controls and styled strings, with a cast deciding whether a
 * control takes RTF or plain text. Loading writes the value as UTF-8 RTF, turns that into
 * ASCII-only RTF and streams it in; saving streams RTF out and parses it back. DDX_RichEditRtf
 * shares the last two loading steps for RTF that already exists.
 */
#include "StyledDdx.h"

#include "RtfReader.h"
#include "VlCodePage.h"
#include "WireArchive.h"

#include "ui_richedit.h"

namespace penroost {

namespace {

CRichEditCtrl *RichEditOf(CWnd *control) {
    return dynamic_cast<CRichEditCtrl *>(control);
}

} // namespace

std::string Utf8RtfToPlainRtf(std::string_view utf8Rtf) {
    std::string out;
    out.reserve(utf8Rtf.size());
    size_t i = 0;
    if (utf8Rtf.substr(0, 6) == "{\\urtf") {
        out += "{\\rtf";
        i = 6;
    }
    while (i < utf8Rtf.size()) {
        const auto b = static_cast<uint8_t>(utf8Rtf[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // One whole UTF-8 sequence (a broken one becomes U+FFFD).
        size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is shortened to what is left, so i never
        // passes the end.
        n = std::min(n, utf8Rtf.size() - i);
        const std::u16string units = vl::os::Utf8ToWide(utf8Rtf.substr(i, n));
        for (char16_t u : units)
            out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
        i += n;
    }
    return out;
}

void DDX_StyledString(CDataExchange *pDX, UINT id, CStyledString &value, const CFontSpec &defaultFont) {
    CWnd *control = pDX->PrepareCtrl(id);
    CRichEditCtrl *rich = RichEditOf(control);
    if (pDX->m_bSaveAndValidate) {
        if (!rich) {
            value = CStyledString(::WT::FromAnsi(control->GetWindowText()));
            return;
        }
        CStyledString read;
        // An empty control skips the stream, so value becomes an empty string.
        if (rich->GetTextLength() > 0)
            RtfToStyledString(rich->StreamOut(SF_RTF), kRtfUtf8StreamFormat, defaultFont, read);
        value = std::move(read);
        return;
    }
    if (!rich) {
        control->SetWindowText(::WT::ToAnsi(value.Text()));
        return;
    }
    rich->StreamIn(SF_RTF, Utf8RtfToPlainRtf(StyledStringToRtf(value, defaultFont)));
}

void DDX_RichEditRtf(CDataExchange *pDX, UINT id, const std::string &utf8Rtf) {
    if (pDX->m_bSaveAndValidate)
        return;
    CRichEditCtrl *rich = RichEditOf(pDX->PrepareCtrl(id));
    if (!rich)
        return;
    rich->StreamIn(SF_RTF, Utf8RtfToPlainRtf(utf8Rtf));
    rich->Invalidate();
    rich->UpdateWindow();
}

} // namespace penroost
