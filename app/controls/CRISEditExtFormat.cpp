// The formatting commands of the rich edit mix-in: queries on the selection, effect
// toggles, raised and lowered text, faces and sizes of the selection or the default
// format, paragraph formats, and applying a whole record from the format bar. Each
// change is handed to the attached format bar first so that its buttons follow.
#include "CRISEditExt.h"

#include "CFormatBar.h"
#include "ui_context.h"
#include "ui_dlgtemplate.h"
#include "ui_strings.h"

#include <algorithm>

namespace {
// Reads and changes the formatting of the edit's selection and of its default format. The queries
// take a fresh record from the control and rely on its mask bits, which are set where the whole
// selection agrees. The setters hand a record of the change to NotifyBar and then write to the
// control under a mask that names just the fields to change. ApplyFormat drives these setters from
// one record and stops at the first failure. DefaultCharFormat builds the default format on first
// use, and text returns to its height and face when an effect is taken away.
constexpr const char *kSymbolFace = "Symbol";
constexpr BYTE kSymbolCharSet = 2;
constexpr UINT kMsgBadSymbols = 1021;
constexpr UINT kCapBadSymbols = 1020;

void EnsureStrings() {
    CStringTable &s = CStringTable::Instance();
    // One lookup stands for both strings, because the caption is added together with the message.
    if (!s.Contains(kMsgBadSymbols)) {
        s.Add(kMsgBadSymbols, "There are characters selected that are not supported as symbols by this "
                              "program.  This operation will not be executed.");
        s.Add(kCapBadSymbols, "Invalid Character Error");
    }
}

// What the format bar is told of a change of character effects (and the script offset).
CFormatRecord EffectChange(DWORD mask, DWORD effects, LONG offset) {
    CFormatRecord change = CFormatRecord::Cleared();
    change.cf.dwMask = mask;
    change.cf.dwEffects = effects;
    // The offset is filled in whatever the mask says, so a reader has to test CFM_OFFSET before
    // using it.
    change.cf.yOffset = offset;
    return change;
}
} // namespace

CHARFORMAT CRISEditExt::SelectionFormat() const {
    CHARFORMAT cf;
    m_ctrl.GetSelectionCharFormat(cf);
    return cf;
}

const CHARFORMAT &CRISEditExt::DefaultCharFormat() {
    // Built once. Later calls must not rebuild it, because SetFontName and SetFontSize store their
    // changes of the default in m_defaultCf and these would be lost.
    if (!m_defaultInit) {
        const RISDisplayFont &f = GetDefaultDisplayFont();
        m_defaultCf = CHARFORMAT{};
        m_defaultCf.dwMask = CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
        m_defaultCf.dwEffects = 0;
        m_defaultCf.yHeight = f.height;
        m_defaultCf.yOffset = 0;
        m_defaultCf.bCharSet = f.charSet;
        m_defaultCf.bPitchAndFamily = f.pitchAndFamily;
        // A CHARFORMAT face holds 32 characters with its closing null, hence the cut to 31.
        m_defaultCf.szFaceName = f.faceName.substr(0, 31);
        m_defaultInit = true;
    }
    return m_defaultCf;
}

// --- Queries ---

bool CRISEditExt::IsBold() const {
    CHARFORMAT cf = SelectionFormat();
    // Both tests are needed: the mask bit says that the selection agrees, the effect bit on what.
    // A selection that is half bold and half plain has the mask bit clear and answers false.
    return (cf.dwMask & CFM_BOLD) && (cf.dwEffects & CFE_BOLD);
}

bool CRISEditExt::IsItalic() const {
    CHARFORMAT cf = SelectionFormat();
    return (cf.dwMask & CFM_ITALIC) && (cf.dwEffects & CFE_ITALIC);
}

bool CRISEditExt::IsUnderline() const {
    CHARFORMAT cf = SelectionFormat();
    return (cf.dwMask & CFM_UNDERLINE) && (cf.dwEffects & CFE_UNDERLINE);
}

bool CRISEditExt::IsSuperscript() const {
    CHARFORMAT cf = SelectionFormat();
    // The sign of the offset gives the direction: above zero is raised, below zero is lowered,
    // zero is neither. Mixed offsets answer false both here and in IsSubscript.
    return (cf.dwMask & CFM_OFFSET) && cf.yOffset > 0;
}

bool CRISEditExt::IsSubscript() const {
    CHARFORMAT cf = SelectionFormat();
    return (cf.dwMask & CFM_OFFSET) && cf.yOffset < 0;
}

bool CRISEditExt::IsSymbolFont() const {
    return SelectionFormat().szFaceName == kSymbolFace;
}

std::string CRISEditExt::GetFontName(bool defaultFormat) const {
    // The default format is built lazily, so even this const query may write to m_defaultCf, which
    // is why the cast is there. The object itself must not be defined const.
    if (defaultFormat)
        return const_cast<CRISEditExt *>(this)->DefaultCharFormat().szFaceName;
    CHARFORMAT cf = SelectionFormat();
    // Several faces in the selection give an empty name, so callers have to handle that answer.
    return (cf.dwMask & CFM_FACE) ? cf.szFaceName : std::string();
}

LONG CRISEditExt::GetFontSize(bool defaultFormat) const {
    if (defaultFormat)
        return const_cast<CRISEditExt *>(this)->DefaultCharFormat().yHeight;
    CHARFORMAT cf = SelectionFormat();
    // Heights are in twips, 240 for 12 points. Zero stands for mixed sizes; CRISFontDlg then asks
    // for the default size instead.
    return (cf.dwMask & CFM_SIZE) ? cf.yHeight : 0;
}

// --- Character changes ---

BOOL CRISEditExt::ApplyCharEffect(DWORD mask, DWORD effects, LONG offset) {
    // The bar hears of the change before the control does, and also when the control then refuses
    // it.
    NotifyBar(EffectChange(mask, effects, offset));
    CHARFORMAT cf = SelectionFormat();
    cf.dwMask = mask;
    cf.dwEffects = effects;
    if (mask & CFM_OFFSET) {
        // An offset on turns the text into raised or lowered text of script size; off
        // returns it to the default height.
        if (effects & 0x1000 || offset != 0) {
            // The script height is worked out from the default height and not from the
            // selection's, so applying it twice does not shrink the text twice.
            LONG base = DefaultCharFormat().yHeight;
            cf.yOffset = offset;
            // The sizes are percentages, and multiplying comes first to keep the precision of
            // whole numbers: 60 percent of 240 twips is 60 * 240 / 100 = 144.
            cf.yHeight = (offset > 0 ? m_superSize : m_subSize) * base / 100;
            cf.dwMask |= CFM_SIZE;
        } else {
            cf.yOffset = 0;
            cf.yHeight = DefaultCharFormat().yHeight;
            cf.dwMask |= CFM_SIZE;
        }
    }
    return m_ctrl.SetSelectionCharFormat(cf);
}

// Changes the selection relative to its present state, where ApplyCharEffect sets a given state. A
// script offset is compared with the one the text has: the same offset is taken off, level or
// mixed text gets it together with the script size, and text at another offset is moved.
BOOL CRISEditExt::ToggleCharEffect(DWORD mask, DWORD effect, LONG offset) {
    // With no formatting allowed at all, or no effect named, the call ends before the bar or the
    // control is touched.
    if (m_flags == 0 || effect == 0) {
        UiContext::Get().Beep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    NotifyBar(EffectChange(mask, effect, offset));
    CHARFORMAT cf = SelectionFormat();
    if (mask != CFM_OFFSET) {
        // Uniform: flip; mixed: set.
        if (cf.dwMask & mask)
            cf.dwEffects ^= effect;
        else
            cf.dwEffects |= effect;
        // Replaced only now, since the test above needs the mask as the control reported it.
        // Narrowing it keeps the other fields that were read from being written back over the
        // selection.
        cf.dwMask = mask;
    } else if ((cf.dwMask & CFM_OFFSET) && cf.yOffset == offset) {
        // The height the text had before it was raised or lowered is not stored, so the default
        // height takes its place.
        cf.yHeight = DefaultCharFormat().yHeight;
        cf.yOffset = 0;
        cf.dwMask = CFM_SIZE | CFM_OFFSET;
    } else if (!(cf.dwMask & CFM_OFFSET) || cf.yOffset == 0) {
        cf.yHeight = (offset > 0 ? m_superSize : m_subSize) * DefaultCharFormat().yHeight / 100;
        cf.yOffset = offset;
        cf.dwMask = CFM_SIZE | CFM_OFFSET;
    } else {
        // Going from raised to lowered or back moves the text only. The height stays out of the
        // mask, so the text keeps the size it has.
        cf.yOffset = offset;
        cf.dwMask = CFM_OFFSET;
    }
    return m_ctrl.SetSelectionCharFormat(cf);
}

BOOL CRISEditExt::SetFontName(const std::string &face, BYTE charSet, BYTE pitchAndFamily,
                              bool defaultFormat) {
    CFormatRecord change = CFormatRecord::Cleared();
    change.cf.dwMask = CFM_FACE;
    change.cf.szFaceName = face.substr(0, 31);
    NotifyBar(change);
    CHARFORMAT cf;
    // The character set goes with the face, because the same character codes stand for other
    // glyphs in a symbol face.
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    cf.szFaceName = face.substr(0, 31);
    cf.bCharSet = charSet;
    cf.bPitchAndFamily = pitchAndFamily;
    if (defaultFormat) {
        // Called for its side effect. If the record were not built before the fields are set, the
        // first later call would overwrite them with the display font.
        DefaultCharFormat();
        m_defaultCf.szFaceName = cf.szFaceName;
        m_defaultCf.bCharSet = charSet;
        m_defaultCf.bPitchAndFamily = pitchAndFamily;
        // A copy carries the narrow mask to the control, so the stored record keeps its full mask
        // and the control's default size is not touched.
        CHARFORMAT d = m_defaultCf;
        d.dwMask = CFM_FACE | CFM_CHARSET;
        return m_ctrl.SetDefaultCharFormat(d);
    }
    return m_ctrl.SetSelectionCharFormat(cf);
}

BOOL CRISEditExt::SetFontSize(LONG twips, bool defaultFormat) {
    CFormatRecord change = CFormatRecord::Cleared();
    change.cf.dwMask = CFM_SIZE;
    change.cf.yHeight = twips;
    NotifyBar(change);
    if (defaultFormat) {
        DefaultCharFormat();
        m_defaultCf.yHeight = twips;
        // Again a copy, so that narrowing the mask to the size does not reach the stored record.
        CHARFORMAT d = m_defaultCf;
        d.dwMask = CFM_SIZE;
        return m_ctrl.SetDefaultCharFormat(d);
    }
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = twips;
    return m_ctrl.SetSelectionCharFormat(cf);
}

BOOL CRISEditExt::SetSymbolFont(bool on) {
    CFormatRecord change = CFormatRecord::Cleared();
    change.cf.dwMask = CFM_FACE;
    change.cf.szFaceName = SelectionFormat().szFaceName;
    NotifyBar(change);
    CHARFORMAT cf;
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    if (on) {
        cf.szFaceName = kSymbolFace;
        cf.bCharSet = kSymbolCharSet;
    } else {
        // The face the text had before it became Symbol is not remembered; it gets the face,
        // character set and pitch of the default format.
        cf.szFaceName = DefaultCharFormat().szFaceName;
        cf.bCharSet = DefaultCharFormat().bCharSet;
        cf.bPitchAndFamily = DefaultCharFormat().bPitchAndFamily;
    }
    return m_ctrl.SetSelectionCharFormat(cf);
}

BOOL CRISEditExt::ToggleSymbolFont() {
    bool symbol = IsSymbolFont();
    // The characters are tested against the set they are about to get: the ANSI set (0) when
    // leaving Symbol, the symbol set when entering it.
    int target = symbol ? 0 : kSymbolCharSet;
    for (char c : m_ctrl.GetSelText()) {
        // The cast keeps codes from 0x80 up positive where char is signed. One character that
        // fails refuses the whole change before anything is altered; an empty selection passes
        // without a test.
        if (!IsCharValid(static_cast<unsigned char>(c), target)) {
            EnsureStrings();
            CStringTable &s = CStringTable::Instance();
            UiContext::Get().Prompts().MessageBox(UiMessageBoxRequest{
                s.Get(kMsgBadSymbols), s.Get(kCapBadSymbols), MB_OK | MB_ICONEXCLAMATION});
            return FALSE;
        }
    }
    return SetSymbolFont(!symbol);
}

void CRISEditExt::StripDisallowedFormatting(LONG start, LONG end) {
    // Formatting acts on the selection, so the user's own is saved here and put back at the end.
    LONG s, e;
    m_ctrl.GetSel(s, e);
    m_ctrl.SetSel(start, end);
    CHARFORMAT cf;
    cf.dwEffects = 0;
    DWORD mask = 0;
    // Each effect that is not allowed adds its bit to the mask while dwEffects stays zero, which
    // turns the effect off. With bold alone allowed, the mask holds italic, underline and offset.
    if (!(m_flags & kAllowBold))
        mask |= CFM_BOLD;
    if (!(m_flags & kAllowItalic))
        mask |= CFM_ITALIC;
    if (!(m_flags & kAllowUnderline))
        mask |= CFM_UNDERLINE;
    if (!(m_flags & kAllowScripts)) {
        mask |= CFM_OFFSET;
        cf.yOffset = 0;
    }
    // An empty range is left out because a rich edit would apply the format to the insertion
    // point, and so to text typed next.
    if (mask && start != end) {
        cf.dwMask = mask;
        m_ctrl.SetSelectionCharFormat(cf);
    }
    m_ctrl.SetSel(s, e);
}

// --- Paragraph changes ---

LONG CRISEditExt::ToTwips(LONG value, bool dialogUnits) const {
    // The value is in hundredths of an inch at 1440 twips to the inch: 50 gives 720. The division
    // drops fractions, so 1 gives 14.
    if (!dialogUnits)
        return value * 1440 / 100;
    // A horizontal dialog unit is a quarter of the base character width. With a width of 8 pixels
    // and 15 twips per pixel, 4 units give 4 * 8 * 15 / 4 = 120 twips.
    return value * GetDialogBaseUnits().cx * m_twipsPerPixelX / 4;
}

// The common last step of the paragraph setters. They fill in the fields they change and name them
// in mask; the mask inside pf is replaced in both copies.
BOOL CRISEditExt::ApplyPara(DWORD mask, const PARAFORMAT &pf) {
    CFormatRecord change = CFormatRecord::Cleared();
    change.pf = pf;
    change.pf.dwMask = mask;
    NotifyBar(change);
    PARAFORMAT p = pf;
    p.dwMask = mask;
    return m_ctrl.SetParaFormat(p);
}

BOOL CRISEditExt::SetAlignment(WORD alignment) {
    PARAFORMAT pf;
    pf.wAlignment = alignment;
    return ApplyPara(PFM_ALIGNMENT, pf);
}

BOOL CRISEditExt::SetNumbering(WORD numbering) {
    PARAFORMAT pf;
    pf.wNumbering = numbering;
    return ApplyPara(PFM_NUMBERING, pf);
}

BOOL CRISEditExt::SetIndents(LONG startIndent, LONG offset, bool dialogUnits) {
    PARAFORMAT pf;
    pf.dxStartIndent = ToTwips(startIndent, dialogUnits);
    // The offset places the second and later lines relative to the first. In hundredths of an
    // inch, a start of 50 and an offset of -25 give 720 and -360 twips, so those lines begin 360
    // twips further left.
    pf.dxOffset = ToTwips(offset, dialogUnits);
    return ApplyPara(PFM_STARTINDENT | PFM_OFFSET, pf);
}

BOOL CRISEditExt::SetRightIndent(LONG indent, bool dialogUnits) {
    PARAFORMAT pf;
    pf.dxRightIndent = ToTwips(indent, dialogUnits);
    return ApplyPara(PFM_RIGHTINDENT, pf);
}

BOOL CRISEditExt::SetTabStops(int count, const LONG *positions, bool dialogUnits) {
    if (!m_ctrl.IsWindow()) {
        UiContext::Get().Beep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    PARAFORMAT pf;
    // The clamp keeps the loop inside rgxTabs. A negative count becomes 0; the empty list is still
    // applied and positions is not read.
    pf.cTabCount = static_cast<short>(std::clamp(count, 0, MAX_TAB_STOPS));
    for (int i = 0; i < pf.cTabCount; ++i)
        pf.rgxTabs[i] = ToTwips(positions[i], dialogUnits);
    return ApplyPara(PFM_TABSTOPS, pf);
}

BOOL CRISEditExt::ApplyFormat(const CFormatRecord &record) {
    const CHARFORMAT &cf = record.cf;
    const PARAFORMAT &pf = record.pf;
    // After a failure the remaining steps are skipped, but changes already made stay in the text.
    BOOL ok = TRUE;
    // One call per effect, so that each is switched on or off by itself: the masked value is the
    // bit or zero.
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT}) {
        if (ok && (cf.dwMask & bit))
            ok = ApplyCharEffect(bit, cf.dwEffects & bit, (cf.dwMask & CFM_OFFSET) ? cf.yOffset : 0);
    }
    if (ok && (cf.dwMask & CFM_OFFSET))
        ok = ApplyCharEffect(CFM_OFFSET, cf.dwEffects & 0x1000, cf.yOffset);
    if (ok && (cf.dwMask & CFM_FACE))
        ok = SetFontName(cf.szFaceName, cf.bCharSet, cf.bPitchAndFamily, false);
    // The size has to come after the offset, because ApplyCharEffect writes a height of its own
    // with an offset and would overwrite the one from the record.
    if (ok && (cf.dwMask & CFM_SIZE))
        ok = SetFontSize(cf.yHeight, false);
    if (ok && (pf.dwMask & PFM_ALIGNMENT))
        ok = SetAlignment(pf.wAlignment);
    if (ok && (pf.dwMask & PFM_NUMBERING))
        ok = SetNumbering(pf.wNumbering);
    if (ok && (pf.dwMask & (PFM_STARTINDENT | PFM_OFFSET)))
        ok = SetIndents(pf.dxStartIndent, pf.dxOffset);
    if (ok && (pf.dwMask & PFM_RIGHTINDENT))
        ok = SetRightIndent(pf.dxRightIndent);
    if (ok && (pf.dwMask & PFM_TABSTOPS))
        ok = SetTabStops(pf.cTabCount, pf.rgxTabs);
    // Done after a failure too, since the bar was told of each change before it was known to
    // succeed.
    if (m_bar)
        m_bar->SyncFromSelection(m_record);
    return ok;
}
