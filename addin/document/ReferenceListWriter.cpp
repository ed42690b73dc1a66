#include "ReferenceListWriter.h"

#include "AddinPrefs.h"
#include "CitationWriter.h"
#include "FieldRanges.h"

#include <algorithm>

namespace penroost {

using namespace wordproc;

namespace {

// A styled string appended to another run by run; text its runs leave uncovered keeps
// the default style.
void AppendStyledString(CStyledString &to, const CStyledString &from) {
    const std::u16string &text = from.Text();
    size_t at = 0;
    for (const CWideStyleRun &run : from.Runs().Runs()) {
        if (at >= text.size())
            break;
        to.AppendStyled(std::u16string_view(text).substr(at), run.length, run);
        at += static_cast<size_t>(std::max(0, run.length));
    }
    if (at < text.size())
        to.AppendStyled(std::u16string_view(text).substr(at), static_cast<int32_t>(text.size() - at),
                        CWideStyleRun{});
}

// The old result replaced by one paragraph mark. A result ending in a paragraph mark keeps
// that mark and loses the rest: deleting it too would join the paragraph after the field
// (the person's own text, which begins with the field's end) to the result's first
// paragraph, and a word processor that keeps the first paragraph's layout on a join would
// lay the person's text out as the list's title.
void ClearToOneParagraphMark(Range &r) {
    const std::u16string old = r.Text();
    if (old.empty() || old.back() != kParagraphMark) {
        r.SetText(u"\r");
        return;
    }
    const int start = r.Start();
    if (old.size() > 1) {
        auto before = r.Duplicate();
        before->SetRange(start, r.End() - 1);
        before->Delete();
    }
    r.SetRange(start, start + 1);
}

} // namespace

ReferenceParagraphLayout ReferenceIndents(const WT::LayoutSpec &layout, int32_t tab1, int32_t tab2,
                                          bool thisProduct) {
    ReferenceParagraphLayout out;
    const int32_t k = layout.FirstLineIndent, e = layout.HangingIndent;
    if (!thisProduct) {
        out.FirstLineIndent = TwipsToPoints(k - e);
        out.LeftIndent = TwipsToPoints(e);
        return out;
    }
    const int32_t d = tab2 != 0 ? tab2 : tab1;
    const int32_t first = k > e ? k - e : k - e - d;
    const int32_t left = k > e ? e : e + d;
    out.FirstLineIndent = TwipsToPoints(first);
    out.LeftIndent = TwipsToPoints(left);
    // The program's tab positions count from the hanging indent: with a hanging indent the
    // text after the number starts where the entry's other lines do, the number left of it.
    const int32_t from = k > e ? 0 : e;
    if (tab2 == 0) {
        out.TabStops.push_back({static_cast<double>(TwipsToPoints(from + tab1)), wdAlignTabLeft});
    } else {
        out.TabStops.push_back({static_cast<double>(TwipsToPoints(from + tab1)), wdAlignTabRight});
        out.TabStops.push_back({static_cast<double>(TwipsToPoints(from + tab2)), wdAlignTabLeft});
    }
    return out;
}

double ReferenceLineSpacing(int32_t lineSpacing) {
    return (lineSpacing + 2) * 0.5 * kPointsPerLine;
}

int SpaceBetweenReferences(int32_t spaceAfter) {
    if (spaceAfter == 0)
        return 0;
    return static_cast<int>((spaceAfter + 1) * kPointsPerLine) / 2;
}

void WriteReferenceList(Field &field, Document &doc, Application *app, const WT::FormatResult &result,
                        const WT::LayoutSpec &layout) {
    auto r = GetResultRangeForWriting(field);

    // The alignment of the old result's last paragraph before its final one (a written
    // list ends in an empty paragraph laid out as its references).
    const int n = r->ParagraphsCount();
    const int alignment = r->ParagraphsItem(n > 1 ? n - 1 : 1)->GetParagraphFormat().Alignment;

    ClearToOneParagraphMark(*r);
    r->Collapse(wdCollapseStart);
    r->ResetParagraphFormat();

    Font font = GetBaseFont(*field.Code());
    font.Name = layout.FontName;
    font.Size = layout.FontSize;

    if (result.References.empty())
        return;

    if (!layout.ReflistTitle.IsEmpty()) {
        ParagraphFormatChange centred;
        centred.Alignment = wdAlignParagraphCenter;
        r->ChangeParagraphFormat(centred);
        CStyledString title = layout.ReflistTitle;
        title += u"\r\r";
        WriteStyledText(*r, title, font);
    }

    r->Collapse(wdCollapseEnd);
    const bool thisProduct = IsThisProductActive();
    const ReferenceParagraphLayout indents =
        ReferenceIndents(layout, result.ExtraValue1, result.ExtraValue2, thisProduct);
    ParagraphFormatChange pf;
    pf.Alignment = alignment;
    pf.LineSpacing = ReferenceLineSpacing(layout.LineSpacing);
    pf.FirstLineIndent = indents.FirstLineIndent;
    pf.LeftIndent = indents.LeftIndent;
    pf.SpaceAfter = 0;
    pf.AddTabStops = indents.TabStops;
    r->ChangeParagraphFormat(pf);

    CStyledString s;
    for (const WT::RefListItem &item : result.References)
        AppendStyledString(s, item.Text);
    if (!s.IsEmpty() && s.Text().back() != kParagraphMark)
        s += kParagraphMark;

    const int start = r->Start();
    WriteStyledText(*r, s, font);
    r->SetRange(start, r->End());

    // Paragraphs that do not begin a reference (an abstract, notes) sit flush with a
    // first-line indent in the sibling products' lists.
    if (!thisProduct && layout.HangingIndent != 0) {
        std::vector<int32_t> offsets;
        int32_t before = 0;
        for (const WT::RefListItem &item : result.References) {
            for (int32_t o : item.Indents)
                offsets.push_back(o + before);
            before += static_cast<int32_t>(item.Text.GetLength());
        }
        std::sort(offsets.begin(), offsets.end());
        const int count = r->ParagraphsCount();
        if (static_cast<int>(offsets.size()) != count) {
            ParagraphFormatChange flush;
            flush.FirstLineIndent = TwipsToPoints(layout.FirstLineIndent);
            flush.LeftIndent = 0;
            for (int k = 1; k <= count; ++k) {
                auto para = r->ParagraphsItem(k);
                const int32_t at = std::max(0, para->Start() - start);
                if (!std::binary_search(offsets.begin(), offsets.end(), at))
                    para->ChangeParagraphFormat(flush);
            }
        }
    }

    if (layout.SpaceAfter != 0) {
        ParagraphFormatChange gap;
        gap.SpaceAfter = SpaceBetweenReferences(layout.SpaceAfter);
        int j = r->Start();
        for (size_t i = 0; i + 1 < result.References.size(); ++i) {
            const int length = static_cast<int>(result.References[i].Text.GetLength());
            if (length == 0)
                continue;
            auto mark = r->Duplicate();
            mark->SetRange(j + length - 1, j + length - 1);
            mark->ParagraphsItem(1)->ChangeParagraphFormat(gap);
            j += length;
        }
    }

    if (!app || app->GetOptions().AutoFormatAsYouTypeReplaceHyperlinks)
        CreateHyperlinks(field, doc);
    if (app)
        FinishResultRange(field, *app);
}

} // namespace penroost
