// Device contexts with fixed metrics, and the record of print jobs.
#include "ui_print.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace {
constexpr int kScreenDpi = 96;
constexpr int kPrinterDpi = 600;
constexpr int kPrinterWidth = 5100;  // 8.5 inches
constexpr int kPrinterHeight = 6600; // 11 inches
constexpr int kPrinterOffset = 100;  // unprintable margin on each side

int CharHeight(const UiFont &f) {
    return std::max(1, std::abs(f.height == 0 ? 16 : f.height));
}

UiTextMeasure gMeasure = nullptr;
} // namespace

void UiSetTextMeasure(UiTextMeasure measure) {
    gMeasure = measure;
}

int CDC::GetDeviceCaps(int index) const {
    const bool printer = m_kind == Printer;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return printer ? kPrinterDpi : kScreenDpi;
    case HORZRES:
        return printer ? kPrinterWidth - 2 * kPrinterOffset : 1920;
    case VERTRES:
        return printer ? kPrinterHeight - 2 * kPrinterOffset : 1080;
    case PHYSICALWIDTH:
        return printer ? kPrinterWidth : 0;
    case PHYSICALHEIGHT:
        return printer ? kPrinterHeight : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return printer ? kPrinterOffset : 0;
    case TECHNOLOGY:
        return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    default:
        return 0;
    }
}

UiFont CDC::SelectFont(const UiFont &font) {
    UiFont old = m_font;
    m_font = font;
    return old;
}

BOOL CDC::GetTextMetrics(UiTextMetrics *tm) const {
    if (!tm)
        return FALSE;
    int h = CharHeight(m_font);
    tm->tmHeight = h;
    tm->tmAscent = h * 4 / 5;
    tm->tmDescent = h - tm->tmAscent;
    tm->tmAveCharWidth = std::max(1, h / 2);
    tm->tmMaxCharWidth = tm->tmAveCharWidth;
    tm->tmExternalLeading = 0;
    tm->tmInternalLeading = h / 8;
    return TRUE;
}

CSize CDC::GetTextExtent(const std::string &text) const {
    int h = CharHeight(m_font);
    if (gMeasure)
        return CSize{gMeasure(m_font, text), h};
    return CSize{static_cast<int>(text.size()) * std::max(1, h / 2), h};
}

COLORREF CDC::SetTextColor(COLORREF c) {
    return std::exchange(m_textColor, c);
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return std::exchange(m_bkColor, c);
}
int CDC::SetBkMode(int mode) {
    return std::exchange(m_bkMode, mode);
}

UiPage &CDC::CurrentPage() {
    if (m_pages.empty())
        m_pages.emplace_back();
    return m_pages.back();
}

void CDC::TextOut(int x, int y, const std::string &text) {
    CSize ext = GetTextExtent(text);
    CurrentPage().ops.push_back(
        UiDrawOp{UiDrawOp::Text, CRect{x, y, x + ext.cx, y + ext.cy}, text, m_textColor, m_font});
}

int CDC::DrawText(const std::string &text, CRect *rect, UINT format) {
    CSize ext = GetTextExtent(text);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + ext.cx;
        rect->bottom = rect->top + ext.cy;
        return ext.cy;
    }
    int x = rect->left;
    if (format & DT_CENTER)
        x = rect->left + (rect->Width() - ext.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - ext.cx;
    int y = rect->top;
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE))
        y = rect->top + (rect->Height() - ext.cy) / 2;
    TextOut(x, y, text);
    return ext.cy;
}

void CDC::FillSolidRect(const CRect &rect, COLORREF color) {
    CurrentPage().ops.push_back(UiDrawOp{UiDrawOp::FillRect, rect, {}, color, m_font});
}

void CDC::LineTo(int x, int y) {
    CurrentPage().ops.push_back(
        UiDrawOp{UiDrawOp::Line, CRect{m_pen.x, m_pen.y, x, y}, {}, m_textColor, m_font});
    m_pen = CPoint{x, y};
}

namespace {
std::map<UINT, std::string> &Bitmaps() {
    static std::map<UINT, std::string> bitmaps;
    return bitmaps;
}
} // namespace

void UiRegisterBitmap(UINT id, std::string encoded) {
    if (encoded.empty())
        Bitmaps().erase(id);
    else
        Bitmaps()[id] = std::move(encoded);
}

const std::string *UiFindBitmap(UINT id) {
    auto it = Bitmaps().find(id);
    return it == Bitmaps().end() ? nullptr : &it->second;
}

std::string UiXpmFromRows(const std::vector<const char *> &rows,
                          const std::vector<std::pair<char, const char *>> &palette) {
    size_t width = rows.empty() ? 0 : std::char_traits<char>::length(rows.front());
    std::string xpm = "/* XPM */\nstatic char *picture[] = {\n\"" + std::to_string(width) + ' ' +
                      std::to_string(rows.size()) + ' ' + std::to_string(palette.size() + 1) +
                      " 1\",\n\". c None\",\n";
    for (const auto &[ch, colour] : palette)
        xpm += std::string("\"") + ch + " c " + colour + "\",\n";
    for (size_t i = 0; i < rows.size(); ++i)
        xpm += std::string("\"") + rows[i] + (i + 1 < rows.size() ? "\",\n" : "\"\n");
    return xpm + "};\n";
}

void CDC::DrawBitmap(UINT bitmapId, const CRect &rect) {
    UiDrawOp op{UiDrawOp::Bitmap, rect, {}, 0, m_font};
    op.bitmapId = bitmapId;
    CurrentPage().ops.push_back(op);
}

int CDC::StartDoc(const std::string &name) {
    if (m_kind != Printer || m_inDoc)
        return -1;
    m_docName = name;
    m_pages.clear();
    m_inDoc = true;
    return 1;
}

int CDC::StartPage() {
    if (!m_inDoc)
        return -1;
    m_pages.emplace_back();
    return 1;
}

int CDC::EndPage() {
    return m_inDoc ? 1 : -1;
}

int CDC::EndDoc() {
    if (!m_inDoc)
        return -1;
    m_inDoc = false;
    return 1;
}

UiPrintPreview &UiPrintPreview::Instance() {
    static UiPrintPreview preview;
    return preview;
}

UiPrintSetup &UiPrintSetup::Instance() {
    static UiPrintSetup setup;
    return setup;
}

UiPrinter &UiPrinter::Instance() {
    static UiPrinter printer;
    return printer;
}
