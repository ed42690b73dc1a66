/*
 * Moves dialog values between controls and variables, converting them on the way. The direction
 * comes from m_bSaveAndValidate: true reads the control into the variable, false shows the
 * variable. The measurement range check works on the twips that DDX_Measurement has stored, so it
 * must come after that call.
 */
#include "DialogExchange.h"

#include "DialogHelpers.h"
#include "LinkText.h"
#include "UnformattedCitations.h"
#include "VlCodePage.h"
#include "ui_app.h"

namespace penroost {

void DDX_Text16(CDataExchange *pDX, UINT id, std::u16string &value, int maxChars) {
    std::string text = vl::os::WideToUtf8(value);
    DDX_Text(pDX, id, text);
    if (maxChars > 0)
        DDV_MaxChars(pDX, text, maxChars);
    if (pDX->m_bSaveAndValidate)
        value = vl::os::Utf8ToWide(text);
}

void DDX_CBText16(CDataExchange *pDX, UINT id, std::u16string &value) {
    std::string text = vl::os::WideToUtf8(value);
    DDX_CBString(pDX, id, text);
    if (pDX->m_bSaveAndValidate)
        value = vl::os::Utf8ToWide(text);
}

// Loading leaves twips untouched. Saving may store -1, which a following range check rejects
// whenever the minimum is zero or more.
void DDX_Measurement(CDataExchange *pDX, UINT id, int &twips) {
    std::string text;
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, id, text);
        twips = ParseMeasurement(text);
    } else {
        text = FormatMeasurement(twips, IsMetricLocale());
        DDX_Text(pDX, id, text);
    }
}

void DDV_MeasurementRange(CDataExchange *pDX, int twips, int minimum, int maximum) {
    const std::string warning = MeasurementRangeWarning(twips, minimum, maximum);
    if (warning.empty())
        return;
    UiMessageBox(warning, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Escaping is undone only for showing and redone only for saving; doing either in both directions
// would alter the stored text.
void DDX_TempCitationText(CDataExchange *pDX, UINT id, std::u16string &text) {
    std::string shown;
    if (!pDX->m_bSaveAndValidate)
        shown = link::ToAnsi(TempCitationTextForDisplay(text));
    DDX_Text(pDX, id, shown);
    if (pDX->m_bSaveAndValidate)
        text = TempCitationTextFromDisplay(link::FromAnsi(shown));
}

} // namespace penroost
