// The output-style pane of the reference list: the current reference formatted by the
// reference-view style, shown read-only.
#include "CRefListOSView.h"

#include <filesystem>

#include "CZorlSettings.h"
#include "RefListIds.h"
#include "ui_controls.h"
#include "ui_grid.h"
#include "ui_system.h"

// Shows the current reference as formatted text, driven by the list's update hints. A hint
// supplies the database id and record number, the installed formatter turns them into RTF with the
// stored style, and the edit control streams that in. Settings are read at the first update and
// again when the view mode changes.
VL_IMPLEMENT_DYNCREATE(CRefListOSView, CView)

namespace {
// A function-local static is built on first use, so the formatter can be installed at any point
// during start-up.
ReferenceViewFormatter &Formatter() {
    static ReferenceViewFormatter formatter;
    return formatter;
}
constexpr UINT kEditId = 1;
} // namespace

void SetReferenceViewFormatter(ReferenceViewFormatter formatter) {
    Formatter() = std::move(formatter);
}

CRefListOSView::CRefListOSView() {
    MapMessage(reflist::kMsgViewModeChanged, [this](WPARAM, LPARAM) -> LRESULT {
        ReadSettings();
        return 0;
    });
}

int CRefListOSView::OnCreate() {
    CRect rc;
    GetClientRect(&rc);
    m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, rc, this, kEditId);
    m_edit.SetReadOnly(TRUE);
    return 0;
}

void CRefListOSView::OnSize(UINT, int cx, int cy) {
    // A size message may arrive before OnCreate has made the edit control.
    if (m_edit.IsWindow())
        m_edit.MoveWindow(CRect{0, 0, cx, cy});
}

void CRefListOSView::ReadSettings() {
    m_stylePath = GetReferenceViewStyleName();
    m_inUse = IsReferenceViewEditable() == 0;
}

void CRefListOSView::OnInitialUpdate() {
    ReadSettings();
}

void CRefListOSView::ShowNothing() {
    m_edit.SetWindowText({});
    EnableWindow(FALSE);
    Invalidate();
}

void CRefListOSView::OnUpdate(CView *, LPARAM, CObject *hintObj) {
    auto *hint = DynamicDowncast<CGXGridHint>(hintObj);
    // Outside the output-style display, hints pass only until one has named a valid record.
    if (!hint || (!m_inUse && !m_firstUpdate))
        return;
    if (hint->m_id == reflist::kHintNoRecord) {
        ShowNothing();
        return;
    }
    const uint32_t record = static_cast<uint32_t>(hint->m_dwParam) & reflist::kRecordMask;
    if (hint->m_id != reflist::kHintShowRecord || record == 0)
        return;
    m_firstUpdate = false;
    std::error_code ec;
    if (m_stylePath.empty() || !std::filesystem::is_regular_file(m_stylePath, ec) || !Formatter())
        return;
    // The hint carries the database id in m_nRow1 and the record number in m_dwParam.
    const std::string rtf = Formatter()(m_stylePath, static_cast<uint16_t>(hint->m_nRow1), record);
    if (rtf.empty())
        return;
    m_edit.SetReadOnly(FALSE);
    m_edit.StreamIn(SF_RTF, rtf);
    m_edit.SetReadOnly(TRUE);
    EnableWindow(TRUE);
    Invalidate();
}
