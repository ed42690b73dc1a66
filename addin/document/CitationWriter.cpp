/*
 * Writes styled text into a document range and builds the quoted argument of a QUOTE field.
 * WriteStyledText puts the whole text in with the base font, then walks the runs by length, moving
 * the same range over each styled span. The font of such a span is the base font overlaid by
 * RunFont, cached for that one write.
 */
#include "CitationWriter.h"

#include <algorithm>
#include <vector>

namespace penroost {

using namespace wordproc;

namespace {

// The run fonts of one write, one per distinct run style (flags, size and face).
class RunFontCache {
public:
    explicit RunFontCache(const Font &base) : m_base(base) {}
    // The returned reference points into m_fonts and holds only until a later call adds an entry,
    // since the vector may then move its elements.
    const Font &For(const CWideStyleRun &run) {
        for (const Entry &e : m_fonts)
            if (e.flags == run.flags && e.size == run.size && e.face == run.Face())
                return e.font;
        m_fonts.push_back({run.flags, run.size, run.Face(), RunFont(m_base, run)});
        return m_fonts.back().font;
    }

private:
    struct Entry {
        uint16_t flags, size;
        std::u16string face;
        Font font;
    };
    Font m_base;
    std::vector<Entry> m_fonts;
};

} // namespace

bool RunHasStyle(const CWideStyleRun &run) {
    return run.flags != 0 || run.size != 0 || run.face[0] != 0;
}

bool HasFormatting(const CStyledString &text) {
    const auto &runs = text.Runs();
    return runs.GetSize() != 1 || RunHasStyle(runs[0]);
}

Font RunFont(const Font &base, const CWideStyleRun &run) {
    Font f = base;
    if (run.face[0] != 0)
        f.Name = run.Face();
    if (run.size != 0)
        f.Size = run.size;
    // Flags only add: bold in the base font stays even when the run has no bold flag.
    f.Bold = f.Bold || (run.flags & kStyleBold);
    f.Italic = f.Italic || (run.flags & kStyleItalic);
    f.Underline = f.Underline || (run.flags & kStyleUnderline);
    f.SmallCaps = f.SmallCaps || (run.flags & kStyleSmallCaps);
    if (run.flags & kStyleSuperscript) {
        f.Superscript = true;
        f.Subscript = false;
    } else if (run.flags & kStyleSubscript) {
        f.Subscript = true;
        f.Superscript = false;
    }
    return f;
}

void WriteStyledText(Range &range, const CStyledString &text, const Font &base) {
    range.SetText(text.Text());
    if (text.IsEmpty())
        return;
    range.SetFont(base);
    RunFontCache fonts(base);
    int p = range.Start();
    const int end = range.End();
    for (const CWideStyleRun &run : text.Runs().Runs()) {
        if (run.length <= 0)
            continue;
        // Clamped so that no run reaches past the text: between 10 and 15, runs of 3 and 4 cover
        // 10 to 13 and 13 to 15.
        const int next = std::min(end, p + run.length);
        if (RunHasStyle(run)) {
            range.SetRange(p, next);
            range.SetFont(fonts.For(run));
        }
        p = next;
    }
    range.SetRange(p, p);
}

std::u16string QuoteFieldArgument(const std::u16string &text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\')
            out.push_back(u'\\');
        out.push_back(c);
    }
    out.push_back(u'"');
    return out;
}

} // namespace penroost
