#include "CitationWriter.h"

#include "DocumentObject.h"
#include "DocumentXml.h"
#include "FieldObjects.h"
#include "WordFieldHosts.h"

#include <vector>

namespace penroost {

using namespace wordproc;

namespace {

// The run fonts of one write, one per distinct run style (flags, size and face).
class RunFontCache {
public:
    explicit RunFontCache(const Font &base) : m_base(base) {}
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

CSelectionInfo CurrentSelectionInfo(WTDocumentImp &doc) {
    CSelectionInfo info;
    auto sel = doc.GetSelection();
    info.insertionPoint = sel && sel->Start() == sel->End();
    return info;
}

KeptSelection::KeptSelection(WTDocumentImp &doc) : m_doc(doc) {
    try {
        if (auto sel = doc.GetSelection())
            m_at = sel->Duplicate();
    } catch (const wordproc::WordError &) {
        m_at.reset(); // no selection to keep (no window)
    }
}

KeptSelection::~KeptSelection() {
    if (!m_at)
        return;
    try {
        auto now = m_doc.GetSelection();
        if (now && now->StoryType() == m_at->StoryType() && now->Start() == m_at->Start() &&
            now->End() == m_at->End())
            return;
        m_at->Select();
    } catch (const wordproc::WordError &) {
        // the document went away meanwhile: nothing to put back
    }
}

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

// ---- the document's insertion ----

std::shared_ptr<Field> WTDocumentImp::InsertCitationField(Range &range, const CStyledString &text,
                                                          const std::vector<WT::Citation> &citations,
                                                          const CSelectionInfo &options) {
    if (!options.replaceSelection && range.Start() != range.End())
        range.Delete();
    auto field = range.GetFields()->Add(range, wdFieldQuote, QuoteFieldArgument(text.Text()), false);
    const int at = range.Start();
    if (HasFormatting(text))
        WriteStyledText(*GetResultRangeForWriting(*field), text, GetBaseFont(*field->Code()));
    WordCitationFieldHost host(field);
    StoreCitationXml(host, WriteCitationXml(citations), Prefixes());
    field->Update();
    // A host that does not work out QUOTE fields leaves the result empty: the text is written.
    if (!text.IsEmpty() && field->Result()->Text().empty())
        WriteStyledText(*GetResultRangeForWriting(*field), text, GetBaseFont(*field->Code()));
    FinishResultRange(*field, *m_app);
    if (options.insertionPoint) {
        auto sel = GetSelection();
        if (sel && sel->Start() == at) {
            const int e = field->Result()->End();
            sel->SetRange(e + 1, e + 1);
            sel->Select();
        }
    }
    // The range covers what was inserted, as after writing text into it, so that a search
    // that goes on from it does not look into the new field.
    auto whole = GetWholeFieldRange(*field);
    range.SetRange(whole->Start(), whole->End());
    return field;
}

void WTDocumentImp::ReplaceRangeText(Range &range, const std::u16string &text,
                                     const std::vector<WT::Citation> &) {
    range.SetText(text);
    auto sel = GetSelection();
    if (sel && sel->Start() == sel->End() && sel->Start() == range.Start()) {
        sel->SetRange(range.End(), range.End());
        sel->Select();
    }
}

// ---- a citation field's new text and data ----

void WTFormattedCitation::SetFormatted(bool textChanged, const CStyledString &text, bool dataChanged,
                                       const std::vector<WT::Citation> &citations) {
    if (F().Type() == wdFieldCitation) {
        // The word processor's own citation gives way to one of ours at the same place.
        auto whole = GetWholeFieldRange(F());
        whole->Delete();
        m_field = m_doc->InsertCitationField(*whole, text, citations, CurrentSelectionInfo(*m_doc));
        m_predicate = &WTDocumentImp::IsCitationField;
        return;
    }
    if (textChanged)
        WriteStyledText(*GetResultRangeForWriting(F()), text, GetBaseFont(*F().Code()));
    if (dataChanged) {
        WordCitationFieldHost host(m_field);
        StoreCitationXml(host, WriteCitationXml(citations), m_doc->Prefixes());
    }
    FinishResultRange(F(), m_doc->GetApplication());
}

} // namespace penroost
