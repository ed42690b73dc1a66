// Twips exchange: parsing of typed lengths and the range check.
#include "TwipsExchange.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "EditorIds.h"
#include "ui_app.h"
#include "ui_strings.h"

namespace {
// Turns typed lengths into whole twips, shows twips as inches, and carries both through a dialog's
// data exchange. On saving, the control's text goes through ParseTwips, and a text without a value
// brings up the same range message that DDV_TwipsRange shows for a value outside its limits. On
// loading, DDX_Twips writes FormatTwips's text and the range is not checked.
constexpr double kTwipsPerInch = 1440.0;

void RangeMessage(int minimum, int maximum) {
    std::string fmt = CStringTable::Instance().Get(osed::kStrTwipsRange);
    UiMessageBox(StringFormat(fmt.c_str(), minimum / kTwipsPerInch, maximum / kTwipsPerInch, "in"),
                 MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

std::optional<int> ParseTwips(const std::string &text) {
    std::string t = text.substr(0, 63);
    const char *begin = t.c_str();
    char *end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod accepts "inf" and "nan" as numbers, so the finite check has to turn them away before
    // the conversion to int.
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    std::string unit;
    // Two lower-cased characters decide the unit: "12 pica" is cut to "pi" and gives 12 * 240 =
    // 2880.
    for (const char *p = end; *p && unit.size() < 2; ++p)
        unit += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    double perUnit = 0;
    if (unit.empty() || unit == "in" || unit[0] == '"')
        perUnit = kTwipsPerInch;
    else if (unit == "li" || unit == "pi")
        perUnit = 240;
    else if (unit == "cm")
        perUnit = kTwipsPerInch / 2.54;
    else if (unit == "pt")
        perUnit = 20;
    else
        return std::nullopt;
    double twips = value * perUnit;
    // The bound lies within a 32-bit int, so the cast below cannot overflow. The fraction is cut
    // toward zero: 0.33 pt is 6.6 and becomes 6.
    if (twips > 2e9 || twips < -2e9)
        return std::nullopt;
    return static_cast<int>(std::trunc(twips));
}

std::string FormatTwips(int twips) {
    return StringFormat("%.3f %s", twips / kTwipsPerInch, "in");
}

void DDX_Twips(CDataExchange *pDX, UINT id, int &twips, int minimum, int maximum) {
    CWnd *ctrl = pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        ctrl->SetWindowText(FormatTwips(twips));
        return;
    }
    std::optional<int> v = ParseTwips(ctrl->GetWindowText());
    if (!v) {
        RangeMessage(minimum, maximum);
        pDX->Fail();
    }
    twips = *v;
}

void DDV_TwipsRange(CDataExchange *pDX, int twips, int minimum, int maximum) {
    if (!pDX->m_bSaveAndValidate)
        return;
    if (twips < minimum || twips > maximum) {
        RangeMessage(minimum, maximum);
        pDX->Fail();
    }
}
