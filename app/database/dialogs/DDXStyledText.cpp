// Data exchange of styled strings with dialog controls, through the plain-text exchange.
#include "database/dialogs/DDXStyledText.h"

void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value) {
    std::string text = value.GetText();
    DDX_Text(pDX, id, text);
    if (pDX->m_bSaveAndValidate)
        value = CStyledString(text);
}
