// The static term browser: its fixed lists, the selection that follows the typed text
// and the keys it takes from the edit.
#include "CStaticBrowser.h"

#include "VlNameTable.h"
#include "ProcessHook.h"
#include "ShellText.h"

#include <algorithm>
#include <cctype>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

VL_IMPLEMENT_DYNAMIC(CStaticBrowser, CWnd)

namespace {

constexpr UINT kListId = 1053;

struct ListProviderTag;
using ListProviderHook = ProcessHook<CStaticBrowser::ListProvider, ListProviderTag>;

const CStaticBrowser::ListProvider &Provider() {
    return ListProviderHook::Get();
}

// Compares without regard to case over the shorter one's length.
int ComparePrefix(const std::string &a, const std::string &b) {
    const size_t n = std::min(a.size(), b.size());
    return LowerAscii(a.substr(0, n)).compare(LowerAscii(b.substr(0, n)));
}

constexpr vl::os::CodeRow<const char *> kCaptions[] = {
    {CStaticBrowser::kRefTypes, "RefType"},
    {CStaticBrowser::kReprints, "Reprint Stat"},
    {CStaticBrowser::kConnectors, "Connector"},
    {CStaticBrowser::kIndexes, "Reference Index"},
};

const char *Caption(int kind) {
    return vl::os::LookupCode(kCaptions, kind, "Field");
}

} // namespace

void CStaticBrowser::SetListProvider(ListProvider provider) {
    ListProviderHook::Set(std::move(provider));
}

CStaticBrowser::CStaticBrowser() = default;

CStaticBrowser::~CStaticBrowser() {
    CloseBrowser();
}

BOOL CStaticBrowser::Create(CWnd *owner) {
    if (!CreateEx(0, "VellicorStaticBrowser", "", WS_POPUP | WS_CAPTION, CRect{0, 0, m_width, m_height},
                  owner, 0))
        return FALSE;
    return m_list.CreateEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
                           CRect{0, 0, m_width, m_height}, this, kListId);
}

void CStaticBrowser::SetDatabase(TDBMDataBase *db) {
    if (db != m_db) {
        Hide();
        m_db = db;
        m_kind = kNone; // the lists of the new database are filled again
    }
}

void CStaticBrowser::SetListKind(int kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_list.ResetContent();
    SetWindowText(Caption(kind));
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    switch (kind) {
    case kRefTypes:
        for (int type = 0; def && def->GetNextRefType(type) > 0 && type > 0;)
            if (const TDBMRefDefType *t = def->GetRefType(type); t && t->GetInUse())
                m_list.AddString(t->GetLabel());
        break;
    case kReprints:
        for (int status = 1; def && status <= 3; ++status) {
            std::string text;
            m_list.AddString(def->GetReprintStatusText(text, status));
        }
        break;
    case kConnectors:
        for (const char *c : {"AND", "OR", "NOT"})
            m_list.AddString(c);
        break;
    default:
        if (Provider())
            for (const std::string &s : Provider()(kind))
                m_list.AddString(s);
        break;
    }
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(0);
}

int CStaticBrowser::SyncToText(const std::string &text, int kind) {
    if (kind != 0)
        SetListKind(kind);
    m_list.SetCurSel(-1);
    const int count = m_list.GetCount();
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (LowerAscii(m_list.GetText(i)).rfind(LowerAscii(text), 0) == 0)
            found = i;
    int result = 1;
    if (found < 0) {
        int larger = count;
        for (int i = 0; i < count && larger == count; ++i)
            if (ComparePrefix(m_list.GetText(i), text) > 0)
                larger = i;
        found = larger == 0 || larger == count ? 0 : larger - 1;
        result = -1;
    } else if (m_unique) {
        result = found + 1 < count && ComparePrefix(m_list.GetText(found + 1), text) == 0 ? 0 : 1;
    }
    if (count > 0)
        m_list.SetCurSel(found);
    if (EditUsable())
        m_edit->Ctrl().SetFocus();
    return result;
}

std::string CStaticBrowser::GetSelection() const {
    const int sel = m_list.GetCurSel();
    const std::string text = sel >= 0 ? m_list.GetText(sel) : std::string();
    return text == kSeparator ? std::string() : text;
}

void CStaticBrowser::InsertSelection() {
    const std::string text = GetSelection();
    if (!EditUsable() || text.empty())
        return;
    TDBMString styled(text);
    styled.ConvertToRTF();
    m_edit->SetRecordText({styled});
}

void CStaticBrowser::LayOutContent() {
    m_list.MoveWindow(CRect{0, 0, m_width, m_height});
}

BOOL CStaticBrowser::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LoWord(wParam) == kListId && static_cast<int16_t>(HiWord(wParam)) == LBN_DBLCLK) {
        InsertSelection();
        if (EditUsable())
            m_edit->Ctrl().SetFocus();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CStaticBrowser::OnTypedChar() {
    if (CPopupBrowser::IsFollowingEditor() && !IsWindowVisible())
        ShowBrowser(true);
}

bool CStaticBrowser::OnKeyDown(UINT key, bool ctrl) {
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        if (CPopupBrowser::IsFollowingEditor() && !IsWindowVisible())
            ShowBrowser(true);
        return false;
    case VK_RETURN:
        if (IsWindowVisible() && m_list.GetCount() > 0)
            InsertSelection();
        return ctrl;
    default:
        return OnCommonKey(key);
    }
}

bool CStaticBrowser::MoveInList(UINT key) {
    const int count = m_list.GetCount(), sel = std::max(0, m_list.GetCurSel());
    const int page = 8;
    int next = sel;
    if (key == VK_UP)
        next = sel - 1;
    else if (key == VK_DOWN)
        next = sel + 1;
    else if (key == kVkPageUp)
        next = sel - page;
    else if (key == kVkPageDown)
        next = sel + page;
    else if (key == VK_HOME)
        next = 0;
    else
        next = count - 1;
    if (count > 0)
        m_list.SetCurSel(std::clamp(next, 0, count - 1));
    return true;
}
