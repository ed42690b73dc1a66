// Data exchange and validation routines.
#include "ui_ddx.h"

#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_messagebox.h"
#include "ui_strings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
void Complain(const std::string &text) {
    UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Whole-text integer parse; false for empty, trailing junk or overflow.
bool ParseLong(const std::string &text, long &out) {
    std::string t = Trim(text);
    if (t.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0')
        return false;
    out = v;
    return true;
}

template <class T> void ExchangeInteger(CDataExchange *pDX, UINT id, T &value, long lo, long hi) {
    CWnd *ctl = pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        ctl->SetWindowText(std::to_string(value));
        return;
    }
    long v = 0;
    if (!ParseLong(ctl->GetWindowText(), v) || v < lo || v > hi) {
        Complain("Please enter an integer.");
        pDX->Fail();
    }
    value = static_cast<T>(v);
}

template <class T> void CheckRange(CDataExchange *pDX, T value, T lo, T hi, const std::string &text) {
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    Complain(text);
    pDX->Fail();
}
} // namespace

CWnd *CDataExchange::PrepareCtrl(UINT id) {
    m_idLastControl = id;
    CWnd *ctl = m_pDlgWnd ? m_pDlgWnd->FindDescendant(id) : nullptr;
    if (!ctl) {
        UiContext::Get().Log("data exchange: no control " + std::to_string(id));
        throw UiDataExchangeFailure();
    }
    return ctl;
}

void CDataExchange::Fail() {
    if (m_pDlgWnd)
        if (CWnd *ctl = m_pDlgWnd->FindDescendant(m_idLastControl)) {
            ctl->SetFocus();
            if (auto *e = DynamicDowncast<CEdit>(ctl))
                e->SetSel(0, -1);
        }
    throw UiDataExchangeFailure();
}

void DDX_Text(CDataExchange *pDX, UINT id, std::string &value) {
    CWnd *ctl = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = ctl->GetWindowText();
    else
        ctl->SetWindowText(value);
}

void DDX_Text(CDataExchange *pDX, UINT id, int &value) {
    ExchangeInteger(pDX, id, value, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange *pDX, UINT id, unsigned &value) {
    ExchangeInteger(pDX, id, value, 0, UINT_MAX);
}
void DDX_Text(CDataExchange *pDX, UINT id, long &value) {
    ExchangeInteger(pDX, id, value, LONG_MIN, LONG_MAX);
}

void DDX_Text(CDataExchange *pDX, UINT id, double &value) {
    CWnd *ctl = pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        ctl->SetWindowText(StringFormat("%.15g", value));
        return;
    }
    std::string t = Trim(ctl->GetWindowText());
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') {
        Complain("Please enter a number.");
        pDX->Fail();
    }
    value = v;
}

void DDX_Check(CDataExchange *pDX, UINT id, int &value) {
    auto *b = DynamicDowncast<CButton>(pDX->PrepareCtrl(id));
    if (!b)
        return;
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_Radio(CDataExchange *pDX, UINT id, int &value) {
    auto *first = DynamicDowncast<CButton>(pDX->PrepareCtrl(id));
    if (!first)
        return;
    std::vector<CButton *> group = RadioGroupOf(first);
    auto start = std::find(group.begin(), group.end(), first);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (auto it = start; it != group.end(); ++it)
            if ((*it)->GetCheck() == BST_CHECKED)
                value = static_cast<int>(it - start);
    } else {
        for (auto it = start; it != group.end(); ++it)
            (*it)->SetCheck(static_cast<int>(it - start) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBIndex(CDataExchange *pDX, UINT id, int &index) {
    auto *c = DynamicDowncast<CComboBox>(pDX->PrepareCtrl(id));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_CBString(CDataExchange *pDX, UINT id, std::string &value) {
    auto *c = DynamicDowncast<CComboBox>(pDX->PrepareCtrl(id));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = c->GetWindowText();
    } else if (c->SelectString(-1, value) == CB_ERR && !c->IsDropDownList()) {
        c->SetWindowText(value);
    }
}

void DDX_CBStringExact(CDataExchange *pDX, UINT id, std::string &value) {
    auto *c = DynamicDowncast<CComboBox>(pDX->PrepareCtrl(id));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = c->GetWindowText();
        return;
    }
    int i = c->FindStringExact(-1, value);
    if (i != CB_ERR)
        c->SetCurSel(i);
    else if (!c->IsDropDownList())
        c->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange *pDX, UINT id, int &index) {
    auto *l = DynamicDowncast<CListBox>(pDX->PrepareCtrl(id));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        index = l->GetCurSel();
    else
        l->SetCurSel(index);
}

void DDX_LBString(CDataExchange *pDX, UINT id, std::string &value) {
    auto *l = DynamicDowncast<CListBox>(pDX->PrepareCtrl(id));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        value = l->GetText(l->GetCurSel());
    else
        l->SelectString(-1, value);
}

void DDX_Control(CDataExchange *pDX, UINT id, CWnd &control) {
    if (control.IsWindow())
        return;
    if (!control.SubclassDlgItem(id, pDX->m_pDlgWnd)) {
        pDX->m_idLastControl = id;
        UiContext::Get().Log("data exchange: cannot bind control " + std::to_string(id));
        throw UiDataExchangeFailure();
    }
}

void DDV_MaxChars(CDataExchange *pDX, const std::string &value, int maxChars) {
    if (pDX->m_bSaveAndValidate) {
        if (static_cast<int>(value.size()) > maxChars) {
            Complain(StringFormat("Please enter no more than %d characters.", maxChars));
            pDX->Fail();
        }
    } else if (auto *e = DynamicDowncast<CEdit>(pDX->m_pDlgWnd->FindDescendant(pDX->m_idLastControl))) {
        e->LimitText(maxChars);
    }
}

void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal,
               StringFormat("Please enter an integer between %d and %d.", minVal, maxVal));
}

void DDV_MinMaxUInt(CDataExchange *pDX, unsigned value, unsigned minVal, unsigned maxVal) {
    CheckRange(pDX, value, minVal, maxVal,
               StringFormat("Please enter an integer between %u and %u.", minVal, maxVal));
}

void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal) {
    CheckRange(pDX, value, minVal, maxVal,
               StringFormat("Please enter an integer between %ld and %ld.", minVal, maxVal));
}

void DDV_MinMaxDouble(CDataExchange *pDX, double value, double minVal, double maxVal) {
    CheckRange(pDX, value, minVal, maxVal,
               StringFormat("Please enter a number between %g and %g.", minVal, maxVal));
}
