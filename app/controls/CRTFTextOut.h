// RTF drawn on one line into a device context without a rich edit control (grid
// cells, rich combo items, list lines). CRTFParseString reads RTF from a string and
// cuts it into runs of equal character properties (CRTFSection), each with its font
// and the text metrics of that font in the target device; CRTFTextOut draws the runs
// on a common baseline, expands tabs, stops at the first line feed and at the right
// edge of the rectangle.
//
// Ownership: the parser owns its sections until the next parse; CRTFTextOut owns its
// parser. Thread: user-interface thread.
#pragma once

#include "RTFParse.h"
#include "ui_print.h"

#include <memory>
#include <string>
#include <vector>

struct CRTFSection {
    std::string text;
    RTFCharProps props;
    UiFont font;
    UiTextMetrics metrics{};
};

class CRTFParseString : public RTFParse {
public:
    // Parses text (at most limit characters) into sections; 0, or -1 on an RTF error
    // (the sections flushed before the error stay).
    int SetTextAndParse(const std::string &text, long limit = 0x7fffffff);
    int Parse() override;
    int GetChar() override;
    void UngetChar() override;
    void PutChar(int ch) override;

    void SetDC(CDC *dc) { m_dc = dc; }
    // Copy out the first or next section; -1 when there is none.
    int FirstSection(CRTFSection &out);
    int NextSection(CRTFSection &out);
    const std::vector<CRTFSection> &Sections() const { return m_sections; }
    int LineAscent() const { return m_lineAscent; }
    void Reset();

private:
    void Flush();

    std::string m_text;
    long m_limit = 0x7fffffff;
    long m_pos = 0;
    CDC *m_dc = nullptr;
    std::string m_run;
    RTFCharProps m_snapshot;
    bool m_started = false;
    std::vector<CRTFSection> m_sections;
    size_t m_walk = 0;
    int m_lineAscent = 0;
};

// One drawn piece of text, kept for tests and diagnostics.
struct CRTFDrawnRun {
    std::string text;
    int x, y;
    UiFont font;
};

class CRTFTextOut {
public:
    void SetTabWidth(int width) { m_tabWidth = static_cast<short>(width); }
    int GetTabWidth() const { return m_tabWidth; }
    // Draws the first line of the RTF text into the rectangle; returns 0.
    int DrawText(CDC &dc, const CRect &rect, const std::string &rtf);
    // What the last DrawText drew, in order.
    const std::vector<CRTFDrawnRun> &LastRuns() const { return m_drawn; }

private:
    short m_tabWidth = 50;
    CRTFParseString m_parser;
    std::vector<CRTFDrawnRun> m_drawn;
};
