// Device contexts for drawing and printing, with a fixed, deterministic set of text
// metrics so that layouts computed from them are the same on every machine: a screen
// of 96 pixels per inch and a Letter printer of 600 dots per inch. Drawing operations
// are recorded per page; a screen backend may replay them.
//
// Ownership: a CDC owns its recorded pages. Finished print jobs are kept by UiPrinter
// until cleared. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct UiTextMetrics {
    int tmHeight, tmAscent, tmDescent, tmAveCharWidth, tmMaxCharWidth, tmExternalLeading;
    int tmInternalLeading = 0; // the accent room inside tmHeight
};

struct UiDrawOp {
    enum Kind { Text, FillRect, Line, Bitmap } kind;
    CRect rect;
    std::string text;
    COLORREF color = 0;
    UiFont font;
    UINT bitmapId = 0;
};

struct UiPage {
    std::vector<UiDrawOp> ops;
};

// How wide a text (Windows-1252) is in a font, in the units of the font's height. A
// backend that draws recorded text installs its own measure, so that lines laid out on
// the layer fit what it draws; null restores the estimate.
using UiTextMeasure = int (*)(const UiFont &font, const std::string &text);
void UiSetTextMeasure(UiTextMeasure measure);

class CDC {
public:
    enum Kind { Screen, Printer, Memory };
    explicit CDC(Kind kind = Screen) : m_kind(kind) {}

    Kind GetKind() const { return m_kind; }
    BOOL IsPrinting() const { return m_kind == Printer; }
    int GetDeviceCaps(int index) const;

    UiFont SelectFont(const UiFont &font);
    const UiFont &GetCurrentFont() const { return m_font; }
    BOOL GetTextMetrics(UiTextMetrics *tm) const;
    // The text's width in the current font: what the installed measure says, else every
    // character as wide as half the character height (at least 1).
    CSize GetTextExtent(const std::string &text) const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int mode);

    void TextOut(int x, int y, const std::string &text);
    // Draws text in the rectangle; returns the height used (DT_CALCRECT only measures).
    int DrawText(const std::string &text, CRect *rect, UINT format);
    void FillSolidRect(const CRect &rect, COLORREF color);
    void MoveTo(int x, int y) { m_pen = CPoint{x, y}; }
    void LineTo(int x, int y);
    void DrawBitmap(UINT bitmapId, const CRect &rect);

    // Print job. StartDoc returns a job number > 0.
    int StartDoc(const std::string &name);
    int StartPage();
    int EndPage();
    int EndDoc();
    void AbortDoc() { m_docName.clear(), m_pages.clear(), m_inDoc = false; }
    const std::string &GetDocName() const { return m_docName; }
    // Pages drawn so far (a screen or memory device records into one page).
    const std::vector<UiPage> &GetPages() const { return m_pages; }

private:
    UiPage &CurrentPage();
    Kind m_kind;
    UiFont m_font;
    COLORREF m_textColor = 0, m_bkColor = 0xFFFFFF;
    int m_bkMode = OPAQUE;
    CPoint m_pen;
    std::string m_docName;
    bool m_inDoc = false;
    std::vector<UiPage> m_pages;
};

// Pictures the program ships, by bitmap id: encoded image data (PNG, XPM, BMP...)
// that a screen backend decodes when it draws a bitmap. Headless drawing records the
// id only. A bitmap registered again replaces the earlier one; empty data removes it.
void UiRegisterBitmap(UINT id, std::string encoded);
// The registered data, or null.
const std::string *UiFindBitmap(UINT id);
// A picture in the XPM text format from rows of equal length, one character per
// pixel: '.' is clear, other characters take their colour from palette (character,
// "#RRGGBB" pairs).
std::string UiXpmFromRows(const std::vector<const char *> &rows,
                          const std::vector<std::pair<char, const char *>> &palette);

// The state of one print run, passed to the view's print hooks.
class CPrintInfo {
public:
    void SetMinPage(UINT n) { m_nMinPage = n; }
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }

    BOOL m_bDirect = FALSE; // print without asking
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nMinPage = 1, m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1, m_nToPage = 0xFFFF;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
};

// Finished print jobs of this process (the printed pages), newest last. A screen
// backend sets an output that sends each finished job to a real printer or file.
class UiPrinter {
public:
    using Output = std::function<void(const CDC &job)>;
    static UiPrinter &Instance();
    void Add(CDC job) {
        if (m_output)
            m_output(job);
        m_jobs.push_back(std::move(job));
    }
    void SetOutput(Output output) { m_output = std::move(output); }
    const std::vector<CDC> &Jobs() const { return m_jobs; }
    void Clear() { m_jobs.clear(); }

private:
    std::vector<CDC> m_jobs;
    Output m_output;
};

// The printer and page that print jobs go to, as Print Setup chose them: an empty printer
// name is the system's default printer; a PDF file, when named, takes the place of the
// printer. The program keeps the set-up in its settings; a screen backend listens and
// sets up its printer with it.
struct UiPageSetup {
    std::string printer;
    std::string pdfFile;
    std::string paper = "Letter"; // a page size name: Letter, Legal, A4, A5, ...
    bool landscape = false;
    bool operator==(const UiPageSetup &o) const {
        return printer == o.printer && pdfFile == o.pdfFile && paper == o.paper && landscape == o.landscape;
    }
};

class UiPrintSetup {
public:
    using Listener = std::function<void(const UiPageSetup &)>;
    static UiPrintSetup &Instance();
    const UiPageSetup &Get() const { return m_setup; }
    void Set(const UiPageSetup &setup) {
        m_setup = setup;
        if (m_listener)
            m_listener(m_setup);
    }
    // The listener hears each Set, and at once the current set-up.
    void SetListener(Listener listener) {
        m_listener = std::move(listener);
        if (m_listener)
            m_listener(m_setup);
    }

private:
    UiPageSetup m_setup;
    Listener m_listener;
};

// Print preview: a finished job shown page by page before anything is printed. A
// screen backend sets a viewer (which may print the pages from there); the last job
// previewed is kept either way.
class UiPrintPreview {
public:
    using Viewer = std::function<void(const CDC &job)>;
    static UiPrintPreview &Instance();
    void SetViewer(Viewer viewer) { m_viewer = std::move(viewer); }
    void Show(const CDC &job) {
        m_last = job;
        m_shown = true;
        if (m_viewer)
            m_viewer(job);
    }
    // The job previewed last, or null.
    const CDC *Last() const { return m_shown ? &m_last : nullptr; }
    void Clear() { m_shown = false, m_last = CDC(CDC::Printer); }

private:
    Viewer m_viewer;
    CDC m_last{CDC::Printer};
    bool m_shown = false;
};
