/*
 * Shows one picture file in a window through an image source that the control owns. SetImage loads
 * the file. Paint then has FitImageRect choose between stretching and drawing at the picture's own
 * size, and passes the resulting rectangle to the source. Both the session and the source are
 * dropped if creating either throws, so the methods that use m_source test it first. Paint also
 * leaves a short text in m_painted, which DumpState appends.
 */
#include "ImagePreviewCtrl.h"

#include "AddinUtility.h"
#include "VlCodePage.h"
#include "ui_print.h"
#include "ui_system.h"

#include <cstdlib>

namespace penroost {

namespace {

constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr unsigned kNoPreviewText = 22012; // "No preview available."

} // namespace

CImagePreviewCtrl::CImagePreviewCtrl() {
    try {
        m_session = std::make_unique<CImageSession>();
        m_source = std::make_unique<CImageSource>();
    } catch (const std::exception &) {
        m_session.reset();
        m_source.reset();
    }
}

CImagePreviewCtrl::~CImagePreviewCtrl() {
    // The image goes before the session, the reverse of the order in which the constructor made
    // them.
    if (m_source)
        m_source->Release();
    m_source.reset();
    m_session.reset();
}

void CImagePreviewCtrl::SetImage(const std::string &fileName) {
    if (!m_source)
        return;
    m_source->Load(fileName);
    if (m_source->LastError() == kImageOk)
        m_hasImage = true;
}

void CImagePreviewCtrl::Clear(CDC &dc) {
    CRect client{};
    GetClientRect(&client);
    dc.FillSolidRect(client, UiGetSysColor(COLOR_WINDOW));
}

bool CImagePreviewCtrl::FitImageRect(CRect &rect) {
    auto read = [&](int index) {
        char16_t text[20] = {};
        if (!m_source || !m_source->GetInfo(index, text, 20))
            return 0;
        return std::atoi(vl::os::WideToUtf8(text).c_str());
    };
    const int width = read(kInfoWidth), height = read(kInfoHeight);
    const int clientWidth = rect.right - rect.left, clientHeight = rect.bottom - rect.top;
    if (width >= clientWidth && height >= clientHeight)
        return true;
    if (width <= 0 || height <= 0)
        return false;
    // Integer halves set the position: a 100 x 80 picture in a 400 x 300 window gets left 200 - 50
    // - 1 = 149 and top 150 - 40 - 1 = 109. When only one direction is too large, its offset comes
    // out negative and that edge stays where the client area begins.
    const int left = clientWidth / 2 - width / 2 - 1;
    if (left > 0)
        rect.left = left;
    int top = clientHeight / 2 - height / 2;
    if (top > 1)
        rect.top = top - 1;
    rect.right = 0;
    rect.bottom = 0;
    return false;
}

void CImagePreviewCtrl::Paint(CDC &dc) {
    CRect client{};
    GetClientRect(&client);
    if (!m_source || !m_hasImage) {
        // The window's background, as its class's brush erases it.
        dc.FillSolidRect(client, UiGetSysColor(COLOR_WINDOW));
        dc.DrawText(vl::os::WideToUtf8(LoadResourceString(kNoPreviewText)), &client, kCentredLine);
        m_painted = " preview=none";
        return;
    }
    CRect r = client;
    const bool stretch = FitImageRect(r);
    if (stretch) {
        m_source->Draw(DrawTarget::FromRect(dc, r.left, r.top, r.right, r.bottom), false);
    } else {
        dc.FillSolidRect(client, UiGetSysColor(COLOR_WINDOW));
        m_source->Draw(DrawTarget::FromPosition(dc, r.left, r.top, 0, 0), false);
    }
    const auto &ops = dc.GetPages();
    // Draw returns false even when it has drawn, so the last operation recorded on the last page
    // shows whether a bitmap came out. If none did, m_painted keeps its earlier text.
    if (!ops.empty() && !ops.back().ops.empty() && ops.back().ops.back().kind == UiDrawOp::Bitmap) {
        const CRect d = ops.back().ops.back().rect;
        m_painted = std::string(stretch ? " preview=stretched" : " preview=own") + " drawn=" + std::to_string(d.left) +
                    "," + std::to_string(d.top) + " " + std::to_string(d.Width()) + "x" + std::to_string(d.Height());
    }
}

void CImagePreviewCtrl::DumpState(std::string &out) const {
    out += m_painted;
}

void CImagePreviewCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Invalidate(TRUE);
}

} // namespace penroost
